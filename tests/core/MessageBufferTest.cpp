/*
 * Pins down the stream format of MessageBuffer in its bit-packed and byte modes, and what reads
 * give when the data is short or its counts are absurd. Tests write values, read them back and
 * check the bytes, the cursor (position and bitPosition) and bitCount along with the values,
 * because a read of the wrong width would shift everything after it. The bulk byte and string
 * paths are held against the same data written one byte at a time. The tests that replace g_random
 * or g_platformSystem save the old pointer and put it back.
 */
#include "core/MessageBuffer.h"

#include "ConsoleTestEnvironment.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/SimpleData.h"

#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Returns a copy, so a snapshot taken before Scramble keeps the old bytes.
std::vector<unsigned char> Bytes(const MessageBuffer& b)
{
    return b.data;
}

MessageBuffer BitBuffer()
{
    MessageBuffer b;
    b.bitPacked = true;
    return b;
}

// A bit-packed buffer rewound for reading what was written.
void Rewind(MessageBuffer& b)
{
    // In bit mode writing moves the same cursor that reading uses, so a read without this would
    // start behind the last written bit.
    b.position = 0;
    b.bitPosition = 0;
}
} // namespace

TEST(MessageBuffer, BitModeWidthsAndRoundTrips)
{
    // One value with its writer, its reader and the width it must take in bit mode.
    struct Case
    {
        const char* what;
        std::function<void(MessageBuffer&)> write;
        std::function<void(MessageBuffer&)> checkRead;
        // Bits of the value alone, without the lead bits. Ints, uints and floats take a flag plus
        // 16 or 32 bits, so 17 or 33; a width given by the caller drops the flag. Counts take 1 +
        // 8, 2 + 16 or 2 + 32 bits. A string takes 8 bits per character and 8 for the terminating
        // 0, so "ab" takes 24.
        int bits;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"int 32767", [](MessageBuffer& b) { b.WriteInt(32767); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), 32767); }, 17},
        {"int -32768", [](MessageBuffer& b) { b.WriteInt(-32768); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), -32768); }, 17},
        {"int 32768", [](MessageBuffer& b) { b.WriteInt(32768); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), 32768); }, 33},
        {"int -32769", [](MessageBuffer& b) { b.WriteInt(-32769); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), -32769); }, 33},
        {"int min", [](MessageBuffer& b) { b.WriteInt(std::numeric_limits<int>::min()); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), std::numeric_limits<int>::min()); }, 33},
        {"int -100000", [](MessageBuffer& b) { b.WriteInt(-100000); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(), -100000); }, 33},
        {"int 5 bits signed", [](MessageBuffer& b) { b.WriteInt(-3, 5); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadInt(5), -3); }, 5},
        {"uint 65535", [](MessageBuffer& b) { b.WriteUInt(65535); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadUInt(), 65535u); }, 17},
        {"uint 65536", [](MessageBuffer& b) { b.WriteUInt(65536); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadUInt(), 65536u); }, 33},
        {"uint max", [](MessageBuffer& b) { b.WriteUInt(0xFFFFFFFFu); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadUInt(), 0xFFFFFFFFu); }, 33},
        {"uint 5 bits", [](MessageBuffer& b) { b.WriteUInt(29, 5); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadUInt(5), 29u); }, 5},
        {"float 3", [](MessageBuffer& b) { b.WriteFloat(3.0f); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadFloat(), 3.0f); }, 17},
        {"float -32768", [](MessageBuffer& b) { b.WriteFloat(-32768.0f); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadFloat(), -32768.0f); }, 17},
        {"float 3.5", [](MessageBuffer& b) { b.WriteFloat(3.5f); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadFloat(), 3.5f); }, 33},
        {"float 40000", [](MessageBuffer& b) { b.WriteFloat(40000.0f); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadFloat(), 40000.0f); }, 33},
        {"float nan", [nan](MessageBuffer& b) { b.WriteFloat(nan); },
         [](MessageBuffer& b) { EXPECT_TRUE(std::isnan(b.ReadFloat())); }, 33},
        {"float -0", [](MessageBuffer& b) { b.WriteFloat(-0.0f); },
         [](MessageBuffer& b)
         {
             float v = b.ReadFloat();
             EXPECT_EQ(v, 0.0f);
             // A float that is a whole number in the signed 16-bit range travels as an integer,
             // which has no negative zero. The sign needs its own check because -0.0f == 0.0f
             // holds.
             EXPECT_FALSE(std::signbit(v));
         },
         17},
        {"double", [](MessageBuffer& b) { b.WriteDouble(-1.0 / 3.0); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadDouble(), -1.0 / 3.0); }, 64},
        {"bool", [](MessageBuffer& b) { b.WriteBool(true); },
         [](MessageBuffer& b) { EXPECT_TRUE(b.ReadBool()); }, 1},
        {"byte", [](MessageBuffer& b) { b.WriteByte('\xF0'); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadByte(), '\xF0'); }, 8},
        {"string", [](MessageBuffer& b) { b.WriteString("ab"); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadString(), "ab"); }, 24},
        {"count 255", [](MessageBuffer& b) { b.WriteCount(255); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadCount(), 255); }, 9},
        {"count 256", [](MessageBuffer& b) { b.WriteCount(256); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadCount(), 256); }, 18},
        {"count 70000", [](MessageBuffer& b) { b.WriteCount(70000); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadCount(), 70000); }, 34},
        {"bits64", [](MessageBuffer& b) { b.WriteBits64(0x0123456789ABCDEFull); },
         [](MessageBuffer& b) { EXPECT_EQ(b.ReadBits64(), 0x0123456789ABCDEFull); }, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Start off a byte boundary so that values straddle bytes.
        MessageBuffer b = BitBuffer();
        b.WriteBits(1, 3);
        c.write(b);
        EXPECT_EQ(b.bitCount, 3 + c.bits);
        // The last partial byte counts as a whole one: a 17-bit value after the 3 lead bits makes
        // 20 bits, so 3 bytes.
        EXPECT_EQ(b.Size(), (3 + c.bits + 7) / 8);
        b.WriteBits(5, 3); // a sentinel after the value
        Rewind(b);
        EXPECT_EQ(b.ReadBits(3), 1);
        c.checkRead(b);
        // The sentinel comes out right when the reader has taken exactly as many bits as the
        // writer put in.
        EXPECT_EQ(b.ReadBits(3), 5);
    }
}

