// A countdown whose length is drawn anew between min and max each time it starts. Owners set min
// and max and tick it; it stays expired at 0 until started again.
#pragma once

#include <vector>

class MessageBuffer;

class RandomTimer
{
public:
    // Draws the length from random stream 0 and arms the timer.
    void Start();
    // Counts down while armed; never below 0.
    void Tick(float elapsed);
    bool IsExpired() const { return armed && remaining <= 0.0f; }

    static void TickAll(const std::vector<RandomTimer*>& timers, float elapsed);

    // armed, then min, max, duration and remaining.
    void Write(MessageBuffer& buffer) const;
    // The form Write gives; the caller checks that the bytes are there.
    void Read(MessageBuffer& buffer);

    bool armed = false;
    // The timer's second flag: set at first (skills' reuse timers and hate entries' reach checks keep
    // it so); neither the timer nor its records read it.
    bool secondFlag = true;
    float min = 0.0f; // seconds
    float max = 0.0f;
    float duration = 0.0f;
    float remaining = 0.0f;
};
