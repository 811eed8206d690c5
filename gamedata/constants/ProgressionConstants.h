// How characters grow: levels and experience, reputation levels, skill and attribute points and
// resurrection, with the per-level experience and reputation multiplier tables.
#pragma once

#include <string>
#include <vector>

class GameSystemReader;

struct ProgressionConstants
{
    // Levels and experience.
    float BaseXpNeededEachLevel = 0.0f;
    float EasyGoalEachLevel = 0.0f;
    float HardGoalEachLevel = 0.0f;
    float XpBonusWeakRecruits = 0.0f;
    float LevelDiscoveryXpMult = 0.0f;
    float PlanetDiscoveryXpMult = 0.0f;
    float SecretDiscoveryXpMult = 0.0f;
    float PickLockXpMult = 0.0f;
    float DisarmedTrapXpMult = 0.0f;
    float LevelClearedXpMult = 0.0f;
    float LevelExploredXpMult = 0.0f;
    float LegendWinXpMult = 0.0f;
    float HuntingXpMult = 0.0f;
    float FoodPreperationXpMult = 0.0f;
    float EntertainmentXpMult = 0.0f;
    float DiplomacyXpMult = 0.0f;
    float SalvagedItemXpMult = 0.0f;
    float CraftedItemXpMult = 0.0f;
    int MaxLevel = 0;
    int MaxXpLevelDiff = 0;
    int ParsedCharacterLevelShift = 0;
    bool XpDebtFromCovenantDeaths = false;

    // Reputation levels.
    float BaseReputationNeededEachLevel = 0.0f;
    float ObsoleteReputationPercent = 0.0f;
    int MaxReputationLevel = 0;
    bool CanLoseReputationLevel = false;

    // Skill and attribute points, level-up.
    int BaseSkillPointsPerLevel = 0;
    int LevelsBetweenSkillPointRaises = 0;
    int SkillPointRaise = 0;
    int StartingSkillPoints = 0;
    int AttributePointsPerLevel = 0;
    bool GiveLevelUpItem = false;
    std::string ModelNameLevelUp;

    // Death and resurrection.
    float ResurrectHealthPercent = 0.0f;
    float ResurrectPowerPercent = 0.0f;
    bool LifestonesUseHealthToResurrect = false;

    // Factor of each level's step: element 0 is 1; a level whose key is missing or 0 repeats the level
    // below. MaxLevel + 1 and MaxReputationLevel + 1 elements (at least element 0).
    std::vector<float> XpMultEachLevel;
    std::vector<float> ReputationMultEachLevel;

    // Sizes the table to maximumLevel + 1 and fills it from prefix + level ("XpMultEachLevel2").
    static void ReadMultiplierTable(const GameSystemReader& reader, const char* prefix, int maximumLevel,
                                    std::vector<float>& table);

    void Read(const GameSystemReader& reader);
};
