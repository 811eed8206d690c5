// The millisecond clock: the monotonic clock cut to 32 bits (it wraps after about 49.7 days).
#pragma once

#include "core/TimerSystem.h"

class SdlTimerSystem : public TimerSystem
{
public:
    SdlTimerSystem();
    uint32_t GetMilliseconds() override;
};
