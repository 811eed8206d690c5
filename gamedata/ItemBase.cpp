/*
 * Builds an item from a database entry and answers questions about the result. Reset puts the
 * neutral values in place; ReadDatabase then draws or keeps the seed, reads the plain keys, and
 * derives effects, requirements, rarity, set, modifiers and combat values in an order where later
 * steps use earlier ones. Base values and modifier sums stay in separate members, and getters such
 * as GetArmor and GetDps combine them on each call. The placement questions work from Group and
 * ItemType and lean on the numeric order of the enums, so renumbering those changes the answers.
 */
#include "gamedata/ItemBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Tokenizer.h"
#include "core/math/Scalars.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kItemRandomStream = 6; // reseeded from the item's seed whenever the item reads its entry

// base + perLevel x level, both read from the entry.
float BasePlusPerLevel(const DatabaseEntry* entry, const std::string& base, const std::string& perLevel, int level)
{
    // With base 10, per level 2.5 and level 4 this gives 20; level 0 gives the bare base.
    return DatabaseEntry::GetFloat(entry, base) + DatabaseEntry::GetFloat(entry, perLevel) * float(level);
}

// The value of an enum key; an absent key gives the default without a log line, a name missing from
// the table is logged by the lookup.
template <typename FromName> int EnumKey(const DatabaseEntry* entry, const char* key, FromName fromName, int absent)
{
    const std::string name = DatabaseEntry::GetString(entry, key);
    return name.empty() ? absent : fromName(name);
}

// Adds to out without clearing it, so a second read of the same item doubles the list unless Reset
// emptied it in between.
template <typename FromName>
void AppendEnumList(const DatabaseEntry* entry, const char* key, FromName fromName, std::vector<int>& out)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    for (const std::string& name : names)
        out.push_back(fromName(name));
}

// An empty name or an absent database gives null, so the text of a key the entry lacks can be
// passed straight in.
DatabaseEntry* FindAnyEntry(const std::string& name)
{
    return name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
}

DatabaseEntry* FindEntryOfType(const std::string& name, const char* typeName)
{
    DatabaseEntry* entry = FindAnyEntry(name);
    if (!entry)
        return nullptr;
    // g_database needs no second check: FindAnyEntry gives an entry only when the database exists.
    const int type = g_database->TypeIndex(typeName);
    return DatabaseEntry::GetTypeId(entry) == type ? entry : nullptr;
}

// The caller owns the effect; a null entry gives a null pointer, which is how an item without that
// effect is represented.
std::unique_ptr<StatusEffectBase> MakeEffect(DatabaseEntry* entry, int level)
{
    if (!entry)
        return nullptr;
    auto effect = std::make_unique<StatusEffectBase>();
    effect->SetEntryAndLevel(entry, level, 0);
    return effect;
}

// Both ends count as inside. The groups between them must keep consecutive numbers.
bool IsGroupIn(int group, int first, int last)
{
    return group >= first && group <= last;
}

// A plain key of the lists in ItemBase.h; the absent value when the entry does not give it.
template <typename T> T ReadItemKey(const DatabaseEntry* entry, const char* key, T absent);
template <> std::string ReadItemKey<std::string>(const DatabaseEntry* entry, const char* key, std::string absent)
{
    (void)absent;
    return DatabaseEntry::GetString(entry, key);
}
template <> int ReadItemKey<int>(const DatabaseEntry* entry, const char* key, int absent)
{
    return DatabaseEntry::GetInt(entry, key, absent, true);
}
template <> float ReadItemKey<float>(const DatabaseEntry* entry, const char* key, float absent)
{
    return DatabaseEntry::GetFloat(entry, key, absent);
}
template <> bool ReadItemKey<bool>(const DatabaseEntry* entry, const char* key, bool absent)
{
    // Read as a number, so 2 counts as true just like 1; only 0 is false.
    return DatabaseEntry::GetInt(entry, key, absent ? 1 : 0, true) != 0;
}

} // namespace

ItemBase::ItemBase()
    : StatChanges(kStats), StatPercentChanges(kStats), DynamicStatChanges(kDynamicStats, 0.0f),
      DynamicStatMults(kDynamicStats, 0.0f), CovenantMults(kCovenantMults, 1.0f)
{
    // The initializers above must size the lists first, because Reset only refills the elements
    // that are there and never resizes them.
    ItemBase::Reset();
}

