/*
 * Checks how a list of damage records grows, scales, is read as whole numbers and is rolled. The
 * records hold float bounds in either order, while the readers and rolls give integers between the
 * ordered bounds. Several tests fill `ranges` directly, which lets them hold bounds that AddRange
 * would change, such as a maximum below the minimum.
 */
#include "gamedata/DamageList.h"

#include "core/EnumNames.h"
#include "core/Random.h"

#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

namespace
{

// Stores the bounds as given, so a reversed pair such as 20 and 10 reaches the list unsorted.
DamageRange Range(float min, float max, int type)
{
    DamageRange r;
    r.min = min;
    r.max = max;
    r.damageType = type;
    return r;
}
} // namespace

TEST(DamageListTest, GrowingAndScaling)
{
    DamageList list;
    list.AddRange(DamageType::Fire, 0, 0);
    EXPECT_EQ(list.Count(), 0) << "zero deltas add no record";
    list.AddRange(DamageType::Fire, 5, 3);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FLOAT_EQ(list.ranges[0].min, 5);
    EXPECT_FLOAT_EQ(list.ranges[0].max, 5) << "max raised to min";
    // The type comes last here, unlike in AddRange. The Fire record grows to 5.5 and 7.5.
    list.AddRangeF(0.5f, 2.5f, DamageType::Fire);
    EXPECT_FLOAT_EQ(list.ranges[0].max, 7.5f);

    list.ScaleType(2, DamageType::Cold);
    EXPECT_EQ(list.Count(), 1) << "scaling a missing type adds none";
    list.ScaleType(2, DamageType::Fire);
    EXPECT_FLOAT_EQ(list.ranges[0].min, 11);
    list.Scale(1);
    EXPECT_FLOAT_EQ(list.ranges[0].min, 11);
    // The bounds 11 and 15 become -11 and -15, so the stored minimum is now the larger one and
    // GetRangeAt has to swap them.
    list.Scale(-1);
    int lo = 0, hi = 0, type = -1;
    EXPECT_TRUE(list.GetRangeAt(0, lo, hi, type));
    EXPECT_EQ(lo, -15) << "a negative factor still reads as a proper range";
    EXPECT_EQ(hi, -11);
    EXPECT_EQ(type, DamageType::Fire);
}

TEST(DamageListTest, ReadingRanges)
{
    DamageList list;
    list.ranges = {Range(7.9f, 3.2f, DamageType::Cold), Range(2, 4.9f, DamageType::Physical),
                   Range(1, 1, DamageType::Physical)};
    int lo = 0, hi = 0, type = 0;
    list.GetRangeAt(0, lo, hi, type);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 7);
    list.GetPhysicalRange(lo, hi);
    EXPECT_EQ(lo, 2) << "the first Physical record";
    EXPECT_EQ(hi, 4);
    // Each record is cut to whole numbers before it is added: the maxima give 7 + 4 + 1 = 12,
    // while 7.9 + 4.9 + 1 cut at the end would give 13.
    list.GetTotals(lo, hi);
    EXPECT_EQ(lo, 3 + 2 + 1);
    EXPECT_EQ(hi, 7 + 4 + 1);
    EXPECT_FALSE(list.GetRangeAt(3, lo, hi, type));
    EXPECT_FALSE(list.GetRangeAt(-1, lo, hi, type));
    // It held 6 from the totals, so a failed read clears its outputs.
    EXPECT_EQ(lo, 0);

    DamageList noPhysical;
    noPhysical.ranges = {Range(1, 9, DamageType::Magic)};
    noPhysical.GetPhysicalRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    list.SetTypeOfPhysical(DamageType::Cold);
    // The second Physical record has changed too, so the call does not stop at the first match as
    // GetPhysicalRange does.
    EXPECT_EQ(list.ranges[2].damageType, DamageType::Cold);
    EXPECT_EQ(list.FindOrAdd(DamageType::Cold, false), &list.ranges[0]) << "lookups find the first";
}

TEST(DamageListTest, HasDamage)
{
    DamageList list;
    EXPECT_FALSE(list.HasDamage());
    // A record counts only if it can reach above 0, which neither of these does.
    list.ranges = {Range(0, 0, DamageType::Fire), Range(-3, 0, DamageType::Cold)};
    EXPECT_FALSE(list.HasDamage());
    list.ranges.push_back(Range(0, 1, DamageType::Poison));
    EXPECT_TRUE(list.HasDamage());
    EXPECT_TRUE(list.HasDamageOfType(DamageType::Poison));
    EXPECT_FALSE(list.HasDamageOfType(DamageType::Fire));
    EXPECT_FALSE(list.HasDamageOfType(DamageType::Zombie));
}

TEST(DamageListTest, RollsAverageTheMiddleOfTheRange)
{
    ScopedRandom random(1234);
    DamageList list;
    list.ranges = {Range(2.5f, 2.5f, DamageType::Fire), Range(20, 10, DamageType::Cold)};
    int twos = 0, threes = 0;
    long long sum = 0;
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i)
    {
        int value = 0, type = 0;
        ASSERT_TRUE(list.RollAt(0, value, type));
        EXPECT_EQ(type, DamageType::Fire);
        twos += value == 2;
        threes += value == 3;
        ASSERT_TRUE(list.RollAt(1, value, type));
        ASSERT_GE(value, 10);
        ASSERT_LE(value, 20);
        sum += value;
    }
    EXPECT_EQ(twos + threes, rolls);
    // A fixed 2.5 rolls as 2 or 3 in equal shares, so the fraction is kept on average. With 4000
    // rolls the tolerance is about six standard deviations.
    EXPECT_NEAR(double(twos) / rolls, 0.5, 0.05);
    EXPECT_NEAR(double(sum) / rolls, 15.0, 0.3);

    int value = 0, type = 0;
    EXPECT_FALSE(list.RollAt(2, value, type));
    EXPECT_EQ(DamageList().RollTotal(), 0);
    const int total = list.RollTotal();
    // The least is 2 + 10, the most 3 + 20.
    EXPECT_GE(total, 12);
    EXPECT_LE(total, 23);
}
