#include "core/math/Quaternion.h"

#include "core/math/Angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Quaternion AboutZ(float degrees)
{
    float h = degrees * 0.5f * kDegreesToRadians;
    return Quaternion(0.0f, 0.0f, std::sin(h), std::cos(h));
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    Matrix3 ma = Quaternion::ToMatrix3(a);
    Matrix3 mb = Quaternion::ToMatrix3(b);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(ma.m[r][c], mb.m[r][c], 1e-5f);
        }
    }
}
} // namespace

TEST(Quaternion, MatrixBothWays)
{
    const Quaternion cases[] = {Quaternion(),
                                AboutZ(90.0f),
                                AboutZ(180.0f),
                                Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
                                Quaternion(1, 0, 0, 0),
                                Quaternion(0, 1, 0, 0),
                                Quaternion(0.1825742f, 0.3651484f, 0.5477226f, -0.7302967f)};
    for (const Quaternion& q : cases)
    {
        ExpectSameRotation(Quaternion::FromMatrix3(Quaternion::ToMatrix3(q)), q);
    }
    // 90 degrees about z takes +x to +y (matrix times column vector).
    Vec3 v = Matrix3::MultiplyVec3(Quaternion::ToMatrix3(AboutZ(90.0f)), Vec3(1, 0, 0));
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
}

TEST(Quaternion, MultiplyAndSlerp)
{
    ExpectSameRotation(Quaternion::Multiply(AboutZ(30.0f), AboutZ(60.0f)), AboutZ(90.0f));
    // a then b: a 90-degree turn about x followed by one about z.
    Quaternion aboutX(std::sin(0.25f * kPi), 0.0f, 0.0f, std::cos(0.25f * kPi));
    Vec3 y = Matrix3::MultiplyVec3(Quaternion::ToMatrix3(Quaternion::Multiply(aboutX, AboutZ(90.0f))),
                                   Vec3(0, 1, 0));
    EXPECT_NEAR(y.x, 0.0f, 1e-5f); // +y goes to +z under x, and +z stays under z
    EXPECT_NEAR(y.z, 1.0f, 1e-5f);

    const Quaternion q = AboutZ(40.0f);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        ExpectSameRotation(Quaternion::Slerp(q, q, t), q);
    }
    ExpectSameRotation(Quaternion::Slerp(AboutZ(80.0f), AboutZ(0.0f), 0.5f), AboutZ(40.0f));
    ExpectSameRotation(Quaternion::Slerp(AboutZ(80.0f), AboutZ(0.0f), 1.0f), AboutZ(80.0f));
    // q and -q are one rotation: the shorter way stays on it.
    const Quaternion minus(-q.x, -q.y, -q.z, -q.w);
    ExpectSameRotation(Quaternion::Slerp(q, minus, 0.5f), q);
    Quaternion half = Quaternion::Slerp(AboutZ(170.0f), AboutZ(-170.0f), 0.5f);
    ExpectSameRotation(half, AboutZ(180.0f));
}
