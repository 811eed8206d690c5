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

// Every entry of two records the same, the settled comparison of each included.
void ExpectSameEntries(const DeltaRecord& a, const DeltaRecord& b, const std::string& where)
{
    ASSERT_EQ(a.EntryCount(), b.EntryCount()) << where;
    for (size_t i = 0; i < a.fields.size(); ++i)
    {
        const DeltaField& x = a.fields[i];
        const DeltaField& y = b.fields[i];
        const std::string entry = where + ", entry " + std::to_string(i);
        EXPECT_EQ(x.type, y.type) << entry;
        EXPECT_EQ(x.bits, y.bits) << entry;
        EXPECT_EQ(x.isSigned, y.isSigned) << entry;
        EXPECT_EQ(x.reliable, y.reliable) << entry;
        EXPECT_EQ(x.present, y.present) << entry;
        EXPECT_EQ(x.settled, y.settled) << entry;
        EXPECT_EQ(x.settledChanged, y.settledChanged) << entry;
        EXPECT_EQ(x.changeStamp, y.changeStamp) << entry;
        EXPECT_EQ(x.index, y.index) << entry;
        EXPECT_EQ(x.count, y.count) << entry;
        EXPECT_EQ(x.value, y.value) << entry;
    }
}

// A bit-packed buffer that already holds lead bits (and so starts its fields at any bit of a byte).
void Lead(MessageBuffer& b, int leadBits)
{
    b.bitPacked = true;
    for (int k = 0; k < leadBits; ++k)
        b.WriteBits(static_cast<uint32_t>(k * 7 + 3), 1);
}

// The fields into expected through the buffer's own writers and into actual through a record writer.
void WriteBothWays(MessageBuffer& expected, MessageBuffer& actual, const std::vector<Field>& fields,
                   int reserveBytes = 0)
{
    for (const Field& f : fields)
        WriteByBuffer(expected, f);
    RecordWriter w(actual, reserveBytes);
    for (const Field& f : fields)
        WriteByWriter(w, f);
}

// The delta records of expected and actual, each ended after WriteBothWays.
struct EndedDeltas
{
    DeltaRecord* a = nullptr;
    DeltaRecord* b = nullptr;
};
// Ends both delta writes and checks that they made the same message, entries and changed flags.
EndedDeltas ExpectSameDelta(MessageBuffer& expected, MessageBuffer& actual, const std::string& where)
{
    EndedDeltas d{expected.EndDeltaWrite(), actual.EndDeltaWrite()};
    ExpectSameState(expected, actual, where);
    ExpectSameEntries(*d.a, *d.b, where);
    EXPECT_EQ(d.a->changed, d.b->changed) << where;
    return d;
}
// ExpectSameDelta with the records' kept texts and ints compared too; the records and their baseline
// are deleted.
void ExpectSameDeltaValues(MessageBuffer& expected, MessageBuffer& actual, DeltaRecord* baseline,
                           const std::string& where)
{
    const EndedDeltas d = ExpectSameDelta(expected, actual, where);
    EXPECT_EQ(d.a->ints, d.b->ints) << where;
    EXPECT_EQ(d.a->strings, d.b->strings) << where;
    DeltaRecord::Delete(d.a);
    DeltaRecord::Delete(d.b);
    DeltaRecord::Delete(baseline);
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
        WriteBothWays(expected, actual, fields, round % 2 == 0 ? 0 : 4096);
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
        WriteBothWays(expected, actual, fields);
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
        WriteBothWays(expected, actual, second);
        const std::string where = "round " + std::to_string(round);
        ExpectSameDeltaValues(expected, actual, baseline, where);
    }
}

// Messages in a row, each against the record of the one before, with reliable fields whose changes are
// acknowledged late: the writer's in-place entries keep the stamps the record's own comparison gives,
// and every message is the buffer writers' one.
TEST(RecordWriter, DeltaMessagesInARowKeepTheStampsOfReliableFields)
{
    std::mt19937 rng(515);
    for (int round = 0; round < 10; ++round)
    {
        std::vector<Field> state = RandomFields(rng, 70); // past the 64 entries of one word
        DeltaRecord* writerBase = nullptr;
        DeltaRecord* bufferBase = nullptr;
        for (int stamp = 1; stamp <= 8; ++stamp)
        {
            for (Field& f : state)
                if (rng() % 5 == 0)
                {
                    const bool reliable = f.reliable;
                    f = RandomField(rng);
                    if (rng() % 2 == 0)
                        f.reliable = reliable;
                }
            MessageBuffer expected;
            MessageBuffer actual;
            expected.bitPacked = actual.bitPacked = true;
            expected.stamp = actual.stamp = stamp;
            expected.ackStamp = actual.ackStamp = stamp / 3; // acknowledgements lag behind
            expected.BeginDeltaWrite(bufferBase);
            actual.BeginDeltaWrite(writerBase);
            WriteBothWays(expected, actual, state);
            const std::string where = "round " + std::to_string(round) + ", message " + std::to_string(stamp);
            const auto [a, b] = ExpectSameDelta(expected, actual, where);
            DeltaRecord::Delete(bufferBase);
            DeltaRecord::Delete(writerBase);
            bufferBase = a;
            writerBase = b;
        }
        DeltaRecord::Delete(bufferBase);
        DeltaRecord::Delete(writerBase);
    }
}

