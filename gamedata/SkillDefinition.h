// A skill definition ("Skill" entry).
#pragma once

#include "core/SimpleData.h"

#include <vector>

class EntityBase;

class SkillDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    void ReadDatabase(DatabaseEntry* entry);
    // Appends the skills named by the entry's "Skill" values; unknown names are skipped. Run once
    // all skills exist, so a skill may name one that comes after it.
    void ResolveSkillLinks();
    // True when target lies within the skill's range for attacker: always for "AlwaysWorks" and
    // "Self"; otherwise the distance without the radii must be at least a positive "MinRange" and
    // at most a positive "MaxRange". flag is reserved for the skill code (callers pass 0).
    bool IsTargetInRange(const EntityBase* attacker, const EntityBase* target, int flag) const;

    std::vector<SkillDefinition*> LinkedSkills;
};
