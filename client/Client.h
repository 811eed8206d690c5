// The engine client object: the connection to a server (local or remote), the per-frame receive,
// update and draw steps, and the routing of key and mouse events.
#pragma once

#include "content/ResourceManager.h"
#include "core/SafeClass.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec4.h"
#include "net/ClientConnection.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class DeltaRecord;
class EntityBase;
class NetReader;
struct FindServerResponse;
class EntityClient;
class GraphicsSystem;
class MessageBuffer;
struct NameLabelCandidate;
class PlayerClient;
class PlayerCovenantClient;

// Shared-handle indices the server may name: a resource table far larger than any content.
constexpr int kMaxSharedHandles = 65536;
// The client's send rate ("n_clientSendFrameRate") in messages per second.
constexpr int kMinClientSendRate = 10;
constexpr int kMaxClientSendRate = 100;
constexpr float kClientUpdateStep = 0.05f; // the longest simulation step of one client update

class Client
{
public:
    // Called before any other key handler; true ends the event's handling.
    using KeyHookFunction = bool (*)(int keyCode, bool down, bool repeat);
    // Called before any other mouse handler; true ends the event's handling.
    using MouseHookFunction = bool (*)(int button, bool down, int x, int y);

    Client();
    virtual ~Client();

    // Registers the client's commands and user vars.
    void RegisterCommands();

    // False when the UDP socket could not be opened (the player was told why); the menus go on.
    bool SetupSocket(bool networked);
    // remote: started from the multiplayer menus, to a server of another process; the menus then show
    // the waiting and the network messages. An address that does not parse is refused and told.
    void JoinServer(const std::string& serverAddress, bool remote);
    void SendReadyToConnect();
    // Saves, ends the connection (telling the server when asked), brings the start menus back and,
    // for a game joined from the multiplayer menus that the server or the time-out ended (or when
    // asked to show it), tells the player.
    void Disconnect(bool sendMessage, bool show);
    // The server's answers in the handshake: the world generated again when it differs, the local
    // player put on the server's level.
    void OnReadyToConnectResponse(const WorldDescription& world);
    void OnConnectResponse(const ConnectResponse& response);
    void OnNewWorld(const WorldDescription& world);
    // The server refused the join: back to the start menus and the game behind them, then the reason.
    void OnJoinRefused(const std::string& text);
    // "cancelWaitingForServer".
    void CancelWaitingForServer();
    // Servers found on the local network (and, later, the master server's list).
    struct ServerEntry
    {
        NetAddress firstAddress;
        NetAddress secondAddress;
        std::string text;
        int serverId = -1;
    };
    std::vector<ServerEntry> m_serverList;
    // A LAN or a master server lists far fewer; more is a flood, and each entry is a menu line.
    static constexpr int kMaxServerListEntries = 512;
    // The entry's text ("%s - %d / %d", the level difference, the password mark); an entry whose text
    // and second address are listed already is not added again; past kMaxServerListEntries none is.
    void AddServerToList(const NetAddress& first, const NetAddress& second, const std::string& name, int players,
                         int maxPlayers, bool password, int serverId, int level);
    // Sends FindServer and opens the connection's short window for the answers.
    void SendFindServer();
    void ClearServerList();
    // "%d more servers were not listed", once a list, after the search's window closed.
    void ReportUnlistedServers();
    std::unordered_set<std::string> m_serverListKeys; // text and second address of every entry
    int m_unlistedServers = 0;
    bool m_unlistedServersReported = false;
    void OnFindServerResponse(const FindServerResponse& response, const NetAddress& sender);
    // The master-server id of the entry with that first or second address; -1 when none.
    int FindServerEntryValue(const NetAddress& address) const;
    // That entry's first or second address; the address itself when no entry has it.
    NetAddress GetServerEntryAddressA(const NetAddress& address) const;
    NetAddress GetServerEntryAddressB(const NetAddress& address) const;
    // A resend of the Join: to a master server's entry, by turns its second address, a relayed join,
    // the ports above its port, its first address. False: the Join goes to the server address again.
    bool SendJoinAttempt(int attempt);
    // "a.b.c.d" or "a.b.c.d:port", dotted IPv4 only (no name is looked up), not 0.0.0.0 nor
    // 255.255.255.255; the port defaults to "PortServer". False: "LastError" := "$$ErrorBadIpAddress$$".
    static bool ParseServerAddress(const std::string& text, NetAddress& address);
    int m_currentLevel = -1;
    bool m_multiplayerMenu = false; // the join was started from the multiplayer menus
    void LeaveGame(bool sendMessage);
    void ResetSession();
    // The server ended the connection (a refused connect says why): the error is logged, the session
    // ends and the menus come back as at a "disconnect"; the game behind the menus is only stopped.
    void EndSessionEndedByServer();
    void Connect(bool networked, bool keepServerAddress, bool backgroundGame);
    // Makes the local player's mirror for a new, resumed or background game; true (a character that
    // cannot be loaded becomes a new one). The background game (toPlay false) only shows the saved
    // character: one from a newer game is logged and left out there, where a game to play stops.
    bool CreateLocalPlayer(bool resume, bool toPlay = true);
    // The character's files and the global statistics; nothing in the background game or without a
    // player. A character without a body in a world yet is not saved; both are logged.
    // False when a file of the character could not be written (the notice "$$SaveFailed$$" shows).
    bool SaveLocalCharacter(bool exportCharacter);
    void ClearPaused(bool force);
    static void ClearResumeInfo();
    void UpdateResumeInfo();
    void SaveGame();
    bool IsPaused() const;

