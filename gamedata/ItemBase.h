// The one record of an item, shared by the server's items and the client's mirrors: the definition
// read from its "Item" entry and the state that makes two items of one entry differ (seed, magic
// modifiers, rolled armour and damage, durability, place, stack).
//
// A new item is reset, bound to its entry (which reads it), given its magic modifiers, applied and
// rolled once (RollInstanceValues). A received item is rebuilt from its record the same way
// (gamedata/ItemBaseRecord.cpp), so both sides hold the same item from the same entry, seed and
// modifiers. The magic modifiers are in gamedata/ItemBaseModifiers.cpp.
//
// Members named like an "Item" key hold that key; the key lists below generate both the members and
// their reader.
#pragma once

#include "core/EnumNames.h"
#include "core/SafeClass.h"
#include "gamedata/StatArray.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CovenantBase;
class DatabaseEntry;
class DeltaRecord;
class EntityBase;
class GameBase;
class InventoryBase;
class MessageBuffer;
class MonsterArchetype;
class SkillBase;
class SkillDefinition;
class StatusEffectBase;

// One magic modifier an item carries: its "MagicModifier" entry (none after a bad load) and its
// quality in [0, 1).
struct AppliedModifier
{
    DatabaseEntry* Entry = nullptr; // not owned
    float Quality = 0.0f;

    bool operator==(const AppliedModifier& other) const = default;
};

// The values an item record carries besides its entry (gamedata/ItemBaseRecord.cpp).
struct ItemRecordValues
{
    uint32_t Seed = 0;
    bool Identified = false;
    std::vector<AppliedModifier> Modifiers; // the modifiers beyond the entry's own list
    int Armor = 0;
    int Defense = 0;
    int PowerLoad = 0;
    int MinDamage = 0; // physical
    int MaxDamage = 0;
    float SpellDamageMult = 0.0f;
    int StackCount = 1;
    DatabaseEntry* BoundEntry = nullptr;
    int Durability = 0;
    int MaxDurability = 0;
    bool Destroyed = false;
    float CrewHappiness = 0.0f;
    int EgoLevel = 0;
    bool SkillEngaged = false;
    float InternalMagicFind = 0.0f;
    bool CovenantProperty = false;
};

// clang-format off
// K(kind, member, default when the key is absent). Read in ItemBase::ReadDatabase with inheritance.
#define LIFESTONE_ITEM_TEXT_KEYS(K) \
    K(Text, TextureName, "") K(Text, DropSoundName, "") K(Text, Name, "") K(Text, Desc, "") \
    K(Text, QualityName, "") K(Text, RandomNameFile, "") K(Text, RareRandomNameFile, "") \
    K(Text, StatusEffect, "") K(Text, TextFile, "") K(Text, UseEffectName, "") K(Text, UseSoundName, "") \
    K(Text, DisappearSoundName, "") K(Text, OnUseSkill, "") K(Text, OnHitSkill, "") K(Text, OnBlockSkill, "") \
    K(Text, WhenHitSkill, "") K(Text, PassiveSkill, "") K(Text, PickupText, "") K(Text, UseText, "") \
    K(Text, QuestName, "") K(Text, BasicTypeName, "") K(Text, MonsterSpawnArchetype, "") \
    K(Text, MonsterSpawnAnnounce, "")

#define LIFESTONE_ITEM_INT_KEYS(K) \
    K(Int, ItemLevel, 0) K(Int, Size, 0) K(Int, MaxModifiers, 0) K(Int, MaxStack, 1) K(Int, ForcedItemSlot, 0) \
    K(Int, ZombieKnowledge, 0) K(Int, PoisonsInfectedStage, 0) K(Int, TechVersion, 0) \
    K(Int, ExclusiveItemGroup, 0) K(Int, TightGroupIndex, 0) K(Int, FoodGain, 0) K(Int, MinDropAmount, 0) \
    K(Int, MaxDropAmount, 0) K(Int, XpReward, 0)

