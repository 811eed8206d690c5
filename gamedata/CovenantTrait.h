// A covenant trait ("CovenantTrait" entry): a named property of a covenant with a picture, an
// optional status effect, multipliers on the covenant's CovenantMultiplier values and at most one
// trait it cannot be combined with.
#pragma once

#include "core/SimpleData.h"

#include <array>
#include <string>
#include <vector>

class CovenantTrait : public SimpleData
{
public:
    static constexpr int kMultipliers = 34; // one per CovenantMultiplier value

    CovenantTrait();

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound; a multiplier without its key stays 1.
    void ReadDatabase(DatabaseEntry* entry);

    // The multiplier of a CovenantMultiplier value; 1 outside the table.
    float GetMultiplier(int multiplier) const;

    int TraitIndex = -1;                     // position in GameData's trait list
    std::string Name;                        // "Name"
    std::string Desc;                        // "Desc"
    std::string TextureName;                 // "TextureName"
    DatabaseEntry* StatusEffect = nullptr;   // "StatusEffect": any entry type
    std::array<float, kMultipliers> CovMult; // "CovMult" + multiplier name
    DatabaseEntry* ConflictingTrait = nullptr; // "ConflictingTrait": a "CovenantTrait" entry
};

// The name of a CovenantMultiplier value, as a text key ("$$" name "$$") when asked; "" outside the
// table.
std::string CovenantMultiplierName(int value, bool asTextKey);

// True when the candidate names a conflicting trait and a trait of the list is bound to that very
// entry. One way only: the list's own conflicting traits are not compared with the candidate.
bool ConflictsWithTraits(const std::vector<const CovenantTrait*>& traits, const CovenantTrait* candidate);
