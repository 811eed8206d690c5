// The one transport of the process: UDP datagrams between endpoints, or the in-process loopback queue
// when server host and client share the process. On top of plain datagrams: a delayed-send queue that
// spaces the pieces of large messages, fragmentation and reassembly, the scrambling rule, sequence-gap
// reports, loss and duplicate switches for testing, traffic rates and the address utilities.
//
// The desktop part (platform/SdlNetworkSystem) supplies the socket calls; everything else is here.
#pragma once

#include "core/GameTime.h"
#include "core/MessageBuffer.h"
#include "core/UserVar.h"
#include "net/NetAddress.h"

#include <cstdint>
#include <vector>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

class FragmentBuffer;

constexpr int kServerPort = 26504;
constexpr int kClientPort = 26503;
constexpr int kMasterClientPort = 26505;
constexpr int kMasterServerPort = 26509;
// A port user var outside this range falls back to its default: below are the system's own ports.
constexpr int kMinUserPort = 1000;
constexpr int kMaxUserPort = 65535; // the highest UDP port

// A piece stays at or below this many payload bytes (plus the 8-byte header) so that datagrams cross
// common links without IP fragmentation.
constexpr int kFragmentPayloadBytes = 1300;
constexpr int kFragmentHeaderBytes = 8;
// A piece's header fields as the bit reader gives them (signed, low bits first).
struct FragmentHeader
{
    int id = 0;
    int start = 0; // 24 bits, sign-extended
    int length = 0;
};
// The 8 header bytes of a piece.
void WriteFragmentHeader(unsigned char* to, int id, int start, int length);
// False when the datagram is shorter than the header.
bool ReadFragmentHeader(const unsigned char* datagram, int size, FragmentHeader& header);
// The largest message reassembled from pieces: far above any real message (a world description, a
// full server data), low enough that a peer cannot make us hold more.
constexpr int kMaxReassembledBytes = 1 << 20;
// Pieces kept while they wait for their turn: enough for the largest message.
constexpr int kMaxSavedFragments = kMaxReassembledBytes / kFragmentPayloadBytes + 1;
// One datagram read by one receive call.
constexpr int kMaxDatagramBytes = 65535;
// Sequence gaps up to this many numbers are logged one line per number, larger ones as one line.
constexpr int kMaxLostPacketLines = 16;

struct LoopbackMessage
{
    MessageBuffer message;
    int destinationPort = 0; // host byte order
    NetAddress sender;       // the sending socket's local address
};

struct DelayedMessage
{
    MessageBuffer message; // empty for a piece of a datagram message, which is sent from its store
    std::shared_ptr<MessageBytes> pieces;
    int pieceStart = 0;
    int pieceLength = 0;
    int pieceId = 0;
    int port = 0; // the sending socket's port (host byte order)
    NetAddress destination;
    GameTime due;
};

class NetworkSystem
{
public:
    NetworkSystem() = default;
    virtual ~NetworkSystem() = default;
    NetworkSystem(const NetworkSystem&) = delete;
    NetworkSystem& operator=(const NetworkSystem&) = delete;

    // The platform part. StartPlatform and StopPlatform start and stop the socket service; CloseSocket
    // shuts down sending and closes the socket.
    virtual bool StartPlatform() = 0;
    virtual void StopPlatform() = 0;
    virtual void CloseSocket(NetSocket& socket) = 0;
    // A non-blocking UDP socket bound to local (port 0: any free port), allowed to broadcast; on success
    // socket.local holds the address it is bound to. False when the socket cannot be made.
    virtual bool OpenPlatformSocket(NetSocket& socket, const NetAddress& local);
    virtual bool SendDatagram(const NetSocket& socket, const NetAddress& to, const unsigned char* bytes,
                              int length);
    // One waiting datagram into buffer (at most capacity bytes): its length, 0 when none waits, -1 on error.
    virtual int ReceiveDatagram(const NetSocket& socket, unsigned char* buffer, int capacity, NetAddress& from);
    // Dotted text of the name's first IPv4 address; "" when it does not resolve.
    virtual std::string ResolveHostName(const std::string& hostName);
    // The machine's own host name; "" when not available.
    virtual std::string GetHostName();

