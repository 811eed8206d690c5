// The engine client's side of joining another player's game: the server address and join commands,
// the server list, the world of the server's answers, a refused join and the waiting menus.
#include "client/Client.h"

#include "client/GameClient.h"
#include "content/Database.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "net/GameProtocol.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <arpa/inet.h>
#include <utility>

namespace
{
// The menu shown while a join waits for its answer. OnConnectResponse and CancelWaitingForServer
// both close it.
constexpr const char* kWaitingMenu = "WaitingForServer";
constexpr const char* kMessageMenu = "MultUserMessage";
constexpr float kJoinTimeoutSeconds = 90.0f; // a join from the menus that gets no answer gives up
constexpr size_t kMaxShownServerNameBytes = 64; // a list line stays one line of the menu

// Without a user variable system a setting reads as empty text, which the address parser refuses
// like any other bad address.
std::string Var(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

void SetVar(const char* name, const std::string& value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetString(name, value);
}

void PopMenu(const char* name)
{
    if (g_uiSystem)
        g_uiSystem->PopMenuByName(name);
}

// Strict dotted IPv4: four numbers of 0 to 255, nothing else.
bool ParseDotted(const std::string& text, uint32_t& networkOrder)
{
    int parts = 0;
    size_t at = 0;
    // Built up in host order, eight bits a part: the parts 1, 2, 3 and 4 give 0x01020304.
    uint32_t value = 0;
    while (parts < 4)
    {
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // An empty part, as left by two dots in a row or a dot at the end, is refused here. The
        // limit of three digits keeps the number at 999 or less before the range test.
        if (end == at || end - at > 3)
            return false;
        const int part = StringToInt(text.substr(at, end - at));
        if (part > 255)
            return false;
        value = value << 8 | uint32_t(part);
        ++parts;
        if (parts < 4)
        {
            if (end >= text.size() || text[end] != '.')
                return false;
            at = end + 1;
        }
        else if (end != text.size())
            return false;
    }
    // Written only once all four parts have passed, so a failed parse leaves the caller's value as
    // it was.
    networkOrder = htonl(value);
    return true;
}
} // namespace

// Takes a host alone or a host and port split at the first colon. The address is written only when
// both halves pass; on failure it stays untouched and the reason goes to the LastError variable.
bool Client::ParseServerAddress(const std::string& text, NetAddress& address)
{
    std::string host = text;
    // A text without a port gets the network system's server port, or the built-in one when there
    // is no network system.
    int port = g_networkSystem ? g_networkSystem->ServerPort() : kServerPort;
    const size_t colon = text.find(':');
    bool ok = true;
    if (colon != std::string::npos)
    {
        host = text.substr(0, colon);
        const std::string portText = text.substr(colon + 1);
        // The digits test leaves no room for signs or points. At most six digits keep the value at
        // 999999 or less, so the conversion cannot overflow before the range test: 65535 passes,
        // 65536 does not.
        ok = !portText.empty() && portText.size() <= 6 && IsNumber(portText) &&
             portText.find_first_not_of("0123456789") == std::string::npos;
        if (ok)
        {
            port = StringToInt(portText);
            ok = port >= 1 && port <= 65535;
        }
    }
    uint32_t value = 0;
    // The all-zero and all-one addresses name no single server. Both read the same in either byte
    // order, so the test needs no conversion.
    ok = ok && ParseDotted(host, value) && value != 0 && value != 0xFFFFFFFFu;
    if (!ok)
    {
        SetVar("LastError", "$$ErrorBadIpAddress$$");
        return false;
    }
    // Cleared first, so that fields not set below keep nothing of what the caller's object held
    // before.
    address = NetAddress();
    address.family = kNetFamilyInternet;
    address.address = value;
    address.SetHostPort(uint16_t(port));
    return true;
}

// Without a message menu the text is still kept in the variable and logged, so the call works
// before any menus are there.
void Client::ShowNetworkMessage(const std::string& text)
{
    SetVar("NetworkMessage", text);
    LogPrint(text + "\n");
    if (g_uiSystem && g_uiSystem->FindMenu(kMessageMenu))
    {
        // Shown once, over whatever came up before it.
        g_uiSystem->PopMenuByName(kMessageMenu);
        g_uiSystem->PushMenu(kMessageMenu);
    }
}

// Brings the local world in line with the server's description in two stages.
// OnReadyToConnectResponse passes withSecretSeed as false and gets the ordinary levels; the
// connect answer and a new world pass true, which adds the secret ones. A stage whose result is
// already in place is skipped, so a repeated answer generates nothing again.
void Client::GenerateServerWorld(const WorldDescription& description, bool withSecretSeed)
{
    // The server of this process shares our world: it is the world the server plays.
    if (!ServerIsRemote() || !g_world)
        return;
    World& world = *g_world;
    // The size, both seeds and the name must all match. The name comes from the world's entry when
    // it has one, else from the world itself.
    const bool same = world.generated && world.requestedWorldSizeId == description.worldSizeEntryId &&
                      world.worldSeed == int32_t(description.worldSeed) &&
                      world.secondSeed == int32_t(description.secondSeed) &&
                      (world.entry ? world.entry->Name() : world.name) == description.worldName;
    if (!same)
    {
        world.GenerateIfChanged(description.worldName, description.worldSizeEntryId, int32_t(description.worldSeed),
                                int32_t(description.secondSeed), description.extraDifficultyLevels,
                                description.worldDifficultyLevel, description.generationOption);
        // Only noted here: the log line waits until the secret levels are in, which may be in a
        // later call.
        m_worldToAnnounce = world.generated;
    }
    if (withSecretSeed && world.generated && world.secretSeed != int32_t(description.secretLevelSeed))
    {
        // Storing the seed also makes a repeated answer fail the test above, so the secret levels
        // are not created twice.
        world.secretSeed = int32_t(description.secretLevelSeed);
        world.CreateSecretLevels();
    }
    // Counted with its secret levels, as the host counts them.
    if (withSecretSeed && world.generated && std::exchange(m_worldToAnnounce, false))
        LogPrint(FormatString("New world %s from the server: %d levels\n",
                              world.entry ? world.entry->Name().c_str() : description.worldName.c_str(),
                              world.LevelCount()));
}

// The old entities go before the world under them is replaced, and the player is reset after it.
// The secret levels are left to OnConnectResponse.
void Client::OnReadyToConnectResponse(const WorldDescription& world)
{
    if (g_gameClient)
        g_gameClient->RemoveAllEntities();
    GenerateServerWorld(world, false);
    if (m_localPlayer)
        m_localPlayer->ResetForNewGame();
}

// The world is completed first, because the level the server names is checked against the level
// count, which includes the secret levels.
void Client::OnConnectResponse(const ConnectResponse& response)
{
    GenerateServerWorld(response.world, true);
    m_currentLevel = response.level;
    // The levels round the player are loaded for it here: no server of this process holds them.
    if (ServerIsRemote() && g_world && g_world->generated && response.level >= 0 &&
        response.level < g_world->LevelCount())
        g_world->SetLevelUser(-1, response.level, true, true);
    if (m_localPlayer)
    {
        // A copy is changed and set back, so only the cell moves to the server's level while x and
        // y stay.
        WorldPos2 position = m_localPlayer->position;
        position.cell = response.level;
        m_localPlayer->SetPosition(position);
    }
    PopMenu(kWaitingMenu);
}

// Moves the client on to the next world without touching the connection: level 0 is taken up, the
// old entities go and the covenant's world data is reset.
void Client::OnNewWorld(const WorldDescription& world)
{
    GenerateServerWorld(world, true);
    m_currentLevel = 0;
    if (ServerIsRemote() && g_world && g_world->generated && g_world->LevelCount() > 0)
    {
        // User -1 may still hold a level from before, taken in OnConnectResponse or by the last
        // new world. That hold is dropped before level 0 is taken.
        g_world->RemoveLevelUser(-1);
        g_world->SetLevelUser(-1, 0, true, true);
    }
    if (g_gameClient)
    {
        g_gameClient->RemoveAllEntities();
        // The next world's first game state starts a game again: the host that asked for the world
        // stopped its own with the request, and the next world's win or loss plays anew.
        g_gameClient->m_updateReceived = false;
        g_gameClient->m_endFlowRun = g_gameClient->m_lossFlowRun = false;
    }
    if (m_playerCovenant)
        m_playerCovenant->ResetWorldData();
    if (m_localPlayer)
    {
        WorldPos2 position = m_localPlayer->position;
        position.cell = 0;
        m_localPlayer->SetPosition(position);
    }
}

// Saves before the session is reset, then rebuilds the start menus and runs startFakeGame. The
// refusal's text comes last because each ShowNetworkMessage replaces the one before it, so this is
// the text left on screen.
void Client::OnJoinRefused(const std::string& text)
{
    SaveGame();
    // Read before the reset, so the choice of message does not depend on what ResetSession does to
    // the member.
    const bool fromMenus = m_multiplayerMenu;
    ResetSession();
    m_socketOpen = false;
    if (g_gameClient && g_uiSystem)
    {
        g_uiSystem->SetupStartMenus();
        if (fromMenus)
            ShowNetworkMessage("$$NetworkMessageServerDisconnect$$");
    }
    m_multiplayerMenu = false;
    m_socketNetworked = false;
    if (g_commandSystem)
        g_commandSystem->Execute("startFakeGame", CommandSource::Interface);
    ShowNetworkMessage(text);
}

// A join still under way is broken off with Disconnect, while any other state but idle goes
// through LeaveGame. When idle nothing happens, not even the startFakeGame command.
void Client::CancelWaitingForServer()
{
    const int state = ConnectionState();
    if (state == kClientIdle)
        return;
    if (state == kClientJoining)
        Disconnect(true, false);
    else
        LeaveGame(true);
    PopMenu(kWaitingMenu);
    if (g_commandSystem)
        g_commandSystem->Execute("startFakeGame", CommandSource::Interface);
}

// Adds one line to the list unless it is a repeat or the list is full. The two addresses are
// routes to the server that SendJoinAttempt tries in turn; serverId is the number the master
// server is asked with, or -1 for a server that answered the local search.
void Client::AddServerToList(const NetAddress& first, const NetAddress& second, const std::string& name,
                             int players, int maxPlayers, bool password, int serverId, int level)
{
    // The name is the server's own text: no colour codes, text keys or quotes of its own reach the menus.
    const std::string shown = Game::SanitizePlayerText(name.substr(0, kMaxShownServerNameBytes));
    std::string text = FormatString("%s - %d / %d", shown.c_str(), players, maxPlayers);
    if (level == -1)
        text += " (?)";
    else
    {
        // The number shown is relative to the player: level 12 against an own level of 10 reads
        // (+2), level 7 reads (-3). Without a local player the ParsedCharacterLevel variable
        // stands in.
        const int own = m_localPlayer ? m_localPlayer->GetStat(CharacterStat::Level)
                                      : (g_userVarSystem ? g_userVarSystem->GetInt("ParsedCharacterLevel") : 0);
        text += FormatString(" (%+d)", level - own);
    }
    text += password ? " $$PasswordRequiredShort$$" : " $$NoPasswordRequiredShort$$";
    // The second address and the whole line make the key. The same answer twice gives one entry,
    // while a changed player count changes the text and gives another.
    const std::string key = FormatString("%u:%u:%u ", unsigned(second.family), unsigned(second.address),
                                         unsigned(second.port)) + text;
    if (m_serverListKeys.count(key))
        return;
    if (int(m_serverList.size()) >= kMaxServerListEntries)
    {
        // Counted after the repeat test, so a listed server that answers again is not counted as
        // left out.
        ++m_unlistedServers;
        return;
    }
    m_serverListKeys.insert(key);
    m_serverList.push_back({first, second, text, serverId});
    LogPrint(FormatString("Server listed: %s\n", text.c_str()));
}

// The report comes first because it needs the count that is zeroed below. The flag is reset as
// well, so the next list can report again.
void Client::ClearServerList()
{
    ReportUnlistedServers();
    m_serverList.clear();
    m_serverListKeys.clear();
    m_unlistedServers = 0;
    m_unlistedServersReported = false;
}

// May be called repeatedly: the flag lets one line through until ClearServerList starts a new
// list.
void Client::ReportUnlistedServers()
{
    if (m_unlistedServers == 0 || m_unlistedServersReported)
        return;
    m_unlistedServersReported = true;
    LogPrint(FormatString("%d more servers were not listed\n", m_unlistedServers));
}

// A local answer gives one address, its sender, which stands for both routes. The id -1 makes
// SendJoinAttempt turn this server down.
void Client::OnFindServerResponse(const FindServerResponse& response, const NetAddress& sender)
{
    AddServerToList(sender, sender, response.serverName, response.clientCount, response.maxPlayers,
                    response.hasPassword, -1, response.hostedLevel);
}

namespace
{
// Either address may match, and the first entry in list order wins. The pointer goes into the
// vector, so it holds only until the list changes.
const Client::ServerEntry* FindEntry(const std::vector<Client::ServerEntry>& list, const NetAddress& address)
{
    for (const Client::ServerEntry& entry : list)
        if (entry.firstAddress.SameEndpoint(address) || entry.secondAddress.SameEndpoint(address))
            return &entry;
    return nullptr;
}
} // namespace

// The value -1 stands both for an address that is not listed and for a server found locally;
// SendJoinAttempt treats the two alike.
int Client::FindServerEntryValue(const NetAddress& address) const
{
    const ServerEntry* entry = FindEntry(m_serverList, address);
    return entry ? entry->serverId : -1;
}

// An address that is not listed comes back as given, so the caller still has one to send to.
NetAddress Client::GetServerEntryAddressA(const NetAddress& address) const
{
    const ServerEntry* entry = FindEntry(m_serverList, address);
    return entry ? entry->firstAddress : address;
}

NetAddress Client::GetServerEntryAddressB(const NetAddress& address) const
{
    const ServerEntry* entry = FindEntry(m_serverList, address);
    return entry ? entry->secondAddress : address;
}

// Tries one route to a server the master server knows, picked by the attempt number in a cycle of
// four: 0 sends to the second address, 1 asks the master server, 2 tries nearby ports, 3 uses the
// first address, and 4 starts over. False means that nothing was sent.
bool Client::SendJoinAttempt(int attempt)
{
    NetAddress server;
    if (!g_masterServerClient || !g_masterServerClient->IsLoggedIn() || m_serverAddress.empty() ||
        !ParseServerAddress(m_serverAddress, server))
        return false;
    const int id = FindServerEntryValue(server);
    if (id == -1)
        return false;
    const NetAddress first = GetServerEntryAddressA(server);
    const NetAddress second = GetServerEntryAddressB(server);
    switch (attempt % 4)
    {
    case 0: m_connection.SendJoinTo(second); break;
    case 1: g_masterServerClient->RequestJoin(second, id); break;
    case 2:
    {
        // A router may have moved the server's port a little.
        const int port = second.HostPort();
        // Steps 1 to 9 try the ports above and step 10 the listed one: from port 5000 that is 5001
        // to 5009, then 5000.
        for (int step = 1; step <= 10; ++step)
        {
            NetAddress next = second;
            next.SetHostPort(uint16_t(step < 10 ? port + step : port));
            m_connection.SendJoinTo(next);
        }
        break;
    }
    default: m_connection.SendJoinTo(first); break;
    }
    return true;
}

// The list is emptied even when there is no network system to search with, so old servers do not
// stay on show.
void Client::SendFindServer()
{
    ClearServerList();
    if (!g_networkSystem)
        return;
    m_connection.OpenFindServerWindow();
    MessageBuffer message;
    WriteFindServer(message);
    const NetAddress broadcast =
        g_networkSystem->MakeAddress(g_networkSystem->ServerPort(), !g_networkSystem->m_localOnly, false);
    g_networkSystem->LogMessageName("CS - FindServer", broadcast);
    g_networkSystem->Send(0, broadcast, m_connection.m_socket, message);
}

void Client::RegisterJoinCommands()
{
    if (!g_commandSystem)
        return;
    // The handlers are plain function pointers, so the lambdas passed in may capture nothing. That
    // is why the two helpers below are static: a lambda can use a static local without capturing
    // it.
    auto add = [](const char* name, const char* help, void (*handler)()) {
        g_commandSystem->AddCommand([handler](const CommandArguments&) { handler(); }, "", name, "", help, true);
    };
    // The network socket for the menus' searches and joins.
    static auto networkSocket = [] {
        // A socket already open for the network is kept, otherwise one is set up. The result is
        // false without a client, so a caller that got true may use g_client.
        return g_client && (g_client->m_socketOpen && g_client->m_socketNetworked ? true : g_client->SetupSocket(true));
    };
    static auto selectedEntry = []() -> const ServerEntry* {
        if (!g_client || !g_userVarSystem)
            return nullptr;
        const int index = g_userVarSystem->GetInt("ServerSelectedIndex");
        // An index outside the list gives null. The pointer is good only while the list stays as
        // it is, so it is looked up afresh for each command.
        return index >= 0 && size_t(index) < g_client->m_serverList.size() ? &g_client->m_serverList[size_t(index)]
                                                                          : nullptr;
    };
    add("findLocalServers", "Finds local servers", [] {
        if (networkSocket())
            g_client->SendFindServer();
    });
    add("setServerAddressFromList", "Sets the server address", [] {
        if (const ServerEntry* entry = selectedEntry())
            g_client->m_serverAddress = NetworkSystem::AddressToText(entry->firstAddress) + ":" +
                                        std::to_string(entry->firstAddress.HostPort());
    });
    add("setServerAddressFromIPAddress", "Sets the server address", [] {
        NetAddress address;
        // Rebuilt from the parsed address, so the port is written out even when the typed text had
        // none.
        if (g_client && ParseServerAddress(Var("ServerIPAddress"), address))
            g_client->m_serverAddress =
                NetworkSystem::AddressToText(address) + ":" + std::to_string(address.HostPort());
    });
    add("joinServer", "Joins the selected server", [] {
        const ServerEntry* entry = selectedEntry();
        if (!entry || !networkSocket())
            return;
        g_client->JoinServer(NetworkSystem::AddressToText(entry->firstAddress) + ":" +
                                 std::to_string(entry->firstAddress.HostPort()),
                             true);
        // Set after JoinServer, so nothing that call does to the timeout can undo it.
        g_client->m_connection.m_timeOut = kJoinTimeoutSeconds;
    });
    add("joinServerByIP", "Joins the specified server", [] {
        NetAddress address;
        // Checked before a socket is set up, so a mistyped address leads to the message and
        // nothing else.
        if (!g_client || !ParseServerAddress(Var("ServerIPAddress"), address))
        {
            if (g_client)
                g_client->ShowNetworkMessage("$$ErrorBadIpAddress$$");
            return;
        }
        if (!networkSocket())
            return;
        g_client->m_serverAddress = NetworkSystem::AddressToText(address) + ":" + std::to_string(address.HostPort());
        g_client->JoinServer(g_client->m_serverAddress, true);
        g_client->m_connection.m_timeOut = kJoinTimeoutSeconds;
    });
    // The menus' list of the servers found, in list order (an item's index is its entry's), and their
    // check of a typed address before "joinServerByIP".
    g_commandSystem->AddEntryListProvider("getAvailableServers", [](std::vector<ListProviderEntry>& entries) {
        if (!g_client)
            return;
        for (std::size_t i = 0; i < g_client->m_serverList.size(); ++i)
        {
            ListProviderEntry entry;
            entry.text = g_client->m_serverList[i].text;
            entry.value = FormatString("%d", int(i));
            entry.highlightText = "$$ServerInfoHelp$$";
            entries.push_back(std::move(entry));
        }
    });
    g_commandSystem->AddCheck("verifyIpAddress", [] {
        NetAddress address;
        // The parsed address is dropped: the check wants the yes or no and, on failure, the
        // LastError text that the parser sets.
        return ParseServerAddress(Var("ServerIPAddress"), address);
    });
    // The menus' Join of a listed server: a list shown anew holds no choice (its index reads empty).
    g_commandSystem->AddCheck("verifyServerSelected", [] {
        // The text is tested first, so an empty index is refused before selectedEntry reads it as
        // a number.
        if (!Var("ServerSelectedIndex").empty() && selectedEntry())
            return true;
        SetVar("LastError", "$$ErrorNoServerSelected$$");
        return false;
    });
    add("cancelWaitingForServer", "Cancels waiting for the server to respond", [] {
        if (g_client)
            g_client->CancelWaitingForServer();
    });
}
