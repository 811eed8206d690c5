// One open level of the starter content with a game over it, for the benchmarks that tick actors.
#pragma once

#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "core/math/Grid.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "tests/support/OpenLevelLayout.h"
#include "world/PathFinder.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include <memory>

struct BenchActorWorld : BenchStarterScope, BenchServerClasses
{
    BenchActorWorld()
    {
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
        g_worldGrid.offsetX = g_gameData->GridOffset;
        g_worldGrid.levelWidthInCells = CurrentLevelGeometry().cellsX;
        g_worldLevelSize.width = g_gameData->LevelWidth;
        g_worldLevelSize.height = g_gameData->LevelHeight;
        // One level whose layout is open ground everywhere.
        Level* level = world.NewLevel();
        auto* area = new AreaDefinition;
        world.levelAreas.push_back(area);
        level->area = area;
        servertest::GiveOpenLayout(level);
        world.AppendLevel(level);
        g_world = &world;
        g_pathFinder = &finder;
        game = std::make_unique<Game>();
        g_game = game.get();
        game->CreateLevelStates(1);
        game->worldStarted = true;
    }
    ~BenchActorWorld()
    {
        game.reset();
        g_game = nullptr;
    }

    // An actor of the type at level 5 on the level, not yet in the game.
    static Actor* NewActor(const char* typeName, float x, float y)
    {
        auto* actor = new Actor;
        actor->SetArchetype(g_gameData->FindMonsterType(typeName), 5);
        actor->position = WorldPos2(0, x, y);
        actor->SetGridPosition(actor->position);
        return actor;
    }
    Actor* Spawn(const char* typeName, float x, float y)
    {
        Actor* actor = NewActor(typeName, x, y);
        game->AddEntity(actor, 0, false);
        return actor;
    }

    // A player that never dies, in the middle of the level: the one the monsters see and fight.
    Player* AddSturdyPlayer()
    {
        auto* player = new Player;
        player->maxHealth = player->health = 1000000000;
        player->position = WorldPos2(0, g_gameData->LevelWidth * 0.5f, g_gameData->LevelHeight * 0.5f);
        game->AddEntity(player, 0, false);
        return player;
    }

    World world;
    PathFinder finder;
    std::unique_ptr<Game> game;
};
