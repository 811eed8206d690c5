// The client's end of the handshake: join, ready to connect, connect and ready to play, with the resends,
// the keep-alive and the time-outs, and which messages each state accepts. The engine client (Part of the
// client layer) owns one and installs its records and its handlers of the game's messages.
#pragma once

#include "core/FragmentBuffer.h"
#include "net/BaselineStore.h"
#include "net/GameProtocol.h"
#include "net/NetAddress.h"
#include "net/SequencedCommand.h"

#include <cstdint>
#include <functional>
#include <string>

enum ClientConnectionState
{
    kClientIdle = 0,
    kClientJoining = 1,
    kClientJoined = 2,
    kClientReadyToConnectSent = 3,
    kClientConnectSent = 4,
    kClientReadyToPlaySent = 5,
    kClientInGame = 6,
};

constexpr float kFirstResendSeconds = 5.0f; // a lost handshake message is sent again after this
constexpr float kNextResendSeconds = 4.0f;  // and then this often
// Answers to the player's own LAN search come within a moment; later ones are a stranger's.
constexpr float kFindServerWindowSeconds = 3.0f;

class ClientConnection
{
public:
    ClientConnection();

    // Sends Join to the server and waits for its answer (state 1). join.password is the user's password:
    // it stays here and only answers a challenge of the server.
    void Join(const NetAddress& server, const JoinRequest& join);
    void SendReadyToConnect();
    // Joining: the Join (as sent) goes to that address, which becomes the server's.
    void SendJoinTo(const NetAddress& address);
    // A resend of the Join by the engine client (the attempt number of this state); false: the Join
    // goes again to the server address.
    std::function<bool(int attempt)> joinAttempt;
    int m_attempt = 0;
    // Sends Disconnect (when asked) and returns to idle.
    void Disconnect(bool sendMessage);
    // Sends LeaveGame (when asked): the server takes the player out and keeps the connection.
    void LeaveGame(bool sendMessage);
    // Timers: resends, keep-alive, time-out, the search's window.
    void Update(float seconds);
    // FindServerResponse is taken for kFindServerWindowSeconds after the player's own search only.
    void OpenFindServerWindow() { m_findServerWindow = kFindServerWindowSeconds; }
    float m_findServerWindow = 0.0f;
    // Sends due delayed pieces, then dispatches every waiting message.
    void ReceiveMessages();
    // Drops every waiting message unread: what a server sent before the client left it.
    void DiscardWaitingMessages();
    void HandleMessage(const NetAddress& sender, MessageBuffer& message);
    bool AcceptMessage(int type, const NetAddress& sender) const;
    bool IsLocal() const;

    // Sends a message to the server: scrambled when its type asks for it, in pieces past 1300 bytes.
    bool SendToServer(MessageBuffer& message, int fragmentDelayMs = 0);

    // Queues a line for the server, stamped with the sequence of the next ClientData. The server reads
    // at most kMaxCommandsPerMessage lines a message, and every unacknowledged line travels in each:
    // past that the line is dropped, with one warning until the queue has emptied.
    void QueueCommand(const std::string& line);
    bool m_queueFullWarned = false;
    // In game: the input record and every unacknowledged line; the sequence goes up by one.
    void SendClientData(const ClientInputRecord& input);
    bool InGame() const { return m_state == kClientInGame; }

    NetSocket m_socket;
    NetAddress m_server;
    int m_state = kClientIdle;
    uint32_t m_connectionId = 0;
    bool m_autoContinue = true; // ReadyToConnect follows JoinResponse without the user
    bool m_connected = false;
    // Lines for the server until acknowledged; the ClientData counter (from 0 at every Join); the
    // server's data messages taken and processed.
    SequencedCommandQueue m_commands;
    int m_sequence = 0;
    SequencedCommandReceiver m_received;
    // The last message's data, emptied for the next: its lists keep their storage between messages.
    ServerData m_serverData;
    bool m_readingServerData = false;
    float m_resendTimer = 0.0f; // counts down; 0 and below with a resend state: send again
    float m_keepAliveTimer = kKeepAliveSeconds;
    float m_timeOut = kTimeOutSeconds;
    // The localisation key of the last thing the user must be told ("$$NetworkMessageServerFull$$").
    std::string m_userMessage;
    // The server ended the connection with a Disconnect; a refused connect's reason comes with it
    // (empty for any other end). The engine client takes both and ends its session.
    bool m_endedByServer = false;
    // The server ended the game with a LeaveGame (the connection stays): the engine client leaves it.
    bool m_leftByServer = false;
    std::string m_refusal;
    // The server refused the join: the localisation key of why, for the engine client to show once it
    // is back in the start menus.
    std::string m_joinRefusal;
    JoinRequest m_join; // as sent: its password field empty or the challenge's answer
    std::string m_password;
    FragmentBuffer m_fragments;
    ProtocolRecords* m_records = nullptr; // the engine client's; null: none
    ProtocolRecords m_noRecords;
    // The replicated records as last received, dropped at ReadyToConnect and at a new world; the
    // once-per-connection records of a ServerData are read against them here, around the records
    // object's readers.
    BaselineStore m_baselines;
    // Templates of the kinds (the game client's schemas); unset: none.
    std::function<const DeltaRecord*(int kind)> templateRecord;
    ServerPlayerList m_serverPlayers;
    // The stored baseline of (kind, index), else the kind's template.
    const DeltaRecord* GetBaseline(int kind, int index) const;

    // What the engine client does with the game's messages; unset ones do nothing.
    std::function<void(const ConnectResponse&)> onConnectResponse;
    std::function<void()> onJoinAccepted; // before ReadyToConnect goes
    std::function<void(const WorldDescription&)> onWorld;    // ReadyToConnectResponse (and NewWorld when unset)
    std::function<void(const WorldDescription&)> onNewWorld; // NewWorld, after the baselines went
    // A new line from the server (ConnectResponse or ServerData), to run or defer; "CR - %s" is logged
    // at "n_printMessageNames" 2.
    std::function<void(const std::string&)> onServerCommand;
    // A new ServerData after its records went to the records object: the deferred lines' turn.
    std::function<void(const ServerData&)> onServerData;
    std::function<void(const NetAddress&, const FindServerResponse&)> onFindServerResponse;

private:
    void OnServerData(NetReader& reader);
    void OnOutOfGameServerData(NetReader& reader);
    void RunServerCommands(const std::vector<SequencedCommand>& commands);
    void SendState();
    // The Connect message: the player's records, cut into pieces 10 ms apart when long.
    void SendConnect();
    void OnJoinResponse(NetReader& reader);
    // The frame's upkeep in its three steps: the state's resends, the keep-alive, the time-out.
    void UpdateConnection(float seconds);
    void UpdateKeepAlive(float seconds);
    void CheckTimeout(float seconds);
    void EnterState(int state);
    void SendShort(int type);
    ProtocolRecords& Records() { return m_records ? *m_records : m_noRecords; }
    MessageBuffer m_clientData; // every frame's ClientData, built again in the same storage
    class BaselineRecords;
};
