// Galaxies and planets: star systems, population growth, planetary health, the value of planet and
// technology knowledge, freighters, cruise liners and deliveries.
#pragma once

#include <string>

class GameSystemReader;

// A plain value holder that owns its one string, so it can be copied freely. Numbers start at 0
// and flags at false, which makes a struct that was never read look the same as data full of
// zeros.
struct PlanetConstants
{
    // Galaxy and population.
    float ActorResourcesTime = 0.0f;
    float PlanetStartingPopulation = 0.0f;
    float HomePlanetStartingPopulation = 0.0f;
    float FoodEatenPerPopulation = 0.0f;
    float ExtraFoodPopulationGrowthMult = 0.0f;
    // Upper counterpart of MinMissingFoodPopulationGrowth; both are limits that the struct stores
    // but does not apply.
    float MaxExtraPopulationGrowth = 0.0f;
    float BasePopulationGrowth = 0.0f;
    float MissingFoodPopulationGrowthMult = 0.0f;
    float MinMissingFoodPopulationGrowth = 0.0f;
    float OverPopulatedPopulationGrowth = 0.0f;
    float PlanetHealthMult = 0.0f;
    // Pairs with PlanetHealthMult; the struct holds both parts and no finished value for a level.
    float PlanetHealthMultPerLevel = 0.0f;
    float MinDistanceBetweenPlanets = 0.0f;
    float MinDistanceBetweenStars = 0.0f;
    float MaxDistanceBetweenStars = 0.0f;
    float BinaryStarSystemChance = 0.0f;
    float TrinaryStarSystemChance = 0.0f;
    float NebulaChance = 0.0f;
    // Kept in the unit of the data, with no conversion to a fraction.
    float PartiallySettledSectorPercent = 0.0f;
    float SettledSectorPercent = 0.0f;
    float GuardedPlanetDamageMult = 0.0f;
    float UnguardedPlanetDamageMult = 0.0f;
    float DegradePlanetAfterDestroyedChance = 0.0f;
    bool StartingLevelOnGalaxyEdge = false;

    // Knowledge, freighters and deliveries.
    float PlanetKnowledgeValueBase = 0.0f;
    float PlanetKnowledgeValuePerLevel = 0.0f;
    float PlanetKnowledgeValuePopulationMult = 0.0f;
    float PlanetKnowledgeValueFoodMult = 0.0f;
    float PlanetKnowledgeValueMineralMult = 0.0f;
    float PlanetKnowledgeValueTechnologyMult = 0.0f;
    float PlanetKnowledgeValueMoneyMult = 0.0f;
    float PlanetKnowledgeValueDistanceMult = 0.0f;
    float PlanetKnowledgeValueOtherCovenantKnowsMult = 0.0f;
    float PlanetKnowledgeValueDestroyedMult = 0.0f;
    // The only technology member among the knowledge values; the others all describe planets.
    float TechnologyKnowledgeValueOtherCovenantKnowsMult = 0.0f;
    float MineralsPerFreighterBase = 0.0f;
    float MineralsPerFreighterPerLevel = 0.0f;
    float MoneyPerCruiseLinerBase = 0.0f;
    float MoneyPerCruiseLinerPerLevel = 0.0f;
    float DeliveryNeededItemChance = 0.0f;
    float FreighterDestroyedDerelictChance = 0.0f;
    float FreighterDestroyedRescueChance = 0.0f;
    // An int, unlike the freighter's mineral amounts, which are floats and can hold fractions.
    int FoodPerFreighter = 0;
    // Empty until Read fills it.
    std::string StatusEffectAtFriendlyPlanet;

    // Overwrites every member, so reading again with another reader leaves nothing of the first
    // read behind.
    void Read(const GameSystemReader& reader);
};
