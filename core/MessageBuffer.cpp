/*
 * Stores and reads typed values, text and lists in one growing byte array, in one of two layouts:
 * whole little-endian bytes, or fields packed bit by bit at a cursor made of position and
 * bitPosition. While a delta is active, typed calls are handed to a DeltaRecord instead, which
 * gathers the fields between a Begin and its matching End call. Byte-mode writes append at the end
 * of the data and leave the cursor alone, whereas bit-mode writes start at the cursor and move it.
 * Reads move the cursor in both layouts, so a reader must repeat the writer's calls in the same
 * order and with the same widths. Lists travel as a count followed by their elements, and a count
 * read back is cut to what the remaining data could hold before memory is set aside for it.
 */
#include "core/MessageBuffer.h"

#include "core/BoolVectorRead.h"
#include "core/DeltaRecord.h"
#include "core/Random.h"
#include "core/TextWord.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// Every record of a tree belongs to the buffer that holds the root.
void SetOwner(DeltaRecord* record, MessageBuffer* owner)
{
    // Null ends the recursion and also lets a buffer without a delta pass its pointer straight in.
    if (!record)
    {
        return;
    }
    record->owner = owner;
    for (DeltaRecord* child : record->children)
    {
        SetOwner(child, owner);
    }
}

// The least space one element can take in a stream. ReadElementCount divides the remaining data by
// these, so a value set too high would cut off lists that are valid.
constexpr int kMinStringBits = 8;  // the terminating zero
constexpr int kMinBitIntBits = 17; // a flag bit and 16 bits
constexpr int kMinByteElement = 1; // a string's terminating zero
// A 32-bit value or a bool takes four bytes in byte mode whatever its size.
constexpr int kByteIntBytes = 4;
// Texts up to this long go into a bit-packed buffer seven bytes to a word; longer ones as a byte run.
constexpr size_t kShortTextBytes = 64;

// The text bytes of the low seven bytes of bits, up to the first zero, appended to text; returns how
// many (7: no zero among them).
int AppendTextWord(uint64_t bits, std::string& text)
{
    // Only the low seven bytes of bits count. The eighth is copied into the array below but is not
    // appended, as length is at most 7.
    const int length = TextWordLength(bits);
    char bytes[8];
    std::memcpy(bytes, &bits, 8);
    text.append(bytes, static_cast<size_t>(length));
    return length;
}

// The shifted copies run 16 bytes a step with SSE2 (every x86-64 has it) and 32 with AVX2 where the
// processor has it, picked once at the first call. The compilers do not vectorise the plain word
// loops by themselves (the 64-bit shifts across words defeat them), so the steps are written out.
// A byte shift is a 16-bit lane shift with the bits that crossed into the neighbouring byte masked off.
#if defined(__x86_64__)
#define LIFESTONE_SIMD_SHIFTS 1
#endif

// Byte j of the result for j in [first, end): (from[j] << shift) | (from[j - 1] >> (8 - shift)),
// plain, for the tail and for other processors.
void ShiftUpTail(unsigned char* to, const unsigned char* from, int first, int end, int shift)
{
    // Reads from[first - 1], so first must be at least 1; ShiftBytesUp does byte 0 by itself for
    // that reason.
    const int back = 8 - shift;
    for (int j = first; j < end; ++j)
        to[j] = static_cast<unsigned char>((from[j] << shift) | (from[j - 1] >> back));
}

// Byte i for i in [first, end): (from[i] >> shift) | (from[i + 1] << (8 - shift)).
void ShiftDownTail(unsigned char* out, const unsigned char* from, int first, int end, int shift)
{
    // Reads up to from[end], one byte past the last one produced, which the caller must have
    // there.
    const int back = 8 - shift;
    for (int i = first; i < end; ++i)
        out[i] = static_cast<unsigned char>((from[i] >> shift) | (from[i + 1] << back));
}

#if LIFESTONE_SIMD_SHIFTS
// Returns the first byte not done.
int ShiftUpSse2(unsigned char* to, const unsigned char* from, int first, int end, int shift)
{
    const __m128i up = _mm_cvtsi32_si128(shift);
    const __m128i down = _mm_cvtsi32_si128(8 - shift);
    // For shift 3 this is 0xF8 and keepDown is 0x07. In each 16-bit lane the left shift pushes the
    // low byte's top three bits into the high byte's low three, and the mask clears them so that
    // only the bits from the byte before land there.
    const __m128i keepUp = _mm_set1_epi8(static_cast<char>(0xFFu << shift));
    const __m128i keepDown = _mm_set1_epi8(static_cast<char>(0xFFu >> (8 - shift)));
    int j = first;
    // Stops while fewer than 16 bytes are left and leaves those to ShiftUpTail, so nothing at or
    // past to + end is written.
    for (; j + 16 <= end; j += 16)
    {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + j));
        // The same bytes loaded one address lower, which lines up each byte's predecessor with it
        // and saves carrying bits from one step to the next.
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + j - 1));
        const __m128i v = _mm_or_si128(_mm_and_si128(_mm_sll_epi16(now, up), keepUp),
                                       _mm_and_si128(_mm_srl_epi16(before, down), keepDown));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + j), v);
    }
    return j;
}

