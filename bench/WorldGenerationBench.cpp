// Generating the starter "World" at each size, as the server does for a new world and the client
// when it joins. The counter "ticks" is the time of one generation in 50 ms server ticks.
#include "content/Database.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "platform/SdlFileSystem.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace
{
constexpr double kTickSeconds = 0.05; // one fixed server tick

// The starter content, loaded once for every size.
struct StarterContent
{
    StarterContent()
    {
        data = (std::filesystem::temp_directory_path() / "lifestone-bench-world").string();
        FileSystem::Install(new SdlFileSystem(LIFESTONE_BINARY_DIR, data), "Assets");
        g_fileSystem->MountArchives();
        g_colorTable = &colors;
        g_random = &random;
        g_database = new Database();
        g_database->Load();
        GameData::Create();
        g_nameGenerator = &names;
    }
    std::string data;
    ColorTable colors;
    Random random;
    NameGenerator names;
};

void GenerateStarterWorld(benchmark::State& state, const char* size)
{
    static StarterContent content;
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
