// Who may use, equip and place an item, how its durability is judged, the install timer, crew
// states and the tooltip's highlight markers.
#include "gamedata/ItemBase.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/SkillBase.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half-open test: start 10 with count 4 accepts slots 10 to 13. A count of 0 or less accepts no
// slot.
bool InRange(int slot, int start, int count)
{
    return count > 0 && slot >= start && slot < start + count;
}
} // namespace

// Takes the larger of the listed requirement and what the item's own penalty calls for. An item
// with -5 to an attribute asks for at least 6, so 1 point is left after the loss. An index outside
// the attributes gives 0.
int ItemBase::GetStatRequirement(int attribute) const
{
    if (attribute < 0 || attribute >= kAttributes)
        return 0;
    int lowered = -StatChanges.Get(CharacterStat::Strength + attribute);
    if (lowered > 0)
        ++lowered;
    return std::max(lowered, StatRequirements[std::size_t(attribute)]);
}

// An empty list admits everybody. Otherwise the entry pointer itself must be in the list; names
// are not compared.
bool ItemBase::AllowsClass(const DatabaseEntry* classEntry) const
{
    return RequiredClasses.empty() ||
           std::find(RequiredClasses.begin(), RequiredClasses.end(), classEntry) != RequiredClasses.end();
}

// True means forbidden. A missing character, a flag that is not set and a flag outside the switch
// forbid nothing. CanBeUsedBy and the tooltip's red lines both ask here, so they follow one rule.
bool ItemBase::IsForbiddenByPlayerFlag(const EntityBase* character, int flag) const
{
    if (!character || !character->HasPlayerFlag(flag))
        return false;
    const bool bag = ItemType == ItemType::Bag;
    switch (flag)
    {
    case kFlagOnlyCursedItems:
        return !(Cursed || bag || CanBeUsed || HasKeyNames());
    case kFlagOnlySetItems:
        // Relies on the order of the ItemRarity values: whatever ranks above Set passes too.
        return !(Rarity >= ItemRarity::Set || bag || CanBeUsed || HasKeyNames() || ItemType == ItemType::Guard ||
                 ItemType == ItemType::Relic || ItemType == ItemType::Door);
    case kFlagNoCrew:
        return Crew && !Drone;
    default:
        return false;
    }
}

// The order matters: player flags, item requirement and class come before the early return, so
// neither skipRequirements nor allowUnidentified can bypass them. Those two switches leave out
// just the level and attribute tests.
bool ItemBase::CanBeUsedBy(const EntityBase* character, bool allowUnidentified, bool skipRequirements) const
{
    if (!character)
        return false;
    for (int flag : {kFlagOnlyCursedItems, kFlagOnlySetItems, kFlagNoCrew})
        if (IsForbiddenByPlayerFlag(character, flag))
            return false;
    if (ItemRequirement != ItemRequirement::None && !character->AllowsItemRequirement(ItemRequirement))
        return false;
    if (const CharacterClass* characterClass = character->GetCharacterClass();
        characterClass && !AllowsClass(characterClass->GetEntry()))
        return false;
    if (skipRequirements || (allowUnidentified && !IsIdentified() && NeedsIdentification()))
        return true;
    if (!character->GetStats())
        return !IsServerItem();
    const int level = character->GetStat(CharacterStat::Level);
    // Both level limits must be met, and IgnoreLevelRequirement lifts both.
    if (!IgnoreLevelRequirement && (level < MinLevel || level < EgoLevel))
        return false;
    for (int i = 0; i < kAttributes; ++i)
        if (character->GetStat(CharacterStat::Strength + i) < GetStatRequirement(i))
            return false;
    return true;
}

bool ItemBase::CanBePlacedInSlot(const EntityBase* character, int slot, int slotType, int group,
                                 const EntityBase* container) const
{
    if ((character && !character->CanUseEquipSlot(group, slot, this)) || IsSkillEngaged())
        return false;
    // A general slot accepts the item before type, identification and requirements are looked at.
    if (slotType == ItemSlotType::General)
        return true;
    if (slotType == ItemSlotType::None || (character && !character->CanUseItemType(slotType)) ||
        (!IsIdentified() && NeedsIdentification() && group == InventoryGroupIndex::Equipment))
        return false;
    const bool bag = ItemType == ItemType::Bag;
    bool pass = false;
    // Among the bag slots of the main group, the temporary slot and the key and powerup ranges
    // refuse bags.
    if (bag && slotType == ItemSlotType::Bag && group == InventoryGroupIndex::Main && g_gameData)
    {
        const GameData& d = *g_gameData;
        if (slot == d.InventoryTempSlot || InRange(slot, d.InventoryKeysStart, d.InventoryNumKeys) ||
            InRange(slot, d.InventoryPowerupsStart, d.InventoryNumPowerups))
            return false;
    }
    // A loot container that permits bags lets the bag skip CanBeUsedBy, but FitsSlotType at the
    // end still decides.
    if (bag && slotType == ItemSlotType::Bag && group == InventoryGroupIndex::Loot && container)
        pass = container->PermitsBagsInLoot();
    if (!pass && !CanBeUsedBy(character, false, false))
        return false;
    // Dropping another item onto a worn bag means putting it inside, so the answer is whether that
    // bag's group has a free slot, and FitsSlotType is not asked.
    if (!bag && slotType == ItemSlotType::Bag && character)
        if (const ItemBase* holder = character->GetItem(group, slot); holder && holder->ItemType == ItemType::Bag)
            return character->HasFreeSlot(InventoryBase::BagGroupOfHolderSlot(group, slot));
    return FitsSlotType(slotType);
}

