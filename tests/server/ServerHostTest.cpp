#include "server/ServerHost.h"

#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "net/ClientConnection.h"
#include "net/JoinChallenge.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records big enough that the join's templates and the Connect's character go in pieces off a local link.
struct BulkyRecords : ProtocolRecords
{
    explicit BulkyRecords(int bytes) : bytes(bytes) {}
    void WriteTemplateRecords(MessageBuffer& m) override { Write(m); }
    void ReadTemplateRecords(NetReader& r) override { readOk = Read(r); }
    void WriteCharacterRecord(MessageBuffer& m) override { Write(m); }
    void ReadCharacterRecord(NetReader& r) override { readOk = Read(r); }
    void Write(MessageBuffer& m) const
    {
        for (int i = 0; i < bytes; ++i)
            m.WriteUInt(uint32_t(i & 0xff), 8);
    }
    bool Read(NetReader& r) const
    {
        for (int i = 0; i < bytes; ++i)
            if (r.UInt(8) != uint32_t(i & 0xff))
                return false;
        return r.ok();
    }
    int bytes;
    bool readOk = false;
};

// A server host and a client end in one process, on the loopback queue or on the in-memory wire.
struct HostAndClient : NetEnvironment
{
    explicit HostAndClient(bool network, int recordBytes = 0) : records(recordBytes)
    {
        net.m_localOnly = !network;
        net.Start();
        host.Init();
        host.m_records = &records;
        // Bound to 127.0.0.1 as the wire's sender address (a real socket on any address sends from it).
        net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        host.OpenSocket(network);
        host.m_gameRunning = true;
        client.m_records = &records;
        net.OpenSocket(client.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
        serverAddress = NetworkSystem::AddressFromText("127.0.0.1", kServerPort);
        if (!network)
            serverAddress.family = kNetFamilyLoopback;
        host.onConnect = [this](ServerClient& c, NetReader& r, std::string&) {
            ReadConnect(r, records, false);
            c.hasPlayer = true;
            ++playersMade;
            return true;
        };
        host.onRemovePlayer = [this](ServerClient&) { ++playersRemoved; };
    }

    // Both ends receive in turn, with a few milliseconds between so that delayed pieces fall due.
    void Pump(int rounds = 40)
    {
        for (int i = 0; i < rounds; ++i)
        {
            timer.Advance(0.011f);
            host.ReceiveMessages();
            client.ReceiveMessages();
        }
    }

    // Steps both ends' timers by whole seconds.
    void Step(float seconds, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            timer.Advance(seconds);
            host.UpdateClients(seconds);
            client.Update(seconds);
        }
    }

    ServerClient* Record() { return host.clients.empty() ? nullptr : &host.clients.front(); }

    BulkyRecords records;
    ServerHost host;
    ClientConnection client;
    NetAddress serverAddress;
    int playersMade = 0;
    int playersRemoved = 0;
};

// A scripted client socket that sends what the test writes and reads what the host answers.
struct ScriptedClient
{
    ScriptedClient(NetEnvironment& env, int port, uint32_t id = 0) : env(env), id(id)
    {
        env.net.OpenSocket(socket, NetworkSystem::AddressFromText("127.0.0.1", port));
    }
    void Send(MessageBuffer& m)
    {
        if (env.net.IsScrambledMessageType(m.Data()[0], socket.local))
            m.Scramble(id);
        env.net.Send(0, NetworkSystem::AddressFromText("127.0.0.1", kServerPort), socket, m);
    }
    void SendShort(int type)
    {
        MessageBuffer m;
        WriteShortMessage(m, type, id);
        Send(m);
    }
    void Join(const std::string& name = "p")
    {
        MessageBuffer m;
        JoinRequest join;
        join.playerName = name;
        WriteJoin(m, join);
        Send(m);
    }
    // Every datagram the host sent here, unscrambled, as raw bytes.
    std::vector<std::vector<unsigned char>> Received()
    {
        std::vector<std::vector<unsigned char>> out;
        for (;;)
        {
            MessageBuffer m;
            NetAddress from;
            env.net.Receive(socket, m, from);
            if (m.Size() == 0)
                return out;
            out.emplace_back(m.Data(), m.Data() + m.Size());
        }
    }
    std::vector<int> ReceivedTypes()
    {
        std::vector<int> types;
        for (const auto& bytes : Received())
            types.push_back(bytes[0]);
        return types;
    }
    // The JoinResponse answered to the last Join.
    JoinResponse JoinAnswer()
    {
        JoinResponse response{-1, 0, {}};
        ProtocolRecords none;
        for (const auto& bytes : Received())
        {
            MessageBuffer m;
            m.data = bytes;
            m.bitCount = m.Size() * 8;
            if (ReadMessageType(m) != kMsgJoinResponse)
                continue;
            NetReader r(m);
            ReadJoinResponse(r, response, none);
        }
        return response;
    }

    NetEnvironment& env;
    NetSocket socket;
    uint32_t id;
};

// A scripted client taken through the handshake up to (and including) the given record state.
ScriptedClient Handshake(HostAndClient& link, int port, int upTo)
{
    ScriptedClient peer(link, port);
    peer.Join();
    link.host.ReceiveMessages();
    peer.id = peer.JoinAnswer().connectionId;
    if (upTo >= kServerClientReadyToConnect)
    {
        peer.SendShort(kMsgReadyToConnect);
        link.host.ReceiveMessages();
    }
    if (upTo >= kServerClientConnected)
    {
        MessageBuffer m;
        ProtocolRecords none;
        WriteConnect(m, none);
        peer.Send(m);
        link.host.ReceiveMessages();
    }
    if (upTo >= kServerClientPlaying)
    {
        peer.SendShort(kMsgReadyToPlay);
        link.host.ReceiveMessages();
    }
    peer.Received();
    return peer;
}

