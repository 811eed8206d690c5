#include "gamedata/Personality.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "gamedata/ModifierFormulas.h"

#include <algorithm>

void Personality::ReadDatabase(DatabaseEntry* entry)
{
    SpawnChance = DatabaseEntry::GetFloat(entry, "SpawnChance", 0.0f);
    DatabaseEntry::GetStrings(entry, "IncompatiblePersonality", IncompatiblePersonality);
    DatabaseEntry::GetStrings(entry, "MonsterName", MonsterName);
    MonsterHateMult = DatabaseEntry::GetFloat(entry, "MonsterHateMult", 0.0f);
    MonsterFearMult = DatabaseEntry::GetFloat(entry, "MonsterFearMult", 0.0f);
    const std::string damageType = DatabaseEntry::GetString(entry, "DamageTypeName");
    DamageTypeName = damageType.empty() ? -1 : DamageTypeFromName(damageType);
    DamageTypeFearMult = DatabaseEntry::GetFloat(entry, "DamageTypeFearMult", 0.0f);
}

namespace
{
int Occurrences(const std::vector<std::string>& names, const DatabaseEntry* monster)
{
    if (!monster)
        return 0;
    return int(std::count_if(names.begin(), names.end(),
                             [monster](const std::string& name) { return CompareNoCase(name, monster->Name()) == 0; }));
}
} // namespace

bool Personality::IsIncompatibleWith(const Personality* other) const
{
    if (!other)
        return false;
    const std::string otherName = other->GetEntryName();
    return std::any_of(IncompatiblePersonality.begin(), IncompatiblePersonality.end(),
                       [&otherName](const std::string& name) { return CompareNoCase(name, otherName) == 0; });
}

void Personality::ApplyHateMult(const DatabaseEntry* monster, float& weight) const
{
    const float factor = SignedMultToFactor(MonsterHateMult);
    for (int i = Occurrences(MonsterName, monster); i > 0; --i)
        weight *= factor;
}

void Personality::ApplyFearMult(const DatabaseEntry* monster, int damageType, float& value) const
{
    const float factor = SignedMultToFactor(MonsterFearMult);
    for (int i = Occurrences(MonsterName, monster); i > 0; --i)
        value *= factor;
    if (damageType >= 0 && damageType == DamageTypeName)
        value *= SignedMultToFactor(DamageTypeFearMult);
}
