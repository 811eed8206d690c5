#include "client/ClientUIGameView.h"

#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/EnumNames.h"
#include "support/FakeLocalPlayer.h"
#include "support/ScopedGameClient.h"
#include "support/TestItem.h"
#include "ui/UIEnums.h"

#include <gtest/gtest.h>

TEST(ClientUIGameViewTest, ThePlayersStatsAndTimersComeFromItsMirror)
{
    ClientUIGameView view;
    EXPECT_FALSE(view.HasLocalPlayer()); // no game client: nothing, and no crash
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Normal, CharacterStat::Power), 0);
    GameClient game;
    g_gameClient = &game;
    FakeLocalPlayer player;
    player.power = 42;
    player.timerKind = 3;
    player.timerLeft = 1.5f;
    game.SetLocalPlayer(&player);
    EXPECT_TRUE(view.HasLocalPlayer());
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Normal, CharacterStat::Power), 42);
    EXPECT_EQ(view.GetStatValue(UIEntity::Client, -1, StatType::Normal, CharacterStat::Power), 0);
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, -1, StatType::Other, StatOtherIndex::Health), 0); // no entity yet
    TestItem item;
    item.ItemTimer = 3;
    EXPECT_EQ(view.GetItemTimerRemaining(&item), 1.5f);
    EXPECT_EQ(view.GetItemTimerRemaining(nullptr), 0.0f);
    game.SetLocalPlayer(nullptr);
    g_gameClient = nullptr;
}

// The cursor shows what a click on the entity under the mouse would start: the attack cursor's kind
// over a monster, the stash's over a stash, nothing without an entity or a local player.
TEST(ClientUIGameViewTest, TheEntityUnderTheMouseGivesTheClicksInteraction)
{
    ClientUIGameView view;
    EXPECT_EQ(view.GetInteractionKindUnderMouse(), 0); // no client
    ScopedGameClient mirrors;
    mirrors.SetPlayer(mirrors.Add(0, 0.0f, 0.0f));
    EntityClient* monster = mirrors.Add(1, 3.0f, 0.0f);
    monster->canAttack = true;
    monster->maxHealth = monster->health = 5;
    EntityClient* stash = mirrors.Add(2, 0.0f, 3.0f);
    stash->isStash = true;
    EXPECT_EQ(view.GetInteractionKindUnderMouse(), 0); // nothing under the mouse
    mirrors.client.m_hoverEntity = monster;
    EXPECT_EQ(view.GetInteractionKindUnderMouse(), ActionMode::Attack);
    mirrors.client.m_hoverEntity = stash;
    EXPECT_EQ(view.GetInteractionKindUnderMouse(), ActionMode::Stash);
    mirrors.SetPlayer(nullptr);
    EXPECT_EQ(view.GetInteractionKindUnderMouse(), ActionMode::None);
    mirrors.client.m_hoverEntity = nullptr;
}

// The item slots read the player's own inventory mirror: the item at a place, a group's size and fill;
// another owner's places, an unknown group or a place past the end show nothing.
TEST(ClientUIGameViewTest, TheItemSlotsReadThePlayersInventoryMirror)
{
    ClientUIGameView view;
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::Player, InventoryGroupIndex::Bag1, 0), nullptr); // no client
    GameClient game;
    g_gameClient = &game;
    FakeLocalPlayer player;
    game.SetLocalPlayer(&player);
    EXPECT_EQ(view.GetInventoryGroupSize(InventoryGroupIndex::Bag1), 0); // a player without its record yet
    InventoryClient inventory;
    inventory.SetGroupSize(InventoryGroupIndex::Bag1, 8);
    ItemBase* sword = inventory.CreateItem();
    inventory.SetItem(InventoryGroupIndex::Bag1, 2, sword, false, true);
    player.inventory = &inventory;
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::Player, InventoryGroupIndex::Bag1, 2), sword);
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::Player, InventoryGroupIndex::Bag1, 0), nullptr);
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::Player, InventoryGroupIndex::Bag1, 8), nullptr);
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::Player, 99, 0), nullptr);
    EXPECT_EQ(view.GetInventoryItem(UIInventoryOwner::PlayerCovenant, InventoryGroupIndex::Bag1, 2), nullptr);
    EXPECT_EQ(view.GetInventoryGroupSize(InventoryGroupIndex::Bag1), 8);
    EXPECT_EQ(view.CountInventoryItems(InventoryGroupIndex::Bag1), 1);
    EXPECT_EQ(view.CountInventoryItems(InventoryGroupIndex::Bag2), 0);
    game.SetLocalPlayer(nullptr);
    g_gameClient = nullptr;
}

