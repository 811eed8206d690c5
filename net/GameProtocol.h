// The game protocol between the server host and its clients: the message types, the shared blocks and
// every message as written and read. Messages are bit-packed, except the server data after its type byte
// on a local link (byte mode; records then travel in full). Readers bound every count and length by the
// bytes left; a read past the end fails the message (ok() false) and the rest of it is dropped.
#pragma once

#include "core/MessageBuffer.h"
#include "net/SequencedCommand.h"

#include <cstdint>
#include <string>
#include <vector>

class DeltaRecord;

enum NetMessageType
{
    kMsgFindServer = 0,
    kMsgClientData = 1,
    kMsgFindServerResponse = 2,
    kMsgServerData = 3,
    kMsgJoin = 4,
    kMsgJoinResponse = 5,
    kMsgReadyToConnect = 6,
    kMsgReadyToConnectResponse = 7,
    kMsgConnect = 8,
    kMsgConnectResponse = 9,
    kMsgNewWorld = 10,
    kMsgDisconnect = 11,
    kMsgAlive = 12,
    kMsgLeaveGame = 13,
    kMsgOutOfGameClientData = 14,
    kMsgOutOfGameServerData = 15,
    kMsgFragment = 16,
    kMsgAssistedJoin = 17,
    kMsgJoinInvite = 18,
    kMsgNotLoggedIntoMasterServer = 19,
    kMsgReadyToPlay = 20,
};
constexpr int kMessageTypeCount = 21;

constexpr int kProtocolId = 44;
constexpr int kFindServerValue = 3;
// Removed entities and sound events of one server data: the entity table holds 4000 slots.
constexpr int kMaxEntityIndices = 4096;
constexpr int kMaxSoundEvents = 4096;
// Entity records are 13-bit indices and 4-bit kinds.
constexpr int kEntityIndexBits = 13;
constexpr int kRecordKindBits = 4;
// The master server's body of an assisted join: a short encrypted address.
constexpr int kMaxAssistedJoinBytes = 4096;
// A refusal's reason is one line of the log: longer ones are cut.
constexpr size_t kMaxDisconnectReasonLength = 200;

// Both ends of a connection.
constexpr float kKeepAliveSeconds = 10.0f;   // an Alive goes out after this long without sending
constexpr float kTimeOutSeconds = 60.0f;     // a silent peer is given up after this
constexpr float kLongTimeOutSeconds = 90.0f; // while the other end builds or sends a world

enum JoinResult
{
    kJoinAccepted = 0,
    kJoinWrongProtocol = 1,
    kJoinWrongPassword = 2,
    kJoinServerFull = 3,
    // A password server's answer to a remote Join: the challenge that the next Join answers with its
    // HMAC under the client's password, so the password itself never travels.
    kJoinChallenge = 4,
};
// The challenge's random bytes (hex on the wire) and the longest answer a Join may carry.
constexpr int kJoinChallengeBytes = 16;
constexpr int kMaxJoinAnswerLength = 128;

// Reads that notice the end of the data: the first read past it fails the reader and every later read
// gives 0, false or "" without touching the buffer.
class NetReader
{
public:
    explicit NetReader(MessageBuffer& buffer) : m_buffer(buffer) {}

    int Int(int bits = 32);
    uint32_t UInt(int bits = 32);
    float Float();
    bool Bool();
    std::string String();
    // A count of at least 0 and at most cap; a count outside fails the reader.
    int Count(int cap);

    bool ok() const { return !m_failed; }
    void Fail() { m_failed = true; }
    MessageBuffer& Buffer() { return m_buffer; }

private:
    bool Consumed(int64_t before, int64_t minimumBits);

    MessageBuffer& m_buffer;
    bool m_failed = false;
};

// The values a client needs to generate the server's world.
struct WorldDescription
{
    int worldSizeEntryId = -1;
    uint32_t worldSeed = 0;
    uint32_t secondSeed = 0;
    std::string worldName;
    int extraDifficultyLevels = 0;
    uint32_t secretLevelSeed = 0; // sent only where stated
    int worldDifficultyLevel = 0;
    int generationOption = 0;

    void Write(MessageBuffer& message, bool withSecretSeed) const;
    void Read(NetReader& reader, bool withSecretSeed);
    bool operator==(const WorldDescription&) const = default;
};

// The client's input record (replicated kind 17, index -1).
struct ClientInputRecord
{
    int positionCell = -1;
    float positionX = 0.0f;
    float positionY = 0.0f;
    int destinationCell = -1;
    float destinationX = 0.0f;
    float destinationY = 0.0f;
    float speed = 0.0f;
    float facing = 0.0f; // degrees
    int actionMode = 0;
    int target = -1; // an entity index, or a covenant index in action mode 32; -1 none
    bool thruster = false;
    bool compareItems = false;

