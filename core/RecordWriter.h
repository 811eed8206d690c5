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

#include <cstdint>
#include <cstring>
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
            Forward().WriteBits(value, n);
    }
    // The typed writers of MessageBuffer, with the same arguments and the same bits.
    void Int(int value, int bits = 32, bool reliable = false)
    {
        if (bits == 32 ? PutFlagged(value >= -32768 && value <= 32767, static_cast<uint32_t>(value))
                       : PutNarrow(static_cast<uint32_t>(value), bits))
            return;
        if (m_delta)
            m_delta->AddInt(value, bits, true, reliable);
        else
            Forward().WriteInt(value, bits, reliable);
    }
    void UInt(uint32_t value, int bits = 32, bool reliable = false)
    {
        if (bits == 32 ? PutFlagged(value < 65536u, value) : PutNarrow(value, bits))
            return;
        if (m_delta)
            m_delta->AddInt(static_cast<int>(value), bits, false, reliable);
        else
            Forward().WriteUInt(value, bits, reliable);
    }
    void Float(float value, bool reliable = false)
    {
        // Whole numbers that fit 16 bits take the short form (NaN fails the range test).
        const bool whole =
            value >= -32768.0f && value <= 32767.0f && static_cast<float>(static_cast<int>(value)) == value;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        if (PutFlagged(whole, whole ? static_cast<uint32_t>(static_cast<int>(value)) : bits))
            return;
        if (m_delta)
            m_delta->AddFloat(value, reliable);
        else
            Forward().WriteFloat(value, reliable);
    }
    void Bool(bool value, bool reliable = false)
    {
        if (Put(value ? 1u : 0u, 1))
            return;
        if (m_delta)
            m_delta->AddBool(value, reliable);
        else
            Forward().WriteBool(value, reliable);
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
        if (!done)
            Forward().WriteCount(count);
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
    // The buffer's size, cursor and bit count brought up to date from a held cursor.
    static void Commit(MessageBuffer& buffer, unsigned char* base, uint64_t out, uint64_t acc, uint64_t fill,
                       uint64_t startBits);
    // The cursor taken when the buffer is bit-packed, outside delta mode and its cursor at the end, with
    // room for at least room more bytes; else one not held.
    static Cursor Open(MessageBuffer& buffer, uint64_t room);

    // A word store into the bytes, typed so that it cannot alias the cursor (uint64_t is another type).
    typedef unsigned long long Unaligned64 __attribute__((aligned(1)));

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
            m_delta = m_forward && m_buffer.DeltaActive() ? m_buffer.delta : nullptr;
        }
        return m_c.base != nullptr;
    }
    // n bits (1 to 56; value holds no higher bits) into the accumulator; false when the buffer's own
    // writers must take the field.
    bool Put(uint64_t value, unsigned n)
    {
        const uint64_t next = m_c.fill + n;
        if (next < 64)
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
        if (!m_c.base || m_c.out + 8 > m_c.limit)
        {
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
            return Put(1u | (uint64_t(value & 0xFFFFu) << 1), 17);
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
