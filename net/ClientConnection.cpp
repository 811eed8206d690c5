/*
 * Runs the client's end of one server link as a state machine: Join, ReadyToConnect, Connect and
 * ReadyToPlay, each answered by the server, lead to the in-game state, where server data comes in
 * and input goes out. Update drives the time: it resends the current state's message, sends
 * keep-alives and ends a silent remote link. ReceiveMessages hands datagrams to HandleMessage,
 * which filters them by type, state and sender before a handler reads them. Command lines are
 * numbered and acknowledged both ways. The order of the state constants matters, since several
 * checks compare states with >=.
 */
#include "net/ClientConnection.h"

#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "net/JoinChallenge.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"

#include <algorithm>
#include <utility>

ClientConnection::ClientConnection() = default;

// Lines wait with the sequence of the next ClientData until the server acknowledges them. If
// m_sequence is 5, the line gets 5, as will any more queued before SendClientData moves the
// counter to 6.
void ClientConnection::QueueCommand(const std::string& line)
{
    if (int(m_commands.Entries().size()) >= kMaxCommandsPerMessage)
    {
        // Warns once for a full queue; the flag falls only when a line is queued into an empty
        // one, so a queue hovering around the limit does not fill the log.
        if (!std::exchange(m_queueFullWarned, true))
            PrintWarning(FormatString("%d command lines wait for the server: \"%s\" and later ones are dropped\n",
                                      kMaxCommandsPerMessage, line.c_str()));
        return;
    }
    if (m_commands.Empty())
        m_queueFullWarned = false;
    m_commands.Queue(m_sequence, line);
}

// Having no network system counts as local too, which switches off the timeout and the state
// checks in AcceptMessage.
bool ClientConnection::IsLocal() const
{
    return !g_networkSystem || g_networkSystem->IsLocal(m_server);
}

bool ClientConnection::SendToServer(MessageBuffer& message, int fragmentDelayMs)
{
    if (!g_networkSystem || message.Size() == 0)
        return false;
    // Any message shows the server that the client is there, so the keep-alive wait starts again
    // with each send.
    m_keepAliveTimer = kKeepAliveSeconds;
    return g_networkSystem->SendToPeer(m_socket, m_server, m_connectionId, message, fragmentDelayMs);
}

void ClientConnection::SendShort(int type)
{
    MessageBuffer message;
    WriteShortMessage(message, type, m_connectionId);
    SendToServer(message);
}

void ClientConnection::EnterState(int state)
{
    m_state = state;
    m_attempt = 0;
    if (state == kClientJoining || state == kClientReadyToConnectSent || state == kClientConnectSent ||
        state == kClientReadyToPlaySent)
        m_resendTimer = kFirstResendSeconds;
}

// The message of the current state, first or again.
void ClientConnection::SendState()
{
    if (!g_networkSystem)
        return;
    MessageBuffer message;
    switch (m_state)
    {
    case kClientJoining:
        g_networkSystem->LogMessageName("CS - Join", m_server);
        WriteJoin(message, m_join);
        SendToServer(message);
        break;
    case kClientReadyToConnectSent:
        g_networkSystem->LogMessageName("CS - ReadyToConnect", m_server);
        SendShort(kMsgReadyToConnect);
        break;
    case kClientConnectSent: SendConnect(); break;
    case kClientReadyToPlaySent:
        g_networkSystem->LogMessageName("CS - ReadyToPlay", m_server);
        SendShort(kMsgReadyToPlay);
        break;
    default: break;
    }
}

// SendState has checked g_networkSystem before it calls this, as the log call below needs it.
void ClientConnection::SendConnect()
{
    MessageBuffer message;
    g_networkSystem->LogMessageName("CS - Connect", m_server);
    WriteConnect(message, Records());
    SendToServer(message, 10);
}