void SendClientData(ScriptedClient& peer, int acknowledgement, int sequence, const ClientInputRecord& input,
                    std::vector<SequencedCommand> commands = {})
{
    MessageBuffer m;
    ClientData data;
    data.acknowledgement = acknowledgement;
    data.sequence = sequence;
    data.input = input;
    data.commands = std::move(commands);
    DeltaRecord::ReleaseToPool(WriteClientData(m, data, nullptr));
    peer.Send(m);
}
// A ServerData now, whatever the record's send timer says.
void SendNow(ServerHost& host, ServerClient& record)
{
    record.sendTimer = 0.0f;
    host.SendServerData(record);
}
} // namespace

TEST(ServerHostTest, ClientAndHostCompleteTheHandshakeLocallyAndOnTheNetwork)
{
    for (bool network : {false, true})
    {
        SCOPED_TRACE(network ? "network" : "loopback");
        HostAndClient link(network, 3000); // templates and character in three pieces each off the loopback
        link.net.m_printMessageNames.SetString("2");
        link.Mark();
        link.client.Join(link.serverAddress, JoinRequest{});
        link.Pump();
        EXPECT_EQ(link.client.m_state, kClientReadyToPlaySent);
        ASSERT_NE(link.Record(), nullptr);
        EXPECT_EQ(link.Record()->state, kServerClientPlaying);
        EXPECT_EQ(link.Record()->connectionId, link.client.m_connectionId);
        EXPECT_TRUE(link.records.readOk);
        EXPECT_EQ(link.playersMade, 1);
        // The first server data takes the client into the game once the JoinResponse's bytes have had
        // their time at the new connection's rate.
        link.host.Update(5.0f);
        link.client.ReceiveMessages();
        EXPECT_EQ(link.client.m_state, kClientInGame);
        for (const char* line : {"SR - Join", "SS - JoinResponse", "SR - ReadyToConnect",
                                 "SS - ReadyToConnectResponse", "SR - Connect", "SS - ConnectResponse (",
                                 "SR - ReadyToPlay"})
            EXPECT_TRUE(link.LoggedLine(line)) << line;
        if (!network)
        {
            EXPECT_TRUE(link.net.sent.empty()); // nothing left the process
        }
        // Leaving keeps the record; disconnecting ends it.
        link.client.Disconnect(true);
        link.Pump(2);
        EXPECT_TRUE(link.host.clients.empty());
        EXPECT_EQ(link.playersRemoved, 1);
    }
}

TEST(ServerHostTest, JoinAdmissionKeepsOneRecordPerAddressAndRefusesPastTheMaximum)
{
    HostAndClient link(true);
    g_userVarSystem->SetString("ServerMaxPlayers", "4");
    ScriptedClient first(link, 30000);
    first.Join();
    link.host.ReceiveMessages();
    const JoinResponse answer = first.JoinAnswer();
    EXPECT_EQ(answer.result, kJoinAccepted);
    first.Join();
    link.host.ReceiveMessages();
    const JoinResponse again = first.JoinAnswer();
    EXPECT_EQ(again.result, kJoinAccepted);
    EXPECT_EQ(again.connectionId, answer.connectionId);
    EXPECT_EQ(link.host.CountClients(), 1);

    for (int port = 30001; port < 30004; ++port)
    {
        ScriptedClient other(link, port);
        other.Join();
        link.host.ReceiveMessages();
        EXPECT_EQ(other.JoinAnswer().result, kJoinAccepted);
    }
    ScriptedClient fifth(link, 30004);
    fifth.Join();
    link.host.ReceiveMessages();
    EXPECT_EQ(fifth.JoinAnswer().result, kJoinServerFull);
    EXPECT_EQ(link.host.CountClients(), 4);

    // The wrong protocol is refused whatever the room.
    ScriptedClient old(link, 30005);
    MessageBuffer m;
    JoinRequest join;
    join.protocolId = 43;
    WriteJoin(m, join);
    old.Send(m);
    link.host.ReceiveMessages();
    EXPECT_EQ(old.JoinAnswer().result, kJoinWrongProtocol);

    // 0 players behaves as 1 and is stored as 1.
    g_userVarSystem->SetString("ServerMaxPlayers", "0");
    EXPECT_EQ(link.host.GetMaxPlayers(), 1);
    EXPECT_EQ(g_userVarSystem->GetString("ServerMaxPlayers"), "1");
}

// A duplicating link brings every Join twice and a lost answer brings a resend: the answer's pieces all
// go under one id, a Join while they still wait gets no new sending, and the handshake completes.
TEST(ServerHostTest, RepeatedJoinsShareOneAnswerAndADuplicatingLinkStillJoins)
{
    HostAndClient link(true, 3000); // the JoinResponse goes in three pieces
    link.net.m_printMessageNames.SetString("2");
    ScriptedClient peer(link, 30000);
    peer.Join();
    link.host.ReceiveMessages();
    ASSERT_NE(link.Record(), nullptr);
    const int id = link.Record()->joinFragmentId;
    ASSERT_NE(id, -1);
    const size_t waiting = link.net.m_delayed.size();
    ASSERT_GT(waiting, 0u);
    link.Mark();
    peer.Join();
    link.host.ReceiveMessages();
    EXPECT_TRUE(link.LoggedLine("SR - Join"));
    EXPECT_FALSE(link.LoggedLine("SS - JoinResponse"));
    EXPECT_EQ(link.net.m_delayed.size(), waiting);
    auto releasePieces = [&] {
        for (int i = 0; i < 100 && !link.net.m_delayed.empty(); ++i)
        {
            link.timer.Advance(0.05f);
            link.net.SendDueDelayed(link.host.m_socket);
        }
    };
    releasePieces();
    // Its pieces gone (and lost, say), the next Join is answered again under the same id.
    peer.Join();
    link.host.ReceiveMessages();
    releasePieces();
    std::vector<int> ids;
    for (const auto& bytes : peer.Received())
    {
        FragmentHeader header;
        ASSERT_EQ(bytes[0], kMsgFragment);
        ASSERT_TRUE(ReadFragmentHeader(bytes.data(), int(bytes.size()), header));
        ids.push_back(header.id);
    }
    EXPECT_EQ(ids, std::vector<int>(6, id));

    // Every datagram twice, with and without a password (each Join then meets the same open challenge).
    for (const char* password : {"", "hunter2-password"})
    {
        SCOPED_TRACE(password);
        HostAndClient doubled(true, 3000);
        g_userVarSystem->SetString("ServerPassword", password);
        doubled.net.m_simulateDuplicateMessages.SetString("1");
        JoinRequest join;
        join.password = password;
        doubled.client.Join(doubled.serverAddress, join);
        doubled.Pump(200);
        EXPECT_EQ(doubled.client.m_state, kClientReadyToPlaySent);
        ASSERT_NE(doubled.Record(), nullptr);
        EXPECT_EQ(doubled.Record()->state, kServerClientPlaying);
        EXPECT_EQ(doubled.playersMade, 1);
    }
}

