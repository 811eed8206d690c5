/*
 * Checks how rotation matrices are built and repaired. Their rows are the facing, left and up
 * axes, and the two helpers compare rows within a tolerance because the angles go through sines
 * and cosines.
 */
#include "core/math/Matrix3.h"

#include "core/math/Angles.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectOrthonormal(const Matrix3& m)
{
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_NEAR(m.Row(r).Length(), 1.0f, 1e-5f);
        for (int s = r + 1; s < 3; ++s)
        {
            EXPECT_NEAR(Vec3::Dot(m.Row(r), m.Row(s)), 0.0f, 1e-5f);
        }
    }
    // Lengths and dot products alone would also pass a mirrored matrix; the cross product rules
    // that out.
    ExpectNear(Vec3::Cross(m.Row(0), m.Row(1)), m.Row(2)); // right-handed: forward x left = up
}
} // namespace

TEST(Matrix3, EulerRowsAreFacingLeftUp)
{
    Matrix3 yaw = Matrix3::FromYaw(90.0f);
    ExpectNear(yaw.Row(0), Vec3(0, 1, 0));
    ExpectNear(yaw.Row(1), Vec3(-1, 0, 0));
    ExpectNear(yaw.Row(2), Vec3(0, 0, 1));
    // Positive pitch looks down.
    ExpectNear(Matrix3::FromEuler(0.0f, 30.0f, 0.0f).Row(0), Vec3::FromAngles(0.0f, 30.0f));
    EXPECT_LT(Matrix3::FromEuler(0.0f, 30.0f, 0.0f).Row(0).z, 0.0f);
    ExpectOrthonormal(Matrix3::FromEuler(33.0f, -20.0f, 71.0f));

    // LookAlong takes a compass direction, not degrees: 6 is 180 degrees and 0 is 90.
    ExpectNear(Matrix3::LookAlong(6).Row(0), Vec3(-1, 0, 0));
    ExpectNear(Matrix3::LookAlong(0).Row(0), Vec3(0, 1, 0));
}

TEST(Matrix3, FromDirectionOrthonormalizeTranspose)
{
    Vec3 d(1, 1, 0);
    d.Normalize();
    Matrix3 m = Matrix3::FromDirection(d);
    ExpectOrthonormal(m);
    ExpectNear(m.Row(0), d);
    // Facing straight up leaves no unique left axis, so a fixed one, +x, is expected instead of a
    // zero or NaN row.
    Matrix3 straightUp = Matrix3::FromDirection(Vec3(0, 0, 1));
    ExpectNear(straightUp.Row(1), Vec3(1, 0, 0));

    Matrix3 skew;
    skew.SetRow(0, Vec3(2, 0.1f, 0));
    skew.SetRow(1, Vec3(0.2f, 3, 0.1f));
    // This row is far from perpendicular to the other two, so it cannot survive by mere scaling.
    skew.SetRow(2, Vec3(5, 5, 5));
    skew.Orthonormalize();
    ExpectOrthonormal(skew);

    Matrix3 t = Matrix3::FromEuler(10, 20, 30);
    Matrix3 original = t;
    t.Transpose();
    EXPECT_EQ(t.m[0][1], original.m[1][0]);
    EXPECT_EQ(t.m[2][0], original.m[0][2]);
    t.Transpose();
    // Exact equality holds because transposing moves values without arithmetic.
    EXPECT_EQ(t, original);
}
