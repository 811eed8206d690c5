// Writes one record's fields into a bit-packed MessageBuffer with the bit cursor and a 64-bit accumulator
// held in the writer between fields: a field (a flag and its value together) is a shift and an OR into
// the accumulator, and only a full accumulator, one word store, looks at the room left. The buffer's
// size, cursor and bit count are brought up to date when the writer finishes, or whenever the buffer
// itself is asked for through Buffer().
//
// The bytes are exactly those of the buffer's own typed writers. In byte mode, in delta mode, or with a
// cursor moved back by hand, every field goes through those writers.
//
// While the writer lives the buffer is the writer's: reach it only through Buffer() (for a nested
// record or an array), which hands the cursor back; the next field takes it again.
#pragma once

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__SSE__) || defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>
#include <vector>

class RecordWriter
{
public:
    // reserveBytes: room to make beforehand for a record known to be long. By default the data grows as
    // the buffer's own writers grow it (when fewer than eight bytes are left), so that a buffer kept
    // from message to message settles at the same storage and then takes nothing more from the heap.
    explicit RecordWriter(MessageBuffer& buffer, int reserveBytes = 0)
        : m_buffer(buffer), m_reserve(reserveBytes > 0 ? static_cast<uint64_t>(reserveBytes) : 0u)
    {
        Held();
    }
    ~RecordWriter() { Finish(); }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // MessageBuffer::WriteBits: n raw bits (1 to 32).
    void Bits(uint32_t value, int n)
    {
        if (n <= 0 || n > 32 || !Put(value & ((uint64_t(1) << n) - 1u), static_cast<unsigned>(n)))
            [[unlikely]]
        {
            Finish();
            m_buffer.WriteBits(value, n);
        }
    }
    // The typed writers of MessageBuffer, with the same arguments and the same bits.
    void Int(int value, int bits = 32, bool reliable = false)
    {
        const bool isShort = static_cast<uint32_t>(value) + 32768u <= 65535u; // -32768 to 32767
        if (bits == 32 ? PutFlagged(isShort, static_cast<uint32_t>(value))
                       : PutNarrow(static_cast<uint32_t>(value), bits)) [[likely]]
            return;
        Finish();
        OtherInt(m_buffer, m_delta, value, bits, true, reliable);
    }
    void UInt(uint32_t value, int bits = 32, bool reliable = false)
    {
        if (bits == 32 ? PutFlagged(value < 65536u, value) : PutNarrow(value, bits)) [[likely]]
            return;
        Finish();
        OtherInt(m_buffer, m_delta, static_cast<int>(value), bits, false, reliable);
    }
    void Float(float value, bool reliable = false)
    {
        // Whole numbers that fit 16 bits take the short form. The truncation gives INT_MIN for NaN and
        // for anything out of int range, which then fails the range test or the comparison.
        const int whole = TruncateFloat(value);
        const bool isShort =
            static_cast<uint32_t>(whole) + 32768u <= 65535u && static_cast<float>(whole) == value;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        if (PutFlagged(isShort, isShort ? static_cast<uint32_t>(whole) : bits)) [[likely]]
            return;
        Finish();
        OtherFloat(m_buffer, m_delta, value, reliable);
    }
    void Bool(bool value, bool reliable = false)
    {
        if (Put(value ? 1u : 0u, 1)) [[likely]]
            return;
        Finish();
        OtherBool(m_buffer, m_delta, value, reliable);
    }
    void Count(int count)
    {
        bool done;
        if (static_cast<uint32_t>(count) <= 255u)
            done = Put(1u | (static_cast<uint64_t>(count) << 1), 9); // the flag and the 8 bits
        else if (count >= -32768 && count <= 32767)
            done = Put(uint64_t(1) << 1 | (uint64_t(static_cast<uint32_t>(count) & 0xFFFFu) << 2), 18);
        else
            done = Put(uint64_t(static_cast<uint32_t>(count)) << 2, 34);
        if (!done) [[unlikely]]
        {
            Finish();
            m_buffer.WriteCount(count);
        }
    }
    void Ints(const std::vector<int>& list, bool reliable = false)
    {
        if (!Held())
        {
            Forward().WriteInts(list, reliable);
            return;
        }
        Count(static_cast<int>(list.size()));
        for (int v : list)
            Int(v);
    }
    void BoolVector(const std::vector<bool>& vector, bool reliable = false)
    {
        if (!Held())
        {
            Forward().WriteBoolVector(vector, reliable);
            return;
        }
        Count(static_cast<int>(vector.size()));
        for (bool b : vector)
            Bool(b);
    }
    void String(const std::string& value, bool reliable = false)
    {
        // The reader stops at the first zero, so the text ends there.
        size_t length = std::strlen(value.c_str());
        if (length > kShortTextBytes || !Held())
        {
            if (m_delta)
                m_delta->AddString(value, reliable);
            else
                Forward().WriteString(value, reliable);
            return;
        }
        // Seven bytes to a word; the last carries the terminating zero. Each load of eight bytes stays
        // inside the text and its terminator.
        const char* text = value.c_str();
        const bool longText = length >= 7;
        for (; length >= 7; text += 7, length -= 7)
            Put(Load64(text) & 0x00FFFFFFFFFFFFFFu, 56);
        uint64_t word = 0;
        if (longText)
            word = Load64(text + length + 1 - 8) >> (8 * (7 - length)); // the eight bytes ending at the zero
        else
            std::memcpy(&word, text, length);
        Put(word, static_cast<unsigned>(8 * (length + 1)));
    }

