// A skill instance: the use skill of an object, bound to its definition. Using it (requirements,
// execution, cooldown) comes with the skill system; until then a use does nothing.
#pragma once

#include "core/SafeClass.h"

class Entity;
class ItemBase;
class SkillDefinition;

// A safe class so that queued events refer to it without outliving it.
class Skill : public SafeClass
{
public:
    explicit Skill(SkillDefinition* definition) : m_definition(definition) {}

    void Init() { level = 1; }
    // True when the skill ran.
    bool Use(Entity* target, Entity* user);
    // Cooldowns and the effect it keeps on its target run with the skill system.
    void Update(float dt) { (void)dt; }

    SkillDefinition* Definition() const { return m_definition; }
    int level = 0;
    ItemBase* sourceItem = nullptr; // the item granting the skill, or none; not owned
    // The status effect the skill keeps on another sentient: active, on whom, under which tag.
    bool effectActive = false;
    SafePointer effectTarget;
    int effectTag = 0;

private:
    SkillDefinition* m_definition; // not owned
};