// Returns the first byte not done, as ShiftUpSse2 does. The second load starts one byte higher, so
// the last step may read from[end] but nothing beyond it.
int ShiftDownSse2(unsigned char* out, const unsigned char* from, int first, int end, int shift)
{
    const __m128i down = _mm_cvtsi32_si128(shift);
    const __m128i up = _mm_cvtsi32_si128(8 - shift);
    const __m128i keepDown = _mm_set1_epi8(static_cast<char>(0xFFu >> shift));
    const __m128i keepUp = _mm_set1_epi8(static_cast<char>(0xFFu << (8 - shift)));
    int i = first;
    for (; i + 16 <= end; i += 16)
    {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 1));
        const __m128i v = _mm_or_si128(_mm_and_si128(_mm_srl_epi16(now, down), keepDown),
                                       _mm_and_si128(_mm_sll_epi16(next, up), keepUp));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    return i;
}

// The attribute allows AVX2 instructions in this function alone, so the rest of the file still
// runs on processors without them. Call it only after HasAvx2 has returned true. The shift counts
// stay in 128-bit registers because the 256-bit shift intrinsics take them that way.
__attribute__((target("avx2"))) int ShiftUpAvx2(unsigned char* to, const unsigned char* from, int first,
                                                int end, int shift)
{
    const __m128i up = _mm_cvtsi32_si128(shift);
    const __m128i down = _mm_cvtsi32_si128(8 - shift);
    const __m256i keepUp = _mm256_set1_epi8(static_cast<char>(0xFFu << shift));
    const __m256i keepDown = _mm256_set1_epi8(static_cast<char>(0xFFu >> (8 - shift)));
    // A lambda would lose the function's target: the step is a macro.
#define LIFESTONE_SHIFT_UP_STEP(at)                                                                              \
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + (at)),                                                   \
                        _mm256_or_si256(_mm256_and_si256(_mm256_sll_epi16(_mm256_loadu_si256(                   \
                                                             reinterpret_cast<const __m256i*>(from + (at))),     \
                                                                          up),                                   \
                                                         keepUp),                                                \
                                        _mm256_and_si256(_mm256_srl_epi16(_mm256_loadu_si256(                    \
                                                             reinterpret_cast<const __m256i*>(from + (at) - 1)), \
                                                                          down),                                 \
                                                         keepDown)))
    int j = first;
    // Two steps a turn: the loads of the second need not wait for the first's store.
    for (; j + 64 <= end; j += 64)
    {
        LIFESTONE_SHIFT_UP_STEP(j);
        LIFESTONE_SHIFT_UP_STEP(j + 32);
    }
    // At most one more step of 32 fits here. With first 1 and end 100 the loop above reaches 65,
    // this one 97, and the last three bytes go to the tail.
    for (; j + 32 <= end; j += 32)
        LIFESTONE_SHIFT_UP_STEP(j);
#undef LIFESTONE_SHIFT_UP_STEP
    return j;
}

// The mirror of ShiftUpAvx2, under the same condition that HasAvx2 holds. It reads from[end] at
// most, through the load at one byte higher.
__attribute__((target("avx2"))) int ShiftDownAvx2(unsigned char* out, const unsigned char* from, int first,
                                                  int end, int shift)
{
    const __m128i down = _mm_cvtsi32_si128(shift);
    const __m128i up = _mm_cvtsi32_si128(8 - shift);
    const __m256i keepDown = _mm256_set1_epi8(static_cast<char>(0xFFu >> shift));
    const __m256i keepUp = _mm256_set1_epi8(static_cast<char>(0xFFu << (8 - shift)));
#define LIFESTONE_SHIFT_DOWN_STEP(at)                                                                            \
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (at)),                                                  \
                        _mm256_or_si256(_mm256_and_si256(_mm256_srl_epi16(_mm256_loadu_si256(                   \
                                                             reinterpret_cast<const __m256i*>(from + (at))),     \
                                                                          down),                                 \
                                                         keepDown),                                              \
                                        _mm256_and_si256(_mm256_sll_epi16(_mm256_loadu_si256(                    \
                                                             reinterpret_cast<const __m256i*>(from + (at) + 1)), \
                                                                          up),                                   \
                                                         keepUp)))
    int i = first;
    for (; i + 64 <= end; i += 64)
    {
        LIFESTONE_SHIFT_DOWN_STEP(i);
        LIFESTONE_SHIFT_DOWN_STEP(i + 32);
    }
    for (; i + 32 <= end; i += 32)
        LIFESTONE_SHIFT_DOWN_STEP(i);
#undef LIFESTONE_SHIFT_DOWN_STEP
    return i;
}

// The static is initialised at the first call and C++ makes that initialisation thread-safe, so
// later calls only read the stored answer.
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// count bytes of from written shift bits up at to (count + 1 bytes, zero past the first, whose low
// shift bits are kept): target byte j is byte j shifted up plus the top of byte j-1.
void ShiftBytesUp(unsigned char* to, const unsigned char* from, int count, int shift)
{
    // Expects shift from 1 to 7; callers copy with memcpy for 0, where this would still write the
    // extra byte at to[count]. With shift 3, the bytes 0xFF 0x01 OR 0xF8 into to[0], then give
    // 0x0F and 0x00.
    const int back = 8 - shift;
    to[0] = static_cast<unsigned char>(to[0] | (from[0] << shift));
    int j = 1;
#if LIFESTONE_SIMD_SHIFTS
    // Each stage goes on from the j the one before returned: 64 and 32 bytes a step, then 16, then
    // single bytes. Without AVX2 the SSE2 stage starts from 1.
    if (HasAvx2())
        j = ShiftUpAvx2(to, from, j, count, shift);
    j = ShiftUpSse2(to, from, j, count, shift);
#endif
    ShiftUpTail(to, from, j, count, shift);
    // Assigned, not ORed: the carry byte may hold leftover memory, because WriteBytes does not
    // zero it beforehand.
    to[count] = static_cast<unsigned char>(from[count - 1] >> back);
}