#define LIFESTONE_ITEM_FLOAT_KEYS(K) \
    K(Float, Speed, 0.0f) K(Float, ModifierLevelRequirement, 0.0f) K(Float, HealthGainPercent, 0.0f) \
    K(Float, ArmorPlatingGainPercent, 0.0f) K(Float, ShieldsGainPercent, 0.0f) K(Float, PowerGainPercent, 0.0f) \
    K(Float, ZombieInfectionHealChance, 0.0f) K(Float, HealChance, 0.0f) K(Float, UseEffectTime, 0.0f) \
    K(Float, ItemTimerTime, 0.0f) K(Float, ValueMult, 1.0f) K(Float, DamageChanceOnHit, 0.0f) \
    K(Float, DamageChanceOnSpell, 0.0f) K(Float, DamageChanceOnHardMiss, 0.0f) \
    K(Float, DamageChanceWhenHit, 0.0f) K(Float, DamageChanceWhenSpecialHit, 0.0f) \
    K(Float, DamageChanceOnUse, 0.0f) K(Float, DamageChanceOnThink, 0.0f) K(Float, SpawnChance, 0.0f) \
    K(Float, TimeOnGround, 0.0f) K(Float, BaseValue, 0.0f) K(Float, BaseValuePerLevel, 0.0f) \
    K(Float, BaseValuePerEgoLevel, 0.0f) K(Float, RandomHalfSpread, 0.0f) K(Float, InstallTimeMin, 0.0f) \
    K(Float, InstallTimeMax, 0.0f) K(Float, InstallStatReductionMult, 0.0f) \
    K(Float, OnHitSkillChanceMult, 0.0f) K(Float, MonsterSpawnChance, 0.0f) \
    K(Float, GiftReputationChange, 0.0f) K(Float, GiftHappinessChange, 0.0f)

// ModifiersAllowed, CanSpawnOnVendor (and MaxStack and ValueMult above) keep their reset value when
// absent, so an entry need not switch on what every ordinary item has.
#define LIFESTONE_ITEM_FLAG_KEYS(K) \
    K(Flag, CanBeUsed, false) K(Flag, MightBeAbleToUse, false) K(Flag, InfiniteUses, false) \
    K(Flag, MustBeEquippedToUse, false) K(Flag, UsedAutomatically, false) K(Flag, StatusEffectUseLevel, false) \
    K(Flag, IgnoreLevelRequirement, false) K(Flag, TeleportHome, false) K(Flag, AlwaysMagic, false) \
    K(Flag, ModifiersAllowed, true) K(Flag, RestrictedMagicRequirements, false) K(Flag, NoDrop, false) \
    K(Flag, NoStash, false) K(Flag, NoTrade, false) K(Flag, NoBuy, false) K(Flag, NoSell, false) \
    K(Flag, CanForceUse, false) K(Flag, AlwaysIdentified, false) K(Flag, NeedToIdentify, false) \
    K(Flag, CanSpawnOnVendor, true) K(Flag, UseOnPickup, false) K(Flag, UseStatChanges, false) \
    K(Flag, Gem, false) K(Flag, RandomDirection, false) K(Flag, Disappear, false) K(Flag, FadeOnPickup, false) \
    K(Flag, OnlySpawnFromKills, false) K(Flag, PerLevelCost, false) K(Flag, OnlyUseBaseValue, false) \
    K(Flag, StartQuestOnDrop, false) K(Flag, CanBeThrown, false) K(Flag, CanBeFilled, false) \
    K(Flag, BuyWithCrystals, false) K(Flag, SomeSetAttributes, false) K(Flag, ShowTechVersionOnIcon, false) \
    K(Flag, AutoTarget, false) K(Flag, AutoTargetMissiles, false) K(Flag, AutoTargetSkipProjectiles, false) \
    K(Flag, ShowLevel, false) K(Flag, ShowEgoLevel, false) K(Flag, SetEgoLevel, false) K(Flag, Weapon, false) \
    K(Flag, Crew, false) K(Flag, Drone, false) K(Flag, Beacon, false) K(Flag, CanBeCombined, false) \
    K(Flag, EscapePod, false) K(Flag, CanUseInEscapePod, false) K(Flag, HasFighterBay, false) \
    K(Flag, HideQuality, false) K(Flag, IgnoreForDpsPrint, false) K(Flag, FitsIntoSocket, false) \
    K(Flag, GiftIgnoreLevel, false) K(Flag, CantBeRepaired, false)

