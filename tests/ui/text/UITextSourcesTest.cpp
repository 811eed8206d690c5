// The UI conditions and the character, place, time and quest text sources against a local player
// mirror, its game client and a selected entity.
#include "client/QuestClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "client/player/RecruitClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/SkillTree.h"
#include "support/NetTestSupport.h"
#include "server/ServerHost.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/text/UITextSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using playertest::ConnectedPlayer;

// Holds one connected player and one widget. What counts as selected is whatever the member
// "selected" points to, and null means that nothing is selected.
class UITextSourcesTest : public ::testing::Test
{
protected:
    UITextSourcesTest()
    {
        // The callback reads the member when it is called, so a later Select() takes effect
        // without installing it again.
        game.client.interactionEntity = [this] { return selected; };
        game.player.label = "Hero";
        // Level 10 is the reference for the tests on level differences: an entity of level 16 is
        // six above the player.
        game.player.stats.Set(CharacterStat::Level, 10);
    }

    std::string Source(int source, int number = -1, const std::string& argument = std::string())
    {
        return widget.GetSourceText(source, number, argument);
    }
    // The entity is added on the first call and reused afterwards, so repeated calls change the
    // level of one entity and do not fill the world with more. Until the first call nothing is
    // selected.
    EntityClient* Select(int level)
    {
        if (!selected)
            selected = game.env.AddEntity(50, 10.0f, 0.0f, 1.0f);
        selected->record.level = level;
        return selected;
    }
    void SetVar(const char* name, const std::string& value)
    {
        game.env.vars.FindOrCreate(name, "")->SetString(value);
    }

    // Declared before the widget, so the player, its client and its environment are built first
    // and destroyed last.
    ConnectedPlayer game;
    // Points at an entity that game.env made; the fixture does not delete it.
    EntityClient* selected = nullptr;
    UIWidget widget;
};

TEST(UIEnumsTest, EveryConditionAndSourceNameRoundTripsAtItsNumber)
{
    for (int value = 0; value < kUIConditionCount; ++value)
    {
        // Number 132 is a gap in the list with no name to look up, so it cannot make the round
        // trip and is checked on its own below.
        if (value == 132)
            continue;
        EXPECT_EQ(UIConditionFromName(kUIConditionNames[value]), value) << kUIConditionNames[value];
    }
    EXPECT_STREQ(kUIConditionNames[132], "");
    for (int value = 0; value < kUITextSourceCount; ++value)
        EXPECT_EQ(UITextSourceFromName(kUITextSourceNames[value]), value) << kUITextSourceNames[value];
    // The enumerations come from the same lists as the names.
    EXPECT_EQ(UICondition::NearLevelUp, 78);
    // The round trip alone would not notice a line inserted into a list, since names and numbers
    // would shift together. These fixed numbers do. 131 and 133 stand on both sides of the gap at
    // 132, so the gap has to stay in the list.
    EXPECT_EQ(UICondition::SelectedEntityInParty, 131);
    EXPECT_EQ(UICondition::PlayerWarrior, 133);
    EXPECT_EQ(UICondition::NoQuestSelected, 274);
    EXPECT_EQ(UITextSource::EntityLevel, 18);
    EXPECT_EQ(UITextSource::ClockTime, 183);
    EXPECT_EQ(UITextSource::ZombieThreatRate, 237);
    EXPECT_STREQ(kUITextSourceNames[UITextSource::ShelfName], "ShelfName");
}

TEST_F(UITextSourcesTest, OutOfRangeConditionsAreFalse)
{
    // -1 and kUIConditionCount are the nearest values outside the list, while 0 and 132 lie inside
    // it and must be false all the same.
    for (int condition : {-1, 0, 132, kUIConditionCount, 100000})
        EXPECT_FALSE(widget.EvaluateCondition(condition)) << condition;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::AlwaysTrue));
}

// The game menu's next world is offered only to the player whose process serves the multiplayer game
// it plays: never to a joiner, nor in the title's background world or a single-player game.
TEST_F(UITextSourcesTest, OnlyTheHostOfARunningMultiplayerGameIsHosting)
{
    struct Case
    {
        const char* what;
        bool serverRunning, serverNetworked, clientNetworked;
        int clientState;
        const char* serverAddress;
        bool background, hosting;
    };
    // The fourth, seventh and eighth rows each change one thing against the host's row: the server
    // address in one, the client state in the other two. So a process that serves a networked game
    // is not enough; its own client must also be in the game, over the link to that same process.
    const Case cases[] = {
        {"the host in its game", true, true, true, kClientInGame, "127.0.0.1", false, true},
        {"a joiner of another machine's game", false, false, true, kClientInGame, "10.0.0.5", false, false},
        {"a joiner whose own background world still runs", true, false, true, kClientInGame, "10.0.0.5", false, false},
        {"a joiner of another game while its process serves one", true, true, true, kClientInGame, "10.0.0.5", false, false},
        {"the title's background world", true, false, false, kClientInGame, "127.0.0.1", true, false},
        {"a single-player game", true, false, false, kClientInGame, "127.0.0.1", false, false},
        {"the host while its own player still joins", true, true, true, kClientJoining, "127.0.0.1", false, false},
        {"a host left for the title", true, true, true, kClientIdle, "127.0.0.1", false, false},
    };
    WireNetworkSystem net;
    net.m_localOnly = false;
    ServerHost host;
    // Both globals point at locals of this test, so they are cleared again before the test ends.
    g_networkSystem = &net;
    g_serverHost = &host;
    for (const Case& c : cases)
    {
        // The server's and the client's states are set apart from each other, since a process can
        // run a server while its client plays in another machine's game.
        host.m_gameRunning = c.serverRunning;
        host.m_networked = c.serverNetworked;
        game.client.m_socketNetworked = c.clientNetworked;
        game.client.m_connection.m_state = c.clientState;
        game.client.m_connection.m_server = NetworkSystem::AddressFromText(c.serverAddress, 26504);
        if (std::string(c.serverAddress) == "127.0.0.1")
            game.client.m_connection.m_server.family = kNetFamilyLoopback; // this process's own link
        g_gameClient->m_backgroundGame = c.background;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::IsHostingGame), c.hosting) << c.what;
    }
    // In the last row the client was idle, which already gives false; here it is the missing
    // server that the condition has to cope with, without reading through the null pointer.
    g_serverHost = nullptr;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::IsHostingGame)) << "no server in the process";
    g_networkSystem = nullptr;
    // The flag belongs to the game client and not to the widget, so it is put back after the loop.
    g_gameClient->m_backgroundGame = false;
}

