/*
 * Runs covenant updates one tick at a time and checks what they do to the lifestone, the stats and
 * the house items, and which news lines reach a connected client. TickWorld ties a covenant, a
 * lifestone and a player with a client together; its Tick sets the stone's health, updates the
 * covenant once and takes the lines sent, so an assertion sees the news of a single tick. The
 * covenant remembers its last lifestone ratio between ticks, so the order of the Tick calls in the
 * warning tests matters.
 */
#include "server/covenants/Covenant.h"

#include "gamedata/MonsterArchetype.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using covenanttest::Mentions;
using servertest::ScopedServer;

namespace
{
// In seconds: 20 ticks make a second and 1200 a minute, which the regeneration odds below rest on.
constexpr float kTick = 0.05f;
constexpr int kHouse = 24;

// A covenant with a lifestone of 100 that heals nothing by itself, and a player who hears the news.
struct TickWorld
{
    // The covenant must come from new, as it is handed to the game. The fixed seed makes the
    // chance rolls repeat from run to run.
    explicit TickWorld(Covenant* made = new ActorCovenant) : random(11), covenant(made)
    {
        server.game->AddCovenant(covenant);
        covenant->name = "Stonewardens";
        stone.maxHealth = 100;
        stone.health = 100;
        covenant->lifestone = SafePointer(&stone);
        player = new Player;
        server.game->AddEntity(player, 0, true);
        server.host.clients.resize(1);
        // The client finds its player by entity id, so this is set after the player has joined the
        // game.
        server.host.clients[0].playerId = player->entityId;
    }
    // The stone is a member declared after the server and dies before it. The covenant lives on in
    // the game until then, so its pointer is cleared first.
    ~TickWorld() { covenant->lifestone = SafePointer(); }

    // The news lines sent since the last call.
    std::vector<std::string> Tick(int health = -1)
    {
        // A negative value leaves the health alone; 0 is a real health and is set.
        if (health >= 0)
            stone.health = health;
        covenant->Update(kTick);
        return covenanttest::TakeLines(server.host.clients[0]);
    }

    ScopedServer server;
    ScopedRandom random;
    Entity stone;
    Covenant* covenant;
    Player* player = nullptr;
};

} // namespace

TEST(CovenantTickTest, ALifestoneWarnsOnceAsItFallsPastEachThreshold)
{
    TickWorld w;
    EXPECT_TRUE(w.Tick(60).empty());
    const std::vector<std::string> threatened = w.Tick(30);
    ASSERT_EQ(threatened.size(), 1u);
    EXPECT_TRUE(Mentions(threatened, "$$CovenantsLifestoneIsThreatened$$"));
    EXPECT_TRUE(Mentions(threatened, "Stonewardens"));
    EXPECT_TRUE(w.Tick(25).empty()); // exactly a quarter is no danger yet

    const std::vector<std::string> danger = w.Tick(20);
    ASSERT_EQ(danger.size(), 1u);
    EXPECT_TRUE(Mentions(danger, "$$CovenantsLifestoneInDanger$$"));
    EXPECT_TRUE(w.Tick(28).empty()); // below the rearm point: the stored ratio stays
    EXPECT_TRUE(w.Tick(20).empty());
    // Neither the rise to 28 nor the second fall to 20 touched the stored 0.2. That is why the
    // second fall was silent.
    EXPECT_FLOAT_EQ(w.covenant->lastLifestoneRatio, 0.2f);
    EXPECT_TRUE(w.Tick(31).empty()); // past it the next fall warns again
    EXPECT_TRUE(Mentions(w.Tick(20), "$$CovenantsLifestoneInDanger$$"));
}

TEST(CovenantTickTest, ALifestoneWithoutAPoolYetWarnsOfNothing)
{
    // A new covenant's stone before its members are counted: no maximum, no health.
    TickWorld w;
    // A maximum of 0 allows no ratio, so the stored one keeps its initial 1.0 and the empty stone
    // does not pass for a dying one.
    w.stone.maxHealth = 0;
    EXPECT_TRUE(w.Tick(0).empty());
    EXPECT_FLOAT_EQ(w.covenant->lastLifestoneRatio, 1.0f);
    // Once it has its pool, its first fall warns as any other.
    w.stone.maxHealth = 100;
    EXPECT_TRUE(w.Tick(100).empty());
    EXPECT_TRUE(Mentions(w.Tick(20), "$$CovenantsLifestoneInDanger$$"));
}

TEST(CovenantTickTest, AFallFromHealthyToDangerInOneTickGivesOnlyTheDangerText)
{
    TickWorld w;
    EXPECT_TRUE(w.Tick(60).empty());
    // From 0.6 to 0.2 the ratio passes both thresholds at once, and only the graver warning may be
    // sent.
    const std::vector<std::string> lines = w.Tick(20);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Mentions(lines, "$$CovenantsLifestoneInDanger$$"));
    EXPECT_FALSE(Mentions(lines, "$$CovenantsLifestoneIsThreatened$$"));
}

