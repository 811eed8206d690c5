/*
 * Holds the out-of-line steps of reading a record, most of them passing straight to the
 * MessageBuffer. TextAt is the exception: it decodes a string from raw bytes at any bit position,
 * seven characters at a time. Near the end of the data it stops and marks its result, and
 * StringTail can then append the rest through the buffer.
 */
#include "core/RecordReader.h"

RecordReader::Cursor RecordReader::Reopen(MessageBuffer& b)
{
    return Open(b);
}

void RecordReader::Grow(MessageBuffer& b)
{
    b.data.EnsureRoom(8);
}

int RecordReader::IntOf(MessageBuffer& b, int bits)
{
    return b.ReadInt(bits);
}

uint32_t RecordReader::UIntOf(MessageBuffer& b, int bits)
{
    return b.ReadUInt(bits);
}

float RecordReader::FloatOf(MessageBuffer& b)
{
    return b.ReadFloat();
}

bool RecordReader::BoolOf(MessageBuffer& b)
{
    return b.ReadBool();
}

int RecordReader::CountOf(MessageBuffer& b)
{
    return b.ReadCount();
}

int RecordReader::CountBoundedOf(MessageBuffer& b, int minElementBits)
{
    return b.ReadCountBounded(minElementBits);
}

void RecordReader::IntsOf(MessageBuffer& b, std::vector<int>& list)
{
    b.ReadInts(list);
}

void RecordReader::StringOf(MessageBuffer& b, std::string& text)
{
    b.ReadString(text);
}

uint64_t RecordReader::TextAt(const unsigned char* base, uint64_t pos, uint64_t end, std::string& text)
{
    constexpr size_t kChunk = 63; // nine words of text
    // Each copy writes eight bytes but only seven count, so the last one needs room beyond kChunk.
    char chunk[kChunk + 8];
    size_t used = 0;
    text.clear();
    while (pos + 56 <= end)
    {
        uint64_t word;
        std::memcpy(&word, base + (pos >> 3), 8); // least significant bit first, as on the host
        // Dropping up to seven bits leaves at least 57, enough for seven whole characters.
        word >>= pos & 7u;
        std::memcpy(chunk + used, &word, 8);
        const int length = TextWordLength(word);
        if (length < 7)
        {
            text.append(chunk, used + static_cast<size_t>(length));
            // Steps over the characters and their terminator: a length of 3 advances 32 bits.
            return pos + 8 * static_cast<uint64_t>(length + 1);
        }
        pos += 56;
        used += 7;
        if (used == kChunk)
        {
            text.append(chunk, used);
            used = 0;
        }
    }
    text.append(chunk, used);
    // Fewer than 56 bits remain and no terminator was found. The flag tells this apart from a
    // finished string, while text keeps what was read so far.
    return pos | kTextTail;
}

void RecordReader::StringTail(MessageBuffer& b, std::string& text)
{
    b.AppendString(text);
}

