// The geometric questions that depend on the game constants: where a level's start position lies,
// the sun's colour and position for an hour of the day, whether a position lies outside the playable
// circle of its level, speed and turn limits of movers and ships, and the blending of fog colours of
// neighbouring levels. The level sizes themselves are derived by GameData::ReadLevelGeometry.
//
// GameData inherits WorldFormulas; none of these changes any state but its outputs.
#pragma once

#include "core/WorldPos.h"
#include "core/math/Vec3.h"

class GameData;

class WorldFormulas
{
public:
    // The level's start position: its area's own with "UseLevelStartPosition", else "StartPosition";
    // normalised across levels with "UseCollision".
    WorldPos2 GetLevelStartPosition(int level) const;
    // The start position divided by the level's size in tiles, floored (the caller scales by TileSize).
    void GetLevelStartCell(int level, int& x, int& y) const;
    // The light colour and the sun's position (level coordinates) at the hour (0 to 24).
    void GetSunState(const Vec3& dayColor, const Vec3& nightColor, float hour, bool underground,
                     Vec3& outColor, Vec3& outSunPosition) const;
    // Farther from the level centre than "OutOfLevelDistance" ("OutOfSecretLevelDistance" in secret
    // levels); never with "OutOfLevelDistance" 0 or less.
    bool IsOutsidePlayCircle(const WorldPos2& p) const;
    // The speed at which the mover covers half the way to its next point while it turns; 0 for no limit.
    float GetTurnSpeedLimit(float wantedYaw, float currentYaw, float turnRate, const WorldPos2& next,
                            const WorldPos2& own) const;
    float GetMaxSpeedFromThrustSimple(int thrust, int weight, float fallbackSpeed) const;
    // The cap ("MaxSpeed") applies before the scaling by base / reference.
    float GetMaxSpeedFromThrust(int thrust, int weight, float baseSpeed, float referenceSpeed,
                                bool cap) const;
    float ClampTurnSpeed(float turnSpeed) const;
    float GetShipRoll(float speed) const;
    float GetShipRollSpeed(float speed) const;
    // The tile under a position of its level: floor(x / "TileSize"), floor(y / "TileSize").
    void PositionToTile(const WorldPos2& p, int& column, int& row) const;
    // The block under a position: floor(y / block height) x BlocksX + floor(x / block width); a
    // position beyond its level's blocks gives an index of no block or of another one (-1 without
    // block sizes).
    int GetBlockIndex(const WorldPos2& p) const;

protected:
    WorldFormulas() = default;

private:
    const GameData& Data() const;
};

// Folds a colour with a weight into an accumulated colour and weight. Weights are distances: the
// smaller counts more.
void BlendWeightedDirection(const Vec3& color, Vec3& accumulated, float& accumulatedWeight, float weight);
// base + max(0, distance - fullEffectDistance) for base > 0, else 0.
float GetBlendWeight(const WorldPos2& p, const WorldPos2& centre, float baseDistance,
                     float fullEffectDistance);
