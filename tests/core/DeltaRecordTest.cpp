/*
 * Checks that a serializer's fields survive being sent as differences against a baseline record,
 * and that the bits on the wire are exactly the expected ones. A test wraps a write function in a
 * Serializer, makes a baseline with MakeRecord, encodes with WriteDelta, and decodes a copy of the
 * bytes from Received. Reader and writer must use an equal baseline, the same mask form and the
 * same order of field calls, because the stream carries no field names. Records are raw pointers
 * owned by the test, which deletes them or releases them to the shared pool. Other tests cover
 * resending of reliable fields, pool limits, oversized counts, mismatched shapes and full-state
 * messages.
 */
#include "core/DeltaRecord.h"

#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The written bits in stream order, '0' and '1'.
std::string BitString(const MessageBuffer& b)
{
    // Bit k lies in byte k / 8, at position k % 8 counted from the least significant bit, so bit
    // 10 is position 2 of byte 1. The loop stops at bitCount, which keeps the unused bits of the
    // last byte out of the comparison.
    std::string s;
    for (int k = 0; k < b.bitCount; ++k)
    {
        s.push_back((b.data[static_cast<size_t>(k / 8)] >> (k % 8)) & 1 ? '1' : '0');
    }
    return s;
}

// n bits of v, least significant first.
std::string Bits(unsigned v, int n)
{
    // Bits(5, 8) gives "10100000": the lowest bit comes first, in the same order as BitString, so
    // the two strings can be compared directly.
    std::string s;
    for (int k = 0; k < n; ++k)
    {
        s.push_back((v >> k) & 1 ? '1' : '0');
    }
    return s;
}

// The initial values matter: ChildDefault() records a default-constructed Child, and that record
// is the baseline for a child that the previous state did not have.
struct Child
{
    int hp = 100;
    std::string name = "none";
    bool operator==(const Child&) const = default;
};

// A replicated object with every kind of field, a sub-object and an array.
struct Sample
{
    int id = 0;
    unsigned small = 0; // 8 bits
    float x = 0.0f;
    double d = 0.0;
    bool flag = false;
    char letter = 0;
    std::string name;
    std::vector<std::string> tags;
    std::vector<int> stats;
    std::vector<bool> mask;
    int count = 0; // written with WriteCount
    bool hasChild = false;
    Child child;
    std::vector<std::pair<int, float>> items;

    // An absent child's fields are not sent, so they do not count.
    bool operator==(const Sample& o) const
    {
        // Floats are compared exactly, since a value must come back bit for bit whether it was
        // sent or taken from the baseline.
        return id == o.id && small == o.small && x == o.x && d == o.d && flag == o.flag &&
               letter == o.letter && name == o.name && tags == o.tags && stats == o.stats && mask == o.mask &&
               count == o.count && hasChild == o.hasChild && (!hasChild || child == o.child) &&
               items == o.items;
    }

    // The order of calls defines the record's entries, so Read must make the matching calls in the
    // same order. The child is opened before the array, which makes it children[0] of the record
    // and the items children[1]; several tests rely on those indexes.
    void Write(MessageBuffer& b, const DeltaRecord* childDefault) const
    {
        // The last argument marks the field as reliable: after a change it is sent again in later
        // messages until the change is acknowledged.
        b.WriteInt(id, 32, true);
        b.WriteUInt(small, 8);
        b.WriteFloat(x);
        b.WriteDouble(d);
        b.WriteBool(flag);
        b.WriteByte(letter);
        b.WriteString(name);
        b.WriteStrings(tags);
        b.WriteInts(stats);
        b.WriteBoolVector(mask);
        b.WriteCount(count);
        // In delta mode the presence flag belongs to the nested record that BeginObjectWrite
        // opens; a plain buffer gets an ordinary bool in the same place.
        if (b.deltaMode)
        {
            b.delta->BeginObjectWrite(hasChild, childDefault);
        }
        else
        {
            b.WriteBool(hasChild);
        }
        // The child's fields are written even when hasChild is false, so the sequence of calls
        // never depends on the data. In delta mode the nested record keeps an absent child's
        // fields out of the message.
        b.WriteInt(child.hp);
        b.WriteString(child.name);
        if (b.deltaMode)
        {
            // The child's record has to be closed before the array opens, otherwise the array
            // would become a child of the sub-object instead of its sibling.
            b.delta->EndNested();
            b.delta->BeginArrayWrite(static_cast<int>(items.size()));
        }
        else
        {
            b.WriteInt(static_cast<int>(items.size()));
        }
        // Elements have no record of their own: each adds two entries, an int and a float, to the
        // array's record, so three items make six entries.
        for (const auto& item : items)
        {
            b.WriteInt(item.first);
            b.WriteFloat(item.second);
        }
        if (b.deltaMode)
        {
            b.delta->EndNested();
        }
    }

    // Mirrors Write call for call. Fields the message leaves out are filled from the baseline, so
    // the same calls are made whatever was sent.
    void Read(MessageBuffer& b, const DeltaRecord* childDefault)
    {
        id = b.ReadInt();
        small = b.ReadUInt(8);
        x = b.ReadFloat();
        d = b.ReadDouble();
        flag = b.ReadBool();
        letter = b.ReadByte();
        name = b.ReadString();
        b.ReadStrings(tags);
        b.ReadInts(stats);
        b.ReadBoolVector(mask, true);
        count = b.ReadCount();
        hasChild = b.deltaMode ? b.delta->BeginObjectRead(childDefault) : b.ReadBool();
        // Read even when the child is absent, to stay in step with Write. The values then do not
        // matter, because operator== skips the child when hasChild is false.
        child.hp = b.ReadInt();
        child.name = b.ReadString();
        int n = 0;
        if (b.deltaMode)
        {
            b.delta->EndNested();
            n = b.delta->BeginArrayRead();
        }
        else
        {
            n = b.ReadInt();
        }
        // The list is rebuilt with exactly n fresh elements, so leftovers in a reused Sample
        // cannot survive a shrinking array.
        items.assign(static_cast<size_t>(n), {});
        for (auto& item : items)
        {
            item.first = b.ReadInt();
            item.second = b.ReadFloat();
        }
        if (b.deltaMode)
        {
            b.delta->EndNested();
        }
    }
};

using Serializer = std::function<void(MessageBuffer&)>;

// The record of a full serializer pass, not written anywhere: what both ends hold as a baseline.
DeltaRecord* MakeRecord(const Serializer& write)
{
    // The serializer runs against no baseline, and the record is taken straight from the buffer
    // without EndDeltaWrite, since only the recorded values are wanted. The caller owns the result
    // and must delete it or release it to the pool.
    MessageBuffer scratch;
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    write(scratch);
    scratch.deltaMode = false;
    return scratch.TakeDelta();
}

