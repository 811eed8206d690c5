// Vendor restocking on the starter content: 100 stocked vendors (weaponsmiths, armorers, merchants and
// guard sellers, in turn) whose restock timers all run out in the same tick, each regenerating one
// slot as a restock, and their market money paid out.
// "tick_fraction": that tick's restocking as a fraction of the 50 ms tick; it must stay at or below
// 1/10. "full_restock_ms": one first stocking of all 100 vendors (every slot), for reference.
#include "BenchTownWorld.h"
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

struct VendorBenchWorld : BenchTownWorld
{
    VendorBenchWorld()
    {
        const char* types[] = {"MonsterTownWeaponsmith", "MonsterTownArmorer", "MonsterTownMerchant",
                               "MonsterTownGuard"};
        for (int i = 0; i < kVendors; ++i)
        {
            Actor* actor = spawns.CreateMonster(g_gameData->FindMonsterType(types[i % 4]), 0, 5, 0, false, false, 0,
                                                nullptr);
            auto* vendor = dynamic_cast<Vendor*>(actor);
            if (!vendor)
            {
                delete actor;
                continue;
            }
            vendor->position = WorldPos2(0, 200.0f + float(i % 10) * 40.0f, 200.0f + float(i / 10) * 40.0f);
            game->AddEntity(vendor, 0, false);
            vendors.push_back(vendor);
        }
    }

    std::vector<Vendor*> vendors;
};

void VendorRestock(benchmark::State& state)
{
    VendorBenchWorld w;
    if (int(w.vendors.size()) != kVendors)
    {
        state.SkipWithError("the starter content lacks the town vendors");
        return;
    }
    const auto full0 = std::chrono::steady_clock::now();
    for (Vendor* vendor : w.vendors)
        vendor->PrepareForCustomer(w.player);
    const double full = std::chrono::duration<double>(std::chrono::steady_clock::now() - full0).count();
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        // Every vendor's restock timer ran out this tick.
        for (Vendor* vendor : w.vendors)
            vendor->RestockOneSlot();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double rounds = double(state.iterations());
    state.counters["tick_fraction"] = rounds > 0 ? seconds / rounds / kTickSeconds : 0.0;
    state.counters["full_restock_ms"] = full * 1000.0;
}
BENCHMARK(VendorRestock)->Unit(benchmark::kMicrosecond);
} // namespace
