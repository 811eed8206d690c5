/*
 * Does arithmetic, ordering, streaming and text output for times split into days, hours, minutes
 * and seconds. The functions that build or change a time by arithmetic fill in raw fields first
 * and then call Normalize, which brings them back into range. Comparison relies on that, since it
 * goes field by field and never converts to a total. The text functions build on the same carry:
 * FormatSeconds and FormatDurationShort load a plain duration through SetSeconds and print the
 * resulting fields.
 */
#include "core/GameTime.h"

#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"

#include <climits>
#include <cmath>

namespace
{
int ClampToInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}
} // namespace

// Runs from the smallest unit up because each carry feeds the next test. With 3725.5 seconds
// alone, k is 62, leaving 5.5 seconds; the 62 minutes then become 1 hour and 2 minutes.
void GameTime::Normalize()
{
    // An infinite or NaN value skips the carry and stays in seconds, so it never reaches the
    // integer conversion.
    if (seconds >= 60.0f && std::isfinite(seconds))
    {
        // k is capped so that no conversion overflows; only absurd values stay unnormalised.
        double k = std::floor(std::trunc(static_cast<double>(seconds)) / 60.0);
        if (k > 2147483647.0)
        {
            k = 2147483647.0;
        }
        minutes = ClampToInt(static_cast<long long>(minutes) + static_cast<long long>(k));
        seconds -= static_cast<float>(60.0 * k);
    }
    if (minutes >= 60)
    {
        hours = ClampToInt(static_cast<long long>(hours) + minutes / 60);
        minutes %= 60;
    }
    if (hours >= 24)
    {
        days = ClampToInt(static_cast<long long>(days) + hours / 24);
        hours %= 24;
    }
    // One borrow each: differences of normalised values need no more.
    if (seconds < 0.0f)
    {
        // Borrows also run upward, as one may cause the next. 1 day 0:00:10 minus 23:59:50 starts
        // as 1, -23, -59, -40; the seconds become 20, minutes go to -60 and then 0, hours to -24
        // and then 0, and days to 0.
        seconds += 60.0f;
        minutes -= 1;
    }
    if (minutes < 0)
    {
        minutes += 60;
        hours -= 1;
    }
    if (hours < 0)
    {
        hours += 24;
        days -= 1;
    }
}

float GameTime::ToSeconds() const
{
    // Summed in 64 bits so that large day counts don't overflow. The float result holds every
    // whole second only up to 16777216, about 194 days.
    long long whole = ((static_cast<long long>(days) * 24 + hours) * 60 + minutes) * 60;
    return static_cast<float>(whole) + seconds;
}

GameTime GameTime::FromMinutes(int minutes, float seconds)
{
    GameTime t;
    t.minutes = minutes;
    t.seconds = seconds;
    t.Normalize();
    return t;
}

void GameTime::SetSeconds(float value)
{
    seconds = value;
    Normalize();
}

GameTime GameTime::AddSeconds(const GameTime& time, float seconds)
{
    GameTime t = time;
    t.seconds += seconds;
    t.Normalize();
    return t;
}

// The earlier time goes first: swapping the arguments gives a negative duration, whose sign ends
// up in days.
GameTime GameTime::Subtract(const GameTime& a, const GameTime& b)
{
    GameTime t;
    t.days = b.days - a.days;
    t.hours = b.hours - a.hours;
    t.minutes = b.minutes - a.minutes;
    t.seconds = b.seconds - a.seconds;
    t.Normalize();
    return t;
}

void GameTime::Write(MessageBuffer& buffer) const
{
    buffer.WriteInt(days, 32, true);
    buffer.WriteInt(hours, 32, true);
    buffer.WriteInt(minutes, 32, true);
    buffer.WriteFloat(seconds, false);
}

void GameTime::Read(MessageBuffer& buffer)
{
    days = buffer.ReadInt(32);
    hours = buffer.ReadInt(32);
    minutes = buffer.ReadInt(32);
    seconds = buffer.ReadFloat();
}

