#include "client/GameClient.h"

#include "client/EntityClient.h"
#include "content/Database.h"
#include "content/ResourceManager.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameData.h"
#include "support/FakeLocalPlayer.h"
#include "support/OpenLevelLayout.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"

#include <gtest/gtest.h>

namespace
{
// One open level of 128 x 128 cells of 10 units with the player at (500, 500), grid cell (50, 50).
class GameClientSightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_gameData = new GameData();
        GameData& g = *g_gameData;
        g.GridSize = g.GridWidth = g.GridHeight = 10.0f;
        g.TileSize = 40.0f;
        g.LevelTileWidth = g.LevelTileHeight = 32;
        g.GridCellsPerLevelX = g.GridCellsPerLevelY = 128;
        g.BlocksPerLevelX = g.BlocksPerLevelY = 4;
        g.BlocksPerLevel = 16;
        g.BlockTileWidth = g.BlockTileHeight = 8;
        g.ShowLineOfSightEntities = g.ShowLineOfSightLighting = true;
        level = world.NewLevel();
        world.AppendLevel(level);
        servertest::GiveOpenLayout(level);
        g_world = &world;
        player = new EntityClient;
        player->entityId = 1;
        player->position = WorldPos2(0, 500.0f, 500.0f);
        game.SetEntity(1, player);
        local.entity = player;
        game.SetLocalPlayer(&local);
    }
    void TearDown() override
    {
        game.SetLocalPlayer(nullptr);
        g_world = nullptr;
        delete g_gameData;
        g_gameData = nullptr;
    }
    void BlockColumn(int x, int y0, int y1)
    {
        const int cellsX = CurrentLevelGeometry().cellsX;
        for (int y = y0; y <= y1; ++y)
            level->layout->sightBlocked[std::size_t(x + y * cellsX)] = true;
    }
    // The grid bit of the cell dx, dy from the centre.
    bool Hidden(const GameClient::SightGrid& grid, int dx, int dy) const
    {
        return grid[std::size_t((24 + dy) * GameClient::kSightGridCells + 24 + dx)];
    }

    World world;
    Level* level = nullptr;
    GameClient game;
    EntityClient* player = nullptr;
    FakeLocalPlayer local;
};

// A wall three cells east: the cells behind it are hidden, but light reaches the first one of each ray.
// A position is seen when any cell of the 3 x 3 block around it is; 26 cells off lies outside the grid.
TEST_F(GameClientSightTest, AWallHidesWhatLiesBehindItAndTheGridEndsAt25Cells)
{
    BlockColumn(53, 30, 70);
    game.UpdateSightGrids();
    ASSERT_EQ(game.m_sightGrids.entities.size(), 2401u);
    EXPECT_FALSE(Hidden(game.m_sightGrids.entities, 3, 0)) << "the wall cell itself";
    EXPECT_TRUE(Hidden(game.m_sightGrids.entities, 4, 0));
    EXPECT_FALSE(Hidden(game.m_sightGrids.lighting, 4, 0));
    EXPECT_TRUE(Hidden(game.m_sightGrids.lighting, 5, 0));
    struct Case
    {
        float x, y;
        bool seen;
    } cases[] = {
        {560.0f, 500.0f, false}, // behind the wall
        {540.0f, 500.0f, true},  // next to it: the wall's own cell is in its block
        {250.0f, 500.0f, true},  // 25 cells west, open ground
        {240.0f, 500.0f, false}, // 26 cells west
        {500.0f, 760.0f, false}, // 26 cells south
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(game.IsPlayerInLineOfSight(WorldPos2(0, c.x, c.y)), c.seen) << c.x << ", " << c.y;
        EXPECT_EQ(game.GetSightFactor(WorldPos2(0, c.x, c.y), false), c.seen ? 1.0f : 0.0f) << c.x << ", " << c.y;
    }
    EXPECT_EQ(game.GetSightFactor(WorldPos2(0, 550.0f, 500.0f), true), 1.0f) << "lit: its block holds the lit cell";
    EXPECT_EQ(game.GetSightFactor(WorldPos2(0, 550.0f, 500.0f), false), 0.0f);

    // Without the entity rule everything is seen, for the lighting too.
    g_gameData->ShowLineOfSightEntities = false;
    EXPECT_EQ(game.GetSightFactor(WorldPos2(0, 560.0f, 500.0f), true), 1.0f);
    EXPECT_TRUE(game.IsPlayerInLineOfSight(WorldPos2(0, 900.0f, 500.0f)));
}

