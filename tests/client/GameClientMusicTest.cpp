#include "client/GameClient.h"

#include "sound/LevelSoundBankResource.h"
#include "sound/SoundHost.h"
#include "support/ClientSoundTest.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

namespace
{
// The ambience of the player's level: levels with the same loop keep it, another loop takes over with
// the 5 s fades.
class GameClientLevelSoundTest : public ClientSoundTest
{
protected:
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        files["a.lsb"] = "baseSound loop.wav\n";
        files["b.lsb"] = "BASESOUND loop.wav\nrandomSound loop.wav 5 1 0 10 20\n";
        files["c.lsb"] = "baseSound other.wav\n";
        sounds->files["other.wav"] = MakeWav(1, 100);
        manager.RegisterType(
            [this](const std::string& name, char*, int, int user) -> Resource* {
                const std::string& text = files[name];
                return LevelSoundBankResource::Create(name, text.data() ? const_cast<char*>(text.data()) : nullptr,
                                                      int(text.size()), user);
            },
            nullptr, "lsb", kResourceMemorySound, false, "", false);
        game.m_levelSoundBanks.resize(5);
        for (int level = 2; level <= 4; ++level)
        {
            ResourceHandle& handle = game.m_levelSoundBanks[size_t(level)];
            manager.Request(std::string(1, char('a' + level - 2)) + ".lsb", handle);
            // Loaded here, with their sounds: the client leaves a bank alone while anything of it loads.
            auto* bank = static_cast<LevelSoundBankResource*>(handle.Get());
            bank->baseSound.Get();
            for (LevelRandomSound* sound : bank->randomSounds)
                sound->sound.Get();
        }
        client->m_connection.m_connected = true;
    }
    void TearDown() override
    {
        client->m_connection.m_connected = false;
        game.m_levelSoundBanks.clear();
        ClientSoundTest::TearDown();
    }
    // The channel playing the player's level loop, if any.
    SoundChannel* BaseLoop()
    {
        return system.FindPlayingChannel(GetSoundHost().LocalPlayerId(), LevelSoundBankResource::kBaseSoundId);
    }
    int Loops() const
    {
        int n = 0;
        for (int i = kFirstFreeChannel; i < system.ChannelCount(); ++i)
        {
            const SoundChannel* c = const_cast<SoundSystem&>(system).Channel(i);
            n += c->inUse && c->soundId == LevelSoundBankResource::kBaseSoundId;
        }
        return n;
    }

    std::map<std::string, std::string> files;
};

TEST_F(GameClientLevelSoundTest, ABankStillLoadingIsLeftAlone)
{
    files["d.lsb"] = "baseSound loop.wav\n";
    manager.Request("d.lsb", game.m_levelSoundBanks[2]); // requested, not loaded: no loader thread runs
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 0);
    game.m_levelSoundBanks[2].Get();
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 1);
}

// A slow machine's frames can each find the mirror mid-update, on no level: the player's own position
// gives the level then, and without either nothing plays.
TEST_F(GameClientLevelSoundTest, AMirrorOnNoLevelTakesThePlayersOwnLevel)
{
    struct Case
    {
        int ownLevel;
        int loops;
    };
    for (const Case& c : {Case{2, 1}, Case{-1, 0}})
    {
        SCOPED_TRACE(c.ownLevel);
        player->position.cell = -1;
        local.ownLevel = c.ownLevel;
        for (int frame = 0; frame < 3; ++frame)
            game.UpdateLevelSoundBank(0.1f);
        EXPECT_EQ(Loops(), c.loops);
        if (c.loops > 0)
        {
            SoundChannel* loop = BaseLoop();
            ASSERT_NE(loop, nullptr);
            EXPECT_EQ(loop->sound.GetName(), "loop.wav");
        }
        system.StopAllSounds();
        game.m_playingLevelSoundBank.clear();
    }
}

