/*
 * Carries messages between endpoints, either as datagrams through the virtual socket calls or
 * through an in-process loopback queue matched by port. Outgoing data goes from SendToPeer to Send
 * or SendFragments, and what leaves at once passes SendChecked, which applies the test switches
 * and counts traffic. Delayed messages and pieces wait in m_delayed until SendDueDelayed, run at
 * the start of each ReceiveAll, sends one of them, so an endpoint has to keep polling for its
 * large messages to get out. Incoming pieces are put in order in a FragmentBuffer by
 * HandleFragment. Sent nodes and byte storage are recycled through spare lists, and the code takes
 * no locks over any of this shared state.
 */
#include "net/NetworkSystem.h"

#include "core/FragmentBuffer.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "net/GameProtocol.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstring>

NetworkSystem* g_networkSystem = nullptr;

// ---- platform defaults: a system without sockets (local-only play, test doubles) ----

bool NetworkSystem::OpenPlatformSocket(NetSocket& socket, const NetAddress& local)
{
    socket.local = local;
    return false;
}

// The false result makes SendChecked log a failed send and report it to its caller.
bool NetworkSystem::SendDatagram(const NetSocket&, const NetAddress&, const unsigned char*, int)
{
    return false;
}

int NetworkSystem::ReceiveDatagram(const NetSocket&, unsigned char*, int, NetAddress&)
{
    // Zero means that nothing waits, so Receive hands back an empty message and ReceiveAll ends
    // its loop.
    return 0;
}

std::string NetworkSystem::ResolveHostName(const std::string&)
{
    return std::string();
}

std::string NetworkSystem::GetHostName()
{
    return std::string();
}

// ---- start-up ----

void NetworkSystem::Init()
{
    // Without the user var system the references stay empty. The rest of the code allows for that:
    // VarSet reads an empty one as off and PortOf returns the fallback port.
    if (!g_userVarSystem)
        return;
    m_simulatePacketLoss = g_userVarSystem->FindOrCreate("n_simulatePacketLoss", "0.0");
    m_simulateDuplicateMessages = g_userVarSystem->FindOrCreate("n_simulateDuplicateMessages", "0");
    m_printMessageLengths = g_userVarSystem->FindOrCreate("n_printMessageLengths", "0");
    m_printMessageNames = g_userVarSystem->FindOrCreate("n_printMessageNames", "0");
    m_printFragments = g_userVarSystem->FindOrCreate("n_printFragments", "0");
    m_printPacketLoss = g_userVarSystem->FindOrCreate("n_printPacketLoss", "0");
    m_portServer = g_userVarSystem->FindOrCreate("PortServer", std::to_string(kServerPort));
    m_portClient = g_userVarSystem->FindOrCreate("PortClient", std::to_string(kClientPort));
    m_portMSClient = g_userVarSystem->FindOrCreate("PortMSClient", std::to_string(kMasterClientPort));
}

void NetworkSystem::Start()
{
    if (m_platformStarted)
        return;
    // Local-only mode returns before m_platformStarted is set, so a later Start with m_localOnly
    // off can still bring up the platform.
    if (m_localOnly)
    {
        m_ready = true;
        return;
    }
    LogDeveloper("Initializing networking\n");
    // Set before the attempt, so a failed start is not tried again on the next call; Stop clears
    // it and allows a new one.
    m_platformStarted = true;
    m_started = StartPlatform();
    m_ready = m_started;
}

void NetworkSystem::Stop()
{
    // StopPlatform pairs with a start that succeeded. The flags are cleared in either case, so
    // Start can run again.
    if (m_started)
        StopPlatform();
    m_started = false;
    m_platformStarted = false;
    m_ready = false;
}

bool NetworkSystem::OpenSocket(NetSocket& socket, const NetAddress& local, std::string* failure)
{
    socket.local = local;
    if (!m_localOnly)
    {
        // Cleared first, so that a reason left by an earlier socket is not reported for this one.
        m_lastSocketError.clear();
        if (!OpenPlatformSocket(socket, local))
        {
            // A negative handle keeps Receive from reading datagrams on this socket.
            socket.handle = -1;
            socket.open = false;
            if (failure)
            {
                *failure = m_lastSocketError.empty() ? std::string("the socket could not be made") : m_lastSocketError;
                return false;
            }
            // Reached only when the caller passed no failure string. The lines after it cover a
            // missing platform system and a FatalError that returns.
            if (g_platformSystem)
                g_platformSystem->FatalError("Failed to setup networking socket!");
            PrintError("Failed to setup networking socket!\n");
            return false;
        }
    }
    socket.open = true;
    // Comes after the bind because the queue is matched by socket.local's port, which the platform
    // may have just filled in for port 0. Messages left for an earlier socket on that port would
    // otherwise reach the new one.
    DiscardLoopback(socket);
    return true;
}

