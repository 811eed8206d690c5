#include "gamedata/constants/DamageTypeConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void DamageTypeConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView types = DamageTypeNames();
    reader.FloatFamily(DirectDamagePercent, "DirectDamagePercent", types);
    reader.FloatFamily(DamageOverTimePercent, "DamageOverTimePercent", types);
    reader.FloatFamily(DamageAgainstShields, "DamageAgainstShields", types);
    reader.FloatFamily(DamageAgainstArmorPlating, "DamageAgainstArmorPlating", types);
    reader.FloatFamily(DamageAgainstStructure, "DamageAgainstStructure", types);
    reader.TextFamily(CombatElementalEffect, "CombatElementalEffect", types);
    reader.FloatFamily(HealFirstStageZombieInfectionChanceDamage, "HealFirstStageZombieInfectionChanceDamage",
                       types);
}