TEST(MessageBuffer, BitLayoutIsLeastSignificantFirst)
{
    MessageBuffer b = BitBuffer();
    b.WriteBits(5, 3);
    b.WriteBits(255, 8);
    // 5 fills bits 0 to 2 and the low five bits of 255 fill bits 3 to 7, which gives 0xFD; the
    // remaining three ones give 0x07.
    EXPECT_EQ(Bytes(b), (std::vector<unsigned char>{0xFD, 0x07}));
    EXPECT_EQ(b.bitCount, 11);
    // The cursor stands after the 11 written bits: byte 1, bit 3.
    EXPECT_EQ(b.position, 1);
    EXPECT_EQ(b.bitPosition, 3);

    // A 32-bit int in its short form: flag 1, then the low 16 bits.
    MessageBuffer s = BitBuffer();
    s.WriteInt(-2);
    // The low 16 bits of -2 are 0xFFFE; shifted up by one with the flag below them they make
    // 0x1FFFD, stored low byte first.
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{0xFD, 0xFF, 0x01}));
}

TEST(MessageBuffer, ByteModeLayout)
{
    MessageBuffer b;
    b.WriteBool(true);
    // A bool takes a full four-byte int in byte mode, against one bit in bit mode.
    EXPECT_EQ(Bytes(b), (std::vector<unsigned char>{0x01, 0x00, 0x00, 0x00}));

    MessageBuffer s;
    s.WriteString("ab");
    EXPECT_EQ(Bytes(s), (std::vector<unsigned char>{0x61, 0x62, 0x00}));

    MessageBuffer all;
    all.WriteInt(-2, 5); // the width is ignored in byte mode
    all.WriteUInt(0x01020304u);
    all.WriteFloat(1.0f);
    all.WriteDouble(2.0);
    all.WriteByte('z');
    all.WriteCount(3);
    // Numbers are stored low byte first and without flags, and the count is a plain four-byte int:
    // 4 + 4 + 4 + 8 + 1 + 4 = 25 bytes.
    EXPECT_EQ(Bytes(all), (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00,
                                                      0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,
                                                      0x00, 0x40, 'z',  3,    0,    0,    0}));
    EXPECT_EQ(all.bitCount, 8 * all.Size());
    // No rewind is needed here: byte-mode writes append to the data and leave the read position at
    // 0.
    EXPECT_EQ(all.ReadInt(), -2);
    EXPECT_EQ(all.ReadUInt(), 0x01020304u);
    EXPECT_EQ(all.ReadFloat(), 1.0f);
    EXPECT_EQ(all.ReadDouble(), 2.0);
    EXPECT_EQ(all.ReadByte(), 'z');
    EXPECT_EQ(all.ReadCount(), 3);
    EXPECT_EQ(all.position, all.Size());
}

