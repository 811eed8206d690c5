/*
 * Fills a covenant trait from its database entry and answers multiplier and conflict questions
 * about it. Binding an entry leads through OnEntryChanged to ReadDatabase, which resolves the
 * named status effect and conflicting trait to entry pointers. The multiplier value, its place in
 * CovMult and its name in kCovenantMultiplierNames share one index.
 */
#include "gamedata/CovenantTrait.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameEnums.h"

#include <iterator>

namespace
{
// ReadDatabase walks the name table up to kMultipliers, so a differing count must stop the build.
static_assert(kCovenantMultiplierCount == CovenantTrait::kMultipliers);

DatabaseEntry* FindEntry(const std::string& name, const char* typeName)
{
    if (name.empty() || !g_database)
        return nullptr;
    return g_database->FindEntry(name, "", typeName ? g_database->TypeIndex(typeName) : 0);
}
} // namespace

CovenantTrait::CovenantTrait()
{
    CovMult.fill(1.0f);
}

void CovenantTrait::ReadDatabase(DatabaseEntry* entry)
{
    Name = DatabaseEntry::GetString(entry, "Name");
    Desc = DatabaseEntry::GetString(entry, "Desc");
    TextureName = DatabaseEntry::GetString(entry, "TextureName");
    StatusEffect = FindEntry(DatabaseEntry::GetString(entry, "StatusEffect"), nullptr);
    // Reset first: the loop skips absent keys, so a rebound trait would otherwise keep multipliers
    // of its former entry.
    CovMult.fill(1.0f);
    for (int i = 0; i < kMultipliers; ++i)
    {
        const std::string key = std::string("CovMult") + kCovenantMultiplierNames[i];
        if (DatabaseEntry::FindField(entry, key))
            CovMult[std::size_t(i)] = DatabaseEntry::GetFloat(entry, key, 1.0f);
    }
    ConflictingTrait = FindEntry(DatabaseEntry::GetString(entry, "ConflictingTrait"), "CovenantTrait");
}

float CovenantTrait::GetMultiplier(int multiplier) const
{
    return multiplier >= 0 && multiplier < kMultipliers ? CovMult[std::size_t(multiplier)] : 1.0f;
}

std::string CovenantMultiplierName(int value, bool asTextKey)
{
    if (value < 0 || value >= CovenantTrait::kMultipliers)
        return std::string();
    const std::string name = kCovenantMultiplierNames[value];
    return asTextKey ? "$$" + name + "$$" : name;
}

bool ConflictsWithTraits(const std::vector<const CovenantTrait*>& traits, const CovenantTrait* candidate)
{
    if (!candidate || !candidate->ConflictingTrait)
        return false;
    // Traits match by entry pointer, so two trait objects bound to one entry count as the same
    // trait.
    for (const CovenantTrait* trait : traits)
        if (trait && trait->GetEntry() == candidate->ConflictingTrait)
            return true;
    return false;
}
