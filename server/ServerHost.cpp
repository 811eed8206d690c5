#include "server/ServerHost.h"

#include "core/CommandSystem.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "net/JoinChallenge.h"
#include "net/NetworkSystem.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

ServerHost* g_serverHost = nullptr;

ServerHost::ServerHost() = default;
// A host going away says goodbye to its clients and gives its socket back.
ServerHost::~ServerHost()
{
    Stop();
}

void ServerHost::Init()
{
    if (!g_userVarSystem)
        return;
    m_serverName = UserVarRef(g_userVarSystem->FindOrCreate("ServerName", ""));
    m_serverPassword = UserVarRef(g_userVarSystem->FindOrCreate("ServerPassword", ""));
    m_maxPlayers = UserVarRef(g_userVarSystem->FindOrCreate("ServerMaxPlayers", "4"));
    m_paused = UserVarRef(g_userVarSystem->FindOrCreate("paused", "0"));
    m_pausedAuto = UserVarRef(g_userVarSystem->FindOrCreate("pausedAuto", "0"));
}

void ServerHost::OpenSocket(bool networked)
{
    if (m_socketOpen && m_networked == networked)
        return;
    if (m_socketOpen)
        Stop();
    m_networked = networked;
    if (g_networkSystem)
    {
        g_networkSystem->m_localOnly = !networked;
        g_networkSystem->Start();
        // Bound already (a test's chosen address): the discard of waiting loopback lines still applies.
        if (!m_socket.open)
            g_networkSystem->OpenSocket(m_socket,
                                        g_networkSystem->MakeAddress(g_networkSystem->ServerPort(), false, true));
        else
            g_networkSystem->DiscardLoopback(m_socket);
    }
    m_socketOpen = true;
}

void ServerHost::StartGame(const ServerGameSettings& settings)
{
    if (!m_socketOpen || m_networked != settings.networked)
        OpenSocket(settings.networked);
    if (g_game)
        g_game->m_isBackgroundGame = settings.backgroundGame;
    m_gameRunning = true;
}

void ServerHost::EndSession(bool tellClients)
{
    ++m_handling; // the records are only marked while the loop runs over them
    for (ServerClient& client : clients)
    {
        if (client.removed)
            continue;
        if (tellClients)
        {
            LogName("SS - Disconnect", client.address);
            SendShortMessage(client, kMsgDisconnect);
        }
        RemoveClient(client);
    }
    --m_handling;
    EraseRemovedClients();
    m_challenges.clear();
    if (m_gameRunning && g_game)
        g_game->Stop();
    m_gameRunning = false;
}

void ServerHost::Reset()
{
    m_accumulatedMilliseconds = 0;
    m_pendingTicks = 0;
    EndSession(m_networked);
}

void ServerHost::Stop()
{
    if (!m_socketOpen)
        return;
    EndSession(true);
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
        if (client.state == kServerClientPlaying && !client.removed)
            SendServerData(client);
}

void ServerHost::ExecuteClientCommands(const std::vector<std::string>& lines, ServerClient& client, Player* player)
{
    ++m_handling; // a line may remove its own record ("kick", a leave): it stays readable until the end
    for (const std::string& line : lines)
    {
        if (client.removed)
            break; // the rest of a departed client's lines has no sender
        if (g_networkSystem)
            g_networkSystem->LogCommandLine("SR", line);
        if (onClientCommand)
        {
            onClientCommand(&client, line);
            continue;
        }
        if (!g_commandSystem)
            continue;
        // Every line from a client is a network line: its own "##var##" texts stay as they came.
        if (g_commandSystem->Execute(line, &client, player, true, true, true))
            continue;
        std::string name;
        CommandArguments arguments;
        CommandSystem::Tokenize(line, name, arguments, false);
        if (!g_commandSystem->Find(name)) // a client-side command is no server command: ignored
            LogPrint(FormatString("Unknown server command - %s\n", line.c_str()));
    }
    --m_handling;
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
        if (!client.removed && client.address.SameEndpoint(address))
            return &client;
    return nullptr;
}

ServerClient* ServerHost::FindClient(const Entity* player)
{
    if (!player || player->entityId < 0)
        return nullptr;
    for (ServerClient& client : clients)
        if (!client.removed && client.playerId == player->entityId)
            return &client;
    return nullptr;
}

ServerClient* ServerHost::FindClientByName(const std::string& name)
{
    for (ServerClient& client : clients)
        if (!client.removed && CompareNoCase(client.name, name) == 0)
            return &client;
    return nullptr;
}

int ServerHost::CountClients() const
{
    return int(std::count_if(clients.begin(), clients.end(), [](const ServerClient& c) { return !c.removed; }));
}

