// The uniform pick from a definition's list that many definitions answer: one Float draw from random
// stream 0, index = the truncated product with the count (the count itself becomes the last index).
#pragma once

#include "core/Random.h"

#include <cstddef>
#include <vector>

// An index below count (count of 1 or more); 0 without a random generator.
inline std::size_t PickUniformIndex(std::size_t count)
{
    return g_random ? std::size_t(g_random->Int(int(count), 0)) : 0;
}

// One element; none (nothing drawn) from an empty list.
template <class T> T PickUniform(const std::vector<T>& list, T none = T{})
{
    return list.empty() ? none : list[PickUniformIndex(list.size())];
}
