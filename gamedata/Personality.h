// A personality definition ("Personality" entry).
#pragma once

#include "core/SimpleData.h"

#include <string>
#include <vector>

class Personality : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    float SpawnChance = 0.0f; // weight among all personalities

    // True when the other's entry name is one of this one's "IncompatiblePersonality" names (any case).
    bool IsIncompatibleWith(const Personality* other) const;
    // The weight times the factor of "MonsterHateMult" once per time the monster is in "MonsterName".
    void ApplyHateMult(const DatabaseEntry* monster, float& weight) const;
    // As ApplyHateMult with "MonsterFearMult", then "DamageTypeFearMult" when the damage type is the
    // personality's "DamageTypeName" (-1: no damage type).
    void ApplyFearMult(const DatabaseEntry* monster, int damageType, float& value) const;

    std::vector<std::string> IncompatiblePersonality;
    std::vector<std::string> MonsterName; // monster entry names
    float MonsterHateMult = 0.0f;         // signed multipliers: 0 unchanged, +1 doubles, -1 halves
    float MonsterFearMult = 0.0f;
    int DamageTypeName = -1; // DamageType; -1 without one
    float DamageTypeFearMult = 0.0f;
};
