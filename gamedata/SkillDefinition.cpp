#include "gamedata/SkillDefinition.h"

#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"

#include <string>

void SkillDefinition::ReadDatabase(DatabaseEntry* entry)
{
    (void)entry;
    LinkedSkills.clear();
}

void SkillDefinition::ResolveSkillLinks()
{
    DatabaseEntry* entry = GetEntry();
    if (!entry || !g_gameData)
        return;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, "Skill", names);
    for (const std::string& name : names)
    {
        const int index = g_gameData->FindSkillIndex(name);
        if (index >= 0)
            LinkedSkills.push_back(g_gameData->Skills[std::size_t(index)]);
    }
}
