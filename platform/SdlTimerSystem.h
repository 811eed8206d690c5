// The millisecond clock from SDL (32 bits, wraps after about 49.7 days).
#pragma once

#include "core/TimerSystem.h"

class SdlTimerSystem : public TimerSystem
{
public:
    SdlTimerSystem();
    uint32_t GetMilliseconds() override;
};
