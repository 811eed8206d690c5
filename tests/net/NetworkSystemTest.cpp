/*
 * Exercises NetworkSystem without real sockets or real time: datagrams land in an in-memory wire
 * or a loopback queue, and a test clock releases the delayed ones. A message is cut into pieces by
 * SendFragments, let out by SendDueDelayed as the clock steps, then fed by hand to HandleFragment,
 * which gathers the pieces in a FragmentBuffer. Feeding by hand lets a test reorder, repeat, drop
 * or interleave pieces. The remaining tests cover loopback delivery, simulated loss and delay,
 * sequence logging, address and port handling, send errors and traffic rates. Tests that check log
 * lines first switch the matching variable on where there is one, then call Mark so that earlier
 * lines do not count.
 */
#include "net/NetworkSystem.h"

#include "core/FragmentBuffer.h"
#include "core/Memory.h"
#include "net/GameProtocol.h"
#include "support/NetTestSupport.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace
{
// The byte pattern repeats only after 256 bytes, and 1300 is not a multiple of 256, so
// neighbouring full pieces differ. Bytes 0 and 1300 are 3 and 143, for instance, so pieces joined
// in the wrong order fail the comparison with the original.
MessageBuffer MessageOfSize(int size)
{
    MessageBuffer message;
    message.bitPacked = true;
    for (int i = 0; i < size; ++i)
        message.WriteUInt(uint32_t((i * 7 + 3) & 255), 8);
    return message;
}

// A network endpoint pair on the in-memory wire: a sender at port 26503 and a receiver at 26504.
struct WirePair : NetEnvironment
{
    WirePair()
    {
        // The pair has to use the wire, so local-only mode goes off before the sockets are opened.
        // The tests that read m_loopback leave this setting as it is.
        net.m_localOnly = false;
        net.Start();
        net.OpenSocket(sender, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
        net.OpenSocket(receiver, NetworkSystem::AddressFromText("127.0.0.1", kServerPort));
        to = receiver.local;
    }

    // Sends the message in pieces, releasing every delayed piece by stepping the clock.
    void SendInPieces(MessageBuffer& message)
    {
        // A failed ASSERT returns from this helper only, not from the test that called it, so
        // callers still check the wire or the buffer themselves.
        ASSERT_TRUE(net.SendFragments(sender, to, message, 0));
        // SendDueDelayed lets out at most one message per call for a socket, so the loop needs at
        // least one step per waiting piece. The limit of 4000 steps of 0.01 s ends the loop after
        // 40 s of test time if a piece never falls due.
        for (int i = 0; i < 4000 && !net.m_delayed.empty(); ++i)
        {
            timer.Advance(0.01f);
            net.SendDueDelayed(sender);
        }
    }

    // Feeds every waiting piece to the buffer in the given order of arrival (indices into the wire).
    void Deliver(FragmentBuffer& buffer, const std::vector<int>& order)
    {
        // The wire is copied and emptied first, so the indices in the order stay fixed while
        // pieces are handled. An index may appear twice to act as a duplicate, and a piece whose
        // index is left out is lost for good.
        std::vector<WireDatagram> pieces(net.wire.begin(), net.wire.end());
        net.wire.clear();
        for (int i : order)
        {
            MessageBuffer piece;
            piece.data = pieces[size_t(i)].bytes;
            // This read is needed as well as checked: it moves the piece past its type, and this
            // form of HandleFragment expects to start at the fragment header. The form taking a
            // pointer and a length is given the whole datagram instead.
            ASSERT_EQ(ReadMessageType(piece), kMsgFragment);
            net.HandleFragment(buffer, piece);
        }
    }

    NetSocket sender;
    NetSocket receiver;
    NetAddress to;
};

// Works on payload lengths, taking the fixed fragment header off each datagram, so that the
// expected values can be written as plain cut sizes.
std::vector<int> PieceLengths(const std::vector<WireDatagram>& sent)
{
    std::vector<int> lengths;
    for (const WireDatagram& d : sent)
        lengths.push_back(int(d.bytes.size()) - kFragmentHeaderBytes);
    return lengths;
}
} // namespace

// A message whose size is a multiple of 1300 gets one extra byte, so its last piece is still a
// short one. Sizes 1300 and 1301 therefore both travel as 1300 and 1 and both come out as 1301
// bytes: the receiver cannot tell them apart and has to tolerate a trailing byte.
TEST(NetworkSystemTest, FragmentsCutAtFullPiecesAndPadAMessageEndingOnOne)
{
    struct Case
    {
        int size;
        std::vector<int> pieces;
        int reassembled;
    };
    for (const Case& c : {Case{1300, {1300, 1}, 1301}, Case{1301, {1300, 1}, 1301},
                          Case{2600, {1300, 1300, 1}, 2601}, Case{10, {10}, 10}})
    {
        WirePair pair;
        MessageBuffer message = MessageOfSize(c.size);
        // The copy must be made before sending, because SendFragments takes the bytes out of the
        // message.
        const std::vector<unsigned char> original = message.data;
        pair.SendInPieces(message);
        EXPECT_EQ(PieceLengths(pair.net.sent), c.pieces) << c.size;
        FragmentBuffer buffer;
        std::vector<int> order(pair.net.wire.size());
        std::iota(order.begin(), order.end(), 0);
        pair.Deliver(buffer, order);
        ASSERT_TRUE(buffer.complete) << c.size;
        // This has to hold before the comparison below, which walks the original's length through
        // the received data and would run past its end if that were shorter. It also leaves the
        // padding byte out of the comparison.
        ASSERT_EQ(buffer.message.Size(), c.reassembled);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), buffer.message.data.begin()));
        if (c.reassembled > c.size)
        {
            EXPECT_EQ(buffer.message.data.back(), 0);
        }
    }
}

