// Neighbour links, edge states, pending links, star lanes and map shapes.
#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "world/LevelGrid.h"
#include "world/area/WorldSection.h"

#include <gtest/gtest.h>

#include <chrono>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
// A and B carry no special rule, Town has a town level and Closed refuses connections. Tests look
// entries up by heading, such as AreaTown, not by Name.
const char* const kAreas = R"(
AreaA
{
	Type Area
	Name A
}
AreaB
{
	Type Area
	Name B
}
AreaTown
{
	Type Area
	Name Town
	TownLevel 1
}
AreaClosed
{
	Type Area
	Name Closed
	NoConnections 1
}
)";

// A world with a 5 x 5 grid and areas read from kAreas; levels are placed by hand.
struct GridWorld
{
    GridWorld() : data(kAreas)
    {
        worldtest::UseSize(scoped.world, 5, 5);
        scoped.world.BuildLevelGrid();
    }
    AreaDefinition* Area(const char* name)
    {
        // The vector owns the definition; the returned pointer stays valid as the vector grows.
        // Each call stores another definition, so two levels of one area must share the pointer.
        areas.emplace_back(scoped.world.ReadArea(g_database->FindEntry(name)));
        return areas.back().get();
    }
    // Stores a level without running generation. Cell and area are set before it enters the grid
    // and table; indices follow the order of calls, which the star lane test relies on.
    Level* Place(AreaDefinition* area, int column, int row)
    {
        Level* level = scoped.world.NewLevel();
        level->gridColumn = column;
        level->gridRow = row;
        level->area = area;
        scoped.world.EnterGridLevel(level, column, row, true);
        scoped.world.AppendLevel(level);
        return level;
    }

    InlineWorldData data;
    ScopedWorld scoped;
    std::vector<std::unique_ptr<AreaDefinition>> areas;
};
} // namespace

TEST(WorldConnectionsTest, PairsTakeTheirEdgeStates)
{
    GridWorld g;
    World& world = g.scoped.world;
    AreaDefinition* a = g.Area("AreaA");
    AreaDefinition* b = g.Area("AreaB");
    // Cells are (column, row): l1 lies across l0's edge 2 and its own edge 1, one column on; l2
    // lies across l0's edge 0, one row on.
    Level* l0 = g.Place(a, 1, 1);
    Level* l1 = g.Place(a, 2, 1);
    Level* l2 = g.Place(b, 1, 2);
    Level* diagonal = g.Place(b, 2, 2);

    // The shared area overrides the requested kPending. A joined pair is not queued, so the later
    // count of 1 stands for l0 and l2 alone.
    EXPECT_TRUE(world.ConnectPair(l0, l1, leveledge::kPending));
    EXPECT_EQ(l0->edgeState[2], leveledge::kJoined) << "one area runs across both";
    EXPECT_EQ(l1->edgeState[1], leveledge::kJoined);

    EXPECT_TRUE(world.ConnectPair(l0, l2, leveledge::kPending));
    EXPECT_EQ(l0->edgeState[0], leveledge::kPending);
    EXPECT_EQ(world.connections.size(), 1u);
    world.ConnectPair(l2, l0, leveledge::kPending);
    EXPECT_EQ(world.connections.size(), 1u) << "a pair is listed once in either order";

    // Even without a shared edge, both sides get neighbour slots: 2 and 6, opposite because they
    // differ by 4 of 8.
    world.ConnectPair(l0, diagonal, leveledge::kOpen);
    EXPECT_EQ(l0->neighbors[2], diagonal->index);
    EXPECT_EQ(diagonal->neighbors[6], l0->index);
    for (int e = 0; e < Level::kEdges; ++e)
        EXPECT_NE(diagonal->edgeState[e], leveledge::kOpen) << "diagonal neighbours share no edge";

    // With this flag a pending request between different areas opens at once. Clearing the list
    // lets the later check prove that this pair was not queued.
    world.connectAllNeighborLevels = true;
    world.connections.clear();
    Level* l3 = g.Place(b, 3, 1);
    EXPECT_TRUE(world.ConnectPair(l1, l3, leveledge::kPending));
    EXPECT_EQ(l1->edgeState[2], leveledge::kOpen);
    // Both sides must store the same opening, or the passage would not meet. With 8 blocks along
    // an edge, 1 to 6 leaves out the corners 0 and 7.
    EXPECT_EQ(l1->edgeOpening[2], l3->edgeOpening[1]);
    EXPECT_GE(l1->edgeOpening[2], 1);
    EXPECT_LE(l1->edgeOpening[2], 6);
    EXPECT_TRUE(world.connections.empty());
    EXPECT_TRUE(a->IsConnectedTo(b));
}

TEST(WorldConnectionsTest, ClosedAreasAndTownsHaveFixedRules)
{
    GridWorld g;
    World& world = g.scoped.world;
    Level* open = g.Place(g.Area("AreaA"), 1, 1);
    Level* closed = g.Place(g.Area("AreaClosed"), 2, 1);
    EXPECT_FALSE(world.ConnectPair(open, closed, leveledge::kOpen));
    EXPECT_EQ(open->edgeState[2], leveledge::kClosed);
    Level* town = g.Place(g.Area("AreaTown"), 1, 2);
    world.ConnectPair(open, town, leveledge::kOpen);
    // This is 3, a fixed value within the 1 to 6 of other openings.
    EXPECT_EQ(open->edgeOpening[0], 8 / 2 - 1) << "a town's passage lies in the middle";
    EXPECT_FALSE(world.ConnectPair(open, nullptr, leveledge::kOpen));
}

