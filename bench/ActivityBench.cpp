// Town life on the starter content: 300 villagers in the town slots of one open level, each thinking
// of an activity every half second (the starter content waits far longer), happy enough to take one
// up often, with a player among them. "tick_fraction": one tick of the game, as a fraction of the
// 50 ms the tick stands for; it must stay at or below 1/20. "busy": villagers at an activity, on average.
#include "BenchActorWorld.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kVillagers = 300;
constexpr int kWarmUpTicks = 20;
constexpr float kThinkSeconds = 0.5f;

void TownActivities(benchmark::State& state)
{
    BenchActorWorld bench;
    const char* types[] = {"MonsterVillager"};
    if (const std::string missing = bench.Lacks(types); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    bench.AddSturdyPlayer();
    std::vector<Actor*> villagers;
    for (int i = 0; i < kVillagers; ++i)
    {
        Actor* a = bench.NewActor("MonsterVillager", 100.0f + float(i % 20) * (w - 200.0f) / 20.0f,
                                  100.0f + float(i / 20) * (h - 200.0f) / 15.0f);
        a->SetGuardPosition(a->position);
        a->idleDistance = 2.0f * w;
        bench.game->AddEntity(a, 0, false);
        bench.game->townNpcs.emplace_back();
        bench.game->townNpcs.back() = a;
        a->SetStat(CharacterStat::Happiness, 60);
        for (BehaviorBase* b : a->behaviors)
            if (auto* activity = dynamic_cast<BehaviorActivity*>(b))
                activity->activityTime = kThinkSeconds;
        villagers.push_back(a);
    }
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
        bench.game->Update(float(kTickSeconds));
    double seconds = 0.0;
    double busy = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Actor* a : villagers)
            if (a->currentBehavior && a->currentBehavior->GetType() == ActorBehavior::Activity)
                busy += 1.0;
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["busy"] = busy / n;
}
BENCHMARK(TownActivities)->Unit(benchmark::kMicrosecond)->Iterations(300);
} // namespace