// Defined here, where StatusEffectBase is a complete type, as deleting the owned effects requires.
ItemBase::~ItemBase() = default;

// Drops the set bonuses along with the use effects, which matters for the order in ReadDatabase.
void ItemBase::DeleteUseEffects()
{
    UseEffect.reset();
    UseEffectPerLevel.reset();
    SetPartialBonus.reset();
    SetPartialBonus2.reset();
    SetFullBonus.reset();
}

// Touches only what is listed: Group, ItemLevel and the install state, for instance, keep their
// values.
void ItemBase::Reset()
{
    SpellDamageMult = 0.0f;
    Armor = 0;
    Defense = 0;
    PowerLoad = 0;
    MinDamage.fill(0);
    MaxDamage.fill(0);
    // These are sums of fractions added to 1 in the getters, so 0 means no change and 0.25 means a
    // quarter more.
    for (float* sum : {&DamageMult, &MinDamageMult, &MaxDamageMult, &ArmorMult, &DefenseMult, &MaxShieldsMult,
                       &MaxPowerLoadMult, &MaxPowerMult, &DurabilityMult, &RangeMult, &PowerNeededMult,
                       &ProjSpeedMult})
        *sum = 0.0f;
    ItemType = ItemType::Other;
    CanBeUsed = false;
    PrefixCount = 0;
    SuffixCount = 0;
    MagicModifiers.clear();
    EntryModifierCount = 0;
    Rarity = ItemRarity::Normal;
    Identified = false;
    AlwaysIdentified = false;
    MinLevel = 1;
    EgoLevel = 0;
    PrefixName.clear();
    SuffixName.clear();
    ItemRequirement = ItemRequirement::None;
    Size = 0;
    MinHealthGain = MaxHealthGain = MinPowerGain = MaxPowerGain = 0;
    SocketsAdded = 0;
    StatChanges.Clear();
    StatPercentChanges.Clear();
    std::fill(DynamicStatChanges.begin(), DynamicStatChanges.end(), 0.0f);
    std::fill(DynamicStatMults.begin(), DynamicStatMults.end(), 0.0f);
    ModifiersAllowed = true;
    TeleportHome = false;
    StatusEffectUseLevel = false;
    StackCount = 1;
    DeleteUseEffects();
    Speed = 5.0f;
    WeaponSpeed = 0.0f;
    MaxStack = 1;
    Set = nullptr;
    PartialBonusCount = 0;
    PartialBonusCount2 = 0;
    AlwaysMagic = false;
    NoDrop = false;
    CanForceUse = false;
    BoundEntry = nullptr;
    BoundArchetype = nullptr;
    Durability = 0;
    MaxDurability = 0;
    Destroyed = false;
    HandedOut = false;
    CovenantProperty = false;
    Cursed = Ego = Crystal = Obsidian = false;
    Unbreakable = false;
    CantBeRepaired = false;
    std::fill(CovenantMults.begin(), CovenantMults.end(), 1.0f);
    TimeOnGround = 0.0f;
    CanSpawnOnVendor = true;
    EnemyDamageMult = 0.0f;
    FriendDamageMult = 0.0f;
    EnemyTypes.clear();
    FriendTypes.clear();
    RequirementsMult = 1.0f;
    AllZombiesEnemy = false;
    // 0 stands for "no seed yet" and makes the next ReadDatabase draw one.
    Seed = 0;
    for (float* steal : {&LifeStealPerHit, &LifeStealPerKill, &ArmorPlatingRepairPerKill, &ManaStealPerHit,
                         &ManaStealPerHitTaken, &ManaStealPerKill, &ManaStealPerBlock})
        *steal = 0.0f;
    RandomName.clear();
    // Items can be constructed before the game data exists, so its absence must be allowed for
    // here.
    CrewHappiness = g_gameData ? g_gameData->CrewHappinessStart : 0.0f;
    HighlightStats.clear();
    HighlightDynamicStats.clear();
    RequiredClasses.clear();
    // The reader appends to these two as well: emptied here, a reread item never grows them.
    MagicRequirements.clear();
    HighlightItemAttributes.clear();
    InternalMagicFind = 0.0f;
    MonsterEnhancements.clear();
    CachedValue = -1;
    CachedGuardTax = -1;
}

