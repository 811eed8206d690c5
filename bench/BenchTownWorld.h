// The service benchmarks' ground: one level of an empty area, a server host, a game with the starter
// spawn tables and one player standing at (100, 100). The globals are installed for the scene's life.
#pragma once

#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <memory>

struct BenchTownWorld : BenchStarterScope, BenchServerClasses
{
    BenchTownWorld()
    {
        Level* level = world.NewLevel();
        auto* area = new AreaDefinition;
        world.levelAreas.push_back(area); // the world frees it
        level->area = area;
        world.AppendLevel(level);
        g_world = &world;
        g_serverHost = &host;
        game = std::make_unique<Game>();
        g_game = game.get();
        g_spawnSystem = &spawns;
        spawns.Load();
        player = new Player;
        player->position = WorldPos2(0, 100.0f, 100.0f);
        game->AddEntity(player, 0, false);
    }
    ~BenchTownWorld()
    {
        game.reset();
        g_game = nullptr;
        g_serverHost = nullptr;
        g_spawnSystem = nullptr;
        g_world = nullptr;
    }
    BenchTownWorld(const BenchTownWorld&) = delete;
    BenchTownWorld& operator=(const BenchTownWorld&) = delete;

    World world;
    ServerHost host;
    std::unique_ptr<Game> game;
    SpawnSystem spawns;
    Player* player = nullptr;
};
