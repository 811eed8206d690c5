// The local player's own movement, one client step at a time: walking along grid paths ("UsePathfinding")
// or flying with thrust, inertia and banking. The server follows the position the input record reports.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"

#include <algorithm>
#include <cmath>

namespace
{
// Advances the local player by one step and reports whether it moved. What forbids or redirects
// movement comes first: crafting, death, a target to approach, zero speed. With pathfinding on,
// the step is then a distance budget spent along waypoints; otherwise speed, facing and roll are
// carried forward over the step's time. Both branches work on a local copy of the position that is
// committed at the end, where the walk animation is chosen too. Between calls the walk lives in
// path, nextPoint, hasNextPoint, started and pathWanted, so these must be changed together.
constexpr int kWalkPriority = 8;
constexpr float kJoystickReach = 100.0f; // how far ahead a stick points the walk
// Smaller heading errors are left alone, so the ship neither jitters around its course nor banks
// for them.
constexpr float kMinTurnDegrees = 0.1f;

// Brings an angle into -180 to 180, both ends included, so a difference of two headings becomes
// the shorter way round: 340 gives -20, and -190 gives 170.
float WrapDegrees(float a)
{
    while (a > 180.0f)
        a -= 360.0f;
    while (a < -180.0f)
        a += 360.0f;
    return a;
}
} // namespace

