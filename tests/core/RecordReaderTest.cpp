#include "core/RecordReader.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include "support/RecordFieldSequence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace record_fields;

namespace
{
// Reads the fields from a copy of data with the buffer's readers and with a reader, cut to size bytes
// whose storage past the cut holds the rest of the message (stale bytes a reader must never use),
// starting at the given cursor; every value and the final cursor must agree.
void ExpectSameReads(const MessageBuffer& data, size_t size, int position, int bitPosition,
                     const std::vector<Field>& fields, const std::string& where)
{
    MessageBuffer expected;
    MessageBuffer actual;
    for (MessageBuffer* b : {&expected, &actual})
    {
        b->bitPacked = data.bitPacked;
        b->data = data.data;
        b->data.resize(size);
        b->position = position;
        b->bitPosition = bitPosition;
    }
    std::vector<Value> want;
    for (const Field& f : fields)
        want.push_back(ReadByBuffer(expected, f));
    std::vector<Value> got;
    {
        RecordReader r(actual);
        for (const Field& f : fields)
            got.push_back(ReadByReader(r, f));
    }
    for (size_t k = 0; k < fields.size(); ++k)
        ASSERT_EQ(got[k], want[k]) << where << ", field " << k << " of kind " << int(fields[k].kind);
    EXPECT_EQ(actual.position, expected.position) << where;
    EXPECT_EQ(actual.bitPosition, expected.bitPosition) << where;
}

MessageBuffer Written(const std::vector<Field>& fields, bool bitPacked, int leadBits)
{
    MessageBuffer b;
    b.bitPacked = bitPacked;
    if (bitPacked)
        b.WriteBits(0x2A, leadBits);
    for (const Field& f : fields)
        WriteByBuffer(b, f);
    return b;
}
} // namespace

// Whole messages and every cut of them, read from the start and from a cursor inside the data: the
// values, the zeros past the end and the cursor left behind are those of the buffer's readers.
TEST(RecordReader, ReadsWhatTheBufferReadersRead)
{
    std::mt19937 rng(1212);
    for (int round = 0; round < 60; ++round)
    {
        const std::vector<Field> fields = RandomFields(rng, 1 + rng() % 30);
        const int lead = round % 9;
        const MessageBuffer data = Written(fields, true, lead);
        const std::string where = "round " + std::to_string(round);
        for (size_t size = 0; size <= data.data.size(); ++size)
            ExpectSameReads(data, size, 0, lead, fields, where + ", cut at " + std::to_string(size));
        // Fields read out of step with what was written, from a cursor inside the data.
        const std::vector<Field> other = RandomFields(rng, 20);
        ExpectSameReads(data, data.data.size(), int(rng() % (data.data.size() + 1)), int(rng() % 8), other,
                        where + ", other fields");
    }
}

// Bools and narrow fields come from a window loaded once for several of them: runs of them, with
// flagged fields and a hand-back to the buffer between, cut at every byte and read from every bit
// offset, must read as the buffer's readers read them, the window's refill near the end included.
TEST(RecordReader, WindowRunsReadAsTheBufferReadsThem)
{
    auto make = [](Kind kind, int bits, uint32_t value)
    {
        Field f;
        f.kind = kind;
        f.bits = bits;
        f.i = static_cast<int>(value);
        f.u = value;
        f.b = (value & 1u) != 0;
        return f;
    };
    std::vector<Field> fields;
    for (int k = 0; k < 70; ++k)
        fields.push_back(make(Kind::Bool, 1, static_cast<uint32_t>(k * 7 / 3)));
    for (int bits = 1; bits <= 31; ++bits)
    {
        fields.push_back(make(bits % 3 == 0 ? Kind::Int : Kind::UInt, bits, 0x9E3779B9u >> (32 - bits)));
        if (bits % 5 == 0)
            fields.push_back(make(Kind::Int, 32, 70000u + static_cast<uint32_t>(bits)));
        if (bits % 7 == 0)
            fields.push_back(make(Kind::Bits, 3, 5));
        fields.push_back(make(Kind::Bool, 1, static_cast<uint32_t>(bits)));
    }
    for (int lead = 0; lead < 8; ++lead)
    {
        const MessageBuffer data = Written(fields, true, lead);
        for (size_t size = 0; size <= data.data.size(); ++size)
            ExpectSameReads(data, size, 0, lead, fields,
                            "lead " + std::to_string(lead) + ", cut at " + std::to_string(size));
    }
}

// Byte mode, delta mode and a cursor outside the data go through the buffer's readers.
TEST(RecordReader, OtherModesGoThroughTheBufferReaders)
{
    std::mt19937 rng(77);
    const std::vector<Field> fields = RandomFields(rng, 40);
    const MessageBuffer bytes = Written(fields, false, 0);
    ExpectSameReads(bytes, bytes.data.size(), 0, 0, fields, "byte mode");
    ExpectSameReads(bytes, bytes.data.size() / 2, 0, 0, fields, "byte mode, cut");
    const MessageBuffer bits = Written(fields, true, 0);
    ExpectSameReads(bits, bits.data.size(), -3, 0, fields, "negative cursor");
    ExpectSameReads(bits, bits.data.size(), 1, 9, fields, "bit cursor past its byte");
    ExpectSameReads(bits, bits.data.size(), int(bits.data.size()) + 2, 0, fields, "cursor past the end");

    // A delta message against a baseline, read back through the reader and through the buffer.
    MessageBuffer scratch;
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    for (const Field& f : fields)
        WriteByBuffer(scratch, f);
    DeltaRecord* baseline = scratch.EndDeltaWrite();
    std::vector<Field> changed = fields;
    changed[3].i += 1;
    changed[20].f = 77.5f;
    MessageBuffer message;
    message.bitPacked = true;
    message.BeginDeltaWrite(baseline);
    for (const Field& f : changed)
        WriteByBuffer(message, f);
    DeltaRecord::Delete(message.EndDeltaWrite());

    MessageBuffer expected;
    MessageBuffer actual;
    std::vector<Value> want;
    std::vector<Value> got;
    for (MessageBuffer* b : {&expected, &actual})
    {
        b->bitPacked = true;
        b->data = message.data;
        b->BeginDeltaRead(baseline);
    }
    for (const Field& f : changed)
        want.push_back(ReadByBuffer(expected, f));
    {
        RecordReader r(actual);
        for (const Field& f : changed)
            got.push_back(ReadByReader(r, f));
    }
    EXPECT_EQ(got, want);
    DeltaRecord::Delete(expected.EndDeltaRead());
    DeltaRecord::Delete(actual.EndDeltaRead());
    DeltaRecord::Delete(baseline);
}
