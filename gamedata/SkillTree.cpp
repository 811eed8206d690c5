/*
 * Loads a skill tree from its database entry, turning skill names into pointers to definitions
 * that g_gameData looks up, and hands them out by slot.
 */
#include "gamedata/SkillTree.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"

void SkillTree::ReadDatabase(DatabaseEntry* entry)
{
    Name = DatabaseEntry::GetString(entry, "Name");
    Desc = DatabaseEntry::GetString(entry, "Desc");
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Skill", names);
    // Emptied first so that reading an entry again replaces the slots instead of appending to
    // them.
    Skills.clear();
    for (const std::string& name : names)
    {
        // Without g_gameData every slot becomes empty and no warning is printed, so the skills
        // have to be loaded before the trees. The pointers are borrowed.
        SkillDefinition* skill = g_gameData ? g_gameData->FindSkill(name) : nullptr;
        // The slot keeps its place, so the points of the slots after it stay where they are.
        if (!skill && g_gameData)
            PrintWarning(FormatString("SkillTree %s: slot %d names no skill \"%s\"; it stays empty\n",
                                      GetEntryName().c_str(), int(Skills.size()), name.c_str()));
        Skills.push_back(skill);
    }
    StartingSkills = DatabaseEntry::GetInt(entry, "StartingSkills", 0, true);
}

SkillDefinition* SkillTree::GetSkill(int slot) const
{
    return slot >= 0 && slot < GetSkillCount() ? Skills[std::size_t(slot)] : nullptr;
}