#define LIFESTONE_ITEM_KEYS(K) \
    LIFESTONE_ITEM_TEXT_KEYS(K) LIFESTONE_ITEM_INT_KEYS(K) LIFESTONE_ITEM_FLOAT_KEYS(K) LIFESTONE_ITEM_FLAG_KEYS(K)
// clang-format on

namespace itemkind
{
using Text = std::string;
using Int = int;
using Float = float;
using Flag = bool;
} // namespace itemkind

class ItemBase : public SafeClass
{
public:
    static constexpr int kStats = 207;         // the CharacterStat values "BaseStrength" to "TempPetDamage"
    static constexpr int kDynamicStats = kDynamicCharacterStatCount;
    static constexpr int kCovenantMults = 34;  // CovenantMultiplier
    static constexpr int kDamageTypes = kDamageTypeCount;
    static constexpr int kAllDamageTypes = 8;  // GetMinDamage and GetMaxDamage: the sum of the seven
    static constexpr int kAttackSounds = 14;   // AttackSoundType
    static constexpr int kAttributes = 6;      // Strength to Captain
    static constexpr int kNoGroup = 37;        // Group of an item in no inventory
    static constexpr int kDoorStackCount = 1000000000; // doors and guards never run out
    static constexpr int kItemReplicatedKind = 2;
    // Player flags: items and crew are lost for good when broken; the challenge modes that limit what
    // a player may use.
    static constexpr int kFlagLostForGood = 65;
    static constexpr int kFlagOnlyCursedItems = 67;
    static constexpr int kFlagOnlySetItems = 77;
    static constexpr int kFlagNoCrew = 82;

    ItemBase();
    ~ItemBase() override;
    ItemBase(const ItemBase&) = delete;
    ItemBase& operator=(const ItemBase&) = delete;

    // Virtual operations in slot order after the SimpleData queries.
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the "Item" entry (none: nothing happens); see gamedata/ItemBase.cpp for the order.
    virtual void ReadDatabase(DatabaseEntry* entry);
    virtual bool HasUseAction() const;
    virtual float GetPriceRate() const { return 1.0f; }
    // Rolls a new item's armour, defense, power load, physical damage, durability and spell damage.
    virtual void RollInstanceValues();
    virtual GameBase* GetGame() const = 0;
    virtual bool IsServerItem() const { return true; }
    // True for the server's Item class itself and what derives from it (ItemCast asks it in place of
    // walking the type tree).
    virtual bool IsGameItem() const { return false; }
    virtual void TickInstall(float dt);
    virtual void TickOwned(float dt, EntityBase* owner);
    virtual float GetSkillReuseFraction() const { return 0.0f; }
    virtual SkillDefinition* GetSkill() const { return nullptr; }
    virtual SkillBase* GetSkillInstance() const { return nullptr; }
    virtual void StartInstall(EntityBase* sentient);
    virtual void StopInstall() { Installing = false; }
    virtual float GetSkillDps() const { return 0.0f; }
    virtual bool GrantsBoardEnemy() const { return false; }
    virtual bool IsSkillEngaged() const { return false; }
    virtual void SetSkillEngaged(bool engaged) { (void)engaged; }
    // Returns every field to its empty value.
    virtual void Reset();

    void DeleteUseEffects();

    // Predicates (no side effects).
    bool IsUsable() const;
    // Usable now: never while the owner's item timer for it runs (timerRemaining above 0).
    bool CanBeActivated(float timerRemaining) const;
    bool IsInContainerGroup() const;
    bool IsEquippableType() const;
    bool IsInBagGroup() const;
    bool EquipsWhenUsed() const;
    bool IsBagInBagGroup() const;
    bool IsIdentified() const;
    bool NeedsIdentification() const;
    bool IsWeapon() const;
    bool IsBodyArmor() const;
    static bool IsSpecialRarity(int rarity);
    bool IsSpecialRarity() const { return IsSpecialRarity(Rarity); }
    // True when the item carries magic modifiers.
    bool IsMagic() const { return PrefixCount + SuffixCount > 0; }
    // Whether the item fits an ItemSlotType.
    bool FitsSlotType(int slotType) const;
    // The ItemSlotType of a slot of an inventory group.
    static int SlotTypeOfGroupSlot(int slot, int group);
    static int ItemAttributeFromName(const std::string& name);