// A JoinResponse reaching a client past joining (a late copy on the loopback, which accepts every type)
// changes nothing, an acceptance or a refusal alike.
TEST(ServerHostTest, AJoinResponseAfterJoiningChangesNothing)
{
    HostAndClient link(false);
    for (int result : {kJoinAccepted, kJoinServerFull})
    {
        link.client.m_state = kClientConnectSent;
        link.client.m_connectionId = 7;
        MessageBuffer message;
        JoinResponse response;
        response.result = result;
        response.connectionId = 99;
        WriteJoinResponse(message, response, link.records);
        link.client.HandleMessage(link.serverAddress, message);
        EXPECT_EQ(link.client.m_state, kClientConnectSent) << result;
        EXPECT_EQ(link.client.m_connectionId, 7u) << result;
        EXPECT_TRUE(link.client.m_joinRefusal.empty()) << result;
    }
}

TEST(ServerHostTest, MessagesAreAcceptedByRecordState)
{
    HostAndClient link(true);
    const NetAddress stranger = NetworkSystem::AddressFromText("127.0.0.1", 30100);
    EXPECT_TRUE(link.host.AcceptMessage(kMsgJoin, stranger, nullptr));
    EXPECT_TRUE(link.host.AcceptMessage(kMsgFindServer, stranger, nullptr));
    EXPECT_FALSE(link.host.AcceptMessage(kMsgConnect, stranger, nullptr));
    EXPECT_FALSE(link.host.AcceptMessage(kMsgClientData, stranger, nullptr));

    ServerClient record;
    struct Case
    {
        int state;
        int type;
        bool running;
        bool accepted;
    };
    for (const Case& c : {Case{1, kMsgJoin, false, true}, Case{1, kMsgReadyToConnect, true, true},
                          Case{1, kMsgReadyToConnect, false, false}, Case{1, kMsgConnect, true, false},
                          Case{1, kMsgLeaveGame, true, false}, Case{2, kMsgConnect, false, true},
                          Case{2, kMsgLeaveGame, false, true}, Case{2, kMsgReadyToPlay, true, false},
                          Case{3, kMsgReadyToPlay, false, true}, Case{3, kMsgConnect, false, false},
                          Case{3, kMsgConnect, true, true}, Case{4, kMsgClientData, true, true},
                          Case{4, kMsgClientData, false, false}, Case{4, kMsgJoin, true, false},
                          Case{4, kMsgAlive, false, true}, Case{1, kMsgDisconnect, false, true}})
    {
        record.state = c.state;
        link.host.m_gameRunning = c.running;
        EXPECT_EQ(link.host.AcceptMessage(c.type, stranger, &record), c.accepted)
            << "state " << c.state << " type " << c.type << " running " << c.running;
    }
    // Everything goes on a local link.
    NetAddress local = stranger;
    local.family = kNetFamilyLoopback;
    EXPECT_TRUE(link.host.AcceptMessage(kMsgClientData, local, nullptr));

    // A refused type is logged and dropped.
    link.net.m_printMessageNames.SetString("2");
    link.Mark();
    ScriptedClient peer(link, 30101);
    peer.SendShort(kMsgReadyToPlay);
    link.host.ReceiveMessages();
    EXPECT_TRUE(link.LoggedLine("SR - Unacceptable message 20"));
    EXPECT_TRUE(peer.Received().empty());
}

TEST(ServerHostTest, ASecondConnectMakesNoPlayerAndGetsTheSavedResponseBack)
{
    // The Connect goes in pieces; the client's resend brings all of them again under the same id.
    HostAndClient fresh(true, 3000);
    fresh.client.Join(fresh.serverAddress, JoinRequest{});
    // Deliver to the host only until it has answered the Connect.
    for (int i = 0; i < 40 && !(fresh.Record() && fresh.Record()->state == kServerClientConnected); ++i)
    {
        fresh.timer.Advance(0.011f);
        fresh.host.ReceiveMessages();
        if (!(fresh.Record() && fresh.Record()->state == kServerClientConnected))
            fresh.client.ReceiveMessages();
    }
    ASSERT_NE(fresh.Record(), nullptr);
    ASSERT_EQ(fresh.Record()->state, kServerClientConnected);
    const std::vector<unsigned char> saved(fresh.Record()->savedMessage.Data(),
                                           fresh.Record()->savedMessage.Data() + fresh.Record()->savedMessage.Size());
    const int savedId = fresh.Record()->savedFragmentId;
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0], kMsgConnectResponse);
    // The client's resend: the whole Connect again, pieces under the same id.
    fresh.Step(5.0f, 1);
    for (int i = 0; i < 10; ++i)
    {
        fresh.timer.Advance(0.011f);
        fresh.net.SendDueDelayed(fresh.client.m_socket);
        fresh.host.ReceiveMessages();
    }
    EXPECT_EQ(fresh.playersMade, 1);
    EXPECT_EQ(fresh.Record()->savedFragmentId, savedId);
    EXPECT_EQ(std::vector<unsigned char>(fresh.Record()->savedMessage.Data(),
                                         fresh.Record()->savedMessage.Data() + fresh.Record()->savedMessage.Size()),
              saved);
    fresh.Pump();
    EXPECT_EQ(fresh.client.m_state, kClientReadyToPlaySent);
    EXPECT_EQ(fresh.Record()->state, kServerClientPlaying);
    EXPECT_EQ(fresh.playersMade, 1);
}

