#include "server/ServerTestSupport.h"

#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
GameTime At(float seconds)
{
    return GameTime::AddSeconds(GameTime{}, seconds);
}

// Fills every slot of the table with plain entities in level 0.
void FillTable(Game& game)
{
    for (int i = 0; i < Game::kEntitySlots; ++i)
    {
        Entity* entity = new Entity;
        entity->position = WorldPos2(0, 1.0f, 1.0f);
        ASSERT_EQ(game.AddEntity(entity, 0, false), i);
    }
}

// The choice read off the table itself: the first free slot at least kSlotReuseSeconds old, else the
// oldest free one, the first of equal age.
int SlotByWalk(const Game& game)
{
    int oldest = -1;
    GameTime oldestAge;
    for (int i = 0; i < Game::kEntitySlots; ++i)
    {
        const EntitySlot& slot = game.entities[std::size_t(i)];
        if (slot.entity)
            continue;
        const GameTime age = GameTime::Subtract(slot.freedAt, game.elapsed);
        if (age.ToSeconds() >= Game::kSlotReuseSeconds)
            return i;
        if (oldest < 0 || oldestAge < age)
        {
            oldest = i;
            oldestAge = age;
        }
    }
    return oldest;
}

void FreeSlotAt(Game& game, int id, float seconds)
{
    game.elapsed = At(seconds);
    Entity* entity = game.GetEntity(id);
    game.RemoveEntity(entity);
    delete entity;
}
} // namespace

TEST(GameEntitiesTest, ASlotWaitsASecondBeforeReuseElseTheOldestIsTaken)
{
    ScopedServer server;
    Game& game = *server.game;
    FillTable(game);
    FreeSlotAt(game, 10, 0.0f);
    FreeSlotAt(game, 5, 1.5f);
    game.elapsed = At(2.0f);
    // Slot 5 was freed 0.5 s ago and waits, though it is the lower one.
    EXPECT_EQ(game.AddEntity(new Entity, 0, false), 10);

    // The only free slot is younger than a second: it is taken all the same.
    EXPECT_EQ(game.AddEntity(new Entity, 0, false), 5);

    FreeSlotAt(game, 7, 10.0f);
    FreeSlotAt(game, 3, 10.2f);
    game.elapsed = At(10.5f);
    // Both are younger than a second: the one freed longest ago goes first.
    EXPECT_EQ(game.AddEntity(new Entity, 0, false), 7);
    EXPECT_EQ(game.AddEntity(new Entity, 0, false), 3);
    EXPECT_EQ(game.CountEntities(), Game::kEntitySlots);
}

// Adds and removals in random order while the clock runs (now and then backwards, as a loaded game's
// does) and the world is reset: every add takes the slot a walk of the table chooses.
TEST(GameEntitiesTest, EveryAddTakesTheSlotAWalkOfTheTableChooses)
{
    ScopedServer server;
    Game& game = *server.game;
    std::mt19937 random(79);
    std::vector<int> taken;
    float now = 0.0f;
    for (int step = 0; step < 12000; ++step)
    {
        const unsigned roll = unsigned(random() % 1000);
        if (roll < 40)
            now += 0.05f * float(random() % 30); // mostly less than the reuse delay
        else if (roll < 42)
            now = std::max(0.0f, now - 2.0f);
        else if (roll == 42)
        {
            game.Reset();
            taken.clear();
            now = 0.0f;
        }
        game.elapsed = At(now);
        if (taken.empty() || roll % 2 == 0 || (roll % 7 == 0 && taken.size() < 3900))
        {
            const int expected = SlotByWalk(game);
            Entity* entity = new Entity;
            entity->position = WorldPos2(0, 1.0f, 1.0f);
            const int id = game.AddEntity(entity, 0, false);
            ASSERT_EQ(id, expected) << "step " << step;
            if (id < 0)
                delete entity;
            else
                taken.push_back(id);
        }
        else
        {
            const std::size_t pick = std::size_t(random()) % taken.size();
            Entity* entity = game.GetEntity(taken[pick]);
            taken[pick] = taken.back();
            taken.pop_back();
            game.RemoveEntity(entity);
            delete entity;
        }
    }
}

