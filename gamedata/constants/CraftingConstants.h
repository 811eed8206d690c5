// What crafters and vendors charge for work on items, the item services' chances and factors, and
// the profession factors of NPCs with support jobs.
#pragma once

#include <array>
#include <vector>

class GameSystemReader;

struct CraftingConstants
{
    static constexpr int kCraftingTypes = 8; // RepairArmor to RandomizeNumbers

    // "Crafting" + crafting type + suffix.
    std::array<float, kCraftingTypes> CraftingBaseCost{};
    std::array<float, kCraftingTypes> CraftingPerLevelCost{};
    std::array<float, kCraftingTypes> CraftingPerModifierCost{};
    std::array<float, kCraftingTypes> CraftingCostInflation{};

    // Profession factors, one per number of members holding the job (index 0: none).
    std::vector<float> CraftingAppropriateCrafterMult;
    std::vector<float> FoodPreparerMult;
    std::vector<float> EntertainerHappinessMult;
    std::vector<float> DiplomatPositiveDiplomacyMult;
    std::vector<float> DiplomatNegativeDiplomacyMult;
    std::vector<float> GuardTrainerGuardHealthMult;
    std::vector<float> SpyNpcMult;
    std::vector<float> IdentifyItemNpcMult;
    std::vector<float> TrackingNpcMult;
    std::vector<int> SalvagerMagicChance;

    // Item services.
    float ReducePowerLoadMinMult = 0.0f;
    float ReducePowerLoadChanceMult = 0.0f;
    float ReducePowerLoadMinReduceMult = 0.0f;
    float ReducePowerLoadMaxReduceMult = 0.0f;
    float ReducePowerLoadCostMult = 0.0f;
    float ReducePowerLoadDamageChance = 0.0f;
    float EnhanceItemChanceMult = 0.0f;
    float EnhanceItemDamageChance = 0.0f;
    float EnhanceItemCostMultPerRarity = 0.0f;
    float IncreaseDurabilityMaxMult = 0.0f;
    float IncreaseDurabilityChanceMult = 0.0f;
    float IncreaseDurabilityMinIncreaseMult = 0.0f;
    float IncreaseDurabilityMaxIncreaseMult = 0.0f;
    float IncreaseDurabilityMinDamageMult = 0.0f;
    float IncreaseDurabilityMaxDamageMult = 0.0f;
    float IncreaseDurabilityCostMult = 0.0f;
    float IncreaseDurabilityDamageChance = 0.0f;
    float CustomOrderCostBase = 0.0f;
    float CustomOrderCostPerLevel = 0.0f;
    float OrderNewItemBaseCost = 0.0f;
    float OrderNewItemPerLevelCost = 0.0f;
    float OrderNewGoodsItemBaseCost = 0.0f;
    float OrderNewGoodsItemPerLevelCost = 0.0f;
    float OrderNewCrewBaseCost = 0.0f;
    float OrderNewCrewPerLevelCost = 0.0f;
    int ReducePowerLoadMin = 0;
    int CustomOrderVendorLevelBoost = 0;

    void Read(const GameSystemReader& reader);
};
