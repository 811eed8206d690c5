// Approach: closes the distance to the target the hate list chose, and gives up a target that keeps
// running away.
#include "server/creatures/Behaviors.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "server/Game.h"
#include "server/covenants/CovenantTasks.h"
#include "server/creatures/Actor.h"

namespace
{
GameTime Now()
{
    return g_game ? g_game->elapsed : GameTime();
}

float TickLength()
{
    return g_game ? g_game->lastStep : 0.0f;
}
} // namespace

void BehaviorApproach::ApplyTuning()
{
    maxOptimalRange = tuning.Number("MaxOptimalRange");
    maxRange = tuning.Number("MaxRange");
    maxChaseTime = tuning.Number("MaxChaseTime");
    chaseGiveUpSound = tuning.Text("ChaseGiveUpSound");
    sprint = tuning.Flag("Sprint");
    strafe = tuning.Flag("Strafe");
    onlyIfRangedNpc = tuning.Flag("OnlyIfRangedNpc");
}

// Starting needs a distance above maxRange, while ShouldContinue runs on until it falls below
// maxOptimalRange. With 10 and 6, a target at 11 starts the approach, which ends under 6 and does
// not start again at 8.
bool BehaviorApproach::CanStart()
{
    const Entity* current = owner ? owner->GetTarget() : nullptr;
    if (!current || IsErrandTask(owner->covenantTask))
        return false;
    if (onlyIfRangedNpc && !owner->HasWeaponKind17())
        return false;
    return EntityBase::DistanceTo(current, owner, false) > maxRange;
}

bool BehaviorApproach::ShouldContinue()
{
    const Entity* current = owner ? owner->GetTarget() : nullptr;
    return !gaveUp && current && !(EntityBase::DistanceTo(current, owner, false) < maxOptimalRange);
}

void BehaviorApproach::Start()
{
    // A zero offset tells ComputeDestination to draw a new one, so this must come before the call
    // below.
    offset = Vec2();
    owner->SetMoveDestination(ComputeDestination());
    chaseTimer = 0.0f;
    chasing = false;
    gaveUp = false;
    lastFleeTime = GameTime();
    lastFleeTime.Normalize();
    if (sprint && !owner->sprinting)
    {
        owner->sprinting = true;
        owner->RecalculateStats(false);
    }
}

void BehaviorApproach::Stop()
{
    // UpdateChase sets gaveUp, ShouldContinue then returns false, and the consequences are carried
    // out here. The flag stays set until the next Start. A stop for another reason leaves the hate
    // list alone.
    if (gaveUp)
    {
        const Entity* given = target.GetAs<Entity>();
        LogDeveloper(FormatString("Actor %d gives up its chase of %d, sound \"%s\"\n", owner->entityId,
                                  given ? given->entityId : -1, chaseGiveUpSound.c_str()));
        if (!chaseGiveUpSound.empty())
            owner->PlaySound(chaseGiveUpSound, kGiveUpSoundRange, 0.0f);
        // Only the target given up leaves the list; another may be chosen at once.
        if (Entity* given = target.GetAs<Entity>())
            owner->RemoveFromHateList(given);
    }
    owner->StopMoving(false);
    if (sprint && owner->sprinting)
    {
        owner->sprinting = false;
        owner->RecalculateStats(false);
    }
}

// The order matters: the target is synchronised before its flight is judged, and its position is
// stored last, because IsTargetFleeing compares it with the position from the previous update.
void BehaviorApproach::Update(float dt)
{
    (void)dt;
    SyncTarget();
    Entity* current = target.GetAs<Entity>();
    if (!current)
        return;
    UpdateChase();
    owner->SetMoveDestination(ComputeDestination());
    if (!strafe)
        owner->SetFollowTarget(current);
    lastTargetPosition = current->position;
}

void BehaviorApproach::SyncTarget()
{
    // A changed target ends the current chase, so time spent on the old one is not held against
    // the new: chaseTimer restarts at zero when the new one flees.
    if (TakeTarget(owner->GetTarget()))
        chasing = false;
}

// A target flees when it has moved at least kFleeStepMin since the last update and its heading is
// within 90 degrees of the line from owner to target.
bool BehaviorApproach::IsTargetFleeing() const
{
    const Entity* current = target.GetAs<Entity>();
    if (!current)
        return false;
    const Vec2 movement = WorldPos2::Difference(lastTargetPosition, current->position);
    if (movement.Length() < kFleeStepMin)
        return false;
    const Vec2 toTarget = WorldPos2::Difference(owner->position, current->position);
    // Normalising handles the wrap at 360: 350 minus 10 is 340, which becomes -20 and counts as
    // fleeing. A target heading straight at the owner differs by 180 and does not.
    const float turn = NormalizeAngle180(toTarget.Angle() - movement.Angle());
    return turn >= -90.0f && turn <= 90.0f;
}

void BehaviorApproach::UpdateChase()
{
    const GameTime now = Now();
    if (IsTargetFleeing())
    {
        if (!chasing)
        {
            chasing = true;
            chaseTimer = 0.0f;
        }
        lastFleeTime = now;
    }
    else if (GameTime::AddSeconds(lastFleeTime, kChaseLinger) < now)
        chasing = false;
    if (!chasing)
        return;
    chaseTimer += TickLength();
    // A maxChaseTime of zero or less switches giving up off.
    if (maxChaseTime > 0.0f && chaseTimer > maxChaseTime)
        gaveUp = true;
}

WorldPos2 BehaviorApproach::ComputeDestination()
{
    // Once drawn, the offset is kept for the whole run, so the destination does not jump about
    // between updates.
    if (offset.x == 0.0f && offset.y == 0.0f && g_random)
    {
        // Each axis maps the draw onto a span centred on zero: 0 gives -kOffsetSpread, 0.5 gives 0
        // and 1 gives +kOffsetSpread.
        offset.x = 2.0f * kOffsetSpread * g_random->Float(0) - kOffsetSpread;
        offset.y = 2.0f * kOffsetSpread * g_random->Float(0) - kOffsetSpread;
    }
    // The actor's own target: the one remembered may be a previous run's when a run starts.
    const Entity* current = owner->GetTarget();
    if (!current)
        return owner->position;
    if (!strafe)
        return WorldPos2::Offset(current->position, offset);
    // Normalising a zero vector keeps it zero: an owner standing on its target aims at the target.
    Vec2 toTarget = WorldPos2::Difference(owner->position, current->position);
    toTarget.Normalize();
    Vec2 left = Vec2::Rotate(toTarget, 90.0f);
    Vec2 right = Vec2::Rotate(toTarget, -90.0f);
    left.Normalize();
    right.Normalize();
    // The two candidates lie on either side of the target, across the line of approach. A
    // maxOptimalRange of 8 puts each 4 away from it.
    const float side = maxOptimalRange * 0.5f;
    const WorldPos2 a = WorldPos2::Offset(current->position, left * side);
    const WorldPos2 b = WorldPos2::Offset(current->position, right * side);
    Vec2 toA = WorldPos2::Difference(owner->position, a);
    Vec2 toB = WorldPos2::Difference(owner->position, b);
    toA.Normalize();
    toB.Normalize();
    // The point needing less turning from the current facing is preferred. With turns of 20 for a
    // and 50 for b, and a tie margin under 30, a is taken.
    const float turnA = AngleDifference(owner->facing, toA.Angle());
    const float turnB = AngleDifference(owner->facing, toB.Angle());
    // Equal turns differ only by rounding: the right-hand point wins them.
    return WorldPos2::Offset(turnB > turnA + kTurnTieDegrees ? a : b, offset);
}
