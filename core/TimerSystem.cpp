#include "core/TimerSystem.h"

TimerSystem* g_timerSystem = nullptr;
uint32_t g_frameMilliseconds = 0;

uint32_t TimerSystem::Elapsed(uint32_t earlier, uint32_t later) const
{
    if (later >= earlier)
        return later - earlier;
    return (m_wrapValue - earlier) + later;
}

void TimerSystem::Update()
{
    if (!m_started)
    {
        m_current = GetMilliseconds();
        m_started = true;
        return;
    }
    m_previous = m_current;
    m_current = GetMilliseconds();
    uint32_t d = Elapsed(m_previous, m_current);
    // Whole minutes are carried out of the seconds, so they keep their precision over a long run.
    m_uptime.seconds += float(d) / 1000.0f;
    m_uptime.Normalize();
}
