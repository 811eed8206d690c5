// The AI step of 16 met AI covenants, four of them raiding another: the raid checks, the outing step,
// the paced diplomacy pass, the beacon and the agreements about third covenants, once per tick.
// "tick_fraction": the step's time as a fraction of the 50 ms tick (at most 1/50).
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
constexpr float kTick = 0.05f;
constexpr int kCovenants = 16;
constexpr int kRaiders = 4;

void CovenantRaidStep(benchmark::State& state)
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
        for (int i = 0; i < kRaiders; ++i)
        {
            ActorCovenant* raider = all[std::size_t(i)];
            const int target = all[std::size_t(kCovenants - 1 - i)]->index;
            raider->raidTarget = target;
            raider->SetRelationState(target, CovenantTreaty::Raid);
        }
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* c : all)
            c->Update(kTick);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game->elapsed = GameTime::AddSeconds(game->elapsed, kTick);
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / double(kTick) : 0.0;
}
} // namespace

BENCHMARK(CovenantRaidStep)->Unit(benchmark::kMicrosecond);
