// The network update of an inventory that did not change: 37 groups of 34 items written as a delta
// against the previous update. tick_fraction is the time of one update over a 50 ms server tick;
// plain_us, the same stream written without delta coding in the same run, shows what the delta
// records add.
#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"

#include "ItemBenchWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Fills an inventory once, records a baseline delta from its first write, then writes the
// unchanged inventory twice per iteration: plainly, and as a delta against that baseline.
// BenchInventory and BenchItem supply the overrides needed to create the objects without a game.
// Separate clocks gather the two times, which become per-iteration counters after the loop.
constexpr double kTickSeconds = 0.05; // the server's tick

constexpr const char* kDatabase = R"(
GameSystem
{
	Version "0.924"
	TileSize 4
	GridSize 1
	LevelTileWidth 8
	LevelTileHeight 8
	BlockTileWidth 4
	BlockTileHeight 4
}
Pack
{
	Type Item
	Name Pack
	ItemType Bag
	Size 34
}
Potion
{
	Type Item
	Name Potion
	ItemType Potion
	MaxStack 20
	BaseValue 3
}
)";

class BenchInventory : public InventoryBase
{
public:
    void SetOwner(EntityBase* owner) override { (void)owner; }
    EntityBase* GetOwner() const override { return nullptr; }
    ItemBase* NewItem() override { return new BenchItem(); }
    GameBase* GetGame() const override { return nullptr; }
};

ItemBase* Make(Database& database, const char* name, uint32_t seed)
{
    auto* item = new BenchItem();
    // The seed is set before the entry, so it is already in place when SetEntry runs.
    item->Seed = seed;
    item->SetEntry(database.FindEntry(name));
    return item;
}

void BM_UnchangedInventoryDelta(benchmark::State& state)
{
    ItemBenchWorld world(kDatabase);
    BenchInventory inventory;
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        inventory.SetGroupSize(group, InventoryBase::kNetworkSlots);
    uint32_t seed = 1;
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        for (int slot = 0; slot < InventoryBase::kNetworkSlots; ++slot)
        {
            // Slots that hold a bag for another group get a Pack and the rest get a Potion, so the
            // groups are filled with both kinds of item.
            const bool holder = InventoryBase::BagGroupOfHolderSlot(group, slot) != InventoryBase::kNoGroup;
            inventory.SetItem(group, slot, Make(world.database, holder ? "Pack" : "Potion", seed++), false, false);
        }

    MessageBuffer first;
    first.bitPacked = true;
    // There is no earlier update to compare with, so the first write starts from a null baseline.
    first.BeginDeltaWrite(nullptr);
    inventory.Write(first, false);
    // The baseline is reused by all iterations and must outlive the loop; it is deleted after it.
    DeltaRecord* baseline = first.EndDeltaWrite();

    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    Clock::duration plain{};
    for (auto _ : state)
    {
        MessageBuffer bits;
        bits.bitPacked = true;
        const auto plainStart = Clock::now();
        inventory.Write(bits, false);
        plain += Clock::now() - plainStart;
        benchmark::DoNotOptimize(bits.data.data());

        MessageBuffer update;
        update.bitPacked = true;
        // The clock covers beginning the delta, writing and ending it. Creating the buffer and
        // deleting the record stay outside.
        const auto start = Clock::now();
        update.BeginDeltaWrite(baseline);
        inventory.Write(update, false);
        DeltaRecord* record = update.EndDeltaWrite();
        const auto end = Clock::now();
        benchmark::DoNotOptimize(update.data.data());
        DeltaRecord::Delete(record);
        total += end - start;
    }
    DeltaRecord::Delete(baseline);
    const double seconds = std::chrono::duration<double>(total).count() / double(state.iterations());
    state.counters["update_us"] = seconds * 1e6;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / double(state.iterations());
    // An update of 500 us gives 0.01, a hundredth of the tick.
    state.counters["tick_fraction"] = seconds / kTickSeconds;
}
BENCHMARK(BM_UnchangedInventoryDelta);
} // namespace
