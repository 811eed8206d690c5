/*
 * Checks how a PlayerClient answers from its own fields, its entity mirror and the user interface.
 * A PlayerEnvironment has to be alive first; entities are added to it, and SetEntityIndex ties one
 * of them to the player as its body. SyncFromEntityMirror works both ways, carrying the player's
 * position to the body and the body's record into the stats. The help tests add a UI system as a
 * further global: ShowHelpTopic records requests in the player and puts buttons into the UI, and
 * the read marks decide what is offered next.
 */
#include "client/player/PlayerClient.h"

#include "client/GameClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "gamedata/InventoryBase.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using playertest::PlayerEnvironment;

TEST(PlayerClientTest, ANewPlayerStartsEmptyAndAnswersHealthFromItsOwnFields)
{
    PlayerEnvironment env;
    PlayerClient player;
    EXPECT_EQ(player.stats.count, 207);
    EXPECT_EQ(player.statistics.count, 59);
    for (int i = 0; i < 207; ++i)
        EXPECT_EQ(player.stats.Get(i), 0) << i;
    EXPECT_EQ(player.playerFlags, std::vector<bool>(108, false));
    // The 207 stats are numbered 0 to 206, so 208 is outside the list and has to answer 0 instead
    // of being read.
    EXPECT_EQ(player.GetStat(208), 0) << "no such stat";
    EXPECT_EQ(player.petStance, 1);
    EXPECT_EQ(player.boundJumpGateLevel, -1);
    EXPECT_FLOAT_EQ(player.facing, -90.0f);
    EXPECT_EQ(player.playerGatePosition.cell, -1);
    EXPECT_NE(player.characterSeed, 0u);

    player.health = 12;
    player.maxHealth = 40;
    EXPECT_EQ(player.GetHealth(), 12);
    EXPECT_EQ(player.GetMaxHealth(), 40);
    EntityClient* body = env.AddEntity(7, 0.0f, 0.0f, 1.0f);
    body->health = 30;
    body->maxHealth = 90;
    player.SetEntityIndex(7);
    EXPECT_EQ(player.GetHealth(), 30);
    EXPECT_EQ(player.GetMaxHealth(), 90);
    // Without a mirror the getters fall back to the player's own fields, which still hold 12 after
    // the body had answered 30.
    player.SetEntityIndex(4000); // outside the list: no mirror
    EXPECT_EQ(player.GetOwnEntity(), nullptr);
    EXPECT_EQ(player.GetHealth(), 12);
}

TEST(PlayerClientTest, ATinyMoveIsIgnoredAndARealOneMoves)
{
    PlayerEnvironment env;
    PlayerClient player;
    player.SetPosition(WorldPos2(0, 10.0f, 10.0f));
    player.SetPosition(WorldPos2(0, 10.005f, 10.0f));
    EXPECT_FLOAT_EQ(player.position.x, 10.0f);
    player.SetPosition(WorldPos2(0, 11.0f, 10.0f));
    EXPECT_FLOAT_EQ(player.position.x, 11.0f);
}

TEST(PlayerClientTest, AnEdgeExactBlockerIsRefusedUnlessTheLeewayIsNegative)
{
    PlayerEnvironment env;
    PlayerClient player;
    player.radius = 1.0f;
    player.SetEntityIndex(3);
    env.AddEntity(3, 0.0f, 0.0f, 5.0f); // the player's own body never blocks it
    env.AddEntity(9, 10.0f, 0.0f, 2.0f);
    const WorldPos2 edge(0, 7.0f, 0.0f); // 10 - 2 - 1: the two edges touch
    struct Case
    {
        float leeway;
        bool allowed;
    };
    // The gap at this spot is 0. Leeway 0 and 1 refuse it and -1 lets it pass, which fits the rule
    // that the gap has to be larger than the leeway.
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, false}, Case{-1.0f, true}})
    {
        g_gameData->CollisionLeeway = c.leeway;
        EXPECT_EQ(player.CanPlaceAt(edge, ~0), c.allowed) << c.leeway;
    }
    // Back to 0, because the last row left -1 behind. At -1 the spot is allowed even with the full
    // mask, and the next check would say nothing about groups.
    g_gameData->CollisionLeeway = 0.0f;
    EXPECT_TRUE(player.CanPlaceAt(edge, 0)) << "a group outside the mask does not block";
    player.stateFlags = PlayerClient::kStateFlagNoCollision;
    EXPECT_TRUE(player.CanPlaceAt(WorldPos2(0, 10.0f, 0.0f), ~0));
}