// Starts over from any state: counters, fragments, pending lines and messages of the last link are
// dropped, or an old sequence number could make the new server's first message look stale.
void ClientConnection::Join(const NetAddress& server, const JoinRequest& join)
{
    m_server = server;
    m_join = join;
    // The plain password stays in m_password and is blanked in m_join, so the first Join goes out
    // without it. OnJoinResponse uses it to answer a challenge.
    m_password = join.password;
    m_join.password.clear();
    m_connectionId = 0;
    m_commands.Clear();
    m_sequence = 0;
    m_received.Reset();
    m_connected = false;
    m_userMessage.clear();
    m_endedByServer = false;
    m_leftByServer = false;
    m_refusal.clear();
    m_joinRefusal.clear();
    m_fragments.Reset();
    EnterState(kClientJoining);
    SendState();
    m_timeOut = kLongTimeOutSeconds;
}

// Points the join in progress at another address. Later resends and the sender check in
// AcceptMessage then go by the new m_server, while the attempt count and the resend timer run on.
void ClientConnection::SendJoinTo(const NetAddress& address)
{
    if (m_state != kClientJoining || !g_networkSystem)
        return;
    m_server = address;
    MessageBuffer message;
    g_networkSystem->LogMessageName("CS - Join", m_server);
    WriteJoin(message, m_join);
    SendToServer(message);
}

// Works only from the joined state, so a repeated call does nothing. The old baselines go first:
// records of the coming game are then read against a template or nothing until a first version is
// stored.
void ClientConnection::SendReadyToConnect()
{
    if (m_state != kClientJoined)
        return;
    m_baselines.Clear();
    EnterState(kClientReadyToConnectSent);
    SendState();
}

// The message goes out only if the state is not yet idle; afterwards it is, so a second call sends
// nothing.
void ClientConnection::Disconnect(bool sendMessage)
{
    if (sendMessage && m_state != kClientIdle && g_networkSystem)
    {
        g_networkSystem->LogMessageName("CS - Disconnect", m_server);
        SendShort(kMsgDisconnect);
    }
    m_state = kClientIdle;
    m_connected = false;
    m_fragments.Reset();
}

void ClientConnection::LeaveGame(bool sendMessage)
{
    if (sendMessage && m_state >= kClientReadyToConnectSent && g_networkSystem)
    {
        g_networkSystem->LogMessageName("CS - LeaveGame", m_server);
        SendShort(kMsgLeaveGame);
    }
    m_state = kClientIdle;
    m_connected = false;
    m_fragments.Reset();
}

void ClientConnection::Update(float seconds)
{
    // Runs down even when idle, because that is the state in which a remote client takes
    // server-search answers.
    m_findServerWindow = std::max(0.0f, m_findServerWindow - seconds);
    if (m_state == kClientIdle)
        return;
    UpdateConnection(seconds);
    UpdateKeepAlive(seconds);
    CheckTimeout(seconds);
}

void ClientConnection::UpdateConnection(float seconds)
{
    if (m_state == kClientJoined || m_state == kClientInGame)
        return;
    m_resendTimer -= seconds;
    if (m_resendTimer > 0.0f)
        return;
    // The server goes on assembling the same Connect from the resent pieces.
    if (m_state == kClientConnectSent && g_networkSystem)
        g_networkSystem->StepFragmentCounterBack();
    // A join through the master server's list tries the server's other addresses in turn.
    if (!(m_state == kClientJoining && joinAttempt && joinAttempt(m_attempt)))
        SendState();
    // Counts the try whoever sent it, so joinAttempt gets 0 on the first resend and 1 on the next,
    // and can pick an address by it.
    ++m_attempt;
    m_resendTimer = kNextResendSeconds;
}

void ClientConnection::UpdateKeepAlive(float seconds)
{
    // Below joined there is no connection id to keep alive. The timer is refilled in SendToServer,
    // which SendShort goes through.
    if (m_state < kClientJoined)
        return;
    m_keepAliveTimer -= seconds;
    if (m_keepAliveTimer <= 0.0f && g_networkSystem)
    {
        g_networkSystem->LogMessageName("CS - Alive", m_server);
        SendShort(kMsgAlive);
    }
}