// A group number of 0 or less means the item excludes nothing. The scan does not leave out the
// item itself, so ask before it is worn.
bool ItemBase::ConflictsWithEquippedGroup(int group, const InventoryBase* inventory) const
{
    if (group != InventoryGroupIndex::Equipment || ExclusiveItemGroup <= 0 || !inventory)
        return false;
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
        if (const ItemBase* item = inventory->GetItem(group, slot); item && item->ExclusiveItemGroup == ExclusiveItemGroup)
            return true;
    return false;
}

bool ItemBase::HasKeyName(const std::string& name) const
{
    return std::any_of(KeyNames.begin(), KeyNames.end(),
                       [&](const std::string& key) { return CompareNoCase(key, name) == 0; });
}

bool ItemBase::HasDurability() const
{
    if (Unbreakable || DurabilityTiedToStat == CharacterStat::ArmorPlating)
        return false;
    return MaxDurability > 0;
}

bool ItemBase::IsBroken() const
{
    if (Unbreakable || DurabilityTiedToStat == CharacterStat::ArmorPlating)
        return false;
    // Destroyed counts even for an item without durability; running down to 0 counts just when
    // there is a maximum.
    return Destroyed || (MaxDurability > 0 && Durability <= 0);
}

bool ItemBase::IsDamaged() const
{
    if (Unbreakable || DurabilityTiedToStat == CharacterStat::ArmorPlating)
        return false;
    return MaxDurability > 0 && Durability < GetMaxDurability();
}

// Strictly below a quarter: 24 of 100 is low, 25 is not. A maximum of 0 returns false before the
// division. Durability 0 is low as well, so a caller that tells worn from broken must check for
// that first.
bool ItemBase::IsDurabilityLow() const
{
    const int maximum = GetMaxDurability();
    return maximum != 0 && double(Durability) / maximum < 0.25;
}

// A change that would take a positive maximum to 0 or below is dropped whole, because 0 reads as
// having no durability: 10 with -10 stays 10, with -9 it becomes 1. The 64-bit sum cannot
// overflow.
void ItemBase::AddMaxDurability(int delta)
{
    const int64_t sum = int64_t(MaxDurability) + delta;
    if (MaxDurability > 0 && sum <= 0)
        return;
    MaxDurability = SaturateToInt(double(sum));
}

void ItemBase::SetStackCount(int count)
{
    if (count == StackCount)
        return;
    // Both cached amounts are reset along with the count, so figures worked out for the old stack
    // are not kept.
    StackCount = count;
    CachedValue = -1;
    CachedGuardTax = -1;
}

void ItemBase::SetOwnerEntity(EntityBase* entity)
{
    // The skill instance must follow the item to its new owner, or it would keep the previous one.
    OwnerEntity = entity;
    if (SkillBase* skill = GetSkillInstance())
        skill->SetOwner(entity);
}

void ItemBase::AddInternalMagicFind(float amount)
{
    InternalMagicFind += amount;
    if (g_gameData)
        InternalMagicFind = std::min(InternalMagicFind, g_gameData->MaxInternalMagicFind);
}

float ItemBase::GetInstallTime(const EntityBase* character) const
{
    // Every point a character has beyond a requirement shortens the install, down to the minimum;
    // only requirements above 0 take part, so an item without any installs in the minimum.
    float t = InstallTimeMax;
    bool anyRequirement = false;
    if (character)
    {
        for (int i = 0; i < kAttributes; ++i)
        {
            const int required = GetStatRequirement(i);
            if (required <= 0)
                continue;
            anyRequirement = true;
            // A shortfall gives a negative difference and lengthens the time beyond
            // InstallTimeMax. With a multiplier of 0.1, 30 points to spare take off 3.
            t -= float(character->GetStat(CharacterStat::Strength + i) - required) * InstallStatReductionMult;
        }
        // The level changes the time but does not set anyRequirement, so an item with a level
        // limit alone installs in InstallTimeMin.
        if (MinLevel > 0)
            t -= float(character->GetStat(CharacterStat::Level) - MinLevel) * InstallStatReductionMult;
    }
    return anyRequirement && t >= InstallTimeMin ? t : InstallTimeMin;
}

