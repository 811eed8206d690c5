/*
 * Works out start positions, sunlight, ship movement and tile or block lookups from the game's
 * settings. The methods reach those settings through Data() and change none of them; level starts
 * and the play circle also consult g_worldLayout. GetLevelStartCell builds on
 * GetLevelStartPosition, and the two roll methods share one speed factor with different floors.
 * The two free functions at the end use only their arguments and serve to mix weighted colours.
 */
#include "gamedata/WorldFormulas.h"
#include "core/math/Angles.h"

#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/GameSystemReader.h"
#include "gamedata/ModifierFormulas.h"
#include "core/WorldLayout.h"

#include <cmath>
#include <limits>

namespace
{

constexpr float kHoursPerDay = 24.0f;
constexpr float kShipRollFloor = 0.5f;
constexpr float kShipRollSpeedFloor = 0.25f;
Vec3 Multiply(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x * b.x, a.y * b.y, a.z * b.z);
}

Vec3 DivideBy(const Vec3& v, float s)
{
    return Vec3(v.x / s, v.y / s, v.z / s);
}

// from + (to - from) x num / den; to itself when the phase has no length.
Vec3 Blend(const Vec3& from, const Vec3& to, float num, float den)
{
    if (den == 0.0f)
        return to;
    const Vec3 change = (to - from) * num;
    return from + DivideBy(change, den);
}

// The share of top speed, held between the floor and 1. A speed of 20 out of 80 is 0.25, which a
// floor of 0.5 raises to 0.5. The early return also keeps a top speed of zero out of the division.
float ShipRollFactor(float speed, float maxSpeed, float floorValue)
{
    if (maxSpeed <= speed || maxSpeed <= 0.0f)
        return 1.0f;
    const float f = speed / maxSpeed;
    return f > floorValue ? f : floorValue;
}

} // namespace

const GameData& WorldFormulas::Data() const
{
    // The cast is unchecked and relies on this object being the base part of a GameData. A
    // WorldFormulas created by itself must not call these methods.
    return static_cast<const GameData&>(*this);
}

WorldPos2 WorldFormulas::GetLevelStartPosition(int level) const
{
    const GameData& d = Data();
    WorldPos2 p(level, 0.0f, 0.0f);
    if (d.UseLevelStartPosition)
    {
        // Without a layout the position stays at the 0, 0 it was created with.
        if (g_worldLayout)
            g_worldLayout->GetLevelAreaStartPosition(level, "", p.x, p.y);
    }
    else
    {
        p.x = d.StartPosition.x;
        p.y = d.StartPosition.y;
    }
    if (d.UseCollision)
        p.Normalize();
    return p;
}

void WorldFormulas::GetLevelStartCell(int level, int& x, int& y) const
{
    const GameData& d = Data();
    const WorldPos2 p = GetLevelStartPosition(level);
    const GameSystemReader reader(d.GameSystemEntry, &d);
    x = FloorToInt(reader.Divide(p.x, float(d.LevelTileWidth), "LevelTileWidth"));
    y = FloorToInt(reader.Divide(p.y, float(d.LevelTileHeight), "LevelTileHeight"));
}

