// Tiles and the collision grid: wall and water tiles, border walls and openings, the grid-cell rule
// of positions, the blending of tile corners and the size of a single-layer record.
#include "world/AreaTextSupport.h"
#include "world/LayoutTestSupport.h"

#include "content/ShaderHandles.h"

#include <gtest/gtest.h>

using namespace worldtest;

namespace
{
// Holds an area and one level that points to it, so the object has to stay in place for as long as
// the level is used. Construction and building are separate steps: a test sets CanOpenEdges or the
// edge states in between, because the layout takes them in while it is built.
struct PlainLevel
{
    explicit PlainLevel(World& world)
    {
        area.AreaFileName = "Levels/Plain.ara";
        level = AddLayoutLevel(world, &area, 3);
    }
    // CompleteLayout follows Acquire so that the grid is finished when this returns and a test can
    // query cells at once.
    void Build()
    {
        level->Acquire(-1);
        level->CompleteLayout();
    }
    AreaDefinition area;
    Level* level = nullptr;
};
} // namespace

TEST(LevelTilesTest, WallTilesBlockWalkAndSightWaterOnlyWalk)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Plain.ara"] = PlainAreaText();
    ScopedWorld scoped;
    PlainLevel plain(scoped.world);
    // A level without a layout answers as blocked, so nothing can walk on ground that has not been
    // built.
    EXPECT_TRUE(plain.level->IsWalkBlocked(20, 20)) << "no layout yet";
    plain.Build();
    // Block (1, 1): its tile (1, 1) is a wall, (2, 1) water, (3, 1) floor; 4 cells per tile.
    const int x0 = 32, y0 = 32;
    // All 16 cells of each tile are checked. In columns the wall has 36 to 39, the water 40 to 43
    // and the floor 44 to 47.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
        {
            EXPECT_TRUE(plain.level->IsWalkBlocked(x0 + 4 + dx, y0 + 4 + dy));
            EXPECT_TRUE(plain.level->IsSightBlocked(x0 + 4 + dx, y0 + 4 + dy));
            EXPECT_TRUE(plain.level->IsWalkBlocked(x0 + 8 + dx, y0 + 4 + dy));
            EXPECT_FALSE(plain.level->IsSightBlocked(x0 + 8 + dx, y0 + 4 + dy));
            EXPECT_FALSE(plain.level->IsWalkBlocked(x0 + 12 + dx, y0 + 4 + dy));
        }
    // Cells outside 0 to 255 count as blocked. 256 is the first one past the end.
    EXPECT_TRUE(plain.level->IsWalkBlocked(-1, 10));
    EXPECT_TRUE(plain.level->IsWalkBlocked(10, 256));
    // Tile numbers here run over the whole level: block 1 * 8 + tile 1 = 9.
    EXPECT_EQ(plain.level->GetTileShaderName(9, 9), "Tiles/wall");
    EXPECT_EQ(plain.level->GetTileShaderName(10, 9), "Tiles/water");
}

TEST(LevelTilesTest, BorderWallsStandExceptAtOpeningsAndJoinedEdges)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Plain.ara"] = PlainAreaText();
    // Each round gets a world of its own, so no layout or edge state carries over. With
    // CanOpenEdges set, no border wall is expected anywhere.
    for (bool canOpenEdges : {false, true})
    {
        ScopedWorld scoped;
        PlainLevel plain(scoped.world);
        plain.area.CanOpenEdges = canOpenEdges;
        Level& l = *plain.level;
        // Edge 3 is the bottom and edge 2 the right side. The other two keep their defaults, which
        // act as closed. All of this has to be set before Build.
        l.edgeState[3] = leveledge::kOpen;
        // Block column 2 covers cells 64 to 95, so cell 84 is open while 52 and 116, in the
        // columns beside it, are walled.
        l.edgeOpening[3] = 2;
        l.edgeState[2] = leveledge::kJoined;
        plain.Build();
        const bool walls = !canOpenEdges;
        // Bottom border: block column 2 is the opening, its neighbours are walled.
        EXPECT_EQ(l.IsWalkBlocked(2 * 32 + 20, 0), false);
        EXPECT_EQ(l.IsWalkBlocked(1 * 32 + 20, 0), walls);
        EXPECT_EQ(l.IsSightBlocked(3 * 32 + 20, 0), walls);
        EXPECT_EQ(l.IsWalkBlocked(1 * 32 + 20, 1), false) << "one cell thick";
        // Left border closed, top border closed, right border joined.
        EXPECT_EQ(l.IsWalkBlocked(0, 100), walls);
        EXPECT_EQ(l.IsWalkBlocked(100, 255), walls);
        // A joined edge has no wall in either round, unlike the closed ones.
        EXPECT_EQ(l.IsWalkBlocked(255, 100), false);
    }
}