TEST(PlayerClientTest, SlotQueriesStayInsideTheInventory)
{
    PlayerEnvironment env;
    PlayerClient player;
    // Four slots make 0 to 3 valid, so -1 and 4 are the closest indices on either side that have
    // to answer null.
    player.inventory->SetGroupSize(2, 4);
    EXPECT_EQ(player.GetItem(2, -1), nullptr);
    EXPECT_EQ(player.GetItem(2, 4), nullptr);
    EXPECT_EQ(player.GetItem(37, 0), nullptr);
    EXPECT_TRUE(player.HasFreeSlot(2));
    EXPECT_FALSE(player.HasFreeSlot(-1));
    EXPECT_FALSE(player.HasFreeSlot(40));
}

TEST(PlayerClientTest, TheMirrorFeedsPowerAndShieldsAndTheAlarmRunsOncePerHalfMinute)
{
    PlayerEnvironment env;
    PlayerClient player;
    EntityClient* body = env.AddEntity(5, 3.0f, 4.0f, 1.0f);
    player.SetEntityIndex(5);
    player.SetPosition(WorldPos2(0, 20.0f, 30.0f));
    body->record.power = 8;
    body->record.maxPower = 50;
    body->record.shields = 5;
    body->record.maxShields = 10;
    body->record.armorPlating = 4;
    body->record.maxArmorPlating = 9;
    player.SyncFromEntityMirror();
    EXPECT_FLOAT_EQ(body->position.x, 20.0f) << "the body follows the player";
    EXPECT_EQ(player.GetStat(CharacterStat::Power), 8);
    EXPECT_EQ(player.GetStat(CharacterStat::MaxArmorPlating), 9);

    // The alarm sits at index kItemTimers, just past the entries numbered below it, so the
    // container must hold at least kItemTimers + 1 timers.
    PlayerTimer& alarm = player.itemTimers[PlayerClient::kItemTimers];
    // The sync above saw shields at 5, so this 0 is a drop, and a drop to 0 is what starts the
    // alarm.
    body->record.shields = 0;
    player.SyncFromEntityMirror();
    ASSERT_TRUE(alarm.running);
    EXPECT_FLOAT_EQ(alarm.remaining, 30.0f);
    player.Update(10.0f);
    // The shields have to return and be synced before they fall again, so that the second 0 is a
    // new drop. The alarm still shows 30 - 10 = 20.
    body->record.shields = 5;
    player.SyncFromEntityMirror();
    body->record.shields = 0;
    player.SyncFromEntityMirror();
    EXPECT_FLOAT_EQ(alarm.remaining, 20.0f) << "a second drop within 30 s does not restart the alarm";

    body->record.armorPlating = 2;
    player.SyncFromEntityMirror();
    EXPECT_EQ(std::count(player.shownHelpTopics.begin(), player.shownHelpTopics.end(), "Damage"), 1);
}
} // namespace

namespace
{
TEST(PlayerClientTest, AnAbandonedGameCountsUpToTheLargestCount)
{
    PlayerEnvironment env;
    PlayerClient player;
    player.stats.Set(CharacterStat::XpNeeded, 500);
    player.RecordAbandonedGame(false);
    EXPECT_EQ(player.statistics.Get(PlayerClient::kFunStatGamesAbandoned), 1);
    EXPECT_EQ(player.GetStat(CharacterStat::XpDebt), 0);
    // One more than INT32_MAX would overflow, so the count has to stay there. With the
    // semi-hardcore flag set, the same call also puts the 500 of XpNeeded into the debt, which the
    // first call left at 0.
    player.statistics.Set(PlayerClient::kFunStatGamesAbandoned, INT32_MAX);
    player.playerFlags[PlayerClient::kFlagSemiHardcore] = true;
    player.RecordAbandonedGame(false);
    EXPECT_EQ(player.statistics.Get(PlayerClient::kFunStatGamesAbandoned), INT32_MAX);
    EXPECT_EQ(player.GetStat(CharacterStat::XpDebt), 500);
}
} // namespace