TEST(MessageBuffer, ListsRoundTripInBothModes)
{
    for (bool bitPacked : {false, true})
    {
        SCOPED_TRACE(bitPacked ? "bit mode" : "byte mode");
        MessageBuffer b;
        b.bitPacked = bitPacked;
        const std::vector<std::string> strings = {"one", "", "three"};
        // 70000 and the smallest int need the long form in bit mode, while 0 and -1 fit the short
        // one.
        const std::vector<int> ints = {0, -1, 70000, std::numeric_limits<int>::min()};
        const std::vector<bool> bools = {true, false, true};
        b.WriteStrings(strings);
        b.WriteInts(ints);
        b.WriteBoolVector(bools);
        b.WriteEmptyString();
        Rewind(b);
        // The targets start with old contents, one list shorter and one longer than the stream's,
        // to show that reading replaces them.
        std::vector<std::string> s = {"stale"};
        std::vector<int> i = {9, 9, 9, 9, 9, 9};
        std::vector<bool> v;
        b.ReadStrings(s);
        b.ReadInts(i);
        // With true the vector takes the size found in the stream, here growing from empty to
        // three.
        b.ReadBoolVector(v, true);
        EXPECT_EQ(s, strings);
        EXPECT_EQ(i, ints);
        EXPECT_EQ(v, bools);
        EXPECT_EQ(b.ReadString(), "");
    }
}

TEST(MessageBuffer, ReadsPastTheEndYieldZeroAndKeepTheCursor)
{
    MessageBuffer b;
    b.WriteByte('x');
    b.WriteByte('y');
    b.WriteByte('z');
    // Three bytes are too few for any of the four-byte or eight-byte reads that follow.
    EXPECT_EQ(b.ReadInt(), 0);
    EXPECT_EQ(b.ReadFloat(), 0.0f);
    EXPECT_EQ(b.ReadDouble(), 0.0);
    EXPECT_FALSE(b.ReadBool());
    // A failed read consumes nothing, so the next ReadByte still gets the first byte.
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.ReadByte(), 'x');

    // Without a terminating 0 the string runs to the end of the data, and what follows reads empty.
    EXPECT_EQ(b.ReadString(), "yz");
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadByte(), 0);

    MessageBuffer bits = BitBuffer();
    bits.WriteBits(0x1F, 5);
    Rewind(bits);
    EXPECT_EQ(bits.ReadBits(9), 0); // needs a second byte
    EXPECT_EQ(bits.position, 0);
    EXPECT_EQ(bits.bitPosition, 0);
    EXPECT_EQ(bits.ReadBits64(), 0u);
    // The five bits are still there after the failed reads. All are ones, so with the sign taken
    // from bit 4 they mean -1 and not 31.
    EXPECT_EQ(bits.ReadBits(5, true), -1); // sign-extended from bit 4
}