TEST(LevelTilesTest, ATileOfBlockColumnTwoTakesItsGridCells)
{
    // Grid cells of 2 units: B = 2, so tile 17 of a row lies in block column 2 at tile 1 and has the
    // grid columns 34 and 35.
    InlineLayoutData data("", 2.0f);
    int bc, br, ic, ir;
    // 17 = 2 * 8 + 1, hence block column 2 and inner column 1. With 2 cells to a tile it starts at
    // cell 17 * 2 = 34.
    Level::TileToBlock(17, 0, bc, br, ic, ir);
    EXPECT_EQ((std::vector<int>{bc, br, ic, ir}), (std::vector<int>{2, 0, 1, 0}));
    LayoutEnvironment env(kTileShaders);
    const int edges[4] = {0, 0, 0, 0};
    env.texts["Levels/Plain.ara"] = "2 Tiles/floor Tiles/wall\n1 closed\n0\n" +
                                    BlockText("w", 1.0f, 15, edges, false, 1, 7, 1);
    ScopedWorld scoped;
    PlainLevel plain(scoped.world);
    // Row 0 is also the bottom border. Border walls would block every cell tested below and hide
    // which ones the tile itself takes.
    plain.area.CanOpenEdges = true;
    plain.Build();
    // The range takes in the tiles on both sides, 32 to 33 and 36 to 37, so a wall shifted by a
    // cell or too wide fails.
    for (int x = 32; x <= 37; ++x)
        EXPECT_EQ(plain.level->IsWalkBlocked(x, 0), x == 34 || x == 35) << x;
}

TEST(LevelTilesTest, APositionTakesTheCellOfItsNearestGridPoint)
{
    InlineLayoutData data("");
    LayoutEnvironment env(kTileShaders);
    env.texts["Levels/Plain.ara"] = PlainAreaText();
    ScopedWorld scoped;
    PlainLevel plain(scoped.world);
    plain.area.CanOpenEdges = true;
    plain.Build();
    // Grid points lie half a cell in, so the nearest one is that of the cell holding the position.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 0}, {0.99f, 0},
                                           {1.0f, 1}, {1.51f, 1}, {36.0f, 36}, {255.9f, 255}};
    // The same value serves both axes, so column and row are held to one rule: 0.99 is still cell
    // 0 and 1.0 is already cell 1.
    for (const auto& [x, cell] : cases)
    {
        int gx, gy;
        EXPECT_EQ(scoped.world.PositionToGridCell(WorldPos2(0, x, x), gx, gy), 0) << x;
        EXPECT_EQ(gx, cell) << x;
        EXPECT_EQ(gy, cell) << x;
    }
    int gx, gy;
    // 256.2 lies past the right edge. A position that leaves the level with no neighbour there
    // gives -1 instead of a level number.
    EXPECT_EQ(scoped.world.PositionToGridCell(WorldPos2(0, 256.2f, 10.0f), gx, gy), -1) << "no neighbour";
    // The wall tile of block (1, 1) covers units 36 to 40: walk and sight tests agree on its edges.
    const std::pair<float, bool> walk[] = {{35.9f, false}, {36.0f, true}, {39.9f, true}, {40.0f, true},
                                           {43.9f, true},  {44.0f, false}};
    // The row at 37 crosses wall, water and floor in turn. Walking is blocked from 36 up to 44,
    // but sight only up to 40, where the water starts.
    for (const auto& [x, blocked] : walk)
    {
        EXPECT_EQ(scoped.world.IsWalkBlocked(WorldPos2(0, x, 37.0f)), blocked) << x;
        EXPECT_EQ(scoped.world.IsSightBlocked(WorldPos2(0, x, 37.0f)), blocked && x < 40.0f) << x;
    }
    EXPECT_TRUE(scoped.world.IsWalkBlocked(WorldPos2(7, 10.0f, 10.0f))) << "no such level";
    // The reach of 2 decides it: from 34.5 it extends to 36.5, past the wall's edge at 36, while
    // from 30.5 it ends at 32.5.
    EXPECT_TRUE(scoped.world.IsWalkBlockedWithin(WorldPos2(0, 34.5f, 37.0f), 2.0f));
    EXPECT_FALSE(scoped.world.IsWalkBlockedWithin(WorldPos2(0, 30.5f, 37.0f), 2.0f));
}

