// The covenant step of a server tick: 16 AI covenants that have all met, their diplomacy running.
// "tick_fraction": the step's time as a fraction of the 50 ms tick it belongs to (at most 0.01).
#include "BenchMetCovenants.h"
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Entity.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kCovenants = 16;

void CovenantStep(benchmark::State& state)
{
    BenchMerchantsAndBandits fixture(state, kCovenants);
    if (!fixture.Ready())
        return;
    BenchMetCovenants& scene = *fixture.scene;
    Game* game = scene.game.get();
    const std::vector<ActorCovenant*>& all = scene.all;
    double seconds = 0.0;
    for (auto _ : state)
    {
        game->elapsed = GameTime::AddSeconds(game->elapsed, float(kTickSeconds));
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* c : all)
            c->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}
} // namespace

BENCHMARK(CovenantStep)->Unit(benchmark::kMicrosecond);
