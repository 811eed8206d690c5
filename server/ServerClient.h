// The server host's record of one client: where it is in the handshake, its connection id, its timers,
// the message it may have to be sent again, and the sequences of the in-game exchange.
#pragma once

#include "core/FragmentBuffer.h"
#include "core/MessageBuffer.h"
#include "content/ResourceManager.h"
#include "core/WorldPos.h"
#include "net/BaselineStore.h"
#include "net/GameProtocol.h"
#include "net/NetAddress.h"
#include "net/SequencedCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DeltaRecord;

// A positional sound waiting for a client's next ServerData. The handle keeps the shared resource alive
// while the event waits; the range only chose the receivers and is not sent.
struct ServerSoundEvent
{
    ResourceHandle handle;
    int entityId = -1;
    WorldPos2 position;
    float range = 0.0f;
    float parameter = 0.0f;
};

// An entity the client must be told is gone, repeated until the client acknowledges the ServerData
// whose sequence it carries.
struct RemovalNotice
{
    int index = -1;
    int sequence = 0;
};

enum ServerClientState
{
    kServerClientJoined = 1,         // after Join (and after LeaveGame or the player's removal)
    kServerClientReadyToConnect = 2, // after ReadyToConnect
    kServerClientConnected = 3,      // after Connect: the ConnectResponse waits to be confirmed
    kServerClientPlaying = 4,        // after ReadyToPlay: server data flows
};

// Releases a baseline record to its pool.
struct DeltaRecordRelease
{
    void operator()(DeltaRecord* record) const;
};

// One connection of the server: where it is in the handshake, its player and the lines waiting to go out.
class ServerClient
{
public:
    // Entities leave a player's view in bursts (a walk, a fight's end): the notices have room for a
    // burst from the start, so a steady game does not grow them.
    static constexpr size_t kRemovalNoticeRoom = 256;
    ServerClient();
    // Appends the line, stamped with the sequence of the next ConnectResponse or ServerData.
    void QueueCommand(const std::string& line) { commands.Queue(sequence, line); }
    // Every unacknowledged line: each data message carries them all.
    const std::vector<SequencedCommand>& QueuedCommands() const { return commands.Entries(); }
    std::vector<std::string> QueuedLines() const { return commands.Lines(); }
    // Drops every line whose sequence the client has acknowledged.
    void AckCommands(int acknowledgement) { commands.Acknowledge(acknowledgement); }
    // The client's acknowledgement of a ServerData: stored, the acknowledged lines dropped, and the
    // saved first ServerData released once it is covered.
    void OnAck(int acknowledgement);
    // Forgets the message kept for resending.
    void DropSavedMessage();
    // Forgets the replicated baselines (the client starts over from full records); the saved first
    // ServerData goes with them, as it was written against them.
    void DropBaselines();

    const DeltaRecord* FindBaseline(int kind, int index) const { return baselines.Find(kind, index); }
    void StoreBaseline(DeltaRecord* record, int kind, int index) { baselines.Store(record, kind, index); }
    bool RemoveBaseline(int kind, int index) { return baselines.Remove(kind, index); }
    bool HasBaselineIndex(int index) const { return baselines.HasIndex(index); }
    // Baselines of entities not in the relevant list go, each with a removal notice.
    void QueueRemovedEntities(const std::vector<int>& relevantIds);
    // A removal notice for index (one per index: a pending one keeps its sequence).
    void AddRemovalNotice(int index);
    void AckRemovedEntities(int acknowledgement);
    void WriteRemovedEntities(MessageBuffer& message) const;
    bool HasRemovalNotice(int index) const;

    NetAddress address;
    bool removed = false; // gone, erased once the message being handled is done
    int state = kServerClientJoined;
    uint32_t connectionId = 0;
    std::string name;
    int dataRate = 0;
    bool lowBandwidth = false;
    float timeOut = kTimeOutSeconds;
    float keepAliveTimer = kKeepAliveSeconds;
    FragmentBuffer fragments;

    // The ConnectResponse (type 9) until ReadyToPlay, then the first ServerData (type 3) until the
    // client acknowledges it: sent again byte for byte under the fragment id it first used.
    MessageBuffer savedMessage;
    int savedType = -1; // -1: none
    int savedFragmentId = -1;
    int savedSequence = -1; // of a saved ServerData
    // The JoinResponse's pieces go under one id for every repeated Join, so the client's one
    // reassembly buffer completes from pieces of any sending; -1 until one went in pieces.
    int joinFragmentId = -1;
    bool sentFirstServerData = false;

    int sequence = 0;          // the sequence the next ConnectResponse or ServerData carries
    int lastAcknowledged = -1; // the newest ServerData the client confirmed
    // The client's data messages: the newest taken and the newest whose commands ran.
    SequencedCommandReceiver received;

    bool hasPlayer = false;
    int playerId = -1; // entity id of the connection's player
    // A warp was sent ("warp %d %.1f %.1f"); the client's position is held until it answers "WarpConfirm"
    // with a position within kWarpConfirmRange of the target.
    static constexpr float kWarpConfirmRange = 0.5f; // the warp line's one decimal rounds by 0.05 at most
    bool warpPending = false;
    WorldPos2 warpTarget{-1, 0.0f, 0.0f};
    // Ends the pending warp when the confirmed position lies near its target; true when it ended.
    bool ConfirmWarp(const WorldPos2& confirmed)
    {
        if (!warpPending || !WorldPos2::InRange(warpTarget, confirmed, kWarpConfirmRange))
            return false;
        warpPending = false;
        return true;
    }
    // Lines for the client, repeated in every ConnectResponse and ServerData until acknowledged.
    SequencedCommandQueue commands;
    std::vector<RemovalNotice> removalNotices;
    mutable std::vector<int> removedIndices; // scratch of WriteRemovedEntities
    std::vector<ServerSoundEvent> soundEvents; // sent with the next ServerData, then emptied
    float sendTimer = 0.0f; // seconds until the next ServerData may leave
    // The pace of the log lines about this client's unknown or refused commands: seconds until the
    // next may be logged, and the lines counted instead meanwhile.
    float lineLogWait = 0.0f;
    int unloggedLines = 0;

    // The last kind-17 record taken from the client.
    std::unique_ptr<DeltaRecord, DeltaRecordRelease> inputBaseline;
    BaselineStore baselines;
};
