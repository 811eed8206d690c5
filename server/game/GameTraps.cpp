// The game's side of traps: monster-spawning ground traps set off by an alarm, and the alarm itself.
#include "server/Game.h"

#include "core/Event.h"
#include "gamedata/SkillDefinition.h"
#include "server/entities/Skill.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"

#include <vector>

namespace
{
constexpr const char* kSurprisePenalty = "StatusEffectSurprisePenalty";
} // namespace

bool Game::SetOffSpawnTrapsInRange(const Entity* centre, Entity* victim, float range)
{
    if (!centre)
        return false;
    std::vector<Entity*> near;
    GetEntitiesInRange(centre, range, RangeFilter::All, centre->position, false, false, near);
    bool any = false;
    for (Entity* entity : near)
    {
        auto* ground = dynamic_cast<TrapGround*>(entity);
        if (!ground || ground == centre || !ground->SpawnsMonsters())
            continue;
        const SkillDefinition* d = ground->trap->skill->Definition();
        if (d->UseText.empty())
            continue;
        ground->OnTriggered(victim, std::string());
        any = true;
    }
    return any;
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