TEST(GameEntitiesTest, AFullTableRefusesAndAForcedAddPurgesOnceSparingTheEntitysLevel)
{
    ScopedServer server;
    Game& game = *server.game;
    FillTable(game);

    testing::internal::CaptureStderr();
    Entity* late = new Entity;
    late->position = WorldPos2(7, 0.0f, 0.0f);
    EXPECT_EQ(game.AddEntity(late, 0, false), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't add entity, too many entities"),
              std::string::npos);

    // The only populated level is the entity's own: the purge spares it and the add still fails.
    game.CreateLevelStates(8);
    game.GetLevelState(7)->MarkExplored(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.AddEntity(late, 0, true), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Forced entity purge"), std::string::npos) << log;
    EXPECT_NE(log.find("Couldn't add entity"), std::string::npos) << log;

    // Level 0 can give its entities back: the forced add goes through at once.
    for (int id = 0; id < Game::kEntitySlots; ++id)
        game.AddEntityToLevelIndex(game.GetEntity(id)); // they were added before the levels existed
    game.GetLevelState(0)->MarkExplored(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.AddEntity(late, 0, true), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(late->entityId, 0);
    EXPECT_EQ(game.CountEntities(), 1);
    EXPECT_EQ(game.GetLevelState(7)->populatedCount, 1);
}

TEST(GameEntitiesTest, IdsOutsideTheTableFindNothing)
{
    ScopedServer server;
    Game& game = *server.game;
    Entity* entity = new Entity;
    ASSERT_EQ(game.AddEntity(entity, 0, false), 0);
    EXPECT_EQ(game.GetEntity(0), entity);
    EXPECT_EQ(game.GetEntity(Game::kEntitySlots), nullptr);
    EXPECT_EQ(game.GetEntity(-1), nullptr);
    EXPECT_EQ(game.GetEntity(1), nullptr);
}

TEST(GameEntitiesTest, PlayersFillTheFirstFreePlayerEntryAndRemovalKeepsTheListLength)
{
    ScopedServer server;
    Game& game = *server.game;
    Player* first = new Player;
    Player* second = new Player;
    game.AddEntity(first, 0, false);
    game.AddEntity(second, 0, false);
    ASSERT_EQ(game.GetNumPlayers(), 2);

    game.RemoveEntity(first);
    EXPECT_EQ(game.GetNumPlayers(), 2);
    EXPECT_EQ(game.GetNumActivePlayers(), 1);
    EXPECT_EQ(game.GetPlayerAt(0), nullptr);
    EXPECT_TRUE(game.HasAnyPlayer());

    // Back again: the player takes its old place, under a new id.
    game.elapsed = At(5.0f);
    const int id = game.AddEntity(first, 0, false);
    EXPECT_EQ(game.GetPlayerAt(0), first);
    EXPECT_EQ(game.GetNumPlayers(), 2);
    EXPECT_EQ(first->entityId, id);

    std::vector<Player*> others;
    game.CollectOtherPlayers(first, others);
    EXPECT_EQ(others, std::vector<Player*>{second});
}

TEST(GameEntitiesTest, RemovalIsQueuedForConnectionsThatHadTheEntityAndDeleteNowFreesTheSlot)
{
    ScopedServer server;
    Game& game = *server.game;
    server.host.clients.resize(2);
    Entity* entity = new Entity;
    const int id = game.AddEntity(entity, 0, false);
    server.host.clients[0].StoreBaseline(nullptr, entity->GetReplicatedKind(), id);
    game.DeleteEntity(entity, true);
    EXPECT_EQ(game.GetEntity(id), nullptr);
    ASSERT_EQ(server.host.clients[0].removalNotices.size(), 1u);
    EXPECT_EQ(server.host.clients[0].removalNotices[0].index, id);
    EXPECT_FALSE(server.host.clients[0].HasBaselineIndex(id));
    EXPECT_TRUE(server.host.clients[1].removalNotices.empty()); // it never had the entity
}

TEST(GameEntitiesTest, FindByEntryHonoursTheLevel)
{
    ScopedServer server;
    Game& game = *server.game;
    Entity* away = new Entity;
    away->SetEntryByName("ObjectBare");
    away->position = WorldPos2(2, 0.0f, 0.0f);
    Entity* here = new Entity;
    here->SetEntryByName("ObjectBare");
    here->position = WorldPos2(1, 0.0f, 0.0f);
    game.AddEntity(away, 0, false);
    game.AddEntity(here, 0, false);
    EXPECT_EQ(game.FindEntityByEntry(here->GetEntry(), -1), away);
    EXPECT_EQ(game.FindEntityByEntry(here->GetEntry(), 1), here);
    EXPECT_EQ(game.FindEntityByEntryOf(here, 3), nullptr);
    EXPECT_EQ(game.FindEntityByEntryOf(nullptr, -1), nullptr);
}

TEST(GameEntitiesTest, DebugCountersPrintWhenAskedAndTheRangeCountStartsAgainEachTick)
{
    ScopedServer server;
    Game& game = *server.game;
    std::vector<Entity*> found;
    game.GetEntitiesInRange(nullptr, 10.0f, RangeFilter::All, WorldPos2(0, 0.0f, 0.0f), false, false, found);
    game.QueryEntitiesInRadius(WorldPos2(0, 0.0f, 0.0f), 10.0f, false, false, found);
    EXPECT_EQ(game.rangeQueryCount, 2);

    // Without a ready user var system the counters are off, and every tick asking says nothing.
    testing::internal::CaptureStderr();
    game.PrintDebugCounters();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "");
    EXPECT_EQ(game.rangeQueryCount, 0);
}