bool PlayerClient::UpdateMovement(float dt)
{
    WorldPos2 work = position;
    // Set by an advance in either branch, whatever drives it, keys or not. It picks the animation
    // below and is the return value.
    keyboardMovement = false;
    if (IsCrafting() && moving)
    {
        ReleaseMouseButton(0);
        if (g_gameClient)
            g_gameClient->AddMessage("$$CantMoveWhileCrafting$$", 5, false, false, 0, -1, -1);
        StopMoving();
    }
    if (const EntityClient* own = GetOwnEntity(); own && own->IsDead())
    {
        // Forgetting the half-walked waypoint and marking the walk as ready makes the next walk
        // start from where the player then is, not from a stale point.
        StopMoving();
        started = true;
        hasNextPoint = false;
        return false;
    }
    if (dt <= 0.0f)
        return false;
    EntityClient* target = GetInteractionEntity();
    // Holding still wins over following: while the key is held, the target is not approached in
    // this step.
    if (IsStayStillHeld())
        OpenNpcMenu(ActionMode::None, false);
    else if (target && (target->flags & kFlagHidden) == 0 && !target->IsDead() && target != GetOwnEntity() &&
             (actionMode == ActionMode::Walk || actionMode == ActionMode::Attack || approaching))
        ApproachEntity(target);
    // The approached entity can vanish between steps; its reference then yields null and the
    // approach must end here.
    if (approaching && !approachEntity.GetAs<EntityClient>())
        StopMoving();

    // After a long stall the player advances by at most kMaxStepSeconds' worth of movement instead
    // of leaping ahead.
    const float step = std::min(dt, kMaxStepSeconds);
    const float moveSpeed = GetMoveSpeed();
    if (moveSpeed <= 0.0f)
    {
        StopMoving();
        return false;
    }
    // The distance this step may cover. The walk below spends it across as many waypoints as it
    // reaches.
    float budget = moveSpeed * step;
    // When this is true g_inputSystem is not null, which the uses of the stick further down rely
    // on.
    const bool joystick = g_inputSystem && g_inputSystem->IsLeftStickActive() &&
                          !IsVirtualKeyDown("VirtualJoystickMouseMove", false);

    if (g_gameData && g_gameData->UsePathfinding)
    {
        // A player on a blocked cell is put on a free spot at once, and that uses up the step. The
        // spot also becomes the next point, so the following step reaches it at zero distance and
        // goes on from there.
        if (!CanPlaceAt(position, kBlockingKinds))
        {
            WorldPos2 spot;
            int direction = 0;
            if (FindStandingSpot(spot, direction))
            {
                SetPosition(spot);
                nextPoint = spot;
                facing = DirectionToAngle(direction);
                hasNextPoint = true;
                return true;
            }
        }
        if (joystick)
        {
            started = true;
            pathWanted = true;
            Vec2 stick = g_inputSystem->GetLeftStick();
            const float length = stick.Length();
            // Only the stick's direction counts here, not how far it is pushed: (0.3, 0.4) has
            // length 0.5 and becomes (60, 80). A centred stick skips the division by zero.
            if (length > 0.0f)
                stick = stick * (kJoystickReach / length);
            MoveTo(WorldPos2::Offset(work, stick));
        }
        // Mid-way to a waypoint, a new path starts where that step ends: from the player's own spot
        // its first point would lie behind, and the walk would turn back to it.
        // One search a step: a path whose next point is taken (a creature standing there) is searched
        // again on the next step, not over and over in this one.
        bool searched = false;
        if (started && pathWanted)
        {
            FindPathToDestination(hasNextPoint ? nextPoint : work);
            searched = true;
        }
        // Each pass spends budget, takes a point off the path, makes the one allowed search or
        // leaves the loop, so it ends even when waypoints lie at zero distance.
        while (budget > 0.0f)
        {
            if (hasNextPoint)
            {
                const Vec2 d = WorldPos2::Difference(work, nextPoint);
                const float left = d.Length();
                // With budget 3 and 10 left, the player covers 0.3 of the way and the step is
                // over. With budget 10 and 4 left, it lands exactly on the point and carries 6
                // over to the next one. Clearing started marks a stop between points, where no new
                // point may be taken.
                if (budget < left)
                {
                    work = WorldPos2::Offset(work, d * (budget / left));
                    started = false;
                    budget = 0.0f;
                }
                else
                {
                    work = nextPoint;
                    hasNextPoint = false;
                    started = true;
                    budget -= left;
                }
                work.Normalize();
                keyboardMovement = true;
            }
            else if (!path.empty() && started)
            {
                nextPoint = path.front();
                path.erase(path.begin());
                const Vec2 d = WorldPos2::Difference(work, nextPoint);
                nextPointFacing = d.LengthSquared() > 0.0f ? d.Angle() : facing;
                // The point is tested only when its turn comes, since something may have moved
                // there after the search. A blocked point drops the whole path, unless it is the
                // spot the player already stands on.
                if (CanPlaceAt(nextPoint, kBlockingKinds))
                    SetGridPosition(nextPoint);
                else if (!WorldPos2::Equals(work, nextPoint))
                {
                    moving = false;
                    hasNextPoint = false;
                    path.clear();
                    continue;
                }
                facing = WrapDegrees(nextPointFacing);
                hasNextPoint = true;
            }
            else if (started)
            {
                // The path is used up and no further search is wanted, so the walk has arrived.
                // After a leg of a long walk pathWanted is still true, and the next leg is
                // searched instead.
                if (!pathWanted)
                {
                    StopMoving();
                    break;
                }
                if (searched)
                    break;
                searched = true;
                FindPathToDestination(work);
            }
            else
                break; // waiting for a path
        }
    }
    else
    {
        // Flying: steer, thrust and bank.
        const float t = step;
        const int thrust = stats.Get(CharacterStat::Thrust);
        float maxSpeed = moveSpeed;
        if (thrust >= 1 && g_gameData)
            maxSpeed = g_gameData->GetMaxSpeedFromThrust(thrust, stats.Get(CharacterStat::Weight), moveSpeed, 100.0f,
                                                         true);
        const float accel = g_gameData ? maxSpeed * g_gameData->MaxSpeedAccelMult : maxSpeed;
        const float decel = g_gameData ? maxSpeed * g_gameData->MaxSpeedDecelMult : maxSpeed;
        const float turnRate = g_gameData ? g_gameData->ClampTurnSpeed(maxSpeed * g_gameData->MaxSpeedTurnMult) : 360.0f;
        // Banking follows speed, but with a floor: at 0.8 of MaxSpeed the limit is 0.8 of
        // ShipRollMax, at 0.2 it is still half. The roll speed has its floor at a quarter.
        const float speedShare = g_gameData && g_gameData->MaxSpeed > 0.0f ? speed / g_gameData->MaxSpeed : 1.0f;
        const float rollLimit = g_gameData ? std::max(g_gameData->ShipRollMax * speedShare, g_gameData->ShipRollMax * 0.5f) : 0.0f;
        const float rollSpeed =
            g_gameData ? std::max(g_gameData->ShipRollSpeed * speedShare, g_gameData->ShipRollSpeed * 0.25f) : 0.0f;
        // While text is being typed, the thruster keys must not turn the ship.
        const bool keysFree = !(g_client && g_client->IsTextInputActive());
        const bool left = keysFree && IsVirtualKeyDown("VirtualThrusterLeft", false);
        const bool right = keysFree && IsVirtualKeyDown("VirtualThrusterRight", false);
        bool steering = false;
        float wanted = facing;
        // The sources of a heading are tried in order: cursor, destination, stick, keys. Only the
        // last two count as steering, and if both keys are down, left wins.
        if (thrusters && ClientSettingOn("ui_thrusterCursor"))
        {
            int mx = 0, my = 0;
            GetMousePosition(mx, my);
            const Vec2 d = WorldPos2::Difference(position, ScreenToWorld(mx, my));
            if (d.LengthSquared() > 0.0f)
                wanted = d.Angle();
        }
        else if (moving)
            wanted = Vec2(directionToDestination[0], directionToDestination[1]).Angle();
        else if (joystick)
        {
            wanted = g_inputSystem->GetLeftStick().Angle();
            steering = true;
        }
        else if (left || right)
        {
            wanted = facing + (left ? 90.0f : -90.0f);
            steering = true;
        }
        // Steering by hand cancels the walk to a destination, which would otherwise claim the
        // heading again on the next step.
        if (steering)
        {
            StopMoving();
            if (actionMode == ActionMode::Walk)
                OpenNpcMenu(ActionMode::None, false);
        }
        // Wrapping keeps the turn short: from 170 to -170 the raw difference is -340, the turn 20.
        // At 90 degrees a second and a step of 0.05 s, 4.5 of those are turned now. The background
        // game turns all the way at once.
        const float turn = WrapDegrees(wanted - facing);
        float turned = 0.0f;
        if (std::fabs(turn) >= kMinTurnDegrees)
        {
            const float most = g_gameClient && g_gameClient->m_backgroundGame ? std::fabs(turn) : turnRate * t;
            turned = std::clamp(turn, -most, most);
            facing = WrapDegrees(facing + turned);
        }
        // Read after the steering block, which may have ended the walk; steering itself then keeps
        // the thrust on.
        const bool toMove = moving || thrusters || steering;
        EntityClient* approached = approachEntity.GetAs<EntityClient>();
        const float remaining = moving ? WorldPos2::Distance(work, destinationCopy) : 0.0f;
        // Braking distance at the current speed: an approaching flyer stops short of its target.
        const float brakingNeed = decel > 0.0f ? speed * speed / (2.0f * decel) : 0.0f;
        const bool holdSpeed = approached && std::fabs(turn) >= kMinTurnDegrees && remaining * 0.5f < brakingNeed;
        // There are three outcomes: accelerate, brake, or, with holdSpeed, leave the speed as it
        // is while the ship is still turning close to its target. At speed 10 and decel 5 the
        // braking need is 10, so with 18 remaining the speed is held, as 9 is less than 10.
        if (toMove && !holdSpeed)
            speed = std::min(speed + accel * t, maxSpeed);
        else if (!toMove)
            speed = std::max(speed - decel * t, 0.0f);
        if (speed > 0.0f)
        {
            const float travel = speed * t;
            work = WorldPos2::Offset(work, Vec2::FromAngle(facing) * travel);
            work.Normalize();
            keyboardMovement = true;
            // The walk ends when this step covers the remaining distance, or within half the
            // current speed of the approached entity: at speed 20, nearer than 10.
            if ((moving && travel >= remaining) ||
                (approached && EntityBase::DistanceTo(this, approached, true) < speed * 0.5f))
                StopMoving();
        }
        // Flying straight or standing still levels the ship out. The max and min stop the roll at
        // zero, so it cannot swing over to the other side.
        if (turned == 0.0f || speed <= 0.0f)
            roll = roll > 0.0f ? std::max(roll - rollSpeed * t, 0.0f) : std::min(roll + rollSpeed * t, 0.0f);
        else
        {
            float goal = std::clamp(turned * (g_gameData ? g_gameData->ShipRollMult : 0.0f), -rollLimit, rollLimit);
            const float least = g_gameData ? g_gameData->ShipRollMin : 0.0f;
            // Applied after the upper limit, so even a slight turn banks visibly. With
            // ShipRollMult 2 and 4.5 degrees turned, the goal is 9; at 60 a second and a step of
            // 0.05 s, the roll moves 3 towards it.
            if (std::fabs(goal) < least)
                goal = goal < 0.0f ? -least : least;
            roll = goal > roll ? std::min(roll + rollSpeed * t, goal) : std::max(roll - rollSpeed * t, goal);
        }
    }

    SetPosition(work);
    if (!keyboardMovement)
    {
        // Either animation may be running, because the choice below follows the weapon held at
        // that moment.
        StopAnimationByName("walk");
        StopAnimationByName("walkBow");
    }
    else
        PlayAnimation(HasBowEquipped() ? "walkBow" : "walk", kWalkPriority, kLoopRepeat, false);
    return keyboardMovement;
}
