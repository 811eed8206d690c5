// A headless game on the starter content for the combat and skill tests.
#pragma once

#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "content/ShaderHandles.h"
#include "core/MessageBuffer.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "net/GameProtocol.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/ServerTestSupport.h"
#include "server/entities/Inventory.h"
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
        game.Reset(); // while it is g_game: a parent's children (the weapon it shows) leave its slots
        g_game = nullptr;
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
    // A new character of the class, made as the server makes a connecting client's: from the block a
    // client writes (no items, no skill bonuses, no modes), with its class's starting items.
    Player* NewCharacter(float x, const char* className)
    {
        auto* player = new Player;
        player->position = WorldPos2(0, x, 100.0f);
        EXPECT_GE(game.AddEntity(player, 0, false), 0);
        MessageBuffer block;
        block.WriteBool(false);
        block.WriteString("Hero");
        block.WriteInt(0);
        block.WriteInt(1);
        block.WriteInt(g_gameData->FindCharacterClass(className)->ClassIndex);
        block.WriteUInt(5u);
        Inventory().Write(block, true);
        if (g_gameData->UseNewCharSkillBonuses)
            block.WriteInt(0);
        for (int mode = 0; mode < 17; ++mode)
            block.WriteBool(false);
        NetReader reader(block);
        EXPECT_TRUE(player->ReadCharacter(reader) && reader.ok());
        player->SetModelHandle(humanoid);
        return player;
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
