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
    const auto enemy = [&](const EntityClient* e, bool withinReach) {
        if (!Alive(e) || (e->flags & EntityBase::kFlagHidden) ||
            e->GetInteractionCursor(true, false) != ActionMode::Attack || !e->IsMonsterTypeEntity())
            return false;
        if (needAttackRange &&
            !(withinReach ? EntityBase::IsTargetInAttackRange(nullptr, this, e) : IsInCyclingAttackRange(e)))
            return false;
        if (maxDistance > 0.0f && EntityBase::DistanceTo(e, this, true) > maxDistance)
            return false;
        return !needLineOfSight || InLineOfSight(position, e->position);
    };
    // The foes within the weapon's reach (those fighting the player) come first: only while there is
    // none does the key step through the farther ones the selection would keep. Otherwise a key
    // pressed in a fight could pick one across the street while another one strikes.
    bool anyWithinReach = false;
    if (needAttackRange && g_gameClient)
        for (int id = 0; id < GameClient::kServerEntitySlots && !anyWithinReach; ++id)
            if (const EntityClient* e = id == ownEntityId ? nullptr : g_gameClient->GetEntity(id))
                anyWithinReach = enemy(e, true);
    SelectNext(prev, [&](const EntityClient* e) { return enemy(e, anyWithinReach); });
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
