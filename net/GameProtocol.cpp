/*
 * Writes and reads the messages that the server host and its clients exchange. A writer starts
 * with BeginMessage and appends its fields; a receiver calls ReadMessageType, then wraps the same
 * buffer in a NetReader and hands it to the matching read function. The streams carry no field
 * names, so each pair must keep the same order, widths and conditions. NetReader's failure sticks:
 * later reads yield zeros, and callers judge the result by ok(). ProtocolRecords supplies the
 * game's own records at fixed places within the join, connect and server data messages.
 */
#include "net/GameProtocol.h"

#include <algorithm>

#include "core/DeltaRecord.h"

// ---- reader ----

bool NetReader::Consumed(int64_t before, int64_t minimumBits)
{
    if (m_buffer.deltaMode)
        return true; // the delta record bounds its own reads
    // Running out of data shows only in how far the read moved: a value that took fewer bits than
    // its shortest encoding was cut off by the end.
    if (before - m_buffer.RemainingBits() < minimumBits)
        m_failed = true;
    return !m_failed;
}

namespace
{
int64_t IntBits(const MessageBuffer& buffer, int bits)
{
    // Byte mode ignores the requested width, so a 13-bit index needs 13 bits when packed but 32
    // here.
    if (!buffer.bitPacked)
        return 32;
    return bits < 32 ? bits : 17; // a 32-bit value: the form flag and at least 16 bits
}
} // namespace

// The pattern of all the typed reads: note the bits left, read, then let Consumed compare. A value
// cut off by the end is replaced with 0, so half-read numbers never reach the caller.
int NetReader::Int(int bits)
{
    if (m_failed)
        return 0;
    const int64_t before = m_buffer.RemainingBits();
    const int value = m_buffer.ReadInt(bits);
    return Consumed(before, IntBits(m_buffer, bits)) ? value : 0;
}

uint32_t NetReader::UInt(int bits)
{
    if (m_failed)
        return 0;
    const int64_t before = m_buffer.RemainingBits();
    const uint32_t value = m_buffer.ReadUInt(bits);
    return Consumed(before, IntBits(m_buffer, bits)) ? value : 0;
}

float NetReader::Float()
{
    if (m_failed)
        return 0.0f;
    const int64_t before = m_buffer.RemainingBits();
    const float value = m_buffer.ReadFloat();
    return Consumed(before, m_buffer.bitPacked ? 17 : 32) ? value : 0.0f;
}

bool NetReader::Bool()
{
    if (m_failed)
        return false;
    const int64_t before = m_buffer.RemainingBits();
    const bool value = m_buffer.ReadBool();
    // In byte mode a flag is as wide as an integer, hence 32 bits instead of 1.
    return Consumed(before, m_buffer.bitPacked ? 1 : 32) ? value : false;
}

std::string NetReader::String()
{
    if (m_failed)
        return std::string();
    const int64_t before = m_buffer.RemainingBits();
    // "abc" has to take 32 bits, three characters and the terminator. If the data stops after the
    // c, only 24 were taken and the text is refused; an empty string still needs its 8.
    std::string value = m_buffer.ReadString();
    // The terminator must have been there too.
    return Consumed(before, 8 * (int64_t(value.size()) + 1)) ? value : std::string();
}

int NetReader::Count(int cap)
{
    const int count = Int();
    // A failed Int gives 0, which passes this range test, but m_failed is already set. Either way
    // the caller gets 0 and its loop does not run.
    if (count < 0 || count > cap)
        m_failed = true;
    return m_failed ? 0 : count;
}

// ---- shared blocks ----

void WorldDescription::Write(MessageBuffer& message, bool withSecretSeed) const
{
    message.WriteInt(worldSizeEntryId);
    message.WriteUInt(worldSeed);
    message.WriteUInt(secondSeed);
    message.WriteString(worldName);
    message.WriteInt(extraDifficultyLevels);
    // Nothing in the stream tells whether this seed is there, so the reader has to be called with
    // the same withSecretSeed. Otherwise it would take worldDifficultyLevel for the seed and shift
    // what follows.
    if (withSecretSeed)
        message.WriteUInt(secretLevelSeed);
    message.WriteInt(worldDifficultyLevel);
    message.WriteInt(generationOption);
}

