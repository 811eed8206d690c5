/*
 * Reads tile, grid, level and block sizes from a "GameSystem" text and checks the values derived
 * from them. ReadGeometry builds the database, reads the constants and returns them with the log,
 * so each test can judge both together. One test varies tile and grid size up to their limits; the
 * other follows one setting through the level and block sizes.
 */
#include "gamedata/constants/LevelGeometryConstants.h"

#include "content/Database.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameSystemReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace gamedatatest;

namespace
{
struct Read
{
    LevelGeometryConstants geometry;
    std::string log;
};

// A float as text that reads back as the same float.
std::string AsText(float value)
{
    char text[32];
    // Nine significant digits are enough to restore any single-precision float, including the 1e30
    // and 1e-10 used below.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

Read ReadGeometry(const std::string& keys)
{
    ScopedDatabase db({Text("GameSystem\n{\n" + keys + "\n}\n")});
    Read out;
    // The capture starts after the database is built, so the log holds only what reading the
    // geometry wrote.
    testing::internal::CaptureStderr();
    out.geometry.Read(GameSystemReader(db.database.FindEntry("GameSystem")));
    out.log = testing::internal::GetCapturedStderr();
    return out;
}
} // namespace

TEST(LevelGeometryConstantsTest, GridValues)
{
    struct Case
    {
        float tile, grid;
        float inverse, diagonal, halfDiagonal, halfWidth;
        int cellsPerTile;
        const char* logged; // nullptr: nothing logged
    };
    // Cells per tile are rounded as floor(tile / grid + 0.5): 5 / 2 gives 3, and 4 / 3 gives
    // floor(1.83) = 1. A negative grid size zeroes the inverse and the cell count, but the half
    // width keeps its sign. In the last row the quotient 1e40 is too large even for a float, so
    // the count must stop at the largest int; converting it directly would be undefined.
    const Case cases[] = {
        {4, 2, 0.5f, 2.8284271f, 1.4142135f, 1, 2, nullptr},
        {5, 2, 0.5f, 2.8284271f, 1.4142135f, 1, 3, nullptr}, // floor of 3.0
        {4, 3, 1.0f / 3.0f, 4.2426407f, 2.1213203f, 1.5f, 1, nullptr},
        {4, 0, 0, 0, 0, 0, 0, "\"GridSize\" is 0"},
        {4, -2, 0, 2.8284271f, 1.4142135f, -1, 0, "\"GridSize\" is -2; it must be above 0"},
        {1e30f, 1e-10f, 1e10f, 1.4142135e-10f, 7.0710678e-11f, 5e-11f, 2147483647, nullptr}, // saturates
    };
    for (const Case& c : cases)
    {
        // The level and block keys are always given, so that the log depends on the tile and grid
        // size alone.
        const Read r =
            ReadGeometry("TileSize " + AsText(c.tile) + "\nGridSize " + AsText(c.grid) +
                         "\nLevelTileWidth 33\nLevelTileHeight 20\nBlockTileWidth 8\nBlockTileHeight 4");
        const LevelGeometryConstants& g = r.geometry;
        SCOPED_TRACE(testing::Message() << c.tile << " / " << c.grid);
        EXPECT_FLOAT_EQ(g.InverseGridSize, c.inverse);
        EXPECT_FLOAT_EQ(g.GridDiagonal, c.diagonal);
        EXPECT_FLOAT_EQ(g.HalfGridDiagonal, c.halfDiagonal);
        EXPECT_FLOAT_EQ(g.HalfGridWidth, c.halfWidth);
        EXPECT_EQ(g.GridCellsPerTile, c.cellsPerTile);
        if (c.logged)
            EXPECT_NE(r.log.find(c.logged), std::string::npos) << r.log;
        else
            EXPECT_EQ(r.log, "");
    }
}

TEST(LevelGeometryConstantsTest, LevelAndBlockSizes)
{
    const Read r =
        ReadGeometry("TileSize 5\nGridSize 2\nGridOffset 0.5\nLevelTileWidth 33\nLevelTileHeight 20\n"
                     "BlockTileWidth 8\nBlockTileHeight 4");
    const LevelGeometryConstants& g = r.geometry;
    // 33 / 8 gives 4 whole blocks, which cover 32 columns.
    EXPECT_EQ(g.BlocksPerLevelX, 4); // the last tile column belongs to no block
    EXPECT_EQ(g.BlocksPerLevelY, 5);
    EXPECT_EQ(g.BlocksPerLevel, 20);
    EXPECT_FLOAT_EQ(g.LevelWidth, 165);
    EXPECT_FLOAT_EQ(g.LevelHeight, 100);
    EXPECT_FLOAT_EQ(g.BlockWidth, 40);
    EXPECT_FLOAT_EQ(g.HalfLevelWidth, 82.5f);
    // Cell counts build on the rounded 3 cells per tile: 8 x 3 = 24 for a block and 33 x 3 = 99
    // for the level. Dividing the level width by the grid size would give 165 / 2 = 82.5 instead.
    EXPECT_EQ(g.GridCellsPerBlockX, 24);
    EXPECT_EQ(g.GridCellsPerBlockY, 12);
    EXPECT_EQ(g.GridCellsPerLevelX, 99);
    EXPECT_EQ(g.GridCellsPerLevelY, 60);
    EXPECT_FLOAT_EQ(g.GridOffsetX, 0.5f);
    EXPECT_FLOAT_EQ(g.TileHeight, 5);
}
