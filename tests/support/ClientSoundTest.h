// A client with a game client and a sound system on the recording driver, as the sound tests of the
// client use them.
#pragma once

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "support/FakeLocalPlayer.h"
#include "support/SoundSystemFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A client with a game client and a sound system on the recording driver; the local player's mirror
// stands at (2, 100, 200).
class ClientSoundTest : public SoundSystemFixture
{
protected:
    void SetUp() override
    {
        SoundSystemFixture::SetUp();
        sounds->files["loop.wav"] = MakeWav(1, 100);
        Start();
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
        SoundSystemFixture::TearDown();
    }

    GameClient game;
    EntityClient* player = new EntityClient; // owned by the game client
    FakeLocalPlayer local;
    std::unique_ptr<Client> client;
};
