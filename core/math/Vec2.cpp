/*
 * Moves between components and polar form: Rotate takes a vector's angle and length and rebuilds
 * it through FromAngle, so its results carry trigonometric rounding.
 */
#include "core/math/Vec2.h"

#include "core/math/Angles.h"

#include <cmath>

float Vec2::Length() const
{
    return std::sqrt(x * x + y * y);
}

float Vec2::Normalize()
{
    float length = Length();
    if (length > 0.0f)
    {
        x /= length;
        y /= length;
    }
    return length;
}

float Vec2::Angle() const
{
    if (x == 0.0f && y == 0.0f)
    {
        return 0.0f;
    }
    // atan2 gives -pi when y is -0 and x is negative; normalising turns that -180 into 180.
    return NormalizeAngle180(std::atan2(y, x) * kRadiansToDegrees);
}

void Vec2::Rotate(float degrees)
{
    *this = Rotate(*this, degrees);
}

Vec2 Vec2::FromAngle(float degrees)
{
    float radians = degrees * kDegreesToRadians;
    return Vec2(std::cos(radians), std::sin(radians));
}

Vec2 Vec2::Rotate(const Vec2& v, float degrees)
{
    return FromAngle(v.Angle() + degrees) * v.Length();
}
