// What the local player's tests stand on: settings, commands (the lines the player runs are recorded),
// a database with the starter classes, and a game client whose entity list the player reads.
#pragma once

#include "client/GameClient.h"
#include "client/GlobalStats.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace playertest
{
inline const char* const kClasses = R"(
ClassBase
{
	Type Class
	BaseOnly 1
}
ClassPlayer
{
	Base ClassBase
	Name Player
}
ClassWarrior
{
	Base ClassPlayer
	Name Warrior
	ItemRequirement WeaponSword
}
ClassNamed
{
	Base ClassPlayer
	Name Named
	PlayerName "Sir Fixed"
}
GameSystem
{
	Version 0.924
}
)";

struct PlayerEnvironment
{
    PlayerEnvironment() : database({{"classes.gdb", kClasses, -1}})
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameData = new GameData();
        g_gameData->LoadCharacterClasses();
        g_gameClient = new GameClient();
        g_globalStats = &stats;
        commands.AddCommand(
            [this](const CommandArguments& a) { lines.push_back("pushPopMenu " + (a.empty() ? "" : a[0])); }, "s",
            "pushPopMenu", "menu", "");
    }
    ~PlayerEnvironment()
    {
        g_globalStats = nullptr;
        delete g_gameClient;
        g_gameClient = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // A mirror in the game client's entity list (the list owns it).
    EntityClient* AddEntity(int id, float x, float y, float radius)
    {
        auto* entity = new EntityClient();
        entity->entityId = id;
        entity->position = WorldPos2(0, x, y);
        entity->radius = radius;
        g_gameClient->SetEntity(id, entity);
        return entity;
    }

    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    CommandSystem commands;
    GlobalStats stats;
    std::vector<std::string> lines;
};
} // namespace playertest
