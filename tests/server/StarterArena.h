// A headless game on the starter content for the combat and skill tests.
#pragma once

#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/ServerTestSupport.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

// The server classes, the combat system and the humanoid model loaded on the calling thread; sentients
// of a starter class made on it, and players connected to it.
struct StarterArena
{
    StarterArena()
    {
        g_resourceManager = &manager;
        g_shaderHandles = &shaders;
        RegisterModelResourceTypes();
        g_game = &game;
        g_serverHost = &host;
        CombatSystem::Create();
        manager.Request("Models/Humanoid/humanoid.mdl", humanoid);
        EXPECT_NE(humanoid.As<ModelResource>(), nullptr); // loads it here, on this thread
    }
    ~StarterArena()
    {
        CombatSystem::Destroy();
        g_serverHost = nullptr;
        g_game = nullptr;
        game.Reset();
        manager.Stop();
        g_shaderHandles = nullptr;
        g_resourceManager = nullptr;
    }

    template <typename T> T* Make(float x, const char* className)
    {
        auto* s = new T;
        s->position = WorldPos2(0, x, 100.0f);
        EXPECT_GE(game.AddEntity(s, 0, false), 0);
        for (int i = 0; i < 5; ++i)
            s->SetStat(CharacterStat::BaseStrength + i, 10);
        s->SetCharacterClass(g_gameData->FindCharacterClass(className)->ClassIndex, false);
        s->RecalculateStats(true);
        s->SetModelHandle(humanoid);
        s->SetStat(CharacterStat::XpNeeded, 1000000); // no level-up changes the sums
        return s;
    }
    ServerClient& Connect(const Player* player)
    {
        host.clients.emplace_back();
        host.clients.back().playerId = player->entityId;
        return host.clients.back();
    }
    // Dispatch passes of 50 ms until the time has passed.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            game.ProcessEvents(0.05f);
    }

    servertest::ScopedServerClasses classes;
    ScopedRandom random{11};
    ResourceManager manager;
    ShaderHandles shaders;
    ResourceHandle humanoid;
    ServerHost host;
    Game game;
};
