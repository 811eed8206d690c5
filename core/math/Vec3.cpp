/*
 * Implements vector lengths, blending and transformation, and the conversion to and from angle
 * triples. Positive pitch points down in both FromAngles and ToAngles, so converting a vector to
 * angles and back restores its direction.
 */
#include "core/math/Vec3.h"

#include "core/math/Angles.h"
#include "core/math/Matrix3.h"

#include <cmath>

float Vec3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vec3::Normalize()
{
    float length = Length();
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

Vec3 Vec3::FromAngles(float yaw, float pitch)
{
    float y = yaw * kDegreesToRadians;
    float p = pitch * kDegreesToRadians;
    return Vec3(std::cos(y) * std::cos(p), std::sin(y) * std::cos(p), -std::sin(p));
}

Vec3 Vec3::ToAngles(const Vec3& v)
{
    // A vertical vector has no yaw, so 0 is used. The zero vector also ends here and counts as
    // straight down.
    if (v.x == 0.0f && v.y == 0.0f)
    {
        return Vec3(0.0f, v.z > 0.0f ? -90.0f : -270.0f, 0.0f);
    }
    float yaw = std::atan2(v.y, v.x) * kRadiansToDegrees;
    if (yaw < 0.0f)
    {
        yaw += 360.0f;
    }
    float flat = std::sqrt(v.x * v.x + v.y * v.y);
    float pitch = std::atan2(v.z, flat) * kRadiansToDegrees;
    if (pitch < 0.0f)
    {
        pitch += 360.0f;
    }
    // For (1, 0, -1) the elevation -45 was raised to 315, so pitch is -315, the same turn as 45.
    return Vec3(yaw, -pitch, 0.0f);
}

Vec3 Vec3::Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a * t + b * (1.0f - t);
}

Vec3 Vec3::Transform(const Vec3& v, const Matrix3& m)
{
    // With a matrix from FromEuler, this takes forward, left and up amounts to world axes.
    return Vec3(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
}

Vec3 Vec3::TurnYawTowards(const Vec3& v, const Vec3& target, float step)
{
    return Vec3(RotateAngleTowards(v.x, target.x, step), target.y, target.z);
}
