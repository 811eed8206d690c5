// The engine client's joins by address: the strict address reader, the server list's texts, a refused
// join and a socket that cannot be opened.
#include "client/Client.h"

#include "client/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "net/GameProtocol.h"
#include "net/JoinChallenge.h"
#include "net/MasterServerClient.h"
#include "server/ServerHost.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

TEST(ClientJoinTest, ATypedAddressIsDottedIPv4WithAnOptionalPort)
{
    NetEnvironment env;
    env.vars.SetString("PortServer", "27000");
    struct Case
    {
        const char* text;
        bool ok;
        int port;
    };
    const Case cases[] = {{"127.0.0.1", true, 27000},     {"10.1.2.3:26600", true, 26600}, {"1.2.3.4:1", true, 1},
                          {"localhost", false, 0},        {"example.com:26504", false, 0}, {"1.2.3", false, 0},
                          {"1.2.3.4.5", false, 0},        {"256.1.1.1", false, 0},         {"1.2.3.4:", false, 0},
                          {"1.2.3.4:70000", false, 0},    {"1.2.3.4:0", false, 0},         {"1.2.3.4:12a", false, 0},
                          {" 1.2.3.4", false, 0},         {"1.2.3.4 ", false, 0},          {"0.0.0.0", false, 0},
                          {"255.255.255.255", false, 0},  {"1.2.3.-4", false, 0},          {"", false, 0},
                          {"0001.2.3.4", false, 0}};
    for (const Case& c : cases)
    {
        env.vars.SetString("LastError", "");
        NetAddress address;
        EXPECT_EQ(Client::ParseServerAddress(c.text, address), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(address.HostPort(), c.port) << c.text;
            EXPECT_EQ(address.family, kNetFamilyInternet);
        }
        else
            EXPECT_EQ(env.vars.GetString("LastError"), "$$ErrorBadIpAddress$$") << c.text;
    }
    // A join to a name is refused before anything is sent: no name is looked up.
    Client client;
    g_client = &client;
    client.RegisterCommands();
    env.net.m_localOnly = false;
    client.JoinServer("localhost:26504", true);
    EXPECT_EQ(client.ConnectionState(), kClientIdle);
    EXPECT_TRUE(env.net.sent.empty());
    EXPECT_EQ(env.vars.GetString("NetworkMessage"), "$$ErrorBadIpAddress$$");
    g_client = nullptr;
}

