// The sine of a float in radians, worked out in double precision so that large arguments keep
// their accuracy, returned as a float.
#pragma once

#include <cmath>

inline float SinFloat(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}
