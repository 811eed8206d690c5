// The use-object behaviour's share of the server tick on the starter content: 1,000 flickering torches
// on one open level and 100 magpies among them that look for coins and lit torches at their own search
// pauses (the starter "SenseTime"s), walk to a torch and put it out; torches put out burn again at
// once, so a search always has hundreds of candidates to weigh.
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; it must stay
// at or below 1/50. "using": the magpies running UseObject in a tick, on average.
#include "BenchActorWorld.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/entities/Torch.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kTorches = 1000;
constexpr int kTorchesPerRow = 50;
constexpr int kUsers = 100;
constexpr int kUsersPerRow = 10;
constexpr int kWarmUpTicks = 100; // past the first searches of every magpie

void UseObjectTorches(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterMagpie", "ObjectTorchFlicker"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    bench.AddSturdyPlayer();

    DatabaseEntry* torchEntry = g_database->FindEntry("ObjectTorchFlicker");
    std::vector<Torch*> torches;
    for (int i = 0; i < kTorches; ++i)
    {
        auto* torch = new Torch;
        torch->SetEntry(torchEntry);
        torch->position = WorldPos2(0, w * (float(i % kTorchesPerRow) + 0.5f) / float(kTorchesPerRow),
                                    h * (float(i / kTorchesPerRow) + 0.5f) / float(kTorches / kTorchesPerRow));
        torch->SetGridPosition(torch->position);
        bench.game->AddEntity(torch, 0, true);
        torches.push_back(torch);
    }
    std::vector<Actor*> users;
    for (int i = 0; i < kUsers; ++i)
    {
        Actor* a = BenchActorWorld::NewActor("MonsterMagpie", w * (float(i % kUsersPerRow) + 0.5f) / kUsersPerRow,
                                             h * (float(i / kUsersPerRow) + 0.5f) / float(kUsers / kUsersPerRow));
        a->SetGuardPosition(a->position);
        a->idleDistance = 2.0f * w; // awake wherever it stands
        bench.game->AddEntity(a, 0, false);
        users.push_back(a);
    }
    auto relight = [&] {
        for (Torch* torch : torches)
            if (!torch->lit)
                torch->SetLit(true);
    };
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
    {
        relight();
        bench.game->Update(float(kTickSeconds));
    }
    double seconds = 0.0;
    double using_ = 0.0;
    for (auto _ : state)
    {
        relight();
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Actor* a : users)
            using_ += a->currentBehavior && a->currentBehavior->GetType() == ActorBehavior::UseObject ? 1.0 : 0.0;
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["using"] = using_ / n;
}
BENCHMARK(UseObjectTorches)->Unit(benchmark::kMicrosecond);
} // namespace