TEST(NetworkSystemTest, PiecesOutOfOrderCompleteAndDuplicatesChangeNothing)
{
    WirePair pair;
    pair.net.m_printFragments.SetString("1");
    MessageBuffer message = MessageOfSize(2600);
    const std::vector<unsigned char> original = message.data;
    pair.SendInPieces(message);
    ASSERT_EQ(pair.net.wire.size(), 3u);
    // Deliver empties the wire, so the copy keeps the last piece for handing over separately
    // further down.
    const std::vector<WireDatagram> copy(pair.net.wire.begin(), pair.net.wire.end());
    // 1300 first (a new id: adopted and saved), then 1300 again, then 0 and 2600.
    pair.net.wire.push_back(copy[1]);
    FragmentBuffer buffer;
    pair.Mark();
    pair.Deliver(buffer, {1, 3, 0});
    EXPECT_TRUE(pair.LoggedLine("Already saved frag 0 start 1300"));
    EXPECT_FALSE(buffer.complete);
    // Piece 0 moves the expected start to 1300, and the piece saved earlier for 1300 is then
    // joined at once, which moves it on to 2600. The duplicate added nothing.
    EXPECT_EQ(buffer.nextStart, 2600);
    MessageBuffer last;
    last.data = copy[2].bytes;
    ReadMessageType(last);
    // An accepted piece returns its own start offset, here 2600, while a refused one returns -1.
    EXPECT_EQ(pair.net.HandleFragment(buffer, last), 2600);
    ASSERT_TRUE(buffer.complete);
    EXPECT_EQ(buffer.message.Size(), 2601);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), buffer.message.data.begin()));
    EXPECT_TRUE(pair.LoggedLine("Frag cleared"));
}

