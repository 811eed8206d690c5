// Actor movement: with "UsePathfinding" the actor walks the grid path to its destination waypoint by
// waypoint at its move speed; without it, it steers like a craft (acceleration, braking, turn rate)
// toward route points across levels. Arrival and failure reach the behaviours as events.
#include "server/creatures/Actor.h"

#include "core/math/Angles.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTickSeconds = 0.05f;   // the fixed server tick, until the game has run one
constexpr float kMinTurnDegrees = 0.1f; // below it the actor faces its waypoint

// Until a step has run, or with no game, the fixed tick stands in. At 0.05 s and a move speed of 6
// an actor covers 0.3 per tick.
float TickLength()
{
    return g_game && g_game->lastStep > 0.0f ? g_game->lastStep : kTickSeconds;
}

GameTime Now()
{
    return g_game ? g_game->elapsed : GameTime();
}
} // namespace

// Only records the request. The path search or route lookup runs in a later UpdateMovement, so
// several calls within one tick cost one search. It also drops the follow target, so whoever wants
// one must set it afterwards, as MoveToEntity does.
void Actor::SetMoveDestination(const WorldPos2& p)
{
    // Repeating the destination of a move under way keeps the path and the follow target, so a
    // caller may ask every tick. Once the actor has stopped, the same destination counts as a new
    // request.
    if (moving && WorldPos2::Equals(p, destination))
        return;
    destination = p;
    if (g_gameData && g_gameData->UseCollision)
        destination.Normalize();
    moving = true;
    pathRequested = true;
    followTarget = nullptr;
}

void Actor::MoveToEntity(Entity* entity)
{
    if (!entity)
        return;
    // A negative grid cell means the entity has no grid place, so its plain position is used.
    SetMoveDestination(entity->gridPosition.cell >= 0 ? entity->gridPosition : entity->position);
    // Has to follow SetMoveDestination, which clears it.
    followTarget = entity;
}

void Actor::SetFollowTarget(Entity* entity)
{
    followTarget = entity;
}

// Sends no event itself; callers report arrival or failure. With resetWalk the step toward the
// current waypoint is dropped too, which Relocate needs: otherwise the next tick would go on
// walking to a waypoint of the old place.
void Actor::StopMoving(bool resetWalk)
{
    moving = false;
    pathRequested = false;
    path.points.clear();
    path.cursor = 0;
    followTarget = nullptr;
    if (resetWalk)
    {
        walking = false;
        atWaypoint = true;
    }
}

bool Actor::IsPositionFree(const WorldPos2& p)
{
    return !g_game || g_game->IsPositionFree(p, this, 0, true, nullptr);
}

// Keeps the rule that an empty list means no waypoint is left, which UpdatePathMovement reads as
// the end of the path. With three points the third call moves the cursor to 3, equal to the size,
// so list and cursor are reset at once. The point is copied first because clearing the list would
// destroy it.
WorldPos2 Actor::PopWaypoint()
{
    if (path.cursor < 0 || path.cursor >= int(path.points.size()))
    {
        path.points.clear();
        path.cursor = 0;
        return position;
    }
    const WorldPos2 next = path.points[std::size_t(path.cursor++)];
    if (path.cursor >= int(path.points.size()))
    {
        path.points.clear();
        path.cursor = 0;
    }
    waypointHeading = WorldPos2::Difference(position, next).Angle();
    return next;
}

// False means only that the search was put off. A failed search also returns true, leaving an
// empty path and moving unset, so callers must not read true as a path found.
bool Actor::RequestPath()
{
    const GameTime now = Now();
    // With a wait of 2 s and a last search at 10 s, a request at 11.5 s is put off unless a player
    // is near. The request stays pending and is tried again on later ticks.
    const float wait = g_gameData ? g_gameData->MinTimBetweenPathfinding : 0.0f;
    // Far from players searches are throttled; the actor stands still while it waits.
    if (now < GameTime::AddSeconds(lastPathTime, wait) && !(g_game && g_game->IsNearAnyPlayer(position)))
        return false;
    Entity* follow = followTarget.GetAs<Entity>();
    const bool found = g_pathFinder && g_pathFinder->FindPath(position, this, destination, follow,
                                                              collisionMask, &path, nullptr);
    if (!found)
    {
        path.points.clear();
        path.cursor = 0;
        // Without this, UpdatePathMovement would take the empty path for an arrival and send
        // PathFindingSuccess after the failure.
        moving = false;
        SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
        DropUnreachableTarget(follow);
    }
    // Success and failure both use up the request and restart the wait, so an unreachable
    // destination does not cause a search every tick.
    pathRequested = false;
    lastPathTime = now;
    return true;
}

