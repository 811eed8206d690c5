#include "server/ServerHost.h"

#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "server/game/Entity.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

ServerHost* g_serverHost = nullptr;
LocalClientLineSource g_localClientLines = nullptr;

ServerHost::ServerHost() = default;
ServerHost::~ServerHost() = default;

void ServerHost::Init()
{
    if (!g_userVarSystem)
        return;
    m_serverName = UserVarRef(g_userVarSystem->FindOrCreate("ServerName", ""));
    m_serverPassword = UserVarRef(g_userVarSystem->FindOrCreate("ServerPassword", ""));
    m_maxPlayers = UserVarRef(g_userVarSystem->FindOrCreate("ServerMaxPlayers", "4"));
}

void ServerHost::OpenSocket(bool networked)
{
    if (m_socketOpen && m_networked != networked)
        Stop();
    if (g_networkSystem && !m_socket.open)
        g_networkSystem->OpenSocket(m_socket, g_networkSystem->MakeAddress(g_networkSystem->ServerPort(), false, true));
    m_socketOpen = true;
    m_networked = networked;
}

void ServerHost::StartGame(const ServerGameSettings& settings)
{
    if (!m_socketOpen || m_networked != settings.networked)
        OpenSocket(settings.networked);
    if (g_game)
        g_game->m_isBackgroundGame = settings.backgroundGame;
    m_gameRunning = true;
}

void ServerHost::Reset()
{
    m_gameRunning = false;
    m_accumulatedMilliseconds = 0;
    m_pendingTicks = 0;
}

void ServerHost::Stop()
{
    Reset();
    while (!clients.empty())
    {
        ServerClient& client = clients.back();
        LogName("SS - Disconnect", client.address);
        SendShortMessage(client, kMsgDisconnect);
        RemoveClient(client);
    }
    if (g_networkSystem && m_socket.open)
    {
        if (m_socket.handle >= 0)
            g_networkSystem->CloseSocket(m_socket);
        m_socket = NetSocket();
    }
    m_socketOpen = false;
    m_networked = false;
}

void ServerHost::AccumulateTime(uint32_t frameMilliseconds, bool paused)
{
    m_lastFrameMilliseconds = frameMilliseconds;
    if (!m_gameRunning || paused)
        return;
    m_accumulatedMilliseconds += std::min(frameMilliseconds, kServerMaxAccumulatedMilliseconds);
    m_pendingTicks = int(m_accumulatedMilliseconds / kServerTickMilliseconds);
    m_accumulatedMilliseconds %= kServerTickMilliseconds;
}

void ServerHost::Update(float dt)
{
    // Fixed steps whatever the frame took: each pending tick is one step of the world.
    const int ticks = m_pendingTicks;
    m_pendingTicks = 0;
    ReceiveMessages();
    UpdateClients(dt);
    if (g_game && m_gameRunning)
        for (int i = 0; i < ticks; ++i)
            g_game->Update(float(kServerTickMilliseconds) / 1000.0f);
    for (ServerClient& client : clients)
        if (client.state == kServerClientPlaying)
            SendServerData(client);
    // In-process loopback: the local client's command lines run on the server side.
    if (!g_localClientLines || !g_commandSystem)
        return;
    std::vector<std::string> lines = g_localClientLines();
    for (const std::string& line : lines)
    {
        if (!g_commandSystem->Execute(line, CommandSource::ClientLine))
            LogPrint(FormatString("Unknown server command - %s\n", line.c_str()));
    }
}

void ServerHost::ExecuteClientCommands(int clientIndex, MessageBuffer& message)
{
    (void)clientIndex;
    (void)message;
}

// ---- the handshake and the in-game exchange ----

bool ServerHost::IsLocal(const NetAddress& address) const
{
    return !g_networkSystem || g_networkSystem->IsLocal(address);
}

void ServerHost::LogName(const std::string& text, const NetAddress& address)
{
    if (g_networkSystem)
        g_networkSystem->LogMessageName(text, address);
}

ServerClient* ServerHost::FindClient(const NetAddress& address)
{
    for (ServerClient& client : clients)
        if (client.address.SameEndpoint(address))
            return &client;
    return nullptr;
}

