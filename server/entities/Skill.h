// A skill instance: the use skill of an object, bound to its definition. Using it (requirements,
// execution, cooldown) comes with the skill system; until then a use does nothing.
#pragma once

#include "core/SafeClass.h"

class Entity;
class SkillDefinition;

// A safe class so that queued events refer to it without outliving it.
class Skill : public SafeClass
{
public:
    explicit Skill(SkillDefinition* definition) : m_definition(definition) {}

    void Init() { level = 1; }
    // True when the skill ran.
    bool Use(Entity* target, Entity* user);

    SkillDefinition* Definition() const { return m_definition; }
    int level = 0;

private:
    SkillDefinition* m_definition; // not owned
};