    // The per-frame steps, in this order around the server host's update.
    void ReceiveMessages();
    void Update(float dt);
    void Render(float dt);
    // The settings' debug lines (position, lights, mouse) and the pause notice, renewed each frame.
    void ShowFrameTexts();

    // Queues a command line for the server: it goes with every ClientData until acknowledged.
    void SendCommand(const std::string& line);
    // A new line from the server: deferred ones wait for the end of their ServerData, others run now.
    // The in-process server is trusted with every command; a remote one runs notifications only.
    void ExecuteServerCommand(const std::string& line);
    void ExecuteQueuedCommands();
    // The rate of ClientData from "n_clientSendFrameRate" (stored back inside 10..100); every frame on
    // a local link.
    void UpdateSendRate();
    // Sends the ClientData when its interval is over (in game only).
    void SendClientData(float dt);
    // Binds a server's resource index to a name ("hnd"); a name or index a peer must not use is refused.
    void SetSharedHandle(int index, const std::string& name);
    std::string GetSharedHandleName(int index) const;
    const ResourceHandle* GetSharedHandle(int index) const;
    // Baselines of the replicated records as last received, one per (kind, index).
    void StoreBaseline(DeltaRecord* record, int kind, int index);
    // The stored one, else the kind's template (none before the game client learns the schemas).
    const DeltaRecord* GetBaseline(int kind, int index) const;
    // The server's templates hold the own player's record (kind 0): its messages carry one.
    bool ServerWritesOwnPlayer() const;
    static constexpr int kOwnPlayerKind = 0;
    // Kind 8 matches any kind of that index (never index -1).
    bool RemoveBaseline(int kind, int index);
    void DropBaselines() { m_connection.m_baselines.Clear(); }
    const ServerPlayerList& ServerPlayers() const { return m_connection.m_serverPlayers; }
    // The server player in slot index of the list: its entity id (-1 for an empty slot or an index
    // outside the list), name, character level and position; whether a player of the server leads the
    // covenant.
    int GetServerPlayerId(int index) const;
    std::string GetServerPlayerName(int index) const;
    int GetServerPlayerLevel(int index) const;
    WorldPos2 GetServerPlayerPosition(int index) const;
    bool IsInServerPlayerSet(int covenantIndex) const;
    // A kind-18 record read on its own (the same reader as inside server data).
    void ReadServerPlayers(NetReader& reader);
    // Health and maximum health of the player in that slot; 0 outside the list.
    int GetServerPlayerValueA(int index) const;
    int GetServerPlayerValueB(int index) const;
    std::string GetServerPlayerLevelName(int index) const;
    std::string GetServerPlayerNameById(int entityId) const;
    int CountServerPlayers() const;
    // Only in a multiplayer connection: the entity's slot in the list, else -1.
    int FindServerPlayerIndex(const EntityClient* entity) const;
    bool IsServerPlayer(const EntityClient* entity) const;
    // "$$ServerPlayers$$:" and a line per player ("  name (level)").
    void AppendServerPlayersText(std::string& text) const;
    void AppendServerPlayerList(std::string& text) const;
    // The player's name and/or "$$LevelAbrev$$ %d " with the class's display name.
    void AppendServerPlayerTooltip(const EntityClient* entity, bool withName, bool withLevel,
                                   std::string& text) const;
    // Plays the positional sounds of a ServerData through the shared-handle table.
    void PlaySoundEvents(const std::vector<SoundEvent>& events);
    // Sets "NetworkMessage" and shows the menu "MultUserMessage".
    void ShowNetworkMessage(const std::string& text);
    bool IsConnected() const { return m_connection.m_connected; }
    // With a connection under way, past the join; otherwise whether the game client runs a game.
    bool IsInGame() const;
    bool IsMultiplayerConnection() const { return m_socketNetworked && ConnectionState() > kClientIdle; }
    // 0 idle, 1 joining, 2 joined, 3 to 5 the rest of the handshake, 6 in game.
    int ConnectionState() const { return m_connection.m_state; }
    bool ServerIsRemote() const { return !m_connection.IsLocal(); }

