// The world's weather: a few storm fronts drift across the levels, each with a centre, an inner and an
// outer radius, a rain intensity that fades in, holds and fades out, a wind and sometimes fog. The
// weather at a point sums the fronts around it; it drives lightning, tornados and puddles, how far sound
// carries and monsters see, how many monsters a level gets, and the sample each client draws.
#pragma once

#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "gamedata/RandomTimer.h"

#include <functional>
#include <vector>

class DatabaseEntry;
class Entity;
class MessageBuffer;
class Weather;

// The "Weather" entry's keys, each read into the member of the same name (a missing key reads 0).
// clang-format off
#define LIFESTONE_WEATHER_KEYS(K) \
    K(Float, MinFrontStartTime) K(Float, MaxFrontStartTime) \
    K(Float, MinFrontIntensity) K(Float, MaxFrontIntensity) K(Float, MaxTotalIntensity) \
    K(Float, MaxFrontWindSpeed) K(Float, MaxTotalWindSpeed) \
    K(Float, MinFrontFadeUpTime) K(Float, MaxFrontFadeUpTime) K(Float, MinFrontTime) K(Float, MaxFrontTime) \
    K(Float, MinFrontFadeDownTime) K(Float, MaxFrontFadeDownTime) \
    K(Float, MinIntensityChange) K(Float, MaxIntensityChange) \
    K(Float, MinWindVelocityChange) K(Float, MaxWindVelocityChange) K(Float, RandomChangeTime) \
    K(Float, MinFrontSpeed) K(Float, MaxFrontSpeed) \
    K(Float, MinFrontMinDistance) K(Float, MaxFrontMinDistance) \
    K(Float, MinFrontMaxDistance) K(Float, MaxFrontMaxDistance) \
    K(Int, MaxFronts) K(Float, FrontChance) \
    K(Float, BaseRealLightningChance) K(Float, LightningDamageMinPerLevel) K(Float, LightningDamageMaxPerLevel) \
    K(Float, BaseTornadoChance) K(Float, TornadoTryTime) K(Float, TornadoTime) K(Float, BasePuddleChance) \
    K(Float, FogChance) K(Float, FogFullEffectDistance) K(Float, FogMinStopDistance) K(Float, FogMaxStopDistance) \
    K(Float, WorstSoundCarryMultIntensity) K(Float, WorstSoundCarryMultFog) K(Float, WorstSoundCarryMultWind) \
    K(Float, WorstSightDistanceMultIntensity) K(Float, WorstSightDistanceMultFog) \
    K(Float, IntensityNumMonstersMult)
// clang-format on

struct WeatherSettings
{
#define LIFESTONE_WEATHER_MEMBER(kind, key) kind##Value key{};
    using FloatValue = float;
    using IntValue = int;
    LIFESTONE_WEATHER_KEYS(LIFESTONE_WEATHER_MEMBER)
#undef LIFESTONE_WEATHER_MEMBER
    void Read(const DatabaseEntry* entry);
};

// What the weather is at one point.
struct WeatherSample
{
    float intensity = 0.0f;
    Vec2 wind;
    float fog = 0.0f; // visibility distance; 0 for no fog
};

class WeatherFront
{
public:
    explicit WeatherFront(Weather* owner) : weather(owner) {}

    // 0..1: rising through the fade-in, falling through the fade-out, 0 once the full time ends.
    float GetFade() const;
    void Update(float dt);
    // The front ends at no intensity, after its fade-out, or after its full time without a fade-out.
    bool IsOver() const;

    RandomTimer fadeIn, fullStrength, fadeOut, change, tornadoTry;
    Weather* weather = nullptr;
    float intensity = 0.0f;
    Vec2 wind;
    float fadeInTime = 0.0f;
    float fullTime = 0.0f;
    float fadeOutTime = 0.0f;
    WorldPos2 centre;
    Vec2 velocity;
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float fog = 0.0f; // visibility distance; 0 for no fog
};

class Weather
{
public:
    static constexpr int kWinterDays = 90;              // days 0 to 89 of the year
    static constexpr float kStrikeSpread = 100.0f;      // the strike lands this far from the bolt's source
    static constexpr float kStrikeWitnessRange = 750.0f; // lightning only where some player sees it
    static constexpr float kStrikeNoticeRange = 250.0f; // who is told of a strike nearby
    static constexpr float kStrikeDamageRange = 32.0f;
    static constexpr int kLightningDamageKind = 4;
    static constexpr float kStrikeEffectTime = 1.0f;
    static constexpr float kBoltExplosionTime = 5.0f;
    static constexpr float kSourceModelScale = 15.0f;
    static constexpr float kStrikeLightRadius = 120.0f;
    static constexpr float kPuddleMaxDrift = 100.0f;    // a trap placed farther from its point is dropped
    static constexpr float kFogRange = 1000.0f;         // fog visibility mapped over 0 to this
    static constexpr float kChangeTimeSpread = 0.1f;    // change steps and tornado tries vary by 10 %
    static constexpr int kFogSavedAfterVersion = 150;   // older files keep no fog distance
    static constexpr int kTornadoCollisionMask = 53;

    Weather();
    ~Weather();
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Reads the "Weather" entry (none: every setting 0, so no front is ever made) and sizes the slots.
    void ReadDatabase();
    void ClearFronts();
    void Update(float dt);
    bool CreateFront(const WorldPos2& position, bool force, bool noFadeIn);
    WorldPos2 PickFrontStartPosition() const;
    WeatherSample SampleAt(const WorldPos2& position) const;
    float GetSoundCarryMult(const WorldPos2& position) const;
    float GetSightDistanceMult(const WorldPos2& position) const;
    // How far a call carries in the open here: the sight distance factor of the storm and fog.
    float GetExposureFactor(const WorldPos2& position) const { return GetSightDistanceMult(position); }
    // The Monsters quantity shrinks under heavy rain at the level's centre; other kinds pass unchanged.
    float ModifyMonsterCount(int kind, int level, float value) const;
    // Intensity, wind x, wind y and fog at the entity (level 0 at (0, 0) without one).
    void WriteSample(const Entity* entity, MessageBuffer& buffer) const;
    void ExtinguishTorches(const WorldPos2& position, float radius, float intensity) const;
    Vec2 ClampWind(const Vec2& wind, float maximum) const;
    bool StrikeLightning(const WorldPos2& centre, float intensity, float radius, bool force);
    // A forced strike within spread of the point (the weather's chance is not asked).
    bool StrikeLightningNear(const WorldPos2& point, float chanceScale, float spread)
    {
        return StrikeLightning(point, chanceScale, spread, true);
    }
    bool TryTornado(const WorldPos2& centre, float intensity, float radius);
    bool MakePuddle(const WorldPos2& centre, float intensity, float radius);
    bool IsWinter() const;

    void Save(MessageBuffer& buffer, int version) const;
    // False, with the error logged, when the record is cut short.
    bool Load(MessageBuffer& buffer, int version);

    int CountFronts() const;
    const std::vector<WeatherFront*>& Fronts() const { return fronts; }

    // Puts out a torch whose rain threshold is above 0 and not above the intensity; the torches
    // install it. Unset, rain leaves every light burning.
    std::function<void(Entity* torch, float intensity)> extinguishTorch;

    WeatherSettings settings;
    RandomTimer newFront;
    int activeFronts = 0;
    std::vector<WeatherFront*> fronts; // owned, "MaxFronts" slots, null for a free one

private:
    void StartFront(WeatherFront& front);
};