// The conditions the game leaves false, each with its reason beside the switch's default.
TEST_F(UITextSourcesTest, TheConditionsLeftFalseAreOnlyTheNamedOnes)
{
    for (int condition : {int(UICondition::CovenantPoints), int(UICondition::CanGetMoreInternetServers),
                          int(UICondition::CanSearchForServer), int(UICondition::NoServersFound),
                          int(UICondition::EditorSaved)})
        EXPECT_FALSE(widget.EvaluateCondition(condition)) << kUIConditionNames[condition];
}

TEST_F(UITextSourcesTest, NearLevelUpAfterNinetyPercentOfTheNeededXp)
{
    game.player.stats.Set(CharacterStat::XpNeeded, 1000);
    struct Case
    {
        int xp;
        bool near;
    };
    // The limit itself does not count: of 1000 needed, 900 is exactly ninety percent and not yet
    // near, while 901 is.
    for (const Case& c : {Case{0, false}, Case{900, false}, Case{901, true}, Case{1000, true}})
    {
        game.player.stats.Set(CharacterStat::Xp, c.xp);
        EXPECT_EQ(widget.EvaluateCondition(UICondition::NearLevelUp), c.near) << c.xp;
    }
}

TEST_F(UITextSourcesTest, ReadyChallengeByTheHighestChallengeFlag)
{
    struct Case
    {
        int flag; // 0: none set
        int startingLevel;
        bool ready;
    };
    // The level needed grows by 6 with the highest flag: 6 with none set, 12 for flag 1, 24 for
    // flag 3. Flag 17 would come to 108 by that rule, but 100 is already enough. With flag 18 no
    // level is ready, not even 1000.
    const Case cases[] = {{0, 5, false}, {0, 6, true},    {3, 23, false},  {3, 24, true},
                          {1, 12, true}, {17, 99, false}, {17, 100, true}, {18, 1000, false}};
    for (const Case& c : cases)
    {
        // Clears what the row before has set. Without it flag 3 would still be the highest when
        // the row for flag 1 runs, and level 12 would fall short of 24.
        game.player.playerFlags.assign(PlayerClient::kPlayerFlagCount, false);
        if (c.flag > 0)
        {
            game.player.playerFlags[std::size_t(c.flag)] = true;
            game.player.playerFlags[1] = true; // a lower flag never counts over the highest
        }
        SetVar("MonsterStartingLevel", std::to_string(c.startingLevel));
        EXPECT_EQ(widget.EvaluateCondition(UICondition::ReadyChallenge), c.ready) << c.flag << " " << c.startingLevel;
    }
}

TEST_F(UITextSourcesTest, PlayerFlagConditionsReadOnlyTheFlagsThereAre)
{
    // Flags 0 and 107 are the two ends that the cases probe from both sides.
    game.player.playerFlags[0] = true;
    game.player.playerFlags[107] = true;
    struct Case
    {
        int condition;
        const char* flag;
        bool set;
    };
    // PlayerFlagSet reads the flag of the given number and PreviousPlayerFlagSet the one below it,
    // so "1" finds flag 0 and "108" finds flag 107, while "0" would need flag -1 and is false.
    // Flag 0 is set, so the row without a number also shows that missing text is not read as 0.
    const Case cases[] = {{UICondition::PlayerFlagSet, "0", true},          {UICondition::PlayerFlagSet, "107", true},
                          {UICondition::PlayerFlagSet, "108", false},       {UICondition::PlayerFlagSet, "-1", false},
                          {UICondition::PlayerFlagSet, "", false},          {UICondition::PreviousPlayerFlagSet, "0", false},
                          {UICondition::PreviousPlayerFlagSet, "1", true},  {UICondition::PreviousPlayerFlagSet, "108", true}};
    for (const Case& c : cases)
    {
        // Both conditions take their flag number from the widget's default var text, not from
        // showConditionParam.
        widget.userVarDefault = c.flag;
        EXPECT_EQ(widget.EvaluateCondition(c.condition), c.set) << c.condition << " " << c.flag;
    }
}

TEST_F(UITextSourcesTest, QuestConditionsCheckTheirIndicesBothWays)
{
    // The player holds no quest here, so an index that names an empty slot and one that names no
    // slot must both end in false.
    for (int parameter : {-1, 0, 1, 2, 12})
    {
        widget.showConditionParam = parameter;
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::QuestNemesis)) << parameter;
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::QuestArchNemesis)) << parameter;
    }
    // From here on the slot comes from the SelectedActiveQuest var. The parameter goes back to 0
    // so that only the var varies.
    widget.showConditionParam = 0;
    for (const char* slot : {"-1", "12", "9", ""})
    {
        SetVar("SelectedActiveQuest", slot);
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::QuestNemesis)) << slot;
    }
    // Empty slots: every ValidQuest is false, every InvalidQuest true, also without a player.
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::ValidQuest0));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::InvalidQuest9));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::QuestNotice));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::NoQuestSelected));
}

