#include "server/creatures/Actor.h"

#include "core/Memory.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using creaturetest::CreatureServer;
using creaturetest::RecordingBehavior;

namespace
{
// One open generated level with the collision grid and a path finder, and a walker on it whose only
// behaviour records the events it gets.
struct Walk
{
    Walk() : levels(1), savedFinder(g_pathFinder)
    {
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        c.server.game->CreateLevelStates(1);
        g_pathFinder = &finder;
        g_gameData->UsePathfinding = true;
        g_gameData->MinTimBetweenPathfinding = 0.5f;
        c.server.game->elapsed = GameTime::AddSeconds(GameTime(), 1.0f);
        walker = c.Make("MonsterGrunt", 1);
        for (BehaviorBase* b : walker->behaviors)
            delete b;
        walker->behaviors.clear();
        recorder = new RecordingBehavior("W", ActorBehavior::Idle, log);
        walker->behaviors.push_back(recorder);
        walker->currentBehavior = recorder;
        walker->position = WorldPos2(0, 50.0f, 50.0f);
        walker->SetGridPosition(walker->position);
        EXPECT_GE(c.server.game->AddEntity(walker, 0, false), 0);
    }
    ~Walk() { g_pathFinder = savedFinder; }

    // One tick of movement, the game clock advanced with it.
    void Tick()
    {
        walker->UpdateMovement();
        c.server.game->elapsed = GameTime::AddSeconds(c.server.game->elapsed, 0.05f);
    }
    int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

    CreatureServer c;
    servertest::ScopedLevelTable levels;
    servertest::ScopedCollisionGrid grid;
    PathFinder finder;
    PathFinder* savedFinder;
    std::vector<std::string> log;
    RecordingBehavior* recorder = nullptr;
    Actor* walker = nullptr;
};

const std::string kSuccess = "W.OnEvent 5 0";
const std::string kFailed = "W.OnEvent 4 0";
} // namespace

TEST(ActorMovementTest, ATenCellWalkArrivesOnceAtTheDestination)
{
    Walk w;
    const WorldPos2 goal(0, 60.0f, 50.0f);
    w.walker->SetMoveDestination(goal);
    for (int i = 0; i < 100 && w.walker->moving; ++i)
        w.Tick();
    EXPECT_EQ(w.Count(kSuccess), 1);
    EXPECT_EQ(w.Count(kFailed), 0);
    EXPECT_FALSE(w.walker->moving);
    EXPECT_LT(WorldPos2::Distance(w.walker->position, goal), 0.01f);
    // 10 units at 4 a second: the walk took about 2.5 s.
    EXPECT_EQ(w.finder.searchCount, 1);
    // The same destination again while moving keeps the path.
    w.walker->SetMoveDestination(WorldPos2(0, 50.0f, 50.0f));
    w.Tick();
    const int searches = w.finder.searchCount;
    w.walker->SetMoveDestination(WorldPos2(0, 50.0f, 50.0f));
    w.Tick();
    EXPECT_EQ(w.finder.searchCount, searches);
}

TEST(ActorMovementTest, ASolidEntityOnTheWayFailsTheWalk)
{
    Walk w;
    w.walker->SetMoveDestination(WorldPos2(0, 60.0f, 50.0f));
    w.Tick();
    ASSERT_TRUE(w.walker->moving);
    auto* blocker = new Entity;
    blocker->position = WorldPos2(0, 53.0f, 50.0f);
    blocker->SetGridPosition(blocker->position);
    blocker->radius = 0.5f;
    ASSERT_GE(w.c.server.game->AddEntity(blocker, 0, false), 0);
    for (int i = 0; i < 100 && w.walker->moving; ++i)
        w.Tick();
    EXPECT_EQ(w.Count(kFailed), 1);
    EXPECT_EQ(w.Count(kSuccess), 0);
    EXPECT_LT(w.walker->position.x, 53.0f);
}

