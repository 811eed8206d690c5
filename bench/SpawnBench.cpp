// Level population on the starter content: every block of the first wild level of the world "World"
// filled as players coming near would fill it (monsters with their rarities and enhancements, level
// objects), then emptied again for the next round.
// "tick_fraction": one whole level's population (monsters, chests, ground traps, objects) as a fraction
// of the 50 ms tick; it must stay at or below 1/5. "spawned": entities made per population, on average.
// BM_GroundTrapsTick: one tick of 200 ground traps watching for players on one level, as a fraction of
// the tick; it must stay at or below 1/100.
#include "BenchStartedWorld.h"
#include "content/ResourceManager.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/entities/TrapGround.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/LevelGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kLevel = 1;

struct SpawnBenchWorld : BenchStartedWorld
{
    SpawnBenchWorld() : BenchStartedWorld({kLevel, -1, false}) {}

    int Clear() { return ClearLevel(kLevel); }
};

void BM_PopulateStarterLevel(benchmark::State& state)
{
    SpawnBenchWorld w;
    if (!w.started || !g_world->IsLevelGenerated(kLevel))
    {
        state.SkipWithError("the starter world did not start");
        return;
    }
    w.Clear();
    double seconds = 0.0;
    double spawned = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (int block = 0; block < g_gameData->BlocksPerLevel; ++block)
            w.spawns.PopulateLevel(kLevel, block, false, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        spawned += w.Clear();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["tick_fraction"] = rounds > 0 ? seconds / rounds / kTickSeconds : 0.0;
    state.counters["spawned"] = rounds > 0 ? spawned / rounds : 0.0;
}
BENCHMARK(BM_PopulateStarterLevel)->Unit(benchmark::kMillisecond);

void BM_GroundTrapsTick(benchmark::State& state)
{
    constexpr int kTraps = 200;
    constexpr int kPerRow = 20;
    SpawnBenchWorld w;
    if (!w.started || !g_world->IsLevelGenerated(kLevel))
    {
        state.SkipWithError("the starter world did not start");
        return;
    }
    w.Clear();
    // The player stands on the level, out of every trap's reach: each trap looks and finds nobody.
    const float width = float(g_gameData->LevelTileWidth) * g_gameData->TileSize;
    const float height = float(g_gameData->LevelTileHeight) * g_gameData->TileSize;
    w.player->SetPosition(WorldPos2(kLevel, width - 10.0f, height - 10.0f));
    std::vector<TrapGround*> traps;
    for (int i = 0; i < kTraps; ++i)
    {
        const WorldPos2 at(kLevel, 100.0f + 40.0f * float(i % kPerRow), 100.0f + 40.0f * float(i / kPerRow));
        if (auto* trap = dynamic_cast<TrapGround*>(
                w.spawns.CreateLevelObjectFromEntry("TrapSpikes", at, "", 0.0f, false, false)))
            traps.push_back(trap);
    }
    if (int(traps.size()) != kTraps)
    {
        state.SkipWithError("the ground traps could not be placed");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        for (TrapGround* trap : traps)
            trap->Update(static_cast<float>(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double rounds = double(state.iterations());
    state.counters["tick_fraction"] = rounds > 0 ? seconds / rounds / kTickSeconds : 0.0;
}
BENCHMARK(BM_GroundTrapsTick)->Unit(benchmark::kMicrosecond);
} // namespace