TEST(LevelTilesTest, CornerSharesAndRelativeWeightsComeFromTheVotes)
{
    std::vector<uint8_t> weights, shares;
    // A share is the layer's part of all votes: 2 of 4 gives 127.5, rounded to 128. A weight is
    // its part of the votes up to and including that layer: 2 of 2 is 255, 1 of 3 is 85 and 1 of 4
    // is 64.
    ComputeCornerBlend({2, 1, 1}, weights, shares);
    EXPECT_EQ(shares, (std::vector<uint8_t>{128, 64, 64}));
    EXPECT_EQ(weights, (std::vector<uint8_t>{255, 85, 64}));
    // The first layer has no votes, so its weight would be 0 divided by 0. It has to come out as
    // 0.
    ComputeCornerBlend({0, 4}, weights, shares);
    EXPECT_EQ(shares, (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(weights, (std::vector<uint8_t>{0, 255}));
}

TEST(LevelTilesTest, ASingleLayerRecordHasTheLayersOfItsShader)
{
    // Floor has two texture stages; nothing blends, so every tile keeps one shader of its own.
    const char* shaders = R"(
Tiles/floor { sort Tiles dontBlend { texture Textures/Tiles/floor } { texture Textures/Tiles/dirt } }
Tiles/wall { sort Tiles dontBlend BlocksCollision BlocksSight { texture Textures/Tiles/wall } }
Tiles/water { sort Tiles dontBlend BlocksCollision { texture Textures/Tiles/water } }
)";
    InlineLayoutData data("");
    LayoutEnvironment env(shaders);
    env.texts["Levels/Plain.ara"] = PlainAreaText();
    ShaderHandles handles;
    ShaderHandles* savedHandles = g_shaderHandles;
    // The global is switched before the level is built, as the records get their shaders during
    // the build. The inner block then ends the world while this table is still in place.
    g_shaderHandles = &handles;
    {
        ScopedWorld scoped;
        PlainLevel plain(scoped.world);
        plain.Build();
        struct Case
        {
            int column, row;
            const char* shader;
            size_t layers;
        };
        // Tiles (9, 9), (10, 9) and (11, 9): wall, water and floor.
        for (const Case& c : {Case{9, 9, "Tiles/wall.sdr", 1}, Case{10, 9, "Tiles/water.sdr", 1},
                              Case{11, 9, "Tiles/floor.sdr", 2}})
        {
            const TileRenderRecord* record = plain.level->GetTileRenderRecord(c.column, c.row);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->shader.GetName(), c.shader);
            for (int corner = 0; corner < TileRenderRecord::kCorners; ++corner)
            {
                // Sizes are asserted, not just expected, because the lines below index into both
                // lists.
                ASSERT_EQ(record->weights[corner].size(), c.layers) << c.shader;
                ASSERT_EQ(record->shares[corner].size(), c.layers) << c.shader;
                EXPECT_EQ(record->weights[corner][0], 255);
                EXPECT_EQ(record->shares[corner][0], 255);
                // Runs only for the floor, whose second texture stage still gets an entry, with a
                // share of 0.
                for (size_t k = 1; k < c.layers; ++k)
                    EXPECT_EQ(record->shares[corner][k], 0) << "only the first layer has votes";
            }
        }
    }
    g_shaderHandles = savedHandles;
}
