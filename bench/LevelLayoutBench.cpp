// Building one level's layout and its whole collision grid, per generator, as a server does when a
// player or monster first needs a level. The counter "tick_fraction" is the time of one build in
// 50 ms server ticks; a build must stay well inside a tick.
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/ResourceManager.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05; // one fixed server tick

void BuildStarterLevel(benchmark::State& state, const char* areaName)
{
    BenchStarterScope starter;
    BenchUserVars vars; // the settings that loading the area reads
    ResourceManager manager; // without a loader thread: files load on the calling thread
    g_resourceManager = &manager;
    {
        World world;
        world.RegisterAreaResourceType();
        world.worldSeed = 5;
        world.secondSeed = 7;
        world.Generate("World", "Standard", 0, 0, 0);
        int index = -1;
        for (int i = 0; i < world.LevelCount() && index < 0; ++i)
            if (Level* l = world.GetLevel(i); l && l->area && l->area->Entry && l->area->Entry->Name() == areaName)
                index = i;
        Level* level = world.GetLevel(index);
        if (!level)
        {
            state.SkipWithError("area not placed in the starter world");
        }
        else
        {
            // The files load once (the outdoor builder reads the neighbours' too); the benchmark
            // measures generation and collision.
            level->Acquire(0);
            level->CompleteLayout();
            std::vector<ResourceHandle> keep(std::begin(level->Layout()->areaHandles),
                                             std::end(level->Layout()->areaHandles));
            level->Release(0);
            double seconds = 0.0;
            int32_t seed = 1;
            const int blocksX = g_gameData->BlocksPerLevelX;
            const int blocksY = g_gameData->BlocksPerLevelY;
            for (auto _ : state)
            {
                level->seed = seed++;
                const auto start = std::chrono::steady_clock::now();
                level->Acquire(0);
                level->CompleteLayout();
                for (int r = 0; r < blocksY; ++r)
                    for (int c = 0; c < blocksX; ++c)
                        level->BuildBlockCollision(c, r);
                benchmark::DoNotOptimize(level->IsWalkBlocked(100, 100));
                level->Release(0);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
        }
    }
    manager.Stop();
    g_resourceManager = nullptr;
}
BENCHMARK_CAPTURE(BuildStarterLevel, Normal, "AreaHomeTown")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildStarterLevel, Cave, "AreaCaves")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildStarterLevel, Dungeon, "AreaCrypt")->Unit(benchmark::kMillisecond);
// The costliest generator: block sources blended from the eight neighbours, then the path between the
// border openings and the fill around it, retried while a cell fits no block.
BENCHMARK_CAPTURE(BuildStarterLevel, Outdoor, "AreaForest")->Unit(benchmark::kMillisecond);
} // namespace