void WorldDescription::Read(NetReader& reader, bool withSecretSeed)
{
    worldSizeEntryId = reader.Int();
    worldSeed = reader.UInt();
    secondSeed = reader.UInt();
    worldName = reader.String();
    extraDifficultyLevels = reader.Int();
    // Without the seed the field becomes 0, so a reused description does not keep the seed of an
    // earlier world.
    secretLevelSeed = withSecretSeed ? reader.UInt() : 0;
    worldDifficultyLevel = reader.Int();
    generationOption = reader.Int();
}

void ClientInputRecord::Serialize(MessageBuffer& message) const
{
    message.WriteInt(positionCell);
    message.WriteFloat(positionX);
    message.WriteFloat(positionY);
    message.WriteInt(destinationCell);
    message.WriteFloat(destinationX);
    message.WriteFloat(destinationY);
    message.WriteFloat(speed);
    message.WriteFloat(facing);
    message.WriteInt(actionMode);
    // The entity index width has to carry -1 as well, since that stands for no target; Deserialize
    // must ask for the same width.
    message.WriteInt(target, kEntityIndexBits);
    message.WriteBool(thruster);
    message.WriteBool(compareItems);
}

void ClientInputRecord::Deserialize(NetReader& reader)
{
    positionCell = reader.Int();
    positionX = reader.Float();
    positionY = reader.Float();
    destinationCell = reader.Int();
    destinationX = reader.Float();
    destinationY = reader.Float();
    speed = reader.Float();
    facing = reader.Float();
    actionMode = reader.Int();
    target = reader.Int(kEntityIndexBits);
    thruster = reader.Bool();
    compareItems = reader.Bool();
}

// The 4-bit kind holds 0 to 15, which just covers the entity kinds 6 to 15. Kinds 17 and 18, the
// client input and the player list, would not fit and travel without this header. In bit mode the
// header takes 13 + 4 = 17 bits.
void WriteEntityRecordHeader(MessageBuffer& message, int entityIndex, int kind)
{
    message.WriteInt(entityIndex, kEntityIndexBits);
    message.WriteUInt(uint32_t(kind), kRecordKindBits);
}

// ---- framing ----

void BeginMessage(MessageBuffer& message, int type)
{
    message.Reset();
    // Set before the type is written, whatever mode the buffer was in: in byte mode the type would
    // fill four bytes, and readers expect it in the first byte alone.
    message.bitPacked = true;
    message.WriteUInt(uint32_t(type), 8);
}

int ReadMessageType(MessageBuffer& message)
{
    // Reading starts over from the first byte, so this comes before any NetReader use of the
    // message. The type is returned without a range check: the byte can hold up to 255, while the
    // known types end at 20.
    message.position = 0;
    message.bitPosition = 0;
    message.bitPacked = true;
    if (message.Size() == 0)
        return -1;
    return int(message.ReadUInt(8));
}

void WriteShortMessage(MessageBuffer& message, int type, uint32_t connectionId)
{
    BeginMessage(message, type);
    message.WriteUInt(connectionId);
}

uint32_t ReadShortMessage(NetReader& reader)
{
    return reader.UInt();
}

void WriteDisconnect(MessageBuffer& message, uint32_t connectionId, const std::string& reason)
{
    WriteShortMessage(message, kMsgDisconnect, connectionId);
    // With no reason nothing at all is appended, not even a terminator; ReadDisconnect tells the
    // two forms apart by the bits left.
    if (!reason.empty())
        message.WriteString(reason.substr(0, kMaxDisconnectReasonLength));
}

uint32_t ReadDisconnect(NetReader& reader, std::string& reason)
{
    reason.clear();
    const uint32_t connectionId = reader.UInt();
    // Less than a byte left is the last byte's padding.
    if (!reader.ok() || reader.Buffer().RemainingBits() < 8)
        return connectionId;
    // The second reader shares the buffer and its position but has its own failure flag, so the
    // caller's reader stays ok().
    NetReader rest(reader.Buffer()); // a damaged reason leaves the Disconnect itself standing
    std::string text = rest.String();
    if (!rest.ok())
        return connectionId;
    // The cut is repeated here because the length is the sender's choice; std::min keeps resize
    // from ever growing the text.
    text.resize(std::min(text.size(), kMaxDisconnectReasonLength));
    // "a\nb" becomes "a b", so a reason stays on one log line. The cast matters where char is
    // signed: bytes from 0x80 up would be negative there and be blanked as well.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    reason = std::move(text);
    return connectionId;
}

void WriteFindServer(MessageBuffer& message)
{
    BeginMessage(message, kMsgFindServer);
    message.WriteInt(kFindServerValue);
}

