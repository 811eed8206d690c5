/*
 * Checks positions made of a level index and coordinates within that level, on a small grid whose
 * levels join at their borders. Normalize moves a position that has left its level into the
 * neighbour, while ChangeCell keeps the place and expresses it in the coordinates of another
 * level. Differences, ranges and distances are then tested across borders, where they depend on
 * that conversion. Levels without a common place are put many level sizes apart, so range tests
 * between them fail. The last test writes and reads positions without a world.
 */
#include "core/WorldPos.h"

#include "core/FixtureWorld.h"
#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A 3 x 3 grid of 100 x 100 levels (0 1 2 along +x in the first row, 6 7 8 in the last, toward +y),
// level 9 off the grid; index 10 is past the level count.
constexpr float kW = 100.0f;
constexpr float kH = 100.0f;
// The only level with neighbours on all eight sides, so every direction can be tried from it.
constexpr int kCentre = 4;
constexpr int kOffGrid = 9;
constexpr int kPastCount = 10;

class WorldPosTest : public testing::Test
{
protected:
    // Nine levels on the grid and one off it make ten, so 9 is the last valid index. The world is
    // built anew for each test, so a change such as addStarLanes does not carry over.
    FixtureWorld world{3, 3, 1, kW, kH};
};

// Leaves out the valid flag; tests that care about it check it themselves.
void ExpectPos(const WorldPos2& p, int cell, float x, float y)
{
    EXPECT_EQ(p.cell, cell);
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}
} // namespace

TEST_F(WorldPosTest, NormalizeMovesOneStepIntoTheNeighbour)
{
    struct Case
    {
        int cell;
        float x, y;
        int wantCell;
        float wantX, wantY;
    };
    // A coordinate belongs to its level from 0 up to but not including the size. Both axes are
    // handled in one call: (100, -1) in level 4 goes one level right and one row back, to level 2
    // at (0, 99).
    const Case cases[] = {
        {kCentre, 100, 50, 5, 0, 50}, // x = W belongs to the +x neighbour
        {kCentre, 99.5f, 50, 4, 99.5f, 50},
        {kCentre, -1, 50, 3, 99, 50}, // -x
        {kCentre, 50, -1, 1, 50, 99}, // -y
        {kCentre, 50, 100, 7, 50, 0}, // +y
        {kCentre, -1, -1, 0, 99, 99}, // corners
        {kCentre, -1, 100, 6, 99, 0},
        {kCentre, 100, -1, 2, 0, 99},
        {kCentre, 100, 100, 8, 0, 0},
        {3, -1, 50, 3, -1, 50},         // no -x neighbour: unchanged
        {kCentre, 250, 50, 5, 150, 50}, // one step only: still outside
        {-1, 150, 50, -1, 150, 50},     // no level
        {kOffGrid, 150, 50, kOffGrid, 150, 50},
    };
    for (const Case& c : cases)
    {
        WorldPos2 p(c.cell, c.x, c.y);
        p.Normalize();
        SCOPED_TRACE(testing::Message() << c.cell << " " << c.x << "," << c.y);
        ExpectPos(p, c.wantCell, c.wantX, c.wantY);
    }

    // A position marked as not valid is left alone, even though 150 lies outside the level.
    WorldPos2 invalid(kCentre, 150, 50);
    invalid.valid = false;
    invalid.Normalize();
    ExpectPos(invalid, kCentre, 150, 50);
}

TEST_F(WorldPosTest, Pos3KeepsTheFarBorderAndItsHeight)
{
    // Unlike WorldPos2, x equal to the width stays in the level here.
    WorldPos3 onBorder(kCentre, Vec3(kW, kH, 7));
    onBorder.Normalize();
    EXPECT_EQ(onBorder.cell, kCentre);
    EXPECT_FLOAT_EQ(onBorder.x, kW);

    // 90 + 20 = 110 crosses the border and becomes 10 in level 5. The height is simply added, 7 +
    // 3, and plays no part in choosing the level.
    const WorldPos3 moved = WorldPos3::Add(WorldPos3(kCentre, Vec3(90, 50, 7)), Vec3(20, 0, 3));
    EXPECT_EQ(moved.cell, 5);
    EXPECT_FLOAT_EQ(moved.x, 10);
    EXPECT_FLOAT_EQ(moved.z, 10);
}

TEST_F(WorldPosTest, WithoutALevelSizeNothingChangesLevel)
{
    g_worldLevelSize = WorldLevelSize();
    WorldPos2 p(kCentre, 5, 5);
    p.Normalize();
    ExpectPos(p, kCentre, 5, 5);
}

