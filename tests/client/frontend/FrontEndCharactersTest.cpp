/*
 * Checks the character screens against real character files in a scratch user folder. A test saves
 * characters through a TestPlayer, sets console variables, then runs a command or asks for a list
 * as the interface would, and reads back the variables, the rows, the hero text or the files. The
 * globals g_gameData and g_gameClient carry settings and state between these steps. Tests that
 * point g_client or g_random at a local object set it back to null before that object goes out of
 * scope.
 */
#include "client/Client.h"
#include "client/GameClient.h"
#include "client/frontend/FrontEnd.h"
#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using characterfiletest::ScratchUserFolder;
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

// These are indices into the player's flag array, as Save uses them.
constexpr int kHardcore = 65;
constexpr int kSemiHardcore = 76;

// Adds the client's commands and a scratch folder to the player environment. Run and List both go
// through the command system, so a test exercises the registered command or list provider by its
// name.
struct CharactersEnvironment : PlayerEnvironment
{
    CharactersEnvironment() { RegisterClientGameCommands(); }
    void Run(const std::string& line) { commands.Execute(line, CommandSource::Interface); }
    std::vector<ListProviderEntry> List(const char* name)
    {
        std::vector<ListProviderEntry> entries;
        commands.GetList(entries, name);
        return entries;
    }
    // A saved character: its level and flags, alive unless told.
    void Save(const std::string& name, int level, std::initializer_list<int> flags, bool dead = false, int xp = 0,
              int xpNeeded = 0)
    {
        TestPlayer player;
        // The body always takes entity number 1, which is why the slot has to be emptied again at
        // the end of Save.
        EntityClient* body = player.Embody(*this, 1, 0.0f, 0.0f);
        // Death is saved from the body's health, not from a flag, so it must be zeroed before the
        // save.
        if (dead)
            body->health = 0;
        player.label = name;
        player.stats.Set(CharacterStat::Level, level);
        player.stats.Set(CharacterStat::Xp, xp);
        player.stats.Set(CharacterStat::XpNeeded, xpNeeded);
        // The stat holds the class's index in the loaded game data, so it is looked up by name
        // here.
        player.stats.Set(CharacterStat::Class, g_gameData->FindCharacterClass("ClassWarrior")->ClassIndex);
        player.stats.Set(CharacterStat::SkillTree1, -1);
        player.stats.Set(CharacterStat::SkillTree2, -1);
        for (int flag : flags)
            player.playerFlags[std::size_t(flag)] = true;
        // A fatal gtest assertion returns from Save alone and needs a void function, so Save
        // reports nothing to its caller.
        ASSERT_TRUE(player.SaveCharacter(nullptr));
        // The local player is cleared before its body is deleted, and the slot is emptied after,
        // so no pointer to the dead entity stays behind and the next Save can use number 1 again.
        g_gameClient->SetLocalPlayer(nullptr);
        delete g_gameClient->GetEntity(1);
        g_gameClient->SetEntity(1, nullptr);
    }
    ScratchUserFolder folder;
};

TEST(FrontEndCharactersTest, TheCharacterListShowsLevelAndClassAndMarksOnlyTheDeadHardcore)
{
    CharactersEnvironment env;
    EXPECT_TRUE(env.List("getAvailableCharacters").empty());
    env.Save("Ann", 4, {});
    env.Save("Bea", 9, {kHardcore}, true);
    env.Save("Cid", 2, {}, true);
    // Two bytes are too few for a character, but the file has the right folder and extension, so
    // the list has to notice the damage when it reads it.
    env.folder.Write("chars/Broken.chr", {'\1', '\0'});
    env.vars.FindOrCreate("ui_hideDeadCharacters", "0");
    auto lines = [&] {
        // Keying by the row's value makes the checks independent of the order in which the folder
        // is read.
        std::map<std::string, std::string> byName;
        for (const ListProviderEntry& e : env.List("getAvailableCharacters"))
            byName[e.value] = e.text;
        return byName;
    };
    std::map<std::string, std::string> shown = lines();
    ASSERT_EQ(shown.size(), 3u) << "the damaged file is skipped";
    const std::string className = g_gameData->FindCharacterClass("ClassWarrior")->GetDisplayName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what follows the second line break is left open.
    EXPECT_EQ(shown["Ann"].rfind("Ann\n  $$level$$ 4 " + className + "\n  ", 0), 0u) << shown["Ann"];
    EXPECT_NE(shown["Bea"].find(" (^c001$$Dead$$^c145)"), std::string::npos);
    EXPECT_EQ(shown["Cid"].find("$$Dead$$"), std::string::npos) << "only hardcore characters die for good";
    // Hiding the dead removes Bea but not Cid, who is dead without being hardcore: three rows
    // become two.
    env.vars.SetString("ui_hideDeadCharacters", "1");
    shown = lines();
    EXPECT_EQ(shown.count("Bea"), 0u);
    EXPECT_EQ(shown.size(), 2u);
}

