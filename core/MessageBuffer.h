// The one serialization buffer of saved files and network messages.
//
// Byte mode (saved files): little-endian values appended at the end, read at `position`.
// Bit mode (network): values packed least significant bit first; 32-bit ints, unsigned ints and floats
// take a flag bit and 16 bits when they fit, counts a flag bit and 8 bits, bools one bit.
// Delta mode: typed writes and reads go to the buffer's DeltaRecord, which sends only the fields that
// differ from a baseline record (see core/DeltaRecord.h).
//
// Every typed operation dispatches in this order: the delta record while `deltaMode` is set and
// `deltaSuppressed` is clear; else the bit form while `bitPacked` is set; else the byte form.
// A read past the end of the data yields 0, 0.0, false, a 0 character or an empty string and leaves the
// cursor where it was. Counts read from the data are never trusted beyond what the remaining bits hold.
#pragma once

#include "core/MessageBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class DeltaRecord;
struct WorldPos2;

class MessageBuffer
{
public:
    MessageBuffer() = default;
    ~MessageBuffer();
    MessageBuffer(const MessageBuffer&) = delete;
    MessageBuffer& operator=(const MessageBuffer&) = delete;
    MessageBuffer(MessageBuffer&& other) noexcept;
    MessageBuffer& operator=(MessageBuffer&& other) noexcept;

    // Raw bits (bit mode). n is 1 to 32; a signed read extends bit n-1 upward.
    void ReserveBits(int n)
    {
        int grow = (bitPosition + n - 1) / 8 + (bitPosition == 0 ? 1 : 0);
        size_t needed = data.size() + static_cast<size_t>(grow);
        // A cursor moved by hand must still land inside the data.
        size_t last =
            static_cast<size_t>(position < 0 ? 0 : position) + static_cast<size_t>((bitPosition + n - 1) / 8);
        if (needed <= last)
            needed = last + 1;
        if (needed > data.size())
            data.resize(needed); // zero bytes
        bitCount += n;
    }
    void WriteBits(uint32_t value, int n)
    {
        if (n <= 0)
            return;
        PutBits(LowBits(value, n > 32 ? 32 : n), n > 32 ? 32 : n);
    }
    int ReadBits(int n, bool isSigned = false)
    {
        if (n <= 0)
            return 0;
        if (n > 32)
            n = 32;
        if (!BitsReadable(n))
            return 0;
        uint32_t result = static_cast<uint32_t>(TakeBits(n));
        if (isSigned && n < 32 && (result & (1u << (n - 1))) != 0)
            result |= ~0u << n;
        return static_cast<int>(result);
    }
    void WriteBits64(uint64_t value);
    uint64_t ReadBits64();

    // count bytes (not inside this buffer) through the typed byte form: in bit mode one copy when the cursor
    // is on a byte boundary, a 64-bit shift-merge otherwise; in delta mode one field per byte, as WriteByte
    // gives.
    void WriteBytes(const void* bytes, int count);
    // Reads up to count bytes as ReadByte would; the bytes past the end of the data read as 0 and
    // leave the cursor at the end. Returns the bytes that came from the data.
    int ReadBytes(void* bytes, int count);