// A steady game takes nothing from the heap per frame: an actor's first walk, which can come at any
// time (an idle wander), finds its neighbours and lays its way points in storage that exists already.
TEST(ActorMovementTest, AFirstWalkAmongNeighboursTakesNothingFromTheHeap)
{
    Walk w;
    for (const WorldPos2& at :
         {WorldPos2(0, 50.0f, 52.0f), WorldPos2(0, 48.0f, 50.0f), WorldPos2(0, 52.0f, 47.0f)})
    {
        auto* neighbour = new Entity;
        neighbour->position = at;
        neighbour->SetGridPosition(at);
        neighbour->radius = 0.5f;
        ASSERT_GE(w.c.server.game->AddEntity(neighbour, 0, false), 0);
    }
    // Another actor's walk first: the game's query lists and the path finder's own are made.
    Actor* first = w.c.Make("MonsterGrunt", 1);
    first->position = WorldPos2(0, 40.0f, 40.0f);
    first->SetGridPosition(first->position);
    ASSERT_GE(w.c.server.game->AddEntity(first, 0, false), 0);
    first->SetMoveDestination(WorldPos2(0, 40.0f, 60.0f));
    first->UpdateMovement();
    ASSERT_TRUE(first->moving);

    // The search of its first walk, as RequestPath makes it.
    Actor* walker = w.walker;
    const int64_t before = MemoryStats_ThreadAllocations();
    const bool found = w.finder.FindPath(walker->position, walker, WorldPos2(0, 70.0f, 50.0f), nullptr,
                                         walker->collisionMask, &walker->path, nullptr);
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);
    EXPECT_TRUE(found);
    EXPECT_GE(walker->path.points.size(), 2u);
}

TEST(ActorMovementTest, FarFromPlayersSearchesWaitForTheThrottle)
{
    for (const bool playerNear : {false, true})
    {
        Walk w;
        if (playerNear)
        {
            auto* player = new Player;
            player->position = WorldPos2(0, 52.0f, 50.0f);
            ASSERT_GE(w.c.server.game->AddEntity(player, 0, false), 0);
        }
        w.walker->SetBaseSpeed(0); // stands on its waypoint: every tick may search
        w.walker->RecalculateStats(false);
        for (int i = 0; i < 40; ++i)
        {
            w.walker->SetMoveDestination(WorldPos2(0, 55.0f + float(i % 2), 50.0f));
            w.Tick();
        }
        // 2 s of game time: one search per 0.5 s far from players, one a tick near them.
        EXPECT_EQ(w.finder.searchCount, playerNear ? 40 : 4) << playerNear;
    }
}

TEST(ActorMovementTest, StoppingKeepsTheLegUnderWayUnlessTheWalkIsReset)
{
    Walk w;
    w.walker->SetMoveDestination(WorldPos2(0, 60.0f, 50.0f));
    w.Tick();
    w.Tick();
    w.walker->StopMoving(false);
    EXPECT_FALSE(w.walker->moving);
    EXPECT_TRUE(w.walker->path.points.empty());
    EXPECT_TRUE(w.walker->walking);
    w.walker->StopMoving(true);
    EXPECT_FALSE(w.walker->walking);
    EXPECT_TRUE(w.walker->atWaypoint);
}

TEST(ActorMovementTest, ASteeringActorTurnsByItsRateAndArrivesWithinCloseEnough)
{
    Walk w;
    g_gameData->UsePathfinding = false;
    g_gameData->MaxSpeedAccelMult = 1.0f;
    g_gameData->MaxSpeedDecelMult = 1.0f;
    g_gameData->MaxSpeedTurnMult = 10.0f; // 40 degrees a second at speed 4
    g_gameData->CloseEnoughDistance = 1.5f;
    w.walker->archetype->AccelerationMult = 1.0f;
    w.walker->archetype->TurnSpeedMult = 1.0f;
    w.walker->facing = 180.0f; // away from the goal
    w.walker->SetMoveDestination(WorldPos2(0, 54.0f, 50.0f));
    w.Tick();
    EXPECT_NEAR(std::fabs(w.walker->facing), 178.0f, 1e-3f);
    EXPECT_GT(w.walker->GetCurrentSpeed(), 0.0f);
    for (int i = 0; i < 400 && w.walker->moving; ++i)
        w.Tick();
    EXPECT_EQ(w.Count(kSuccess), 1);
    EXPECT_LT(WorldPos2::Distance(w.walker->position, WorldPos2(0, 54.0f, 50.0f)), 1.5f + 0.2f);
}
