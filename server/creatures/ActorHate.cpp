// The hate list at its least: enemies that were sensed or attacked the actor are kept with their hate,
// the most hated living one is the target. Hate kinds, decay, reach checks and the target rules come
// with the hate system.
#include "server/creatures/Actor.h"

#include "server/creatures/CreatureHelpers.h"
#include "server/player/Player.h"

HateEntry* Actor::FindHateEntry(const Entity* entity)
{
    for (HateEntry& entry : hateList)
        if (entry.entity.Get() == entity)
            return &entry;
    return nullptr;
}

void Actor::AddToHateList(Entity* entity)
{
    AddHate(entity, 1.0f, 0);
}

void Actor::AddHate(Entity* entity, float amount, int kind)
{
    (void)kind;
    if (!entity || entity == this)
        return;
    if (HateEntry* entry = FindHateEntry(entity))
    {
        entry->hate += amount;
        return;
    }
    HateEntry& entry = hateList.emplace_back();
    entry.entity = entity;
    entry.hate = amount;
    entity->AddHatedBy(this);
}

void Actor::RemoveFromHateList(Sentient* sentient)
{
    if (target.Get() == sentient)
        target = nullptr;
    hateList.remove_if([sentient](const HateEntry& entry) { return entry.entity.Get() == sentient; });
}

void Actor::ClearHateList()
{
    target = nullptr;
    std::list<HateEntry> hated;
    hated.swap(hateList);
    for (HateEntry& entry : hated)
        if (Entity* entity = entry.entity.GetAs<Entity>())
            entity->RemoveHatedBy(this);
    ClearSafePointerList(hated);
}

void Actor::SelectTarget(float dt)
{
    (void)dt;
    hateList.remove_if(
        [](const HateEntry& entry)
        {
            const Entity* e = entry.entity.GetAs<Entity>();
            return !e || e->IsDead() || e->IsDeletePending();
        });
    HateEntry* best = nullptr;
    for (HateEntry& entry : hateList)
        if (entry.reachable && (!best || entry.hate > best->hate))
            best = &entry;
    target = best ? best->entity.Get() : nullptr;
}

bool Actor::HateListHasPlayer() const
{
    for (const HateEntry& entry : hateList)
        if (entry.entity.GetAs<Player>())
            return true;
    return false;
}

bool Actor::HasUnreachableEnemy() const
{
    for (const HateEntry& entry : hateList)
        if (!entry.reachable && entry.entity)
            return true;
    return false;
}

void Actor::DropUnreachableTarget(Entity* entity)
{
    if (!entity)
        return;
    if (HateEntry* entry = FindHateEntry(entity))
        entry->reachable = false;
    if (target.Get() == entity)
        target = nullptr;
}

bool Actor::IsEnemyOf(const EntityBase* other) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(other);
    if (!sentient || sentient == this)
        return false;
    const Covenant* own = GetCovenant();
    if (own && sentient->GetCovenant() == own)
        return false;
    // Until factions decide: monsters fight players and characters, characters fight monsters.
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    const Sentient* leader = sentient->GetTopLeader();
    const bool otherIsPlayerSide =
        dynamic_cast<const Player*>(sentient) || dynamic_cast<const Player*>(leader);
    if (!IsNpc())
        return otherIsPlayerSide || (actor && actor->IsNpc());
    return actor && !actor->IsNpc() && !otherIsPlayerSide;
}