// ---- user vars ----

namespace
{
bool VarSet(const UserVarRef& var)
{
    return !var.IsEmpty() && var.GetInt() != 0;
}

// The bytes and the bit-packed flag; the copy is read from its start.
void CopyMessage(const MessageBuffer& from, MessageBuffer& to)
{
    to.Reset();
    to.data = from.data;
    to.bitPacked = from.bitPacked;
    // A bit-packed message can end inside a byte, so its own count is carried over; for a plain
    // one the count follows from the size.
    to.bitCount = from.bitPacked ? from.bitCount : to.Size() * 8;
}
} // namespace

int NetworkSystem::PortOf(const UserVarRef& var, int fallback) const
{
    if (var.IsEmpty())
        return fallback;
    int port = var.GetInt();
    // A port of 80 gives the fallback and 27000 is used as it is; both ends of the range are
    // accepted.
    return port >= kMinUserPort && port <= kMaxUserPort ? port : fallback;
}

int NetworkSystem::ServerPort() const
{
    return PortOf(m_portServer, kServerPort);
}

int NetworkSystem::ClientPort() const
{
    return PortOf(m_portClient, kClientPort);
}

int NetworkSystem::MasterClientPort() const
{
    return PortOf(m_portMSClient, kMasterClientPort);
}

// ---- sending ----

GameTime NetworkSystem::Now()
{
    // With no timer system the clock stands at the default GameTime, so a message queued with a
    // delay does not come due.
    return g_timerSystem ? g_timerSystem->Uptime() : GameTime();
}

bool NetworkSystem::Send(int delayMs, const NetAddress& destination, const NetSocket& socket,
                         const MessageBuffer& message)
{
    if (delayMs > 0)
    {
        // The message is copied, so the caller may reuse its buffer at once. Only the socket's
        // port is stored, not the socket: whichever socket with that port next calls
        // SendDueDelayed after the due time sends it.
        DelayedMessage delayed;
        CopyMessage(message, delayed.message);
        delayed.port = socket.local.HostPort();
        delayed.destination = destination;
        delayed.due = GameTime::AddSeconds(Now(), float(delayMs) / 1000.0f);
        m_delayed.push_back(std::move(delayed));
        return true;
    }
    return SendChecked(destination, socket, &message, message.Data(), message.Size());
}

// A given message can take the loopback path in SendNow, while a null message means that bytes is
// already a finished datagram. size is used for the log and the traffic count in both cases.
bool NetworkSystem::SendChecked(const NetAddress& destination, const NetSocket& socket, const MessageBuffer* message,
                                const unsigned char* bytes, int size, const GameTime* now)
{
    if (!m_simulatePacketLoss.IsEmpty() && m_simulatePacketLoss.GetFloat() > 0.0f && g_random &&
        g_random->Float(0) < m_simulatePacketLoss.GetFloat())
    {
        if (VarSet(m_printPacketLoss))
            LogPrint("Packet dropped (sending/testing)\n");
        // A simulated loss looks like success to the caller, as a real loss on the network would.
        // The dropped bytes are not counted as traffic.
        return true;
    }
    if (size == 0)
        return false;
    // A duplicate goes out twice but is logged and counted once below.
    const int copies = VarSet(m_simulateDuplicateMessages) ? 2 : 1;
    for (int i = 0; i < copies; ++i)
    {
        const bool sent = message ? SendNow(destination, socket, *message) : SendDatagram(socket, destination, bytes, size);
        if (!sent)
        {
            LogPrint("Failed to send network message\n");
            return false;
        }
    }
    const int port = destination.HostPort();
    if (VarSet(m_printMessageLengths))
    {
        const char* format = nullptr;
        // The direction is judged by the destination port alone, against the default port
        // constants. With other ports set in the user vars no length line is printed.
        switch (port)
        {
        case kServerPort: format = "c2s %d to %s\n"; break;
        case kClientPort: format = "s2c %d to %s\n"; break;
        case kMasterClientPort: format = "2msc %d to %s\n"; break;
        case kMasterServerPort: format = "2ms %d to %s\n"; break;
        default: break;
        }
        if (format)
            LogPrint(FormatString(format, size, AddressToText(destination).c_str()));
    }
    CountTraffic(port, size, now);
    return true;
}