    // Derived values; ints truncate toward zero and saturate.
    int GetArmor() const;
    int GetDefense() const;
    int GetMaxShields() const;
    int GetMaxPowerLoad() const;
    int GetMaxPower() const;
    // By DamageType; kAllDamageTypes gives the sum of the seven.
    int GetMinDamage(int damageType) const;
    int GetMaxDamage(int damageType) const;
    float GetDps(bool withSkill) const;
    int GetMaxDurability() const;

    // The entry whose "Name" a special item shows as its base name: up the "Base" chain by rarity.
    static DatabaseEntry* FindBaseItemEntry(DatabaseEntry* entry, int rarity, bool followQuality = false);

    // Requirements, placement and durability (gamedata/ItemBaseRequirements.cpp).
    // Attribute i (0 Strength to 5 Captain): an item that lowers it by n requires n + 1 of it.
    int GetStatRequirement(int attribute) const;
    bool CanBeUsedBy(const EntityBase* character, bool allowUnidentified, bool skipRequirements) const;
    // Whether the rule of one of the challenge-mode player flags (67, 77, 82) keeps the character from the item.
    bool IsForbiddenByPlayerFlag(const EntityBase* character, int flag) const;
    bool AllowsClass(const DatabaseEntry* classEntry) const;
    // container: the entity a Loot group shows, or none.
    bool CanBePlacedInSlot(const EntityBase* character, int slot, int slotType, int group,
                           const EntityBase* container) const;
    bool ConflictsWithEquippedGroup(int group, const InventoryBase* inventory) const;
    bool IsUseFromInventory() const { return CanBeUsed && !UseOnPickup; }
    bool HasKeyName(const std::string& name) const;
    bool HasKeyNames() const { return !KeyNames.empty(); }
    bool IsUndroppable() const { return IsSkillEngaged() || NoDrop; }
    // Unbreakable items and armour plating are never damaged, low or broken here.
    bool HasDurability() const;
    bool IsBroken() const;
    bool IsDamaged() const;
    bool IsDurabilityLow() const;
    bool IsRepairable() const { return !Crystal && !Obsidian && !CantBeRepaired; }
    void AddMaxDurability(int delta);
    void SetStackCount(int count);
    bool IsStacked() const { return MaxStack > 1 && StackCount > 1; }
    void SetOwnerEntity(EntityBase* entity);
    void AddInternalMagicFind(float amount);
    // Install timer.
    float GetInstallTime(const EntityBase* character) const;
    bool IsInstalling() const;
    // Crew.
    bool IsCrewUnhappy() const;
    bool IsCrewLeaving() const;
    void SetupCrewDurability(int level);
    // Tooltip markers "^f001^c061" (start) and "^c145^f002" (end), once per time value is in the
    // list the flags choose: HighlightStats (with statKind never for Armor), HighlightDynamicStats or
    // HighlightItemAttributes.
    void HighlightStart(int value, std::string& text, bool statKind, bool dynamicKind, bool anyStatKind) const;
    void HighlightEnd(int value, std::string& text, bool statKind, bool dynamicKind, bool anyStatKind) const;
    // Items that level with use: whether their rolled value lags the entry's at their level.
    bool IsMaxDamageBehind() const;
    bool IsDefenseBehind() const;
    bool IsArmorBehind() const;
    static int PackHighLow16(int high, int low);
    static std::pair<int, int> UnpackHighLow16(int value); // (low, high)
    static int GetIntAt(const std::vector<int>& list, int index);

