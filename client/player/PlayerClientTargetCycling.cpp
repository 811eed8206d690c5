// Stepping the selection through the entities around the player (the wheel and the target keys): one
// scan in entity-id order that takes the first passing entity past the selection and wraps round.
#include "client/player/PlayerClient.h"

#include "client/GameClient.h"
#include "gamedata/GameData.h"

namespace
{
bool Alive(const EntityClient* e)
{
    return e->GetMaxHealth() >= 1 && e->GetHealth() >= 1;
}
} // namespace

bool PlayerClient::IsInCyclingAttackRange(const EntityClient* e) const
{
    if (EntityBase::IsTargetInAttackRange(nullptr, this, e))
        return true;
    // A melee attack walks up to its target, so any enemy the selection would keep is in range; the
    // bare weapon reach alone would leave the key with nothing to pick until a fight has begun.
    const float farthest = g_gameData ? g_gameData->MaxSelectedEntityDistance : 0.0f;
    return farthest > 0.0f && EntityBase::DistanceTo(this, e, false) <= farthest;
}

void PlayerClient::SelectNext(bool prev, const std::function<bool(const EntityClient*)>& passes)
{
    if (!g_gameClient)
        return;
    const EntityClient* selected = GetInteractionEntity();
    const int current = selected ? selected->entityId : -1;
    EntityClient* first = nullptr;
    for (int step = 0; step < GameClient::kServerEntitySlots; ++step)
    {
        const int id = prev ? GameClient::kServerEntitySlots - 1 - step : step;
        EntityClient* e = id == ownEntityId ? nullptr : g_gameClient->GetEntity(id);
        if (!e || !passes(e))
            continue;
        if (prev ? id < current : id > current)
        {
            SetSelectedTarget(e, true);
            return;
        }
        if (!first)
            first = e;
    }
    if (first)
        SetSelectedTarget(first, true);
}

void PlayerClient::SelectNextEnemy(bool needAttackRange, float maxDistance, bool needLineOfSight, bool prev)
{
    SelectNext(prev, [&](const EntityClient* e) {
        if (!Alive(e) || (e->flags & EntityBase::kFlagHidden) ||
            e->GetInteractionCursor(true, false) != ActionMode::Attack || !e->IsMonsterTypeEntity())
            return false;
        if (needAttackRange && !IsInCyclingAttackRange(e))
            return false;
        if (maxDistance > 0.0f && EntityBase::DistanceTo(e, this, true) > maxDistance)
            return false;
        return !needLineOfSight || InLineOfSight(position, e->position);
    });
}

void PlayerClient::SelectNextAlly()
{
    SelectNext(false, [](const EntityClient* e) { return Alive(e) && e->IsFriendly(); });
}

bool PlayerClient::SelectFirstRecruit(bool partyMembersOnly)
{
    // The recruits are the covenant mirror's; without it there is none to select.
    (void)partyMembersOnly;
    return false;
}