// Sends length bytes of the store from offset start, with a header in front. The store is changed
// during the call and restored before it returns, so nothing else may read it meanwhile.
bool NetworkSystem::SendPiece(const NetSocket& socket, const NetAddress& destination, MessageBytes& store,
                              int start, int length, int id, const GameTime& now)
{
    // Pieces start at multiples of 1300, so this is the piece at offset 0. It is copied to
    // m_firstPieceBytes, which has room for the header and one full payload.
    if (start < kFragmentHeaderBytes)
    {
        WriteFragmentHeader(m_firstPieceBytes, id, start, length);
        std::memcpy(m_firstPieceBytes + kFragmentHeaderBytes, store.data() + start, size_t(length));
        return SendChecked(destination, socket, nullptr, m_firstPieceBytes, kFragmentHeaderBytes + length, &now);
    }
    // The piece's header goes over the 8 bytes before its payload (the end of the piece before) while it
    // is sent, so that the datagram is sent from the store as it is.
    unsigned char* at = store.data() + start - kFragmentHeaderBytes;
    unsigned char kept[kFragmentHeaderBytes];
    // For the piece at 1300 the header covers bytes 1292 to 1299. They belong to the first piece
    // and to what LastPieces shows, so they are saved here and put back even when the send fails.
    std::memcpy(kept, at, kFragmentHeaderBytes);
    WriteFragmentHeader(at, id, start, length);
    const bool ok = SendChecked(destination, socket, nullptr, at, kFragmentHeaderBytes + length, &now);
    std::memcpy(at, kept, kFragmentHeaderBytes);
    return ok;
}

// A local destination gets a copy in the loopback queue and cannot fail; anything else becomes one
// datagram. The copy goes into recycled storage that ReceiveAll gives back after handling.
bool NetworkSystem::SendNow(const NetAddress& destination, const NetSocket& socket, const MessageBuffer& message)
{
    if (IsLocal(destination))
    {
        LoopbackMessage loopback;
        loopback.message.data = TakeStorage();
        CopyMessage(message, loopback.message);
        loopback.destinationPort = destination.HostPort();
        // The receiver sees this socket's local address as the sender, which lets it answer by
        // port.
        loopback.sender = socket.local;
        m_loopback.push_back(std::move(loopback));
        return true;
    }
    return SendDatagram(socket, destination, message.Data(), message.Size());
}

void NetworkSystem::CountTraffic(int port, int bytes, const GameTime* at)
{
    const GameTime now = at ? *at : Now();
    // Every datagram passes here (a large message's pieces among them): the rates are worked out only
    // once the second after the clock, kept beside it, is over.
    if (!(now <= m_trafficSecondEnd))
    {
        // The rate is averaged over the real time since the clock, not over a fixed second: 3000
        // bytes counted over 3 seconds give 1000 bytes per second.
        const float elapsed = GameTime::Subtract(m_trafficClock, now).ToSeconds();
        if (elapsed > 1.0f)
        {
            m_clientToServerRate = float(m_clientToServerBytes) / elapsed;
            m_serverToClientRate = float(m_serverToClientBytes) / elapsed;
            m_clientToServerBytes = 0;
            m_serverToClientBytes = 0;
            m_trafficClock = now;
        }
        // Also set when the rates were not renewed, as on first use, when both time fields still
        // hold their defaults.
        m_trafficSecondEnd = GameTime::AddSeconds(m_trafficClock, 1.0f);
    }
    // Counted after the roll-over, so the datagram that ends one period belongs to the next.
    if (port == kServerPort)
        m_clientToServerBytes += uint32_t(bytes);
    else if (port == kClientPort)
        m_serverToClientBytes += uint32_t(bytes);
}

