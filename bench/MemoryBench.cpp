// The tagged allocator against the system allocator in the same run, on one thread and on four, and
// how four threads scale against one.
#include "BenchRatio.h"

#include "core/Memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace
{
constexpr int kBatch = 256;

size_t SmallSize(int i)
{
    return size_t(16 + (i % 8) * 16); // 16 to 128 bytes
}

void NewDeleteBatch()
{
    for (int i = 0; i < 8; ++i)
    {
        void* p = ::operator new(SmallSize(i));
        benchmark::DoNotOptimize(p);
        ::operator delete(p);
    }
}

void MallocFreeBatch()
{
    for (int i = 0; i < 8; ++i)
    {
        void* p = std::malloc(SmallSize(i));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}

// "ratio": new+delete over malloc+free; with Threads(4) each thread measures both side by side.
void BM_NewDeleteSmall(benchmark::State& state)
{
    bench::RatioLoop(state, kBatch / 8, NewDeleteBatch, MallocFreeBatch);
}
BENCHMARK(BM_NewDeleteSmall)->Threads(1)->Threads(4)->UseRealTime();

// "scaling": the throughput of four threads doing new+delete together over that of one thread;
// "malloc_scaling" the same of malloc+free, timed the same way in the same run, for the machine's own
// limit under its load at the time.
void BM_NewDeleteScaling(benchmark::State& state)
{
    constexpr int kRounds = 20000;
    auto rounds = [](void (*batch)())
    {
        return [batch]
        {
            for (int r = 0; r < kRounds; ++r)
                batch();
        };
    };
    // The system allocator's per-thread cache and arena, and our counting shard, set up before the clock.
    auto warmUp = [](void (*batch)())
    {
        return [batch]
        {
            for (int i = 0; i < 100; ++i)
                batch();
        };
    };
    double oneNs = 0.0;
    double fourNs = 0.0;
    double oneMallocNs = 0.0;
    double fourMallocNs = 0.0;
    for (auto _ : state)
    {
        bench::TimeOneAndFour(rounds(NewDeleteBatch), warmUp(NewDeleteBatch), oneNs, fourNs);
        bench::TimeOneAndFour(rounds(MallocFreeBatch), warmUp(MallocFreeBatch), oneMallocNs, fourMallocNs);
    }
    state.counters["scaling"] = fourNs > 0.0 ? 4.0 * oneNs / fourNs : 0.0;
    state.counters["malloc_scaling"] = fourMallocNs > 0.0 ? 4.0 * oneMallocNs / fourMallocNs : 0.0;
}
BENCHMARK(BM_NewDeleteScaling)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
