/*
 * Checks snapping to cell centres and stepping to neighbour cells, both of which read the global
 * g_worldGrid. The fixture sets up cells of size 2, so centres lie at 1, 3, 5 and so on.
 */
#include "core/math/Grid.h"

#include <gtest/gtest.h>

namespace
{
class GridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The grid is shared by the whole process, so it is saved here and put back in TearDown; a
        // test may then change it freely.
        saved = g_worldGrid;
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = 2.0f;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = 1.0f;
        g_worldGrid.offsetX = 1.0f;
        g_worldGrid.levelWidthInCells = 10;
    }
    void TearDown() override { g_worldGrid = saved; }
    WorldGridValues saved;
};
} // namespace

TEST_F(GridTest, SnapsToCellCentres)
{
    EXPECT_EQ(WorldToCell(Vec2(4.2f, 6.9f), true, false), Vec2(5.0f, 7.0f));
    EXPECT_EQ(WorldToCell(Vec2(4.2f, 6.9f), false, false), Vec2(4.2f, 6.9f));
    // Limited to the level's cells 0..9 unless asked not to.
    EXPECT_EQ(WorldToCell(Vec2(-10.0f, 100.0f), true, false), Vec2(1.0f, 19.0f));
    EXPECT_EQ(WorldToCell(Vec2(-10.0f, 100.0f), true, true), Vec2(-9.0f, 101.0f));
    // A zero cell width leaves the position as it was, with y unsnapped too.
    g_worldGrid.cellWidth = 0.0f;
    EXPECT_EQ(WorldToCell(Vec2(4.2f, 6.9f), true, false), Vec2(4.2f, 6.9f));
}

TEST_F(GridTest, CellOffsets)
{
    // Clockwise from +y, the same order as the compass directions, one full cell per axis even on
    // diagonals.
    const Vec2 expected[] = {Vec2(0, 2),  Vec2(2, 2),   Vec2(2, 0),  Vec2(2, -2),
                             Vec2(0, -2), Vec2(-2, -2), Vec2(-2, 0), Vec2(-2, 2)};
    for (int d = 0; d < 8; ++d)
    {
        EXPECT_EQ(DirectionToCellOffset(d), expected[d]) << d;
    }
    EXPECT_EQ(DirectionToCellOffset(8), Vec2());
}
