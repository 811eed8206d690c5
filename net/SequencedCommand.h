// The reliable command queues of a connection. Text command lines travel in every data message until
// the peer acknowledges them; the receiver runs each one once, in order, by the sequence number of the
// data message that first carried it.
#pragma once

#include <string>
#include <vector>

class MessageBuffer;
class NetReader;
struct NetAddress;

// sequence: the sender's outgoing data-message sequence when the line was queued (the sequence of the
// first message that carries it). Several lines may share one; they keep their queue order.
struct SequencedCommand
{
    int sequence = 0;
    std::string line;
    bool operator==(const SequencedCommand&) const = default;
};

// Commands of one message: far above what a message carries between two acknowledgements, low enough
// that a count read from a peer cannot make us reserve much.
constexpr int kMaxCommandsPerMessage = 4096;

// Wire form: bool any; when true, int32 count, then count entries of {int32 sequence, string line}.
// The reader bounds the count by the bits left; a read past the end fails the reader.
void WriteCommandList(MessageBuffer& message, const std::vector<SequencedCommand>& commands);
void ReadCommandList(NetReader& reader, std::vector<SequencedCommand>& commands);

// The sender's side: every line not yet acknowledged, in queuing order. No cap: a line stays until the
// peer confirms a message that carried it.
class SequencedCommandQueue
{
public:
    void Queue(int sequence, const std::string& line) { m_entries.push_back({sequence, line}); }
    // Drops every entry whose sequence is not above the acknowledgement.
    void Acknowledge(int acknowledgement);
    const std::vector<SequencedCommand>& Entries() const { return m_entries; }
    std::vector<std::string> Lines() const;
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<SequencedCommand> m_entries;
};

// The receiver's side: the newest data message taken and the newest whose commands ran (both -1 at
// the start of a connection). A data message is received in four steps: the acknowledgement goes to
// the sender's own queue first, even for a stale message; Accept; the New lines run; Processed.
class SequencedCommandReceiver
{
public:
    // Logs gaps (with "n_printPacketLoss"); false when the message is not newer than the last one
    // taken: its rest is ignored, commands included. Otherwise it becomes the last one taken.
    bool Accept(int sequence, const NetAddress& sender);
    // The lines of entries newer than the last processed message, in list order.
    std::vector<std::string> New(const std::vector<SequencedCommand>& commands) const;
    // After the message has been handled completely.
    void Processed(int sequence) { lastProcessed = sequence; }
    void Reset() { lastReceived = lastProcessed = -1; }

    int lastReceived = -1;
    int lastProcessed = -1;
};
