// What the covenant and diplomacy code of the server and the client's diplomacy screens share: the
// income of trade routes (their start-up cost is among the prices), the coloured names and
// descriptions of treaties and routes, the chance factors and failure rolls of spy operations, the
// victory and defeat thresholds, and random picks from the "GameSystem" lists (game texts, karma quests, earthquake
// hazards, low-health effects, fills, planet chests, death score factors). Draws come from stream 0,
// one Random::Float each.
//
// GameData inherits these; they read its "GameSystem" constants. Treaty kinds and route sizes come
// from saved files and peers: outside their tables they give 0 or empty text.
#pragma once

#include <array>
#include <string>

class DatabaseEntry;
class GameData;
struct GameTime;

class CovenantFormulas
{
public:
    static constexpr int kFailureTypes = 5; // RumorFailureType

    // Start + hours x IncreasePerHour, capped at MaxPercent x baseAmount, rounded half up.
    int GetTradeRouteIncome(const GameTime& elapsed, int size, int baseAmount) const;
    // Half the deficit summed over the tax periods until the route's income reaches 0. A zero
    // "TaxPeriod" or growth is reported and gives 0; a route that starts at 0 costs nothing.
    int GetTradeRouteStartCost(int size) const;
    // "^c" + the kind's colour + the "Treaty" + kind text key + "^c145".
    std::string GetTreatyName(int kind) const;
    // The name, two line breaks, and for the four treaties their description key.
    std::string GetTreatyDescription(int kind) const;
    std::string GetTradeRouteName(int size) const;
    // The name, two line breaks, and "TradeRouteDesc" + size with start, percent and growth.
    std::string GetTradeRouteDescription(int size) const;

    // The chance of a spy operation aimed from away from the target's planet.
    float GetRumorChanceMult(float chance) const;
    float GetPropagandaChanceMult(float chance) const;
    float GetEspionageChanceMult(float chance) const;
    float GetSabotageChanceMult(float chance) const;
    float ScaleRumorChance(float chance) const { return GetRumorChanceMult(chance); }
    float ScalePropagandaChance(float chance) const { return GetPropagandaChanceMult(chance); }
    float ScaleEspionageChance(float chance) const { return GetEspionageChanceMult(chance); }
    float ScaleSabotageChance(float chance) const { return GetSabotageChanceMult(chance); }
    // A RumorFailureType weighted by the five weights; 0 when no running sum exceeds the draw.
    int RollFailureType(const std::array<float, kFailureTypes>& weights) const;
    int RollRumorFailureType() const;
    int RollPropagandaFailureType() const;

    float GetEconomicWinPoints(int level, float factor) const;
    float GetEconomicLossPoints(int level) const;
    float GetFearWinPoints(float factor) const;
    float GetLegendWinPoints(float factor) const;
    float GetEconomicPointsForWin(int level, float factor) const { return GetEconomicWinPoints(level, factor); }
    float GetEconomicPointsForLoss(int level) const { return GetEconomicLossPoints(level); }
    float GetFearPointsForWin(float factor) const { return GetFearWinPoints(factor); }
    float GetLegendPointsForWin(float factor) const { return GetLegendWinPoints(factor); }
    // "MaxShipGuards", one less beyond "ReduceFleetSizeAfterTotalShips" ships.
    int GetMaxShipGuards(int ships) const;

    // Uniform picks; "" from an empty list, without a draw.
    std::string PickStartGameText() const;
    std::string PickWonGameText() const;
    std::string PickLostGameText() const;
    std::string PickLowHealthStatusEffect() const;
    // Weighted picks; "" when nothing is picked.
    std::string PickKarmaNegativeQuest() const;
    std::string PickKarmaPositiveQuest() const;
    // Weighted among the hazards of exactly that level.
    std::string PickEarthquakeHazard(int level) const;

    // Among the fills of the source, the one whose target level lies nearest the item level (the
    // first on ties), with its remove chance; none (removeChance untouched) without one.
    DatabaseEntry* FindFillTarget(const DatabaseEntry* source, int itemLevel, float& removeChance) const;
    // Position index of the four planet-chest lists; empty texts and 0 outside them.
    void GetPlanetChest(int index, std::string& chestName, std::string& requiredStatusEffect, std::string& text,
                        float& chance) const;
    // 1 for a negative count or one past the list.
    float GetDeathScoreMult(int deaths) const;
    float GetDeathsScoreMult(int deaths) const { return GetDeathScoreMult(deaths); }

private:
    const GameData& Data() const;
};