ServerClient* ServerHost::FindClient(const Entity* player)
{
    if (!player || player->entityId < 0)
        return nullptr;
    for (ServerClient& client : clients)
        if (client.playerId == player->entityId)
            return &client;
    return nullptr;
}

void ServerHost::QueueEntityRemoval(int id)
{
    for (ServerClient& client : clients)
        client.removedEntities.push_back(id);
}

void ServerHost::BroadcastCommand(const std::string& line)
{
    for (ServerClient& client : clients)
        client.QueueCommand(line);
}

void ServerHost::QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                                 float volume, bool ownClientOnly)
{
    for (ServerClient& client : clients)
    {
        bool hears = client.playerId >= 0 && client.playerId == entityId;
        if (!hears && !ownClientOnly)
        {
            const Entity* player = g_game ? g_game->GetEntity(client.playerId) : nullptr;
            hears = player && WorldPos2::Distance(player->position, position) < range;
        }
        if (hears)
            client.soundEvents.push_back({sound, entityId, position, range, volume});
    }
}

int ServerHost::GetMaxPlayers()
{
    if (!m_maxPlayers.IsValid(false))
        return 4;
    if (m_maxPlayers.GetInt() < 1)
        m_maxPlayers.Get()->SetInt(1);
    return m_maxPlayers.GetInt();
}

WorldDescription ServerHost::World() const
{
    return worldDescription ? worldDescription() : WorldDescription{};
}

bool ServerHost::SendToClient(ServerClient& client, MessageBuffer& message, int fragmentDelayMs)
{
    if (!g_networkSystem || message.Size() == 0)
        return false;
    client.keepAliveTimer = kKeepAliveSeconds;
    return g_networkSystem->SendToPeer(m_socket, client.address, client.connectionId, message, fragmentDelayMs);
}

// The saved message again, byte for byte and under the fragment id it first went with.
void ServerHost::SendSaved(ServerClient& client, const char* name)
{
    if (!g_networkSystem || client.savedType < 0)
        return;
    LogName(FormatString("SS - %s (%d - %d)", name, int(client.savedMessage.Size()), client.savedFragmentId),
            client.address);
    client.keepAliveTimer = kKeepAliveSeconds;
    MessageBuffer copy; // the saved bytes are already scrambled
    copy.bitPacked = true;
    copy.data = client.savedMessage.data;
    copy.bitCount = copy.Size() * 8;
    if (!IsLocal(client.address) && copy.Size() > kFragmentPayloadBytes)
    {
        g_networkSystem->ForceFragmentId(client.savedFragmentId);
        g_networkSystem->SendFragments(m_socket, client.address, copy, 0);
        return;
    }
    g_networkSystem->Send(0, client.address, m_socket, copy);
}

void ServerHost::SendShortMessage(ServerClient& client, int type)
{
    MessageBuffer message;
    WriteShortMessage(message, type, client.connectionId);
    SendToClient(client, message);
}

void ServerHost::SendJoinInvite(const NetAddress& address)
{
    if (!g_networkSystem)
        return;
    LogName("SS - JoinInvite", address);
    MessageBuffer message;
    BeginMessage(message, kMsgJoinInvite);
    g_networkSystem->Send(0, address, m_socket, message);
}

void ServerHost::WarpPlayer(ServerClient& client, int level, float x, float y)
{
    client.QueueCommand(FormatString("warp %d %.1f %.1f", level, double(x), double(y)));
    client.warpPending = true;
}

void ServerHost::RemovePlayer(ServerClient& client)
{
    if (client.hasPlayer && onRemovePlayer)
        onRemovePlayer(client);
    client.hasPlayer = false;
    client.warpPending = false;
    client.state = kServerClientJoined;
    client.DropSavedMessage();
}

void ServerHost::RemoveClient(ServerClient& client)
{
    RemovePlayer(client);
    auto it = std::find_if(clients.begin(), clients.end(), [&](const ServerClient& c) { return &c == &client; });
    if (it != clients.end())
        clients.erase(it);
}

void ServerHost::ReceiveMessages()
{
    if (g_networkSystem && m_socket.open)
        g_networkSystem->ReceiveAll(m_socket, [this](const NetAddress& sender, MessageBuffer& message) {
            HandleMessage(sender, message);
        });
}

