/*
 * Answers questions about entities that other server code asks: who controls one, where its home
 * is, whether an enemy sees it, and what stands near a point. A player's control is settled by
 * covenant first and then by leader, while the home position falls back from the covenant to the
 * town centre. Missing input gives false, null or a position whose cell is -1, so callers must
 * test the cell before using a home position. The item effects are read from parallel vectors that
 * act as one table.
 */
#include "server/Game.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/GameLists.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>

// Membership of a player covenant is enough, even when no single player can be named. Otherwise
// the entity must be a player or be led by one.
bool Game::IsPlayerControlled(const Entity* entity)
{
    if (!entity)
        return false;
    const Covenant* covenant = entity->GetCovenant();
    if (covenant && covenant->IsPlayerCovenant())
        return true;
    return GetControllingPlayer(entity) != nullptr;
}

// Follows one step of leadership only: an actor whose leader is another actor gives null, even if
// a player leads that other actor.
Player* Game::GetControllingPlayer(const Entity* entity)
{
    if (auto* player = PlayerCast<Player>(const_cast<Entity*>(entity)))
        return player;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor ? actor->leader.GetAs<Player>() : nullptr;
}

bool Game::IsNotableEntity(const Entity* entity)
{
    if (!entity)
        return false;
    if (entity->GetCovenant() || PlayerCast<const Player>(entity))
        return true;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && (actor->rarity > 0 || actor->IsPet());
}

WorldPos2 Game::GetHomePosition(const Sentient* sentient) const
{
    if (!sentient)
        return WorldPos2(-1, 0.0f, 0.0f);
    if (const Covenant* covenant = sentient->GetCovenant())
        return covenant->GetHomePosition(sentient);
    return g_world ? g_world->townCenterPosition : WorldPos2(-1, 0.0f, 0.0f);
}

bool Game::IsAnyPlayerInTown() const
{
    return IsAnyPlayerInLevel(0);
}

bool Game::IsWatchedByEnemy(const Sentient* sentient, float radius)
{
    if (!sentient)
        return false;
    std::vector<Entity*> near;
    GetEntitiesInRange(sentient, radius, RangeFilter::Hostiles | RangeFilter::AliveOnly, sentient->position, false,
                       false, near);
    for (Entity* entity : near)
    {
        const Actor* actor = dynamic_cast<const Actor*>(entity);
        // An actor without an archetype still counts as a possible watcher; only an archetype that
        // cannot move rules one out.
        if (!actor || (actor->archetype && !actor->archetype->CanMove))
            continue;
        if (actor->CanSee(sentient) && actor->GetOpacity() > 0.0f && !(actor->flags & EntityBase::kFlagHidden) &&
            !actor->permanentStatue)
            return true;
    }
    return false;
}

Entity* Game::FindNearestBreakableObject(const WorldPos2& position, float radius)
{
    std::vector<Entity*> near;
    QueryEntitiesInRadius(position, radius, false, false, near);
    Entity* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* entity : near)
    {
        if (!entity->solid || !entity->IsBroken())
            continue;
        const float d = WorldPos2::Distance(position, entity->position);
        // The strict comparison keeps the first of two equally distant objects, so ties follow the
        // order of the query.
        if (!best || d < bestDistance)
        {
            best = entity;
            bestDistance = d;
        }
    }
    return best;
}

int Game::GetItemEffectCount() const
{
    return PairedListLength({{"ItemEffectItemSlot", ItemEffectItemSlot.size()},
                             {"ItemEffectModifier", ItemEffectModifier.size()},
                             {"ItemEffectStatusEffect", ItemEffectStatusEffect.size()},
                             {"ItemEffectBatch", ItemEffectBatch.size()}},
                            m_itemEffectMismatchLogged);
}

// On a false return the four outputs are left untouched, so the caller must not read them.
bool Game::GetItemEffect(int index, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect,
                         int& batch) const
{
    if (index < 0 || index >= GetItemEffectCount())
        return false;
    const std::size_t i = std::size_t(index);
    slot = ItemEffectItemSlot[i];
    modifier = ItemEffectModifier[i];
    statusEffect = ItemEffectStatusEffect[i];
    batch = ItemEffectBatch[i];
    return true;
}
