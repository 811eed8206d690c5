/*
 * Decides whether a hated entity may be fought and whether the actor can get to it. IsReachable
 * answers from its cached result until the timer runs out, then tests again, lets
 * AdjustCheckInterval choose the next wait from the outcome and re-arms the timer.
 */
#include "server/creatures/HateList.h"

#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "world/PathFinder.h"

#include <algorithm>

namespace
{
constexpr uint32_t kFlagOutOfFights = 0x400u;
constexpr uint32_t kFlagKeepAtOne = 0x80000u;
} // namespace

Entity* HateEntry::GetEntity() const
{
    return entity.GetAs<Entity>();
}

bool HateEntry::IsValidTarget() const
{
    const Entity* e = GetEntity();
    return e && e->maxHealth > 0 && e->health > 0 && e->PassesEffectChecks() && !(e->flags & kFlagOutOfFights) &&
           (!(e->flags & kFlagKeepAtOne) || e->health > 1);
}

void HateEntry::RearmCheck()
{
    reachTimer.Start();
}

void HateEntry::AdjustCheckInterval(const Actor& actor, bool isReachable)
{
    const Covenant* covenant = actor.GetCovenant();
    // An actor of a player covenant keeps the short interval even after a failed test.
    if (isReachable || (covenant && g_game && g_game->IsPlayerCovenant(covenant)))
    {
        reachTimer.min = kCheckMin;
        reachTimer.max = kCheckMax;
        return;
    }
    // The mean grows by 0.5 with each failure: 0.9 to 1.1 becomes 1.35 to 1.65, then 1.8 to 2.2,
    // and it settles at 9 to 11.
    const float x = std::min((reachTimer.min + reachTimer.max) / 2.0f + kCheckStep, kCheckLongest);
    reachTimer.min = x - kCheckSpread * x;
    reachTimer.max = x + kCheckSpread * x;
}

bool HateEntry::IsReachable(const Actor& actor)
{
    if (reachTimer.armed && reachTimer.remaining > 0.0f)
        return reachable;
    bool result = false;
    if (Entity* e = GetEntity())
    {
        const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
        if (WorldPos2::Distance(actor.position, e->position) < actor.radius + e->radius + 2.0f * grid)
            result = true;
        else if (!g_gameData || !g_gameData->UsePathfinding)
            result = true;
        else if (g_pathFinder)
        {
            WaypointPath path;
            result = g_pathFinder->FindPath(actor.position, const_cast<Actor*>(&actor), e->position, e,
                                            actor.collisionMask, &path, nullptr);
        }
    }
    // The interval has to be set first, because RearmCheck draws the new wait from min and max.
    AdjustCheckInterval(actor, result);
    RearmCheck();
    reachable = result;
    return result;
}
