// Random sequences of typed fields, written and read both through MessageBuffer's own typed operations
// and through RecordWriter / RecordReader, so that a test can hold the two to the same bits and values.
#pragma once

#include "core/MessageBuffer.h"
#include "core/RecordReader.h"
#include "core/RecordWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace record_fields
{
// A caller draws a list with RandomFields, writes it with WriteByBuffer and WriteByWriter, and
// reads it back with ReadByBuffer and ReadByReader. The same Field goes to the write and to the
// read: it holds the value and also the kind, width and flags that choose the read call, so fields
// must be read in the order they were written. Reads come back as Value, which compares member by
// member. All randomness comes from the caller's generator, so one seed gives one sequence.
enum class Kind
{
    Int,
    UInt,
    Float,
    Bool,
    Count,
    String,
    Ints,
    BoolVector,
    Bits,
};
// RandomField casts a draw modulo this to Kind, so it must equal the number of enumerators. Too
// small and the last kinds are never drawn; too large and a Kind appears that no switch handles.
constexpr int kKinds = 9;

struct Field
{
    Kind kind = Kind::Int;
    // Used by Int, UInt and Bits; the other kinds ignore it.
    int bits = 32;
    int i = 0;
    uint32_t u = 0;
    float f = 0.0f;
    bool b = false;
    // Goes to every write except those of Count and Bits. The BoolVector reads use it too,
    // inverted, as their second argument.
    bool reliable = false;
    std::string text;
    std::vector<int> list;
    std::vector<bool> flags;
};

// What a read gave, in one comparable form.
struct Value
{
    // 64 bits hold every int and every uint32_t exactly, so -1 and 4294967295 stay different.
    int64_t number = 0;
    // Kept as bits because float comparison would call 0.0 and -0.0 equal and a NaN unequal to
    // itself.
    uint32_t floatBits = 0;
    std::string text;
    std::vector<int> list;
    std::vector<bool> flags;
    bool operator==(const Value&) const = default;
};

// Half the draws come from the table, since uniform ones would hardly ever be small: only 65536 of
// the 2^32 patterns fit in 16 bits.
inline int EdgeInt(std::mt19937& rng)
{
    static const int kEdges[] = {0,
                                 1,
                                 -1,
                                 32767,
                                 32768,
                                 -32768,
                                 -32769,
                                 65535,
                                 65536,
                                 255,
                                 256,
                                 -255,
                                 std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max()};
    if (rng() % 2 == 0)
        return kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])];
    return static_cast<int>(rng());
}

inline float EdgeFloat(std::mt19937& rng)
{
    static const float kEdges[] = {0.0f,
                                   -0.0f,
                                   1.0f,
                                   -1.0f,
                                   1.5f,
                                   32767.0f,
                                   32768.0f,
                                   -32768.0f,
                                   -32769.0f,
                                   123.25f,
                                   0.1f,
                                   1e10f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -4096.5f};
    if (rng() % 3 != 0)
        return kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])];
    // Any pattern can come up here, including NaNs with other payloads, which FloatBits folds
    // together before a comparison.
    const uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A width for the narrow forms: mostly 1 to 31, now and then one the buffer treats apart.
inline int Width(std::mt19937& rng)
{
    // One width in four comes from this table, and 32 fills three of its seven places. So about
    // 11% of all widths are 32 and about 14% are 0, -3, 33 or 40.
    static const int kOdd[] = {32, 32, 32, 0, -3, 33, 40};
    if (rng() % 4 == 0)
        return kOdd[rng() % (sizeof kOdd / sizeof kOdd[0])];
    return 1 + static_cast<int>(rng() % 31);
}

// Draws the scalar members for every kind, used or not, then the text or list if the kind needs
// one. Adding or moving a draw changes what a given seed produces from there on.
inline Field RandomField(std::mt19937& rng)
{
    Field f;
    f.kind = static_cast<Kind>(rng() % kKinds);
    f.bits = Width(rng);
    f.i = EdgeInt(rng);
    f.u = static_cast<uint32_t>(EdgeInt(rng));
    f.f = EdgeFloat(rng);
    f.b = rng() % 2 == 0;
    f.reliable = rng() % 5 == 0;
    // Replaces the edge value with 0 to 299 half the time; the other half can still be negative or
    // huge.
    if (f.kind == Kind::Count)
        f.i = rng() % 2 == 0 ? static_cast<int>(rng() % 300) : EdgeInt(rng);
    if (f.kind == Kind::String)
    {
        // Short texts, the seven-byte boundaries, the longest short text and longer; now and then a zero
        // inside, where the text ends.
        const size_t length = rng() % 4 == 0 ? 60 + rng() % 20 : rng() % 24;
        // Bytes run from 1 to 255, so the only zero a text can hold is the one placed below.
        for (size_t k = 0; k < length; ++k)
            f.text.push_back(static_cast<char>(1 + rng() % 255));
        // A length above 2 leaves at least one character before the zero. With length 9 it goes to
        // index 4, with four characters on each side.
        if (length > 2 && rng() % 6 == 0)
            f.text[length / 2] = '\0';
    }
    if (f.kind == Kind::Ints)
        for (size_t k = rng() % 6; k > 0; --k)
            f.list.push_back(EdgeInt(rng));
    if (f.kind == Kind::BoolVector)
        for (size_t k = rng() % 12; k > 0; --k)
            f.flags.push_back(rng() % 2 == 0);
    return f;
}

