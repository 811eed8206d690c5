#include "client/Client.h"

#include "render/EffectsSystem.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/ResourceManager.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "sound/SoundSystem.h"

#include "client/ClientSoundHost.h"
#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/WeatherClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "net/NetworkSystem.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "sound/MoviePlayer.h"
#include "ui/UISystem.h"
#include "ui/MiniMap.h"
#include "ui/WorldMap.h"

Client* g_client = nullptr;

namespace
{
constexpr float kConnectTimeoutSeconds = 90.0f;
constexpr int kDefaultDataRate = 6000; // bytes per second asked of the server while "n_clientRecvDataRate" is unset
constexpr int kKeyLeftControl = 29;
constexpr int kKeyRightControl = 157;
constexpr int kKeyLeftAlt = 56;
constexpr int kKeyRightAlt = 184;
// The console's area on the virtual screen, where the wheel scrolls it.
constexpr int kConsoleAreaRight = 639;
constexpr int kConsoleAreaBottom = 239;
constexpr float kWheelTargetRange = 500.0f; // the wheel's reach over targets in sight

void SetVar(const char* name, const std::string& value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetString(name, value);
}

std::string GetVar(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : "";
}

// Local lines of server-only commands go to the server through the engine client.
void SendToServer(const std::string& line)
{
    if (g_client)
        g_client->SendCommand(line);
}

// "a.b.c.d:port": the server's address; a server in this process is on the loopback queue. A remote
// address is parsed strictly (no name is looked up); one that does not parse gives address 0.
NetAddress ServerAddressFromText(const std::string& text, bool remote)
{
    NetAddress address;
    if (remote)
    {
        if (!Client::ParseServerAddress(text, address))
            address = NetAddress();
        return address;
    }
    const size_t colon = text.rfind(':');
    int port = g_networkSystem ? g_networkSystem->ServerPort() : kServerPort;
    if (colon != std::string::npos && IsNumber(text.substr(colon + 1)))
        port = StringToInt(text.substr(colon + 1));
    address = NetworkSystem::AddressFromText(colon == std::string::npos ? text : text.substr(0, colon), port);
    address.family = kNetFamilyLoopback;
    return address;
}
} // namespace

// The game client's readers of the records of a ServerData (the connection reads each once-per-connection
// record against its baseline around them): the hooks when set, else the game client's mirrors once the
// server sent its templates (a server without them writes no records), whose entity records go against
// this connection's baselines so that the removals and a new connection drop them with the rest.
// Without either, nothing is read.
class Client::Records : public ProtocolRecords
{
public:
    explicit Records(Client& client) : m_client(client) {}
    void ReadTemplateRecords(NetReader& reader) override
    {
        if (g_gameClient)
            g_gameClient->BuildNetSchemas(reader);
    }
    void ReadGameState(NetReader& reader) override
    {
        if (m_client.readGameState)
            m_client.readGameState(reader);
        else if (GameMirrors())
            g_gameClient->ReadGameStateRecord(reader);
    }
    void OnRemovedEntities(const std::vector<int>& indices) override
    {
        if (GameMirrors())
            g_gameClient->RemoveEntities(indices);
    }
    void ReadEntityRecord(NetReader& reader, int entityIndex, int kind) override
    {
        if (m_client.readEntityRecord)
            m_client.readEntityRecord(reader, entityIndex, kind);
        else if (GameMirrors())
        {
            DeltaRecord* received = nullptr;
            g_gameClient->ReadEntityRecord(reader, entityIndex, kind, m_client.GetBaseline(kind, entityIndex),
                                           received);
            if (received)
                m_client.StoreBaseline(received, kind, entityIndex);
        }
        else
            reader.Fail(); // no reader knows the record's fields: the rest cannot be found
    }
    void ReadOwnPlayer(NetReader& reader) override
    {
        if (m_client.readOwnPlayer)
            m_client.readOwnPlayer(reader);
        else if (m_client.WorldPlayer() && m_client.ServerWritesOwnPlayer())
            m_client.WorldPlayer()->ReadUpdate(reader.Buffer());
    }
    // The server writes the player covenant record when its template of the record has fields.
    bool HasPlayerCovenantRecord() const override
    {
        const DeltaRecord* layout = m_client.GetBaseline(PlayerCovenantClient::kReplicatedKind, -1);
        return layout && layout->EntryCount() > 0;
    }
    void ReadPlayerCovenant(NetReader& reader) override
    {
        // Without a mirror of its own (the game behind the menus) the record is read and dropped.
        PlayerCovenantClient* covenant = m_client.m_playerCovenant;
        if (!covenant)
        {
            if (!m_scratchCovenant)
                m_scratchCovenant = std::make_unique<PlayerCovenantClient>();
            covenant = m_scratchCovenant.get();
        }
        if (!covenant->ReadUpdate(reader.Buffer()))
            reader.Fail();
    }
    bool HasCovenantRecord() const override { return m_client.m_playerCovenant != nullptr; }
    void WriteCovenantRecord(MessageBuffer& message) override
    {
        if (m_client.m_playerCovenant)
            m_client.m_playerCovenant->WriteConnectData(message);
    }
    void WriteCharacterRecord(MessageBuffer& message) override
    {
        if (m_client.m_localPlayer)
            m_client.m_localPlayer->WriteConnectData(message);
    }

private:
    static bool GameMirrors() { return g_gameClient && g_gameClient->HasNetSchemas(); }

