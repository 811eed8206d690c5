// Two small walks out of the way: AvoidDanger steps away from a hostile projectile or ground trap,
// AvoidLeader from a leader it crowds.
#include "server/creatures/Behaviors.h"

#include "core/Random.h"
#include "core/math/Angles.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/InteractionKind.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Projectile.h"
#include "server/player/Player.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kInteractionTalking = 4; // a player in conversation with the actor

// The offset is scaled before it is applied, so a cells value of 3 lands three cells away in one
// jump; the cells in between are not looked at.
WorldPos2 StepCells(const WorldPos2& from, int direction, int cells)
{
    WorldPos2 p = WorldPos2::Offset(from, DirectionToCellOffset(direction) * float(cells));
    p.Normalize();
    return p;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// AvoidDanger.

BehaviorAvoidDanger::BehaviorAvoidDanger() : TunedBehavior(ActorBehavior::AvoidDanger)
{
    timers.push_back(&startTimer);
}

// Leaves its find in danger, which PickEscapePoint reads once Start runs. A search that finds
// nothing clears the earlier find as well.
bool BehaviorAvoidDanger::CanStart()
{
    if (!owner)
        return false;
    // One short delay after the first question; from then on every call searches.
    if (!startTimer.armed)
    {
        startTimer.armed = true;
        // The timer is armed by hand, so both duration and remaining must be set. A draw of 0.5
        // adds 0.05 to kFirstDelay, which spreads the first searches of actors created together.
        startTimer.duration = startTimer.remaining = kFirstDelay + 0.1f * (g_random ? g_random->Float(0) : 0.0f);
    }
    if (startTimer.remaining > 0.0f)
        return false;
    danger = FindDanger();
    return danger.Get() != nullptr;
}

// Gives the nearest threat within kSearchRadius, or null. An alarmed owner counts as its own
// danger, so the escape point is then measured from where it stands.
Entity* BehaviorAvoidDanger::FindDanger() const
{
    if (owner->alarmed)
        return owner;
    if (!g_game)
        return nullptr;
    Entity* nearest = nullptr;
    float best = 0.0f;
    g_game->VisitEntitiesInRadius(owner->position, kSearchRadius, [&](Entity* e) {
        if (!e || e == owner)
            return;
        bool counts = false;
        if (const auto* projectile = dynamic_cast<const Projectile*>(e))
        {
            // A projectile without a shooter counts as a danger; one with a shooter counts only if
            // the owner is that shooter's enemy.
            const Entity* shooter = projectile->Owner();
            counts = !shooter || owner->IsEnemyOf(shooter);
        }
        else
            counts = Game::IsInstanceOf(e, "TrapGround");
        if (!counts)
            return;
        const float d = WorldPos2::Distance(owner->position, e->position);
        // best means nothing until nearest is set, so the null test comes first. At equal distance
        // the first one visited stays.
        if (!nearest || d < best)
        {
            nearest = e;
            best = d;
        }
    });
    return nearest;
}

// Aims at a point kEscapeDistance from the danger, not from the owner, and lets FindValidPosition
// settle on a usable place near it.
bool BehaviorAvoidDanger::PickEscapePoint(WorldPos2& out) const
{
    const Entity* from = danger.GetAs<Entity>();
    if (!from || !g_game)
        return false;
    // Each draw is stretched to both signs: 0.75 becomes 0.5 and 0.25 becomes -0.5. Normalizing
    // then leaves only the direction.
    Vec2 u = g_random ? Vec2(2.0f * g_random->Float(0) - 1.0f, 2.0f * g_random->Float(0) - 1.0f) : Vec2(1.0f, 0.0f);
    u.Normalize();
    WorldPos2 p = WorldPos2::Offset(from->position, u * kEscapeDistance);
    p.Normalize();
    return g_game->FindValidPosition(p, kEscapeSearchRings, out, owner, false, false, false, 0);
}

void BehaviorAvoidDanger::Start()
{
    WorldPos2 p;
    if (PickEscapePoint(p))
        owner->SetMoveDestination(p);
    else
        done = true;
}

void BehaviorAvoidDanger::Stop()
{
    owner->StopMoving(false);
}

void BehaviorAvoidDanger::OnEvent(int code, int argument)
{
    (void)argument;
    // Either outcome ends the walk; a failed path is not tried again from here.
    if (code == SimpleEvent::PathFindingFailed || code == SimpleEvent::PathFindingSuccess)
        done = true;
}

// ---------------------------------------------------------------------------------------------------
// AvoidLeader.

float BehaviorAvoidLeader::EffectiveMinRange() const
{
    // A minRange of 2 counts as 4 for a member of a raid under way. CanStart uses the result as
    // its trigger and PickAvoidPoint as its distance, so both grow together.
    const Covenant* covenant = owner ? owner->GetCovenant() : nullptr;
    return covenant && covenant->IsRaiding() && covenant->IsRaidMember(owner) ? 2.0f * minRange : minRange;
}

bool BehaviorAvoidLeader::CanStart()
{
    const Sentient* leader = owner ? owner->GetLeader() : nullptr;
    // An owner without an archetype is taken as able to move.
    if (!leader || (owner->archetype && !owner->archetype->CanMove))
        return false;
    if (EntityBase::DistanceTo(leader, owner, false) > EffectiveMinRange())
        return false;
    if (owner->GetLeaderFormation())
        return false;
    if (const auto* player = PlayerCast<const Player>(leader))
    {
        const Entity* with = player->interactionTarget.GetAs<Entity>();
        // A player talking to this very actor is not walked away from; a talk with somebody else
        // does not hold the actor back.
        if (with == owner && player->interactionKind == kInteractionTalking)
            return false;
        if (with && player->interactionKind == InteractionKind::OpenedContainerAgain)
            return false;
    }
    return true;
}

bool BehaviorAvoidLeader::PickAvoidPoint(WorldPos2& out) const
{
    const Sentient* leader = owner->GetLeader();
    if (!leader)
        return false;
    if (g_gameData && g_gameData->UsePathfinding)
    {
        const int k = AngleToDirection(WorldPos2::Difference(leader->position, owner->position).Angle());
        std::vector<WorldPos2> counted;
        for (int i = -1; i <= 1; ++i)
        {
            // Tries k and its two neighbours. Adding the count before the remainder keeps the
            // index from going negative: with 8 directions, k = 0 and i = -1 give 7.
            const WorldPos2 candidate = StepCells(owner->position, (k + i + kCompassDirectionCount) % kCompassDirectionCount, 1);
            if (owner->IsPositionFree(candidate))
                counted.push_back(candidate);
        }
        // Only when all three near cells are taken is one longer step along k tried, with a search
        // around its end.
        if (counted.empty() && g_game)
        {
            WorldPos2 found;
            if (g_game->FindValidPosition(StepCells(owner->position, k, kJumpCells), kJumpSearchRings, found, owner,
                                          false, false, false, 0))
                counted.push_back(found);
        }
        if (counted.empty())
            return false;
        const int n = int(counted.size());
        // With three candidates a draw of 0.5 gives floor(1.5) = 1. The clamp below covers a draw
        // of exactly 1, which would index past the end.
        int index = int(std::floor((g_random ? g_random->Float(0) : 0.0f) * float(n)));
        if (index >= n)
            index = n - 1;
        out = counted[std::size_t(index)];
        return true;
    }
    // Without pathfinding the point is laid around the leader in a random direction, and no test
    // is made whether it is free.
    const Vec2 u = g_random ? g_random->Direction2(0) : Vec2(1.0f, 0.0f);
    out = WorldPos2::Offset(leader->position, u * (EffectiveMinRange() * kAvoidRangeFactor));
    return true;
}

void BehaviorAvoidLeader::Start()
{
    WorldPos2 p;
    if (PickAvoidPoint(p))
        owner->SetMoveDestination(p);
    else
        done = true;
}

void BehaviorAvoidLeader::Stop()
{
    owner->StopMoving(false);
}

void BehaviorAvoidLeader::OnEvent(int code, int argument)
{
    (void)argument;
    if (code == SimpleEvent::PathFindingFailed || code == SimpleEvent::PathFindingSuccess)
        done = true;
}
