// ItemBase's record in network messages and saved files, the rebuild of a received item, the
// copies of one item into another and the rolls of a new item's instance values.
#include "gamedata/ItemBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/GameBase.h"
#include "gamedata/GameData.h"

#include <algorithm>

namespace
{
// Saved-file versions that added fields to the record.
constexpr int kSpellDamageMultVersion = 179;
// Both ReadRecord and Read test this version: the first to keep the stream in step, the second to
// leave the item's value alone when the file had none.
constexpr int kInternalMagicFindVersion = 168;

// The fewest bits one modifier record can take (entry reference and quality): a read count beyond
// what the data left can hold is damage, not a list.
int MinModifierRecordBits(const MessageBuffer& buffer, bool byName)
{
    if (buffer.bitPacked)
        return (byName ? 8 : 17) + 17; // a 0 byte or a flag and 16 bits; a flag and 16 bits
    return (byName ? 8 : 32) + 32;
}

bool InDeltaMode(const MessageBuffer& buffer)
{
    // Write and ReadRecord both ask this to choose how the modifier list is framed, so the two
    // ends need the same delta state.
    return buffer.deltaMode && !buffer.deltaSuppressed && buffer.delta;
}

void WriteEntryRef(MessageBuffer& buffer, const DatabaseEntry* entry, bool byName)
{
    // No entry is written as an empty name or as id -1, the two values that ReadEntryRef turns
    // back into null.
    if (byName)
        buffer.WriteString(entry ? entry->Name() : std::string(), true);
    else
        buffer.WriteInt(entry ? entry->Id() : -1, 32, true);
}

// The entry the reference names; none for an empty reference or one that names nothing. The text
// of the reference is kept for messages.
DatabaseEntry* ReadEntryRef(MessageBuffer& buffer, bool byName, std::string& reference)
{
    if (byName)
    {
        reference = buffer.ReadString();
        return reference.empty() || !g_database ? nullptr : g_database->FindEntry(reference);
    }
    const int id = buffer.ReadInt(32);
    reference = FormatString("%d", id);
    return id == -1 || !g_database ? nullptr : g_database->GetEntryById(id);
}

bool IsOfType(const DatabaseEntry* entry, const char* typeName)
{
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex(typeName);
}
// Coins and quest items are items of their own entry types.
bool IsItemEntry(const DatabaseEntry* entry)
{
    return IsOfType(entry, "Item") || IsOfType(entry, "Money") || IsOfType(entry, "QuestItem");
}
} // namespace

// Depends on the entry's own modifiers standing first in the list. Five modifiers with an
// EntryModifierCount of 2 give 3, and a list shorter than the entry's count gives 0.
int ItemBase::CountRecordModifiers() const
{
    return std::max(int(MagicModifiers.size()) - EntryModifierCount, 0);
}

// The order of the writes is the format: ReadRecord takes the fields in the same order, under the
// same conditions, so a change here needs its twin there and, for saved files, a version test.
// Saved records name entries by text and network records by id.
void ItemBase::Write(MessageBuffer& buffer, bool byName) const
{
    WriteEntryRef(buffer, GetEntry(), byName);
    buffer.WriteUInt(Seed, 32, true);
    buffer.WriteBool(byName ? Identified : IsIdentified(), true);

    // Only the modifiers beyond the entry's own list: the receiver rolls those again from the seed.
    const int count = CountRecordModifiers();
    const bool delta = InDeltaMode(buffer);
    if (delta)
        buffer.delta->BeginArrayWrite(count);
    else
        buffer.WriteInt(count, 32, false);
    // Starts at the first modifier after the entry's own: with 5 in the list and a count of 3,
    // indices 2 to 4 are written.
    for (std::size_t i = MagicModifiers.size() - std::size_t(count); i < MagicModifiers.size(); ++i)
    {
        WriteEntryRef(buffer, MagicModifiers[i].Entry, byName);
        buffer.WriteFloat(MagicModifiers[i].Quality, true);
    }
    if (delta)
        buffer.delta->EndNested();

    buffer.WriteInt(Armor, 32, true);
    buffer.WriteInt(Defense, 32, true);
    buffer.WriteInt(PowerLoad, 32, true);
    buffer.WriteInt(MinDamage[DamageType::Physical], 32, true);
    buffer.WriteInt(MaxDamage[DamageType::Physical], 32, true);
    buffer.WriteFloat(SpellDamageMult, true);
    buffer.WriteInt(StackCount, 32, true);
    WriteEntryRef(buffer, BoundEntry, byName);
    buffer.WriteInt(Durability, 32, true);
    buffer.WriteInt(MaxDurability, 32, true);
    buffer.WriteBool(Destroyed, true);
    buffer.WriteFloat(CrewHappiness, true);
    buffer.WriteInt(EgoLevel, 32, true);
    // Whether the skill is engaged matters to a running game and is left out of saved files.
    if (!byName)
        buffer.WriteBool(IsSkillEngaged(), true);
    buffer.WriteFloat(InternalMagicFind, true);
    // The flag goes into saved files alone, and is left out when writing for a file version whose
    // reader does not expect it.
    if (byName && (buffer.olderFileVersion < 0 || buffer.olderFileVersion >= kFirstVersionWithCovenantProperty))
        buffer.WriteBool(CovenantProperty, true);
}

