// The grid path finder on a level of plain floor with walls drawn into its collision grid, and the
// level routes through gate links.
#include "world/PathFinder.h"

#include "world/FloorLevelSupport.h"

#include "core/math/Grid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace worldtest;

namespace
{
// A mover that reports a fixed list of entities as its neighbours.
class Mover : public EntityBase
{
public:
    void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int mask) override
    {
        for (EntityBase* e : nearby)
            ConsiderObstacle(grid, e, halfWidth, halfHeight, mask);
    }
    std::vector<EntityBase*> nearby;
};

void Place(EntityBase& e, float x, float y, float radius)
{
    e.SetPosition(WorldPos2(0, x, y));
    e.SetGridPosition(WorldPos2(0, x, y));
    e.radius = radius;
}

// The path finder on a floor level, with a mover in its middle.
class PathFinderTest : public ::testing::Test, protected FloorLevel
{
protected:
    PathFinderTest() { Place(mover, 100.5f, 100.5f, 0.4f); }

    WorldPos2 At(float x, float y) const { return WorldPos2(0, x, y); }
    bool Find(const WorldPos2& goal, WaypointPath* path, WorldPos2* closest, int mask = 1,
              EntityBase* target = nullptr)
    {
        return finder.FindPath(mover.position, &mover, goal, target, mask, path, closest);
    }
    // Every point of the path (straight runs are sampled 0.4 cells apart) stands on open ground.
    void ExpectWalkable(const WaypointPath& path)
    {
        for (const WorldPos2& p : path.points)
            EXPECT_FALSE(scoped.world.IsWalkBlocked(p)) << p.x << " " << p.y;
    }

    Mover mover;
};
} // namespace

TEST_F(PathFinderTest, GoalInTheStartCellSucceedsAtTheFirstPop)
{
    WaypointPath path;
    path.cursor = 9;
    path.points.resize(3);
    EXPECT_TRUE(Find(At(100.7f, 100.2f), &path, nullptr));
    EXPECT_EQ(finder.PopCount(), 1);
    EXPECT_EQ(path.cursor, 0);
    EXPECT_TRUE(path.points.empty());
    EXPECT_EQ(finder.searchCount, 1);
}

TEST_F(PathFinderTest, GoalBeyondTheWindowFailsWithoutTouchingClosest)
{
    WorldPos2 closest(5, 1.0f, 2.0f);
    EXPECT_FALSE(Find(At(126.5f, 100.5f), nullptr, &closest));
    EXPECT_FALSE(Find(At(100.5f, 74.5f), nullptr, &closest));
    EXPECT_EQ(closest.cell, 5);
    EXPECT_EQ(finder.searchCount, 0);
    EXPECT_TRUE(Find(At(125.5f, 100.5f), nullptr, &closest)); // 25 cells: the window's edge
}

TEST_F(PathFinderTest, PathGoesAroundAnLShapedWall)
{
    for (int y = 94; y <= 106; ++y)
        Wall(105, y);
    for (int x = 99; x <= 105; ++x)
        Wall(x, 106);
    WaypointPath path;
    ASSERT_TRUE(Find(At(110.5f, 100.5f), &path, nullptr));
    ASSERT_GE(path.points.size(), 2u);
    EXPECT_TRUE(WorldPos2::Equals(path.points.front(), mover.position));
    EXPECT_FLOAT_EQ(path.points.back().x, 110.5f);
    EXPECT_FLOAT_EQ(path.points.back().y, 100.5f);
    ExpectWalkable(path);
    bool below = false;
    for (const WorldPos2& p : path.points)
        below = below || p.y < 94.0f;
    EXPECT_TRUE(below); // around the open end of the L
}

TEST_F(PathFinderTest, WalledInGoalIsApproachedByArrivalDistance)
{
    for (int i = -1; i <= 1; ++i)
    {
        Wall(109 + i, 99);
        Wall(109 + i, 101);
    }
    Wall(108, 100);
    Wall(110, 100);
    WorldPos2 closest;
    EXPECT_FALSE(Find(At(109.5f, 100.5f), nullptr, &closest)); // no slack: nothing is near enough
    ASSERT_EQ(closest.cell, 0);
    EXPECT_NEAR(WorldPos2::Distance(closest, At(109.5f, 100.5f)), 2.0f, 1e-4f);

    // With slack the goal counts as reached two cells away, outside the ring.
    g_gameData->PathfindingMaxDistanceFudgeDistance = 4.0f;
    WaypointPath path;
    ASSERT_TRUE(Find(At(109.5f, 100.5f), &path, nullptr));
    EXPECT_LT(WorldPos2::Distance(path.points.back(), At(109.5f, 100.5f)), 4.0f - std::sqrt(2.0f));
    ExpectWalkable(path);
}

TEST_F(PathFinderTest, UnreachableGoalStopsAtThePopLimitWithTheClosestCell)
{
    for (int y = 70; y <= 130; ++y)
        Wall(105, y);
    WorldPos2 closest;
    WaypointPath path;
    path.points.resize(2);
    EXPECT_FALSE(Find(At(110.5f, 100.5f), &path, &closest));
    EXPECT_EQ(finder.PopCount(), PathFinder::kMaxPops);
    EXPECT_EQ(path.points.size(), 2u); // untouched on failure
    EXPECT_FLOAT_EQ(closest.x, 104.5f);
    EXPECT_FLOAT_EQ(closest.y, 100.5f);
    // Every node went back to the pool: the next search has all of them.
    EXPECT_TRUE(Find(At(95.5f, 100.5f), &path, nullptr));
}