// Takes the first entry in queue order that is due for this port, not the one due longest. One
// entry per call spreads pieces that became due together over several polls.
void NetworkSystem::SendDueDelayed(const NetSocket& socket)
{
    const GameTime now = Now();
    const int port = socket.local.HostPort();
    for (auto it = m_delayed.begin(); it != m_delayed.end(); ++it)
    {
        if (it->port == port && it->due <= now)
        {
            // Sent from its node, which is then kept with its storage for the next pieces.
            if (it->pieces)
            {
                SendPiece(socket, it->destination, *it->pieces, it->pieceStart, it->pieceLength, it->pieceId, now);
                // Drops this node's share of the store. Once no waiting piece holds it,
                // SendFragments can reuse the store for the next message.
                it->pieces.reset();
            }
            else
                Send(0, it->destination, socket, it->message);
            if (int(m_spareDelayed.size()) < kMaxSparePieces)
            {
                it->message.data.clear();
                // After the splice the iterator belongs to the spare list, so the loop must not go
                // on; the return below sees to that.
                m_spareDelayed.splice(m_spareDelayed.end(), m_delayed, it);
            }
            else
            {
                m_delayed.erase(it);
            }
            return;
        }
    }
}

// Only pieces sent from a store count. Whole delayed messages and the pieces made for a local link
// have no store and are passed over.
bool NetworkSystem::HasDelayedPieces(const NetSocket& socket, const NetAddress& destination, int id) const
{
    const int port = socket.local.HostPort();
    for (const DelayedMessage& delayed : m_delayed)
        if (delayed.port == port && delayed.pieces && delayed.pieceId == id &&
            delayed.destination.SameEndpoint(destination))
            return true;
    return false;
}

// ---- receiving ----

void NetworkSystem::Receive(const NetSocket& socket, MessageBuffer& out, NetAddress& sender)
{
    out.Reset();
    const int port = socket.local.HostPort();
    for (auto it = m_loopback.begin(); it != m_loopback.end(); ++it)
    {
        if (it->destinationPort == port)
        {
            // Hands the caller's old storage to the spare list before the move replaces it.
            KeepStorage(std::move(out.data));
            out = std::move(it->message);
            sender = it->sender;
            // Marks the sender as loopback, so that IsLocal holds for a reply: it goes back
            // through the queue, unscrambled.
            sender.family = kNetFamilyLoopback;
            m_loopback.erase(it);
            return;
        }
    }
    if (m_localOnly || socket.handle < 0)
        return;
    // Grown to the largest datagram before the call and cut to the received length after it. An
    // error (-1) ends up as an empty message, the same as nothing waiting.
    out.data.resize(kMaxDatagramBytes);
    const int length = ReceiveDatagram(socket, out.data.data(), kMaxDatagramBytes, sender);
    out.data.resize(length > 0 ? size_t(length) : 0);
    out.bitCount = out.Size() * 8;
}

// The delayed send happens even when maxMessages is 0. With no limit, a message that handle sends
// to this same port over loopback is handled in the same call.
int NetworkSystem::ReceiveAll(const NetSocket& socket,
                              const std::function<void(const NetAddress&, MessageBuffer&)>& handle, int maxMessages)
{
    SendDueDelayed(socket);
    int handled = 0;
    while (maxMessages < 0 || handled < maxMessages)
    {
        MessageBuffer message;
        message.data = TakeStorage();
        NetAddress sender;
        Receive(socket, message, sender);
        if (message.Size() == 0)
        {
            KeepStorage(std::move(message.data));
            break;
        }
        // Receive has already taken the message out of the queue, so handle may send, which adds
        // to m_loopback. Storage that handle leaves in the message is recycled below.
        handle(sender, message);
        KeepStorage(std::move(message.data));
        ++handled;
    }
    return handled;
}

bool NetworkSystem::SendToPeer(const NetSocket& socket, const NetAddress& peer, uint32_t connectionId,
                               MessageBuffer& message, int fragmentDelayMs)
{
    if (message.Size() == 0)
        return false;
    // Scrambling changes the caller's buffer in place and comes before the cut. The pieces
    // therefore carry scrambled bytes under plain headers, and a receiver must join them before it
    // can undo it.
    if (IsScrambledMessageType(message.Data()[0], peer))
        message.Scramble(connectionId);
    // A message of exactly 1300 bytes still goes as one datagram; 1301 bytes are cut.
    if (!IsLocal(peer) && message.Size() > kFragmentPayloadBytes)
        return SendFragments(socket, peer, message, fragmentDelayMs);
    return Send(0, peer, socket, message);
}

