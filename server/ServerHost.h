// The game server host: the server socket, the connected clients and the fixed 50 ms ticks.
#pragma once

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/UserVar.h"
#include "core/WorldPos.h"
#include "net/GameProtocol.h"
#include "net/NetAddress.h"
#include "server/ServerClient.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Entity;
class MessageBuffer;
class Player;

constexpr uint32_t kServerTickMilliseconds = 50;
constexpr uint32_t kServerMaxPendingMilliseconds = 250; // at most this much simulation per frame
// Data rates in bytes per second: what any client is given at least and at most, and what a new
// connection gets until it has acknowledged its first ServerData messages.
constexpr int kMinDataRate = 1000;
constexpr int kMaxDataRate = 100000;
constexpr int kNewConnectionDataRate = 4000;
constexpr int kNewConnectionAcknowledgements = 5;
// Unacknowledged ServerData messages that halve and quarter a client's rate (its link is backing up).
constexpr int kHalveRateBacklog = 20;
constexpr int kQuarterRateBacklog = 40;
// Pieces of a message to a client without a data rate follow each other this closely.
constexpr int kDefaultFragmentDelayMs = 10;
constexpr int kDatagramOverheadBytes = 28;        // IP and UDP headers of each datagram
constexpr float kMinServerDataInterval = 0.05f;   // at most 20 ServerData a second to any client
// Datagrams taken per frame: far above what the clients send, so a flood waits in the socket and
// the ticks keep their pace.
constexpr int kMaxServerMessagesPerFrame = 512;

// Names taken from a Join: longer ones are cut (a name shows in lists, chat lines and messages).
constexpr size_t kMaxPlayerNameLength = 32;
// Joins waiting with a password challenge: enough for a crowd joining at once; the oldest goes first.
constexpr size_t kMaxPendingChallenges = 64;
// Refused starts off the loopback are remembered, so that a Connect resent because its Disconnect was
// lost is told again: the client gives up after its time-out, so a refusal is kept that long.
constexpr float kRecentRefusalSeconds = kTimeOutSeconds;
// A full server's players all refused at once, with room to spare; a bound on what failing starts make
// the host hold.
constexpr size_t kMaxRecentRefusals = 64;
// At most one repeat a second per refusal (the client resends every 4 s), so that forged tiny Connects
// cannot draw a stream of longer Disconnects towards the refused address.
constexpr float kRefusalRepeatSeconds = 1.0f;
// Wrong answers to the password challenge from one address: this many within the window make the
// address wait (its joins get no answer), so that the password cannot be guessed at the link's pace.
constexpr int kMaxWrongAnswers = 5;
constexpr float kWrongAnswerWindowSeconds = 10.0f;
constexpr float kWrongAnswerWaitSeconds = 10.0f;
// Addresses whose wrong answers are counted at once; the oldest goes first.
constexpr size_t kMaxWrongAnswerAddresses = 256;
// A remote client's unknown or refused command lines: one is logged, the rest of the second only
// counted. Any client may send thousands a second, and each would otherwise be a line of log.txt.
constexpr float kClientLineLogSeconds = 1.0f;
// The entity flag of a player who keeps the game going while its client pauses.
constexpr uint32_t kEntityFlagIgnoresPause = 0x40000;

struct ServerGameSettings
{
    bool networked = false;
    bool loadSavedWorld = false;
    int covenantStartingLevel = 0;
    int covenantDifficulty = 0;
    int worldDifficulty = 0;
    int covenantCount = 0;
    std::string worldName;
    std::string ownerName;
    int monsterStartingLevel = 0;
    bool backgroundGame = false;
};

// Which parts of a client's input record the game applies to the player.
enum ClientInputParts
{
    kInputPosition = 1, // position, destination and the level-user record
    kInputSpeed = 2,
    kInputControls = 4, // facing, action mode and target, thruster, item comparison
};

class ServerHost
{
public:
    // A line about one of the client's command lines or a refusal of them: the host's own record logs
    // every one, a remote record one per kClientLineLogSeconds, counting the others. A developer line
    // counts only while developer lines are shown.
    void LogClientLine(ServerClient& client, const std::string& text, int level = kLogNormal);
    ServerHost();
    virtual ~ServerHost();

