// The 32-bit millisecond clock (it wraps) and the uptime clock. The platform supplies the readings
// (platform/SdlTimerSystem).
#pragma once

#include "core/GameTime.h"

#include <cstdint>

class TimerSystem
{
public:
    virtual ~TimerSystem() = default;

    // The current reading of the millisecond clock.
    virtual uint32_t GetMilliseconds() = 0;

    // Advances the readings and the uptime; called once per frame. The first call only takes a reading.
    void Update();

    // Milliseconds from an earlier reading to a later one, across a wrap of the counter.
    uint32_t Elapsed(uint32_t earlier, uint32_t later) const;

    const GameTime& Uptime() const { return m_uptime; }

    uint32_t m_wrapValue = 4294967295u; // the largest reading
    uint32_t m_previous = 0;
    uint32_t m_current = 0;
    GameTime m_uptime;
    bool m_started = false;
};

extern TimerSystem* g_timerSystem;

// The elapsed milliseconds of the current frame, published by the shell's frame clock.
extern uint32_t g_frameMilliseconds;
