#include "content/Database.h"
#include "content/DatabaseEntry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// N entries, each naming the one before as its base, or the same entries without bases.
std::string EntriesText(int count, bool chained)
{
    std::string text = "E0 { Root yes }\n";
    for (int i = 1; i < count; ++i)
    {
        text += "E" + std::to_string(i) + " { ";
        if (chained)
            text += "Base E" + std::to_string(i - 1) + "  ";
        text += "Own " + std::to_string(i) + " }\n";
    }
    return text;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}
} // namespace

// A missing key read on the deepest entry of a chain visits every level once, against the same number
// of reads on flat entries; the ratio stays near 1 while lookups are linear in the chain's depth. The
// loads of the two databases are compared too.
static void BM_DatabaseChainAgainstFlat(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string chainText = EntriesText(count, true);
    const std::string flatText = EntriesText(count, false);
    double chainLoad = 0, flatLoad = 0, chainLookup = 0, flatLookups = 0;
    for (auto _ : state)
    {
        using Clock = std::chrono::steady_clock;
        Database chain;
        Database flat;
        auto t0 = Clock::now();
        chain.LoadText(0, "chain.gdb", 0, -1, chainText);
        auto t1 = Clock::now();
        flat.LoadText(0, "flat.gdb", 0, -1, flatText);
        auto t2 = Clock::now();
        const DatabaseEntry* deepest = chain.Entries().back();
        benchmark::DoNotOptimize(DatabaseEntry::GetInt(deepest, "Missing"));
        auto t3 = Clock::now();
        for (const DatabaseEntry* entry : flat.Entries())
            benchmark::DoNotOptimize(DatabaseEntry::GetInt(entry, "Missing"));
        auto t4 = Clock::now();
        chainLoad += Seconds(t1 - t0);
        flatLoad += Seconds(t2 - t1);
        chainLookup += Seconds(t3 - t2);
        flatLookups += Seconds(t4 - t3);
    }
    state.counters["load_chain_vs_flat"] = chainLoad / flatLoad;
    state.counters["deep_lookup_vs_flat_lookups"] = chainLookup / flatLookups;
}
BENCHMARK(BM_DatabaseChainAgainstFlat)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