TEST(MessageBuffer, BoolVectorFitsTheStreamToTheVector)
{
    for (bool bitPacked : {false, true})
    {
        SCOPED_TRACE(bitPacked ? "bit mode" : "byte mode");
        MessageBuffer shortStream;
        shortStream.bitPacked = bitPacked;
        shortStream.WriteBoolVector({true, true, true});
        Rewind(shortStream);
        // With false the vector keeps its size. It starts all true, so the last two elements show
        // that places the stream does not cover become false rather than keep their old value.
        std::vector<bool> five(5, true);
        shortStream.ReadBoolVector(five, false);
        EXPECT_EQ(five, (std::vector<bool>{true, true, true, false, false}));

        MessageBuffer longStream;
        longStream.bitPacked = bitPacked;
        longStream.WriteBoolVector({false, true, false, true, false, true, true});
        longStream.WriteInt(42);
        Rewind(longStream);
        std::vector<bool> target(5, true);
        longStream.ReadBoolVector(target, false);
        EXPECT_EQ(target, (std::vector<bool>{false, true, false, true, false}));
        EXPECT_EQ(longStream.ReadInt(), 42); // the surplus two were read and dropped
    }
}

TEST(MessageBuffer, HostileCountsAreBoundedByTheData)
{
    struct Case
    {
        bool bitPacked;
        int count;
    };
    // The largest positive count and a negative one, each in both modes.
    for (const Case& c : {Case{false, 0x7FFFFFFF}, Case{true, 0x7FFFFFFF}, Case{false, -5}, Case{true, -5}})
    {
        SCOPED_TRACE(testing::Message() << (c.bitPacked ? "bit " : "byte ") << c.count);
        const auto message = [&c]
        {
            MessageBuffer b;
            b.bitPacked = c.bitPacked;
            b.WriteCount(c.count);
            b.WriteInt(7);
            b.WriteInt(8);
            return b;
        };
        // An element takes at least one bit, so a list can have at most eight elements for each
        // byte of data. The byte-mode message is three four-byte ints, so 12 bytes and a limit of
        // 96.
        const size_t maxElements = static_cast<size_t>(message().Size()) * 8;
        // Every reader gets a message of its own, because reading the count moves the cursor.
        MessageBuffer forStrings = message(), forInts = message(), forBools = message(), forCount = message();
        std::vector<std::string> strings;
        std::vector<int> ints;
        std::vector<bool> bools(3, true);
        forStrings.ReadStrings(strings);
        forInts.ReadInts(ints);
        forBools.ReadBoolVector(bools, true);
        const int bounded = forCount.ReadCountBounded(8);
        EXPECT_LE(strings.size(), maxElements);
        EXPECT_LE(ints.size(), maxElements);
        EXPECT_LE(bools.size(), maxElements);
        EXPECT_GE(bounded, 0);
        // The limit for the argument 8 is tighter than for the lists: one element per byte of the
        // message.
        EXPECT_LE(bounded, forCount.Size());
        // A negative count means an empty list, also for the bool vector that came in with three
        // elements.
        if (c.count < 0)
        {
            EXPECT_TRUE(strings.empty());
            EXPECT_TRUE(ints.empty());
            EXPECT_TRUE(bools.empty());
            EXPECT_EQ(bounded, 0);
        }
    }
}

TEST(MessageBuffer, CopyBytesToCarriesOnlyTheValidBits)
{
    MessageBuffer source = BitBuffer();
    source.WriteBits(5, 3);
    source.WriteBits(255, 8);

    MessageBuffer empty = BitBuffer();
    // An end of -1 takes everything up to the last valid bit.
    source.CopyBytesTo(empty, 0, -1);
    // 11 and not 16: the five unused bits of the second byte are not part of the message, and
    // copying them would push later writes out of place.
    EXPECT_EQ(empty.bitCount, 11);
    EXPECT_EQ(Bytes(empty), Bytes(source));

    // Onto a target that ends inside a byte, the copy continues right after its last bit.
    MessageBuffer partial = BitBuffer();
    partial.WriteBits(1, 1);
    source.CopyBytesTo(partial, 0, -1);
    partial.WriteBits(1, 1);
    // 1 + 11 + 1. The bit written after the copy must follow the copied ones directly, which the
    // reads below confirm.
    EXPECT_EQ(partial.bitCount, 13);
    Rewind(partial);
    EXPECT_EQ(partial.ReadBits(1), 1);
    EXPECT_EQ(partial.ReadBits(3), 5);
    EXPECT_EQ(partial.ReadBits(8), 255);
    EXPECT_EQ(partial.ReadBits(1), 1);

    // Byte mode: the whole buffer into an empty one in one block, a range byte by byte.
    MessageBuffer bytes;
    bytes.WriteString("hello");
    MessageBuffer whole;
    bytes.CopyBytesTo(whole, 0, -1);
    EXPECT_EQ(Bytes(whole), Bytes(bytes));
    EXPECT_EQ(whole.bitCount, bytes.bitCount);
    MessageBuffer range;
    bytes.CopyBytesTo(range, 1, 3);
    EXPECT_EQ(Bytes(range), (std::vector<unsigned char>{'e', 'l', 'l'}));
    EXPECT_EQ(range.bitCount, 24);
    // Source and target share one vector here, which may move its storage as it grows. The copied
    // 'h' lands behind the terminating 0 of "hello".
    bytes.CopyBytesTo(bytes, 0, 1); // into itself
    EXPECT_EQ(bytes.ReadString(), "hello");
    EXPECT_EQ(bytes.ReadByte(), 'h');
}