    // Registers the network user vars.
    void Init();
    // Starts networking once; in local-only mode no platform start is needed.
    void Start();
    // Stops the socket service when it was started; the shell calls it before deleting the system.
    void Stop();

    // Makes and binds the endpoint's UDP socket (outside local-only mode), then discards what waits on the
    // loopback queue for its port. A socket that cannot be made is fatal, unless the caller takes the
    // failure (its reason in failure): then false, and the caller tells the player.
    bool OpenSocket(NetSocket& socket, const NetAddress& local, std::string* failure = nullptr);
    // Why the last platform socket could not be made ("Address already in use"); set by the platform.
    std::string m_lastSocketError;

    // Sends now (delay 0) or queues for delay ms later. True when sent, queued or dropped by the loss
    // switch; false for an empty message or a send error.
    bool Send(int delayMs, const NetAddress& destination, const NetSocket& socket, const MessageBuffer& message);
    // Sends the first due delayed message of the socket's port, if any (at most one per call).
    void SendDueDelayed(const NetSocket& socket);
    // The first loopback message for the socket, else (outside local-only mode) one datagram. out is empty
    // when nothing was waiting.
    void Receive(const NetSocket& socket, MessageBuffer& out, NetAddress& sender);
    // Sends the socket's first due delayed message, then hands every waiting message to handle.
    // Hands every waiting message to handle, at most maxMessages of them (below 0: no limit; the rest
    // wait for the next call). Returns how many were handled.
    int ReceiveAll(const NetSocket& socket, const std::function<void(const NetAddress&, MessageBuffer&)>& handle,
                   int maxMessages = -1);
    // A game message to a peer: scrambled with the connection id when its type asks for it, in pieces
    // past 1300 bytes off a local link. False for an empty message or a failed send.
    bool SendToPeer(const NetSocket& socket, const NetAddress& peer, uint32_t connectionId, MessageBuffer& message,
                    int fragmentDelayMs = 0);
    bool HasLoopbackMessage(const NetSocket& socket) const;
    void DiscardLoopback(const NetSocket& socket);

    // Cuts a message into type-16 pieces of at most 1300 bytes, the first sent now and each further one
    // delayMs later than the one before (0: 10 ms). False when a piece failed to send. Off a local
    // link the pieces take the message's bytes along instead of a copy: the message is left empty
    // (LastPieces holds what went), its storage kept for the caller's next message.
    bool SendFragments(const NetSocket& socket, const NetAddress& destination, MessageBuffer& message,
                       int delayMs);
    // The bytes of the last message cut off a local link, as they went (scrambled, with the zero byte a
    // message of whole pieces gets); null before any.
    const MessageBytes* LastPieces() const { return m_pieceStore.get(); }
    // The traffic of the last counted second, in bytes per second.
    float ClientToServerRate() const { return m_clientToServerRate; }
    float ServerToClientRate() const { return m_serverToClientRate; }
    // Takes one piece (its type byte already read) into the buffer; returns its start offset, or -1 when
    // the piece was refused. buffer.complete tells when the message is whole.
    int HandleFragment(FragmentBuffer& buffer, MessageBuffer& piece);
    // The same for a whole datagram of that many bytes (its type byte included).
    int HandleFragment(FragmentBuffer& buffer, const unsigned char* datagram, int size);
    // Logs gaps and out-of-order numbers (with "n_printPacketLoss" set); the caller decides.
    void CheckSequence(const NetAddress& sender, int received, int last);
    bool IsScrambledMessageType(int type, const NetAddress& address) const;
    // The one log call behind every "SS - ", "SR - ", "CS - " and "CR - " line.
    void LogMessageName(const std::string& text, const NetAddress& address);
    // A command line run from the network ("SR - %s", "CR - %s"), logged at "n_printMessageNames" 2.
    void LogCommandLine(const char* prefix, const std::string& line);
    bool IsLocal(const NetAddress& address) const { return m_localOnly || address.IsLoopbackFamily(); }

    // Address utilities.
    NetAddress MakeAddress(int port, bool broadcast, bool any);
    static NetAddress AddressFromText(const std::string& dotted, int port);
    static std::string AddressToText(const NetAddress& address);
    std::string GetLocalAddressText();
    // The address of this computer's host name, looked up once and kept (a lookup may block for
    // seconds, and the network screens ask every frame); empty when the host name cannot be read.
    const std::string& GetHostAddressText();
    static void WriteAddress(MessageBuffer& message, const NetAddress& address);
    static NetAddress ReadAddress(MessageBuffer& message);

