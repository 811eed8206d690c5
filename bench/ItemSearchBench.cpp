// Item searches on the starter content: 20 searches queued over 100 stocked town vendors, worked on
// as the game does, one budgeted slice of the front search a tick.
// "tick_fraction": one tick's search work as a fraction of the 50 ms tick; it must stay at or below
// 1/100.
#include "BenchTownWorld.h"
#include "content/Database.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kVendors = 100;
constexpr int kSearches = 20;

struct SearchBenchWorld : BenchTownWorld
{
    SearchBenchWorld()
    {
        const char* types[] = {"MonsterTownWeaponsmith", "MonsterTownArmorer", "MonsterTownMerchant"};
        for (int i = 0; i < kVendors; ++i)
        {
            Actor* actor = spawns.CreateMonster(g_gameData->FindMonsterType(types[i % 3]), 0, 5, 0, false, false, 0,
                                                nullptr);
            auto* vendor = dynamic_cast<Vendor*>(actor);
            if (!vendor)
            {
                delete actor;
                continue;
            }
            vendor->position = WorldPos2(0, 200.0f + float(i % 10) * 40.0f, 200.0f + float(i / 10) * 40.0f);
            game->AddEntity(vendor, 0, false);
            vendor->PrepareForCustomer(player);
            ++vendors;
        }
    }

    void Queue()
    {
        DatabaseEntry* wanted = g_database->FindEntry("ItemSword");
        for (int i = 1; i <= kSearches; ++i)
            game->QueueItemSearch(wanted, player, i, nullptr);
    }

    int vendors = 0;
};

void ItemSearches(benchmark::State& state)
{
    SearchBenchWorld w;
    if (w.vendors != kVendors)
    {
        state.SkipWithError("the starter content lacks the town vendors");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        if (w.game->itemSearches.empty())
            w.Queue();
        const auto t0 = std::chrono::steady_clock::now();
        w.game->UpdateItemSearches();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The searcher's client is not connected: its lines are not kept.
    }
    const double rounds = double(state.iterations());
    state.counters["tick_fraction"] = rounds > 0 ? seconds / rounds / kTickSeconds : 0.0;
}
BENCHMARK(ItemSearches)->Unit(benchmark::kMicrosecond);
} // namespace
