// The server side alone over real UDP: a host and a scripted client through a lossy, reordering proxy.
// This program links the server and the libraries below it only (no client, render, ui, sound or
// platform code), which shows that the host runs without the client side.
#include "core/ConsoleTestEnvironment.h"
#include "core/Strings.h"
#include "net/ClientConnection.h"
#include "net/GameProtocol.h"
#include "server/ServerHost.h"
#include "support/LossyUdpProxy.h"
#include "support/NetTestSupport.h"
#include "support/UdpTestNetworkSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
constexpr float kFrameSeconds = 0.25f; // simulated time per round: resends come after 5 s

struct UdpHostAndClient : ConsoleEnvironment
{
    UdpHostAndClient(double loss, double reorder, uint32_t seed)
    {
        g_networkSystem = &net;
        net.Init();
        vars.SetString("d_maxConsoleLines", "100000");
        net.m_printMessageNames.SetString("2");
        net.m_localOnly = false;
        net.Start();
        // Ports the system picks: other programs on this machine may hold the game's own.
        net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", 0));
        host.Init();
        host.OpenSocket(true);
        host.m_gameRunning = true;
        proxy = std::make_unique<LossyUdpProxy>(host.m_socket.local, loss, reorder, seed);
        net.OpenSocket(client.m_socket, NetworkSystem::AddressFromText("127.0.0.1", 0));
        host.onConnect = [this](ServerClient& record, NetReader& reader, std::string&) {
            ProtocolRecords none;
            ReadConnect(reader, none, false);
            record.hasPlayer = true;
            ++playersMade;
            return true;
        };
        host.onClientCommand = [this](ServerClient*, const std::string& line) { serverRan.push_back(line); };
        client.onServerCommand = [this](const std::string& line) { clientRan.push_back(line); };
    }
    ~UdpHostAndClient()
    {
        host.Stop();
        net.CloseSocket(client.m_socket);
        g_networkSystem = nullptr;
    }

    // One frame of each end, the proxy relaying between.
    void Round()
    {
        timer.Advance(kFrameSeconds);
        client.ReceiveMessages();
        client.Update(kFrameSeconds);
        if (client.InGame())
            client.SendClientData(ClientInputRecord{});
        proxy->Pump();
        host.AccumulateTime(uint32_t(kFrameSeconds * 1000.0f), false);
        host.Update(kFrameSeconds);
        proxy->Pump();
    }

    // Index of the first logged line that starts with the text; -1 when none.
    int FirstLogged(const std::string& text) const
    {
        const std::vector<std::string> lines = LinesSince(0);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(text, 0) == 0)
                return int(i);
        return -1;
    }
    int CountLogged(const std::string& text) const
    {
        const std::vector<std::string> lines = LinesSince(0);
        return int(std::count(lines.begin(), lines.end(), text + "\n"));
    }

    UdpTestNetworkSystem net;
    SteppedTimer timer;
    ServerHost host;
    ClientConnection client;
    std::unique_ptr<LossyUdpProxy> proxy;
    int playersMade = 0;
    std::vector<std::string> serverRan;
    std::vector<std::string> clientRan;
};

std::vector<std::string> Numbered(const char* prefix, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(prefix + std::to_string(i));
    return lines;
}
} // namespace

TEST(ServerHostUdpTest, TheHandshakeAndFiveHundredLinesEachWayCrossALossyReorderingLink)
{
    UdpHostAndClient link(0.2, 0.2, 53);
    link.proxy->doubledTypes = {kMsgConnect};
    JoinRequest join;
    join.playerName = "Ann";
    join.dataRate = 6000;
    link.client.Join(link.proxy->Address(), join);
    for (int i = 0; i < 400 && !link.client.InGame(); ++i)
        link.Round();
    ASSERT_TRUE(link.client.InGame());
    ASSERT_EQ(link.host.CountClients(), 1);
    EXPECT_GT(link.proxy->doubled, 0);
    EXPECT_EQ(link.playersMade, 1); // every Connect that got through went twice
    int previous = -1;
    for (const char* name : {"SR - Join", "SS - JoinResponse", "SR - ReadyToConnect", "SR - Connect",
                             "SS - ConnectResponse (", "SR - ReadyToPlay"})
    {
        const int at = link.FirstLogged(name);
        EXPECT_GT(at, previous) << name;
        previous = at;
    }

    const std::vector<std::string> up = Numbered("fromClient ", 500);
    const std::vector<std::string> down = Numbered("fromServer ", 500);
    size_t queued = 0;
    for (int i = 0; i < 3000 && (link.serverRan.size() < up.size() || link.clientRan.size() < down.size()); ++i)
    {
        // A few lines a frame each way, so that they spread over many messages.
        for (int n = 0; n < 7 && queued < up.size(); ++n, ++queued)
        {
            link.client.QueueCommand(up[queued]);
            link.host.clients.front().QueueCommand(down[queued]);
        }
        link.Round();
    }
    EXPECT_EQ(link.serverRan, up);
    EXPECT_EQ(link.clientRan, down);
    // The link did lose and reorder along the way.
    EXPECT_GT(link.proxy->lost, 20);
    EXPECT_GT(link.proxy->reordered, 10);
    EXPECT_EQ(link.CountLogged("SR - fromClient 321"), 1);
    EXPECT_EQ(link.CountLogged("CR - fromServer 321"), 1);
    EXPECT_EQ(link.playersMade, 1);
}