    // The fields through the buffer's typed writers (delta-aware).
    void Serialize(MessageBuffer& message) const;
    void Deserialize(NetReader& reader);
    bool operator==(const ClientInputRecord&) const = default;
};
constexpr int kClientInputKind = 17;

// The parts of messages that belong to the game above the network: replicated records and the player's
// saved records. The client and the server host install their own; the defaults write nothing.
class ProtocolRecords
{
public:
    virtual ~ProtocolRecords() = default;
    // JoinResponse: the template records of the 19 kinds, back to back.
    virtual void WriteTemplateRecords(MessageBuffer&) {}
    virtual void ReadTemplateRecords(NetReader&) {}
    // Connect: the player covenant record (present when the client has a player covenant) and the
    // character record. use is false when the server has no use for the covenant: it is read and dropped.
    virtual bool HasCovenantRecord() const { return false; }
    virtual void WriteCovenantRecord(MessageBuffer&) {}
    virtual void ReadCovenantRecord(NetReader&, bool use) { (void)use; }
    virtual void WriteCharacterRecord(MessageBuffer&) {}
    virtual void ReadCharacterRecord(NetReader&) {}
    // ServerData: the player list (kind 18), the game state (kind 5), the entity records (each written
    // with WriteEntityRecordHeader; the terminator is written here), the player covenant (kind 1, when the
    // client has one) and the own player record (kind 0). OutOfGameServerData carries the player list.
    virtual void WritePlayerList(MessageBuffer&) {}
    virtual void ReadPlayerList(NetReader&) {}
    virtual void WriteGameState(MessageBuffer&) {}
    virtual void ReadGameState(NetReader&) {}
    virtual void WriteEntityRecords(MessageBuffer&) {}
    // The removed entities of a ServerData, before its entity records are read (their baselines go).
    virtual void OnRemovedEntities(const std::vector<int>& indices) { (void)indices; }
    // One entity's record after its header.
    virtual void ReadEntityRecord(NetReader&, int entityIndex, int kind) { (void)entityIndex, (void)kind; }
    virtual bool HasPlayerCovenantRecord() const { return false; }
    virtual void WritePlayerCovenant(MessageBuffer&) {}
    virtual void ReadPlayerCovenant(NetReader&) {}
    virtual void WriteOwnPlayer(MessageBuffer&) {}
    virtual void ReadOwnPlayer(NetReader&) {}
};

void WriteEntityRecordHeader(MessageBuffer& message, int entityIndex, int kind);
// The removed-entity list of a server data (a flag, then a 13-bit count and indices).
void ReadEntityRemovalList(NetReader& reader, std::vector<int>& removed);

struct FindServerResponse
{
    std::string serverName;
    int clientCount = 0;
    int maxPlayers = 0;
    bool hasPassword = false;
    int hostedLevel = -1;
    bool operator==(const FindServerResponse&) const = default;
};

struct JoinRequest
{
    int protocolId = kProtocolId;
    std::string playerName;
    int dataRate = 0;
    bool lowBandwidth = false;
    // On the wire: empty, or the answer to the server's challenge (never the password itself).
    std::string password;
    bool operator==(const JoinRequest&) const = default;
};

struct JoinResponse
{
    int result = kJoinAccepted;
    uint32_t connectionId = 0; // result 0 only
    std::string challenge;     // result 4 only
    bool operator==(const JoinResponse&) const = default;
};

struct ConnectResponse
{
    int sequence = 0; // the sequence the next server data carries
    int level = 0;
    WorldDescription world; // with the secret-level seed
    std::vector<SequencedCommand> commands;
    bool operator==(const ConnectResponse&) const = default;
};

struct ClientData
{
    int acknowledgement = -1;
    int sequence = 0;
    ClientInputRecord input; // absent in OutOfGameClientData
    std::vector<SequencedCommand> commands;
    bool operator==(const ClientData&) const = default;
};

struct SoundEvent
{
    int sharedHandle = -1;
    int entityId = -1;
    int positionCell = -1;
    float x = 0.0f;
    float y = 0.0f;
    float parameter = 0.0f;
    bool operator==(const SoundEvent&) const = default;
};

// The server's player list (replicated kind 18, index -1): one entry per record slot of the host.
// Inside a delta record the slots are a nested array; every field is reliable.
struct ServerPlayerList
{
    struct Slot
    {
        int entityId = -1; // -1: an empty slot or one without a player
        int covenant = -1;
        std::string name;
        int level = -1; // the position: -1, 0, 0 for the receiver's own player and empty slots
        float x = 0.0f;
        float y = 0.0f;
        int health = 0;
        int maxHealth = 0;
        int characterLevel = 0;
        int skillTree1 = 0;
        int skillTree2 = 0;
        bool operator==(const Slot&) const = default;
    };
    std::string serverName;
    std::vector<Slot> slots;