int ReadFindServer(NetReader& reader)
{
    // The value is returned as read; comparing it with kFindServerValue is up to the caller.
    return reader.Int();
}

void WriteFindServerResponse(MessageBuffer& message, const FindServerResponse& response)
{
    BeginMessage(message, kMsgFindServerResponse);
    message.WriteString(response.serverName);
    message.WriteInt(response.clientCount);
    message.WriteInt(response.maxPlayers);
    message.WriteBool(response.hasPassword);
    message.WriteInt(response.hostedLevel);
}

void ReadFindServerResponse(NetReader& reader, FindServerResponse& response)
{
    response.serverName = reader.String();
    response.clientCount = reader.Int();
    response.maxPlayers = reader.Int();
    response.hasPassword = reader.Bool();
    response.hostedLevel = reader.Int();
}

void WriteJoin(MessageBuffer& message, const JoinRequest& join)
{
    BeginMessage(message, kMsgJoin);
    message.WriteInt(join.protocolId);
    message.WriteString(join.playerName);
    message.WriteInt(join.dataRate);
    message.WriteBool(join.lowBandwidth);
    message.WriteString(join.password);
}

void ReadJoin(NetReader& reader, JoinRequest& join)
{
    join.protocolId = reader.Int();
    // The id comes first so that it can be read before anything whose layout depends on the
    // protocol. On a mismatch, or a failed read that gives 0 instead of 44, the other fields keep
    // the values they had and the reader may still be ok().
    if (join.protocolId != kProtocolId)
        return;
    join.playerName = reader.String();
    join.dataRate = reader.Int();
    join.lowBandwidth = reader.Bool();
    join.password = reader.String();
}

void WriteJoinResponse(MessageBuffer& message, const JoinResponse& response, ProtocolRecords& records)
{
    BeginMessage(message, kMsgJoinResponse);
    message.WriteInt(response.result);
    // The result selects the rest of the message: 4 is followed by the challenge, 0 by the
    // connection id and the template records, and 1 to 3 by nothing.
    if (response.result == kJoinChallenge)
        message.WriteString(response.challenge);
    if (response.result != kJoinAccepted)
        return;
    message.WriteUInt(response.connectionId);
    records.WriteTemplateRecords(message);
}

void ReadJoinResponse(NetReader& reader, JoinResponse& response, ProtocolRecords& records)
{
    response.result = reader.Int();
    if (response.result == kJoinChallenge)
        response.challenge = reader.String();
    // The ok() test is needed because a failed read gives 0, which is kJoinAccepted. For the same
    // reason callers must check the reader before they trust response.result.
    if (response.result != kJoinAccepted || !reader.ok())
        return;
    response.connectionId = reader.UInt();
    if (reader.ok())
        records.ReadTemplateRecords(reader);
}

void WriteWorldMessage(MessageBuffer& message, int type, const WorldDescription& world)
{
    BeginMessage(message, type);
    // ReadyToConnectResponse is the one world message without the secret level seed.
    // ReadWorldMessage repeats this test, and the two must change together.
    world.Write(message, type != kMsgReadyToConnectResponse);
}

void ReadWorldMessage(NetReader& reader, int type, WorldDescription& world)
{
    world.Read(reader, type != kMsgReadyToConnectResponse);
}

void WriteConnect(MessageBuffer& message, ProtocolRecords& records)
{
    BeginMessage(message, kMsgConnect);
    // Asked once, so that the flag on the wire and the presence of the record cannot disagree.
    const bool covenant = records.HasCovenantRecord();
    message.WriteBool(covenant);
    if (covenant)
        records.WriteCovenantRecord(message);
    records.WriteCharacterRecord(message);
}

void ReadConnect(NetReader& reader, ProtocolRecords& records, bool useCovenant)
{
    // The record is read even when unused, so the character record after it is found.
    if (reader.Bool() && reader.ok())
        records.ReadCovenantRecord(reader, useCovenant);
    if (reader.ok())
        records.ReadCharacterRecord(reader);
}

void WriteConnectResponse(MessageBuffer& message, const ConnectResponse& response)
{
    BeginMessage(message, kMsgConnectResponse);
    message.WriteInt(response.sequence);
    message.WriteInt(response.level);
    // The seed flag is fixed at true here and in ReadConnectResponse.
    response.world.Write(message, true);
    WriteCommandList(message, response.commands);
}

