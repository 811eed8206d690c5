/*
 * Builds the lines a covenant speaks in diplomacy. GetDiplomacyText forms a key from the response
 * name and a suffix, GetCovenantText picks one variant of that key from the covenant definition's
 * entry, and a colour prefix goes in front. Empty text means nothing was found, and the fallbacks
 * rely on that.
 */
#include "gamedata/DiplomacyTexts.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"

#include <vector>

namespace
{
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kYellow = 5;
} // namespace

std::string GetResponseColorPrefix(int response)
{
    int color = -1;
    switch (response)
    {
    case CovenantResponse::OfferGood:
    case CovenantResponse::Gift:
        color = kGreen;
        break;
    case CovenantResponse::OfferClose:
        color = kYellow;
        break;
    case CovenantResponse::OfferBad:
    case CovenantResponse::Demand:
    case CovenantResponse::TradeRejected:
    case CovenantResponse::DemandRejected:
    case CovenantResponse::DemandRejectedConfirmation:
        color = kRed;
        break;
    default:
        return std::string();
    }
    // The number is padded to three digits, so green gives "^c002".
    return FormatString("%c%c%03d", '^', 'c', color);
}

std::string GetCovenantText(const CovenantBase* covenant, const std::string& key)
{
    if (!covenant || !g_gameData)
        return std::string();
    const CovenantDefinition* definition = g_gameData->GetCovenantDefinition(covenant->definitionIndex);
    const DatabaseEntry* entry = definition ? definition->GetEntry() : nullptr;
    if (!entry)
        return std::string();
    std::vector<std::string> variants;
    DatabaseEntry::GetStrings(entry, key, variants, true, false);
    if (variants.empty())
        return std::string();
    // Without a random source the first variant is taken; the list is known not to be empty here.
    const int pick = g_random ? g_random->Int(int(variants.size()), 0) : 0;
    return variants[std::size_t(pick)];
}

std::string GetCovenantTextWithFallback(const CovenantBase* covenant, const std::string& key,
                                        const std::string& suffix)
{
    std::string text = GetCovenantText(covenant, key + suffix);
    if (!text.empty())
        return text;
    // With an empty suffix both keys are the same, so a second lookup would be pointless.
    return suffix.empty() ? std::string() : GetCovenantText(covenant, key);
}

std::string GetDiplomacyText(const CovenantBase* covenant, int response, const std::string& suffix)
{
    const std::string text = GetCovenantText(covenant, "DiplomacyTextResponse" + CovenantResponseName(response) + suffix);
    if (text.empty())
        return suffix.empty() ? std::string() : GetDiplomacyText(covenant, response, std::string());
    return GetResponseColorPrefix(response) + text;
}