MessageBytes NetworkSystem::TakeStorage()
{
    if (m_spareStorage.empty())
        return {};
    MessageBytes storage = std::move(m_spareStorage.back());
    m_spareStorage.pop_back();
    return storage;
}

// Storage without capacity saves no allocation and is not kept. Past 16 entries it is simply
// released, which bounds the memory held.
void NetworkSystem::KeepStorage(MessageBytes&& storage)
{
    if (storage.capacity() == 0 || m_spareStorage.size() >= kMaxSpareStorage)
        return;
    storage.clear();
    m_spareStorage.push_back(std::move(storage));
}

bool NetworkSystem::HasLoopbackMessage(const NetSocket& socket) const
{
    const int port = socket.local.HostPort();
    for (const LoopbackMessage& message : m_loopback)
        if (message.destinationPort == port)
            return true;
    return false;
}

void NetworkSystem::DiscardLoopback(const NetSocket& socket)
{
    MessageBuffer dropped;
    NetAddress sender;
    // Checking first matters: with no loopback message left, Receive would go on to read a
    // datagram from the socket.
    while (HasLoopbackMessage(socket))
        Receive(socket, dropped, sender);
}

// ---- fragments ----

bool NetworkSystem::SendFragments(const NetSocket& socket, const NetAddress& destination, MessageBuffer& message,
                                  int delayMs)
{
    if (delayMs <= 0)
        delayMs = 10;
    int id = m_fragmentCounter;
    // A forced id is used up by one message and leaves the counter alone, so the next ordinary
    // message continues the normal numbering.
    if (m_forcedFragmentId != -1)
    {
        id = m_forcedFragmentId;
        m_forcedFragmentId = -1;
    }
    else
    {
        ++m_fragmentCounter;
    }
    m_lastFragmentId = id;
    // A piece shorter than 1300 bytes ends the message, so a message never ends on a full piece.
    if (message.Size() % kFragmentPayloadBytes == 0 && message.Size() > 0)
    {
        // Without the extra byte the receiver would wait for more after the last full piece. For
        // example, 2600 bytes become 2601, sent as 1300, 1300 and 1.
        message.data.push_back(0);
        message.bitCount = message.Size() * 8;
    }
    bool ok = true;
    int delay = 0;
    const GameTime now = Now();
    const bool logPieces = VarSet(m_printFragments);
    if (!IsLocal(destination))
    {
        // Datagrams: the store takes the message's bytes and every piece is sent from them; the message
        // keeps the store's old storage (a store still held by pieces of an earlier message stays theirs).
        if (!m_pieceStore || m_pieceStore.use_count() > 1)
            m_pieceStore = std::make_shared<MessageBytes>();
        MessageBytes& store = *m_pieceStore;
        // A swap instead of a copy: the store gets the message's bytes and the message gets the
        // old storage, which Reset then readies for the caller.
        store.swap(message.data);
        const bool bitPacked = message.bitPacked;
        message.Reset();
        message.bitPacked = bitPacked;
        const int size = int(store.size());
        // A message of 3000 bytes gives pieces at 0, 1300 and 2600 with lengths 1300, 1300 and
        // 400. At a spacing of 10 ms they are due after 0, 10 and 20 ms.
        for (int start = 0; start < size; start += kFragmentPayloadBytes)
        {
            const int length = std::min(kFragmentPayloadBytes, size - start);
            if (logPieces)
                LogPrint(FormatString("Send frag %d start %d\n", id, start));
            if (delay == 0)
            {
                // The result covers only the piece sent here; the queued ones go out later from
                // SendDueDelayed, which reports nothing to this caller.
                if (!SendPiece(socket, destination, store, start, length, id, now))
                    ok = false;
            }
            else
            {
                if (m_spareDelayed.empty())
                    m_spareDelayed.emplace_back();
                // The node's message stays unread: the piece goes from the store.
                DelayedMessage& delayed = m_spareDelayed.front();
                // The shared pointer keeps the bytes alive until the last piece has gone, even
                // after m_pieceStore has moved on to a newer message.
                delayed.pieces = m_pieceStore;
                delayed.pieceStart = start;
                delayed.pieceLength = length;
                delayed.pieceId = id;
                delayed.port = socket.local.HostPort();
                delayed.destination = destination;
                delayed.due = GameTime::AddSeconds(now, float(delay) / 1000.0f);
                // Splicing moves the node without copying it or allocating. All fields are set
                // before it, since the node is no longer the front of the spare list afterwards.
                m_delayed.splice(m_delayed.end(), m_spareDelayed, m_spareDelayed.begin());
            }
            delay += delayMs;
        }
        return ok;
    }
    // On a local link each piece is a complete message with its own bytes, because the loopback
    // queue passes on messages, not ranges of a store. The source message keeps its bytes here.
    for (int start = 0; start < message.Size(); start += kFragmentPayloadBytes)
    {
        const int length = std::min(kFragmentPayloadBytes, message.Size() - start);
        // The first piece goes now; the later ones wait in the delayed queue, in nodes (and byte storage)
        // left by pieces already sent.
        std::list<DelayedMessage>& from = delay == 0 ? m_firstPiece : m_spareDelayed;
        if (from.empty())
            from.emplace_back();
        MessageBuffer& piece = from.front().message;
        piece.Reset();
        piece.bitPacked = true;
        // The 64-bit header (8-bit type, 16-bit id, 24-bit start, 16-bit length, low bits first), as the
        // bit writer would put it.
        unsigned char headerBytes[kFragmentHeaderBytes];
        WriteFragmentHeader(headerBytes, id, start, length);
        piece.data.reserve(size_t(kFragmentHeaderBytes + kFragmentPayloadBytes));
        piece.data.insert(piece.data.end(), headerBytes, headerBytes + kFragmentHeaderBytes);
        piece.data.insert(piece.data.end(), message.Data() + start, message.Data() + start + length);
        piece.position = piece.Size();
        piece.bitCount = piece.Size() * 8;
        if (logPieces)
            LogPrint(FormatString("Send frag %d start %d\n", id, start));
        if (delay == 0)
        {
            if (!Send(0, destination, socket, piece))
                ok = false;
        }
        else
        {
            DelayedMessage& delayed = from.front();
            delayed.port = socket.local.HostPort();
            delayed.destination = destination;
            delayed.due = GameTime::AddSeconds(now, float(delay) / 1000.0f);
            m_delayed.splice(m_delayed.end(), from, from.begin());
        }
        delay += delayMs;
    }
    return ok;
}