TEST_F(UITextSourcesTest, DifficultyRangesOfACharacterLevel)
{
    // The first monster level of each difficulty in ascending order. The cases below rest on 16
    // and 31 for Champion and on 91 for Ultimate4.
    g_gameData->DifficultyMonsterLevelStart = {1, 16, 31, 46, 61, 71, 81, 91};
    struct Case
    {
        const char* difficulty;
        const char* level; // the widget's text
        bool below, outOfRange;
    };
    // Champion starts at 16 and the next difficulty at 31. Level 15 is below and therefore out of
    // range too, 31 still counts as inside and 32 does not. Normal accepts even level 0, below its
    // start of 1. Ultimate4 has no upper limit, so 500 passes, but 90 is one short of its start.
    const Case cases[] = {{"Champion", "20", false, false}, {"Champion", "31", false, false},
                          {"Champion", "32", false, true},  {"Champion", "15", true, true},
                          {"Champion", "0", true, true},    {"Normal", "0", false, false},
                          {"Ultimate4", "500", false, false}, {"Ultimate4", "90", true, true}};
    for (const Case& c : cases)
    {
        SetVar("WorldDifficultyLevel", c.difficulty);
        // The character level is read from the widget's own text, so it has to be set before the
        // conditions are evaluated.
        widget.text = c.level;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::BelowDifficultyMinLevel), c.below) << c.difficulty << c.level;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::OutOfDifficultyRange), c.outOfRange) << c.difficulty << c.level;
    }
    SetVar("WorldDifficultyLevel", "Ultimate");
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::UltimateDifficulty));
}

TEST_F(UITextSourcesTest, ShowConditionParameterIsSharedByEveryCondition)
{
    selected = Select(3);
    selected->record.rarity = 3;
    widget.SetShowCondition(UICondition::MonsterRarity, "3");
    // No parameter is given here, so the hide condition works with the 3 that the show condition
    // has stored.
    widget.AddHideCondition(UICondition::NonZeroStat);
    EXPECT_EQ(widget.showConditionParam, 3);
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::MonsterRarity));
    // NonZeroStat reads the same parameter: stat 3 of the player, 0 here.
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::NonZeroStat));
    // Stat 3 is now 4, so the hide condition holds. The show condition still holds as well, and
    // the widget is invisible: hiding wins over showing.
    game.player.stats.Set(3, 4);
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::NonZeroStat));
    EXPECT_FALSE(widget.IsVisible(false));

    // A parameter may also be a stat's name, which is stored as that stat's number.
    widget.SetShowCondition(UICondition::NonZeroStat, "Level");
    EXPECT_EQ(widget.showConditionParam, int(CharacterStat::Level));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::NonZeroStat));
    // The last two names are no stats of the array.
    widget.SetShowCondition(UICondition::NonZeroStat, "Num");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::NonZeroStat));
}

TEST_F(UITextSourcesTest, EntityLevelIsColouredByTheDifferenceToThePlayer)
{
    widget.entityType = UIEntity::Selected;
    EXPECT_EQ(Source(UITextSource::EntityLevel), "");
    struct Case
    {
        int level;
        int colour;
    };
    // Against the player's level 10, five or more below gives colour 4, four to two below gives 2,
    // one below to two above gives 5, three or four above gives 6, exactly five above gives 1, and
    // six or more above gives 7. The levels stand on both sides of each step.
    const Case cases[] = {{1, 4}, {5, 4}, {6, 2}, {8, 2}, {9, 5}, {12, 5}, {13, 6}, {14, 6}, {15, 1}, {16, 7}, {40, 7}};
    for (const Case& c : cases)
    {
        Select(c.level);
        EXPECT_EQ(Source(UITextSource::EntityLevel), ColorCodeForIndex(c.colour) + std::to_string(c.level)) << c.level;
    }
    // Written out as literals to pin the format, which the loop leaves to ColorCodeForIndex: the
    // colour has three digits and the level follows at once, so colour 1 and level 15 read
    // "^c00115".
    Select(15);
    EXPECT_EQ(Source(UITextSource::EntityLevel), "^c00115");
    Select(16);
    EXPECT_EQ(Source(UITextSource::EntityLevel), "^c00716");
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::EntityValid));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::EntityHasLevel));
    // The difference is the entity's level less the player's: 16 - 10.
    EXPECT_EQ(widget.GetEntityLevelDifference(), 6);
}

TEST_F(UITextSourcesTest, EffectiveLevelSteps)
{
    // A level-1 entity with an XpMult of 0.25: 1 + 4 x (-0.5) = -1, raised to 0.5.
    EXPECT_FLOAT_EQ(uitext::EffectiveLevel(1, 0, false, 0.25f, false), 0.5f);
    // The additions are written out one by one: 1 + 2 + 4 + 2 raises level 10 to 19.
    EXPECT_FLOAT_EQ(uitext::EffectiveLevel(10, 2, true, 3.0f, true), 10.0f + 1.0f + 2.0f + 4.0f + 2.0f);
    // The second argument is the player's level. The number is shown with one decimal behind two
    // codes, both of which depend on the difference: 15.5 and 16.0 share the second code but
    // differ in colour, as the step from 1 to 7 lies between them. An equal level has colour 0.
    EXPECT_EQ(uitext::EffectiveLevelText(0.5f, 10), "^c004^f0020.5");
    EXPECT_EQ(uitext::EffectiveLevelText(10.0f, 10), "^c000^f00110.0");
    // Single precision: 10.1 - 10 lies just above 0.1.
    EXPECT_EQ(uitext::EffectiveLevelText(10.1f, 10), "^c005^f00110.1");
    EXPECT_EQ(uitext::EffectiveLevelText(15.5f, 10), "^c001^f00415.5");
    EXPECT_EQ(uitext::EffectiveLevelText(16.0f, 10), "^c007^f00416.0");

    widget.entityType = UIEntity::Selected;
    // This entity has nothing that adds to its level, so 12 stays 12.0, two above the player, in
    // colour 5.
    Select(12);
    EXPECT_EQ(Source(UITextSource::EntityEffectiveLevel), "^c005^f00112.0");
}

