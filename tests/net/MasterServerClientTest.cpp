// The master-server client against our test master server over the in-memory wire: login, lists and
// their cooldown, stale answers, a full host's registrations, relayed joins, zones and the channel.
#include "net/MasterServerClient.h"

#include "core/CommandSystem.h"
#include "support/NetTestSupport.h"
#include "support/TestMasterServer.h"

#include <gtest/gtest.h>

namespace
{
// Holds both ends of the conversation in one process. Member order matters: server is built on
// env.net, so env must come first, and it is destroyed last. The hooks capture this, so a fixture
// must stay where it was built.
struct MasterServerFixture
{
    MasterServerFixture()
    {
        env.net.m_localOnly = false;
        env.net.Start();
        EXPECT_TRUE(server.Open(kMasterServerPort));
        g_masterServerClient = &client;
        client.Init();
        env.net.OpenSocket(hostSocket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        client.hooks.hostSocket = [this]() -> const NetSocket* { return &hostSocket; };
        client.hooks.hostInfo = [this](HostedServerInfo& info) {
            info.name = "Keep";
            info.clients = clients;
            info.maxPlayers = 4;
            // Deliberately unlike the address of hostSocket, so a test can tell which of the two
            // ends up in a server list.
            info.ownAddress = NetworkSystem::AddressFromText("192.0.2.7", kServerPort);
            return true;
        };
        client.hooks.hostedLevel = [] { return 5; };
        client.hooks.addServer = [this](const NetAddress& first, const NetAddress& second, const std::string& name,
                                        int, int, bool, int id, int level) {
            listed.push_back({first, second, name, id, level});
        };
        client.hooks.saveZoneFile = [this](const std::string& text) {
            zoneFile = text;
            return true;
        };
    }
    ~MasterServerFixture() { g_masterServerClient = nullptr; }

    // Both ends handle what waits for them, a few rounds.
    void Pump(float seconds = 0.0f)
    {
        // Each round lets the server answer and then the client react, so a chain of steps needs
        // several. A hosted login uses round one for the login and round two for the registration
        // that follows it.
        for (int i = 0; i < 3; ++i)
        {
            server.Update();
            // Time passes in the first round only, so Pump(2) moves the client on by 2 seconds and
            // not by 6.
            client.Update(i == 0 ? seconds : 0.0f);
        }
    }
    void LogIn()
    {
        client.Login(false, true);
        Pump();
        // ASSERT_TRUE leaves just this helper when it fails; the test that called LogIn is marked
        // as failed but carries on.
        ASSERT_TRUE(client.IsLoggedIn());
    }
    // Requests of that type the client sent to the master server since the mark.
    int Sent(int type) const
    {
        int count = 0;
        for (size_t i = sentMark; i < env.net.sent.size(); ++i)
        {
            const WireDatagram& datagram = env.net.sent[i];
            // The wire records everything sent in the environment, including the server's own
            // answers, so datagrams for other ports are passed over.
            if (datagram.to.HostPort() != kMasterServerPort)
                continue;
            MessageBuffer message;
            message.bitPacked = true;
            message.data.assign(datagram.bytes.begin(), datagram.bytes.end());
            // The length in bits is not part of the copied bytes and has to be set for the reads
            // below.
            message.bitCount = int(datagram.bytes.size()) * 8;
            // A request starts with the head value, followed by the type in 4 bits. The order of
            // the two conditions is also the order of reading, so they cannot be swapped.
            if (message.ReadInt() == kMasterServerHead && int(message.ReadUInt(4)) == type)
                ++count;
        }
        return count;
    }
    void Mark() { sentMark = env.net.sent.size(); }

    struct Listed
    {
        NetAddress first;
        NetAddress second;
        std::string name;
        int id;
        int level;
    };
    NetEnvironment env;
    TestMasterServer server{env.net};
    MasterServerClient client;
    NetSocket hostSocket;
    int clients = 1;
    std::vector<Listed> listed;
    std::string zoneFile;
    size_t sentMark = 0;
};
} // namespace

TEST(MasterServerClientTest, AHostIsRegisteredListedAndAskedToInviteAJoiner)
{
    MasterServerFixture f;
    f.client.StartHosting(); // logs in first; the registration follows the login
    f.Pump();
    ASSERT_TRUE(f.client.IsLoggedIn());
    ASSERT_EQ(f.server.servers.size(), 1u);
    EXPECT_EQ(f.server.servers[0].name, "Keep");
    EXPECT_EQ(f.server.servers[0].level, 5);
    EXPECT_EQ(f.server.servers[0].seen.HostPort(), kServerPort) << "registered from the host's socket";

    f.client.GetServers(false);
    f.Pump();
    ASSERT_EQ(f.listed.size(), 1u);
    // Seen on loopback, the host is listed at the address the master server saw, not the one it gave.
    EXPECT_TRUE(f.listed[0].first.SameEndpoint(f.hostSocket.local));
    EXPECT_TRUE(f.listed[0].second.SameEndpoint(f.hostSocket.local));
    EXPECT_EQ(f.listed[0].id, f.server.servers[0].id);

    // A relayed join: the master server asks the host (on its game socket) to invite the joiner.
    std::vector<NetAddress> invited;
    f.client.hooks.sendJoinInvite = [&](const NetAddress& address) { invited.push_back(address); };
    NetSocket joinerSocket;
    f.env.net.OpenSocket(joinerSocket, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
    f.client.hooks.clientSocket = [&]() -> const NetSocket* { return &joinerSocket; };
    f.client.RequestJoin(f.listed[0].second, f.listed[0].id);
    // Only the server runs here. The relayed request lands on the host's game socket, which this
    // test reads itself in the place of a running host.
    f.server.Update();
    MessageBuffer invite;
    NetAddress from;
    f.env.net.Receive(f.hostSocket, invite, from);
    // Reading the type also moves past it, which leaves the message where OnJoinInvite expects to
    // start.
    ASSERT_EQ(ReadMessageType(invite), kMsgAssistedJoin);
    f.client.OnJoinInvite(invite, from);
    ASSERT_EQ(invited.size(), 1u);
    // The port has to be that of joinerSocket, the game socket given through the clientSocket
    // hook, because the invite must reach the game and not the master-server connection.
    EXPECT_EQ(invited[0].HostPort(), kClientPort);
}

TEST(MasterServerClientTest, ListRequestsWaitForTheCooldownButResendsDoNot)
{
    MasterServerFixture f;
    f.LogIn();
    // The master server does not answer: the request stays pending.
    f.server.Close();
    f.Mark();
    // Time zero of this test. The second command comes at 2 s and is held back by the cooldown,
    // the resend comes at 5.5 s, and the loop below adds 8 steps of 5 s, which takes the request
    // well past its 30 s limit.
    f.env.commands.Execute("getInternetServers", CommandSource::Interface);
    f.client.Update(2.0f);
    f.env.commands.Execute("getInternetServers", CommandSource::Interface);
    EXPECT_EQ(f.Sent(kMsServerList), 1) << "two within 5 s send one";
    f.client.Update(3.5f); // past the resend time: sent again, the cooldown notwithstanding
    EXPECT_EQ(f.Sent(kMsServerList), 2);
    for (int i = 0; i < 8; ++i)
        f.client.Update(5.0f);
    // A pending request of -1 means that nothing is waiting for an answer.
    EXPECT_EQ(f.client.m_pendingRequest, -1) << "given up after 30 s";
    EXPECT_TRUE(f.client.CanGetMoreServers());
}

TEST(MasterServerClientTest, OnlyTheCurrentLoginsRefusalCounts)
{
    MasterServerFixture f;
    f.server.Close(); // no answers: the login waits
    f.client.Login(false, false);
    ASSERT_EQ(f.client.m_state, kMsWaitingForLogin);
    // Builds a login answer as the client receives it: a 4-bit type, the result and the id of the
    // request it belongs to. Unlike a request, it has no head value in front. Result 2 is the
    // refusal that produces the error text checked at the end.
    auto refusal = [](uint32_t requestId) {
        MessageBuffer answer;
        answer.bitPacked = true;
        answer.WriteUInt(kMsLoginAnswer, 4);
        answer.WriteInt(2);
        answer.WriteUInt(requestId);
        answer.position = 0;
        return answer;
    };
    MessageBuffer stale = refusal(f.client.m_requestId + 1);
    f.client.HandleMessage(f.client.m_masterServerAddress, stale);
    EXPECT_EQ(f.client.m_state, kMsWaitingForLogin) << "an older login's answer is ignored";
    MessageBuffer stranger = refusal(f.client.m_requestId);
    // The id is the right one this time, so the sender's address alone is the reason to ignore it.
    f.client.HandleMessage(NetworkSystem::AddressFromText("198.51.100.1", kMasterServerPort), stranger);
    EXPECT_EQ(f.client.m_state, kMsWaitingForLogin) << "only the master server is heard";
    MessageBuffer current = refusal(f.client.m_requestId);
    f.client.HandleMessage(f.client.m_masterServerAddress, current);
    EXPECT_EQ(f.client.m_state, kMsRefused);
    EXPECT_EQ(f.client.m_errorText, "$$NetworkMessageUnknownGame$$");
}

TEST(MasterServerClientTest, AFullHostRegistersAgainTwiceThenWaitsForRoom)
{
    MasterServerFixture f;
    f.LogIn();
    f.client.StartHosting();
    f.Pump();
    bool room = false;
    // Captured by reference, so the test can make room later by changing the variable.
    f.client.hooks.hostHasRoom = [&] { return room; };
    // Marked after the first registration has gone out, so the counts below cover only the
    // repeats.
    f.Mark();
    // Four reports of a full server, but the first two alone lead to a registration.
    for (int i = 0; i < 4; ++i)
        f.client.OnServerFull();
    EXPECT_EQ(f.Sent(kMsRegister), 2);
    f.client.Update(0.0f);
    f.client.OnServerFull();
    EXPECT_EQ(f.Sent(kMsRegister), 2) << "still full";
    room = true;
    // It is this Update that notices the room and resets the count. Without it the next report
    // would still be over the limit of two, and the total would stay at 2.
    f.client.Update(0.0f);
    f.client.OnServerFull();
    EXPECT_EQ(f.Sent(kMsRegister), 3) << "room again: the count starts over";
}

TEST(MasterServerClientTest, ANotLoggedInNoticeBringsANewKeyAndTheLastRequestAgain)
{
    MasterServerFixture f;
    f.LogIn();
    f.client.GetServers(true);
    f.Pump();
    const std::vector<unsigned char> oldKey = f.client.Channel().KeyBytes();
    const int oldLogin = f.client.m_loginId;
    // The master server forgot us (it restarted): our next request is answered "not logged in".
    f.server.m_sessions.clear();
    f.Mark();
    // No time has passed since the previous list request, so this one must go out in spite of the
    // cooldown. In round one the server rejects it and the client logs in, in round two the login
    // succeeds and the list is asked for again, and in round three it is answered.
    f.client.GetServers(true);
    f.Pump();
    EXPECT_TRUE(f.client.IsLoggedIn());
    EXPECT_NE(f.client.m_loginId, oldLogin);
    EXPECT_NE(f.client.Channel().KeyBytes(), oldKey) << "a new login has a new key";
    EXPECT_EQ(f.Sent(kMsLogin), 1);
    EXPECT_EQ(f.Sent(kMsServerList), 2) << "the list asked again after the new login";
}

TEST(MasterServerClientTest, ZonesComeFromTheSettingsAndTheLoginAnswer)
{
    MasterServerFixture f;
    EXPECT_EQ(f.client.m_zoneNames, (std::vector<std::string>{"Zone_Default"})) << "no zones.cfg";
    EXPECT_EQ(f.client.GetZoneName(), "Zone_None") << "before any login";
    std::vector<ListProviderEntry> entries;
    f.env.commands.GetList(entries, "getAvailableZones");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "$$Zone_Default$$");
    // The value is the index of the zone in the list, which is also what the "zone" setting
    // stores.
    EXPECT_EQ(entries[0].value, "0");

    // Both zones name the same server, which is what lets the later switch from one to the other
    // happen without a new login.
    f.server.zoneList = {{"Zone_Europe", "127.0.0.1"}, {"Zone_Asia", "127.0.0.1"}};
    f.LogIn();
    // Compared as exact text: a version, the number of zones, then a name and a server line for
    // each, numbered from 0.
    EXPECT_EQ(f.zoneFile, "zoneListVersion 1\nzonesNum 2\nzone0Name \"Zone_Europe\"\nzone0ServerName \"127.0.0.1\"\n"
                          "zone1Name \"Zone_Asia\"\nzone1ServerName \"127.0.0.1\"\n");
    EXPECT_EQ(f.client.GetZoneName(), "Zone_Europe");

    // A zone of the same master server: a zone change, no new login.
    f.env.vars.SetString("zone", "1");
    f.Mark();
    f.client.Login(false, true);
    f.Pump();
    EXPECT_EQ(f.Sent(kMsZoneChange), 1);
    EXPECT_EQ(f.Sent(kMsLogin), 0);
    EXPECT_EQ(f.client.GetZoneName(), "Zone_Asia");
    EXPECT_EQ(f.client.m_pendingRequest, -1);
    // A zone off the list is reset before the login.
    f.env.vars.SetString("zone", "7");
    f.client.Login(false, true);
    // Index 7 lies outside the list of two. Login itself corrects the setting, so no answer has to
    // be pumped through first.
    EXPECT_EQ(f.env.vars.GetString("zone"), "0");
}

TEST(MasterServerClientTest, ZoneTextsThatCouldBreakTheFileAreRefused)
{
    MasterServerFixture f;
    // Known values in place beforehand, so the loop can show that a refused list replaces neither
    // the names in memory nor the file.
    f.client.m_zoneNames = {"Zone_Kept"};
    f.client.m_zoneServerNames = {"127.0.0.1"};
    struct Case
    {
        const char* name;
        int count;
    };
    // The zone file puts names between quotes, one entry per line. A quote or backslash would
    // upset the quoting, and the newline case would smuggle in a second zonesNum line. The last
    // case has a harmless name and is refused for its 65 entries alone.
    const Case cases[] = {{"Zone\"Bad", 1}, {"Zone\\Bad", 1}, {"Zone\nzonesNum 9", 1}, {"", 1}, {"Zone_Ok", 65}};
    for (const Case& c : cases)
    {
        MessageBuffer list;
        list.bitPacked = true;
        list.WriteBool(true);
        list.WriteInt(3);
        list.WriteInt(c.count);
        for (int i = 0; i < c.count; ++i)
        {
            list.WriteString(c.name);
            list.WriteString("127.0.0.1");
        }
        list.position = 0;
        f.zoneFile.clear();
        EXPECT_FALSE(f.client.ReadZoneList(list)) << c.name << " " << c.count;
        EXPECT_TRUE(f.zoneFile.empty());
        EXPECT_EQ(f.client.m_zoneNames, (std::vector<std::string>{"Zone_Kept"}));
    }
}

TEST(MasterServerClientTest, TheChannelRefusesForgedShortAndReplayedBodies)
{
    MasterServerChannel client;
    client.NewKey(false);
    MessageBuffer block;
    block.bitPacked = true;
    client.AppendKey(block);
    block.position = 0;
    MasterServerChannel server;
    // The server side takes its key from the block the client wrote, so from here on the two
    // channels can open each other's bodies.
    ASSERT_TRUE(server.ReadKey(block, true));

    // Returns plain bytes instead of a message, so the same sealed body can be altered or
    // delivered twice.
    auto sealed = [&](MasterServerChannel& from, int value) {
        MessageBuffer body;
        body.bitPacked = true;
        body.WriteInt(value);
        body.WriteString("the body");
        MessageBuffer message;
        message.bitPacked = true;
        from.Seal(body, message);
        return std::vector<unsigned char>(message.Data(), message.Data() + message.Size());
    };
    // Builds a new message for every attempt, so an earlier failed read leaves no trace, and takes
    // the value out only after a successful open.
    auto open = [](MasterServerChannel& at, const std::vector<unsigned char>& bytes, int* value = nullptr) {
        MessageBuffer message;
        message.bitPacked = true;
        message.data.assign(bytes.begin(), bytes.end());
        message.bitCount = int(bytes.size()) * 8;
        MessageBuffer out;
        const bool ok = at.Open(message, out);
        if (ok && value)
            *value = out.ReadInt();
        return ok;
    };
    const std::vector<unsigned char> first = sealed(client, 41);
    // Sealed after first, so it carries the higher counter. The checks below depend on this order.
    const std::vector<unsigned char> second = sealed(client, 42);
    std::vector<unsigned char> flipped = second;
    flipped.back() ^= 0x01;
    EXPECT_FALSE(open(server, flipped)) << "a flipped last byte fails the tag";
    int value = 0;
    // Succeeds although an altered copy of the same body came before it: a body that fails its tag
    // must not use up the counter.
    EXPECT_TRUE(open(server, second, &value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(open(server, second)) << "a replayed body is dropped";
    // This body was never delivered, so it is refused for its age and not as a repeat.
    EXPECT_FALSE(open(server, first)) << "an older counter is stale";
    // Both ends hold the same key, yet a channel does not accept what it sealed itself.
    EXPECT_FALSE(open(client, sealed(client, 1))) << "our own direction sent back";
    EXPECT_TRUE(open(client, sealed(server, 7), &value));
    EXPECT_EQ(value, 7);

    // Lengths of 4 or less, and lengths past the message, are refused before any decryption.
    for (int length : {0, 4, MasterServerChannel::kMinSealedBytes - 1, 1000})
    {
        MessageBuffer message;
        message.bitPacked = true;
        message.WriteInt(length);
        // Twenty bytes follow the length, so 1000 claims far more than the message holds, while
        // the other lengths are below the smallest sealed body.
        for (int i = 0; i < 20; ++i)
            message.WriteUInt(0xAB, 8);
        message.position = 0;
        MessageBuffer out;
        EXPECT_FALSE(server.Open(message, out)) << length;
    }
    // A new key: nothing sealed under the old one opens.
    const std::vector<unsigned char> oldKey = client.KeyBytes();
    client.NewKey(false);
    EXPECT_NE(client.KeyBytes(), oldKey);
    // The server still holds the old key, so what the client seals under its new one is refused.
    EXPECT_FALSE(open(server, sealed(client, 9)));
}

// Whatever arrives from the master server's address is read within its bytes: cut and garbled copies
// of real answers change nothing and read nothing past their end.
TEST(MasterServerClientTest, CutAndGarbledAnswersAreReadWithinTheirBytes)
{
    MasterServerFixture f;
    f.server.zoneList = {{"Zone_Europe", "127.0.0.1"}};
    f.client.StartHosting();
    f.Pump();
    ASSERT_TRUE(f.client.IsLoggedIn());
    // A real list answer to cut and garble.
    f.client.GetServers(true);
    // Pump would let the client consume the answer. Running the server alone leaves it in the
    // client's socket, where the test can take a copy.
    f.server.Update();
    MessageBuffer answer;
    NetAddress from;
    f.env.net.Receive(f.client.m_socket, answer, from);
    ASSERT_GT(answer.Size(), 0);
    const std::vector<unsigned char> bytes(answer.Data(), answer.Data() + answer.Size());
    // Opening the real answer first matters for the loop: after this, even a copy that happens to
    // be complete and unaltered counts as a replay.
    f.client.HandleMessage(from, answer);
    ASSERT_EQ(f.listed.size(), 1u) << "the answer itself opens once";
    // A fixed seed gives the same 400 rounds on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    f.listed.clear();
    for (int round = 0; round < 400; ++round)
    {
        // The length runs from 0 up to and including the full size, so empty and uncut copies both
        // occur.
        std::vector<unsigned char> copy(bytes.begin(), bytes.begin() + long(next() % (bytes.size() + 1)));
        // Odd rounds flip a single bit somewhere in the copy. Every fifth round then replaces all
        // of its bytes with noise, which overrides the flip.
        if (round % 2 == 1 && !copy.empty())
            copy[next() % copy.size()] ^= static_cast<unsigned char>(1u << (next() % 8));
        if (round % 5 == 0)
            for (unsigned char& byte : copy)
                byte = static_cast<unsigned char>(next());
        MessageBuffer message;
        message.data.assign(copy.begin(), copy.end());
        message.bitCount = int(copy.size()) * 8;
        f.client.HandleMessage(from, message);
        // The first handler may have moved the position, so the same bytes are offered to the
        // second one from the start.
        message.position = 0;
        f.client.OnJoinInvite(message, from);
    }
    EXPECT_TRUE(f.listed.empty()) << "no cut, garbled or replayed list opened";
    EXPECT_TRUE(f.client.IsLoggedIn());
}

// A registration the master server does not know is answered on the game's port; the host logs in
// again and registers again.
TEST(MasterServerClientTest, AForgottenHostLogsInAndRegistersAgain)
{
    MasterServerFixture f;
    f.client.StartHosting();
    f.Pump();
    ASSERT_EQ(f.server.servers.size(), 1u);
    // Clearing sessions and servers together makes the master server act as if it had just been
    // started, while the client still believes it is logged in.
    f.server.m_sessions.clear();
    f.server.servers.clear();
    f.client.RegisterServer();
    f.server.Update();
    MessageBuffer notice;
    NetAddress from;
    // The notice arrives at hostSocket because the registration was sent from there. The test
    // passes it on by hand, as the host would.
    f.env.net.Receive(f.hostSocket, notice, from);
    ASSERT_EQ(ReadMessageType(notice), kMsgNotLoggedIntoMasterServer);
    NetReader reader(notice);
    // The notice carries an id, which is handed over together with the sender's address. The
    // client then logs in, and the registration follows during Pump.
    f.client.OnNotLoggedIn(ReadNotLoggedIn(reader), from);
    f.Pump();
    EXPECT_TRUE(f.client.IsLoggedIn());
    EXPECT_EQ(f.server.servers.size(), 1u);
}