TEST(ClientJoinTest, ServersAreListedOncePerTextAndAddressWithTheLevelDifference)
{
    NetEnvironment env;
    env.vars.SetString("ParsedCharacterLevel", "10");
    Client client;
    const NetAddress a = NetworkSystem::AddressFromText("10.0.0.5", 26504);
    const NetAddress b = NetworkSystem::AddressFromText("10.0.0.6", 26504);
    client.AddServerToList(a, a, "Keep", 1, 4, false, -1, 12);
    client.AddServerToList(a, a, "Keep", 1, 4, false, -1, 12); // the same answer again
    client.AddServerToList(b, b, "Keep", 1, 4, false, -1, 12); // another server of that text
    client.AddServerToList(a, a, "Keep", 2, 4, false, -1, 12); // a player joined: a new text
    client.AddServerToList(b, b, "Dark", 0, 8, true, 7, -1);
    std::vector<std::string> texts;
    for (const Client::ServerEntry& entry : client.m_serverList)
        texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Keep - 1 / 4 (+2) $$NoPasswordRequiredShort$$",
                                               "Keep - 1 / 4 (+2) $$NoPasswordRequiredShort$$",
                                               "Keep - 2 / 4 (+2) $$NoPasswordRequiredShort$$",
                                               "Dark - 0 / 8 (?) $$PasswordRequiredShort$$"}));
    EXPECT_EQ(client.m_serverList.back().serverId, 7);

    // The list's entry becomes the server address to join.
    g_client = &client;
    client.RegisterCommands();
    env.vars.SetString("ServerSelectedIndex", "1");
    ASSERT_TRUE(env.commands.Execute("setServerAddressFromList", CommandSource::Interface));
    EXPECT_EQ(client.m_serverAddress, "10.0.0.6:26504");
    env.vars.SetString("ServerSelectedIndex", "9");
    env.commands.Execute("setServerAddressFromList", CommandSource::Interface);
    EXPECT_EQ(client.m_serverAddress, "10.0.0.6:26504") << "an index off the list changes nothing";
    env.vars.SetString("ServerIPAddress", "192.0.2.1:27010");
    env.commands.Execute("setServerAddressFromIPAddress", CommandSource::Interface);
    EXPECT_EQ(client.m_serverAddress, "192.0.2.1:27010");
    // The menus' check of the typed address and their list of the servers found.
    const CheckFunction* verify = env.commands.FindCheck("verifyIpAddress");
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE((*verify)());
    env.vars.SetString("ServerIPAddress", "my.server");
    EXPECT_FALSE((*verify)());
    // Their check of the chosen server: a list shown anew empties the index, which must not read as 0.
    const CheckFunction* selected = env.commands.FindCheck("verifyServerSelected");
    ASSERT_NE(selected, nullptr);
    for (const auto& [index, chosen] : {std::pair{"", false}, {"0", true}, {"4", false}, {"-1", false}})
    {
        env.vars.SetString("LastError", "");
        env.vars.SetString("ServerSelectedIndex", index);
        EXPECT_EQ((*selected)(), chosen) << "index \"" << index << "\"";
        EXPECT_EQ(env.vars.GetString("LastError"), chosen ? "" : "$$ErrorNoServerSelected$$") << index;
    }
    std::vector<ListProviderEntry> shown;
    env.commands.GetList(shown, "getAvailableServers");
    ASSERT_EQ(shown.size(), texts.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i].text, texts[i]);
        EXPECT_EQ(shown[i].value, std::to_string(i)) << "the entry's index";
        EXPECT_EQ(shown[i].highlightText, "$$ServerInfoHelp$$");
    }
    g_client = nullptr;
}

// A flood of answers: none is taken before the player's own search or after its short window, and the
// list stops at its cap with one line for the rest.
TEST(ClientJoinTest, TheServerListTakesAnswersOnlyAfterASearchAndStopsAtItsCap)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    Client client;
    auto answer = [&](int i) {
        MessageBuffer message;
        WriteFindServerResponse(message, {FormatString("Flood %d", i), 0, 4, false, -1});
        message.position = 0;
        client.m_connection.HandleMessage(NetworkSystem::AddressFromText("10.0.0.9", uint16_t(20000 + i % 40000)),
                                          message);
    };
    answer(0);
    EXPECT_TRUE(client.m_serverList.empty()) << "no search: an answer is a stranger's";
    client.SendFindServer();
    env.Mark();
    const int sent = Client::kMaxServerListEntries + 600;
    for (int i = 0; i < sent; ++i)
        answer(i);
    answer(5); // a duplicate
    EXPECT_EQ(int(client.m_serverList.size()), Client::kMaxServerListEntries);
    client.Update(kFindServerWindowSeconds + 0.1f);
    answer(sent + 1);
    client.Update(0.1f);
    EXPECT_EQ(int(client.m_serverList.size()), Client::kMaxServerListEntries);
    int more = 0;
    for (const std::string& line : env.Logged())
        more += line.find("more servers were not listed") != std::string::npos;
    EXPECT_EQ(more, 1);
    EXPECT_TRUE(env.LoggedLine("600 more servers were not listed"));
    client.SendFindServer();
    EXPECT_TRUE(client.m_serverList.empty());
    answer(7);
    EXPECT_EQ(client.m_serverList.size(), 1u) << "a new search lists anew";
}