// The pieces take the message's bytes along: the caller's message is left empty, LastPieces holds
// what went, and a message cut while the pieces of an earlier one still wait leaves those whole (two
// connections, each with its own reassembly buffer, receive them).
TEST(NetworkSystemTest, PiecesTakeTheMessageAndTwoMessagesInFlightKeepTheirBytes)
{
    WirePair pair;
    MessageBuffer first = MessageOfSize(4000);
    MessageBuffer second;
    second.bitPacked = true;
    // A different pattern from MessageOfSize, so bytes leaking from one message into the other
    // would show up in the final comparison.
    for (int i = 0; i < 3000; ++i)
        second.WriteUInt(uint32_t((i * 13 + 1) & 255), 8);
    const std::vector<unsigned char> firstBytes = first.data;
    const std::vector<unsigned char> secondBytes = second.data;
    ASSERT_TRUE(pair.net.SendFragments(pair.sender, pair.to, first, 0));
    EXPECT_EQ(first.Size(), 0) << "the pieces took the bytes";
    EXPECT_TRUE(first.bitPacked);
    // The clock has not moved since the first message was cut, so its delayed pieces are still
    // queued while this one takes new storage. LastPieces then refers to this second message.
    ASSERT_TRUE(pair.net.SendFragments(pair.sender, pair.to, second, 0));
    ASSERT_NE(pair.net.LastPieces(), nullptr);
    EXPECT_EQ(std::vector<unsigned char>(*pair.net.LastPieces()), secondBytes);
    for (int i = 0; i < 100 && !pair.net.m_delayed.empty(); ++i)
    {
        pair.timer.Advance(0.01f);
        pair.net.SendDueDelayed(pair.sender);
    }
    FragmentBuffer buffers[2]; // one per receiving connection
    for (const WireDatagram& datagram : pair.net.wire)
    {
        FragmentHeader header;
        ASSERT_TRUE(ReadFragmentHeader(datagram.bytes.data(), int(datagram.bytes.size()), header));
        // The id is used as an index into the two buffers, so it must be checked first. A fresh
        // NetworkSystem numbers its fragmented messages from 0, which gives 0 and 1 here.
        ASSERT_TRUE(header.id == 0 || header.id == 1);
        pair.net.HandleFragment(buffers[header.id], datagram.bytes.data(), int(datagram.bytes.size()));
    }
    ASSERT_TRUE(buffers[0].complete && buffers[1].complete);
    EXPECT_EQ(std::vector<unsigned char>(buffers[0].message.data), firstBytes);
    EXPECT_EQ(std::vector<unsigned char>(buffers[1].message.data), secondBytes);
}

// One connection's one buffer, fed the pieces of two sendings of a message interleaved (as a repeated
// answer and a duplicating link bring them): under one id it completes once, with the message's bytes;
// under two ids each piece wipes the other sending's, and nothing completes.
TEST(NetworkSystemTest, InterleavedSendingsCompleteOnlyUnderOneId)
{
    for (bool sameId : {true, false})
    {
        SCOPED_TRACE(sameId ? "one id" : "two ids");
        WirePair pair;
        MessageBuffer first = MessageOfSize(2700);
        MessageBuffer second = MessageOfSize(2700);
        const std::vector<unsigned char> original = first.data;
        pair.SendInPieces(first);
        // The id must be forced between the two sendings, since the second would otherwise go out
        // under a new one.
        if (sameId)
            pair.net.ForceFragmentId(pair.net.LastFragmentId());
        pair.SendInPieces(second);
        // Each 2700-byte message is cut into 1300, 1300 and 100, so indices 0 to 2 are the first
        // sending and 3 to 5 the second.
        ASSERT_EQ(pair.net.wire.size(), 6u);
        FragmentBuffer buffer;
        int completed = 0;
        std::vector<unsigned char> bytes;
        std::vector<WireDatagram> pieces(pair.net.wire.begin(), pair.net.wire.end());
        // Under one id, 0 and 1 are taken, 3 and 4 are duplicates, and 5 completes the message.
        // After the reset, 2 is only saved, as its start 2600 lies beyond an empty buffer. Under
        // two ids, 4 and 5 belong together and arrive in a row, but their opening piece 3 was
        // wiped when 1 arrived, so the message still lacks its start.
        for (int i : {0, 3, 1, 4, 5, 2})
        {
            // As a dispatcher does: a whole message is taken and the buffer starts again.
            const WireDatagram& piece = pieces[size_t(i)];
            pair.net.HandleFragment(buffer, piece.bytes.data(), int(piece.bytes.size()));
            if (buffer.complete)
            {
                ++completed;
                bytes = std::vector<unsigned char>(buffer.message.data);
                buffer.Reset();
            }
        }
        EXPECT_EQ(completed, sameId ? 1 : 0);
        if (sameId)
        {
            EXPECT_EQ(bytes, original);
        }
    }
}

