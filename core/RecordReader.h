// Reads one record's fields from a bit-packed MessageBuffer with the bit cursor held in the reader
// between fields: a field (its flag and value together) is one word load. The buffer's cursor is
// brought up to date when the reader finishes, or whenever the buffer itself is asked for through
// Buffer().
//
// The values are exactly those of the buffer's own typed readers, ends of data included: a field whose
// widest form would pass the end of the data, and every field in byte mode, in delta mode or with a
// cursor outside the data, goes through those readers.
//
// While the reader lives the buffer's cursor is the reader's: reach the buffer only through Buffer(),
// which hands the cursor back; the next field takes it again.
#pragma once

#include "core/BoolVectorRead.h"
#include "core/MessageBuffer.h"
#include "core/TextWord.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordReader
{
public:
    explicit RecordReader(MessageBuffer& buffer) : m_buffer(buffer) { Held(); }
    ~RecordReader() { Finish(); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The typed readers of MessageBuffer, with the same arguments and the same results.
    int Int(int bits = 32)
    {
        if (bits == 32 && Ahead(17))
        {
            // The short form needs only its 17 bits, as the buffer's field-by-field read finds too.
            const uint64_t v = Peek();
            if ((v & 1u) != 0)
            {
                Skip(17);
                return static_cast<int16_t>(static_cast<uint16_t>(v >> 1));
            }
            if (Ahead(33))
            {
                Skip(33);
                return static_cast<int>(static_cast<uint32_t>(v >> 1));
            }
        }
        if (bits <= 0 || bits >= 32 || !Ahead(static_cast<unsigned>(bits)))
            return Forward().ReadInt(bits);
        uint32_t v = Take(static_cast<unsigned>(bits));
        if ((v & (1u << (bits - 1))) != 0)
            v |= ~0u << bits; // extends bit bits-1 upward
        return static_cast<int>(v);
    }
    uint32_t UInt(int bits = 32)
    {
        if (bits == 32 && Ahead(33))
        {
            bool isShort = false;
            return TakeFlagged(isShort);
        }
        // 1 to 31 bits: one range test, the mask from a table.
        if (static_cast<unsigned>(bits - 1) >= 31u || !Ahead(static_cast<unsigned>(bits))) [[unlikely]]
            return Forward().ReadUInt(bits);
        const uint64_t v = Peek() & kLowMasks[bits];
        Skip(static_cast<unsigned>(bits));
        return static_cast<uint32_t>(v);
    }
    float Float()
    {
        if (!Ahead(33))
            return Forward().ReadFloat();
        bool isShort = false;
        const uint32_t v = TakeFlagged(isShort);
        if (isShort)
            return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(v)));
        float value;
        std::memcpy(&value, &v, 4);
        return value;
    }
    bool Bool()
    {
        if (!Ahead(1))
            return Forward().ReadBool();
        return Take(1) != 0;
    }
    int Count()
    {
        if (!Ahead(9))
            return Forward().ReadCount();
        const uint64_t v = Peek();
        if ((v & 1u) != 0)
        {
            Skip(9); // the flag and 8 bits
            return static_cast<int>(v >> 1) & 0xFF;
        }
        Skip(1);
        return Int();
    }
    // MessageBuffer::ReadCountBounded.
    int CountBounded(int minElementBits)
    {
        if (!Held())
            return Forward().ReadCountBounded(minElementBits);
        const int count = Count();
        if (count <= 0)
            return 0;
        const int64_t per = minElementBits > 0 ? minElementBits : 1;
        const int64_t remaining = RemainingBits();
        if (static_cast<int64_t>(count) * per <= remaining) [[likely]]
            return count;
        return static_cast<int>(remaining / per);
    }
    void Ints(std::vector<int>& list)
    {
        if (!Held())
        {
            Forward().ReadInts(list);
            return;
        }
        // Every element is read over, so the list only takes the count.
        list.resize(static_cast<size_t>(CountBounded(kMinIntBits)));
        for (int& v : list)
            v = Int();
    }
    // As ReadBoolElements (core/BoolVectorRead.h) applies the stream's elements.
    void BoolVector(std::vector<bool>& vector, bool resize)
    {
        if (!Held())
        {
            Forward().ReadBoolVector(vector, resize);
            return;
        }
        const size_t count = static_cast<size_t>(CountBounded(1));
        ReadBoolElements(vector, resize, count, [this] { return Bool(); });
    }
    void String(std::string& text)
    {
        text.clear();
        // Seven bytes to a word load while they lie inside the data, gathered so that a text up to 63
        // bytes long goes into text at once; the buffer's reader takes what lies past the data's end.
        char chunk[kTextChunk + 8];
        size_t used = 0;
        while (Ahead(56))
        {
            const uint64_t word = Peek();
            std::memcpy(chunk + used, &word, 8);
            const int length = TextWordLength(word);
            if (length < 7)
            {
                Skip(8 * static_cast<unsigned>(length + 1));
                text.append(chunk, used + static_cast<size_t>(length));
                return;
            }
            Skip(56);
            used += 7;
            if (used == kTextChunk)
            {
                text.append(chunk, used);
                used = 0;
            }
        }
        text.append(chunk, used);
        Forward().AppendString(text);
    }
    std::string String()
    {
        std::string text;
        String(text);
        return text;
    }

    // The buffer, its cursor brought up to date; the reader takes the cursor again at its next field
    // (and looks at the buffer's mode again).
    MessageBuffer& Buffer()
    {
        Finish();
        m_forward = false;
        return m_buffer;
    }
    void Finish()
    {
        if (m_c.base)
        {
            Commit(m_buffer, m_c.pos);
            Hold(Cursor());
        }
    }

