// A sentient's server skills, at their least: the shared skill list with plain skill objects. Using
// skills and their AI priorities come with the skill system; until then no skill is preferred.
#pragma once

#include "gamedata/SkillBase.h"
#include "gamedata/SkillListBase.h"

class SkillList : public SkillListBase
{
public:
    SkillBase* CreateSkill() override { return new SkillBase(); }
    void OnRebuilt() override {}
    // Picks the preferred skill for the AI: the highest priority above 0 (none here yet).
    void UpdateSkills() { preferred = nullptr; }
    // Marks the list changed for the owner's client.
    void MarkChanged() { changed = true; }

    SkillBase* preferred = nullptr; // in the list, or none
    bool changed = false;
};
