// Walking up to an entity: one walk to where it stands, renewed only when it moves away from the
// walk's end. What happens on arrival (the pick-up, the menu, the attack) follows from the action mode
// once the entity is in reach (the per-frame update).
#include "client/player/PlayerClient.h"

#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"

void PlayerClient::ApproachEntity(EntityClient* entity)
{
    if (!entity)
        return;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    // Closing in on a foe whose server refused a blow as out of reach goes on until the bodies touch.
    const bool there =
        closeInLeft > 0.0f ? TouchesBody(entity) : EntityBase::DistanceTo(this, entity, true) < grid;
    if (there)
    {
        closeInLeft = 0.0f;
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

bool PlayerClient::TouchesBody(const EntityClient* entity) const
{
    if (!entity)
        return false;
    const CharacterClass* own = GetCharacterClass();
    const float ownRadius = own ? own->Radius : radius;
    return EntityBase::DistanceTo(this, entity, false) <= ownRadius + entity->radius;
}
