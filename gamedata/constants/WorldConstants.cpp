/*
 * Copies the world settings from the reader into WorldConstants, one key per member. Each key is
 * spelled exactly like the member it fills, so renaming a member must not change its string. The
 * choice of reader call fixes the kind of value taken: a number, a small int, a flag, a pair or a
 * bounded count. No value is checked against another here, and nothing is computed from what was
 * read.
 */
#include "gamedata/constants/WorldConstants.h"

#include "gamedata/GameSystemReader.h"

// Overwrites each member, so a second call replaces the earlier values. The reads do not depend on
// one another; their order only follows the header's groups.
void WorldConstants::Read(const GameSystemReader& reader)
{
    // Distances and maps.
    OutOfLevelDistance = reader.Float("OutOfLevelDistance");
    OutOfStarDistance = reader.Float("OutOfStarDistance");
    OutOfSecretLevelDistance = reader.Float("OutOfSecretLevelDistance");
    NextToDistance = reader.Float("NextToDistance");
    NextToDistanceForItems = reader.Float("NextToDistanceForItems");
    CloseEnoughDistance = reader.Float("CloseEnoughDistance");
    // The map colours go through SmallInt, not through Int as the level and weakness limits do,
    // though the members are plain ints.
    UnexploredMapColor = reader.SmallInt("UnexploredMapColor");
    OutOfLevelMapColor = reader.SmallInt("OutOfLevelMapColor");
    CircleMaps = reader.Flag("CircleMaps");

    // Start positions and stashes.
    UseLevelStartPosition = reader.Flag("UseLevelStartPosition");
    // One call fills both halves of the FloatPair.
    StartPosition = reader.Pair("StartPosition");
    PlayerStashOffset = reader.Pair("PlayerStashOffset");
    SharedStashOffset = reader.Pair("SharedStashOffset");

    // Gates, levels and monsters.
    CreateGateTime = reader.Float("CreateGateTime");
    LevelModifierChance = reader.Float("LevelModifierChance");
    SecretLevelMonsterLevelMult = reader.Float("SecretLevelMonsterLevelMult");
    MinLevelForHigherLevelMonsters = reader.Int("MinLevelForHigherLevelMonsters");
    SpawnGatesInAllNormalLevels = reader.Flag("SpawnGatesInAllNormalLevels");

    // Respawning.
    MonsterRespawnTime = reader.Float("MonsterRespawnTime");
    MonsterRespawnTimePlayerKilled = reader.Float("MonsterRespawnTimePlayerKilled");
    MonsterRespawnTimeFakeGame = reader.Float("MonsterRespawnTimeFakeGame");
    RespawnMinPlayerDistance = reader.Float("RespawnMinPlayerDistance");
    RespawnMinInhabitedPlanetDistance = reader.Float("RespawnMinInhabitedPlanetDistance");
    RespawnTimeChangePerKill = reader.Float("RespawnTimeChangePerKill");
    RespawnTimeMultActivePlayerAndQuest = reader.Float("RespawnTimeMultActivePlayerAndQuest");
    RespawnNearInhabitedPlanetChance = reader.Float("RespawnNearInhabitedPlanetChance");
    // A switch of its own: the times and chances above are loaded whatever it says.
    ShouldAlwaysRespawn = reader.Flag("ShouldAlwaysRespawn");

    // World modifiers, earthquakes and screen shake.
    EarthquakeStepDistance = reader.Float("EarthquakeStepDistance");
    EarthquakeMaxStrength = reader.Float("EarthquakeMaxStrength");
    EarthquakeInitialWeakenChance = reader.Float("EarthquakeInitialWeakenChance");
    EarthquakeFurtherWeakenChance = reader.Float("EarthquakeFurtherWeakenChance");
    SpecialHitScreenShakeStrength = reader.Float("SpecialHitScreenShakeStrength");
    SpecialHitScreenShakeTime = reader.Float("SpecialHitScreenShakeTime");
    SpecialHitDamagePercent = reader.Float("SpecialHitDamagePercent");
    EarthquakeScreenShakeStrength = reader.Float("EarthquakeScreenShakeStrength");
    EarthquakeScreenShakeTime = reader.Float("EarthquakeScreenShakeTime");
    ScreenShakeEarthquakeMax = reader.Float("ScreenShakeEarthquakeMax");
    EarthquakeScreenShakeStrengthDistMult = reader.Float("EarthquakeScreenShakeStrengthDistMult");
    EarthquakeScreenShakeTimeDistMult = reader.Float("EarthquakeScreenShakeTimeDistMult");
    MinWorldModifiers = reader.Int("MinWorldModifiers");
    // Count takes the shared limit kMaxCount along with the key, while MinWorldModifiers is read
    // as a plain Int.
    MaxWorldModifiers = reader.Count("MaxWorldModifiers", GameSystemReader::kMaxCount);
    EarthquakeMaxGroundWeakness = reader.Int("EarthquakeMaxGroundWeakness");

    // Environment fire.
    EnvironmentFireChanceRepeating = reader.Float("EnvironmentFireChanceRepeating");
    // Has its own key: neither this chance nor the repeating one is derived from the other.
    EnvironmentFireChance = reader.Float("EnvironmentFireChance");
    EnvironmentFireSpreadSameBlockChance = reader.Float("EnvironmentFireSpreadSameBlockChance");
    EnvironmentFireSpreadDifferentBlockChance = reader.Float("EnvironmentFireSpreadDifferentBlockChance");
    BurnedBlockChance = reader.Float("BurnedBlockChance");
    BurnedNeighborBlockChance = reader.Float("BurnedNeighborBlockChance");
}
