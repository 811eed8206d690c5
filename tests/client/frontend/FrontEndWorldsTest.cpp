/*
 * Checks the new world form's logic against a small database written into the test: which worlds
 * and classes each list offers, how the form's vars become the NewWorld line, which world names
 * pass the start's check, and how defaults are picked. Every test builds a WorldsEnvironment,
 * which points the global var and command systems at its own members and registers the client's
 * commands. Inputs then go in as user vars, and results come back from list providers, from vars
 * or as the built line. Without a user profile nothing counts as unlocked, so some tests look at a
 * result before and after adding one.
 */
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/frontend/FrontEnd.h"
#include "client/player/CharacterFileTestSupport.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using characterfiletest::ScratchUserFolder;

// Each entry stands for one filter: a base-only adventure, an official one, a free one and one
// that needs an unlock; then a player class that is base-only, one that is special and official,
// and a class no player can take. The derived adventures get their type from AdventureBase.
const char* const kWorlds = R"(
AdventureBase
{
	Type Adventure
	BaseOnly 1
	Name Base
}
AdventureOfficial
{
	Base AdventureBase
	Name Official
	OfficialAdventure 1
}
AdventureFree
{
	Base AdventureBase
	Name Free
}
AdventureLocked
{
	Base AdventureBase
	Name Locked
	Unlocks 1
}
ClassHidden
{
	Type Class
	BaseOnly 1
	PlayerClass 1
	Name Hidden
}
ClassSpecial
{
	Type Class
	PlayerClass 1
	SpecialClass 1
	OfficialClass 1
	Name Special
}
ClassMonster
{
	Type Class
	Name Monster
}
GameSystem
{
	Version 0.924
}
)";

struct WorldsEnvironment
{
    // The database is loaded in the initializer list and the globals are set before GameData and
    // GameClient are created and the commands registered, so all of these find the systems in
    // place.
    WorldsEnvironment() : database({{"worlds.gdb", kWorlds, -1}})
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameData = new GameData();
        g_gameClient = new GameClient();
        RegisterClientGameCommands();
    }
    // The client goes first, while the globals still point at live systems. They are nulled before
    // the members they point to are destroyed, which happens after this body.
    ~WorldsEnvironment()
    {
        delete g_gameClient;
        g_gameClient = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    // Gives each entry as "value=text", for example "AdventureFree=Free", so one comparison covers
    // the value, the shown text and the order.
    std::vector<std::string> Names(const char* list)
    {
        std::vector<ListProviderEntry> entries;
        commands.GetList(entries, list);
        std::vector<std::string> names;
        for (const ListProviderEntry& e : entries)
            names.push_back(e.value + "=" + e.text);
        return names;
    }
    // Creates the var if it is missing, then writes the value in either case, so tests can set
    // form fields in any order.
    void Set(const char* name, const std::string& value)
    {
        vars.FindOrCreate(name, "");
        vars.SetString(name, value);
    }
    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    CommandSystem commands;
    ScratchUserFolder folder;
};