// A Connect the game refuses, or one whose records cannot be read, is answered with a Disconnect that
// says why; the record goes and the client, told, stops resending its Connect.
TEST(ServerHostTest, ARefusedConnectIsToldItsReasonAndTheClientStopsAsking)
{
    struct Case
    {
        const char* name;
        bool hookRefuses;
        const char* reason;
    };
    const Case cases[] = {{"refused by the game", true, "no free start cell on the start level"},
                          {"unreadable records", false, "its connect message is damaged"}};
    for (bool network : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (network ? ", network" : ", loopback"));
            HostAndClient link(network);
            link.net.m_printMessageNames.SetString("2");
            link.host.onConnect = [&](ServerClient&, NetReader& reader, std::string& refusal) {
                if (c.hookRefuses)
                {
                    refusal = c.reason;
                    return false;
                }
                reader.Fail(); // as a reader that ran past the end does
                return true;
            };
            link.Mark();
            JoinRequest join;
            join.playerName = "p";
            link.client.Join(link.serverAddress, join);
            link.Pump();
            EXPECT_TRUE(link.host.clients.empty());
            EXPECT_EQ(link.playersMade, 0);
            EXPECT_TRUE(link.LoggedLine(std::string("Refused the connect of p: ") + c.reason));
            EXPECT_TRUE(link.LoggedLine("SS - Disconnect"));
            EXPECT_EQ(link.client.m_state, kClientIdle);
            EXPECT_TRUE(link.client.m_endedByServer);
            EXPECT_EQ(link.client.m_refusal, c.reason);
            // Long past every resend time: nothing more goes out.
            link.Mark();
            const size_t sent = link.net.sent.size();
            link.Step(1.0f, 30);
            link.Pump();
            EXPECT_FALSE(link.LoggedLine("CS - ")) << "the client sent again";
            EXPECT_EQ(link.net.sent.size(), sent);
        }
}

// The reasons of the Disconnects among raw datagrams, read under the connection id they were sent to.
std::vector<std::string> DisconnectReasons(const std::vector<std::vector<unsigned char>>& datagrams, uint32_t id)
{
    std::vector<std::string> reasons;
    for (const auto& bytes : datagrams)
    {
        MessageBuffer m;
        m.data = bytes;
        m.bitCount = m.Size() * 8;
        if (ReadMessageType(m) != kMsgDisconnect)
            continue;
        m.Scramble(id);
        NetReader r(m);
        std::string reason;
        if (ReadDisconnect(r, reason) == id && r.ok())
            reasons.push_back(reason);
    }
    return reasons;
}

// Off the loopback the refusing Disconnect can be lost: the client's resent Connect (whole, or in pieces)
// finds no record, and is told the same reason again without the game being asked a second time.
TEST(ServerHostTest, AConnectResentAfterItsRefusalWasLostIsToldAgain)
{
    const char* reason = "no free start cell on the start level";
    for (int recordBytes : {0, 3000})
    {
        SCOPED_TRACE(recordBytes ? "in pieces" : "one datagram");
        HostAndClient link(true, recordBytes);
        link.net.m_printMessageNames.SetString("2");
        int asked = 0;
        link.host.onConnect = [&](ServerClient&, NetReader&, std::string& refusal) {
            ++asked;
            refusal = reason;
            return false;
        };
        JoinRequest join;
        join.playerName = "p";
        link.client.Join(link.serverAddress, join);
        bool lost = false;
        for (int i = 0; i < 40; ++i)
        {
            link.timer.Advance(0.011f);
            link.host.ReceiveMessages();
            for (auto it = link.net.wire.begin(); !lost && it != link.net.wire.end(); ++it)
            {
                if (it->to.port == link.client.m_socket.local.port && !it->bytes.empty() && it->bytes[0] == kMsgDisconnect)
                {
                    link.net.wire.erase(it);
                    lost = true;
                    break;
                }
            }
            link.client.ReceiveMessages();
        }
        ASSERT_TRUE(lost);
        EXPECT_TRUE(link.host.clients.empty());
        ASSERT_EQ(link.client.m_state, kClientConnectSent);
        link.Mark();
        link.Step(1.0f, 6); // past the client's first resend
        link.Pump();
        EXPECT_TRUE(link.LoggedLine("CS - Connect"));
        EXPECT_TRUE(link.LoggedLine("SS - Disconnect"));
        EXPECT_EQ(link.client.m_state, kClientIdle);
        EXPECT_TRUE(link.client.m_endedByServer);
        EXPECT_EQ(link.client.m_refusal, reason);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(link.host.clients.empty());
    }
}

// A refusal is repeated only to its own endpoint, under its own connection id, at most once a second,
// for a bounded time and for a bounded number of recent refusals.
TEST(ServerHostTest, ARecentRefusalAnswersOnlyItsOwnSenderForALimitedTime)
{
    HostAndClient link(true);
    link.host.onConnect = [](ServerClient& c, NetReader&, std::string& refusal) {
        refusal = "refused " + c.name;
        return false;
    };
    auto resendConnect = [](ScriptedClient& peer) {
        MessageBuffer m;
        ProtocolRecords none;
        WriteConnect(m, none);
        peer.Send(m);
    };
    ScriptedClient peer = Handshake(link, 30400, kServerClientConnected);
    ASSERT_TRUE(link.host.clients.empty());
    const std::string told = "refused " + std::string("p");
    link.Step(1.0f, 1);

    // Another port of the same host, with or without the right id, hears nothing.
    for (uint32_t id : {peer.id, peer.id + 1})
    {
        ScriptedClient other(link, 30401, id);
        resendConnect(other);
        link.host.ReceiveMessages();
        EXPECT_TRUE(other.Received().empty()) << id;
    }
    // The refused sender is told again, then not again within the second.
    resendConnect(peer);
    link.host.ReceiveMessages();
    EXPECT_EQ(DisconnectReasons(peer.Received(), peer.id), std::vector<std::string>{told});
    resendConnect(peer);
    link.host.ReceiveMessages();
    EXPECT_TRUE(peer.Received().empty());
    // Once its time is over the refusal is forgotten.
    link.Step(1.0f, int(kRecentRefusalSeconds));
    resendConnect(peer);
    link.host.ReceiveMessages();
    EXPECT_TRUE(peer.Received().empty());

    // Past the limit the oldest refusal goes first.
    std::vector<ScriptedClient> peers;
    peers.reserve(kMaxRecentRefusals + 1);
    for (size_t i = 0; i <= kMaxRecentRefusals; ++i)
        peers.push_back(Handshake(link, 31000 + int(i), kServerClientConnected));
    ASSERT_TRUE(link.host.clients.empty());
    link.Step(1.0f, 1);
    for (size_t i : {size_t(0), size_t(1), kMaxRecentRefusals})
    {
        resendConnect(peers[i]);
        link.host.ReceiveMessages();
        EXPECT_EQ(DisconnectReasons(peers[i].Received(), peers[i].id).size(), i == 0 ? 0u : 1u) << i;
    }
}

