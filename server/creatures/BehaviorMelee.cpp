// The two fighting behaviours: Melee chases the target and strikes it, Ranged stands and shoots.
// Neither picks the target: the hate list does, every tick.
#include "server/creatures/Behaviors.h"

#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"

namespace
{
GameTime ElapsedGameTime()
{
    return g_game ? g_game->elapsed : GameTime();
}

// The length of the game's last step, which UpdateChase adds up; the dt passed to Update is not
// used in this file.
float TickLength()
{
    return g_game ? g_game->lastStep : 0.0f;
}

float GridSize()
{
    return g_gameData ? g_gameData->GridSize : 1.0f;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The chase Melee and Approach share.

bool ChaseBehavior::TakeTarget(Entity* now)
{
    if (now == target.Get())
        return false;
    target = now;
    if (now)
        lastTargetPosition = now->position;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Melee.

BehaviorMelee::BehaviorMelee() : ChaseBehavior(ActorBehavior::Melee)
{
    timers.push_back(&attackTimer);
}

void BehaviorMelee::ApplyTuning()
{
    chaseTime = tuning.Number("ChaseTime");
    chaseGiveUpSound = tuning.Text("ChaseGiveUpSound");
    sprintChance = tuning.Number("SprintChance");
    dontApproachIfRangedNpc = tuning.Flag("DontApproachIfRangedNpc");
}

bool BehaviorMelee::CanStart()
{
    // Being hidden blocks the start but is not asked again in ShouldContinue, so an owner that
    // hides in mid-fight goes on while it has a target.
    return owner && owner->GetTarget() && !owner->IsHidden();
}

bool BehaviorMelee::ShouldContinue()
{
    return owner && !gaveUp && owner->GetTarget();
}

void BehaviorMelee::Start()
{
    // Clearing the target makes the next UpdateTarget see a change, which stores a fresh
    // lastTargetPosition. A step measured from the position of an earlier fight could otherwise
    // pass for flight.
    target = nullptr;
    chasing = false;
    chaseTimer = 0.0f;
    gaveUp = false;
}

void BehaviorMelee::Stop()
{
    if (!owner)
        return;
    if (gaveUp)
    {
        const Entity* given = target.GetAs<Entity>();
        LogDeveloper(FormatString("Actor %d gives up its chase of %d, sound \"%s\"\n", owner->entityId,
                                  given ? given->entityId : -1, chaseGiveUpSound.c_str()));
        owner->PlaySound(chaseGiveUpSound, kGiveUpSoundRange, 0.0f);
        // The target comes from the hate list, so without emptying it the same chase could start
        // again at once. BehaviorReturnHome::Stop turns passive off again.
        owner->ClearHateList();
        owner->passive = true;
    }
    if (owner->sprinting)
    {
        owner->sprinting = false;
        owner->RecalculateStats(false);
    }
}

void BehaviorMelee::Update(float dt)
{
    (void)dt;
    if (!owner)
        return;
    // The hold ends when the strike has played out or another animation has taken its place;
    // without the second test an interrupted strike could leave the owner standing.
    if (waitingOnAnimation && (owner->animationFinished || owner->currentAnimation != attackAnimation))
        waitingOnAnimation = false;
    // The order matters: the target is settled first, the chase then compares its position with
    // that of the last tick, and lastTargetPosition is renewed at the end. Renewed before
    // UpdateChase, the step would measure zero and no flight would be seen.
    UpdateTarget();
    Entity* current = target.GetAs<Entity>();
    if (!current)
        return;
    UpdateChase();
    // A bow in the primary hand keeps the owner where it stands unless the data says otherwise. A walk
    // already headed for the target is kept: a new destination every tick would search a path every tick.
    if (!waitingOnAnimation && (dontApproachIfRangedNpc || !owner->HasWeaponKind17()) &&
        (!owner->moving || owner->followTarget.Get() != current ||
         !WorldPos2::InRange(owner->destination, current->position, owner->radius + current->radius)))
        owner->MoveToEntity(current);
    TryAttack();
    if (const Entity* still = target.GetAs<Entity>())
        lastTargetPosition = still->position;
}

void BehaviorMelee::EndChase()
{
    if (!chasing)
        return;
    chasing = false;
    owner->RecalculateStats(false);
}

void BehaviorMelee::UpdateTarget()
{
    if (TakeTarget(owner->GetTarget()))
        EndChase();
}

// Two vectors decide: the target's step since the last tick and the line from the owner to where
// the target stood. Within 90 degrees of each other, the target is moving away. With the owner at
// (0, 0), a target going from (5, 0) to (6, 0) gives a turn of 0 and flees; one going to (4, 0) is
// 180 degrees off and does not.
bool BehaviorMelee::IsTargetFleeing() const
{
    const Entity* current = target.GetAs<Entity>();
    if (!current || !owner)
        return false;
    const Vec2 movement = WorldPos2::Difference(lastTargetPosition, current->position);
    if (movement.Length() < kFleeStepMin)
        return false;
    const Vec2 approach = WorldPos2::Difference(owner->position, lastTargetPosition);
    const float turn = NormalizeAngle180(approach.Angle() - movement.Angle());
    return turn >= -90.0f && turn <= 90.0f;
}

void BehaviorMelee::UpdateChase()
{
    const GameTime now = ElapsedGameTime();
    // Flight starts or renews the chase. A target that stops is still chased until kChaseLinger
    // seconds after lastFleeTime, so a short pause does not reset chaseTimer.
    if (IsTargetFleeing())
    {
        SetChasing(true);
        lastFleeTime = now;
    }
    else if (now > GameTime::AddSeconds(lastFleeTime, kChaseLinger))
        EndChase();
    if (!chasing)
        return;
    chaseTimer += TickLength();
    // A chaseTime of 0 sets no limit. With 10, the tick that takes chaseTimer past 10 sets gaveUp,
    // ShouldContinue then answers false and Stop drops the hate.
    if (chaseTime > 0.0f && chaseTimer > chaseTime)
        gaveUp = true;
}

void BehaviorMelee::SetChasing(bool on)
{
    // Repeated calls while the target keeps fleeing end here, so the timer is not restarted and
    // the sprint is rolled once per chase.
    if (chasing == on)
        return;
    chasing = on;
    if (on)
    {
        chaseTimer = 0.0f;
        const bool sprint = g_random && g_random->Chance(sprintChance, 0);
        if (sprint != owner->sprinting)
        {
            owner->sprinting = sprint;
            owner->RecalculateStats(false);
        }
    }
    owner->RecalculateStats(false);
}

void BehaviorMelee::TryAttack()
{
    Entity* current = target.GetAs<Entity>();
    if (!current || (current->maxHealth > 0 && current->health <= 0))
        return;
    // The reach in grid cells binds an owner without weapon kind 17; with it, this method sets no
    // limit on distance.
    if (!owner->HasWeaponKind17() &&
        !(EntityBase::DistanceTo(owner, current, true) < kReachInGridCells * GridSize()))
        return;
    if (attackTimer.armed && attackTimer.remaining > 0.0f)
        return;
    owner->StopMoving(false);
    // Comparing the count tells a strike begun by StartAttack from an animation that was already
    // playing, which must not hold the behaviour.
    const int startsBefore = owner->animationStartCount;
    owner->StartAttack();
    attackTimer.armed = true;
    // AttackSpeed is in milliseconds: 1500 gives 1.5 seconds plus kAttackSlack before the next
    // strike.
    attackTimer.duration = attackTimer.remaining =
        float(owner->GetStat(CharacterStat::AttackSpeed)) / 1000.0f + kAttackSlack;
    // A strike animation that started holds the behaviour until it ends or is replaced.
    if (owner->animationStartCount != startsBefore && owner->animationPriority >= kAttackPriority)
    {
        waitingOnAnimation = true;
        attackAnimation = owner->currentAnimation;
    }
}

void BehaviorMelee::PrintDebug() const
{
    BehaviorBase::PrintDebug();
    if (const Entity* current = target.GetAs<Entity>())
        LogPrint(FormatString("  Current enemy: %d\n", current->entityId));
    else
        LogPrint("  Current enemy: none\n");
    if (chasing)
        LogPrint("  Chasing\n");
    if (waitingOnAnimation)
        LogPrint("  WaitingOnAnimation\n");
}

// ---------------------------------------------------------------------------------------------------
// Ranged.

BehaviorRanged::BehaviorRanged() : TunedBehavior(ActorBehavior::Ranged)
{
    timers.push_back(&fireTimer);
}

void BehaviorRanged::ApplyTuning()
{
    minFireRange = tuning.Number("MinFireRange");
    maxFireRange = tuning.Number("MaxFireRange");
    projName = tuning.Text("ProjName");
    projAnim = tuning.Text("ProjAnim");
    projDamage = int(tuning.Number("ProjDamage"));
    projAttackSpeed = tuning.Number("ProjAttackSpeed");
}

bool BehaviorRanged::IsTargetInFireRange() const
{
    const Entity* current = owner ? owner->GetTarget() : nullptr;
    if (!current)
        return false;
    const float d = EntityBase::DistanceTo(current, owner, false);
    // Both bounds are inclusive, as in TryFire: with 3 and 12, distances of exactly 3 and exactly
    // 12 are in range.
    return minFireRange <= d && d <= maxFireRange;
}

void BehaviorRanged::Update(float dt)
{
    (void)dt;
    if (!owner)
        return;
    target = owner->GetTarget();
    TryFire();
}

void BehaviorRanged::TryFire()
{
    Entity* current = target.GetAs<Entity>();
    if (!current)
        return;
    const float d = EntityBase::DistanceTo(current, owner, false);
    if (d < minFireRange || d > maxFireRange || (fireTimer.armed && fireTimer.remaining > 0.0f))
        return;
    DamageList damage;
    damage.AddRange(DamageType::Physical, projDamage, projDamage);
    ProjectileLaunch launch;
    launch.entryName = projName;
    launch.damage = &damage;
    launch.shooter = owner;
    launch.target = current;
    launch.speedScale = 1.0f;
    FireProjectile(launch);
    if (!projAnim.empty())
        owner->PlayAnimation(projAnim, kFireAnimationPriority, EntityBase::kLoopStop, false);
    fireTimer.armed = true;
    fireTimer.duration = fireTimer.remaining = projAttackSpeed;
    if (current != owner && g_gameData && g_gameData->CanEverChangeDirectionInstantly)
        owner->FaceTowards(current->position, false);
}
