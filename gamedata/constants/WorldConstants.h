// The world's distances and maps, start and stash positions, gates and level monsters, respawning,
// world modifiers with earthquakes and screen shake, and spreading fire.
#pragma once

#include "gamedata/GameSystemReader.h"

// This struct holds FloatPair members by value, so the header includes GameSystemReader.h in full;
// a forward declaration of the reader would not be enough. Numbers start at 0 and switches at
// false, which is what a user sees before Read has run.
struct WorldConstants
{
    // Distances and maps.
    float OutOfLevelDistance = 0.0f;
    float OutOfStarDistance = 0.0f;
    float OutOfSecretLevelDistance = 0.0f;
    float NextToDistance = 0.0f;
    float NextToDistanceForItems = 0.0f;
    float CloseEnoughDistance = 0.0f;
    // A colour kept as a plain int; SmallInt fills it and the one below.
    int UnexploredMapColor = 0;
    int OutOfLevelMapColor = 0;
    bool CircleMaps = false;

    // Start positions and stashes.
    bool UseLevelStartPosition = false;
    // The pairs have no default written here: what they hold before Read follows from FloatPair
    // itself.
    FloatPair StartPosition;
    FloatPair PlayerStashOffset;
    FloatPair SharedStashOffset;

    // Gates, levels and monsters.
    float CreateGateTime = 0.0f;
    float LevelModifierChance = 0.0f;
    float SecretLevelMonsterLevelMult = 0.0f;
    int MinLevelForHigherLevelMonsters = 0;
    bool SpawnGatesInAllNormalLevels = false;

    // Respawning.
    float MonsterRespawnTime = 0.0f;
    float MonsterRespawnTimePlayerKilled = 0.0f;
    float MonsterRespawnTimeFakeGame = 0.0f;
    float RespawnMinPlayerDistance = 0.0f;
    float RespawnMinInhabitedPlanetDistance = 0.0f;
    float RespawnTimeChangePerKill = 0.0f;
    float RespawnTimeMultActivePlayerAndQuest = 0.0f;
    float RespawnNearInhabitedPlanetChance = 0.0f;
    bool ShouldAlwaysRespawn = false;

    // World modifiers, earthquakes and screen shake.
    float EarthquakeStepDistance = 0.0f;
    float EarthquakeMaxStrength = 0.0f;
    float EarthquakeInitialWeakenChance = 0.0f;
    float EarthquakeFurtherWeakenChance = 0.0f;
    float SpecialHitScreenShakeStrength = 0.0f;
    float SpecialHitScreenShakeTime = 0.0f;
    float SpecialHitDamagePercent = 0.0f;
    float EarthquakeScreenShakeStrength = 0.0f;
    float EarthquakeScreenShakeTime = 0.0f;
    float ScreenShakeEarthquakeMax = 0.0f;
    float EarthquakeScreenShakeStrengthDistMult = 0.0f;
    float EarthquakeScreenShakeTimeDistMult = 0.0f;
    // Both modifier counts start at 0. Read does not compare the two, so the data has to keep this
    // one at or below MaxWorldModifiers.
    int MinWorldModifiers = 0;
    int MaxWorldModifiers = 0;
    int EarthquakeMaxGroundWeakness = 0;

    // Environment fire.
    float EnvironmentFireChanceRepeating = 0.0f;
    float EnvironmentFireChance = 0.0f;
    float EnvironmentFireSpreadSameBlockChance = 0.0f;
    float EnvironmentFireSpreadDifferentBlockChance = 0.0f;
    float BurnedBlockChance = 0.0f;
    float BurnedNeighborBlockChance = 0.0f;

    // Fills all the fields above from keys named like the members, and has no return value to
    // report a failed one.
    void Read(const GameSystemReader& reader);
};