// A hundred thousand answers from as many addresses, half before any search and half inside the search's
// window: the list holds its cap and the log stays small.
TEST(ClientJoinTest, AHundredThousandAnswersLeaveTheListAtItsCapAndTheLogSmall)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    Client client;
    constexpr int kAnswers = 100000;
    env.Mark();
    for (int i = 0; i < kAnswers; ++i)
    {
        if (i == kAnswers / 2)
        {
            EXPECT_TRUE(client.m_serverList.empty()) << "no search: every answer is a stranger's";
            client.SendFindServer();
        }
        MessageBuffer message;
        WriteFindServerResponse(message, {FormatString("Flood %d", i), 0, 4, false, -1});
        message.position = 0;
        const std::string host = FormatString("10.%d.%d.%d", (i >> 16) & 255, (i >> 8) & 255, i & 255);
        client.m_connection.HandleMessage(NetworkSystem::AddressFromText(host, 20000 + i % 7),
                                          message);
    }
    client.Update(0.1f);
    EXPECT_EQ(int(client.m_serverList.size()), Client::kMaxServerListEntries);
    size_t bytes = 0;
    for (const std::string& line : env.Logged())
        bytes += line.size();
    EXPECT_LT(bytes, 100u * 1024u);
}

// The wrong password from the multiplayer menus: the client is back at idle with the reason for the
// player, and the user's password never went on the wire.
TEST(ClientJoinTest, ARefusedJoinTellsThePlayerWhy)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    ServerHost host;
    host.Init();
    env.net.OpenSocket(host.m_socket, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
    host.OpenSocket(true);
    host.m_gameRunning = true;
    env.vars.SetString("ServerPassword", "the-right-one");
    env.vars.SetString("ClientPassword", "not-the-one");
    Client client;
    g_client = &client;
    client.RegisterCommands();
    client.JoinServer("127.0.0.1:" + std::to_string(kServerPort), true);
    EXPECT_TRUE(client.m_multiplayerMenu);
    for (int i = 0; i < 10; ++i)
    {
        env.timer.Advance(0.05f);
        host.AccumulateTime(50, false);
        client.ReceiveMessages();
        client.Update(0.05f);
        host.Update(0.05f);
    }
    EXPECT_EQ(client.ConnectionState(), kClientIdle);
    EXPECT_FALSE(client.m_multiplayerMenu);
    EXPECT_EQ(env.vars.GetString("NetworkMessage"), "$$NetworkMessageIncorrectPassword$$");
    EXPECT_EQ(host.CountClients(), 0);
    for (const WireDatagram& datagram : env.net.sent)
        EXPECT_EQ(std::string(datagram.bytes.begin(), datagram.bytes.end()).find("not-the-one"), std::string::npos);
    g_client = nullptr;
}

// A UDP port that cannot be had (another game holds it) is told to the player; nothing is fatal and
// the host starts no game on it.
TEST(ClientJoinTest, APortThatCannotBeOpenedIsToldAndTheProcessGoesOn)
{
    NetEnvironment env;
    env.net.refuseSockets = true;
    Client client;
    g_client = &client;
    client.RegisterCommands();
    EXPECT_FALSE(client.SetupSocket(true));
    EXPECT_FALSE(client.m_socketOpen);
    EXPECT_NE(env.vars.GetString("NetworkMessage").find("$$NetworkMessagePortUnavailable~<"), std::string::npos);

    ServerHost host;
    host.Init();
    std::string told;
    host.onSocketFailure = [&](int port, const std::string& reason) { told = std::to_string(port) + " " + reason; };
    env.vars.SetString("PortServer", "27003");
    ServerGameSettings settings;
    settings.networked = true;
    host.StartGame(settings);
    EXPECT_FALSE(host.m_gameRunning);
    EXPECT_FALSE(host.m_socketOpen);
    EXPECT_FALSE(host.m_networked);
    EXPECT_EQ(told, "27003 the socket could not be made");
    g_client = nullptr;
}

