/*
 * Sends datagrams between two loopback UDP sockets and checks what arrives: a short message, a
 * large one cut into pieces, and a whole join between a server host and a client. The tests share
 * a fixture that installs its network system as the global one and opens both sockets. Receiving
 * does not block, so waiting means polling with a bounded number of tries. Delayed sends and the
 * join also need game time, which the tests step by hand through the fixture's timer.
 */
#include "platform/SdlNetworkSystem.h"

#include "core/FragmentBuffer.h"
#include "net/ClientConnection.h"
#include "net/GameProtocol.h"
#include "server/ServerHost.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Real UDP sockets on 127.0.0.1 only, bound to free ports the system picks.
struct UdpPair : ConsoleEnvironment
{
    UdpPair()
    {
        g_networkSystem = &net;
        net.Init();
        net.m_localOnly = false;
        net.Start();
        // Port 0 leaves the choice to the system, so the tests take the real port from each
        // socket's local address.
        const NetAddress local = NetworkSystem::AddressFromText("127.0.0.1", 0);
        net.OpenSocket(a, local);
        net.OpenSocket(b, local);
    }
    ~UdpPair()
    {
        // The destructor body runs before the members are destroyed, so both sockets close while
        // net still exists.
        net.CloseSocket(a);
        net.CloseSocket(b);
        g_networkSystem = nullptr;
    }

    // Waits a bounded time for one datagram on the socket.
    bool ReceiveWithin(NetSocket& socket, MessageBuffer& out, NetAddress& from)
    {
        // 200 tries with 5 ms between them give up after about one second.
        for (int i = 0; i < 200; ++i)
        {
            net.Receive(socket, out, from);
            if (out.Size() > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    SdlNetworkSystem net;
    SteppedTimer timer;
    NetSocket a;
    NetSocket b;
};
} // namespace

TEST(SdlNetworkSystemTest, DatagramsCrossLoopbackAndNothingWaitingReadsEmpty)
{
    UdpPair pair;
    ASSERT_TRUE(pair.a.open);
    ASSERT_NE(pair.a.local.HostPort(), 0);
    MessageBuffer got;
    NetAddress from;
    pair.net.Receive(pair.b, got, from); // non-blocking: returns at once
    EXPECT_EQ(got.Size(), 0);

    MessageBuffer message;
    WriteShortMessage(message, kMsgAlive, 77);
    ASSERT_TRUE(pair.net.Send(0, pair.b.local, pair.a, message));
    ASSERT_TRUE(pair.ReceiveWithin(pair.b, got, from));
    // The text form of an address leaves the port out, so the port is compared separately.
    EXPECT_EQ(from.HostPort(), pair.a.local.HostPort());
    EXPECT_EQ(NetworkSystem::AddressToText(from), "127.0.0.1");
    ASSERT_EQ(ReadMessageType(got), kMsgAlive);
    NetReader reader(got);
    EXPECT_EQ(ReadShortMessage(reader), 77u);
}

TEST(SdlNetworkSystemTest, ALargeMessageCrossesInPiecesAndReassembles)
{
    UdpPair pair;
    MessageBuffer message;
    message.bitPacked = true;
    for (int i = 0; i < 4000; ++i)
        message.WriteUInt(uint32_t(i & 255), 8);
    // Copied before sending, so the final compare does not depend on what SendFragments does to
    // the message.
    const std::vector<unsigned char> original = message.data;
    ASSERT_TRUE(pair.net.SendFragments(pair.a, pair.b.local, message, 0));
    FragmentBuffer buffer;
    for (int step = 0; step < 20 && !buffer.complete; ++step)
    {
        pair.timer.Advance(0.01f);
        pair.net.SendDueDelayed(pair.a);
        MessageBuffer piece;
        NetAddress from;
        while (pair.ReceiveWithin(pair.b, piece, from))
        {
            ASSERT_EQ(ReadMessageType(piece), kMsgFragment);
            pair.net.HandleFragment(buffer, piece);
            // Delayed pieces go out only after the outer loop has advanced the timer, so waiting
            // here for them would just use up the timeout.
            if (buffer.complete || pair.net.m_delayed.empty() == false)
                break;
        }
    }
    ASSERT_TRUE(buffer.complete);
    ASSERT_EQ(buffer.message.Size(), 4000);
    EXPECT_EQ(buffer.message.data, original);
}

TEST(SdlNetworkSystemTest, ClientAndServerHostCompleteTheHandshakeOverUdp)
{
    UdpPair pair; // a: the host's socket, b: the client's
    ServerHost host;
    host.Init();
    host.m_socket = pair.a;
    host.OpenSocket(true); // keeps the open socket on its free port
    host.m_gameRunning = true;
    ClientConnection client;
    client.m_socket = pair.b;
    client.Join(pair.a.local, JoinRequest{});
    // Both ends run in this one thread, so every round must step the host and then the client. 400
    // rounds of 0.01 s allow the handshake up to 4 s of game time.
    for (int i = 0; i < 400 && client.m_state != kClientInGame; ++i)
    {
        pair.timer.Advance(0.01f);
        host.AccumulateTime(10, false);
        host.Update(0.01f);
        client.ReceiveMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.m_state, kClientInGame);
    ASSERT_EQ(host.CountClients(), 1);
    EXPECT_EQ(host.clients[0].state, kServerClientPlaying);
    EXPECT_EQ(host.clients[0].connectionId, client.m_connectionId);
    host.clients.clear();
    host.m_socket = NetSocket(); // the pair closes its sockets
}
