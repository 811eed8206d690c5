/*
 * Checks elapsed time and uptime with a clock set by hand, including the wrap of the 32-bit
 * millisecond counter.
 */
#include "core/TimerSystem.h"

#include <gtest/gtest.h>

namespace
{
class ScriptedTimer : public TimerSystem
{
public:
    uint32_t GetMilliseconds() override { return now; }
    uint32_t now = 0;
};

TEST(TimerSystemTest, ElapsedFollowsTheWrapRule)
{
    ScriptedTimer timer;
    struct Case
    {
        uint32_t earlier, later, expected;
    };
    // Across a wrap the result is the distance to the highest reading plus the later reading: 295
    // + 200 = 495. From the highest reading to 0 that makes 0.
    for (Case c :
         {Case{100, 350, 250}, Case{4294967295u - 295, 200, 495}, Case{7, 7, 0}, Case{4294967295u, 0, 0}})
        EXPECT_EQ(timer.Elapsed(c.earlier, c.later), c.expected) << c.earlier << " -> " << c.later;
}

TEST(TimerSystemTest, TheFirstUpdateOnlyTakesAReading)
{
    ScriptedTimer timer;
    timer.now = 5000;
    timer.Update();
    EXPECT_TRUE(timer.m_started);
    EXPECT_EQ(timer.m_current, 5000u);
    EXPECT_FLOAT_EQ(timer.Uptime().ToSeconds(), 0.0f);
    timer.now = 6500;
    timer.Update();
    EXPECT_EQ(timer.m_previous, 5000u);
    EXPECT_NEAR(timer.Uptime().ToSeconds(), 1.5f, 1e-4f);
}

TEST(TimerSystemTest, UptimeCarriesWholeMinutesAcrossAWrap)
{
    ScriptedTimer timer;
    timer.now = 4294967295u - 100;
    timer.Update();
    timer.m_uptime.seconds = 59.9f;
    timer.now = 99; // 200 ms later, across the wrap
    timer.Update();
    EXPECT_EQ(timer.Uptime().minutes, 1);
    // The step is 100 + 99 = 199 ms, so 59.9 s passes 60 and leaves one minute and about 0.1 s.
    EXPECT_NEAR(timer.Uptime().seconds, 0.1f, 1e-3f);
}
} // namespace
