// How many of a run's logged or sent lines hold a piece of text.
#pragma once

#include <string>
#include <vector>

inline int CountLinesWith(const std::vector<std::string>& lines, const std::string& piece)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.find(piece) != std::string::npos ? 1 : 0;
    return n;
}
