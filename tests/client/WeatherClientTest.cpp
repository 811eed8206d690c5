#include "client/WeatherClient.h"

#include "client/commands/ClientCommandTable.h"
#include "core/CommandSystem.h"
#include "sound/SoundSystem.h"
#include "support/ClientSoundTest.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The player stands on level 2, whose area halves the weather in winter.
class WeatherClientTest : public ClientSoundTest
{
protected:
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        for (const char* name : {"light.wav", "medium.wav", "hard.wav", "thunder.wav"})
            sounds->files[name] = MakeWav(1, 100);
        for (int i = 0; i < 3; ++i)
        {
            Level* level = world.NewLevel();
            auto* area = new AreaDefinition;
            area->WeatherIntensityMult = 1.0f;
            area->WeatherIntensityMultWinter = 0.5f;
            world.levelAreas.push_back(area);
            level->area = area;
            world.AppendLevel(level);
        }
        g_world = &world;
        WeatherClient& w = Weather();
        w.SoundLightRain = Load("light.wav");
        w.SoundMediumRain = Load("medium.wav");
        w.SoundHardRain = Load("hard.wav");
        w.SoundThunder = Load("thunder.wav");
        w.LightRainMinIntensity = 0.1f;
        w.MediumRainMinIntensity = 0.3f;
        w.HardRainMinIntensity = 0.7f;
        w.RainSoundFadeTime = 1.0f;
        w.LowestSunlightMult = 0.5f;
        w.MaxLightningIntensity = 2.0f;
        w.MaxThunderTime = 4.0f;
        game.m_state.dayNumber = 100;
    }
    void TearDown() override
    {
        g_world = nullptr;
        ClientSoundTest::TearDown();
    }
    WeatherClient& Weather() { return *game.m_weather; }
    // The player's channel with that sound id, fading or not.
    SoundChannel* Rain(int id)
    {
        for (int i = 0; i < system.ChannelCount(); ++i)
            if (SoundChannel* c = system.Channel(i); c && c->inUse && c->owner == 7 && c->soundId == id)
                return c;
        return nullptr;
    }

    World world;
};

// From day 90 the rain strength picks the sound, each change on the other of the two rain channels so
// the old sound fades out while the new one fades in; rain at exactly the light minimum is silent.
TEST_F(WeatherClientTest, RainSoundsAlternateBetweenTheirTwoChannels)
{
    WeatherClient& w = Weather();
    w.rain = 0.8f;
    w.Update(0.05f);
    ASSERT_NE(Rain(132), nullptr);
    EXPECT_EQ(Rain(132)->sound.GetName(), "hard.wav");
    EXPECT_TRUE(Rain(132)->looping);
    w.Update(0.05f);
    EXPECT_EQ(driver->starts.size(), 1u) << "the same strength keeps its sound";
    w.rain = 0.5f;
    w.Update(0.05f);
    ASSERT_NE(Rain(133), nullptr);
    EXPECT_EQ(Rain(133)->sound.GetName(), "medium.wav");
    ASSERT_NE(Rain(132), nullptr);
    EXPECT_TRUE(Rain(132)->fadingOut);
    w.rain = 0.1f;
    w.Update(0.05f);
    EXPECT_FALSE(w.playingRainSound.IsValid());
    ASSERT_NE(Rain(133), nullptr);
    EXPECT_TRUE(Rain(133)->fadingOut);
}

// Before day 90 the level's winter multiplier applies and heavy rain makes no sound, flash or thunder,
// though the sun still darkens.
TEST_F(WeatherClientTest, WinterRainIsSilentButDarkens)
{
    WeatherClient& w = Weather();
    game.m_state.dayNumber = 10;
    w.rain = 1.0f;
    w.LightningString = {"z"};
    EXPECT_FLOAT_EQ(w.GetLevelWeatherMult(), 0.5f);
    w.Update(0.05f);
    w.StartFlash();
    w.QueueThunder(0.0f);
    w.Update(0.05f);
    EXPECT_TRUE(driver->starts.empty());
    EXPECT_TRUE(w.currentLightning.empty());
    EXPECT_TRUE(w.thunderDelays.empty());
    float colour[3] = {1.0f, 1.0f, 1.0f};
    w.ApplySunlight(colour);
    EXPECT_FLOAT_EQ(colour[0], 0.75f); // 1 - 0.5 x (1 - 0.5)
    game.SetLocalPlayer(nullptr);
    EXPECT_EQ(w.GetLevelWeatherMult(), 0.0f);
}

// The flash "az" is dark for its first 0.05 s, then 25/26 of the maximum, then over; thunder queued with
// no delay (or a negative one) claps in the next frame and leaves its slot free for the next clap.
TEST_F(WeatherClientTest, FlashesPlayTheirLettersAndThunderFollows)
{
    WeatherClient& w = Weather();
    w.LightningString = {"az"};
    w.StartFlash();
    ASSERT_EQ(w.currentLightning, "az");
    w.Update(0.04f);
    EXPECT_EQ(w.lightningIntensity, 0.0f);
    w.Update(0.02f);
    EXPECT_FLOAT_EQ(w.lightningIntensity, 25.0f / 26.0f * 2.0f);
    w.Update(0.05f);
    EXPECT_EQ(w.lightningIntensity, 0.0f);
    EXPECT_TRUE(w.currentLightning.empty());

    w.QueueThunder(-3.0f);
    ASSERT_EQ(w.thunderDelays, std::vector<float>{0.0f});
    w.Update(0.05f);
    ASSERT_EQ(driver->starts.size(), 1u);
    w.QueueThunder(2.0f);
    EXPECT_EQ(w.thunderDelays, std::vector<float>{2.0f}) << "the spent slot is reused";
}