TEST(ServerHostTest, TheFirstServerDataIsRepeatedUntilAcknowledged)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 30300, kServerClientPlaying);
    ServerClient& record = *link.Record();
    ASSERT_EQ(record.state, kServerClientPlaying);
    record.QueueCommand("hello");
    SendNow(link.host, record);
    const auto first = peer.Received();
    ASSERT_EQ(first.size(), 1u);
    SendNow(link.host, record);
    SendNow(link.host, record);
    const auto repeats = peer.Received();
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0], first[0]);
    EXPECT_EQ(repeats[1], first[0]);
    // An acknowledgement below it keeps the repeat; one that covers it lets new data follow.
    SendClientData(peer, record.savedSequence - 1, 0, {});
    link.host.ReceiveMessages();
    SendNow(link.host, record);
    EXPECT_EQ(peer.Received(), first);
    SendClientData(peer, record.savedSequence, 1, {});
    link.host.ReceiveMessages();
    EXPECT_EQ(record.savedType, -1);
    const int before = record.sequence;
    SendNow(link.host, record);
    const auto next = peer.Received();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0], first[0]);
    EXPECT_EQ(record.sequence, before + 1);
}

TEST(ServerHostTest, StaleClientDataOnlyAcknowledgesAndAWarpHoldsThePositionUntilConfirmed)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 30400, kServerClientPlaying);
    ServerClient& record = *link.Record();
    std::vector<int> applied;
    std::vector<std::string> lines;
    float lastX = 0.0f;
    link.host.onClientInput = [&](ServerClient&, const ClientInputRecord& input, int parts) {
        applied.push_back(parts);
        if (parts & kInputPosition)
            lastX = input.positionX;
    };
    link.host.onClientCommand = [&](ServerClient* sender, const std::string& line) {
        lines.push_back(line);
        std::string name;
        CommandArguments arguments;
        CommandSystem::Tokenize(line, name, arguments, false);
        if (sender && name == "WarpConfirm" && arguments.size() == 3)
            sender->ConfirmWarp(WorldPos2(StringToInt(arguments[0]), std::stof(arguments[1]),
                                          std::stof(arguments[2])));
    };
    ClientInputRecord input;
    input.positionX = 5.0f;
    input.facing = 190.0f;
    SendClientData(peer, -1, 3, input, {{3, "a"}});
    link.host.ReceiveMessages();
    EXPECT_EQ(applied, (std::vector<int>{kInputPosition | kInputSpeed | kInputControls}));
    EXPECT_EQ(lastX, 5.0f);
    // Not newer: nothing runs.
    SendClientData(peer, -1, 3, input, {{3, "b"}});
    link.host.ReceiveMessages();
    EXPECT_EQ(lines, std::vector<std::string>{"a"});
    EXPECT_EQ(applied.size(), 1u);

    link.host.WarpPlayer(record, 2, 10.25f, -3.0f);
    EXPECT_EQ(record.QueuedLines().back(), "warp 2 10.2 -3.0");
    applied.clear();
    input.positionX = 7.0f;
    SendClientData(peer, -1, 4, input);
    link.host.ReceiveMessages();
    EXPECT_EQ(applied, std::vector<int>{kInputControls}); // held
    EXPECT_EQ(lastX, 5.0f);
    applied.clear();
    input.positionX = 10.2f;
    SendClientData(peer, -1, 5, input, {{5, "WarpConfirm 2 9.5 -3.0"}}); // farther than 0.5: still held
    link.host.ReceiveMessages();
    EXPECT_EQ(applied, std::vector<int>{kInputControls});
    EXPECT_TRUE(record.warpPending);
    applied.clear();
    SendClientData(peer, -1, 6, input, {{6, "WarpConfirm 2 10.2 -3.0"}});
    link.host.ReceiveMessages();
    EXPECT_EQ(applied, (std::vector<int>{kInputControls, kInputPosition})); // after the commands, no speed
    EXPECT_EQ(lastX, 10.2f);
    EXPECT_FALSE(record.warpPending);
    EXPECT_EQ(record.received.lastReceived, 6);
    EXPECT_EQ(record.received.lastProcessed, 6);
}

TEST(ServerHostTest, SilentRecordsAreRemovedAfterSixtyOrNinetySecondsButNeverLocally)
{
    HostAndClient link(true);
    ScriptedClient joined = Handshake(link, 30500, kServerClientJoined);
    ScriptedClient ready = Handshake(link, 30501, kServerClientReadyToConnect);
    ASSERT_EQ(link.host.CountClients(), 2);
    link.Step(1.0f, 10);
    EXPECT_EQ(joined.ReceivedTypes(), std::vector<int>{kMsgAlive}); // keep-alive after 10 s of silence
    link.Step(1.0f, 49);
    ASSERT_EQ(link.host.CountClients(), 2); // 59 s
    link.Step(1.0f, 2);
    ASSERT_EQ(link.host.CountClients(), 1); // 61 s
    EXPECT_EQ(link.Record()->address.HostPort(), 30501);
    link.Step(1.0f, 29);
    EXPECT_EQ(link.host.CountClients(), 0); // 90 s after ReadyToConnect
    EXPECT_TRUE(joined.ReceivedTypes().size() <= 6u); // removed silently: Alives only
    for (int type : ready.ReceivedTypes())
        EXPECT_EQ(type, kMsgAlive);

    HostAndClient local(false);
    local.client.Join(local.serverAddress, JoinRequest{});
    local.Pump();
    ASSERT_EQ(local.host.CountClients(), 1);
    local.Step(60.0f, 5);
    EXPECT_EQ(local.host.CountClients(), 1);
}

