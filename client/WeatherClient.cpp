/*
 * Turns the local player's surroundings and the current rain strength into fog, looping rain
 * sounds, lightning flashes with delayed thunder, dimmed sunlight and particle effects tied to the
 * player. The constructor loads the tuning values from the "Weather" database entry. Each Update
 * then works out the rain at the player's level, picks the rain loop and advances the flash, the
 * pending thunder and the timer for the next lightning roll. ApplySunlight uses the flash
 * brightness left by the last Update, so Update should come first in a frame. The fog, wind and
 * effect queries don't depend on that sequence and read the global client, world and database.
 */
#include "client/WeatherClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "core/SafeClass.h"
#include "gamedata/WorldFormulas.h"
#include "render/EffectsSystem.h"
#include "render/GraphicsSystem.h"
#include "render/effects/ParticleSystem.h"
#include "sound/SoundSystem.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>

namespace
{
// Null until there is a game client with a local player; callers must check.
const EntityClient* PlayerEntity()
{
    const LocalPlayerAccess* player = g_gameClient ? g_gameClient->GetLocalPlayer() : nullptr;
    return player ? player->GetPlayerEntity() : nullptr;
}

// The player object the weather effects were last attached to, so they are attached once.
SafePointer& WeatherTarget()
{
    static SafePointer target;
    return target;
}
} // namespace

float WeatherClient::GetLevelIntensity()
{
    return g_gameClient && g_gameClient->GetLocalPlayer() ? g_gameClient->GetWeatherIntensity() : 0.0f;
}

float WeatherClient::GetIntensity()
{
    return GetLevelIntensity();
}

Vec2 WeatherClient::GetWind()
{
    return g_gameClient ? Vec2(g_gameClient->m_state.windX, g_gameClient->m_state.windY) : Vec2();
}

// Intensity cancels out in the normalizing unless it is zero: wind (3, 4) at 0.5 gives (1.5, 2),
// length 2.5, so (0.6, 0.8, 0). With no wind or no intensity the result is +x, which keeps it unit
// length and avoids a division by zero.
Vec3 WeatherClient::WindDirection(const Vec2& wind, float intensity)
{
    Vec3 direction(wind.x * intensity, wind.y * intensity, 0.0f);
    const float length = direction.Length();
    if (length <= 0.0f)
        return Vec3(1.0f, 0.0f, 0.0f);
    return direction * (1.0f / length);
}

Vec3 WeatherClient::GetWindDirection()
{
    return WindDirection(GetWind(), GetLevelIntensity());
}

// Unlike IsWinter, this ignores forced rain and answers false without a game client.
bool WeatherClient::IsFreezing()
{
    return g_gameClient && g_gameClient->m_state.dayNumber < kFirstSeasonDay;
}

void WeatherClient::GetFog(bool& on, Vec3& colour, float& end)
{
    // Cleared first, so that every early return below reports no fog.
    on = false;
    colour = Vec3();
    end = 0.0f;
    // The player client's own position: the list's mirror of it reads as in no level now and then.
    const EntityClient* player = g_client && g_client->m_localPlayer ? g_client->m_localPlayer : PlayerEntity();
    if (!player || !g_world)
        return;
    const WorldPos2 here(player->position.cell, player->position.x, player->position.y);
    Vec3 blended;
    float distance = 0.0f;
    if (!g_world->BlendFog(here, blended, distance))
        return; // "r_fog" is off
    // A front's fog bank (its visibility distance) folds in where the level has weather at all.
    const WeatherClient* weather = g_gameClient ? g_gameClient->m_weather.get() : nullptr;
    if (weather && weather->thirdValue > 0.0f && weather->GetLevelWeatherMult() > 0.0f)
        BlendWeightedDirection(weather->FogColor, blended, distance, weather->thirdValue);
    // Tested only after the front has had its turn, so a level without fog of its own is not
    // dropped too early.
    if (distance <= 0.0f)
        return;
    on = true;
    colour = blended;
    end = distance;
}

float WeatherClient::GetFogFactor()
{
    bool on = false;
    Vec3 colour;
    float end = 0.0f;
    GetFog(on, colour, end);
    if (!on)
        return 0.0f;
    // Nearer fog gives a larger factor: an end at a quarter of kFogFactorDistance gives 0.75, and
    // one at or past the full distance gives 0.
    const float factor = 1.0f - end / kFogFactorDistance;
    return factor >= 0.0f ? factor : 0.0f;
}