// The struct does not free the record: each test deletes it, releases it to the pool or keeps it
// as the next baseline.
struct Written
{
    MessageBuffer message;
    DeltaRecord* record = nullptr;
};

// The stamps are set before the serializer runs, because a changed reliable field remembers the
// stamp of its message. With the defaults of 1 and 1 no change is left waiting for an
// acknowledgement, so tests that ignore stamps see no resends.
Written WriteDelta(const DeltaRecord* baseline, const Serializer& write, bool useTree, int stamp = 1,
                   int ackStamp = 1)
{
    Written w;
    w.message.bitPacked = true;
    w.message.stamp = stamp;
    w.message.ackStamp = ackStamp;
    w.message.BeginDeltaWrite(baseline, useTree);
    write(w.message);
    w.record = w.message.EndDeltaWrite();
    return w;
}

// A reader over the bytes of a written message.
MessageBuffer Received(const MessageBuffer& sent)
{
    // Only the bytes and the bit count are copied. The record, baseline and stamps stay behind, so
    // the reader knows no more than what a message carries, and it must be given the baseline and
    // mask form through BeginDeltaRead.
    MessageBuffer r;
    r.bitPacked = true;
    r.data = sent.data;
    r.bitCount = sent.bitCount;
    return r;
}

// Each field differs from its default, so one that was skipped or reset shows up in a comparison.
// Some values are too big for the compact forms: -70000 does not fit in 16 bits, and the count 300
// does not fit in 8.
Sample Rich()
{
    Sample s;
    s.id = 40000;
    s.small = 200;
    s.x = 2.5f;
    s.d = 1e100;
    s.flag = true;
    s.letter = 'q';
    s.name = "Orc";
    s.tags = {"red", "big"};
    s.stats = {1, 2, 3, -70000};
    s.mask = {true, false, true};
    s.count = 300;
    s.hasChild = true;
    s.child = {55, "pet"};
    s.items = {{1, 1.5f}, {2, 2.5f}, {3, 3.5f}};
    return s;
}

// Built on the first call and kept for the whole run. Every caller gets the same pointer, which
// lets a test check by address that this record was the baseline used; callers must not delete it.
// Its two writes must match the child's fields in Sample::Write in order and type.
const DeltaRecord* ChildDefault()
{
    static DeltaRecord* record = MakeRecord(
        [](MessageBuffer& b)
        {
            Child c;
            b.WriteInt(c.hp);
            b.WriteString(c.name);
        });
    return record;
}

// Five 32-bit ints, only entry 2 differing from the baseline.
Serializer FiveInts(int third)
{
    // The value is captured by copy, because the returned serializer outlives this call.
    return [third](MessageBuffer& b)
    {
        for (int i = 0; i < 5; ++i)
        {
            b.WriteInt(i == 2 ? third : 0);
        }
    };
}
} // namespace

// Pins the exact bits of both mask forms for one change among five entries, then reads each form
// back.
TEST(DeltaRecord, MaskFormsOfFiveEntries)
{
    DeltaRecord* baseline = MakeRecord(FiveInts(0));
    const std::string value = "1" + Bits(3, 16); // the short form of 3

    // The tree halves the range 0..4 from the top: 1 for the whole, 1 for 0..2, 0 for 0..1, 1 for
    // entry 2, 0 for 3..4, which gives 11010. The changed value follows the mask.
    Written tree = WriteDelta(baseline, FiveInts(3), true);
    EXPECT_EQ(BitString(tree.message), "11010" + value);

    // The flat form is a changed flag, the entry count 5 as a 1 and eight bits, and one flag per
    // entry: 15 bits of mask where the tree needs 5.
    Written flat = WriteDelta(baseline, FiveInts(3), false);
    EXPECT_EQ(BitString(flat.message), "1" + ("1" + Bits(5, 8)) + "00100" + value);

    for (Written* w : {&tree, &flat})
    {
        MessageBuffer r = Received(w->message);
        // The reader has to be told which form was used, so the flag follows the message being
        // read.
        r.BeginDeltaRead(baseline, w == &tree);
        std::vector<int> got;
        for (int i = 0; i < 5; ++i)
        {
            got.push_back(r.ReadInt());
        }
        DeltaRecord::Delete(r.EndDeltaRead());
        EXPECT_EQ(got, (std::vector<int>{0, 0, 3, 0, 0}));
        DeltaRecord::Delete(w->record);
    }
    DeltaRecord::Delete(baseline);
}

// Reading into a default Sample shows that the whole state came from the baseline, as the message
// holds a single zero bit. In the tree that bit is the root node; in the flat form it is the
// changed flag.
TEST(DeltaRecord, UnchangedRecordIsOneBitAndReadsTheBaseline)
{
    const Sample state = Rich();
    DeltaRecord* baseline = MakeRecord([&](MessageBuffer& b) { state.Write(b, ChildDefault()); });
    for (bool useTree : {true, false})
    {
        SCOPED_TRACE(useTree ? "tree" : "flat");
        Written w = WriteDelta(
            baseline, [&](MessageBuffer& b) { state.Write(b, ChildDefault()); }, useTree);
        EXPECT_EQ(BitString(w.message), "0");
        MessageBuffer r = Received(w.message);
        r.BeginDeltaRead(baseline, useTree);
        Sample got;
        got.Read(r, ChildDefault());
        DeltaRecord::Delete(r.EndDeltaRead());
        EXPECT_EQ(got, state);
        DeltaRecord::Delete(w.record);
    }
    DeltaRecord::Delete(baseline);
}

