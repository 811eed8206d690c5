// Bare actors for the game's tests: an archetype, a monster type, a rarity and a place, added to g_game.
#pragma once

#include "server/Game.h"
#include "server/creatures/Actor.h"

namespace servertest
{
inline Actor* AddActor(MonsterArchetype& archetype, MonsterType& type, const WorldPos2& at, int rarity = 0)
{
    auto* actor = new Actor;
    actor->archetype = &archetype;
    actor->monsterType = &type;
    actor->rarity = rarity;
    actor->position = at;
    g_game->AddEntity(actor, 0, false);
    return actor;
}
} // namespace servertest
