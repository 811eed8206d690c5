// FormatString against snprintf into a stack buffer, in the same run: a short result (kept inside the
// string itself) and a log-line-sized one (one allocation of its own length).
#include "BenchRatio.h"

#include "core/Strings.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
void BM_FormatStringShort(benchmark::State& state)
{
    char buffer[512];
    bench::RatioLoop(
        state, 64,
        []
        {
            std::string s = FormatString("%s %d %.2f", "Entity", 42, 3.25);
            benchmark::DoNotOptimize(s);
        },
        [&buffer]
        {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%s %d %.2f", "Entity", 42, 3.25));
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_FormatStringShort);

void BM_FormatStringLine(benchmark::State& state)
{
    char buffer[512];
    bench::RatioLoop(
        state, 64,
        []
        {
            std::string s = FormatString("Archive %s: entry %d of %d has impossible sizes\n", "assets001.zip", 417, 9000);
            benchmark::DoNotOptimize(s);
        },
        [&buffer]
        {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "Archive %s: entry %d of %d has impossible sizes\n",
                                                   "assets001.zip", 417, 9000));
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_FormatStringLine);
} // namespace