// Each case changes a copy of Rich() and sends the changed state, then sends the original again,
// so every change is also tested in reverse: a list that grows in the first message shrinks in the
// second, and a child that leaves comes back.
TEST(DeltaRecord, ChangesRoundTripAgainstTheBaseline)
{
    struct Case
    {
        const char* what;
        std::function<void(Sample&)> change;
    };
    const Case cases[] = {
        {"id", [](Sample& s) { s.id = -5; }},
        {"8-bit int", [](Sample& s) { s.small = 7; }},
        {"float", [](Sample& s) { s.x = -1e-3f; }},
        {"double", [](Sample& s) { s.d = -2.0; }},
        {"bool and byte",
         [](Sample& s)
         {
             s.flag = false;
             // The top bit is set, so the value is negative where char is signed; it must come
             // back as the same char.
             s.letter = '\x80';
         }},
        {"string", [](Sample& s) { s.name = "Orc chief"; }},
        {"string list", [](Sample& s) { s.tags = {"red"}; }},
        {"int list", [](Sample& s) { s.stats.push_back(9); }},
        {"bool vector",
         [](Sample& s) {
             s.mask = {false, false, true, true};
         }},
        {"count", [](Sample& s) { s.count = 3; }},
        {"child leaves", [](Sample& s) { s.hasChild = false; }},
        {"child field", [](Sample& s) { s.child.name = "wolf"; }},
        {"items grow",
         [](Sample& s) {
             s.items.push_back({4, 4.5f});
         }},
        {"items shrink", [](Sample& s) { s.items.pop_back(); }},
        {"item changes", [](Sample& s) { s.items[1].second = -8.0f; }},
        {"items empty", [](Sample& s) { s.items.clear(); }},
        {"everything", [](Sample& s) { s = Sample(); }},
    };
    const Sample old = Rich();
    for (bool useTree : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << (useTree ? " tree" : " flat"));
            Sample now = old;
            c.change(now);
            // Each end gets its own baseline with equal contents, as two separate programs would
            // have, so no result can depend on a shared object.
            DeltaRecord* writerBase = MakeRecord([&](MessageBuffer& b) { old.Write(b, ChildDefault()); });
            DeltaRecord* readerBase = MakeRecord([&](MessageBuffer& b) { old.Write(b, ChildDefault()); });

            // Two messages in a row: each end keeps its newest record as the next baseline.
            const Sample states[] = {now, old};
            for (const Sample& state : states)
            {
                Written w = WriteDelta(
                    writerBase, [&](MessageBuffer& b) { state.Write(b, ChildDefault()); }, useTree);
                MessageBuffer r = Received(w.message);
                r.BeginDeltaRead(readerBase, useTree);
                // The target starts with old contents and a wrong id, so a read that left a field
                // or list untouched would be noticed.
                Sample got = Rich();
                got.id = 123456;
                got.Read(r, ChildDefault());
                DeltaRecord* read = r.EndDeltaRead();
                EXPECT_EQ(got, state);
                // position counts whole bytes and bitPosition the bits beyond them, so this is the
                // number of bits consumed. It must not go past what was written.
                EXPECT_LE(r.position * 8 + r.bitPosition, w.message.bitCount);
                // The old baselines can go only now, after both ends have finished the records
                // that were compared against them.
                DeltaRecord::ReleaseToPool(writerBase);
                DeltaRecord::ReleaseToPool(readerBase);
                // Each end continues with its own record. The reader's must therefore also hold
                // the fields that were not sent, or the second message would decode wrongly.
                writerBase = w.record;
                readerBase = read;
            }
            DeltaRecord::ReleaseToPool(writerBase);
            DeltaRecord::ReleaseToPool(readerBase);
        }
    }
}

// The baseline knows of no child, so both ends must compare the new child's fields with the
// default record instead. If only one of them did, the name, which equals the default, would be
// lost.
TEST(DeltaRecord, ChildAppearingUsesTheDefaultBaseline)
{
    Sample old = Rich();
    old.hasChild = false;
    old.child = Child();
    Sample now = old;
    now.hasChild = true;
    now.child.hp = 7; // the name equals the default's, so only hp travels
    DeltaRecord* baseline = MakeRecord([&](MessageBuffer& b) { old.Write(b, ChildDefault()); });
    Written w = WriteDelta(
        baseline, [&](MessageBuffer& b) { now.Write(b, ChildDefault()); }, true);
    MessageBuffer r = Received(w.message);
    r.BeginDeltaRead(baseline, true);
    Sample got;
    got.Read(r, ChildDefault());
    DeltaRecord* read = r.EndDeltaRead();
    EXPECT_EQ(got, now);
    // Checked by address: the child's record points at the shared default itself, not at the
    // absent child recorded in the baseline.
    EXPECT_EQ(read->children[0]->baseline, ChildDefault());
    DeltaRecord::Delete(read);
    DeltaRecord::Delete(w.record);
    DeltaRecord::Delete(baseline);
}

// Without a baseline a field is compared with its type's zero value: 0, false, an empty string, an
// empty list, an absent object or an empty array is not sent.
TEST(DeltaRecord, NoBaselineSendsOnlyNonDefaultFields)
{
    const Serializer defaults = [](MessageBuffer& b)
    {
        b.WriteInt(0);
        b.WriteFloat(0.0f);
        b.WriteBool(false);
        b.WriteString("");
        b.WriteInts({});
        b.delta->BeginObjectWrite(false, nullptr);
        // The 5 is not a default, so the single zero bit expected below also shows that the fields
        // of an absent object are ignored.
        b.WriteInt(5); // a field of the absent object: not sent
        b.delta->EndNested();
        b.delta->BeginArrayWrite(0);
        b.delta->EndNested();
    };
    Written w = WriteDelta(nullptr, defaults, true);
    EXPECT_EQ(BitString(w.message), "0");
    EXPECT_EQ(w.record->CountChanged(), 0);
    DeltaRecord::Delete(w.record);

    // The tree is asked for, yet the flat form is used: a tree mask carries no entry count, and
    // without a baseline the reader could not know how many entries it covers. The message takes 1
    // + 9 + 2 + 17 = 29 bits.
    Written one = WriteDelta(
        nullptr,
        [](MessageBuffer& b)
        {
            b.WriteInt(0);
            b.WriteInt(9);
        },
        true);
    // Flat without a baseline: flag, count 2, the flags 0 1, then 9.
    EXPECT_EQ(BitString(one.message), "1" + ("1" + Bits(2, 8)) + "01" + "1" + Bits(9, 16));
    DeltaRecord::Delete(one.record);
}

// Entries past the baseline's end are marked even when they hold 0 or false, unlike the case with
// no baseline at all. Here the baseline has one entry, so entries 1 and 2 are both sent.
TEST(DeltaRecord, ExtraEntriesOverTheBaselineAreSent)
{
    DeltaRecord* baseline = MakeRecord([](MessageBuffer& b) { b.WriteInt(1); });
    const Serializer longer = [](MessageBuffer& b)
    {
        b.WriteInt(1);
        b.WriteInt(0);
        b.WriteBool(false);
    };
    Written w = WriteDelta(baseline, longer, false);
    EXPECT_EQ(w.record->changed, (std::vector<bool>{false, true, true}));
    MessageBuffer r = Received(w.message);
    r.BeginDeltaRead(baseline, false);
    EXPECT_EQ(r.ReadInt(), 1);
    EXPECT_EQ(r.ReadInt(), 0);
    EXPECT_FALSE(r.ReadBool());
    DeltaRecord::Delete(r.EndDeltaRead());
    DeltaRecord::Delete(w.record);
    DeltaRecord::Delete(baseline);
}

