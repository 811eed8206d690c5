// A new world of the largest starter size, created as the server does on "New Game" (generation,
// level states, modifiers, gates, star systems, stashes and covenants), and the saving of its world
// file, then the loading of that file. The counters are the times in 50 ms server ticks:
// "create_ticks", "save_ticks" and "load_ticks".
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"

#include "core/MessageBuffer.h"
#include "server/Game.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kTickSeconds = 0.05; // one fixed server tick

void CreateAndSaveWorld(benchmark::State& state)
{
    BenchStarterScope starter;
    BenchServerClasses server;
    UserVarSystem& vars = server.vars;
    vars.FindOrCreate("WorldSize", "5")->SetInt(5); // Huge
    vars.FindOrCreate("WorldTime", "3")->SetInt(3);
    World world;
    g_world = &world;
    auto game = std::make_unique<Game>();
    g_game = game.get();

    Game::NewWorldSettings settings;
    settings.monsterLevel = 1;
    settings.covenantStartingLevel = 1;
    settings.covenantCount = 3;
    settings.worldName = "World";
    double createSeconds = 0.0, saveSeconds = 0.0, loadSeconds = 0.0;
    bool loaded = true;
    int levels = 0, size = 0;
    for (auto _ : state)
    {
        game->Stop();
        const auto start = std::chrono::steady_clock::now();
        game->CreateWorld(settings);
        const auto created = std::chrono::steady_clock::now();
        MessageBuffer buffer;
        game->WriteWorld(buffer, Game::kWorldFileVersion);
        benchmark::DoNotOptimize(buffer.Data());
        const auto saved = std::chrono::steady_clock::now();
        game->Stop();
        MessageBuffer file;
        file.data = buffer.data;
        const auto loadStart = std::chrono::steady_clock::now();
        loaded = game->ReadWorld(file, "chars/Bench.wld", false) && loaded;
        const auto loadEnd = std::chrono::steady_clock::now();
        createSeconds += std::chrono::duration<double>(created - start).count();
        saveSeconds += std::chrono::duration<double>(saved - created).count();
        loadSeconds += std::chrono::duration<double>(loadEnd - loadStart).count();
        levels = world.LevelCount();
        size = buffer.Size();
    }
    state.counters["levels"] = levels;
    state.counters["file_bytes"] = size;
    state.counters["create_ticks"] = createSeconds / double(state.iterations()) / kTickSeconds;
    state.counters["save_ticks"] = saveSeconds / double(state.iterations()) / kTickSeconds;
    state.counters["load_ticks"] = loadSeconds / double(state.iterations()) / kTickSeconds;
    if (!loaded)
        state.SkipWithError("the saved world did not load");
    game.reset();
    g_game = nullptr;
    g_world = nullptr;
}
BENCHMARK(CreateAndSaveWorld)->Unit(benchmark::kMillisecond);
} // namespace
