/*
 * Converts floating-point values to int within range, and does integer powers, wrapping and ramps;
 * the three rounding functions end in SaturateToInt.
 */
#include "core/math/Scalars.h"

#include <climits>
#include <cmath>

int SaturateToInt(double v)
{
    if (std::isnan(v))
    {
        return 0;
    }
    // Both limits are exact in double; casting a value beyond the int range would be undefined.
    if (v >= 2147483647.0)
    {
        return INT_MAX;
    }
    if (v <= -2147483648.0)
    {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

int RoundToInt(float x)
{
    return SaturateToInt(std::floor(static_cast<double>(x + 0.5f)));
}
int FloorToInt(float x)
{
    return SaturateToInt(std::floor(static_cast<double>(x)));
}
int CeilToInt(float x)
{
    return SaturateToInt(std::ceil(static_cast<double>(x)));
}

float FractionalPart(float x)
{
    return x - std::trunc(x);
}

float PowInt(float x, int n)
{
    // Widened so that negating INT_MIN cannot overflow.
    long long e = n;
    bool invert = e < 0;
    if (invert)
    {
        e = -e;
    }
    float result = 1.0f;
    float base = x;
    while (e > 0)
    {
        // Each pass uses one exponent bit: for 3 to the power 5, base runs 3, 9, 81 and result 3,
        // 3, 243.
        if (e & 1)
        {
            result *= base;
        }
        base *= base;
        e >>= 1;
    }
    return invert ? 1.0f / result : result;
}

bool IsWithinTolerance(float value, float centre, float tolerance)
{
    // Both comparisons are strict, so a tolerance of 0 never matches.
    return centre - tolerance < value && value < centre + tolerance;
}

int ClampOrWrapInt(int v, int low, int high, bool clamp)
{
    if (clamp)
    {
        return v < low ? low : (v > high ? high : v);
    }
    if (low != 0 || high <= 0)
    {
        return 0;
    }
    if (v >= 0 && v <= high)
    {
        return v;
    }
    // In int, high + 1 would overflow for INT_MAX.
    long long period = static_cast<long long>(high) + 1;
    long long q = v / period;
    // Division truncates toward zero. With high 7 and v -3, q goes from 0 to -1 and the result is
    // 5; v -8 divides evenly and gives 0.
    if (v % period != 0 && v < 0)
    {
        --q; // floor division
    }
    return static_cast<int>(v - q * period);
}

float RampFraction(float low, float high, float v)
{
    if (v <= low || high - low <= 0.0f)
        return 0.0f;
    if (v >= high)
        return 1.0f;
    return (v - low) / (high - low);
}
