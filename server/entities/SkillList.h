// A sentient's server skills: the shared skill list made of server Skill objects, the per-tick
// choice of the skill the AI prefers, and the tick of every skill.
#pragma once

#include "gamedata/SkillBase.h"
#include "gamedata/SkillListBase.h"

class CharacterClass;
class Entity;
class Skill;

class SkillList : public SkillListBase
{
public:
    SkillBase* CreateSkill() override;
    void OnRebuilt() override;
    // Every skill computes its priority for the owner; bestSkill becomes the highest above 0, the
    // first one on ties, none when no skill is above 0.
    void UpdateSkills(Entity* owner);
    // Rebuilds on a class change and ticks every skill; a list without a class (monsters add theirs
    // one by one) is ticked all the same.
    void Tick(const CharacterClass* characterClass, EntityBase* owner, float dt);
    Skill* GetSkill(int index) const;
    // Marks the list changed for the owner's client.
    void MarkChanged() { changed = true; }

    Skill* bestSkill = nullptr; // in the list, or none
    bool changed = false;
};
