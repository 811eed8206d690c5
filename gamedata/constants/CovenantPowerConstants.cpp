/*
 * Loads one factor per covenant power, with keys made of "CovenantPowerMult" and the power's name.
 */
#include "gamedata/constants/CovenantPowerConstants.h"

#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void CovenantPowerConstants::Read(const GameSystemReader& reader)
{
    reader.FloatFamily(CovenantPowerMult, "CovenantPowerMult", GameEnumNames(GameEnum::CovenantPower));
}
