// Ship crews: happiness and what changes it, pay and healing.
#pragma once

class GameSystemReader;

struct CrewConstants
{
    // Crew.
    float CrewHappinessStart = 0.0f;
    float CrewHappinessMin = 0.0f;
    float CrewHappinessMax = 0.0f;
    float CrewUnhappinessLevel = 0.0f;
    float CrewLeavesLevel = 0.0f;
    float CrewHappinessChangeDamage = 0.0f;
    float CrewHappinessChangeKilled = 0.0f;
    float CrewHappinessChangeLevelUp = 0.0f;
    float CrewHappinessChangePaid = 0.0f;
    float CrewHappinessPayMultAtStart = 0.0f;
    float CrewHappinessPayMultAtMin = 0.0f;
    float CrewHappinessPayMultAtMax = 0.0f;
    float CrewHappinessDropChance = 0.0f;
    float CrewHappinessDropChanceNonActive = 0.0f;
    float CrewHappinessChangeNormalDrop = 0.0f;
    float CrewHappinessPositiveRaceRelationsMult = 0.0f;
    float CrewHappinessNegativeRaceRelationsMult = 0.0f;
    float CrewHealCostMult = 0.0f;
    float CrewSameRaceHappyMult = 0.0f;
    float CrewSameRaceUnhappyMult = 0.0f;

    void Read(const GameSystemReader& reader);
};