    // The buffer, its cursor brought up to date; the writer takes the cursor again at its next field
    // (and looks at the buffer's mode again).
    MessageBuffer& Buffer()
    {
        Finish();
        m_forward = false;
        m_delta = nullptr;
        return m_buffer;
    }
    // Brings the buffer up to date; later fields still go out.
    void Finish()
    {
        if (m_c.base)
        {
            Commit(m_buffer, m_c.base, m_c.out, m_c.acc, m_c.fill, m_c.startBits);
            Hold(Cursor());
        }
    }

private:
    // Texts up to this long go seven bytes to a word, as the buffer's writer sends them; longer ones
    // take the buffer's byte run.
    static constexpr size_t kShortTextBytes = 64;
    static constexpr uint64_t kNotHeld = 64; // a fill that sends every field down the rare path

    // The cursor, in members that nothing outside the inline code here sees, so that they stay in
    // registers from field to field; the rare paths take a copy and give a new one.
    struct Cursor
    {
        unsigned char* base = nullptr; // null: the writer does not hold the buffer's cursor
        uint64_t out = 0;              // the byte at which the accumulator's bits go
        uint64_t limit = 0;            // the last byte at which a word store fits
        uint64_t acc = 0;              // the bits not yet stored, from bit 0 on; higher bits zero
        uint64_t fill = kNotHeld;      // how many bits acc holds
        uint64_t startBits = 0;        // where the buffer's cursor stood when the writer took it
    };
    // A single value that the accumulator does not take: into the delta record when there is one, else
    // through the buffer's own writers. Out of line, so that the fields' own code stays small and keeps
    // the cursor in registers; flattened, so that a delta tick's every field is one call.
    [[gnu::flatten]] static void OtherInt(MessageBuffer& buffer, DeltaRecord* delta, int value, int bits,
                                          bool isSigned, bool reliable);
    [[gnu::flatten]] static void OtherFloat(MessageBuffer& buffer, DeltaRecord* delta, float value,
                                            bool reliable);
    [[gnu::flatten]] static void OtherBool(MessageBuffer& buffer, DeltaRecord* delta, bool value,
                                           bool reliable);
    // The buffer's size, cursor and bit count brought up to date from a held cursor.
    static void Commit(MessageBuffer& buffer, unsigned char* base, uint64_t out, uint64_t acc, uint64_t fill,
                       uint64_t startBits);
    // The cursor taken when the buffer is bit-packed, outside delta mode and its cursor at the end, with
    // room for at least room more bytes; else one not held. Inline: every record opens one.
    static Cursor Open(MessageBuffer& b, uint64_t room)
    {
        Cursor c;
        if (!b.bitPacked || b.DeltaActive() || b.position < 0 || b.bitPosition < 0 || b.bitPosition > 7 ||
            static_cast<uint64_t>(b.position) + (b.bitPosition != 0 ? 1u : 0u) != b.data.size())
        {
            return c;
        }
        if (b.data.capacity() - b.data.size() < room + 8) [[unlikely]]
            Grow(b, room + 8);
        c.base = b.data.data();
        c.out = static_cast<uint64_t>(b.position);
        c.fill = static_cast<uint64_t>(b.bitPosition);
        c.limit = b.data.capacity() - 8;
        c.acc = c.fill != 0 ? (c.base[c.out] & ((1u << c.fill) - 1u)) : 0u;
        c.startBits = 8 * c.out + c.fill;
        return c;
    }
    static void Grow(MessageBuffer& buffer, uint64_t room);

