#include "gamedata/constants/ItemConstants.h"

#include "gamedata/GameSystemReader.h"

void ItemConstants::Read(const GameSystemReader& reader)
{
    // Item values and armour.
    IntervalForPriceIncrease = reader.Float("IntervalForPriceIncrease");
    PriceIncreaseEachInterval = reader.Float("PriceIncreaseEachInterval");
    ArmorValueMultCloth = reader.Float("ArmorValueMultCloth");
    ArmorValueMultLeather = reader.Float("ArmorValueMultLeather");
    ArmorValueMultMail = reader.Float("ArmorValueMultMail");
    ArmorValueMultPlate = reader.Float("ArmorValueMultPlate");

    // Items on the ground.
    BaseItemTimeOnGround = reader.Float("BaseItemTimeOnGround");
    ItemTimeOnGroundMultInTown = reader.Float("ItemTimeOnGroundMultInTown");

    // Durability, curses and special materials.
    InitDurabilityMin = reader.Float("InitDurabilityMin");
    InitDurabilityMax = reader.Float("InitDurabilityMax");
    CursedItemRequirementsMult = reader.Float("CursedItemRequirementsMult");
    EgoDamageMult = reader.Float("EgoDamageMult");
    EgoArmorMult = reader.Float("EgoArmorMult");
    EgoDefenseMult = reader.Float("EgoDefenseMult");
    CrystalDamageMult = reader.Float("CrystalDamageMult");
    CrystalArmorMult = reader.Float("CrystalArmorMult");
    ObsidianDamageMult = reader.Float("ObsidianDamageMult");
    ObsidianArmorMult = reader.Float("ObsidianArmorMult");
    StatueHitDurabilityMult = reader.Float("StatueHitDurabilityMult");
    RepairLevelUpChance = reader.Float("RepairLevelUpChance");

    // Ego items.
    MinEgoLevelChance = reader.Float("MinEgoLevelChance");
    EgoChanceMult = reader.Float("EgoChanceMult");
    HappyEgoChanceMult = reader.Float("HappyEgoChanceMult");
    MadEgoChanceMult = reader.Float("MadEgoChanceMult");
    DisplayEgoText = reader.Flag("DisplayEgoText");

    // Item options and magic find.
    MaxInternalMagicFind = reader.Float("MaxInternalMagicFind");
    InternalMagicFindCraftingIncrease = reader.Float("InternalMagicFindCraftingIncrease");
    InternalMagicFindModifierPowerMult = reader.Float("InternalMagicFindModifierPowerMult");
    InternalMagicFindAboveLevelChanceMult = reader.Float("InternalMagicFindAboveLevelChanceMult");
    InternalMagicFindDurabilityIncreaseMult = reader.Float("InternalMagicFindDurabilityIncreaseMult");
    ItemIdentifyExtraModifierChance = reader.Float("ItemIdentifyExtraModifierChance");
    AllowDuplicateMagicModifierTypes = reader.Flag("AllowDuplicateMagicModifierTypes");
    UsingItemPrefixSuffix = reader.Flag("UsingItemPrefixSuffix");
    UsingSetStatusEffects = reader.Flag("UsingSetStatusEffects");

    // Inventory and stashes.
    BookshelfSize = reader.Count("BookshelfSize", GameSystemReader::kMaxCount);
    InventorySize = reader.Count("InventorySize", GameSystemReader::kMaxCount);
    InventoryPowerupsStart = reader.Int("InventoryPowerupsStart");
    InventoryNumPowerups = reader.Count("InventoryNumPowerups", GameSystemReader::kMaxCount);
    InventoryKeysStart = reader.Int("InventoryKeysStart");
    InventoryNumKeys = reader.Count("InventoryNumKeys", GameSystemReader::kMaxCount);
    InventoryTempSlot = reader.Int("InventoryTempSlot");
    UsePersonalStashes = reader.Flag("UsePersonalStashes");
}
