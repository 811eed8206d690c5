// The actor's tick: activation by the distance to players, the sight scan into the hate list, the
// choice and step of the current behaviour, movement and visibility; the events the actor handles.
#include "server/creatures/Actor.h"

#include "server/covenants/Covenant.h"

#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Prefetch.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/creatures/BehaviorBase.h"
#include "server/entities/SkillList.h"
#include "server/game/SameLevelDistance.h"
#include "server/game/Weather.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Asks the cache for the actor's object and the lists its tick reads first (a hint only).
void PrefetchTickData(const Actor& a)
{
    // The whole object at once, and then the lists its tick walks first: the tick reads all of it,
    // and among thousands of actors its lines and lists would otherwise come one miss at a time.
    prefetch::Bytes(&a, sizeof(Actor));
    prefetch::Line(a.timers.data());
    prefetch::Line(a.statusEffects.data());
    prefetch::Line(a.behaviors.data());
    prefetch::Line(a.skills.get());
    prefetch::Bytes(a.stats.values.data(), a.stats.values.size() * sizeof(int));
}

constexpr uint32_t kFlagDead = 0x10u;
constexpr uint32_t kFlagStealthed = 0x1000u;
constexpr int kOrderActAsTold = 0; // the player order a member follows in place of its own plans
constexpr int kUsedObjectHate = 2; // the hate kind of an object turned on because a foe uses it
constexpr float kBusyExposureShare = 0.5f; // half the weather exposure on top, while using an object
constexpr float kHatedRelationMult = 1.25f; // a hated faction is watched for farther
constexpr float kFighterBayGoneDelay = 1.0f; // seconds a fighter outlives its bay
constexpr float kObjectInWayRange = 400.0f;  // how far a blocked monster looks for something to break

void OnEnemyHealed(Listener* listener, Event* event)
{
    auto* actor = static_cast<Actor*>(listener);
    auto* healed = dynamic_cast<Entity*>(event->ReadObjectRef());
    auto* healer = dynamic_cast<Entity*>(event->ReadObjectRef());
    const int amount = event->parameters.ReadInt(32);
    if (healed && healer && healer != healed && actor->IsHostile(healed))
        actor->AddHate(healer, (g_gameData ? g_gameData->HealHateMult : 0.0f) * float(amount), 2);
}

void OnEnemyBuffed(Listener* listener, Event* event)
{
    auto* actor = static_cast<Actor*>(listener);
    auto* buffed = dynamic_cast<Entity*>(event->ReadObjectRef());
    auto* buffer = dynamic_cast<Entity*>(event->ReadObjectRef());
    // The sender gives the buff's hate value.
    const int value = event->parameters.ReadInt(32);
    if (buffed && buffer && value > 0 && actor->IsHostile(buffed))
        actor->AddHate(buffer, float(value), 4);
}

void OnPassToBehavior(Listener* listener, Event* event)
{
    auto* actor = static_cast<Actor*>(listener);
    if (!actor->currentBehavior)
        return;
    event->parameters.position = 0;
    event->parameters.bitPosition = 0;
    actor->currentBehavior->OnNotice(event);
}

void OnHeardSound(Listener* listener, Event* event)
{
    auto* actor = static_cast<Actor*>(listener);
    auto* maker = dynamic_cast<Sentient*>(event->ReadObjectRef());
    if (!maker || actor->deaf || !actor->CanPerceive() || !actor->archetype)
        return;
    if (actor->hearingTimer.armed && actor->hearingTimer.remaining > 0.0f)
        return;
    Actor::RearmTimer(actor->hearingTimer, actor->archetype->SensesTime);
    if (actor->IsOfHatedFaction(maker) && !actor->IsHostile(maker))
        actor->AddToHateList(maker);
}
} // namespace

