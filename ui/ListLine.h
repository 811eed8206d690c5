// One line of a UI list as a list builder appends it: what is shown, its tool tip, a spare text, the
// name the list reports (or the command line a click runs), whether it can be chosen, and the keys a
// sorted list orders it by.
#pragma once

#include <string>

struct ListLine
{
    std::string text;
    std::string description;
    std::string extraText;
    std::string name;
    bool enabled = true;
    float number = 0.0f;  // numeric sort key
    std::string sortText; // text sort key
};
