// How long a fallen member waits at the lifestone, what its return costs the lifestone, and when a
// covenant has nobody left to stand for it.
#include "server/covenants/Covenant.h"

#include "content/DatabaseEntry.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kResurrectionFloorRatio = 0.25f; // a return never takes the lifestone below a quarter

bool IsCovenantGuard(const Entity* e)
{
    const auto* actor = dynamic_cast<const Actor*>(e);
    return actor && actor->isGuard;
}

bool IsStanding(const Entity* e)
{
    return e && e->maxHealth > 0 && e->health > 0;
}
} // namespace

float Covenant::GetResurrectTime(const Covenant* covenant, const Entity* actor)
{
    if (!covenant || covenant->eliminated)
        return -1.0f;
    if (!actor || IsCovenantGuard(actor))
        return 0.0f;
    const CovenantDefinition* d = covenant->GetDefinition();
    if (!d)
        return 0.0f;
    if (actor == covenant->GetLeader())
        return d->MinRezTime * d->HeroRezTimeMult;
    return d->MinRezTime + (1.0f - covenant->GetLifestoneRatio()) * (d->MaxRezTime - d->MinRezTime);
}

void Covenant::PayResurrectionCost(const Sentient* sentient, Covenant* covenant)
{
    if (!sentient || IsCovenantGuard(sentient) || !covenant || !g_gameData ||
        !g_gameData->LifestonesUseHealthToResurrect)
        return;
    Entity* stone = covenant->lifestone.GetAs<Entity>();
    if (!stone)
        return;
    const int floor = int(std::floor(float(stone->maxHealth) * kResurrectionFloorRatio));
    if (floor < stone->health)
        stone->health = std::max(floor, stone->health - sentient->maxHealth);
}

bool Covenant::IsDefeated() const
{
    for (const SafePointer& p : members)
        if (const auto* s = dynamic_cast<const Sentient*>(p.GetAs<Entity>()); s && s->HasRecruitData())
            return false;
    for (const Recruit* record : recruitSlots)
        if (record && IsStanding(record->GetActor()))
            return false;
    return true;
}

void Covenant::KillMember(int slot)
{
    const Recruit* record =
        slot >= 0 && slot < int(recruitSlots.size()) ? recruitSlots[std::size_t(slot)] : nullptr;
    Actor* actor = record ? record->GetActor() : nullptr;
    if (!actor)
        return;
    actor->health = 0;
    if (Covenant* owner = g_game ? g_game->GetCovenantAt(actor->covenantIndex) : nullptr)
        owner->OnMemberDied(actor, nullptr);
}

void Covenant::Destroy(Entity* at, bool killMembers, bool credit)
{
    if (eliminated)
        return;
    destroyerEntryId = -1;
    Covenant* destroyer = nullptr;
    WorldPos2 place;
    place.valid = false;
    if (credit)
    {
        destroyer = GetMostHated();
        if (at)
            place = at->position;
        if (const DatabaseEntry* entry = destroyer ? destroyer->GetDefinitionEntry() : nullptr)
            destroyerEntryId = entry->Id();
    }
    if (g_game)
        g_game->OnCovenantDestroyed(this, destroyer, place);

    eliminated = true;
    for (int stat : {CovenantStat::House, CovenantStat::AbsoluteInfluence, CovenantStat::People,
                     CovenantStat::Items, CovenantStat::LifeStone})
        stats.Set(stat, 0);
    influencePools.fill(0);
    if (g_game)
    {
        g_game->ResetRelationsOfDestroyedCovenant(index);
        g_game->ClearTradeRoutesOfDestroyedCovenant(index);
    }

    if (killMembers)
    {
        RemoveAllMembers();
        RemoveAllGuards();
        for (const SafePointer& p : members)
            if (Entity* e = p.GetAs<Entity>())
            {
                e->health = 0;
                if (Covenant* owner = g_game ? g_game->GetCovenantAt(e->covenantIndex) : nullptr)
                    owner->OnMemberDied(e, nullptr);
            }
    }
    else
        ScheduleMembersDeletion();

    SetLifestoneGlow(0.0f);
    stats.Set(CovenantStat::Money, 0);
    if (g_game)
        g_game->UpdateLevelCovenantPresence(homePosition.cell);
    for (SafePointer* p : {&lifestone, &bulletinBoard})
    {
        if (Entity* e = p->GetAs<Entity>(); e && g_game)
            g_game->PostDelete(e, 0.0f);
        *p = SafePointer();
    }
    for (int i = 0; i < kRelicSlots; ++i)
    {
        RemoveRelic(kGuardSlots + i);
        if (pedestals[std::size_t(i)] && g_game)
            g_game->PostDelete(pedestals[std::size_t(i)], 0.0f);
        pedestals[std::size_t(i)] = nullptr;
    }
    for (int j = 0; j < kDoorSlots; ++j)
        RemoveDoor(kDoorSlotFirst + j);
    for (int k = 0; k < kGuardSlots; ++k)
        RemoveGuard(k);
    RecalculateStats();
}

bool Covenant::DestroyIfDefeated(Entity* at)
{
    if (eliminated || !IsDefeated())
        return false;
    Destroy(at, true, true);
    return true;
}
