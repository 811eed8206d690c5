// Same-run ratios: a case times its subject and its reference alternately in batches inside one
// benchmark, so machine load hits both alike, and reports subject time / reference time as "ratio".
#pragma once

#include <benchmark/benchmark.h>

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
// The wall time of work on this thread, then of work on four threads at once, added to oneNs and
// fourNs; 4 * oneNs / fourNs is then how four threads' throughput compares with one thread's.
template <class Work> void TimeOneAndFour(Work work, double& oneNs, double& fourNs)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point t0 = Clock::now();
    work();
    Clock::time_point t1 = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    Clock::time_point t2 = Clock::now();
    oneNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    fourNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
}
} // namespace bench