TEST(CovenantTickTest, TheLifestoneRegeneratesByChanceAtHalfRateBelowHalfHealth)
{
    constexpr int kTicks = 8000;
    for (const bool low : {false, true})
    {
        TickWorld w;
        // The pool is so large that the few hundred points gained neither fill the stone nor carry
        // it across half health, which would change the rate midway.
        w.stone.maxHealth = 1000000;
        w.stone.health = low ? 400000 : 900000;
        const int start = w.stone.health;
        w.covenant->lifestoneRegenPerMinute = 30; // 0.025 a tick
        for (int i = 0; i < kTicks; ++i)
            w.covenant->Update(kTick);
        // At 30 a minute a tick heals with a chance of 30 x 0.05 / 60 = 0.025, one in 40: 200
        // points in 8000 ticks. The halved rate gives 100.
        const int expected = low ? kTicks / 80 : kTicks / 40;
        // The gain is random, so a third either way is allowed: 66 around 200, 33 around 100.
        EXPECT_NEAR(w.stone.health - start, expected, expected / 3) << low;
    }
    TickWorld full;
    // 6000 a minute would be 5 points a tick, yet a full stone must not rise above its maximum.
    full.covenant->lifestoneRegenPerMinute = 6000;
    full.Tick();
    EXPECT_EQ(full.stone.health, 100);
    EXPECT_FLOAT_EQ(full.covenant->lastLifestoneRatio, 1.0f);
    EXPECT_FLOAT_EQ(full.stone.lightFalloff, 50.0f); // the glow: ratio x 40 + 10
}

TEST(CovenantTickTest, TheInfluenceStatIsTheSumOfThePools)
{
    TickWorld w;
    w.covenant->influencePools = {10, 20, 30, 40};
    w.Tick();
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::AbsoluteInfluence), 100);
    w.covenant->eliminated = true; // an eliminated covenant ticks nothing
    w.covenant->influencePools = {1, 1, 1, 1};
    w.Tick();
    // The pools now add up to 4; the old 100 shows that the update did not run.
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::AbsoluteInfluence), 100);
}

TEST(CovenantTickTest, FallenGuardsAndBrokenDoorsAreToldToTheLeaderOnce)
{
    TickWorld w(new PlayerCovenant);
    w.covenant->leader = w.player;
    w.covenant->lifestone = SafePointer(); // its warnings are another test's
    InventoryBase& house = *w.player->GetInventory();
    // The group needs its slots before items can be placed in it.
    house.SetGroupSize(kHouse, Covenant::kHouseValueSlots);
    // The stack of 10 and the cached value of 5 differ from all that the tick should leave behind,
    // so an untouched item shows.
    auto put = [&](int slot) {
        auto* item = new Item;
        item->Name = "Oak Door";
        item->StackCount = 10;
        item->CachedValue = 5;
        house.SetItem(kHouse, slot, item, false, true);
        return item;
    };
    // House slots 0 to 2 belong to the guards of the same number. Guard 1 is left null below, as
    // one that was never built.
    Item* fallen = put(0);
    Item* neverBuilt = put(1);
    Item* standing = put(2);
    Item* door = put(Covenant::kDoorSlotFirst);

    MonsterArchetype archetype;
    archetype.ArchetypeName = "Stone$$Guard";
    auto* dead = new Actor;
    dead->archetype = &archetype;
    dead->maxHealth = 10;
    dead->health = 0;
    w.server.game->AddEntity(dead, 0, true);
    auto* alive = new Actor;
    alive->maxHealth = 10;
    alive->health = 7;
    w.server.game->AddEntity(alive, 0, true);
    w.covenant->guards[0] = dead;
    w.covenant->guards[2] = alive;

    const std::vector<std::string> lines = w.Tick();
    EXPECT_TRUE(Mentions(lines, "GuardDied")) << testing::PrintToString(lines);
    EXPECT_FALSE(Mentions(lines, "Stone$$Guard")); // the name passes the player-text rule
    EXPECT_TRUE(Mentions(lines, "StoneGuard"));
    EXPECT_TRUE(Mentions(lines, "$$DirectionNorth$$"));
    EXPECT_TRUE(Mentions(lines, "DoorDestroyed"));
    EXPECT_EQ(lines.size(), 2u); // the guard that was never built dies unannounced
    EXPECT_TRUE(fallen->IsBroken());
    EXPECT_TRUE(neverBuilt->IsBroken());
    EXPECT_TRUE(door->IsBroken());
    EXPECT_EQ(door->StackCount, 0);
    EXPECT_FALSE(standing->IsBroken());
    EXPECT_EQ(standing->StackCount, 7); // the living guard's health, its value to be worked out again
    EXPECT_EQ(standing->CachedValue, -1);
    // An item already broken is not reported again, so the second tick is silent.
    EXPECT_TRUE(w.Tick().empty());
    // The archetype is a local that dies before the game does, so the actor must let go of it
    // here.
    dead->archetype = nullptr;
}