    // Names, values and prices (gamedata/ItemBaseValue.cpp).
    std::string GetDisplayName(bool full, bool colored);
    bool HasRandomName() const;
    const std::string& GetRandomName();
    std::string GetBasicTypeName() const;
    // Fills CachedValue.
    void ComputeValue() const;
    float GetBaseValueFormula(float dps, float armor, float defense) const;
    // The money value; with timesStack a stack counts every piece. Saturates.
    int GetValue(bool timesStack) const;
    int GetSellValue() const;
    int GetRepairCost() const;
    int GetCrewBaseCost() const;
    int GetGamblePrice() const;
    int GetReducePowerLoadCost() const;
    int GetIncreaseDurabilityCost() const;
    int GetEnhanceCost() const;
    bool IsGuardItem() const { return BoundEntry && BoundArchetype; }
    int GetGuardLevel(int fallback) const;
    int GetGuardTax() const;
    bool IsBetterThan(const EntityBase* character, const ItemBase* other, bool preferValue) const;
    bool IsBetterThanEquipped(const EntityBase* character) const;
    bool SameCompareGroup(const ItemBase* other) const;
    // The comparison's name for it: both share a "CompareBase", or related entries share a tight group.
    bool IsComparableTo(const ItemBase* other) const { return SameCompareGroup(other); }
    float GetTimeOnGround(int level) const;
    int RollDropAmount() const;
    int GetModifierLevelOfType(const DatabaseEntry* typeEntry) const;
    int GetSetBonusCount(const StatusEffectBase* effect) const;

    // The full description of item for viewer, appended to out (gamedata/ItemBaseTooltip.cpp). A
    // viewer without stats or an inventory (a character on the server) gets nothing. craftingType is
    // a CraftingType, 9 for none.
    static void GetTooltip(ItemBase* item, const EntityBase* viewer, const CovenantBase* covenant, bool forSale,
                           bool gamble, bool repurchase, bool vendorOpen, bool inspectOnly, bool tomeKnown,
                           bool actionsBlocked, bool showSellValue, bool showHints, bool goldName,
                           bool fullValueAsSell, bool showReducePowerLoadCost, bool showIncreaseDurabilityCost,
                           bool showCustomOrderCost, bool showEnhanceCost, int craftingType, int craftingRarity,
                           std::string& out);

    // Magic modifiers (gamedata/ItemBaseModifiers.cpp).
    static float ReadBasePerLevel(const DatabaseEntry* entry, const std::string& key, int level,
                                  float baseDefault, float perLevelDefault);
    static float QualityScale(float value, float quality);
    static int QualityScaleInt(int value, float quality);
    // Below 0 (and NaN) gives 0, from 1 on the largest float below 1.
    static float ClampQuality(float quality);
    float RollModifierQuality(float magicFind) const;
    bool MagicRequirementAllowed(int requirement) const;
    bool ModifierFitsRequirement(const DatabaseEntry* modifier) const;
    static bool IsDurabilityModifier(const DatabaseEntry* modifier);
    bool AllowsDuplicate(const DatabaseEntry* modifier) const;
    bool CanTakeMagicModifier(DatabaseEntry* modifier, bool forced) const;
    // A quality below 0 asks for a rolled one. Adding does not apply: run ApplyMagicModifiers after.
    bool AddMagicModifier(DatabaseEntry* modifier, float quality, bool forced);
    void RemoveMagicModifier(int index);
    int FindModifierIndex(const DatabaseEntry* modifier, float quality) const;
    DatabaseEntry* FindRequiredModifierForLevel(int level) const;
    void ApplyMagicModifiers();
    void ApplyMagicModifier(int index, bool isLast, bool raiseEgoLevel);
    void UpdateRarityFromModifiers();
    // The names in the entry's own "MagicModifier" list.
    int CountEntryModifierNames() const;