    Client& m_client;
    std::unique_ptr<PlayerCovenantClient> m_scratchCovenant;
};

Client::Client() : m_records(std::make_unique<Records>(*this))
{
    g_clientLineForwarder = &SendToServer;
    InstallClientSoundHost(true);
    m_connection.m_records = m_records.get();
    m_connection.onServerCommand = [this](const std::string& line) { ExecuteServerCommand(line); };
    m_connection.onWorld = [this](const WorldDescription& world) { OnReadyToConnectResponse(world); };
    m_connection.onNewWorld = [this](const WorldDescription& world) { OnNewWorld(world); };
    m_connection.onConnectResponse = [this](const ConnectResponse& response) { OnConnectResponse(response); };
    m_connection.onJoinAccepted = [] {
        if (g_uiSystem)
        {
            g_uiSystem->PopMenuByName("WaitingForServer");
            g_uiSystem->PopMenuByName("MultInternet");
        }
    };
    m_connection.onFindServerResponse = [this](const NetAddress& sender, const FindServerResponse& response) {
        OnFindServerResponse(response, sender);
    };
    m_connection.joinAttempt = [this](int attempt) { return SendJoinAttempt(attempt); };
    m_connection.templateRecord = [](int kind) { return g_gameClient ? g_gameClient->GetNetSchema(kind) : nullptr; };
    m_connection.onServerData = [this](const ServerData& data) {
        if (g_gameClient && g_gameClient->HasNetSchemas() && !readGameState)
            g_gameClient->FinishUpdate();
        PlaySoundEvents(data.soundEvents);
        ExecuteQueuedCommands();
    };
}

Client::~Client()
{
    // A host or joiner that quits tells the other end at once, instead of leaving it to its time-out.
    if (IsMultiplayerConnection())
        m_connection.Disconnect(true);
    m_connection.m_records = nullptr;
    InstallClientSoundHost(false);
    RemoveSceneHooks();
    delete m_localPlayer;
    delete m_setAsidePlayer;
    delete m_playerCovenant;
}

void Client::StoreBaseline(DeltaRecord* record, int kind, int index)
{
    m_connection.m_baselines.Store(record, kind, index);
}

const DeltaRecord* Client::GetBaseline(int kind, int index) const
{
    return m_connection.GetBaseline(kind, index);
}

bool Client::RemoveBaseline(int kind, int index)
{
    return m_connection.m_baselines.Remove(kind, index);
}

bool Client::ServerWritesOwnPlayer() const
{
    // A server without the record sends an empty template for it, and nothing in its messages.
    const DeltaRecord* layout = GetBaseline(kOwnPlayerKind, -1);
    return layout && layout->EntryCount() > 0;
}

void Client::SetSharedHandle(int index, const std::string& name)
{
    if (index < 0 || index >= kMaxSharedHandles)
    {
        PrintWarning(FormatString("Shared handle %d from the server is out of range; refused\n", index));
        return;
    }
    if (size_t(index) >= m_sharedHandles.size())
        m_sharedHandles.resize(size_t(index) + 1);
    SharedHandle& entry = m_sharedHandles[size_t(index)];
    entry.name = name;
    entry.handle.Release();
    if (g_resourceManager && !g_resourceManager->RequestFromPeer(name, entry.handle))
        entry.name.clear();
}

std::string Client::GetSharedHandleName(int index) const
{
    return index >= 0 && size_t(index) < m_sharedHandles.size() ? m_sharedHandles[size_t(index)].name
                                                                 : std::string();
}

const ResourceHandle* Client::GetSharedHandle(int index) const
{
    if (index < 0 || size_t(index) >= m_sharedHandles.size() || !m_sharedHandles[size_t(index)].handle.IsValid())
        return nullptr;
    return &m_sharedHandles[size_t(index)].handle;
}

void Client::PlaySoundEvents(const std::vector<SoundEvent>& events)
{
    for (const SoundEvent& event : events)
    {
        const ResourceHandle* sound = GetSharedHandle(event.sharedHandle);
        if (!sound || !g_soundSystem)
            continue;
        const ResourceHandle held(*sound); // referenced for the call
        WorldPos3 position;
        position.cell = event.positionCell;
        position.x = event.x;
        position.y = event.y;
        position.z = 0.0f;
        g_soundSystem->PlaySound(held, event.entityId, 0, false, position, event.parameter);
    }
}

void Client::UpdateSendRate()
{
    int rate = m_sendFrameRate.IsValid(false) ? m_sendFrameRate.GetInt() : 20;
    const int clamped = std::clamp(rate, kMinClientSendRate, kMaxClientSendRate);
    if (clamped != rate && m_sendFrameRate.IsValid(false))
        m_sendFrameRate.Get()->SetInt(clamped);
    rate = clamped;
    m_sendInterval = m_connection.IsLocal() ? 0.0f : 1.0f / float(rate);
    m_sendTimer = m_sendInterval;
}

void Client::RegisterNetworkCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCommand(
        [](const CommandArguments& a) {
            if (g_client && a.size() >= 2 && IsNumber(a[0]))
                g_client->SetSharedHandle(StringToInt(a[0]), a[1]);
        },
        "ds", "hnd", "index name", "Server/client shared handle", false, kCommandServerNotification);
}