// A join through the master server's list that gets no answer tries, in turn, the address the master
// server saw, a relayed join, the ports just above it and the address the server gave; a server that
// is not on such a list (or no login) gets the Join again at its address.
TEST(ClientJoinTest, AListedServersJoinRotatesThroughItsAddresses)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.Start();
    Client client;
    g_client = &client;
    client.RegisterCommands();
    ASSERT_TRUE(client.SetupSocket(true));
    MasterServerClient master;
    g_masterServerClient = &master;
    master.NewSessionKey();
    master.m_state = kMsLoggedIn;
    master.m_loginId = 12;
    master.m_masterServerAddress = NetworkSystem::AddressFromText("127.0.0.1", kMasterServerPort);
    master.hooks.clientSocket = [&]() -> const NetSocket* { return &client.m_connection.m_socket; };
    const NetAddress seen = NetworkSystem::AddressFromText("127.0.0.2", 27000);
    const NetAddress own = NetworkSystem::AddressFromText("127.0.0.3", 26504);
    client.AddServerToList(own, seen, "Keep", 1, 4, false, 31, 5);
    client.JoinServer("127.0.0.2:27000", true);

    auto sentTo = [&](size_t from) {
        std::vector<std::string> to;
        for (size_t i = from; i < env.net.sent.size(); ++i)
            to.push_back(NetworkSystem::AddressToText(env.net.sent[i].to) + ":" +
                         std::to_string(env.net.sent[i].to.HostPort()));
        return to;
    };
    std::vector<std::vector<std::string>> attempts;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const size_t mark = env.net.sent.size();
        EXPECT_TRUE(client.SendJoinAttempt(attempt));
        attempts.push_back(sentTo(mark));
    }
    EXPECT_EQ(attempts[0], (std::vector<std::string>{"127.0.0.2:27000"}));
    EXPECT_EQ(attempts[1], (std::vector<std::string>{"127.0.0.1:26509"})) << "the master server relays";
    ASSERT_EQ(attempts[2].size(), 10u);
    EXPECT_EQ(attempts[2].front(), "127.0.0.2:27001");
    EXPECT_EQ(attempts[2][8], "127.0.0.2:27009");
    EXPECT_EQ(attempts[2].back(), "127.0.0.2:27000");
    EXPECT_EQ(attempts[3], (std::vector<std::string>{"127.0.0.3:26504"}));

    master.m_state = kMsLoggedOut;
    EXPECT_FALSE(client.SendJoinAttempt(0)) << "without a login the Join goes to the server address";
    g_masterServerClient = nullptr;
    g_client = nullptr;
}

// The players of the server: the own entry answers with the local position, texts list the others.
TEST(ClientJoinTest, ServerPlayersAreCountedAndListed)
{
    NetEnvironment env;
    Client client;
    ServerPlayerList list;
    ServerPlayerList::Slot host;
    host.entityId = 4;
    host.name = "Host";
    host.level = -1;
    host.health = 30;
    host.maxHealth = 50;
    host.characterLevel = 7;
    ServerPlayerList::Slot empty;
    list.slots = {host, empty};
    client.m_connection.m_serverPlayers = list;
    EXPECT_EQ(client.CountServerPlayers(), 1);
    EXPECT_EQ(client.GetServerPlayerValueA(0), 30);
    EXPECT_EQ(client.GetServerPlayerValueB(0), 50);
    EXPECT_EQ(client.GetServerPlayerValueA(5), 0);
    EXPECT_EQ(client.GetServerPlayerNameById(4), "Host");
    EXPECT_EQ(client.GetServerPlayerNameById(-1), "");
    EXPECT_EQ(client.GetServerPlayerPosition(0).cell, -1);
    std::string text;
    client.AppendServerPlayersText(text);
    EXPECT_EQ(text, "\n\n$$ServerPlayers$$:\n  Host\n");
    // A peer's name never turns into a key or a colour.
    client.m_connection.m_serverPlayers.slots[0].name = "$$HostingGame$$^c001";
    text.clear();
    client.AppendServerPlayerList(text);
    EXPECT_EQ(text, "  " + EntityClient::EscapeServerText("$$HostingGame$$^c001") + "\n");
    EXPECT_EQ(text.find("$$"), std::string::npos) << text;
    EXPECT_EQ(client.FindServerPlayerIndex(nullptr), -1);

    // One player on the server: the settings may pause the game.
    client.m_connection.m_connected = true;
    env.vars.SetString("pausedAuto", "1");
    EXPECT_TRUE(client.IsPaused());
    env.vars.SetString("pausedAuto", "0");
    EXPECT_FALSE(client.IsPaused());
    client.m_levelEditorActive = true;
    EXPECT_TRUE(client.IsPaused()) << "the level editor holds the world";
    client.m_connection.m_connected = false;
    // The own entry (its entity is the local player's mirror) stands where the local player does.
    client.m_localPlayer = new PlayerClient();
    client.m_localPlayer->SetEntityIndex(4);
    client.m_localPlayer->position = WorldPos2(2, 5.0f, 6.0f);
    EXPECT_EQ(client.GetServerPlayerPosition(0).cell, 2);
    EXPECT_EQ(client.GetServerPlayerPosition(0).x, 5.0f);
}

