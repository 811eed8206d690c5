/*
 * Turns the balance tables held in GameData into answers for game rules: trade route income and
 * cost, treaty and route texts, action chances, win and loss thresholds, random picks and table
 * lookups. The methods are const and hold no state of their own; they reach the tables through
 * Data(). Random results come from the shared g_random by way of Draw and PickUniform, so each
 * such call can give a different answer. Treaty kinds and route sizes are range-checked before
 * they index a table, and a bad one yields 0 or an empty string.
 */
#include "gamedata/CovenantFormulas.h"

#include "content/Localization.h"
#include "core/GameTime.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kEndColor = 145; // "^c145" returns to the colour before
constexpr float kSecondsPerHour = 3600.0f;

// The number is padded to at least three digits, so colour 7 gives "^c007".
std::string ColorPrefix(int color)
{
    return FormatString("%c%c%03d", '^', 'c', color);
}

// Without a generator the draw is 0, which makes the weighted picks settle on the first accepted
// entry with a positive weight.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// An empty list gives an empty string; without a generator the first entry is taken.
std::string PickUniform(const std::vector<std::string>& list)
{
    if (list.empty())
        return std::string();
    return list[std::size_t(g_random ? g_random->Int(int(list.size()), 0) : 0)];
}

// The name at the first place where the running sum of the weights exceeds a draw times their total;
// entries that the filter refuses take no part.
template <typename Accept>
std::string PickWeighted(const std::vector<std::string>& names, const std::vector<float>& weights, Accept accept)
{
    // The lists are parallel but may differ in length; surplus entries in the longer one are
    // ignored.
    const std::size_t count = std::min(names.size(), weights.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        if (accept(i))
            total += weights[i];
    // With weights 1 and 3 and a draw of 0.5 the target is 2; the running sums are 1 and 4, so the
    // second name wins. The filter runs again in the second pass and must answer as it did in the
    // first, or total and sum would disagree.
    const float target = Draw() * total;
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!accept(i))
            continue;
        sum += weights[i];
        // The strict comparison keeps a zero weight from winning, even on a draw of 0. If all
        // accepted weights are zero, or nothing is accepted, the loop ends and the result is
        // empty.
        if (sum > target)
            return names[i];
    }
    return std::string();
}

std::string PickWeighted(const std::vector<std::string>& names, const std::vector<float>& weights)
{
    return PickWeighted(names, weights, [](std::size_t) { return true; });
}

bool IsTreaty(int kind)
{
    return kind >= 0 && kind < kCovenantTreatyCount;
}

bool IsRouteSize(int size)
{
    return size >= 0 && size < kTradeRouteCount;
}
} // namespace

// The downcast is valid only while this object is the base part of a GameData; a CovenantFormulas
// created on its own must not call these methods.
const GameData& CovenantFormulas::Data() const
{
    return static_cast<const GameData&>(*this);
}

// Income grows linearly from Start and is capped at a share of baseAmount. With Start -100, growth
// 50 per hour, MaxPercent 0.04 and baseAmount 1000, three hours give 50, capped to 40. There is no
// lower limit, so a route with a negative Start yields negative income at first.
int CovenantFormulas::GetTradeRouteIncome(const GameTime& elapsed, int size, int baseAmount) const
{
    if (!IsRouteSize(size))
        return 0;
    const TradeRouteRecord& route = Data().TradeRoutes[std::size_t(size)];
    const float hours = elapsed.ToSeconds() / kSecondsPerHour;
    const float income = route.Start + hours * route.IncreasePerHour;
    const float cap = route.MaxPercent * float(baseAmount);
    // Adding 0.5 before the floor rounds to the nearest integer, with halves going up: -2.5
    // becomes -2.
    return FloorToInt(std::min(income, cap) + 0.5f);
}

// Sums the losses a route makes before its income reaches zero. The shortfall shrinks linearly, so
// its average is half the initial deficit, taken over the number of tax periods until break-even.
// With Start -100, growth 50 per hour and a TaxPeriod of 600 seconds, that is 2 hours of 6 periods
// each: 100 * 12 * 0.5 = 600.
int CovenantFormulas::GetTradeRouteStartCost(int size) const
{
    if (!IsRouteSize(size))
        return 0;
    const TradeRouteRecord& route = Data().TradeRoutes[std::size_t(size)];
    const float deficit = -route.Start;
    // A route that starts at zero has nothing to recover, so it leaves before any division.
    if (deficit == 0.0f)
        return 0;
    const GameSystemReader reader(Data().GameSystemEntry, &Data());
    const float periodsPerHour = reader.Divide(kSecondsPerHour, Data().TaxPeriod, "TaxPeriod");
    const std::string growthKey = "TradeRoute" + TradeRouteName(size) + "IncreasePerHour";
    const float hoursToBreakEven = reader.Divide(deficit, route.IncreasePerHour, growthKey.c_str());
    return CeilToInt(deficit * (periodsPerHour * hoursToBreakEven) * 0.5f);
}