// The first message is cut into 1300 and 700, the second is a single piece of 500, so index 2 is
// the whole second message. It arrives while the first is half done; the buffer drops what it had,
// adopts id 1 and completes. Index 1 is never delivered.
TEST(NetworkSystemTest, APieceOfANewIdReplacesTheOldMessage)
{
    WirePair pair;
    MessageBuffer first = MessageOfSize(2000);
    MessageBuffer second = MessageOfSize(500);
    pair.SendInPieces(first);
    pair.SendInPieces(second);
    FragmentBuffer buffer;
    pair.Deliver(buffer, {0, 2});
    ASSERT_TRUE(buffer.complete);
    EXPECT_EQ(buffer.fragmentId, 1);
    EXPECT_EQ(buffer.message.Size(), 500);
}

TEST(NetworkSystemTest, PiecesWithImpossibleLengthsOrStartsAreRefusedUnread)
{
    NetEnvironment env;
    struct Case
    {
        int start;
        int length;
        int carried; // payload bytes actually in the datagram
    };
    // The cases are an empty piece, one byte more than a full piece, a negative length, a length
    // claiming 200 bytes where 100 follow, a negative start, and a start beyond the reassembly
    // limit.
    for (const Case& c : {Case{0, 0, 10}, Case{0, 1301, 1301}, Case{0, -1, 10}, Case{0, 200, 100},
                          Case{-5, 10, 10}, Case{kMaxReassembledBytes + 1, 10, 10}})
    {
        MessageBuffer piece;
        BeginMessage(piece, kMsgFragment);
        // The fields follow the fragment header's order and widths: id in 16 bits, start in 24,
        // length in 16.
        piece.WriteInt(4, 16);
        piece.WriteInt(c.start, 24);
        piece.WriteInt(c.length, 16);
        for (int i = 0; i < c.carried; ++i)
            piece.WriteUInt(9, 8);
        ReadMessageType(piece);
        FragmentBuffer buffer;
        EXPECT_EQ(env.net.HandleFragment(buffer, piece), -1) << c.start << " " << c.length;
        EXPECT_EQ(buffer.message.Size(), 0);
        // A refusal must leave no trace: the piece is neither joined nor saved for later.
        EXPECT_TRUE(buffer.savedFragments.empty());
    }
    // A header cut short.
    MessageBuffer stub;
    BeginMessage(stub, kMsgFragment);
    stub.WriteInt(1, 16);
    ReadMessageType(stub);
    FragmentBuffer buffer;
    EXPECT_EQ(env.net.HandleFragment(buffer, stub), -1);
}

TEST(NetworkSystemTest, SavedPiecesAreCapped)
{
    NetEnvironment env;
    FragmentBuffer buffer;
    int accepted = 0;
    // Counting from 1 means that no piece starts at 0, and with one payload byte each and starts
    // 100 apart none can follow another. Every accepted piece therefore has to be saved, until the
    // cap is reached.
    for (int i = 1; i <= kMaxSavedFragments + 10; ++i)
    {
        MessageBuffer piece;
        BeginMessage(piece, kMsgFragment);
        piece.WriteInt(2, 16);
        piece.WriteInt(i * 100, 24);
        piece.WriteInt(1, 16);
        piece.WriteUInt(0, 8);
        ReadMessageType(piece);
        if (env.net.HandleFragment(buffer, piece) >= 0)
            ++accepted;
    }
    EXPECT_EQ(int(buffer.savedFragments.size()), kMaxSavedFragments);
    EXPECT_LE(accepted, kMaxSavedFragments + 1);
}

