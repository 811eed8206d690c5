/*
 * Checks the scalar helpers mainly at their edges: halves, values beyond int, negative exponents,
 * wrapping and empty ranges.
 */
#include "core/math/Scalars.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(Scalars, RoundingAndPowers)
{
    // Halves round up, towards positive infinity, so 2.5 gives 3 but -2.5 gives -2.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    EXPECT_EQ(RoundToInt(-2.6f), -3);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    // Converting an out-of-range float to int is undefined in C++, so the helpers must saturate
    // first, and NaN becomes 0.
    EXPECT_EQ(RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(RoundToInt(std::nanf("")), 0);
    EXPECT_FLOAT_EQ(FractionalPart(-1.25f), -0.25f);
    EXPECT_FLOAT_EQ(FractionalPart(3.75f), 0.75f);
    EXPECT_FLOAT_EQ(PowInt(2.0f, -2), 0.25f);
    EXPECT_FLOAT_EQ(PowInt(3.0f, 5), 243.0f);
    EXPECT_EQ(PowInt(7.5f, 0), 1.0f);
    // INT_MIN has no positive counterpart in int, so the exponent cannot simply be negated.
    EXPECT_EQ(PowInt(1.0f, INT_MIN), 1.0f);
    EXPECT_EQ(MinFloat(2.0f, -1.0f), -1.0f);
}

TEST(Scalars, ToleranceAndWrapping)
{
    // As floats, 1.1 - 1.0 comes out slightly above 0.1, which puts it outside.
    EXPECT_FALSE(IsWithinTolerance(1.1f, 1.0f, 0.1f));
    EXPECT_TRUE(IsWithinTolerance(1.05f, 1.0f, 0.1f));
    EXPECT_FALSE(IsWithinTolerance(0.9f, 1.0f, 0.1f));

    struct Case
    {
        int v, low, high;
        bool clamp;
        int expected;
    };
    // Wrapping over 0..9 has period 10, also below zero: -21 + 30 = 9, where a plain % would give
    // -1.
    for (const Case& c : {Case{12, 0, 9, false, 2}, Case{-1, 0, 9, false, 9}, Case{-21, 0, 9, false, 9},
                          Case{5, 0, 9, false, 5}, Case{12, 1, 9, false, 0}, Case{3, 0, 0, false, 0},
                          Case{12, 0, 9, true, 9}, Case{-4, 1, 9, true, 1}, Case{4, 1, 9, true, 4}})
    {
        EXPECT_EQ(ClampOrWrapInt(c.v, c.low, c.high, c.clamp), c.expected)
            << c.v << " " << c.low << ".." << c.high << (c.clamp ? " clamp" : " wrap");
    }
}

TEST(Scalars, RampFractionTestsAnEmptyRangeBeforeTheTop)
{
    // The arguments are low, high, value. Here the value 5 is above the top, yet the empty range
    // decides first.
    EXPECT_EQ(RampFraction(2.0f, 2.0f, 5.0f), 0.0f) << "an empty range gives 0, not 1";
    EXPECT_EQ(RampFraction(4.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(RampFraction(2.0f, 6.0f, 2.0f), 0.0f);
    EXPECT_EQ(RampFraction(2.0f, 6.0f, 3.0f), 0.25f);
    EXPECT_EQ(RampFraction(2.0f, 6.0f, 6.0f), 1.0f);
}
