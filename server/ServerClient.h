// The server host's record of one client: where it is in the handshake, its connection id, its timers,
// the message it may have to be sent again, and the sequences of the in-game exchange.
#pragma once

#include "core/FragmentBuffer.h"
#include "core/MessageBuffer.h"
#include "core/WorldPos.h"
#include "net/GameProtocol.h"
#include "net/NetAddress.h"
#include "net/SequencedCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DeltaRecord;

struct ServerSoundEvent
{
    std::string sound;
    int entityId = -1;
    WorldPos2 position;
    float range = 0.0f;
    float volume = 0.0f;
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
    // Forgets the replicated baselines (the client starts over from full records).
    void DropBaselines();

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
    bool sentFirstServerData = false;

    int sequence = 0;          // the sequence the next ConnectResponse or ServerData carries
    int lastAcknowledged = -1; // the newest ServerData the client confirmed
    // The client's data messages: the newest taken and the newest whose commands ran.
    SequencedCommandReceiver received;

    bool hasPlayer = false;
    int playerId = -1; // entity id of the connection's player
    // A warp was sent ("warp %d %.1f %.1f"); the client's position is held until it answers "WarpConfirm".
    bool warpPending = false;
    // Lines for the client, repeated in every ConnectResponse and ServerData until acknowledged.
    SequencedCommandQueue commands;
    std::vector<int> removedEntities; // ids to tell the client are gone
    std::vector<ServerSoundEvent> soundEvents; // sent with the next state record

    // The last kind-17 record taken from the client.
    std::unique_ptr<DeltaRecord, DeltaRecordRelease> inputBaseline;
};