void Actor::BindEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    const std::pair<const char*, EventHandler> handlers[] = {{"EnemyHealed", OnEnemyHealed},
                                                             {"EnemyBuffed", OnEnemyBuffed},
                                                             {"PassToBehavior", OnPassToBehavior},
                                                             {"HeardSound", OnHeardSound},
                                                             {"SuccessfulKill", HandleSuccessfulKill},
                                                             {"EnemyKilled", HandleEnemyKilled}};
    for (const auto& [eventName, handler] : handlers)
        if (const Event* type = g_eventSystem->FindEvent(eventName))
            record->AddEventHandler(type, handler);
}

void Actor::RearmTimer(RandomTimer& timer, float seconds)
{
    timer.duration = timer.remaining = RandomVary(seconds, kTimerVariation);
    timer.armed = true;
}

void Actor::Update(float dt)
{
    PrefetchTickData(*this);
    // A covenant's board only holds its notices: it neither thinks nor senses nor wakes, so it draws
    // nothing from the play's stream (its timers and skills would every second).
    if (archetype && archetype->BulletinBoard)
        return Entity::Update(dt);
    Sentient::Update(dt);
    // A dead actor runs only its death sequence.
    if (IsDead())
    {
        UpdateDeath();
        return;
    }
    UpdateBuildStages(dt);
    if (Covenant* covenant = GetCovenant())
    {
        UpdateResources();
        if (activationTimer.armed && activationTimer.remaining <= 0.0f)
        {
            // The first duty that holds for this member is the whole of its tick.
            if (covenant->ShouldScrapShip(this))
                return covenant->ScrapShip(this);
            if (covenant->ShouldDestroyMember(this))
                return covenant->DestroyMember(this);
            if (covenant->IsOrphanStation(this))
                return covenant->RemoveOrphanStation(this);
            if (g_game && covenant->IsPlayerCovenant())
                orderedByPlayer = g_game->HasPlayerOrder(PlayerCast<const Player>(covenant->GetLeader()),
                                                         covenant, kOrderActAsTold, this);
            UpdateDailyHappiness();
            if (active)
                DoExpeditionDuties();
        }
    }
    UpdateActivation();
    if (!active)
        return;
    const bool sensed = UpdateSenses();
    SelectTarget(dt);
    if (!GetTarget() && sensed)
        AttackObjectInWay();
    // A foe busy at one of the world's objects may see the object turned on instead.
    if (Entity* foe = GetTarget(); foe && ShouldAttackObjectUser(foe))
        ForceTarget(foe->GetInteractionTarget(), kUsedObjectHate);
    UpdateKnowledge();
    skills->UpdateSkills(this);
    UpdateBehaviors(dt);
    if (!currentBehavior)
        return;
    if (g_world && g_world->IsLevelGenerated(position.cell))
        UpdateMovement();
    else if (g_world && entityId >= 0 && IsOnCovenantDuty())
        g_world->SetActorLevel(entityId, position.cell); // its level stays loaded for it
    UpdateFacing();
    PickIdleAnimation(false);
    UpdateOpacity();
    UpdateMorale(dt);
    UpdateHunger(dt);
    // A fighter whose bay is gone goes with it.
    if (archetype && archetype->ComesFromFighterBay && !HasFighterBay())
        ScheduleDelete(kFighterBayGoneDelay);
}

void Actor::AttackObjectInWay()
{
    // Only a monster that cannot reach an enemy it has seen breaks through what stands between.
    if (IsPet() || !archetype || !archetype->AttackObjectsInWay || !g_game || !HasUnreachableEnemy())
        return;
    Entity* object = g_game->FindNearestAttackableObject(position, kObjectInWayRange);
    if (object && (GetCovenantIndex() == -1 || object->GetCovenantIndex() != GetCovenantIndex()))
        AddToHateList(object);
}

