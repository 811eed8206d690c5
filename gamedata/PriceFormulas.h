// Every price, fee and cost of the economy that is not an item's own: price growth with large
// sums, vendor percentages, covenant orders, spies, bombs, jump gates, searches, ceasefires,
// training, crafting, enhancing, custom orders and gambling. The server charges these amounts and
// the client shows them before a command is sent, so both call these. Money amounts are ints,
// percentages floats where 1 is 100 %, relations 0 to 100 with 50 neutral.
//
// GameData inherits these; they read its "GameSystem" constants.
#pragma once

#include <array>

class GameData;
class InventoryBase;
class ItemBase;

class PriceFormulas
{
public:
    // 1 + (x / "IntervalForPriceIncrease" + 1) x P x (P / interval), P "PriceIncreaseEachInterval";
    // 1 for an amount or interval of 0 or less.
    float GetPriceIncreaseMult(float amount) const;

    // Fall linearly from the "Max" constant at price 0 to the "Min" constant at
    // "MinSellPercentPrice", and stay at the "Min" constant above it.
    float GetSellPercent(float price) const;
    float GetRepairCostPercent(float price) const;
    float GetSalvageCostPercent(float price) const;
    float GetIdentifyCostPercent(float price) const;

    // 0 for no item or an item that is not magic.
    int GetItemIdentifyCost(const ItemBase* item) const;
    // Over the Main, Equipment and bag groups, skipping borrowed groups; 0 without an inventory.
    int GetInventoryIdentifyCost(const InventoryBase* inventory) const;
    int GetIdentifyAllCost(const InventoryBase* inventory) const { return GetInventoryIdentifyCost(inventory); }

    // Structure repair from current up to full; never below 0.
    int GetPointsValue(float full, float current) const;
    int GetTrainingCost(int points) const;
    int GetUntrainingCost(int points) const;
    int GetDonationValue(int level) const;
    int GetDonationAmount(int level) const { return GetDonationValue(level); }

    // Base + (level - 1) x per-level, the step only above level 1.
    int GetOrderNewItemCost(int level) const;
    int GetOrderNewGoodsItemCost(int level) const;
    int GetOrderNewCrewCost(int level) const;
    int GetSearchForItemPrice(int level) const;
    int GetSearchForEnemyPrice(int level) const;
    int GetMineralsPerFreighter(int level) const;
    int GetMoneyPerCruiseLiner(int level) const;
    int GetAlternativeWeight(int level) const;
    float GetPlanetKnowledgeValue(int level) const;
    // The step is taken at every level: level 0 costs one step less than level 1.
    int GetGamblePrice(int level) const;
    int GetGambleSmallWin(int level) const;
    int GetGambleBigWin(int level) const;

    // The item level is capped at the vendor's level plus "CustomOrderVendorLevelBoost".
    int GetCustomOrderCost(int itemLevel, int vendorLevel) const;

    // Scaled by the relation of the buyer's covenant toward the seller's: the enemy factor at 0, 1 at
    // 50, the ally factor at 100.
    int GetOrderBombCost(int level, float relation) const;
    int GetHireSpyCost(int level, float relation) const;
    int GetHireSpyEspionageCost(int level, float relation) const;
    int GetHireSpySabotageCost(int level, float relation) const;
    int GetHireSpyPositiveRumorCost(int level, float relation) const;
    int GetHireSpyNegativeRumorCost(int level, float relation) const;
    // One sharer's part of the gate price; 0 without sharers.
    float GetJumpGatePrice(int level, float relation, int sharers) const;
    // The toll the Game charges for a gate: the same price, split among `divisor` holders.
    float GetJumpGateCost(int level, float relation, int divisor) const
    {
        return GetJumpGatePrice(level, relation, divisor);
    }
    // Dearer the more the other side hates; unchanged from 50 up.
    int GetCeasefireCost(int level, float relation) const;

    // By RumorPlanning (0 for a kind outside it); dearer when not aimed from the target planet.
    int GetRumorCost(int planning, int level, bool atPlanet) const;
    int GetPropagandaCost(int planning, int level, bool atPlanet) const;
    int GetEspionageCost(int planning, int level, bool atPlanet) const;
    int GetSabotageCost(int planning, int level, bool atPlanet) const;

    // By CraftingType (0 outside it), with the item's level and magic modifier count and the number
    // of appropriate crafters in the covenant (held to the factor list's ends).
    int GetCraftingCost(int craftingType, int level, int modifiers, int crafters) const;
    int GetEnhanceCost(int value, int rarity) const;

protected:
    PriceFormulas() = default;

private:
    const GameData& Data() const;
    // x scaled by the price increase of x.
    float WithPriceIncrease(float x) const;
    float VendorPercent(float price, float minPercent, float maxPercent) const;
    int HireSpyCost(float wellCraftedCostPerLevel, float costMult, int level, float relation) const;
    int SpyOperationCost(const std::array<float, 3>& costPerLevel, float notAtPlanetMult, int planning,
                         int level, bool atPlanet) const;
};