TEST_F(UITextSourcesTest, WorldTimeGeneralByTheHourOfDay)
{
    struct Case
    {
        float hour;
        const char* key;
    };
    // Each part of the day begins at its own hour, inclusive: 4.9 is LateNight and 5.0 is Dawn.
    // Midnight spans the end of the day, from 23.5 up to 0.5, so it needs both ends of the clock:
    // 23.49 is still EarlyNight, while 23.5 and 0.0 are Midnight.
    const Case cases[] = {{0.0f, "Midnight"},   {0.5f, "LateNight"}, {4.9f, "LateNight"},  {5.0f, "Dawn"},
                          {5.5f, "Morning"},    {11.5f, "Noon"},     {12.5f, "Afternoon"}, {17.0f, "Evening"},
                          {21.0f, "Dusk"},      {21.5f, "EarlyNight"}, {23.49f, "EarlyNight"}, {23.5f, "Midnight"}};
    for (const Case& c : cases)
    {
        g_gameClient->m_state.timeOfDay = c.hour;
        EXPECT_EQ(Source(UITextSource::WorldTimeGeneral), std::string("$$GeneralTime") + c.key + "$$") << c.hour;
    }
}

TEST_F(UITextSourcesTest, PlayerTextsAndTheSharedRules)
{
    EXPECT_EQ(Source(UITextSource::PlayerName), "Hero");
    EXPECT_EQ(Source(UITextSource::PlayerLevel), "10");
    game.player.stats.Set(CharacterStat::Money, 1234567);
    EXPECT_EQ(Source(UITextSource::PlayerStat, -1, "Money"), FormatThousands(1234567));
    // Stats past the array (207 and 208 have names) and unknown names give nothing.
    EXPECT_EQ(Source(UITextSource::PlayerStat, -1, "Num"), "");
    EXPECT_EQ(Source(UITextSource::PlayerStat, -1, "NoSuchStat"), "");

    // Entries follow each other with nothing between them.
    std::vector<TextSourceEntry> list = {{UITextSource::PlayerName, -1, ""}, {UITextSource::Text, -1, ""},
                                         {UITextSource::Text, -1, " the brave"}};
    // The middle entry has no text and leaves no trace, not even a space; the space in the result
    // belongs to the last entry.
    EXPECT_EQ(widget.BuildSourceText(list), "Hero the brave");

    // Shelves are numbered from 0 but shown from 1, so shelf 2 reads 3.
    EXPECT_EQ(Source(UITextSource::ShelfName, 2), "$$Shelf$$ 3");
    // The level markers come before the level's name (no world here: no name) and only with the key.
    game.player.position.cell = 3;
    // The marker needs the bound gate's level to equal the cell the player stands in; both are 3
    // here.
    game.player.boundJumpGateLevel = 3;
    g_gameData->CanBindToJumpGates = true; // the marker shows only where gates bind
    EXPECT_EQ(Source(UITextSource::AreaName), "$$BoundToJumpGateInLevel$$");
    EXPECT_EQ(Source(UITextSource::AreaNameNoKey), "");
    // The binding now differs from the cell, 4 against 3, so the marker goes although gates still
    // bind.
    game.player.boundJumpGateLevel = 4;
    EXPECT_EQ(Source(UITextSource::AreaName), "");
    EXPECT_EQ(Source(UITextSource::GameBlurb), "$$GameBlurb$$");
    // None and the numbers just outside the list on both sides give no text.
    EXPECT_EQ(Source(UITextSource::None), "");
    EXPECT_EQ(Source(-1), "");
    EXPECT_EQ(Source(kUITextSourceCount), "");

    // The price is held against the Money set above, 1234567: 100 can be paid and stays plain,
    // while 2000000 cannot and is wrapped in colour 1. The closing ^c145 ends the colour, so text
    // that follows is not tinted.
    EXPECT_EQ(uitext::AffordablePrice(100, "100"), "100");
    EXPECT_EQ(uitext::AffordablePrice(2000000, "2,000,000"), "^c0012,000,000^c145");
    // A full count has colour 2. Nine of ten has colour 5 and eight of ten colour 1, so the step
    // between those two lies above 80 percent and no higher than 90.
    EXPECT_EQ(uitext::ProgressText(10, 10, "10", "10"), "^c00210 / 10^c145");
    EXPECT_EQ(uitext::ProgressText(9, 10, "9", "10"), "^c0059 / 10^c145");
    EXPECT_EQ(uitext::ProgressText(8, 10, "8", "10"), "^c0018 / 10^c145");
}

TEST_F(UITextSourcesTest, QuestSlotTextsCheckTheirSlots)
{
    // The slots are empty, so a valid slot number and an invalid one both give no text.
    for (int slot : {-1, 0, 9, 10, 12})
    {
        EXPECT_EQ(Source(UITextSource::QuestTitle, slot), "") << slot;
        EXPECT_EQ(Source(UITextSource::SearchForItemInfo, slot), "") << slot;
        EXPECT_EQ(Source(UITextSource::SearchForEnemyInfo, slot), "") << slot;
    }
    // Unlike the texts of single slots, these sources answer with a key that says there is nothing
    // to show. ShortestTimeQuestTitle is the exception and stays blank.
    EXPECT_EQ(Source(UITextSource::QuestText), "$$NoActiveQuests$$");
    EXPECT_EQ(Source(UITextSource::PotentialQuestText), "$$NoNewQuestsAvailable$$");
    EXPECT_EQ(Source(UITextSource::SolvedQuestText), "$$NoCompletedQuests$$");
    EXPECT_EQ(Source(UITextSource::NemesisName), "$$NemesisNone$$");
    EXPECT_EQ(Source(UITextSource::ShortestTimeQuestTitle), "");
    EXPECT_EQ(Source(UITextSource::WorldModifierNames), "$$NoKnownWorldModifiers$$");
}