// The list keeps a row's value, the character's name, in "PlayerName" (its text runs the name, level
// and class together): parsing it and then starting the game load that character; the row's text
// names no file, so it loads and deletes nothing.
TEST(FrontEndCharactersTest, ARowsValueIsItsCharactersNameWhichParsingAndTheStartLoad)
{
    CharactersEnvironment env;
    env.Save("Ann", 4, {});
    g_gameData->PersistentCharacters = true;
    const std::vector<ListProviderEntry> rows = env.List("getAvailableCharacters");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, "Ann");
    EXPECT_NE(rows[0].text, rows[0].value);
    env.vars.FindOrCreate("PlayerName", "");
    // Starts at 0 while Ann's level is 4, so the value tells whether parsing found her file.
    env.vars.FindOrCreate("ParsedCharacterLevel", "0");

    // The wrong name goes first, while Ann's file is the only one there: a delete that matched
    // loosely would remove it and fail the check below.
    env.vars.SetString("PlayerName", rows[0].text);
    env.Run("parseCharacter");
    EXPECT_EQ(env.vars.GetInt("ParsedCharacterLevel"), 0) << "the row's text names no character";
    env.Run("deleteCharacter");
    EXPECT_TRUE(env.folder.Exists("chars/Ann.chr"));

    env.vars.SetString("PlayerName", rows[0].value);
    env.Run("parseCharacter");
    EXPECT_EQ(env.vars.GetInt("ParsedCharacterLevel"), 4);
    // The start of the game reads the same PlayerName that parsing used, so the new local player
    // must come up with Ann's level and label.
    Client client;
    g_client = &client;
    ASSERT_TRUE(client.CreateLocalPlayer(false));
    EXPECT_TRUE(client.m_localPlayer->loaded);
    EXPECT_EQ(client.m_localPlayer->GetStat(CharacterStat::Level), 4);
    EXPECT_EQ(client.m_localPlayer->label, "Ann");
    g_client = nullptr;
    // Counts the entries of the folder: Ann.chr alone gives 1, and a second file written at the
    // start would give 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env.folder.UserPath("chars")), {}), 1)
        << "no character saved under another name";
}

TEST(FrontEndCharactersTest, DeletingACharacterRemovesOnlyItsSafeFilesAndItsResumeVars)
{
    CharactersEnvironment env;
    // Four files share the stem "Dr Who". The other three are near misses: a shorter name, another
    // character, and the same file name outside the chars folder.
    for (const char* file : {"chars/Dr Who.chr", "chars/Dr Who.his", "chars/Dr Who.map", "chars/Dr Who.wld",
                             "chars/Dr.chr", "chars/Other.chr", "Dr Who.chr"})
        env.folder.Write(file, {'x'});
    for (const char* var : {"resumeGameChar", "resumeGameCov", "resumeGameCharInfo", "playerName"})
        env.vars.FindOrCreate(var, "");
    // Differs from playerName in case, yet must still count as the same character for the resume
    // variables to be emptied.
    env.vars.SetString("resumeGameChar", "DR. WHO");
    env.vars.SetString("resumeGameCov", "Clan");
    env.vars.SetString("resumeGameCharInfo", "info");
    // The name has a dot and the files have none, so the delete has to turn the name into its file
    // form first.
    env.vars.SetString("playerName", "Dr. Who");
    env.Run("deleteCharacter");
    for (const char* gone : {"chars/Dr Who.chr", "chars/Dr Who.his", "chars/Dr Who.map", "chars/Dr Who.wld"})
        EXPECT_FALSE(env.folder.Exists(gone)) << gone;
    for (const char* kept : {"chars/Dr.chr", "chars/Other.chr", "Dr Who.chr"})
        EXPECT_TRUE(env.folder.Exists(kept)) << kept;
    for (const char* var : {"resumeGameChar", "resumeGameCov", "resumeGameCharInfo"})
        EXPECT_EQ(env.vars.GetString(var), "") << var;

    // A name that tries to leave the folder stays in it.
    env.folder.Write("chars/x.chr", {'x'});
    // Taken as a path, this would lead out of chars and back to chars/x.chr, so the file's
    // survival shows that the name was not followed as one.
    env.vars.SetString("playerName", "../chars/x");
    env.Run("deleteCharacter");
    EXPECT_TRUE(env.folder.Exists("chars/x.chr"));
}