void WeatherClient::UpdateEffects(EntityClient* player)
{
    EffectsSystem* effects = g_effectsSystem;
    if (!player || !effects || WeatherTarget().Get() == player)
        return;
    // Recorded before the check below, so a player object gets one attempt for as long as it stays
    // the target.
    WeatherTarget() = player;
    if (!effects->ShouldShowEntityEffects(player, false, false))
        return;
    const DatabaseEntry* weather = g_database ? g_database->FindEntry("Weather") : nullptr;
    auto attach = [&](const char* name)
    {
        if (ParticleSystem* system = effects->AttachEffect(player, name, ""))
        {
            system->spawning = true;
            system->scale = 1.0f;
        }
    };
    if (DatabaseEntry::GetInt(weather, "MaxFronts") > 0)
    {
        attach("rain.eff");
        attach("snow.eff");
    }
    if (DatabaseEntry::GetFloat(weather, "FogChance") > 0.0f)
        attach("fogFull.eff");
}

// ---------------------------------------------------------------------------------------------
// The weather mirror

namespace
{

WorldPos3 Nowhere()
{
    WorldPos3 p;
    p.cell = -1;
    return p;
}

bool SoundOn()
{
    return g_soundSystem && g_soundSystem->IsRunning();
}
} // namespace

WeatherClient::WeatherClient()
{
    ReadDatabase(g_database ? g_database->FindEntry("Weather") : nullptr);
}

WeatherClient::~WeatherClient() = default; // the handles release themselves

