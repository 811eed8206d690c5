/*
 * Keeps damage as float ranges per type and turns them into int ranges, totals and random rolls.
 * Adding and scaling work on the floats, so fractions survive a series of changes and are dropped
 * only on reading. The range getters and GetTotals go through DamageRange::GetInts, while rolls
 * start from the unrounded bounds. A roll can therefore exceed the int maximum: a bound of 4.5
 * reads as 4 but may roll 5.
 */
#include "gamedata/DamageList.h"

#include "core/EnumNames.h"
#include "core/Random.h"

#include <cstdint>

namespace
{

// Truncation toward zero that stays defined for values beyond the int range (and NaN, which gives 0).
int TruncateToInt(float v)
{
    // NaN is the one value unequal to itself; converting it, or a value beyond the int range, to
    // int is undefined in C++.
    if (!(v == v))
        return 0;
    // As a float this constant is 2147483648, so >= catches the first value that no longer fits.
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return int(v);
}

} // namespace

void DamageRange::GetInts(int& outMin, int& outMax, int& outType) const
{
    int lo = TruncateToInt(min);
    int hi = TruncateToInt(max);
    // Scaling by a negative factor reverses the bounds: {2, 5} times -1 is stored as {-2, -5} and
    // handed out as -5 to -2.
    if (hi < lo)
    {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    outMin = lo;
    outMax = hi;
    outType = damageType;
}

void DamageRange::Add(int minDelta, int maxDelta)
{
    min += float(minDelta);
    max += float(maxDelta);
    // Raising only the minimum can pass the maximum: {3, 4} plus (5, 0) becomes {8, 8}.
    if (max < min)
        max = min;
}

// The pointer leads into the vector, so it holds only until the next record is added.
DamageRange* DamageList::FindOrAdd(int damageType, bool add)
{
    for (DamageRange& range : ranges)
    {
        if (range.damageType == damageType)
            return &range;
    }
    if (!add)
        return nullptr;
    DamageRange range;
    range.damageType = damageType;
    ranges.push_back(range);
    return &ranges.back();
}

void DamageList::AddRange(int damageType, int minDelta, int maxDelta)
{
    if (minDelta == 0 && maxDelta == 0)
        return;
    // With add set, the lookup never returns null, so the result is used unchecked.
    FindOrAdd(damageType, true)->Add(minDelta, maxDelta);
}

void DamageList::AddRangeF(float minDelta, float maxDelta, int damageType)
{
    if (minDelta == 0.0f && maxDelta == 0.0f)
        return;
    DamageRange* range = FindOrAdd(damageType, true);
    range->min += minDelta;
    range->max += maxDelta;
    if (range->max < range->min)
        range->max = range->min;
}

void DamageList::ScaleType(float factor, int damageType)
{
    if (factor == 1.0f)
        return;
    // A missing type is left out, since scaling a new {0, 0} record would change nothing.
    if (DamageRange* range = FindOrAdd(damageType, false))
    {
        range->min *= factor;
        range->max *= factor;
    }
}

void DamageList::Scale(float factor)
{
    if (factor == 1.0f)
        return;
    for (DamageRange& range : ranges)
    {
        range.min *= factor;
        range.max *= factor;
    }
}

bool DamageList::GetRangeAt(int index, int& outMin, int& outMax, int& outType) const
{
    if (index < 0 || index >= Count())
    {
        outMin = outMax = outType = 0;
        return false;
    }
    ranges[size_t(index)].GetInts(outMin, outMax, outType);
    return true;
}

void DamageList::GetPhysicalRange(int& outMin, int& outMax) const
{
    outMin = outMax = 0;
    for (const DamageRange& range : ranges)
    {
        if (range.damageType == DamageType::Physical)
        {
            int type = 0;
            range.GetInts(outMin, outMax, type);
            return;
        }
    }
}

void DamageList::GetTotals(int& outMin, int& outMax) const
{
    // Summed in 64 bits and clamped at the end: two bounds of 2147483647 give 2147483647 rather
    // than overflowing.
    int64_t lo = 0;
    int64_t hi = 0;
    for (const DamageRange& range : ranges)
    {
        int a = 0;
        int b = 0;
        int type = 0;
        range.GetInts(a, b, type);
        lo += a;
        hi += b;
    }
    outMin = int(lo > 2147483647 ? 2147483647 : (lo < -2147483647 - 1 ? -2147483647 - 1 : lo));
    outMax = int(hi > 2147483647 ? 2147483647 : (hi < -2147483647 - 1 ? -2147483647 - 1 : hi));
}

bool DamageList::RollAt(int index, int& outValue, int& outType) const
{
    if (index < 0 || index >= Count() || !g_random)
    {
        outValue = outType = 0;
        return false;
    }
    const DamageRange& range = ranges[size_t(index)];
    float lo = range.min;
    float hi = range.max;
    if (hi < lo)
    {
        const float t = lo;
        lo = hi;
        hi = t;
    }
    // Drawn after the checks, so a rejected index uses up no random number. For 10 to 20, a draw
    // of 0.25 gives 12.5 before rounding.
    const float r = g_random->Float(0);
    outValue = g_random->RoundProbabilistic(lo + r * (hi - lo));
    outType = range.damageType;
    return true;
}

int DamageList::RollTotal() const
{
    int64_t total = 0;
    for (int i = 0; i < Count(); ++i)
    {
        int value = 0;
        int type = 0;
        // The result can be ignored: a failed roll sets value to 0, so without g_random the total
        // is 0.
        RollAt(i, value, type);
        total += value;
    }
    return int(total > 2147483647 ? 2147483647 : (total < -2147483647 - 1 ? -2147483647 - 1 : total));
}

bool DamageList::HasDamage() const
{
    for (const DamageRange& range : ranges)
    {
        if (range.max > 0.0f)
            return true;
    }
    return false;
}

bool DamageList::HasDamageOfType(int damageType) const
{
    for (const DamageRange& range : ranges)
    {
        if (range.damageType == damageType)
            return range.max > 0.0f; // the first record of the type decides
    }
    return false;
}

void DamageList::SetTypeOfPhysical(int damageType)
{
    // Records are retyped in place and not merged, so order, count and totals stay as they were.
    for (DamageRange& range : ranges)
    {
        if (range.damageType == DamageType::Physical)
            range.damageType = damageType;
    }
}
