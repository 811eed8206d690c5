/*
 * Holds a fixed number of integer stats, changes them with wrapping or clamped arithmetic, and
 * moves them through a MessageBuffer. Writes to an index out of range are ignored. The readers
 * check the buffer before each value and return false when it runs short, leaving the values read
 * so far in place.
 */
#include "gamedata/StatArray.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"

#include <cstdint>
#include <limits>

namespace
{

constexpr int64_t kIntMax = std::numeric_limits<int>::max();
constexpr int64_t kIntMin = std::numeric_limits<int>::min();

// Callers compute in 64 bits, where two ints cannot overflow, and narrow here: 2147483647 + 1
// gives 2147483647.
int Saturate(int64_t v)
{
    return int(v > kIntMax ? kIntMax : (v < kIntMin ? kIntMin : v));
}

// The least bits one stored 32-bit int takes: 4 bytes, or a flag bit and 16 bits when bit-packed.
constexpr int kByteIntBits = 32;
constexpr int kPackedIntBits = 17;

bool InDeltaMode(const MessageBuffer& buffer)
{
    return buffer.deltaMode && !buffer.deltaSuppressed && buffer.delta != nullptr;
}

// True while the buffer still holds one more stored int.
bool HoldsInt(const MessageBuffer& buffer)
{
    if (InDeltaMode(buffer))
        return true;
    // Delta mode returned above without looking at the remaining bits, so there ReadWithCount
    // needs its own limit on the stored count.
    return buffer.RemainingBits() >= (buffer.bitPacked ? kPackedIntBits : kByteIntBits);
}

} // namespace

void StatArray::SetCount(int n)
{
    count = n > 0 ? n : 0;
    values.assign(size_t(count), 0);
}

int StatArray::Get(int i) const
{
    return IsIndex(i) ? values[size_t(i)] : 0;
}

void StatArray::Set(int i, int value)
{
    if (IsIndex(i))
        values[size_t(i)] = value;
}

void StatArray::Add(int i, int delta)
{
    // Unsigned arithmetic makes overflow wrap around, where a signed sum would be undefined
    // behaviour.
    if (IsIndex(i))
        values[size_t(i)] = int(uint32_t(values[size_t(i)]) + uint32_t(delta));
}

void StatArray::AddClamped(int i, int delta, int cap)
{
    if (!IsIndex(i))
        return;
    const int64_t sum = int64_t(values[size_t(i)]) + delta;
    // A negative cap means no cap: 95 + 10 gives 99 with cap 99, but 105 with cap -1. A value
    // already above the cap is pulled down to it, even with delta 0.
    if (cap >= 0 && sum > cap)
        values[size_t(i)] = cap;
    else
        values[size_t(i)] = Saturate(sum);
}

void StatArray::SubtractClamped(int i, int delta, int floor)
{
    if (!IsIndex(i))
        return;
    const int64_t d = int64_t(values[size_t(i)]) - delta;
    // 5 - 8 with floor 0 gives 0. A negative delta raises the value, up to the int maximum.
    values[size_t(i)] = d < floor ? floor : Saturate(d);
}

void StatArray::Clear()
{
    values.assign(size_t(count), 0);
}

void StatArray::CopyFrom(const StatArray& other)
{
    if (int(values.size()) != count)
        values.resize(size_t(count), 0);
    // Only the common length is copied; with 5 values here and 3 in other, the last 2 keep what
    // they had.
    const size_t n = size_t(count) < other.values.size() ? size_t(count) : other.values.size();
    for (size_t i = 0; i < n; ++i)
        values[i] = other.values[i];
}

// The count is not written, so Read must run on an array with the same count.
void StatArray::Write(MessageBuffer& buffer) const
{
    for (int i = 0; i < count; ++i)
        buffer.WriteInt(Get(i), 32);
}

bool StatArray::Read(MessageBuffer& buffer)
{
    if (int(values.size()) != count)
        values.resize(size_t(count), 0);
    for (int i = 0; i < count; ++i)
    {
        if (!HoldsInt(buffer))
            return false;
        values[size_t(i)] = buffer.ReadInt(32);
    }
    return true;
}

void StatArray::WriteWithCount(MessageBuffer& buffer) const
{
    buffer.WriteInt(count, 32);
    Write(buffer);
}

bool StatArray::ReadWithCount(MessageBuffer& buffer)
{
    if (!HoldsInt(buffer))
        return false;
    const int stored = buffer.ReadInt(32);
    if (stored < 0)
        return false;
    // A delta record holds no more array elements than this.
    if (InDeltaMode(buffer) && stored > DeltaRecord::kMaxStreamArrayCount)
        return false;
    if (int(values.size()) != count)
        values.resize(size_t(count), 0);
    for (int i = 0; i < stored; ++i)
    {
        if (!HoldsInt(buffer))
            return false;
        const int value = buffer.ReadInt(32);
        // Values beyond count are read and dropped, so the buffer ends up after the whole array.
        // With count 3 and 5 stored, two are discarded; with 2 stored, the third keeps its old
        // value.
        if (i < count)
            values[size_t(i)] = value;
    }
    return true;
}