void ClientConnection::CheckTimeout(float seconds)
{
    if (IsLocal())
        return;
    // HandleMessage refills this with each accepted message of the server, so only silence runs it
    // out. A join starts with kLongTimeOutSeconds instead.
    m_timeOut -= seconds;
    if (m_timeOut <= 0.0f)
    {
        Disconnect(true);
        m_userMessage = "$$NetworkMessageServerDisconnect$$";
        // The engine client ends its session as at a server's Disconnect.
        m_endedByServer = true;
    }
}

void ClientConnection::ReceiveMessages()
{
    if (g_networkSystem)
        g_networkSystem->ReceiveAll(m_socket, [this](const NetAddress& sender, MessageBuffer& message) {
            HandleMessage(sender, message);
        });
}

void ClientConnection::DiscardWaitingMessages()
{
    if (g_networkSystem)
        g_networkSystem->ReceiveAll(m_socket, [](const NetAddress&, MessageBuffer&) {});
}

// Decides by type, sender and state before any handler reads the content. On a remote link this
// keeps repeated answers from running a step twice: once ReadyToConnectResponse has moved the
// client to kClientConnectSent, a second copy is refused. Messages put together from fragments
// pass through here again as whole ones.
bool ClientConnection::AcceptMessage(int type, const NetAddress& sender) const
{
    if (type == kMsgFindServerResponse && m_findServerWindow <= 0.0f)
        return false;
    // On a local link the state no longer matters from here on, so a handler that must not run
    // twice needs its own state check, as OnJoinResponse has.
    if (IsLocal())
        return true;
    if (type == kMsgNotLoggedIntoMasterServer)
        return true;
    // Pieces too come only from the server: a stranger's pieces would reset the reassembly.
    if (type != kMsgFindServerResponse && !sender.SameHost(m_server))
        return false;
    switch (m_state)
    {
    case kClientIdle:
        if (type == kMsgFindServerResponse)
            return true;
        break;
    case kClientJoining:
        if (type == kMsgJoinResponse || type == kMsgJoinInvite || type == kMsgFragment)
            return true;
        break;
    case kClientReadyToConnectSent:
        if (type == kMsgReadyToConnectResponse)
            return true;
        break;
    case kClientConnectSent:
        if (type == kMsgConnectResponse)
            return true;
        break;
    case kClientReadyToPlaySent:
    case kClientInGame:
        if (type == kMsgServerData)
            return true;
        break;
    default: break;
    }
    if (m_state >= kClientJoined &&
        (type == kMsgDisconnect || type == kMsgAlive || type == kMsgOutOfGameServerData || type == kMsgFragment))
        return true;
    if (m_state >= kClientReadyToConnectSent && type == kMsgLeaveGame)
        return true;
    if (m_state >= kClientConnectSent && type == kMsgNewWorld)
        return true;
    return false;
}

void ClientConnection::OnJoinResponse(NetReader& reader)
{
    // Only a join in progress takes an answer: a late copy (a duplicated datagram, a resend's answer)
    // must not take a client further on back to the joined state.
    if (m_state != kClientJoining)
        return;
    JoinResponse response;
    ReadJoinResponse(reader, response, Records());
    if (!reader.ok())
        return;
    if (response.result == kJoinChallenge && m_state == kClientJoining)
    {
        // The password answers the challenge; the next Join carries the answer alone.
        m_join.password = JoinChallenge::Answer(m_password, response.challenge);
        SendState();
        m_resendTimer = kFirstResendSeconds;
        return;
    }
    if (response.result != kJoinAccepted)
    {
        static const char* const texts[] = {"", "$$NetworkMessageIncorrectProtocol$$",
                                            "$$NetworkMessageIncorrectPassword$$", "$$NetworkMessageServerFull$$"};
        // Result 3 gives the server-full text; a result outside 1 to 3, such as 7, gives the
        // general disconnect text instead of reading past the array.
        m_userMessage = response.result > 0 && response.result < 4 ? texts[response.result]
                                                                    : "$$NetworkMessageServerDisconnect$$";
        m_joinRefusal = m_userMessage;
        m_state = kClientIdle;
        return;
    }
    // Set before the callback and the next step, since the short messages carry it.
    m_connectionId = response.connectionId;
    m_keepAliveTimer = kKeepAliveSeconds;
    EnterState(kClientJoined);
    if (!IsLocal())
    {
        m_userMessage = "$$NetworkMessageJoinedServer$$";
        m_timeOut = kLongTimeOutSeconds;
    }
    // The callback may already move the connection on; SendReadyToConnect then finds a state other
    // than joined and does nothing.
    if (onJoinAccepted)
        onJoinAccepted();
    if (m_autoContinue)
        SendReadyToConnect();
}