// Spends the tick's distance over as many waypoints as it reaches. With 0.3 to go and a waypoint
// 0.1 away, the remaining 0.2 goes into the next leg, so corners cost no speed. Returns false only
// when a search is put off before any step.
bool Actor::UpdatePathMovement(WorldPos2& newPos)
{
    // A request made between two waypoints waits until the current one is reached.
    if (atWaypoint && pathRequested && !RequestPath())
        return false;
    float step = TickLength() * GetMoveSpeed();
    while (step > 0.0f)
    {
        if (walking)
        {
            Vec2 d = WorldPos2::Difference(newPos, waypoint);
            const float len = d.Length();
            // The step is above zero here, so the division below never meets a zero length; a
            // waypoint already reached takes the other branch.
            if (len > step)
            {
                atWaypoint = false;
                newPos.AddVector(d * (step / len));
                step = 0.0f;
            }
            else
            {
                walking = false;
                atWaypoint = true;
                newPos.AddVector(d);
                step -= len;
            }
            movedThisTick = true;
            facing = NormalizeAngle180(waypointHeading);
            // A new destination is searched from the waypoint reached; a throttled search ends the
            // walk of this tick where it is.
            if (atWaypoint && pathRequested)
            {
                // RequestPath searches from position, which still holds the start of the tick. It
                // is swapped for the call and put back, because UpdateMovement applies the whole
                // move at its end.
                const WorldPos2 before = position;
                position = newPos;
                const bool searched = RequestPath();
                position = before;
                if (!searched)
                    break;
            }
        }
        else if (path.points.empty())
        {
            // After a failed search moving is already false, so no success is reported.
            if (moving)
            {
                SendBehaviorEvent(SimpleEvent::PathFindingSuccess, 0);
                StopMoving(false);
            }
            break;
        }
        else if (atWaypoint)
        {
            waypoint = PopWaypoint();
            // Only the occupancy test uses the snapped cell; the actor walks to the waypoint
            // itself.
            WorldPos2 cell = waypoint;
            const Vec2 snapped = WorldToCell(Vec2(cell.x, cell.y), true, true);
            cell.x = snapped.x;
            cell.y = snapped.y;
            cell.Normalize();
            if (IsPositionFree(cell))
            {
                // The grid position runs ahead of the body, so MoveToEntity aimed at this actor
                // leads to where it is heading.
                SetGridPosition(waypoint);
                walking = true;
            }
            else if (WorldPos2::Equals(waypoint, position))
                walking = true;
            else
            {
                // Someone stands in the way: the behaviour decides whether to ask again.
                moving = false;
                walking = false;
                path.points.clear();
                path.cursor = 0;
                // With moving already false, a handler that asks for the same destination again
                // gets past the early return in SetMoveDestination.
                SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
            }
        }
        else
            break;
    }
    return true;
}

