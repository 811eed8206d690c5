// How items are valued, worn and kept: price growth and armour values, time on the ground, durability,
// curses and special materials, ego items, item options and magic find, inventory layout.
#pragma once

class GameSystemReader;

struct ItemConstants
{
    // Item values and armour.
    float IntervalForPriceIncrease = 0.0f;
    float PriceIncreaseEachInterval = 0.0f;
    float ArmorValueMultCloth = 0.0f;
    float ArmorValueMultLeather = 0.0f;
    float ArmorValueMultMail = 0.0f;
    float ArmorValueMultPlate = 0.0f;

    // Items on the ground.
    float BaseItemTimeOnGround = 0.0f;
    float ItemTimeOnGroundMultInTown = 0.0f;

    // Durability, curses and special materials.
    float InitDurabilityMin = 0.0f;
    float InitDurabilityMax = 0.0f;
    float CursedItemRequirementsMult = 0.0f;
    float EgoDamageMult = 0.0f;
    float EgoArmorMult = 0.0f;
    float EgoDefenseMult = 0.0f;
    float CrystalDamageMult = 0.0f;
    float CrystalArmorMult = 0.0f;
    float ObsidianDamageMult = 0.0f;
    float ObsidianArmorMult = 0.0f;
    float StatueHitDurabilityMult = 0.0f;
    float RepairLevelUpChance = 0.0f;

    // Ego items.
    float MinEgoLevelChance = 0.0f;
    float EgoChanceMult = 0.0f;
    float HappyEgoChanceMult = 0.0f;
    float MadEgoChanceMult = 0.0f;
    bool DisplayEgoText = false;

    // Item options and magic find.
    float MaxInternalMagicFind = 0.0f;
    float InternalMagicFindCraftingIncrease = 0.0f;
    float InternalMagicFindModifierPowerMult = 0.0f;
    float InternalMagicFindAboveLevelChanceMult = 0.0f;
    float InternalMagicFindDurabilityIncreaseMult = 0.0f;
    float ItemIdentifyExtraModifierChance = 0.0f;
    bool AllowDuplicateMagicModifierTypes = false;
    bool UsingItemPrefixSuffix = false;
    bool UsingSetStatusEffects = false;

    // Inventory and stashes.
    int BookshelfSize = 0;
    int InventorySize = 0;
    int InventoryPowerupsStart = 0;
    int InventoryNumPowerups = 0;
    int InventoryKeysStart = 0;
    int InventoryNumKeys = 0;
    int InventoryTempSlot = 0;
    bool UsePersonalStashes = false;

    void Read(const GameSystemReader& reader);
};