std::string ServerHost::MakeUniqueName(const std::string& name)
{
    if (!FindClientByName(name))
        return name;
    for (int n = 2; n <= 99; ++n)
    {
        const std::string candidate = name + std::to_string(n);
        if (!FindClientByName(candidate))
            return candidate;
    }
    return name;
}

Player* ServerHost::PlayerOf(const ServerClient& client) const
{
    if (!g_game || !client.hasPlayer || client.playerId < 0)
        return nullptr;
    return dynamic_cast<Player*>(g_game->GetEntity(client.playerId));
}

bool ServerHost::IsPaused() const
{
    if (!m_gameRunning)
        return false;
    if (m_networked && g_game && g_game->GetNumActivePlayers() > 1)
        return false;
    const ServerClient* first = nullptr;
    for (const ServerClient& client : clients)
        if (!client.removed)
        {
            first = &client;
            break;
        }
    if (const Player* player = first ? PlayerOf(*first) : nullptr)
        if (player->flags & kEntityFlagIgnoresPause)
            return false;
    const bool fakeGame = g_game && g_game->m_isBackgroundGame;
    if (!fakeGame && !m_paused.IsEmpty() && m_paused.GetInt() != 0)
        return true;
    return !m_pausedAuto.IsEmpty() && m_pausedAuto.GetInt() != 0;
}

void ServerHost::QueueEntityRemoval(int id)
{
    for (ServerClient& client : clients)
        client.removedEntities.push_back(id);
}

void ServerHost::BroadcastCommand(const std::string& line)
{
    for (ServerClient& client : clients)
        if (!client.removed)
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

bool ServerHost::HasPassword() const
{
    return !m_serverPassword.IsEmpty() && !m_serverPassword.GetString().empty();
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
    if (client.hasPlayer)
    {
        if (onRemovePlayer)
            onRemovePlayer(client);
        else if (Player* player = PlayerOf(client))
            g_game->DeleteEntity(player, false); // a "delete" event without delay
    }
    client.hasPlayer = false;
    client.playerId = -1;
    client.warpPending = false;
    client.state = kServerClientJoined;
    client.DropSavedMessage();
}

void ServerHost::RemoveClient(ServerClient& client)
{
    if (client.removed)
        return;
    RemovePlayer(client);
    client.removed = true;
    client.commands.Clear();
    EraseRemovedClients();
}

void ServerHost::EraseRemovedClients()
{
    if (m_handling > 0)
        return; // a record may be in hand further up
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const ServerClient& c) { return c.removed; }),
                  clients.end());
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
    for (ServerClient& client : clients)
    {
        if (client.removed)
            continue;
        client.keepAliveTimer -= seconds;
        if (client.keepAliveTimer <= 0.0f)
        {
            LogName("SS - Alive", client.address);
            SendShortMessage(client, kMsgAlive);
        }
    }
    ++m_handling;
    for (ServerClient& client : clients)
    {
        if (client.removed || IsLocal(client.address))
            continue;
        client.timeOut -= seconds;
        if (client.timeOut <= 0.0f)
            RemoveClient(client); // silently: the client is gone
    }
    --m_handling;
    EraseRemovedClients();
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
    ++m_handling;
    HandleMessageNow(sender, message);
    --m_handling;
    EraseRemovedClients();
}

void ServerHost::HandleMessageNow(const NetAddress& sender, MessageBuffer& message)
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
                HandleMessageNow(sender, whole);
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

void ServerHost::SendJoinRefusal(const NetAddress& sender, const JoinResponse& response, const char* name)
{
    // A refusal (and a challenge) goes straight back and never in pieces: the sender has no record.
    if (!g_networkSystem)
        return;
    LogName(name, sender);
    MessageBuffer message;
    WriteJoinResponse(message, response, Records());
    g_networkSystem->Send(0, sender, m_socket, message);
}

bool ServerHost::PassesPassword(const NetAddress& sender, const JoinRequest& join)
{
    if (!HasPassword() || IsLocal(sender))
        return true;
    auto pending = std::find_if(m_challenges.begin(), m_challenges.end(),
                                [&](const PendingChallenge& p) { return p.address.SameEndpoint(sender); });
    if (pending == m_challenges.end() || join.password.empty())
    {
        // A fresh challenge for every Join without an answer: an old one is never asked twice.
        if (pending != m_challenges.end())
            m_challenges.erase(pending);
        if (m_challenges.size() >= kMaxPendingChallenges)
            m_challenges.pop_front();
        m_challenges.push_back({sender, JoinChallenge::Make()});
        JoinResponse response;
        response.result = kJoinChallenge;
        response.challenge = m_challenges.back().challenge;
        SendJoinRefusal(sender, response, "SS - JoinChallenge");
        return false;
    }
    const std::string challenge = pending->challenge;
    m_challenges.erase(pending); // one answer per challenge
    if (JoinChallenge::Check(m_serverPassword.GetString(), challenge, join.password))
        return true;
    JoinResponse response;
    response.result = kJoinWrongPassword;
    SendJoinRefusal(sender, response, "SS - JoinResponseError");
    return false;
}

