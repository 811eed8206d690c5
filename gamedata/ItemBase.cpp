#include "gamedata/ItemBase.h"

#include <cstdint>
#include <limits>

int ItemBase::GetValue(bool wholeStack) const
{
    if (!wholeStack || StackCount <= 1)
        return Value;
    // A large stack of a costly item saturates rather than wrapping to a negative value.
    const int64_t total = int64_t(Value) * StackCount;
    if (total > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(total);
}

namespace
{
constexpr int kUnmarkedStat = 100; // never highlighted
}

void ItemBase::AppendStatHighlightStart(int stat, std::string& text) const
{
    if (stat == kUnmarkedStat)
        return;
    for (int marked : markedStats)
        if (marked == stat)
            text += "^f001^c061";
}

void ItemBase::AppendStatHighlightEnd(int stat, std::string& text) const
{
    if (stat == kUnmarkedStat)
        return;
    for (int marked : markedStats)
        if (marked == stat)
            text += "^c145^f002";
}
