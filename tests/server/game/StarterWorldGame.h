// A server game over the starter content with the world installed: the server classes, a world with
// its own random streams, the user vars of the world settings and a Game as g_game.
#pragma once

#include "core/UserVarSystem.h"
#include "server/FactionSystem.h"
#include "server/ServerTestSupport.h"
#include "world/WorldTestSupport.h"

#include <memory>

namespace servertest
{
class StarterWorldGame
{
public:
    explicit StarterWorldGame(uint32_t seed = 1) : scoped(seed), m_savedVars(g_userVarSystem)
    {
        g_userVarSystem = &vars;
        g_serverHost = &host;
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~StarterWorldGame()
    {
        game.reset();
        g_game = nullptr;
        g_serverHost = nullptr;
        g_userVarSystem = m_savedVars;
    }
    StarterWorldGame(const StarterWorldGame&) = delete;
    StarterWorldGame& operator=(const StarterWorldGame&) = delete;

    void Set(const char* name, int value) { vars.FindOrCreate(name, "0")->SetInt(value); }

    Game::NewWorldSettings Settings(const std::string& worldName = "World") const
    {
        Game::NewWorldSettings settings;
        settings.monsterLevel = 1;
        settings.covenantStartingLevel = 1;
        settings.covenantCount = 3;
        settings.worldName = worldName;
        return settings;
    }

    ScopedServerClasses classes;
    worldtest::ScopedWorld scoped;
    UserVarSystem vars;
    ServerHost host;
    std::unique_ptr<Game> game;

private:
    UserVarSystem* m_savedVars;
};

// A small started starter world (world size 1, one hour in) with a faction system installed: the
// ground of the covenant tests.
struct StartedStarterWorld
{
    explicit StartedStarterWorld(uint32_t seed = 5) : server(seed)
    {
        g_factionSystem = &factions;
        server.Set("WorldSize", 1);
        server.Set("WorldTime", 1);
        started = server.game->StartWorld(false, false, server.Settings(), "Hero", "");
    }
    ~StartedStarterWorld() { g_factionSystem = nullptr; }
    StartedStarterWorld(const StartedStarterWorld&) = delete;
    StartedStarterWorld& operator=(const StartedStarterWorld&) = delete;

    StarterWorldGame server;
    FactionSystem factions;
    bool started = false;
};
} // namespace servertest
