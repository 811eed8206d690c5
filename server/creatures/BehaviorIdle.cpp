// The quiet behaviours: Idle (standing, strolling, patrols and idle sounds while a player is near),
// Pray (the prayer skill when power is low) and LifestoneRegen (healing at the covenant's lifestone).
#include "server/creatures/Behaviors.h"

#include "content/Database.h"
#include "core/Event.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantTasks.h"
#include "server/creatures/Actor.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"
#include "world/PathFinder.h"

#include <algorithm>
#include <cmath>

namespace
{
// The covenant tasks that keep a member from strolling: the errands but the scout's, and transfers.
bool TaskKeepsFromStrolling(int task)
{
    // Task 1 is let through even if IsErrandTask counts it, so a member on it still strolls, while
    // 11 blocks strolling whatever IsErrandTask says.
    return (IsErrandTask(task) && task != 1) || task == 11;
}

// The world-modifier index the idle-sound chance passes through.
constexpr int kIdleSoundModifier = 1;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Idle.

BehaviorIdle::BehaviorIdle() : TunedBehavior(ActorBehavior::Idle)
{
    // The list holds addresses of this object's own members, so a copied or moved behaviour would
    // carry pointers to the timers of the old one.
    for (RandomTimer* timer : {&thinkTimer, &soundTimer, &stillTimer})
        timers.push_back(timer);
}

void BehaviorIdle::ApplyTuning()
{
    // Only the bounds change. A timer that is already running keeps its duration and remaining
    // time, and new bounds count from its next Start().
    const auto pair = [this](RandomTimer& timer, const char* low, const char* high) {
        timer.min = tuning.Number(low);
        timer.max = tuning.Number(high);
    };
    pair(thinkTimer, "MinIdleThinkTime", "MaxIdleThinkTime");
    pair(soundTimer, "MinIdleSoundTime", "MaxIdleSoundTime");
    pair(stillTimer, "MinStayStillTime", "MaxStayStillTime");
    idleSoundChance = tuning.Number("IdleSoundChance");
    idleSoundAnswerChance = tuning.Number("IdleSoundAnswerChance");
    dontRunWhenTargeted = tuning.Flag("DontRunWhenTargeted");
    dontRunWhenHaveEnemy = tuning.Flag("DontRunWhenHaveEnemy");
    dontMove = tuning.Flag("DontMove");
    dontInterruptPatrol = tuning.Flag("DontInterruptPatrol");
    // PickWanderPoint scales a unit direction by this, so it is the exact distance of a wander
    // point from its centre, not an upper limit.
    patrolRange = tuning.Number("PatrolRange");
    // Without any behaviour data the construction values stay; with it a missing key reads 0.
    idleDistance = dataRead ? tuning.Number("IdleDistance") : kDefaultIdleDistance;
    minSoundDistance = dataRead ? tuning.Number("MinSoundDistance") : kDefaultMinSoundDistance;
    maxSoundDistance = dataRead ? tuning.Number("MaxSoundDistance") : kDefaultMaxSoundDistance;
    idleSoundAnimation = tuning.Text("IdleSoundAnimation");
    idleSound = tuning.Text("IdleSound");
}

// An actor with guard focus idles with no player about; any other needs a player within
// idleDistance and must not be hidden.
bool BehaviorIdle::CanStart()
{
    return owner && (owner->focus == Actor::kGuardFocus ||
                     (owner->IsPlayerWithin(idleDistance) && !owner->IsHidden()));
}

// Walking and toPost keep the behaviour alive after the player has left, so an actor that reached
// its wander point still goes back to its post instead of staying out there.
bool BehaviorIdle::ShouldContinue()
{
    return owner && (walking || toPost || owner->IsPlayerWithin(idleDistance) || !owner->MayGoIdle());
}

// Patrol protection covers only the walk itself, and an actor with a leader never has it, so a
// follower can be pulled away at any time.
bool BehaviorIdle::IsUninterruptible()
{
    return owner && !owner->GetLeader() && walking && dontInterruptPatrol;
}

// Clearing hasWanderPoint makes the first stroll of each run pick a new point, and clearing toPost
// makes that leg lead outwards.
void BehaviorIdle::Start()
{
    walking = false;
    hasWanderPoint = false;
    toPost = false;
    for (RandomTimer* timer : {&thinkTimer, &soundTimer, &stillTimer})
        timer->Start();
}

void BehaviorIdle::Stop()
{
    for (RandomTimer* timer : {&thinkTimer, &soundTimer, &stillTimer})
        timer->armed = false;
    // Movement is stopped only if this behaviour started a walk, so a move ordered elsewhere is
    // not cancelled here.
    if (walking)
    {
        walking = false;
        if (owner)
            owner->StopMoving(false);
    }
    // Think() is held back while this is set, so a leftover true would delay the next run.
    playingSoundAnimation = false;
}

void BehaviorIdle::Update(float dt)
{
    (void)dt;
    if (!owner)
        return;
    // No stroll is decided on during the sound animation. The flag is cleared further down, so the
    // earliest Think() after the animation comes one update later.
    if (thinkTimer.IsExpired() && !playingSoundAnimation)
    {
        Think();
        thinkTimer.Start();
    }
    if (!walking)
    {
        if (playingSoundAnimation)
        {
            if (!owner->IsAnimationPlaying(idleSoundAnimation))
                playingSoundAnimation = false;
        }
        else
            TryIdleSound();
    }
    if (!g_gameData || !g_gameData->CanEverChangeDirectionInstantly)
        return;
    Entity* enemy = owner->GetTarget();
    // Facing the target comes first. Guards, statues and actors with dontMove skip it but can
    // still reach the second case, where a quest-held actor faces the closest player, provided
    // that player is interacting with it.
    if (!walking && enemy && !dontMove && !owner->IsGuard() && !owner->statue)
        EntityBase::TurnTowardsEntity(enemy, owner, false);
    else if (owner->heldByQuest && g_game)
        if (Player* player = g_game->GetClosestPlayer(owner->position, false);
            player && player->GetInteractionTarget() == owner)
            EntityBase::TurnTowardsEntity(player, owner, false);
}

void BehaviorIdle::OnEvent(int code, int argument)
{
    (void)argument;
    // The unreachable point is dropped before a new one is sought, so if the search fails too, the
    // next walk must pick again. The success event counts as arrival, like the distance check in
    // Think().
    if (code == SimpleEvent::PathFindingFailed && walking)
    {
        hasWanderPoint = false;
        PickWanderPoint();
    }
    else if (code == SimpleEvent::PathFindingSuccess)
        EndLeg();
}

void BehaviorIdle::OnNotice(Event* event)
{
    if (!event || !owner || owner->IsGuard() || !owner->archetype || !g_database)
        return;
    // The reads must follow the order in which TryIdleSound writes: a 32-bit 0, then the 32-bit
    // group id. Any other first value is a different notice and is ignored.
    if (event->parameters.ReadInt(32) != 0)
        return;
    const int group = event->parameters.ReadInt(32);
    // Testing the actor's own group first keeps one without a group from matching a null lookup.
    // The answer is not immediate: the flag only changes the chance used at the next sound roll.
    if (owner->archetype->IdleCallGroup && owner->archetype->IdleCallGroup == g_database->GetEntryById(group))
        answerCall = true;
}

// Leaves toPost and the wander point as they are, so the interrupted leg can be taken up again
// once the enemy no longer holds the actor.
void BehaviorIdle::Halt()
{
    if (!walking)
        return;
    owner->SetMoveDestination(owner->position);
    walking = false;
}

// Returns a reference to the live position, and Think() sends it again while walking, so a
// guardPosition changed during the way home is followed.
const WorldPos2& BehaviorIdle::LegGoal() const
{
    return toPost ? owner->guardPosition : wanderPoint;
}

void BehaviorIdle::Think()
{
    const Actor& a = *owner;
    const bool talkedTo = g_game && [&a] {
        const Player* player = g_game->GetClosestPlayer(a.position, false);
        return player && player->GetInteractionTarget() == &a;
    }();
    // Covenant defenders: guards, and the covenant's characters that follow nobody.
    const bool defends = a.IsGuard() || (a.IsNpc() && a.GetCovenant() && !a.GetLeader());
    // Guards have already dropped out by the second test, so the defends clause matters for
    // leaderless covenant characters: they stroll only with guard focus.
    if (dontMove || a.IsGuard() || a.heldByQuest || talkedTo || (defends && a.focus != Actor::kGuardFocus) ||
        TaskKeepsFromStrolling(a.covenantTask))
        return;
    Entity* enemy = a.GetTarget();
    // This flag needs mutual targeting, so an actor whose enemy is busy with someone else may go
    // on walking. The next flag halts it for any enemy.
    if (enemy && dontRunWhenTargeted && enemy->GetTarget() == owner)
    {
        Halt();
        return;
    }
    if (dontRunWhenHaveEnemy && enemy)
    {
        Halt();
        return;
    }
    if (walking)
    {
        if (WorldPos2::InRange(owner->position, LegGoal(), kArrivalDistance))
            EndLeg();
        owner->SetMoveDestination(LegGoal());
        return;
    }
    if (!stillTimer.IsExpired())
        return;
    walking = true;
    // Most actors keep one point and go back and forth between it and the post. Zombies draw a new
    // one whenever a walk begins; if that draw fails, their old point still serves.
    if (!hasWanderPoint || owner->IsZombie())
        PickWanderPoint();
    if (hasWanderPoint)
        owner->SetMoveDestination(LegGoal());
    else
        walking = false;
}

bool BehaviorIdle::PickWanderPoint()
{
    // Normalizing puts the point on a circle: draws of 0.3 and -0.4 become (0.6, -0.8), which with
    // a patrolRange of 10 gives an offset of (6, -8).
    Vec2 direction(g_random ? g_random->Lerp(-1.0f, 1.0f) : 0.0f, g_random ? g_random->Lerp(-1.0f, 1.0f) : 0.0f);
    direction.Normalize();
    // A cell of -1 means there is no post. Measuring from the post keeps repeated strolls from
    // drifting away, whereas without one each new point is measured from where the actor stands.
    WorldPos2 point = owner->guardPosition.cell != -1 ? owner->guardPosition : owner->position;
    point.AddVector(direction * patrolRange);
    if (g_gameData && g_gameData->UseCollision)
        point.Normalize();
    // On failure wanderPoint and hasWanderPoint stay untouched. Without path finding the point is
    // accepted unchecked.
    if (g_gameData && g_gameData->UsePathfinding && g_pathFinder &&
        !g_pathFinder->FindPath(owner->position, owner, point, nullptr, owner->collisionMask, nullptr, nullptr))
        return false;
    wanderPoint = point;
    hasWanderPoint = true;
    return true;
}

void BehaviorIdle::EndLeg()
{
    walking = false;
    stillTimer.Start();
    // Legs alternate between outwards and homewards, and the rest started above must run out
    // before Think() begins the next walk.
    toPost = !toPost;
    owner->PlayIdleAnimation(true);
}

// Uses up answerCall, so call it once per roll. A guard of rarity 3 with a chance of 0.2 after the
// world modifiers gets 0.2 * 0.5 * 1.25 = 0.125.
float BehaviorIdle::IdleSoundChance()
{
    float chance = answerCall ? idleSoundAnswerChance : idleSoundChance;
    answerCall = false;
    if (g_game)
        chance = g_game->ApplyWorldModifiers(owner->position.cell, chance, kIdleSoundModifier);
    if (owner->IsGuard())
        chance *= 0.5f;
    if (owner->rarity >= 5)
        chance *= 1.5f;
    else if (owner->rarity >= 3)
        chance *= 1.25f;
    else if (owner->rarity >= 1)
        chance *= 1.1f;
    return chance;
}

void BehaviorIdle::TryIdleSound()
{
    if (!soundTimer.IsExpired())
        return;
    // Restarted before the roll, so a failed roll also costs a full interval.
    soundTimer.Start();
    const float chance = IdleSoundChance();
    if (chance <= 0.0f || !(g_random && chance > g_random->Float()))
        return;
    if (!owner->IsPlayerWithin(maxSoundDistance) || owner->IsDeletePending() || !owner->CanAnimate())
        return;
    owner->PlaySound(idleSound, maxSoundDistance, minSoundDistance);
    // The sound plays even if the animation is refused; the flag is set only for an animation that
    // began, since Update() waits for its end.
    if (owner->PlayAnimation(idleSoundAnimation, kSoundAnimationPriority, EntityBase::kLoopStop, false))
        playingSoundAnimation = true;
    DatabaseEntry* group = owner->archetype ? owner->archetype->IdleCallGroup : nullptr;
    if (!group || !g_game)
        return;
    // Group members that receive this roll with idleSoundAnswerChance at their next attempt, and
    // an answer that succeeds sends a call of its own.
    if (Event* call = Game::NewEvent("PassToBehavior"))
    {
        call->parameters.WriteInt(0, 32);
        call->parameters.WriteInt(group->Id(), 32);
        g_game->SendEventToEntitiesInRange(call, owner, idleDistance, kIdleCallFilter);
    }
}

// ---------------------------------------------------------------------------------------------------
// Pray.

BehaviorPray::BehaviorPray() : TunedBehavior(ActorBehavior::Pray)
{
    timers.push_back(&prayTimer);
}

void BehaviorPray::ApplyTuning()
{
    prayTimer.min = tuning.Number("MinPrayTime");
    prayTimer.max = tuning.Number("MaxPrayTime");
    // A new actor's first prayer waits one cooldown. Its length is drawn when the actor first wants to
    // pray, so that making one that never does (no prayer skill) takes no draw; till then the timer
    // counts the time waited.
    prayTimer.armed = true;
    // Starting at the maximum lets CanStart() work out the time waited as duration minus
    // remaining.
    prayTimer.duration = prayTimer.remaining = prayTimer.max;
    firstWaitDrawn = false;
}

bool BehaviorPray::CanStart()
{
    // These tests come before the draw below, so an actor with full power or no prayer skill takes
    // no random number.
    if (!owner || owner->GetStat(CharacterStat::Power) >= owner->GetStat(CharacterStat::MaxPower) ||
        !owner->skills || !owner->skills->FindSkillByName(kSkillName))
        return false;
    if (!firstWaitDrawn)
    {
        // The time already waited is credited to the drawn length. With a maximum of 30 and 18
        // remaining, 12 have passed: a draw of 20 leaves 8, and a draw of 10 is clamped to 0, so
        // prayer can begin at once.
        const float waited = prayTimer.duration - prayTimer.remaining;
        prayTimer.Start();
        prayTimer.remaining = std::max(prayTimer.remaining - waited, 0.0f);
        firstWaitDrawn = true;
    }
    return prayTimer.IsExpired();
}

bool BehaviorPray::ShouldContinue()
{
    return owner && owner->GetTarget() &&
           owner->GetStat(CharacterStat::Power) < owner->GetStat(CharacterStat::MaxPower);
}

void BehaviorPray::Start()
{
    if (owner && owner->skills)
        owner->UseOwnSkill(owner->skills->FindSkillByName(kSkillName), nullptr);
}

void BehaviorPray::Stop()
{
    // The cooldown runs from the end of a prayer, not from its beginning.
    prayTimer.Start();
}

// ---------------------------------------------------------------------------------------------------
// LifestoneRegen.

Entity* BehaviorLifestoneRegen::FindLifestone() const
{
    // Looked up on each call instead of being stored, so a change of covenant or stone shows at
    // once; null means no covenant or no stone.
    const Covenant* covenant = owner ? owner->GetCovenant() : nullptr;
    return covenant ? covenant->lifestone.GetAs<Entity>() : nullptr;
}

bool BehaviorLifestoneRegen::CanStart()
{
    const Entity* stone = FindLifestone();
    // The distance limits only the start. ShouldContinue() does not repeat it, so an actor already
    // on its way is not turned back by it.
    if (!stone || EntityBase::DistanceTo(stone, owner, false) > maxDistance)
        return false;
    return ShouldContinue();
}

bool BehaviorLifestoneRegen::ShouldContinue()
{
    if (!owner)
        return false;
    if (owner->GetHealth() < owner->GetMaxHealth())
        return true;
    // Missing health is reason enough for anyone; missing power counts only for a class that can
    // regenerate it.
    const CharacterClass* c = owner->GetCharacterClass();
    return c && c->CanRegenPower &&
           owner->GetStat(CharacterStat::Power) < owner->GetStat(CharacterStat::MaxPower);
}

void BehaviorLifestoneRegen::Update(float dt)
{
    (void)dt;
    Entity* stone = FindLifestone();
    if (!stone)
        return;
    owner->MoveToEntity(stone);
    // The move order is repeated on each update, but using_ limits TryUse to one call per run,
    // made once the actor is closer than kUseDistance.
    if (!using_ && EntityBase::DistanceTo(stone, owner, false) < kUseDistance)
    {
        stone->TryUse(owner);
        using_ = true;
    }
}

void BehaviorLifestoneRegen::Stop()
{
    if (Entity* stone = FindLifestone())
        stone->Toggle(owner);
    using_ = false;
}

bool BehaviorLifestoneRegen::IsUsing(const Entity* object) const
{
    // Compares with the covenant's stone and not with using_, so it is already true on the way
    // there.
    return object && object == FindLifestone();
}