namespace
{
// The help topics as the UI lists them: Welcome leads to Menus, Menus back to Welcome.
class PlayerClientHelpTest : public ::testing::Test
{
protected:
    PlayerClientHelpTest()
    {
        g_uiSystem = &ui;
        // The two lists run in parallel: the follow-up of a topic has the same index as the topic.
        // The tests use these indices for the read marks, with LowHealth 0, Welcome 1 and Menus 2.
        ui.helpTopics = {"LowHealth", "Welcome", "Menus"};
        ui.nextHelpTopics = {"", "Menus", "Welcome"};
        ui.HelpTopicButtonSize = 16.0f;
        auto* window = new UIMenu();
        window->name = "helpTopic";
        ui.AddMenu(window);
        g_gameClient->m_gameRunning = true;
    }
    ~PlayerClientHelpTest() override { g_uiSystem = nullptr; }
    std::vector<std::string> Buttons() const
    {
        std::vector<std::string> names;
        for (const UIMenu* menu : ui.helpButtonMenus)
            names.push_back(menu->name);
        return names;
    }

    // env comes first because the constructor body writes to g_gameClient. player comes last and
    // is destroyed before the UI and the world it works with.
    PlayerEnvironment env;
    UISystem ui;
    PlayerClient player;
};

TEST_F(PlayerClientHelpTest, ALastingStateAskingEveryFrameGetsOneButton)
{
    for (int frame = 0; frame < 100; ++frame)
        player.ShowHelpTopic("LowHealth");
    EXPECT_EQ(Buttons(), std::vector<std::string>{"LowHealthButton"});
    EXPECT_EQ(std::count(player.shownHelpTopics.begin(), player.shownHelpTopics.end(), "LowHealth"), 1);
    EXPECT_FALSE(ui.FindMenu("helpTopic")->shown) << "offered, not opened";
    // The button takes no key: the player's keys go on to the game.
    for (int key : {'1', '\t', 'a'})
        EXPECT_FALSE(ui.OnKey(key, true, false)) << key;
}

TEST_F(PlayerClientHelpTest, NothingIsOfferedOutsideAGameOrForAnUnknownTopic)
{
    // Three requests fail to get a button for different reasons: an unlisted topic, a background
    // game and no running game. They are recorded in shownHelpTopics all the same, so that list
    // does not tell what was offered.
    player.ShowHelpTopic("Overloaded");
    g_gameClient->m_backgroundGame = true;
    player.ShowHelpTopic("LowHealth");
    g_gameClient->m_backgroundGame = false;
    g_gameClient->m_gameRunning = false;
    player.ShowHelpTopic("Welcome");
    EXPECT_TRUE(Buttons().empty());
    EXPECT_EQ(player.shownHelpTopics, (std::vector<std::string>{"Overloaded", "LowHealth", "Welcome"}));
}

TEST_F(PlayerClientHelpTest, AReadTopicOffersItsUnreadFollowUpWithoutOpeningIt)
{
    player.ShowHelpTopic("Welcome", true);
    EXPECT_EQ(Buttons(), std::vector<std::string>{"WelcomeButton"});
    EXPECT_TRUE(ui.FindMenu("helpTopic")->shown) << "the asked topic itself was unread";
    EXPECT_EQ(env.vars.GetString("helpTopic"), "Welcome");
    ui.FindMenu("helpTopic")->shown = false;

    player.ReadHelpTopic(ui.FindHelpTopic("welcome"));
    EXPECT_TRUE(player.IsHelpTopicRead(1));
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"WelcomeButton", "MenusButton"})) << "reading offers the next";
    // Welcome is read by now, so the request moves on to Menus, whose button is already there.
    player.ShowHelpTopic("Welcome", true);
    EXPECT_FALSE(ui.FindMenu("helpTopic")->shown);
    EXPECT_EQ(Buttons().size(), 2u) << "the follow-up's button is not made twice";

    // Both read: the chain that leads back to its start ends with nothing to offer.
    player.ReadHelpTopic(2);
    // Only the buttons go; the read marks stay. The walk from Menus to Welcome and back to Menus
    // has to stop instead of going round without end.
    ui.helpButtonMenus.clear();
    player.ShowHelpTopic("Menus", true);
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(PlayerClientHelpTest, AResetOpensTheStartTopicAgainAndReadingAllOffersNothing)
{
    ui.startHelpTopic = "Welcome";
    player.ReadAllHelpTopics();
    for (int index : {0, 1, 2})
        EXPECT_TRUE(player.IsHelpTopicRead(index)) << index;
    player.ShowHelpTopic("Welcome", true);
    EXPECT_TRUE(Buttons().empty()) << "a cycle of read topics ends";

    // The reset clears the read marks and also asks for startHelpTopic, which is unread again and
    // so gets both its button and the open window.
    player.ResetHelpTopics();
    for (int index : {0, 1, 2})
        EXPECT_FALSE(player.IsHelpTopicRead(index)) << index;
    EXPECT_EQ(Buttons(), std::vector<std::string>{"WelcomeButton"});
    EXPECT_TRUE(ui.FindMenu("helpTopic")->shown) << "the start topic opens at once";
}

