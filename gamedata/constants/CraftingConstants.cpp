/*
 * Loads crafting prices, profession factors and the settings of the item services. The prices come
 * as families with one entry per crafting type, the profession factors as lists, and the rest as
 * single values under keys spelled like their fields. Nothing is calculated here: costs and
 * chances are put together by the code that reads the struct.
 */
#include "gamedata/constants/CraftingConstants.h"

#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void CraftingConstants::Read(const GameSystemReader& reader)
{
    // One name list serves all four tables, so the same index picks the base, per-level,
    // per-modifier and inflation value of one crafting type.
    const EnumNameView types = GameEnumNames(GameEnum::CraftingType);
    // The type name goes between prefix and suffix: RepairArmor is looked up as
    // "CraftingRepairArmorBaseCost".
    reader.FloatFamily(CraftingBaseCost, "Crafting", types, "BaseCost");
    reader.FloatFamily(CraftingPerLevelCost, "Crafting", types, "PerLevelCost");
    reader.FloatFamily(CraftingPerModifierCost, "Crafting", types, "PerModifierCost");
    reader.FloatFamily(CraftingCostInflation, "Crafting", types, "CostInflation");

    // Despite its prefix this isn't part of the "Crafting" families but a list under one key. The
    // lists have no length fixed in the header, unlike the arrays above, so a member count used as
    // an index must be checked against size().
    CraftingAppropriateCrafterMult = reader.Floats("CraftingAppropriateCrafterMult");
    FoodPreparerMult = reader.Floats("FoodPreparerMult");
    EntertainerHappinessMult = reader.Floats("EntertainerHappinessMult");
    DiplomatPositiveDiplomacyMult = reader.Floats("DiplomatPositiveDiplomacyMult");
    DiplomatNegativeDiplomacyMult = reader.Floats("DiplomatNegativeDiplomacyMult");
    GuardTrainerGuardHealthMult = reader.Floats("GuardTrainerGuardHealthMult");
    SpyNpcMult = reader.Floats("SpyNpcMult");
    IdentifyItemNpcMult = reader.Floats("IdentifyItemNpcMult");
    TrackingNpcMult = reader.Floats("TrackingNpcMult");
    // Whole numbers, so Ints is used and not Floats as for the other professions.
    SalvagerMagicChance = reader.Ints("SalvagerMagicChance");

    ReducePowerLoadMinMult = reader.Float("ReducePowerLoadMinMult");
    ReducePowerLoadChanceMult = reader.Float("ReducePowerLoadChanceMult");
    ReducePowerLoadMinReduceMult = reader.Float("ReducePowerLoadMinReduceMult");
    ReducePowerLoadMaxReduceMult = reader.Float("ReducePowerLoadMaxReduceMult");
    ReducePowerLoadCostMult = reader.Float("ReducePowerLoadCostMult");
    ReducePowerLoadDamageChance = reader.Float("ReducePowerLoadDamageChance");
    EnhanceItemChanceMult = reader.Float("EnhanceItemChanceMult");
    EnhanceItemDamageChance = reader.Float("EnhanceItemDamageChance");
    EnhanceItemCostMultPerRarity = reader.Float("EnhanceItemCostMultPerRarity");
    // Limits, chances, ranges and cost factors are separate keys; Read doesn't check that a
    // minimum is below its maximum.
    IncreaseDurabilityMaxMult = reader.Float("IncreaseDurabilityMaxMult");
    IncreaseDurabilityChanceMult = reader.Float("IncreaseDurabilityChanceMult");
    IncreaseDurabilityMinIncreaseMult = reader.Float("IncreaseDurabilityMinIncreaseMult");
    IncreaseDurabilityMaxIncreaseMult = reader.Float("IncreaseDurabilityMaxIncreaseMult");
    IncreaseDurabilityMinDamageMult = reader.Float("IncreaseDurabilityMinDamageMult");
    IncreaseDurabilityMaxDamageMult = reader.Float("IncreaseDurabilityMaxDamageMult");
    IncreaseDurabilityCostMult = reader.Float("IncreaseDurabilityCostMult");
    IncreaseDurabilityDamageChance = reader.Float("IncreaseDurabilityDamageChance");
    CustomOrderCostBase = reader.Float("CustomOrderCostBase");
    CustomOrderCostPerLevel = reader.Float("CustomOrderCostPerLevel");
    OrderNewItemBaseCost = reader.Float("OrderNewItemBaseCost");
    OrderNewItemPerLevelCost = reader.Float("OrderNewItemPerLevelCost");
    OrderNewGoodsItemBaseCost = reader.Float("OrderNewGoodsItemBaseCost");
    OrderNewGoodsItemPerLevelCost = reader.Float("OrderNewGoodsItemPerLevelCost");
    OrderNewCrewBaseCost = reader.Float("OrderNewCrewBaseCost");
    OrderNewCrewPerLevelCost = reader.Float("OrderNewCrewPerLevelCost");
    // An absolute whole number, held apart from the factor ReducePowerLoadMinMult.
    ReducePowerLoadMin = reader.Int("ReducePowerLoadMin");
    CustomOrderVendorLevelBoost = reader.Int("CustomOrderVendorLevelBoost");
}
