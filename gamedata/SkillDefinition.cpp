#include "gamedata/SkillDefinition.h"

#include "content/DatabaseEntry.h"
#include "gamedata/EntityBase.h"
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

bool SkillDefinition::IsTargetInRange(const EntityBase* attacker, const EntityBase* target, int flag) const
{
    (void)flag;
    if (GetBool("AlwaysWorks") || GetBool("Self"))
        return true;
    if (!attacker || !target)
        return false;
    const float distance = EntityBase::DistanceTo(attacker, target, true);
    const float least = GetFloat("MinRange");
    const float most = GetFloat("MaxRange");
    if (least > 0.0f && distance < least)
        return false;
    if (most > 0.0f && distance > most)
        return false;
    return true;
}
