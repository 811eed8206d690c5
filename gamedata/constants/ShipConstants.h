// Ships: movement by thrust, power load and overloads, damage, research and fleets, radar, escape
// pods and boarding, and jump gates with their prices.
#pragma once

#include <string>

// Named here without its header, so code that includes this struct does not have to include the
// reader as well. Only a reference to it appears below.
class GameSystemReader;

// Holds the ship values as independent public members. Nothing in the type ties one to another:
// changing MaxSpeed, for example, does not adjust the multipliers next to it, and a minimum may be
// set above its maximum.
struct ShipConstants
{
    // Ship movement, power and damage.
    float ThrustMaxSpeedMult = 0.0f;
    float MaxSpeedAccelMult = 0.0f;
    float MaxSpeedDecelMult = 0.0f;
    float MaxSpeedTurnMult = 0.0f;
    float MaxSpeed = 0.0f;
    float MaxTurnSpeed = 0.0f;
    float PowerOverloadPenaltyPercent = 0.0f;
    float StructureDamageCompareMult = 0.0f;
    float ComponentMinDamagePercent = 0.0f;
    float ComponentMaxDamagePercent = 0.0f;
    float SafeZoneDistance = 0.0f;
    float ShipRollMin = 0.0f;
    float ShipRollMax = 0.0f;
    float ShipRollMult = 0.0f;
    float ShipRollSpeed = 0.0f;
    float RaceSpecificSlotPowerLoadMult = 0.0f;
    int BaseThrust = 0;
    int BaseMaxPowerLoad = 0;
    int PowerOverloadMaxPenalties = 0;

    // Races, research, fleets and guards.
    float RaceShipMineralCostMult = 0.0f;
    float RaceShipCreditsCostMult = 0.0f;
    float ResearchCreditsToTechMult = 0.0f;
    float ResearchSuccessChance = 0.0f;
    float ResearchFailureLossMult = 0.0f;
    float TechWorthMult = 0.0f;
    float StarbaseDistanceFromPlanet = 0.0f;
    float BeaconDelay = 0.0f;
    // A float although the name sounds like a count, so a fractional limit is kept. The guard
    // limits that follow are whole numbers.
    float MaxBeaconFleet = 0.0f;
    int MaxShipGuards = 0;
    int MaxPlanetGuards = 0;
    int ReduceFleetSizeAfterTotalShips = 0;
    int MaxNumTakeTechTriesOnRaceConquer = 0;

    // Radar.
    float RadarForMaxRangeBase = 0.0f;
    float RadarForMaxRangePerLevel = 0.0f;
    // The bounds of the radar range are stored beside the base and per-level values and are not
    // applied to them here.
    float MinRadarRange = 0.0f;
    float MaxRadarRange = 0.0f;
    float RadarAttackBonus = 0.0f;
    int BaseRadar = 0;
    bool CheckRadar = false;

    // Escape pods and boarding.
    float EscapePodRescueTime = 0.0f;
    float EscapePodRecentlyRemoveChance = 0.0f;
    float BoardingAttackChance = 0.0f;
    float BoardingBoostPerBoarder = 0.0f;
    float BoardingBoarderAttackPerLevel = 0.0f;
    float BoardingBoarderDefensePerLevel = 0.0f;
    float BoardingVictimAttackPerLevel = 0.0f;
    float BoardingVictimDefensePerLevel = 0.0f;
    float BoardingBoarderMinDamagePerLevel = 0.0f;
    float BoardingBoarderMaxDamagePerLevel = 0.0f;
    float BoardingVictimDamageMult = 0.0f;
    float BoardingFailMinDamagePercent = 0.0f;
    float BoardingFailMaxDamagePercent = 0.0f;
    int EscapePodWeight = 0;
    int BoardingExtraLoot = 0;
    // Being an int, this member cannot hold a fraction: assigning 0.5 would store 0.
    int BoardingExtraLootItemsChance = 0;
    bool UseEscapePods = false;
    // Empty until Read assigns it. Whether pods are in use is a separate flag, so the name and
    // UseEscapePods can be set independently.
    std::string EscapePodModelName;

    // Jump gates.
    float JumpGatePriceBase = 0.0f;
    float JumpGatePricePerLevel = 0.0f;
    float JumpGatePriceMultHate = 0.0f;
    float JumpGatePriceMultNeutral = 0.0f;
    float JumpGatePriceMultLove = 0.0f;
    float JumpGateBindPriceMult = 0.0f;
    float RelationForJumpGateEmptySystem = 0.0f;
    bool CanBindToJumpGates = false;

    // Assigns the members one by one, so code that reads them from another thread during the call
    // could see a mix of old and new values.
    void Read(const GameSystemReader& reader);
};
