#include "gamedata/constants/DifficultyConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void DifficultyConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView levels = WorldDifficultyLevelNames();
    reader.IntFamily(DifficultyMonsterLevelStart, "DifficultyMonsterLevelStart", levels);
    reader.IntFamily(DifficultyMonsterLevelEnd, "DifficultyMonsterLevelEnd", levels);
    reader.IntFamily(DifficultyLivesChange, "DifficultyLivesChange", levels);
    reader.FloatFamily(DifficultyArmorMult, "DifficultyArmorMult", levels);
    reader.FloatFamily(DifficultyDefenseMult, "DifficultyDefenseMult", levels);
    reader.FloatFamily(DifficultyAttackMult, "DifficultyAttackMult", levels);
    reader.FloatFamily(DifficultyHealthMult, "DifficultyHealthMult", levels);
    reader.FloatFamily(DifficultyPlanetHealthMult, "DifficultyPlanetHealthMult", levels);
    reader.FloatFamily(DifficultyDamageMult, "DifficultyDamageMult", levels);
    reader.FloatFamily(DifficultyResistanceMult, "DifficultyResistanceMult", levels);
    reader.FloatFamily(DifficultyMoveSpeedMult, "DifficultyMoveSpeedMult", levels);
    reader.FloatFamily(DifficultyTimeMult, "DifficultyTimeMult", CovenantDifficultyLevelNames());
}
