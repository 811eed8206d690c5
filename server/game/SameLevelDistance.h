// WorldPos2::Distance written out where both places lie on one level, for the loops over range-query
// candidates: the call it saves is most of their cost. The sum is the same, so the distance is too.
#pragma once

#include "core/WorldPos.h"

#include <cmath>

inline float SameLevelDistance(const WorldPos2& a, const WorldPos2& b)
{
    if (a.cell != b.cell)
        return WorldPos2::Distance(a, b);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}