// Takes a message through type, acceptance, timeout, unscrambling and reading, in that order. The
// type comes first because it decides both whether the message is accepted and whether the rest is
// scrambled.
void ClientConnection::HandleMessage(const NetAddress& sender, MessageBuffer& message)
{
    const int type = ReadMessageType(message);
    if (type < 0)
        return;
    if (!AcceptMessage(type, sender))
    {
        if (g_networkSystem)
            g_networkSystem->LogMessageName("CR - Unacceptable message " + std::to_string(type), sender);
        return;
    }
    // Only the server's own messages keep the link alive: a stranger's datagrams must not.
    if (!IsLocal() && type != kMsgFindServerResponse && type != kMsgNotLoggedIntoMasterServer)
        m_timeOut = kTimeOutSeconds;
    if (g_networkSystem && g_networkSystem->IsScrambledMessageType(type, sender))
        message.Scramble(m_connectionId);
    NetReader reader(message);
    // Any other accepted message abandons a half-built one; an Alive may arrive between the
    // pieces.
    bool resetFragments = type != kMsgFragment && type != kMsgAlive;
    auto log = [&](const char* name) {
        if (g_networkSystem)
            g_networkSystem->LogMessageName(name, sender);
    };
    switch (type)
    {
    case kMsgFindServerResponse:
    {
        log("CR - FindServerResponse");
        FindServerResponse response;
        ReadFindServerResponse(reader, response);
        if (reader.ok() && onFindServerResponse)
            onFindServerResponse(sender, response);
        break;
    }
    case kMsgJoinResponse:
        log("CR - JoinResponse");
        OnJoinResponse(reader);
        break;
    case kMsgReadyToConnectResponse:
    {
        log("CR - ReadyToConnectResponse");
        WorldDescription world;
        ReadWorldMessage(reader, type, world);
        if (!reader.ok())
            break;
        // The world is handed over before Connect is written from the records. A message that
        // fails to read changes no state, so the resend timer asks again.
        if (onWorld)
            onWorld(world);
        m_server.port = sender.port; // Connect goes straight back to the sender
        EnterState(kClientConnectSent);
        SendState();
        break;
    }
    case kMsgConnectResponse:
    {
        log("CR - ConnectResponse");
        ConnectResponse response;
        ReadConnectResponse(reader, response);
        if (!reader.ok())
            break;
        // The lines repeated in the first ServerData are not run again.
        m_received.lastReceived = response.sequence;
        if (onConnectResponse)
            onConnectResponse(response);
        RunServerCommands(response.commands);
        m_received.Processed(response.sequence);
        m_connected = true;
        EnterState(kClientReadyToPlaySent);
        SendState();
        break;
    }
    case kMsgNewWorld:
    {
        log("CR - NewWorld");
        WorldDescription world;
        ReadWorldMessage(reader, type, world);
        if (!reader.ok())
            break;
        // The old world's baselines must not serve the new world's records. The connection state
        // stays as it is.
        m_baselines.Clear();
        if (onNewWorld)
            onNewWorld(world);
        else if (onWorld)
            onWorld(world);
        break;
    }
    case kMsgServerData:
        if (m_state == kClientReadyToPlaySent)
            m_state = kClientInGame;
        OnServerData(reader);
        break;
    case kMsgDisconnect:
    case kMsgLeaveGame:
    {
        log(type == kMsgDisconnect ? "CR - Disconnect" : "CR - LeaveGame");
        std::string reason;
        const uint32_t id = type == kMsgDisconnect ? ReadDisconnect(reader, reason) : ReadShortMessage(reader);
        // A message with another connection id does not belong to this link: it is ignored, and
        // the pieces gathered so far are kept.
        if (id != m_connectionId || !reader.ok())
        {
            resetFragments = false;
            break;
        }
        m_state = kClientIdle;
        m_connected = false;
        m_userMessage = type == kMsgDisconnect ? "$$NetworkMessageServerDisconnect$$" : "$$NetworkMessageServerLeftGame$$";
        m_leftByServer = type == kMsgLeaveGame;
        if (type == kMsgDisconnect)
        {
            m_endedByServer = true;
            m_refusal = std::move(reason);
        }
        break;
    }
    case kMsgFragment:
        if (!g_networkSystem)
            break;
        g_networkSystem->HandleFragment(m_fragments, message);
        if (m_fragments.complete)
        {
            // Moved out and reset before the recursive call, because handling the whole message
            // may reset or refill m_fragments itself.
            MessageBuffer whole = std::move(m_fragments.message);
            m_fragments.Reset();
            HandleMessage(sender, whole);
        }
        break;
    case kMsgJoinInvite:
    {
        log("CR - JoinInvite");
        // The host behind a router asks us in: the join goes to it, with the user's own password
        // kept here for its challenge (the answer to an earlier challenge is of no use there).
        JoinRequest join = m_join;
        join.password = m_password;
        Join(sender, join);
        break;
    }
    case kMsgNotLoggedIntoMasterServer:
    {
        log("CR - NotLoggedIntoMasterServer");
        const int loginId = ReadNotLoggedIn(reader);
        if (reader.ok() && g_masterServerClient)
            g_masterServerClient->OnNotLoggedIn(loginId, sender);
        break;
    }
    case kMsgOutOfGameServerData:
        log("CR - OutOfGameServerData");
        OnOutOfGameServerData(reader);
        break;
    default: break;
    }
    if (resetFragments)
        m_fragments.Reset();
}