    // A word store into the bytes, typed so that it cannot alias the cursor (uint64_t is another type).
    typedef unsigned long long Unaligned64 __attribute__((aligned(1)));

    // Truncation toward zero, INT_MIN where the value has no int (NaN, out of range).
    static int TruncateFloat(float value)
    {
#if defined(__SSE__) || defined(__x86_64__)
        return _mm_cvttss_si32(_mm_set_ss(value));
#else
        return value >= -2147483648.0f && value < 2147483648.0f ? static_cast<int>(value) : INT_MIN;
#endif
    }
    static uint64_t Load64(const char* p)
    {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    // The buffer for a field that its own writers take.
    MessageBuffer& Forward()
    {
        Finish();
        return m_buffer;
    }
    // Takes the cursor unless it is held already or the buffer's mode does not allow it.
    bool Held()
    {
        if (!m_c.base && !m_forward)
        {
            Hold(Open(m_buffer, m_reserve));
            m_forward = !m_c.base;
            // The innermost open record: only Buffer() hands out the buffer, through which a caller
            // could open or close a nested one, and the next field then looks again.
            m_delta = m_forward && m_buffer.DeltaActive() ? m_buffer.delta->Innermost() : nullptr;
        }
        return m_c.base != nullptr;
    }
    // n bits (1 to 56; value holds no higher bits) into the accumulator; false when the buffer's own
    // writers must take the field.
    bool Put(uint64_t value, unsigned n)
    {
        const uint64_t next = m_c.fill + n;
        if (next < 64) [[likely]]
        {
            m_c.acc |= value << m_c.fill;
            m_c.fill = next;
            return true;
        }
        return PutFull(value, n);
    }
    // The accumulator runs full: its word goes out (after finding more room, or taking the cursor again).
    bool PutFull(uint64_t value, unsigned n)
    {
        // Not held, the limit is 0, so the one test covers both.
        if (m_c.out + 8 > m_c.limit) [[unlikely]]
        {
            if (m_forward)
                return false; // byte or delta mode: the buffer's writers or the record take it
            Finish();
            if (!Held())
                return false;
            // A cursor just taken holds under 8 bits, so the field fits the accumulator.
            m_c.acc |= value << m_c.fill;
            m_c.fill += n;
            return true;
        }
        *reinterpret_cast<Unaligned64*>(m_c.base + m_c.out) = m_c.acc | (value << m_c.fill);
        m_c.out += 8;
        m_c.acc = (value >> 1) >> (63 - m_c.fill); // the bits past the word (none when fill is 0)
        m_c.fill = m_c.fill + n - 64;
        return true;
    }
    bool PutNarrow(uint32_t value, int bits)
    {
        return bits > 0 && bits < 32 &&
               Put(value & ((uint64_t(1) << bits) - 1u), static_cast<unsigned>(bits));
    }
    // A set flag bit and 16 bits, or a clear one and 32 bits.
    bool PutFlagged(bool isShort, uint32_t value)
    {
        if (isShort)
            return Put((uint64_t(value) * 2u + 1u) & 0x1FFFFu, 17); // the flag and the low 16 bits
        return Put(uint64_t(value) << 1, 33);
    }
    // Member by member, so that the cursor's address is never handed to a call (as a returned
    // struct's would be), which would keep it in memory.
    void Hold(const Cursor& next)
    {
        m_c.base = next.base;
        m_c.out = next.out;
        m_c.limit = next.limit;
        m_c.acc = next.acc;
        m_c.fill = next.fill;
        m_c.startBits = next.startBits;
    }

    MessageBuffer& m_buffer;
    Cursor m_c;
    uint64_t m_reserve;
    bool m_forward = false;         // the buffer's own writers take every field (byte or delta mode)
    DeltaRecord* m_delta = nullptr; // in delta mode: the buffer's record, which takes the single values
};
