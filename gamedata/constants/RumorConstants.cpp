/*
 * Fills the tables for rumours, propaganda, espionage and sabotage from families of keys that
 * share a prefix. Two lists of enum names drive the reads: one serves the costs, chances and
 * times, the other the failure chances. The order of the names decides which array element a value
 * lands in, so the arrays are indexed by enum value.
 */
#include "gamedata/constants/RumorConstants.h"

#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void RumorConstants::Read(const GameSystemReader& reader)
{
    // With Quick as the first planning, element 0 of RumorCostPerLevel belongs to Quick and
    // element 2 to WellCrafted.
    const EnumNameView plannings = GameEnumNames(GameEnum::RumorPlanning);
    reader.FloatFamily(RumorCostPerLevel, "RumorCostPerLevel", plannings);
    reader.FloatFamily(PropagandaCostPerLevel, "PropagandaCostPerLevel", plannings);
    reader.FloatFamily(EspionageCostPerLevel, "EspionageCostPerLevel", plannings);
    reader.FloatFamily(SabotageCostPerLevel, "SabotageCostPerLevel", plannings);
    reader.FloatFamily(RumorChance, "RumorChance", plannings);
    reader.FloatFamily(PropagandaChance, "PropagandaChance", plannings);
    reader.FloatFamily(EspionageChance, "EspionageChance", plannings);
    reader.FloatFamily(SabotageChance, "SabotageChance", plannings);
    reader.FloatFamily(RumorTime, "RumorTime", plannings);
    reader.FloatFamily(PropagandaTime, "PropagandaTime", plannings);
    reader.FloatFamily(EspionageTime, "EspionageTime", plannings);
    reader.FloatFamily(SabotageTime, "SabotageTime", plannings);

    // A separate list, because these arrays have five elements, one for each failure type, and not
    // three.
    const EnumNameView failures = GameEnumNames(GameEnum::RumorFailureType);
    reader.FloatFamily(RumorFailureChance, "RumorFailureChance", failures);
    reader.FloatFamily(PropagandaFailureChance, "PropagandaFailureChance", failures);
    reader.FloatFamily(EspionageFailureChance, "EspionageFailureChance", failures);
    reader.FloatFamily(SabotageFailureChance, "SabotageFailureChance", failures);
}
