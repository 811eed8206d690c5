// Reads one record's fields from a bit-packed MessageBuffer with the bit cursor held in the reader
// between fields: a flagged field (its flag and value together) is one word load, and bools and
// narrow fields are taken from a window of bits loaded once for several of them. The buffer's cursor
// is brought up to date when the reader finishes, or whenever the buffer itself is asked for through
// Buffer().
//
// The values are exactly those of the buffer's own typed readers, ends of data included: a field whose
// form would pass the end of the data, and every field in byte mode, in delta mode or with a cursor
// outside the data, goes through those readers.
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
    explicit RecordReader(MessageBuffer& buffer) : m_buffer(buffer) { Take(Open(buffer)); }
    ~RecordReader() { Finish(); }
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The typed readers of MessageBuffer, with the same arguments and the same results.
    int Int(int bits = 32)
    {
        if (bits == 32 && Ahead(17)) [[likely]]
        {
            // The short form needs only its 17 bits, as the buffer's field-by-field read finds too.
            const uint64_t v = Peek();
            if ((v & 1u) != 0) [[likely]]
            {
                Skip(17);
                return static_cast<int16_t>(static_cast<uint16_t>(v >> 1));
            }
            if (Ahead(33))
            {
                Skip(33);
                return static_cast<int>(static_cast<uint32_t>(v >> 1));
            }
            return IntOf(Release(), 32);
        }
        const unsigned n = static_cast<unsigned>(bits);
        if (n - 1u >= 31u || !Window(n)) [[unlikely]]
            return IntOf(Release(), bits);
        uint32_t v = static_cast<uint32_t>(m_c.window & kLowMasks[n]);
        Consume(n);
        if ((v & (1u << (n - 1u))) != 0)
            v |= ~0u << n; // extends bit bits-1 upward
        return static_cast<int>(v);
    }
    uint32_t UInt(int bits = 32)
    {
        const unsigned n = static_cast<unsigned>(bits);
        // 1 to 31 bits: one range test, the mask from a table.
        if (n - 1u < 31u && Window(n)) [[likely]]
        {
            const uint32_t v = static_cast<uint32_t>(m_c.window & kLowMasks[n]);
            Consume(n);
            return v;
        }
        if (bits == 32 && Ahead(33))
        {
            bool isShort = false;
            return TakeFlagged(isShort);
        }
        return UIntOf(Release(), bits);
    }
    float Float()
    {
        if (!Ahead(33)) [[unlikely]]
            return FloatOf(Release());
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
        if (!Window(1)) [[unlikely]]
            return BoolOf(Release());
        const bool v = (m_c.window & 1u) != 0;
        Consume(1);
        return v;
    }
    int Count()
    {
        if (!Ahead(9)) [[unlikely]]
            return CountOf(Release());
        const uint64_t v = Peek();
        if ((v & 1u) != 0) [[likely]]
        {
            Skip(9); // the flag and 8 bits
            return static_cast<int>(v >> 1) & 0xFF;
        }
        Skip(1);
        return IntOf(Release(), 32);
    }
    // MessageBuffer::ReadCountBounded.
    int CountBounded(int minElementBits)
    {
        if (!Held())
            return CountBoundedOf(Release(), minElementBits);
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
            IntsOf(Release(), list);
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
            Release().ReadBoolVector(vector, resize);
            return;
        }
        const size_t count = static_cast<size_t>(CountBounded(1));
        ReadBoolElements(vector, resize, count, [this] { return Bool(); });
    }
    void String(std::string& text)
    {
        if (!Held())
        {
            StringOf(Release(), text);
            return;
        }
        const uint64_t next = TextAt(m_c.base, m_c.pos, End(), text);
        m_c.pos = next & ~kTextTail;
        m_c.left = 0;
        if ((next & kTextTail) != 0) [[unlikely]]
            StringTail(Release(), text);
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
            const uint64_t pos = m_c.pos;
            m_buffer.position = static_cast<int>(pos >> 3);
            m_buffer.bitPosition = static_cast<int>(pos & 7u);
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

    // The cursor, in members that nothing outside the inline code here sees, so that they stay in
    // registers from field to field; the rare paths (and a text) are static and take the buffer or
    // the cursor's scalars. Every member is 64 bits wide, so that no store of a read value (an int, a
    // float, a bool) can alias it. A flagged field loads its word at pos and empties the window: one
    // word load each is what a run of 17- and 33-bit fields costs either way, and a window would add
    // its refill test and bookkeeping to each.
    struct Cursor
    {
        const unsigned char* base = nullptr; // null: the reader does not hold the buffer's cursor
        uint64_t pos = 0;                    // the next bit
        uint64_t window = 0;                 // the bits from pos on, least significant first
        uint64_t left = 0;                   // how many of them are known, all inside the data
        int64_t safe = -64;                  // the bits of the data less 64: up to here, any field
                                             // lies inside the data
    };
    // The cursor taken when the buffer is bit-packed, outside delta mode and its cursor a bit of a
    // byte; else one not held. A word load at any byte of the data stays inside the buffer's storage.
    // Inline: every record opens one.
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
        c.safe = static_cast<int64_t>(8 * static_cast<uint64_t>(b.data.size())) - 64;
        return c;
    }
    // Open, out of line: the cursor taken again after the buffer's own readers had it.
    static Cursor Reopen(MessageBuffer& b);
    static void Grow(MessageBuffer& buffer);
    // The rare paths: the buffer's own readers, out of line.
    static int IntOf(MessageBuffer& b, int bits);
    static uint32_t UIntOf(MessageBuffer& b, int bits);
    static float FloatOf(MessageBuffer& b);
    static bool BoolOf(MessageBuffer& b);
    static int CountOf(MessageBuffer& b);
    static int CountBoundedOf(MessageBuffer& b, int minElementBits);
    static void IntsOf(MessageBuffer& b, std::vector<int>& list);
    static void StringOf(MessageBuffer& b, std::string& text);
    static void StringTail(MessageBuffer& b, std::string& text);
    // Reads a text at bit pos into text, seven bytes to a word while they lie inside the data (end bits)
    // and gathered so that a text up to 63 bytes long goes into text at once. Gives the bit past its
    // terminator, or with kTextTail set the bit where the buffer's reader takes the rest at the
    // data's end.
    static uint64_t TextAt(const unsigned char* base, uint64_t pos, uint64_t end, std::string& text);
    static constexpr uint64_t kTextTail = uint64_t(1) << 63;

    // The buffer for a field that its own readers take, the cursor handed back.
    MessageBuffer& Release()
    {
        Finish();
        return m_buffer;
    }
    // Takes the cursor unless it is held already or the buffer's mode does not allow it.
    bool Held()
    {
        if (!m_c.base && !m_forward)
            Take(Reopen(m_buffer));
        return m_c.base != nullptr;
    }
    void Take(const Cursor& c)
    {
        Hold(c);
        m_forward = !m_c.base;
    }
    // True when the window holds n bits (loading it at the cursor if need be).
    bool Window(unsigned n)
    {
        if (m_c.left >= n) [[likely]]
            return true;
        if (static_cast<int64_t>(m_c.pos) <= m_c.safe) [[likely]]
        {
            m_c.window = Peek();
            m_c.left = 64 - (m_c.pos & 7u);
            return true;
        }
        if (!m_c.base && !Held())
            return false;
        // Near the end only the bits inside the data count.
        const uint64_t end = End();
        if (m_c.pos + n > end)
            return false;
        m_c.window = Peek();
        m_c.left = end - m_c.pos < 57 ? end - m_c.pos : 57;
        return true;
    }
    // n bits (at most left) taken from the window.
    void Consume(unsigned n)
    {
        m_c.window >>= n;
        m_c.left -= n;
        m_c.pos += n;
    }
    // True when n bits lie between the cursor and the end of the data (taking the cursor again if need
    // be).
    bool Ahead(unsigned n)
    {
        // Any field (at most 64 bits) fits before the safe mark; only near the end is n looked at.
        if (static_cast<int64_t>(m_c.pos) <= m_c.safe) [[likely]]
            return true;
        if (m_c.pos + n <= End())
            return true;
        return !m_c.base && Held() && m_c.pos + n <= End();
    }
    // The bits of the data (0 while not held).
    uint64_t End() const { return static_cast<uint64_t>(m_c.safe + 64); }
    // The next 57 bits or more from the cursor on (those past the data unspecified); Ahead() was true.
    uint64_t Peek() const
    {
        uint64_t v;
        std::memcpy(&v, m_c.base + (m_c.pos >> 3), 8); // the bits run least significant first, as on the host
        return v >> (m_c.pos & 7u);
    }
    // n bits read past the window: it is empty again.
    void Skip(unsigned n)
    {
        m_c.pos += n;
        m_c.left = 0;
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
        return m_c.base ? static_cast<int64_t>(End() - m_c.pos) : m_buffer.RemainingBits();
    }
    // Member by member, so that the cursor's address is never handed to a call (as a returned
    // struct's would be), which would keep it in memory.
    void Hold(const Cursor& next)
    {
        m_c.base = next.base;
        m_c.pos = next.pos;
        m_c.window = next.window;
        m_c.left = next.left;
        m_c.safe = next.safe;
    }

    MessageBuffer& m_buffer;
    Cursor m_c;
    bool m_forward = false; // the buffer's own readers take every field (byte or delta mode)
};