    // Registers the server host's commands and user vars.
    void Init();
    // False when the UDP port could not be opened (onSocketFailure was told): no game starts on it.
    bool OpenSocket(bool networked);
    void StartGame(const ServerGameSettings& settings);
    void Reset();
    void Stop();
    // The host is open for network play (not a single-player game).
    bool IsNetworked() const { return m_networked; }
    // Adds the frame's milliseconds unless paused and takes whole ticks of it (at most 250 ms a frame);
    // receives the waiting messages.
    void AccumulateTime(uint32_t frameMilliseconds, bool paused);
    // Keep-alives and time-outs, the pending fixed ticks, then each playing client's ServerData.
    void Update(float dt);
    // The record's send timer from the bytes just sent and its allowed rate.
    void UpdateDataRate(ServerClient& client, int bytes);
    // Milliseconds between the pieces of a message to a client asking for this many bytes a second:
    // one piece's worth of its rate each (its own rate, not the clamped one), whole milliseconds.
    static int FragmentDelayMs(int dataRate);
    // The rate the record may be sent at now (bytes per second).
    int AllowedDataRate(const ServerClient& client);
    // Runs the client's new lines (those of ClientData newer than its last processed one) as server
    // commands with the record and its player as sender; "SR - %s" at "n_printMessageNames" 2.
    void ExecuteClientCommands(const std::vector<std::string>& lines, ServerClient& client, Player* player);

    // The handshake and the in-game exchange.
    void ReceiveMessages();
    void HandleMessage(const NetAddress& sender, MessageBuffer& message);
    bool AcceptMessage(int type, const NetAddress& sender, const ServerClient* client) const;
    // Time-outs (a silent client is removed without a word) and keep-alives.
    void UpdateClients(float seconds);
    ServerClient* FindClient(const NetAddress& address);
    // The connection of a player entity; none when it has none.
    ServerClient* FindClient(const Entity* player);
    // Names compared without case.
    ServerClient* FindClientByName(const std::string& name);
    // The name of the player's connection; empty when it has none.
    std::string GetClientName(const Entity* player);
    int CountClients() const;
    // ServerMaxPlayers; below 1 is stored and used as 1.
    int GetMaxPlayers();
    bool HasPassword() const;
    // The name itself, else the first of name2 to name99 no record uses (case ignored), else the name.
    std::string MakeUniqueName(const std::string& name);
    // The record's player on the server; null when it has none.
    Player* PlayerOf(const ServerClient& client) const;
    // No time passes for the world: the user or a menu paused a game that only this player plays.
    bool IsPaused() const;
    // Sends "warp %d %.1f %.1f" and holds the player's position until the client's "WarpConfirm".
    void WarpPlayer(ServerClient& client, int level, float x, float y);
    // Counts the record's send timer down by the frame time and sends a ServerData when it is due.
    void SendServerData(ServerClient& client, float dt = 0.0f);
    // Builds the next ServerData of the record (and stores its baselines).
    void BuildServerData(ServerClient& client, Player* player, MessageBuffer& message);
    void CollectRelevantEntities(std::vector<Entity*>& list, const ServerClient& client, const Player* player);
    bool IsRelevant(const Entity* entity, const ServerClient& client, const Player* player) const;
    // An entity's record against the client's baseline (or the kind's template); nothing written when
    // nothing changed. The record becomes the baseline.
    void WriteEntityRecord(MessageBuffer& message, Entity* entity, ServerClient& client, Player* player);
    // The server player list (kind 18) as the receiving player sees it.
    void WriteServerPlayers(MessageBuffer& message, const Player* receiver);
    void WriteSoundEvents(MessageBuffer& message, ServerClient& client);
    // The record's baseline of (kind, index), else the game's template of the kind.
    const DeltaRecord* GetBaseline(const ServerClient& client, int kind, int index) const;
    // Resource index of the name, shared with every client ("hnd"); -1 when there is no such resource.
    int RegisterSharedHandle(const std::string& name);
    void BroadcastSharedHandle(int index);
    // At a first Connect: every shared name, in index order, for the connecting record.
    void QueueSharedHandles(ServerClient& client);
    static std::string SharedHandleLine(int index, const std::string& name);
    void SendNewWorld();
    void SendShortMessage(ServerClient& client, int type);
    void SendJoinInvite(const NetAddress& address);
    // Takes the player out (the game's hook) and keeps the record in state 1.
    void RemovePlayer(ServerClient& client);
    void RemoveClient(ServerClient& client);
    bool IsLocal(const NetAddress& address) const;
    // Queues the id as removed for every connection.
    void QueueEntityRemoval(int id);
    // Queues the line on every connection, also those not yet playing.
    void BroadcastCommand(const std::string& line);
    // A positional sound for every client whose player is the entity or stands nearer than the range
    // (only the entity's own client when asked); sounds travel with the state records.
    void QueueSoundEvent(const std::string& sound, int entityId, const WorldPos2& position, float range,
                         float parameter, bool ownClientOnly);
    // True when the record is the host's own in-process client (its link is the loopback).
    bool IsHostRecord(const ServerClient& client) const;
    // The players of a next world are the same, in other entity slots: each (old id, new id) moves the
    // records and the host's own player with them, all at once (one's new id may be another's old);
    // a new id of -1 is a player the next world had no room for, and its record has none. A negative
    // id other than -1 parks a record (it finds no entity) until its player has a slot.
    void MovePlayerIds(const std::vector<std::pair<int, int>>& moves);

