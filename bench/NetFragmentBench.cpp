// Cutting a 64 KiB message into pieces and reassembling it, beside copying its bytes; the counter
// "ratio_to_copy" is the first time over the second, measured in the same run.
#include "core/FragmentBuffer.h"
#include "net/GameProtocol.h"
#include "net/NetworkSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
constexpr int kMessageBytes = 64 * 1024;

// Pieces go to a list in memory, as they would go to the socket.
class MemoryNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket&) override {}
    bool SendDatagram(const NetSocket&, const NetAddress&, const unsigned char* bytes, int length) override
    {
        pieces.emplace_back(bytes, bytes + length);
        return true;
    }
    std::deque<std::vector<unsigned char>> pieces;
};

void BM_FragmentAndReassemble64K(benchmark::State& state)
{
    MemoryNetworkSystem net;
    net.m_localOnly = false;
    NetSocket socket;
    socket.local = NetworkSystem::AddressFromText("127.0.0.1", kServerPort);
    const NetAddress to = NetworkSystem::AddressFromText("127.0.0.1", kClientPort);
    MessageBuffer message;
    message.bitPacked = true;
    message.data.resize(kMessageBytes);
    for (int i = 0; i < kMessageBytes; ++i)
        message.data[size_t(i)] = static_cast<unsigned char>(i * 31);
    message.bitCount = kMessageBytes * 8;
    FragmentBuffer buffer;
    MessageBuffer piece;
    std::vector<unsigned char> copy(kMessageBytes);
    double fragmentSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        // The pieces go out back to back (the delay would only queue them).
        const auto t0 = std::chrono::steady_clock::now();
        net.SendFragments(socket, to, message, 0);
        // The later pieces, due one by one, arrive as their bytes (the socket's own copy is not ours).
        while (!net.m_delayed.empty())
        {
            net.pieces.push_back(std::move(net.m_delayed.front().message.data));
            net.m_delayed.pop_front();
        }
        buffer.Reset();
        for (std::vector<unsigned char>& bytes : net.pieces)
        {
            piece.data.swap(bytes);
            ReadMessageType(piece);
            net.HandleFragment(buffer, piece);
        }
        net.pieces.clear();
        benchmark::DoNotOptimize(buffer.message.Data());
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), message.Data(), kMessageBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        fragmentSeconds += std::chrono::duration<double>(t1 - t0).count();
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        if (!buffer.complete)
            state.SkipWithError("message not reassembled");
    }
    state.counters["ratio_to_copy"] = copySeconds > 0.0 ? fragmentSeconds / copySeconds : 0.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * kMessageBytes);
}
BENCHMARK(BM_FragmentAndReassemble64K);
} // namespace
