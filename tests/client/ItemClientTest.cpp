#include "client/ItemClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/InventoryClient.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "gamedata/SkillBase.h"
#include "support/FakeLocalPlayer.h"
#include "support/SkillTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kSkills = R"(
Zap
{
	Type Skill
	Power 10
	ReuseTime 4
	MaxRange 5
}

Missile
{
	Type Projectile
	CanAttack 1
}

Wand
{
	Type Item
	OnUseSkill Zap
	ItemLevel 3
}
)";

// A game client and an engine client (whose queued lines are what the server would get), with the
// fake player installed and a player entity at (0, 0) of covenant 0.
struct ItemRequests : ::testing::Test
{
    ItemRequests()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_gameClient = &game;
        g_client = &client;
        self.entityId = 7;
        self.covenantIndex = 0;
        game.SetEntity(7, &self);
        player.entity = &self;
        game.SetLocalPlayer(&player);
        item.OnUseSkill = "Zap";
        item.ItemLevel = 1;
        item.CreateSkills();
    }
    ~ItemRequests() override
    {
        for (int id : placed)
            game.SetEntity(id, nullptr);
        game.SetEntity(7, nullptr);
        g_client = nullptr;
        g_gameClient = nullptr;
        g_userVarSystem = nullptr;
    }

    // An enemy (a monster of no covenant that the player may attack) at x on the player's cell.
    EntityClient& Enemy(int id, float x)
    {
        auto& e = enemies.emplace_back(std::make_unique<EntityClient>());
        e->entityId = id;
        e->canAttack = true;
        e->fading = false;
        e->maxHealth = e->health = 10;
        e->position = WorldPos2(0, x, 0.0f);
        game.SetEntity(id, e.get());
        placed.push_back(id);
        return *e;
    }
    std::vector<std::string> Sent() const { return client.m_connection.m_commands.Lines(); }

    skilltest::SkillDatabase data{{gamedatatest::Text(kSkills)}};
    UserVarSystem vars;
    GameClient game;
    Client client;
    FakeLocalPlayer player;
    EntityClient self;
    ItemClient item;
    std::vector<std::unique_ptr<EntityClient>> enemies;
    std::vector<int> placed;
};
} // namespace

TEST_F(ItemRequests, PowerAndCooldownDecideWhetherAUseIsSent)
{
    client.mouseWorldPoint = [](int& level, float& x, float& y) { level = 2, x = 1.5f, y = -2.0f; };
    player.power = 9;
    EXPECT_TRUE(item.RequestUse(3, 5, false));
    EXPECT_TRUE(item.RequestUse(3, 5, true)); // a repeat never tells again
    EXPECT_EQ(player.notEnoughPower, 1);
    EXPECT_TRUE(Sent().empty());

    player.power = 10;
    EXPECT_TRUE(item.RequestUse(3, 5, false));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"useItem 3 5 -1 2 1.500000 -2.000000"}));
    EXPECT_TRUE(item.useRequestPending);
    EXPECT_TRUE(item.RequestUse(3, 5, true)); // pending: the repeat waits
    EXPECT_EQ(Sent().size(), 1u);

    // Cooldown: the player's item timer when the item has a timer time, else the use skill's own.
    struct Case
    {
        float itemTimerTime;
        float playerTimer;
        bool skillCooling;
        bool sent;
    };
    const Case cases[] = {{0.0f, 5.0f, false, true}, {0.0f, 0.0f, true, false}, {10.0f, 5.0f, false, false},
                          {10.0f, 0.0f, true, true}};
    for (const Case& c : cases)
    {
        client.m_connection.m_commands.Clear();
        item.useRequestPending = false;
        item.ItemTimerTime = c.itemTimerTime;
        item.ItemTimer = 3;
        player.timerKind = 3;
        player.timerLeft = c.playerTimer;
        item.GetUseSkill()->reuseTimer.armed = c.skillCooling;
        item.GetUseSkill()->reuseTimer.remaining = c.skillCooling ? 2.0f : 0.0f;
        EXPECT_TRUE(item.RequestUse(0, 1, false));
        EXPECT_EQ(Sent().size(), c.sent ? 1u : 0u) << c.itemTimerTime << " " << c.playerTimer;
    }

    game.SetLocalPlayer(nullptr);
    client.m_connection.m_commands.Clear();
    EXPECT_FALSE(item.RequestUse(0, 1, false));
    EXPECT_TRUE(Sent().empty());
}

// The range test is strict, and "ui_longRangeTargetLock" lifts it; without a candidate an item that
// needs a target sends nothing.
TEST_F(ItemRequests, AutoTargetKeepsOnlyEnemiesInsideTheSkillRange)
{
    item.AutoTarget = true;
    EntityClient& atRange = Enemy(20, 5.0f);
    client.entityUnderMouse = [&] { return &atRange; };
    EXPECT_FALSE(item.RequestUse(0, 0, false));
    EXPECT_TRUE(Sent().empty());

    item.SetCanUseWithoutTarget(true);
    EXPECT_TRUE(item.RequestUse(0, 0, false));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].rfind("useItem 0 0 -1 -1 ", 0), 0u) << Sent()[0];
    ASSERT_EQ(player.selectedTargets.size(), 1u);
    EXPECT_EQ(player.selectedTargets[0], nullptr);

    vars.FindOrCreate("ui_longRangeTargetLock", "1");
    client.m_connection.m_commands.Clear();
    item.useRequestPending = false;
    EXPECT_TRUE(item.RequestUse(0, 0, false));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].rfind("useItem 0 0 20 ", 0), 0u) << Sent()[0];
    EXPECT_EQ(player.selectedTargets.back(), &atRange);
}

