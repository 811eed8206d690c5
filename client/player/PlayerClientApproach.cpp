// Walking up to an entity: one walk to where it stands, renewed only when it moves away from the
// walk's end. What happens on arrival (the pick-up, the menu, the attack) follows from the action mode
// once the entity is in reach (the per-frame update).
#include "client/player/PlayerClient.h"

#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"

void PlayerClient::ApproachEntity(EntityClient* entity)
{
    if (!entity)
        return;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    // Closing in on a foe whose server refused a blow as out of reach goes on until the bodies touch.
    // A skill parked for reach, or a use waiting in the walk mode, goes on until its own reach holds:
    // a cell's distance is no reach of its own, and a walk that ended short of the skill's or the
    // use's would leave it waiting for ever. This side measures from the centre (the player mirror
    // carries no radius, the server's player does), so what holds here holds on the server.
    const bool near = EntityBase::DistanceTo(this, entity, true) < grid;
    bool there = false;
    if (closeInLeft > 0.0f)
        there = TouchesBody(entity);
    else if (const SkillBase* parked = ParkedSkill())
    {
        // Too near for the skill: walking on would only make it worse.
        const float least = parked->definition ? parked->definition->MinRange : 0.0f;
        there = TouchesBody(entity) || (least > 0.0f && EntityBase::DistanceTo(entity, this, true) < least) ||
                parked->CheckUse(this, &stats, entity, stateFlags, 0, nullptr) != UseCheckResult::OutOfRange;
    }
    else if (actionMode == ActionMode::Walk && entity == GetInteractionEntity())
        there = TouchesBody(entity) || (near && IsTargetInReach());
    else
        there = near;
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

const SkillBase* PlayerClient::ParkedSkill() const
{
    if (pendingSkill[0] == -1 || pendingSkill[1] == -1 || actionMode != ActionMode::Attack || !skills)
        return nullptr;
    return skills->FindSkillAt(pendingSkill[0], pendingSkill[1]);
}

bool PlayerClient::TouchesBody(const EntityClient* entity) const
{
    if (!entity)
        return false;
    const CharacterClass* own = GetCharacterClass();
    const float ownRadius = own ? own->Radius : radius;
    return EntityBase::DistanceTo(this, entity, false) <= ownRadius + entity->radius;
}
