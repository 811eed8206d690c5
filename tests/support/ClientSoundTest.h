// A client with a game client and a sound system on the recording driver, as the sound tests of the
// client use them.
#pragma once

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "support/FakeLocalPlayer.h"
#include "support/RecordingSoundDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A client with a game client and a sound system on the recording driver; the local player's mirror
// stands at (2, 100, 200).
class ClientSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_resourceManager = &manager;
        sounds = std::make_unique<MemorySounds>(manager);
        sounds->files["loop.wav"] = MakeWav(1, 100);
        g_soundSystem = &system;
        driver = new RecordingSoundDriver(32);
        ASSERT_TRUE(system.Init(driver));
        client = std::make_unique<Client>();
        g_client = client.get();
        g_gameClient = &game;
        player->entityId = 7;
        player->position = WorldPos2(2, 100.0f, 200.0f);
        game.SetEntity(7, player);
        local.entity = player;
        game.SetLocalPlayer(&local);
    }
    void TearDown() override
    {
        game.SetLocalPlayer(nullptr);
        g_gameClient = nullptr;
        g_client = nullptr;
        client.reset();
        system.Shutdown();
        g_soundSystem = nullptr;
        manager.Stop();
        g_resourceManager = nullptr;
        g_userVarSystem = nullptr;
    }
    ResourceHandle Load(const std::string& name)
    {
        ResourceHandle handle;
        manager.Request(name, handle);
        handle.Get();
        return handle;
    }

    UserVarSystem vars;
    ResourceManager manager;
    std::unique_ptr<MemorySounds> sounds;
    SteppedClock clock;
    SoundSystem system;
    RecordingSoundDriver* driver = nullptr;
    GameClient game;
    EntityClient* player = new EntityClient; // owned by the game client
    FakeLocalPlayer local;
    std::unique_ptr<Client> client;
};