// Splits the day into night, morning blue hour, sunrise, day, sunset and evening blue hour. The
// six hour settings have to ascend in that order, because the last branch takes whatever the
// earlier tests leave.
void WorldFormulas::GetSunState(const Vec3& dayColor, const Vec3& nightColor, float hour, bool underground,
                                Vec3& outColor, Vec3& outSunPosition) const
{
    const GameData& d = Data();
    float yaw = d.OutdoorSunYaw;
    float risePitch = -d.OutdoorSunrisePitch;
    float downPitch = -d.OutdoorSundownPitch;
    Vec3 goldenMult = d.GoldenHourColorMult.ToVec3();
    if (underground)
    {
        yaw = d.UndergroundSunYaw;
        risePitch = -d.UndergroundSunrisePitch;
        downPitch = -d.UndergroundSundownPitch;
        // A multiplier of 1 makes the golden colour equal to the day colour, so underground light
        // passes straight between night and day.
        goldenMult = Vec3(1.0f, 1.0f, 1.0f);
    }
    const Vec3 golden = Multiply(dayColor, goldenMult);
    const Vec3& day = dayColor;
    const Vec3& night = nightColor;
    const float h = hour;
    const float mb = d.MorningBlueHourStart;
    const float rs = d.SunriseStart;
    const float re = d.SunriseEnd;
    const float ss = d.SunsetStart;
    const float se = d.SunsetEnd;
    const float eb = d.EveningBlueHourEnd;

    float pitch = 0.0f;
    if (h < mb || h > eb)
    {
        outColor = night;
        // Night crosses midnight, so one end is moved by 24 hours. With the evening ending at 21
        // and the morning starting at 5, hour 23 is 2/8 of the way and hour 1 is 4/8, and the
        // pitch doesn't jump at midnight.
        pitch = h > eb ? MapRange(h, eb, mb + kHoursPerDay, downPitch, risePitch, true)
                       : MapRange(h, eb - kHoursPerDay, mb, downPitch, risePitch, true);
    }
    else if (re < h && h < ss)
    {
        outColor = day;
        pitch = MapRange(h, re, ss, risePitch, downPitch, true);
    }
    else if (mb <= h && h < rs)
    {
        outColor = Blend(night, golden, h - mb, rs - mb);
        pitch = risePitch;
    }
    else if (rs <= h && h <= re)
    {
        // With the sunrise's start equal to its end the phase is the single hour at which day begins.
        const float m = (rs + re) * 0.5f;
        // With sunrise from 6 to 8, the light stays golden until 7 and is half way to day at 7.5.
        // Sunset mirrors this, reaching golden at its midpoint and holding it.
        outColor = h < m ? golden : Blend(golden, day, h - m, re - m);
        pitch = risePitch;
    }
    else if (ss <= h && h <= se)
    {
        const float m = (ss + se) * 0.5f;
        outColor = h < m ? Blend(day, golden, h - ss, m - ss) : golden;
        pitch = downPitch;
    }
    else
    {
        outColor = Blend(golden, night, h - se, eb - se);
        pitch = downPitch;
    }

    const Vec3 direction = Vec3::FromAngles(yaw, pitch);
    // The sun is placed around the centre of the level, with its height measured from zero.
    outSunPosition = Vec3(d.HalfLevelWidth + direction.x * d.SunDistance,
                          d.HalfLevelHeight + direction.y * d.SunDistance, direction.z * d.SunDistance);
}

bool WorldFormulas::IsOutsidePlayCircle(const WorldPos2& p) const
{
    const GameData& d = Data();
    // A distance of zero or less turns the test off for secret levels too, although they have
    // their own limit.
    if (d.OutOfLevelDistance <= 0.0f)
        return false;
    const WorldPos2 centre(p.cell, d.HalfLevelWidth, d.HalfLevelHeight);
    const float distance = WorldPos2::Distance(p, centre);
    const bool secret = g_worldLayout && g_worldLayout->IsSecretLevel(p.cell);
    const float limit = secret ? d.OutOfSecretLevelDistance : d.OutOfLevelDistance;
    return limit < distance;
}

float WorldFormulas::GetTurnSpeedLimit(float wantedYaw, float currentYaw, float turnRate,
                                       const WorldPos2& next, const WorldPos2& own) const
{
    const float angle = AngleDifference(wantedYaw, currentYaw);
    if (turnRate == 0.0f || angle == 0.0f)
        return 0.0f;
    // Half the distance divided by the time the turn takes: 100 units with an angle of 90 and a
    // rate of 45 gives 50 / 2 = 25. The test above keeps both divisions from zero.
    return (WorldPos2::Distance(own, next) * 0.5f) / (angle / turnRate);
}

float WorldFormulas::GetMaxSpeedFromThrustSimple(int thrust, int weight, float fallbackSpeed) const
{
    if (thrust <= 0 || weight <= 0)
        return fallbackSpeed;
    return float(thrust) / float(weight) * Data().ThrustMaxSpeedMult;
}