    // Typed values. `reliable` matters only in delta mode: such a field is resent until acknowledged.
    // The bit form of the common widths is inline: flag and value go out in one write.
    void WriteInt(int value, int bits = 32, bool reliable = false)
    {
        if (BitFastPath() && bits == 32)
        {
            PutFlagged(value >= -32768 && value <= 32767, static_cast<uint32_t>(value));
            return;
        }
        if (BitFastPath() && bits > 0 && bits < 32)
        {
            PutBits(LowBits(static_cast<uint32_t>(value), bits), bits);
            return;
        }
        WriteIntSlow(value, bits, reliable);
    }
    int ReadInt(int bits = 32)
    {
        if (BitFastPath() && bits == 32 && BitsReadable(33))
        {
            bool isShort = false;
            uint32_t v = TakeFlagged(isShort);
            return isShort ? static_cast<int16_t>(static_cast<uint16_t>(v)) : static_cast<int>(v);
        }
        return ReadIntSlow(bits);
    }
    void WriteUInt(uint32_t value, int bits = 32, bool reliable = false)
    {
        if (BitFastPath() && bits == 32)
        {
            PutFlagged(value < 65536u, value);
            return;
        }
        if (BitFastPath() && bits > 0 && bits < 32)
        {
            PutBits(LowBits(value, bits), bits);
            return;
        }
        WriteUIntSlow(value, bits, reliable);
    }
    uint32_t ReadUInt(int bits = 32)
    {
        if (BitFastPath() && bits == 32 && BitsReadable(33))
        {
            bool isShort = false;
            return TakeFlagged(isShort);
        }
        if (BitFastPath() && bits > 0 && bits < 32 && BitsReadable(bits))
            return static_cast<uint32_t>(TakeBits(bits));
        return ReadUIntSlow(bits);
    }
    void WriteFloat(float value, bool reliable = false)
    {
        if (BitFastPath())
        {
            // Whole numbers that fit 16 bits take the short form (NaN fails the range test).
            bool whole = value >= -32768.0f && value <= 32767.0f &&
                         static_cast<float>(static_cast<int>(value)) == value;
            PutFlagged(whole, whole ? static_cast<uint32_t>(static_cast<int>(value)) : BitsOf(value));
            return;
        }
        WriteFloatSlow(value, reliable);
    }
    float ReadFloat()
    {
        if (BitFastPath() && BitsReadable(33))
        {
            bool isShort = false;
            uint32_t v = TakeFlagged(isShort);
            return isShort ? static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(v))) : FloatOf(v);
        }
        return ReadFloatSlow();
    }
    void WriteDouble(double value);
    double ReadDouble();
    void WriteBool(bool value, bool reliable = false)
    {
        if (BitFastPath())
        {
            PutBits(value ? 1u : 0u, 1);
            return;
        }
        WriteBoolSlow(value, reliable);
    }
    bool ReadBool()
    {
        if (BitFastPath() && BitsReadable(1))
            return TakeBits(1) != 0;
        return ReadBoolSlow();
    }
    void WriteByte(char value);
    char ReadByte();
    void WriteString(const std::string& value, bool reliable = false);
    std::string ReadString();
    // The same into text, whose storage is kept (a reader of every tick's records allocates nothing).
    void ReadString(std::string& text);
    // The same appended to text.
    void AppendString(std::string& text);
    void WriteEmptyString();
    // A world position: cell (32-bit int), x, y; the result is valid (core/WorldPos.cpp).
    WorldPos2 ReadWorldPos2();
    // The name of the object's database entry (SimpleData::GetEntryName); "" without an object or entry.
    template <class T> void WriteEntryName(const T* object)
    {
        WriteString(object ? std::string(object->GetEntryName()) : std::string(), false);
    }
    void WriteEntryName(std::nullptr_t) { WriteEmptyString(); }

    // A list length: 4 bytes in byte mode; a flag bit and 8 bits (up to 255), else a flag bit and a
    // 32-bit WriteInt, in bit mode; a Bool and an Int field in delta mode.
    void WriteCount(int count);
    int ReadCount();
    // ReadCount limited to 0 .. the elements that the remaining bits can hold, each taking at least
    // minElementBits. For readers of outside data that loop over a count.
    int ReadCountBounded(int minElementBits);

    void WriteStrings(const std::vector<std::string>& list);
    void ReadStrings(std::vector<std::string>& list);
    void WriteInts(const std::vector<int>& list, bool reliable = false);
    void ReadInts(std::vector<int>& list);
    void WriteBoolVector(const std::vector<bool>& vector, bool reliable = false);
    // With resize the vector takes the stream's length; without, surplus stream elements are dropped and
    // elements past the stream's length become false.
    void ReadBoolVector(std::vector<bool>& vector, bool resize);

    // Appends bytes first..last of this buffer (last -1: the final byte) to target through target's writers.
    // From a bit-packed buffer the final byte carries only its valid bits.
    void CopyBytesTo(MessageBuffer& target, int first = 0, int last = -1);
    // XORs every byte after the first (the message type) with random stream 3 seeded with seed;
    // the same call again restores the bytes.
    void Scramble(uint32_t seed);
    // Empties the data (keeping its storage), zeroes the cursors and bit count, clears the modes and
    // deletes the delta record. The stamps stay.
    void Reset();

    int Size() const { return static_cast<int>(data.size()); }
    const unsigned char* Data() const { return data.data(); }
    unsigned char* Data() { return data.data(); }
    // Bits between the read cursor and the end of the data.
    int64_t RemainingBits() const;

    // Delta mode (core/DeltaRecord.h). BeginDeltaWrite and BeginDeltaRead act only on a bit-packed buffer.
    void BeginDelta(const DeltaRecord* baseline);
    void BeginDeltaWrite(const DeltaRecord* baseline, bool useTree = true);
    void BeginDeltaRead(const DeltaRecord* baseline, bool useTree = true);
    // Ends a delta write: clears deltaMode, writes the mask and the changed fields, hands over the record.
    DeltaRecord* EndDeltaWrite();
    // Ends a delta read: clears deltaMode and hands over the completed record.
    DeltaRecord* EndDeltaRead();
    // Hands over the record (the buffer keeps none); null when there is none.
    DeltaRecord* TakeDelta();

    MessageBytes data;
    int position = 0;    // byte mode: the read cursor; bit mode: the byte of the next bit
    int bitPosition = 0; // bit mode: 0 to 7 inside the byte at position
    bool bitPacked = false;
    int bitCount = 0; // bits written; reads leave it alone
    bool deltaMode = false;
    bool deltaSuppressed = false; // set while the delta record reads or writes the stream itself
    DeltaRecord* delta = nullptr; // owned
    int stamp = -1;               // sequence stamp of this message
    int ackStamp = -1;            // last stamp the receiver acknowledged
    // The saved-file layout being written when it is an older one (tests, conversions), for the records
    // that take no version of their own; -1: the current layout.
    int olderFileVersion = -1;

    // Typed writes and reads go through the delta record (delta mode on and not suppressed).
    bool DeltaActive() const { return deltaMode && !deltaSuppressed && delta != nullptr; }