void ReadConnectResponse(NetReader& reader, ConnectResponse& response)
{
    response.sequence = reader.Int();
    response.level = reader.Int();
    response.world.Read(reader, true);
    ReadCommandList(reader, response.commands);
}

DeltaRecord* WriteClientData(MessageBuffer& message, const ClientData& data, const DeltaRecord* baseline,
                             bool outOfGame)
{
    BeginMessage(message, outOfGame ? kMsgOutOfGameClientData : kMsgClientData);
    message.WriteInt(data.acknowledgement);
    message.WriteInt(data.sequence);
    DeltaRecord* record = nullptr;
    if (!outOfGame)
    {
        // Only the input lies inside the delta record. The acknowledgement, the sequence and the
        // commands stay outside it and are sent in full, so they do not depend on any baseline.
        message.BeginDeltaWrite(baseline);
        data.input.Serialize(message);
        record = message.EndDeltaWrite();
    }
    WriteCommandList(message, data.commands);
    return record;
}

DeltaRecord* ReadClientData(NetReader& reader, ClientData& data, const DeltaRecord* baseline, bool outOfGame)
{
    data.acknowledgement = reader.Int();
    data.sequence = reader.Int();
    DeltaRecord* record = nullptr;
    // An out-of-game message has no input, so data.input keeps its old values and null is
    // returned. A failed reader does not open a delta record either.
    if (!outOfGame && reader.ok())
    {
        MessageBuffer& message = reader.Buffer();
        message.BeginDeltaRead(baseline);
        // While the delta record is open, NetReader does not count bits, so its end-of-data check
        // covers only the fields before and after the input.
        data.input.Deserialize(reader);
        record = message.EndDeltaRead();
    }
    ReadCommandList(reader, data.commands);
    return record;
}

namespace
{
// Decides between the two list layouts: a nested array inside an active delta record, or a plain
// count followed by the slots. Writer and reader must come to the same answer for the same
// message.
bool InDelta(const MessageBuffer& message)
{
    return message.deltaMode && !message.deltaSuppressed && message.delta != nullptr;
}
} // namespace

void ServerPlayerList::Write(MessageBuffer& message) const
{
    // Reliable: a lost message's changes go again until one carrying them is acknowledged.
    message.WriteString(serverName, true);
    // Kept in a local so that the nested array opened here is matched by exactly one EndNested
    // after the loop.
    const bool delta = InDelta(message);
    if (delta)
        message.delta->BeginArrayWrite(int(slots.size()));
    else
        message.WriteInt(int(slots.size()), 32, true);
    for (const Slot& slot : slots)
    {
        message.WriteInt(slot.entityId, 32, true);
        message.WriteInt(slot.covenant, 32, true);
        message.WriteString(slot.name, true);
        message.WriteInt(slot.level, 32, true);
        message.WriteFloat(slot.x, true);
        message.WriteFloat(slot.y, true);
        message.WriteInt(slot.health, 32, true);
        message.WriteInt(slot.maxHealth, 32, true);
        message.WriteInt(slot.characterLevel, 32, true);
        message.WriteInt(slot.skillTree1, 32, true);
        message.WriteInt(slot.skillTree2, 32, true);
    }
    if (delta)
        message.delta->EndNested();
}

void ServerPlayerList::Read(NetReader& reader)
{
    MessageBuffer& message = reader.Buffer();
    serverName = reader.String();
    const bool delta = InDelta(message);
    int count = delta ? message.delta->BeginArrayRead() : reader.Count(kMaxSlots);
    // Count has already bounded the plain form; this test is for the nested array's count, which
    // comes from the delta record directly. A list of 257 slots fails the reader and none is read.
    if (count < 0 || count > kMaxSlots)
    {
        reader.Fail();
        count = 0;
    }
    slots.clear();
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        Slot slot;
        slot.entityId = reader.Int();
        slot.covenant = reader.Int();
        slot.name = reader.String();
        slot.level = reader.Int();
        slot.x = reader.Float();
        slot.y = reader.Float();
        slot.health = reader.Int();
        slot.maxHealth = reader.Int();
        slot.characterLevel = reader.Int();
        slot.skillTree1 = reader.Int();
        slot.skillTree2 = reader.Int();
        slots.push_back(std::move(slot));
    }
    // Closed even when the count was refused or a slot failed, so the enclosing delta record is
    // not left inside the array.
    if (delta)
        message.delta->EndNested();
}

int ServerPlayerList::CountPlayers() const
{
    return int(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.entityId != -1; }));
}

