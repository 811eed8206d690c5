// What monsters and chests drop: money, crafting items and the other drop chances, magic chances and
// bonus chests.
#pragma once

#include <string>

class GameSystemReader;

struct LootConstants
{
    // Loot, money and crafting items.
    float MoneyChance = 0.0f;
    float CraftingItemChance = 0.0f;
    float GuardItemChance = 0.0f;
    float TechnologyChance = 0.0f;
    float FoodItemChance = 0.0f;
    float MinMoneyBase = 0.0f;
    float MaxMoneyBase = 0.0f;
    float MinMoneyPerLevel = 0.0f;
    float MaxMoneyPerLevel = 0.0f;
    float MinCraftingItemBase = 0.0f;
    float MaxCraftingItemBase = 0.0f;
    float MinCraftingItemPerLevel = 0.0f;
    float MaxCraftingItemPerLevel = 0.0f;
    float MagicChancePerXpMult = 0.0f;
    int MaxMoney = 0;
    int CopperToSilverConversion = 0;
    int SilverToGoldConversion = 0;
    int MaxMagicChancePerCraftingItem = 0;
    int MagicChancePerItemRarity = 0;
    int BonusChestGoodDepth = 0;
    int BonusChestGreatDepth = 0;
    int RewardChestLevelBonus = 0;
    std::string BonusChestNormalName;
    std::string BonusChestDecentName;
    std::string BonusChestGoodName;
    std::string BonusChestGreatName;

    void Read(const GameSystemReader& reader);
};