private:
    // A word store into the bytes. Typed, not a memcpy, so that the compiler need not assume it changed
    // the cursor and the vector's pointers, which it otherwise reloads after every field.
    typedef uint64_t Unaligned64 __attribute__((aligned(1)));
    bool BitFastPath() const { return bitPacked && !DeltaActive(); }
    static uint64_t LowBits(uint64_t value, int n)
    {
        return n >= 64 ? value : value & ((uint64_t(1) << n) - 1u);
    }
    // n bits (1 to 57; value holds no higher bits) at the cursor, growing the data as ReserveBits does.
    void PutBits(uint64_t value, int n)
    {
        // The cursor at the end of the data, as in every message built front to back (a negative
        // cursor fails the test too): the partial byte and the new bits go out in one 64-bit store
        // (at most 7 + 57 bits), then the end moves.
        const unsigned bit = static_cast<unsigned>(bitPosition) & 7u;
        const uint64_t at = static_cast<uint32_t>(position);
        if (at + (bit != 0 ? 1u : 0u) != data.size() || static_cast<unsigned>(bitPosition) > 7u)
        {
            PutBitsInside(value, n);
            return;
        }
        const unsigned total = bit + static_cast<unsigned>(n);
        data.EnsureRoom(8);
        unsigned char* p = data.data() + at;
        // The partial byte's written bits (none on a byte boundary, where *p is spare room).
        *reinterpret_cast<Unaligned64*>(p) = (value << bit) | (*p & ((1u << bit) - 1u));
        data.SetSizeWritten(at + ((total + 7u) >> 3));
        bitCount += n;
        position = static_cast<int>(at + (total >> 3));
        bitPosition = static_cast<int>(total & 7u);
    }
    void PutBitsInside(uint64_t value, int n);
    // True when n bits lie between the cursor and the end of the data.
    bool BitsReadable(int n) const
    {
        return position >= 0 &&
               static_cast<uint64_t>(position) + static_cast<uint64_t>((bitPosition + n - 1) >> 3) < data.size();
    }
    // Up to 57 bits from the cursor on (zeros past the end of the data), without moving it.
    uint64_t PeekBits() const
    {
        const unsigned char* p = data.data() + position;
        size_t available = data.size() - static_cast<size_t>(position);
        uint64_t v = 0;
        if (available >= 8)
            std::memcpy(&v, p, 8); // the bits run least significant first, as on the little-endian host
        else
            for (size_t k = 0; k < available; ++k)
                v |= static_cast<uint64_t>(p[k]) << (8 * k);
        return v >> bitPosition;
    }
    // The 32-bit forms: a set flag bit and 16 bits, or a clear one and 32 bits, in one write.
    void PutFlagged(bool isShort, uint32_t value)
    {
        if (isShort)
            PutBits(1u | (uint64_t(value & 0xFFFFu) << 1), 17);
        else
            PutBits(uint64_t(value) << 1, 33);
    }
    // Reads that form (33 bits readable): the 16 or 32 bits, and which it was.
    uint32_t TakeFlagged(bool& isShort)
    {
        uint64_t v = PeekBits();
        isShort = (v & 1u) != 0;
        SkipBits(isShort ? 17 : 33);
        return isShort ? static_cast<uint32_t>(v >> 1) & 0xFFFFu : static_cast<uint32_t>(v >> 1);
    }
    void SkipBits(int n)
    {
        const unsigned total = static_cast<unsigned>(bitPosition) + static_cast<unsigned>(n);
        position += static_cast<int>(total >> 3);
        bitPosition = static_cast<int>(total & 7u);
    }
    // n readable bits (1 to 57), the cursor moved past them.
    uint64_t TakeBits(int n)
    {
        uint64_t v = LowBits(PeekBits(), n);
        SkipBits(n);
        return v;
    }
    void WriteIntSlow(int value, int bits, bool reliable);
    int ReadIntSlow(int bits);
    void WriteUIntSlow(uint32_t value, int bits, bool reliable);
    uint32_t ReadUIntSlow(int bits);
    void WriteBoolSlow(bool value, bool reliable);
    void WriteFloatSlow(float value, bool reliable);
    float ReadFloatSlow();
    static uint32_t BitsOf(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
    static float FloatOf(uint32_t bits)
    {
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    bool ReadBoolSlow();
    bool ByteReadable(int width) const { return position >= 0 && Size() - position >= width; }
    void AppendBytes(const void* bytes, int count);
    uint32_t ReadLittle32();
    int ReadElementCount(int minBitElementBits, int minByteElementBytes);
};

// MessageBuffer::WriteString of the text, or "" when there is none.
void WriteOptionalString(const std::string* text, MessageBuffer& buffer);

// Two 16-bit numbers in one int: ORs the low 16 bits of value, shifted left by shift, into slot;
// UnpackBits16 gives (value >> shift) & 65535 with an arithmetic shift.
void PackBits16(int& slot, int value, int shift);
int UnpackBits16(int value, int shift);

// Saved files are byte-mode buffers that begin with their format version (a 32-bit WriteInt).
constexpr int kSavedFileVersion = 206; // 206: an item keeps its covenant-property mark; 205: the player's clan keeps its kills; 204: an AI covenant
                                      // keeps its last raid's target; 203: an actor's skill levels and
                                      // a door's trap; 202: a door keeps its secret's found mark; 201:
                                      // an AI covenant keeps its members' kills; 200: its hired members
                                      // keep their entity ids
// The text of a refused saved file; the placeholder is the file's name.
constexpr const char* kSavedFileTooNewText =
    "Save game is either corrupt or from a newer version than the game: %s";

enum class SavedFileOrigin
{
    // The player chose the file (a character, a world): a newer version ends the program.
    ChosenByPlayer,
    // The game reads the file by itself at start-up (global statistics, the shared stash, the covenant
    // history, user profiles): a newer version is logged and refused, and the game goes on without it,
    // so that one damaged file cannot stop every later start.
    ReadAtStartUp,
};

void WriteSavedFileVersion(MessageBuffer& buffer);
// Reads the leading version into version. A version above kSavedFileVersion, a negative one, or a file
// too short to hold one, is refused: fatal for ChosenByPlayer, else logged as an error and false (the caller then leaves the file
// untouched and goes on as without it). True when the caller may read the file with that version's layout.
bool ReadSavedFileVersion(MessageBuffer& buffer, const std::string& fileName, SavedFileOrigin origin,
                          int& version);