// A null entry leaves the item untouched. Reading an item again calls for a Reset first, since the
// highlight lists, the magic requirements and the required classes are appended to.
void ItemBase::ReadDatabase(DatabaseEntry* entry)
{
    if (!entry)
        return;
    // A seed that is already set is kept. Together with the reseeding below, this makes the same
    // entry and seed draw the same modifier qualities again.
    if (Seed == 0 && g_random)
        Seed = g_random->NextNonZero(0, true);
    if (g_random)
        g_random->Seed(kItemRandomStream, Seed);

    // Every plain key first: the modifier checks below read some of them (sockets, granted skills),
    // and they must see this entry's values, not those of an earlier read.
#define LIFESTONE_READ_ITEM_KEY(kind, member, absent) member = ReadItemKey<itemkind::kind>(entry, #member, absent);
    // The member's name doubles as the key's text, so renaming a member changes which key is read.
    // A key the entry lacks overwrites the member with its absent value.
    LIFESTONE_ITEM_KEYS(LIFESTONE_READ_ITEM_KEY)
#undef LIFESTONE_READ_ITEM_KEY

    Tokenizer color;
    const std::string colorText = DatabaseEntry::GetString(entry, "Color");
    color.SetText8Bit(colorText.data(), int(colorText.size()));
    color.ReadVec3(Color[0], Color[1], Color[2]);
    ItemType = EnumKey(entry, "ItemType", ItemTypeFromName, ItemType::Other);

    // Has to run before ReadSet: it deletes the set bonus effects too, and run later it would
    // throw away those just made.
    ReadUseEffects();

    // Rounded down after the sum: base 3 and 0.4 per level at level 4 make 4.6, stored as 4.
    MinHealthGain = FloorToInt(BasePlusPerLevel(entry, "MinHealthGainBase", "MinHealthGainPerLevel", ItemLevel));
    MaxHealthGain = FloorToInt(BasePlusPerLevel(entry, "MaxHealthGainBase", "MaxHealthGainPerLevel", ItemLevel));
    MinPowerGain = FloorToInt(BasePlusPerLevel(entry, "MinPowerGainBase", "MinPowerGainPerLevel", ItemLevel));
    MaxPowerGain = FloorToInt(BasePlusPerLevel(entry, "MaxPowerGainBase", "MaxPowerGainPerLevel", ItemLevel));

    ItemRequirement = EnumKey(entry, "ItemRequirement", ItemRequirementFromName, ItemRequirement::None);
    for (int i = 0; i < kAttributes; ++i)
    {
        // Relies on the attributes following Strength without a gap in CharacterStat; the stat's
        // name is the first part of both keys.
        const std::string name = kCharacterStatNames[CharacterStat::Strength + i];
        StatRequirements[std::size_t(i)] =
            FloorToInt(BasePlusPerLevel(entry, name + "ReqBase", name + "ReqPerLevel", ItemLevel));
    }

    // Summed in 64 bits so that extreme entry values cannot overflow before the clamp. Level 10
    // with a difference of -3 gives 7; level 2 with -5 gives -3, clamped to 0.
    int64_t minLevel = DatabaseEntry::GetBool(entry, "LevelRequirement")
                           ? int64_t(ItemLevel) + DatabaseEntry::GetInt(entry, "LevelRequirementDiff")
                           : DatabaseEntry::GetInt(entry, "MinLevel");
    MinLevel = int(std::clamp<int64_t>(minLevel, 0, GameData::kLevelLimit));

    // The last flag that is set wins, so an entry marked both Unique and Legendary ends as
    // Legendary. With no flag set, Rarity keeps the value it had.
    if (DatabaseEntry::GetBool(entry, "Unique"))
        Rarity = ItemRarity::Unique;
    if (DatabaseEntry::GetBool(entry, "Artifact"))
        Rarity = ItemRarity::Artifact;
    if (DatabaseEntry::GetBool(entry, "Legendary"))
        Rarity = ItemRarity::Legendary;
    // Comes after the flags because a set that is found overrides all three of them.
    ReadSet(entry);

    AppendEnumList(entry, "MagicRequirement", MagicRequirementFromName, MagicRequirements);
    DurabilityTiedToStat = EnumKey(entry, "DurabilityTiedToStat", CharacterStatFromName, CharacterStat::None);
    RequiredMagicModifierType = FindAnyEntry(DatabaseEntry::GetString(entry, "RequiredMagicModifierType"));
    ReadEntryModifiers(entry);

    ItemTimer = EnumKey(entry, "ItemTimer", ItemTimerFromName, 0);
    for (int i = 0; i < kAttackSounds; ++i)
        AttackSounds[std::size_t(i)] = DatabaseEntry::GetString(entry, "AttackSound" + AttackSoundTypeName(i));

    // Needs the final Rarity, which decides how far up the base chain to go. If the chain ends too
    // early, there is no base entry and the item's own name serves.
    DatabaseEntry* baseEntry = IsSpecialRarity() ? FindBaseItemEntry(entry, Rarity) : nullptr;
    BaseName = baseEntry ? DatabaseEntry::GetString(baseEntry, "Name") : Name;

    // Has to follow the reading of ItemType and ItemRequirement, which pick the balance values for
    // automatic armor.
    ReadCombatValues(entry);

    NextItemInCycle = FindAnyEntry(DatabaseEntry::GetString(entry, "NextItemInCycle"));
    Covenant = FindEntryOfType(DatabaseEntry::GetString(entry, "Covenant"), "Covenant");
    CompareBase = FindAnyEntry(DatabaseEntry::GetString(entry, "CompareBase"));
    DatabaseEntry::GetStrings(entry, "KeyName", KeyNames);
    AppendEnumList(entry, "HighlightStat", CharacterStatFromName, HighlightStats);
    AppendEnumList(entry, "HighlightDynamicStat", DynamicCharacterStatFromName, HighlightDynamicStats);
    AppendEnumList(entry, "HighlightItemAttribute", ItemAttributeFromName, HighlightItemAttributes);
    std::vector<std::string> classes;
    DatabaseEntry::GetStrings(entry, "RequiredClass", classes);
    // Names that are unknown or belong to an entry of another type are skipped, so the list holds
    // no null.
    for (const std::string& name : classes)
        if (DatabaseEntry* classEntry = FindEntryOfType(name, "Class"))
            RequiredClasses.push_back(classEntry);
}