TEST_F(WorldPosTest, ChangeCellReExpressesThePlace)
{
    const float far = 50.0f;
    struct Case
    {
        int cell;
        int target;
        int wantCell;
        float wantX, wantY;
    };
    // The result may lie outside the target level: from level 0 to 8 is two columns and two rows,
    // so (10, 20) becomes (-190, -180). With no common grid the position is pushed 50 level sizes
    // away, to (5010, -4980). The target index is still taken over, unless one of the two is -1.
    const Case cases[] = {
        {kCentre, kCentre, kCentre, 10, 20},
        {kCentre, 5, 5, 10 - kW, 20},                         // +x neighbour
        {kCentre, 7, 7, 10, 20 - kH},                         // +y neighbour
        {kCentre, 0, 0, 10 + kW, 20 + kH},                    // -x -y corner
        {kCentre, 2, 2, 10 - kW, 20 + kH},                    // +x -y corner
        {0, 8, 8, 10 - 2 * kW, 20 - 2 * kH},                  // same grid, not neighbours
        {kCentre, -1, kCentre, 10 + far * kW, 20 - far * kH}, // no level: far away, level kept
        {-1, kCentre, -1, 10 + far * kW, 20 - far * kH},
        {kCentre, kOffGrid, kOffGrid, 10 + far * kW, 20 - far * kH},
        {kCentre, kPastCount, kPastCount, 10 + far * kW, 20 - far * kH},
    };
    for (const Case& c : cases)
    {
        WorldPos2 p(c.cell, 10, 20);
        p.ChangeCell(c.target);
        SCOPED_TRACE(testing::Message() << c.cell << " -> " << c.target);
        ExpectPos(p, c.wantCell, c.wantX, c.wantY);
    }
}

TEST_F(WorldPosTest, StarLanesPutUnrelatedLevelsFarApart)
{
    world.addStarLanes = true;
    WorldPos2 neighbour(kCentre, 10, 20);
    neighbour.ChangeCell(5);
    ExpectPos(neighbour, 5, 10 - kW, 20);

    const WorldPos2 a(0, 50, 50);
    const WorldPos2 b(8, 50, 50);
    // On the grid alone the two centres are 200 apart on each axis, well within 1000, so the
    // refusal comes from the star lanes.
    EXPECT_FALSE(WorldPos2::InRange(a, b, 1000.0f));
    EXPECT_TRUE(WorldPos2::InRange(a, WorldPos2(0, 60, 40), 10.0f));
}

TEST_F(WorldPosTest, DifferencesAndRangesAcrossLevels)
{
    const WorldPos2 a(kCentre, kW - 1, 10);
    const WorldPos2 b(5, 1, 10);
    // The result is b minus a: x = 1 in level 5 is 101 seen from level 4, and 101 - 99 = 2.
    const Vec2 d = WorldPos2::Difference(a, b);
    EXPECT_FLOAT_EQ(d.x, 2);
    EXPECT_FLOAT_EQ(d.y, 0);
    EXPECT_FLOAT_EQ(WorldPos2::Distance(a, b), 2);

    const WorldPos2 centre(kCentre, 50, 50);
    // The range is tested on each axis, not as a circle: (10, -10) is about 14.1 away and still
    // counts. The limit itself is inside.
    EXPECT_TRUE(WorldPos2::InRange(centre, WorldPos2(kCentre, 60, 40), 10)); // exactly (r, -r)
    EXPECT_FALSE(WorldPos2::InRange(centre, WorldPos2(kCentre, 60.5f, 40), 10));
    EXPECT_TRUE(WorldPos2::InRange(WorldPos2(kCentre, 95, 50), WorldPos2(5, 3, 52), 10));
    // Levels without a place on the grid are put 50 level sizes off, 5000 here, which is beyond
    // the range of 1000.
    EXPECT_FALSE(WorldPos2::InRange(centre, WorldPos2(kPastCount, 50, 50), 1000));
    EXPECT_FALSE(WorldPos2::InRange(centre, WorldPos2(kOffGrid, 50, 50), 1000));
    // The last two numbers are the reach to either side in x and y: 20 and -5 are just inside, -6
    // is out.
    EXPECT_TRUE(WorldPos2::InBox(centre, WorldPos2(kCentre, 70, 45), 20, 5));
    EXPECT_FALSE(WorldPos2::InBox(centre, WorldPos2(kCentre, 70, 44), 20, 5));

    // The segment runs along y = 50 from level 4 into level 5; the point lies 5 above it in level 5.
    EXPECT_FLOAT_EQ(
        WorldPos2::SegmentDistance(WorldPos2(kCentre, 50, 50), WorldPos2(5, 50, 50), WorldPos2(5, 10, 55)),
        5);

    // Level 7 follows level 4 in +y, so its y = 10 is 110 there, and 110 - 50 = 60.
    const Vec3 d3 = WorldPos3::Difference(WorldPos3(kCentre, Vec3(50, 50, 1)), WorldPos3(7, Vec3(50, 10, 4)));
    EXPECT_FLOAT_EQ(d3.x, 0);
    EXPECT_FLOAT_EQ(d3.y, 60);
    EXPECT_FLOAT_EQ(d3.z, 3);
}