bool ItemBase::IsCrewUnhappy() const
{
    return Crew && g_gameData && CrewHappiness <= g_gameData->CrewUnhappinessLevel;
}

bool ItemBase::IsCrewLeaving() const
{
    return Crew && g_gameData && CrewHappiness <= g_gameData->CrewLeavesLevel;
}

// Adds the growth from level 1 to the given level, so MaxDurability must hold its level 1 value
// beforehand, and a second call adds the growth again. Base 100 with 2.5 per level at level 4 adds
// 110 - 102 = 8.
void ItemBase::SetupCrewDurability(int level)
{
    const DatabaseEntry* entry = GetEntry();
    const float base = float(DatabaseEntry::GetInt(entry, "DurabilityBase"));
    const float perLevel = DatabaseEntry::GetFloat(entry, "DurabilityPerLevel");
    const double change = double(FloorToInt(base + perLevel * float(level))) - FloorToInt(base + perLevel);
    MaxDurability = SaturateToInt(MaxDurability + change);
}

namespace
{
const std::vector<int>& HighlightList(const ItemBase& item, bool statKind, bool dynamicKind, bool anyStatKind)
{
    if (statKind || anyStatKind)
        return item.HighlightStats;
    return dynamicKind ? item.HighlightDynamicStats : item.HighlightItemAttributes;
}

void AppendMarkers(const ItemBase& item, int value, std::string& text, bool statKind, bool dynamicKind,
                   bool anyStatKind, const char* marker)
{
    // Armor gets no marker as a plain stat. Callers that want it marked pass anyStatKind, which
    // reads the same list without this exception.
    if (statKind && value == CharacterStat::Armor)
        return;
    for (int marked : HighlightList(item, statKind, dynamicKind, anyStatKind))
        if (marked == value)
            text += marker;
}
} // namespace

// Pair with HighlightEnd using the same value and kinds. A value listed twice writes its marker
// twice, and equal arguments keep both sides balanced.
void ItemBase::HighlightStart(int value, std::string& text, bool statKind, bool dynamicKind, bool anyStatKind) const
{
    AppendMarkers(*this, value, text, statKind, dynamicKind, anyStatKind, "^f001^c061");
}

void ItemBase::HighlightEnd(int value, std::string& text, bool statKind, bool dynamicKind, bool anyStatKind) const
{
    AppendMarkers(*this, value, text, statKind, dynamicKind, anyStatKind, "^c145^f002");
}

// Compares with what the database entry gives at this item level, where level 1 is the base: 10
// plus 2 per level is 18 at level 5. An equal value is not behind.
bool ItemBase::IsMaxDamageBehind() const
{
    const DatabaseEntry* entry = GetEntry();
    if (!entry)
        return false;
    const float due = DatabaseEntry::GetFloat(entry, "MaxDamageBase") +
                      DatabaseEntry::GetFloat(entry, "MaxDamagePerLevel") * float(ItemLevel - 1);
    return due > float(MaxDamage[DamageType::Physical]);
}

bool ItemBase::IsDefenseBehind() const
{
    const DatabaseEntry* entry = GetEntry();
    if (!entry)
        return false;
    const float due = DatabaseEntry::GetFloat(entry, "DefenseBase") +
                      DatabaseEntry::GetFloat(entry, "DefensePerLevel") * float(ItemLevel - 1);
    return due > float(Defense);
}

bool ItemBase::IsArmorBehind() const
{
    return GetEntry() && AutoArmorAt(ItemLevel - 1) > float(Armor);
}

// Each half keeps its low 16 bits: 2 and 3 make 131075, while -1 is stored as 65535.
int ItemBase::PackHighLow16(int high, int low)
{
    return int((uint32_t(high) & 0xFFFFu) << 16 | (uint32_t(low) & 0xFFFFu));
}

// The low half comes first in the pair: 131075 gives {3, 2}. Both halves come back unsigned, so a
// packed negative number does not return as negative.
std::pair<int, int> ItemBase::UnpackHighLow16(int value)
{
    return {int(uint32_t(value) & 0xFFFFu), int(uint32_t(value) >> 16 & 0xFFFFu)};
}

// An index outside the list reads as 0, so callers need not check the size.
int ItemBase::GetIntAt(const std::vector<int>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : 0;
}