void WriteServerDataHead(MessageBuffer& message, int acknowledgement, int sequence,
                         const std::vector<SequencedCommand>& commands)
{
    message.WriteInt(acknowledgement);
    message.WriteInt(sequence);
    WriteCommandList(message, commands);
}

void WriteRemovedEntities(MessageBuffer& message, const std::vector<int>& indices)
{
    // A single flag bit covers the usual empty case. Two removals take 1 + 13 + 2 * 13 = 40 bits
    // in bit mode.
    message.WriteBool(!indices.empty());
    if (indices.empty())
        return;
    message.WriteInt(int(indices.size()), kEntityIndexBits);
    for (int index : indices)
        message.WriteInt(index, kEntityIndexBits);
}

// The reading side is the end of ReadServerDataRecords, not a function of its own; a change to the
// event fields must be made there too.
void WriteSoundEvents(MessageBuffer& message, const std::vector<SoundEvent>& events)
{
    message.WriteBool(!events.empty());
    if (events.empty())
        return;
    message.WriteInt(int(events.size()));
    for (const SoundEvent& event : events)
    {
        message.WriteInt(event.sharedHandle);
        message.WriteInt(event.entityId);
        message.WriteInt(event.positionCell);
        message.WriteFloat(event.x);
        message.WriteFloat(event.y);
        message.WriteFloat(event.parameter);
    }
}

namespace
{
// ReadServerDataHead and ReadServerDataRecords follow this order. Removals go before the entity
// records so that the receiver drops the old baselines before it reads a record that may use the
// same index.
void WriteServerDataBody(MessageBuffer& message, const ServerData& data, ProtocolRecords& records)
{
    WriteServerDataHead(message, data.acknowledgement, data.sequence, data.commands);
    records.WritePlayerList(message);
    records.WriteGameState(message);
    WriteRemovedEntities(message, data.removedEntities);
    records.WriteEntityRecords(message);
    // Ends the entity records: an index alone, with no kind after it. It is written even when
    // there are no records, because the reader stops only at a negative index or a failure.
    message.WriteInt(-1, kEntityIndexBits);
    // Unlike in Connect, no flag goes ahead of this record. Both ends must agree through
    // HasPlayerCovenantRecord, or the own player record would be read from the wrong place.
    if (records.HasPlayerCovenantRecord())
        records.WritePlayerCovenant(message);
    records.WriteOwnPlayer(message);
    WriteSoundEvents(message, data.soundEvents);
}
} // namespace

void ReadEntityRemovalList(NetReader& reader, std::vector<int>& removed)
{
    removed.clear();
    if (!reader.Bool())
        return;
    const int count = reader.Int(kEntityIndexBits);
    // In byte mode the count arrives as a full 32-bit value, so the 13-bit width does not bound it
    // there. After Fail the loop below does not start.
    if (count < 0 || count > kMaxEntityIndices)
        reader.Fail();
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        const int index = reader.Int(kEntityIndexBits);
        if (reader.ok())
            removed.push_back(index);
    }
}

void ReadServerDataRecords(NetReader& reader, ServerData& data, ProtocolRecords& records)
{
    if (reader.ok())
        records.ReadPlayerList(reader);
    if (reader.ok())
        records.ReadGameState(reader);
    // Called without an ok() test: on a failed reader its flag reads as false and the list comes
    // out empty.
    ReadEntityRemovalList(reader, data.removedEntities);
    if (reader.ok() && !data.removedEntities.empty())
        records.OnRemovedEntities(data.removedEntities);
    // Entity records until the -1 index; a record always takes bits, so the loop ends with the data.
    while (reader.ok())
    {
        const int index = reader.Int(kEntityIndexBits);
        if (!reader.ok() || index < 0)
            break;
        const int kind = int(reader.UInt(kRecordKindBits));
        if (!reader.ok())
            break;
        const int64_t before = reader.Buffer().RemainingBits();
        records.ReadEntityRecord(reader, index, kind);
        // This also catches a ProtocolRecords whose ReadEntityRecord is still the default: it
        // consumes nothing, and the record's own bits would otherwise be taken for the next
        // header.
        if (reader.Buffer().RemainingBits() >= before && reader.ok())
            reader.Fail(); // a record that reads nothing would loop on the same bits
    }
    if (reader.ok() && records.HasPlayerCovenantRecord())
        records.ReadPlayerCovenant(reader);
    if (reader.ok())
        records.ReadOwnPlayer(reader);
    data.soundEvents.clear();
    // The flag reads as false after any earlier failure, so a broken message leaves the event list
    // empty. An event cut off midway is not added.
    if (reader.Bool())
    {
        const int count = reader.Count(kMaxSoundEvents);
        for (int i = 0; i < count && reader.ok(); ++i)
        {
            SoundEvent event;
            event.sharedHandle = reader.Int();
            event.entityId = reader.Int();
            event.positionCell = reader.Int();
            event.x = reader.Float();
            event.y = reader.Float();
            event.parameter = reader.Float();
            if (reader.ok())
                data.soundEvents.push_back(event);
        }
    }
}

