// The upkeep and income of 16 covenants, each with eight guards in its house and trade routes to four
// others. "tick_fraction": the time of one pass over all 16 (GetIncome and PayUpkeep each) as a
// fraction of the 50 ms tick (the goal is at most 0.01).
#include "BenchCovenantGame.h"
#include "BenchStarterContent.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kCovenants = 16;
constexpr int kRoutes = 4;
constexpr int kHouse = BenchCovenantGame::kHouse;
constexpr int kPlentyOfMoney = 1000000000; // reset each pass, so upkeep never has to sell

void CovenantUpkeepAndIncome(benchmark::State& state)
{
    BenchStarterScope starter;
    if (const std::string missing = starter.Lacks({"CovenantBandits"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    BenchCovenantGame world(kCovenants);
    Game* game = world.game.get();
    std::vector<ActorCovenant*>& all = world.all;
    for (int i = 0; i < kCovenants; ++i)
    {
        ActorCovenant* c = all[std::size_t(i)];
        for (int slot = 0; slot < Covenant::kGuardSlots; ++slot)
        {
            auto* guard = new Item;
            guard->CachedValue = 100 + slot;
            guard->CachedGuardTax = 3;
            c->inventory->SetItem(kHouse, slot, guard, false, true);
        }
        c->influencePools[0] = 2000 + 100 * i;
    }
    for (int i = 0; i < kCovenants; ++i)
        for (int r = 1; r <= kRoutes; ++r)
        {
            const int other = (i + r) % kCovenants;
            all[std::size_t(i)]->SetTradeRouteAt(other, 1 + r % 5, game->elapsed);
        }
    for (ActorCovenant* c : all)
        c->RecalculateStats();
    double seconds = 0.0;
    int sum = 0;
    for (auto _ : state)
    {
        for (ActorCovenant* c : all)
            c->stats.Set(CovenantStat::Money, kPlentyOfMoney);
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* c : all)
        {
            sum += c->GetIncome();
            c->PayUpkeep();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}
BENCHMARK(CovenantUpkeepAndIncome)->Unit(benchmark::kMicrosecond);
} // namespace