void ServerHost::UpdateClients(float seconds)
{
    for (size_t i = 0; i < clients.size();)
    {
        ServerClient& client = clients[i];
        if (!IsLocal(client.address))
        {
            client.timeOut -= seconds;
            if (client.timeOut <= 0.0f)
            {
                RemoveClient(client); // silently: the client is gone
                continue;
            }
        }
        client.keepAliveTimer -= seconds;
        if (client.keepAliveTimer <= 0.0f)
        {
            LogName("SS - Alive", client.address);
            SendShortMessage(client, kMsgAlive);
        }
        ++i;
    }
}

bool ServerHost::AcceptMessage(int type, const NetAddress& sender, const ServerClient* client) const
{
    if (IsLocal(sender))
        return true;
    if (type == kMsgFindServer || type == kMsgFragment || type == kMsgAssistedJoin ||
        type == kMsgNotLoggedIntoMasterServer)
        return true;
    if (!client)
        return type == kMsgJoin;
    const bool running = m_gameRunning;
    switch (client->state)
    {
    case kServerClientJoined:
        if (type == kMsgJoin || (type == kMsgReadyToConnect && running))
            return true;
        break;
    case kServerClientReadyToConnect:
        if (type == kMsgConnect || (type == kMsgReadyToConnect && running))
            return true;
        break;
    case kServerClientConnected:
        if (type == kMsgReadyToPlay || (type == kMsgConnect && running))
            return true;
        break;
    case kServerClientPlaying:
        if (type == kMsgClientData && running)
            return true;
        break;
    default: break;
    }
    if (type == kMsgDisconnect || type == kMsgAlive || type == kMsgOutOfGameClientData)
        return true;
    return type == kMsgLeaveGame && client->state >= kServerClientReadyToConnect;
}

void ServerHost::HandleMessage(const NetAddress& sender, MessageBuffer& message)
{
    ServerClient* client = FindClient(sender);
    if (client)
        client->timeOut = kTimeOutSeconds;
    const int type = ReadMessageType(message);
    if (type < 0)
        return;
    if (!AcceptMessage(type, sender, client))
    {
        LogName("SR - Unacceptable message " + std::to_string(type), sender);
        return;
    }
    if (g_networkSystem && g_networkSystem->IsScrambledMessageType(type, sender))
        message.Scramble(client ? client->connectionId : 0);
    NetReader reader(message);
    bool resetFragments = type != kMsgFragment;
    switch (type)
    {
    case kMsgFindServer: OnFindServer(sender, reader); break;
    case kMsgJoin: OnJoin(sender, reader, client); break;
    case kMsgAssistedJoin:
    {
        // The body is the master server's, readable only with its channel.
        LogName("SR - AssistedJoin", sender);
        std::vector<unsigned char> body;
        ReadAssistedJoin(reader, body);
        break;
    }
    case kMsgNotLoggedIntoMasterServer:
        LogName("SR - NotLoggedIntoMasterServer", sender);
        ReadNotLoggedIn(reader);
        break;
    default:
        // Everything else belongs to a client record (a local sender is accepted without one).
        if (!client)
            break;
        switch (type)
        {
        case kMsgClientData: OnClientData(*client, reader); break;
        case kMsgReadyToConnect:
            OnReadyToConnect(*client);
            client->timeOut = kLongTimeOutSeconds;
            break;
        case kMsgConnect: OnConnect(*client, reader); break;
        case kMsgReadyToPlay: OnReadyToPlay(*client); break;
        case kMsgOutOfGameClientData: OnOutOfGameClientData(*client, reader); break;
        case kMsgDisconnect:
        case kMsgLeaveGame:
            LogName(type == kMsgDisconnect ? "SR - Disconnect" : "SR - LeaveGame", sender);
            if (ReadShortMessage(reader) != client->connectionId || !reader.ok())
                break;
            if (type == kMsgDisconnect)
                RemoveClient(*client);
            else
                RemovePlayer(*client);
            return;
        case kMsgFragment:
        {
            if (!g_networkSystem)
                break;
            const int start = g_networkSystem->HandleFragment(client->fragments, message);
            if (client->fragments.complete)
            {
                MessageBuffer whole = std::move(client->fragments.message);
                client->fragments.Reset();
                HandleMessage(sender, whole);
            }
            else if (start == 0 && client->state == kServerClientConnected)
            {
                // A Connect sent again: its first piece is enough to answer with the saved response.
                OnConnect(*client, reader);
            }
            break;
        }
        default: break;
        }
        break;
    }
    if (resetFragments && (client = FindClient(sender)) != nullptr)
        client->fragments.Reset();
}