// The quick-use bar's table is the player's: an entry written through the view is valid while it
// names something, and the item modes the slots test are the game client's.
TEST(ClientUIGameViewTest, QuickUseEntriesAndItemModesComeFromTheClient)
{
    ClientUIGameView view;
    EXPECT_EQ(view.GetUseSlot(3).kind, 2); // no player: an empty entry
    playertest::PlayerEnvironment env; // installs its game client
    GameClient& game = *g_gameClient;
    PlayerClient player;
    game.SetLocalPlayer(&player);
    UIUseSlotEntry potion;
    potion.kind = UseSlot::kItem;
    potion.first = 2;
    potion.second = 0;
    potion.third = 17;
    view.SetUseSlot(3, potion);
    EXPECT_EQ(player.GetUseSlot(3), (UseSlot{UseSlot::kItem, 2, 0, 17, true}));
    EXPECT_EQ(view.GetUseSlot(3).third, 17);
    view.SetUseSlot(3, UIUseSlotEntry());
    EXPECT_FALSE(player.GetUseSlot(3).valid);

    game.m_repairItemMode = true;
    game.m_customOrderMode = true;
    game.m_gamblingMode = true;
    const UIItemModes modes = view.GetItemModes();
    EXPECT_TRUE(modes.repair && modes.customOrder && modes.otherService && modes.gambling);
    EXPECT_FALSE(modes.salvage || modes.payCrew);
    game.SetLocalPlayer(nullptr);
}

// An item's tip and requirements are read against the local player itself (its stats, class and
// inventory), not against its body in the world, whose stats are a covenant member's: with the body as
// the viewer every tip in the HUD came out empty.
TEST(ClientUIGameViewTest, ItemTipsReadTheLocalPlayerNotItsBody)
{
    playertest::PlayerEnvironment env;
    playertest::TestPlayer player;
    EntityClient* body = player.Embody(env, 1, 0.0f, 0.0f);
    ClientUIGameView view;
    EntityBase* viewer = view.GetPlayerEntity();
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(viewer, body);
    EXPECT_NE(viewer->GetStats(), nullptr);
    EXPECT_NE(viewer->GetInventory(), nullptr);
    TestItem item;
    std::string tip;
    ItemBase::GetTooltip(&item, viewer, nullptr, false, false, false, false, false, false, false, false, false,
                         false, false, false, false, false, false, 9, 0, tip);
    EXPECT_NE(tip.find("$$RetailValue$$"), std::string::npos) << tip;
    g_gameClient->SetLocalPlayer(nullptr);
}

// The stash window's places show the storage of the stash the player has open: a personal stash wins
// over the shared flag, a stash with neither flag is the covenant's, and anything else is no stash.
TEST(ClientUIGameViewTest, TheOpenStashIsTheTargetsKind)
{
    playertest::PlayerEnvironment env;
    playertest::TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    ClientUIGameView view;
    EXPECT_EQ(view.GetOpenStash(), UIStashKind::None); // no target
    struct Case
    {
        bool stash, personal, shared;
        UIStashKind expected;
    };
    const Case cases[] = {
        {true, true, false, UIStashKind::Player},  {true, false, true, UIStashKind::Shared},
        {true, true, true, UIStashKind::Player},   {true, false, false, UIStashKind::Covenant},
        {false, false, true, UIStashKind::None},
    };
    int id = 2;
    for (const Case& c : cases)
    {
        EntityClient* chest = env.AddEntity(id++, 3.0f, 0.0f, 1.0f);
        chest->isStash = c.stash;
        chest->isPlayerStash = c.personal;
        chest->isSharedStash = c.shared;
        player.SetSelectedTarget(chest, false);
        EXPECT_EQ(view.GetOpenStash(), c.expected) << "case " << id - 2;
    }
    player.SetSelectedTarget(nullptr, false);
    g_gameClient->SetLocalPlayer(nullptr);
}