void Client::RegisterCommands()
{
    RegisterInputCommands();
    RegisterServerCommand();
    RegisterInterfaceCommands();
    RegisterClientVars();
    RegisterNetworkCommands();
    RegisterJoinCommands();
    if (g_userVarSystem)
    {
        m_maxThreshold = UserVarRef(g_userVarSystem->FindOrCreate("m_maxThreshold", "512"));
        m_sendFrameRate = UserVarRef(g_userVarSystem->FindOrCreate("n_clientSendFrameRate", "20"));
        m_recvDataRate =
            UserVarRef(g_userVarSystem->FindOrCreate("n_clientRecvDataRate", std::to_string(kDefaultDataRate)));
        m_lowBandwidth = UserVarRef(g_userVarSystem->FindOrCreate("n_clientLowBandwidth", "0"));
        m_sentDataRate = m_recvDataRate.GetString();
        m_sentLowBandwidth = m_lowBandwidth.GetString();
    }
    ApplyMemoryThreshold();
    if (g_graphicsSystem)
    {
        // The renderer's pause and in-game questions (shader clock, lights, text events).
        g_graphicsSystem->isClientPaused = [] { return g_client && g_client->IsPaused(); };
        g_graphicsSystem->textEventView.isPaused = g_graphicsSystem->isClientPaused;
        g_graphicsSystem->textEventView.isInGame = [] { return g_client && g_client->IsInGame(); };
    }
}

void Client::RegisterInputCommands()
{
    if (!g_commandSystem)
        return;
    // Internal: only the program's own lines run them; typed or bound, they do nothing.
    auto number = [](const CommandArguments& a, size_t i) { return i < a.size() ? StringToInt(a[i]) : 0; };
    g_commandSystem->AddCommand([number](const CommandArguments& a)
                                {
                                    if (g_client)
                                        g_client->OnKeyEvent(number(a, 0), number(a, 1) != 0, number(a, 2) != 0);
                                },
                                "ibb", "keyPress", "key down repeat", "Tells the client about a key press event",
                                true);
    g_commandSystem->AddCommand(
        [number](const CommandArguments& a)
        {
            if (g_client)
                g_client->OnMouseButton(number(a, 0), number(a, 1) != 0, number(a, 2), number(a, 3));
        },
        "ibii", "buttonPress", "button down posX posY", "Tells the client about a mouse button press event", true);
    g_commandSystem->AddCommand(
        [number](const CommandArguments& a)
        {
            if (g_client)
                g_client->OnJoystickButton(number(a, 0), number(a, 1) != 0, number(a, 2) != 0);
        },
        "ibb", "joystickButtonPress", "button down repeat", "Tells the client about a joystick button press event",
        true);
    g_commandSystem->AddCommand(
        [](const CommandArguments&)
        {
            if (g_client)
                g_client->OnMouseWheel(true);
        },
        "", "mouseScrollUp", "", "Mouse scroll up command", true);
    g_commandSystem->AddCommand(
        [](const CommandArguments&)
        {
            if (g_client)
                g_client->OnMouseWheel(false);
        },
        "", "mouseScrollDown", "", "Mouse scroll up command", true);
}

void Client::RegisterServerCommand()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCommand(
        [](const CommandArguments& arguments)
        {
            std::string line;
            for (const std::string& argument : arguments)
            {
                if (argument.empty())
                    continue;
                if (!line.empty())
                    line += ' ';
                line += argument;
            }
            if (g_client && !line.empty())
                g_client->SendCommand(line);
        },
        "sSSSSSSSS", "serverCommand", "commandName parm1 parm2 parm3 parm4 parm5 parm6 parm7 parm8",
        "Server command so just forward it along", true);
}

void Client::OnJoystickButton(int button, bool down, bool repeat)
{
    if (g_uiSystem && g_uiSystem->OnJoystickButton(button, down, repeat))
        return;
    if (!g_keyBindings || !g_inputSystem || repeat)
        return;
    // The joystick's stand-ins for the Escape key and the two main mouse buttons.
    const VirtualKey* key = g_keyBindings->Find(g_keyBindings->VirtualKeyForJoystickButton(button));
    const std::string name = key ? key->name : std::string();
    if (name == "VirtualEscape")
        down ? g_inputSystem->OnKeyDown(kKeyEscape) : g_inputSystem->OnKeyUp(kKeyEscape);
    else if (name == "VirtualLeftMouse")
        g_inputSystem->OnMouseButton(0, false, down);
    else if (name == "VirtualRightMouse")
        g_inputSystem->OnMouseButton(1, false, down);
}

bool Client::ScrollConsole(bool up)
{
    if (!g_debugSystem || !g_debugSystem->IsConsoleOpen() || !g_inputSystem)
        return false;
    const int x = g_inputSystem->MouseX(), y = g_inputSystem->MouseY();
    if (x > kConsoleAreaRight || y < 0 || y > kConsoleAreaBottom)
        return false;
    const int position = g_debugSystem->ScrollPosition();
    g_debugSystem->SetScrollPosition(up ? std::max(position - 1, 0) : position + 1);
    return true;
}

