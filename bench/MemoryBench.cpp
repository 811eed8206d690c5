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

// The wall time from a common start to the last finish of `threads` threads each running work. Every
// thread is made, has warmed up its allocator state (the system allocator's per-thread cache and arena,
// our counting shard) and waits before the clock starts, so thread start-up, which costs a few hundred
// microseconds on a busy machine, is no part of the figure; one thread is timed the same way.
template <class Work> double TimeTogether(int threads, Work work, void (*warmUp)())
{
    using Clock = std::chrono::steady_clock;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<Clock::time_point> ends(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
    {
        pool.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 100; ++i)
                    warmUp();
                ready.fetch_add(1, std::memory_order_release);
                while (!go.load(std::memory_order_acquire))
                    std::this_thread::yield();
                work();
                ends[size_t(t)] = Clock::now();
            });
    }
    while (ready.load(std::memory_order_acquire) < threads)
        std::this_thread::yield();
    Clock::time_point start = Clock::now();
    go.store(true, std::memory_order_release);
    for (std::thread& t : pool)
        t.join();
    Clock::time_point end = *std::max_element(ends.begin(), ends.end());
    return std::chrono::duration<double, std::nano>(end - start).count();
}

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
    double oneNs = 0.0;
    double fourNs = 0.0;
    double oneMallocNs = 0.0;
    double fourMallocNs = 0.0;
    for (auto _ : state)
    {
        oneNs += TimeTogether(1, rounds(NewDeleteBatch), NewDeleteBatch);
        fourNs += TimeTogether(4, rounds(NewDeleteBatch), NewDeleteBatch);
        oneMallocNs += TimeTogether(1, rounds(MallocFreeBatch), MallocFreeBatch);
        fourMallocNs += TimeTogether(4, rounds(MallocFreeBatch), MallocFreeBatch);
    }
    state.counters["scaling"] = fourNs > 0.0 ? 4.0 * oneNs / fourNs : 0.0;
    state.counters["malloc_scaling"] = fourMallocNs > 0.0 ? 4.0 * oneMallocNs / fourMallocNs : 0.0;
}
BENCHMARK(BM_NewDeleteScaling)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