// The host in a process of its own: the right password joins (0), a wrong one is refused (2), and the
// password shows in no datagram and no line of either log.
TEST(ServerHostUdpTest, APasswordServerInAnotherProcessAdmitsTheRightPasswordOnly)
{
    const std::string password = "open-sesame-53";
    UdpHostAndClient link(0.0, 0.0, 1);
    link.vars.SetString("ServerPassword", password);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The host's process: serves until the test is done, then reports whether its log held the password.
        ::close(done[1]);
        ::fcntl(done[0], F_SETFL, O_NONBLOCK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char byte = 0;
        while (::read(done[0], &byte, 1) != 1 && std::chrono::steady_clock::now() < deadline)
        {
            link.host.AccumulateTime(10, false);
            link.host.Update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool leaked = false;
        for (const std::string& line : link.LinesSince(0))
            leaked = leaked || line.find(password) != std::string::npos;
        const bool joinsSeen = link.FirstLogged("SR - Join") >= 0;
        ::_exit(leaked ? 1 : joinsSeen ? 0 : 2);
    }
    ::close(done[0]);
    // This process is the client's: the host's socket is the other process's now.
    link.host.m_socket = NetSocket();
    link.host.m_socketOpen = false;

    auto attempt = [&](const std::string& typed) {
        JoinRequest join;
        join.playerName = "Bob";
        join.password = typed;
        link.client.m_autoContinue = false;
        link.client.Join(link.proxy->Address(), join);
        for (int i = 0; i < 2000 && link.client.m_state == kClientJoining; ++i)
        {
            link.client.ReceiveMessages();
            link.client.Update(0.001f);
            link.proxy->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int state = link.client.m_state;
        link.client.Disconnect(true);
        for (int i = 0; i < 20; ++i)
        {
            link.proxy->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return state;
    };
    EXPECT_EQ(attempt(password), kClientJoined);
    EXPECT_EQ(attempt("wrong"), kClientIdle);
    EXPECT_EQ(link.client.m_userMessage, "$$NetworkMessageIncorrectPassword$$");
    ::write(done[1], "x", 1);
    ::close(done[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the host's log held the password; 2: it saw no Join";

    // Results in order: a challenge and 0, then a challenge and 2.
    std::vector<int> results;
    for (const LossyUdpProxy::Datagram& datagram : link.proxy->seen)
    {
        const std::string bytes(datagram.bytes.begin(), datagram.bytes.end());
        EXPECT_EQ(bytes.find(password), std::string::npos);
        if (datagram.toServer || datagram.bytes.empty() || datagram.bytes[0] != kMsgJoinResponse)
            continue;
        MessageBuffer message;
        message.data = datagram.bytes;
        message.bitCount = message.Size() * 8;
        ReadMessageType(message);
        NetReader reader(message);
        JoinResponse response;
        ProtocolRecords none;
        ReadJoinResponse(reader, response, none);
        results.push_back(response.result);
    }
    EXPECT_EQ(results, (std::vector<int>{kJoinChallenge, kJoinAccepted, kJoinChallenge, kJoinWrongPassword}));
    for (const std::string& line : link.LinesSince(0))
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

namespace
{
using Clock = std::chrono::steady_clock;

// One real-time frame of the host: the frame's milliseconds, then its update.
void HostFrame(ServerHost& host, Clock::time_point& last)
{
    const Clock::time_point now = Clock::now();
    const auto ms = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
    last += std::chrono::milliseconds(ms);
    host.AccumulateTime(ms, false);
    host.Update(float(ms) / 1000.0f);
}
} // namespace

// Host and joiner in two processes on 127.0.0.1: the joiner reaches the game; its "kick" and "newWorld"
// change nothing and are logged on the host; the host's own "kick" sends it back with the message.
TEST(ServerHostUdpTest, AJoinerInAnotherProcessReachesTheGameAndOnlyTheHostKicks)
{
    UdpHostAndClient link(0.0, 0.0, 1);
    link.host.onClientCommand = nullptr; // the lines run as commands
    const NetAddress hostAddress = link.host.m_socket.local;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The host's process; its own player's record is the in-process one (a loopback address).
        ServerClient own;
        own.name = "Host";
        own.address = NetworkSystem::AddressFromText("127.0.0.1", 1);
        own.address.family = kNetFamilyLoopback;
        Clock::time_point last = Clock::now();
        const Clock::time_point deadline = last + std::chrono::seconds(30);
        int code = 3; // the joiner never asked
        bool kicked = false;
        Clock::time_point kickedAt;
        while (Clock::now() < deadline && !(kicked && Clock::now() - kickedAt > std::chrono::seconds(1)))
        {
            HostFrame(link.host, last);
            const std::vector<std::string> lines = link.LinesSince(0);
            auto logged = [&](const std::string& text) {
                return std::any_of(lines.begin(), lines.end(),
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
            };
            // A joiner's refusals log one a second: the second one is told by the count that follows.
            const bool refused = logged("Refused \"kick\" from Ann") &&
                                 (logged("Refused \"newWorld\" from Ann") ||
                                  logged("1 more unknown or refused command lines from Ann were not logged"));
            if (refused && !kicked)
            {
                code = link.host.CountClients() == 1 && link.host.m_gameRunning ? 0 : 4;
                link.commands.Execute("kick ann", &own, nullptr, true, true, true);
                code = code == 0 && link.host.CountClients() == 0 ? 0 : 5;
                kicked = true;
                kickedAt = Clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::_exit(code);
    }
    link.host.m_socket = NetSocket();
    link.host.m_socketOpen = false;

    JoinRequest join;
    join.playerName = "Ann";
    join.dataRate = 6000;
    link.client.Join(hostAddress, join);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    bool reachedGame = false;
    while (Clock::now() < deadline && link.client.m_userMessage != "$$NetworkMessageServerDisconnect$$")
    {
        link.client.ReceiveMessages();
        link.client.Update(0.005f);
        if (link.client.InGame())
        {
            if (!reachedGame)
            {
                link.client.QueueCommand("kick Host");
                link.client.QueueCommand("newWorld 1 Easy Easy 2 1 Elsewhere");
            }
            reachedGame = true;
            link.client.SendClientData(ClientInputRecord{});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(reachedGame);
    EXPECT_EQ(link.client.m_state, kClientIdle);
    EXPECT_EQ(link.client.m_userMessage, "$$NetworkMessageServerDisconnect$$");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no refusal logged; 4: the joiner's lines changed the host; 5: no kick";
}

// Random and cut datagrams at a ticking host for ten seconds: the ticks keep up with real time and a
// joined client stays in the game.
TEST(ServerHostUdpTest, AFloodOfJunkNeitherStopsTheTicksNorDropsAPlayer)
{
    UdpHostAndClient link(0.0, 0.0, 7);
    JoinRequest join;
    join.playerName = "Ann";
    join.dataRate = 6000;
    link.client.Join(link.host.m_socket.local, join);
    Clock::time_point last = Clock::now();
    for (int i = 0; i < 2000 && !link.client.InGame(); ++i)
    {
        HostFrame(link.host, last);
        link.client.ReceiveMessages();
        link.client.Update(0.002f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(link.client.InGame());

    std::atomic<bool> stop{false};
    const NetAddress target = link.host.m_socket.local;
    std::thread flood([&] {
        UdpTestNetworkSystem wire;
        NetSocket socket;
        wire.OpenPlatformSocket(socket, NetworkSystem::AddressFromText("127.0.0.1", 0));
        std::mt19937 random(99);
        std::vector<unsigned char> bytes;
        while (!stop.load())
        {
            bytes.resize(random() % 1400);
            for (unsigned char& b : bytes)
                b = static_cast<unsigned char>(random());
            if (!bytes.empty() && random() % 3 == 0)
                bytes[0] = static_cast<unsigned char>(random() % kMessageTypeCount); // a real type, cut short
            wire.SendDatagram(socket, target, bytes.data(), int(bytes.size()));
        }
        wire.CloseSocket(socket);
    });
    const uint32_t ticksBefore = link.host.m_tickCount;
    const Clock::time_point start = Clock::now();
    last = start;
    while (Clock::now() - start < std::chrono::seconds(10))
    {
        HostFrame(link.host, last);
        link.client.ReceiveMessages();
        link.client.Update(0.01f);
        if (link.client.InGame())
            link.client.SendClientData(ClientInputRecord{});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    flood.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double ticked = double(link.host.m_tickCount - ticksBefore) * kServerTickMilliseconds / 1000.0;
    // The ticks go on through the flood; a machine busy with other work may slow the loop itself, so
    // only a stall (or running ahead) counts as a fault.
    EXPECT_GT(ticked, seconds * 0.5);
    EXPECT_LT(ticked, seconds * 1.1);
    EXPECT_TRUE(link.client.InGame());
    EXPECT_EQ(link.host.CountClients(), 1);
}

namespace
{
// A host with its own client on the loopback link and two joiners on UDP ports of their own, all in
// this process on one stepped clock.
struct HostWithTwoJoiners : ConsoleEnvironment
{
    HostWithTwoJoiners()
    {
        g_networkSystem = &net;
        net.Init();
        net.m_localOnly = false;
        net.Start();
        net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", 0));
        host.Init();
        host.OpenSocket(true);
        host.m_gameRunning = true;
        host.onConnect = [](ServerClient& record, NetReader& reader, std::string&) {
            ProtocolRecords none;
            ReadConnect(reader, none, false);
            record.hasPlayer = true;
            return true;
        };
        for (size_t i = 0; i < kClients; ++i)
        {
            net.OpenSocket(clients[i].m_socket, NetworkSystem::AddressFromText("127.0.0.1", 0));
            clients[i].onServerCommand = [this, i](const std::string& line) { ran[i].push_back(line); };
        }
    }
    ~HostWithTwoJoiners()
    {
        host.Stop();
        for (ClientConnection& client : clients)
            net.CloseSocket(client.m_socket);
        g_networkSystem = nullptr;
    }
    void Round()
    {
        timer.Advance(kFrameSeconds);
        for (ClientConnection& client : clients)
        {
            client.ReceiveMessages();
            client.Update(kFrameSeconds);
            if (client.InGame())
                client.SendClientData(ClientInputRecord{});
        }
        host.AccumulateTime(uint32_t(kFrameSeconds * 1000.0f), false);
        host.Update(kFrameSeconds);
    }
    bool AllInGame() const
    {
        return std::all_of(std::begin(clients), std::end(clients), [](const ClientConnection& c) { return c.InGame(); });
    }

    static constexpr size_t kClients = 3; // [0] is the host's own
    UdpTestNetworkSystem net;
    SteppedTimer timer;
    ServerHost host;
    ClientConnection clients[kClients];
    std::vector<std::string> ran[kClients];
};
} // namespace

// Two joiners beside the host's own loopback client: all three play, and a line the host sends to every
// player reaches each of them once, however the three links interleave.
TEST(ServerHostUdpTest, TwoJoinersBesideTheHostsOwnClientAllPlayAndEachTakesEachLineOnce)
{
    HostWithTwoJoiners game;
    NetAddress own = game.host.m_socket.local;
    own.family = kNetFamilyLoopback;
    const char* const names[] = {"Host", "Ann", "Bob"};
    for (size_t i = 0; i < HostWithTwoJoiners::kClients; ++i)
    {
        JoinRequest join;
        join.playerName = names[i];
        join.dataRate = 6000;
        game.clients[i].Join(i == 0 ? own : game.host.m_socket.local, join);
    }
    for (int i = 0; i < 200 && !game.AllInGame(); ++i)
        game.Round();
    ASSERT_TRUE(game.AllInGame());
    EXPECT_EQ(game.host.CountClients(), 3);
    EXPECT_TRUE(game.clients[0].IsLocal());
    EXPECT_FALSE(game.clients[1].IsLocal());
    EXPECT_NE(game.clients[1].m_socket.local.port, game.clients[2].m_socket.local.port);

    std::vector<std::string> sent;
    for (int n = 0; n < 12; ++n)
    {
        sent.push_back(FormatString("msg 8 \"line %d\" 0 0 -1 -1", n));
        game.host.BroadcastCommand(sent.back());
        game.Round();
    }
    for (int i = 0; i < 40; ++i)
        game.Round();
    for (size_t i = 0; i < HostWithTwoJoiners::kClients; ++i)
    {
        std::vector<std::string> msgs;
        for (const std::string& line : game.ran[i])
            if (line.rfind("msg ", 0) == 0)
                msgs.push_back(line);
        EXPECT_EQ(msgs, sent) << names[i];
    }
}