float WorldFormulas::GetMaxSpeedFromThrust(int thrust, int weight, float baseSpeed, float referenceSpeed,
                                           bool cap) const
{
    const GameData& d = Data();
    // Only the weight is tested, so zero thrust gives a speed of 0 here, where the simple form
    // returns its fallback.
    float s = weight <= 0 ? baseSpeed : float(thrust) / float(weight) * d.ThrustMaxSpeedMult;
    // The cap comes before the reference scaling, so the result can pass MaxSpeed: a capped 50
    // with a base of 12 and a reference of 10 becomes 60.
    if (cap && d.MaxSpeed < s)
        s = d.MaxSpeed;
    if (referenceSpeed > 0.0f)
        s = s * baseSpeed / referenceSpeed;
    return s;
}

float WorldFormulas::ClampTurnSpeed(float turnSpeed) const
{
    const float maxTurn = Data().MaxTurnSpeed;
    return turnSpeed < maxTurn ? turnSpeed : maxTurn;
}

float WorldFormulas::GetShipRoll(float speed) const
{
    const GameData& d = Data();
    return d.ShipRollMax * ShipRollFactor(speed, d.MaxSpeed, kShipRollFloor);
}

float WorldFormulas::GetShipRollSpeed(float speed) const
{
    const GameData& d = Data();
    return d.ShipRollSpeed * ShipRollFactor(speed, d.MaxSpeed, kShipRollSpeedFloor);
}

void WorldFormulas::PositionToTile(const WorldPos2& p, int& column, int& row) const
{
    const float size = Data().TileSize;
    // Floor, not plain truncation, puts a position just below zero in tile -1 and not in tile 0.
    column = size > 0.0f ? int(std::floor(p.x / size)) : 0;
    row = size > 0.0f ? int(std::floor(p.y / size)) : 0;
}

int WorldFormulas::GetBlockIndex(const WorldPos2& p) const
{
    const GameData& d = Data();
    if (d.BlockWidth <= 0.0f || d.BlockHeight <= 0.0f)
        return -1;
    // Blocks are numbered row by row. With 8 blocks to a row and blocks of 16 by 16, the position
    // 40, 20 is row 1, column 2, index 10. The position has to lie inside the level, or its column
    // would run into another row.
    return int(std::floor(p.y / d.BlockHeight)) * d.BlocksPerLevelX + int(std::floor(p.x / d.BlockWidth));
}

// Adds one colour to a running mix, which the caller keeps in accumulated and accumulatedWeight
// between calls. A smaller weight counts for more, since colours are divided by it. Starting with
// an accumulated weight of 0 makes the first colour be taken as it is.
void BlendWeightedDirection(const Vec3& color, Vec3& accumulated, float& accumulatedWeight, float weight)
{
    if (accumulatedWeight <= 0.0f)
    {
        accumulated = color;
        accumulatedWeight = weight;
        return;
    }
    if (weight <= 0.0f)
        return;
    // The combined weight is smaller than either part: 2 and 6 give 1.5.
    const float newWeight = accumulatedWeight * weight / (accumulatedWeight + weight);
    Vec3 v = accumulated;
    // Equal weights give the plain average, while weights 2 and 6 give the first colour plus a
    // third of the second. Equal colours skip the sum, which would brighten them when the weights
    // differ.
    if (!(accumulated == color))
        v = (DivideBy(accumulated, accumulatedWeight) + DivideBy(color, weight)) *
            (accumulatedWeight + weight) * 0.25f;
    float m = v.x;
    if (v.y > m)
        m = v.y;
    if (v.z > m)
        m = v.z;
    // Dividing all three channels by the largest brings it down to 1 and keeps the hue.
    if (m >= 1.0f)
        v = DivideBy(v, m);
    accumulated = v;
    accumulatedWeight = newWeight;
}

float GetBlendWeight(const WorldPos2& p, const WorldPos2& centre, float baseDistance,
                     float fullEffectDistance)
{
    if (baseDistance <= 0.0f)
        return 0.0f;
    const float beyond = WorldPos2::Distance(p, centre) - fullEffectDistance;
    // The weight is baseDistance within the full-effect distance and grows by the distance beyond
    // it: base 10, full effect 50 and distance 70 give 30. BlendWeightedDirection therefore counts
    // a farther source for less.
    return baseDistance + (beyond > 0.0f ? beyond : 0.0f);
}
