#include "core/Strings.h"

#include <benchmark/benchmark.h>

static void BM_FormatString(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::string s = FormatString("%s %d %.2f", "Entity", 42, 3.25);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatString);