void ServerHost::OnFindServer(const NetAddress& sender, NetReader& reader)
{
    LogName("SR - FindServer", sender);
    if (ReadFindServer(reader) != kFindServerValue || !reader.ok() || !g_networkSystem)
        return;
    if (g_game && g_game->m_isBackgroundGame)
        return; // the game behind the menus is no server to join
    FindServerResponse response;
    response.serverName = m_serverName.IsValid(false) ? m_serverName.GetString() : "";
    response.clientCount = CountClients();
    response.maxPlayers = GetMaxPlayers();
    response.hasPassword = m_serverPassword.IsValid(false) && !m_serverPassword.GetString().empty();
    response.hostedLevel = m_gameRunning ? 1 : -1;
    LogName("SS - FindServerResponse", sender);
    MessageBuffer message;
    WriteFindServerResponse(message, response);
    g_networkSystem->Send(0, sender, m_socket, message);
}

void ServerHost::OnJoin(const NetAddress& sender, NetReader& reader, ServerClient* client)
{
    LogName("SR - Join", sender);
    JoinRequest join;
    ReadJoin(reader, join);
    JoinResponse response;
    if (join.protocolId != kProtocolId)
        response.result = kJoinWrongProtocol;
    else if (!reader.ok())
        return;
    else if (!client && CountClients() >= GetMaxPlayers())
        response.result = kJoinServerFull;
    if (response.result != kJoinAccepted)
    {
        // A refusal goes straight back and never in pieces.
        if (!g_networkSystem)
            return;
        LogName("SS - JoinResponseError", sender);
        MessageBuffer message;
        WriteJoinResponse(message, response, Records());
        g_networkSystem->Send(0, sender, m_socket, message);
        return;
    }
    if (!client)
    {
        // A second Join from a joined address keeps its record and its id.
        clients.emplace_back();
        client = &clients.back();
        client->address = sender;
        client->name = join.playerName;
        client->dataRate = join.dataRate;
        client->lowBandwidth = join.lowBandwidth;
        client->connectionId = g_random ? g_random->Next(0) : m_nextConnectionId++;
    }
    response.connectionId = client->connectionId;
    LogName("SS - JoinResponse", sender);
    MessageBuffer message;
    WriteJoinResponse(message, response, Records());
    SendToClient(*client, message);
}

void ServerHost::OnReadyToConnect(ServerClient& client)
{
    LogName("SR - ReadyToConnect", client.address);
    client.DropBaselines();
    client.state = kServerClientReadyToConnect;
    LogName("SS - ReadyToConnectResponse", client.address);
    MessageBuffer message;
    WriteWorldMessage(message, kMsgReadyToConnectResponse, World());
    SendToClient(client, message);
}

void ServerHost::OnConnect(ServerClient& client, NetReader& reader)
{
    LogName("SR - Connect", client.address);
    if (client.state == kServerClientConnected)
    {
        SendSaved(client, "ConnectResponse");
        return;
    }
    if (onConnect)
    {
        if (!onConnect(client, reader))
            return; // the player could not be added: nothing is sent
    }
    else
    {
        ReadConnect(reader, Records(), false);
    }
    if (!reader.ok())
    {
        if (client.hasPlayer && onRemovePlayer)
            onRemovePlayer(client);
        client.hasPlayer = false;
        return;
    }
    ConnectResponse response;
    response.sequence = client.sequence;
    response.level = playerLevel ? playerLevel(client) : 0;
    response.world = World();
    response.commands = client.TakeCommands();
    MessageBuffer message;
    WriteConnectResponse(message, response);
    LogName(FormatString("SS - ConnectResponse (%d)", int(message.Size())), client.address);
    SendToClient(client, message);
    client.savedMessage = std::move(message);
    client.savedType = kMsgConnectResponse;
    client.savedFragmentId = g_networkSystem ? g_networkSystem->LastFragmentId() : -1;
    client.state = kServerClientConnected;
}