TEST(MessageBuffer, ScrambleTwiceRestores)
{
    MessageBuffer b = BitBuffer();
    // Fills exactly the first byte, which Scramble must leave alone.
    b.WriteBits(7, 8); // message type
    for (int i = 0; i < 20; ++i)
    {
        b.WriteInt(i * 1000);
    }
    // Makes the message end inside a byte: 8 + 20 x 17 + 3 = 351 bits, which is 43 full bytes and
    // 7 bits of the last.
    b.WriteBits(1, 3);
    // An arbitrary cursor in the middle of the data, to show that Scramble leaves it where it was.
    b.position = 2;
    b.bitPosition = 5;
    const std::vector<unsigned char> before = Bytes(b);
    const int bitCount = b.bitCount;

    b.Scramble(0xC0FFEEu);
    EXPECT_EQ(b.data[0], before[0]); // the message type stays readable
    EXPECT_NE(Bytes(b), before);
    EXPECT_EQ(b.position, 2);
    EXPECT_EQ(b.bitPosition, 5);
    EXPECT_EQ(b.bitCount, bitCount);
    // Valid bits in the last byte, here 351 - 8 x 43 = 7. The two assertions keep the shift below
    // meaningful.
    const int valid = bitCount - 8 * (b.Size() - 1);
    ASSERT_GT(valid, 0);
    ASSERT_LT(valid, 8);
    EXPECT_EQ(b.data.back() >> valid, 0); // no stray bits past the last valid one

    // The key depends on the seed alone, whether or not the random system exists.
    MessageBuffer copy = BitBuffer();
    // Built from the snapshot with its cursor still at the start, so equal results also show that
    // the cursor has no influence.
    copy.data = before;
    copy.bitCount = bitCount;
    Random random;
    Random* saved = g_random;
    g_random = &random;
    copy.Scramble(0xC0FFEEu);
    g_random = saved;
    EXPECT_EQ(Bytes(copy), Bytes(b));

    // The same seed undoes the scrambling, so sender and receiver can use the same call.
    b.Scramble(0xC0FFEEu);
    EXPECT_EQ(Bytes(b), before);
}

TEST(MessageBuffer, OptionalStringAndEntryNameWriteEmptyText)
{
    for (bool bitPacked : {false, true})
    {
        SCOPED_TRACE(bitPacked ? "bit mode" : "byte mode");
        SimpleData unbound;
        const SimpleData* none = nullptr;
        MessageBuffer empty, optional, named, nameless;
        for (MessageBuffer* b : {&empty, &optional, &named, &nameless})
        {
            b->bitPacked = bitPacked;
        }
        empty.WriteString("");
        WriteOptionalString(nullptr, optional);
        named.WriteEntryName(&unbound);
        nameless.WriteEntryName(none);
        // Empty text is its terminating 0 alone, one byte in either mode. Absent strings and names
        // write that byte too, so a reader can call ReadString without knowing whether there was a
        // value.
        EXPECT_EQ(Bytes(empty), std::vector<unsigned char>{0x00});
        EXPECT_EQ(Bytes(optional), Bytes(empty));
        EXPECT_EQ(Bytes(named), Bytes(empty));
        EXPECT_EQ(Bytes(nameless), Bytes(empty));
    }
    MessageBuffer text;
    const std::string value = "x";
    WriteOptionalString(&value, text);
    EXPECT_EQ(text.ReadString(), "x");
}

