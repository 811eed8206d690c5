// Same-run ratios: a case times its subject and its reference alternately in batches inside one
// benchmark, so machine load hits both alike, and reports subject time / reference time as "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace bench
{
template <class Subject, class Reference>
void RatioLoop(benchmark::State& state, int batch, Subject&& subject, Reference&& reference)
{
    using Clock = std::chrono::steady_clock;
    double subjectNs = 0.0;
    double referenceNs = 0.0;
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            subject();
        Clock::time_point t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            reference();
        Clock::time_point t2 = Clock::now();
        subjectNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        referenceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double calls = double(state.iterations()) * batch;
    // Averaged over the threads of a multi-threaded case, each of which measures both.
    auto average = [](double value) { return benchmark::Counter(value, benchmark::Counter::kAvgThreads); };
    state.counters["ratio"] = average(referenceNs > 0.0 ? subjectNs / referenceNs : 0.0);
    state.counters["ns"] = average(calls > 0.0 ? subjectNs / calls : 0.0);
    state.counters["ref_ns"] = average(calls > 0.0 ? referenceNs / calls : 0.0);
}
// The wall time from a common start to the last finish of `threads` threads each running work. Every
// thread is made, runs warmUp (its per-thread state: allocator caches, a log queue) and waits before
// the clock starts, so thread start-up, which costs a few hundred microseconds on a busy machine, is no
// part of the figure; one thread is timed the same way.
template <class Work, class WarmUp> double TimeTogether(int threads, const Work& work, const WarmUp& warmUp)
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
// The wall time of work on one thread, then of work on four threads at once, added to oneNs and
// fourNs; 4 * oneNs / fourNs is then how four threads' throughput compares with one thread's.
template <class Work, class WarmUp>
void TimeOneAndFour(const Work& work, const WarmUp& warmUp, double& oneNs, double& fourNs)
{
    oneNs += TimeTogether(1, work, warmUp);
    fourNs += TimeTogether(4, work, warmUp);
}
} // namespace bench
