/*
 * Checks a timer that draws a random length between two limits, counts down to zero and writes
 * itself to a buffer. The fixture makes its own generator the global one and keeps a second with
 * the same seed, which repeats the timer's draws to give the expected lengths.
 */
#include "gamedata/RandomTimer.h"

#include "core/MessageBuffer.h"
#include "core/Random.h"

#include <gtest/gtest.h>

namespace
{
class RandomTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_random = &random;
        random.Seed(0, 777);
        reference.Seed(0, 777);
    }
    // The generator dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { g_random = nullptr; }

    Random random;
    Random reference;
};
} // namespace

TEST_F(RandomTimerTest, StartDrawsTheLengthAndTheCountdownStopsAtZero)
{
    RandomTimer timer;
    timer.min = 2.0f;
    timer.max = 6.0f;
    timer.Start();
    // The draw is scaled to the range: 2 plus a fraction of 6 - 2 = 4.
    const float expected = 2.0f + reference.Float(0) * 4.0f;
    EXPECT_TRUE(timer.armed);
    EXPECT_FLOAT_EQ(timer.duration, expected);
    EXPECT_FLOAT_EQ(timer.remaining, expected);
    EXPECT_FALSE(timer.IsExpired());

    timer.Tick(1.0f);
    EXPECT_FLOAT_EQ(timer.remaining, expected - 1.0f);
    // 100 is far more than is left, so remaining stops at 0 and does not go negative; duration
    // keeps the drawn length.
    timer.Tick(100.0f);
    EXPECT_EQ(timer.remaining, 0.0f);
    EXPECT_TRUE(timer.IsExpired());
    EXPECT_FLOAT_EQ(timer.duration, expected);

    // Started again, it draws a new length.
    timer.Start();
    // The reference's second draw matches only if each Start took one number.
    EXPECT_FLOAT_EQ(timer.remaining, 2.0f + reference.Float(0) * 4.0f);
}

TEST_F(RandomTimerTest, AnIdleTimerNeitherCountsNorExpires)
{
    RandomTimer idle;
    // Nothing is left on the clock, yet the timer is not expired, because it was not armed.
    idle.remaining = 0.0f;
    idle.Tick(5.0f);
    EXPECT_EQ(idle.remaining, 0.0f);
    EXPECT_FALSE(idle.IsExpired());

    RandomTimer armed;
    armed.armed = true;
    armed.remaining = 3.0f;
    idle.remaining = 3.0f;
    // A null pointer in the list is skipped, and the timers around it are still handled.
    RandomTimer::TickAll({&armed, nullptr, &idle}, 1.0f);
    EXPECT_FLOAT_EQ(armed.remaining, 2.0f);
    EXPECT_FLOAT_EQ(idle.remaining, 3.0f);
}

TEST_F(RandomTimerTest, WritesArmedThenTheFourTimes)
{
    RandomTimer timer;
    timer.armed = true;
    timer.min = 1.5f;
    timer.max = 2.5f;
    timer.duration = 2.0f;
    timer.remaining = 0.25f;
    MessageBuffer buffer;
    timer.Write(buffer);
    buffer.position = 0;
    EXPECT_TRUE(buffer.ReadBool());
    EXPECT_EQ(buffer.ReadFloat(), 1.5f);
    EXPECT_EQ(buffer.ReadFloat(), 2.5f);
    EXPECT_EQ(buffer.ReadFloat(), 2.0f);
    EXPECT_EQ(buffer.ReadFloat(), 0.25f);
}