// Texts and int lists recorded in place against a baseline of the same shape: every length around the
// word-sized comparisons, the same length with one byte (or one element) other at each end, a list of
// another count, and a baseline entry of another kind; the single fields after them stay in place.
TEST(RecordWriter, DeltaTextsAndListsInPlaceCompareEveryByte)
{
    struct Case
    {
        std::string before;
        std::string after;
        std::vector<int> listBefore;
        std::vector<int> listAfter;
        bool textAsInt = false; // the baseline has an Int where the text goes
    };
    std::vector<Case> cases;
    for (size_t length = 0; length <= 20; ++length)
    {
        const std::string text(length, 'a');
        cases.push_back({text, text, {}, {}});
        for (size_t at : {size_t(0), length / 2, length - 1})
        {
            if (length == 0)
                break;
            std::string other = text;
            other[at] = 'b';
            cases.push_back({text, other, {}, {}});
        }
        const std::vector<int> list(length % 6, 7);
        cases.push_back({"x", "x", list, list});
        if (!list.empty())
        {
            std::vector<int> first = list;
            first.front() = 8;
            std::vector<int> last = list;
            last.back() = -8;
            cases.push_back({"x", "x", list, first});
            cases.push_back({"x", "x", list, last});
            cases.push_back({"x", "x", list, std::vector<int>(list.size() + 1, 7)});
        }
    }
    cases.push_back({"same", "same", {1}, {1}, true});

    for (size_t k = 0; k < cases.size(); ++k)
    {
        const Case& c = cases[k];
        const std::string where = "case " + std::to_string(k);
        // The fields of one record: singles around a text and a list (reliable ones now and then).
        const auto fields = [&c](const std::string& text, const std::vector<int>& list, bool baseline)
        {
            std::vector<Field> out(6);
            out[0].kind = Kind::Int;
            out[0].i = 5;
            out[1].kind = c.textAsInt && baseline ? Kind::Int : Kind::String;
            out[1].text = text;
            out[1].reliable = text.size() % 2 == 1;
            out[2].kind = Kind::Float;
            out[2].f = 1.5f;
            out[3].kind = Kind::Ints;
            out[3].list = list;
            out[3].reliable = list.size() % 2 == 1;
            out[4].kind = Kind::Bool;
            out[4].b = true;
            out[5].kind = Kind::UInt;
            out[5].bits = 7;
            out[5].u = 99;
            return out;
        };
        MessageBuffer scratch;
        scratch.bitPacked = true;
        scratch.stamp = 2;
        scratch.BeginDeltaWrite(nullptr);
        for (const Field& f : fields(c.before, c.listBefore, true))
            WriteByBuffer(scratch, f);
        DeltaRecord* baseline = scratch.EndDeltaWrite();

        const std::vector<Field> now = fields(c.after, c.listAfter, false);
        MessageBuffer expected;
        MessageBuffer actual;
        expected.bitPacked = actual.bitPacked = true;
        expected.stamp = actual.stamp = 4;
        expected.ackStamp = actual.ackStamp = k % 2 == 0 ? 1 : 3; // the baseline's change acknowledged or not
        expected.BeginDeltaWrite(baseline);
        actual.BeginDeltaWrite(baseline);
        WriteBothWays(expected, actual, now);
        ExpectSameDeltaValues(expected, actual, baseline, where);
    }
}