// Expects start to equal buffer.nextStart. Appends the piece, then goes on with any saved pieces
// that follow directly. If 1300 came early and was saved, appending 0 also appends 1300 and leaves
// nextStart at 2600.
void NetworkSystem::AppendFragment(FragmentBuffer& buffer, const unsigned char* payload, int id, int start,
                                   int length)
{
    MessageBuffer& message = buffer.message;
    std::unique_ptr<SavedFragment> taken; // keeps a saved piece's bytes alive while they are appended
    for (;;)
    {
        if (VarSet(m_printFragments))
            LogPrint(FormatString("Rec frag %d start %d\n", id, start));
        message.bitPacked = true;
        message.data.insert(message.data.end(), payload, payload + length);
        message.bitCount = message.Size() * 8;
        buffer.fragmentId = id;
        buffer.nextStart = start + length;
        // A short piece is the last one, so the message is whole and saved pieces are dropped. The
        // payload bytes are already copied by then.
        if (length < kFragmentPayloadBytes)
        {
            buffer.complete = true;
            buffer.ClearSavedFragments();
            return;
        }
        // A full piece: the saved piece that continues it, if one came early.
        std::unique_ptr<SavedFragment>* next = nullptr;
        for (auto& saved : buffer.savedFragments)
            if (saved && saved->start == buffer.nextStart)
                next = &saved;
        if (!next)
            return;
        // Moving the piece out leaves an empty slot that HandleFragment fills again. The piece
        // held before is released only now, after its bytes were appended.
        taken = std::move(*next);
        payload = taken->message.Data();
        start = taken->start;
        length = taken->length;
    }
}

int NetworkSystem::HandleFragment(FragmentBuffer& buffer, MessageBuffer& piece)
{
    return HandleFragment(buffer, piece.Data(), piece.Size());
}

// For id 5, start 1300 and length 400 the bytes after the type are, in hex, 05 00, 14 05 00 and 90
// 01. Shifting byte by byte gives the same layout on any machine.
void WriteFragmentHeader(unsigned char* to, int id, int start, int length)
{
    // The 64-bit header (8-bit type, 16-bit id, 24-bit start, 16-bit length, low bits first), as the
    // bit writer would put it.
    const uint64_t header = uint64_t(kMsgFragment) | uint64_t(uint16_t(id)) << 8 |
                            uint64_t(uint32_t(start) & 0xFFFFFFu) << 24 | uint64_t(uint16_t(length)) << 48;
    for (int k = 0; k < kFragmentHeaderBytes; ++k)
        to[k] = static_cast<unsigned char>(header >> (8 * k));
}

