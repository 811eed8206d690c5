#include "server/entities/Skill.h"

bool Skill::Use(Entity* target, Entity* user)
{
    (void)target;
    (void)user;
    return false;
}
