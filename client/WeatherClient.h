// What the client knows of the weather where the local player stands: its intensity, the wind, the
// frame's fog, and the weather effects that follow the player.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

class DatabaseEntry;
class EntityClient;

// The rain's sound (three strengths cross-faded on two channels), the sun's darkening, lightning
// flashes played from letter strings and the thunder after them, from the "Weather" entry.
class WeatherClient
{
public:
    static constexpr int kFirstRainChannel = 132; // the rain sound's ids on the player's channels
    static constexpr int kSecondRainChannel = 133;
    static constexpr float kLettersPerSecond = 20.0f; // a lightning string's pace
    static constexpr int kFirstSeasonDay = 90;        // days before this are winter: no rain sound, no storm
    static constexpr float kLightningCheckVary = 0.1f;

    // One list of the entry's keys gives the members and the reader.
#define WEATHER_FLOAT_KEYS(X)                                                                                         \
    X(LowestSunlightMult) X(LightRainMinIntensity) X(MediumRainMinIntensity) X(HardRainMinIntensity)                 \
        X(RainSoundFadeTime) X(LightningCheckTime) X(BaseLightningChance) X(MaxLightningIntensity) X(MaxThunderTime) \
            X(FogChance)
#define WEATHER_SOUND_KEYS(X) X(SoundLightRain) X(SoundMediumRain) X(SoundHardRain) X(SoundThunder)

    WeatherClient();
    ~WeatherClient();
    WeatherClient(const WeatherClient&) = delete;
    WeatherClient& operator=(const WeatherClient&) = delete;

    // Reads the "Weather" entry (or the given one); a missing key keeps its default.
    void ReadDatabase(const DatabaseEntry* entry);
    // The weather multiplier of the local player's level (its winter one too before day 90); 0 without.
    float GetLevelWeatherMult() const;
    // The frame step: rain sound, lightning, thunder.
    void Update(float dt);
    // Darkens a light colour by the rain and brightens it by the flash.
    void ApplySunlight(float colour[3]) const;
    void SwitchRainSound(const ResourceHandle& wanted);
    void StopRainSound();
    void StartFlash();
    void QueueThunder(float delay);

#define WEATHER_FLOAT_MEMBER(key) float key = 0.0f;
    WEATHER_FLOAT_KEYS(WEATHER_FLOAT_MEMBER)
#undef WEATHER_FLOAT_MEMBER
#define WEATHER_SOUND_MEMBER(key) ResourceHandle key;
    WEATHER_SOUND_KEYS(WEATHER_SOUND_MEMBER)
#undef WEATHER_SOUND_MEMBER
    int MaxFronts = 0;
    Vec3 FogColor;
    std::vector<std::string> LightningString;

    float rain = 0.0f;
    float windX = 0.0f, windY = 0.0f;
    float thirdValue = 0.0f;
    ResourceHandle playingRainSound;
    int rainChannel = -1;
    bool lightningTimerRunning = false;
    float lightningTimerDuration = 0.0f;
    float lightningTimer = 0.0f;
    std::string currentLightning;
    float lightningTime = 0.0f;
    float lightningIntensity = 0.0f;
    std::vector<float> thunderDelays; // a negative entry is a free slot
    // A developer's rain ("weather_forceRain"): the strength where the player stands in any level and
    // season, in place of the server's; negative follows the server.
    float forcedRain = -1.0f;


    // Fog farther than this gives no fog factor.
    static constexpr float kFogFactorDistance = 5000.0f;

    // The weather of the local player's level (scaled by its area); 0 without a player or level.
    static float GetLevelIntensity();
    // The level's intensity times the weather's current multiplier (the client keeps none: 1).
    static float GetIntensity();
    static Vec2 GetWind();
    // The way grass and trees bend: the wind times the intensity, normalised; (1, 0, 0) on a still day.
    static Vec3 WindDirection(const Vec2& wind, float intensity);
    static Vec3 GetWindDirection();
    // The climate value is the day of the year: before the season's first day the weather is snow.
    static bool IsFreezing();
    // The frame's fog at the local player: the blended fog of the player's level and its neighbours
    // and the weather's fog bank, if any; on when that gives a distance; none while "r_fog" is off.
    static void GetFog(bool& on, Vec3& colour, float& end);
    // 1 - fog distance / 5000 with fog on and that not below 0; otherwise 0.
    static float GetFogFactor();
    // Rain and snow when the "Weather" entry has fronts, fog when it has a fog chance: attached once
    // to the local player's object, spawning, scale 1.
    static void UpdateEffects(EntityClient* player);

private:
    // The rain's strength where the player stands.
    float RainHere() const;
    void StartLightningTimer();
    bool IsWinter() const;
};