TEST_F(UITextSourcesTest, TheNemesisIsNamedAsOneMonsterOrTheRenegadeItself)
{
    QuestDefinition definition;
    MonsterType ogre;
    ogre.Name = "Ogre";
    // The expected boss text takes its colour from this table entry, so the test sets it to a
    // known code.
    g_gameData->MonsterColor[MonsterType::kFirstUniqueRarity] = "^c005";
    struct Case
    {
        int type;
        const char* expected;
    } cases[] = {
        {QuestType::Boss, "^c005Ogre^c145"}, // one monster, never "Ogres", in the bosses' colour
        {QuestType::UniqueMonsterSpotted, "Ogre"},
        {QuestType::Renegade, "Vex"}, // the renegade, not the quest's giver
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Each quest type runs once as the nemesis and once as the arch nemesis; both must name it
        // by the same rules.
        for (const bool arch : {false, true})
        {
            auto quest = std::make_unique<QuestClient>();
            quest->definition = &definition;
            quest->level = 3;
            quest->questId = 4;
            quest->questType = c.type;
            quest->targetType = &ogre;
            // The renegade is the second name in this list; the first belongs to the quest's
            // giver.
            quest->npcNames = {"Giver", "Vex", ""};
            // The game client takes over the quest. Number 4 is used again in each round, so the
            // state below always refers to the quest just made.
            g_gameClient->SetQuest(4, std::move(quest));
            // One of the two numbers points at the quest and the other is -1. The source that
            // should find nothing is checked as well, which would catch the two reading each
            // other's number.
            g_gameClient->m_state.nemesisQuest = arch ? -1 : 4;
            g_gameClient->m_state.archNemesisQuest = arch ? 4 : -1;
            EXPECT_EQ(Source(arch ? UITextSource::ArchNemesisName : UITextSource::NemesisName), c.expected);
            EXPECT_EQ(Source(arch ? UITextSource::NemesisName : UITextSource::ArchNemesisName), "$$NemesisNone$$");
        }
    }
}

TEST_F(UITextSourcesTest, ZombieThreatAndBookshelfWithoutQuestsOrPlayer)
{
    std::string zero;
    // The expected text is built by MakeTextKey itself, so the test does not depend on how a key
    // packs its arguments.
    MakeTextKey(zero, "ZombieThreatRate", "%.1f", 0.0);
    EXPECT_EQ(Source(UITextSource::ZombieThreatRate), zero);
    EXPECT_FLOAT_EQ(uitext::ZombieThreatRate(), 0.0f);
    EXPECT_FLOAT_EQ(uitext::QuestZombieThreatPerHour(1800.0f, 5400.0f, 2.0f), 2.0f);
    // Zero times must give a rate of 0 and not a division by zero, and the negative time in the
    // next check must not give a negative rate.
    EXPECT_FLOAT_EQ(uitext::QuestZombieThreatPerHour(0.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(uitext::QuestZombieThreatPerHour(-100.0f, 50.0f, 2.0f), 0.0f);

    // No threat maximum: never a high threat, whatever the threat.
    g_gameClient->m_state.zombieThreat = 100.0f;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HighZombieThreat));

    // The client and the game client each hold the local player, so both are cleared here, and
    // both are put back at the end so that the fixture is torn down in the state it was built in.
    game.client.m_localPlayer = nullptr;
    g_gameClient->SetLocalPlayer(nullptr);
    std::string tomes;
    MakeTextKey(tomes, "TomesXOfY", "%d %d", 0, 0);
    EXPECT_EQ(Source(UITextSource::TomesOnBookshelf), tomes);
    EXPECT_EQ(Source(UITextSource::PlayerName), "");
    EXPECT_EQ(Source(UITextSource::TownName), "");
    // Without a player these two are true and not false: nothing stands against saving, and a
    // quest slot that cannot be read counts as empty.
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::CanSave));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::InvalidQuest0));
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::NearLevelUp));
    g_gameClient->SetLocalPlayer(&game.player);
    game.client.m_localPlayer = &game.player;
}

// Every condition and source, for every entity kind, with and without a player and a selection:
// none may read past a list or through a missing object.
TEST_F(UITextSourcesTest, EverySourceAndConditionCopesWithMissingObjects)
{
    // The first round runs without a player and without a selection. The end of the loop body puts
    // the player back, so the second round finds both, with the selected entity at level 7.
    for (int withPlayer = 0; withPlayer < 2; ++withPlayer)
    {
        if (!withPlayer)
        {
            game.client.m_localPlayer = nullptr;
            g_gameClient->SetLocalPlayer(nullptr);
        }
        else
            Select(7);
        for (int kind = 0; kind < kUIEntityCount; ++kind)
            for (int index : {-1, 0, 40})
            {
                widget.entityType = kind;
                widget.entityIndex = index;
                // The texts and the answers are dropped: for these two loops it is enough that
                // each call returns. "Level" is passed throughout because it is a valid stat name
                // and takes the stat sources past their name check.
                for (int source = 0; source < kUITextSourceCount; ++source)
                    for (int number : {-1, 0, 12})
                        (void)Source(source, number, "Level");
                for (int condition = 0; condition < kUIConditionCount; ++condition)
                    (void)widget.EvaluateCondition(condition);
                EXPECT_EQ(widget.GetCovenant(true), nullptr);
                // The selected entity gives its 7 to both selected kinds, the player gives 10 to
                // its own kind, and the other kinds give 0. The index makes no difference to this
                // in either round.
                EXPECT_EQ(widget.GetEntityLevel(), withPlayer && (kind == UIEntity::Selected ||
                                                                  kind == UIEntity::SelectedRecruit)
                                                       ? 7
                                                       : withPlayer && kind == UIEntity::PlayerClient ? 10 : 0)
                    << kind;
            }
        g_gameClient->SetLocalPlayer(&game.player);
        game.client.m_localPlayer = &game.player;
    }
}