void WeatherClient::ReadDatabase(const DatabaseEntry* entry)
{
    if (!entry)
        return;
// The member's own name is the database key, so renaming a member in the key list also changes
// which value is read.
#define WEATHER_READ_FLOAT(key) key = DatabaseEntry::GetFloat(entry, #key);
    WEATHER_FLOAT_KEYS(WEATHER_READ_FLOAT)
#undef WEATHER_READ_FLOAT
#define WEATHER_READ_SOUND(key)                                                                                       \
    if (const std::string name = DatabaseEntry::GetString(entry, #key); !name.empty() && g_resourceManager)          \
        g_resourceManager->Request(name, key);
    WEATHER_SOUND_KEYS(WEATHER_READ_SOUND)
#undef WEATHER_READ_SOUND
    MaxFronts = DatabaseEntry::GetInt(entry, "MaxFronts");
    if (g_colorTable)
        FogColor = g_colorTable->FindByName(DatabaseEntry::GetString(entry, "FogColor")).ToVec3();
    DatabaseEntry::GetStrings(entry, "LightningString", LightningString);
}

// Forced rain switches winter off, so that its sounds and lightning are not suppressed. Without a
// game client it counts as winter.
bool WeatherClient::IsWinter() const
{
    if (forcedRain >= 0.0f)
        return false;
    return !g_gameClient || g_gameClient->m_state.dayNumber < kFirstSeasonDay;
}

float WeatherClient::GetLevelWeatherMult() const
{
    const EntityClient* player = PlayerEntity();
    if (!player || !g_world || player->position.cell < 0 || player->position.cell >= g_world->LevelCount())
        return 0.0f;
    const Level* level = g_world->GetLevel(player->position.cell);
    const AreaDefinition* area = level ? level->area : nullptr;
    if (!area)
        return 0.0f;
    // In winter both factors apply: 0.8 and 0.5 give 0.4.
    return IsWinter() ? area->WeatherIntensityMult * area->WeatherIntensityMultWinter : area->WeatherIntensityMult;
}

// A forcedRain of zero or more replaces the weather and skips the level's multiplier, so 0 forces
// dry weather; a negative value means not forced.
float WeatherClient::RainHere() const
{
    return forcedRain >= 0.0f ? (PlayerEntity() ? forcedRain : 0.0f) : GetLevelWeatherMult() * rain;
}

void WeatherClient::StartLightningTimer()
{
    lightningTimerRunning = true;
    lightningTimerDuration = g_random ? RandomVary(LightningCheckTime, kLightningCheckVary) : LightningCheckTime;
    lightningTimer = lightningTimerDuration;
}

void WeatherClient::Update(float dt)
{
    if (lightningTimerRunning)
        lightningTimer = std::max(0.0f, lightningTimer - dt);
    const EntityClient* player = PlayerEntity();
    if (!player)
        return;
    const float i = RainHere();
    // Tested from the heaviest down, since hard rain passes the lower thresholds too.
    if (i > HardRainMinIntensity)
        SwitchRainSound(SoundHardRain);
    else if (i > MediumRainMinIntensity)
        SwitchRainSound(SoundMediumRain);
    else if (i > LightRainMinIntensity)
        SwitchRainSound(SoundLightRain);
    else
    {
        // With rain this weak, clearing the flag makes the code below start a fresh timer on every
        // update, so a positive check time never runs out and no lightning is rolled.
        StopRainSound();
        lightningTimerRunning = false;
    }

    lightningIntensity = 0.0f;
    if (!currentLightning.empty())
    {
        lightningTime += dt;
        // Each letter is one brightness step: 'a' is dark, 'n' is 13/26, half of
        // MaxLightningIntensity. Past the last letter the flash ends and the intensity stays at
        // the zero set above.
        const std::size_t letter = std::size_t(lightningTime * kLettersPerSecond);
        if (letter >= currentLightning.size())
            currentLightning.clear();
        else
            lightningIntensity = float(currentLightning[letter] - 'a') / 26.0f * MaxLightningIntensity;
    }

    // A negative delay marks a free slot. Thunder sounds once, on the update that takes its delay
    // below zero, and the slot can then be reused by QueueThunder.
    for (float& delay : thunderDelays)
    {
        if (delay < 0.0f)
            continue;
        delay -= dt;
        if (delay < 0.0f && SoundOn() && SoundThunder.IsValid())
            g_soundSystem->PlaySound(SoundThunder, player->entityId, 0, false, Nowhere());
    }

    if (!lightningTimerRunning)
    {
        if (i <= 0.0f)
            return;
        StartLightningTimer();
    }
    if (lightningTimer <= 0.0f)
    {
        const float chance = BaseLightningChance * i;
        if (chance > 0.0f && g_random && g_random->Float(0) < chance)
        {
            StartFlash();
            // Stronger rain brings the thunder closer to the flash: at 0.75 with a MaxThunderTime
            // of 8 the delay is 2.
            QueueThunder((1.0f - i) * MaxThunderTime);
        }
        // Restarted whether or not lightning struck, so there is one roll per period.
        StartLightningTimer();
    }
}

void WeatherClient::SwitchRainSound(const ResourceHandle& wanted)
{
    if (IsWinter())
    {
        StopRainSound();
        return;
    }
    // Update asks for a sound every time; without this check the loop would restart on each call.
    if (playingRainSound.IsValid() && playingRainSound.Index() == wanted.Index())
        return;
    StopRainSound();
    if (!wanted.IsValid())
        return;
    // The two channels alternate, so the new loop can fade in while the old one fades out on the
    // other. StopRainSound must run before the swap because it looks up the old channel here.
    rainChannel = rainChannel == -1 || rainChannel == kSecondRainChannel ? kFirstRainChannel : kSecondRainChannel;
    const EntityClient* player = PlayerEntity();
    if (SoundOn() && player)
        g_soundSystem->PlaySound(wanted, player->entityId, rainChannel, true, Nowhere(), 0.0f, RainSoundFadeTime);
    playingRainSound = wanted; // a reference of its own, released when the rain stops
}

void WeatherClient::StopRainSound()
{
    if (!playingRainSound.IsValid())
        return;
    const EntityClient* player = PlayerEntity();
    if (SoundOn() && player)
        if (SoundChannel* channel = g_soundSystem->FindPlayingChannel(player->entityId, rainChannel))
            channel->FadeOut(RainSoundFadeTime);
    playingRainSound.Release();
}

void WeatherClient::StartFlash()
{
    if (IsWinter() || LightningString.empty())
        return;
    const int count = int(LightningString.size());
    // The cap keeps a roll that reaches the count inside the list.
    const int pick = g_random ? std::min(int(g_random->Float(0) * float(count)), count - 1) : 0;
    currentLightning = LightningString[std::size_t(pick)];
    lightningTime = 0.0f;
}

void WeatherClient::QueueThunder(float delay)
{
    if (IsWinter())
        return;
    delay = std::max(delay, 0.0f); // a storm past full strength would give a negative, never-played delay
    for (float& slot : thunderDelays)
        if (slot < 0.0f)
        {
            slot = delay;
            return;
        }
    thunderDelays.push_back(delay);
}

void WeatherClient::ApplySunlight(float colour[3]) const
{
    const float k = RainHere();
    if (k <= 0.0f)
        return;
    // At rain 0.5 and a LowestSunlightMult of 0.4 the scale is 0.7; a flash of 0.5 lifts it to
    // 1.2, brighter than dry daylight.
    const float scale = lightningIntensity + 1.0f - k * (1.0f - LowestSunlightMult);
    for (int c = 0; c < 3; ++c)
        colour[c] *= scale;
}