TEST_F(PathFinderTest, MaskZeroSeesNoWallsAndSmoothsIntoOneSegment)
{
    for (int y = 90; y <= 110; ++y)
        Wall(104, y);
    WaypointPath path;
    ASSERT_TRUE(Find(At(108.5f, 100.5f), &path, nullptr, 0));
    // 8 units in steps of 0.4, then the goal point.
    ASSERT_EQ(path.points.size(), 21u);
    for (size_t i = 0; i < path.points.size(); ++i)
    {
        EXPECT_FLOAT_EQ(path.points[i].y, 100.5f);
        EXPECT_NEAR(path.points[i].x, i + 1 < path.points.size() ? 100.5f + 0.4f * float(i) : 108.5f, 1e-3f);
    }
}

TEST_F(PathFinderTest, SolidEntitiesOfTheMaskAreWalkedAround)
{
    EntityBase rock, ghost, other;
    Place(rock, 104.5f, 100.5f, 0.5f);
    Place(ghost, 102.5f, 100.5f, 0.5f);
    ghost.solid = false;
    Place(other, 103.5f, 100.5f, 0.5f);
    other.solidType = 3; // a group the mask leaves out
    mover.nearby = {&rock, &ghost, &other, &mover};
    WaypointPath path;
    ASSERT_TRUE(Find(At(108.5f, 100.5f), &path, nullptr));
    ASSERT_EQ(finder.Grid().Obstacles().size(), 1u);
    EXPECT_EQ(finder.Grid().Obstacles()[0], &rock);
    for (const WorldPos2& p : path.points)
        EXPECT_GT(WorldPos2::Distance(p, rock.position), 0.69f) << p.x << " " << p.y;
}

TEST_F(PathFinderTest, LiveTargetWithinReachSucceedsAtOnce)
{
    g_gameData->ShortestAttackDistance = 3.0f;
    EntityBase target;
    Place(target, 102.5f, 100.5f, 0.4f);
    WaypointPath path;
    EXPECT_TRUE(Find(target.position, &path, nullptr, 1, &target));
    EXPECT_EQ(finder.PopCount(), 1);
    EXPECT_TRUE(path.points.empty());
}

// ---------------------------------------------------------------------------------------------------
// Level routes

namespace
{
// Levels 0 A, 1 B, 2 C, 3 D, 4 E: A - B, then B - C - D (long way through C) or B - E - D (short).
struct GateChain
{
    explicit GateChain(World& world)
    {
        for (int i = 0; i < 5; ++i)
        {
            Level* l = world.NewLevel();
            world.AppendLevel(l);
            levels.push_back(l);
        }
        Link(0, {10, 10}, 1, {0, 0});
        Link(1, {3, 4}, 2, {0, 0});   // B's gate to C lies 5 from B's entry
        Link(1, {6, 8}, 4, {0, 0});   // and to E 10
        Link(2, {30, 40}, 3, {1, 1}); // C's gate to D lies 50 from C's entry
        Link(4, {3, 4}, 3, {2, 2});   // E's 5 from E's entry
    }
    void Link(int a, Vec2 at, int b, Vec2 farSide)
    {
        const int ga = levels[size_t(a)]->GetGateCount();
        const int gb = levels[size_t(b)]->GetGateCount();
        const int ia = levels[size_t(a)]->index;
        const int ib = levels[size_t(b)]->index;
        levels[size_t(a)]->AddGate(WorldPos2(ia, at.x, at.y), ib, gb, false, 0);
        levels[size_t(b)]->AddGate(WorldPos2(ib, farSide.x, farSide.y), ia, ga, false, 0);
    }
    std::vector<Level*> levels;
};
} // namespace

TEST_F(PathFinderTest, LevelRouteTakesTheCheapestGates)
{
    GateChain chain(scoped.world);
    const int base = chain.levels[0]->index;
    LevelRoute route;
    route.cursor = 4;
    ASSERT_TRUE(finder.FindLevelRoute(WorldPos2(base, 0, 0), WorldPos2(base + 3, 0, 0), &route));
    EXPECT_EQ(route.count, 3);
    EXPECT_EQ(route.cursor, 0);
    EXPECT_EQ(route.levels, (std::vector<int>{base + 1, base + 4, base + 3})); // 10 + 5 beats 5 + 50
    EXPECT_EQ(finder.searchCount, 0);

    ASSERT_TRUE(finder.FindLevelRoute(WorldPos2(base + 2, 0, 0), WorldPos2(base + 2, 0, 0), &route));
    EXPECT_EQ(route.count, 0);
    EXPECT_FALSE(finder.FindLevelRoute(WorldPos2(base, 0, 0), WorldPos2(99, 0, 0), &route));
}

TEST_F(PathFinderTest, NextHopSearchesOnceAndCachesBothWays)
{
    GateChain chain(scoped.world);
    const int a = chain.levels[0]->index;
    World& world = scoped.world;
    EXPECT_EQ(world.GetNextHop(a, a + 3), a + 1);
    EXPECT_EQ(world.GetLevelDistance(a, a + 3), 3);
    // The route's levels and its reverse are cached: no gate is consulted again.
    for (Level* l : chain.levels)
        l->gates.clear();
    EXPECT_EQ(world.GetNextHop(a, a + 3), a + 1);
    EXPECT_EQ(world.GetNextHop(a + 1, a + 3), a + 4);
    EXPECT_EQ(world.GetNextHop(a + 3, a), a + 4);
    EXPECT_EQ(world.GetNextHop(a + 4, a), a + 1);
    EXPECT_EQ(world.GetNextHop(a + 2, a), -1); // off the route, and now without gates
}