TEST_F(UITextSourcesTest, ChatBindAndSkillTextsOfTheGame)
{
    EXPECT_EQ(Source(UITextSource::NpcChatText), "");
    // The chat text is handed on as it stands, without a key around it.
    g_gameClient->m_npcChatText = "Fine weather";
    EXPECT_EQ(Source(UITextSource::NpcChatText), "Fine weather");
    // No world: a level without a name and nothing to pay, in the key's format.
    std::string bind;
    MakeTextKey(bind, "JumpGateBindToXForY", "%s %s", "", "0");
    EXPECT_EQ(Source(UITextSource::BindJumpGateInfo), bind);
    for (int skill : {-1, 0, 99})
        EXPECT_EQ(Source(UITextSource::SkillName, skill), "") << skill;
    EXPECT_EQ(Source(UITextSource::SolvedQuestTitle), "");
    EXPECT_EQ(Source(UITextSource::ShortestTimeLeadershipQuestTime), "");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::TimedLeadershipQuest));
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasLeadershipQuest));
}

TEST_F(UITextSourcesTest, LeadershipQuestsOfTheGame)
{
    QuestDefinition leadership;
    leadership.Leadership = true;
    leadership.MaxTime = 600.0f;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &leadership;
    quest->level = 2;
    quest->questId = 0;
    // Taken before the move: the game client then owns the quest, but the object stays where it
    // is, so the test can still change it through this reference.
    QuestClient& kept = *quest;
    g_gameClient->SetQuest(0, std::move(quest));

    EXPECT_TRUE(widget.EvaluateCondition(UICondition::TimedLeadershipQuest));
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::HasLeadershipQuest));
    EXPECT_NE(Source(UITextSource::ShortestTimeLeadershipQuestTime), "");
    // The condition needs a selected quest that is solved, and each step below adds one of the
    // two. Having the leadership quest is not enough.
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasCompletedLeadershipQuest)) << "none selected";
    SetVar("SelectedQuest", "0");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasCompletedLeadershipQuest)) << "not solved";
    kept.solved = true;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::HasCompletedLeadershipQuest));
    // The solved quest has number 0 on purpose: if "x" were read as 0, it would find that quest
    // and the condition would be true.
    for (const char* other : {"1", "-1", "x"})
    {
        SetVar("SelectedQuest", other);
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::HasCompletedLeadershipQuest)) << other;
    }
}

TEST_F(UITextSourcesTest, VendorKindsOfTheSelectedEntity)
{
    struct Case
    {
        bool vendor, repairs, guard, gambler;
        bool normal, repairItems, repairDiscount, guardVendor;
    };
    // Without a covenant a vendor repairs at the full price: no discount.
    const Case cases[] = {{false, true, true, false, false, false, false, true},
                          {true, false, false, false, true, false, false, false},
                          {true, true, false, false, true, true, false, false},
                          {true, false, true, false, false, false, false, true},
                          {true, false, false, true, false, false, false, false}};
    EntityClient* e = Select(4);
    for (const Case& c : cases)
    {
        // All four flags are written in each round, since the same entity serves every row.
        e->isVendor = c.vendor, e->canRepairItems = c.repairs, e->isGuardVendor = c.guard, e->isGambler = c.gambler;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::NormalVendor), c.normal) << c.vendor << c.repairs << c.guard;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::VendorCanRepairItems), c.repairItems) << c.vendor << c.repairs;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::VendorHasRepairDiscount), c.repairDiscount);
        EXPECT_EQ(widget.EvaluateCondition(UICondition::GuardVendor), c.guardVendor) << c.guard;
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::VendorCanHireSpy)) << "no covenant offers it";
    }
}

TEST_F(UITextSourcesTest, ClockTimeIsTheLocalClock)
{
    const std::string text = Source(UITextSource::ClockTime);
    // An ASSERT, since the next line reads the third character and needs the text to be long
    // enough. The time itself changes from run to run, so just its form is checked: two
    // characters, a colon, two characters.
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[2], ':');
}
} // namespace

TEST_F(UITextSourcesTest, TheTitleFollowsTheNameAndSelectedNamesAreTooltips)
{
    const std::string title = Source(UITextSource::PlayerTitle);
    // rfind from position 0 yields 0 just when the text starts with this prefix. The rest of the
    // title is left open and used again below as it came.
    EXPECT_EQ(title.rfind("$$PlayerTitle~<10@@", 0), 0u) << title;
    EXPECT_EQ(Source(UITextSource::PlayerNameAndTitle), "Hero " + title);

    EXPECT_EQ(Source(UITextSource::SelectedName), "");
    EntityClient* e = Select(7);
    std::string name, full;
    // The two calls differ in the third flag alone, and that flag is what separates the full name
    // from the short one.
    e->GetTooltipText(name, true, true, false, false, true);
    e->GetTooltipText(full, true, true, true, false, true);
    EXPECT_EQ(Source(UITextSource::SelectedName), name);
    EXPECT_EQ(Source(UITextSource::SelectedFullName), full);
}

