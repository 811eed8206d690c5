// The line-of-sight rebuild after the player takes a step: both grid pairs around the old and the new
// centre, 192 rays each, over an open level with walls and 40 sight-blocking crates among 400 other
// entities. The goal is at most 1/16 of a 60 Hz frame ("frame_share" is the time over that budget).
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "gamedata/GameData.h"
#include "tests/support/FakeLocalPlayer.h"
#include "tests/support/OpenLevelLayout.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Swaps in its own global game data and world, builds a walled level with a 20 by 20 block of
// entities, and times sight grid updates as the player steps back and forth. The level, client and
// player live in an inner scope that ends before the saved globals return. Only the update call
// counts towards the reported share.
constexpr double kFrameBudget = 1.0 / 60.0 / 16.0;

void BM_SightGridRebuild(benchmark::State& state)
{
    GameData* savedData = g_gameData;
    World* savedWorld = g_world;
    g_gameData = new GameData();
    GameData& g = *g_gameData;
    g.GridSize = g.GridWidth = g.GridHeight = 10.0f;
    g.TileSize = 40.0f;
    // These sizes must agree: 64 tiles of 40 units span 2560, which is 256 cells of 10, and 4
    // blocks of 16 tiles.
    g.LevelTileWidth = g.LevelTileHeight = 64;
    g.GridCellsPerLevelX = g.GridCellsPerLevelY = 256;
    g.BlocksPerLevelX = g.BlocksPerLevelY = 4;
    g.BlocksPerLevel = 16;
    g.BlockTileWidth = g.BlockTileHeight = 16;
    g.ShowLineOfSightEntities = g.ShowLineOfSightLighting = true;
    {
        World world;
        Level* level = world.NewLevel();
        world.AppendLevel(level);
        servertest::GiveOpenLayout(level);
        const int cellsX = CurrentLevelGeometry().cellsX;
        for (int x = 0; x < cellsX; x += 7)
            for (int y = 0; y < cellsX; y += 3)
                level->layout->sightBlocked[std::size_t(x + y * cellsX)] = (x + y) % 5 != 0;
        g_world = &world;
        GameClient game;
        FakeLocalPlayer player;
        for (int i = 0; i < 400; ++i)
        {
            auto* e = new EntityClient;
            e->entityId = i;
            e->position = WorldPos2(0, 1000.0f + float(i % 20) * 30.0f, 1000.0f + float(i / 20) * 30.0f);
            e->radius = 5.0f;
            e->blocksSight = i % 10 == 0;
            game.SetEntity(i, e);
        }
        // Entity 210 stands mid-block at (1300, 1300). As a multiple of ten it was made a blocker,
        // so that is cleared.
        player.entity = game.GetEntity(210);
        player.entity->blocksSight = false;
        game.SetLocalPlayer(&player);
        using Clock = std::chrono::steady_clock;
        double seconds = 0.0;
        float step = 1.0f;
        for (auto _ : state)
        {
            player.entity->position.x += step;
            // Alternating between 1300 and 1301 moves the player every round without drifting.
            step = -step;
            const Clock::time_point start = Clock::now();
            game.UpdateSightGrids();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            benchmark::DoNotOptimize(game.m_sightGrids.entities);
        }
        const double perRebuild = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
        state.counters["frame_share"] = perRebuild / kFrameBudget;
        // The player is destroyed before the game, being declared later, so it is detached first.
        game.SetLocalPlayer(nullptr);
    }
    delete g_gameData;
    g_gameData = savedData;
    g_world = savedWorld;
}
BENCHMARK(BM_SightGridRebuild)->Unit(benchmark::kMicrosecond);
} // namespace