void ServerHost::OnJoin(const NetAddress& sender, NetReader& reader, ServerClient* client)
{
    LogName("SR - Join", sender);
    JoinRequest join;
    ReadJoin(reader, join);
    JoinResponse response;
    if (join.protocolId != kProtocolId)
    {
        response.result = kJoinWrongProtocol;
        SendJoinRefusal(sender, response, "SS - JoinResponseError");
        return;
    }
    if (!reader.ok())
        return;
    if (!client)
    {
        if (CountClients() >= GetMaxPlayers())
        {
            response.result = kJoinServerFull;
            SendJoinRefusal(sender, response, "SS - JoinResponseError");
            return;
        }
        if (!PassesPassword(sender, join))
            return;
        // The name shows in other players' lists and lines: the players' text rule and a length cap.
        std::string name = Game::SanitizePlayerText(join.playerName).substr(0, kMaxPlayerNameLength);
        if (name.find_first_not_of(' ') == std::string::npos)
            name = "Player";
        ServerClient record;
        record.address = sender;
        record.timeOut = kTimeOutSeconds;
        record.keepAliveTimer = kKeepAliveSeconds;
        record.state = kServerClientJoined;
        record.name = MakeUniqueName(name);
        record.dataRate = join.dataRate;
        record.lowBandwidth = join.lowBandwidth;
        record.connectionId = g_random ? g_random->Next(0) : m_nextConnectionId++;
        clients.push_back(std::move(record));
        client = &clients.back();
    }
    // A second Join from a joined address keeps its record and its id.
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
    client.soundEvents.clear();
    ConnectResponse response;
    response.sequence = client.sequence;
    response.level = playerLevel ? playerLevel(client) : 0;
    response.world = World();
    response.commands = client.QueuedCommands();
    MessageBuffer message;
    WriteConnectResponse(message, response);
    LogName(FormatString("SS - ConnectResponse (%d)", int(message.Size())), client.address);
    SendToClient(client, message);
    client.savedMessage = std::move(message);
    client.savedType = kMsgConnectResponse;
    client.savedFragmentId = g_networkSystem ? g_networkSystem->LastFragmentId() : -1;
    // The client takes this sequence as its last received and processed one, so the lines above,
    // repeated in the first ServerData, are not run again.
    ++client.sequence;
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
    data.acknowledgement = client.received.lastReceived;
    data.sequence = client.sequence++;
    data.commands = client.QueuedCommands();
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
    client.OnAck(acknowledgement);
    return client.received.Accept(sequence, client.address);
}

void ServerHost::OnClientData(ServerClient& client, NetReader& reader)
{
    ClientData data;
    // The client cannot know which of its records the server took last (any may be lost), so the input
    // travels against no baseline both ways: fields left out are 0.
    std::unique_ptr<DeltaRecord, DeltaRecordRelease> record(ReadClientData(reader, data, nullptr));
    if (!reader.ok() || !TakeSequences(client, data.acknowledgement, data.sequence))
        return;
    const bool warpWaiting = client.warpPending;
    if (client.hasPlayer && onClientInput)
    {
        ClientInputRecord& input = data.input;
        input.facing = std::remainder(input.facing, 360.0f); // -180..180
        onClientInput(client, input, warpWaiting ? kInputControls : kInputPosition | kInputSpeed | kInputControls);
    }
    if (record)
        client.inputBaseline = std::move(record);
    const std::vector<std::string> lines = client.received.New(data.commands);
    const bool confirmed = std::find(lines.begin(), lines.end(), "WarpConfirm") != lines.end();
    ExecuteClientCommands(lines, client, PlayerOf(client));
    if (client.removed)
        return;
    if (warpWaiting && confirmed)
    {
        client.warpPending = false;
        if (client.hasPlayer && onClientInput)
            onClientInput(client, data.input, kInputPosition);
    }
    client.received.Processed(data.sequence);
}

void ServerHost::OnOutOfGameClientData(ServerClient& client, NetReader& reader)
{
    LogName("SR - OutOfGameClientData", client.address);
    ClientData data;
    ReadClientData(reader, data, nullptr, true);
    if (!reader.ok() || !TakeSequences(client, data.acknowledgement, data.sequence))
        return;
    // Out of the game: no player, so commands that need one are skipped.
    ExecuteClientCommands(client.received.New(data.commands), client, nullptr);
    if (!client.removed)
        client.received.Processed(data.sequence);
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