void ServerHost::OnReadyToPlay(ServerClient& client)
{
    LogName("SR - ReadyToPlay", client.address);
    client.state = kServerClientPlaying;
    client.DropSavedMessage();
}

void ServerHost::SendServerData(ServerClient& client)
{
    if (client.savedType == kMsgServerData)
    {
        // The first server data until the client confirms it: the commands and records it carries set up
        // the client's mirrors.
        SendSaved(client, "ServerData");
        return;
    }
    ServerData data;
    data.acknowledgement = client.lastReceivedSequence;
    data.sequence = client.sequence++;
    data.commands = client.TakeCommands();
    data.removedEntities.swap(client.removedEntities);
    MessageBuffer message;
    WriteServerData(message, data, Records(), IsLocal(client.address));
    SendToClient(client, message);
    if (!client.sentFirstServerData)
    {
        client.sentFirstServerData = true;
        client.savedMessage = std::move(message);
        client.savedType = kMsgServerData;
        client.savedSequence = data.sequence;
        client.savedFragmentId = g_networkSystem ? g_networkSystem->LastFragmentId() : -1;
    }
}

bool ServerHost::TakeSequences(ServerClient& client, int acknowledgement, int sequence)
{
    // The acknowledgement counts even when the rest is stale.
    client.lastAcknowledged = std::max(client.lastAcknowledged, acknowledgement);
    if (client.savedType == kMsgServerData && acknowledgement >= client.savedSequence)
        client.DropSavedMessage();
    if (g_networkSystem)
        g_networkSystem->CheckSequence(client.address, sequence, client.lastReceivedSequence);
    return sequence > client.lastReceivedSequence;
}

void ServerHost::RunClientCommands(ServerClient* client, const std::vector<SequencedCommand>& commands)
{
    for (const SequencedCommand& command : commands)
    {
        if (onClientCommand)
            onClientCommand(client, command.line);
        else if (g_commandSystem && client)
            g_commandSystem->Execute(command.line, client, nullptr, true, IsLocal(client->address),
                                     !IsLocal(client->address));
    }
}

void ServerHost::OnClientData(ServerClient& client, NetReader& reader)
{
    ClientData data;
    DeltaRecord* record = ReadClientData(reader, data, client.inputBaseline.get());
    if (!reader.ok())
    {
        if (record)
            DeltaRecord::ReleaseToPool(record);
        return;
    }
    if (!TakeSequences(client, data.acknowledgement, data.sequence))
    {
        if (record)
            DeltaRecord::ReleaseToPool(record);
        return;
    }
    const bool warpWaiting = client.warpPending;
    if (client.hasPlayer && onClientInput)
    {
        ClientInputRecord& input = data.input;
        input.facing = std::remainder(input.facing, 360.0f); // -180..180
        onClientInput(client, input, warpWaiting ? kInputControls : kInputPosition | kInputSpeed | kInputControls);
    }
    if (record)
    {
        client.inputBaseline.reset(record);
    }
    bool confirmed = false;
    for (const SequencedCommand& command : data.commands)
        if (command.line == "WarpConfirm")
            confirmed = true;
    RunClientCommands(&client, data.commands);
    if (warpWaiting && confirmed)
    {
        client.warpPending = false;
        if (client.hasPlayer && onClientInput)
            onClientInput(client, data.input, kInputPosition);
    }
    client.lastReceivedSequence = data.sequence;
}

void ServerHost::OnOutOfGameClientData(ServerClient& client, NetReader& reader)
{
    LogName("SR - OutOfGameClientData", client.address);
    ClientData data;
    ReadClientData(reader, data, nullptr, true);
    if (!reader.ok() || !TakeSequences(client, data.acknowledgement, data.sequence))
        return;
    RunClientCommands(&client, data.commands);
    client.lastReceivedSequence = data.sequence;
}

void ServerHost::SendNewWorld()
{
    const WorldDescription world = World();
    for (ServerClient& client : clients)
    {
        LogName("SS - NewWorld", client.address);
        MessageBuffer message;
        WriteWorldMessage(message, kMsgNewWorld, world);
        SendToClient(client, message);
        client.DropBaselines();
    }
}