TEST(NetworkSystemTest, LoopbackGoesToThePortInOrderAndMarksTheSender)
{
    NetEnvironment env;
    env.net.Start();
    EXPECT_TRUE(env.net.m_ready);
    NetSocket client, server;
    env.net.OpenSocket(client, env.net.MakeAddress(kClientPort, false, false));
    env.net.OpenSocket(server, env.net.MakeAddress(kServerPort, false, false));
    EXPECT_EQ(NetworkSystem::AddressToText(client.local), "127.0.0.1");
    for (int i = 0; i < 3; ++i)
    {
        MessageBuffer m;
        WriteShortMessage(m, kMsgAlive, uint32_t(i));
        EXPECT_TRUE(env.net.Send(0, server.local, client, m));
    }
    MessageBuffer nothing;
    // An empty message is refused with false and queues nothing, which the last check of this test
    // relies on.
    EXPECT_FALSE(env.net.Send(0, server.local, client, nothing));
    NetAddress from;
    MessageBuffer got;
    // Both sockets draw on the same loopback queue, so the client asks first, while three messages
    // wait for the server's port. It gets none of them, and a size of 0 is how Receive reports
    // that nothing was there.
    env.net.Receive(client, got, from);
    EXPECT_EQ(got.Size(), 0);
    for (uint32_t i = 0; i < 3; ++i)
    {
        env.net.Receive(server, got, from);
        ASSERT_EQ(ReadMessageType(got), kMsgAlive);
        NetReader reader(got);
        EXPECT_EQ(ReadShortMessage(reader), i);
        EXPECT_EQ(from.family, kNetFamilyLoopback);
        EXPECT_EQ(from.HostPort(), kClientPort);
    }
    EXPECT_FALSE(env.net.HasLoopbackMessage(server));
}

// Local play passes a message each way every frame: once the first have gone round, sending and
// receiving them reuses the storage of those before and takes nothing from the heap.
TEST(NetworkSystemTest, SteadyLoopbackMessagesReuseTheirStorage)
{
    NetEnvironment env;
    env.net.Start();
    NetSocket client, server;
    env.net.OpenSocket(client, env.net.MakeAddress(kClientPort, false, false));
    env.net.OpenSocket(server, env.net.MakeAddress(kServerPort, false, false));
    MessageBuffer m;
    std::vector<uint32_t> received;
    // Room for more than the 80 values to come, so that push_back does not allocate inside the
    // measured frames and spoil the count.
    received.reserve(128);
    auto handle = [&](const NetAddress&, MessageBuffer& message)
    {
        ReadMessageType(message);
        NetReader reader(message);
        received.push_back(ReadShortMessage(reader));
    };
    // The std::function is built once, ahead of the loop. Passing the lambda itself would build a
    // new one on each call, which may allocate.
    std::function<void(const NetAddress&, MessageBuffer&)> handler = handle;
    int64_t before = 0;
    for (uint32_t frame = 0; frame < 40; ++frame)
    {
        // Frames 0 to 7 warm up the storage; the allocation count is compared over frames 8 to 39
        // only.
        if (frame == 8)
            before = MemoryStats_ThreadAllocations();
        WriteShortMessage(m, kMsgAlive, frame);
        ASSERT_TRUE(env.net.Send(0, server.local, client, m));
        ASSERT_TRUE(env.net.Send(0, client.local, server, m));
        EXPECT_EQ(env.net.ReceiveAll(server, handler), 1);
        EXPECT_EQ(env.net.ReceiveAll(client, handler), 1);
    }
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);
    ASSERT_EQ(received.size(), 80u);
    // Each frame adds its number twice, once from the server and once from the client, so entries
    // 78 and 79 both hold 39.
    for (uint32_t i = 0; i < 80; ++i)
        EXPECT_EQ(received[i], i / 2) << i; // each message whole, in order
}