TEST(ServerHostTest, LeaveGameKeepsTheRecordAndNewWorldDropsBaselines)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 30600, kServerClientPlaying);
    ServerClient& record = *link.Record();
    SendClientData(peer, -1, 0, {});
    link.host.ReceiveMessages();
    EXPECT_NE(record.inputBaseline, nullptr);
    link.host.SendNewWorld();
    EXPECT_EQ(record.inputBaseline, nullptr);
    EXPECT_EQ(peer.ReceivedTypes(), std::vector<int>{kMsgNewWorld});

    // A wrong id is ignored; the right one takes the player out and keeps the record.
    const uint32_t id = peer.id;
    peer.id = id + 1;
    peer.SendShort(kMsgLeaveGame);
    link.host.ReceiveMessages();
    EXPECT_EQ(record.state, kServerClientPlaying);
    peer.id = id;
    peer.SendShort(kMsgLeaveGame);
    link.host.ReceiveMessages();
    ASSERT_EQ(link.host.CountClients(), 1);
    EXPECT_EQ(record.state, kServerClientJoined);
    EXPECT_EQ(link.playersRemoved, 1);
    // Stopping tells every client.
    link.host.Stop();
    EXPECT_EQ(peer.ReceivedTypes(), std::vector<int>{kMsgDisconnect});
    EXPECT_EQ(link.host.CountClients(), 0);
}

TEST(ServerHostTest, JoinNamesAreMadeSafeShortAndUnique)
{
    HostAndClient link(true);
    g_userVarSystem->SetString("ServerMaxPlayers", "10");
    struct Case
    {
        const char* sent;
        const char* kept;
    };
    const std::string longName(40, 'x');
    const Case cases[] = {{"Bob", "Bob"},
                          {"Bob", "Bob2"},
                          {"bob", "bob3"}, // taken whatever the case
                          {"Ann\"$$Boss$$", "Ann'Boss"},
                          {longName.c_str(), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                          {"", "Player"}};
    int port = 31000;
    for (const Case& c : cases)
    {
        ScriptedClient peer(link, port++);
        peer.Join(c.sent);
        link.host.ReceiveMessages();
        ASSERT_EQ(peer.JoinAnswer().result, kJoinAccepted) << c.sent;
        EXPECT_EQ(link.host.clients.back().name, c.kept) << c.sent;
    }
    // Past 99 candidates the name is used as it came.
    HostAndClient full(true);
    full.host.clients.resize(99);
    full.host.clients[0].name = "Bob";
    for (int n = 2; n <= 99; ++n)
        full.host.clients[size_t(n - 1)].name = "Bob" + std::to_string(n);
    EXPECT_EQ(full.host.MakeUniqueName("BOB"), "BOB");
    full.host.clients.pop_back();
    EXPECT_EQ(full.host.MakeUniqueName("BOB"), "BOB99");
}

// The password never travels: a remote Join gets a challenge, and only the answer made with the right
// password is admitted. A Join on the loopback is not asked.
TEST(ServerHostTest, APasswordIsAskedOfRemoteJoinsThroughAChallenge)
{
    HostAndClient link(true);
    const std::string password = "hunter2-password";
    g_userVarSystem->SetString("ServerPassword", password);
    link.net.m_printMessageNames.SetString("2");
    auto join = [&](ScriptedClient& peer, const std::string& answer) {
        MessageBuffer m;
        JoinRequest request;
        request.playerName = "p";
        request.password = answer;
        WriteJoin(m, request);
        peer.Send(m);
        link.host.ReceiveMessages();
        return peer.JoinAnswer();
    };
    ScriptedClient right(link, 32000);
    const JoinResponse asked = join(right, "");
    ASSERT_EQ(asked.result, kJoinChallenge);
    EXPECT_EQ(link.host.CountClients(), 0);
    EXPECT_EQ(join(right, JoinChallenge::Answer(password, asked.challenge)).result, kJoinAccepted);
    EXPECT_EQ(link.host.CountClients(), 1);

    ScriptedClient wrong(link, 32001);
    const JoinResponse challenge = join(wrong, "");
    ASSERT_EQ(challenge.result, kJoinChallenge);
    EXPECT_NE(challenge.challenge, asked.challenge);
    EXPECT_EQ(join(wrong, JoinChallenge::Answer("guess", challenge.challenge)).result, kJoinWrongPassword);
    // The challenge is spent: the right answer to it now only brings a new one.
    EXPECT_EQ(join(wrong, JoinChallenge::Answer(password, challenge.challenge)).result, kJoinChallenge);
    // The password itself is no answer.
    EXPECT_EQ(join(wrong, "").result, kJoinChallenge);
    EXPECT_EQ(join(wrong, password).result, kJoinWrongPassword);
    EXPECT_EQ(link.host.CountClients(), 1);
    for (const WireDatagram& datagram : link.net.sent)
        EXPECT_EQ(std::string(datagram.bytes.begin(), datagram.bytes.end()).find(password), std::string::npos);
    for (const std::string& line : link.Logged())
        EXPECT_EQ(line.find(password), std::string::npos) << line;

    HostAndClient local(false);
    g_userVarSystem->SetString("ServerPassword", password);
    local.client.Join(local.serverAddress, JoinRequest{});
    local.Pump();
    EXPECT_EQ(local.host.CountClients(), 1);
    EXPECT_EQ(local.client.m_state, kClientReadyToPlaySent);
}

// Guessing is slowed per address: the fifth wrong answer within 10 s makes every port of that address
// wait 10 s without any answer (logged once); other addresses and, after the wait, that one are asked
// again.
TEST(ServerHostTest, FiveWrongPasswordsFromOneAddressMakeItWait)
{
    HostAndClient link(true);
    g_userVarSystem->SetString("ServerPassword", "right-one");
    auto join = [&](ScriptedClient& peer, const std::string& answer) {
        MessageBuffer m;
        JoinRequest request;
        request.playerName = "p";
        request.password = answer;
        WriteJoin(m, request);
        peer.Send(m);
        link.host.ReceiveMessages();
        return peer.JoinAnswer();
    };
    auto guess = [&](ScriptedClient& peer) {
        const JoinResponse asked = join(peer, "");
        if (asked.result != kJoinChallenge)
            return asked.result;
        return join(peer, JoinChallenge::Answer("guess", asked.challenge)).result;
    };
    auto waits = [&] {
        int count = 0;
        for (const std::string& line : link.Logged())
            count += line.find("wrong passwords within") != std::string::npos;
        return count;
    };
    ScriptedClient first(link, 32100);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guess(first), kJoinWrongPassword) << i;
    // The window has room for four: 9 s on, the fifth still counts with them.
    link.host.UpdateClients(9.0f);
    EXPECT_EQ(guess(first), kJoinWrongPassword);
    EXPECT_EQ(waits(), 1);
    ScriptedClient otherPort(link, 32101);
    EXPECT_EQ(join(otherPort, "").result, -1) << "the address waits: no challenge, no answer";
    EXPECT_EQ(join(first, "").result, -1);
    EXPECT_EQ(waits(), 1) << "logged once";
    link.host.UpdateClients(10.5f);
    EXPECT_EQ(join(otherPort, "").result, kJoinChallenge);

    // Four wrong answers spread over more than 10 s never make it wait.
    HostAndClient slow(true);
    g_userVarSystem->SetString("ServerPassword", "right-one");
    ScriptedClient patient(slow, 32200);
    auto slowGuess = [&] {
        MessageBuffer m;
        JoinRequest request;
        WriteJoin(m, request);
        patient.Send(m);
        slow.host.ReceiveMessages();
        const JoinResponse asked = patient.JoinAnswer();
        request.password = JoinChallenge::Answer("guess", asked.challenge);
        MessageBuffer answer;
        WriteJoin(answer, request);
        patient.Send(answer);
        slow.host.ReceiveMessages();
        return patient.JoinAnswer().result;
    };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(slowGuess(), kJoinWrongPassword) << i;
        slow.host.UpdateClients(3.0f);
    }
}