std::string GameTime::Format(bool clockStyle, float tolerance, float limit) const
{
    if (clockStyle)
    {
        float s = seconds;
        // Only the seconds are blanked: with a limit of 300, a time of 5:07 shows as " 5:00". A
        // limit of 0 or less turns this off.
        if (limit > 0.0f && ToSeconds() >= limit)
        {
            s = 0.0f;
        }
        int wholeSeconds = FloorToInt(s);
        if (days > 0)
        {
            return FormatString("%2d:%02d:%02d:%02d", days, hours, minutes, wholeSeconds);
        }
        if (hours > 0)
        {
            return FormatString("%2d:%02d:%02d", hours, minutes, wholeSeconds);
        }
        return FormatString("%2d:%02d", minutes, wholeSeconds);
    }
    float t = ToSeconds();
    if (t < 60.0f)
    {
        if (1.0f - tolerance < t && t < 1.0f + tolerance)
        {
            return FormatString("%.0f $$Second$$", static_cast<double>(t));
        }
        // The fraction above the whole number decides the form: 5 gives "5 $$Seconds$$", 5.25
        // gives "5.25 $$Seconds$$".
        if (IsWithinTolerance(t - std::trunc(t), 0.0f, tolerance))
        {
            return FormatString("%.0f $$Seconds$$", static_cast<double>(t));
        }
        return FormatString("%.2f $$Seconds$$", static_cast<double>(t));
    }
    // Minutes are the largest unit in this style, so two hours come out as 120 minutes; 90 seconds
    // give "1.5 $$Minutes$$".
    float m = t / 60.0f;
    if (1.0f - tolerance < m && m < 1.0f + tolerance)
    {
        return FormatString("%.0f $$Minute$$", static_cast<double>(m));
    }
    if (IsWithinTolerance(m - std::trunc(m), 0.0f, tolerance))
    {
        return FormatString("%.0f $$Minutes$$", static_cast<double>(m));
    }
    return FormatString("%.1f $$Minutes$$", static_cast<double>(m));
}

// Days, hours and minutes compared in that order: negative, 0 or positive.
static int CompareWholeParts(const GameTime& a, const GameTime& b)
{
    if (a.days != b.days)
        return a.days < b.days ? -1 : 1;
    if (a.hours != b.hours)
        return a.hours < b.hours ? -1 : 1;
    if (a.minutes != b.minutes)
        return a.minutes < b.minutes ? -1 : 1;
    return 0;
}

bool GameTime::operator<(const GameTime& o) const
{
    const int whole = CompareWholeParts(*this, o);
    return whole != 0 ? whole < 0 : seconds < o.seconds;
}

bool GameTime::operator>(const GameTime& o) const
{
    return o < *this;
}

bool GameTime::operator<=(const GameTime& o) const
{
    // Compared directly instead of negating operator>, so with equal whole parts a NaN in seconds
    // makes both false.
    const int whole = CompareWholeParts(*this, o);
    return whole != 0 ? whole < 0 : seconds <= o.seconds;
}

bool GameTime::operator>=(const GameTime& o) const
{
    return o <= *this;
}

std::string FormatSeconds(float seconds, bool clockStyle, float tolerance, float limit)
{
    GameTime t;
    // NaN fails this test too and is formatted as 0.
    t.SetSeconds(seconds > 0.0f ? seconds : 0.0f);
    return t.Format(clockStyle, tolerance, limit);
}

std::string FormatDurationShort(int days, long long milliseconds)
{
    GameTime t;
    t.SetSeconds(static_cast<float>(static_cast<double>(milliseconds) / 1000.0));
    std::string text;
    // Added in 64 bits and clamped only for printing. One day plus 90000000 ms (25 hours) gives 2
    // days and 1 hour.
    long long totalDays = static_cast<long long>(days) + t.days;
    if (totalDays > 0)
    {
        AppendFormat(text, "%d$$DaysAbrev$$ ", ClampToInt(totalDays));
    }
    if (t.hours > 0)
    {
        AppendFormat(text, "%d$$HoursAbrev$$ ", t.hours);
    }
    if (t.minutes > 0)
    {
        AppendFormat(text, "%d$$MinutesAbrev$$ ", t.minutes);
    }
    // Tests the fraction as well, so 500 ms gives "0$$SecondsAbrev$$" and not an empty text.
    if (t.seconds > 0.0f)
    {
        AppendFormat(text, "%d$$SecondsAbrev$$", FloorToInt(t.seconds));
    }
    return text;
}