// count bytes read shift bits down from from (count + 1 bytes there): byte i is the high bits of
// source byte i and the low bits of the next.
void ShiftBytesDown(unsigned char* out, const unsigned char* from, int count, int shift)
{
    // Expects shift from 1 to 7, as a memcpy does for 0. Unlike the upward copy this can start at
    // byte 0, since each result byte looks ahead to the next source byte and not back.
    int i = 0;
#if LIFESTONE_SIMD_SHIFTS
    if (HasAvx2())
        i = ShiftDownAvx2(out, from, i, count, shift);
    i = ShiftDownSse2(out, from, i, count, shift);
#endif
    ShiftDownTail(out, from, i, count, shift);
}
} // namespace

MessageBuffer::~MessageBuffer()
{
    DeltaRecord::Delete(delta);
}

// The assignment releases delta before it takes the other's, so delta must already hold a valid or
// null pointer when this body runs.
MessageBuffer::MessageBuffer(MessageBuffer&& other) noexcept
{
    *this = std::move(other);
}

MessageBuffer& MessageBuffer::operator=(MessageBuffer&& other) noexcept
{
    // Without this check a self-move would delete its own record and then clear its own data.
    if (this == &other)
    {
        return *this;
    }
    // The old record has to go before the pointer is overwritten, or it would be lost.
    DeltaRecord::Delete(delta);
    data = std::move(other.data);
    position = other.position;
    bitPosition = other.bitPosition;
    bitPacked = other.bitPacked;
    bitCount = other.bitCount;
    deltaMode = other.deltaMode;
    deltaSuppressed = other.deltaSuppressed;
    delta = other.delta;
    stamp = other.stamp;
    ackStamp = other.ackStamp;
    olderFileVersion = other.olderFileVersion;
    // The records point back at their buffer, and that buffer has just changed address; left alone
    // they would go on using the moved-from one.
    SetOwner(delta, this);
    other.data.clear();
    other.position = other.bitPosition = other.bitCount = 0;
    other.bitPacked = other.deltaMode = other.deltaSuppressed = false;
    // Ownership has passed over, so the other buffer's destructor must not release the same record
    // again.
    other.delta = nullptr;
    return *this;
}

// ---- raw bits ----

// The general form: a cursor moved by hand, anywhere in or past the data.
void MessageBuffer::PutBitsInside(uint64_t value, int n)
{
    // A negative cursor is taken as the start of the data.
    if (position < 0)
    {
        position = 0;
    }
    ReserveBits(n);
    // The shifted value must fit in 64 bits, so bitPosition + n may be at most 64. Bits of value
    // above n must be zero, because whole bytes are stored below and stray ones would spill into
    // the space of the next field.
    value <<= bitPosition;
    int total = bitPosition + n;
    unsigned char* p = data.data() + position;
    // Touches just the bytes the field covers. With bitPosition 5 and n 10, total is 15: two bytes
    // are written, position moves on by 1 and bitPosition becomes 7.
    for (int k = 0; k < (total + 7) / 8; ++k)
    {
        // ORed in to keep the earlier fields' bits in a shared byte; the target bits must be zero
        // for the value to arrive unchanged.
        p[k] |= static_cast<unsigned char>(value >> (8 * k));
    }
    position += total / 8;
    bitPosition = total % 8;
}

void MessageBuffer::WriteBits64(uint64_t value)
{
    WriteBits(static_cast<uint32_t>(value), 32);
    WriteBits(static_cast<uint32_t>(value >> 32), 32);
}

uint64_t MessageBuffer::ReadBits64()
{
    // The last of the 64 bits lies (bitPosition + 63) / 8 bytes on: 7 when aligned, 8 when
    // bitPosition is 1 or more. All or nothing: when that byte is missing the result is 0 and the
    // cursor stays, so no half value is put together.
    if (position < 0 || static_cast<int64_t>(position) + (bitPosition + 63) / 8 >= Size())
    {
        return 0;
    }
    uint64_t low = static_cast<uint32_t>(ReadBits(32));
    uint64_t high = static_cast<uint32_t>(ReadBits(32));
    return low | (high << 32);
}

// ---- byte helpers ----

void MessageBuffer::AppendBytes(const void* bytes, int count)
{
    // Adds at the end of the data wherever the cursor stands, and does not move it. A count of
    // zero or less does nothing, so bytes may then be anything.
    if (count <= 0)
    {
        return;
    }
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    data.insert(data.end(), p, p + count);
    bitCount += 8 * count;
}

namespace
{
void StoreLittle32(unsigned char* out, uint32_t v)
{
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}
} // namespace