bool ReadFragmentHeader(const unsigned char* datagram, int size, FragmentHeader& header)
{
    if (size < kFragmentHeaderBytes)
        return false;
    uint64_t bits = 0;
    for (int k = 0; k < kFragmentHeaderBytes; ++k)
        bits |= uint64_t(datagram[k]) << (8 * k);
    header.id = int16_t(uint16_t(bits >> 8));
    // Bits 24 to 47 are brought to the top of a 32-bit value and shifted back down, which extends
    // the sign. A field of all ones reads as -1, which HandleFragment refuses.
    header.start = int32_t(uint32_t(bits >> 16) & 0xFFFFFF00u) >> 8;
    header.length = int16_t(uint16_t(bits >> 48));
    return true;
}

// Returns the start offset when the piece was appended, saved or already held, and -1 when it was
// refused. The refusals for bad fields come before the buffer is touched, so a malformed piece
// cannot discard a message in progress.
int NetworkSystem::HandleFragment(FragmentBuffer& buffer, const unsigned char* datagram, int size)
{
    // A datagram shorter than the header carries no piece.
    FragmentHeader header;
    if (!ReadFragmentHeader(datagram, size, header))
        return -1;
    const int id = header.id;
    const int start = header.start;
    const int length = header.length;
    // The payload starts at byte 8; a piece that claims more than it carries, or lies outside the
    // largest message, is refused whole.
    const int carried = size - kFragmentHeaderBytes;
    // A length field with its top bit set reads as negative and fails the first test. Bytes
    // carried beyond the stated length are ignored.
    if (length < 1 || length > kFragmentPayloadBytes || length > carried || start < 0 ||
        start > kMaxReassembledBytes)
        return -1;
    const unsigned char* payload = datagram + kFragmentHeaderBytes;
    if (id != buffer.fragmentId)
    {
        // A new message: its pieces replace the old one's. The id is adopted so that pieces arriving
        // ahead of the first are kept, not lost.
        buffer.Reset();
        buffer.fragmentId = id;
    }
    // The piece that comes next is appended at once. Start 0 is taken this way only while the
    // buffer holds no bytes.
    if (start == buffer.nextStart && (start != 0 || buffer.message.Size() == 0))
    {
        AppendFragment(buffer, payload, id, start, length);
        return start;
    }
    // A piece ahead of its turn is kept once; a repeat is acknowledged with its offset but not
    // stored again.
    for (const auto& saved : buffer.savedFragments)
    {
        if (saved && saved->start == start)
        {
            if (VarSet(m_printFragments))
                LogPrint(FormatString("Already saved frag %d start %d\n", id, start));
            return start;
        }
    }
    if (VarSet(m_printFragments))
        LogPrint(FormatString("Saved frag %d start %d\n", id, start));
    auto saved = std::make_unique<SavedFragment>();
    saved->message.bitPacked = true;
    // The bytes are copied because the datagram belongs to the caller, while a saved piece must
    // outlive this call.
    saved->message.data.assign(payload, payload + length);
    saved->message.bitCount = length * 8;
    saved->start = start;
    saved->length = length;
    // Slots emptied by AppendFragment are filled first. The list grows only when none is free, up
    // to 1048576 / 1300 + 1 = 807 slots.
    for (auto& slot : buffer.savedFragments)
    {
        if (!slot)
        {
            slot = std::move(saved);
            return start;
        }
    }
    if (int(buffer.savedFragments.size()) >= kMaxSavedFragments)
        return -1;
    buffer.savedFragments.push_back(std::move(saved));
    return start;
}

// ---- checks and logs ----

