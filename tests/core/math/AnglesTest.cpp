/*
 * Pins down the angle helpers in degrees: wrapping, turning by a limited step, and the eight
 * compass directions. Direction d faces 90 - 45 * d degrees, so 0 is +y, 2 is +x and 6 is -x.
 */
#include "core/math/Angles.h"

#include <gtest/gtest.h>

TEST(Angles, WrappingAndTurns)
{
    EXPECT_FLOAT_EQ(NormalizeAngle360(-30.0f), 330.0f);
    EXPECT_FLOAT_EQ(NormalizeAngle360(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(NormalizeAngle180(190.0f), -170.0f);
    EXPECT_FLOAT_EQ(NormalizeAngle180(180.0f), 180.0f);
    // The range is (-180, 180]: the lower end maps to +180, so half a turn has one form.
    EXPECT_FLOAT_EQ(NormalizeAngle180(-180.0f), 180.0f);

    EXPECT_FLOAT_EQ(AngleDifference(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(SignedAngleDifference(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(SignedAngleDifference(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(SignedAngleDifference(-90.0f, 450.0f), -180.0f); // half a turn keeps b where it is
    EXPECT_FLOAT_EQ(RotateAngleTowards(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(RotateAngleTowards(350.0f, 10.0f, 50.0f), 10.0f);
    // The short way is -20, so the step gives 10 - 15 = -5, which comes back wrapped as 355.
    EXPECT_FLOAT_EQ(RotateAngleTowards(10.0f, 350.0f, 15.0f), 355.0f);
    EXPECT_FLOAT_EQ(RotateAngleTowards(100.0f, 40.0f, 10.0f), 90.0f);
}

TEST(Angles, CompassDirections)
{
    struct Case
    {
        float angle;
        int direction;
    };
    // A boundary belongs to the sector on its counterclockwise side: 22.5 is already direction 1,
    // while -22.5 is still 2.
    for (const Case& c : {Case{-22.5f, 2}, Case{22.5f, 1}, Case{180.0f, 6}, Case{-170.0f, 6},
                          Case{-157.5f, 5}, Case{90.0f, 0}, Case{135.0f, 7}, Case{-45.0f, 3}, Case{-90.0f, 4},
                          Case{450.0f, 0}, Case{157.5f, 6}, Case{-67.5f, 3}, Case{67.5f, 0}})
    {
        EXPECT_EQ(AngleToDirection(c.angle), c.direction) << c.angle;
    }
    for (int d = 0; d < kCompassDirectionCount; ++d)
    {
        EXPECT_EQ(AngleToDirection(DirectionToAngle(d)), d);
        Vec3 v = DirectionToVector(d);
        EXPECT_EQ(AngleToDirection(Vec3::ToAngles(v).x), d);
    }
    // An index outside 0..7 falls back to the angle of direction 0, but to a default vector.
    EXPECT_EQ(DirectionToAngle(8), 90.0f);
    EXPECT_EQ(DirectionToAngle(-1), 90.0f);
    EXPECT_EQ(DirectionToVector(8), Vec3());
    EXPECT_EQ(DirectionToVector(1), Vec3(1.0f, 1.0f, 0.0f)); // diagonals are not normalised
}
