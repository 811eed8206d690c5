// The game's side of traps: monster-spawning ground traps set off by an alarm, and the alarm itself.
#include "server/Game.h"

#include "core/Event.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "server/game/Entity.h"
#include "world/World.h"

namespace
{
constexpr const char* kSurprisePenalty = "StatusEffectSurprisePenalty";
} // namespace

bool Game::SetOffSpawnTrapsInRange(const Entity* centre, Entity* victim, float range)
{
    // The alarm's own trap has gone off already: it does not go off again.
    return centre && TriggerGroundTraps(centre->position, range, victim);
}

void Game::RaiseAlarm(Entity* source, Entity* victim, float range)
{
    if (!victim)
        return;
    victim->AddStatusEffectByName(kSurprisePenalty, source, 1, 0);
    // As a noise does, an alarm may bring an ambush down on the one who raised it, never in town.
    const float chance = g_gameData ? g_gameData->NoiseAmbushChance : 0.0f;
    if (chance > 0.0f && g_random && g_random->Float(0) < chance &&
        !(g_world && g_world->IsTownLevel(victim->position.cell)) && createWorldQuest)
        createWorldQuest("BaseQuestAmbush", victim);
    if (Event* heard = NewEvent("HeardSound"))
    {
        heard->WriteObjectRef(victim);
        SendEventToEntitiesInRange(heard, source ? source : victim, range,
                                   RangeFilter::All | RangeFilter::AliveOnly);
    }
}
