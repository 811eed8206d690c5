// The skill effects that reach whatever stands around a place: an effect model shown there, a gust
// that blows out torches, doors shut and doors locked. Skills and traps both use them.
#include "server/entities/Skill.h"

#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/entities/Door.h"
#include "server/entities/Torch.h"

#include <vector>

namespace
{
// The entities of a plain range query around a place (no radii), of any kind.
std::vector<Entity*> EntitiesAround(Entity* owner, const WorldPos2& position, float range, int filter)
{
    std::vector<Entity*> found;
    if (g_game && range > 0.0f)
        g_game->GetEntitiesInRange(owner, range, filter, position, false, false, found);
    return found;
}
} // namespace

void Skill::SpawnAreaEffect(Entity* owner)
{
    if (!definition || !owner || definition->AreaEffect.empty() || !g_game)
        return;
    const SkillDefinition& d = *definition;
    if (!d.TagName.empty())
        Entity::SpawnTimedAttachment(owner, d.AreaEffect, d.TagName, d.EffectTime);
    else
        g_game->SpawnEffect(d.AreaEffect, owner->position, d.EffectTime, nullptr);
}

bool Skill::HasWind() const
{
    return definition && definition->WindDistance > 0.0f && definition->WindPower > 0.0f;
}

int Skill::BlowWind(Entity* owner, const WorldPos2& position)
{
    if (!HasWind())
        return 0;
    int blownOut = 0;
    for (Entity* entity : EntitiesAround(owner, position, definition->WindDistance, RangeFilter::Torches))
    {
        auto* torch = dynamic_cast<Torch*>(entity);
        // A torch with no "MaxWind" stands any wind; the others go out in a gust at least that strong.
        if (!torch || !torch->IsLit() || !(torch->maxWind > 0.0f) || torch->maxWind > definition->WindPower)
            continue;
        torch->GoOut();
        ++blownOut;
    }
    return blownOut;
}

bool Skill::HasShutDoors() const
{
    return definition && (definition->ShutDoorDistance > 0.0f || definition->LockDoorDistance > 0.0f);
}

int Skill::ShutDoors(Entity* owner, const WorldPos2& position)
{
    if (!definition)
        return 0;
    const SkillDefinition& d = *definition;
    int changed = 0;
    for (Entity* entity : EntitiesAround(owner, position, d.ShutDoorDistance, RangeFilter::All))
    {
        auto* door = dynamic_cast<Door*>(entity);
        // Secret and illusion doors are shut only by those who find them; a broken door that can be
        // fought stays open.
        if (!door || door->state != DoorState::Open || door->secret || door->illusion ||
            (door->broken && door->canAttack))
            continue;
        door->Use(nullptr);
        ++changed;
    }
    for (Entity* entity : EntitiesAround(owner, position, d.LockDoorDistance, RangeFilter::All))
    {
        auto* door = dynamic_cast<Door*>(entity);
        if (!door || !door->primary || door->secret || door->illusion)
            continue;
        Door::LockWithBasicKey(door, true);
        ++changed;
    }
    return changed;
}
