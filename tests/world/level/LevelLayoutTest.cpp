// Level layouts: the Normal, Cave and Dungeon generators, their bounds, and the same layout on every
// machine and after a release.
#include "world/AreaTextSupport.h"
#include "world/LayoutTestSupport.h"

#include "core/Random.h"

#include <gtest/gtest.h>

#include <deque>

using namespace worldtest;

namespace
{
// A level of the given generator over the room blocks, its bottom edge open at block column 2.
struct RoomLevel
{
    // The level works from the area member through a pointer, so this object must stay alive and
    // in place as long as its level is used. Tests can also change the area's limits after
    // construction, provided they do it before Build.
    RoomLevel(World& world, int generator, int32_t seed, int minBlocks = 10)
    {
        // The name must equal the key under which each test stores the room text in the
        // environment, since that is where the layout finds its blocks.
        area.AreaFileName = "Levels/Rooms.ara";
        area.RandomLevelGenerator = generator;
        area.MinBlocks = minBlocks;
        area.MaxBlockFailures = 4;
        area.MaxLevelFailures = 4;
        level = AddLayoutLevel(world, &area, seed);
        level->edgeState[3] = leveledge::kOpen;
        level->edgeOpening[3] = 2;
    }
    AreaDefinition area;
    Level* level = nullptr;
};

// Acquire takes the level and CompleteLayout finishes the layout, so the digest describes a
// complete result. Calling it again after a Release builds the level anew.
std::string Build(Level& level)
{
    level.Acquire(-1);
    level.CompleteLayout();
    return LayoutDigest(level);
}

// Stream s is drawn 3 + s times: three for stream 0, five for stream 2. Each stream is moved by a
// different amount, so a layout that depended on any shared stream's position would be likely to
// change.
void Disturb(Random& random)
{
    for (int s = 0; s < kRandomStreamCount; ++s)
        for (int i = 0; i < 3 + s; ++i)
            random.Next(s);
}
} // namespace

TEST(LevelLayoutTest, EveryGeneratorBuildsTheSameLayoutInAnyWorldAndAfterARelease)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Rooms.ara"] = RoomAreaText();
    for (int generator : {RandomGenerator::Normal, RandomGenerator::Cave, RandomGenerator::Dungeon})
    {
        std::string first;
        {
            // The first world is gone before the second is made. Its digest is kept outside this
            // scope because the second world's layout is compared with it.
            ScopedWorld a(1);
            RoomLevel room(a.world, generator, 4242);
            first = Build(*room.level);
            // Two missing layouts would compare equal, so a real digest is demanded before
            // anything is compared with it.
            ASSERT_NE(first, "none");
            Disturb(a.random);
            room.level->Release(-1);
            // The layout must really be gone here. Otherwise the next Build could return the old
            // one and prove nothing about repeating it.
            EXPECT_EQ(room.level->Layout(), nullptr);
            EXPECT_EQ(Build(*room.level), first) << "after a release, generator " << generator;
        }
        // Another world seed and streams already moved before the level exists: the seed 4242
        // given to the level is the only one the two worlds have in common.
        ScopedWorld b(99);
        Disturb(b.random);
        RoomLevel room(b.world, generator, 4242);
        EXPECT_EQ(Build(*room.level), first) << "second world, generator " << generator;
    }
}

