// Rotation quaternion; w is the scalar part.
#pragma once

#include "core/math/Matrix3.h"

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static Matrix3 ToMatrix3(const Quaternion& q);
    static Quaternion FromMatrix3(const Matrix3& m);
    // The Hamilton product b * a: the rotation a followed by the rotation b.
    static Quaternion Multiply(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter way: t = 1 gives a, t = 0 gives b. Not renormalised.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static float Dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
