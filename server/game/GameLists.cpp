/*
 * Gives code that walks several lists in step a common bound, found in one pass over the sizes; a
 * second pass builds the warning text only when the sizes disagree.
 */
#include "server/game/GameLists.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>

int PairedListLength(std::initializer_list<std::pair<const char*, std::size_t>> lists, bool& logged)
{
    if (lists.size() == 0)
        return 0;
    std::size_t shortest = lists.begin()->second;
    std::size_t longest = shortest;
    for (const auto& list : lists)
    {
        shortest = std::min(shortest, list.second);
        longest = std::max(longest, list.second);
    }
    if (shortest != longest && !logged)
    {
        logged = true;
        std::string names;
        std::size_t i = 0;
        for (const auto& list : lists)
        {
            // Sizes 3, 5 and 4 for A, B and C read "A (3), B (5) and C (4)", and the result is 3.
            if (i > 0)
                names += i + 1 == lists.size() ? " and " : ", ";
            names += FormatString("%s (%d)", list.first, int(list.second));
            ++i;
        }
        PrintWarning(FormatString("%s differ in length; only the first %d pair up\n", names.c_str(), int(shortest)));
    }
    return int(shortest);
}
