// The covenants of a world: recruits, computer-run covenants, corruption and catch-up bonuses,
// influence and taxes, covert actions away from home, diplomacy and bought services, karma and the
// persistent world carried from game to game.
#pragma once

// Declared only, as Read needs no more than a reference; code that includes this header doesn't
// depend on the reader's own header through it.
class GameSystemReader;

// One of the groups that ConstantGroups inherits and reads in turn. Its fields land in the same
// derived class as those of the other groups, which is why they carry long, distinct names: two
// groups with the same field name would make its use ambiguous. Without a Check method the group
// takes no part in the later length checks.
struct CovenantRulesConstants
{
    // Covenants and recruits.
    float MaxCovenantPowerQuestRewardMult = 0.0f;
    // Goes with the per-planet factor below; both are raw inputs, and the resulting corruption
    // isn't stored in this struct.
    float CorruptionMult = 0.0f;
    float CorruptionMultPerPlanet = 0.0f;
    float WinBonusKeepCovenantAliveChance = 0.0f;
    float WinBonusDestroyCovenantChance = 0.0f;
    float WinBonusBuildAllianceChance = 0.0f;
    float WinBonusStartWarChance = 0.0f;
    float AIActivatesWorldChance = 0.0f;
    float CovenantBehindBonusFood = 0.0f;
    float CovenantBehindBonusMinerals = 0.0f;
    float CovenantBehindBonusTechnology = 0.0f;
    float CovenantBehindBonusMoney = 0.0f;
    float ActorCovenantQuestWeightMult = 0.0f;
    // An int, as a number of people; zero until Read has run, so a limit tested earlier would
    // allow nobody.
    int MaxRecruits = 0;
    float PersonWorthPerLevel = 0.0f; // a covenant member's worth per level, before its gear
    int MinStartingRecruits = 0;
    int MinAiCovenants = 0;
    // Upper end of the range that starts at MinAiCovenants. The struct doesn't enforce the order
    // of the two.
    int MaxAiCovenants = 0;
    bool CovenantsStartAtMonsterLevelOfLocalArea = false;
    bool GuardsCarryOverToNewWorld = false;
    bool ShowRecruitNames = false;

    // Influence and taxes.
    float InfluenceMultDestroyedCovenant = 0.0f;
    float InfluenceMultCombatXp = 0.0f;
    float InfluenceMultSecretXp = 0.0f;
    float InfluenceMultQuestXp = 0.0f;
    float InfluenceMultExplorationXp = 0.0f;
    float TaxPeriod = 0.0f;
    float TaxMult = 0.0f;
    int MaxInfluence = 0;

    // Rumours, propaganda, espionage and sabotage.
    float RumorNotAtPlanetCostMult = 0.0f;
    float PropagandaNotAtPlanetCostMult = 0.0f;
    float EspionageNotAtPlanetCostMult = 0.0f;
    float SabotageNotAtPlanetCostMult = 0.0f;
    float RumorNotAtPlanetChanceMult = 0.0f;
    float PropagandaNotAtPlanetChanceMult = 0.0f;
    float EspionageNotAtPlanetChanceMult = 0.0f;
    float SabotageNotAtPlanetChanceMult = 0.0f;
    float MaxRumorDistance = 0.0f;
    float MaxPropagandaDistance = 0.0f;
    float MaxEspionageDistance = 0.0f;
    float MaxSabotageDistance = 0.0f;
    // Kept as percent, so 10 means ten percent and has to be divided by 100 before it multiplies
    // anything.
    float RumorMinPercentChange = 0.0f;
    float RumorMaxPercentChange = 0.0f;

    // Diplomacy and covenant services.
    float CeasefireTime = 0.0f;
    // Fixed part of the price; the part that grows with level is in the next field, and the sum is
    // left to the user of both.
    float CeasefireCostBase = 0.0f;
    float CeasefireCostPerLevel = 0.0f;
    float CeasefireHateMult = 0.0f;
    float OrderBombBaseCost = 0.0f;
    float OrderBombPerLevelCost = 0.0f;
    float OrderBombAllyCostMult = 0.0f;
    float OrderBombEnemyCostMult = 0.0f;
    float HireSpyAllyCostMult = 0.0f;
    float HireSpyEnemyCostMult = 0.0f;
    float HireSpyPropagandaCostMult = 0.0f;
    float HireSpyEspionageCostMult = 0.0f;
    float HireSpySabotageCostMult = 0.0f;
    float HireSpyPositiveRumorCostMult = 0.0f;
    float HireSpyNegativeRumorCostMult = 0.0f;
    float AncientMaxRelation = 0.0f;

    // Karma.
    float KarmaNegativeMaxPowerMult = 0.0f;
    // Chance limits for negative karma; the positive side has separate ones below.
    float KarmaNegativeMinChance = 0.0f;
    float KarmaNegativeMaxChance = 0.0f;
    float KarmaPositiveMaxPowerMult = 0.0f;
    float KarmaPositiveMinChance = 0.0f;
    float KarmaPositiveMaxChance = 0.0f;

    // Persistent world.
    float PersistentRelationMult = 0.0f;
    float PersistentRelationMinChange = 0.0f;
    float PersistentRelationMaxChange = 0.0f;
    float PersistentCovenantWinPointsForMilitaryWin = 0.0f;
    float PersistentCovenantWinPointsForDiplomaticWin = 0.0f;
    float PersistentCovenantWinPointsForOtherWin = 0.0f;
    float PersistentCovenantMaxPowerMult = 0.0f;
    float PersistentMinEffect = 0.0f;
    float PersistentMaxEffect = 0.0f;
    float PersistentCovenantMinWinPoints = 0.0f;
    // Percent as in the data, unlike the fields ending in Mult, which are factors.
    float PersistentCovenantExtinctionPercent = 0.0f;
    float PersistentQuestEscalationMult = 0.0f;
    float PersistentQuestChanceMult = 0.0f;
    float PersistentQuestMaxChanceMult = 0.0f;
    int PersistentCovenantMinEliminationsForExtinction = 0;

    // Assigns each field from the key of the same name, so renaming a field alone doesn't change
    // the data, while renaming a key needs the data changed too.
    void Read(const GameSystemReader& reader);
};
