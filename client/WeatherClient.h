// What the client knows of the weather where the local player stands: its intensity, the wind, the
// frame's fog, and the weather effects that follow the player.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

class EntityClient;

class WeatherClient
{
public:
    // Fog farther than this gives no fog factor.
    static constexpr float kFogFactorDistance = 5000.0f;

    // The weather of the local player's level (scaled by its area); 0 without a player or level.
    static float GetLevelIntensity();
    // The level's intensity times the weather's current multiplier (the client keeps none: 1).
    static float GetIntensity();
    static Vec2 GetWind();
    // The client keeps no climate value: every weather is rain.
    static bool IsFreezing() { return false; }
    // The frame's fog: whether it is on, its colour and its end distance; none while "r_fog" is off.
    static void GetFog(bool& on, Vec3& colour, float& end);
    // 1 - fog distance / 5000 with fog on and that not below 0; otherwise 0.
    static float GetFogFactor();
    // Rain and snow when the "Weather" entry has fronts, fog when it has a fog chance: attached once
    // to the local player's object, spawning, scale 1.
    static void UpdateEffects(EntityClient* player);
};