void Client::OnMouseWheel(bool up)
{
    if (ScrollConsole(up))
        return;
    if (g_uiSystem && g_uiSystem->OnMouseWheel(up))
        return;
    if (onEditorWheel && onEditorWheel(up))
        return;
    // Over the open world map the wheel zooms it, as its + and - buttons do.
    if (g_worldMap && g_worldMap->IsShown())
    {
        g_worldMap->Zoom(up ? -WorldMap::kZoomStep : WorldMap::kZoomStep);
        return;
    }
    // Over a full-screen menu (the editors) the wheel is the menu's, never the camera's.
    if (g_uiSystem && g_uiSystem->IsAnyMenuFullScreen())
        return;
    const int action = g_uiSystem ? g_uiSystem->GetMouseWheelAction() : 0;
    if (action == 0 && g_graphicsSystem)
        up ? g_graphicsSystem->ZoomIn() : g_graphicsSystem->ZoomOut();
    else if (action == 2 && g_commandSystem)
        g_commandSystem->Execute(up ? "rotateUserSlots 20 22" : "rotateUserSlots 22 20", CommandSource::Interface);
    else if ((action == 1 || action == 3) && m_localPlayer)
    {
        // 1: the enemies in attack range; 3: those in sight within 500.
        const bool inSight = action == 3;
        m_localPlayer->SelectNextEnemy(!inSight, inSight ? kWheelTargetRange : 0.0f, inSight, !up);
    }
}

void Client::ApplyMemoryThreshold()
{
    if (!m_maxThreshold.IsValid(false))
        return;
    m_appliedThreshold = m_maxThreshold.GetInt();
    if (!g_resourceManager)
        return;
    // 0 or less turns unloading off; the cap keeps the byte count in range.
    const int64_t megabytes = std::min<int64_t>(m_appliedThreshold, ResourceManager::kMaxBudgetMegabytes);
    g_resourceManager->SetMemoryBudget(megabytes <= 0 ? 0 : megabytes * 1048576);
}

bool Client::SetupSocket(bool networked)
{
    bool opened = true;
    if (g_networkSystem)
    {
        if (m_connection.m_socket.open && m_connection.m_socket.handle >= 0)
            g_networkSystem->CloseSocket(m_connection.m_socket);
        m_connection.m_socket = NetSocket();
        if (networked)
        {
            g_networkSystem->m_localOnly = false;
            g_networkSystem->Start();
        }
        std::string failure;
        opened = g_networkSystem->OpenSocket(
            m_connection.m_socket, g_networkSystem->MakeAddress(g_networkSystem->ClientPort(), false, true), &failure);
        if (!opened)
        {
            // The player is told, and the menus and the game behind them go on.
            PrintError(FormatString("The client's UDP port %d could not be opened: %s\n",
                                    g_networkSystem->ClientPort(), failure.c_str()));
            ShowNetworkMessage(LIFESTONE_TEXT_KEY("NetworkMessagePortUnavailable", "%d %s", g_networkSystem->ClientPort(),
                                                  failure.c_str()));
            m_socketOpen = false;
            m_socketNetworked = false;
            return false;
        }
    }
    m_socketOpen = true;
    m_socketNetworked = networked;
    return true;
}

void Client::JoinServer(const std::string& serverAddress, bool remote)
{
    NetAddress address = ServerAddressFromText(serverAddress, remote);
    if (remote && address.address == 0)
    {
        PrintError(FormatString("The server address %s is not a dotted IPv4 address\n", serverAddress.c_str()));
        ShowNetworkMessage("$$ErrorBadIpAddress$$");
        return;
    }
    m_serverAddress = serverAddress;
    m_remoteClient = remote;
    if (!m_socketOpen && !SetupSocket(remote))
        return;
    JoinRequest join;
    join.playerName = GetVar("PlayerName");
    if (g_userVarSystem)
    {
        join.dataRate = g_userVarSystem->Find("n_clientRecvDataRate") ? g_userVarSystem->GetInt("n_clientRecvDataRate")
                                                                      : kDefaultDataRate;
        join.lowBandwidth = g_userVarSystem->GetBool("n_clientLowBandwidth");
    }
    // Kept by the connection: it only answers the server's challenge.
    join.password = GetVar("ClientPassword");
    m_deferredCommands.clear();
    m_connection.m_serverPlayers = ServerPlayerList();
    m_connection.Join(address, join);
    m_multiplayerMenu = remote;
    UpdateSendRate();
    if (remote && g_uiSystem)
        g_uiSystem->PushMenu("WaitingForServer");
}

void Client::SendReadyToConnect()
{
    m_connection.SendReadyToConnect();
}

void Client::Disconnect(bool sendMessage, bool show)
{
    const bool fromMenus = m_multiplayerMenu;
    SaveGame();
    m_connection.Disconnect(sendMessage);
    // The in-process server and world this session ran on go with it: the shell's, out of this layer's
    // reach. Before the reset, which drops what their ending still sent over the loopback link.
    if (onSessionEnded)
        onSessionEnded();
    ResetSession();
    m_socketOpen = false;
    if (g_gameClient && g_uiSystem)
    {
        g_uiSystem->SetupStartMenus();
        if ((!sendMessage || show) && fromMenus)
        {
            ShowNetworkMessage("$$NetworkMessageServerDisconnect$$");
            m_connection.m_userMessage.clear();
        }
    }
    m_multiplayerMenu = false;
    m_socketNetworked = false;
    if (g_commandSystem)
        g_commandSystem->Execute("startFakeGame", CommandSource::Interface);
}

bool Client::IsInGame() const
{
    if (m_socketNetworked && ConnectionState() > kClientIdle)
        return ConnectionState() > kClientJoining;
    return g_gameClient && g_gameClient->m_gameRunning;
}

