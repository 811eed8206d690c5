// The local player's per-frame update: held buttons, menus that lose their reason, the heartbeat.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/QuestClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

// The same two fields are checked around two updates. Before Embody the picked entity does not
// become the hover entity and stayStill keeps its value; after it, one update changes both.
TEST(PlayerClientUpdateTest, WithoutItsBodyTheUpdateDoesNothingAtAll)
{
    PlayerEnvironment env;
    TestPlayer player;
    player.picked = env.AddEntity(3, 1.0f, 1.0f, 0.0f);
    player.stayStill = true;
    player.Update(0.1f);
    EXPECT_EQ(player.GetHoverEntity(), nullptr);
    EXPECT_TRUE(player.stayStill);
    player.Embody(env, 1, 0.0f, 0.0f);
    player.Update(0.1f);
    EXPECT_EQ(player.GetHoverEntity(), player.picked);
    EXPECT_FALSE(player.stayStill) << "the toggle is clear while ui_useStayStillToggle is off";
    // Locals are destroyed in reverse order, so player goes before env. The game client has to let
    // go of it first, or it would keep a pointer to a destroyed player.
    g_gameClient->SetLocalPlayer(nullptr);
}

TEST(PlayerClientUpdateTest, TheHeartbeatStartsJustBelowTheWarningLevelOnce)
{
    PlayerEnvironment env;
    TestPlayer player;
    EntityClient* body = player.Embody(env, 1, 0.0f, 0.0f);
    // The level is a fraction of full health: 25 lies exactly on 0.25 and stays quiet, 24 lies
    // under it and starts the sound, so the comparison is strict.
    g_gameData->LowHealthSoundWarningLevel = 0.25f;
    body->health = 25;
    player.Update(0.1f);
    EXPECT_FALSE(player.lowHealthSoundPlaying) << "exactly at the level";
    body->health = 24;
    player.Update(0.1f);
    EXPECT_TRUE(player.lowHealthSoundPlaying);
    // Zero health is below the level as well, but death takes precedence: the same update stops
    // the sound and switches the action mode to PlayerDead. The next update with health restored
    // takes that mode back.
    body->health = 0;
    player.Update(0.1f);
    EXPECT_FALSE(player.lowHealthSoundPlaying) << "the dead hear no heartbeat";
    EXPECT_EQ(player.actionMode, ActionMode::PlayerDead);
    body->health = 100;
    player.Update(0.1f);
    EXPECT_EQ(player.actionMode, ActionMode::None) << "back alive, the death menu goes";
    g_gameClient->SetLocalPlayer(nullptr);
}

TEST(PlayerClientUpdateTest, AVendorWithoutHealthClosesItsMenuAndAHeldButtonWalksToThePointer)
{
    PlayerEnvironment env;
    Client client;
    g_client = &client;
    client.m_localPlayer = nullptr;
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    EntityClient* vendor = env.AddEntity(2, 2.0f, 0.0f, 0.0f);
    // The vendor has to be the selected target before its menu opens. It was added without any
    // health being given, and one update is enough to bring the action mode back to None.
    player.SetSelectedTarget(vendor, true);
    player.OpenNpcMenu(ActionMode::Vendor, true);
    player.Update(0.1f);
    EXPECT_EQ(player.actionMode, ActionMode::None);

    // The button goes down at 30, 40 and the pointer then moves to 60, 70 without another button
    // event. The destination follows the pointer as it stands at the update, not the place of the
    // press.
    player.OnMouseButton(0, true, 30, 40);
    player.mouseX = 60;
    player.mouseY = 70;
    player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.destinationCopy.x, 60.0f);
    EXPECT_FLOAT_EQ(player.destinationCopy.y, 70.0f);
    g_gameClient->SetLocalPlayer(nullptr);
    g_client = nullptr;
}

// Looks the topic up in the player's own record of shown hints, so no help window is needed to see
// that a hint came up.
bool Shown(const PlayerClient& player, const std::string& topic)
{
    return std::find(player.shownHelpTopics.begin(), player.shownHelpTopics.end(), topic) !=
           player.shownHelpTopics.end();
}

