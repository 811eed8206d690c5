#include "gamedata/constants/CrewConstants.h"

#include "gamedata/GameSystemReader.h"

void CrewConstants::Read(const GameSystemReader& reader)
{
    // Crew.
    CrewHappinessStart = reader.Float("CrewHappinessStart");
    CrewHappinessMin = reader.Float("CrewHappinessMin");
    CrewHappinessMax = reader.Float("CrewHappinessMax");
    CrewUnhappinessLevel = reader.Float("CrewUnhappinessLevel");
    CrewLeavesLevel = reader.Float("CrewLeavesLevel");
    CrewHappinessChangeDamage = reader.Float("CrewHappinessChangeDamage");
    CrewHappinessChangeKilled = reader.Float("CrewHappinessChangeKilled");
    CrewHappinessChangeLevelUp = reader.Float("CrewHappinessChangeLevelUp");
    CrewHappinessChangePaid = reader.Float("CrewHappinessChangePaid");
    CrewHappinessPayMultAtStart = reader.Float("CrewHappinessPayMultAtStart");
    CrewHappinessPayMultAtMin = reader.Float("CrewHappinessPayMultAtMin");
    CrewHappinessPayMultAtMax = reader.Float("CrewHappinessPayMultAtMax");
    CrewHappinessDropChance = reader.Float("CrewHappinessDropChance");
    CrewHappinessDropChanceNonActive = reader.Float("CrewHappinessDropChanceNonActive");
    CrewHappinessChangeNormalDrop = reader.Float("CrewHappinessChangeNormalDrop");
    CrewHappinessPositiveRaceRelationsMult = reader.Float("CrewHappinessPositiveRaceRelationsMult");
    CrewHappinessNegativeRaceRelationsMult = reader.Float("CrewHappinessNegativeRaceRelationsMult");
    CrewHealCostMult = reader.Float("CrewHealCostMult");
    CrewSameRaceHappyMult = reader.Float("CrewSameRaceHappyMult");
    CrewSameRaceUnhappyMult = reader.Float("CrewSameRaceUnhappyMult");
}
