// The game client and the engine client of a test, installed as the globals for its life, with a
// local player to point at a mirror. The game client deletes the mirrors put into its slots.
#pragma once

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "support/FakeLocalPlayer.h"

#include <gtest/gtest.h>

#include <memory>

struct ScopedGameClient
{
    ScopedGameClient()
    {
        testing::internal::CaptureStderr(); // its missing "GameSystem" entry
        game = std::make_unique<GameClient>();
        testing::internal::GetCapturedStderr();
        g_gameClient = game.get();
        g_client = &client;
    }
    ~ScopedGameClient()
    {
        game->SetLocalPlayer(nullptr);
        g_client = nullptr;
        g_gameClient = nullptr;
    }
    ScopedGameClient(const ScopedGameClient&) = delete;
    ScopedGameClient& operator=(const ScopedGameClient&) = delete;

    // A mirror in slot index at (x, y) of level 0.
    EntityClient* Add(int index, float x, float y)
    {
        auto* e = new EntityClient;
        e->entityId = index;
        e->fading = false;
        e->position.SetValid(WorldPos2(0, x, y));
        game->SetEntity(index, e);
        return e;
    }

    // The local player is that mirror (none: no local player).
    void SetPlayer(EntityClient* entity)
    {
        player.entity = entity;
        game->SetLocalPlayer(entity ? &player : nullptr);
    }

    std::unique_ptr<GameClient> game;
    Client client;
    FakeLocalPlayer player;
};
