// Travels: far goals reached in steps, new goals on arrival, after failures or when stuck.
#include "server/creatures/Behaviors.h"

#include "core/Random.h"
#include "core/math/Vec2.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/ActivityRules.h"
#include "server/creatures/HateList.h"
#include "world/World.h"

#include <cstdlib>

namespace
{
// The four exits of a covenant's home level: 0 south, 1 west, 2 east, 3 north.
const Vec2 kHomeExits[] = {{2374.0f, 3854.0f}, {758.0f, 1222.0f}, {3854.0f, 2014.0f}, {2374.0f, 758.0f}};

// The index is masked to the low two bits, so a side outside 0 to 3 wraps instead of reading past
// the table: 5 gives entry 1, the west exit.
WorldPos2 GetHomeExitPosition(const Covenant* covenant, int side)
{
    const Vec2& exit = kHomeExits[side & 3];
    return WorldPos2(activityrules::HomeLevelOf(covenant), exit.x, exit.y);
}

// The gathering point belongs to the AI covenants' plans; nothing sets one yet.
bool HasGatheringPoint(const Covenant* covenant)
{
    (void)covenant;
    return false;
}

WorldPos2 GetGatheringPoint(const Covenant* covenant)
{
    (void)covenant;
    return WorldPos2(-1, 0.0f, 0.0f);
}

// The covenant's time stamp is kept by the AI covenants' adventure plans; none is set yet.
bool IsTimeStampInFuture(const Covenant* covenant)
{
    (void)covenant;
    return false;
}
} // namespace

BehaviorAdventure::BehaviorAdventure() : TunedBehavior(ActorBehavior::Adventure)
{
    moveTimer.min = moveTimer.max = 1.0f;
    timers = {&moveTimer};
}

void BehaviorAdventure::CopyFrom(const BehaviorBase& other)
{
    // The base copies its part first. A behavior of another type fails the cast and contributes
    // nothing more. The goal, step and failure count are not copied here, so the receiver keeps
    // its own journey.
    TunedBehavior::CopyFrom(other);
    if (const auto* same = dynamic_cast<const BehaviorAdventure*>(&other))
    {
        stepDistance = same->stepDistance;
        maxRandomOffset = same->maxRandomOffset;
        maxFailuresToChangeFinalGoal = same->maxFailuresToChangeFinalGoal;
        maxFinalGoalDistance = same->maxFinalGoalDistance;
    }
}

void BehaviorAdventure::ApplyTuning()
{
    stepDistance = tuning.Number("StepDistance");
    maxRandomOffset = tuning.Number("MaxRandomOffset");
    // Text that is empty or not a number becomes 0, and with 0 the very first path failure already
    // changes the goal.
    maxFailuresToChangeFinalGoal = std::atoi(tuning.Text("MaxFailuresToChangeFinalGoal").c_str());
    maxFinalGoalDistance = tuning.Number("MaxFinalGoalDistance");
}

bool BehaviorAdventure::CanStart()
{
    Actor* a = owner;
    if (!a || !a->CanMove())
        return false;
    // This check is enough by itself, even for an actor with a leader. The covenant routes below
    // need a covenant and no leader.
    if (a->CanAdventure(0))
        return true;
    const Covenant* covenant = a->GetCovenant();
    if (!covenant || a->GetLeader())
        return false;
    if (covenant->IsRaidMember(a))
        return true;
    return IsTimeStampInFuture(covenant) && !a->IsGuard();
}

// Each pass fills in what is missing, first the goal and then the step, and sends at most one move
// order. OnEvent, Stop and the stuck check steer it only by clearing flags, so a new way to
// abandon a route should do the same.
void BehaviorAdventure::Update(float dt)
{
    (void)dt;
    Actor* a = owner;
    if (!a)
        return;
    // This runs before the timer check, so ticks spent waiting count too. lastPosition stays put
    // while the actor is within kStuckDistance of it, so slow progress still adds up and
    // eventually moves the mark.
    if (WorldPos2::InRange(a->position, lastPosition, kStuckDistance))
    {
        // Counted across stuck spells: moving does not clear it.
        if (++stuckTicks > kMaxStuckTicks)
        {
            hasStep = false;
            hasGoal = false;
            stuckTicks = 0;
        }
    }
    else
        lastPosition = a->position;
    if (moveTimer.armed && moveTimer.remaining > 0.0f)
        return;
    // A goal lies in the level where it was chosen, so an actor that has changed level gets a new
    // one.
    if (!hasGoal || goal.cell != a->position.cell)
        ChooseGoal();
    if (!hasStep)
        ChooseStep();
    // ChooseStep leaves hasStep false when the goal is close, and the actor is then sent to the
    // goal itself. Clearing the flag keeps later passes from repeating the same order.
    if (issueMove)
    {
        a->SetMoveDestination(hasStep ? step : goal);
        issueMove = false;
    }
    moveTimer.Start();
}