TEST(LevelLayoutTest, ReachedBlocksConnectToTheStartAndTheRestBlocks)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Rooms.ara"] = RoomAreaText();
    for (int32_t seed = 1; seed <= 30; ++seed)
    {
        ScopedWorld scoped;
        // Odd seeds test Cave and even seeds Dungeon, 15 of each. The factor spreads the level
        // seeds out, up to 30 * 7919 = 237570.
        RoomLevel room(scoped.world, seed % 2 ? RandomGenerator::Cave : RandomGenerator::Dungeon, seed * 7919);
        Build(*room.level);
        const LevelLayout& layout = *room.level->Layout();
        const AreaResource* area = room.level->GetSlotArea(LevelLayout::kOwnSlot);
        int reached = 0;
        int first = -1;
        bool startRow = false;
        // The 64 cells are an 8 x 8 grid stored row by row, as column + row * 8. Indices 1 to 7
        // are thus row 0 without column 0.
        for (int i = 0; i < 64; ++i)
            if (layout.blockReached[size_t(i)])
            {
                ++reached;
                first = first < 0 ? i : first;
                startRow = startRow || (i < 8 && i > 0);
            }
        // This has to stop the test: with nothing reached, first would still be -1 and would be
        // used as an index below.
        ASSERT_GE(reached, 1) << seed;
        EXPECT_TRUE(startRow) << "the start lies in row 0, never in column 0; seed " << seed;
        // Walk across passable edges from one reached block: every reached block is met.
        std::vector<bool> seen(64, false);
        std::deque<int> queue{first};
        seen[size_t(first)] = true;
        int met = 0;
        // Edges are numbered up, left, right, down, and row 0 is at the bottom. The edge facing
        // edge e is 3 - e, so up (0) meets down (3) and left (1) meets right (2).
        const int dc[4] = {0, -1, 1, 0}, dr[4] = {1, 0, 0, -1}, opposite[4] = {3, 2, 1, 0};
        while (!queue.empty())
        {
            const int i = queue.front();
            queue.pop_front();
            ++met;
            for (int e = 0; e < 4; ++e)
            {
                const int c = i % 8 + dc[e], r = i / 8 + dr[e];
                // This comes before the index is worked out, because column 8 of row 0 would give
                // 8, which is really column 0 of row 1.
                if (c < 0 || r < 0 || c >= 8 || r >= 8)
                    continue;
                const int n = c + r * 8;
                // A step needs both sides to be passable: this block's edge e and the neighbour's
                // facing edge. One open side against a wall is no connection.
                if (!seen[size_t(n)] && layout.blockReached[size_t(n)] &&
                    area->IsEdgePassable(layout.blocks[size_t(i)], e) &&
                    area->IsEdgePassable(layout.blocks[size_t(n)], opposite[e]))
                {
                    // Cells are marked when queued, not when taken out. A cell next to two others
                    // would otherwise be queued twice and make met too large.
                    seen[size_t(n)] = true;
                    queue.push_back(n);
                }
            }
        }
        EXPECT_EQ(met, reached) << seed;
        for (int i = 0; i < 64; ++i)
            if (!layout.blockReached[size_t(i)])
            {
                // The middle of an unreached block blocks walking whatever stands there.
                EXPECT_TRUE(room.level->IsWalkBlocked(i % 8 * 32 + 16, i / 8 * 32 + 16)) << seed << " " << i;
                break;
            }
    }
}

TEST(LevelLayoutTest, AnAreaThatCanNeverReachItsMinimumKeepsItsLastLayout)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Rooms.ara"] = RoomAreaText(true);
    // The area asks for 50 blocks but its text lets just one be placed. Zero, one and a thousand
    // allowed failures must all end with the same single block, not with an endless retry or an
    // empty level.
    for (int maxLevelFailures : {0, 1, 1000})
    {
        ScopedWorld scoped;
        RoomLevel room(scoped.world, RandomGenerator::Dungeon, 17, 50);
        room.area.MaxLevelFailures = maxLevelFailures;
        room.area.MaxBlockFailures = 10;
        Build(*room.level);
        const LevelLayout& layout = *room.level->Layout();
        EXPECT_TRUE(layout.generated);
        EXPECT_EQ(std::count(layout.blockReached.begin(), layout.blockReached.end(), true), 1) << maxLevelFailures;
        // A Dungeon layout leaves unused cells at a negative block index, so this counts the cells
        // that hold a block at all, reached or not.
        EXPECT_EQ(std::count_if(layout.blocks.begin(), layout.blocks.end(), [](int b) { return b >= 0; }), 1);
    }
}

