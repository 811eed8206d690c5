/*
 * Drives a ClientConnection through its handshake against a server that the test plays by hand.
 * ScriptedLink carries both sockets on an in-memory network and moves the clock, so resends and
 * time-outs happen at exact moments. A test lets the client send, drains what reached the server,
 * writes an answer and then checks the client's state and its next message. Besides the normal
 * path, the tests cover silence, refusals, foreign senders, the command queue and the window for
 * search answers.
 */
#include "net/ClientConnection.h"

#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A client on the in-memory wire and a scripted server that answers only when told to.
struct ScriptedLink : NetEnvironment
{
    explicit ScriptedLink(bool network)
    {
        // Set before Start, so that the network comes up in the wanted mode.
        net.m_localOnly = !network;
        net.Start();
        net.OpenSocket(client.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
        net.OpenSocket(server, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        serverAddress = server.local;
    }

    // The types that reached the server since the last call.
    std::vector<int> ServerReceived()
    {
        std::vector<int> types;
        for (;;)
        {
            MessageBuffer m;
            NetAddress from;
            net.Receive(server, m, from);
            if (m.Size() == 0)
                return types;
            types.push_back(ReadMessageType(m));
            clientAddress = from;
        }
    }

    // The clock and the client move by the same amount in each step. Small steps let a test see on
    // which one a message is sent.
    void Step(float seconds, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            timer.Advance(seconds);
            client.Update(seconds);
        }
    }

    // Delivers the message and lets the client process it before returning, so the new state can
    // be checked at once.
    void Answer(MessageBuffer& m)
    {
        net.Send(0, clientAddress, server, m);
        client.ReceiveMessages();
    }

    ClientConnection client;
    NetSocket server;
    NetAddress serverAddress;
    NetAddress clientAddress;
};
} // namespace

TEST(ClientConnectionTest, HandshakeMessagesAreResentAtFiveThenEveryFourSeconds)
{
    ScriptedLink link(true);
    link.client.Join(link.serverAddress, JoinRequest{});
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgJoin});
    // Half seconds are exact in binary, so ten steps add up to 5 without a rounding error that
    // could shift the resend by a step.
    link.Step(0.5f, 9); // 4.5 s
    EXPECT_TRUE(link.ServerReceived().empty());
    link.Step(0.5f, 1); // 5 s
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgJoin});
    link.Step(0.5f, 7); // 8.5 s
    EXPECT_TRUE(link.ServerReceived().empty());
    link.Step(0.5f, 1); // 9 s
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgJoin});

    // Accepted: ReadyToConnect at once; it is resent on the same clock.
    MessageBuffer response;
    ProtocolRecords none;
    // The 77 is the connection id given to the client; the later answers are scrambled with it.
    WriteJoinResponse(response, {kJoinAccepted, 77, {}}, none);
    link.Answer(response);
    EXPECT_EQ(link.client.m_state, kClientReadyToConnectSent);
    EXPECT_EQ(link.client.m_connectionId, 77u);
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgReadyToConnect});
    // Five seconds of silence bring exactly one resend, as they did for the first message.
    link.Step(1.0f, 5);
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgReadyToConnect});

    MessageBuffer world;
    WriteWorldMessage(world, kMsgReadyToConnectResponse, WorldDescription{});
    // Scrambling follows the writing because it works on the finished message. The join response
    // above went out unscrambled.
    world.Scramble(77);
    link.Answer(world);
    EXPECT_EQ(link.client.m_state, kClientConnectSent);
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgConnect});

    MessageBuffer connect;
    ConnectResponse cr;
    // Any number other than 0 would do; it must reappear in both counters of the client.
    cr.sequence = 12;
    WriteConnectResponse(connect, cr);
    connect.Scramble(77);
    link.Answer(connect);
    EXPECT_EQ(link.client.m_state, kClientReadyToPlaySent);
    // Its sequence counts as taken and processed: the first server data carries 13.
    EXPECT_EQ(link.client.m_received.lastReceived, 12);
    EXPECT_EQ(link.client.m_received.lastProcessed, 12);
    EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgReadyToPlay});
}

TEST(ClientConnectionTest, ASilentNetworkLinkTimesOutAndALocalOneNever)
{
    for (bool network : {true, false})
    {
        ScriptedLink link(network);
        NetAddress server = link.serverAddress;
        // The loopback family marks the server as local, which is what exempts the link from the
        // time-out in the second round.
        if (!network)
            server.family = kNetFamilyLoopback;
        link.client.Join(server, JoinRequest{});
        link.ServerReceived();
        MessageBuffer response;
        ProtocolRecords none;
        WriteJoinResponse(response, {kJoinAccepted, 5, {}}, none);
        // Must be off before the answer arrives. Otherwise the client goes straight on to
        // ReadyToConnect and never rests in the joined state.
        link.client.m_autoContinue = false;
        link.Answer(response);
        ASSERT_EQ(link.client.m_state, kClientJoined);
        link.ServerReceived();
        // Joined: no resends, an Alive every 10 s, and the time-out of 90 s after JoinResponse.
        link.Step(1.0f, 10);
        EXPECT_EQ(link.ServerReceived(), std::vector<int>{kMsgAlive});
        // 10 + 79 = 89 seconds without a word from the server, one short of the limit; the single
        // step after it reaches 90.
        link.Step(1.0f, 79);
        EXPECT_EQ(link.client.m_state, kClientJoined) << network;
        link.Step(1.0f, 1);
        if (network)
        {
            EXPECT_EQ(link.client.m_state, kClientIdle);
            EXPECT_EQ(link.client.m_userMessage, "$$NetworkMessageServerDisconnect$$");
            const std::vector<int> sent = link.ServerReceived();
            ASSERT_FALSE(sent.empty());
            // Alive messages may come before it, so only the last message is compared: the client
            // still tells the server that it is leaving.
            EXPECT_EQ(sent.back(), kMsgDisconnect);
        }
        else
        {
            // Another 600 seconds, far beyond the limit, change nothing on a local link.
            link.Step(60.0f, 10);
            EXPECT_EQ(link.client.m_state, kClientJoined);
        }
    }
}