TEST(MessageBuffer, ResetKeepsStorageAndStamps)
{
    MessageBuffer b = BitBuffer();
    // Values other than the starting -1 of stamp, so that a Reset that cleared them would be
    // noticed.
    b.stamp = 10;
    b.ackStamp = 9;
    for (int i = 0; i < 100; ++i)
    {
        b.WriteInt(i);
    }
    b.BeginDelta(nullptr);
    const size_t capacity = b.data.capacity();
    b.Reset();
    EXPECT_EQ(b.Size(), 0);
    // The storage is kept, so refilling the buffer to the same size needs no new allocation.
    EXPECT_EQ(b.data.capacity(), capacity);
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.bitPosition, 0);
    EXPECT_EQ(b.bitCount, 0);
    // Reset goes back to byte mode, so whoever reuses the buffer for packed data must set
    // bitPacked again.
    EXPECT_FALSE(b.bitPacked);
    EXPECT_FALSE(b.deltaMode);
    EXPECT_EQ(b.delta, nullptr);
    EXPECT_EQ(b.stamp, 10);
    EXPECT_EQ(b.ackStamp, 9);
}

TEST(MessageBuffer, PackBits16KeepsTwoNumbersInOneInt)
{
    int slot = 0;
    PackBits16(slot, 0x1234, 0);
    // The slot now holds 0xFFFF1234. The upper half must come back as 0xFFFF, without the sign of
    // the int spreading into it.
    PackBits16(slot, 0xFFFF, 16);
    EXPECT_EQ(UnpackBits16(slot, 0), 0x1234);
    EXPECT_EQ(UnpackBits16(slot, 16), 0xFFFF);
    int negative = 0;
    PackBits16(negative, -1, 0); // only the low 16 bits go in
    // Without the mask, -1 would also set the upper half and spoil the number kept there.
    EXPECT_EQ(negative, 0xFFFF);
}

namespace
{
using FatalPlatform = StubPlatform;

// The string after the version lets the test check where the cursor stands once the version has
// been read.
MessageBuffer SavedFileWithVersion(int version)
{
    MessageBuffer b;
    b.WriteInt(version);
    b.WriteString("payload");
    return b;
}
} // namespace