TEST_F(WorldPosTest, Pos3ChangeCellUsesTheGridCell)
{
    WorldPos3 p(0, Vec3(10, 20, 3));
    p.ChangeCell(8);
    EXPECT_EQ(p.cell, 8);
    EXPECT_FLOAT_EQ(p.x, 10 - 2 * kW);
    EXPECT_FLOAT_EQ(p.y, 20 - 2 * kH);

    // No level is not a neighbour of every level's missing side: far away, with the shorter offset.
    WorldPos3 none(3, Vec3(10, 20, 3));
    // WorldPos2 keeps its level when the target is -1, but WorldPos3 takes the -1 over and moves
    // by 5 level sizes instead of 50.
    none.ChangeCell(-1);
    EXPECT_EQ(none.cell, -1);
    EXPECT_FLOAT_EQ(none.x, 10 + 5 * kW);
    EXPECT_FLOAT_EQ(none.y, 20 - 5 * kH);
    EXPECT_FLOAT_EQ(none.z, 3);
}

TEST_F(WorldPosTest, SmallOperations)
{
    WorldPos2 p(kCentre, -5, 150);
    // Stays in the level instead of moving to a neighbour; the upper limit is one below the size,
    // so 150 becomes 99.
    p.Clamp();
    ExpectPos(p, kCentre, 0, kH - 1);

    const WorldPos2 moved = WorldPos2::Offset(WorldPos2(kCentre, 95, 50), Vec2(10, 0));
    ExpectPos(moved, 5, 5, 50);

    // Equals looks at the level and the coordinates but not at the valid flag. SetValid copies the
    // place and sets the flag even when the source has it cleared.
    WorldPos2 other(kCentre, 1, 2);
    other.valid = false;
    EXPECT_TRUE(WorldPos2::Equals(WorldPos2(kCentre, 1, 2), other));
    EXPECT_FALSE(WorldPos2::Equals(WorldPos2(3, 1, 2), other));
    WorldPos2 copy;
    copy.SetValid(other);
    EXPECT_TRUE(copy.valid);
    ExpectPos(copy, kCentre, 1, 2);

    // A new position is valid but has level -1, so the flag alone does not promise a level.
    const WorldPos2 fresh;
    ExpectPos(fresh, -1, 0, 0);
    EXPECT_TRUE(fresh.valid);
}

TEST(WorldPosStreamTest, CellThenCoordinatesInBothModes)
{
    for (bool bitPacked : {false, true})
    {
        MessageBuffer buffer;
        buffer.bitPacked = bitPacked;
        // The level index is far beyond any real one and y is negative: both must come back
        // unchanged, as the stream neither checks nor normalizes.
        WorldPos2(123456, 1.5f, -2.25f).Write(buffer);
        WorldPos2(-1, 0, 0).Write(buffer);
        if (!bitPacked)
        {
            // Two positions of three 4-byte values each. Reading a single integer first shows that
            // the level leads.
            EXPECT_EQ(buffer.Size(), 24);
            EXPECT_EQ(buffer.ReadInt(32), 123456);
        }
        // Both cursors go back to the start, since writing, and the integer read above, have moved
        // them.
        buffer.position = 0; // a bit-packed buffer writes at the same cursor
        buffer.bitPosition = 0;
        WorldPos2 read = buffer.ReadWorldPos2();
        EXPECT_TRUE(read.valid);
        ExpectPos(read, 123456, 1.5f, -2.25f);
        // The static Read must continue where ReadWorldPos2 stopped, so the two are shown to use
        // the same layout.
        ExpectPos(WorldPos2::Read(buffer), -1, 0, 0);
    }
}