TEST(LevelLayoutTest, NormalLayoutsKeepToTheUsedWidthAndItsBorder)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Rooms.ara"] = RoomAreaText();
    ScopedWorld scoped;
    RoomLevel room(scoped.world, RandomGenerator::Normal, 5);
    room.area.MaxBlockWidth = 3;
    Build(*room.level);
    // A limit of 3 leaves columns 0 to 2 filled in all eight rows and columns 3 to 7 without a
    // block.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(room.level->GetBlock(column, row) >= 0, column < 3) << column << " " << row;
    int q[4];
    // Entry 2 of the result is the right-hand edge. Column 2 is inside the grid, but as the last
    // used column it has to close like the grid's own border.
    room.level->GetEdgeRequirements(2, 4, q);
    EXPECT_EQ(q[2], edgereq::kEdgeClosed) << "column 2 is the right border";
    // Tile 106 lies in column 106 / 32 = 3, the first unused one, and tile 40 in row 1. Ground
    // without a block counts as blocked.
    EXPECT_TRUE(room.level->IsWalkBlocked(3 * 32 + 10, 40)) << "outside the used width";
}

TEST(LevelLayoutTest, BorderRequirementsFollowEdgeStatesAndOpenings)
{
    // A bare level is enough here, without world, area or layout: the border rule needs just the
    // state and opening of each edge.
    Level level;
    level.edgeOpening[0] = 3;
    level.edgeOpening[2] = 5;
    for (int state : {leveledge::kClosed, leveledge::kJoined, leveledge::kPending})
    {
        level.edgeState[0] = state;
        // Position 3 is the opening itself, so this shows that the state is decisive: an opening
        // set on an edge that is not open has no effect.
        EXPECT_EQ(level.GetBorderRequirement(0, 3), edgereq::kEdgeClosed) << state;
    }
    level.edgeState[0] = leveledge::kOpen;
    level.edgeState[2] = leveledge::kOpen;
    EXPECT_EQ(level.GetBorderRequirement(0, 3), edgereq::kBottleneck);
    // On an open edge only the opening's own position asks for a bottleneck. One step beside it,
    // at 4, the border is closed again.
    EXPECT_EQ(level.GetBorderRequirement(0, 4), edgereq::kEdgeClosed);
    EXPECT_EQ(level.GetBorderRequirement(2, 5), edgereq::kBottleneck);
    // Position 3 is the opening of edge 0, not of edge 2, so each edge must be looking at its own
    // value.
    EXPECT_EQ(level.GetBorderRequirement(2, 3), edgereq::kEdgeClosed);

    // The codes are negative, which keeps them apart from edge kinds, whose indices start at 0. No
    // area is needed to name them, and a negative number without a meaning gives "Unknown".
    const std::pair<int, const char*> names[] = {{-5, "AnyOpen"}, {-4, "Bottleneck"}, {-3, "EdgeClosed"},
                                                 {-2, "EdgeOpen"}, {-1, "Any"},         {-6, "Unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(EdgeRequirementName(code, nullptr), name);
}

TEST(LevelLayoutTest, RandomPositionsLandOnReachedGround)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Rooms.ara"] = RoomAreaText();
    ScopedWorld scoped;
    RoomLevel room(scoped.world, RandomGenerator::Dungeon, 31337);
    Build(*room.level);
    for (int i = 0; i < 50; ++i)
    {
        const WorldPos2 p = room.level->GetRandomPosition();
        // Positions are in tiles, and dividing by 32 gives the block: 100, 40 lies in column 3,
        // row 1. The position is random, so fifty draws are checked.
        EXPECT_TRUE(room.level->IsBlockReached(int(p.x / 32.0f), int(p.y / 32.0f))) << p.x << " " << p.y;
    }
}
