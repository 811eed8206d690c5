/*
 * Checks conversion between directions and yaw/pitch angles, interpolation, and the two orders of
 * multiplying a vector with a matrix. Angles keep yaw in x and pitch in y, and negative pitch
 * looks up.
 */
#include "core/math/Vec3.h"

#include "core/math/Matrix3.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Vec3, AnglesBothWays)
{
    Vec3 up = Vec3::ToAngles(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, -90.0f);
    // Straight down is -270, the same turn as +90, because pitch is kept in (-360, 0]. The zero
    // vector gives this pitch too.
    EXPECT_EQ(Vec3::ToAngles(Vec3(0.0f, 0.0f, -1.0f)).y, -270.0f);
    EXPECT_EQ(Vec3::ToAngles(Vec3()).y, -270.0f);
    ExpectNear(Vec3::FromAngles(0.0f, -90.0f), Vec3(0.0f, 0.0f, 1.0f));

    // Any direction survives the round trip, pitch in the negated [0, 360) form.
    for (const Vec3& d : {Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(-1, 1, 1), Vec3(2, 3, -4), Vec3(-1, -1, -0.5f)})
    {
        Vec3 n = d;
        n.Normalize();
        Vec3 angles = Vec3::ToAngles(d);
        EXPECT_GE(angles.x, 0.0f);
        EXPECT_LT(angles.x, 360.0f);
        EXPECT_LE(angles.y, 0.0f);
        EXPECT_GT(angles.y, -360.0f);
        // The directions go in at any length, but FromAngles returns a unit vector, hence the
        // comparison with n.
        ExpectNear(Vec3::FromAngles(angles.x, angles.y), n);
    }

    Vec3 v(1.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(v.Normalize(), 3.0f);
    ExpectNear(v, Vec3(1.0f / 3, 2.0f / 3, 2.0f / 3));
    // The factor weights the first argument: 1 returns it whole, and 0.25 gives 0.25 * 1 + 0.75 *
    // 3 = 2.5.
    ExpectNear(Vec3::Lerp(Vec3(1, 1, 1), Vec3(3, 3, 3), 1.0f), Vec3(1, 1, 1));
    ExpectNear(Vec3::Lerp(Vec3(1, 1, 1), Vec3(3, 3, 3), 0.25f), Vec3(2.5f, 2.5f, 2.5f));

    // Only yaw is limited by the step; the other two components are taken from the target at once.
    Vec3 turned = Vec3::TurnYawTowards(Vec3(350, 1, 2), Vec3(10, 5, 6), 5.0f);
    ExpectNear(turned, Vec3(355, 5, 6));
}

TEST(Vec3, RowAndColumnProducts)
{
    Matrix3 m;
    m.SetRow(0, Vec3(1, 2, 3));
    m.SetRow(1, Vec3(4, 5, 6));
    m.SetRow(2, Vec3(7, 8, 9));
    EXPECT_EQ(Vec3::Transform(Vec3(1, 0, 0), m), Vec3(1, 2, 3));       // row vector x matrix
    EXPECT_EQ(Matrix3::MultiplyVec3(m, Vec3(1, 0, 0)), Vec3(1, 4, 7)); // matrix x column vector
    // Each component sums a column, such as 1 + 4 + 7 = 12; row sums would give 6, 15 and 24.
    EXPECT_EQ(Vec3::Transform(Vec3(1, 1, 1), m), Vec3(12, 15, 18));
}
