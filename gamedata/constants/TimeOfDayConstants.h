// The day-and-night cycle and the sun (hours from 0 to 24, angles in degrees), the player's light
// and the draw distances.
#pragma once

#include "core/ColorTable.h"
#include "gamedata/GameSystemReader.h"

struct TimeOfDayConstants
{
    // Time of day and sun.
    float RealToWorldTimeFactor = 0.0f;
    float SunsetStart = 0.0f;
    float SunsetEnd = 0.0f;
    float SunriseStart = 0.0f;
    float SunriseEnd = 0.0f;
    float SunDistance = 0.0f;
    float EveningBlueHourEnd = 0.0f;
    float MorningBlueHourStart = 0.0f;
    float OutdoorSunYaw = 0.0f;
    float OutdoorSunrisePitch = 0.0f;
    float OutdoorSundownPitch = 0.0f;
    float UndergroundSunYaw = 0.0f;
    float UndergroundSunrisePitch = 0.0f;
    float UndergroundSundownPitch = 0.0f;
    ::Color GoldenHourColorMult;

    // Light and drawing.
    float PlayerBaseLightIntensity = 0.0f;
    ::Color PlayerLightColor;
    FloatPair DrawDistance;

    void Read(const GameSystemReader& reader);
};