namespace
{
// An entity-like record: ints, narrow fields, floats, bools (two of them resent until acknowledged),
// a name and a list.
std::vector<Field> EntityLikeFields()
{
    std::vector<Field> out;
    auto add = [&out](Kind kind, auto setValue, int bits = 32, bool reliable = false)
    {
        Field f;
        f.kind = kind;
        f.bits = bits;
        f.reliable = reliable;
        setValue(f);
        out.push_back(f);
    };
    const int ints[] = {1234, -5, 17, 850, 1000, 40, 23, 70000, -90000, 3};
    for (int k = 0; k < 10; ++k)
        add(Kind::Int, [&](Field& f) { f.i = ints[k]; }, 32, k == 6);
    const uint32_t narrow[] = {1234, 5, 0x2A, 200};
    const int widths[] = {13, 4, 8, 8};
    for (int k = 0; k < 4; ++k)
        add(Kind::UInt, [&](Field& f) { f.u = narrow[k]; }, widths[k]);
    for (float v : {123.25f, 87.5f, 0.0f, 4096.5f, -0.75f})
        add(Kind::Float, [&](Field& f) { f.f = v; });
    for (int k = 0; k < 4; ++k)
        add(Kind::Bool, [&](Field& f) { f.b = k % 2 == 0; }, 32, k == 2);
    add(Kind::String, [](Field& f) { f.text = "Ghoul Warden"; });
    add(Kind::Ints, [](Field& f) { f.list = {3, 17, 250}; });
    return out;
}

std::string Hex(const MessageBuffer& b)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : std::vector<unsigned char>(b.data))
    {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}
} // namespace

// The bytes of delta messages on the wire, pinned: a record against its baseline unchanged, moved,
// with a reliable change not yet acknowledged, with every field changed, and as full state. Both the
// record writer and the buffer's own writers give exactly these.
TEST(RecordWriter, DeltaMessagesKeepTheirWireBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<Field>&)> change;
        int ackStamp;
        const char* bytes;
    };
    const Case cases[] = {
        {"unchanged", [](std::vector<Field>&) {}, 4, "00"},
        {"moved",
         [](std::vector<Field>& f)
         {
             f[14].f += 0.5f;
             f[3].i -= 12;
             f[19].b = false;
         },
         4, "afbc3c1a0d0000bc1702"},
        {"reliable change unacknowledged", [](std::vector<Field>& f) { f[6].i = 24; }, 4, "57620000"},
        {"reliable change resent", [](std::vector<Field>& f) { f[21].b = false; }, 1, "57ad170000"},
        {"all changed",
         [](std::vector<Field>& f)
         {
             for (Field& x : f)
             {
                 x.i += 1;
                 x.u ^= 1;
                 x.f += 1.0f;
                 x.b = !x.b;
                 x.text += "s";
                 x.list.push_back(1);
             }
         },
         4,
         "ffffffffffff4f13e4ff2f01706a60fac014801800e2220200c481faff27009826b4920c00105f080040acd00000000c80450000"
         "007df408edad8e0de42a4c8eaccc6d0e20c101801100f501060000"},
    };
    const std::vector<Field> before = EntityLikeFields();
    for (const Case& c : cases)
    {
        MessageBuffer scratch;
        scratch.bitPacked = true;
        scratch.stamp = 2;
        scratch.BeginDeltaWrite(nullptr);
        for (const Field& f : before)
            WriteByBuffer(scratch, f);
        DeltaRecord* baseline = scratch.EndDeltaWrite();

        std::vector<Field> now = before;
        c.change(now);
        MessageBuffer expected;
        MessageBuffer actual;
        expected.bitPacked = actual.bitPacked = true;
        expected.stamp = actual.stamp = 5;
        expected.ackStamp = actual.ackStamp = c.ackStamp;
        expected.BeginDeltaWrite(baseline, true);
        actual.BeginDeltaWrite(baseline, true);
        WriteBothWays(expected, actual, now);
        DeltaRecord* a = expected.EndDeltaWrite();
        DeltaRecord* b = actual.EndDeltaWrite();
        EXPECT_EQ(Hex(expected), c.bytes) << c.name;
        EXPECT_EQ(Hex(actual), c.bytes) << c.name;
        DeltaRecord::Delete(a);
        DeltaRecord::Delete(b);
        DeltaRecord::Delete(baseline);
    }

    const char* const kFullState = "a509eeff8f002835107d200ac00b0070110100e040fdff0f00489352410600682f0400e055280000"
                                   "0002c022000040bf7584f656c7067215264756e60670e000c00880fa00";
    MessageBuffer expected;
    MessageBuffer actual;
    expected.bitPacked = actual.bitPacked = true;
    DeltaRecord::BeginFullStateWrite(expected);
    DeltaRecord::BeginFullStateWrite(actual);
    WriteBothWays(expected, actual, before);
    DeltaRecord::Delete(expected.EndDeltaWrite());
    DeltaRecord::Delete(actual.EndDeltaWrite());
    EXPECT_EQ(Hex(expected), kFullState) << "full state";
    EXPECT_EQ(Hex(actual), kFullState) << "full state";
}
