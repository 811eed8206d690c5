// FormatString against snprintf into a stack buffer, in the same run: a short result (kept inside the
// string itself) and a log-line-sized one (one allocation of its own length). Stripping the colour
// codes of a line of nothing but "^" against a line of plain letters of the same length: every log
// line goes through it, and a peer or a file chooses the line.
#include "BenchRatio.h"

#include "core/ColorTable.h"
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

void BM_StripColorCodes(benchmark::State& state)
{
    const std::string carets(std::size_t(state.range(0)), '^');
    const std::string letters(std::size_t(state.range(0)), 'a');
    std::string text;
    bench::RatioLoop(
        state, 4,
        [&]
        {
            text = carets;
            StripColorCodes(text);
            benchmark::DoNotOptimize(text.data());
        },
        [&]
        {
            text = letters;
            StripColorCodes(text);
            benchmark::DoNotOptimize(text.data());
        });
}
BENCHMARK(BM_StripColorCodes)->Arg(160000);
} // namespace
