// One fuzz input run through every reader of MessageBuffer, a delta read against a baseline and without
// one, and a delta write / read round trip of a state taken from the input. Shared by the libFuzzer
// target and the random-input test of the sanitizer build. Any broken expectation aborts.
#pragma once

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz
{
inline void Check(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "fuzz check failed: %s\n", what);
        abort();
    }
}

// The cursor never leaves the data, and lists never hold more than the data could.
inline void CheckCursor(const MessageBuffer& b)
{
    Check(b.position >= 0 && b.position <= b.Size(), "position inside the data");
    Check(b.bitPosition >= 0 && b.bitPosition < 8, "bit position 0 to 7");
}

inline void RunReaders(MessageBuffer& b, const uint8_t* ops, size_t opCount)
{
    const size_t maxElements = static_cast<size_t>(b.Size()) * 8 + 1;
    std::vector<std::string> strings;
    std::vector<int> ints;
    std::vector<bool> bools(static_cast<size_t>(ops[0] % 9), true);
    for (size_t i = 0; i < opCount; ++i)
    {
        uint8_t op = ops[i];
        switch (op % 17)
        {
        case 0:
            b.ReadInt();
            break;
        case 1:
            b.ReadInt(1 + op / 17 % 32);
            break;
        case 2:
            b.ReadUInt();
            break;
        case 3:
            b.ReadUInt(1 + op / 17 % 32);
            break;
        case 4:
            b.ReadFloat();
            break;
        case 5:
            b.ReadDouble();
            break;
        case 6:
            b.ReadBool();
            break;
        case 7:
            b.ReadByte();
            break;
        case 8:
            Check(b.ReadString().size() <= static_cast<size_t>(b.Size()), "string within the data");
            break;
        case 9:
            b.ReadCount();
            break;
        case 10:
            b.ReadStrings(strings);
            Check(strings.size() <= maxElements, "strings bounded");
            break;
        case 11:
            b.ReadInts(ints);
            Check(ints.size() <= maxElements, "ints bounded");
            break;
        case 12:
            b.ReadBoolVector(bools, (op & 0x80) != 0);
            Check(bools.size() <= maxElements + 8, "bools bounded");
            break;
        case 13:
            b.ReadBits(1 + op / 17 % 32, (op & 1) != 0);
            break;
        case 14:
            b.ReadBits64();
            break;
        case 15:
            Check(b.ReadCountBounded(1 + op / 17) <= static_cast<int>(maxElements), "count bounded");
            break;
        default:
            b.position = op % (b.Size() + 1);
            b.bitPosition = 0;
            break; // seek
        }
        CheckCursor(b);
    }
}

// A replicated state with every kind of field, a sub-object and an array.
struct State
{
    int a = 0;
    unsigned b = 0;
    float f = 0.0f;
    double d = 0.0;
    bool flag = false;
    char c = 0;
    std::string s;
    std::vector<std::string> list;
    std::vector<int> ints;
    std::vector<bool> bits;
    int count = 0;
    bool present = false;
    int inner = 0;
    std::vector<int> elements;

    // What the reader must get back: floats equal as values or as patterns (so a NaN equals itself and
    // -0 equals 0, which the delta sends as unchanged), and the fields of an absent sub-object, which
    // are not sent, left out.
    bool SameAsWritten(const State& o) const
    {
        return a == o.a && b == o.b && (f == o.f || std::memcmp(&f, &o.f, sizeof f) == 0) &&
               (d == o.d || std::memcmp(&d, &o.d, sizeof d) == 0) && flag == o.flag && c == o.c && s == o.s &&
               list == o.list && ints == o.ints && bits == o.bits && count == o.count &&
               present == o.present && (!present || inner == o.inner) && elements == o.elements;
    }

    void Write(MessageBuffer& m) const
    {
        m.WriteInt(a, 32, true);
        m.WriteUInt(b, 12);
        m.WriteFloat(f);
        m.WriteDouble(d);
        m.WriteBool(flag, true);
        m.WriteByte(c);
        m.WriteString(s);
        m.WriteStrings(list);
        m.WriteInts(ints);
        m.WriteBoolVector(bits);
        m.WriteCount(count);
        m.delta->BeginObjectWrite(present, nullptr);
        m.WriteInt(inner);
        m.delta->EndNested();
        m.delta->BeginArrayWrite(static_cast<int>(elements.size()));
        for (int e : elements)
        {
            m.WriteInt(e, 20);
        }
        m.delta->EndNested();
    }

    void Read(MessageBuffer& m)
    {
        a = m.ReadInt();
        b = m.ReadUInt(12);
        f = m.ReadFloat();
        d = m.ReadDouble();
        flag = m.ReadBool();
        c = m.ReadByte();
        s = m.ReadString();
        m.ReadStrings(list);
        m.ReadInts(ints);
        m.ReadBoolVector(bits, true);
        count = m.ReadCount();
        present = m.delta->BeginObjectRead(nullptr);
        inner = m.ReadInt();
        m.delta->EndNested();
        int n = m.delta->BeginArrayRead();
        Check(n >= 0 && n <= DeltaRecord::kMaxStreamArrayCount, "array count bounded");
        elements.assign(static_cast<size_t>(n), 0);
        for (int& e : elements)
        {
            e = m.ReadInt(20);
        }
        m.delta->EndNested();
    }
};