private:
    static constexpr int kMinIntBits = 17;   // a flag bit and 16 bits
    // kLowMasks[n]: the low n bits set (n 0 to 32).
    static constexpr uint64_t kLowMasks[33] = {
        0x0u,        0x1u,        0x3u,        0x7u,        0xFu,        0x1Fu,        0x3Fu,
        0x7Fu,       0xFFu,       0x1FFu,      0x3FFu,      0x7FFu,      0xFFFu,       0x1FFFu,
        0x3FFFu,     0x7FFFu,     0xFFFFu,     0x1FFFFu,    0x3FFFFu,    0x7FFFFu,     0xFFFFFu,
        0x1FFFFFu,   0x3FFFFFu,   0x7FFFFFu,   0xFFFFFFu,   0x1FFFFFFu,  0x3FFFFFFu,   0x7FFFFFFu,
        0xFFFFFFFu,  0x1FFFFFFFu, 0x3FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu};
    static constexpr size_t kTextChunk = 63; // nine words of text

    // The cursor, in members that nothing outside the inline code here sees, so that they stay in
    // registers from field to field; the rare paths take its scalars and give a new one. Every member
    // is 64 bits wide, so that no store of a read value (an int, a float, a bool) can alias it.
    struct Cursor
    {
        const unsigned char* base = nullptr; // null: the reader does not hold the buffer's cursor
        uint64_t pos = 0;                    // the next bit
        uint64_t end = 0;                    // the bits of the data; 0 while not held
        int64_t safe = -1;                   // end - 64: up to here, any field lies inside the data
    };
    // The buffer's cursor brought up to date from a held cursor.
    static void Commit(MessageBuffer& buffer, uint64_t pos);
    // The cursor taken when the buffer is bit-packed, outside delta mode and its cursor inside the data;
    // else one not held. A word load at any byte of the data stays inside the buffer's storage. Inline:
    // every record opens one.
    static Cursor Open(MessageBuffer& b)
    {
        Cursor c;
        if (!b.bitPacked || b.DeltaActive() || b.position < 0 || b.bitPosition < 0 || b.bitPosition > 7)
        {
            return c;
        }
        // Room past the data (its size unchanged), so that a word load at its last byte stays inside.
        if (b.data.capacity() - b.data.size() < 8) [[unlikely]]
            Grow(b);
        c.base = b.data.data();
        c.pos = 8 * static_cast<uint64_t>(b.position) + static_cast<uint64_t>(b.bitPosition);
        c.end = 8 * static_cast<uint64_t>(b.data.size());
        c.safe = static_cast<int64_t>(c.end) - 64;
        return c;
    }
    static void Grow(MessageBuffer& buffer);

    // The buffer for a field that its own readers take.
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
            Hold(Open(m_buffer));
            m_forward = !m_c.base;
        }
        return m_c.base != nullptr;
    }
    // True when n bits lie between the cursor and the end of the data (taking the cursor again if need
    // be).
    bool Ahead(unsigned n)
    {
        // Any field (at most 64 bits) fits before the safe mark; only near the end is n looked at.
        if (static_cast<int64_t>(m_c.pos) <= m_c.safe) [[likely]]
            return true;
        if (m_c.pos + n <= m_c.end)
            return true;
        return !m_c.base && Held() && m_c.pos + n <= m_c.end;
    }
    // The next 57 bits or more from the cursor on (those past the data unspecified); Ahead() was true.
    uint64_t Peek() const
    {
        uint64_t v;
        std::memcpy(&v, m_c.base + (m_c.pos >> 3), 8); // the bits run least significant first, as on the host
        return v >> (m_c.pos & 7u);
    }
    void Skip(unsigned n) { m_c.pos += n; }
    // n bits (1 to 32); Ahead(n) was true.
    uint32_t Take(unsigned n)
    {
        const uint64_t v = Peek() & ((uint64_t(1) << n) - 1u);
        Skip(n);
        return static_cast<uint32_t>(v);
    }
    // Ahead(33) was true.
    uint32_t TakeFlagged(bool& isShort)
    {
        const uint64_t v = Peek();
        isShort = (v & 1u) != 0;
        if (isShort)
        {
            Skip(17);
            return static_cast<uint32_t>(v >> 1) & 0xFFFFu;
        }
        Skip(33);
        return static_cast<uint32_t>(v >> 1);
    }
    int64_t RemainingBits() const
    {
        return m_c.base ? static_cast<int64_t>(m_c.end - m_c.pos) : m_buffer.RemainingBits();
    }
    // Member by member, so that the cursor's address is never handed to a call (as a returned
    // struct's would be), which would keep it in memory.
    void Hold(const Cursor& next)
    {
        m_c.base = next.base;
        m_c.pos = next.pos;
        m_c.end = next.end;
        m_c.safe = next.safe;
    }

    MessageBuffer& m_buffer;
    Cursor m_c;
    bool m_forward = false; // the buffer's own readers take every field (byte or delta mode)
};
