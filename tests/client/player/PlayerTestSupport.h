// What the local player's tests stand on: settings, commands (the lines the player runs are recorded),
// a database with the starter classes, and a game client whose entity list the player reads.
#pragma once

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/GlobalStats.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"

#include <algorithm>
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

// Entries of the kinds a click tells apart.
inline const char* const kEntities = R"(
Apple
{
	Type Item
}
Coins
{
	Type Money
}
MonsterCaveIn
{
	Type MonsterType
}
TrapAcid
{
	Type Trap
}
Goblin
{
	Type MonsterType
}
Missile
{
	Type Projectile
	CanAttack 1
}
Statue
{
	Type StatusEffect
	DamageBreaks 1
}
Portal
{
	Type Object
	Gate 1
}
)";

struct PlayerEnvironment
{
    PlayerEnvironment() : database({{"classes.gdb", kClasses, -1}, {"entities.gdb", kEntities, -1}})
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

    // A mirror bound to a database entry (an item, a monster).
    EntityClient* AddTyped(int id, const char* entry, float x, float y, float radius)
    {
        EntityClient* entity = AddEntity(id, x, y, radius);
        entity->SetEntry(g_database->FindEntry(entry));
        entity->radius = radius; // the case's own body, not its entry's
        return entity;
    }
    // A live monster the player may attack.
    EntityClient* AddMonster(int id, float x, float y)
    {
        EntityClient* monster = AddTyped(id, "Goblin", x, y, 0.0f);
        monster->canAttack = true;
        monster->fading = false; // fully shown: a faded-out entity cannot be attacked
        monster->maxHealth = monster->health = 10;
        return monster;
    }

    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    CommandSystem commands;
    GlobalStats stats;
    std::vector<std::string> lines;
};
// The local player with the pointer, the screen and the keys in the test's hands: the world point under
// (x, y) is (x, y) on level 0.
class TestPlayer : public PlayerClient
{
public:
    TestPlayer()
    {
        if (g_gameClient)
            g_gameClient->SetLocalPlayer(this);
    }
    EntityClient* PickEntityAt(int, int, const EntityClient*, bool) const override { return picked; }
    EntityClient* PickEntityNear(int, int) const override { return near; }
    WorldPos2 ScreenToWorld(int x, int y) const override { return WorldPos2(0, float(x), float(y)); }
    void GetMousePosition(int& x, int& y) const override
    {
        x = mouseX;
        y = mouseY;
    }
    bool IsVirtualKeyDown(const char* name, bool) const override
    {
        return std::find(held.begin(), held.end(), name) != held.end();
    }
    // The player's own body in the entity list, alive.
    EntityClient* Embody(PlayerEnvironment& env, int id, float x, float y)
    {
        EntityClient* body = env.AddEntity(id, x, y, 0.0f);
        body->maxHealth = body->health = 100;
        SetEntityIndex(id);
        SetPosition(WorldPos2(0, x, y));
        return body;
    }

    EntityClient* picked = nullptr;
    EntityClient* near = nullptr;
    int mouseX = 0, mouseY = 0;
    std::vector<std::string> held;
};

// The local player of an engine client, with its body (entity 1 unless told) in the game client and the
// client's game vocabulary registered: server lines run as the client runs them.
struct ConnectedPlayer
{
    explicit ConnectedPlayer(int bodyId = 1)
    {
        g_client = &client;
        client.m_localPlayer = &player;
        body = player.Embody(env, bodyId, 0.0f, 0.0f);
        RegisterClientGameCommands();
    }
    ~ConnectedPlayer()
    {
        g_gameClient->SetLocalPlayer(nullptr);
        client.m_localPlayer = nullptr;
        g_client = nullptr;
    }
    // A line from the server (remote: from a server in another process), its deferred part included.
    void Run(const std::string& line, bool remote = false)
    {
        std::vector<std::string> queue;
        env.commands.RunServerLine(line, queue, remote);
        env.commands.RunDeferredLines(queue, remote);
    }
    std::vector<std::string> Sent() const { return client.m_connection.m_commands.Lines(); }

    PlayerEnvironment env;
    Client client;
    TestPlayer player;
    EntityClient* body = nullptr;
};
} // namespace playertest
