/*
 * Checks 2D lengths, angles in degrees and counterclockwise rotation, both as a static function
 * and in place.
 */
#include "core/math/Vec2.h"

#include <gtest/gtest.h>

TEST(Vec2, LengthNormalizeAndAngles)
{
    Vec2 v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    // Normalize returns the length from before scaling; a zero vector returns 0 and stays
    // unchanged instead of dividing by zero.
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Vec2 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vec2());

    EXPECT_EQ(Vec2(0.0f, 0.0f).Angle(), 0.0f);
    EXPECT_EQ(Vec2(-1.0f, 0.0f).Angle(), 180.0f);
    EXPECT_FLOAT_EQ(Vec2(0.0f, -1.0f).Angle(), -90.0f);
    EXPECT_FLOAT_EQ(Vec2(1.0f, 1.0f).Angle(), 45.0f);

    Vec2 a = Vec2::FromAngle(90.0f);
    // Absolute tolerance, since the cosine of 90 degrees is not exactly 0 in float.
    EXPECT_NEAR(a.x, 0.0f, 1e-6f);
    EXPECT_NEAR(a.y, 1.0f, 1e-6f);
    Vec2 r = Vec2::Rotate(Vec2(2.0f, 0.0f), 90.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-5f);
    EXPECT_NEAR(r.y, 2.0f, 1e-5f);
    Vec2 inPlace(0.0f, 3.0f);
    inPlace.Rotate(-90.0f);
    EXPECT_NEAR(inPlace.x, 3.0f, 1e-5f);
    EXPECT_NEAR(inPlace.y, 0.0f, 1e-5f);
    EXPECT_EQ(Vec2::Scale(Vec2(1.0f, -2.0f), 3.0f), Vec2(3.0f, -6.0f));
}