void Actor::UpdateFacing()
{
    const int type = currentBehavior->GetType();
    const bool idleOrAsleep = type == ActorBehavior::Sleep || type == ActorBehavior::Idle;
    if (IsNpc() && archetype && archetype->GivesQuests && CanTurn() && idleOrAsleep)
        if (Player* player = FindTalkingPlayer())
        {
            // Quest givers face the player who talks to them.
            TurnTowardsEntity(player, this, false);
            return;
        }
    if (movedThisTick)
        return;
    if (DefendsCovenant() && !GetTarget() && idleOrAsleep)
        if (const Covenant* covenant = GetCovenant())
        {
            if (const Entity* gathering = covenant->lifestone.GetAs<Entity>())
                TurnTowardsEntity(gathering, this, true);
            return;
        }
    if (IsNpc() && position.cell == 0 && type == ActorBehavior::Idle && CanTurn() && g_gameData &&
        g_gameData->CanEverChangeDirectionInstantly)
    {
        const WorldPos2 townCentre = g_world ? g_world->townCenterPosition : WorldPos2(-1, 0.0f, 0.0f);
        const WorldPos2 point =
            g_game && g_game->gatheringPosition.cell == 0 ? g_game->gatheringPosition : townCentre;
        if (point.cell != -1)
            FaceTowards(point, false);
    }
}

float Actor::DistanceToClosestPlayer() const
{
    return g_game ? g_game->GetDistanceToClosestPlayer(position) : kNoPlayerDistance;
}

bool Actor::IsPlayerWithin(float distance) const
{
    const Player* player = g_game ? g_game->GetClosestPlayer(position, false) : nullptr;
    return player && WorldPos2::Distance(position, player->position) <= distance;
}

void Actor::UpdateActivation()
{
    if (!activationTimer.armed || activationTimer.remaining > 0.0f)
        return;
    const float d = DistanceToClosestPlayer();
    activationTimer.Start();
    // Far from every player the check runs half as often.
    if (d >= kNearPlayerDistance)
        activationTimer.duration = activationTimer.remaining = 2.0f * activationTimer.duration;

    const auto* targetActor = target.GetAs<Actor>();
    const auto* leaderActor = dynamic_cast<const Actor*>(GetLeader());
    const bool maySleep = MayGoIdle() && (!targetActor || targetActor->MayGoIdle()) &&
                          !(g_game && g_game->fakeGame) && !(leaderActor && leaderActor->active) &&
                          !Covenant::KeepsMemberAwake(this, GetCovenant()) && !IsLedByPlayer() &&
                          (!g_gameData || !g_gameData->TownAlwaysActive || position.cell != 0);
    if (!maySleep)
    {
        active = true;
        return;
    }
    const bool wasActive = active;
    if (active)
    {
        if ((!currentBehavior || currentBehavior->GetType() == ActorBehavior::Sleep) && d > idleDistance)
            active = false;
    }
    else if (d < idleDistance)
        active = true;
    if (active)
        return;
    if (g_game)
    {
        ScratchVector<Entity*> around; // a sleeper asks every few seconds: no heap list each time
        g_game->QueryEntitiesInRadius(position, idleDistance, false, false, around.Items());
        for (const Entity* e : around)
        {
            // Every player is on duty; of actors, those their covenant sends out.
            const bool onDuty = e->IsActor() ? e != this && static_cast<const Actor*>(e)->IsOnCovenantDuty()
                                             : PlayerCast<const Player>(e) != nullptr;
            if (onDuty)
            {
                active = true;
                return;
            }
        }
    }
    if (wasActive)
    {
        // A player got away: the monster says so, and may grow from it.
        if (HateListHasPlayer())
        {
            ChatToHatedPlayers("MonsterPlayerRan");
            if (g_game && g_gameData && g_random && g_random->Chance(g_gameData->PlayerRanFromMonsterUpgradeChance, 0))
                g_game->PromoteMonster(this, nullptr, false, false);
        }
        ClearHateList();
        UpdateOpacity();
    }
}

