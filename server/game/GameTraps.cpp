// The game's side of traps: monster-spawning ground traps set off by an alarm, and the alarm itself.
#include "server/Game.h"

#include "core/Event.h"
#include "server/game/Entity.h"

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
    // Ambushes in answer to an alarm come with the ambush quests.
    if (Event* heard = NewEvent("HeardSound"))
    {
        heard->WriteObjectRef(victim);
        SendEventToEntitiesInRange(heard, source ? source : victim, range,
                                   RangeFilter::All | RangeFilter::AliveOnly);
    }
}