// Versions from 0 to kSavedFileVersion are readable; negative and newer ones are refused. The
// origin decides how: a file chosen by the player ends in a fatal error, one read at start-up
// gives a log line and false.
TEST(MessageBuffer, SavedFileVersionRule)
{
    MessageBuffer written;
    WriteSavedFileVersion(written);
    EXPECT_EQ(Bytes(written), (std::vector<unsigned char>{kSavedFileVersion, 0, 0, 0}));

    // The checks below rely on this platform turning a fatal error into a std::runtime_error,
    // which lets the test go on after it.
    FatalPlatform platform;
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = &platform;
    struct Case
    {
        int version;
        SavedFileOrigin origin;
        bool readable;
        bool fatal;
    };
    const Case cases[] = {
        {kSavedFileVersion - 1, SavedFileOrigin::ChosenByPlayer, true, false},
        {0, SavedFileOrigin::ChosenByPlayer, true, false},
        {kSavedFileVersion, SavedFileOrigin::ChosenByPlayer, true, false},
        {kSavedFileVersion + 1, SavedFileOrigin::ChosenByPlayer, false, true},
        {-1, SavedFileOrigin::ChosenByPlayer, false, true},
        {kSavedFileVersion - 2, SavedFileOrigin::ReadAtStartUp, true, false},
        {kSavedFileVersion + 1, SavedFileOrigin::ReadAtStartUp, false, false},
        {-7, SavedFileOrigin::ReadAtStartUp, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        MessageBuffer b = SavedFileWithVersion(c.version);
        // A value that no case uses, so the check below shows that the version was really stored.
        int version = 12345;
        if (c.fatal)
        {
            try
            {
                ReadSavedFileVersion(b, "chars/hero.chr", c.origin, version);
                ADD_FAILURE() << "no fatal error";
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(
                    e.what(),
                    "Save game is either corrupt or from a newer version than the game: chars/hero.chr");
            }
            continue;
        }
        ConsoleEnvironment console;
        const size_t before = console.debug.Lines().size();
        EXPECT_EQ(ReadSavedFileVersion(b, "chars/global.sts", c.origin, version), c.readable);
        // The version found is reported even when the file is refused.
        EXPECT_EQ(version, c.version);
        std::string log;
        for (const std::string& line : console.LinesSince(before))
        {
            log += line;
        }
        // The console wraps long lines: look for the text with the breaks taken out.
        std::string joined;
        // Blanks go too, since a break may fall in place of one; the text searched for is
        // therefore written without spaces.
        for (char ch : log)
        {
            joined += ch == ' ' || ch == '\n' ? "" : std::string(1, ch);
        }
        const bool logged =
            joined.find("Savegameiseithercorruptorfromanewerversionthanthegame:chars/global.sts") !=
            std::string::npos;
        EXPECT_EQ(logged, !c.readable) << log;
        if (c.readable)
        {
            // The cursor is left right behind the version, ready for the contents.
            EXPECT_EQ(b.ReadString(), "payload");
        }
    }

    // Too short to hold a version: refused like a newer one, never read as version 0.
    for (size_t length : {0u, 1u, 3u})
    {
        SCOPED_TRACE(length);
        MessageBuffer b;
        // The bytes are zeros, so a reader that filled up the missing ones with 0 would find
        // version 0, which is readable.
        for (size_t k = 0; k < length; ++k)
        {
            b.WriteByte(0);
        }
        b.position = 0;
        ConsoleEnvironment console;
        int version = 0;
        EXPECT_FALSE(ReadSavedFileVersion(b, "chars/global.sts", SavedFileOrigin::ReadAtStartUp, version));
        // Here too the origin decides: the same short data is fatal for a file chosen by the
        // player.
        EXPECT_THROW(ReadSavedFileVersion(b, "chars/hero.chr", SavedFileOrigin::ChosenByPlayer, version),
                     std::runtime_error);
    }
    g_platformSystem = saved;
}

// The bulk byte paths must give the bytes, cursors and bit counts of one WriteByte / ReadByte per byte,
// at every bit offset, with the cursor at the end or moved back into the data, and past the end.
TEST(MessageBuffer, BulkBytesMatchByteByByte)
{
    std::vector<unsigned char> source(300);
    // 37 is odd, so 256 bytes in a row all differ (11, 48, 85 and so on), and a skipped or swapped
    // byte shows.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 37 + 11);
    // The leads cover aligned and unaligned starts, and the counts lie on and beside multiples of
    // 8 and 16, where a path that moves several bytes at a time may change over to its tail.
    for (bool bitPacked : {false, true})
        for (int lead : {0, 1, 3, 7, 8, 13})
            for (int count : {1, 7, 8, 9, 16, 17, 31, 32, 33, 48, 49, 300})
                for (bool movedBack : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << bitPacked << " lead " << lead << " count " << count
                                                    << " moved " << movedBack);
                    MessageBuffer bulk;
                    MessageBuffer single;
                    for (MessageBuffer* b : {&bulk, &single})
                    {
                        b->bitPacked = bitPacked;
                        if (bitPacked)
                            b->WriteBits(0x1555u, lead);
                        else
                            for (int i = 0; i < lead; ++i)
                                b->WriteByte(char(0x40 + i));
                        // With a lead of 0 nothing has been written yet, so there is no data to
                        // move back into.
                        if (movedBack && b->Size() > 0)
                        {
                            b->WriteBits(0xFFFFFFFFu, 32); // data under the moved cursor is ORed
                            // Only the byte position goes back; bitPosition keeps the offset that
                            // the lead gave it. With a lead of 3 the bytes then go in from bit 3
                            // of byte 0.
                            b->position = 0;
                        }
                    }
                    bulk.WriteBytes(source.data(), count);
                    for (int i = 0; i < count; ++i)
                        single.WriteByte(char(source[size_t(i)]));
                    EXPECT_EQ(bulk.data, single.data);
                    EXPECT_EQ(bulk.position, single.position);
                    EXPECT_EQ(bulk.bitPosition, single.bitPosition);
                    EXPECT_EQ(bulk.bitCount, single.bitCount);

                    // Reading back from the start, asking for more than there is.
                    for (MessageBuffer* b : {&bulk, &single})
                    {
                        b->position = 0;
                        b->bitPosition = 0;
                        // Skips the lead, so that reading starts at the same bit offset as the
                        // writing did.
                        if (bitPacked)
                            b->ReadBits(lead);
                        else
                            b->position = lead;
                    }
                    // The 0xEE filling shows untouched places: what lies past the end of the data
                    // must be set to 0, as ReadByte gives there, and not left as it was.
                    std::vector<unsigned char> got(size_t(count) + 5, 0xEE);
                    int read = bulk.ReadBytes(got.data(), count + 5);
                    std::vector<unsigned char> expected;
                    for (int i = 0; i < count + 5; ++i)
                        expected.push_back(static_cast<unsigned char>(single.ReadByte()));
                    EXPECT_EQ(got, expected);
                    EXPECT_EQ(bulk.position, single.position);
                    EXPECT_EQ(bulk.bitPosition, single.bitPosition);
                    EXPECT_LE(read, count + 5);
                }
}