// Does no check of its own: the callers ask ByteReadable for all the bytes they need first. The
// bytes are put together one by one, so the result does not depend on the processor's byte order.
uint32_t MessageBuffer::ReadLittle32()
{
    const unsigned char* p = data.data() + position;
    position += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int64_t MessageBuffer::RemainingBits() const
{
    if (position < 0)
    {
        return 0;
    }
    // Counts from the size of the data, not from bitCount, so padding bits in the last byte are
    // included. Ten bytes with position 2 and bitPosition 3 leave 8 * 8 - 3 = 61. The sum is
    // 64-bit since the bits of a large buffer overflow an int.
    int64_t bits = (static_cast<int64_t>(Size()) - position) * 8 - (bitPacked ? bitPosition : 0);
    return bits > 0 ? bits : 0;
}

// ---- typed values ----

void MessageBuffer::WriteIntSlow(int value, int bits, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddInt(value, bits, true, reliable);
    }
    else if (bitPacked)
    {
        // A width of 32 means a variable form, not 32 bits: a flag of 1 and 16 bits when the value
        // fits a signed 16, else a flag of 0 and all 32. So 100 takes 17 bits and 40000 takes 33.
        // Other widths are written as they are, without a flag, and the reader must know them.
        if (bits == 32)
        {
            if (value >= -32768 && value <= 32767)
            {
                WriteBits(1, 1);
                WriteBits(static_cast<uint32_t>(value) & 0xFFFFu, 16);
            }
            else
            {
                WriteBits(0, 1);
                WriteBits(static_cast<uint32_t>(value), 32);
            }
        }
        else
        {
            WriteBits(static_cast<uint32_t>(value), bits);
        }
    }
    else
    {
        // Byte mode ignores bits and spends four bytes on each value.
        unsigned char b[4];
        StoreLittle32(b, static_cast<uint32_t>(value));
        AppendBytes(b, 4);
    }
}

int MessageBuffer::ReadIntSlow(int bits)
{
    if (DeltaActive())
    {
        return delta->ReadInt(bits, true);
    }
    if (bitPacked)
    {
        if (bits == 32)
        {
            // The short form is read as signed because the writer kept only the low 16 bits: -2
            // goes out as 0xFFFE and must come back as -2, not 65534.
            return ReadBits(1) ? ReadBits(16, true) : ReadBits(32);
        }
        return ReadBits(bits, true);
    }
    return ByteReadable(4) ? static_cast<int>(ReadLittle32()) : 0;
}

void MessageBuffer::WriteUIntSlow(uint32_t value, int bits, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddInt(static_cast<int>(value), bits, false, reliable);
    }
    else if (bitPacked)
    {
        // The same flag as in WriteIntSlow but with an unsigned limit, so 40000 fits the short
        // form here. Signed and unsigned calls must be paired: ReadIntSlow would return this 40000
        // as -25536.
        if (bits == 32)
        {
            if (value < 65536u)
            {
                WriteBits(1, 1);
                WriteBits(value, 16);
            }
            else
            {
                WriteBits(0, 1);
                WriteBits(value, 32);
            }
        }
        else
        {
            WriteBits(value, bits);
        }
    }
    else
    {
        unsigned char b[4];
        StoreLittle32(b, value);
        AppendBytes(b, 4);
    }
}

uint32_t MessageBuffer::ReadUIntSlow(int bits)
{
    if (DeltaActive())
    {
        return static_cast<uint32_t>(delta->ReadInt(bits, false));
    }
    if (bitPacked)
    {
        if (bits == 32)
        {
            return static_cast<uint32_t>(ReadBits(1) ? ReadBits(16) : ReadBits(32));
        }
        return static_cast<uint32_t>(ReadBits(bits));
    }
    return ByteReadable(4) ? ReadLittle32() : 0u;
}

void MessageBuffer::WriteFloatSlow(float value, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddFloat(value, reliable);
    }
    else
    {
        unsigned char b[4];
        StoreLittle32(b, std::bit_cast<uint32_t>(value));
        AppendBytes(b, 4);
    }
}

float MessageBuffer::ReadFloatSlow()
{
    if (DeltaActive())
    {
        return delta->ReadFloat();
    }
    if (bitPacked)
    {
        // Fewer bits left than the long form: read what there is, field by field.
        if (ReadBits(1))
        {
            // A flag of 1 marks a float sent as a signed 16-bit whole number, so it is converted
            // by value; after a flag of 0 the 32 bits are the float's own pattern and are only
            // reinterpreted.
            return static_cast<float>(ReadBits(16, true));
        }
        return std::bit_cast<float>(static_cast<uint32_t>(ReadBits(32)));
    }
    return ByteReadable(4) ? std::bit_cast<float>(ReadLittle32()) : 0.0f;
}

void MessageBuffer::WriteDouble(double value)
{
    if (DeltaActive())
    {
        delta->AddDouble(value, false);
    }
    else if (bitPacked)
    {
        // Doubles have no short form and no flag. The low half goes first here as in byte mode,
        // and both readers rely on that.
        WriteBits64(std::bit_cast<uint64_t>(value));
    }
    else
    {
        uint64_t v = std::bit_cast<uint64_t>(value);
        unsigned char b[8];
        StoreLittle32(b, static_cast<uint32_t>(v));
        StoreLittle32(b + 4, static_cast<uint32_t>(v >> 32));
        AppendBytes(b, 8);
    }
}

double MessageBuffer::ReadDouble()
{
    if (DeltaActive())
    {
        return delta->ReadDouble();
    }
    if (bitPacked)
    {
        return std::bit_cast<double>(ReadBits64());
    }
    // Both halves are checked at once, so a double that is cut short gives 0.0 and leaves the
    // cursor where it was.
    if (!ByteReadable(8))
    {
        return 0.0;
    }
    // Two separate statements, because the order of two calls inside one expression is not fixed
    // and each call moves the cursor.
    uint64_t low = ReadLittle32();
    uint64_t high = ReadLittle32();
    return std::bit_cast<double>(low | (high << 32));
}

void MessageBuffer::WriteBoolSlow(bool value, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddBool(value, reliable);
    }
    else if (bitPacked)
    {
        WriteBits(value ? 1u : 0u, 1);
    }
    else
    {
        // A bool costs four bytes here against one bit when packed, which is why ReadBoolVector
        // passes both sizes.
        unsigned char b[4];
        StoreLittle32(b, value ? 1u : 0u);
        AppendBytes(b, 4);
    }
}