TEST(NetworkSystemTest, LossAndDuplicateSwitches)
{
    NetEnvironment env;
    ScopedRandom random(5);
    NetSocket a, b;
    env.net.OpenSocket(a, env.net.MakeAddress(kClientPort, false, false));
    env.net.OpenSocket(b, env.net.MakeAddress(kServerPort, false, false));
    MessageBuffer m;
    WriteShortMessage(m, kMsgAlive, 1);
    env.net.m_simulatePacketLoss.SetString("1.0");
    // A simulated loss still returns true: the sender is not told, just as with a real lost
    // datagram. Only the empty queue shows it.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(env.net.Send(0, b.local, a, m));
    EXPECT_FALSE(env.net.HasLoopbackMessage(b));
    env.net.m_simulatePacketLoss.SetString("0.0");
    env.net.m_simulateDuplicateMessages.SetString("1");
    EXPECT_TRUE(env.net.Send(0, b.local, a, m));
    EXPECT_EQ(env.net.m_loopback.size(), 2u);
}

// The delay is given in milliseconds and the clock in seconds. Both messages fall due at the same
// moment, yet each call lets out a single one, which is why SendInPieces calls repeatedly.
TEST(NetworkSystemTest, DelayedMessagesLeaveOnePerSocketPerCallWhenDue)
{
    NetEnvironment env;
    NetSocket a, b;
    env.net.OpenSocket(a, env.net.MakeAddress(kClientPort, false, false));
    env.net.OpenSocket(b, env.net.MakeAddress(kServerPort, false, false));
    MessageBuffer m;
    WriteShortMessage(m, kMsgAlive, 1);
    env.net.Send(100, b.local, a, m);
    env.net.Send(100, b.local, a, m);
    env.net.SendDueDelayed(a);
    EXPECT_TRUE(env.net.m_loopback.empty());
    env.timer.Advance(0.1f);
    env.net.SendDueDelayed(b); // another socket's port: nothing
    EXPECT_TRUE(env.net.m_loopback.empty());
    env.net.SendDueDelayed(a);
    EXPECT_EQ(env.net.m_loopback.size(), 1u);
    env.net.SendDueDelayed(a);
    EXPECT_EQ(env.net.m_loopback.size(), 2u);
}

// CheckSequence takes the sequence just received and then the last one before it. Receiving 13
// after 10 logs 11 and 12 on separate lines, while a jump to 2000000000 is summed up as one range,
// since a line per packet would flood the log. A lower number is reported as out of order, and the
// direct successor logs nothing.
TEST(NetworkSystemTest, SequenceGapsAreLoggedOneLineForALargeGap)
{
    NetEnvironment env;
    env.net.m_printPacketLoss.SetString("1");
    const NetAddress from = NetworkSystem::AddressFromText("127.0.0.1", 26503);
    env.Mark();
    env.net.CheckSequence(from, 13, 10);
    EXPECT_EQ(env.Logged().size(), 2u);
    EXPECT_TRUE(env.LoggedLine("Lost packet - 11 (127.0.0.1)"));
    env.Mark();
    env.net.CheckSequence(from, 2000000000, 10);
    ASSERT_EQ(env.Logged().size(), 1u);
    EXPECT_TRUE(env.LoggedLine("Lost packets - 11 to 1999999999 (127.0.0.1)"));
    env.Mark();
    env.net.CheckSequence(from, 5, 10);
    EXPECT_TRUE(env.LoggedLine("Out of order packet - 5 (127.0.0.1)"));
    env.Mark();
    env.net.CheckSequence(from, 11, 10);
    EXPECT_TRUE(env.Logged().empty());
}