    // Picking and the screen-world conversions (640 x 480 virtual screen, y down).
    // The local player's entity mirror (from the game client's local player); none without one.
    EntityClient* GetPlayerEntity() const;
    Vec2 ScreenToWorldOffset(float x, float y, bool ignorePerspective) const;
    WorldPos2 ScreenToWorld(float x, float y, bool ignorePerspective) const;
    WorldPos2 ScreenToWorldFrom(const WorldPos2& origin, float x, float y) const;
    Vec2 ProjectToScreen(const WorldPos2& position, bool applyZoom, bool ignorePerspective) const;
    Vec2 WorldToScreen(const WorldPos3& position, bool applyZoom) const;
    // Left, bottom, right, top: (10000, -10000, -10000, 10000) without a model, 10000 everywhere off screen.
    Vec4 GetEntityScreenBounds(const EntityClient& entity) const;
    EntityClient* PickEntityAt(float x, float y, const EntityClient* excluded, bool includeDead) const;
    EntityClient* PickEntityNear(float x, float y, bool skipProjectiles) const;
    void UpdateHoverEntity();
    EntityClient* GetHoverEntity() const;
    EntityClient* GetPartyMemberEntity(int index) const;
    // The index-th member away on the covenant's hunt (slot order), while a hunt runs and the member's
    // entity is mirrored; none otherwise.
    EntityClient* GetHuntMemberEntity(int index) const;
    // The mirror the player interacts with, which picking passes over; none without one.
    int m_interactionEntityIndex = -1;
    int m_playerActionMode = 0; // the player's ActionMode
    SafePointer m_hoverEntity;
    bool m_levelEditorActive = false;
    // A learned skill works on dead bodies (dead monsters can be picked): the local player's answer
    // unless this one is set.
    std::function<bool()> hasDeadBodySkill;
    // The renderer's questions about the player, the screen and the scene; removed with the client.
    void InstallSceneHooks(GraphicsSystem& graphics);
    // The 2-D overlays of the player and of every other mirror; none behind a full-screen menu.
    void DrawEntityOverlays();
    // The collision grid's question (a GraphicsSystem::DebugGrid): whether the point is blocked.
    bool IsDebugGridPointBlocked(const WorldPos2& point, int grid) const;
    // The frame's name labels that neither overlap one another nor the interface (ChooseNameLabels).
    void DrawNameLabels(std::vector<NameLabelCandidate>& labels);
    void RemoveSceneHooks();

    // Input routing.
    void OnKeyEvent(int keyCode, bool down, bool repeat);
    void OnMouseButton(int button, bool down, int x, int y);
    void OnJoystickButton(int button, bool down, bool repeat = false);
    void OnMouseWheel(bool up);
    void UpdatePlayerControl();
    // Key state for the player, the UI and the input system: a virtual key by name (its game-pad
    // button, else its key or mouse button; without one, a key of the keyboard layout), held or
    // pressed this frame.
    bool IsVirtualKeyDown(std::string_view name, bool thisFrame) const;
    bool IsVirtualKeyIndexDown(int code) const;
    // The console is open or a visible menu holds the input.
    bool IsInputCaptured() const;
    // The console or a text field has the keyboard.
    bool IsTextInputActive() const;
    // Leaves full screen first, then opens the address ("http://" put in front unless it names a scheme).
    static void OpenWebPage(const std::string& address);

    KeyHookFunction m_keyHook = nullptr;
    MouseHookFunction m_mouseHook = nullptr;

    bool m_socketOpen = false;
    bool m_socketNetworked = false;
    bool m_remoteClient = false;
    bool m_enterGameRequested = false;
    float m_connectTimeout = 0.0f; // seconds
    bool m_initialized = false;    // set once at the end of start-up
    bool m_gameMenusShown = false; // the in-game menus came up for the game in progress
    bool m_worldToAnnounce = false; // a server's world was made; its line waits for the secret levels
    std::string m_serverAddress;
    PlayerClient* m_localPlayer = nullptr; // owned
    // The title's background world's own player while the character screens' fake one stands in for it
    // as m_localPlayer ("buildFakePlayer"); the world's data and input stay with it. Owned.
    PlayerClient* m_setAsidePlayer = nullptr;
    PlayerClient* WorldPlayer() const { return m_setAsidePlayer ? m_setAsidePlayer : m_localPlayer; }
    // The player's own covenant, while the game uses covenants; made before the player.
    PlayerCovenantClient* m_playerCovenant = nullptr; // owned
    int m_announcedClass = -1;             // the player's class as the menus last learned it