void NetworkSystem::CheckSequence(const NetAddress& sender, int received, int last)
{
    if (!VarSet(m_printPacketLoss))
        return;
    const std::string from = AddressToText(sender);
    if (received < last)
    {
        LogPrint(FormatString("Out of order packet - %d (%s)\n", received, from.c_str()));
        return;
    }
    // Worked out in 64 bits, as the difference of two ints can overflow. After 7, receiving 10
    // gives 2 and logs 8 and 9; receiving 30 gives 22 and logs one line for 8 to 29.
    const int64_t missing = int64_t(received) - int64_t(last) - 1;
    if (missing > kMaxLostPacketLines)
    {
        // A peer may send any number: one line, not millions.
        LogPrint(FormatString("Lost packets - %d to %d (%s)\n", last + 1, received - 1, from.c_str()));
        return;
    }
    // Counted from the repeat itself (missing -1) too: last + 1 would overflow at the largest sequence.
    for (int64_t n = int64_t(last) + 1; n < received; ++n)
        LogPrint(FormatString("Lost packet - %d (%s)\n", int(n), from.c_str()));
}

// Scrambling hides nothing from anyone who looks: the key (the connection id) travels in clear in
// JoinResponse. It only keeps the bytes from reading as plain text; peers must speak it.
bool NetworkSystem::IsScrambledMessageType(int type, const NetAddress& address) const
{
    if (IsLocal(address))
        return false;
    // The listed types travel as they are and every other type is scrambled, so a type added
    // without a case here counts as scrambled.
    switch (type)
    {
    case 0: case 2: case 4: case 5: case 16: case 17: case 18: case 19: return false;
    default: return true;
    }
}

// Level 1 logs only messages of remote peers; from level 2 on, local ones are logged too.
void NetworkSystem::LogMessageName(const std::string& text, const NetAddress& address)
{
    const int level = m_printMessageNames.IsEmpty() ? 0 : m_printMessageNames.GetInt();
    if (level < 1 || (level == 1 && IsLocal(address)))
        return;
    LogPrint(text + "\n");
}

void NetworkSystem::LogCommandLine(const char* prefix, const std::string& line)
{
    if (!m_printMessageNames.IsEmpty() && m_printMessageNames.GetInt() >= 2)
        LogPrint(FormatString("%s - %s\n", prefix, line.c_str()));
}

// ---- addresses ----

NetAddress NetworkSystem::MakeAddress(int port, bool broadcast, bool any)
{
    // Local-only mode wins over both flags, and broadcast wins over any.
    if (m_localOnly)
        return AddressFromText("127.0.0.1", port);
    if (broadcast)
        return AddressFromText("255.255.255.255", port);
    if (any)
        return AddressFromText("0.0.0.0", port);
    return AddressFromText(GetLocalAddressText(), port);
}

NetAddress NetworkSystem::AddressFromText(const std::string& dotted, int port)
{
    NetAddress address;
    address.family = kNetFamilyInternet;
    address.SetHostPort(uint16_t(port));
    in_addr parsed{};
    address.address = inet_pton(AF_INET, dotted.c_str(), &parsed) == 1 ? parsed.s_addr : 0;
    return address;
}

std::string NetworkSystem::AddressToText(const NetAddress& address)
{
    const uint32_t a = ntohl(address.address);
    return FormatString("%u.%u.%u.%u", (a >> 24) & 255u, (a >> 16) & 255u, (a >> 8) & 255u, a & 255u);
}

std::string NetworkSystem::GetLocalAddressText()
{
    const std::string host = GetHostName();
    return host.empty() ? std::string() : ResolveHostName(host);
}

const std::string& NetworkSystem::GetHostAddressText()
{
    // The optional tells "not looked up yet" from "looked up without a result", so a failed lookup
    // is kept too and does not block again.
    if (!m_hostAddressText)
        m_hostAddressText = GetLocalAddressText();
    return *m_hostAddressText;
}

// Writes 48 bits: the four parts in reading order, then the port in host order. ReadAddress takes
// them in the same order, so the two must change together.
void NetworkSystem::WriteAddress(MessageBuffer& message, const NetAddress& address)
{
    const uint32_t a = ntohl(address.address);
    for (int shift = 24; shift >= 0; shift -= 8)
        message.WriteUInt((a >> shift) & 255u, 8);
    message.WriteUInt(address.HostPort(), 16);
}

NetAddress NetworkSystem::ReadAddress(MessageBuffer& message)
{
    int parts[4];
    for (int& part : parts)
        part = int(message.ReadUInt(8) & 255u);
    const int port = int(message.ReadUInt(16) & 65535u);
    // Going through text leaves the byte order to AddressFromText. The family is not part of the
    // written form and comes back as internet.
    return AddressFromText(FormatString("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]), port);
}
