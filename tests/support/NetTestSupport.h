// Doubles for network tests: a network system whose datagrams go to an in-memory wire, a stepped uptime
// clock, and the log and user vars of the console environment.
#pragma once

#include "core/ConsoleTestEnvironment.h"
#include "core/TimerSystem.h"
#include "net/NetworkSystem.h"

#include <deque>
#include <string>
#include <vector>

struct WireDatagram
{
    NetAddress from;
    NetAddress to;
    std::vector<unsigned char> bytes;
};

// Datagrams sent by any socket land on `wire`; a socket receives those addressed to its port.
class WireNetworkSystem : public NetworkSystem
{
public:
    bool StartPlatform() override { return true; }
    void StopPlatform() override {}
    void CloseSocket(NetSocket& socket) override { socket.open = false; }
    bool OpenPlatformSocket(NetSocket& socket, const NetAddress& local) override
    {
        socket.local = local;
        socket.handle = nextHandle++;
        return !refuseSockets;
    }
    bool SendDatagram(const NetSocket& socket, const NetAddress& to, const unsigned char* bytes,
                      int length) override
    {
        if (failSends)
            return false;
        wire.push_back({socket.local, to, std::vector<unsigned char>(bytes, bytes + length)});
        sent.push_back(wire.back());
        return true;
    }
    int ReceiveDatagram(const NetSocket& socket, unsigned char* buffer, int capacity, NetAddress& from) override
    {
        for (auto it = wire.begin(); it != wire.end(); ++it)
        {
            if (it->to.port != socket.local.port)
                continue;
            const int n = std::min<int>(capacity, int(it->bytes.size()));
            std::copy(it->bytes.begin(), it->bytes.begin() + n, buffer);
            from = it->from;
            wire.erase(it);
            return n;
        }
        return 0;
    }

    std::deque<WireDatagram> wire;
    std::vector<WireDatagram> sent;
    bool failSends = false;
    bool refuseSockets = false;
    int nextHandle = 3;
};

// The uptime clock, stepped by hand.
class SteppedTimer : public TimerSystem
{
public:
    SteppedTimer() : m_saved(g_timerSystem) { g_timerSystem = this; }
    ~SteppedTimer() override { g_timerSystem = m_saved; }
    uint32_t GetMilliseconds() override { return 0; }
    void Advance(float seconds) { m_uptime = GameTime::AddSeconds(m_uptime, seconds); }

private:
    TimerSystem* m_saved;
};

// The console environment with a network system installed; log lines are read back from the console.
class NetEnvironment : public ConsoleEnvironment
{
public:
    NetEnvironment()
    {
        g_networkSystem = &net;
        net.Init();
    }
    ~NetEnvironment() { g_networkSystem = nullptr; }

    // Lines logged since the mark, oldest first.
    std::vector<std::string> Logged() const { return LinesSince(mark); }
    void Mark() { mark = debug.Lines().size(); }
    bool LoggedLine(const std::string& text) const
    {
        for (const std::string& line : Logged())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    WireNetworkSystem net;
    SteppedTimer timer;
    size_t mark = 0;
};