bool MessageBuffer::ReadBoolSlow()
{
    if (DeltaActive())
    {
        return delta->ReadBool();
    }
    if (bitPacked)
    {
        return ReadBits(1) != 0;
    }
    return ByteReadable(4) ? ReadLittle32() != 0 : false;
}

void MessageBuffer::WriteByte(char value)
{
    if (DeltaActive())
    {
        // Whether plain char is signed depends on the platform; the cast makes the record see -128
        // to 127 everywhere, matching the signed read in ReadByte.
        delta->AddInt(static_cast<signed char>(value), 8, true, false);
    }
    else if (bitPacked)
    {
        WriteBits(static_cast<unsigned char>(value), 8);
    }
    else
    {
        AppendBytes(&value, 1);
    }
}

char MessageBuffer::ReadByte()
{
    if (DeltaActive())
    {
        return static_cast<char>(delta->ReadInt(8, true));
    }
    if (bitPacked)
    {
        return static_cast<char>(ReadBits(8));
    }
    if (!ByteReadable(1))
    {
        return 0;
    }
    return static_cast<char>(data[static_cast<size_t>(position++)]);
}

// A delta takes the run byte by byte as separate 8-bit fields, byte mode appends it, and bit mode
// copies it in at the cursor. The source must not lie in this buffer's own data, whose storage may
// move when it grows; CopyBytesTo makes a copy first for that case.
void MessageBuffer::WriteBytes(const void* bytes, int count)
{
    if (count <= 0)
    {
        return;
    }
    const unsigned char* from = static_cast<const unsigned char*>(bytes);
    if (DeltaActive())
    {
        for (int i = 0; i < count; ++i)
        {
            WriteByte(static_cast<char>(from[i]));
        }
        return;
    }
    if (!bitPacked)
    {
        AppendBytes(from, count);
        return;
    }
    if (position < 0)
    {
        position = 0;
    }
    // True when the run begins at the end of the data or inside its last, partly filled byte: with
    // 5 bytes, position 5 and bitPosition 0, or position 4 and bitPosition 3. No existing byte
    // after the first one is then overwritten.
    const bool fresh = static_cast<size_t>(position) + (bitPosition != 0 ? 1u : 0u) >= data.size();
    const int shift = bitPosition;
    if (fresh)
    {
        // Past the end every byte the run covers is written whole, so the new bytes are not zeroed
        // first (that fill cost as much as the copy): only those the run leaves out are.
        const size_t oldSize = data.size();
        const size_t start = static_cast<size_t>(position);
        // An unaligned run spills into one more byte: start 4, count 10 and shift 3 end at size
        // 15.
        const size_t written = start + static_cast<size_t>(count) + (shift != 0 ? 1u : 0u);
        data.EnsureRoom(written - std::min(oldSize, written));
        // Taken after EnsureRoom, since making room may move the storage.
        unsigned char* base = data.data();
        // When start is inside the data its byte holds earlier fields and must not be cleared.
        // Otherwise any gap up to and including start is zeroed.
        if (start >= oldSize)
            std::memset(base + oldSize, 0, start + 1 - oldSize); // a new first byte is ORed into
        if (shift == 0)
            std::memcpy(base + start, from, static_cast<size_t>(count));
        else
            ShiftBytesUp(base + start, from, count, shift);
        // The size is raised only now that the bytes are filled in. This path does not go through
        // ReserveBits, so it also updates bitCount itself.
        data.SetSizeWritten(std::max(oldSize, written));
        bitCount += 8 * count;
        // Whole bytes leave bitPosition as it was.
        position += count;
        return;
    }
    ReserveBits(8 * count);
    unsigned char* to = data.data() + position;
    {
        // A cursor moved back by hand: OR over what the target holds, as byte writes do.
        for (int i = 0; i < count; ++i)
        {
            unsigned v = static_cast<unsigned>(from[i]) << shift;
            to[i] |= static_cast<unsigned char>(v);
            if (shift != 0)
            {
                to[i + 1] |= static_cast<unsigned char>(v >> 8);
            }
        }
    }
    position += count;
}

// Fills all of count whatever the data holds: what is missing becomes zero, and the return value
// tells how many bytes were real. Through a delta the result is always count, as each byte is a
// field of its own.
int MessageBuffer::ReadBytes(void* bytes, int count)
{
    if (count <= 0)
    {
        return 0;
    }
    unsigned char* out = static_cast<unsigned char*>(bytes);
    if (DeltaActive())
    {
        for (int i = 0; i < count; ++i)
        {
            out[i] = static_cast<unsigned char>(ReadByte());
        }
        return count;
    }
    int available = 0;
    if (position >= 0)
    {
        // In bit mode only whole bytes count: 61 remaining bits give 7, and the last 5 bits stay
        // unread.
        int64_t whole = bitPacked ? RemainingBits() / 8 : static_cast<int64_t>(Size()) - position;
        available = static_cast<int>(whole < count ? (whole > 0 ? whole : 0) : count);
    }
    const unsigned char* from = data.data() + (position >= 0 ? position : 0);
    // A byte-mode read ignores bitPosition, so a value left in it does not shift the bytes.
    const int shift = bitPacked ? bitPosition : 0;
    if (available == 0)
    {
        // nothing from the data
    }
    else if (shift == 0)
    {
        std::memcpy(out, from, static_cast<size_t>(available));
    }
    else
    {
        // The bits of one more byte than those read exist, as the count above shows.
        ShiftBytesDown(out, from, available, shift);
    }
    std::memset(out + available, 0, static_cast<size_t>(count - available));
    position += available;
    return available;
}