TEST(ServerHostTest, LinesQueuedAtConnectRunOnceAndServerDataRunsItsLinesBeforeItsRecords)
{
    HostAndClient link(true);
    std::vector<std::string> events;
    struct RecordingRecords : ProtocolRecords
    {
        void ReadOwnPlayer(NetReader&) override { events->push_back("records"); }
        std::vector<std::string>* events = nullptr;
    } clientRecords;
    clientRecords.events = &events;
    link.host.onConnect = [](ServerClient& c, NetReader& r, std::string&) {
        ProtocolRecords none;
        ReadConnect(r, none, false);
        c.QueueCommand("welcome"); // as the shared-handle lines are
        return true;
    };
    link.client.onServerCommand = [&](const std::string& line) { events.push_back(line); };
    link.client.onServerData = [&](const ServerData&) { events.push_back("data"); };
    link.client.Join(link.serverAddress, JoinRequest{});
    link.Pump();
    ASSERT_EQ(link.client.m_state, kClientReadyToPlaySent);
    EXPECT_EQ(events, std::vector<std::string>{"welcome"});
    link.client.m_records = &clientRecords;

    events.clear();
    link.Record()->QueueCommand("second");
    link.host.Update(0.05f);
    link.client.ReceiveMessages();
    // The first ServerData repeats "welcome"; it ran with the ConnectResponse.
    EXPECT_EQ(events, (std::vector<std::string>{"second", "records", "data"}));
    events.clear();
    link.host.Update(0.05f); // the same first ServerData again, until acknowledged
    link.client.ReceiveMessages();
    EXPECT_TRUE(events.empty());
}

TEST(ServerHostTest, StopOnAHostThatNeverOpenedItsSocketDoesNothing)
{
    NetEnvironment env;
    ServerHost host;
    host.Init();
    host.clients.emplace_back();
    host.Stop();
    EXPECT_EQ(host.CountClients(), 1);
    EXPECT_TRUE(env.net.sent.empty());
    EXPECT_FALSE(host.IsPaused()); // nothing runs
    host.m_gameRunning = true;
    for (const char* var : {"paused", "pausedAuto"})
    {
        g_userVarSystem->SetString(var, "1");
        EXPECT_TRUE(host.IsPaused()) << var;
        g_userVarSystem->SetString(var, "0");
    }
    EXPECT_FALSE(host.IsPaused());
}

// A line may take its own client out ("kick" by name, a leave): the record stays readable until the
// message is done, the lines after it do not run, and then the record is gone.
TEST(ServerHostTest, ALineThatRemovesItsOwnClientEndsThatClientsLines)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 30700, kServerClientPlaying);
    ScriptedClient other = Handshake(link, 30701, kServerClientPlaying);
    std::vector<std::string> ran;
    link.commands.AddCommandEx([&](const CommandArguments&, ServerClient* sender, Player*) {
        ran.push_back("leave");
        link.host.RemoveClient(*sender);
    }, "", "leave", "", "");
    link.commands.AddCommandEx([&](const CommandArguments&, ServerClient*, Player*) { ran.push_back("after"); }, "",
                               "after", "", "");
    link.Mark();
    SendClientData(peer, -1, 0, {}, {{0, "leave"}, {0, "after"}, {0, "nothingKnown"}});
    link.host.ReceiveMessages();
    EXPECT_EQ(ran, std::vector<std::string>{"leave"});
    ASSERT_EQ(link.host.CountClients(), 1);
    EXPECT_EQ(link.host.clients.size(), 1u);
    EXPECT_EQ(link.Record()->address.HostPort(), 30701);
    EXPECT_FALSE(link.LoggedLine("Unknown server command"));
    // A name no command has is logged, and the next line still runs.
    SendClientData(other, -1, 0, {}, {{0, "nothingKnown 1"}, {0, "after"}});
    link.host.ReceiveMessages();
    EXPECT_TRUE(link.LoggedLine("Unknown server command - nothingKnown 1"));
    EXPECT_EQ(ran, (std::vector<std::string>{"leave", "after"}));
}

