// Writes one record's fields into a bit-packed MessageBuffer with the bit cursor and a 64-bit accumulator
// held in the writer between fields: a field (a flag and its value together) is a shift and an OR into
// the accumulator, and only a full accumulator, one word store, looks at the room left. The buffer's
// size, cursor and bit count are brought up to date when the writer finishes, or whenever the buffer
// itself is asked for through Buffer().
//
// The bytes are exactly those of the buffer's own typed writers. In byte mode, or with a cursor moved
// back by hand, every field goes through those writers.
//
// In delta mode the writer holds a cursor into the innermost open record instead: a single Int, Float
// or Bool becomes an entry built in place, compared with the baseline's entry at the same position as
// the record itself would compare it (DeltaRecord::AddSingle), so that recording a field is a compare
// and three word stores. A text or an int list is compared with the baseline's byte for byte and goes
// to the record's value store, its entry in place too. Everything else goes to the record through the
// buffer's writers.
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
        // Every record opens one: the cursor taken inline, once.
        const Taken t = TakeInline(m_buffer, m_reserve);
        Hold(t.c);
        m_forward = t.forward;
        m_delta = t.delta;
        if (m_delta)
        {
            // In delta mode the entry cursor at once, so that the first field takes the inline path.
            const DeltaHold h = OpenHeld(m_delta);
            m_c.fill = h.fill;
            m_d.end = h.limits.end;
            m_d.toBaseline = h.limits.toBaseline;
        }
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
    // In delta mode the bit fields' room test fails (fill then holds the delta cursor), and the rare
    // path records the value.
    //
    // Inline into the record's code, so that the in-place delta entry is a few instructions there and
    // only the rare paths are calls.
    [[gnu::always_inline]] void Int(int value, int bits = 32, bool reliable = false)
    {
        // A held delta cursor first: the bit form's work is of no use to it.
        if (DeltaHeld())
            return Single(DeltaFieldType::Int, static_cast<uint32_t>(value), bits, true, reliable);
        const bool isShort = static_cast<uint32_t>(value) + 32768u <= 65535u; // -32768 to 32767
        if (bits == 32 ? PutFlagged(isShort, static_cast<uint32_t>(value))
                       : PutNarrow(static_cast<uint32_t>(value), bits)) [[likely]]
            return;
        Other(DeltaFieldType::Int, static_cast<uint32_t>(value), bits, true, reliable);
    }
    [[gnu::always_inline]] void UInt(uint32_t value, int bits = 32, bool reliable = false)
    {
        if (DeltaHeld())
            return Single(DeltaFieldType::Int, value, bits, false, reliable);
        if (bits == 32 ? PutFlagged(value < 65536u, value) : PutNarrow(value, bits)) [[likely]]
            return;
        Other(DeltaFieldType::Int, value, bits, false, reliable);
    }
    [[gnu::always_inline]] void Float(float value, bool reliable = false)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        if (DeltaHeld())
            return Single(DeltaFieldType::Float, bits, 32, true, reliable);
        // Whole numbers that fit 16 bits take the short form. The truncation gives INT_MIN for NaN and
        // for anything out of int range, which then fails the range test or the comparison.
        const int whole = TruncateFloat(value);
        const bool isShort =
            static_cast<uint32_t>(whole) + 32768u <= 65535u && static_cast<float>(whole) == value;
        if (PutFlagged(isShort, isShort ? static_cast<uint32_t>(whole) : bits)) [[likely]]
            return;
        Other(DeltaFieldType::Float, bits, 32, true, reliable);
    }
    [[gnu::always_inline]] void Bool(bool value, bool reliable = false)
    {
        if (DeltaHeld())
            return Single(DeltaFieldType::Bool, value ? 1u : 0u, 1, false, reliable);
        if (Put(value ? 1u : 0u, 1)) [[likely]]
            return;
        Other(DeltaFieldType::Bool, value ? 1u : 0u, 1, false, reliable);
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
        if (DeltaHeld())
        {
            // Recorded in place, compared with the baseline's list without a copy of its own.
            m_c.fill = PutList(m_c.fill, m_d.end, m_d.toBaseline, m_delta, list, reliable);
            return;
        }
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
        if (DeltaHeld())
        {
            // Recorded in place, compared with the baseline's text byte for byte.
            m_c.fill = PutText(m_c.fill, m_d.end, m_d.toBaseline, m_delta, value, reliable);
            return;
        }
        // The reader stops at the first zero, so the text ends there.
        size_t length = std::strlen(value.c_str());
        if (length > kShortTextBytes || !Held())
        {
            Finish();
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
    // Brings the buffer (and in delta mode the record) up to date; later fields still go out.
    [[gnu::always_inline]] void Finish()
    {
        if (m_c.base)
        {
            Commit(m_buffer, m_c.base, m_c.out, m_c.acc, m_c.fill, m_c.startBits);
            Hold(Cursor());
        }
        else if (DeltaHeld())
        {
            CommitEntries(m_delta, DeltaAt());
            m_c.fill = kNotHeld;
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
    [[gnu::always_inline]] bool Held()
    {
        if (!m_c.base && !m_forward)
        {
            const Taken t = Take(m_buffer, m_reserve);
            Hold(t.c);
            m_forward = t.forward;
            m_delta = t.delta;
        }
        return m_c.base != nullptr;
    }
    // What Held() takes: the cursor, whether the buffer's writers take every field, and in delta mode
    // the innermost open record (only Buffer() hands out the buffer, through which a caller could open
    // or close a nested one, and the next field then looks again). With the buffer alone, so that the
    // writer itself is never handed to a call: inline where the writer opens, out of line on the rare
    // paths that take the cursor again.
    struct Taken
    {
        Cursor c;
        bool forward = false;
        DeltaRecord* delta = nullptr;
    };
    static Taken Take(MessageBuffer& buffer, uint64_t reserve);
    [[gnu::always_inline]] static Taken TakeInline(MessageBuffer& b, uint64_t reserve)
    {
        Taken t;
        t.c = Open(b, reserve);
        t.forward = !t.c.base;
        t.delta = t.forward && b.DeltaActive() ? b.delta->Innermost() : nullptr;
        return t;
    }
    // n bits (1 to 56; value holds no higher bits) into the accumulator; false when the buffer's own
    // writers must take the field.
    [[gnu::always_inline]] bool Put(uint64_t value, unsigned n)
    {
        const uint64_t next = m_c.fill + n;
        if (next < 64) [[likely]]
        {
            m_c.acc |= value << m_c.fill;
            m_c.fill = next;
            return true;
        }
        // A delta cursor (its entry pointer in fill) goes straight to the record.
        return m_c.fill <= kNotHeld && PutFull(value, n);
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

    // The cursor into the innermost open record in delta mode, held like the bit cursor. Entries go
    // in place from at on while at < end; end stops at the room made and at the baseline's last entry,
    // so that one test covers both, and past it (or without a baseline) the record takes the field.
    //
    // While held, the entry pointer lives in the bit cursor's fill, which no bit-mode code reads while
    // the bit cursor is not held: any pointer is above kNotHeld, so the bit fields' own room test fails
    // as it does without a cursor, and the pointer stays in the register the bit fields keep their fill
    // in (the writer's only value that changes from field to field in either mode).
    struct DeltaCursor
    {
        DeltaField* at = nullptr; // null: not held
        DeltaField* end = nullptr;
        // From an entry to the baseline's entry at the same position, in bytes: a constant while the
        // cursor is held, so that only the entry pointer changes from field to field.
        uint64_t toBaseline = 0;
    };
    bool DeltaHeld() const { return m_c.fill > kNotHeld; }
    DeltaField* DeltaAt() const { return reinterpret_cast<DeltaField*>(m_c.fill); }
    const DeltaField* BaselineAt(const DeltaField* at) const
    {
        return reinterpret_cast<const DeltaField*>(reinterpret_cast<uintptr_t>(at) + m_d.toBaseline);
    }
    // The held cursor's end and the distance from an entry to the baseline's entry at the same position
    // (bytes): constants while the cursor is held.
    struct DeltaLimits
    {
        uint64_t end = 0;
        uint64_t toBaseline = 0;
    };
    struct DeltaHold
    {
        uint64_t fill = 0; // the new fill: the next entry, or kNotHeld
        DeltaLimits limits;
    };
    // Entries the writer makes room for at once.
    static constexpr size_t kDeltaRoom = 64;
    // The cursor on the record's entries after its last one, or one not held when the record has no
    // baseline entry at that position or reads (it then takes every field itself).
    static DeltaCursor OpenEntries(DeltaRecord* record);
    // The record's entries up to at made its own (size, settled flags).
    static void CommitEntries(DeltaRecord* record, DeltaField* at);
    // A single value that the held cursor does not take (past the room, past the baseline, without one),
    // into the record.
    [[gnu::flatten]] static void AddToRecord(DeltaRecord* record, DeltaFieldType type, uint32_t raw, int bits,
                                             bool isSigned, bool reliable);
    // A single value while the delta cursor is held: with room left (the usual case) the entry is built
    // in place right here, compared with the baseline's entry at the same position (a reliable one with
    // its change stamp), three word stores; the rest goes to Other.
    [[gnu::always_inline]] void Single(DeltaFieldType type, uint32_t raw, int bits, bool isSigned, bool reliable)
    {
        if (m_c.fill < m_d.end) [[likely]]
        {
            DeltaField* at = DeltaAt();
            const DeltaField* b = BaselineAt(at);
            bool c = DeltaRecord::SingleChanged(type, raw, *b);
            typedef DeltaEntryWords::Word Word;
            DeltaEntryWords w;
            // The kind's type, width and signedness are the entry's first three bytes; settled. A
            // constant where the field's kind is: whether it changed is set apart, seldom.
            w.head = Word(Describe(type, bits, isSigned, false) & 0x1FFFFu) | Word(1) << 40;
            w.stamp = Word(0xFFFFFFFFu); // change stamp -1, index 0
            if (reliable) [[unlikely]]
            {
                // Resent in every message until one carrying the change has been acknowledged.
                const int changeStamp = c ? m_delta->stamp : b->changeStamp;
                c = c || changeStamp > m_delta->ackStamp;
                w.head |= Word(1) << 24;
                w.stamp = Word(static_cast<uint32_t>(changeStamp));
            }
            w.value = Word(raw) << 32;
            StoreEntryWords(at, w);
            if (c) [[unlikely]]
                NoteChanged(m_delta, at);
            m_c.fill = reinterpret_cast<uint64_t>(at + 1);
            return;
        }
        Other(type, raw, bits, isSigned, reliable);
    }
    // The entry at, just recorded in place, differs from its baseline's: so flagged, and its bit among
    // the record's settled flags set.
    [[gnu::noinline]] static void NoteChanged(DeltaRecord* record, DeltaField* at);
    // A single value that the bit cursor does not take: in delta mode into the record (which takes the
    // cursor for the next fields), else through the buffer's own writers. A failed Put looked at the
    // buffer's mode (m_delta is then the record, or none).
    //
    // The value and its kind (Describe) travel as one word, worked out here once, so that the field's
    // own code computes none of it (its reliable flag included) on the bit fields' path.
    [[gnu::noinline]] void Other(DeltaFieldType type, uint32_t raw, int bits, bool isSigned, bool reliable)
    {
        const uint64_t rawAndKind = raw | uint64_t(Describe(type, bits, isSigned, reliable)) << 32;
        if (DeltaHeld() && m_c.fill < m_d.end)
        {
            Single(type, raw, bits, isSigned, reliable);
            return;
        }
        if (DeltaHeld())
        {
            // At the end of its room: the record takes the value, and the next field a new cursor.
            m_c.fill = PutEntry(m_c.fill, m_d.end, m_d.toBaseline, m_delta, rawAndKind);
            return;
        }
        Finish();
        if (m_delta)
        {
            const DeltaHold h = PutAside(m_delta, m_c.fill, m_d.end, m_d.toBaseline, rawAndKind);
            m_c.fill = h.fill;
            m_d.end = h.limits.end;
            m_d.toBaseline = h.limits.toBaseline;
            return;
        }
        OtherValue(m_buffer, rawAndKind);
    }
    // The value through the buffer's own writers.
    [[gnu::flatten]] static void OtherValue(MessageBuffer& buffer, uint64_t rawAndKind);
    // The field's kind in one argument: type, width (as DeltaField keeps it), signed, reliable.
    static uint32_t Describe(DeltaFieldType type, int bits, bool isSigned, bool reliable)
    {
        return static_cast<uint32_t>(type) | uint32_t(DeltaField::StoredBits(bits)) << 8 |
               uint32_t(isSigned ? 1 : 0) << 16 | uint32_t(reliable ? 1 : 0) << 17;
    }
    // The cursor not held (fill not above kNotHeld) or at its end: the entries so far made the record's,
    // the cursor taken again, and the value recorded in place when it then has room, else by the record
    // itself. Returns the new fill (kNotHeld without a cursor) and the new cursor's limits.
    // The cursor on the record's entries after its last one: its fill (kNotHeld when the record takes
    // every field itself) and limits.
    static DeltaHold OpenHeld(DeltaRecord* record);
    static DeltaHold PutAside(DeltaRecord* record, uint64_t fill, uint64_t end, uint64_t toBaseline,
                              uint64_t rawAndKind);
    // A single value into the held cursor's next entry, a reliable one with its change stamp (a leaf
    // function, its cursor in registers): the next fill; kNotHeld when the cursor had no room left, the
    // entries so far then made the record's and the value recorded by the record itself.
    static uint64_t PutEntry(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* record,
                             uint64_t rawAndKind);
    // A text and an int list the same way (the held cursor's next entry, its value in the record's
    // store): the next fill; kNotHeld when the cursor had no room or the baseline's entry there is of
    // another kind, the entries so far then made the record's and the value recorded by the record.
    static uint64_t PutText(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* record,
                            const std::string& value, bool reliable);
    static uint64_t PutList(uint64_t fill, uint64_t end, uint64_t toBaseline, DeltaRecord* record,
                            const std::vector<int>& list, bool reliable);
    MessageBuffer& m_buffer;
    Cursor m_c;
    DeltaLimits m_d;
    uint64_t m_reserve;
    bool m_forward = false;         // the buffer's own writers take every field (byte or delta mode)
    DeltaRecord* m_delta = nullptr; // in delta mode: the buffer's record, which takes the single values
};
