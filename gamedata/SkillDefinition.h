// A skill definition ("Skill" entry).
#pragma once

#include "core/SimpleData.h"

#include <vector>

class SkillDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    void ReadDatabase(DatabaseEntry* entry);
    // Appends the skills named by the entry's "Skill" values; unknown names are skipped. Run once
    // all skills exist, so a skill may name one that comes after it.
    void ResolveSkillLinks();

    std::vector<SkillDefinition*> LinkedSkills;
};
