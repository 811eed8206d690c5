/*
 * Copies the loot settings from the game system data into the struct, one key for each member.
 * Each key is spelled like its member, and no value is computed from another.
 */
#include "gamedata/constants/LootConstants.h"

#include "gamedata/GameSystemReader.h"

void LootConstants::Read(const GameSystemReader& reader)
{
    // Loot, money and crafting items.
    MoneyChance = reader.Float("MoneyChance");
    // The string is the link to the data: renaming the member leaves the lookup as it is, while
    // changing the string asks for another key.
    CraftingItemChance = reader.Float("CraftingItemChance");
    GuardItemChance = reader.Float("GuardItemChance");
    TechnologyChance = reader.Float("TechnologyChance");
    FoodItemChance = reader.Float("FoodItemChance");
    MinMoneyBase = reader.Float("MinMoneyBase");
    MaxMoneyBase = reader.Float("MaxMoneyBase");
    // The base and per-level parts stay separate; no level is known here, so combining them is
    // left to the code that uses them.
    MinMoneyPerLevel = reader.Float("MinMoneyPerLevel");
    MaxMoneyPerLevel = reader.Float("MaxMoneyPerLevel");
    MinCraftingItemBase = reader.Float("MinCraftingItemBase");
    MaxCraftingItemBase = reader.Float("MaxCraftingItemBase");
    MinCraftingItemPerLevel = reader.Float("MinCraftingItemPerLevel");
    MaxCraftingItemPerLevel = reader.Float("MaxCraftingItemPerLevel");
    MagicChancePerXpMult = reader.Float("MagicChancePerXpMult");
    MaxMoney = reader.Int("MaxMoney");
    CopperToSilverConversion = reader.Int("CopperToSilverConversion");
    SilverToGoldConversion = reader.Int("SilverToGoldConversion");
    MaxMagicChancePerCraftingItem = reader.Int("MaxMagicChancePerCraftingItem");
    MagicChancePerItemRarity = reader.Int("MagicChancePerItemRarity");
    BonusChestGoodDepth = reader.Int("BonusChestGoodDepth");
    BonusChestGreatDepth = reader.Int("BonusChestGreatDepth");
    RewardChestLevelBonus = reader.Int("RewardChestLevelBonus");
    // The chest names are kept as text in the struct's own strings and are not looked up here.
    BonusChestNormalName = reader.Text("BonusChestNormalName");
    BonusChestDecentName = reader.Text("BonusChestDecentName");
    BonusChestGoodName = reader.Text("BonusChestGoodName");
    BonusChestGreatName = reader.Text("BonusChestGreatName");
}