bool Actor::UpdateSenses()
{
    if (GetTarget() && CanMove() && !IsHidden())
        return false;
    if (IsPassive() || (!CanPerceive() && !gargoyle))
        return false;
    if (sensesTimer.armed && sensesTimer.remaining > 0.0f)
        return false;
    RearmTimer(sensesTimer, archetype ? archetype->SensesTime : 0.0f);
    SenseEnemies();
    GatherFollowers();
    return true;
}

float Actor::GetBaseAggressionRange() const
{
    // World modifiers and the covenant's home level join with those systems.
    return archetype ? archetype->BaseAggressionRange : 0.0f;
}

void Actor::SenseEnemies()
{
    if (!g_game || !archetype)
        return;
    ScratchVector<Entity*> around;
    g_game->QueryEntitiesInRadius(position, 2.0f * GetBaseAggressionRange(), false, false, around.Items());
    // The actor's own share of every range, once for the scan; taking an enemy into the hate list may
    // change it (its reactions can add effects), so it is worked out again after each.
    float ownMultiplier = GetOwnAggressionMultiplier();
    // What a personal fight reads of the actor, the same way: taken at the first other of a friendly
    // side, and again after a change.
    FightWill will;
    bool willTaken = false;
    const Covenant* guarded = IsGuard() ? GetCovenant() : nullptr;
    for (Entity* e : around)
    {
        if (e == this || e->GetMaxHealth() <= 0 || e->GetHealth() <= 0 || (e->flags & kFlagDead) ||
            (e->flags & (kFlagHidden | Actor::kFlagCaptive)))
            continue;
        // An actor's flag answers the cast for most of those around.
        const Sentient* sentient = e->IsActor() ? static_cast<const Actor*>(e) : SentientCast<const Sentient>(e);
        if (!sentient)
            continue;
        const Sentient* leader = sentient->GetLeader();
        if (leader && (leader->flags & kFlagDead))
            continue;
        // A friendly side still leaves room for a quarrel of one's own.
        if (!IsOfHatedFaction(leader ? leader : e))
        {
            if (!willTaken)
            {
                will = GetFightWill();
                willTaken = true;
            }
            if (!IsPersonalEnemy(e, will))
                continue;
        }
        // A guard keeps to its covenant's home level.
        if (guarded && e->position.cell != guarded->homePosition.cell)
            continue;
        const float range = GetAggressionRange(e, ownMultiplier);
        const float dist = SameLevelDistance(position, e->position);
        if (range < dist)
            continue;
        if (((e->flags & kFlagStealthed) || gargoyle) && !IsHidden())
        {
            const float chance = range > 0.0f ? archetype->EnemyStealthedAggressionChance *
                                                    (1.0f - std::max(dist, range / 2.0f) / range)
                                              : 0.0f;
            if (!g_random || !g_random->Chance(chance))
                continue;
        }
        if (!CanSee(e))
            continue;
        AddToHateList(e);
        ownMultiplier = GetOwnAggressionMultiplier();
        willTaken = false;
    }
}

float Actor::GetOwnAggressionMultiplier() const
{
    float m = 1.0f;
    ApplyValueModifiers(DynamicCharacterStat::AggressionMult, nullptr, nullptr, m);
    return m;
}

float Actor::GetAggressionRange(const Entity* enemy) const
{
    return enemy && archetype ? GetAggressionRange(enemy, GetOwnAggressionMultiplier()) : 0.0f;
}

