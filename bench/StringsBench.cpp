// FormatString against snprintf into a stack buffer, in the same run: a short result (kept inside the
// string itself) and a log-line-sized one (one allocation of its own length).
#include "BenchRatio.h"

#include "core/Strings.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
template <class... Args> void FormatAgainstSnprintf(benchmark::State& state, const char* format, Args... args)
{
    char buffer[512];
    bench::RatioLoop(
        state, 64,
        [&]
        {
            std::string s = FormatString(format, args...);
            benchmark::DoNotOptimize(s);
        },
        [&]
        {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, format, args...));
            benchmark::ClobberMemory();
        });
}

void BM_FormatStringShort(benchmark::State& state)
{
    FormatAgainstSnprintf(state, "%s %d %.2f", "Entity", 42, 3.25);
}
BENCHMARK(BM_FormatStringShort);

void BM_FormatStringLine(benchmark::State& state)
{
    FormatAgainstSnprintf(state, "Archive %s: entry %d of %d has impossible sizes\n", "assets001.zip", 417,
                          9000);
}
BENCHMARK(BM_FormatStringLine);
} // namespace
