/*
 * Answers box overlap by comparing intervals on each axis, segment distance by projection, and the
 * sphere test by summing squared gaps over three axes.
 */
#include "core/math/Geometry.h"

bool RectsOverlap(const Vec4& a, const Vec4& b)
{
    return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
}

bool BoxesOverlap(const Vec2& min1, const Vec2& max1, const Vec2& min2, const Vec2& max2)
{
    return min1.x <= max2.x && min2.x <= max1.x && min1.y <= max2.y && min2.y <= max1.y;
}

float PointSegmentDistance(const Vec2& a, const Vec2& b, const Vec2& p)
{
    // With a equal to b, u and length are 0, so t is 0 and the last return gives the distance to
    // a.
    Vec2 u = b - a;
    float length = u.Normalize();
    float t = Vec2::Dot(p - a, u);
    if (t < 0.0f)
    {
        return (p - a).Length();
    }
    if (t > length)
    {
        return (p - b).Length();
    }
    return (p - (a + u * t)).Length();
}

namespace
{
float AxisGap(float v, float lo, float hi)
{
    if (v < lo)
    {
        return lo - v;
    }
    if (v > hi)
    {
        return v - hi;
    }
    return 0.0f;
}
} // namespace

bool SphereTouchesBox(const Vec3& centre, float radius, const Vec3& boxMin, const Vec3& boxMax)
{
    float dx = AxisGap(centre.x, boxMin.x, boxMax.x);
    float dy = AxisGap(centre.y, boxMin.y, boxMax.y);
    float dz = AxisGap(centre.z, boxMin.z, boxMax.z);
    // The test is strict: a gap equal to the radius gives false.
    return dx * dx + dy * dy + dz * dz < radius * radius;
}
