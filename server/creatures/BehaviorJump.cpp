// Behaviours that move an actor at once or end it: jump, teleport, teleport to the raid or to the
// leader, and suicide.
#include "server/creatures/Behaviors.h"

#include "content/ModelAnimation.h"
#include "core/Random.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "world/World.h"

#include <cmath>

namespace
{
bool IsDeadLeader(const Entity* e)
{
    // Something with no maximum health is not counted as dead: 0 of 100 is dead, 0 of 0 is not.
    return e->GetMaxHealth() > 0 && e->GetHealth() <= 0;
}

// The frame of a named marker; an exit marker counts as the animation's last frame.
int MarkerFrame(const ModelAnimation* animation, const char* name)
{
    // Without an animation both markers come out as 0, and Start() refuses a jump whose two frames
    // are equal.
    return animation ? animation->GetEventFrame(name) : 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Jump.

BehaviorJump::BehaviorJump() : TunedBehavior(ActorBehavior::Jump)
{
    timers.push_back(&attemptTimer);
}

void BehaviorJump::ApplyTuning()
{
    if (!dataRead)
        return; // the construction values stand without a data entry
    minRange = tuning.Number("MinRange");
    maxRange = tuning.Number("MaxRange");
    attemptTime = tuning.Number("AttemptTime");
    attemptChance = tuning.Number("AttemptChance");
}

// Has a side effect: getting past the range test uses up an attempt, so asking twice in a row does
// not give the same answer.
bool BehaviorJump::CanStart()
{
    Entity* target = owner ? owner->GetTarget() : nullptr;
    if (!target)
        return false;
    if (attemptTimer.armed && attemptTimer.remaining > 0.0f)
        return false;
    if (owner->GetStat(CharacterStat::Movement) < 1)
        return false;
    const float d = EntityBase::DistanceTo(owner, target, false);
    if (d < minRange || d > maxRange)
        return false;
    // Armed before the skill check and the chance roll, so failing either costs the full
    // attemptTime, while a target out of range costs nothing.
    attemptTimer.armed = true;
    attemptTimer.duration = attemptTimer.remaining = attemptTime;
    if (!owner->CanUseSkill(false, false))
        return false;
    return g_random && g_random->Chance(attemptChance, 0);
}

// Each early return leaves done set, so a jump that cannot be made ends at once. The checks run
// before position or velocity is touched.
void BehaviorJump::Start()
{
    jumping = false;
    done = true; // unless a jump gets under way below
    Entity* target = owner->GetTarget();
    if (!target || !g_game || !g_world)
        return;
    WorldPos2 at = target->position;
    const Vec2 snapped = WorldToCell(Vec2(at.x, at.y), true, false);
    at.x = snapped.x;
    at.y = snapped.y;
    // Snapping to the grid can push the coordinates past the edge of their cell, so they are
    // normalized before the cell is tested.
    at.Normalize();
    if (!g_world->IsLevelGenerated(at.cell))
        return;
    bool found = false;
    // Rings grow outwards from 0, so the landing is the target's own spot if that is free,
    // otherwise one from the nearest ring that has room.
    for (int ring = 0; ring <= kLandingRings && !found; ++ring)
        found = g_game->FindFreeCellNear(landing, at, ring, owner, false, false, owner->collisionMask);
    // Update() moves the owner by setting its position directly, so the line has to be clear
    // beforehand.
    if (!found || !owner->IsStraightLineClear(landing))
        return;
    if (!owner->PlayAnimation("jump", kAnimationPriority, EntityBase::kLoopStop, false))
        return;
    const ModelAnimation* animation = owner->GetAnimationByIndex(owner->currentAnimation);
    startFrame = MarkerFrame(animation, "startMarker");
    endFrame = MarkerFrame(animation, "endMarker");
    jumpAnimation = owner->currentAnimation;
    // Equal frames would make the flight last 0 seconds and a speed of 0 would divide by zero;
    // both are turned away before the sum below.
    if (startFrame == endFrame || owner->animationSpeed <= 0.0f)
        return;
    // The grid position moves to the landing before the flight begins. Reading it back makes the
    // flight aim at the very position the owner's grid entry holds.
    owner->SetGridPosition(landing);
    landing = owner->gridPosition;
    owner->FaceTowards(landing, false);
    // Markers at frames 6 and 18 with a speed of 24 give 12 / 24 = 0.5 seconds, so an offset of
    // (3, 0) becomes a velocity of (6, 0).
    const float seconds = float(endFrame - startFrame) / owner->animationSpeed;
    const Vec2 offset = WorldPos2::Difference(owner->position, landing);
    velocity = Vec2(offset.x / seconds, offset.y / seconds);
    owner->StopMoving(true);
    jumping = true;
    done = false;
}

void BehaviorJump::Update(float dt)
{
    // Another animation has taken over, either after the jump ended or in mid-flight. In the
    // second case jumping is still set and Stop() completes the landing.
    if (owner->currentAnimation != jumpAnimation)
    {
        done = true;
        return;
    }
    // Played backwards, the time is mirrored so that the markers still compare in rising order: 30
    // frames at time 10 count as 20.
    const float t = owner->animationBackwards ? float(owner->animationFrames) - owner->animationTime
                                              : owner->animationTime;
    // Setting the exact landing removes the error built up by the steps. The behaviour is not done
    // yet: it lasts until the animation changes.
    if (t >= float(endFrame))
    {
        owner->SetPosition(landing);
        jumping = false;
    }
    else if (t >= float(startFrame))
    {
        WorldPos2 p = owner->position;
        p.AddVector(Vec2(velocity.x * dt, velocity.y * dt));
        p.Normalize();
        owner->SetPosition(p);
    }
}

void BehaviorJump::Stop()
{
    // The grid position has been at the landing since Start(), so a jump cut short is finished
    // here; otherwise the owner's position and its grid entry would disagree.
    if (jumping)
    {
        owner->SetPosition(landing);
        owner->SetGridPosition(landing);
    }
    jumping = false;
}

// ---------------------------------------------------------------------------------------------------
// Teleport.

BehaviorTeleport::BehaviorTeleport() : TunedBehavior(ActorBehavior::Teleport)
{
    timers.push_back(&teleportTimer);
}

void BehaviorTeleport::ApplyTuning()
{
    minRange = tuning.Number("MinRange");
    teleportTimer.min = tuning.Number("TeleportTime");
    // The configured time is the lower bound, and the upper one is a fixed multiple of it.
    teleportTimer.max = kCooldownSpread * teleportTimer.min;
}

bool BehaviorTeleport::CanStart()
{
    const Entity* target = owner ? owner->GetTarget() : nullptr;
    if (!target || (teleportTimer.armed && teleportTimer.remaining > 0.0f))
        return false;
    // This is an escape: it applies only when the target is closer than minRange, and a target
    // exactly at that distance does not trigger it.
    return EntityBase::DistanceTo(owner, target, false) < minRange;
}

WorldPos2 BehaviorTeleport::PickTeleportPosition() const
{
    const Entity* target = owner->GetTarget();
    if (!target)
        return owner->position;
    // The difference runs from the target to the owner, so adding it to the owner's position leads
    // directly away: with the target to the west, the owner goes kDistance further east. Without a
    // target the position stays the same.
    Vec2 away = WorldPos2::Difference(target->position, owner->position);
    away.Normalize();
    WorldPos2 p = WorldPos2::Offset(owner->position, away * kDistance);
    p.Normalize();
    return p;
}

void BehaviorTeleport::Start()
{
    const WorldPos2 to = PickTeleportPosition();
    // A spot inside a wall or another creature leaves the owner where it is.
    if (g_game && !g_game->IsPositionFree(to, owner, 0, false, nullptr))
        return;
    owner->Relocate(to, false);
}

// ---------------------------------------------------------------------------------------------------
// Teleport to the raid.

void BehaviorTeleportRaid::ApplyTuning()
{
    maxRange = tuning.Number("MaxRange");
    maxRangeWithEnemy = tuning.Number("MaxRangeWithEnemy");
}

bool BehaviorTeleportRaid::CanStart()
{
    Covenant* covenant = owner ? owner->GetCovenant() : nullptr;
    if (!covenant || !covenant->IsRaiding() || !covenant->IsRaidMember(owner) || !covenant->IsRaidLaunched())
        return false;
    int living = 0;
    int fallen = 0;
    covenant->CountRaidParty(living, fallen);
    // An even count still goes: 2 living and 2 fallen pass, 2 living and 3 fallen do not.
    if (living < fallen)
        return false;
    const auto* raided = g_game ? dynamic_cast<const Covenant*>(g_game->GetCovenant(covenant->raidTarget)) : nullptr;
    // The cast gives null when the raid target is not a Covenant, and an owner already in the
    // raided home's cell has no need to travel.
    if (!raided || raided->home.cell == owner->position.cell)
        return false;
    if (covenant->raidRallyPoint.cell < 0)
        return false; // no raid position to go to
    // An owner with a target leaves only if that target is at least maxRangeWithEnemy away, so it
    // does not vanish from a close fight. Without a target there is no distance test.
    if (const Entity* target = owner->GetTarget())
        return EntityBase::DistanceTo(owner, target, false) >= maxRangeWithEnemy;
    return true;
}

void BehaviorTeleportRaid::Start()
{
    const Covenant* covenant = owner->GetCovenant();
    if (!covenant)
        return;
    owner->Relocate(covenant->raidRallyPoint, false);
    // Enemies at the old place would otherwise stay on the list after the move.
    owner->ClearHateList();
}

// ---------------------------------------------------------------------------------------------------
// Teleport to the leader.

void BehaviorTeleportToLeader::ApplyTuning()
{
    maxOptimalRange = tuning.Number("MaxOptimalRange");
    maxRange = tuning.Number("MaxRange");
}

bool BehaviorTeleportToLeader::CanStart()
{
    Sentient* leader = owner ? owner->GetLeader() : nullptr;
    if (!leader || IsDeadLeader(leader))
        return false;
    // A leader that is neither controlled by a player nor in a covenant is not followed this way.
    if (!Game::IsPlayerControlled(leader) && !leader->GetCovenant())
        return false;
    // While the owner's covenant has a raid target (-1 means none), the owner may teleport only to
    // a leader in cell 0.
    if (const Covenant* covenant = owner->GetCovenant(); covenant && covenant->raidTarget != -1 &&
                                                         leader->position.cell != 0)
        return false;
    if (owner->archetype && !owner->archetype->CanMove)
        return false;
    // An owner that is raiding in the target's home is not pulled out of it by a leader who is
    // not.
    if (owner->IsRaidingInTargetHome() && !leader->IsRaidingInTargetHome())
        return false;
    return EntityBase::DistanceTo(owner, leader, false) > maxRange;
}

// Writes out only on success, so the caller must not use the spot after a false result.
bool BehaviorTeleportToLeader::PickSpotNearLeader(WorldPos2& out) const
{
    const Sentient* leader = owner->GetLeader();
    if (!leader || !g_game)
        return false;
    const bool collide = g_gameData && g_gameData->UseCollision;
    for (int i = 0; i < kTries; ++i)
    {
        // Maps a draw from 0..1 to -1..1: 0.75 becomes 0.5, which with a maxOptimalRange of 4 is
        // an offset of 2. The axes are drawn separately, so spots fill a square and its corners
        // lie beyond that range.
        const float dx = g_random ? (2.0f * g_random->Float(0) - 1.0f) * maxOptimalRange : 0.0f;
        const float dy = g_random ? (2.0f * g_random->Float(0) - 1.0f) * maxOptimalRange : 0.0f;
        WorldPos2 p = WorldPos2::Offset(leader->position, Vec2(dx, dy));
        p.Normalize();
        if (collide)
            p.Normalize();
        // A spot that normalizing moved into a neighbouring cell is rejected, so the owner always
        // arrives in the leader's cell.
        if (p.cell == leader->position.cell && g_game->IsPositionFree(p, owner, 0, false, nullptr))
        {
            out = p;
            return true;
        }
    }
    return false;
}

void BehaviorTeleportToLeader::Start()
{
    WorldPos2 spot;
    // If no try finds room, the owner stays where it is and keeps its hate list.
    if (!PickSpotNearLeader(spot))
        return;
    owner->Relocate(spot, false);
    owner->ClearHateList();
}

// ---------------------------------------------------------------------------------------------------
// Suicide.

bool BehaviorSuicide::CanStart()
{
    const Entity* target = owner ? owner->GetTarget() : nullptr;
    return target && EntityBase::DistanceTo(owner, target, false) < maxSuicideRange;
}

void BehaviorSuicide::Start()
{
    // Health goes to 0 before the covenant is told, so OnMemberDied() already sees a dead member.
    // An owner without a covenant just dies.
    owner->SetHealth(0);
    if (Covenant* covenant = owner->GetCovenant())
        covenant->OnMemberDied(owner, nullptr);
    done = true;
}
