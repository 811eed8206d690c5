// The widgets' tests: a keyboard that types a few letters (TypingInput) with a mouse that is put
// where a test says, installed as g_inputSystem for the scope's life, and a timer whose uptime a test sets.
#pragma once

#include "core/ConsoleTestEnvironment.h"
#include "core/TimerSystem.h"

namespace uitest
{
class PointerInput : public TypingInput
{
public:
    void MoveMouse(int x, int y) { m_mouseX = x, m_mouseY = y; }
    void Hold(int key, bool down) { m_keyPressed[key] = down ? 1 : 0; }
};

struct PointerScope
{
    PointerScope() : saved(g_inputSystem) { g_inputSystem = &input; }
    ~PointerScope() { g_inputSystem = saved; }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;
    PointerInput input;
    InputSystem* saved;
};

class SetTimer : public TimerSystem
{
public:
    SetTimer() : saved(g_timerSystem) { g_timerSystem = this; }
    ~SetTimer() override { g_timerSystem = saved; }
    SetTimer(const SetTimer&) = delete;
    SetTimer& operator=(const SetTimer&) = delete;
    uint32_t GetMilliseconds() override { return 0; }
    void At(float seconds) { m_uptime = GameTime::AddSeconds(GameTime(), seconds); }
    TimerSystem* saved;
};
} // namespace uitest