// The old effects go even when the item names no status effect, so none survives from an earlier
// read.
void ItemBase::ReadUseEffects()
{
    DeleteUseEffects();
    if (StatusEffect.empty())
        return;
    UseEffect = MakeEffect(FindAnyEntry(StatusEffect), StatusEffectUseLevel ? ItemLevel : 1);
    // The second effect exists only beside the first and is made at level 1; the first takes the
    // item's level if StatusEffectUseLevel is set.
    if (UseEffect && UseEffect->PerLevelEntry)
        UseEffectPerLevel = MakeEffect(UseEffect->PerLevelEntry, 1);
}

// Without a set entry, Rarity and the bonus counts are left alone. The bonus effects are made at
// level 1 whatever the item's level.
void ItemBase::ReadSet(DatabaseEntry* entry)
{
    Set = FindAnyEntry(DatabaseEntry::GetString(entry, "Set"));
    if (!Set)
        return;
    PartialBonusCount = DatabaseEntry::GetInt(Set, "PartialBonusCount");
    SetPartialBonus = MakeEffect(FindAnyEntry(DatabaseEntry::GetString(Set, "PartialBonusStatusEffect")), 1);
    PartialBonusCount2 = DatabaseEntry::GetInt(Set, "PartialBonusCount2");
    SetPartialBonus2 = MakeEffect(FindAnyEntry(DatabaseEntry::GetString(Set, "PartialBonusStatusEffect2")), 1);
    std::vector<std::string> members;
    DatabaseEntry::GetStrings(Set, "Item", members);
    // Counts the names the set lists, whether or not each can be found in the database.
    SetItemCount = int(members.size());
    SetFullBonus = MakeEffect(FindAnyEntry(DatabaseEntry::GetString(Set, "FullBonusStatusEffect")), 1);
    Rarity = ItemRarity::Set;
}