// Each danger hint shows when its state holds, and only then.
TEST(PlayerClientUpdateTest, EachDangerHintShowsWithItsState)
{
    // The quest made in the last case keeps a pointer to this definition, so it is declared
    // outside the loop and outlives each environment.
    QuestDefinition attack;
    struct Case
    {
        const char* topic;
        std::function<void(PlayerEnvironment&, TestPlayer&)> make;
    };
    // A case names the one hint it expects and the smallest change that brings it up. Each runs in
    // an environment of its own, so no state or shown hint carries over to the next.
    const Case cases[] = {
        {"LowSpeed", [](PlayerEnvironment&, TestPlayer& p) { p.stats.Set(CharacterStat::Thrust, 0); }},
        {"LowSpeed",
         [](PlayerEnvironment&, TestPlayer& p) {
             // 100 thrust on 100 weight makes 100 at this multiplier: below 140.
             p.stats.Set(CharacterStat::Thrust, 100);
             p.stats.Set(CharacterStat::Weight, 100);
         }},
        {"PartyMemberLowHealth",
         [](PlayerEnvironment& env, TestPlayer& p) {
             EntityClient* member = env.AddEntity(7, 3.0f, 0.0f, 0.0f);
             member->maxHealth = 100;
             // 49 of 100 is just under half. The next test holds a member at 50 of 100 and expects
             // no hint, which fixes the limit from both sides.
             member->health = 49;
             p.SetPartyMembers({7});
         }},
        {"Durability",
         [](PlayerEnvironment&, TestPlayer& p) {
             p.inventory->SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots);
             ItemBase* worn = p.inventory->NewItem();
             worn->MaxDurability = 100;
             // 24 of 100 is just under a quarter; the next test has 25 of 100 without a hint.
             worn->Durability = 24;
             p.inventory->SetItem(InventoryGroupIndex::Equipment, 3, worn, false, true);
         }},
        {"WaysBackToTown",
         [&attack](PlayerEnvironment&, TestPlayer&) {
             // No player covenant is set up for this case, so there is no home to compare the
             // position with, and the town attack quest alone brings up the hint.
             auto quest = std::make_unique<QuestClient>();
             quest->definition = &attack;
             quest->level = 1;
             quest->questId = 0;
             quest->questType = QuestType::TownAttack;
             g_gameClient->SetQuest(0, std::move(quest));
         }},
    };
    for (const Case& c : cases)
    {
        PlayerEnvironment env;
        g_gameData->UsePathfinding = false; // a flyer, moved by its thrust
        g_gameData->ThrustMaxSpeedMult = 1.0f;
        g_gameData->MaxSpeed = 300.0f;
        TestPlayer player;
        player.Embody(env, 1, 0.0f, 0.0f);
        // A fast, healthy player alone with sound gear: no hint of these.
        player.stats.Set(CharacterStat::Thrust, 300);
        player.stats.Set(CharacterStat::Weight, 1);
        // This update sets the baseline. Without it a hint that shows for any player would pass as
        // the result of the case's change.
        player.Update(0.1f);
        for (const char* topic : {"LowSpeed", "PartyMemberLowHealth", "Durability", "WaysBackToTown"})
            EXPECT_FALSE(Shown(player, topic)) << c.topic << " before: " << topic;
        c.make(env, player);
        player.Update(0.1f);
        EXPECT_TRUE(Shown(player, c.topic)) << c.topic;
        // The count also catches topics outside the four looked up above, such as a low health
        // hint set off by the same change.
        EXPECT_EQ(player.shownHelpTopics.size(), 1u) << c.topic;
        g_gameClient->SetLocalPlayer(nullptr);
    }
}

TEST(PlayerClientUpdateTest, AMemberAtHalfHealthAnItemAtAQuarterAndAWalkerWithoutThrustGiveNoHint)
{
    PlayerEnvironment env;
    g_gameData->UsePathfinding = true; // walks: its speed owes nothing to thrust
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    // Zero thrust is what brings up LowSpeed for the flyer in the cases above; here pathfinding is
    // on, so it must not.
    player.stats.Set(CharacterStat::Thrust, 0);
    EntityClient* member = env.AddEntity(7, 3.0f, 0.0f, 0.0f);
    member->maxHealth = 100;
    member->health = 50;
    // Member 8 has no entity, so the health check has to pass over a member the client does not
    // hold.
    player.SetPartyMembers({7, 8});
    player.inventory->SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots);
    ItemBase* item = player.inventory->NewItem();
    item->MaxDurability = 100;
    item->Durability = 25;
    player.inventory->SetItem(InventoryGroupIndex::Equipment, 0, item, false, true);
    player.Update(0.1f);
    // The streamed part is evaluated only when the expectation fails, and then the list has an
    // element, so front() is not called on an empty list.
    EXPECT_TRUE(player.shownHelpTopics.empty()) << player.shownHelpTopics.front();
    g_gameClient->SetLocalPlayer(nullptr);
}

