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

#include <cstddef>
#include <cstdint>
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
    void ReserveBits(int n);
    void WriteBits(uint32_t value, int n);
    int ReadBits(int n, bool isSigned = false);
    void WriteBits64(uint64_t value);
    uint64_t ReadBits64();

    // Typed values. `reliable` matters only in delta mode: such a field is resent until acknowledged.
    void WriteInt(int value, int bits = 32, bool reliable = false);
    int ReadInt(int bits = 32);
    void WriteUInt(uint32_t value, int bits = 32, bool reliable = false);
    uint32_t ReadUInt(int bits = 32);
    void WriteFloat(float value, bool reliable = false);
    float ReadFloat();
    void WriteDouble(double value);
    double ReadDouble();
    void WriteBool(bool value, bool reliable = false);
    bool ReadBool();
    void WriteByte(char value);
    char ReadByte();
    void WriteString(const std::string& value, bool reliable = false);
    std::string ReadString();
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

    std::vector<unsigned char> data;
    int position = 0;    // byte mode: the read cursor; bit mode: the byte of the next bit
    int bitPosition = 0; // bit mode: 0 to 7 inside the byte at position
    bool bitPacked = false;
    int bitCount = 0; // bits written; reads leave it alone
    bool deltaMode = false;
    bool deltaSuppressed = false; // set while the delta record reads or writes the stream itself
    DeltaRecord* delta = nullptr; // owned
    int stamp = -1;               // sequence stamp of this message
    int ackStamp = -1;            // last stamp the receiver acknowledged

private:
    bool DeltaActive() const { return deltaMode && !deltaSuppressed && delta != nullptr; }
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
constexpr int kSavedFileVersion = 194;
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
