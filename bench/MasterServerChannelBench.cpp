// Sealing and opening a 1,300-byte master-server body (AES-CCM with its counter and tag), beside a plain
// copy of the same bytes in the same run. "tick_fraction": one seal and open as a fraction of the
// 50 ms tick; it must stay at or below 1/100. "ratio": the same over the copy.
#include "BenchRatio.h"

#include "core/MessageBuffer.h"
#include "net/MasterServerChannel.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kBodyBytes = 1300;
constexpr double kTickNanoseconds = 50e6;

void BM_MasterServerChannel1300(benchmark::State& state)
{
    MasterServerChannel client;
    client.NewKey(false);
    MessageBuffer block;
    block.bitPacked = true;
    client.AppendKey(block);
    block.position = 0;
    MasterServerChannel server;
    server.ReadKey(block, true);

    MessageBuffer body;
    body.bitPacked = true;
    for (int i = 0; i < kBodyBytes; ++i)
        body.WriteUInt(uint32_t(i * 37) & 255u, 8);
    MessageBuffer sealed;
    MessageBuffer opened;
    std::vector<unsigned char> copy(kBodyBytes);
    bool ok = true;
    bench::RatioLoop(
        state, 16,
        [&] {
            sealed.Reset();
            sealed.bitPacked = true;
            client.Seal(body, sealed);
            sealed.position = 0;
            sealed.bitPosition = 0;
            ok = server.Open(sealed, opened) && ok;
            benchmark::DoNotOptimize(opened.Data());
        },
        [&] {
            std::memcpy(copy.data(), body.Data(), size_t(kBodyBytes));
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    if (!ok)
        state.SkipWithError("a sealed body did not open");
    state.counters["tick_fraction"] = state.counters["ns"].value / kTickNanoseconds;
}
BENCHMARK(BM_MasterServerChannel1300);
} // namespace