void ClientConnection::RunServerCommands(const std::vector<SequencedCommand>& commands)
{
    // As m_received.New's lines, read in place: a message's commands are run without a copy of them.
    const int processed = m_received.lastProcessed;
    for (const SequencedCommand& command : commands)
    {
        if (command.sequence <= processed)
            continue;
        const std::string& line = command.line;
        if (g_networkSystem)
            g_networkSystem->LogCommandLine("CR", line);
        if (onServerCommand)
            onServerCommand(line);
    }
}

// The once-per-connection records of a ServerData, each read against its baseline around the engine
// client's reader and then stored as the new baseline; entity records go to the engine client as they are.
class ClientConnection::BaselineRecords : public ProtocolRecords
{
public:
    explicit BaselineRecords(ClientConnection& connection) : m_connection(connection) {}
    void ReadPlayerList(NetReader& reader) override
    {
        // Read into a spare list, which then trades places (and storage) with the connection's.
        thread_local ServerPlayerList spare;
        Read(reader, kPlayerListKind, [&] { spare.Read(reader); });
        // A list that failed to read stays in spare, and the connection keeps its last good one.
        if (reader.ok())
            std::swap(m_connection.m_serverPlayers, spare);
    }
    void ReadGameState(NetReader& reader) override
    {
        Read(reader, kGameStateKind, [&] { m_connection.Records().ReadGameState(reader); });
    }
    void OnRemovedEntities(const std::vector<int>& indices) override
    {
        // Remove deletes one entry per call. With index 42 stored under two kinds, two calls
        // succeed and the third returns false; index -1 fails at once, so the once-per-connection
        // records stay.
        for (int index : indices)
            while (m_connection.m_baselines.Remove(BaselineStore::kAnyKind, index))
            {
            }
        m_connection.Records().OnRemovedEntities(indices);
    }
    void ReadEntityRecord(NetReader& reader, int index, int kind) override
    {
        m_connection.Records().ReadEntityRecord(reader, index, kind);
    }
    bool HasPlayerCovenantRecord() const override { return m_connection.Records().HasPlayerCovenantRecord(); }
    void ReadPlayerCovenant(NetReader& reader) override
    {
        Read(reader, kPlayerCovenantKind, [&] { m_connection.Records().ReadPlayerCovenant(reader); });
    }
    void ReadOwnPlayer(NetReader& reader) override
    {
        Read(reader, kOwnPlayerKind, [&] { m_connection.Records().ReadOwnPlayer(reader); });
    }

private:
    // These share index -1 with the player list, so the kind alone tells them apart and must
    // differ among them.
    static constexpr int kOwnPlayerKind = 0;
    static constexpr int kPlayerCovenantKind = 1;
    static constexpr int kGameStateKind = 5;

