// A seeded Random installed as g_random for the life of a scope.
#pragma once

#include "core/Random.h"

#include <cstdint>

class ScopedRandom
{
public:
    explicit ScopedRandom(uint32_t seed) : m_saved(g_random)
    {
        random.Seed(0, seed);
        g_random = &random;
    }
    ~ScopedRandom() { g_random = m_saved; }
    ScopedRandom(const ScopedRandom&) = delete;
    ScopedRandom& operator=(const ScopedRandom&) = delete;

    Random random;

private:
    Random* m_saved;
};