void BehaviorAdventure::ChooseGoal()
{
    Actor* a = owner;
    const Covenant* covenant = a ? a->GetCovenant() : nullptr;
    if (!a)
        return;
    if (covenant && HasGatheringPoint(covenant))
        goal = GetGatheringPoint(covenant);
    else
    {
        const int L = a->position.cell;
        // Returning here leaves hasGoal unset for an actor without a goal, so a later Update tries
        // again.
        if (L < 0 || !g_world || L >= g_world->LevelCount() || !g_world->GetLevel(L) || !g_gameData)
            return;
        const Covenant* home = g_game ? g_game->FindCovenantAtHomeLevel(L) : nullptr;
        if (home && !home->destroyed)
        {
            const float m = float(kHomeMarginCells) * g_gameData->TileSize;
            const float W = g_gameData->LevelWidth;
            const float H = g_gameData->LevelHeight;
            const float x = a->position.x;
            const float y = a->position.y;
            // Inside the margin the goal is a random point that also keeps the margin on all four
            // sides. Without a random source it is the corner (m, m).
            if (x >= m && y >= m && x <= W - m && y <= H - m)
                goal = WorldPos2(L, g_random ? g_random->Lerp(m, W - m) : m, g_random ? g_random->Lerp(m, H - m) : m);
            else
            {
                // Out in the border band: for the exit on that side, stepping past it when far.
                int side = 0;
                // These defaults describe the south side, the case left when no test below
                // matches. The x tests come first, so an actor in the corner with both x and y
                // below m heads for the west exit.
                bool alongX = false;
                float sign = 1.0f;
                if (x < m)
                    side = 1, alongX = true, sign = -1.0f;
                else if (x > W - m)
                    side = 2, alongX = true, sign = 1.0f;
                else if (y < m)
                    side = 3, sign = -1.0f;
                WorldPos2 exit = GetHomeExitPosition(home, side);
                // The goal must carry the actor's own level, or the cell comparison in Update
                // would replace it on the next pass.
                exit.cell = L;
                const float d = WorldPos2::Distance(a->position, exit);
                // On the west side sign is -1. From far off the goal's x is 758 - kExitOffset,
                // beyond the exit; from nearer than kNearExitDistance it is 758 + kExitOffset,
                // back on the inner side.
                const float offset = (d >= kNearExitDistance ? sign : -sign) * kExitOffset;
                goal = WorldPos2::Offset(exit, alongX ? Vec2(offset, 0.0f) : Vec2(0.0f, offset));
            }
        }
        else
        {
            goal = g_world->GetRandomPositionInLevel(L);
            // With a positive distance the random point supplies only a direction: the goal lies
            // exactly that far from the actor, whether the point was nearer or farther.
            if (maxFinalGoalDistance > 0.0f)
            {
                Vec2 v = WorldPos2::Difference(a->position, goal);
                v.Normalize();
                goal = WorldPos2::Offset(a->position, Vec2(v.x * maxFinalGoalDistance, v.y * maxFinalGoalDistance));
            }
        }
    }
    hasGoal = true;
    hasStep = false;
    issueMove = true;
}

void BehaviorAdventure::ChooseStep()
{
    Actor* a = owner;
    if (!a || !hasGoal)
        return;
    Vec2 v = WorldPos2::Difference(a->position, goal);
    // The last leg needs no step. With a step distance of 10 and a goal 7 away, hasStep stays
    // false and Update uses the goal.
    if (v.Length() < stepDistance)
        return;
    v.Normalize();
    step = WorldPos2::Offset(a->position, Vec2(v.x * stepDistance, v.y * stepDistance));
    // Direction and length of the scatter are drawn separately and scaled by maxRandomOffset.
    // Without a random source the step lies straight on the line to the goal.
    const float r = g_random ? g_random->Float(0) : 0.0f;
    const Vec2 u = g_random ? g_random->Direction2(0) : Vec2(0.0f, 0.0f);
    step.x += u.x * maxRandomOffset * r;
    step.y += u.y * maxRandomOffset * r;
    step.Normalize();
    hasStep = true;
    issueMove = true;
}

void BehaviorAdventure::OnEvent(int code, int argument)
{
    (void)argument;
    if (code == SimpleEvent::PathFindingSuccess)
    {
        failures = 0;
        // Arriving with a step set means only that leg is done, so the goal stays and the next
        // step is chosen. Arriving without one means the goal itself was reached.
        if (hasStep)
            hasStep = false;
        else
            hasGoal = false;
        issueMove = true;
        moveTimer.min = kArrivalTimerMin;
        moveTimer.max = kArrivalTimerMax;
        // A wait already running is cut short only if it exceeds the arrival maximum, as it may
        // after failures; a shorter one runs on.
        if ((moveTimer.armed ? moveTimer.remaining : 0.0f) > kArrivalTimerMax)
            moveTimer.Start();
    }
    else if (code == SimpleEvent::PathFindingFailed)
    {
        // With a limit of 2, the first and second failures in a row only pick another step; the
        // third drops the goal and restarts the count.
        if (++failures <= maxFailuresToChangeFinalGoal)
            hasStep = false;
        else
        {
            failures = 0;
            hasGoal = false;
        }
        issueMove = true;
        if (owner)
        {
            // The wait backs off as a hate entry's reach test does.
            HateEntry backoff;
            backoff.reachTimer.min = moveTimer.min;
            backoff.reachTimer.max = moveTimer.max;
            backoff.AdjustCheckInterval(*owner, false);
            moveTimer.min = backoff.reachTimer.min;
            moveTimer.max = backoff.reachTimer.max;
        }
        moveTimer.Start();
    }
}

void BehaviorAdventure::Stop()
{
    if (owner)
        owner->StopMoving(false);
    // The step was measured from the old position, so it is dropped, while the goal normally
    // survives for the next run. The move order was cancelled above, so issueMove must be set or a
    // resumed journey would not start moving. Disarming the timer lets the next Update act at
    // once.
    hasStep = false;
    issueMove = true;
    moveTimer.armed = false;
    if (owner && HasGatheringPoint(owner->GetCovenant()))
        hasGoal = false;
}
