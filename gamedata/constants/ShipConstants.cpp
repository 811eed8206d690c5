/*
 * Loads the ship values: movement and power, races and research, fleets and guards, radar, escape
 * pods and boarding, and jump gates. A value goes from the key to the member of the same name,
 * with no arithmetic in between. The two guard limits differ from the rest in that they are read
 * as counts with an upper limit. Bases, per-level parts and multipliers stay separate, so the
 * final speeds, ranges and prices are computed by the code that uses them.
 */
#include "gamedata/constants/ShipConstants.h"

#include "gamedata/GameSystemReader.h"

// There is no branch and no early return, so a normal call passes through the whole list. If a
// read threw, the members above it would already be new and those below it still old.
void ShipConstants::Read(const GameSystemReader& reader)
{
    // Ship movement, power and damage.
    ThrustMaxSpeedMult = reader.Float("ThrustMaxSpeedMult");
    MaxSpeedAccelMult = reader.Float("MaxSpeedAccelMult");
    MaxSpeedDecelMult = reader.Float("MaxSpeedDecelMult");
    MaxSpeedTurnMult = reader.Float("MaxSpeedTurnMult");
    MaxSpeed = reader.Float("MaxSpeed");
    MaxTurnSpeed = reader.Float("MaxTurnSpeed");
    PowerOverloadPenaltyPercent = reader.Float("PowerOverloadPenaltyPercent");
    StructureDamageCompareMult = reader.Float("StructureDamageCompareMult");
    // A lower and an upper percentage are read as two independent values. They are not swapped or
    // clamped, and the same goes for the other Min and Max pairs below.
    ComponentMinDamagePercent = reader.Float("ComponentMinDamagePercent");
    ComponentMaxDamagePercent = reader.Float("ComponentMaxDamagePercent");
    SafeZoneDistance = reader.Float("SafeZoneDistance");
    ShipRollMin = reader.Float("ShipRollMin");
    ShipRollMax = reader.Float("ShipRollMax");
    ShipRollMult = reader.Float("ShipRollMult");
    ShipRollSpeed = reader.Float("ShipRollSpeed");
    RaceSpecificSlotPowerLoadMult = reader.Float("RaceSpecificSlotPowerLoadMult");
    BaseThrust = reader.Int("BaseThrust");
    BaseMaxPowerLoad = reader.Int("BaseMaxPowerLoad");
    PowerOverloadMaxPenalties = reader.Int("PowerOverloadMaxPenalties");

    // Races, research, fleets and guards.
    RaceShipMineralCostMult = reader.Float("RaceShipMineralCostMult");
    RaceShipCreditsCostMult = reader.Float("RaceShipCreditsCostMult");
    ResearchCreditsToTechMult = reader.Float("ResearchCreditsToTechMult");
    ResearchSuccessChance = reader.Float("ResearchSuccessChance");
    ResearchFailureLossMult = reader.Float("ResearchFailureLossMult");
    TechWorthMult = reader.Float("TechWorthMult");
    StarbaseDistanceFromPlanet = reader.Float("StarbaseDistanceFromPlanet");
    BeaconDelay = reader.Float("BeaconDelay");
    MaxBeaconFleet = reader.Float("MaxBeaconFleet");
    // Count takes the largest allowed value as its second argument, which Int does not get
    // elsewhere in this function. Both guard limits share kMaxCount; reading them with Int would
    // drop that limit.
    MaxShipGuards = reader.Count("MaxShipGuards", GameSystemReader::kMaxCount);
    MaxPlanetGuards = reader.Count("MaxPlanetGuards", GameSystemReader::kMaxCount);
    ReduceFleetSizeAfterTotalShips = reader.Int("ReduceFleetSizeAfterTotalShips");
    MaxNumTakeTechTriesOnRaceConquer = reader.Int("MaxNumTakeTechTriesOnRaceConquer");

    // Radar.
    RadarForMaxRangeBase = reader.Float("RadarForMaxRangeBase");
    // Goes with RadarForMaxRangeBase. With a base of 10 and 2 per level, a linear rule would give
    // 20 at level 5, but that sum is left to the reader of these two members.
    RadarForMaxRangePerLevel = reader.Float("RadarForMaxRangePerLevel");
    MinRadarRange = reader.Float("MinRadarRange");
    MaxRadarRange = reader.Float("MaxRadarRange");
    RadarAttackBonus = reader.Float("RadarAttackBonus");
    BaseRadar = reader.Int("BaseRadar");
    CheckRadar = reader.Flag("CheckRadar");

    // Escape pods and boarding.
    EscapePodRescueTime = reader.Float("EscapePodRescueTime");
    EscapePodRecentlyRemoveChance = reader.Float("EscapePodRecentlyRemoveChance");
    BoardingAttackChance = reader.Float("BoardingAttackChance");
    BoardingBoostPerBoarder = reader.Float("BoardingBoostPerBoarder");
    // Attack and defence per level are kept separately for the boarder and the victim, so the two
    // sides can be balanced apart. The damage per level has a minimum and a maximum for the
    // boarder, while the victim has a single damage multiplier.
    BoardingBoarderAttackPerLevel = reader.Float("BoardingBoarderAttackPerLevel");
    BoardingBoarderDefensePerLevel = reader.Float("BoardingBoarderDefensePerLevel");
    BoardingVictimAttackPerLevel = reader.Float("BoardingVictimAttackPerLevel");
    BoardingVictimDefensePerLevel = reader.Float("BoardingVictimDefensePerLevel");
    BoardingBoarderMinDamagePerLevel = reader.Float("BoardingBoarderMinDamagePerLevel");
    BoardingBoarderMaxDamagePerLevel = reader.Float("BoardingBoarderMaxDamagePerLevel");
    BoardingVictimDamageMult = reader.Float("BoardingVictimDamageMult");
    BoardingFailMinDamagePercent = reader.Float("BoardingFailMinDamagePercent");
    BoardingFailMaxDamagePercent = reader.Float("BoardingFailMaxDamagePercent");
    EscapePodWeight = reader.Int("EscapePodWeight");
    BoardingExtraLoot = reader.Int("BoardingExtraLoot");
    // Read as a whole number, unlike BoardingAttackChance and EscapePodRecentlyRemoveChance, which
    // are decimals. Code that handles chances cannot assume one common type.
    BoardingExtraLootItemsChance = reader.Int("BoardingExtraLootItemsChance");
    UseEscapePods = reader.Flag("UseEscapePods");
    EscapePodModelName = reader.Text("EscapePodModelName");

    // Jump gates.
    JumpGatePriceBase = reader.Float("JumpGatePriceBase");
    JumpGatePricePerLevel = reader.Float("JumpGatePricePerLevel");
    // Hate, neutral and love each have a price factor of their own. The choice between them is not
    // made here; binding has one further factor that does not depend on the relation in its key.
    JumpGatePriceMultHate = reader.Float("JumpGatePriceMultHate");
    JumpGatePriceMultNeutral = reader.Float("JumpGatePriceMultNeutral");
    JumpGatePriceMultLove = reader.Float("JumpGatePriceMultLove");
    JumpGateBindPriceMult = reader.Float("JumpGateBindPriceMult");
    RelationForJumpGateEmptySystem = reader.Float("RelationForJumpGateEmptySystem");
    CanBindToJumpGates = reader.Flag("CanBindToJumpGates");
}