std::string CovenantFormulas::GetTreatyName(int kind) const
{
    if (!IsTreaty(kind))
        return std::string();
    // The text key stays between its $$ marks in the result; it is not translated here.
    return ColorPrefix(Data().TreatyColor[std::size_t(kind)]) + "$$Treaty" + CovenantTreatyName(kind) + "$$" +
           ColorPrefix(kEndColor);
}

std::string CovenantFormulas::GetTreatyDescription(int kind) const
{
    if (!IsTreaty(kind))
        return std::string();
    std::string text = GetTreatyName(kind) + "\n\n";
    switch (kind)
    {
    case CovenantTreaty::Peace:
    case CovenantTreaty::NonAggressionPact:
    case CovenantTreaty::MutualProtectionPact:
    case CovenantTreaty::Alliance:
        text += "$$Treaty" + CovenantTreatyName(kind) + "Desc$$";
        break;
    // Other valid treaties get just their name and the blank line.
    default:
        break;
    }
    return text;
}

std::string CovenantFormulas::GetTradeRouteName(int size) const
{
    if (!IsRouteSize(size))
        return std::string();
    return ColorPrefix(Data().TradeRouteColor[std::size_t(size)]) + "$$TradeRoute" + TradeRouteName(size) + "$$" +
           ColorPrefix(kEndColor);
}

std::string CovenantFormulas::GetTradeRouteDescription(int size) const
{
    if (!IsRouteSize(size))
        return std::string();
    const TradeRouteRecord& route = Data().TradeRoutes[std::size_t(size)];
    std::string key;
    // MaxPercent is a fraction, so it is scaled for display: 0.25 shows as 25%. The arguments must
    // keep the order of the format.
    MakeTextKey(key, "TradeRouteDesc" + TradeRouteName(size), "%.0f %.0f%% %.1f", double(route.Start),
                double(route.MaxPercent * 100.0f), double(route.IncreasePerHour));
    return GetTradeRouteName(size) + "\n\n" + key;
}

// Returns the chance already scaled, not the bare multiplier, and does not clamp it. The three
// methods below work alike.
float CovenantFormulas::GetRumorChanceMult(float chance) const
{
    return Data().RumorNotAtPlanetChanceMult * chance;
}

float CovenantFormulas::GetPropagandaChanceMult(float chance) const
{
    return Data().PropagandaNotAtPlanetChanceMult * chance;
}

float CovenantFormulas::GetEspionageChanceMult(float chance) const
{
    return Data().EspionageNotAtPlanetChanceMult * chance;
}

float CovenantFormulas::GetSabotageChanceMult(float chance) const
{
    return Data().SabotageNotAtPlanetChanceMult * chance;
}

// Returns an index into the weights. If they start with 1 and 2, total 4 and the draw is 0.25, the
// target is 1; the first sum equals it and does not exceed it, so the result is 1. When all
// weights are zero, the result is type 0.
int CovenantFormulas::RollFailureType(const std::array<float, kFailureTypes>& weights) const
{
    float total = 0.0f;
    for (float weight : weights)
        total += weight;
    const float target = Draw() * total;
    float sum = 0.0f;
    for (int i = 0; i < kFailureTypes; ++i)
    {
        sum += weights[std::size_t(i)];
        if (sum > target)
            return i;
    }
    return 0;
}

int CovenantFormulas::RollRumorFailureType() const
{
    return RollFailureType(Data().RumorFailureChance);
}

int CovenantFormulas::RollPropagandaFailureType() const
{
    return RollFailureType(Data().PropagandaFailureChance);
}

float CovenantFormulas::GetEconomicWinPoints(int level, float factor) const
{
    const GameData& data = Data();
    return data.GetExpectedMoney(level) * (data.EconomicPointsNeededForWin * factor);
}

float CovenantFormulas::GetEconomicLossPoints(int level) const
{
    const GameData& data = Data();
    float cost = data.CloneCostBase;
    // Levels count from zero, so level 0 already adds one CloneCostPerLevel and level 4 adds five;
    // a negative level leaves the base cost alone.
    if (level >= 0)
        cost += float(level + 1) * data.CloneCostPerLevel;
    return data.EconomicPointsNeededForLoss * cost;
}