// Counts only the modifiers AddMagicModifier takes: of three names with the second refused,
// EntryModifierCount grows by 2 although three qualities are drawn.
void ItemBase::ReadEntryModifiers(DatabaseEntry* entry)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "MagicModifier", names);
    for (const std::string& name : names)
    {
        // The quality is drawn whether or not the modifier is taken, so later draws stay in step.
        const float quality = g_random ? g_random->Float(kItemRandomStream) : 0.0f;
        if (AddMagicModifier(FindAnyEntry(name), quality, true))
            ++EntryModifierCount;
    }
}

// Computes (per level x level + base) x the piece's share: base 10, 2 per level, level 5 and a
// share of 0.5 give 10. Without game data, or with a type or requirement outside the tables, the
// result is 0.
float ItemBase::AutoArmorAt(int level) const
{
    if (!g_gameData)
        return 0.0f;
    const GameData& d = *g_gameData;
    // A negative requirement turns into a huge unsigned number, so the single size test below
    // rejects both ends. That test looks at BalanceBase alone, so BalancePerLevel must be at least
    // as long.
    const std::size_t requirement = std::size_t(ItemRequirement);
    const float piece = ItemType >= 0 && ItemType < BalanceConstants::kArmorPieces
                            ? d.BalanceArmorPiecePercent[std::size_t(ItemType)]
                            : 0.0f;
    const float balance = requirement < d.BalanceBase.size()
                              ? d.BalancePerLevel[requirement] * float(level) + d.BalanceBase[requirement]
                              : 0.0f;
    return balance * piece;
}

void ItemBase::ReadCombatValues(DatabaseEntry* entry)
{
    // Automatic armor rounds up while armor from the keys rounds down: 7.2 becomes 8 in one case
    // and 7 in the other. Without game data the keys are used even when the flag is set.
    if (DatabaseEntry::GetBool(entry, "AutoCalculateArmor") && g_gameData)
        Armor = CeilToInt(AutoArmorAt(ItemLevel));
    else
        Armor = FloorToInt(BasePlusPerLevel(entry, "ArmorBase", "ArmorPerLevel", ItemLevel));
    Defense = FloorToInt(BasePlusPerLevel(entry, "DefenseBase", "DefensePerLevel", ItemLevel));
    // The keys give damage per unit of Speed: 4 plus 0.5 per level at level 10 is 9, and a Speed
    // of 2 makes it 18 per hit. GetDps divides by the attack time again, so the two must agree on
    // what Speed means.
    MinDamage[DamageType::Physical] =
        FloorToInt(BasePlusPerLevel(entry, "MinDamageBase", "MinDamagePerLevel", ItemLevel) * Speed);
    MaxDamage[DamageType::Physical] =
        FloorToInt(BasePlusPerLevel(entry, "MaxDamageBase", "MaxDamagePerLevel", ItemLevel) * Speed);
    SpellDamageMult = BasePlusPerLevel(entry, "SpellDamageMultBase", "SpellDamageMultPerLevel", ItemLevel);
    MaxDurability = FloorToInt(float(DatabaseEntry::GetInt(entry, "DurabilityBase")) +
                                    DatabaseEntry::GetFloat(entry, "DurabilityPerLevel") * float(ItemLevel));
}

// Unlike CanBeActivated, this ignores the timer and asks whether the item needs identification
// instead of whether it is magic.
bool ItemBase::HasUseAction() const
{
    return IsInContainerGroup() || NeedsIdentification() || EquipsWhenUsed() || IsUsable();
}

void ItemBase::TickInstall(float dt)
{
    // Stops at 0, so 0.3 left and a step of 0.5 leave 0. Installing stays set afterwards, which is
    // why IsInstalling tests the time as well.
    if (Installing)
        InstallTimeLeft = std::max(InstallTimeLeft - dt, 0.0f);
}

void ItemBase::TickOwned(float dt, EntityBase* owner)
{
    (void)dt;
    (void)owner;
}

