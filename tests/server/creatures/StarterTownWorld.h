#pragma once
// A started starter world (its town, a loaded spawn system) with a player at the town's gate.
#include "server/ScopedResourceManager.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SpawnTestSupport.h"
#include "server/game/StarterWorldGame.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <vector>

class StarterTownWorld
{
public:
    StarterTownWorld() : server(42), m_saved(g_spawnSystem)
    {
        server.scoped.world.RegisterAreaResourceType();
        g_spawnSystem = &spawns;
        testing::internal::CaptureStderr();
        spawns.Load();
        Game::NewWorldSettings settings = server.Settings();
        settings.covenantCount = 0;
        started = server.game->StartWorld(false, false, settings, "Hero", "World");
        testing::internal::GetCapturedStderr();
        player = new Player;
        player->SetPosition(g_world->playerGatePosition);
        server.game->AddEntity(player, 0, false);
    }
    ~StarterTownWorld() { g_spawnSystem = m_saved; }

    // Builds the level's layout as a player entering it would.
    void Enter(int level)
    {
        server.scoped.world.SetActorLevel(5000 + level, level);
        server.scoped.world.UpdateLevels();
    }
    // The actors whose entry names begin with the prefix.
    std::vector<Actor*> Actors(const char* prefix) const
    {
        std::vector<Actor*> out;
        for (const EntitySlot& slot : server.game->entities)
            if (auto* actor = dynamic_cast<Actor*>(slot.entity); actor && actor->GetEntryName().rfind(prefix, 0) == 0)
                out.push_back(actor);
        return out;
    }

    servertest::ScopedResourceManager resources;
    servertest::ScopedCollisionGrid grid;
    servertest::StarterWorldGame server;
    SpawnSystem spawns;
    bool started = false;
    Player* player = nullptr;

private:
    SpawnSystem* m_saved;
};
