// WorldPos2::Distance written out where both places lie on one level, for the loops over range-query
// candidates: the call it saves is most of their cost. The sum is the same, so the distance is too.
#pragma once

#include "core/WorldPos.h"

#include <cmath>
#include <cstddef>

inline float SameLevelDistance(const WorldPos2& a, const WorldPos2& b)
{
    if (a.cell != b.cell)
        return WorldPos2::Distance(a, b);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// How many candidates ahead a loop over range-query ids asks the cache for an entity's object: a
// crowd's objects lie far apart, and each read of one is otherwise a wait.
constexpr size_t kPrefetchAhead = 8;

// Asks the cache for the line of the object holding its places and solid flags.
template <class E> inline void PrefetchPlaces(const E* entity)
{
    if (entity)
        __builtin_prefetch(&entity->gridPosition);
}
