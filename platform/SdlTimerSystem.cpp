#include "platform/SdlTimerSystem.h"

#include <time.h>

SdlTimerSystem::SdlTimerSystem()
{
    m_wrapValue = 4294967295u;
}

uint32_t SdlTimerSystem::GetMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Cut to 32 bits: the reading wraps after about 49.7 days, as the timer's update expects.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}