float CovenantFormulas::GetFearWinPoints(float factor) const
{
    return Data().FearPointsNeededForWin * factor;
}

float CovenantFormulas::GetLegendWinPoints(float factor) const
{
    return Data().LegendPointsNeededForWin * factor;
}

int CovenantFormulas::GetMaxShipGuards(int ships) const
{
    const GameData& data = Data();
    // The reduction starts above the limit; a fleet count exactly at it still gets the full
    // MaxShipGuards.
    return ships > data.ReduceFleetSizeAfterTotalShips ? data.MaxShipGuards - 1 : data.MaxShipGuards;
}

std::string CovenantFormulas::PickStartGameText() const
{
    return PickUniform(Data().StartGameText);
}

std::string CovenantFormulas::PickWonGameText() const
{
    return PickUniform(Data().WonGameText);
}

std::string CovenantFormulas::PickLostGameText() const
{
    return PickUniform(Data().LostGameText);
}

std::string CovenantFormulas::PickLowHealthStatusEffect() const
{
    return PickUniform(Data().LowHealthStatusEffectName);
}

std::string CovenantFormulas::PickKarmaNegativeQuest() const
{
    return PickWeighted(Data().KarmaNegativeQuestName, Data().KarmaNegativeQuestChance);
}

std::string CovenantFormulas::PickKarmaPositiveQuest() const
{
    return PickWeighted(Data().KarmaPositiveQuestName, Data().KarmaPositiveQuestChance);
}

std::string CovenantFormulas::PickEarthquakeHazard(int level) const
{
    const GameData& data = Data();
    const std::vector<int>& levels = data.EarthquakeWeaknessHazardLevel;
    // Only hazards listed for exactly this level take part. The size check is needed because
    // PickWeighted bounds the index by names and weights, not by levels.
    return PickWeighted(data.EarthquakeWeaknessHazardName, data.EarthquakeWeaknessHazardChance,
                        [&levels, level](std::size_t i) { return i < levels.size() && levels[i] == level; });
}

// Among the rows for this source, picks the one whose level is nearest to itemLevel. When nothing
// matches it returns null and leaves removeChance untouched, so callers must check the pointer
// first.
DatabaseEntry* CovenantFormulas::FindFillTarget(const DatabaseEntry* source, int itemLevel, float& removeChance) const
{
    const GameData& data = Data();
    const std::size_t count = std::min({data.FillSource.size(), data.FillTarget.size(), data.FillRemoveChance.size(),
                                        data.FillTargetLevels.size()});
    int best = -1;
    long long bestDistance = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (data.FillSource[i] != source)
            continue;
        // Widening to long long before subtracting keeps extreme levels from overflowing int.
        const long long distance = std::llabs((long long)data.FillTargetLevels[i] - itemLevel);
        // Ties keep the earlier row: for item level 15, rows at 10 and 20 are both 5 away and the
        // first listed wins.
        if (best < 0 || distance < bestDistance)
        {
            best = int(i);
            bestDistance = distance;
        }
    }
    if (best < 0)
        return nullptr;
    removeChance = data.FillRemoveChance[std::size_t(best)];
    return data.FillTarget[std::size_t(best)];
}

void CovenantFormulas::GetPlanetChest(int index, std::string& chestName, std::string& requiredStatusEffect,
                                      std::string& text, float& chance) const
{
    const GameData& data = Data();
    const std::size_t count = std::min({data.PlanetChestName.size(), data.PlanetChestRequiredStatusEffect.size(),
                                        data.PlanetChestText.size(), data.PlanetChestChance.size()});
    // A bad index resets all four outputs, so no values from an earlier call remain.
    if (index < 0 || std::size_t(index) >= count)
    {
        chestName.clear();
        requiredStatusEffect.clear();
        text.clear();
        chance = 0.0f;
        return;
    }
    const std::size_t i = std::size_t(index);
    chestName = data.PlanetChestName[i];
    requiredStatusEffect = data.PlanetChestRequiredStatusEffect[i];
    text = data.PlanetChestText[i];
    chance = data.PlanetChestChance[i];
}

float CovenantFormulas::GetDeathScoreMult(int deaths) const
{
    const std::vector<float>& mults = Data().DeathScoreMult;
    // A death count outside the table, negative or past its end, gives the neutral factor 1 rather
    // than the last entry.
    return deaths >= 0 && deaths < int(mults.size()) ? mults[std::size_t(deaths)] : 1.0f;
}
