// Stepping the selection through the enemies around the player (the wheel and the target keys).
#include "client/player/PlayerClient.h"

#include "client/GameClient.h"

void PlayerClient::SelectNextEnemy(bool needAttackRange, float maxDistance, bool needLineOfSight, bool prev)
{
    if (!g_gameClient)
        return;
    const EntityClient* selected = GetInteractionEntity();
    const int current = selected ? selected->entityId : -1;
    auto passes = [&](const EntityClient* e) {
        if (e->GetMaxHealth() < 1 || e->GetHealth() < 1 || (e->flags & EntityBase::kFlagHidden) ||
            e->GetInteractionCursor(true, false) != ActionMode::Attack || !e->IsMonsterTypeEntity())
            return false;
        if (needAttackRange && !EntityBase::IsTargetInAttackRange(nullptr, this, e))
            return false;
        if (maxDistance > 0.0f && EntityBase::DistanceTo(e, this, true) > maxDistance)
            return false;
        return !needLineOfSight || InLineOfSight(position, e->position);
    };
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
