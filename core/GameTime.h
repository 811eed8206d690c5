// The value type of the game clock and of durations measured on it: days, hours, minutes and seconds,
// kept normalised (0 <= seconds < 60, 0 <= minutes < 60, 0 <= hours < 24, any number of days; negative
// days for a negative duration). A day has 24 hours.
//
// Stream form: days, hours and minutes as reliable 32-bit WriteInt, then seconds as WriteFloat.
#pragma once

#include <string>

class MessageBuffer;

struct GameTime
{
    int days = 0;
    int hours = 0;
    int minutes = 0;
    float seconds = 0.0f;

    // Carries seconds, minutes and hours upward, then borrows once each for negative parts, so
    // normalised operands and their differences come out normalised.
    void Normalize();
    // ((days * 24 + hours) * 60 + minutes) * 60 + seconds.
    float ToSeconds() const;

    static GameTime FromMinutes(int minutes, float seconds);
    void Copy(const GameTime& other) { *this = other; }
    // Replaces seconds (the other fields stay), then normalises.
    void SetSeconds(float value);
    static GameTime AddSeconds(const GameTime& time, float seconds);
    // b minus a, field by field, normalised.
    static GameTime Subtract(const GameTime& a, const GameTime& b);

    void Write(MessageBuffer& buffer) const;
    void Read(MessageBuffer& buffer);

    // clockStyle: " 5:07", " 2:03:04", " 1:02:03:04" (the seconds shown as 0 once the total reaches a
    // positive limit). Otherwise "%.0f $$Second$$", "%.0f $$Seconds$$", "%.2f $$Seconds$$" below a minute
    // and the "$$Minute$$" / "$$Minutes$$" forms above, whole numbers judged within tolerance.
    std::string Format(bool clockStyle, float tolerance, float limit) const;

    // Days, then hours, minutes and seconds.
    bool operator<(const GameTime& o) const;
    bool operator>(const GameTime& o) const;
    bool operator<=(const GameTime& o) const;
    bool operator>=(const GameTime& o) const;
};

// Format of max(seconds, 0) seconds, normalised.
std::string FormatSeconds(float seconds, bool clockStyle, float tolerance, float limit);
// "1$$DaysAbrev$$ 2$$HoursAbrev$$ 3$$MinutesAbrev$$ 4$$SecondsAbrev$$", leaving out zero parts; the days
// argument adds to the days of the milliseconds. A zero duration gives "".
std::string FormatDurationShort(int days, long long milliseconds);
