// One fuzz input run through delta reads of a state with nested records: an array of elements, each
// holding a sub-object (with a default baseline that has an inner array of its own) and an inner
// array. Damaged data is read against a baseline taken from the input and against none; the entries
// the reader builds must stay within a small multiple of the message's bits plus the baselines'
// entries. A state taken from the input then round-trips. Shared by the libFuzzer target and a
// random-input test of the sanitizer build. Any broken expectation aborts.
#pragma once

#include "MessageBufferFuzzInput.h"

namespace fuzz
{
struct Inner
{
    int x = 0;
    std::vector<int> values;
    bool operator==(const Inner&) const = default;

    void Write(MessageBuffer& m) const
    {
        m.WriteInt(x, 16);
        m.delta->BeginArrayWrite(static_cast<int>(values.size()));
        for (int v : values)
        {
            m.WriteInt(v, 12);
        }
        m.delta->EndNested();
    }
};

struct Element
{
    int id = 0;
    bool present = false;
    Inner sub;
    std::vector<int> list;
    // An absent sub-object's fields are not sent.
    bool SameAs(const Element& o) const
    {
        return id == o.id && present == o.present && (!present || sub == o.sub) && list == o.list;
    }
};

// What every absent or new sub-object starts from: not null, with an inner array, so a reader that
// copies it for every element of a huge count would build without end.
inline const DeltaRecord* SubDefault()
{
    static DeltaRecord* record = RecordOf(Inner{7, {1, 2, 3, 4, 5, 6}});
    return record;
}

struct NestedState
{
    int head = 0;
    std::vector<Element> elements;
    int tail = 0;

    bool SameAsWritten(const NestedState& o) const
    {
        if (head != o.head || tail != o.tail || elements.size() != o.elements.size())
        {
            return false;
        }
        for (size_t k = 0; k < elements.size(); ++k)
        {
            if (!elements[k].SameAs(o.elements[k]))
            {
                return false;
            }
        }
        return true;
    }

    void Write(MessageBuffer& m) const
    {
        m.WriteInt(head);
        m.delta->BeginArrayWrite(static_cast<int>(elements.size()));
        for (const Element& e : elements)
        {
            m.WriteInt(e.id, 20);
            m.delta->BeginObjectWrite(e.present, SubDefault());
            e.sub.Write(m);
            m.delta->EndNested();
            m.delta->BeginArrayWrite(static_cast<int>(e.list.size()));
            for (int v : e.list)
            {
                m.WriteInt(v, 8);
            }
            m.delta->EndNested();
        }
        m.delta->EndNested();
        m.WriteInt(tail);
    }

    void Read(MessageBuffer& m)
    {
        head = m.ReadInt();
        int n = m.delta->BeginArrayRead();
        Check(n >= 0, "element count not negative");
        elements.assign(static_cast<size_t>(n), Element());
        for (Element& e : elements)
        {
            e.id = m.ReadInt(20);
            e.present = m.delta->BeginObjectRead(SubDefault());
            e.sub.x = m.ReadInt(16);
            int k = m.delta->BeginArrayRead();
            Check(k >= 0, "inner count not negative");
            e.sub.values.assign(static_cast<size_t>(k), 0);
            for (int& v : e.sub.values)
            {
                v = m.ReadInt(12);
            }
            m.delta->EndNested();
            m.delta->EndNested();
            int l = m.delta->BeginArrayRead();
            Check(l >= 0, "list count not negative");
            e.list.assign(static_cast<size_t>(l), 0);
            for (int& v : e.list)
            {
                v = m.ReadInt(8);
            }
            m.delta->EndNested();
        }
        m.delta->EndNested();
        tail = m.ReadInt();
    }
};

// Values fit the written widths, so the state reads back as written.
inline NestedState MakeNestedState(Source& in)
{
    NestedState s;
    s.head = static_cast<int>(in.Word());
    for (int n = in.Byte() % 5; n > 0; --n)
    {
        Element e;
        e.id = static_cast<int>(in.Word() & 0x7FFFF);
        e.present = in.Byte() & 1;
        e.sub.x = static_cast<int>(in.Byte()) - 128;
        for (int k = in.Byte() % 8; k > 0; --k)
        {
            e.sub.values.push_back(static_cast<int>(in.Byte()) - 100);
        }
        for (int k = in.Byte() % 4; k > 0; --k)
        {
            e.list.push_back(static_cast<int>(in.Byte() % 128));
        }
        s.elements.push_back(e);
    }
    s.tail = static_cast<int>(in.Word());
    return s;
}

// Every element makes a few fixed entries besides what its default copies; the read of the fields
// after a cut array adds a few more.
constexpr int64_t kEntriesPerElement = 8;

inline void RunNestedOne(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return;
    }
    const uint8_t flags = data[0];
    const uint8_t* payload = data + 1;
    const size_t payloadSize = size - 1;

    Source stateSource(payload, payloadSize);
    const NestedState baseState = MakeNestedState(stateSource);
    DeltaRecord* baseline = RecordOf(baseState);
    const int64_t perBudgetUnit = kEntriesPerElement + DeltaRecord::TreeEntryCount(SubDefault());
    for (const DeltaRecord* base :
         {static_cast<const DeltaRecord*>(baseline), static_cast<const DeltaRecord*>(nullptr)})
    {
        DeltaRecord* read = ReadDamaged<NestedState>(payload, payloadSize, base, (flags & 1) != 0);
        const int64_t budget = static_cast<int64_t>(payloadSize) * 8 + DeltaRecord::TreeEntryCount(base) +
                               DeltaRecord::kReadBudgetSlack;
        Check(DeltaRecord::TreeEntryCount(read) <= budget * perBudgetUnit, "entries within the budget");
        DeltaRecord::ReleaseToPool(read);
    }

    // A state from the input written against the baseline reads back the same, in both mask forms.
    Source nextSource(payload + payloadSize / 2, payloadSize - payloadSize / 2);
    WriteAndReadBack(MakeNestedState(nextSource), baseline, (flags & 2) != 0);
    DeltaRecord::ReleaseToPool(baseline);
}
} // namespace fuzz
