// The diplomacy pass of 16 AI covenants that have all met, every timer due at once: drift, fear,
// treaties, compliments, insults, spies, quests and corruption.
// "tick_fraction": the pass's time as a fraction of the 50 ms tick (at most 1/20).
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

void CovenantDiplomacyPass(benchmark::State& state)
{
    BenchMerchantsAndBandits fixture(state, kCovenants);
    if (!fixture.Ready())
        return;
    BenchMetCovenants& scene = *fixture.scene;
    Game* game = scene.game.get();
    const std::vector<ActorCovenant*>& all = scene.all;
    game->elapsed = GameTime::AddSeconds(game->elapsed, 3600.0f);
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (ActorCovenant* c : all)
        {
            c->diplomacyTimer.armed = true;
            c->diplomacyTimer.remaining = 0.0f;
        }
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* c : all)
            c->RunDiplomacyPass();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}
} // namespace

BENCHMARK(CovenantDiplomacyPass)->Unit(benchmark::kMicrosecond)->Iterations(300);