void WriteServerData(MessageBuffer& message, const ServerData& data, ProtocolRecords& records, bool local)
{
    BeginMessage(message, kMsgServerData);
    if (local)
        message.bitPacked = false; // the rest in byte mode: after the type byte, byte-aligned
    WriteServerDataBody(message, data, records);
}

void ReadServerDataHead(NetReader& reader, ServerData& data, bool local)
{
    MessageBuffer& message = reader.Buffer();
    // local must match the sender's choice, as the message itself does not tell. The type byte was
    // read in bit mode; byte reading resumes at offset 1, right behind it.
    if (local)
    {
        message.bitPacked = false;
        message.position = 1;
        message.bitPosition = 0;
    }
    data.acknowledgement = reader.Int();
    data.sequence = reader.Int();
    ReadCommandList(reader, data.commands);
}

void ReadServerData(NetReader& reader, ServerData& data, ProtocolRecords& records, bool local)
{
    // The commands are stored in data before the records are read, so a failure in the records
    // still leaves the head filled in.
    ReadServerDataHead(reader, data, local);
    ReadServerDataRecords(reader, data, records);
}

void WriteOutOfGameServerData(MessageBuffer& message, const ServerData& data, ProtocolRecords& records)
{
    // Bit-packed throughout, with no byte mode for a local link. Of the records only the player
    // list is sent.
    BeginMessage(message, kMsgOutOfGameServerData);
    message.WriteInt(data.acknowledgement);
    message.WriteInt(data.sequence);
    WriteCommandList(message, data.commands);
    records.WritePlayerList(message);
}

void ReadOutOfGameServerData(NetReader& reader, ServerData& data, ProtocolRecords& records)
{
    data.acknowledgement = reader.Int();
    data.sequence = reader.Int();
    ReadCommandList(reader, data.commands);
    if (reader.ok())
        records.ReadPlayerList(reader);
}

void WriteAssistedJoin(MessageBuffer& message, const std::vector<unsigned char>& body)
{
    BeginMessage(message, kMsgAssistedJoin);
    // No length is written: the body is whatever follows the type byte, up to the end of the
    // message.
    for (unsigned char byte : body)
        message.WriteUInt(byte, 8);
}

void ReadAssistedJoin(NetReader& reader, std::vector<unsigned char>& body)
{
    body.clear();
    // Stopping below 8 bits keeps the read from failing the reader. A body beyond
    // kMaxAssistedJoinBytes is cut, and its rest stays unread.
    while (reader.Buffer().RemainingBits() >= 8 && int(body.size()) < kMaxAssistedJoinBytes)
        body.push_back(static_cast<unsigned char>(reader.UInt(8)));
}

void WriteNotLoggedIn(MessageBuffer& message, int loginId)
{
    BeginMessage(message, kMsgNotLoggedIntoMasterServer);
    message.WriteInt(loginId);
}

int ReadNotLoggedIn(NetReader& reader)
{
    return reader.Int();
}

const char* MessageTypeName(int type)
{
    // Indexed by NetMessageType, so the order must follow the enum: 3 gives "ServerData", 20
    // "ReadyToPlay" and 21 "". If the count grew without a new name here, the last entry would be
    // a null pointer.
    static const char* const names[kMessageTypeCount] = {
        "FindServer",       "ClientData",      "FindServerResponse",  "ServerData",
        "Join",             "JoinResponse",    "ReadyToConnect",      "ReadyToConnectResponse",
        "Connect",          "ConnectResponse", "NewWorld",            "Disconnect",
        "Alive",            "LeaveGame",       "OutOfGameClientData", "OutOfGameServerData",
        "Fragment",         "AssistedJoin",    "JoinInvite",          "NotLoggedIntoMasterServer",
        "ReadyToPlay"};
    return type >= 0 && type < kMessageTypeCount ? names[type] : "";
}
