/*
 * Loads the sound and effect names by kind of hit, using one name list for both, so equal indexes
 * belong together.
 */
#include "gamedata/constants/CombatSoundConstants.h"

#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void CombatSoundConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView sounds = GameEnumNames(GameEnum::AttackSoundType);
    reader.TextFamily(AttackSound, "AttackSound", sounds);
    reader.TextFamily(CombatEffect, "CombatEffect", sounds);
}
