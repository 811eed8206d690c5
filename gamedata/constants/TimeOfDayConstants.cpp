/*
 * Loads the settings of the day cycle, the sun and the player's light. Most are decimals, but the
 * two colours and the draw distance are read as composite values. Clock times and angles are
 * stored as given, and the sun's position is not computed here.
 */
#include "gamedata/constants/TimeOfDayConstants.h"

#include "gamedata/GameSystemReader.h"

void TimeOfDayConstants::Read(const GameSystemReader& reader)
{
    // Time of day and sun.
    RealToWorldTimeFactor = reader.Float("RealToWorldTimeFactor");
    SunsetStart = reader.Float("SunsetStart");
    SunsetEnd = reader.Float("SunsetEnd");
    SunriseStart = reader.Float("SunriseStart");
    SunriseEnd = reader.Float("SunriseEnd");
    SunDistance = reader.Float("SunDistance");
    // Just the end of the evening blue hour and the start of the morning one are read; neither has
    // a second bound of its own here.
    EveningBlueHourEnd = reader.Float("EveningBlueHourEnd");
    MorningBlueHourStart = reader.Float("MorningBlueHourStart");
    OutdoorSunYaw = reader.Float("OutdoorSunYaw");
    OutdoorSunrisePitch = reader.Float("OutdoorSunrisePitch");
    OutdoorSundownPitch = reader.Float("OutdoorSundownPitch");
    // Underground has its own yaw and pitches, independent of the outdoor ones, so a change to one
    // set does not carry over to the other.
    UndergroundSunYaw = reader.Float("UndergroundSunYaw");
    UndergroundSunrisePitch = reader.Float("UndergroundSunrisePitch");
    UndergroundSundownPitch = reader.Float("UndergroundSundownPitch");
    GoldenHourColorMult = reader.ColorValue("GoldenHourColorMult");

    // Light and drawing.
    PlayerBaseLightIntensity = reader.Float("PlayerBaseLightIntensity");
    PlayerLightColor = reader.ColorValue("PlayerLightColor");
    DrawDistance = reader.Pair("DrawDistance");
}
