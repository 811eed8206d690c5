// The counted vector of int statistics that sentients, items, skills, status effects and covenants
// carry, indexed by CharacterStat, CovenantStat or a like enumeration. Every change of a stat goes
// through the clamped operations here. An index outside 0 to count - 1 (as from a damaged file or a
// peer) reads 0 and changes nothing.
#pragma once

#include <vector>

class MessageBuffer;

class StatArray
{
public:
    StatArray() = default;
    explicit StatArray(int n) { SetCount(n); }

    // count becomes n (0 when negative) and every value 0.
    void SetCount(int n);

    int Get(int i) const;
    void Set(int i, int value);
    // value + delta, no cap or floor (wraps like 32-bit arithmetic).
    void Add(int i, int delta);
    // value + delta, brought down to cap when cap >= 0 and the sum is above it (for any delta). A negative
    // cap means no cap. The sum is formed in 64 bits and saturates at the 32-bit range.
    void AddClamped(int i, int delta, int cap);
    // value - delta, but not below floor; saturates at the 32-bit range.
    void SubtractClamped(int i, int delta, int floor);
    bool operator==(const StatArray&) const = default;
    void Clear();
    // The first count values of other; values past the length of other keep what they held.
    void CopyFrom(const StatArray& other);

    // Every value as a 32-bit WriteInt; the count is not written.
    void Write(MessageBuffer& buffer) const;
    // Reads count values. False when the data ends first (the values read until then are kept).
    bool Read(MessageBuffer& buffer);
    // The count as a 32-bit WriteInt, then the values.
    void WriteWithCount(MessageBuffer& buffer) const;
    // Reads the stored count n and n values: the first min(n, count) into indices 0 upward, the rest
    // dropped; indices from n on keep their values. A negative n, or one larger than the data holds,
    // stops at the end of the data and gives false.
    bool ReadWithCount(MessageBuffer& buffer);

    bool IsIndex(int i) const { return i >= 0 && i < count; }

    int count = 0;
    std::vector<int> values;
};
