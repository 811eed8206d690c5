// An item record read into the item it came from (nothing changed: no rebuild) beside the same record
// read into a fresh item (a full rebuild from entry, seed and modifiers). rebuild_ratio is the time of
// the unchanged read over the time of the rebuild.
#include "core/MessageBuffer.h"
#include "gamedata/ItemBase.h"

#include "ItemBenchWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
// Builds one sword with magic modifiers, writes it to a record, and times two reads of that record
// in each iteration. The item held has already read the record once before the loop, so its timed
// reads bring nothing new, while a newly made item has to take in everything. Reader gives each
// read its own copy of the message, and the two times are summed separately for the counters.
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
	InitDurabilityMin 0.5
	InitDurabilityMax 1
	ItemUncommonRandomMagicModifiers 1
	ItemRareRandomMagicModifiers 2
	ItemVeryRareRandomMagicModifiers 3
}
ModTypeA
{
	Type MagicModifier
	BaseOnly 1
}
ModTypeB
{
	Type MagicModifier
	BaseOnly 1
}
ModTypeC
{
	Type MagicModifier
	BaseOnly 1
}
ModMighty
{
	Base ModTypeA
	Prefix 1
	UseItemLevel 1
	StatChangeStrengthBase 2
	StatChangeStrengthPerLevel 0.3
}
ModFlaming
{
	Base ModTypeB
	Prefix 1
	UseItemLevel 1
	MinFireDamageBase 1
	MaxFireDamageBase 3
}
ModOfTheBear
{
	Base ModTypeC
	UseItemLevel 1
	StatChangeVitalityBase 2
	StatChangeMaxHealthBase 5
	CovMultTaxesBase 1.1
}
ItemSword
{
	Type Item
	Name Sword
	ItemType HandPrimary
	ItemRequirement WeaponSword
	ItemLevel 12
	Speed 1.2
	MinDamageBase 2
	MinDamagePerLevel 0.8
	MaxDamageBase 5
	MaxDamagePerLevel 1.2
	RandomHalfSpread 0.1
	DurabilityBase 40
	DurabilityPerLevel 2
	MagicModifier ModOfTheBear
}
)";

// Copies the contents but not the read position, so the result is read from its start and the sent
// message stays untouched. bitPacked must match the writer, or the bits would be read in the wrong
// layout.
MessageBuffer Reader(const MessageBuffer& sent)
{
    MessageBuffer b;
    b.bitPacked = sent.bitPacked;
    b.data = sent.data;
    b.bitCount = sent.bitCount;
    return b;
}

void BM_ItemRecordRead(benchmark::State& state)
{
    ItemBenchWorld world(kDatabase);
    BenchItem sent;
    // A fixed seed keeps the record the same from run to run.
    sent.Seed = 4711u;
    sent.SetEntry(world.database.FindEntry("ItemSword"));
    // These two modifiers come on top of ModOfTheBear, which the sword's entry names. They are
    // added and applied before Write, so the record carries them.
    sent.AddMagicModifier(world.database.FindEntry("ModMighty"), 0.4f, false);
    sent.AddMagicModifier(world.database.FindEntry("ModFlaming"), 0.8f, false);
    sent.ApplyMagicModifiers();
    sent.RollInstanceValues();
    MessageBuffer record;
    record.bitPacked = true;
    sent.Write(record, false);

    BenchItem held;
    MessageBuffer first = Reader(record);
    // Without this first read, the first timed read of held would be a full rebuild and would
    // distort the unchanged time.
    held.Read(first, false, 0, false);

    using Clock = std::chrono::steady_clock;
    Clock::duration unchanged{};
    Clock::duration rebuild{};
    for (auto _ : state)
    {
        MessageBuffer again = Reader(record);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(held.Read(again, false, 0, false));
        const auto middle = Clock::now();
        // Allocating the item and copying the message happen before freshStart, so the rebuild
        // time covers Read alone.
        auto fresh = std::make_unique<BenchItem>();
        MessageBuffer copy = Reader(record);
        const auto freshStart = Clock::now();
        benchmark::DoNotOptimize(fresh->Read(copy, false, 0, false));
        const auto end = Clock::now();
        unchanged += middle - start;
        rebuild += end - freshStart;
    }
    const double unchangedNs = std::chrono::duration<double, std::nano>(unchanged).count();
    const double rebuildNs = std::chrono::duration<double, std::nano>(rebuild).count();
    const double n = double(state.iterations());
    state.counters["unchanged_ns"] = unchangedNs / n;
    state.counters["rebuild_ns"] = rebuildNs / n;
    // 200 ns unchanged against 1000 ns rebuilt gives 0.2; the test avoids dividing by zero when no
    // rebuild time was measured.
    state.counters["rebuild_ratio"] = rebuildNs > 0.0 ? unchangedNs / rebuildNs : 0.0;
}
BENCHMARK(BM_ItemRecordRead);
} // namespace