// The recruit sources read the selected member's record, and only on a SelectedRecruit widget.
TEST_F(UITextSourcesTest, RecruitSkillsListTheSelectedMembersSkillNames)
{
    game.client.m_playerCovenant = new PlayerCovenantClient;
    EntityClient* npc = Select(3);
    game.player.SetSelectedTarget(npc, false);
    RecruitClient& record = *game.client.m_playerCovenant->potentialRecruit;
    // The record is tied to the selected target by its entity id, so the target is set and its id
    // copied before any source is read.
    record.entityId = npc->entityId;
    const DatabaseEntry* skill = g_database->FindEntry("ClassWarrior"); // any entry with a name
    ASSERT_NE(skill, nullptr);
    record.skillEntryIds = {skill->Id(), -1};
    EXPECT_EQ(Source(UITextSource::RecruitSkills), ""); // not a SelectedRecruit widget
    widget.entityType = UIEntity::SelectedRecruit;
    EXPECT_EQ(Source(UITextSource::RecruitSkills), "Warrior\n"); // no base name: the name; -1 skipped
    EXPECT_EQ(Source(UITextSource::RecruitPersonality).rfind("$$PersonalityTitle$$:", 0), 0u);
    // The test made the covenant and deletes it itself, then nulls the pointer so that nothing
    // later reaches the freed object.
    delete game.client.m_playerCovenant;
    game.client.m_playerCovenant = nullptr;
}

// Crew items count by their happiness against the game's two levels; a recruit is infected with both
// of its infection flags.
TEST_F(UITextSourcesTest, CrewAndInfectedRecruitConditions)
{
    g_gameData->CrewUnhappinessLevel = 30;
    g_gameData->CrewLeavesLevel = 10;
    InventoryBase* inventory = game.player.GetInventory();
    ASSERT_NE(inventory, nullptr);
    // The group gets its size before the item goes in: slot 3 has to lie within it.
    inventory->SetGroupSize(1, 22); // the equipment
    ItemBase* crew = inventory->NewItem();
    crew->Crew = true;
    crew->CrewHappiness = 50;
    inventory->SetItem(1, 3, crew, false, true);
    // The two checks guard the setup: if the item were not in its slot, or the widget read another
    // player, the expected false answers would come out right for the wrong reason.
    ASSERT_EQ(game.player.GetItem(1, 3), crew);
    ASSERT_EQ(uitext::LocalPlayer(), &game.player);
    struct Case
    {
        int happiness;
        bool unhappy, left;
    };
    // Both levels are inclusive: at 30 the crew is already unhappy, and at 10 it has left. A crew
    // that has left still counts as unhappy, so the two conditions do not exclude each other.
    for (const Case& c : {Case{50, false, false}, Case{30, true, false}, Case{10, true, true}})
    {
        crew->CrewHappiness = c.happiness;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::CrewUnhappy), c.unhappy) << c.happiness;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::CrewLeft), c.left) << c.happiness;
    }

    game.client.m_playerCovenant = new PlayerCovenantClient;
    g_gameData->MaxRecruits = 4;
    // There is a covenant now, but nobody is selected yet.
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::RecruitInfected));
    EntityClient* member = Select(4);
    member->flags |= 1u << 13;
    auto* record = new RecruitClient; // owned by the covenant mirror
    // A selected entity counts as a recruit through a record in a recruit slot that carries its
    // entity id.
    record->entityId = member->entityId;
    game.client.m_playerCovenant->recruitSlots.push_back(record);
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::RecruitInfected)); // one flag of two
    // Bit 13 is kept and bit 15 added. Either one alone would not do; the check above shows it for
    // bit 13.
    member->flags |= 1u << 15;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::RecruitInfected));
    // Deleting the covenant also frees the record in its slot, so the test does not delete the
    // record itself.
    delete game.client.m_playerCovenant;
    game.client.m_playerCovenant = nullptr;
}

// The "timer" line marks the entity of the player's number; the player mirror's widgets read it there.
TEST_F(UITextSourcesTest, TimedEventOfTheWidgetsEntityComesFromTheTimerLine)
{
    struct Case
    {
        const char* line;
        bool valid;
        const char* text;
    };
    // Both widget kinds stand for the same player, so they must give the same answers to the same
    // lines.
    for (int type : {UIEntity::PlayerClient, UIEntity::PlayerServer})
    {
        widget.entityType = type;
        // Behind the player's number the line carries a time and a type. Both must be good for the
        // event to count: type 3 with time 2.5 is valid but with time 0 is not, and type 21 fails
        // although its time is 1, as 20 is the last type there is.
        for (const Case& c : {Case{"timer 1 0 0", false, ""}, Case{"timer 1 2.5 3", true, "$$OpeningChest$$"},
                              Case{"timer 1 1 20", true, "$$AttemptingChallenge$$"},
                              Case{"timer 1 1 21", false, ""}, // outside the enumeration
                              Case{"timer 1 0 3", false, ""}})
        {
            game.Run(c.line);
            EXPECT_EQ(widget.EvaluateCondition(UICondition::ValidTimedEvent), c.valid) << c.line;
            EXPECT_EQ(Source(UITextSource::TimedEventType), c.text) << c.line;
        }
    }
    widget.entityType = UIEntity::Selected;
    // The line that was valid for the player is run again, so a widget that fell back to the
    // player would show the event here.
    game.Run("timer 1 2.5 3");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::ValidTimedEvent)) << "no selected entity";
}