TEST(FrontEndWorldsTest, TheWorldAndClassListsFilterByOfficialAndUnlockedEntries)
{
    WorldsEnvironment env;
    using Names = std::vector<std::string>;
    // The plain list leaves out only the base-only adventure; locks and the official mark don't
    // matter here.
    EXPECT_EQ(env.Names("getWorldNames"),
              (Names{"AdventureOfficial=Official", "AdventureFree=Free", "AdventureLocked=Locked"}));
    EXPECT_EQ(env.Names("getUserWorldNames"), (Names{"AdventureFree=Free"})) << "no profile: no locked entry";
    g_gameClient->m_userProfile = new UserProfile;
    // Given in lower case on purpose: the unlock must still match the entry AdventureLocked.
    g_gameClient->m_userProfile->AddUnlock("adventurelocked");
    EXPECT_EQ(env.Names("getUserWorldNames"), (Names{"AdventureFree=Free", "AdventureLocked=Locked"}));
    EXPECT_EQ(env.Names("getClassNames"), (Names{"ClassHidden=Hidden", "ClassSpecial=Special"}))
        << "a base-only class is still listed";
    // ClassSpecial, marked both special and official, is in the full list above but not in the
    // user's own.
    EXPECT_EQ(env.Names("getUserClassNames"), (Names{"ClassHidden=Hidden"}));
    std::vector<ListProviderEntry> official;
    front_end::ListClassNames(official, true, false, false, false);
    EXPECT_TRUE(official.empty());

    EXPECT_EQ(env.Names("getAvailableWorldShapes").size(), 15u);
    EXPECT_EQ(env.Names("getAvailableWorldShapes")[0], "Disc=$$WorldShapeDisc$$");
    EXPECT_EQ(env.Names("getAvailableLeadershipInvolvement").back(), "Random=$$LeadershipInvolvementRandom$$");
    EXPECT_EQ(env.Names("getAvailableWorldTimes")[3], "3=$$WorldModifierTimeMostlySettled$$");
}

TEST(FrontEndWorldsTest, TheNewWorldLineTakesTheFormAndQuotesAWorldNameOfTwoWords)
{
    WorldsEnvironment env;
    env.Set("WorldName", "");
    env.Set("CovenantStartingLevel", "3");
    env.Set("CovenantDifficultyLevel", "Hard");
    env.Set("WorldDifficultyLevel", "Elite");
    env.Set("NumCovenants", "6");
    env.Set("MonsterStartingLevel", "10");
    // An empty WorldName is sent as "World", and with none of the form's further choices made the
    // line ends there.
    EXPECT_EQ(front_end::BuildNewWorldLine(), "NewWorld 3 Hard Elite 6 10 World");
    env.Set("WorldName", "Green Hills");
    EXPECT_EQ(front_end::BuildNewWorldLine(), "NewWorld 3 Hard Elite 6 10 \"Green Hills\"");

    // The levels sit on both sides of each step: 24 is still Normal and 25 is Champion, 49 and 50
    // part Champion from Elite, 74 and 75 part Elite from Legendary.
    for (const auto& [level, difficulty] : std::vector<std::pair<int, const char*>>{
             {24, "Normal"}, {25, "Champion"}, {49, "Champion"}, {50, "Elite"}, {74, "Elite"}, {75, "Legendary"}})
    {
        env.Set("MonsterStartingLevel", std::to_string(level));
        env.commands.Execute("ChooseWorldDifficultyLevelDefault", CommandSource::Interface);
        EXPECT_EQ(env.vars.GetString("WorldDifficultyLevel"), difficulty) << level;
    }
}

// Once the form's other choices are made they follow the world's name, in the order the host reads
// them; an unmade one goes as an empty text, so a host in another process draws it as the form does.
TEST(FrontEndWorldsTest, TheNewWorldLineCarriesTheFormsOtherChoicesOnceOneIsMade)
{
    WorldsEnvironment env;
    env.Set("CovenantStartingLevel", "3");
    env.Set("CovenantDifficultyLevel", "Hard");
    env.Set("WorldDifficultyLevel", "Elite");
    env.Set("NumCovenants", "6");
    env.Set("MonsterStartingLevel", "10");
    env.Set("WorldName", "World");
    env.Set("WorldTime", "2");
    // One choice is enough to send all six places. They run size, time, pace, NPC pace,
    // involvement and persistent world, so the time's 2 comes second and the rest are quoted
    // blanks that keep it there.
    EXPECT_EQ(front_end::BuildNewWorldLine(), "NewWorld 3 Hard Elite 6 10 World \"\" 2 \"\" \"\" \"\" \"\"");
    env.Set("WorldSize", "4");
    // "0" is a choice that was made, so it must go out as 0 and not as an empty text.
    env.Set("WorldPace", "0");
    env.Set("WorldNpcPace", "2");
    env.Set("QuelInvolvement", "Heavy");
    env.Set("PersistentWorldName", "$$NewPersistentWorld$$");
    EXPECT_EQ(front_end::BuildNewWorldLine(), "NewWorld 3 Hard Elite 6 10 World 4 2 0 2 Heavy $$NewPersistentWorld$$");
}

