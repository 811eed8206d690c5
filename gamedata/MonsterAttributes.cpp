/*
 * Reads a monster's base attributes, damage, armor and resistance with their growth per level, and
 * computes values for a given level. Level 1 and below give the plain base; each level above adds
 * one step of growth. Results are cut to whole numbers only when asked for, so fractional growth
 * adds up across levels.
 */
#include "gamedata/MonsterAttributes.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"

void MonsterAttributes::Load(const std::string& baseName)
{
    *this = MonsterAttributes();
    if (!g_database)
        return;
    Entry = g_database->FindEntry("MonsterAttributes" + baseName);
    // A name without its own entry shares the NPC base values; if that is missing too, the members
    // keep the defaults set by the reset.
    if (!Entry)
        Entry = g_database->FindEntry("MonsterAttributesNpcBase");
    if (!Entry)
        return;
    for (int i = 0; i < kAttributes; ++i)
    {
        // Relies on the attributes being consecutive from Strength on, in both the enum and the
        // name table; GetAttribute takes the same offsets as its index.
        const std::string name = kCharacterStatNames[CharacterStat::Strength + i];
        Base[std::size_t(i)] = DatabaseEntry::GetInt(Entry, "Base" + name);
        PerLevel[std::size_t(i)] = DatabaseEntry::GetFloat(Entry, name + "PerLevel");
    }
    MinDamage = DatabaseEntry::GetFloat(Entry, "MinDamage");
    MaxDamage = DatabaseEntry::GetFloat(Entry, "MaxDamage");
    MinDamagePerLevel = DatabaseEntry::GetFloat(Entry, "MinDamagePerLevel");
    MaxDamagePerLevel = DatabaseEntry::GetFloat(Entry, "MaxDamagePerLevel");
    BaseArmor = DatabaseEntry::GetFloat(Entry, "BaseArmor");
    ArmorPerLevel = DatabaseEntry::GetFloat(Entry, "ArmorPerLevel");
    BaseResistance = DatabaseEntry::GetFloat(Entry, "BaseResistance");
    ResistancePerLevel = DatabaseEntry::GetFloat(Entry, "ResistancePerLevel");
    IncludePhysicalResistance = DatabaseEntry::GetInt(Entry, "IncludePhysicalResistance") != 0;
}

int MonsterAttributes::GetAttribute(int index, int level) const
{
    if (index < 0 || index >= kAttributes)
        return 0;
    const int base = Base[std::size_t(index)];
    if (level <= 1)
        return base;
    // Only the growth is truncated: 1.5 per level at level 4 adds 4, not 4.5.
    return base + int(PerLevel[std::size_t(index)] * float(level - 1));
}

int MonsterAttributes::GetArmor(int level) const
{
    return GetValueAtLevel(BaseArmor, ArmorPerLevel, level);
}

int MonsterAttributes::GetValueAtLevel(float base, float perLevel, int level)
{
    // Here the cut comes after the sum, so fractions of the base count: 10.5 with 1.5 per level
    // gives 15 at level 4, where cutting the parts separately would give 14.
    return level < 2 ? int(base) : int(base + float(level - 1) * perLevel);
}