void Client::LeaveGame(bool sendMessage)
{
    if (sendMessage)
    {
        m_connection.LeaveGame(true);
        m_deferredCommands.clear();
        m_enterGameRequested = false;
        return;
    }
    // The server ended the game: the end-of-game menus the player was reading come back over the
    // start menus.
    static const char* const kKeptMenus[] = {"WinGame", "Encyclopedia", "Awards", "Awards2"};
    std::vector<std::string> open;
    if (g_uiSystem)
        for (const char* name : kKeptMenus)
            if (g_uiSystem->IsMenuVisible(name))
                open.push_back(name);
    SaveGame();
    m_connection.LeaveGame(false);
    m_deferredCommands.clear();
    m_enterGameRequested = false;
    if (g_gameClient && g_uiSystem)
        g_uiSystem->SetupStartMenus();
    if (m_multiplayerMenu)
    {
        ShowNetworkMessage("$$NetworkMessageServerLeftGame$$");
        if (g_uiSystem)
            for (const std::string& name : open)
                g_uiSystem->PushMenu(name);
    }
}

void Client::ResetSession()
{
    m_connection.Disconnect(false);
    // The loopback link takes any message: one the old server sent must not reach the next session's
    // mirrors (its own-player record would fill the new character's inventory).
    m_connection.DiscardWaitingMessages();
    m_deferredCommands.clear();
    m_enterGameRequested = false;
    m_remoteClient = false;
    if (g_gameClient)
    {
        g_gameClient->m_backgroundGame = false;
        // The next session's level starts its loop anew (starting a game stops every sound).
        g_gameClient->m_playingLevelSoundBank.clear();
    }
}

void Client::EndSessionEndedByServer()
{
    m_connection.m_endedByServer = false;
    const std::string refusal = std::exchange(m_connection.m_refusal, std::string());
    const bool background = g_gameClient && g_gameClient->m_backgroundGame;
    if (!refusal.empty())
    {
        PrintError(FormatString("The %s did not start: the server refused the player: %s\n",
                                background ? "game behind the menus" : "game", refusal.c_str()));
        // Nothing of this start was saved: resuming it would look for a world that is not there.
        if (!background)
            ClearResumeInfo();
    }
    // "disconnect" ends the session and the rest (an in-process world, the menus, the game behind them);
    // a game behind the menus that was itself refused is only stopped: started again, it would be
    // refused every frame. Both must still see whether the game behind the menus ran.
    const char* line = background ? "stopFakeGame" : "disconnect";
    // A server that ended a game joined from the multiplayer menus is told of on them: the game behind
    // the menus that "disconnect" starts again would otherwise drop the message with its own join.
    const std::string told = m_multiplayerMenu ? m_connection.m_userMessage : std::string();
    if (g_commandSystem && g_commandSystem->Execute(line, CommandSource::Interface))
    {
        if (!told.empty())
            m_connection.m_userMessage = told;
        return;
    }
    ResetSession();
    if (g_uiSystem && !background)
        g_uiSystem->SetupStartMenus();
}

void Client::Connect(bool networked, bool keepServerAddress, bool backgroundGame)
{
    if (!m_socketOpen || m_socketNetworked != networked)
        SetupSocket(networked);
    if (!backgroundGame && g_uiSystem)
    {
        g_uiSystem->CloseAllMenus();
        g_uiSystem->ShowStartMenus();
    }
    if (ConnectionState() == kClientJoined)
    {
        SendReadyToConnect();
    }
    else
    {
        // The server of this process listens on the configured port ("PortServer").
        if (!keepServerAddress)
            m_serverAddress =
                "127.0.0.1:" + std::to_string(g_networkSystem ? g_networkSystem->ServerPort() : kServerPort);
        JoinServer(m_serverAddress, m_remoteClient);
    }
    m_connectTimeout = kConnectTimeoutSeconds;
    m_enterGameRequested = true;
    if (g_gameClient)
        g_gameClient->m_backgroundGame = backgroundGame;
}

bool Client::CreateLocalPlayer(bool resume, bool toPlay)
{
    const std::string covenantName = GetVar("CovenantName");
    const std::string playerName = GetVar("PlayerName");
    delete m_localPlayer;
    m_localPlayer = nullptr;
    delete m_setAsidePlayer;
    m_setAsidePlayer = nullptr;
    delete m_playerCovenant;
    m_playerCovenant = nullptr;
    if (g_gameData && g_gameData->UsingCovenants)
    {
        m_playerCovenant = new PlayerCovenantClient();
        m_playerCovenant->LoadGlobalFile();
        if (resume)
            m_playerCovenant->LoadHistory(playerName);
    }
    m_localPlayer = new PlayerClient();
    m_localPlayer->label = playerName;
    if (g_gameClient)
        g_gameClient->SetLocalPlayer(m_localPlayer);
    m_announcedClass = -1;
    bool loaded = false;
    if (g_gameData && (g_gameData->PersistentCharacters || resume))
    {
        loaded = m_localPlayer->LoadCharacter(playerName, m_playerCovenant, resume, true, toPlay);
        if (loaded)
        {
            int items = 0;
            for (int group = 0; group < InventoryBase::kGroupCount; ++group)
                if (const InventoryGroup* g = m_localPlayer->inventory->GetGroup(group))
                    for (int slot = 0; slot < g->GetSlotCount(); ++slot)
                        items += g->GetItem(slot) ? 1 : 0;
            LogPrint(FormatString("The character %s is loaded: level %d, %d items\n", m_localPlayer->label.c_str(),
                                  m_localPlayer->GetStat(CharacterStat::Level), items));
        }
        else if (g_graphicsSystem)
        {
            MessageBuffer none;
            none.WriteInt(0);
            g_graphicsSystem->LoadTextLog(none);
        }
    }
    if (!loaded)
    {
        // A new character under the user's names.
        if (m_playerCovenant)
            m_playerCovenant->name = covenantName;
        resume = false;
    }
    m_localPlayer->LoadSharedStash();
    if (resume && g_worldMap)
        g_worldMap->Load(playerName);
    // A started game that is given up counts as abandoned.
    if (!resume && g_userVarSystem && g_userVarSystem->GetBool("WorldAvailableToLoad"))
        m_localPlayer->RecordAbandonedGame(g_gameData && !g_gameData->AbandonCostsXp);
    return true;
}