    NetSocket m_socket;
    // New records go at the end, so a record in hand stays valid while others join; one removed during
    // a message or a line is only marked (removed) and goes when the handling is over.
    std::deque<ServerClient> clients;
    int localPlayerId = -1; // the host's own player
    ProtocolRecords* m_records = nullptr; // set: these records; null: the game's (its baselines)

    // What the game does at each step; unset ones do nothing (and a Connect makes a player-less record
    // that still completes the handshake).
    std::function<WorldDescription()> worldDescription;
    std::function<int(ServerClient&)> playerLevel;
    // Makes the player (and its covenant), reads the covenant and character records, adds it to the
    // game and queues the shared-handle commands. False: the connect is refused, nothing of it stays and
    // refusal says why; the client is told with a Disconnect carrying the reason and the record goes.
    std::function<bool(ServerClient&, NetReader&, std::string& refusal)> onConnect;
    std::function<void(ServerClient&)> onRemovePlayer;
    // Applies the parts (ClientInputParts) of the client's input to its player.
    std::function<void(ServerClient&, const ClientInputRecord&, int parts)> onClientInput;
    // Runs one line from the client; unset: the command system runs it as the client's line.
    std::function<void(ServerClient*, const std::string&)> onClientCommand;
    // ServerData records of the game; unset ones write nothing but the game state (kind 5), which the
    // game writes while it exists. The game state and the own player (kind 0) go in delta mode against
    // the record's baselines; the covenant (kind 1) only when the player has one.
    std::function<void(MessageBuffer&, Player*)> writeGameState;
    std::function<bool(Player*)> hasPlayerCovenant;
    std::function<void(MessageBuffer&, Player*)> writePlayerCovenant;
    std::function<void(MessageBuffer&, Player*)> writeOwnPlayer;
    // Entities a low-bandwidth client is not sent; unset: none.
    std::function<bool(const Entity*)> expendableForLowBandwidth;
    // "newWorld": the game builds the world of the settings; unset: the host starts its game with them.
    std::function<void(const ServerGameSettings&)> onNewWorld;
    // The server's socket could not be opened on the port (the reason from the system).
    std::function<void(int port, const std::string& reason)> onSocketFailure;

    bool m_gameRunning = false;
    bool m_socketOpen = false;
    bool m_networked = false;
    // The clock: the game's time, what waits for a later tick and what this frame's update runs.
    uint32_t m_gameTimeMilliseconds = 0;
    float m_gameTimeSeconds = 0.0f;
    uint32_t m_accumulatedMilliseconds = 0;
    uint32_t m_pendingMilliseconds = 0;
    uint32_t m_tickCount = 0;
    uint32_t m_lastFrameMilliseconds = 0; // as received by AccumulateTime
    // Shared-handle names by resource index; empty until shared.
    std::vector<std::string> m_sharedHandleNames;

