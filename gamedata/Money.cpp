/*
 * Splits a copper count into coins and writes it as coloured text. The formatters for amounts all
 * go through SplitWide, which reads both exchange rates from g_gameData on each call, so a changed
 * rate shows in the next text. Coin names stay in the result as $$ keys, and colour codes are
 * embedded in the string, so its length is not the visible length.
 */
#include "gamedata/Money.h"

#include "content/Localization.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Indices of the named-colour table.
constexpr int kGold = 61;
constexpr int kSilver = 128;
constexpr int kCopper = 26;
constexpr int kRed = 1;
constexpr int kPop = 145; // back to the colour before

// The index is padded to three digits, so kRed gives "^c001" and the digits of an amount can
// follow directly without running into the code.
std::string Colour(int index)
{
    return FormatString("%c%c%03d", '^', 'c', index);
}

// 0 without game data, which SplitWide takes as "no such exchange" rather than dividing by it.
int CopperRate()
{
    return g_gameData ? g_gameData->CopperToSilverConversion : 0;
}

int SilverRate()
{
    return g_gameData ? g_gameData->SilverToGoldConversion : 0;
}

// Only the upper end is limited; SplitWide passes no negative values.
int ToInt(int64_t x)
{
    return int(std::min<int64_t>(x, INT32_MAX));
}

MoneyParts SplitWide(int64_t amount)
{
    MoneyParts parts;
    if (amount <= 0)
        return parts;
    // With both rates at 100, 12345 gives 123 silver and 45 copper, then 1 gold and 23 silver.
    // With a copper rate of 0 silver stays 0 and the whole amount remains copper.
    int64_t silver = CopperRate() > 0 ? amount / CopperRate() : 0;
    parts.copper = ToInt(amount - silver * CopperRate());
    if (SilverRate() > 0)
    {
        parts.gold = ToInt(silver / SilverRate());
        silver %= SilverRate();
    }
    parts.silver = ToInt(silver);
    return parts;
}
} // namespace

MoneyParts SplitMoney(int amount)
{
    return SplitWide(amount);
}

std::string FormatMoney(int amount, bool spaced)
{
    std::string text;
    int64_t wide = amount;
    if (wide < 0)
    {
        // The smallest int has no positive int: the split works in 64 bits.
        text += Colour(kRed) + "-" + Colour(kPop);
        wide = -wide;
    }
    // Negating the smallest int gives 2147483648; if no copper rate breaks it up, ToInt shows it
    // as 2147483647.
    const MoneyParts parts = SplitWide(wide);
    if (parts.gold > 0)
        text += Colour(kGold) + FormatThousands(parts.gold) + "$$GP$$" + Colour(kPop);
    if (parts.silver > 0)
    {
        if (spaced && parts.gold > 0)
            text += " ";
        text += Colour(kSilver) + FormatThousands(parts.silver) + "$$SP$$" + Colour(kPop);
    }
    // An amount of 0 still writes a copper part, so the text is never empty.
    if (parts.copper > 0 || (parts.gold == 0 && parts.silver == 0))
    {
        if (spaced && (parts.gold > 0 || parts.silver > 0))
            text += " ";
        text += Colour(kCopper) + FormatThousands(parts.copper) + "$$CP$$" + Colour(kPop);
    }
    return text;
}

std::string FormatMoneyShort(int amount)
{
    const MoneyParts parts = SplitMoney(amount);
    std::string text;
    if (parts.gold > 0)
        text += FormatString("%s%d/", Colour(kGold).c_str(), parts.gold);
    // Silver is written even at 0 once there is gold, to keep the places readable: at rates of
    // 100, 10005 becomes "1/0/5" and 5 just "5".
    if (parts.gold > 0 || parts.silver > 0)
        text += FormatString("%s%d/", Colour(kSilver).c_str(), parts.silver);
    text += FormatString("%s%d%s", Colour(kCopper).c_str(), parts.copper, Colour(kPop).c_str());
    return text;
}

std::string FormatMoneyLines(int amount)
{
    const MoneyParts parts = SplitMoney(amount);
    std::string text;
    if (parts.gold > 0)
        text += FormatString("%s%s $$GoldPiece$$%s\n", Colour(kGold).c_str(), FormatThousands(parts.gold).c_str(),
                             PluralSuffix(parts.gold).c_str());
    if (parts.silver > 0)
        text += FormatString("%s%s $$SilverPiece$$%s\n", Colour(kSilver).c_str(),
                             FormatThousands(parts.silver).c_str(), PluralSuffix(parts.silver).c_str());
    if (parts.copper > 0 || (parts.gold == 0 && parts.silver == 0))
        text += FormatString("%s%s $$CopperPiece$$%s", Colour(kCopper).c_str(), FormatThousands(parts.copper).c_str(),
                             PluralSuffix(parts.copper).c_str());
    // Each coin's colour simply replaces the one before, so one kPop at the end is enough.
    return text + Colour(kPop);
}

std::string FormatCoinRates()
{
    std::string text;
    // Each rate is tested by itself, so one missing rate drops only its own line.
    if (CopperRate() > 0)
        text += FormatString("%s%d $$CopperPieces$$%s = %s1 $$SilverPiece$$%s\n", Colour(kCopper).c_str(), CopperRate(),
                             Colour(kPop).c_str(), Colour(kSilver).c_str(), Colour(kPop).c_str());
    if (SilverRate() > 0)
        text += FormatString("%s%d $$SilverPieces$$%s = %s1 $$GoldPiece$$%s\n", Colour(kSilver).c_str(), SilverRate(),
                             Colour(kPop).c_str(), Colour(kGold).c_str(), Colour(kPop).c_str());
    return text;
}