// Sequences and acknowledgements are the peer's numbers: the largest ones, in any order with a second
// Join, leave the host's arithmetic sound (the sanitizer build aborts on a signed overflow).
TEST(ServerHostTest, TheLargestSequencesFromAPeerAreTakenWithoutOverflow)
{
    constexpr int kLargest = 2147483647;
    enum Step
    {
        kAckLargest,
        kSequenceLargest,
        kJoinAgain,
    };
    const std::vector<std::vector<Step>> orders = {
        {kAckLargest, kJoinAgain},
        {kJoinAgain, kAckLargest},
        {kSequenceLargest, kAckLargest, kJoinAgain, kSequenceLargest},
    };
    int port = 31200;
    for (const auto& order : orders)
    {
        SCOPED_TRACE(order.size());
        HostAndClient link(true);
        g_userVarSystem->SetString("n_printPacketLoss", "1");
        ScriptedClient peer = Handshake(link, port++, kServerClientPlaying);
        ServerClient& record = *link.Record();
        record.QueueCommand("kept");
        SendNow(link.host, record);
        const int acknowledged = record.lastAcknowledged;
        for (Step step : order)
        {
            if (step == kAckLargest)
                SendClientData(peer, kLargest, 5, {}); // stale or not, an acknowledgement counts
            else if (step == kSequenceLargest)
                SendClientData(peer, -1, kLargest, {});
            else
                peer.Join();
            link.host.ReceiveMessages();
            SendNow(link.host, record);
            link.host.UpdateDataRate(record, 100);
            peer.Received();
        }
        ASSERT_EQ(link.host.CountClients(), 1);
        // Nothing that went out was confirmed: the line still travels.
        EXPECT_EQ(record.lastAcknowledged, acknowledged);
        EXPECT_EQ(record.QueuedLines(), std::vector<std::string>{"kept"});
        EXPECT_GT(link.host.AllowedDataRate(record), 0);
    }
}

// A remote record's unknown and refused lines are logged at most once a second, with a count of the
// others; the host's own record logs every one.
TEST(ServerHostTest, AFloodOfUnknownLinesFromOneRecordLogsAFewLines)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 31300, kServerClientPlaying);
    int ran = 0;
    link.commands.AddCommandEx([&](const CommandArguments&, ServerClient*, Player*) { ++ran; }, "i", "counted",
                               "number", "");
    link.Mark();
    constexpr int kMessages = 40;
    constexpr int kLinesEach = 50; // 2,000 in all, within one second
    for (int m = 0; m < kMessages; ++m)
    {
        std::vector<SequencedCommand> lines;
        for (int i = 0; i < kLinesEach; ++i)
            lines.push_back({m, i % 2 ? "nothingKnown " + std::to_string(i) : "counted notANumber"});
        lines.push_back({m, "counted 1"});
        SendClientData(peer, -1, m, {}, lines);
        link.host.ReceiveMessages();
        link.host.UpdateClients(0.02f);
    }
    EXPECT_EQ(ran, kMessages); // the good lines among them still run
    const auto logged = link.Logged();
    EXPECT_LE(logged.size(), 2u) << (logged.empty() ? "" : logged.back());
    EXPECT_TRUE(link.LoggedLine("Refused server command - counted notANumber (incorrect format)"));
    EXPECT_FALSE(link.LoggedLine("Incorrect format"));

    // Once the second is over, the rest is told as a count, and the next line is logged again.
    link.Mark();
    link.host.UpdateClients(0.25f);
    EXPECT_TRUE(link.LoggedLine("1999 more unknown or refused command lines from p were not logged"));
    link.Mark();
    link.host.UpdateClients(1.0f);
    EXPECT_TRUE(link.Logged().empty());
    SendClientData(peer, -1, kMessages, {}, {{kMessages, "nothingKnown again"}});
    link.host.ReceiveMessages();
    EXPECT_TRUE(link.LoggedLine("Unknown server command - nothingKnown again"));
}

// The host-only lines of a joined player, a thousand a second for five seconds, go through the same
// pace: a few lines of log, not one a line.
TEST(ServerHostTest, AJoinedPlayersFloodOfHostOnlyLinesLogsAFewLines)
{
    HostAndClient link(true);
    ScriptedClient peer = Handshake(link, 31300, kServerClientPlaying);
    link.Mark();
    constexpr int kMessages = 100; // one each 50 ms
    constexpr int kLinesEach = 50;
    for (int m = 0; m < kMessages; ++m)
    {
        std::vector<SequencedCommand> lines;
        for (int i = 0; i < kLinesEach; ++i)
            lines.push_back({m, i % 5 ? "kick Someone" : "newWorld 1 Easy Easy 4 1 Hostile"});
        SendClientData(peer, -1, m, {}, lines);
        link.host.ReceiveMessages();
        link.host.UpdateClients(0.05f);
    }
    link.host.UpdateClients(1.0f);
    size_t bytes = 0;
    for (const std::string& line : link.Logged())
        bytes += line.size();
    EXPECT_LT(bytes, 5000u);
    EXPECT_TRUE(link.LoggedLine("Refused \"newWorld\" from p") || link.LoggedLine("Refused \"kick\" from p"));
    EXPECT_TRUE(link.LoggedLine("more unknown or refused command lines from p were not logged"));
    EXPECT_EQ(link.host.CountClients(), 1) << "and no one was kicked";
}
