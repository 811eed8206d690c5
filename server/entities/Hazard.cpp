#include "server/entities/Hazard.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"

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

int Hazard::GetSourceType() const
{
    const std::string name = DatabaseEntry::GetString(m_definition, "SourceType");
    return name.empty() ? 0 : DamageTypeFromName(name);
}

float Hazard::GetSourceStrength() const
{
    return DatabaseEntry::GetFloat(m_definition, "SourceStrength", 0.0f);
}
