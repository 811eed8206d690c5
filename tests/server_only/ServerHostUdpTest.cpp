// The server side alone over real UDP: a host and a scripted client through a lossy, reordering proxy.
// This program links the server and the libraries below it only (no client, render, ui, sound or
// platform code), which shows that the host runs without the client side.
#include "core/ConsoleTestEnvironment.h"
#include "net/ClientConnection.h"
#include "net/GameProtocol.h"
#include "server/ServerHost.h"
#include "support/LossyUdpProxy.h"
#include "support/NetTestSupport.h"
#include "support/UdpTestNetworkSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
        host.onConnect = [this](ServerClient& record, NetReader& reader) {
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
