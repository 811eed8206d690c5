// A world of one level and one player who hears the news, with the status effects and the escape pod
// that a player's scores and upkeep reach for: shared by the score and upkeep tests.
#pragma once

#include "server/ServerTestSupport.h"

#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <string>
#include <vector>

namespace playertest
{
// Three of the effects carry a Duration of -1, while the two stamina effects have a TotalTime of 1
// instead. Pod is the one item, and its EscapePod key is what marks it.
inline const char* const kEntries = R"(
StatusEffectOverloadPenalty
{
	Type StatusEffect
	Duration -1
}

StatusEffectHungry
{
	Type StatusEffect
	Duration -1
}

StatusEffectStarving
{
	Type StatusEffect
	Duration -1
}

StatusEffectFullStamina
{
	Type StatusEffect
	TotalTime 1
}

StatusEffectNoStamina
{
	Type StatusEffect
	TotalTime 1
}

Pod
{
	Type Item
	Name "Pod"
	ItemType Jewelry
	EscapePod 1
}
)";

struct PlayerWorld
{
    // The game and its level states must exist before Add() puts a player on level 0.
    PlayerWorld() : server(kEntries), levels(1), random(5)
    {
        server.game->CreateLevelStates(1);
        player = Add();
        server.host.clients.emplace_back();
        // The client is tied to the player by entity id, so it is filled in after the player has
        // been added.
        server.host.clients.back().playerId = player->entityId;
        server.host.clients.back().hasPlayer = true;
    }

    // Further players get no client of their own; a test that wants to read their messages must
    // append one to server.host.clients.
    Player* Add()
    {
        auto* added = new Player;
        added->position = WorldPos2(0, 10.0f, 10.0f);
        added->maxHealth = added->health = 100;
        server.game->AddEntity(added, 0, false);
        return added;
    }

    // The actor keeps the caller's archetype pointer, so the archetype must outlive its use. It
    // stands 10 units from where players are placed.
    Actor* Monster(MonsterArchetype* archetype)
    {
        auto* actor = new Actor;
        actor->archetype = archetype;
        actor->position = WorldPos2(0, 20.0f, 10.0f);
        server.game->AddEntity(actor, 0, false);
        return actor;
    }

    // Reading also empties the queue, so each call returns just what was sent since the previous
    // one. The index must name an existing client.
    std::vector<std::string> Lines(int client = 0)
    {
        auto& c = server.host.clients[std::size_t(client)];
        std::vector<std::string> lines = c.QueuedLines();
        c.commands.Clear();
        return lines;
    }

    // Counts matching lines, not occurrences: a line that holds the text twice adds 1.
    static int Count(const std::vector<std::string>& lines, const std::string& part)
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    ScopedRandom random;
    Player* player = nullptr;
};
} // namespace playertest