// Fills the given values and leaves the item itself alone, so a refused record cannot leave it
// half changed. False after an unknown item entry means the record was still read to its end;
// false after a damaged modifier count means reading stopped in the middle.
bool ItemBase::ReadRecord(MessageBuffer& buffer, bool byName, int fileVersion, DatabaseEntry*& entry,
                          ItemRecordValues& read) const
{
    std::string reference;
    entry = ReadEntryRef(buffer, byName, reference);
    if (!IsItemEntry(entry))
    {
        // The fields are read all the same, so that a stream of several records stays in step.
        if (byName)
            PrintError(FormatString("Unknown item \"%s\" in a saved record: the file is refused\n", reference.c_str()));
        else
            PrintWarning(FormatString("Dropped an item record naming unknown item entry %s\n", reference.c_str()));
        entry = nullptr;
    }
    read.Seed = buffer.ReadUInt(32);
    read.Identified = buffer.ReadBool();

    const bool delta = InDeltaMode(buffer);
    int count = 0;
    if (delta)
        count = buffer.delta->BeginArrayRead();
    else
    {
        count = buffer.ReadInt(32);
        // Bounds the loop by the data at hand. Unpacked and by id, a modifier takes at least 64
        // bits, so a count of 100 needs 6400 bits left. The product is formed in 64 bits because a
        // damaged count could overflow an int.
        if (count < 0 || int64_t(count) * MinModifierRecordBits(buffer, byName) > buffer.RemainingBits())
        {
            PrintError(FormatString("Damaged item record: %d magic modifiers do not fit in the data left\n", count));
            return false;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        DatabaseEntry* modifier = ReadEntryRef(buffer, byName, reference);
        // Clamped as AddMagicModifier does, so that the comparison with the stored qualities
        // holds. It also keeps a negative number from being taken there as a request for a fresh
        // roll.
        const float quality = ClampQuality(buffer.ReadFloat());
        if (IsOfType(modifier, "MagicModifier"))
            read.Modifiers.push_back({modifier, quality});
        else
            PrintWarning(FormatString("An item record names unknown magic modifier %s; it is left out\n",
                                      reference.c_str()));
    }
    if (delta)
        buffer.delta->EndNested();

    read.Armor = buffer.ReadInt(32);
    read.Defense = buffer.ReadInt(32);
    read.PowerLoad = buffer.ReadInt(32);
    read.MinDamage = buffer.ReadInt(32);
    read.MaxDamage = buffer.ReadInt(32);
    // Older files lack the field; skipping the read leaves the default in the record and the
    // stream in step.
    if (!byName || fileVersion >= kSpellDamageMultVersion)
        read.SpellDamageMult = buffer.ReadFloat();
    read.StackCount = buffer.ReadInt(32);
    read.BoundEntry = ReadEntryRef(buffer, byName, reference);
    read.Durability = buffer.ReadInt(32);
    read.MaxDurability = buffer.ReadInt(32);
    read.Destroyed = buffer.ReadBool();
    read.CrewHappiness = buffer.ReadFloat();
    read.EgoLevel = buffer.ReadInt(32);
    if (!byName)
        read.SkillEngaged = buffer.ReadBool();
    if (!byName || fileVersion >= kInternalMagicFindVersion)
        read.InternalMagicFind = buffer.ReadFloat();
    if (byName && fileVersion >= kFirstVersionWithCovenantProperty)
        read.CovenantProperty = buffer.ReadBool();
    return entry != nullptr;
}

// Reads the complete record first, rebuilds the item when its identity or rolled values differ,
// and then sets what can change during play, such as stack, durability and binding. An unchanged
// item thus skips the costly rebuild. False leaves the item as it was.
bool ItemBase::Read(MessageBuffer& buffer, bool byName, int fileVersion, bool forceRebuild)
{
    DatabaseEntry* entry = nullptr;
    ItemRecordValues read;
    if (!ReadRecord(buffer, byName, fileVersion, entry, read))
        return false;

    // The steps after this have to stay behind it: a rebuild resets the item and rolls durability,
    // and for some items the stack count, which the record's values then replace.
    if (forceRebuild || entry != GetEntry() || HasStreamedStateChanged(read))
        RebuildFromStream(entry, read);

    Identified = read.Identified;
    if (read.StackCount != StackCount)
    {
        StackCount = read.StackCount;
        CachedValue = -1;
        CachedGuardTax = -1;
    }
    SetBoundEntry(read.BoundEntry);
    if (byName && read.MaxDurability == 0 && MaxDurability > 0)
        Durability = MaxDurability; // a file without durability gives the item back whole
    else
    {
        Durability = read.Durability;
        MaxDurability = read.MaxDurability;
    }
    CrewHappiness = read.CrewHappiness;
    Destroyed = read.Destroyed;
    // 0 stands for no level in the record, so a level that the rebuild worked out is kept.
    if (read.EgoLevel != 0)
        EgoLevel = read.EgoLevel;
    // A network record carries both values every time. A saved one never has the engaged state and
    // has magic find from its version on; before that the item keeps its own.
    if (!byName)
    {
        SetSkillEngaged(read.SkillEngaged);
        InternalMagicFind = read.InternalMagicFind;
    }
    else if (fileVersion >= kInternalMagicFindVersion)
        InternalMagicFind = read.InternalMagicFind;
    if (byName)
        CovenantProperty = read.CovenantProperty; // an older file's items carry no mark
    return true;
}

// Compares the values that a rebuild would restore, floats included, bit for bit in effect: both
// sides come from the same record, so no tolerance is needed.
bool ItemBase::HasStreamedStateChanged(const ItemRecordValues& read) const
{
    if (read.Seed != Seed || read.Armor != Armor || read.Defense != Defense || read.PowerLoad != PowerLoad ||
        read.MinDamage != MinDamage[DamageType::Physical] || read.MaxDamage != MaxDamage[DamageType::Physical] ||
        read.SpellDamageMult != SpellDamageMult)
        return true;
    // The entry's own modifiers are not in the record: only those beyond them are compared.
    const int count = CountRecordModifiers();
    // Has to come before the comparison below, which reads as many elements from the item's list
    // as the record holds.
    if (count != int(read.Modifiers.size()))
        return true;
    return !std::equal(read.Modifiers.begin(), read.Modifiers.end(), MagicModifiers.end() - count);
}

// The order counts: the seed is set before the entry is read, the modifiers are added before they
// are applied, and the roll comes after both. The record's numbers go in last, because the roll
// would otherwise replace them with new random ones.
void ItemBase::RebuildFromStream(DatabaseEntry* entry, const ItemRecordValues& read)
{
    Reset();
    Seed = read.Seed;
    if (entry == GetEntry())
        ReadDatabase(entry); // binding the same entry again would not reread it
    else
        SetEntry(entry);
    // Forced, because the item took these modifiers before and the suitability rules should not be
    // put to them again. Clashes over skills, archetypes and sockets can still turn one down.
    for (const AppliedModifier& modifier : read.Modifiers)
        AddMagicModifier(modifier.Entry, modifier.Quality, true);
    ApplyMagicModifiers();
    RollInstanceValues();
    SpellDamageMult = read.SpellDamageMult;
    Armor = read.Armor;
    Defense = read.Defense;
    MinDamage[DamageType::Physical] = read.MinDamage;
    MaxDamage[DamageType::Physical] = read.MaxDamage;
    PowerLoad = read.PowerLoad;
}

void ItemBase::SetBoundEntry(DatabaseEntry* entry)
{
    BoundEntry = entry;
    // Cleared first, so that an item bound to something other than a monster type, or to nothing,
    // does not keep the former archetype.
    BoundArchetype = nullptr;
    if (entry && IsOfType(entry, "MonsterType") && g_gameData)
        BoundArchetype = g_gameData->FindMonsterArchetype(DatabaseEntry::GetString(entry, "Archetype"));
    if (entry && ItemType == ItemType::Technology)
    {
        QualityName = DatabaseEntry::GetString(entry, "QualityName");
        TechVersion = DatabaseEntry::GetInt(entry, "TechVersion");
    }
}

// Copies by a round trip through the network form, so the target goes through the same rebuild as
// a received item. The file version of 0 has no effect there. What that form leaves out, such as
// CovenantProperty, is not carried over.
void ItemBase::CopyItemState(const ItemBase* source, ItemBase* target)
{
    if (!source || !target)
        return;
    MessageBuffer buffer;
    source->Write(buffer, false);
    target->Read(buffer, false, 0, false);
}

// Assigns the fields directly, without a rebuild, so entry, seed and modifiers of the target stay
// its own. Does nothing if either item is null.
void ItemBase::CopyRolledValues(const ItemBase* source, ItemBase* target)
{
    if (!source || !target)
        return;
    target->Armor = source->Armor;
    target->Defense = source->Defense;
    target->PowerLoad = source->PowerLoad;
    target->MinDamage[DamageType::Physical] = source->MinDamage[DamageType::Physical];
    target->MaxDamage[DamageType::Physical] = source->MaxDamage[DamageType::Physical];
    target->MaxDurability = source->MaxDurability;
    target->Durability = source->Durability;
    target->InternalMagicFind = source->InternalMagicFind;
}

// Replaces the nominal values with rolled ones in place, so it runs once, after the modifiers are
// applied; a second call would spread numbers that are already spread. An item without an entry is
// a fatal error.
void ItemBase::RollInstanceValues()
{
    if (!GetEntry())
        FatalGameDataError("Bad item, erroring out now to prevent character corruption later!");
    Armor = RollIntSpread(Armor);
    Defense = RollIntSpread(Defense);
    SpellDamageMult = RollFloatSpread(SpellDamageMult, 0.0f);
    const int powerLoad = StatChanges.Get(CharacterStat::PowerLoad);
    // A negative load is kept as it is, since RollIntSpread would turn it into 0.
    PowerLoad = powerLoad > 0 ? RollIntSpread(powerLoad) : powerLoad;
    MinDamage[DamageType::Physical] = RollIntSpread(MinDamage[DamageType::Physical]);
    MaxDamage[DamageType::Physical] = RollIntSpread(MaxDamage[DamageType::Physical]);
    if (Crew)
        SetupCrewDurability(ItemLevel);
    // Items whose durability follows armour plating take the maximum from that stat without a
    // spread.
    MaxDurability = DurabilityTiedToStat == CharacterStat::ArmorPlating ? StatChanges.Get(CharacterStat::MaxArmorPlating)
                                                                         : RollIntSpread(MaxDurability);
    if (g_gameData)
        Durability = g_gameData->RollInitialDurability(GetMaxDurability());
    if (Ego)
        EgoLevel = ItemLevel;
    // Doors, and items bound to a known monster archetype, get a fixed stack count; the cached
    // prices are dropped because they belonged to the old one.
    if ((ItemType == ItemType::Door || (BoundEntry && BoundArchetype)) && StackCount != kDoorStackCount)
    {
        StackCount = kDoorStackCount;
        CachedValue = -1;
        CachedGuardTax = -1;
    }
}

// Picks a whole number around the value, with bounds rounded outwards. With RandomHalfSpread at
// 0.25, 10 spreads from 7 to 13, seven values, and a draw of 0.5 gives 7 + 3 = 10. A positive
// value never falls below 1, and zero or less gives 0.
int ItemBase::RollIntSpread(int value) const
{
    if (value <= 0)
        return 0;
    const float c = float(value) * RandomHalfSpread;
    const int64_t lo = std::max(FloorToInt(float(value) - c), 1);
    const int64_t hi = CeilToInt(float(value) + c);
    const int64_t n = std::max<int64_t>(hi - lo + 1, 1); // a negative spread still gives one value
    int64_t r = int64_t(double(g_random ? g_random->Float(0) : 0.0f) * double(n));
    // Covers a draw of exactly 1, which would land one past the upper bound.
    if (r >= n)
        r = n - 1;
    return SaturateToInt(double(lo + r));
}

float ItemBase::RollFloatSpread(float value, float minimum) const
{
    if (value <= 0.0f)
        return 0.0f;
    const float c = RandomHalfSpread * value;
    const float lo = std::max(value - c, minimum);
    const float hi = value + c;
    return lo + (g_random ? g_random->Float(0) : 0.0f) * (hi - lo);
}

bool ItemBase::HasFixedModifiers() const
{
    return IsSpecialRarity() || ItemType == ItemType::Food || SomeSetAttributes;
}

const DeltaRecord* ItemBase::GetReplicationBaseline() const
{
    // Null when the item belongs to no game, so callers have to expect no baseline.
    const GameBase* game = GetGame();
    return game ? game->GetBaselineRecord(kItemReplicatedKind) : nullptr;
}
