/*
 * Loads the galaxy, population, knowledge and freighter settings from the game system data. Read
 * makes a single pass in the order of the header, taking one key for each member and choosing the
 * reader call by the member's type. It does no arithmetic, so the formulas that use these bases,
 * multipliers and limits live with the users of the struct.
 */
#include "gamedata/constants/PlanetConstants.h"

#include "gamedata/GameSystemReader.h"

void PlanetConstants::Read(const GameSystemReader& reader)
{
    // Galaxy and population.
    ActorResourcesTime = reader.Float("ActorResourcesTime");
    // Ordinary and home planets have a key each, and neither value stands in for the other.
    PlanetStartingPopulation = reader.Float("PlanetStartingPopulation");
    HomePlanetStartingPopulation = reader.Float("HomePlanetStartingPopulation");
    FoodEatenPerPopulation = reader.Float("FoodEatenPerPopulation");
    // Growth with extra food and growth with missing food are set by separate multipliers, each
    // with its own limit: a maximum here and a minimum for missing food below.
    ExtraFoodPopulationGrowthMult = reader.Float("ExtraFoodPopulationGrowthMult");
    MaxExtraPopulationGrowth = reader.Float("MaxExtraPopulationGrowth");
    BasePopulationGrowth = reader.Float("BasePopulationGrowth");
    MissingFoodPopulationGrowthMult = reader.Float("MissingFoodPopulationGrowthMult");
    MinMissingFoodPopulationGrowth = reader.Float("MinMissingFoodPopulationGrowth");
    OverPopulatedPopulationGrowth = reader.Float("OverPopulatedPopulationGrowth");
    PlanetHealthMult = reader.Float("PlanetHealthMult");
    // Kept apart from PlanetHealthMult because the level it applies to is not known while the data
    // is read.
    PlanetHealthMultPerLevel = reader.Float("PlanetHealthMultPerLevel");
    MinDistanceBetweenPlanets = reader.Float("MinDistanceBetweenPlanets");
    // The two star distances are stored independently; they are neither compared nor swapped here.
    MinDistanceBetweenStars = reader.Float("MinDistanceBetweenStars");
    MaxDistanceBetweenStars = reader.Float("MaxDistanceBetweenStars");
    BinaryStarSystemChance = reader.Float("BinaryStarSystemChance");
    TrinaryStarSystemChance = reader.Float("TrinaryStarSystemChance");
    NebulaChance = reader.Float("NebulaChance");
    // The percent values are not rescaled, so 50 stays 50 and 0.5 stays 0.5. Users have to work in
    // the unit the data is written in.
    PartiallySettledSectorPercent = reader.Float("PartiallySettledSectorPercent");
    SettledSectorPercent = reader.Float("SettledSectorPercent");
    GuardedPlanetDamageMult = reader.Float("GuardedPlanetDamageMult");
    UnguardedPlanetDamageMult = reader.Float("UnguardedPlanetDamageMult");
    DegradePlanetAfterDestroyedChance = reader.Float("DegradePlanetAfterDestroyedChance");
    StartingLevelOnGalaxyEdge = reader.Flag("StartingLevelOnGalaxyEdge");

    // Knowledge, freighters and deliveries.
    PlanetKnowledgeValueBase = reader.Float("PlanetKnowledgeValueBase");
    // The knowledge value is loaded as separate parts: a base, a per-level amount and a multiplier
    // for each influence. Adding a part means a new member in the header and a new key here.
    PlanetKnowledgeValuePerLevel = reader.Float("PlanetKnowledgeValuePerLevel");
    PlanetKnowledgeValuePopulationMult = reader.Float("PlanetKnowledgeValuePopulationMult");
    PlanetKnowledgeValueFoodMult = reader.Float("PlanetKnowledgeValueFoodMult");
    PlanetKnowledgeValueMineralMult = reader.Float("PlanetKnowledgeValueMineralMult");
    PlanetKnowledgeValueTechnologyMult = reader.Float("PlanetKnowledgeValueTechnologyMult");
    PlanetKnowledgeValueMoneyMult = reader.Float("PlanetKnowledgeValueMoneyMult");
    PlanetKnowledgeValueDistanceMult = reader.Float("PlanetKnowledgeValueDistanceMult");
    PlanetKnowledgeValueOtherCovenantKnowsMult = reader.Float("PlanetKnowledgeValueOtherCovenantKnowsMult");
    PlanetKnowledgeValueDestroyedMult = reader.Float("PlanetKnowledgeValueDestroyedMult");
    // Differs from the planet key above only in its first word, so the two are easy to mix up when
    // editing.
    TechnologyKnowledgeValueOtherCovenantKnowsMult =
        reader.Float("TechnologyKnowledgeValueOtherCovenantKnowsMult");
    // Minerals and money each come as a base and a per-level part, whereas FoodPerFreighter below
    // is a single whole number.
    MineralsPerFreighterBase = reader.Float("MineralsPerFreighterBase");
    MineralsPerFreighterPerLevel = reader.Float("MineralsPerFreighterPerLevel");
    MoneyPerCruiseLinerBase = reader.Float("MoneyPerCruiseLinerBase");
    MoneyPerCruiseLinerPerLevel = reader.Float("MoneyPerCruiseLinerPerLevel");
    DeliveryNeededItemChance = reader.Float("DeliveryNeededItemChance");
    FreighterDestroyedDerelictChance = reader.Float("FreighterDestroyedDerelictChance");
    FreighterDestroyedRescueChance = reader.Float("FreighterDestroyedRescueChance");
    FoodPerFreighter = reader.Int("FoodPerFreighter");
    // Only the text is stored; it is not resolved to a status effect at this point.
    StatusEffectAtFriendlyPlanet = reader.Text("StatusEffectAtFriendlyPlanet");
}