bool Client::SaveLocalCharacter(bool exportCharacter)
{
    if (!m_localPlayer || !g_gameClient || g_gameClient->m_backgroundGame)
        return true;
    const std::string path = PlayerClient::CharacterFileName(m_localPlayer->label);
    // A start that never reached a world leaves nothing to keep: no history or map without its character.
    if (!m_localPlayer->GetOwnEntity())
    {
        LogPrint(FormatString("The character %s is not saved to %s: it has no body in a world yet\n",
                              m_localPlayer->label.c_str(), path.c_str()));
        return true;
    }
    // One order on every save: the covenant inventory, the history, the character, the stash.
    bool saved = true;
    if (m_playerCovenant)
    {
        if (!(g_gameData && g_gameData->PlayersShareCovenant))
            saved = m_playerCovenant->SaveGlobalFile() && saved;
        saved = m_playerCovenant->SaveHistory(m_localPlayer->label) && saved;
    }
    const bool characterSaved = m_localPlayer->SaveCharacter(m_playerCovenant);
    saved = characterSaved && saved;
    if (g_gameData && g_gameData->UseSharedStash)
        saved = m_localPlayer->SaveSharedStash() && saved;
    // The reason of a refusal is logged where it was met.
    if (characterSaved)
        LogPrint(
            FormatString("The character %s is saved to %s\n", m_localPlayer->label.c_str(), path.c_str()));
    else
        LogPrint(FormatString("The character %s is not saved to %s: the lines above say why\n",
                              m_localPlayer->label.c_str(), path.c_str()));
    if (!saved)
        g_gameClient->ShowNotice("$$SaveFailed$$", false);
    m_localPlayer->OpenLog();
    // The exit save leaves the character's sheet in its log.
    if (exportCharacter)
        m_localPlayer->LogCharacterSheet();
    if (g_worldMap)
        g_worldMap->Save(m_localPlayer->label);
    if (g_gameData && g_gameData->SaveGlobalStats && g_globalStats)
        g_globalStats->Save();
    UpdateResumeInfo();
    return saved;
}

void Client::ClearPaused(bool force)
{
    (void)force;
    if (g_userVarSystem && g_userVarSystem->Find("paused"))
        SetVar("paused", "0");
}

void Client::ClearResumeInfo()
{
    SetVar("resumeGameChar", "");
    SetVar("resumeGameCov", "");
    SetVar("resumeGameCharInfo", "");
}

void Client::UpdateResumeInfo()
{
    SetVar("resumeGameChar", GetVar("PlayerName"));
    SetVar("resumeGameCov", GetVar("CovenantName"));
    if (!m_localPlayer)
        return;
    SetVar("resumeGameChar", m_localPlayer->label);
    if (m_playerCovenant)
        SetVar("resumeGameCov", m_playerCovenant->name.empty() ? m_playerCovenant->GetDefinitionName()
                                                               : m_playerCovenant->name);
    const CharacterClass* characterClass = m_localPlayer->GetCharacterClass();
    const std::string className =
        characterClass ? characterClass->GetDisplayName(&m_localPlayer->stats, -1, -1) : std::string();
    std::string info = FormatString("$$NextLine$$  $$level$$ %d %s", m_localPlayer->GetStat(CharacterStat::Level),
                                    className.c_str());
    const std::string challenges = m_localPlayer->GetChallengeModesText(false);
    if (!challenges.empty())
        info += "$$NextLine$$  " + challenges;
    if (m_localPlayer->IsHardcoreOrSemi() && m_localPlayer->GetMaxHealth() > 0 && m_localPlayer->GetHealth() < 1)
        info += " (^c001$$Dead$$^c145)";
    SetVar("resumeGameCharInfo", info);
}

void Client::SaveGame()
{
    SaveLocalCharacter(false);
}

bool Client::IsPaused() const
{
    if (!IsConnected() || !g_userVarSystem)
        return false;
    // Other players keep the world going whatever this one's settings say.
    if (IsMultiplayerConnection() && ServerPlayers().CountPlayers() > 1)
        return false;
    // The same entity flag lets the server's world run on for this player.
    constexpr uint32_t kIgnoresPauseFlag = 0x40000;
    if (m_localPlayer && (m_localPlayer->flags & kIgnoresPauseFlag) != 0)
        return false;
    if (g_userVarSystem->GetBool("pausedAuto"))
        return true;
    const bool fakeGame = g_gameClient && g_gameClient->m_backgroundGame;
    if (g_userVarSystem->GetBool("paused") && !fakeGame)
        return true;
    if (m_levelEditorActive)
        return true;
    if (adventureEndPause && adventureEndPause())
        return true;
    // Inactive: the window lost the keyboard after it had it (a window never focused, as on a bare
    // display, is not).
    const bool inactive = g_systemInfo && g_systemInfo->m_windowHadFocus && !g_systemInfo->m_windowActive;
    const UserVar* whenInactive = inactive ? g_userVarSystem->Find("pauseWhenInactive") : nullptr;
    return whenInactive && whenInactive->GetBool();
}

