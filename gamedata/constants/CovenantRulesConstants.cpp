/*
 * Copies the rules for covenants, from recruits and taxes to diplomacy, karma and the persistent
 * world, out of the game data into plain fields. Each field has a key of the same spelling, and
 * the reader method follows the field's type: Float, Int, Count or Flag. Nothing is combined or
 * scaled on the way, so costs, chances and limits are worked out by the code that uses them. No
 * line depends on an earlier one.
 */
#include "gamedata/constants/CovenantRulesConstants.h"

#include "gamedata/GameSystemReader.h"

// Runs as one step of ConstantGroups::ReadConstantGroups. Running it again replaces every value
// with what the reader then gives; nothing adds up across calls.
void CovenantRulesConstants::Read(const GameSystemReader& reader)
{
    // Covenants and recruits.
    MaxCovenantPowerQuestRewardMult = reader.Float("MaxCovenantPowerQuestRewardMult");
    // The general factor and the per-planet factor stay separate, since the number of planets
    // isn't known here.
    CorruptionMult = reader.Float("CorruptionMult");
    CorruptionMultPerPlanet = reader.Float("CorruptionMultPerPlanet");
    WinBonusKeepCovenantAliveChance = reader.Float("WinBonusKeepCovenantAliveChance");
    WinBonusDestroyCovenantChance = reader.Float("WinBonusDestroyCovenantChance");
    WinBonusBuildAllianceChance = reader.Float("WinBonusBuildAllianceChance");
    WinBonusStartWarChance = reader.Float("WinBonusStartWarChance");
    AIActivatesWorldChance = reader.Float("AIActivatesWorldChance");
    CovenantBehindBonusFood = reader.Float("CovenantBehindBonusFood");
    CovenantBehindBonusMinerals = reader.Float("CovenantBehindBonusMinerals");
    CovenantBehindBonusTechnology = reader.Float("CovenantBehindBonusTechnology");
    CovenantBehindBonusMoney = reader.Float("CovenantBehindBonusMoney");
    ActorCovenantQuestWeightMult = reader.Float("ActorCovenantQuestWeightMult");
    // Count is given the reader's kMaxCount as well as the key, while the minimum below goes
    // through plain Int.
    MaxRecruits = reader.Count("MaxRecruits", GameSystemReader::kMaxCount);
    PersonWorthPerLevel = reader.Float("PersonWorthPerLevel");
    MinStartingRecruits = reader.Int("MinStartingRecruits");
    MinAiCovenants = reader.Int("MinAiCovenants");
    // Like MaxRecruits this passes kMaxCount, unlike MinAiCovenants. The two ends of the range are
    // read independently and aren't compared here.
    MaxAiCovenants = reader.Count("MaxAiCovenants", GameSystemReader::kMaxCount);
    CovenantsStartAtMonsterLevelOfLocalArea = reader.Flag("CovenantsStartAtMonsterLevelOfLocalArea");
    GuardsCarryOverToNewWorld = reader.Flag("GuardsCarryOverToNewWorld");
    ShowRecruitNames = reader.Flag("ShowRecruitNames");

    // Influence and taxes.
    InfluenceMultDestroyedCovenant = reader.Float("InfluenceMultDestroyedCovenant");
    InfluenceMultCombatXp = reader.Float("InfluenceMultCombatXp");
    InfluenceMultSecretXp = reader.Float("InfluenceMultSecretXp");
    InfluenceMultQuestXp = reader.Float("InfluenceMultQuestXp");
    InfluenceMultExplorationXp = reader.Float("InfluenceMultExplorationXp");
    TaxPeriod = reader.Float("TaxPeriod");
    TaxMult = reader.Float("TaxMult");
    MaxInfluence = reader.Int("MaxInfluence");

    // Rumours, propaganda, espionage and sabotage.
    RumorNotAtPlanetCostMult = reader.Float("RumorNotAtPlanetCostMult");
    // Rumour, propaganda, espionage and sabotage each have a cost factor, a chance factor and a
    // distance under separate keys. A change to one action's key leaves the other three as they
    // are, and a further action would need all three kinds of line.
    PropagandaNotAtPlanetCostMult = reader.Float("PropagandaNotAtPlanetCostMult");
    EspionageNotAtPlanetCostMult = reader.Float("EspionageNotAtPlanetCostMult");
    SabotageNotAtPlanetCostMult = reader.Float("SabotageNotAtPlanetCostMult");
    RumorNotAtPlanetChanceMult = reader.Float("RumorNotAtPlanetChanceMult");
    PropagandaNotAtPlanetChanceMult = reader.Float("PropagandaNotAtPlanetChanceMult");
    EspionageNotAtPlanetChanceMult = reader.Float("EspionageNotAtPlanetChanceMult");
    SabotageNotAtPlanetChanceMult = reader.Float("SabotageNotAtPlanetChanceMult");
    MaxRumorDistance = reader.Float("MaxRumorDistance");
    MaxPropagandaDistance = reader.Float("MaxPropagandaDistance");
    MaxEspionageDistance = reader.Float("MaxEspionageDistance");
    MaxSabotageDistance = reader.Float("MaxSabotageDistance");
    // Both ends of the rumour range keep the data's percent: 5 stays 5 and doesn't become 0.05, so
    // a formula that needs a fraction has to divide by 100 itself.
    RumorMinPercentChange = reader.Float("RumorMinPercentChange");
    RumorMaxPercentChange = reader.Float("RumorMaxPercentChange");

    // Diplomacy and covenant services.
    CeasefireTime = reader.Float("CeasefireTime");
    // Base and per-level parts are kept apart because the level is known only where the price is
    // asked for. The bomb order below is split the same way, with further factors for allies and
    // enemies.
    CeasefireCostBase = reader.Float("CeasefireCostBase");
    CeasefireCostPerLevel = reader.Float("CeasefireCostPerLevel");
    CeasefireHateMult = reader.Float("CeasefireHateMult");
    OrderBombBaseCost = reader.Float("OrderBombBaseCost");
    OrderBombPerLevelCost = reader.Float("OrderBombPerLevelCost");
    OrderBombAllyCostMult = reader.Float("OrderBombAllyCostMult");
    OrderBombEnemyCostMult = reader.Float("OrderBombEnemyCostMult");
    HireSpyAllyCostMult = reader.Float("HireSpyAllyCostMult");
    HireSpyEnemyCostMult = reader.Float("HireSpyEnemyCostMult");
    // These factors depend on the kind of job, the two before them on the relation to the target,
    // so they are separate sets and not alternatives in one list.
    HireSpyPropagandaCostMult = reader.Float("HireSpyPropagandaCostMult");
    HireSpyEspionageCostMult = reader.Float("HireSpyEspionageCostMult");
    HireSpySabotageCostMult = reader.Float("HireSpySabotageCostMult");
    HireSpyPositiveRumorCostMult = reader.Float("HireSpyPositiveRumorCostMult");
    HireSpyNegativeRumorCostMult = reader.Float("HireSpyNegativeRumorCostMult");
    AncientMaxRelation = reader.Float("AncientMaxRelation");

    // Karma.
    KarmaNegativeMaxPowerMult = reader.Float("KarmaNegativeMaxPowerMult");
    // The negative and the positive side have their own power factor and chance range; neither is
    // mirrored from the other, so tuning both takes changes to both sets of keys.
    KarmaNegativeMinChance = reader.Float("KarmaNegativeMinChance");
    KarmaNegativeMaxChance = reader.Float("KarmaNegativeMaxChance");
    KarmaPositiveMaxPowerMult = reader.Float("KarmaPositiveMaxPowerMult");
    KarmaPositiveMinChance = reader.Float("KarmaPositiveMinChance");
    KarmaPositiveMaxChance = reader.Float("KarmaPositiveMaxChance");

    // Persistent world.
    PersistentRelationMult = reader.Float("PersistentRelationMult");
    // Lower and upper limit for the change of a relation, stored as they come; the factor above
    // isn't clamped to them here.
    PersistentRelationMinChange = reader.Float("PersistentRelationMinChange");
    PersistentRelationMaxChange = reader.Float("PersistentRelationMaxChange");
    PersistentCovenantWinPointsForMilitaryWin = reader.Float("PersistentCovenantWinPointsForMilitaryWin");
    PersistentCovenantWinPointsForDiplomaticWin = reader.Float("PersistentCovenantWinPointsForDiplomaticWin");
    // A value of its own, not a fallback: a missing military or diplomatic value isn't filled in
    // from it.
    PersistentCovenantWinPointsForOtherWin = reader.Float("PersistentCovenantWinPointsForOtherWin");
    PersistentCovenantMaxPowerMult = reader.Float("PersistentCovenantMaxPowerMult");
    PersistentMinEffect = reader.Float("PersistentMinEffect");
    PersistentMaxEffect = reader.Float("PersistentMaxEffect");
    PersistentCovenantMinWinPoints = reader.Float("PersistentCovenantMinWinPoints");
    // Percent, not a fraction, as with the rumour changes.
    PersistentCovenantExtinctionPercent = reader.Float("PersistentCovenantExtinctionPercent");
    PersistentQuestEscalationMult = reader.Float("PersistentQuestEscalationMult");
    PersistentQuestChanceMult = reader.Float("PersistentQuestChanceMult");
    PersistentQuestMaxChanceMult = reader.Float("PersistentQuestMaxChanceMult");
    // A whole number of eliminations, so it is read with Int, unlike the win points and the
    // percentage above.
    PersistentCovenantMinEliminationsForExtinction =
        reader.Int("PersistentCovenantMinEliminationsForExtinction");
}