TEST_F(PlayerClientHelpTest, AGameStartOffersTheStartTopicAsAButtonAndThenItsFollowUp)
{
    ui.startHelpTopic = "Welcome";
    // OnGameStarted reaches the player through the game client, so the player is set first and
    // taken out at the end, before the fixture destroys it.
    g_gameClient->SetLocalPlayer(&player);
    g_gameClient->OnGameStarted();
    EXPECT_EQ(Buttons(), std::vector<std::string>{"WelcomeButton"});
    EXPECT_FALSE(ui.FindMenu("helpTopic")->shown) << "offered as a button only";

    // Read before: the next start leads on to the follow-up.
    player.ReadHelpTopic(1);
    ui.helpButtonMenus.clear();
    g_gameClient->OnGameStarted();
    EXPECT_EQ(Buttons(), std::vector<std::string>{"MenusButton"});
    g_gameClient->SetLocalPlayer(nullptr);
}

TEST_F(PlayerClientHelpTest, EntitiesRaiseTheTopicsOfWhatTheyAre)
{
    ui.helpTopics = {"Alt", "Money", "ItemRarity", "CaveIns", "Acid", "ObjectInteraction", "JumpGate"};
    ui.nextHelpTopics.assign(ui.helpTopics.size(), "");
    player.position = WorldPos2(1, 0.0f, 0.0f);
    player.ShowEntityHelpTopics(nullptr);
    player.ShowEntityHelpTopics(env.AddTyped(1, "Coins", 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"AltButton", "MoneyButton"})) << "no rarity or item type";
    player.ShowEntityHelpTopics(env.AddTyped(2, "MonsterCaveIn", 0.0f, 0.0f, 1.0f));
    player.ShowEntityHelpTopics(env.AddTyped(3, "TrapAcid", 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Buttons().size(), 4u);
    EXPECT_EQ(Buttons().back(), "AcidButton");
    EntityClient* gate = env.AddTyped(5, "Portal", 0.0f, 0.0f, 1.0f);
    player.ShowEntityHelpTopics(gate);
    EXPECT_EQ(Buttons().size(), 4u) << "a plain gate";
    gate->gateType = 10; // the mirror's gate type, read by its name
    player.ShowEntityHelpTopics(gate);
    EXPECT_EQ(Buttons().back(), "JumpGateButton");
    EntityClient* lever = env.AddTyped(4, "Apple", 0.0f, 0.0f, 1.0f);
    // Being usable raises the topic, but not in level 0: the same lever adds nothing in cell 0 and
    // adds a sixth button in cell 1.
    lever->isUsable = true;
    player.position = WorldPos2(0, 0.0f, 0.0f);
    player.ShowEntityHelpTopics(lever);
    EXPECT_EQ(Buttons().size(), 5u) << "in level 0 no object topic";
    player.position = WorldPos2(1, 0.0f, 0.0f);
    player.ShowEntityHelpTopics(lever);
    EXPECT_EQ(Buttons().back(), "ObjectInteractionButton");
}
} // namespace
