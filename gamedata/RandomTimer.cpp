/*
 * Draws a countdown's length, runs it down to 0 and moves its state through a message buffer.
 */
#include "gamedata/RandomTimer.h"

#include "core/MessageBuffer.h"
#include "core/Random.h"

void RandomTimer::Start()
{
    const float r = g_random ? g_random->Float(0) : 0.0f;
    // With min 2, max 6 and r 0.25 the length is 3; without a generator r is 0 and the length is
    // min.
    duration = remaining = min + r * (max - min);
    armed = true;
}

void RandomTimer::Tick(float elapsed)
{
    // An unarmed timer keeps its remainder and does not count as expired.
    if (!armed)
        return;
    remaining -= elapsed;
    if (remaining < 0.0f)
        remaining = 0.0f;
}

void RandomTimer::TickAll(const std::vector<RandomTimer*>& timers, float elapsed)
{
    for (RandomTimer* timer : timers)
        if (timer)
            timer->Tick(elapsed);
}

void RandomTimer::Write(MessageBuffer& buffer) const
{
    buffer.WriteBool(armed);
    buffer.WriteFloat(min);
    buffer.WriteFloat(max);
    buffer.WriteFloat(duration);
    buffer.WriteFloat(remaining);
}

void RandomTimer::Read(MessageBuffer& buffer)
{
    // Must follow the field order of Write, since the stream carries no labels.
    armed = buffer.ReadBool();
    min = buffer.ReadFloat();
    max = buffer.ReadFloat();
    duration = buffer.ReadFloat();
    remaining = buffer.ReadFloat();
}