void Client::ReceiveMessages()
{
    if (m_connection.m_socket.open)
        m_connection.ReceiveMessages();
}

void Client::Update(float dt)
{
    if (m_maxThreshold.IsValid(false) && m_maxThreshold.GetInt() != m_appliedThreshold)
        ApplyMemoryThreshold();
    m_connection.Update(dt);
    if (m_connection.m_findServerWindow <= 0.0f)
        ReportUnlistedServers();
    if (g_commandSystem)
        g_commandSystem->FlushServerLineLog();
    if (m_connection.m_endedByServer)
        EndSessionEndedByServer();
    if (std::exchange(m_connection.m_leftByServer, false))
    {
        m_connection.m_userMessage.clear();
        LeaveGame(false);
    }
    // A game started: the title menus go and the in-game menus come up.
    const bool inGame = ConnectionState() == kClientInGame;
    if (inGame && !m_gameMenusShown && g_uiSystem && !(g_gameClient && g_gameClient->m_backgroundGame))
    {
        g_uiSystem->CloseAllMenus();
        g_uiSystem->ShowGameMenus();
        if (g_gameClient)
            g_gameClient->OnGameStarted();
    }
    m_gameMenusShown = inGame;
    LogServerPlayers();
    if (!m_connection.m_joinRefusal.empty())
    {
        m_connection.m_userMessage.clear();
        OnJoinRefused(std::exchange(m_connection.m_joinRefusal, std::string()));
    }
    if (!m_connection.m_userMessage.empty())
    {
        ShowNetworkMessage(m_connection.m_userMessage);
        m_connection.m_userMessage.clear();
    }
    const bool paused = IsPaused();
    // A long frame is simulated in short steps; while paused the auto-save count-down takes the frame once.
    if (IsConnected() && paused && onAutoSaveCountdown)
        onAutoSaveCountdown(dt);
    else if (IsConnected() && paused && g_gameClient)
        g_gameClient->UpdateAutoSave(dt);
    for (float left = dt; left > 0.0f;)
    {
        const float step = left >= kClientUpdateStep ? kClientUpdateStep : left;
        left -= step;
        // Every light is added again each step, so a long frame lights the world once; while paused
        // the last lights stay.
        if (g_lightingSystem && !paused)
            g_lightingSystem->ClearLights();
        if (!IsConnected() || paused)
            continue;
        if (onGameUpdate)
            onGameUpdate(step, dt);
        else if (g_gameClient)
            g_gameClient->Update(step, dt);
        if (PlayerClient* player = WorldPlayer())
            player->Update(step);
        if (m_playerCovenant)
        {
            m_playerCovenant->Update(step);
            m_playerCovenant->SampleHistory();
        }
        WeatherClient::UpdateEffects(WorldPlayer());
        if (g_effectsSystem)
            g_effectsSystem->Update(step);
    }
    if (onEditorUpdate)
        onEditorUpdate(dt);
    if (IsConnected() && ConnectionState() >= kClientConnectSent)
        UpdateHoverEntity();
    SendClientData(dt);
    if (g_graphicsSystem)
        g_graphicsSystem->AdvanceShaderClock(dt);
    if (g_gameClient)
        g_gameClient->UpdateMusic();
}

void Client::LogServerPlayers()
{
    if (!IsMultiplayerConnection())
    {
        m_loggedPlayers.clear();
        return;
    }
    std::string names;
    for (const ServerPlayerList::Slot& slot : ServerPlayers().slots)
        if (slot.entityId != -1)
            names += (names.empty() ? "" : ", ") + slot.name;
    if (names == m_loggedPlayers)
        return;
    m_loggedPlayers = names;
    if (!names.empty())
        LogPrint("Players in the game: " + names + "\n");
}

void Client::SendClientData(float dt)
{
    if (!IsConnected() || ConnectionState() == kClientReadyToPlaySent || ConnectionState() < kClientInGame)
        return;
    m_sendTimer -= dt;
    if (m_sendTimer > 0.0f)
        return;
    if (PlayerClient* player = WorldPlayer())
        player->FillInputRecord(m_input);
    m_connection.SendClientData(m_input);
    m_sendTimer = m_sendInterval;
}

void Client::Render(float dt)
{
    // A changed setting reaches the server of the game in progress.
    if (m_recvDataRate.IsValid(false) && m_recvDataRate.GetString() != m_sentDataRate)
    {
        m_sentDataRate = m_recvDataRate.GetString();
        if (IsConnected())
            SendCommand(FormatString("dataRate %d", m_recvDataRate.GetInt()));
    }
    if (m_lowBandwidth.IsValid(false) && m_lowBandwidth.GetString() != m_sentLowBandwidth)
    {
        m_sentLowBandwidth = m_lowBandwidth.GetString();
        if (IsConnected())
            SendCommand(FormatString("lowBand %d", m_lowBandwidth.GetInt() != 0 ? 1 : 0));
    }
    // The player's body is drawn where the player is, with the values the server gave it.
    if (WorldPlayer() && IsConnected())
        WorldPlayer()->SyncFromEntityMirror();
    ShowFrameTexts();
    // A movie or the branding owns the screen and runs the sound's frame itself.
    if (g_moviePlayer)
    {
        g_moviePlayer->Update(dt);
        if (g_moviePlayer->IsPlaying())
            return;
    }
    if (g_soundSystem)
        g_soundSystem->UpdateFrame();
    if (g_worldMap)
        g_worldMap->Update();
    if (g_graphicsSystem)
        g_graphicsSystem->RenderFrame(dt);
}