// Two equal fields differ only in the reliable flag. Both change in message 10; from then on the
// baseline already holds 4, so any further sending of the first field comes from the missing
// acknowledgement and not from a difference.
TEST(DeltaRecord, ReliableFieldIsResentUntilAcknowledged)
{
    const auto state = [](int reliable, int plain)
    {
        return [=](MessageBuffer& b)
        {
            b.WriteInt(reliable, 32, true);
            b.WriteInt(plain, 32, false);
        };
    };
    DeltaRecord* writerBase = MakeRecord(state(0, 0));
    DeltaRecord* readerBase = MakeRecord(state(0, 0));
    // One step of the exchange: the stamps and values to write, and the changed flags expected in
    // the writer's record.
    struct Message
    {
        int stamp;
        int ackStamp;
        int reliable;
        int plain;
        std::vector<bool> sent;
    };
    // The reliable field changed at stamp 10. While ackStamp is 9 it is older than the change and
    // the field goes out again; in message 13 ackStamp reaches 10 and the field falls silent. The
    // plain field is sent once, in message 10.
    const Message messages[] = {
        {10, 9, 4, 4, {true, true}},  // both change in message 10
        {11, 9, 4, 4, {true, false}}, // unacknowledged: the reliable one again
        {12, 9, 4, 4, {true, false}},   {13, 10, 4, 4, {false, false}}, // message 10 acknowledged
        {14, 10, 4, 4, {false, false}},
    };
    for (const Message& m : messages)
    {
        SCOPED_TRACE(m.stamp);
        Written w = WriteDelta(writerBase, state(m.reliable, m.plain), true, m.stamp, m.ackStamp);
        EXPECT_EQ(w.record->changed, m.sent);
        // The stamp of the change is carried from record to record and stays 10 even in message
        // 14. If each resend moved it forward, the acknowledgement would keep arriving too late to
        // stop the resending.
        EXPECT_EQ(w.record->fields[0].changeStamp, 10);
        MessageBuffer r = Received(w.message);
        r.BeginDeltaRead(readerBase, true);
        EXPECT_EQ(r.ReadInt(), m.reliable);
        EXPECT_EQ(r.ReadInt(), m.plain);
        DeltaRecord* read = r.EndDeltaRead();
        // Both ends move on to their newest record after every message, whether or not it was
        // acknowledged; the change stamp alone keeps the resend going.
        DeltaRecord::Delete(writerBase);
        DeltaRecord::Delete(readerBase);
        writerBase = w.record;
        readerBase = read;
    }
    DeltaRecord::Delete(writerBase);
    DeltaRecord::Delete(readerBase);
}

// Dropping the last of three items leaves four of the six array entries. The new count has to
// travel, but no element does.
TEST(DeltaRecord, ShrinkingArraySendsCountAndFlatMask)
{
    Sample old = Rich();
    Sample now = old;
    now.items.pop_back();
    DeltaRecord* baseline = MakeRecord([&](MessageBuffer& b) { old.Write(b, ChildDefault()); });
    Written w = WriteDelta(
        baseline, [&](MessageBuffer& b) { now.Write(b, ChildDefault()); }, true);
    DeltaRecord* items = w.record->children[1];
    // The element count differs from the baseline's, so the array cannot use a tree mask, though
    // it is still compared with the baseline's array.
    EXPECT_FALSE(items->treeAllowed);
    EXPECT_EQ(items->baseline, baseline->children[1]);
    EXPECT_EQ(items->CountChanged(), 0); // the two remaining elements equal the baseline's
    // Root tree over 14 entries with only the array (entry 13) marked, then the count 2 and the child's
    // flat "nothing changed".
    const std::string tail = "1" + Bits(2, 16) + "0";
    const std::string bits = BitString(w.message);
    // Needed before the subtraction below: with a shorter message the unsigned difference would
    // wrap around and substr would throw.
    ASSERT_GE(bits.size(), tail.size());
    EXPECT_EQ(bits.substr(bits.size() - tail.size()), tail);
    MessageBuffer r = Received(w.message);
    r.BeginDeltaRead(baseline, true);
    Sample got;
    got.Read(r, ChildDefault());
    EXPECT_EQ(got, now);
    DeltaRecord::Delete(r.EndDeltaRead());
    DeltaRecord::Delete(w.record);
    DeltaRecord::Delete(baseline);
}

// The message is put together by hand, since a writer here would cover all four entries. A mask
// shorter than the record means that the entries after it are unchanged.
TEST(DeltaRecord, ShortMaskLeavesTheRestUnchanged)
{
    DeltaRecord* baseline = MakeRecord(
        [](MessageBuffer& b)
        {
            for (int v : {10, 20, 30, 40})
            {
                b.WriteInt(v);
            }
        });
    // A flat mask that covers two entries of four: the second is marked.
    MessageBuffer m;
    // The buffer is not in delta mode, so these calls put bits straight into the stream: the
    // changed flag, the count with its two flags, and the value of the one marked entry.
    m.bitPacked = true;
    m.WriteBool(true);
    m.WriteBoolVector({false, true});
    m.WriteInt(-2);
    MessageBuffer r = Received(m);
    r.BeginDeltaRead(baseline, false);
    std::vector<int> got;
    for (int i = 0; i < 4; ++i)
    {
        got.push_back(r.ReadInt());
    }
    DeltaRecord::Delete(r.EndDeltaRead());
    // Entry 0 is unmarked and takes 10, entry 1 takes the sent -2, and entries 2 and 3 lie past
    // the mask and take 30 and 40 from the baseline.
    EXPECT_EQ(got, (std::vector<int>{10, -2, 30, 40}));
    DeltaRecord::Delete(baseline);
}

// Moves a buffer in the middle of writing, with an array still open, and finishes the message
// through the new object.
TEST(DeltaRecord, MovedBufferKeepsWritingItsRecord)
{
    const Sample state = Rich();
    MessageBuffer first;
    first.bitPacked = true;
    first.BeginDeltaWrite(nullptr);
    first.WriteInt(state.id); // a part of the fields, including an open nested record, then a move
    first.delta->BeginArrayWrite(1);
    MessageBuffer moved = std::move(first);
    // The record now belongs to the new buffer; leaving the pointer in the old one would give the
    // record two owners.
    EXPECT_EQ(first.delta, nullptr);
    // Records point back to their buffer, so the move has to update the root and its nested
    // records alike, or later steps would go through the buffer that was moved from. The delta
    // pointer stays on the root while the array is open, which is why children[0] is reachable
    // here.
    EXPECT_EQ(moved.delta->owner, &moved);
    EXPECT_EQ(moved.delta->children[0]->owner, &moved);
    moved.WriteInt(9);
    moved.delta->EndNested();
    DeltaRecord* record = moved.EndDeltaWrite();
    MessageBuffer r = Received(moved);
    r.BeginDeltaRead(nullptr);
    EXPECT_EQ(r.ReadInt(), state.id);
    EXPECT_EQ(r.delta->BeginArrayRead(), 1);
    EXPECT_EQ(r.ReadInt(), 9);
    r.delta->EndNested();
    DeltaRecord::Delete(r.EndDeltaRead());
    DeltaRecord::Delete(record);
}

