/*
 * Checks GameTime arithmetic, ordering, stream form and texts against values worked out by hand.
 * Time fills the four fields directly, and ExpectTime compares them one by one, so a carry left in
 * the wrong field shows up even where the total would be right.
 */
#include "core/GameTime.h"

#include "core/MessageBuffer.h"

#include <gtest/gtest.h>

namespace
{
GameTime Time(int days, int hours, int minutes, float seconds)
{
    GameTime t;
    t.days = days;
    t.hours = hours;
    t.minutes = minutes;
    t.seconds = seconds;
    return t;
}

void ExpectTime(const GameTime& t, int days, int hours, int minutes, float seconds)
{
    EXPECT_EQ(t.days, days);
    EXPECT_EQ(t.hours, hours);
    EXPECT_EQ(t.minutes, minutes);
    // The tolerance absorbs float rounding, as in 59.9 + 0.2 - 60.
    EXPECT_NEAR(t.seconds, seconds, 1e-3f);
}
} // namespace

TEST(GameTime, Normalisation)
{
    ExpectTime(GameTime::AddSeconds(Time(0, 0, 0, 59.5f), 1.0f), 0, 0, 1, 0.5f);
    // 60.1 seconds carry through minute, hour and day: 3 days 23:59 becomes 4 days 0:00 and 0.1
    // seconds.
    ExpectTime(GameTime::AddSeconds(Time(3, 23, 59, 59.9f), 0.2f), 4, 0, 0, 0.1f);
    // The first argument is taken from the second: 2:05 - 1:10 leaves 55 minutes.
    ExpectTime(GameTime::Subtract(Time(0, 1, 10, 0), Time(0, 2, 5, 0)), 0, 0, 55, 0.0f);
    // A negative duration keeps the parts normalised and puts the sign in the days.
    ExpectTime(GameTime::Subtract(Time(0, 0, 0, 30), Time(0, 0, 0, 10)), -1, 23, 59, 40.0f);
    // 1500 minutes are 1 day and 1 hour, and the 125 seconds add 2 minutes and 5 seconds.
    ExpectTime(GameTime::FromMinutes(1500, 125.0f), 1, 1, 2, 5.0f);

    GameTime t = Time(2, 5, 6, 1.0f);
    // The old 1.0 second is replaced, not added to, and the 3600 whole seconds carry into the
    // hour.
    t.SetSeconds(3600.5f);
    ExpectTime(t, 2, 6, 6, 0.5f);
    // 86400 + 7200 + 180 + 4.5.
    EXPECT_FLOAT_EQ(Time(1, 2, 3, 4.5f).ToSeconds(), 93784.5f);

    // Values no int can hold do not overflow the conversion.
    GameTime huge;
    huge.SetSeconds(1e30f);
    EXPECT_GE(huge.days, 0);
}

TEST(GameTime, Ordering)
{
    const GameTime a = Time(1, 2, 3, 4.0f);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    EXPECT_FALSE(a > a);
    // Earlier fields decide before later ones.
    EXPECT_TRUE(Time(1, 0, 0, 59.0f) < Time(1, 0, 1, 0.0f));
    EXPECT_TRUE(Time(0, 23, 59, 59.0f) < Time(1, 0, 0, 0.0f));
    EXPECT_TRUE(Time(2, 0, 0, 0.0f) > Time(1, 23, 0, 0.0f));
    EXPECT_TRUE(Time(1, 2, 3, 4.5f) >= a);
}

TEST(GameTime, StreamForm)
{
    const GameTime t = Time(3, 4, 5, 6.5f);
    MessageBuffer bytes;
    t.Write(bytes);
    EXPECT_EQ(bytes.Size(), 16);
    GameTime back;
    back.Read(bytes);
    ExpectTime(back, 3, 4, 5, 6.5f);

    MessageBuffer bits;
    bits.bitPacked = true;
    t.Write(bits);
    // Three small ints take a flag and 16 bits each. 6.5 is not whole, so it takes a flag and 32
    // bits, 84 bits in all.
    EXPECT_EQ(bits.bitCount, 3 * 17 + 33);
}

TEST(GameTime, Texts)
{
    struct Case
    {
        GameTime time;
        bool clock;
        float tolerance;
        float limit;
        const char* text;
    };
    const Case cases[] = {
        {Time(0, 0, 5, 7.9f), true, 0.0f, 0.0f, " 5:07"},
        {Time(0, 2, 3, 4.0f), true, 0.0f, 0.0f, " 2:03:04"},
        {Time(1, 2, 3, 4.0f), true, 0.0f, 0.0f, " 1:02:03:04"},
        {Time(0, 0, 5, 7.0f), true, 0.0f, 300.0f, " 5:00"}, // at the limit the seconds show 0
        {Time(0, 0, 0, 1.0f), false, 0.01f, 0.0f, "1 $$Second$$"},
        {Time(0, 0, 0, 30.0f), false, 0.01f, 0.0f, "30 $$Seconds$$"},
        {Time(0, 0, 0, 2.5f), false, 0.01f, 0.0f, "2.50 $$Seconds$$"},
        {Time(0, 0, 1, 0.0f), false, 0.01f, 0.0f, "1 $$Minute$$"},
        {Time(0, 0, 3, 0.0f), false, 0.01f, 0.0f, "3 $$Minutes$$"},
        {Time(0, 0, 1, 30.0f), false, 0.01f, 0.0f, "1.5 $$Minutes$$"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.time.Format(c.clock, c.tolerance, c.limit), c.text);
    }
    // Negative durations show as zero in both styles.
    EXPECT_EQ(FormatSeconds(-5.0f, true, 0.0f, 0.0f), " 0:00");
    EXPECT_EQ(FormatSeconds(-5.0f, false, 0.01f, 0.0f), "0 $$Seconds$$");
    EXPECT_EQ(FormatSeconds(125.0f, true, 0.0f, 0.0f), " 2:05");

    EXPECT_EQ(FormatDurationShort(0, 3723000), "1$$HoursAbrev$$ 2$$MinutesAbrev$$ 3$$SecondsAbrev$$");
    // The first argument is whole days, the second milliseconds: 90061 seconds are 1 day, 1 hour,
    // 1 minute and 1 second, which makes 3 days in all.
    EXPECT_EQ(FormatDurationShort(2, 90061000),
              "3$$DaysAbrev$$ 1$$HoursAbrev$$ 1$$MinutesAbrev$$ 1$$SecondsAbrev$$");
    EXPECT_EQ(FormatDurationShort(0, 0), "");
    // The space belongs to the minutes part, so it stays when no seconds follow.
    EXPECT_EQ(FormatDurationShort(0, 60000), "1$$MinutesAbrev$$ ");
}