void ItemBase::StartInstall(EntityBase* sentient)
{
    if (!sentient)
        return;
    const float t = GetInstallTime(sentient);
    // An install time of 0 or less changes nothing, so values from an earlier install stay as they
    // were. InstallTime keeps the full length while InstallTimeLeft counts down.
    if (t > 0.0f)
    {
        InstallTimeLeft = t;
        InstallTime = t;
        Installing = true;
    }
}

// Counts only in Equipment; elsewhere the answer is false even while TickInstall is still running
// the time down.
bool ItemBase::IsInstalling() const
{
    return Group == InventoryGroupIndex::Equipment && Installing && InstallTimeLeft > 0.0f;
}

bool ItemBase::IsUsable() const
{
    // MightBeAbleToUse is not enough by itself: the item must also have a skill.
    return CanBeUsed || (MightBeAbleToUse && GetSkill() != nullptr);
}

bool ItemBase::CanBeActivated(float timerRemaining) const
{
    if (timerRemaining > 0.0f)
        return false;
    return IsInContainerGroup() || IsMagic() || EquipsWhenUsed() || IsUsable();
}

// Items used on pickup are left out, whichever of these groups they lie in.
bool ItemBase::IsInContainerGroup() const
{
    return !UseOnPickup && (Group == InventoryGroupIndex::Stash || Group == InventoryGroupIndex::Loot ||
                            Group == InventoryGroupIndex::Unnamed28);
}

// Lists the exceptions, so a type newly added to ItemType counts as equippable until it is named
// here.
bool ItemBase::IsEquippableType() const
{
    switch (ItemType)
    {
    case ItemType::Tome:
    case ItemType::QuestStart:
    case ItemType::Food:
    case ItemType::Drink:
    case ItemType::Potion:
    case ItemType::Technology:
    case ItemType::Other:
        return false;
    default:
        return true;
    }
}

// Covers just this one range; Bag1 to Bag4 and the stash bags are tested separately in
// EquipsWhenUsed.
bool ItemBase::IsInBagGroup() const
{
    return IsGroupIn(Group, InventoryGroupIndex::Unnamed29, InventoryGroupIndex::Unnamed36);
}

// Both the place and the type must fit: in Bag1 a Relic gives true and a Potion false.
bool ItemBase::EquipsWhenUsed() const
{
    const bool bagGroup = IsGroupIn(Group, InventoryGroupIndex::Bag1, InventoryGroupIndex::Bag4) ||
                          IsGroupIn(Group, InventoryGroupIndex::StashBag1, InventoryGroupIndex::StashBag8) ||
                          IsInBagGroup();
    return bagGroup && IsEquippableType();
}

// Its groups are Main, Stash, Loot and Unnamed28, not the range IsInBagGroup tests.
bool ItemBase::IsBagInBagGroup() const
{
    return ItemType == ItemType::Bag &&
           (Group == InventoryGroupIndex::Main || Group == InventoryGroupIndex::Stash ||
            Group == InventoryGroupIndex::Loot || Group == InventoryGroupIndex::Unnamed28);
}

// Not the exact opposite of NeedsIdentification. An item above Normal rarity with no prefix, no
// suffix and NeedToIdentify unset gets false from both.
bool ItemBase::IsIdentified() const
{
    if (Identified || AlwaysIdentified)
        return true;
    return !NeedToIdentify && Rarity == ItemRarity::Normal;
}

bool ItemBase::NeedsIdentification() const
{
    if (Identified || AlwaysIdentified)
        return false;
    return NeedToIdentify || (Rarity > ItemRarity::Normal && (PrefixCount > 0 || SuffixCount > 0));
}

// Depends on the weapon requirements lying together from WeaponDagger to WeaponBow; the Weapon
// flag covers items whose requirement is outside that range.
bool ItemBase::IsWeapon() const
{
    return (ItemRequirement >= ItemRequirement::WeaponDagger && ItemRequirement <= ItemRequirement::WeaponBow) ||
           Weapon;
}

bool ItemBase::IsBodyArmor() const
{
    // Cape is tested by itself because the range from ArmorCloth to ArmorPlate does not take it
    // in.
    return (ItemRequirement >= ItemRequirement::ArmorCloth && ItemRequirement <= ItemRequirement::ArmorPlate) ||
           ItemRequirement == ItemRequirement::Cape;
}

