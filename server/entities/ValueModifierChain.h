// The value modifiers of one kind taken from a sentient's sources once, to be applied to many values
// (a scan asks the same modifiers of a hundred others): the sources' additions in their order, then
// the factor of their multipliers, exactly as Sentient::ApplyValueModifiers applies them.
#pragma once

#include <array>
#include <cmath>

struct ValueModifierChain
{
    // Kinds are changed by a handful of sources at most; a chain past this many additions is not
    // taken (full), and its user applies the modifiers the long way.
    static constexpr int kMaxAdditions = 16;

    // Keeps one addition. A zero adds nothing but for the sign of a zero: -0 never changes a sum, and
    // +0 only turns a -0 into +0, which no later addition can give back; so only a +0 ahead of every
    // other addition is kept, and the sums stay the same to the bit.
    void Add(float a)
    {
        if (a == 0.0f && (std::signbit(a) || count > 0))
            return;
        if (count == kMaxAdditions)
        {
            full = true;
            return;
        }
        additions[std::size_t(count++)] = a;
    }
    void Apply(float& value) const
    {
        if (none)
            return;
        for (int i = 0; i < count; ++i)
            value += additions[std::size_t(i)];
        value *= factor;
    }

    std::array<float, kMaxAdditions> additions{};
    int count = 0;
    float factor = 1.0f;
    bool none = false; // the sentient takes no modifiers at all
    bool full = false; // more additions than the chain holds: not usable
};