    // The item record (gamedata/ItemBaseRecord.cpp). byName selects the file mode (entries by name,
    // byte-aligned); otherwise entries go by database id. The record's delta mode follows the buffer's.
    // The first saved-file version whose item records carry the covenant-property mark (files only).
    static constexpr int kFirstVersionWithCovenantProperty = 206;
    void Write(MessageBuffer& buffer, bool byName) const;
    // False when the record is damaged or names no item entry: the item is then left as it was, and
    // the error is logged (a file reader must refuse the file and never save over it).
    bool Read(MessageBuffer& buffer, bool byName, int fileVersion, bool forceRebuild);
    bool HasStreamedStateChanged(const ItemRecordValues& read) const;
    void RebuildFromStream(DatabaseEntry* entry, const ItemRecordValues& read);
    static void CopyItemState(const ItemBase* source, ItemBase* target);
    static void CopyRolledValues(const ItemBase* source, ItemBase* target);
    int RollIntSpread(int value) const;
    float RollFloatSpread(float value, float minimum) const;
    bool HasFixedModifiers() const;
    // The baseline record of the Item replicated kind from the item's game; none without one.
    const DeltaRecord* GetReplicationBaseline() const;
    // The modifiers the record carries: those beyond the entry's own list.
    int CountRecordModifiers() const;
    void SetBoundEntry(DatabaseEntry* entry);

    // Definition keys (see the lists above).
#define LIFESTONE_ITEM_MEMBER(kind, member, value) itemkind::kind member = value;
    LIFESTONE_ITEM_KEYS(LIFESTONE_ITEM_MEMBER)
#undef LIFESTONE_ITEM_MEMBER

    // Definition values that need more than a plain key.
    std::array<float, 3> Color{};                       // "Color": three numbers
    std::array<std::string, kAttackSounds> AttackSounds; // "AttackSound" + AttackSoundType name
    std::vector<std::string> KeyNames;                  // "KeyName"
    int ItemType = ItemType::Other;                     // "ItemType"
    int ItemRequirement = ItemRequirement::None;        // "ItemRequirement"
    int DurabilityTiedToStat = CharacterStat::None;     // "DurabilityTiedToStat"
    int ItemTimer = 0;                                  // "ItemTimer", an ItemTimer value
    DatabaseEntry* Set = nullptr;                       // "Set"
    int PartialBonusCount = 0;                          // of the set's entry
    int PartialBonusCount2 = 0;
    int SetItemCount = 0;
    DatabaseEntry* NextItemInCycle = nullptr;
    DatabaseEntry* Covenant = nullptr;                  // a Covenant entry
    DatabaseEntry* CompareBase = nullptr;
    DatabaseEntry* RequiredMagicModifierType = nullptr;
    std::vector<int> MagicRequirements;                 // "MagicRequirement": MagicRequirement values
    std::vector<int> HighlightStats;                    // "HighlightStat": CharacterStat values
    std::vector<int> HighlightDynamicStats;             // "HighlightDynamicStat"
    std::vector<int> HighlightItemAttributes;           // "HighlightItemAttribute": ItemAttribute values
    std::vector<DatabaseEntry*> RequiredClasses;        // "RequiredClass" entries; empty: every class

    // Derived texts.
    std::string BaseName;
    std::string RandomName;
    std::string PrefixName;
    std::string SuffixName;

    // Levels and requirements.
    int MinLevel = 1;
    int EgoLevel = 0;
    std::array<int, kAttributes> StatRequirements{};
    int Rarity = ItemRarity::Normal;
    float RequirementsMult = 1.0f;

    // Use effects, owned; none when the entry names none.
    std::unique_ptr<StatusEffectBase> UseEffect;
    std::unique_ptr<StatusEffectBase> UseEffectPerLevel;
    std::unique_ptr<StatusEffectBase> SetPartialBonus;
    std::unique_ptr<StatusEffectBase> SetPartialBonus2;
    std::unique_ptr<StatusEffectBase> SetFullBonus;
    int MinHealthGain = 0;
    int MaxHealthGain = 0;
    int MinPowerGain = 0;
    int MaxPowerGain = 0;