void MessageBuffer::WriteString(const std::string& value, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddString(value, reliable);
        return;
    }
    // The reader stops at the first zero, so the text ends there.
    size_t length = std::strlen(value.c_str());
    if (bitPacked && length <= kShortTextBytes)
    {
        // Seven bytes to a word store; the last word carries the terminating zero.
        const char* text = value.data();
        // Seven and not eight bytes, because 56 bits still fit a 64-bit word after a shift of up
        // to 7.
        for (; length >= 7; text += 7, length -= 7)
        {
            uint64_t word = 0;
            std::memcpy(&word, text, 7);
            PutBits(word, 56);
        }
        // At most six bytes are left, and the zeroed word supplies the terminator. Ten characters
        // go out as 56 bits and then 3 + 1 bytes, or 32 bits; exactly seven need a second word
        // that holds the terminator alone.
        uint64_t word = 0;
        std::memcpy(&word, text, length);
        PutBits(word, static_cast<int>(8 * (length + 1)));
    }
    else if (bitPacked)
    {
        WriteBytes(value.data(), static_cast<int>(length));
        WriteBits(0, 8);
    }
    else
    {
        AppendBytes(value.data(), static_cast<int>(length));
        unsigned char zero = 0;
        AppendBytes(&zero, 1);
    }
}

std::string MessageBuffer::ReadString()
{
    std::string s;
    ReadString(s);
    return s;
}

void MessageBuffer::ReadString(std::string& s)
{
    if (DeltaActive())
    {
        s = delta->ReadString();
        return;
    }
    s.clear();
    AppendString(s);
}

// Adds to s without clearing it, which ReadString does beforehand. The cursor ends just past the
// terminator, or near the end of the data if there is none.
void MessageBuffer::AppendString(std::string& s)
{
    if (DeltaActive())
    {
        s += delta->ReadString();
        return;
    }
    if (bitPacked)
    {
        // Seven bytes to a word read while they lie inside the data.
        while (BitsReadable(56))
        {
            const int length = AppendTextWord(PeekBits(), s);
            // Under seven, the terminator was in this word and is skipped with the text; at seven
            // there was none and the text goes on.
            SkipBits(8 * (length < 7 ? length + 1 : 7));
            if (length < 7)
            {
                return;
            }
        }
        // The rest a chunk at a time up to the terminator; the end of the data ends the text as well.
        char chunk[64];
        while (true)
        {
            int64_t whole = RemainingBits() / 8;
            int n = static_cast<int>(whole < int64_t(sizeof chunk) ? whole : int64_t(sizeof chunk));
            if (n <= 0)
            {
                return;
            }
            // ReadBytes takes a whole chunk and may run into the fields after the text, so the
            // cursor is saved here, then put back and moved on by the text and its terminator
            // only.
            int savedPosition = position;
            int savedBitPosition = bitPosition;
            ReadBytes(chunk, n);
            if (const void* zero = std::memchr(chunk, 0, static_cast<size_t>(n)))
            {
                int length = static_cast<int>(static_cast<const char*>(zero) - chunk);
                s.append(chunk, static_cast<size_t>(length));
                position = savedPosition;
                bitPosition = savedBitPosition;
                SkipBits(8 * (length + 1));
                return;
            }
            s.append(chunk, static_cast<size_t>(n));
        }
    }
    if (position < 0 || position >= Size())
    {
        return;
    }
    const unsigned char* start = data.data() + position;
    // The search is limited to the data left, so text without a terminator ends with the data.
    const void* zero = std::memchr(start, 0, static_cast<size_t>(Size() - position));
    size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - start)
                         : static_cast<size_t>(Size() - position);
    s.append(reinterpret_cast<const char*>(start), length);
    // Past the terminator, or at the end when there is none.
    position += static_cast<int>(length) + (zero ? 1 : 0);
}

void MessageBuffer::WriteEmptyString()
{
    WriteString(std::string(), false);
}

void MessageBuffer::WriteCount(int count)
{
    // The cast turns a negative count into a huge one, so it takes the long form. A count of 5
    // becomes 1 | 10 = 11 in nine bits, the same bits as the bool and 8-bit value further down, so
    // either path can read what the other wrote.
    if (BitFastPath() && static_cast<uint32_t>(count) <= 255u)
    {
        PutBits(1u | (static_cast<uint64_t>(count) << 1), 9); // the flag and the 8 bits
        return;
    }
    if (DeltaActive() || bitPacked)
    {
        bool small = static_cast<uint32_t>(count) <= 255u;
        WriteBool(small, false);
        if (small)
        {
            WriteUInt(static_cast<uint32_t>(count), 8, false);
        }
        else
        {
            // The long form nests two flags: 300 is a 0, then the 1 and 16 bits of a short 32-bit
            // int, 18 bits in all.
            WriteInt(count, 32, false);
        }
        return;
    }
    WriteInt(count, 32, false);
}

int MessageBuffer::ReadCount()
{
    // The flag is only peeked at, so when it is 0 nothing has been consumed and the slower path
    // reads it again.
    if (BitFastPath() && BitsReadable(9) && (PeekBits() & 1u) != 0)
    {
        return static_cast<int>(TakeBits(9) >> 1);
    }
    if (DeltaActive() || bitPacked)
    {
        return ReadBool() ? static_cast<int>(ReadUInt(8)) : ReadInt(32);
    }
    return ReadInt(32);
}