// The game's own help-topic list names every danger hint, and each has its English title and text.
TEST(PlayerClientUpdateTest, TheGamesHelpTopicsListEveryDangerHint)
{
    // A file that cannot be opened gives an empty string rather than an error, which is why the
    // translations are checked for being empty before they are searched.
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/") + path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string translations = read("Assets/Loc/English/interface.trn");
    ASSERT_FALSE(translations.empty());
    // The database is in place before the UISystem loads its help topics, and it is declared
    // first, so it also outlives the ui.
    gamedatatest::ScopedDatabase database({{"system.gdb", read("Assets/Database/system.gdb"), -1}});
    UISystem ui;
    ui.LoadHelpTopics();
    for (const char* topic : {"LowHealth", "LowMana", "Overloaded", "LowSpeed", "PartyMemberLowHealth", "Death",
                              "Durability", "WaysBackToTown"})
    {
        EXPECT_GE(ui.FindHelpTopic(topic), 0) << topic;
        // The line break pins the key to the start of a line, and the space and quote end it. For
        // Death the search is for HelpTitleDeath followed by a quote, so a longer key that begins
        // the same way does not count.
        for (const char* prefix : {"HelpTitle", "HelpText"})
            EXPECT_NE(translations.find("\n" + std::string(prefix) + topic + " \""), std::string::npos)
                << prefix << topic;
    }
}

// The quest chosen in the quest log is the game's current quest, one priority step ahead.
TEST(PlayerClientUpdateTest, TheQuestChosenInTheQuestLogIsTheCurrentQuest)
{
    PlayerEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    QuestDefinition definition;
    definition.Priority = 3;
    // Both slots share one definition of priority 3, so a difference in GetPriority can come only
    // from the choice made in the log. The quest ids are 40 and 41.
    for (int slot : {0, 1})
    {
        QuestClient& quest = *player.quests[std::size_t(slot)];
        quest.definition = &definition;
        quest.level = 1;
        quest.questId = 40 + slot;
    }
    // The variable holds the slot in the quest log, not the quest id: "1" selects slot 1, whose id
    // is 41. Its priority falls from 3 to 2, so a lower number is further ahead, while slot 0
    // stays at 3.
    env.vars.FindOrCreate("SelectedActiveQuest", "0")->SetString("1");
    player.Update(0.1f);
    EXPECT_EQ(g_gameClient->GetCurrentQuestId(), 41);
    EXPECT_EQ(player.quests[1]->GetPriority(), 2);
    EXPECT_EQ(player.quests[0]->GetPriority(), 3);
    // Slot 5 was given no quest here. The id goes to -1 and the quest chosen before loses its
    // step, from 2 back to 3, so the advance does not pile up from one choice to the next.
    env.vars.FindOrCreate("SelectedActiveQuest", "0")->SetString("5");
    player.Update(0.1f);
    EXPECT_EQ(g_gameClient->GetCurrentQuestId(), -1) << "an empty slot chosen: no current quest";
    EXPECT_EQ(player.quests[1]->GetPriority(), 3);
    g_gameClient->SetLocalPlayer(nullptr);
}

// An attack on the player's covenant tells the ways back home only to a player away from home.
TEST(PlayerClientUpdateTest, TheWaysBackToTownAreToldAwayFromHome)
{
    PlayerEnvironment env;
    Client client;
    g_client = &client;
    client.m_localPlayer = nullptr;
    auto* own = new PlayerCovenantClient(); // the client owns it
    own->index = 2;
    // Home and the later position have the same coordinates and differ only in the first
    // component, 0 against 1. That difference alone makes the player count as away.
    own->home = WorldPos2(0, 0.0f, 0.0f);
    client.m_playerCovenant = own;
    QuestDefinition attack;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &attack;
    quest->level = 1;
    quest->questId = 0;
    quest->questType = QuestType::TownAttack;
    // This matches own->index, which makes the quest an attack on the player's own covenant.
    quest->giverCovenant = 2;
    g_gameClient->SetQuest(0, std::move(quest));
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    player.Update(0.1f);
    EXPECT_FALSE(Shown(player, "WaysBackToTown")) << "at home";
    // The quest was already there in the first update. Moving the player is enough to bring up the
    // hint, so the place is checked again on a later update and not just when the quest arrives.
    player.SetPosition(WorldPos2(1, 0.0f, 0.0f));
    player.Update(0.1f);
    EXPECT_TRUE(Shown(player, "WaysBackToTown")) << "away";
    g_gameClient->SetLocalPlayer(nullptr);
    g_client = nullptr;
}
} // namespace