TEST(ClientConnectionTest, RefusalsEndTheAttemptWithTheirText)
{
    struct Case
    {
        int result;
        const char* text;
    };
    // Each refusal returns the client to idle and leaves a text key for the user, so the codes
    // must not be confused with each other.
    for (const Case& c : {Case{kJoinWrongProtocol, "$$NetworkMessageIncorrectProtocol$$"},
                          Case{kJoinWrongPassword, "$$NetworkMessageIncorrectPassword$$"},
                          Case{kJoinServerFull, "$$NetworkMessageServerFull$$"}})
    {
        ScriptedLink link(true);
        link.client.Join(link.serverAddress, JoinRequest{});
        link.ServerReceived();
        MessageBuffer response;
        ProtocolRecords none;
        WriteJoinResponse(response, {c.result, 0, {}}, none);
        link.Answer(response);
        EXPECT_EQ(link.client.m_state, kClientIdle);
        EXPECT_EQ(link.client.m_userMessage, c.text);
    }
}

TEST(ClientConnectionTest, MessagesFromAStrangerOrOutOfStateAreDropped)
{
    ScriptedLink link(true);
    link.client.Join(link.serverAddress, JoinRequest{});
    link.ServerReceived();
    // The port is the server's own, so only the address gives the stranger away.
    NetAddress stranger = NetworkSystem::AddressFromText("127.0.0.2", kServerPort);
    MessageBuffer response;
    ProtocolRecords none;
    WriteJoinResponse(response, {kJoinAccepted, 9, {}}, none);
    link.Mark();
    link.net.m_printMessageNames.SetString("2");
    // A value set by hand that must still be there afterwards: had either message been accepted as
    // a sign of life, the time-out would have been renewed.
    link.client.m_timeOut = 5.0f;
    // Handed over directly rather than through the wire, since the sender's address has to be
    // chosen freely.
    link.client.HandleMessage(stranger, response);
    EXPECT_EQ(link.client.m_state, kClientJoining);
    EXPECT_TRUE(link.LoggedLine("CR - Unacceptable message 5"));
    EXPECT_EQ(link.client.m_timeOut, 5.0f); // a stranger's datagrams do not keep the link alive
    MessageBuffer alive;
    WriteShortMessage(alive, kMsgAlive, 0);
    link.client.HandleMessage(link.serverAddress, alive); // the server's, but not for this state
    EXPECT_EQ(link.client.m_timeOut, 5.0f);
    // The three calls separate the two conditions: a wrong sender, the right sender in the wrong
    // state, and finally a message that meets both.
    EXPECT_FALSE(link.client.AcceptMessage(kMsgFragment, stranger));
    EXPECT_FALSE(link.client.AcceptMessage(kMsgServerData, link.serverAddress));
    EXPECT_TRUE(link.client.AcceptMessage(kMsgJoinResponse, link.serverAddress));
}

// The queue for the server stops where the server's reader stops, with one warning for a flood; an
// answer to a search is taken only for a moment after the search.
TEST(ClientConnectionTest, TheQueueIsCappedAndSearchAnswersHaveAWindow)
{
    ScriptedLink link(true);
    link.Mark();
    testing::internal::CaptureStderr();
    for (int i = 0; i < kMaxCommandsPerMessage + 100; ++i)
        link.client.QueueCommand("chat " + std::to_string(i));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(int(link.client.m_commands.Entries().size()), kMaxCommandsPerMessage);
    // Numbering starts at 0, so 4095 is the last of 4096 lines. The oldest lines are kept and the
    // 100 surplus ones are dropped.
    EXPECT_EQ(link.client.m_commands.Entries().back().line, "chat 4095");
    int warnings = 0;
    // The comparison yields a bool that adds 0 or 1, so the sum counts the lines that contain the
    // warning.
    for (const std::string& line : link.Logged())
        warnings += line.find("command lines wait for the server") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // An emptied queue takes commands again; reaching the cap doesn't close it for good.
    link.client.m_commands.Clear();
    link.client.QueueCommand("after");
    EXPECT_EQ(link.client.m_commands.Lines(), std::vector<std::string>{"after"});

    const NetAddress stranger = NetworkSystem::AddressFromText("127.0.0.2", kServerPort);
    // A search is answered by servers that the client isn't connected to, so the sender's address
    // can't decide here; only the open window can.
    EXPECT_FALSE(link.client.AcceptMessage(kMsgFindServerResponse, stranger)) << "no search yet";
    link.client.OpenFindServerWindow();
    EXPECT_TRUE(link.client.AcceptMessage(kMsgFindServerResponse, stranger));
    // Half a second before the window ends the answer is still taken, and the next update passes
    // the end by half a second.
    link.client.Update(kFindServerWindowSeconds - 0.5f);
    EXPECT_TRUE(link.client.AcceptMessage(kMsgFindServerResponse, stranger));
    link.client.Update(1.0f);
    EXPECT_FALSE(link.client.AcceptMessage(kMsgFindServerResponse, stranger)) << "the window closed";
}