int MessageBuffer::ReadCountBounded(int minElementBits)
{
    int count = ReadCount();
    if (count <= 0)
    {
        return 0;
    }
    // A count a delta read took from its baseline owes nothing to the bits still to come.
    if (DeltaActive() && !delta->Innermost()->lastFromStream)
    {
        return count;
    }
    // With 170 bits left and at least 17 for each int, a count of 1000 is cut to 10. A minimum of
    // zero or less counts as 1 to avoid a division by zero.
    int64_t limit = RemainingBits() / (minElementBits > 0 ? minElementBits : 1);
    return count > limit ? static_cast<int>(limit) : count;
}

// A list length from the stream, limited to what the remaining data could hold.
int MessageBuffer::ReadElementCount(int minBitElementBits, int minByteElementBytes)
{
    return ReadCountBounded(bitPacked ? minBitElementBits : 8 * minByteElementBytes);
}

void MessageBuffer::WriteStrings(const std::vector<std::string>& list)
{
    if (DeltaActive())
    {
        delta->AddStrings(list, false);
        return;
    }
    // Must mirror ReadStrings: the count first, then each text with its terminator.
    WriteCount(static_cast<int>(list.size()));
    for (const std::string& s : list)
    {
        WriteString(s, false);
    }
}

void MessageBuffer::ReadStrings(std::vector<std::string>& list)
{
    if (DeltaActive())
    {
        delta->ReadStrings(list);
        return;
    }
    // Limited before the list is sized, so a damaged count cannot ask for more strings than the
    // remaining bytes could hold terminators for.
    int count = ReadElementCount(kMinStringBits, kMinByteElement);
    list.assign(static_cast<size_t>(count), std::string());
    for (std::string& s : list)
    {
        ReadString(s);
    }
}

void MessageBuffer::WriteInts(const std::vector<int>& list, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddInts(list, reliable);
        return;
    }
    WriteCount(static_cast<int>(list.size()));
    for (int v : list)
    {
        // Width 32 picks the variable form, which is where the 17-bit minimum used in ReadInts
        // comes from.
        WriteInt(v, 32, false);
    }
}

void MessageBuffer::ReadInts(std::vector<int>& list)
{
    if (DeltaActive())
    {
        delta->ReadInts(list);
        return;
    }
    int count = ReadElementCount(kMinBitIntBits, kByteIntBytes);
    list.assign(static_cast<size_t>(count), 0);
    for (int& v : list)
    {
        v = ReadInt(32);
    }
}

void MessageBuffer::WriteBoolVector(const std::vector<bool>& vector, bool reliable)
{
    if (DeltaActive())
    {
        delta->AddBools(vector, reliable);
        return;
    }
    WriteCount(static_cast<int>(vector.size()));
    for (bool b : vector)
    {
        WriteBool(b, false);
    }
}

void MessageBuffer::ReadBoolVector(std::vector<bool>& vector, bool resize)
{
    if (DeltaActive())
    {
        delta->ReadBools(vector, resize);
        return;
    }
    // One bit for each element when packed, four bytes otherwise, as WriteBool lays them out.
    const size_t count = static_cast<size_t>(ReadElementCount(1, kByteIntBytes));
    ReadBoolElements(vector, resize, count, [this] { return ReadBool(); });
}

// ---- whole-buffer operations ----

void MessageBuffer::CopyBytesTo(MessageBuffer& target, int first, int last)
{
    position = 0;
    bitPosition = 0;
    int size = Size();
    if (size == 0)
    {
        return;
    }
    if (last < 0 || last >= size)
    {
        last = size - 1;
    }
    if (first < 0)
    {
        first = 0;
    }
    if (first > last)
    {
        return;
    }
    // Copying into itself would read bytes that the writes move.
    std::vector<unsigned char> own;
    const unsigned char* bytes = data.data();
    if (&target == this)
    {
        own = data;
        bytes = own.data();
    }
    if (bitPacked)
    {
        // Leaves out the last byte, which may be only partly used and is written separately below.
        // With first equal to last the count is 0 and nothing is written here.
        target.WriteBytes(bytes + first, last - first);
        if (last == size - 1)
        {
            // Only the bits in use of the final byte are passed on, so that the target can
            // continue right behind them: 19 bits in 3 bytes leave 19 - 16 = 3. Writing all 8
            // would put padding between the fields.
            int valid = bitCount - 8 * (size - 1);
            if (valid <= 0 || valid > 8)
            {
                valid = 8; // a bit count that does not describe the data: keep the whole byte
            }
            target.WriteUInt(bytes[last], valid);
        }
        else
        {
            target.WriteByte(static_cast<char>(bytes[last]));
        }
        return;
    }
    // A complete byte-mode copy into an empty target takes the bytes in one insert and carries
    // bitCount over unchanged, where WriteBytes would work it out from the byte count.
    if (target.bitCount == 0 && first == 0 && last == size - 1 && &target != this)
    {
        target.data.insert(target.data.end(), bytes, bytes + size);
        target.bitCount = bitCount;
        return;
    }
    target.WriteBytes(bytes + first, last - first + 1);
}

