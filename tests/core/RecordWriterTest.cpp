#include "core/RecordWriter.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include "support/RecordFieldSequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace record_fields;

namespace
{
// The buffer's observable state after a write.
void ExpectSameState(const MessageBuffer& a, const MessageBuffer& b, const std::string& where)
{
    EXPECT_EQ(std::vector<unsigned char>(a.data), std::vector<unsigned char>(b.data)) << where;
    EXPECT_EQ(a.position, b.position) << where;
    EXPECT_EQ(a.bitPosition, b.bitPosition) << where;
    EXPECT_EQ(a.bitCount, b.bitCount) << where;
}

// A bit-packed buffer that already holds lead bits (and so starts its fields at any bit of a byte).
void Lead(MessageBuffer& b, int leadBits)
{
    b.bitPacked = true;
    for (int k = 0; k < leadBits; ++k)
        b.WriteBits(static_cast<uint32_t>(k * 7 + 3), 1);
}
} // namespace

// Random field sequences from every start bit give the bytes, cursor and bit count of the buffer's own
// writers, with the smallest room so that the writer grows the data many times on the way.
TEST(RecordWriter, WritesTheBytesOfTheBufferWriters)
{
    std::mt19937 rng(19);
    for (int round = 0; round < 200; ++round)
    {
        const std::vector<Field> fields = RandomFields(rng, 1 + rng() % 60);
        const int lead = round % 19;
        MessageBuffer expected;
        MessageBuffer actual;
        Lead(expected, lead);
        Lead(actual, lead);
        for (const Field& f : fields)
            WriteByBuffer(expected, f);
        {
            RecordWriter w(actual, round % 2 == 0 ? 0 : 4096);
            for (const Field& f : fields)
                WriteByWriter(w, f);
        }
        ExpectSameState(expected, actual, "round " + std::to_string(round));
    }
}

// The buffer asked for between fields sees every field so far, and what it writes lands in order.
TEST(RecordWriter, BufferInBetweenTakesTheCursorAndGivesItBack)
{
    MessageBuffer expected;
    MessageBuffer actual;
    expected.bitPacked = actual.bitPacked = true;
    expected.WriteInt(70000);
    expected.WriteBits(5, 3);
    expected.WriteFloat(1.25f);
    {
        RecordWriter w(actual);
        w.Int(70000);
        EXPECT_EQ(w.Buffer().bitCount, 33);
        w.Buffer().WriteBits(5, 3);
        w.Float(1.25f);
        w.Finish();
        ExpectSameState(expected, actual, "after Finish");
    }
    ExpectSameState(expected, actual, "after the writer");
}

// Where the buffer's writers do something else than append bits (bytes, a delta record, a cursor moved
// back over written data), the writer hands every field to them.
TEST(RecordWriter, OtherModesGoThroughTheBufferWriters)
{
    std::mt19937 rng(1919);
    const std::vector<Field> fields = RandomFields(rng, 80);

    // Writes the fields both ways into two buffers prepared alike.
    const auto expectSame =
        [&fields](const std::function<void(MessageBuffer&)>& prepare, const std::string& where)
    {
        MessageBuffer expected;
        MessageBuffer actual;
        prepare(expected);
        prepare(actual);
        for (const Field& f : fields)
            WriteByBuffer(expected, f);
        {
            RecordWriter w(actual);
            for (const Field& f : fields)
                WriteByWriter(w, f);
        }
        ExpectSameState(expected, actual, where);
    };
    expectSame([](MessageBuffer&) {}, "byte mode");
    // Back over written bits: ORed in place, as the buffer does.
    expectSame(
        [](MessageBuffer& b)
        {
            Lead(b, 150);
            b.position = 2;
            b.bitPosition = 5;
        },
        "cursor moved back");
}

// In delta mode the writer's fields make the same record and, against the same baseline, the same
// message.
TEST(RecordWriter, DeltaModeMakesTheSameRecordAndMessage)
{
    std::mt19937 rng(4000);
    for (int round = 0; round < 20; ++round)
    {
        const std::vector<Field> first = RandomFields(rng, 40);
        std::vector<Field> second = first;
        for (Field& f : second)
            if (rng() % 4 == 0)
                f = RandomField(rng); // some fields change, a few change their kind too

        MessageBuffer scratch;
        scratch.bitPacked = true;
        scratch.BeginDeltaWrite(nullptr);
        for (const Field& f : first)
            WriteByBuffer(scratch, f);
        DeltaRecord* baseline = scratch.EndDeltaWrite();

        MessageBuffer expected;
        MessageBuffer actual;
        expected.bitPacked = actual.bitPacked = true;
        expected.stamp = actual.stamp = 5;
        expected.ackStamp = actual.ackStamp = 3;
        expected.BeginDeltaWrite(baseline);
        actual.BeginDeltaWrite(baseline);
        for (const Field& f : second)
            WriteByBuffer(expected, f);
        {
            RecordWriter w(actual);
            for (const Field& f : second)
                WriteByWriter(w, f);
        }
        DeltaRecord* a = expected.EndDeltaWrite();
        DeltaRecord* b = actual.EndDeltaWrite();
        const std::string where = "round " + std::to_string(round);
        ExpectSameState(expected, actual, where);
        ASSERT_EQ(a->EntryCount(), b->EntryCount()) << where;
        EXPECT_EQ(a->changed, b->changed) << where;
        EXPECT_EQ(a->ints, b->ints) << where;
        EXPECT_EQ(a->strings, b->strings) << where;
        DeltaRecord::Delete(a);
        DeltaRecord::Delete(b);
        DeltaRecord::Delete(baseline);
    }
}
