// Money is one count of copper pieces everywhere (the Money stat, covenant funds, prices, rewards);
// these split it into gold, silver and copper by the "GameSystem" exchange rates and write it in
// the game's four text forms, with coloured coin amounts and coin-name text keys.
#pragma once

#include <string>

struct MoneyParts
{
    int gold = 0;
    int silver = 0;
    int copper = 0;
};

// 0 or less gives zeros; without a copper rate everything stays copper, without a silver rate
// silver never turns into gold.
MoneyParts SplitMoney(int amount);
// The standard text: gold, silver and copper parts, each coloured; a negative amount is shown as a
// red "-" before its absolute value. spaced puts a blank between neighbouring parts.
std::string FormatMoney(int amount, bool spaced);
// "gold/silver/copper", leading zero parts left out, no digit grouping; a negative amount gives 0.
std::string FormatMoneyShort(int amount);
// One line a coin with the full coin names.
std::string FormatMoneyLines(int amount);
// The exchange rates as lines of text; empty without rates.
std::string FormatCoinRates();