    UserVarRef m_serverName;
    UserVarRef m_serverPassword;
    UserVarRef m_maxPlayers;
    UserVarRef m_paused;
    UserVarRef m_pausedAuto;
    UserVarRef m_maxDataRate;

private:
    void RegisterCommands();
    void CmdNewWorld(const CommandArguments& arguments, ServerClient* sender, Player* player);
    void CmdKick(const CommandArguments& arguments, ServerClient* sender);
    // Counts the record's line pace down; when it runs out, the lines held back are logged as a count.
    void UpdateLineLogs(ServerClient& client, float seconds);
    // Runs one of the game's delta records against the record's (kind, -1) baseline and stores it.
    void WriteClientRecord(MessageBuffer& message, ServerClient& client, int kind,
                           const std::function<void(MessageBuffer&)>& write);
    bool SendToClient(ServerClient& client, MessageBuffer& message, int fragmentDelayMs = 0);
    void SendSaved(ServerClient& client, const char* name);
    void OnFindServer(const NetAddress& sender, NetReader& reader);
    void OnJoin(const NetAddress& sender, NetReader& reader, ServerClient* client);
    void OnReadyToConnect(ServerClient& client);
    void OnConnect(ServerClient& client, NetReader& reader);
    // Logs the refusal, tells the client why with a Disconnect and removes the record: a resent Connect
    // would only be refused again, so off the loopback it is answered from the recent refusals.
    void RefuseConnect(ServerClient& client, const std::string& reason);
    // A message from a sender without a record: true when it was a resent Connect (or its first piece)
    // from the exact endpoint of a recent refusal, answered with the same Disconnect. A Join from there
    // starts afresh and forgets the refusal.
    bool RepeatRefusal(const NetAddress& sender, int type, const MessageBuffer& message);
    void OnReadyToPlay(ServerClient& client);
    void OnClientData(ServerClient& client, NetReader& reader);
    void OnOutOfGameClientData(ServerClient& client, NetReader& reader);
    // The acknowledgement and the sequence check of both data messages; false: stale.
    bool TakeSequences(ServerClient& client, int acknowledgement, int sequence);
    void HandleMessageNow(const NetAddress& sender, MessageBuffer& message);
    // Every record out (told with Disconnect when asked) and a running game stopped.
    void EndSession(bool tellClients);
    void SendJoinRefusal(const NetAddress& sender, const JoinResponse& response, const char* name);
    // The password step of a remote Join: true when admitted; else the challenge or refusal went out.
    bool PassesPassword(const NetAddress& sender, const JoinRequest& join);
    // Records removed while a message or a line was being handled go once the handling is over.
    void EraseRemovedClients();
    WorldDescription World() const;
    ProtocolRecords& Records() { return m_records ? *m_records : m_gameRecords; }
    void LogName(const std::string& text, const NetAddress& address);

    // The join response carries the game's network baselines, when a game exists.
    class GameRecords : public ProtocolRecords
    {
    public:
        void WriteTemplateRecords(MessageBuffer& message) override;
    };
    GameRecords m_gameRecords;
    uint32_t m_nextConnectionId = 1; // without a random source
    struct PendingChallenge
    {
        NetAddress address;
        std::string challenge;
    };
    std::deque<PendingChallenge> m_challenges;
    struct RecentRefusal
    {
        NetAddress address;
        uint32_t connectionId = 0;
        std::string reason;
        float secondsLeft = 0.0f;
        float repeatWait = 0.0f; // until the next repeat may go
    };
    std::deque<RecentRefusal> m_refusals; // oldest first
    struct WrongAnswers
    {
        uint32_t address = 0; // IPv4, network byte order: any port of the address counts
        int count = 0;
        float windowLeft = 0.0f;
        float waitLeft = 0.0f;
    };
    std::deque<WrongAnswers> m_wrongAnswers;
    bool JoinsPaused(const NetAddress& sender) const;
    // Counts a wrong answer; the fifth within the window makes the address wait, logged once.
    void CountWrongAnswer(const NetAddress& sender);
    int m_handling = 0; // depth of message and line handling: records are only marked removed
};

extern ServerHost* g_serverHost;