bool ItemBase::IsSpecialRarity(int rarity)
{
    // Set, Unique, Artifact and Legendary must stay consecutive; they are also the rarities for
    // which FindBaseItemEntry climbs the chain.
    return rarity >= ItemRarity::Set && rarity <= ItemRarity::Legendary;
}

// The slot type usually comes from SlotTypeOfGroupSlot. The direct comparison for Head to Jewelry
// holds only while ItemSlotType and ItemType number those entries alike.
bool ItemBase::FitsSlotType(int slotType) const
{
    if (slotType >= ItemSlotType::Head && slotType <= ItemSlotType::Jewelry)
        return ItemType == slotType; // the types of the same numbers
    switch (slotType)
    {
    case ItemSlotType::HandPrimary:
        // HandEither fits either hand, whereas HandBoth fits the primary hand alone.
        return ItemType == ItemType::HandPrimary || ItemType == ItemType::HandEither ||
               ItemType == ItemType::HandBoth;
    case ItemSlotType::HandSecondary:
        return ItemType == ItemType::HandSecondary || ItemType == ItemType::HandEither;
    case ItemSlotType::Ranged:
        return ItemType == ItemType::Ranged;
    case ItemSlotType::Bag:
        return ItemType == ItemType::Bag;
    case ItemSlotType::Guard:
        return ItemType == ItemType::Guard;
    case ItemSlotType::Relic:
        return ItemType == ItemType::Relic;
    case ItemSlotType::Tome:
        return ItemType == ItemType::Tome;
    case ItemSlotType::General:
        return true;
    case ItemSlotType::Heavy:
        return ItemType == ItemType::Heavy;
    case ItemSlotType::Medium:
        return ItemType == ItemType::Medium;
    case ItemSlotType::Light:
        return ItemType == ItemType::Light;
    case ItemSlotType::Door:
        return ItemType == ItemType::Door;
    default:
        return false; // Key, Powerup, None
    }
}

// Main answers Bag for any slot number, and groups other than Main and Equipment accept every item
// through General.
int ItemBase::SlotTypeOfGroupSlot(int slot, int group)
{
    if (group == InventoryGroupIndex::Main)
        return ItemSlotType::Bag;
    if (group != InventoryGroupIndex::Equipment)
        return ItemSlotType::General;
    // The locations Head to Feet double as slot types, so these two enums must also agree in their
    // numbers.
    if (slot >= EquipedLocation::Head && slot <= EquipedLocation::Feet)
        return slot;
    switch (slot)
    {
    case EquipedLocation::Ring1:
    case EquipedLocation::Ring2:
        return ItemSlotType::Ring;
    case EquipedLocation::Jewelry1:
    case EquipedLocation::Jewelry2:
        return ItemSlotType::Jewelry;
    case EquipedLocation::HandPrimary:
        return ItemSlotType::HandPrimary;
    case EquipedLocation::HandSecondary:
        return ItemSlotType::HandSecondary;
    case EquipedLocation::Ranged:
        return ItemSlotType::Ranged;
    default:
        // An Equipment slot not named above gets None, which FitsSlotType refuses for every item.
        return ItemSlotType::None;
    }
}

int ItemBase::ItemAttributeFromName(const std::string& name)
{
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::ItemAttributeFromName(name);
}

int ItemBase::GetArmor() const
{
    // The multiplier applies to the modifiers' flat armor as well as the item's own: 20 and 100
    // with a multiplier of 0.5 give 180. Summing in double keeps two large ints from overflowing
    // before the result is limited to the int range.
    return SaturateToInt((double(StatChanges.Get(CharacterStat::Armor)) + Armor) * (1.0f + ArmorMult));
}

int ItemBase::GetDefense() const
{
    return SaturateToInt((double(StatChanges.Get(CharacterStat::Defense)) + Defense) * (1.0f + DefenseMult));
}

int ItemBase::GetMaxShields() const
{
    // There is no base value of the item's own here, so without a stat change the result is 0
    // whatever the multiplier. Power load and power below work the same way.
    return SaturateToInt((1.0f + MaxShieldsMult) * double(StatChanges.Get(CharacterStat::MaxShields)));
}