TEST(NetworkSystemTest, ScrambledTypesNamesAndPorts)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    const NetAddress remote = NetworkSystem::AddressFromText("127.0.0.1", kServerPort);
    NetAddress local = remote;
    // The two addresses differ in family alone, so any difference in the results below comes from
    // that: loopback traffic is neither scrambled nor named in the log.
    local.family = kNetFamilyLoopback;
    std::vector<int> scrambled;
    for (int type = 0; type < kMessageTypeCount; ++type)
    {
        EXPECT_FALSE(env.net.IsScrambledMessageType(type, local));
        if (env.net.IsScrambledMessageType(type, remote))
            scrambled.push_back(type);
    }
    // This list fixes the set of scrambled types by number, so renumbering message types or adding
    // a scrambled one means updating it.
    EXPECT_EQ(scrambled, (std::vector<int>{1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20}));

    env.net.m_printMessageNames.SetString("1");
    env.Mark();
    env.net.LogMessageName("SS - Alive", local);
    EXPECT_TRUE(env.Logged().empty());
    env.net.LogMessageName("SS - Alive", remote);
    EXPECT_TRUE(env.LoggedLine("SS - Alive"));

    // Ports from 1000 to 65535 are accepted, both ends included. Anything outside that range, or
    // text that is not a number, falls back to kServerPort.
    for (const char* bad : {"999", "65536", "100000", "100001", "x"})
    {
        env.vars.SetString("PortServer", bad);
        EXPECT_EQ(env.net.ServerPort(), kServerPort) << bad;
    }
    for (int good : {1000, 27000, 65535})
    {
        env.vars.SetString("PortServer", std::to_string(good));
        EXPECT_EQ(env.net.ServerPort(), good);
    }
}

TEST(NetworkSystemTest, AddressesTravelAsFourNumbersAndAPort)
{
    MessageBuffer m;
    m.bitPacked = true;
    NetworkSystem::WriteAddress(m, NetworkSystem::AddressFromText("10.1.200.7", 26505));
    // Four address bytes and two port bytes. The port 26505 is 103 * 256 + 137, so it only
    // survives if both of its bytes do.
    EXPECT_EQ(m.Size(), 6);
    m.position = 0;
    const NetAddress back = NetworkSystem::ReadAddress(m);
    EXPECT_EQ(NetworkSystem::AddressToText(back), "10.1.200.7");
    EXPECT_EQ(back.HostPort(), 26505);
}

// Unlike a simulated loss, a failure of the send itself reaches the caller as false, along with a
// log line.
TEST(NetworkSystemTest, ASendErrorIsLoggedAndReported)
{
    NetEnvironment env;
    env.net.m_localOnly = false;
    env.net.failSends = true;
    NetSocket a;
    env.net.OpenSocket(a, NetworkSystem::AddressFromText("127.0.0.1", kClientPort));
    MessageBuffer m;
    WriteShortMessage(m, kMsgAlive, 1);
    env.Mark();
    EXPECT_FALSE(env.net.Send(0, NetworkSystem::AddressFromText("127.0.0.1", kServerPort), a, m));
    EXPECT_TRUE(env.LoggedLine("Failed to send network message"));
}

// The traffic rates: the bytes of each direction over the time since the clock, worked out at the
// first datagram more than a second after it.
TEST(NetworkSystemTest, TrafficRatesCountTheBytesOfTheSecondGone)
{
    WirePair pair;
    auto send = [&](int size) {
        MessageBuffer message = MessageOfSize(size);
        ASSERT_TRUE(pair.net.Send(0, pair.to, pair.sender, message));
    };
    send(1000); // starts the clock
    pair.timer.Advance(0.5f);
    send(1000);
    EXPECT_EQ(pair.net.m_clientToServerRate, 0.0f) << "within the second: only counted";
    pair.timer.Advance(1.0f);
    send(500);
    // At 1.5 s the 2000 bytes counted so far are divided by the 1.5 s gone, giving about 1333
    // bytes a second. The 500 bytes that triggered the calculation are left out and open the next
    // count, as the following check shows.
    EXPECT_NEAR(pair.net.m_clientToServerRate, 2000.0f / 1.5f, 1.0f);
    EXPECT_EQ(pair.net.m_clientToServerBytes, 500u);
    EXPECT_EQ(pair.net.m_serverToClientRate, 0.0f);
}