// The new world's Start goes on only for a world a game can be made from; the refusal names the world.
TEST(FrontEndWorldsTest, TheWorldCheckTakesOnlyAListedWorldAndNamesTheOneItRefuses)
{
    WorldsEnvironment env;
    const CheckFunction* check = env.commands.FindCheck("verifyWorldName");
    ASSERT_NE(check, nullptr);
    env.Set("LastError", "");
    // AdventureLocked passes although there is no profile, so this check doesn't ask for unlocks.
    // Case is ignored too, while a base-only entry is refused like an unknown one.
    const std::pair<const char*, bool> kCases[] = {
        {"AdventureFree", true},  {"adventureofficial", true}, {"AdventureLocked", true},
        {"AdventureBase", false}, {"NoSuchWorld", false},      {"", false}, // an empty name is "World"
    };
    for (const auto& [name, accepted] : kCases)
    {
        env.Set("WorldName", name);
        env.vars.SetString("LastError", "");
        EXPECT_EQ((*check)(), accepted) << name;
        // For the empty name the error must speak of "World", the name the start would fall back
        // to, which this database doesn't hold.
        const std::string error = env.vars.GetString("LastError");
        if (accepted)
            EXPECT_EQ(error, "") << name;
        else
            EXPECT_NE(error.find(*name ? name : "World"), std::string::npos) << error;
        EXPECT_EQ(env.vars.GetString("WorldName"), name) << "the form is kept as it is";
    }
    // Without a name the start draws a world of the shape "random" by itself.
    env.Set("WorldName", "");
    // The same empty name that was refused above now passes.
    env.Set("WorldShapeName", "Random");
    EXPECT_TRUE((*check)());
}

TEST(FrontEndWorldsTest, PersistentWorldsAndTheBestAdventureDefaults)
{
    WorldsEnvironment env;
    // Two of these get no "Old" row: global.pwl is not listed at all, and LAST.pwl is the last
    // world itself, matched to "Last" whatever the case.
    for (const char* file : {"chars/global.pwl", "chars/Old.pwl", "chars/LAST.pwl", "chars/Other.pwl"})
        env.folder.Write(file, {'x'});
    env.Set("LastPersistentWorldName", "Last");
    std::vector<std::string> names = env.Names("getPersistentWorldNames");
    // The first two rows have a fixed place; only the old worlds after them are sorted, as their
    // order is not part of the check.
    std::sort(names.begin() + 2, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"$$NewPersistentWorld$$=$$NewPersistentWorld$$",
                                               "$$LastPersistentWorld$$=$$LastPersistentWorld$$ - Last",
                                               "Old=$$OldPersistentWorld$$ - Old",
                                               "Other=$$OldPersistentWorld$$ - Other"}));
    env.commands.Execute("ChoosePersistentWorldDefault", CommandSource::Interface);
    EXPECT_EQ(env.vars.GetString("PersistentWorldName"), "$$LastPersistentWorld$$");

    // The arguments are the var to fill, the kind of entry wanted and the default.
    env.commands.Execute("selectBestAdventure StartWorld Adventure AdventureFree", CommandSource::Interface);
    EXPECT_EQ(env.vars.GetString("StartWorld"), "AdventureFree") << "no profile: the default";
    g_gameClient->m_userProfile = new UserProfile;
    g_gameClient->m_userProfile->AddUnlock("AdventureOfficial");
    // Also unlocked, and later than the adventure, but a class must not be picked when an
    // Adventure is asked for.
    g_gameClient->m_userProfile->AddUnlock("ClassHidden");
    env.commands.Execute("selectBestAdventure StartWorld Adventure AdventureFree", CommandSource::Interface);
    EXPECT_EQ(env.vars.GetString("StartWorld"), "AdventureOfficial");
}
} // namespace