// XORs the data with a key stream made from seed, so a second run with the same stream restores
// it. Byte 0 is left as it is and can be read before that.
void MessageBuffer::Scramble(uint32_t seed)
{
    int savedPosition = position;
    int savedBitPosition = bitPosition;
    int savedBitCount = bitCount;
    // The key depends on the seed alone; without the random system a local stream gives the same bytes.
    Random* random = g_random;
    uint32_t localState = seed;
    if (random)
    {
        random->Seed(3, seed);
    }
    uint32_t key = 0;
    size_t size = data.size();
    for (size_t i = 1; i < size; ++i)
    {
        // One key serves four bytes, lowest byte first: bytes 1 to 4 use the first key and byte 5
        // draws the next.
        size_t k = (i - 1) % 4;
        if (k == 0)
        {
            if (random)
            {
                key = random->Next(3);
            }
            else
            {
                localState = localState * 1103515245u + 12345u;
                key = localState;
            }
        }
        data[i] ^= static_cast<unsigned char>(key >> (8 * k));
    }
    position = savedPosition;
    bitPosition = savedBitPosition;
    bitCount = savedBitCount;
    if (size > 0)
    {
        // The XOR also set unused bits of the last byte. They are cleared again because later bit
        // writes OR into that byte and expect zeros: with 3 bits in use the mask is 7.
        int64_t valid = static_cast<int64_t>(bitCount) - 8 * (static_cast<int64_t>(size) - 1);
        if (valid >= 1 && valid <= 7)
        {
            data[size - 1] &= static_cast<unsigned char>((1u << valid) - 1u);
        }
    }
}

// Turns bitPacked off too, so the packed layout has to be chosen again before the next use. The
// stamps and olderFileVersion keep their values.
void MessageBuffer::Reset()
{
    data.clear();
    position = 0;
    bitPosition = 0;
    bitCount = 0;
    bitPacked = false;
    deltaMode = false;
    deltaSuppressed = false;
    DeltaRecord::Delete(delta);
    delta = nullptr;
}

// ---- delta mode ----

void MessageBuffer::BeginDelta(const DeltaRecord* baseline)
{
    deltaMode = true;
    if (delta)
    {
        // A record still held from an earlier Begin is reused, with its children and fields dealt
        // with by Clear; only a newly acquired one gets the defaults below.
        delta->Clear();
    }
    else
    {
        // From the pool, like nested records: every record released after use goes back there, so a
        // root made anew for each message would grow the pool without end.
        delta = DeltaRecord::Acquire();
        delta->stamp = -1;
        delta->ackStamp = -1;
        delta->useTree = true;
    }
    delta->owner = this;
    // Only the pointer is stored, so the baseline must stay alive as long as this record uses it.
    delta->baseline = baseline;
}

void MessageBuffer::BeginDeltaWrite(const DeltaRecord* baseline, bool useTree)
{
    // Deltas exist only in the packed layout. In byte mode this does nothing, later writes go
    // straight to the data, and EndDeltaWrite returns null.
    if (!bitPacked)
    {
        return;
    }
    BeginDelta(baseline);
    // Set after BeginDelta, which would otherwise overwrite them with -1 on a new record.
    delta->stamp = stamp;
    delta->ackStamp = ackStamp;
    delta->useTree = useTree;
}

void MessageBuffer::BeginDeltaRead(const DeltaRecord* baseline, bool useTree)
{
    if (!bitPacked)
    {
        return;
    }
    BeginDelta(baseline);
    delta->useTree = useTree;
    // Measured before the changed flags are read, so the budget covers their bits as well.
    delta->StartReadBudget(RemainingBits());
    delta->ReadChangedFlags();
}

// Writes the gathered fields into the buffer and hands the record to the caller, who then owns it
// and may keep it as a later baseline. Returns null when no delta was begun.
DeltaRecord* MessageBuffer::EndDeltaWrite()
{
    if (!deltaMode)
    {
        return nullptr;
    }
    // Switched off before WriteFields, so that what the record writes to this buffer reaches the
    // bits and does not go back into the record.
    deltaMode = false;
    if (delta)
    {
        delta->WriteFields();
    }
    return TakeDelta();
}

DeltaRecord* MessageBuffer::EndDeltaRead()
{
    if (!deltaMode)
    {
        return nullptr;
    }
    // Nothing is left to decode here: the fields were read as the caller asked for them.
    deltaMode = false;
    return TakeDelta();
}

DeltaRecord* MessageBuffer::TakeDelta()
{
    DeltaRecord* record = delta;
    // Cleared so that neither the destructor nor Reset releases a record that now belongs to the
    // caller.
    delta = nullptr;
    return record;
}

// ---- free helpers ----

void WriteOptionalString(const std::string* text, MessageBuffer& buffer)
{
    // Null is sent as an empty string, so the reader cannot tell the two apart.
    buffer.WriteString(text ? *text : std::string(), false);
}

void PackBits16(int& slot, int value, int shift)
{
    if (shift < 0 || shift > 31)
    {
        return;
    }
    // The value is ORed in, so the 16 bits at shift must be zero in slot beforehand. Value 5 at
    // shift 16 adds 0x50000. A shift above 16 loses the value's top bits, and one outside 0 to 31
    // leaves slot unchanged, as C++ does not define such a shift.
    uint32_t bits = (static_cast<uint32_t>(value) & 0xFFFFu) << shift;
    slot = static_cast<int>(static_cast<uint32_t>(slot) | bits);
}

int UnpackBits16(int value, int shift)
{
    if (shift < 0 || shift > 31)
    {
        return 0;
    }
    // The mask removes the sign copies a right shift of a negative int brings in. The result is
    // unsigned, 0 to 65535, so a -1 packed at shift 16 comes back as 65535 and the caller must
    // restore the sign.
    return (value >> shift) & 65535;
}