    // The port user vars, each with its default when unset or outside 1000..100000.
    int ServerPort() const;
    int ClientPort() const;
    int MasterClientPort() const;

    // The next SendFragments uses this id once (a saved message sent again keeps its pieces' id).
    void ForceFragmentId(int id) { m_forcedFragmentId = id; }
    // The client's Connect resend steps the counter back so the server goes on assembling one message.
    void StepFragmentCounterBack() { --m_fragmentCounter; }
    int LastFragmentId() const { return m_lastFragmentId; }
    // Pieces of that id for the destination still wait in the delayed queue.
    bool HasDelayedPieces(const NetSocket& socket, const NetAddress& destination, int id) const;

    bool m_ready = false;
    bool m_platformStarted = false; // Start attempted the platform start
    bool m_started = false;         // the platform start succeeded
    bool m_localOnly = true;
    std::vector<LoopbackMessage> m_loopback; // in sending order; a vector keeps its storage
    std::list<DelayedMessage> m_delayed;
    GameTime m_trafficClock;
    GameTime m_trafficSecondEnd; // a second after the traffic clock (or earlier): before it, only counts
    float m_clientToServerRate = 0.0f; // bytes per second
    uint32_t m_clientToServerBytes = 0;
    float m_serverToClientRate = 0.0f;
    uint32_t m_serverToClientBytes = 0;

    UserVarRef m_simulatePacketLoss;
    UserVarRef m_simulateDuplicateMessages;
    UserVarRef m_printMessageLengths;
    UserVarRef m_printMessageNames;
    UserVarRef m_printFragments;
    UserVarRef m_printPacketLoss;
    UserVarRef m_portServer;
    UserVarRef m_portClient;
    UserVarRef m_portMSClient;

private:
    std::optional<std::string> m_hostAddressText;
    bool SendNow(const NetAddress& destination, const NetSocket& socket, const MessageBuffer& message);
    // The loss and duplicate switches, the send (the message's own path when given, else the bytes as
    // a datagram), the length line and the traffic count.
    bool SendChecked(const NetAddress& destination, const NetSocket& socket, const MessageBuffer* message,
                     const unsigned char* bytes, int size, const GameTime* now = nullptr);
    // One piece of a message cut in its store (the message's bytes, from offset 0).
    bool SendPiece(const NetSocket& socket, const NetAddress& destination, MessageBytes& store, int start, int length,
                   int id, const GameTime& now);
    std::shared_ptr<MessageBytes> m_pieceStore; // the last datagram message cut
    // The first piece's datagram: no bytes lie before its payload to take its header.
    unsigned char m_firstPieceBytes[kFragmentHeaderBytes + kFragmentPayloadBytes] = {};
    // now: the caller's clock reading, when it has one (a queue of pieces sends many at one time).
    void CountTraffic(int port, int bytes, const GameTime* now = nullptr);
    static GameTime Now();
    void AppendFragment(FragmentBuffer& buffer, const unsigned char* payload, int id, int start, int length);
    int PortOf(const UserVarRef& var, int fallback) const;

    // Nodes of sent pieces, kept with their byte storage so that cutting a message allocates nothing
    // once warm; the cap (a 64 KiB message's pieces and more) bounds what is kept.
    static constexpr int kMaxSparePieces = 64;
    std::list<DelayedMessage> m_spareDelayed;
    std::list<DelayedMessage> m_firstPiece; // the piece sent at once, kept for the next message
    // Byte storage of received messages, for the next loopback copies and receives: local play
    // passes messages every frame without taking memory from the heap once warm.
    static constexpr size_t kMaxSpareStorage = 16;
    std::vector<MessageBytes> m_spareStorage;
    MessageBytes TakeStorage();
    void KeepStorage(MessageBytes&& storage);
    int m_fragmentCounter = 0;
    int m_forcedFragmentId = -1;
    int m_lastFragmentId = -1;
};

extern NetworkSystem* g_networkSystem;