    // Combat values: rolled or derived.
    int Armor = 0;
    int Defense = 0;
    int PowerLoad = 0;
    float SpellDamageMult = 0.0f;
    std::array<int, kDamageTypes> MinDamage{}; // by DamageType
    std::array<int, kDamageTypes> MaxDamage{};
    float WeaponSpeed = 0.0f; // fraction taken off "Speed"
    float DamageMult = 0.0f;
    float MinDamageMult = 0.0f;
    float MaxDamageMult = 0.0f;
    float ArmorMult = 0.0f;
    float DefenseMult = 0.0f;
    float MaxShieldsMult = 0.0f;
    float MaxPowerLoadMult = 0.0f;
    float MaxPowerMult = 0.0f;
    float DurabilityMult = 0.0f;
    float RangeMult = 0.0f;
    float PowerNeededMult = 0.0f;
    float ProjSpeedMult = 0.0f;

    // Magic.
    uint32_t Seed = 0; // 0 until drawn
    bool Identified = false;
    std::vector<AppliedModifier> MagicModifiers;
    int EntryModifierCount = 0; // the leading records that came from the entry's own list
    int PrefixCount = 0;
    int SuffixCount = 0;
    StatArray StatChanges;        // flat bonuses by CharacterStat
    StatArray StatPercentChanges; // whole-percent bonuses
    std::vector<float> DynamicStatChanges; // by DynamicCharacterStat
    std::vector<float> DynamicStatMults;
    std::vector<float> CovenantMults; // by CovenantMultiplier; 1 is no change
    std::vector<MonsterArchetype*> EnemyTypes;
    std::vector<MonsterArchetype*> FriendTypes;
    float EnemyDamageMult = 0.0f;
    float FriendDamageMult = 0.0f;
    bool AllZombiesEnemy = false;
    float LifeStealPerHit = 0.0f;
    float LifeStealPerKill = 0.0f;
    float ArmorPlatingRepairPerKill = 0.0f;
    float ManaStealPerHit = 0.0f;
    float ManaStealPerHitTaken = 0.0f;
    float ManaStealPerKill = 0.0f;
    float ManaStealPerBlock = 0.0f;
    float OnHitSkillChance = 0.0f;
    float OnBlockSkillChance = 0.0f;
    float WhenHitSkillChance = 0.0f;
    int OnHitSkillLevel = 0;
    int OnBlockSkillLevel = 0;
    int WhenHitSkillLevel = 0;
    int SocketsAdded = 0;
    std::vector<DatabaseEntry*> MonsterEnhancements;
    bool Cursed = false;
    bool Ego = false;
    bool Crystal = false;
    bool Obsidian = false;
    bool Unbreakable = false;
    float InternalMagicFind = 0.0f;

    // Durability and crew.
    int Durability = 0;
    int MaxDurability = 0;
    bool Destroyed = false;
    bool HandedOut = false; // given to an NPC by the town's item distribution
    bool CovenantProperty = false; // bought for a covenant's house or stored by it
    float CrewHappiness = 0.0f;

    // Place, stack and value.
    int Group = kNoGroup; // InventoryGroupIndex
    int Slot = -1;
    SafePointer OwnerEntity; // the owner of the holding inventory
    int StackCount = 1;
    mutable int CachedValue = -1; // -1: not yet computed
    mutable int CachedGuardTax = -1;
    DatabaseEntry* BoundEntry = nullptr;         // a guard's MonsterType or a technology
    MonsterArchetype* BoundArchetype = nullptr;  // the archetype of a guard's MonsterType

    // Install timer.
    bool Installing = false;
    float InstallTime = 0.0f;
    float InstallTimeLeft = 0.0f;

private:
    // GetMinDamage and GetMaxDamage over their own multiplier, stat and values.
    int DamageOfType(int damageType, float boundMult, int boundStat,
                     const std::array<int, kDamageTypes>& damage) const;
    void ReadUseEffects();
    void ReadSet(DatabaseEntry* entry);
    void ReadEntryModifiers(DatabaseEntry* entry);
    void ReadCombatValues(DatabaseEntry* entry);
    // The automatic armour of the balance tables at a level.
    float AutoArmorAt(int level) const;
    // The guard level of the bound entry; 0 or less when it has none.
    int BoundGuardLevel() const;
    bool IsBrokenForGood() const;
    void ApplyItemWideBonuses();
    bool ReadRecord(MessageBuffer& buffer, bool byName, int fileVersion, DatabaseEntry*& entry,
                    ItemRecordValues& read) const;
};