// On a buffer that is not bit packed, the delta calls do nothing and Sample takes its plain
// branches. The null child default is therefore never used, and EndDeltaWrite has no record to
// return.
TEST(DeltaRecord, ByteModeWritesEverythingInFull)
{
    const Sample state = Rich();
    MessageBuffer plain;
    plain.BeginDeltaWrite(nullptr); // nothing on a byte-mode buffer
    EXPECT_FALSE(plain.deltaMode);
    state.Write(plain, nullptr);
    EXPECT_EQ(plain.EndDeltaWrite(), nullptr);
    Sample got;
    // The same buffer serves for reading, since writing appends to the data and leaves the read
    // position at the start. Ending exactly at Size() shows that both sides agree on every byte.
    got.Read(plain, nullptr);
    EXPECT_EQ(got, state);
    EXPECT_EQ(plain.position, plain.Size());
}

// Covers the size limit for pooled records, their reuse, and what the two delete helpers leave
// behind.
TEST(DeltaRecord, PoolKeepsOnlySmallRecords)
{
    // The pool is shared by all tests in the process, so it is emptied first; otherwise the sizes
    // checked below would depend on which tests ran before.
    DeleteDeltaRecords(DeltaRecordPool());
    const auto withEntries = [](int n)
    {
        DeltaRecord* r = DeltaRecord::Acquire();
        for (int i = 0; i < n; ++i)
        {
            r->AddInt(i, 32, true, false);
        }
        return r;
    };
    // The limit is exclusive: a record with exactly kMaxPooledEntries entries is not kept, and one
    // with a single entry fewer is.
    DeltaRecord::ReleaseToPool(withEntries(DeltaRecord::kMaxPooledEntries));
    EXPECT_TRUE(DeltaRecordPool().empty());
    DeltaRecord* small = withEntries(DeltaRecord::kMaxPooledEntries - 1);
    small->stamp = 5;
    DeltaRecord::ReleaseToPool(small);
    ASSERT_EQ(DeltaRecordPool().size(), 1u);
    DeltaRecord* again = DeltaRecord::Acquire();
    EXPECT_EQ(again, small);
    EXPECT_EQ(again->EntryCount(), 0);
    EXPECT_TRUE(again->ints.empty());
    EXPECT_EQ(again->stamp, 5); // stamps survive a clear
    // Deleted instead of released, so that the pool is empty when the children are counted below.
    DeltaRecord::Delete(again);

    // Deleting records hands their children to the pool; both helpers empty what they are given.
    std::vector<DeltaRecord*> list = {MakeRecord([](MessageBuffer& b) { Rich().Write(b, nullptr); })};
    std::map<int, DeltaRecord*> table = {{3, MakeRecord([](MessageBuffer& b) { b.WriteInt(1); })}};
    DeleteDeltaRecords(list);
    DeleteDeltaRecordMap(table);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(table.empty());
    // The two records are the child and the items of the Rich() sample. The record in the map has
    // no children and adds nothing.
    EXPECT_EQ(DeltaRecordPool().size(), 2u);
    DeleteDeltaRecords(DeltaRecordPool());
    EXPECT_TRUE(DeltaRecordPool().empty());
}

// Runs 200 messages in a row, with both ends releasing the baseline they replace. The very first
// releases pass null, so ReleaseToPool has to accept it.
TEST(DeltaRecord, PoolStaysSmallOverManyMessages)
{
    // Each message makes a record per object and releases the older baseline: the pool holds no more
    // than the records alive at once, however many messages go by.
    DeleteDeltaRecords(DeltaRecordPool());
    Sample state = Rich();
    DeltaRecord* writerBase = nullptr;
    DeltaRecord* readerBase = nullptr;
    for (int message = 0; message < 200; ++message)
    {
        state.id = message;
        // Stamp and acknowledgement are the same number, so no reliable field is waiting and each
        // message depends only on the change of id.
        Written w = WriteDelta(
            writerBase, [&](MessageBuffer& b) { state.Write(b, nullptr); }, true, message, message);
        MessageBuffer r = Received(w.message);
        r.BeginDeltaRead(readerBase, true);
        Sample got;
        got.Read(r, nullptr);
        ASSERT_EQ(got, state);
        DeltaRecord::ReleaseToPool(writerBase);
        DeltaRecord::ReleaseToPool(readerBase);
        writerBase = w.record;
        readerBase = r.EndDeltaRead();
    }
    // A state needs three records: the root, the child and the items. Each round releases one such
    // set for each end, 2 * 3 = 6, and the next round takes them out again, so the pool does not
    // grow with the number of messages.
    EXPECT_LE(DeltaRecordPool().size(), 6u);
    DeltaRecord::ReleaseToPool(writerBase);
    DeltaRecord::ReleaseToPool(readerBase);
    DeleteDeltaRecords(DeltaRecordPool());
}

namespace
{
// A message without a baseline whose flat mask marks its one entry, an array, and gives it the
// largest count; the element mask follows.
MessageBuffer HugeArrayHeader()
{
    // Written outside delta mode, so the mask is laid down by hand: the changed flag, a count of
    // one entry, that entry's flag, and the array count of 2147483647. The caller appends the
    // element mask.
    MessageBuffer m;
    m.bitPacked = true;
    m.WriteBool(true);
    m.WriteCount(1);
    m.WriteBool(true);
    m.WriteInt(0x7FFFFFFF, 32);
    return m;
}
} // namespace

// The claimed count must be cut to what the message size plus a fixed slack allows, so the work
// and memory stay in proportion to the bytes received and not to the number they contain.
TEST(DeltaRecord, HostileArrayCountStaysWithinOneBudgetForTheTree)
{
    // Six bytes, no baseline: a flat mask marking the one array entry, the largest count, and an
    // element mask saying nothing changed. Every element still reads forty entries.
    MessageBuffer m = HugeArrayHeader();
    m.WriteBool(false);
    // The budget is based on whole bytes, so the padding bits of the last byte count as well.
    const int64_t bits = static_cast<int64_t>(m.data.size()) * 8;
    ASSERT_LE(bits, 48);
    // The counter keeps running across the whole process, so only its growth during this read says
    // anything.
    const int cutsBefore = DeltaRecord::CutCount();
    MessageBuffer r = Received(m);
    r.BeginDeltaRead(nullptr, true);
    int n = r.delta->BeginArrayRead();
    // The loop trusts the returned count, as a real serializer would. The cut therefore has to
    // happen inside BeginArrayRead.
    for (int e = 0; e < n; ++e)
    {
        r.delta->BeginArrayRead(); // an inner array: nothing left for it
        r.delta->EndNested();
        for (int k = 0; k < 40; ++k)
        {
            r.ReadInt();
        }
    }
    r.delta->EndNested();
    DeltaRecord* got = r.EndDeltaRead();
    const int64_t budget = bits + DeltaRecord::kReadBudgetSlack;
    EXPECT_LE(n, budget);
    // Each element adds 41 entries, one inner array and forty ints. A factor of 42 leaves room for
    // the root's array entry too.
    EXPECT_LE(DeltaRecord::TreeEntryCount(got), budget * 42);
    EXPECT_GT(DeltaRecord::CutCount(), cutsBefore);
    DeltaRecord::Delete(got);
}