TEST(FrontEndCharactersTest, TheHardcoreHeroesAreTheTenBestWithTheirMultipliersInOrder)
{
    CharactersEnvironment env;
    EXPECT_EQ(g_gameClient->BuildHardcoreHeroesText(), "$$HardcoreHeroNone$$");
    // Eleven heroes with levels 2 to 12: Hero00 is the weakest and Hero10 the strongest, one more
    // than the list holds.
    for (int i = 0; i < 11; ++i)
        env.Save(FormatString("Hero%02d", i), i + 2, {kHardcore});
    // At level 40 this character would lead the list if it were counted.
    env.Save("Soft", 40, {}); // not hardcore: never listed
    std::string text = g_gameClient->BuildHardcoreHeroesText();
    int blocks = 0;
    // One separator belongs to each hero, so counting them counts the heroes; the search resumes
    // one character past the last match.
    for (std::size_t at = text.find("$$HardcoreHeroSeparator$$"); at != std::string::npos;
         at = text.find("$$HardcoreHeroSeparator$$", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 10);
    EXPECT_EQ(text.find("Hero00"), std::string::npos) << "the lowest of eleven is left out";
    EXPECT_LT(text.find("Hero10"), text.find("Hero09")) << "highest score first";
    EXPECT_EQ(text.find("Soft"), std::string::npos);
    std::string first;
    // Builds the heading key for number 1, as the places are counted from 1 and not 0.
    MakeTextKey(first, "HardcoreHero", "%d", 1);
    EXPECT_EQ(text.rfind(first + "\n$$HardcoreHeroSeparator$$\n", 0), 0u);
}

TEST(FrontEndCharactersTest, AHeroScoreIsLevelAndProgressTimesEachModeItHas)
{
    CharactersEnvironment env;
    // Set here so that the cursed factor is known; the ego factor of 1.2 in the text below comes
    // from the value the game data already holds.
    g_gameData->ScoreMultCursedMode = 1.5f;
    // Level 5 gives a base of 5 - 1 = 4. The 50 experience points stand against 0 needed, which
    // must add no progress and not divide by zero.
    env.Save("Solo", 5, {kHardcore, kSemiHardcore, 67, 69}, false, 50, 0);
    const std::string text = g_gameClient->BuildHardcoreHeroesText();
    // 4.0 * 1.5 * 1.2 = 7.2. The literal is split in two for the reader; in the text the digits of
    // the code and the score run together.
    EXPECT_NE(text.find("$$HardcoreHeroScore$$: $$HardcoreHeroScoreLevel$$ - 1 (4.0) * $$CursedMode$$ (1.5) * "
                        "$$EgoMode$$ (1.2) = ^c061^f003^v102""7.2^v000^f001^c145\n"),
              std::string::npos)
        << "no progress without experience needed, and no semi-hardcore mult for a hardcore hero\n"
        << text;
    EXPECT_NE(text.find("$$HardcoreHeroAlive$$"), std::string::npos);
}

TEST(FrontEndCharactersTest, RandomOptionsFollowTheChanceAndLeaveSemiHardcoreToHardcorePlayers)
{
    CharactersEnvironment env;
    Random random;
    g_random = &random;
    const char* const options[] = {"PlayerCursed", "PlayerEgo",          "PlayerUnlucky", "PlayerPoverty",   "PlayerFragile",
                                   "PlayerClumsy", "PlayerSemiHardcore", "PlayerLost",    "PlayerPrimaDonna"};
    // All start at "1", so a "0" afterwards must have been written by the command.
    for (const char* option : options)
        env.vars.FindOrCreate(option, "1");
    g_gameData->RandomPlayerOptionChance = 0.0f;
    // The generator's state changes with a draw, so an equal state proves that none was made.
    const uint32_t before = random.GetState(0);
    env.Run("randomPlayerOptions");
    EXPECT_EQ(random.GetState(0), before) << "no draw without a chance";
    for (const char* option : options)
        EXPECT_EQ(env.vars.GetString(option), "0") << option;

    g_gameData->RandomPlayerOptionChance = 2.0f; // every draw is below it
    env.vars.FindOrCreate("PlayerHardcore", "1");
    env.vars.SetString("PlayerHardcore", "1");
    env.Run("randomPlayerOptions");
    // With hardcore on, semi-hardcore stays "0" although its draw would pass; the other eight turn
    // to "1".
    for (const char* option : options)
        EXPECT_EQ(env.vars.GetString(option), std::string(option) == "PlayerSemiHardcore" ? "0" : "1") << option;

    // A covenant name takes one generator step of stream 0 as its seed.
    random.Seed(0, 7);
    env.Run("randomCovenantName");
    // The unsigned sum wraps at 32 bits: from seed 7 it gives 3429651764. A second step would
    // leave another state.
    EXPECT_EQ(random.GetState(0), 7u * 1103515245u + 12345u);
    g_random = nullptr;
}

TEST(FrontEndCharactersTest, CovenantCountOptionsRunFromTheLeastToTheMostAiCovenants)
{
    CharactersEnvironment env;
    // Both ends are included: 2 and 5 give the rows 2, 3, 4 and 5, after a first row of value 0
    // for a random count.
    g_gameData->MinAiCovenants = 2;
    g_gameData->MaxAiCovenants = 5;
    std::vector<std::string> shown;
    for (const ListProviderEntry& e : env.List("getNumCovenantOptions"))
        shown.push_back(e.value + "=" + e.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"0=$$NumCovenantsRandom$$", "2=2 $$NumCovenantsCovenants$$",
                                               "3=3 $$NumCovenantsCovenants$$", "4=4 $$NumCovenantsCovenants$$",
                                               "5=5 $$NumCovenantsCovenants$$"}));
    // With -1 as its first argument the saved monster text falls back to the "none" key.
    EXPECT_EQ(g_gameClient->GetSavedMonsterText(-1, 0, 0, 0, 0, true), "$$SavedMonsterTextNone$$");
}
} // namespace
