/*
 * Reduces angles in degrees to one turn and converts between them and eight compass directions.
 * Differences and stepwise turning both go through ShortestPair, so they agree on which way round
 * is shorter.
 */
#include "core/math/Angles.h"

#include <cmath>

float NormalizeAngle360(float angle)
{
    // Truncation goes toward zero, so -90 stays -90 here and is lifted to 270 below, while 725
    // gives 5 at once.
    float r = angle - 360.0f * std::trunc(angle / 360.0f);
    if (r < 0.0f)
    {
        r += 360.0f;
    }
    return r;
}

float NormalizeAngle180(float angle)
{
    float r = NormalizeAngle360(angle);
    if (r > 180.0f)
    {
        r -= 360.0f;
    }
    return r;
}

namespace
{
// Both angles reduced to [0, 360), then b moved by 360 so that b - a is the shorter turn.
void ShortestPair(float& a, float& b)
{
    a = NormalizeAngle360(a);
    b = NormalizeAngle360(b);
    // 350 and 10 become 350 and 370, a turn of +20. A gap of exactly 180 is left alone, so 0 to
    // 180 gives +180 and 180 to 0 gives -180.
    if (a > b && a - b > 180.0f)
    {
        b += 360.0f;
    }
    else if (b > a && b - a > 180.0f)
    {
        b -= 360.0f;
    }
}
} // namespace

float SignedAngleDifference(float a, float b)
{
    ShortestPair(a, b);
    return b - a;
}

float AngleDifference(float a, float b)
{
    return std::fabs(SignedAngleDifference(a, b));
}

float RotateAngleTowards(float a, float b, float step)
{
    ShortestPair(a, b);
    float r;
    if (b > a)
    {
        // The target caps the step. From 350 to 10, held as 370, a step of 15 gives 365 and so 5,
        // while 30 stops at 10.
        r = a + step < b ? a + step : b;
    }
    else
    {
        r = a - step > b ? a - step : b;
    }
    return NormalizeAngle360(r);
}

int AngleToDirection(float angle)
{
    float a = NormalizeAngle180(angle);
    // Each sector includes its lower bound only, so 22.5 already gives 1. The sector around 180 is
    // split by the wrap and is left to the final return.
    if (a >= -22.5f && a < 22.5f)
    {
        return 2;
    }
    if (a >= 22.5f && a < 67.5f)
    {
        return 1;
    }
    if (a >= 67.5f && a < 112.5f)
    {
        return 0;
    }
    if (a >= 112.5f && a < 157.5f)
    {
        return 7;
    }
    if (a >= -157.5f && a < -112.5f)
    {
        return 5;
    }
    if (a >= -112.5f && a < -67.5f)
    {
        return 4;
    }
    if (a >= -67.5f && a < -22.5f)
    {
        return 3;
    }
    return 6; // 157.5 and above, below -157.5
}

float DirectionToAngle(int direction)
{
    static const float kAngles[kCompassDirectionCount] = {90.0f,  45.0f,   0.0f,   -45.0f,
                                                   -90.0f, -135.0f, 180.0f, 135.0f};
    return direction >= 0 && direction < kCompassDirectionCount ? kAngles[direction] : 90.0f;
}

// Diagonals are not unit length. The numbering differs from the level directions of WorldLayout:
// +y is 0 here but 1 there.
Vec3 DirectionToVector(int direction)
{
    static const Vec3 kVectors[kCompassDirectionCount] = {
        Vec3(0.0f, 1.0f, 0.0f),  Vec3(1.0f, 1.0f, 0.0f),   Vec3(1.0f, 0.0f, 0.0f),  Vec3(1.0f, -1.0f, 0.0f),
        Vec3(0.0f, -1.0f, 0.0f), Vec3(-1.0f, -1.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), Vec3(-1.0f, 1.0f, 0.0f)};
    return direction >= 0 && direction < kCompassDirectionCount ? kVectors[direction] : Vec3();
}