int ItemBase::GetMaxPowerLoad() const
{
    return SaturateToInt((1.0f + MaxPowerLoadMult) * double(StatChanges.Get(CharacterStat::MaxPowerLoad)));
}

int ItemBase::GetMaxPower() const
{
    return SaturateToInt((1.0f + MaxPowerMult) * double(StatChanges.Get(CharacterStat::MaxPower)));
}

int ItemBase::GetMinDamage(int damageType) const
{
    return DamageOfType(damageType, MinDamageMult, CharacterStat::MinDamage, MinDamage);
}

int ItemBase::GetMaxDamage(int damageType) const
{
    return DamageOfType(damageType, MaxDamageMult, CharacterStat::MaxDamage, MaxDamage);
}

// Only Physical damage gets the stat change and the multipliers; other types return their stored
// value. With 10 stored, a stat change of 6 and both multipliers at 0.25, Physical is 1.5 x 16 =
// 24, and another type storing 4 brings the total to 28. An unknown type gives 0.
int ItemBase::DamageOfType(int damageType, float boundMult, int boundStat,
                           const std::array<int, kDamageTypes>& damage) const
{
    if (damageType == kAllDamageTypes)
    {
        double sum = 0.0;
        for (int type = 0; type < kDamageTypes; ++type)
            sum += DamageOfType(type, boundMult, boundStat, damage);
        return SaturateToInt(sum);
    }
    if (damageType < 0 || damageType >= kDamageTypes)
        return 0;
    if (damageType != DamageType::Physical)
        return damage[std::size_t(damageType)];
    return SaturateToInt((1.0f + DamageMult + boundMult) *
                          (double(StatChanges.Get(boundStat)) + damage[DamageType::Physical]));
}

// Takes the middle of minimum and maximum over the attack time: 10 to 20 damage, Speed 2 and
// WeaponSpeed 0.2 give 30 / (2 x 1.6) = 9.375.
float ItemBase::GetDps(bool withSkill) const
{
    const float attackTime = Speed - Speed * WeaponSpeed;
    const int minSum = GetMinDamage(kAllDamageTypes);
    const int maxSum = GetMaxDamage(kAllDamageTypes);
    float dps = 0.0f;
    // A WeaponSpeed of 1 or more leaves no attack time; the weapon's part is then 0 instead of a
    // division by zero, and skill damage can still be added.
    if (attackTime > 0.0f && (minSum > 0 || maxSum > 0))
        dps = float(double(minSum) + double(maxSum)) / (2.0f * attackTime);
    if (withSkill)
        dps += GetSkillDps();
    return dps;
}

int ItemBase::GetMaxDurability() const
{
    return SaturateToInt((1.0f + DurabilityMult) * double(MaxDurability));
}

// Climbs one Base link for Set and Unique, two for Artifact and three for Legendary, plus one more
// if the entry has a QualityName, so a Legendary with a quality climbs four. The result is null
// when the chain is shorter than that.
DatabaseEntry* ItemBase::FindBaseItemEntry(DatabaseEntry* entry, int rarity, bool followQuality)
{
    if (!entry)
        return nullptr;
    const bool hasQuality = !DatabaseEntry::GetString(entry, "QualityName").empty();
    int steps = 0;
    switch (rarity)
    {
    case ItemRarity::Set:
    case ItemRarity::Unique:
        steps = 1;
        break;
    case ItemRarity::Artifact:
        steps = 2;
        break;
    case ItemRarity::Legendary:
        steps = 3;
        break;
    default:
        // For other rarities the entry itself is the answer, except that on request a quality
        // entry whose ItemLevel is below its base's gives way to that base.
        if (followQuality && hasQuality && entry->Base() &&
            DatabaseEntry::GetInt(entry, "ItemLevel") < DatabaseEntry::GetInt(entry->Base(), "ItemLevel"))
            return entry->Base();
        return entry;
    }
    if (hasQuality)
        ++steps;
    for (int i = 0; i < steps && entry; ++i)
        entry = entry->Base();
    return entry;
}