    // Brackets the field reader with the start and end of a delta read. The old baseline must live
    // until EndDeltaRead, and Store deletes it, so storing comes last.
    template <class ReadFields> void Read(NetReader& reader, int kind, ReadFields readFields)
    {
        MessageBuffer& message = reader.Buffer();
        message.BeginDeltaRead(m_connection.GetBaseline(kind, -1));
        readFields();
        // On a local link (byte mode) records come whole: no delta record, nothing kept.
        DeltaRecord* record = message.EndDeltaRead();
        if (record && reader.ok())
            m_connection.m_baselines.Store(record, kind, -1);
        else if (record)
            DeltaRecord::ReleaseToPool(record);
    }

    ClientConnection& m_connection;
};

void ClientConnection::OnOutOfGameServerData(NetReader& reader)
{
    // Joined but not in a game: the lines and the server's player list, nothing else.
    ServerData data;
    data.acknowledgement = reader.Int();
    data.sequence = reader.Int();
    if (!reader.ok())
        return;
    m_commands.Acknowledge(data.acknowledgement);
    // A stale list was written against an older baseline: it is not read at all.
    if (!m_received.Accept(data.sequence, m_server))
        return;
    ReadCommandList(reader, data.commands);
    if (!reader.ok())
        return;
    RunServerCommands(data.commands);
    BaselineRecords records(*this);
    records.ReadPlayerList(reader);
    m_received.Processed(data.sequence);
}

// A pointer found in the store still belongs to it, and replacing or removing that entry ends it.
// With no entry the template for the kind serves, and null means that there is neither.
const DeltaRecord* ClientConnection::GetBaseline(int kind, int index) const
{
    if (const DeltaRecord* baseline = m_baselines.Find(kind, index))
        return baseline;
    return templateRecord ? templateRecord(kind) : nullptr;
}

void ClientConnection::OnServerData(NetReader& reader)
{
    // A command run on the way that reads another message reads it into a list of its own.
    ServerData nested;
    ServerData& data = m_readingServerData ? nested : m_serverData;
    const bool outer = !m_readingServerData;
    m_readingServerData = true;
    // Clears the flag on each way out, early returns included, but only for the outermost call.
    struct Done
    {
        ClientConnection& connection;
        bool outer;
        ~Done()
        {
            if (outer)
                connection.m_readingServerData = false;
        }
    } done{*this, outer};
    // m_serverData is used again for each message, so what the last one left in it has to go
    // first.
    data.acknowledgement = -1;
    data.sequence = 0;
    data.commands.clear();
    data.removedEntities.clear();
    data.soundEvents.clear();
    ReadServerDataHead(reader, data, IsLocal());
    if (!reader.ok())
        return;
    // The acknowledgement counts even when the rest is stale.
    m_commands.Acknowledge(data.acknowledgement);
    if (!m_received.Accept(data.sequence, m_server))
        return;
    RunServerCommands(data.commands);
    BaselineRecords records(*this);
    ReadServerDataRecords(reader, data, records);
    if (onServerData)
        onServerData(data);
    m_received.Processed(data.sequence);
}

// Sends the input with the pending lines and repeats those lines in each message until they are
// acknowledged, so one lost datagram costs none of them. With m_sequence at 7 the message is
// number 7, and lines queued later get 8.
void ClientConnection::SendClientData(const ClientInputRecord& input)
{
    ClientData data;
    data.acknowledgement = m_received.lastReceived;
    data.sequence = m_sequence++;
    data.input = input;
    data.commands = m_commands.Entries();
    // The input goes whole: the server keeps what it took last, which a lost message leaves unknown here.
    DeltaRecord::ReleaseToPool(WriteClientData(m_clientData, data, nullptr));
    SendToServer(m_clientData);
}
