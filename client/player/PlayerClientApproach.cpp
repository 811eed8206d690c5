// Walking up to an entity: one walk to where it stands, renewed only when it moves away from the
// walk's end. What happens on arrival (the pick-up, the menu, the attack) follows from the action mode
// once the entity is in reach (the per-frame update).
#include "client/player/PlayerClient.h"

#include "gamedata/GameData.h"

void PlayerClient::ApproachEntity(EntityClient* entity)
{
    if (!entity)
        return;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    if (EntityBase::DistanceTo(this, entity, true) < grid)
    {
        StopMoving();
        return;
    }
    // The movement step asks again every step: a new walk each time would throw the path away and
    // start over from the first waypoint, so the player would never get there.
    if (approaching && approachEntity.GetAs<EntityClient>() == entity && (moving || pathWanted) &&
        WorldPos2::Distance(moveTarget, entity->position) < grid)
        return;
    MoveTo(entity->position);
    approachEntity = entity;
    approaching = true;
}
