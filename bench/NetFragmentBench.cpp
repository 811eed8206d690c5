// Cutting a 64 KiB message into pieces and reassembling it, beside copying its bytes; the counter
// "ratio" is the first time over the second, measured in the same run.
#include "BenchRatio.h"

#include "core/FragmentBuffer.h"
#include "core/TimerSystem.h"
#include "net/GameProtocol.h"
#include "net/NetworkSystem.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kMessageBytes = 64 * 1024;

// A datagram "arrives" as the bytes the socket was handed: the receiver takes the piece from them (the
// kernel's copies on both sides are not ours to measure).
class MemoryNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket&) override {}
    bool SendDatagram(const NetSocket&, const NetAddress&, const unsigned char* bytes, int length) override
    {
        if (length > 0 && bytes[0] == kMsgFragment)
            HandleFragment(*receiver, bytes, length);
        return true;
    }
    FragmentBuffer* receiver = nullptr;
};

// The uptime clock, moved on by hand so that the delayed pieces fall due.
class BenchTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return 0; }
    void Advance(float seconds) { m_uptime = GameTime::AddSeconds(m_uptime, seconds); }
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
    net.receiver = &buffer;
    BenchTimer timer;
    TimerSystem* savedTimer = g_timerSystem;
    g_timerSystem = &timer;
    std::vector<unsigned char> copy(kMessageBytes);
    bench::RatioLoop(
        state, 8,
        [&] {
            buffer.Reset();
            // The pieces take the message's bytes along, as a host's ServerData goes; the message keeps
            // storage for the next one.
            net.SendFragments(socket, to, message, 0);
            // The later pieces, due one after another, go out as the socket would send them.
            timer.Advance(10.0f);
            while (!net.m_delayed.empty())
                net.SendDueDelayed(socket);
            benchmark::DoNotOptimize(buffer.message.Data());
            // The message arrived whole: it is the next one to send (the host writes a new one each tick,
            // which is not the cutting's cost).
            message.data.swap(buffer.message.data);
            message.bitCount = message.Size() * 8;
        },
        [&] {
            std::memcpy(copy.data(), message.Data(), kMessageBytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    g_timerSystem = savedTimer;
    bool whole = message.Size() == kMessageBytes;
    for (int i = 0; whole && i < kMessageBytes; ++i)
        whole = message.data[size_t(i)] == static_cast<unsigned char>(i * 31);
    if (!buffer.complete || !whole)
        state.SkipWithError("message not reassembled");
    state.SetBytesProcessed(int64_t(state.iterations()) * 8 * kMessageBytes);
}
BENCHMARK(BM_FragmentAndReassemble64K);
} // namespace