    // The connection to the server, with the lines queued for it; lines from the server that wait for
    // the rest of their message.
    ClientConnection m_connection;
    std::vector<std::string> m_deferredCommands;
    float m_sendTimer = 0.0f; // seconds until the next ClientData
    float m_sendInterval = 0.0f;
    // What the game client does in the frame; unset ones do nothing. The update runs per step with the
    // step and the frame time; while paused only the auto-save count-down runs, once a frame.
    std::function<void(float step, float frameTime)> onGameUpdate;
    std::function<void(float frameTime)> onAutoSaveCountdown;
    // The model editor's frame, after the game's; and its zoom, offered the wheel after the menus.
    std::function<void(float frameTime)> onEditorUpdate;
    std::function<bool(bool up)> onEditorWheel;
    // The area editor: keys after every other receiver, and buttons the menus did not take.
    std::function<bool(int keyCode, bool down)> onAreaEditorKey;
    std::function<bool(int button, bool down, int x, int y)> onAreaEditorButton;
    // The game client's readers of the game state (kind 5), the entity records and the own player
    // (kind 0); unset: the records carry no fields (entity records then cannot be read).
    std::function<void(NetReader&)> readGameState;
    std::function<void(NetReader&, int index, int kind)> readEntityRecord;
    std::function<void(NetReader&)> readOwnPlayer;
    std::function<bool()> adventureEndPause;
    // A disconnect ends the in-process server host's session and the world with the client's; unset:
    // nothing but the client is reset.
    std::function<void()> onSessionEnded;
    // What the item requests ask of the pointer and the open windows; unset: no entity under or near the
    // mouse, no world point (level -1), no vendor or station window open.
    std::function<EntityClient*()> entityUnderMouse;
    std::function<EntityClient*(bool skipProjectiles)> entityNearMouse;
    std::function<void(int& level, float& x, float& y)> mouseWorldPoint;
    std::function<EntityClient*()> interactionEntity;
    // The input record sent with each ClientData.
    ClientInputRecord m_input;

private:
    // The server-address, join and skill-tree commands (ClientJoin.cpp).
    static void RegisterJoinCommands();
    // The world of the server's description, generated here when this process does not run that
    // server and it differs from ours; with the secret-level seed when the message carries it.
    void GenerateServerWorld(const WorldDescription& world, bool withSecretSeed);
    // A line of log.txt whenever the players of a multiplayer game change.
    void LogServerPlayers();
    std::string m_loggedPlayers;
    // "keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp" and "mouseScrollDown": the
    // input system's lines, routed to the console, the menus and the key bindings.
    static void RegisterInputCommands();
    // "serverCommand": the arguments joined with blanks, queued for the server.
    static void RegisterServerCommand();
    // The zoom, web page, fake player, skill tree, clipboard and quest selection commands and the
    // client's user vars (ClientCommands.cpp).
    static void RegisterInterfaceCommands();
    static void RegisterClientVars();
    // The wheel over the open console pages through its lines; false when the console did not take it.
    static bool ScrollConsole(bool up);
    // The resource manager's memory budget follows the "m_maxThreshold" setting (megabytes).
    void ApplyMemoryThreshold();

    struct SharedHandle
    {
        ResourceHandle handle;
        std::string name;
    };
    class Records;
    // "hnd" on the client side.
    static void RegisterNetworkCommands();

    std::vector<SharedHandle> m_sharedHandles;
    std::unique_ptr<Records> m_records;
    UserVarRef m_sendFrameRate;
    UserVarRef m_recvDataRate;
    UserVarRef m_lowBandwidth;
    std::string m_sentDataRate; // the values last told to the server
    std::string m_sentLowBandwidth;
    UserVarRef m_maxThreshold;
    int m_appliedThreshold = 0;
    bool m_altHeld = false;
    bool m_controlHeld = false;
    GraphicsSystem* m_hookedGraphics = nullptr; // where InstallSceneHooks put them
    bool m_hookedViewTarget = false;
};

extern Client* g_client;

// A client setting by name: on when it is set and not 0; fallback while it does not exist.
bool ClientSettingOn(const char* name, bool fallback = false);