// A solid sight blocker hides what lies behind it; a change of an entity that blocks nothing leaves the
// grids alone, and the grids are rebuilt only when the player moves or a blocker changed.
TEST_F(GameClientSightTest, SightBlockersMarkTheGridsDirty)
{
    game.UpdateSightGrids();
    EXPECT_FALSE(Hidden(game.m_sightGrids.entities, 6, 0));
    auto* crate = new EntityClient;
    crate->entityId = 2;
    crate->position = WorldPos2(0, 530.0f, 500.0f);
    crate->radius = 5.0f;
    game.SetEntity(2, crate);
    game.MarkSightDirty(crate);
    EXPECT_FALSE(game.m_sightDirty);
    crate->blocksSight = true;
    game.MarkSightDirty(crate);
    EXPECT_TRUE(game.m_sightDirty);
    game.UpdateSightGrids();
    EXPECT_FALSE(game.m_sightDirty);
    EXPECT_TRUE(Hidden(game.m_sightGrids.entities, 6, 0));
    EXPECT_FALSE(Hidden(game.m_sightGrids.entities, -6, 0));

    // The player steps: the old pair moves to the previous centre and the new one is built.
    player->position = WorldPos2(0, 500.0f, 600.0f);
    game.UpdateSightGrids();
    EXPECT_TRUE(WorldPos2::Equals(game.m_previousSightCentre, WorldPos2(0, 500.0f, 500.0f)));
    EXPECT_TRUE(Hidden(game.m_previousSightGrids.entities, 6, 0));
    EXPECT_FALSE(Hidden(game.m_sightGrids.entities, 6, 0));
}

// The own mirror stands nowhere (level -1) for part of a frame, walked towards its record's empty
// position: the grids keep their centre and a position behind the wall stays hidden, not half seen.
TEST_F(GameClientSightTest, AMirrorStandingNowhereKeepsTheCentreAndWhatItHides)
{
    BlockColumn(53, 30, 70);
    game.UpdateSightGrids();
    player->position = WorldPos2(0, 500.0f, 520.0f);
    game.UpdateSightGrids(); // a step: the previous centre differs from the current one
    player->position = WorldPos2(-1, 0.0f, 0.0f);
    game.UpdateSightGrids();
    EXPECT_TRUE(WorldPos2::Equals(game.m_sightCentre, WorldPos2(0, 500.0f, 520.0f)));
    EXPECT_EQ(game.GetSightFactor(WorldPos2(0, 560.0f, 520.0f), false), 0.0f);
    EXPECT_EQ(game.GetSightFactor(WorldPos2(0, 450.0f, 520.0f), false), 1.0f);
}

const char* const kMapDrawers = R"(
PillarMarble
{
	Type Object
	AlwaysUseMapShader 1
	UseDefaultMapShader 0
	MapShader Textures/marble.tga
}
PillarSlate
{
	Type Object
	AlwaysUseMapShader 1
	UseDefaultMapShader 0
	MapShader Textures/slate.tga
}
Crate
{
	Type Object
	MapShader Textures/crate.tga
}
)";

// Entities that draw on the map shade the tiles within 4 units of a tile's point; of two there, the
// first in the entity list wins, and one that does not draw on the map gives nothing.
TEST_F(GameClientSightTest, TheFirstMapDrawingEntityShadesItsTile)
{
    gamedatatest::ScopedDatabase entries({{"objects.gdb", kMapDrawers, -1}});
    // The fixture's game data (tiles of 40, grid of 10) stays; the database's scope deletes it.
    ResourceManager manager;
    g_resourceManager = &manager;
    auto add = [&](int id, const char* entry, float x, float y) {
        auto* e = new EntityClient;
        e->entityId = id;
        e->position = WorldPos2(0, x, y);
        e->SetEntry(g_database->FindEntry(entry));
        game.SetEntity(id, e);
    };
    add(3, "Crate", 90.0f, 90.0f);
    add(4, "PillarSlate", 92.0f, 90.0f);
    add(5, "PillarMarble", 90.0f, 91.0f);
    // Tile (2, 2) has its point at (90, 90).
    const ResourceHandle shader = game.GetMapShaderAt(0, 2, 2);
    EXPECT_EQ(shader.GetName(), "Textures/slate.tga");
    EXPECT_FALSE(game.GetMapShaderAt(0, 5, 5).IsValid());
    game.RemoveAllEntities();
    game.m_mapShaderCache.clear();
    g_resourceManager = nullptr;
}
} // namespace