// The bank's sounds are queued after the files asked for before it (a level's textures, hundreds on
// arrival): the bank the player stands on puts its sounds ahead, so one load later the loop plays.
TEST_F(GameClientLevelSoundTest, TheBanksSoundsGoAheadOfTheFilesQueuedBeforeThem)
{
    files["d.lsb"] = "baseSound late.wav\n";
    sounds->files["late.wav"] = MakeWav(1, 100);
    manager.Request("d.lsb", game.m_levelSoundBanks[2]);
    ResourceHandle queued[3];
    for (int i = 0; i < 3; ++i)
    {
        sounds->files["queued" + std::to_string(i) + ".wav"] = MakeWav(1, 100);
        manager.Request("queued" + std::to_string(i) + ".wav", queued[i]);
    }
    game.m_levelSoundBanks[2].Get(); // the bank loads; its sound joins the end of the queue
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 0);
    EXPECT_TRUE(manager.LoadNext());
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 1);
    EXPECT_FALSE(manager.IsLoaded(queued[2].Index()));
}

// Every world gets the client's level hooks once, a world made where a freed one stood too (the
// opening screen's world is freed before the game's is made).
TEST_F(GameClientLevelSoundTest, ANewWorldInAFreedOnesPlaceGetsTheLevelHooks)
{
    std::optional<World> world;
    for (int made = 0; made < 2; ++made)
    {
        world.emplace();
        g_world = &*world;
        const size_t before = world->onLevelLoaded.size();
        game.UpdateLevelSoundBank(0.1f);
        game.UpdateLevelSoundBank(0.1f);
        EXPECT_EQ(world->onLevelLoaded.size(), before + 1) << "world " << made;
        EXPECT_EQ(world->onLevelUnloaded.size(), before + 1) << "world " << made;
    }
    g_world = nullptr;
}

// The banks held belong to the last world's levels: a new world lets them go, so its own levels ask
// for theirs (a bank of a world that went while it loaded would never come in).
TEST_F(GameClientLevelSoundTest, ANewWorldLetsGoOfTheLastWorldsBanks)
{
    ASSERT_TRUE(game.m_levelSoundBanks[2].IsValid());
    std::optional<World> world;
    world.emplace();
    g_world = &*world;
    game.UpdateLevelSoundBank(0.1f);
    for (const ResourceHandle& bank : game.m_levelSoundBanks)
        EXPECT_FALSE(bank.IsValid());
    EXPECT_EQ(Loops(), 0);

    // The same world made anew in place (the opening screen's world becomes the game's): its hooks
    // stay as they were, the old levels' banks go.
    const size_t hooks = world->onLevelLoaded.size();
    game.m_levelSoundBanks.resize(3);
    manager.Request("a.lsb", game.m_levelSoundBanks[2]);
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_TRUE(game.m_levelSoundBanks[2].IsValid()) << "nothing changed in the world";
    world->name = "World";
    game.UpdateLevelSoundBank(0.1f);
    for (const ResourceHandle& bank : game.m_levelSoundBanks)
        EXPECT_FALSE(bank.IsValid()) << "made anew";
    EXPECT_EQ(world->onLevelLoaded.size(), hooks);
    g_world = nullptr;
}

// The player's level asks for its own bank whatever the client holds for that level number: none (its
// load notice was let go with the last world's banks, or never came) or the bank of the level of that
// number in the world before. Either way the level's own loop starts once its bank has loaded.
TEST_F(GameClientLevelSoundTest, ThePlayersLevelAsksForItsOwnBank)
{
    // The bank held for the player's level before the update, or none.
    const char* const cases[] = {nullptr, "c.lsb"};
    for (const char* held : cases)
    {
        SCOPED_TRACE(held ? held : "none");
        World world;
        for (int i = 0; i < 3; ++i)
        {
            auto* area = new AreaDefinition;
            area->SoundFileName = "a.lsb";
            world.levelAreas.push_back(area);
            Level* level = world.NewLevel();
            level->area = area;
            world.AppendLevel(level);
        }
        g_world = &world;
        game.UpdateLevelSoundBank(0.1f); // the world's hooks; no level of it is loaded yet
        for (ResourceHandle& bank : game.m_levelSoundBanks)
            bank.Release();
        game.m_levelSoundBanks.resize(3);
        if (held)
            manager.Request(held, game.m_levelSoundBanks[2]);
        game.UpdateLevelSoundBank(0.1f);
        ResourceHandle& bank = game.m_levelSoundBanks[2];
        ASSERT_TRUE(bank.IsValid());
        EXPECT_EQ(bank.GetName(), "a.lsb");
        bank.Get(); // no loader thread runs: loaded here
        game.UpdateLevelSoundBank(0.1f);
        SoundChannel* loop = BaseLoop();
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(loop->sound.GetName(), "loop.wav");
        system.StopAllSounds();
        game.m_playingLevelSoundBank.clear();
        game.m_levelSoundBanks.clear();
        g_world = nullptr;
    }
}