// The server ends the game and keeps the connection: the client is back in the start menus, and a
// player who came through the multiplayer menus is told why.
TEST(ClientJoinTest, AGameTheServerLeavesEndsWithTheMessageForMenuJoins)
{
    for (bool fromMenus : {true, false})
    {
        NetEnvironment env;
        env.net.m_localOnly = false;
        Client client;
        const NetAddress server = NetworkSystem::AddressFromText("127.0.0.5", kServerPort);
        client.m_connection.m_server = server;
        client.m_connection.m_connectionId = 5;
        client.m_connection.m_state = kClientInGame;
        client.m_multiplayerMenu = fromMenus;
        MessageBuffer message;
        WriteShortMessage(message, kMsgLeaveGame, 5);
        message.Scramble(5); // as the server sends it off a local link
        client.m_connection.HandleMessage(server, message);
        client.Update(0.0f);
        EXPECT_EQ(client.ConnectionState(), kClientIdle);
        EXPECT_EQ(env.vars.GetString("NetworkMessage"), fromMenus ? "$$NetworkMessageServerLeftGame$$" : "");
    }
}

// The server ends the session (a kick): the client is back in the start menus with the game behind them
// started again, and a player who came through the multiplayer menus still reads why.
TEST(ClientJoinTest, AServersDisconnectIsToldOverTheGameBehindTheMenus)
{
    for (bool fromMenus : {true, false})
    {
        NetEnvironment env;
        env.net.m_localOnly = false;
        Client client;
        int sessionsEnded = 0;
        int backgroundStarts = 0;
        client.onSessionEnded = [&] { ++sessionsEnded; };
        env.commands.AddCommand([&](const CommandArguments&) { client.Disconnect(true, false); }, "", "disconnect",
                                "", "");
        // As the shell's: the game behind the menus joins this process's own server.
        env.commands.AddCommand(
            [&](const CommandArguments&) {
                ++backgroundStarts;
                client.Connect(false, false, true);
            },
            "", "startFakeGame", "", "");
        const NetAddress server = NetworkSystem::AddressFromText("127.0.0.5", kServerPort);
        client.m_connection.m_server = server;
        client.m_connection.m_connectionId = 5;
        client.m_connection.m_state = kClientInGame;
        client.m_socketNetworked = true;
        client.m_multiplayerMenu = fromMenus;
        MessageBuffer message;
        WriteDisconnect(message, 5, "");
        message.Scramble(5);
        client.m_connection.HandleMessage(server, message);
        client.Update(0.0f);
        EXPECT_EQ(sessionsEnded, 1);
        EXPECT_EQ(backgroundStarts, 1);
        EXPECT_FALSE(client.m_multiplayerMenu);
        EXPECT_FALSE(client.IsMultiplayerConnection());
        EXPECT_EQ(env.vars.GetString("NetworkMessage"), fromMenus ? "$$NetworkMessageServerDisconnect$$" : "");
    }
}