TEST_F(UITextSourcesTest, SkipAndAcknowledgeConditionsOfQuests)
{
    QuestDefinition plain;
    // The slot object already exists in the player and is filled in place, so the test owns
    // nothing here. An entry with a definition and a level counts as a held quest.
    QuestClient& slot = *game.player.quests[2];
    slot.definition = &plain;
    slot.level = 1;
    slot.questId = 4;
    UIWidget parent;
    // The widget can be skipped from only while its parent is the selected one, so it needs a
    // parent before the first check.
    widget.parentWidget = &parent;
    SetVar("SelectedActiveQuest", "2");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedPlayerQuest)) << "parent not selected";
    parent.selected = true;
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::CanSkipSelectedPlayerQuest));
    // Slot 1 is empty and the other two numbers name no usable slot. The parent is still selected,
    // so the slot alone decides.
    for (const char* other : {"1", "-1", "12"})
    {
        SetVar("SelectedActiveQuest", other);
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedPlayerQuest)) << other;
    }
    SetVar("SelectedActiveQuest", "2");
    slot.ended = true;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedPlayerQuest)) << "an ended quest";
    slot.ended = false;

    EXPECT_TRUE(widget.EvaluateCondition(UICondition::HaveAnyUnacknowledgedQuests));
    // Called for its side effect: reading a slot's text marks the quest as acknowledged. The text
    // itself is not needed.
    game.player.GetQuestSlotText(2);
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::HaveAnyUnacknowledgedQuests)) << "its text was read";

    auto offered = std::make_unique<QuestClient>();
    offered->definition = &plain;
    offered->level = 1;
    offered->questId = 6;
    // Taken before the move, so that the quest can be ended further down while the game client
    // owns it.
    QuestClient& world = *offered;
    g_gameClient->SetQuest(6, std::move(offered));
    // This condition reads its quest number from the var bound to the widget, not from
    // SelectedActiveQuest, and the number is a quest's id, not a slot.
    widget.BindUserVar("SkipWorldQuest", "");
    for (const char* id : {"", "x", "7", "-1"})
    {
        SetVar("SkipWorldQuest", id);
        EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedQuest)) << id;
    }
    SetVar("SkipWorldQuest", "6");
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::CanSkipSelectedQuest));
    // A quest the player already holds is not skipped as a world quest. The slot goes back to id 4
    // afterwards, so that the last check fails through the ended flag alone.
    slot.questId = 6; // now held by the player
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedQuest));
    slot.questId = 4;
    world.ended = true;
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::CanSkipSelectedQuest));
    // The parent is a local and is destroyed at the end of this test, before the fixture's widget,
    // so the pointer to it is cleared first.
    widget.parentWidget = nullptr;
}

TEST_F(UITextSourcesTest, HuntMembersAreTheAwayMembersWhileTheCovenantHunts)
{
    game.client.m_playerCovenant = new PlayerCovenantClient;
    EntityClient* home = game.env.AddEntity(20, 5.0f, 0.0f, 1.0f);
    EntityClient* hunter = game.env.AddEntity(21, 9.0f, 0.0f, 1.0f);
    for (EntityClient* e : {home, hunter})
    {
        auto* record = new RecruitClient; // owned by the covenant mirror
        record->entityId = e->entityId;
        // Both are recruits, but just the second one is away.
        record->away = e == hunter;
        game.client.m_playerCovenant->recruitSlots.push_back(record);
    }
    widget.entityType = UIEntity::HuntMember;
    widget.entityIndex = 0;
    EXPECT_EQ(widget.GetEntity(), nullptr) << "no hunt runs";
    game.client.m_playerCovenant->hunting = true;
    // The index counts the away members and not the recruit slots: index 0 finds the hunter,
    // although its record lies in slot 1.
    EXPECT_EQ(widget.GetEntity(), hunter);
    widget.entityIndex = 1;
    // One member is away, so index 1 is past the end; the one at home must not fill the place.
    EXPECT_EQ(widget.GetEntity(), nullptr);
    widget.entityIndex = -1;
    EXPECT_EQ(widget.GetEntity(), nullptr);
    delete game.client.m_playerCovenant;
    game.client.m_playerCovenant = nullptr;
}

// The hybrid pick names one of the class's own trees by the "PickSkillTree" menu's selection.
TEST_F(UITextSourcesTest, TheHybridTreeDescriptionIsTheClassTreeThePickMenuSelects)
{
    CharacterClass* own = game.player.GetCharacterClass();
    ASSERT_NE(own, nullptr);
    SkillTree first, second;
    first.Desc = "$$FirstTreeDesc$$";
    second.Desc = "$$SecondTreeDesc$$";
    // The class is not the test's own, so its trees are saved here and put back at the end.
    // Otherwise it would keep pointers to two locals that no longer exist.
    const std::vector<SkillTree*> kept = own->SkillTrees;
    own->SkillTrees = {&first, &second};
    UISystem ui;
    // The old global is kept for the same reason: ui is a local, and the pointer must not outlive
    // it.
    UISystem* const before = g_uiSystem;
    g_uiSystem = &ui;
    EXPECT_EQ(Source(UITextSource::SelectedHybridTreeDescription), "") << "no pick menu";
    auto* pick = new UIMenu; // owned by the UI system
    // The source finds the menu by this name, so it is set before the menu is added.
    pick->name = "PickSkillTree";
    ui.menus.push_back(pick);
    // The selection is an index into the class's trees: 0 and 1 give their descriptions, while -1,
    // for no selection, and 2, one past the last tree, give no text.
    for (const auto& [selection, text] : std::vector<std::pair<int, std::string>>{
             {-1, ""}, {0, "$$FirstTreeDesc$$"}, {1, "$$SecondTreeDesc$$"}, {2, ""}})
    {
        pick->selectedSubMenu = selection;
        EXPECT_EQ(Source(UITextSource::SelectedHybridTreeDescription), text) << selection;
    }
    // The menu is removed while ui is still in place, and the global goes back to its old value
    // before ui is destroyed.
    ui.RemoveMenu(pick);
    g_uiSystem = before;
    own->SkillTrees = kept;
}