    void Write(MessageBuffer& message) const;
    // Far above any ServerMaxPlayers: a longer list fails the reader.
    static constexpr int kMaxSlots = 256;
    void Read(NetReader& reader);
    // Slots with a player.
    int CountPlayers() const;
    bool operator==(const ServerPlayerList&) const = default;
};
constexpr int kPlayerListKind = 18;

struct ServerData
{
    int acknowledgement = -1;
    int sequence = 0;
    std::vector<SequencedCommand> commands;
    std::vector<int> removedEntities;
    std::vector<SoundEvent> soundEvents;
    bool operator==(const ServerData&) const = default;
};

// Writers append after the type byte, which WriteMessageType puts first (bit-packed, from empty).
void BeginMessage(MessageBuffer& message, int type);
// Rewinds, sets bit-packed and reads the type byte; -1 for an empty message.
int ReadMessageType(MessageBuffer& message);

void WriteShortMessage(MessageBuffer& message, int type, uint32_t connectionId);
uint32_t ReadShortMessage(NetReader& reader);
// A Disconnect is the short message; a server that refuses a connect adds why, as a text after the
// connection id (a peer that reads only the id ignores it). An empty reason writes the plain message.
void WriteDisconnect(MessageBuffer& message, uint32_t connectionId, const std::string& reason);
// The connection id; the reason, empty when none came or it cannot be read (the Disconnect still
// counts), cut to kMaxDisconnectReasonLength with control characters blanked: it goes to the log.
uint32_t ReadDisconnect(NetReader& reader, std::string& reason);
void WriteFindServer(MessageBuffer& message);
int ReadFindServer(NetReader& reader);
void WriteFindServerResponse(MessageBuffer& message, const FindServerResponse& response);
void ReadFindServerResponse(NetReader& reader, FindServerResponse& response);
void WriteJoin(MessageBuffer& message, const JoinRequest& join);
// Stops after the protocol id when it is not ours.
void ReadJoin(NetReader& reader, JoinRequest& join);
void WriteJoinResponse(MessageBuffer& message, const JoinResponse& response, ProtocolRecords& records);
void ReadJoinResponse(NetReader& reader, JoinResponse& response, ProtocolRecords& records);
void WriteWorldMessage(MessageBuffer& message, int type, const WorldDescription& world);
void ReadWorldMessage(NetReader& reader, int type, WorldDescription& world);
void WriteConnect(MessageBuffer& message, ProtocolRecords& records);
// useCovenant: the server reads a covenant record into a player covenant (else it is read and dropped).
void ReadConnect(NetReader& reader, ProtocolRecords& records, bool useCovenant);
void WriteConnectResponse(MessageBuffer& message, const ConnectResponse& response);
void ReadConnectResponse(NetReader& reader, ConnectResponse& response);
// baseline: the last kind-17 record the server acknowledged (null: none); in bit mode the input goes as a
// delta against it. Returns the new record for the baseline store (null in byte mode).
DeltaRecord* WriteClientData(MessageBuffer& message, const ClientData& data, const DeltaRecord* baseline,
                             bool outOfGame = false);
DeltaRecord* ReadClientData(NetReader& reader, ClientData& data, const DeltaRecord* baseline,
                            bool outOfGame = false);
// The pieces of a ServerData that its writers share: the acknowledgement, the sequence and the command
// list; the removed entities; the sound events.
void WriteServerDataHead(MessageBuffer& message, int acknowledgement, int sequence,
                         const std::vector<SequencedCommand>& commands);
void WriteRemovedEntities(MessageBuffer& message, const std::vector<int>& indices);
void WriteSoundEvents(MessageBuffer& message, const std::vector<SoundEvent>& events);
// local: the rest after the type byte goes in byte mode.
void WriteServerData(MessageBuffer& message, const ServerData& data, ProtocolRecords& records, bool local);
void ReadServerData(NetReader& reader, ServerData& data, ProtocolRecords& records, bool local);
// The same in two steps: the acknowledgement, the sequence and the command list first, so that a stale
// message is dropped before its records touch the mirrors; then the records and the sound events.
void ReadServerDataHead(NetReader& reader, ServerData& data, bool local);
void ReadServerDataRecords(NetReader& reader, ServerData& data, ProtocolRecords& records);
void WriteOutOfGameServerData(MessageBuffer& message, const ServerData& data, ProtocolRecords& records);
void ReadOutOfGameServerData(NetReader& reader, ServerData& data, ProtocolRecords& records);
void WriteAssistedJoin(MessageBuffer& message, const std::vector<unsigned char>& body);
void ReadAssistedJoin(NetReader& reader, std::vector<unsigned char>& body);
void WriteNotLoggedIn(MessageBuffer& message, int loginId);
int ReadNotLoggedIn(NetReader& reader);

// The log name of a type ("JoinResponse"), "" for an unknown type.
const char* MessageTypeName(int type);
