// The damage of an attack, a weapon or a projectile: one range per DamageType, in the order added.
// Reads that hand out ints truncate toward zero and put the smaller bound first, so a record whose max
// fell below its min (a negative factor) still reads as a proper range.
#pragma once

#include <vector>

struct DamageRange
{
    float min = 0.0f;
    float max = 0.0f;
    int damageType = 0; // DamageType

    // Both bounds truncated toward zero, the smaller first.
    void GetInts(int& outMin, int& outMax, int& outType) const;
    // min += minDelta, max += maxDelta, then max raised to min when below it.
    void Add(int minDelta, int maxDelta);
};

class DamageList
{
public:
    void Assign(const DamageList& other) { ranges = other.ranges; }
    // The first record of the type; with add, a new {0, 0, type} when there is none; else null.
    DamageRange* FindOrAdd(int damageType, bool add);
    // Nothing when both deltas are 0; else grows the type's record (made when missing).
    void AddRange(int damageType, int minDelta, int maxDelta);
    void AddRangeF(float minDelta, float maxDelta, int damageType);
    // Nothing when the factor is exactly 1; the type's record only, none is made.
    void ScaleType(float factor, int damageType);
    void Scale(float factor);

    // The record at the index as ints; false (0, 0, type 0) for an index outside the list.
    bool GetRangeAt(int index, int& outMin, int& outMax, int& outType) const;
    // The first Physical record; 0 and 0 when there is none.
    void GetPhysicalRange(int& outMin, int& outMax) const;
    // Sums of every record's smaller and larger bound.
    void GetTotals(int& outMin, int& outMax) const;
    // One random damage of the record (stream 0): lo + r * (hi - lo) rounded probabilistically; false
    // (0, type 0) for an index outside the list.
    bool RollAt(int index, int& outValue, int& outType) const;
    // The sum of RollAt over every record in order; 0 for an empty list.
    int RollTotal() const;
    bool HasDamage() const;
    bool HasDamageOfType(int damageType) const;
    // Every Physical record takes the type (two records of one type may result; lookups find the first).
    void SetTypeOfPhysical(int damageType);

    int Count() const { return int(ranges.size()); }

    std::vector<DamageRange> ranges;
};