// A present sub-object costs very little in the stream but brings in all of its default's entries.
// The test checks that honest use still works and that a huge element count cannot multiply those
// copies without limit.
TEST(DeltaRecord, DefaultBaselineReusedByEveryElementIsPaidFor)
{
    // Each present sub-object copies its default (with an inner array of 30) from one stream bit.
    DeltaRecord* inner = MakeRecord(
        [](MessageBuffer& b)
        {
            b.delta->BeginArrayWrite(30);
            for (int k = 0; k < 30; ++k)
            {
                b.WriteInt(k + 1);
            }
            b.delta->EndNested();
        });
    // Reads an array of sub-objects that each hold an inner array, and appends one sum per
    // element, so the size of sums is the number of elements really processed.
    const auto serializer = [&](MessageBuffer& b, std::vector<int>& sums)
    {
        int n = b.delta->BeginArrayRead();
        for (int e = 0; e < n; ++e)
        {
            b.delta->BeginObjectRead(inner);
            int sum = 0;
            int k = b.delta->BeginArrayRead();
            for (int j = 0; j < k; ++j)
            {
                sum += b.ReadInt();
            }
            b.delta->EndNested();
            b.delta->EndNested();
            sums.push_back(sum);
        }
        b.delta->EndNested();
    };
    // Honest: three elements, each present with the default's values.
    MessageBuffer w;
    w.bitPacked = true;
    w.BeginDeltaWrite(nullptr);
    w.delta->BeginArrayWrite(3);
    for (int e = 0; e < 3; ++e)
    {
        // The elements repeat the default's values, so after the presence flag there is nothing in
        // them left to send.
        w.delta->BeginObjectWrite(true, inner);
        w.delta->BeginArrayWrite(30);
        for (int k = 0; k < 30; ++k)
        {
            w.WriteInt(k + 1);
        }
        w.delta->EndNested();
        w.delta->EndNested();
    }
    w.delta->EndNested();
    DeltaRecord::Delete(w.EndDeltaWrite());
    MessageBuffer r = Received(w);
    r.BeginDeltaRead(nullptr, true);
    std::vector<int> sums;
    serializer(r, sums);
    DeltaRecord* got = r.EndDeltaRead();
    // The reader gets 1 to 30 from the default for each element, and 30 * 31 / 2 = 465.
    EXPECT_EQ(sums, (std::vector<int>{465, 465, 465}));
    DeltaRecord::Delete(got);

    // Hostile: the same start with an element count of two billion and one present bit per element.
    MessageBuffer h = HugeArrayHeader();
    // The element mask: changed, a count of 200, and 200 set flags. For each of these a pair of
    // bits follows, so the first 200 elements are really present while the array claims two
    // billion.
    h.WriteBool(true);
    h.WriteCount(200);
    for (int k = 0; k < 200; ++k)
    {
        h.WriteBool(true);
    }
    for (int k = 0; k < 200; ++k)
    {
        h.WriteBool(true); // present
        h.WriteBool(false); // the sub-object's tree: nothing changed
    }
    MessageBuffer hr = Received(h);
    hr.BeginDeltaRead(nullptr, true);
    // The serializer appends, so the sums of the honest message have to go first.
    sums.clear();
    serializer(hr, sums);
    got = hr.EndDeltaRead();
    // Allows each unit of the budget, the message's bits plus the slack, one full copy of the
    // default and two further entries. The total can then grow only in step with the message size.
    const int64_t bound = (static_cast<int64_t>(h.data.size()) * 8 + DeltaRecord::kReadBudgetSlack) * (DeltaRecord::TreeEntryCount(inner) + 2);
    EXPECT_LE(DeltaRecord::TreeEntryCount(got), bound);
    EXPECT_LT(sums.size(), 100000u);
    DeltaRecord::Delete(got);
    DeltaRecord::Delete(inner);
}

// A tree mask takes its shape from an entry count that both ends know, so a record whose length
// differs from its baseline needs separate handling. The cases have more or fewer values than the
// baseline, each with the first value equal and with it changed.
TEST(DeltaRecord, TreeMaskOfARecordLongerOrShorterThanItsBaseline)
{
    DeltaRecord* one = MakeRecord([](MessageBuffer& b) { b.WriteInt(1); });
    DeltaRecord* three = MakeRecord(
        [](MessageBuffer& b)
        {
            b.WriteInt(1);
            b.WriteInt(2);
            b.WriteInt(3);
        });
    struct Case
    {
        const DeltaRecord* baseline;
        std::vector<int> values;
    };
    const Case cases[] = {{one, {1, 500, 7}}, {one, {9, 500, 7}}, {three, {1}}, {three, {4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.values));
        // Read before the write and compared right after it, before any reading, so the increase
        // of one belongs to the writer alone.
        const int before = DeltaRecord::ShapeMismatchCount();
        Written w = WriteDelta(
            c.baseline,
            [&](MessageBuffer& b)
            {
                for (int v : c.values)
                {
                    b.WriteInt(v);
                }
                b.delta->BeginArrayWrite(0); // what follows stays in step
                b.delta->EndNested();
            },
            true);
        EXPECT_EQ(DeltaRecord::ShapeMismatchCount(), before + 1);
        MessageBuffer r = Received(w.message);
        r.BeginDeltaRead(c.baseline, true);
        std::vector<int> got;
        for (size_t k = 0; k < c.values.size(); ++k)
        {
            got.push_back(r.ReadInt());
        }
        EXPECT_EQ(r.delta->BeginArrayRead(), 0);
        r.delta->EndNested();
        DeltaRecord::Delete(r.EndDeltaRead());
        EXPECT_EQ(got, c.values);
        // Exact equality, not an upper bound: the reader must use up the whole mask and every sent
        // value, even where the record ends before the baseline does.
        EXPECT_EQ(r.position * 8 + r.bitPosition, w.message.bitCount);
        DeltaRecord::Delete(w.record);
    }
    DeltaRecord::Delete(one);
    DeltaRecord::Delete(three);
}

