#include "server/entities/Hazard.h"

void Hazard::Update(Entity& owner, float elapsed)
{
    (void)owner;
    (void)elapsed;
}

void Hazard::OnOwnerDamaged(Entity& owner, Entity* attacker, int amount, int kind)
{
    (void)owner;
    (void)attacker;
    (void)amount;
    (void)kind;
}

void Hazard::OnOwnerDied(Entity& owner, Entity* attacker)
{
    (void)owner;
    (void)attacker;
}

void Hazard::OnOwnerDeleted(Entity& owner)
{
    (void)owner;
}
