// Generating the starter "World" at each size, as the server does for a new world and the client
// when it joins. The counter "ticks" is the time of one generation in 50 ms server ticks.
#include "BenchStarterContent.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr double kTickSeconds = 0.05; // one fixed server tick

void GenerateStarterWorld(benchmark::State& state, const char* size)
{
    BenchStarterScope starter;
    World world;
    int32_t seed = 1;
    int levels = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        world.worldSeed = seed;
        world.secondSeed = seed * 7 + 3;
        world.requestedWorldSizeId = -1;
        const auto start = std::chrono::steady_clock::now();
        world.Generate("World", size, 0, 0, 0);
        world.secretSeed = seed;
        world.CreateSecretLevels();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        levels = world.LevelCount();
        ++seed;
    }
    state.counters["levels"] = levels;
    state.counters["ticks"] = seconds / double(state.iterations()) / kTickSeconds;
}
BENCHMARK_CAPTURE(GenerateStarterWorld, Tiny, "Tiny")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateStarterWorld, Small, "Small")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateStarterWorld, Standard, "Standard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateStarterWorld, Large, "Large")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GenerateStarterWorld, Huge, "Huge")->Unit(benchmark::kMillisecond);
} // namespace