namespace
{
// The tree mask by its definition: a node's bit says whether lo..hi holds a change; a set node above
// a leaf is followed by its lower half, then its upper half.
std::string TreeBits(const std::vector<bool>& changed, int lo, int hi)
{
    // Scans its range again at every level, which is slow but follows the definition directly, so
    // it can serve as an independent check of the real encoder. The range must not be empty: lo <=
    // hi.
    bool any = false;
    for (int i = lo; i <= hi; ++i)
    {
        any = any || changed[static_cast<size_t>(i)];
    }
    if (!any || lo == hi)
    {
        return any ? "1" : "0";
    }
    // Rounds down, so the lower half takes the extra entry of an odd range: 0..4 splits into 0..2
    // and 3..4. The encoder must split in the same way, or the bits would differ.
    const int mid = lo + (hi - lo) / 2;
    return "1" + TreeBits(changed, lo, mid) + TreeBits(changed, mid + 1, hi);
}
} // namespace

// Compares the whole message with the mask from TreeBits followed by the changed values in entry
// order, then reads it back.
TEST(DeltaRecord, TreeMaskOfManySizesAndChanges)
{
    // Sizes around the 64 flags of one word and the 32 and 64 node bits gathered at a time.
    struct Pattern
    {
        const char* what;
        std::function<bool(int, int)> changes; // entry, entries
    };
    const Pattern patterns[] = {
        {"first", [](int i, int) { return i == 0; }},
        {"last", [](int i, int n) { return i == n - 1; }},
        {"all", [](int, int) { return true; }},
        {"every third", [](int i, int) { return i % 3 == 1; }},
        {"upper half", [](int i, int n) { return i >= n / 2; }},
    };
    for (int n : {1, 2, 5, 32, 33, 63, 64, 65, 100, 130})
    {
        for (const Pattern& p : patterns)
        {
            SCOPED_TRACE(std::to_string(n) + " entries, " + p.what);
            DeltaRecord* baseline = MakeRecord(
                [n](MessageBuffer& b)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        b.WriteInt(0);
                    }
                });
            std::vector<bool> changed;
            std::vector<int> values;
            for (int i = 0; i < n; ++i)
            {
                changed.push_back(p.changes(i, n));
                // A changed entry gets i + 1, which is never the baseline's 0, so the changed
                // flags and the values always agree. The largest value, 130, still fits the 16-bit
                // short form assumed below.
                values.push_back(changed.back() ? i + 1 : 0);
            }
            Written w = WriteDelta(
                baseline,
                [&](MessageBuffer& b)
                {
                    for (int v : values)
                    {
                        b.WriteInt(v);
                    }
                },
                true);
            std::string expected = TreeBits(changed, 0, n - 1);
            for (int v : values)
            {
                if (v != 0)
                {
                    expected += "1" + Bits(static_cast<unsigned>(v), 16);
                }
            }
            EXPECT_EQ(BitString(w.message), expected);
            MessageBuffer r = Received(w.message);
            r.BeginDeltaRead(baseline, true);
            std::vector<int> got;
            for (int i = 0; i < n; ++i)
            {
                got.push_back(r.ReadInt());
            }
            DeltaRecord::Delete(r.EndDeltaRead());
            EXPECT_EQ(got, values);
            DeltaRecord::Delete(w.record);
            DeltaRecord::Delete(baseline);
        }
    }
}

// Every size up to a word's 64 entries, with random changes: the tree is the one of the rule, whether
// its small ranges come from a table or node by node.
TEST(DeltaRecord, TreeMaskOfEverySizeUpToAWord)
{
    // A fixed seed makes each run produce the same changes, so a failure can be repeated from the
    // size and round in the trace.
    std::mt19937 rng(2026);
    // Goes on to 70, so sizes just beyond one 64-entry word are included.
    for (int n = 1; n <= 70; ++n)
    {
        DeltaRecord* baseline = MakeRecord(
            [n](MessageBuffer& b)
            {
                for (int i = 0; i < n; ++i)
                {
                    b.WriteBool(false);
                }
            });
        for (int round = 0; round < 12; ++round)
        {
            SCOPED_TRACE(std::to_string(n) + " entries, round " + std::to_string(round));
            // From a few changes to nearly all, so that empty, sparse and full subtrees all occur.
            const unsigned density = 1 + rng() % 8;
            std::vector<bool> changed;
            for (int i = 0; i < n; ++i)
            {
                // Density d marks about d in 8 entries, and 8 marks them all. Round 0 has no
                // changes at all, yet the generator is still called first, so it advances by the
                // same amount in every round.
                changed.push_back(rng() % 8 < density && round != 0);
            }
            Written w = WriteDelta(
                baseline,
                [&](MessageBuffer& b)
                {
                    for (bool c : changed)
                    {
                        b.WriteBool(c);
                    }
                },
                true);
            std::string expected = TreeBits(changed, 0, n - 1);
            for (bool c : changed)
            {
                if (c)
                {
                    // The baseline is all false, so a changed entry can only be true, and its
                    // value is a single 1 bit after the mask.
                    expected += "1";
                }
            }
            EXPECT_EQ(BitString(w.message), expected);
            EXPECT_EQ(w.record->changed, changed);
            DeltaRecord::Delete(w.record);
        }
        DeltaRecord::Delete(baseline);
    }
}

// A count taken from the baseline was accepted earlier and says nothing about the current message,
// so the limit by remaining bits must not apply to it. Here 1000 has to come out of a one-bit
// message.
TEST(DeltaRecord, CountFromTheBaselineIsNotCutByTheBitsLeft)
{
    DeltaRecord* baseline = MakeRecord([](MessageBuffer& b) { b.WriteCount(1000); });
    Written w = WriteDelta(baseline, [](MessageBuffer& b) { b.WriteCount(1000); }, true);
    ASSERT_EQ(BitString(w.message), "0");
    MessageBuffer r = Received(w.message);
    r.BeginDeltaRead(baseline, true);
    EXPECT_EQ(r.ReadCountBounded(8), 1000);
    DeltaRecord::Delete(r.EndDeltaRead());
    DeltaRecord::Delete(w.record);

    // The same count from the stream is still limited by what the bits could hold.
    Written sent = WriteDelta(baseline, [](MessageBuffer& b) { b.WriteCount(5000); }, true);
    MessageBuffer s = Received(sent.message);
    s.BeginDeltaRead(baseline, true);
    // Now 5000 is in the message itself and almost nothing follows it, so the reader may accept
    // one element at most.
    EXPECT_LE(s.ReadCountBounded(8), 1);
    DeltaRecord::Delete(s.EndDeltaRead());
    DeltaRecord::Delete(sent.record);
    DeltaRecord::Delete(baseline);
}

