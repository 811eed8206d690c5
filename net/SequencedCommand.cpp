/*
 * Carries text commands in repeated messages and sorts out the repeats. The sender's queue is
 * written as a list and shrinks when Acknowledge drops what the peer has. On the other side Accept
 * first rejects stale messages, then New picks the lines above lastProcessed, and that mark moves
 * through Processed once the lines have run.
 */
#include "net/SequencedCommand.h"

#include "core/MessageBuffer.h"
#include "net/GameProtocol.h"
#include "net/NetworkSystem.h"

#include <algorithm>

void WriteCommandList(MessageBuffer& message, const std::vector<SequencedCommand>& commands)
{
    message.WriteBool(!commands.empty());
    if (commands.empty())
        return;
    message.WriteInt(int(commands.size()));
    for (const SequencedCommand& command : commands)
    {
        message.WriteInt(command.sequence);
        message.WriteString(command.line);
    }
}

void ReadCommandList(NetReader& reader, std::vector<SequencedCommand>& commands)
{
    commands.clear();
    if (!reader.Bool())
        return;
    // An entry takes at least a sequence (17 bits packed, 32 in byte mode) and a terminator.
    const int64_t entryBits = reader.Buffer().bitPacked ? 17 + 8 : 32 + 8;
    const int count = reader.Count(kMaxCommandsPerMessage);
    // A short message cannot claim many entries: 10 packed ones need at least 250 bits left.
    if (int64_t(count) * entryBits > reader.Buffer().RemainingBits())
    {
        reader.Fail();
        return;
    }
    for (int i = 0; i < count && reader.ok(); ++i)
    {
        SequencedCommand command;
        command.sequence = reader.Int();
        command.line = reader.String();
        // An entry cut off by the end of the data is dropped; those before it stay in the list.
        if (reader.ok())
            commands.push_back(std::move(command));
    }
}

void SequencedCommandQueue::Acknowledge(int acknowledgement)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [acknowledgement](const SequencedCommand& c) { return c.sequence <= acknowledgement; }),
                    m_entries.end());
}

std::vector<std::string> SequencedCommandQueue::Lines() const
{
    std::vector<std::string> lines;
    for (const SequencedCommand& command : m_entries)
        lines.push_back(command.line);
    return lines;
}

bool SequencedCommandReceiver::Accept(int sequence, const NetAddress& sender)
{
    // The gap check compares with the previous lastReceived, so it has to come before the update.
    if (g_networkSystem)
        g_networkSystem->CheckSequence(sender, sequence, lastReceived);
    if (sequence <= lastReceived)
        return false;
    lastReceived = sequence;
    return true;
}

std::vector<std::string> SequencedCommandReceiver::New(const std::vector<SequencedCommand>& commands) const
{
    std::vector<std::string> lines;
    // With lastProcessed at 7, a list of 6, 7, 8, 8 gives the two lines of 8.
    for (const SequencedCommand& command : commands)
        if (command.sequence > lastProcessed)
            lines.push_back(command.line);
    return lines;
}
