// A skill tree ("SkillTree" entry): the skills of one branch of a class, in slot order. A
// character's points in tree t, slot s live in its stat Skill1 + 20 t + s.
#pragma once

#include "core/SimpleData.h"

#include <string>
#include <vector>

class SkillDefinition;

class SkillTree : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults). Slots resolve among the
    // loaded skills; a name that finds none keeps its place as an empty slot.
    void ReadDatabase(DatabaseEntry* entry);

    int GetSkillCount() const { return int(Skills.size()); }
    // None for an empty slot or one outside the tree.
    SkillDefinition* GetSkill(int slot) const;

    std::string Name;
    std::string Desc;
    std::vector<SkillDefinition*> Skills; // "Skill", slot j at j; none for an empty slot
    int StartingSkills = 0;               // leading slots a new character starts with at 1 point
};