// Releases 50 records more than the pool may hold. ReleaseToPool takes each pointer over,
// including those it does not keep, so the local list must not be used or deleted afterwards.
TEST(DeltaRecord, PoolKeepsABoundedNumberOfFreeRecords)
{
    DeleteDeltaRecords(DeltaRecordPool());
    std::vector<DeltaRecord*> records;
    for (int i = 0; i < DeltaRecord::kMaxPooledRecords + 50; ++i)
    {
        records.push_back(new DeltaRecord());
    }
    for (DeltaRecord* record : records)
    {
        DeltaRecord::ReleaseToPool(record);
    }
    EXPECT_EQ(DeltaRecordPool().size(), static_cast<size_t>(DeltaRecord::kMaxPooledRecords));
    DeleteDeltaRecords(DeltaRecordPool());
}

// Full state writes each field as it is, with no mask, and still yields a record at both ends.
// Each state is sent that way first, then the two records serve as baselines for ordinary deltas.
TEST(DeltaRecord, FullStateSendsEveryFieldWithoutFlagsAndServesAsBaseline)
{
    Sample present = Rich();
    Sample absent = Rich();
    absent.hasChild = false;
    Sample zero; // a delta against nothing sends none of these fields; full state sends them all
    zero.hasChild = true;
    for (const Sample* state : {&present, &absent, &zero})
    {
        SCOPED_TRACE(state == &present ? "child present" : state == &absent ? "child absent" : "all zero");
        MessageBuffer w;
        w.bitPacked = true;
        DeltaRecord::BeginFullStateWrite(w);
        state->Write(w, ChildDefault());
        DeltaRecord* written = w.EndDeltaWrite();
        ASSERT_NE(written, nullptr);
        Written against = WriteDelta(nullptr, [&](MessageBuffer& b) { state->Write(b, ChildDefault()); }, true);
        // Only this state is nearly all defaults, so only here must full state clearly take more
        // bits than a delta against nothing, which leaves the defaults out.
        if (state == &zero)
        {
            EXPECT_GT(w.bitCount, against.message.bitCount);
        }

        MessageBuffer r = Received(w);
        DeltaRecord::BeginFullStateRead(r);
        // Filled with other values beforehand, so a field that the read failed to set would differ
        // from the expected state.
        Sample got = Rich();
        got.id = 99;
        got.items.clear();
        got.Read(r, ChildDefault());
        DeltaRecord* read = r.EndDeltaRead();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(got, *state);
        // The whole stream was the record: no mask bit anywhere.
        EXPECT_EQ(r.position * 8 + r.bitPosition, w.bitCount);
        // Equal entry counts mean that both records have the same extent, which the deltas below
        // need in order to use them as matching baselines.
        EXPECT_EQ(DeltaRecord::TreeEntryCount(read), DeltaRecord::TreeEntryCount(written));

        // Both ends' full records serve as baselines: the same state is one unchanged tree, a change
        // round-trips.
        Sample changed = *state;
        changed.name = "Troll";
        // The cast gives both list elements the type const Sample*; without it the compiler could
        // not deduce one type for the braces.
        for (const Sample* next : {state, static_cast<const Sample*>(&changed)})
        {
            // The writer compares with its own record and the reader with the one it built from
            // the stream, so a difference between the two would show up in the decoded state.
            Written d = WriteDelta(written, [&](MessageBuffer& b) { next->Write(b, ChildDefault()); }, true);
            MessageBuffer dr = Received(d.message);
            dr.BeginDeltaRead(read, true);
            Sample back;
            back.Read(dr, ChildDefault());
            DeltaRecord::ReleaseToPool(dr.EndDeltaRead());
            EXPECT_EQ(back, *next);
            if (next == state)
            {
                EXPECT_EQ(d.message.bitCount, 1);
            }
            DeltaRecord::ReleaseToPool(d.record);
        }
        DeltaRecord::ReleaseToPool(against.record);
        DeltaRecord::ReleaseToPool(written);
        DeltaRecord::ReleaseToPool(read);
    }
}

// Without bit packing the full-state calls leave the buffer in plain mode: the int takes its four
// bytes, and neither end gets a record.
TEST(DeltaRecord, FullStateOnAByteBufferIsPlainBytes)
{
    MessageBuffer w;
    DeltaRecord::BeginFullStateWrite(w);
    EXPECT_FALSE(w.deltaMode);
    w.WriteInt(5);
    EXPECT_EQ(w.EndDeltaWrite(), nullptr);
    EXPECT_EQ(w.Size(), 4);
    MessageBuffer r;
    r.data = w.data;
    DeltaRecord::BeginFullStateRead(r);
    EXPECT_EQ(r.ReadInt(), 5);
    EXPECT_EQ(r.EndDeltaRead(), nullptr);
}

// The values of an array's elements are compared as they are recorded, against the element baseline
// the array opened with; when the parent then finds the array's own baseline elsewhere (a baseline of
// another shape), the elements are compared again against that one.
TEST(DeltaRecord, ArrayElementsComparedAgainstTheBaselineTheParentFinds)
{
    // Baseline: a present sub-object holding 7, then an array of one element holding 5.
    MessageBuffer scratch;
    // The baseline's children are the sub-object's record at index 0 and the array's record at
    // index 1.
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    scratch.delta->BeginObjectWrite(true, nullptr);
    scratch.WriteInt(7);
    scratch.delta->EndNested();
    scratch.delta->BeginArrayWrite(1);
    scratch.WriteInt(5);
    scratch.delta->EndNested();
    DeltaRecord* baseline = scratch.EndDeltaWrite();

    // Now: an int where the sub-object was, then the same array. The array opens against the
    // baseline's first child (the sub-object's), but its entry's baseline is the baseline's array.
    MessageBuffer b;
    b.bitPacked = true;
    b.BeginDeltaWrite(baseline);
    // The new record has no sub-object, so its array is its first child while the matching array
    // in the baseline is the second. Pairing children by index alone would compare the 5 with the
    // sub-object's 7 and mark it as changed.
    b.WriteInt(0);
    b.delta->BeginArrayWrite(1);
    b.WriteInt(5);
    b.delta->EndNested();
    DeltaRecord* r = b.EndDeltaWrite();
    ASSERT_EQ(r->children.size(), 1u);
    EXPECT_EQ(r->children[0]->baseline, baseline->children[1]);
    EXPECT_EQ(r->children[0]->CountChanged(), 0) << "the element equals the baseline array's";
    // Entry 0 is marked although its value is 0, because the baseline has a sub-object there and
    // not an int. The array entry has the same count and elements as its baseline, so it is not
    // marked.
    EXPECT_EQ(r->changed, (std::vector<bool>{true, false}));
    DeltaRecord::Delete(r);
    DeltaRecord::Delete(baseline);
}