inline std::vector<Field> RandomFields(std::mt19937& rng, size_t count)
{
    std::vector<Field> fields;
    for (size_t k = 0; k < count; ++k)
        fields.push_back(RandomField(rng));
    return fields;
}

// Keep this in step with WriteByWriter, case for case: both must pass the same member, width and
// flag, or a difference in the bits says nothing about the two writers.
inline void WriteByBuffer(MessageBuffer& b, const Field& f)
{
    switch (f.kind)
    {
    case Kind::Int:
        b.WriteInt(f.i, f.bits, f.reliable);
        break;
    case Kind::UInt:
        b.WriteUInt(f.u, f.bits, f.reliable);
        break;
    case Kind::Float:
        b.WriteFloat(f.f, f.reliable);
        break;
    case Kind::Bool:
        b.WriteBool(f.b, f.reliable);
        break;
    case Kind::Count:
        b.WriteCount(f.i);
        break;
    case Kind::String:
        b.WriteString(f.text, f.reliable);
        break;
    case Kind::Ints:
        b.WriteInts(f.list, f.reliable);
        break;
    case Kind::BoolVector:
        b.WriteBoolVector(f.flags, f.reliable);
        break;
    case Kind::Bits:
        b.WriteBits(f.u, f.bits);
        break;
    }
}

// A new Kind needs a case here, in WriteByBuffer and in both readers. Without one the switch does
// nothing and the field is silently skipped.
inline void WriteByWriter(RecordWriter& w, const Field& f)
{
    switch (f.kind)
    {
    case Kind::Int:
        w.Int(f.i, f.bits, f.reliable);
        break;
    case Kind::UInt:
        w.UInt(f.u, f.bits, f.reliable);
        break;
    case Kind::Float:
        w.Float(f.f, f.reliable);
        break;
    case Kind::Bool:
        w.Bool(f.b, f.reliable);
        break;
    case Kind::Count:
        w.Count(f.i);
        break;
    case Kind::String:
        w.String(f.text, f.reliable);
        break;
    case Kind::Ints:
        w.Ints(f.list, f.reliable);
        break;
    case Kind::BoolVector:
        w.BoolVector(f.flags, f.reliable);
        break;
    case Kind::Bits:
        w.Bits(f.u, f.bits);
        break;
    }
}

inline uint32_t FloatBits(float value)
{
    // Every NaN reads as the one NaN the comparison wants.
    if (std::isnan(value))
        return 0x7FC00000u;
    // Other values keep their exact bits: 1.0 gives 0x3F800000, and -0.0 gives 0x80000000 where
    // 0.0 gives 0.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The read of f's kind (with f's width and, for a bool vector, f's length without resizing now and
// then) through the buffer's readers.
inline Value ReadByBuffer(MessageBuffer& b, const Field& f)
{
    Value v;
    switch (f.kind)
    {
    case Kind::Int:
        v.number = b.ReadInt(f.bits);
        break;
    case Kind::UInt:
        v.number = b.ReadUInt(f.bits);
        break;
    case Kind::Float:
        v.floatBits = FloatBits(b.ReadFloat());
        break;
    case Kind::Bool:
        v.number = b.ReadBool();
        break;
    case Kind::Count:
        v.number = b.ReadCount();
        break;
    case Kind::String:
        b.ReadString(v.text);
        break;
    case Kind::Ints:
        b.ReadInts(v.list);
        break;
    case Kind::BoolVector:
        // Gives the vector its length beforehand, for the reads that are told not to resize it.
        v.flags = f.flags;
        b.ReadBoolVector(v.flags, !f.reliable);
        break;
    case Kind::Bits:
        v.number = b.ReadBits(f.bits);
        break;
    }
    return v;
}

// Fills the same members of Value as ReadByBuffer for each kind, so the two results compare
// directly.
inline Value ReadByReader(RecordReader& r, const Field& f)
{
    Value v;
    switch (f.kind)
    {
    case Kind::Int:
        v.number = r.Int(f.bits);
        break;
    case Kind::UInt:
        v.number = r.UInt(f.bits);
        break;
    case Kind::Float:
        v.floatBits = FloatBits(r.Float());
        break;
    case Kind::Bool:
        v.number = r.Bool();
        break;
    case Kind::Count:
        v.number = r.Count();
        break;
    case Kind::String:
        r.String(v.text);
        break;
    case Kind::Ints:
        r.Ints(v.list);
        break;
    case Kind::BoolVector:
        v.flags = f.flags;
        r.BoolVector(v.flags, !f.reliable);
        break;
    case Kind::Bits:
        // Raw bits are read from the buffer behind the reader, although the write went through
        // RecordWriter.
        v.number = r.Buffer().ReadBits(f.bits);
        break;
    }
    return v;
}
} // namespace record_fields
