// Whether a hostile (as the sentient sees it) is close enough to keep a peaceful service (a repair, a salvage, a craft) away.
#include "server/Game.h"

#include "server/creatures/Actor.h"

bool Game::HasHostileActorNear(const Entity* sentient, float radius)
{
    if (!sentient)
        return false;
    bool found = false;
    VisitEntitiesInRadius(sentient->position, radius, [&](Entity* entity) {
        const auto* actor = dynamic_cast<const Actor*>(entity);
        if (!found && actor && actor != sentient && !actor->IsDead() && sentient->IsHostileTo(actor) &&
            Entity::CanSee(actor, sentient))
            found = true;
    });
    return found;
}
