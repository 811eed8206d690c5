#include "server/entities/SkillList.h"

#include "gamedata/EntityBase.h"
#include "server/entities/Skill.h"

SkillBase* SkillList::CreateSkill()
{
    return new Skill();
}

void SkillList::OnRebuilt()
{
    bestSkill = nullptr;
    changed = true;
}

Skill* SkillList::GetSkill(int index) const
{
    return dynamic_cast<Skill*>(At(index));
}

void SkillList::UpdateSkills(Entity* owner)
{
    bestSkill = nullptr;
    for (const std::unique_ptr<SkillBase>& base : skills)
    {
        auto* skill = dynamic_cast<Skill*>(base.get());
        if (!skill)
            continue;
        skill->ComputePriority(owner);
        if (skill->priority > 0.0f && (!bestSkill || skill->priority > bestSkill->priority))
            bestSkill = skill;
    }
}

void SkillList::Tick(const CharacterClass* characterClass, EntityBase* owner, float dt)
{
    if (characterClass)
    {
        Update(characterClass, owner, dt);
        return;
    }
    if (owner && !owner->IsAwake())
        return;
    for (const std::unique_ptr<SkillBase>& skill : skills)
        skill->Update(dt);
}
