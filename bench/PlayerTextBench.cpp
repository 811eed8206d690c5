// The player-text rule over hostile text: N "~" then N "<" (each "<" closes a marker with the "~"
// before it, so everything nests) against plain letters of the same length. "ratio" is the marker
// text's time over the letters'; at most 2 at 60 KB and 120 KB means the rule is linear whatever
// the markers.
#include "bench/BenchRatio.h"
#include "server/Game.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_SanitizeNestedMarkers(benchmark::State& state)
{
    const size_t half = size_t(state.range(0));
    const std::string nested = std::string(half, '~') + std::string(half, '<');
    const std::string letters(half * 2, 'a');
    bench::RatioLoop(
        state, 4, [&] { benchmark::DoNotOptimize(Game::SanitizePlayerText(nested)); },
        [&] { benchmark::DoNotOptimize(Game::SanitizePlayerText(letters)); });
    state.counters["bytes"] = double(nested.size());
}
BENCHMARK(BM_SanitizeNestedMarkers)->Arg(30000)->Arg(60000)->Unit(benchmark::kMicrosecond);
} // namespace
