// A started starter world "World" (monster level 1) with a player at the start's gate whose level is
// kept active: the ground of the benchmarks that populate levels and set up quests. The globals are
// installed for the scene's life.
#pragma once

#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/ResourceManager.h"
#include "core/Random.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/LevelGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BenchStartedWorld : BenchStarterScope, BenchServerClasses
{
    struct Options
    {
        int activeLevel = 1;          // kept active by an actor of the world
        int64_t seed = -1;            // the world's random seed; below 0, the streams as they stand
        bool peopleTheTown = false;   // town NPCs made when the start made none (the town quests' givers)
    };

    explicit BenchStartedWorld(const Options& options)
    {
        g_resourceManager = &resources;
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
        g_worldGrid.offsetX = g_gameData->GridOffset;
        g_worldGrid.levelWidthInCells = CurrentLevelGeometry().cellsX;
        g_world = &world;
        world.RegisterAreaResourceType();
        g_serverHost = &host;
        game = std::make_unique<Game>();
        g_game = game.get();
        g_spawnSystem = &spawns;
        spawns.Load();
        if (options.seed >= 0)
            g_random->Seed(0, uint32_t(options.seed));
        Game::NewWorldSettings settings;
        settings.monsterLevel = 1;
        settings.covenantStartingLevel = 1;
        settings.worldName = "World";
        started = game->StartWorld(false, false, settings, "Bench", "World");
        if (started && options.peopleTheTown && game->townNpcs.empty())
            game->PopulateTownNpcs();
        player = new Player;
        player->SetPosition(world.playerGatePosition);
        game->AddEntity(player, 0, false);
        world.SetActorLevel(9000, options.activeLevel);
        world.UpdateLevels();
    }
    ~BenchStartedWorld()
    {
        game.reset();
        g_game = nullptr;
        g_serverHost = nullptr;
        g_spawnSystem = nullptr;
        g_world = nullptr;
        resources.Stop();
        g_resourceManager = nullptr;
    }
    // Deletes what stands on the level but the kept ones; the count deleted. By id: an actor takes its
    // attachments along when it goes, so a list of pointers would keep theirs after they are deleted.
    int ClearLevel(int level, const Entity* keepA = nullptr, const Entity* keepB = nullptr)
    {
        std::vector<int> ids;
        for (const EntitySlot& slot : game->entities)
            if (slot.entity && slot.entity != keepA && slot.entity != keepB && slot.entity->position.cell == level)
                ids.push_back(slot.entity->entityId);
        int deleted = 0;
        for (const int id : ids)
            if (Entity* entity = game->GetEntity(id))
            {
                game->DeleteEntity(entity, true);
                ++deleted;
            }
        return deleted;
    }

    BenchStartedWorld(const BenchStartedWorld&) = delete;
    BenchStartedWorld& operator=(const BenchStartedWorld&) = delete;

    ResourceManager resources;
    World world;
    ServerHost host;
    std::unique_ptr<Game> game;
    SpawnSystem spawns;
    Player* player = nullptr;
    bool started = false;
};