float Actor::GetAggressionRange(const Entity* enemy, float ownMultiplier) const
{
    if (!enemy || !archetype)
        return 0.0f;
    const bool hidden = IsHidden();
    float base = 0.0f;
    if (!hidden)
        base = GetBaseAggressionRange();
    else if (PlayerCast<const Player>(enemy))
        base = archetype->BaseHidingAggressionRange;
    float f = 1.0f;
    if (GetCovenantIndex() == -1 || enemy->GetCovenantIndex() == -1)
    {
        if (GetCovenantIndex() == -1 && !hidden && !IsPet() && !IsSpecial() && GetOpacity() >= 1.0f)
        {
            const int diff = GetStat(CharacterStat::Level) - enemy->GetStat(CharacterStat::Level);
            if (diff != 0)
                f = std::clamp(1.0f + float(diff) / 10.0f, 0.25f, 2.0f);
        }
    }
    else
        f = 1.25f;
    if (IsZombie() && f < 1.0f)
        f = 1.0f;
    float r = ownMultiplier * f;
    if (!hidden)
    {
        if (enemy->flags & kFlagStealthed)
            r *= archetype->EnemyStealthedAggressionMultiplier;
        if (const Sentient* sentient =
                enemy->IsActor() ? static_cast<const Actor*>(enemy) : SentientCast<const Sentient>(enemy))
        {
            float escape = 1.0f;
            sentient->ApplyValueModifiers(DynamicCharacterStat::EscapeNotice, nullptr, nullptr, escape);
            r *= escape;
        }
    }
    r *= base;
    const Weather* weather = g_game ? g_game->weather : nullptr;
    // Busy using an object, the enemy stands out the more the open weather exposes it.
    if (const Event* use = g_eventSystem ? g_eventSystem->FindEvent("UseEntity") : nullptr;
        use && g_game && g_game->FindPendingEvent(use, enemy))
        r *= 1.0f + kBusyExposureShare * (weather ? weather->GetExposureFactor(enemy->position) : 1.0f);
    if (g_factionSystem && g_factionSystem->GetRelation(this, enemy) == 0)
        r *= kHatedRelationMult;
    if (weather)
        r *= weather->GetSightDistanceMult(position) * weather->GetSightDistanceMult(enemy->position);
    return r;
}

void Actor::GatherFollowers()
{
    if (!archetype || !g_game || archetype->Followers.empty() ||
        !Sentient::HasFollowerRoom(this, archetype->MaxFollowers, false))
        return;
    ScratchVector<Entity*> around;
    g_game->QueryEntitiesInRadius(position, archetype->FollowerRange, false, false, around.Items());
    for (Entity* e : around)
    {
        auto* follower = dynamic_cast<Actor*>(e);
        if (!follower || follower == this || !follower->archetype || follower->GetLeader())
            continue;
        const auto& list = archetype->Followers;
        const DatabaseEntry* entry = follower->monsterType ? follower->monsterType->Entry : nullptr;
        if (std::find(list.begin(), list.end(), follower->archetype->Entry) == list.end() &&
            std::find(list.begin(), list.end(), entry) == list.end())
            continue;
        if (!Sentient::CanFollow(follower, this, archetype->MaxFollowers, false))
            continue;
        Sentient::AttachFollower(follower, this, archetype->MaxFollowers, false);
        if (archetype->ClearFollowerEnemies)
            follower->ClearHateList();
        if (!archetype->FollowerStatusEffect.empty())
            follower->AddStatusEffectByName(archetype->FollowerStatusEffect, this, 1, 0);
        if (!Sentient::HasFollowerRoom(this, archetype->MaxFollowers, false))
            break;
    }
}

void Actor::TickBehaviorTimers(float dt)
{
    // The timer lists of all behaviours asked for before the first is ticked.
    prefetch::EachPart(behaviors, [](const BehaviorBase& b) { return b.timers.data(); });
    for (BehaviorBase* behavior : behaviors)
        if (behavior)
            RandomTimer::TickAll(behavior->timers, dt);
}

void Actor::UpdateBehaviors(float dt)
{
    TickBehaviorTimers(dt);
    ChooseBehavior();
    if (currentBehavior)
        currentBehavior->Update(dt);
}

