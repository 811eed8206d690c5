// How long a fallen member waits at the lifestone, what its return costs the lifestone, and when a
// covenant has nobody left to stand for it.
#include "server/covenants/Covenant.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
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