TEST(MessageBuffer, BitModeStringsAtEveryOffset)
{
    const std::string longText(150, 'q');
    // Every bit offset within a byte, with lengths on and around 8 and 64 as well as an empty and
    // a long text.
    for (int lead = 0; lead < 8; ++lead)
        for (const std::string& text : {std::string(), std::string("Ghoul"), std::string("Ghoul W"),
                                        std::string("Ghoul Wa"), std::string("Ghoul Warden!"),
                                        std::string("Ghoul Warden!!"), std::string(64, 'w'),
                                        std::string(65, 'w'), longText})
        {
            SCOPED_TRACE(testing::Message() << "lead " << lead << " length " << text.size());
            MessageBuffer b;
            b.bitPacked = true;
            b.WriteBits(1, lead);
            b.WriteString(text);
            b.WriteInt(-7);
            // The reference: the same message with a separate WriteBits for each character and for
            // the terminating 0.
            MessageBuffer expected;
            expected.bitPacked = true;
            expected.WriteBits(1, lead);
            for (char c : text)
                expected.WriteBits(static_cast<unsigned char>(c), 8);
            expected.WriteBits(0, 8);
            expected.WriteInt(-7);
            EXPECT_EQ(b.data, expected.data);

            b.position = 0;
            b.bitPosition = 0;
            b.ReadBits(lead);
            EXPECT_EQ(b.ReadString(), text);
            // Comes back right when the string read stopped just behind its terminator.
            EXPECT_EQ(b.ReadInt(), -7);
        }
    // Without a terminator the text runs to the end of the data, and the cursor stops there.
    MessageBuffer cut;
    cut.bitPacked = true;
    cut.WriteBits(1, 3);
    cut.WriteBytes("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789", 72);
    cut.position = 0;
    cut.bitPosition = 0;
    cut.ReadBits(3);
    EXPECT_EQ(cut.ReadString(), "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789");
    // 3 + 72 x 8 = 579 bits lie in 73 bytes, or 584 bits. The 5 left over are too few for another
    // character.
    EXPECT_EQ(cut.RemainingBits(), 5);
}

TEST(MessageBuffer, ReadStringIntoKeptText)
{
    for (bool bitPacked : {false, true})
    {
        SCOPED_TRACE(bitPacked);
        MessageBuffer b;
        b.bitPacked = bitPacked;
        b.WriteString("Models/Monsters/GhoulWarden.mdl");
        b.WriteString("");
        b.WriteString("ab");
        Rewind(b);
        // Longer than any of the texts read below, so leftovers would show if the string were not
        // cut to its new length.
        std::string text = "left over from an earlier, longer read";
        b.ReadString(text);
        EXPECT_EQ(text, "Models/Monsters/GhoulWarden.mdl");
        // Taken after the longest text, so the shorter reads that follow have no need to move the
        // storage.
        const char* storage = text.data();
        b.ReadString(text);
        EXPECT_EQ(text, "");
        b.ReadString(text);
        EXPECT_EQ(text, "ab");
        EXPECT_EQ(text.data(), storage); // the storage stayed
        b.ReadString(text); // past the end: empty, as ReadString() gives
        EXPECT_EQ(text, "");
    }
}
