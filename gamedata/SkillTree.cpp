#include "gamedata/SkillTree.h"

#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"

void SkillTree::ReadDatabase(DatabaseEntry* entry)
{
    Name = DatabaseEntry::GetString(entry, "Name");
    Desc = DatabaseEntry::GetString(entry, "Desc");
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Skill", names);
    Skills.clear();
    for (const std::string& name : names)
        Skills.push_back(g_gameData ? g_gameData->FindSkill(name) : nullptr);
    StartingSkills = DatabaseEntry::GetInt(entry, "StartingSkills", 0, true);
}

SkillDefinition* SkillTree::GetSkill(int slot) const
{
    return slot >= 0 && slot < GetSkillCount() ? Skills[std::size_t(slot)] : nullptr;
}