// A rain forced at the console sounds and darkens in winter and on a level without weather; a
// server's line cannot force it, and a negative strength hands the weather back to the server.
TEST_F(WeatherClientTest, ForcedRainIsTheConsolesAloneAndIgnoresLevelAndSeason)
{
    CommandSystem commands;
    g_commandSystem = &commands;
    RegisterClientGameCommands();
    WeatherClient& w = Weather();
    game.m_state.dayNumber = 10;
    world.levelAreas[2]->WeatherIntensityMult = 0.0f;
    std::vector<std::string> queue;
    for (bool remote : {false, true})
        commands.RunServerLine("weather_forceRain 0.8", queue, remote);
    w.Update(0.05f);
    EXPECT_EQ(w.forcedRain, -1.0f);
    EXPECT_TRUE(driver->starts.empty());

    commands.Execute("weather_forceRain 0.8", CommandSource::Console);
    w.Update(0.05f);
    ASSERT_NE(Rain(132), nullptr);
    EXPECT_EQ(Rain(132)->sound.GetName(), "hard.wav");
    float colour[3] = {1.0f, 1.0f, 1.0f};
    w.ApplySunlight(colour);
    EXPECT_FLOAT_EQ(colour[0], 0.6f); // 1 - 0.8 x (1 - 0.5)

    commands.Execute("weather_forceRain -1", CommandSource::Console);
    w.Update(0.05f);
    EXPECT_FALSE(w.playingRainSound.IsValid());
    g_commandSystem = nullptr;
}
// The frame's fog is the world's at the player, with a front's fog bank folded in, whatever the
// renderer holds: on in a foggy area, off where no area or front brings fog, and off under "r_fog 0".
TEST_F(WeatherClientTest, FogComesFromTheAreaAndTheFrontAtThePlayer)
{
    AreaDefinition* foggy = world.levelAreas[2];
    foggy->FogColor = Vec3(0.5f, 0.5f, 0.5f);
    foggy->FogStopDistance = 2000.0f;
    foggy->FogFullEffectDistance = 600.0f;
    bool on = false;
    Vec3 colour;
    float end = 0.0f;
    WeatherClient::GetFog(on, colour, end);
    EXPECT_TRUE(on);
    EXPECT_EQ(colour, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(end, 2000.0f);
    EXPECT_FLOAT_EQ(WeatherClient::GetFogFactor(), 0.6f); // 1 - 2000 / 5000

    // A front's bank at 1000 (weights are distances: the nearer counts more).
    WeatherClient& w = Weather();
    w.thirdValue = 1000.0f;
    w.FogColor = Vec3(0.5f, 0.5f, 0.5f);
    WeatherClient::GetFog(on, colour, end);
    EXPECT_NEAR(end, 2000.0f * 1000.0f / 3000.0f, 1e-2f);
    // Where the level has no weather the bank is not there.
    foggy->WeatherIntensityMult = 0.0f;
    WeatherClient::GetFog(on, colour, end);
    EXPECT_FLOAT_EQ(end, 2000.0f);
    foggy->WeatherIntensityMult = 1.0f;

    player->position = WorldPos2(0, 100.0f, 200.0f); // a level without fog, under the bank
    WeatherClient::GetFog(on, colour, end);
    EXPECT_TRUE(on);
    EXPECT_FLOAT_EQ(end, 1000.0f);
    w.thirdValue = 0.0f;
    WeatherClient::GetFog(on, colour, end);
    EXPECT_FALSE(on);
    EXPECT_EQ(WeatherClient::GetFogFactor(), 0.0f);

    player->position = WorldPos2(2, 100.0f, 200.0f);
    vars.FindOrCreate("r_fog", "1")->SetString("0");
    WeatherClient::GetFog(on, colour, end);
    EXPECT_FALSE(on);
}

// Grass bends along the wind times the intensity, normalised; a still day keeps the breeze along x.
TEST_F(WeatherClientTest, TheWindBendsAlongItsNormalisedDirection)
{
    struct Case
    {
        Vec2 wind;
        float intensity;
        Vec3 expected;
    };
    const float half = std::sqrt(0.5f);
    for (const Case& c : {Case{Vec2(1.0f, 1.0f), 1.0f, Vec3(half, half, 0.0f)},
                          Case{Vec2(0.0f, 0.0f), 1.0f, Vec3(1.0f, 0.0f, 0.0f)},
                          Case{Vec2(0.0f, -3.0f), 0.5f, Vec3(0.0f, -1.0f, 0.0f)},
                          Case{Vec2(2.0f, 2.0f), 0.0f, Vec3(1.0f, 0.0f, 0.0f)}})
    {
        const Vec3 d = WeatherClient::WindDirection(c.wind, c.intensity);
        EXPECT_NEAR(d.x, c.expected.x, 1e-3f) << c.wind.x << " " << c.wind.y << " x " << c.intensity;
        EXPECT_NEAR(d.y, c.expected.y, 1e-3f) << c.wind.x << " " << c.wind.y << " x " << c.intensity;
        EXPECT_EQ(d.z, 0.0f);
    }
    // The live direction reads the mirrored wind and the player's level's weather.
    game.m_state.windX = 0.0f;
    game.m_state.windY = 4.0f;
    game.m_state.rain = 0.5f;
    EXPECT_NEAR(WeatherClient::GetWindDirection().y, 1.0f, 1e-5f);
}

// The climate is the day of the year: snow before day 90, rain from it on.
TEST_F(WeatherClientTest, TheWeatherFreezesBeforeTheSeason)
{
    game.m_state.dayNumber = 89;
    EXPECT_TRUE(WeatherClient::IsFreezing());
    game.m_state.dayNumber = 90;
    EXPECT_FALSE(WeatherClient::IsFreezing());
}
} // namespace