// Takes values from the input as long as it lasts, zeros after.
class Source
{
public:
    Source(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
        {
            v |= static_cast<uint32_t>(Byte()) << (8 * k);
        }
        return v;
    }
    std::string Text()
    {
        std::string t;
        for (int n = Byte() % 6; n > 0; --n)
        {
            t.push_back(static_cast<char>(Byte() | 1)); // no zero inside a text
        }
        return t;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

inline State MakeState(Source& in)
{
    State s;
    s.a = static_cast<int>(in.Word());
    s.b = in.Word() & 0xFFFu;
    uint32_t fb = in.Word();
    std::memcpy(&s.f, &fb, sizeof fb);
    uint64_t db = static_cast<uint64_t>(in.Word()) << 32 | in.Word();
    std::memcpy(&s.d, &db, sizeof db);
    s.flag = in.Byte() & 1;
    s.c = static_cast<char>(in.Byte());
    s.s = in.Text();
    for (int n = in.Byte() % 4; n > 0; --n)
    {
        s.list.push_back(in.Text());
    }
    for (int n = in.Byte() % 5; n > 0; --n)
    {
        s.ints.push_back(static_cast<int>(in.Word()));
    }
    for (int n = in.Byte() % 12; n > 0; --n)
    {
        s.bits.push_back(in.Byte() & 1);
    }
    s.count = (in.Byte() & 1) ? static_cast<int>(in.Word()) : in.Byte();
    s.present = in.Byte() & 1;
    s.inner = static_cast<int>(in.Word());
    for (int n = in.Byte() % 6; n > 0; --n)
    {
        // 20 signed bits: sign-extend so that the read gives back the same value.
        int v = static_cast<int>(in.Word() << 12) >> 12;
        s.elements.push_back(v);
    }
    return s;
}

// The record of a full serializer pass of any state, not written anywhere: a baseline.
template <class StateType> DeltaRecord* RecordOf(const StateType& s)
{
    MessageBuffer scratch;
    scratch.bitPacked = true;
    scratch.BeginDeltaWrite(nullptr);
    s.Write(scratch);
    scratch.deltaMode = false;
    return scratch.TakeDelta();
}

// A delta read of damaged bytes into a state of the type: the cursor stays inside; gives the record read.
template <class StateType>
DeltaRecord* ReadDamaged(const uint8_t* bytes, size_t size, const DeltaRecord* baseline, bool useTree)
{
    MessageBuffer r;
    r.bitPacked = true;
    r.data.assign(bytes, bytes + size);
    r.BeginDeltaRead(baseline, useTree);
    StateType got;
    got.Read(r);
    CheckCursor(r);
    return r.EndDeltaRead();
}

// Writes next against the baseline and reads it back: the same state, read no further than written.
// Gives the written message.
template <class StateType>
MessageBuffer WriteAndReadBack(const StateType& next, const DeltaRecord* baseline, bool useTree, int stamp = -1,
                               int ackStamp = -1)
{
    MessageBuffer w;
    w.bitPacked = true;
    w.stamp = stamp;
    w.ackStamp = ackStamp;
    w.BeginDeltaWrite(baseline, useTree);
    next.Write(w);
    DeltaRecord::ReleaseToPool(w.EndDeltaWrite());
    MessageBuffer r;
    r.bitPacked = true;
    r.data = w.data;
    r.BeginDeltaRead(baseline, useTree);
    StateType got;
    got.Read(r);
    DeltaRecord::ReleaseToPool(r.EndDeltaRead());
    Check(got.SameAsWritten(next), "delta round trip");
    Check(r.position * 8 + r.bitPosition <= w.bitCount, "read no further than written");
    return w;
}

inline void RunOne(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return;
    }
    const uint8_t flags = data[0];
    const size_t opCount = size < 17 ? size - 1 : 16;
    const uint8_t* ops = data + 1;
    const uint8_t* payload = data + 1 + opCount;
    const size_t payloadSize = size - 1 - opCount;

    // Every reader in both modes over damaged data.
    for (bool bitPacked : {false, true})
    {
        MessageBuffer b;
        b.bitPacked = bitPacked;
        b.data.assign(payload, payload + payloadSize);
        b.bitCount = static_cast<int>(payloadSize * 8);
        RunReaders(b, ops, opCount);
    }

    // A delta read of the damaged data, with and without a baseline, in both mask forms.
    Source stateSource(payload, payloadSize);
    const State baseState = MakeState(stateSource);
    DeltaRecord* baseline = RecordOf(baseState);
    for (const DeltaRecord* base :
         {static_cast<const DeltaRecord*>(baseline), static_cast<const DeltaRecord*>(nullptr)})
    {
        DeltaRecord::ReleaseToPool(ReadDamaged<State>(payload, payloadSize, base, (flags & 1) != 0));
    }

    // Writing a state taken from the input against the baseline reads back the same state.
    Source nextSource(ops, opCount + payloadSize);
    const State next = MakeState(nextSource);
    MessageBuffer w = WriteAndReadBack(next, baseline, (flags & 2) != 0, flags >> 4, flags & 15);

    // Scrambling twice restores; a copy carries the same bits.
    MessageBuffer copy;
    copy.bitPacked = true;
    w.CopyBytesTo(copy, 0, -1);
    Check(copy.data == w.data && copy.bitCount == w.bitCount, "copy");
    const std::vector<unsigned char> before = w.data;
    w.Scramble(static_cast<uint32_t>(flags) * 2654435761u);
    w.Scramble(static_cast<uint32_t>(flags) * 2654435761u);
    Check(w.data == before, "scramble twice");

    DeltaRecord::ReleaseToPool(baseline);
}
} // namespace fuzz
