// The covenant step of 16 AI covenants that have all met and have money to trade with, over a game
// hour of one-second steps: pending offers counted down and sent again, and every diplomacy pass
// (its timer due each game minute) weighing a demand, an agreement or a gift toward each covenant.
// "tick_fraction": the average step's time as a fraction of the 50 ms tick (at most 1/100).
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
constexpr int kStepsPerHour = 3600;
constexpr float kStepSeconds = 1.0f;
constexpr int kStartingMoney = 5000;

void CovenantTradeStep(benchmark::State& state)
{
    BenchMerchantsAndBandits fixture(state, kCovenants);
    if (!fixture.Ready())
        return;
    BenchMetCovenants& scene = *fixture.scene;
    Game* game = scene.game.get();
    for (ActorCovenant* c : scene.all)
    {
        c->stats.Set(CovenantStat::Money, kStartingMoney);
        c->influencePools[0] = kStartingMoney;
    }
    double seconds = 0.0;
    long steps = 0;
    for (auto _ : state)
    {
        for (int step = 0; step < kStepsPerHour; ++step)
        {
            game->elapsed = GameTime::AddSeconds(game->elapsed, kStepSeconds);
            const bool minute = step % 60 == 0;
            const auto start = std::chrono::steady_clock::now();
            for (ActorCovenant* c : scene.all)
            {
                c->UpdatePendingOffers(kStepSeconds);
                if (minute)
                    for (ActorCovenant* other : scene.all)
                        if (other != c)
                            c->RunTradeStep(other);
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++steps;
        }
    }
    state.counters["tick_fraction"] = steps > 0 ? seconds / double(steps) / kTickSeconds : 0.0;
}
} // namespace

BENCHMARK(CovenantTradeStep)->Unit(benchmark::kMillisecond)->Iterations(1);