TEST(WorldConnectionsTest, PendingPairsBetweenTwoAreasOpenOnce)
{
    GridWorld g;
    World& world = g.scoped.world;
    WorldSection section(world);
    AreaDefinition* a = g.Area("AreaA");
    AreaDefinition* b = g.Area("AreaB");
    a->Section = b->Section = &section;
    Level* upper[3];
    Level* lower[3];
    for (int c = 0; c < 3; ++c)
    {
        // Area a fills columns 0 to 2 of row 1 and b those of row 2, so one pair of areas has
        // three borders waiting at once.
        upper[c] = g.Place(a, c, 1);
        lower[c] = g.Place(b, c, 2);
        world.ConnectPair(upper[c], lower[c], leveledge::kPending);
    }
    ASSERT_EQ(world.connections.size(), 3u);
    world.ResolvePendingConnections();
    int open = 0;
    for (Level* l : upper)
    {
        EXPECT_NE(l->edgeState[0], leveledge::kPending);
        open += l->edgeState[0] == leveledge::kOpen;
    }
    EXPECT_EQ(open, 1);
}

TEST(WorldConnectionsTest, MergingStopsWhenNothingCanJoin)
{
    GridWorld g;
    World& world = g.scoped.world;
    AreaDefinition* closed = g.Area("AreaClosed");
    AreaDefinition* a = g.Area("AreaA");
    // The closed level separates the two levels of area a, so no merge can succeed. The call must
    // notice this, log it and return instead of retrying.
    g.Place(a, 1, 1);
    g.Place(closed, 2, 1);
    g.Place(a, 3, 1);
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    world.PartiallyConnectNeighborLevels();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_NE(log.find("cannot be joined"), std::string::npos) << log;
}

TEST(WorldConnectionsTest, StarLanesJoinEveryLevel)
{
    GridWorld g;
    World& world = g.scoped.world;
    g_gameData->OutOfLevelDistance = 100.0f;
    AreaDefinition* a = g.Area("AreaA");
    // Map positions form three rows of four, 100 apart within a row and 400 between rows,
    // independent of the grid. Level 6 sits in cell (1, 1) but at (200, 400), so lanes must also
    // bridge the wide gaps.
    for (int i = 0; i < 12; ++i)
        g.Place(a, i % 5, i / 5)->mapPosition = Vec2(float(i % 4) * 100.0f, float(i / 4) * 400.0f);
    world.AddStarLanes();
    // Walks the gates from level 0 with a stack, marking a level when it is pushed so that it is
    // visited once. Each gate must have a partner leading back.
    std::vector<int> open{0};
    std::vector<bool> seen(12, false);
    seen[0] = true;
    while (!open.empty())
    {
        const int at = open.back();
        open.pop_back();
        for (const GateRecord& gate : world.GetLevel(at)->gates)
        {
            const GateRecord& back = world.GetLevel(gate.linkedLevel)->gates[size_t(gate.linkedGate)];
            EXPECT_EQ(back.linkedLevel, at);
            if (!seen[size_t(gate.linkedLevel)])
            {
                seen[size_t(gate.linkedLevel)] = true;
                open.push_back(gate.linkedLevel);
            }
        }
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(seen[size_t(i)]) << i;
}

TEST(WorldConnectionsTest, ShapesPlaceTheFirstLevelOnTheEdge)
{
    InlineWorldData data(kAreas);
    ScopedWorld scoped;
    World& world = scoped.world;
    world.galaxyWidth = 500.0f;
    world.worldSeed = 77;
    for (int shape : {WorldShape::Disc, WorldShape::Ring, WorldShape::Spiral8, WorldShape::Random})
    {
        world.shape = shape;
        // The edge point lies a full galaxyWidth from the origin, so the width acts as a radius.
        EXPECT_NEAR(world.GenerateShapePosition(true).Length(), 500.0f, 0.01f) << shape;
    }
    // The clusters follow from the world seed: the edge point never changes, and no point leaves
    // the clusters' reach.
    world.shape = WorldShape::Clusters;
    const Vec2 first = world.GenerateShapePosition(true);
    const uint32_t stream1 = scoped.random.GetState(1);
    EXPECT_EQ(world.GenerateShapePosition(true).x, first.x);
    EXPECT_EQ(scoped.random.GetState(1), stream1) << "the cluster edge draws nothing on stream 1";
    for (int shape = 0; shape < 15; ++shape)
    {
        world.shape = shape;
        for (int i = 0; i < 50; ++i)
            EXPECT_LE(world.GenerateShapePosition(false).Length(), 500.0f * 1.5f) << shape;
    }
}

TEST(WorldConnectionsTest, DirectionTables)
{
    // Directions run round the level from 0 to 7, and the opposite is 4 further on. Odd ones are
    // sides and even ones diagonals, so 0 has no edge. Opposite edges add up to 3.
    EXPECT_EQ(World::OppositeDirection(1), 5);
    EXPECT_EQ(World::DirectionToEdge(7), 1);
    EXPECT_EQ(World::DirectionToEdge(0), World::kNoEdge);
    EXPECT_EQ(World::OppositeEdge(0), 3);
    EXPECT_EQ(World::OppositeEdge(7), World::kNoEdge);
    // One row on plus one column on gives the diagonal between them. Opposite or equal directions
    // do not lead to a neighbour, so they give kNoDirection.
    EXPECT_EQ(World::ComposeDirections(1, 3), 2);
    EXPECT_EQ(World::ComposeDirections(1, 5), World::kNoDirection);
    EXPECT_EQ(World::ComposeDirections(1, 1), World::kNoDirection);
}