void Actor::ChooseBehavior()
{
    if (currentBehavior && currentBehavior->IsUninterruptible())
        return;
    const BehaviorBase* dropped = nullptr;
    if (currentBehavior && !currentBehavior->ShouldContinue())
    {
        dropped = currentBehavior;
        currentBehavior->Stop();
        currentBehavior = nullptr;
    }
    BehaviorBase* selected = nullptr;
    for (BehaviorBase* behavior : behaviors)
    {
        if (!behavior)
            continue;
        // Entries after the current one are not asked.
        if (behavior == currentBehavior || (behavior != dropped && behavior->CanStart()))
        {
            selected = behavior;
            break;
        }
    }
    if (!selected || selected == currentBehavior)
        return;
    if (currentBehavior)
        currentBehavior->Stop();
    currentBehavior = selected;
    selected->done = false;
    selected->Start();
}

void Actor::SendBehaviorEvent(int code, int argument)
{
    Sentient::SendBehaviorEvent(code, argument);
    for (BehaviorBase* behavior : behaviors)
    {
        if (!behavior)
            continue;
        if (behavior == currentBehavior)
            behavior->OnEvent(code, argument);
        else
            behavior->OnEventInactive(code, argument);
    }
}

void Actor::SetPosition(const WorldPos2& p)
{
    const Vec2 d = WorldPos2::Difference(position, p);
    if (position.cell == p.cell && std::fabs(d.x) <= kSamePositionTolerance &&
        std::fabs(d.y) <= kSamePositionTolerance)
        return;
    SendBehaviorEvent(SimpleEvent::Move, 0);
    const WorldPos2 from = position;
    Sentient::SetPosition(p);
    if (g_game && entityId >= 0)
        g_game->MoveEntityInLevelIndex(this, from, position);
    if (!hasGuardPost)
        SetGuardPosition(position);
    // Members on duty now and then wake the world where they go, so that it lives around them too.
    if (IsOnCovenantDuty() && g_gameData && g_random &&
        g_random->Chance(g_gameData->AIActivatesWorldChance, 0))
    {
        if (g_world && entityId >= 0)
            g_world->SetActorLevel(entityId, position.cell);
        if (g_game)
            g_game->ExploreAround(position, false);
    }
}

void Actor::SetGuardPosition(const WorldPos2& p)
{
    if (hasGuardPost && guardPosition.cell != -1)
    {
        focus = 0;
        AddStatusEffectByName("StatusEffectNpcFocusNormal", this, 1, 0);
    }
    guardPosition = p;
    hasGuardPost = true;
    if (p.cell != -1)
    {
        focus = kGuardFocus;
        AddStatusEffectByName("StatusEffectNpcFocusGuard", this, 1, 0);
    }
}

bool Actor::ApplyEffectAtOwnLevel(DatabaseEntry* entry)
{
    if (!entry)
        return false;
    AddStatusEffect(entry, this, GetStat(CharacterStat::Level), 0);
    return true;
}

void Actor::UpdateOpacity()
{
    if (IsDead() || IsDeletePending() || !archetype)
        return;
    const MonsterArchetype& a = *archetype;
    float to = a.Alpha;
    if (a.InvisibleDistance > 0.0f)
    {
        if (!gargoyle && CanStayInvisible())
            to = 0.0f;
    }
    else if (a.AlphaWhenHidden < 1.0f && IsHidden())
        to = a.AlphaWhenHidden;
    if (to != opacity && !IsFading())
        FadeTo(to, 1.0f);
}

void Actor::DumpDebugInfo() const
{
    Entity::DumpInfo();
    if (currentBehavior)
        currentBehavior->PrintDebug();
    else
        LogPrint("Current behavior: None\n");
    if (focus != 0)
        LogPrint(FormatString("Focus: %d\n", focus));
    // One line a damage type, in the order of the resistance stats.
    static const char* const kResistLines[] = {"Physical resist: %d\n", "Fire resist: %d\n",
                                               "Cold resist: %d\n",     "Poison resist: %d\n",
                                               "Lightning resist: %d\n", "Magic resist: %d\n"};
    for (int i = 0; i < 6; ++i)
        LogPrint(FormatString(kResistLines[i], GetStat(CharacterStat::ResistancePhysical + i)));
}