// With every channel taken the loop cannot start; it starts once a channel is free.
TEST_F(GameClientLevelSoundTest, ALoopWithoutAFreeChannelStartsOnceOneIsFree)
{
    for (int i = kFirstFreeChannel; i < system.ChannelCount(); ++i)
        system.Channel(i)->inUse = true;
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 0);
    system.Channel(system.ChannelCount() - 1)->inUse = false;
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 1);
    for (int i = kFirstFreeChannel; i < system.ChannelCount(); ++i)
        system.Channel(i)->inUse = false;
}

TEST_F(GameClientLevelSoundTest, LevelsWithTheSameLoopKeepOneChannel)
{
    game.UpdateLevelSoundBank(0.1f);
    ASSERT_EQ(Loops(), 1);
    SoundChannel* loop = BaseLoop();
    ASSERT_NE(loop, nullptr);
    player->position = WorldPos2(3, 100.0f, 200.0f);
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 1);
    EXPECT_EQ(BaseLoop(), loop);
    EXPECT_FALSE(loop->fadingOut);

    player->position = WorldPos2(4, 100.0f, 200.0f);
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_TRUE(loop->fadingOut);
    SoundChannel* other = BaseLoop();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->sound.GetName(), "other.wav");
    EXPECT_TRUE(other->fadingIn);
    clock.Advance(5.5f);
    system.UpdateFrame();
    EXPECT_EQ(Loops(), 1);

    // Off the levels with banks nothing changes; out of a game neither.
    player->position = WorldPos2(0, 100.0f, 200.0f);
    game.UpdateLevelSoundBank(0.1f);
    client->m_connection.m_connected = false;
    player->position = WorldPos2(2, 100.0f, 200.0f);
    game.UpdateLevelSoundBank(0.1f);
    EXPECT_EQ(Loops(), 1);
    EXPECT_TRUE(other->inUse && !other->fadingOut);
}
} // namespace

#include "gamedata/GameDataTestSupport.h"

namespace
{
// The key of a dialog text is what follows its first "$$", up to its first parameter or its close.
TEST(GameClientVoiceTest, TheVoiceKeyIsTheBareTextKey)
{
    const std::pair<const char*, const char*> cases[] = {
        {"$$Greeting$$", "Greeting"},
        {"$$Greeting~Ada~$$", "Greeting"},
        {"Said: $$Farewell$$ and more", "Farewell"},
        {"Plain", "Plain"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(GameClient::GetDialogVoiceKey(text), key) << text;
}

const char* const kVoices = R"(
DialogSoundSystem
{
	Greeting hello.wav
	Farewell bye.wav
}
)";

// A voice plays for the entity spoken to (else the player) on sound id -3; a new one stops the one before,
// whoever spoke it; a text without a voice plays nothing.
class GameClientVoiceSoundTest : public ClientSoundTest
{
protected:
    gamedatatest::ScopedDatabase database{{{"voices.gdb", kVoices, -1}}};
};

TEST_F(GameClientVoiceSoundTest, ANewVoiceStopsThePreviousOne)
{
    sounds->files["hello.wav"] = MakeWav(1, 100);
    sounds->files["bye.wav"] = MakeWav(1, 100);
    auto* npc = new EntityClient;
    npc->entityId = 9;
    game.SetEntity(9, npc);
    client->m_interactionEntityIndex = 9;
    game.PlayDialogVoice("$$Greeting~Ada~$$");
    SoundChannel* first = system.FindPlayingChannel(9, -3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sound.GetName(), "hello.wav");
    client->m_interactionEntityIndex = -1;
    game.PlayDialogVoice("$$Farewell$$");
    EXPECT_EQ(system.FindPlayingChannel(9, -3), nullptr);
    ASSERT_NE(system.FindPlayingChannel(7, -3), nullptr);
    EXPECT_EQ(game.m_dialogVoiceOwner, 7);
    game.PlayDialogVoice("$$Unvoiced$$");
    EXPECT_NE(system.FindPlayingChannel(7, -3), nullptr) << "nothing to say: the voice goes on";
    game.StopDialogVoice();
    EXPECT_EQ(system.FindPlayingChannel(7, -3), nullptr);
    EXPECT_EQ(game.m_dialogVoiceOwner, -1);
}
} // namespace
