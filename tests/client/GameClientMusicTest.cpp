#include "client/GameClient.h"

#include "support/ClientSoundTest.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{
class GameClientMusicTest : public ClientSoundTest
{
protected:
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        sounds->files["Sounds/theme.ogg"] = "OggS theme";
        sounds->files["Sounds/level.ogg"] = "OggS level";
        game.m_themeMusicName = "Sounds/theme.ogg";
        game.m_musicFadeTime = 2.0f;
        g_world = &world;
    }
    void TearDown() override
    {
        g_world = nullptr;
        client->m_connection.m_connected = false;
        ClientSoundTest::TearDown();
    }
    SoundChannel* Music() { return system.GetMusicChannel(); }

    World world;
};

// The theme plays on the title menus; in a game the level's music cross-fades in over the fade time. A
// name that differs only in case is the same track and only has its volume set again.
TEST_F(GameClientMusicTest, TheThemeGivesWayToTheLevelsMusicInAGame)
{
    game.UpdateMusic();
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->index, 0);
    EXPECT_EQ(Music()->sound.GetName(), "Sounds/theme.ogg");
    EXPECT_TRUE(Music()->fadingIn);
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 1u);

    world.musicName = "sounds/THEME.ogg";
    client->m_connection.m_connected = true;
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 1u);

    world.musicName = "Sounds/level.ogg";
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 2u);
    EXPECT_EQ(Music()->index, 1);
    EXPECT_EQ(Music()->sound.GetName(), "Sounds/level.ogg");
    EXPECT_TRUE(system.Channel(0)->fadingOut);
}

// A new world stops every sound; the same track chosen again starts again.
TEST_F(GameClientMusicTest, TheSameTrackComesBackAfterEverySoundWasStopped)
{
    game.UpdateMusic();
    system.StopAllSounds();
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 2u);
    ASSERT_NE(system.PlayingMusicChannel(), nullptr);
    EXPECT_EQ(system.PlayingMusicChannel()->sound.GetName(), "Sounds/theme.ogg");
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 2u);
}

// Music volume 0 fades out whatever plays, and the track comes back once the volume does.
TEST_F(GameClientMusicTest, NoMusicVolumeFadesTheMusicOut)
{
    game.UpdateMusic();
    vars.FindOrCreate("s_volumeMusic", "1.0")->SetString("0");
    client->Render(0.05f);
    game.UpdateMusic();
    EXPECT_TRUE(system.Channel(0)->fadingOut);
    clock.Advance(2.5f);
    client->Render(0.05f);
    EXPECT_FALSE(system.Channel(0)->inUse);

    vars.FindOrCreate("s_volumeMusic", "1.0")->SetString("1");
    client->Render(0.05f);
    game.UpdateMusic();
    EXPECT_EQ(driver->starts.size(), 2u);
    EXPECT_TRUE(Music()->inUse);
}

// Without a sound system that runs nothing is chosen or remembered.
TEST_F(GameClientMusicTest, SilentWithoutSound)
{
    system.Shutdown();
    game.UpdateMusic();
    float volume = 0.0f;
    EXPECT_EQ(game.ChooseMusic(volume), "Sounds/theme.ogg");
    EXPECT_TRUE(game.m_musicName.empty());
}
} // namespace