// The choice among the missiles is the player's (PlayerClientQueriesTest); the use aims at it, without
// selecting it, and goes out without one too.
TEST_F(ItemRequests, AutoTargetMissilesAimsAtThePlayersNearestMissile)
{
    item.AutoTargetMissiles = true;
    EntityClient& missile = Enemy(32, -2.0f);
    missile.SetEntryByName("Missile");
    player.missile = &missile;
    EXPECT_TRUE(item.RequestUse(1, 2, false));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].rfind("useItem 1 2 32 ", 0), 0u) << Sent()[0];
    EXPECT_TRUE(player.selectedTargets.empty());
}

TEST_F(ItemRequests, ServicesCheckTheWindowTheCostAndTheMoney)
{
    // Nothing to repair: the notice names crew apart.
    item.RequestRepair(0, 1);
    EXPECT_EQ(game.m_lastNotice, "$$ItemDoesntNeedRepair$$");
    item.Crew = true;
    item.RequestRepair(0, 1);
    EXPECT_EQ(game.m_lastNotice, "$$ItemDoesntNeedRepairCrew$$");
    game.m_lastNotice.clear();

    // Salvage and craft need an open crafting station, and tell nothing without one.
    item.RequestSalvage(0, 1);
    item.RequestCraft(0, 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(game.m_lastNotice, "");
    EntityClient station;
    station.isCraftingStation = true;
    client.interactionEntity = [&] { return &station; };
    item.RequestSalvage(0, 1);
    item.RequestCraft(0, 1);
    game.SetCraftMode(true, 2);
    item.RequestCraft(4, 6);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"salvageItem 0 1", "craftItem 9 0 1", "craftItem 2 4 6"}));
    client.m_connection.m_commands.Clear();

    // Paid services: money at or above the cost sends, less shows the service's notice.
    item.CachedValue = 200;
    player.money = 199;
    item.RequestEnhance(2, 3);
    EXPECT_EQ(game.m_lastNotice, "$$DontHaveEnoughMoneyToEnhanceItem$$");
    EXPECT_TRUE(Sent().empty());
    player.money = 200;
    item.RequestEnhance(2, 3);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"tryToEnhanceItem 2 3"}));
    item.RequestCustomOrder(2, 3); // the station is no vendor
    EXPECT_EQ(Sent().size(), 1u);
}

// A rolled item has its client skills; its price rate and use answer from the game state and the player.
TEST_F(ItemRequests, ARolledItemHasItsSkillsAndTheSupplyPrices)
{
    ItemClient rolled;
    rolled.SetEntryByName("Wand");
    rolled.RollInstanceValues();
    ASSERT_NE(rolled.GetUseSkill(), nullptr);
    EXPECT_EQ(rolled.GetUseSkill()->GetLevel(), 3);
    EXPECT_EQ(rolled.GetPassiveSkill(), nullptr);

    game.m_state.foodPrice = 2.0f, game.m_state.drinkPrice = 0.5f, game.m_state.itemPrice = 1.25f;
    const std::pair<int, float> cases[] = {{ItemType::Food, 2.0f}, {ItemType::Drink, 0.5f}, {ItemType::Other, 1.25f}};
    for (const auto& [type, rate] : cases)
    {
        rolled.ItemType = type;
        EXPECT_FLOAT_EQ(rolled.GetPriceRate(), rate) << type;
    }

    rolled.CanBeUsed = true;
    rolled.ItemTimer = 2;
    EXPECT_TRUE(rolled.HasUseAction());
    player.timerKind = 2, player.timerLeft = 1.0f;
    EXPECT_FALSE(rolled.HasUseAction());
    game.SetLocalPlayer(nullptr);
    player.timerLeft = 0.0f;
    EXPECT_FALSE(rolled.HasUseAction());
}

TEST_F(ItemRequests, AnEquippedItemStopsInstallingWhenItsTimeRunsOut)
{
    InventoryClient inventory;
    inventory.SetOwner(&self);
    inventory.SetGroupSize(1, InventoryBase::kEquipmentSlots);
    auto* mirror = static_cast<ItemClient*>(inventory.CreateItem());
    EXPECT_EQ(mirror->inventory, &inventory);
    inventory.SetItem(1, 0, mirror, false, true);
    mirror->Group = 1;
    mirror->Installing = true;
    mirror->InstallTimeLeft = 1.0f;
    mirror->TickOwned(0.3f, &self);
    mirror->TickOwned(0.3f, &self);
    EXPECT_EQ(player.installSoundsStarted, 1) << "the loop starts once";
    EXPECT_TRUE(player.finished.empty());
    mirror->TickOwned(0.6f, &self);
    EXPECT_FALSE(mirror->Installing);
    EXPECT_EQ(mirror->InstallTimeLeft, 0.0f);
    EXPECT_EQ(player.finished, std::vector<bool>{false});
    EXPECT_EQ(player.installingStates, std::vector<bool>{false});
}