void Client::SendCommand(const std::string& line)
{
    m_connection.QueueCommand(line);
}

void Client::ExecuteServerCommand(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->RunServerLine(line, m_deferredCommands, ServerIsRemote());
}

void Client::ExecuteQueuedCommands()
{
    if (g_commandSystem)
        g_commandSystem->RunDeferredLines(m_deferredCommands, ServerIsRemote());
    else
        m_deferredCommands.clear();
}

void Client::OnKeyEvent(int keyCode, bool down, bool repeat)
{
    if (keyCode == kKeyLeftAlt || keyCode == kKeyRightAlt)
        m_altHeld = down;
    if (keyCode == kKeyLeftControl || keyCode == kKeyRightControl)
        m_controlHeld = down;
    // A press skips the movie or the branding before anything else sees it; while one runs, keys go
    // nowhere else.
    if (g_moviePlayer && (g_moviePlayer->OnInput(down && !repeat) || g_moviePlayer->IsPlaying()))
        return;
    // These combinations belong to the desktop (switching windows, the system menu).
    if (m_altHeld && (keyCode == kKeyTab || keyCode == kKeyEnter))
        return;
    if (m_controlHeld && keyCode == kKeyEscape)
        return;
    if (m_keyHook && m_keyHook(keyCode, down, repeat))
        return;
    if (g_uiSystem && g_uiSystem->OnKey(keyCode, down, repeat))
        return;
    if (!repeat && g_worldMap && g_worldMap->OnKey(keyCode, down))
        return;
    if (!repeat && down && g_keyBindings)
        g_keyBindings->ExecuteKeyCommand(keyCode, down);
    if (down && m_localPlayer && !m_localPlayer->OnThrusterKey(keyCode, repeat))
        m_localPlayer->OnActionKey(keyCode, repeat);
    if (onAreaEditorKey)
        onAreaEditorKey(keyCode, down);
}

void Client::OnMouseButton(int button, bool down, int x, int y)
{
    if (g_moviePlayer && (g_moviePlayer->OnInput(down) || g_moviePlayer->IsPlaying()))
        return;
    // A held world action (the player's hook) or another hook takes every button.
    if (m_mouseHook)
    {
        m_mouseHook(button, down, x, y);
        return;
    }
    // The console, while open, comes before any widget.
    if (g_debugSystem && g_debugSystem->IsConsoleOpen())
    {
        g_debugSystem->OnMouseClick(button, down, x, y);
        return;
    }
    // The UI offers the event to its capture widget first.
    if (g_uiSystem && g_uiSystem->OnMouseButton(button, down, x, y))
        return;
    if (onAreaEditorButton && onAreaEditorButton(button, down, x, y))
        return;
    if (g_uiSystem && g_uiSystem->IsAnyMenuFullScreen())
        return;
    if (g_worldMap && g_worldMap->OnMouseButton(button, down, x, y))
        return;
    if (g_miniMap && g_miniMap->OnMouseButton(button, down, x, y))
        return;
    if (m_localPlayer)
        m_localPlayer->OnMouseButton(button, down, x, y);
}

bool Client::IsVirtualKeyDown(std::string_view name, bool thisFrame) const
{
    if (!g_inputSystem)
        return false;
    const int code = g_keyBindings ? g_keyBindings->FindVirtualKey(name, true) : -1;
    if (const VirtualKey* key = code >= 0 ? g_keyBindings->Find(code) : nullptr)
    {
        if (key->joystickButton >= 0 && g_inputSystem->IsJoystickButtonDown(key->joystickButton, thisFrame))
            return true;
        if (key->kind == kVirtualKeyKeyboard)
            return key->keyCode >= 0 && g_inputSystem->IsKeyDown(key->keyCode, thisFrame);
        if (key->kind == kVirtualKeyMouse)
            return key->keyCode >= 0 && key->keyCode < kMouseButtonCount &&
                   g_inputSystem->IsMouseButtonDown(key->keyCode, thisFrame);
        return false;
    }
    const int keyCode = g_localization ? g_localization->KeyCodeFromName(std::string(name)) : -1;
    return keyCode >= 0 && g_inputSystem->IsKeyDown(keyCode, thisFrame);
}

bool Client::IsVirtualKeyIndexDown(int code) const
{
    if (!g_inputSystem)
        return false;
    if (code >= 0 && code < kVirtualKeyCodeBase)
        return g_inputSystem->IsKeyDown(code, false);
    const VirtualKey* key = g_keyBindings ? g_keyBindings->Find(code) : nullptr;
    return key && IsVirtualKeyDown(key->name, false);
}

bool Client::IsInputCaptured() const
{
    return (g_debugSystem && g_debugSystem->IsConsoleOpen()) || (g_uiSystem && g_uiSystem->IsTextInputShown());
}

bool Client::IsTextInputActive() const
{
    return IsInputCaptured();
}

void Client::UpdatePlayerControl() {}