void Actor::UpdateSteeringMovement(WorldPos2& newPos, bool& braking)
{
    const GameData* d = g_gameData;
    const float dt = TickLength();
    if (pathRequested)
    {
        if (destination.cell == position.cell)
            waypoint = destination;
        else if (g_world && destination.cell >= 0)
            g_world->GetRouteStep(position, destination.cell, waypoint, nextPoint);
        else
            waypoint.cell = -1;
        // A negative cell marks that no route exists; the actor then brakes to a stop below.
        if (waypoint.cell < 0)
            moving = false;
        pathRequested = false;
    }
    if (moving && IsDeletePending())
        moving = false;

    const int thrust = GetStat(CharacterStat::Thrust);
    const int weight = GetStat(CharacterStat::Weight);
    const float moveSpeed = GetMoveSpeed();
    // Serves only as the base for acceleration, braking and turning; the speed itself is capped by
    // top. Thrust 200, weight 50 and a multiplier of 1.5 give 6.
    const float vmax =
        thrust > 0 && weight > 0 && d ? float(thrust) / float(weight) * d->ThrustMaxSpeedMult : moveSpeed;
    // Unset (0) reads as 1: an archetype that names neither still moves.
    const float accelMult = archetype && archetype->AccelerationMult != 0.0f ? archetype->AccelerationMult : 1.0f;
    const float turnMult = archetype && archetype->TurnSpeedMult != 0.0f ? archetype->TurnSpeedMult : 1.0f;
    const float accel = d ? d->MaxSpeedAccelMult * vmax * accelMult : vmax;
    const float decel = d ? d->MaxSpeedDecelMult * vmax : vmax;
    const float turnRate = d ? d->MaxSpeedTurnMult * vmax * turnMult : 0.0f;
    float top = moveSpeed;
    if (thrust > 0 && d)
        top = weight > 0 ? d->GetMaxSpeedFromThrust(thrust, weight, moveSpeed, 100.0f, true)
                         : d->GetMaxSpeedFromThrust(thrust, weight, moveSpeed, moveSpeed, false);

    const Vec2 toWaypoint = WorldPos2::Difference(position, waypoint);
    const float aim = NormalizeAngle360(toWaypoint.Angle());
    const float angle = AngleDifference(facing, aim);
    if (moving && angle >= kMinTurnDegrees)
        facing = NormalizeAngle180(RotateAngleTowards(facing, aim, dt * turnRate));

    if (moving)
        currentSpeed = std::min(currentSpeed + dt * accel, top);
    else if (currentSpeed > 0.0f)
    {
        braking = true;
        currentSpeed = std::max(currentSpeed - dt * decel, 0.0f);
    }
    const float distance = toWaypoint.Length();
    // The speed at which half the distance takes as long as the turn still needed; a faster actor
    // could circle its waypoint. Distance 10, angle 90 and turn rate 180 give 5 / 0.5 = 10. Zero
    // means no limit.
    const float limit = turnRate > 0.0f && angle > 0.0f ? (distance * 0.5f) / (angle / turnRate) : 0.0f;
    if (limit > 0.0f && limit < currentSpeed && !braking)
        currentSpeed = std::max(currentSpeed - 2.0f * dt * decel, limit);

    const float step = dt * currentSpeed;
    if (step <= 0.0f)
        return;
    // Along the facing, not straight at the waypoint.
    Vec2 move = Vec2::FromAngle(facing) * step;
    const float closeEnough = d ? d->CloseEnoughDistance : 0.0f;
    if (moving && (step > distance || distance < closeEnough))
    {
        if (waypoint.cell != destination.cell)
        {
            // A level crossing; travel through gates joins with gate travel.
            Relocate(nextPoint, true);
            // The caller passes newPos to SetPosition, so it must take the new place, and the old
            // step must be dropped, or the actor would be put back on the level it left.
            newPos = position;
            move = Vec2();
            const WorldPos2 goal = destination;
            // SetMoveDestination would ignore the unchanged destination if moving were still set.
            moving = false;
            SetMoveDestination(goal);
        }
        else
        {
            SendBehaviorEvent(SimpleEvent::PathFindingSuccess, 0);
            // The speed is kept, so the actor coasts along its facing and brakes over the next
            // ticks.
            StopMoving(false);
        }
    }
    newPos.AddVector(move);
    SetGridPosition(newPos);
    movedThisTick = true;
}

void Actor::UpdateWalkAnimation(bool braking)
{
    static const std::string kWalk = "walk";
    static const std::string kWalkSlow = "walkSlow";
    if (movedThisTick && !braking)
    {
        // The same animation only has its priority raised and keeps looping. A step taken answers an
        // alarm.
        PlayAnimation(WalksSlowly() ? kWalkSlow : kWalk, kWalkPriority, kLoopRepeat, false);
        alarmed = false;
        return;
    }
    for (const std::string* name : {&kWalk, &kWalkSlow})
        if (IsAnimationPlaying(*name))
            StopAnimationByName(*name);
}

// Both movement modes work on a copy of the position, which is applied once at the end. A search
// that was put off returns before that, leaving position and animation as they were.
void Actor::UpdateMovement()
{
    if (IsHidden() && !(archetype && archetype->CanMoveWhileHidden))
        return;
    WorldPos2 newPos = position;
    movedThisTick = false;
    bool braking = false;
    if (g_gameData && g_gameData->UsePathfinding)
    {
        if (!UpdatePathMovement(newPos))
            return;
    }
    else
        UpdateSteeringMovement(newPos, braking);
    SetPosition(newPos);
    UpdateWalkAnimation(braking);
}
