// The covenant stats recalculated for 16 covenants of 30 hired members each, every house holding four
// relics and a lifestone. "tick_fraction": the time of one pass over all 16 as a fraction of the
// 50 ms tick (the goal is at most 0.01).
#include "BenchCovenantGame.h"
#include "BenchStarterContent.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Builds a populated world once, outside the timing, then has every benchmark iteration call
// RecalculateStats on each covenant in turn. The loop itself changes no relic, member or lifestone
// between passes. A clock of its own sums the passes in seconds, from which the counter is worked
// out after the loop.
constexpr double kTickSeconds = 0.05;
constexpr int kCovenants = 16;
constexpr int kMembers = 30;
constexpr int kHouse = BenchCovenantGame::kHouse;

void CovenantRecalculateStats(benchmark::State& state)
{
    // Declared before the world, so it is destroyed after it.
    BenchStarterScope starter;
    if (const std::string missing = starter.Lacks({"CovenantBandits"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    std::vector<std::unique_ptr<Entity>> stones; // outlive the game, as its covenants point at them
    BenchCovenantGame world(kCovenants);
    Game* game = world.game.get();
    std::vector<ActorCovenant*>& all = world.all;
    for (ActorCovenant* c : all)
    {
        // Sized up front because the member loop below writes its records by index.
        c->recruitSlots.assign(kMembers, nullptr);
        for (int r = 0; r < Covenant::kRelicSlots; ++r)
        {
            auto* relic = new Item;
            relic->CovenantMults[std::size_t(CovenantMultiplier::Taxes)] = 1.1f;
            // Relics sit behind the guards in the house, so their slots start at kGuardSlots, not
            // 0.
            c->inventory->SetItem(kHouse, Covenant::kGuardSlots + r, relic, false, true);
        }
        for (int m = 0; m < kMembers; ++m)
        {
            auto* actor = new Actor;
            // Members differ by index: health runs from 50 to 79, defense from 0 to 29 and armor
            // from 0 to 58.
            actor->maxHealth = actor->health = 50 + m;
            actor->stats.Set(CharacterStat::Defense, m);
            actor->stats.Set(CharacterStat::Armor, 2 * m);
            game->AddEntity(actor, 0, true);
            auto* record = new Recruit;
            record->AttachActor(actor, true);
            c->recruitSlots[std::size_t(m)] = record;
        }
        stones.push_back(std::make_unique<Entity>());
        stones.back()->maxHealth = stones.back()->health = 100;
        c->lifestone = SafePointer(stones.back().get());
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* c : all)
            c->RecalculateStats();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read after the clock has stopped, so it adds nothing to the sum.
        benchmark::DoNotOptimize(all.front()->lifestoneRegenPerMinute);
    }
    // The mean pass over the tick: 0.0005 s per pass gives 0.0005 / 0.05 = 0.01. With no
    // iterations it is 0 instead of a division by zero.
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
    // Lets go of the lifestones while both they and the covenants still exist.
    for (ActorCovenant* c : all)
        c->lifestone = SafePointer();
}
BENCHMARK(CovenantRecalculateStats)->Unit(benchmark::kMicrosecond);
} // namespace
