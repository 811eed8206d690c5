#include "net/SequencedCommand.h"

#include "core/MessageBuffer.h"
#include "net/GameProtocol.h"
#include "net/NetAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One direction of a connection: the sender's queue and message counter, the receiver's sequences.
struct Direction
{
    // Queues lines for the next message.
    void Queue(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            queue.Queue(nextSequence, line);
    }
    // The next data message as the sender writes it now; the counter goes up.
    std::pair<int, std::vector<SequencedCommand>> Send()
    {
        return {nextSequence++, queue.Entries()};
    }
    // The four receive steps; the lines that ran.
    std::vector<std::string> Receive(const std::pair<int, std::vector<SequencedCommand>>& message)
    {
        queue.Acknowledge(acknowledgement);
        if (!receiver.Accept(message.first, NetAddress{}))
            return {};
        std::vector<std::string> ran = receiver.New(message.second);
        receiver.Processed(message.first);
        return ran;
    }

    SequencedCommandQueue queue;
    SequencedCommandReceiver receiver;
    int nextSequence = 0;
    int acknowledgement = -1; // what the peer last confirmed
};
} // namespace

TEST(SequencedCommandTest, LinesRunOnceAndInOrderWhateverIsLostRepeatedOrReordered)
{
    Direction d;
    // Two lines queued before one message share its sequence and both run, in order.
    d.Queue({"a", "b"});
    auto m0 = d.Send();
    EXPECT_EQ(m0.second, (std::vector<SequencedCommand>{{0, "a"}, {0, "b"}}));
    EXPECT_EQ(d.Receive(m0), (std::vector<std::string>{"a", "b"}));
    // Never acknowledged: the same entries go out again and run no second time.
    auto m1 = d.Send();
    EXPECT_EQ(m1.second.size(), 2u);
    EXPECT_TRUE(d.Receive(m1).empty());
    // Message 2 is lost, 3 arrives: the lines stamped 2 and 3 run in queue order.
    d.Queue({"c"});
    auto lost = d.Send();
    d.Queue({"d"});
    auto m3 = d.Send();
    EXPECT_EQ(d.Receive(m3), (std::vector<std::string>{"c", "d"}));
    // The lost one turns up late: stale, nothing runs.
    EXPECT_TRUE(d.Receive(lost).empty());
    // A message whose sequence equals the last one taken runs nothing, even a new line.
    auto again = m3;
    again.second.push_back({3, "new"});
    EXPECT_TRUE(d.Receive(again).empty());
    EXPECT_EQ(d.receiver.lastReceived, 3);
    EXPECT_EQ(d.receiver.lastProcessed, 3);

    // The acknowledgement drops every entry up to it, and only those.
    d.acknowledgement = 2;
    d.Queue({"e"});
    d.Receive(d.Send());
    EXPECT_EQ(d.queue.Lines(), (std::vector<std::string>{"d", "e"}));
}

TEST(SequencedCommandTest, TheWireFormReadsBackAndACountBeyondTheDataFailsTheReader)
{
    const std::vector<SequencedCommand> commands = {{7, "useItem 1 2 3 4 0.5 0.5"}, {7, ""}, {70000, "x"}};
    for (bool packed : {true, false})
    {
        MessageBuffer message;
        message.bitPacked = packed;
        WriteCommandList(message, commands);
        WriteCommandList(message, {});
        message.position = 0;
        message.bitPosition = 0;
        NetReader reader(message);
        std::vector<SequencedCommand> got;
        ReadCommandList(reader, got);
        EXPECT_EQ(got, commands);
        ReadCommandList(reader, got);
        EXPECT_TRUE(got.empty()); // the single bool false
        EXPECT_TRUE(reader.ok());
    }

    struct Case
    {
        const char* what;
        int count;
        int entries; // written in full
        bool cutString;
    };
    for (const Case& c : {Case{"a count above the bits left", 4000, 1, false}, Case{"a negative count", -1, 0, false},
                          Case{"a count above the cap", kMaxCommandsPerMessage + 1, 0, false},
                          Case{"a line without its end", 1, 0, true}})
    {
        MessageBuffer message;
        message.bitPacked = true;
        message.WriteBool(true);
        message.WriteInt(c.count);
        for (int i = 0; i < c.entries; ++i)
        {
            message.WriteInt(i);
            message.WriteString("line");
        }
        if (c.cutString)
        {
            message.WriteInt(1);
            message.WriteUInt('a', 8); // no terminator
        }
        message.position = 0;
        message.bitPosition = 0;
        NetReader reader(message);
        std::vector<SequencedCommand> got;
        ReadCommandList(reader, got);
        EXPECT_FALSE(reader.ok()) << c.what;
        EXPECT_TRUE(got.empty()) << c.what;
    }
}
