// Three walking behaviours: Retreat runs from the target, ReturnHome walks back to the guard post in
// legs, FollowLeader keeps up with the leader or its formation.
#include "server/creatures/Behaviors.h"

#include "core/Event.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

namespace
{
bool IsLevelGenerated(int cell)
{
    return g_world && g_world->IsLevelGenerated(cell);
}

// The free spot nearest to p within the rings, else p on its grid point; p itself off the layout.
WorldPos2 FreeSpotNear(const WorldPos2& p, int rings, const Entity* mover, int mask)
{
    if (!g_game || !IsLevelGenerated(p.cell))
        return p;
    WorldPos2 out = p;
    g_game->FindValidPosition(p, rings, out, mover, false, false, true, mask);
    return out;
}

void SetSprinting(Actor* actor, bool on)
{
    if (actor->sprinting == on)
        return;
    actor->sprinting = on;
    actor->RecalculateStats(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Retreat.

BehaviorRetreat::BehaviorRetreat() : TunedBehavior(ActorBehavior::Retreat)
{
    timers.push_back(&retreatTimer);
}

void BehaviorRetreat::ApplyTuning()
{
    minRange = tuning.Number("MinRange");
    const float time = tuning.Number("RetreatTime");
    // RetreatTime sets the lower bound and kRetreatTimeSpread times it the upper; a time of 4 with
    // a spread of 1.5 would give 4 to 6.
    retreatTimer.min = time;
    retreatTimer.max = kRetreatTimeSpread * time;
    onHit = tuning.Flag("OnHit");
    whenHidden = tuning.Flag("WhenHidden");
    dontRunWhenTargeted = tuning.Flag("DontRunWhenTargeted");
    dontRunWhenHateEnemy = tuning.Flag("DontRunWhenHateEnemy");
    retreatDistance = tuning.Number("RetreatDistance");
    lowHealth = tuning.Number("LowHealth");
    useMorale = tuning.Flag("UseMorale");
    keepRetreating = tuning.Flag("KeepRetreating");
    sprint = tuning.Flag("Sprint");
    effect = tuning.Text("Effect");
    onlyIfRangedNpc = tuning.Flag("OnlyIfRangedNpc");
}

float BehaviorRetreat::HealthRatio() const
{
    // Without the casts the integer division would give 0 for a wounded owner; 30 of 120 gives
    // 0.25. An owner without a maximum counts as whole.
    return owner->maxHealth > 0 ? float(owner->health) / float(owner->maxHealth) : 1.0f;
}

// The order carries the priority. The vetoes come first; then broken morale starts a retreat even
// while retreatTimer runs; then the timer holds back the remaining reasons, which are closeness, a
// landed hit, hiding and low health.
bool BehaviorRetreat::CanStart()
{
    Entity* current = owner ? owner->GetTarget() : nullptr;
    if (!current)
        return false;
    if (dontRunWhenTargeted && current->GetTarget() == owner)
        return false;
    if (dontRunWhenHateEnemy)
        if (const HateEntry* entry = owner->FindHateEntry(current); entry && entry->hate > 0.0f)
            return false;
    if (onlyIfRangedNpc && !owner->HasWeaponKind17())
        return false;
    if (useMorale && owner->GetMorale() < 0.0f)
        return true;
    if (retreatTimer.armed && retreatTimer.remaining > 0.0f)
        return false;
    if (EntityBase::DistanceTo(current, owner, false) < minRange)
        return true;
    // A hit noted while the timer ran is still remembered here, since it is Stop that clears it.
    if (landedHit)
        return true;
    if (whenHidden && owner->IsHidden())
        return true;
    if (lowHealth <= 0.0f || owner->maxHealth <= 0)
        return false;
    // Strictly below: with LowHealth 0.25, an owner at 20 of 100 runs and one at 25 of 100 does
    // not.
    return HealthRatio() < lowHealth;
}

bool BehaviorRetreat::ShouldContinue()
{
    const Entity* current = owner ? owner->GetTarget() : nullptr;
    // The reasons that started the retreat are not asked again, so the owner runs on after leaving
    // minRange until done is set, the target is lost, or dontRunWhenTargeted applies.
    return current && !(dontRunWhenTargeted && current->GetTarget() == owner) && !done;
}

WorldPos2 BehaviorRetreat::PickRetreatPosition() const
{
    WorldPos2 p = owner->position;
    const Entity* current = owner->GetTarget();
    Vec2 away;
    if (!current)
        away = g_random ? g_random->Direction2(0) : Vec2(1.0f, 0.0f);
    else
    {
        // A target standing on the owner gives no direction: the turn below then picks none either,
        // and the owner keeps its spot rather than a position of no number.
        away = WorldPos2::Difference(current->position, owner->position);
        away.Normalize();
        // A draw of 0.5 runs straight away from the target; 0.75 turns by 0.75 * 180 - 90 = 45
        // degrees. For draws from 0 to 1 the turn stays within 90 degrees either way, so the
        // chosen direction does not point back at the target.
        away = Vec2::Rotate(away, g_random ? g_random->Float(0) * 180.0f - 90.0f : 0.0f);
    }
    p = WorldPos2::Offset(p, away * retreatDistance);
    return FreeSpotNear(p, kFreeCellRings, owner, kSolidMask);
}

void BehaviorRetreat::Start()
{
    owner->SetMoveDestination(PickRetreatPosition());
    if (sprint)
        SetSprinting(owner, true);
    if (!effect.empty() && g_game)
        g_game->SpawnEffect(effect, owner->position, kEffectSeconds, nullptr);
    if (useMorale && owner->GetMorale() < 0.0f && owner->IsNpc())
        RanAway();
}

void BehaviorRetreat::RanAway()
{
    const bool male = owner->archetype && owner->archetype->Male;
    owner->PlaySound(male ? "Sounds/Quests/helpMale.snd" : "Sounds/Quests/helpFemale.snd", kHelpSoundRange, 0.0f);
    Covenant* covenant = owner->GetCovenant();
    if (!covenant || !g_game || !g_gameData || !g_game->IsPlayerCovenant(covenant))
        return;
    owner->AddInsanity(g_gameData->InsanityChangeRanAway);
    g_game->SendNpcMessage(false, "RanAway", "", 0, nullptr, covenant, owner, nullptr);
    if (g_game->IsPlayerCovenant(covenant) && !g_gameData->SendOnlyChatMessages)
        if (auto* player = covenant->leader.GetAs<Player>())
        {
            // The name may be a player's own text: it is made safe before it enters the quoted field.
            std::string text;
            MakeTextKey(text, "NpcRanAway", "%s", g_game->GetSentientTextName(owner, true, false, true).c_str());
            g_game->SendToPlayer(player, Game::FormatMsgLine(4, text, true, 0, -1, -1));
        }
    FactionSystem::SpreadRelationChangeToTownNpcs(owner, nullptr, g_gameData->RetreatOthersReputationChange,
                                                  kReputationSpreadRange, false);
}

void BehaviorRetreat::Stop()
{
    owner->StopMoving(false);
    // The pause runs from the end of a retreat, not from its start. Clearing landedHit below keeps
    // one hit from starting a second retreat later.
    retreatTimer.Start();
    landedHit = false;
    if (sprint)
        SetSprinting(owner, false);
}

void BehaviorRetreat::Update(float dt)
{
    (void)dt;
    if (!owner->moving)
        done = true;
}

void BehaviorRetreat::OnEvent(int code, int argument)
{
    (void)argument;
    if (code != SimpleEvent::PathFindingFailed && code != SimpleEvent::PathFindingSuccess)
        return;
    // With keepRetreating, a walk that ended or failed is followed by another while CanStart still
    // finds a reason; otherwise the retreat is over.
    if (keepRetreating && CanStart())
        owner->SetMoveDestination(PickRetreatPosition());
    else
        done = true;
}

void BehaviorRetreat::OnNotice(Event* event)
{
    if (onHit && event && event->name == "SuccessfulHit")
        landedHit = true;
}

// ---------------------------------------------------------------------------------------------------
// ReturnHome.

namespace
{
// A raider stays on the target's level until its covenant ends the raid, which brings it home.
bool IsOnRaid(const Actor* actor)
{
    const auto* covenant = dynamic_cast<const ActorCovenant*>(actor->GetCovenant());
    return covenant && covenant->IsRaidingMember(actor);
}
} // namespace

void BehaviorReturnHome::ApplyTuning()
{
    // A gap between the two distances stops the owner from setting out again right after it
    // arrives: with 10 and 2, an owner 6 away does not set out, but one already walking goes on to
    // within 2.
    startDistance = tuning.Number("StartDistance");
    endDistance = tuning.Number("EndDistance");
}

bool BehaviorReturnHome::CanStart()
{
    if (!owner || owner->GetLeaderFormation() || owner->covenantTask != 0 || owner->IsLedByPlayer() ||
        owner->IsCaptive())
        return false;
    // An actor without a post has nowhere to return to.
    if (owner->guardPosition.cell < 0 || IsOnRaid(owner))
        return false;
    if (WorldPos2::InRange(owner->position, home, startDistance))
        return false;
    // After a failed walk the owner does not try again from the same place; it must first get more
    // than kStopTolerance away. A cell of -1 means that no such place is noted.
    if (lastStopPosition.cell >= 0 && WorldPos2::InRange(owner->position, lastStopPosition, kStopTolerance))
        return false;
    if (owner->FindTalkingPlayer())
        return false;
    return !owner->CanAdventure(0);
}

bool BehaviorReturnHome::ShouldContinue()
{
    if (done || IsOnRaid(owner) || WorldPos2::InRange(owner->position, home, endDistance))
        return false;
    return !owner->FindTalkingPlayer();
}

void BehaviorReturnHome::Start()
{
    home = owner->guardPosition;
    lastStopPosition = WorldPos2(-1, 0.0f, 0.0f);
    replan = true;
}

void BehaviorReturnHome::Update(float dt)
{
    (void)dt;
    if (replan)
        MoveTowardHome();
}

// On home ground a far home is approached in legs. With a kLegLength of 10 and home 25 away, the
// goal lies 10 towards home, moved to a free spot nearby. A home within one leg is walked to
// directly, so the leg's end point does not overshoot it. Off home ground the goal is home itself.
void BehaviorReturnHome::MoveTowardHome()
{
    replan = false;
    WorldPos2 goal = home;
    if (owner->IsOnHomeGround() && !WorldPos2::InRange(owner->position, home, kLegLength))
    {
        Vec2 toward = WorldPos2::Difference(owner->position, home);
        toward.Normalize();
        goal = FreeSpotNear(WorldPos2::Offset(owner->position, toward * kLegLength), kLegFreeCellRings, owner, 0);
    }
    owner->SetMoveDestination(goal);
}

// A failed path on home ground is planned again from where the owner stands. Elsewhere it ends the
// behaviour, and either a teleport is left for Stop to carry out or the place is kept so that
// CanStart does not try from it again.
void BehaviorReturnHome::OnEvent(int code, int argument)
{
    (void)argument;
    if (code == SimpleEvent::PathFindingFailed)
    {
        if (!owner->IsOnHomeGround())
            done = true;
        if (!done)
            MoveTowardHome();
        else if (ShouldTeleportHome())
            teleportOnStop = true;
        else
            lastStopPosition = owner->position;
    }
    else if (code == SimpleEvent::PathFindingSuccess)
    {
        if (owner->IsOnHomeGround() && !WorldPos2::InRange(owner->position, home, endDistance))
            replan = true;
        else
            done = true;
    }
}

bool BehaviorReturnHome::ShouldTeleportHome() const
{
    // Defenders of a covenant may teleport however near a player is; everyone else needs the
    // closest player at kNoTeleportPlayerRange or more.
    if (owner->DefendsCovenant())
        return true;
    const float nearest = owner->DistanceToClosestPlayer();
    if (nearest < kNoTeleportPlayerRange)
        return false;
    // NPCs of this sort are decided here, so the archetype flags below are not asked for them.
    if (owner->IsNpc() && !owner->GetCovenant() && owner->GetNpcType() != 0)
        return !owner->IsCaptive();
    return owner->archetype && (owner->archetype->CanBeRescued || owner->archetype->CanReceiveDelivery);
}

void BehaviorReturnHome::Stop()
{
    if (teleportOnStop && !owner->FindTalkingPlayer())
    {
        teleportOnStop = false;
        WorldPos2 spot;
        // The walk is over: the move keeps the behaviours from hearing of a failed one.
        if (g_game && g_game->FindValidPosition(home, kTeleportSearchRings, spot, owner, false, false, false, 0))
            owner->Relocate(spot, true);
    }
    // Melee sets passive when it gives up a chase; the end of the walk home lifts it, even when
    // the walk was cut short.
    owner->passive = false;
    owner->StopMoving(false);
}

// ---------------------------------------------------------------------------------------------------
// FollowLeader.

void BehaviorFollowLeader::ApplyTuning()
{
    maxOptimalRange = tuning.Number("MaxOptimalRange");
    maxRange = tuning.Number("MaxRange");
}

bool BehaviorFollowLeader::Wants(bool starting) const
{
    const Sentient* leader = owner ? owner->GetLeader() : nullptr;
    if (!leader)
        return false;
    // While the covenant has a raid target, the leader is followed only on the level of the rally
    // point.
    if (const Covenant* covenant = owner->GetCovenant();
        covenant && covenant->raidTarget != -1 && leader->position.cell != covenant->raidRallyPoint.cell)
        return false;
    if (starting && owner->archetype && !owner->archetype->CanMove)
        return false;
    if (!owner->GetLeaderFormation())
    {
        const float d = EntityBase::DistanceTo(leader, owner, false);
        // MaxRange starts the following and MaxOptimalRange ends it. With 10 and 4, an owner 7
        // behind stays put if idle but keeps going if already following, until it is closer than
        // 4.
        return starting ? d > maxRange : d >= maxOptimalRange;
    }
    // In a formation distance to the leader plays no part: a leader that walks keeps the owner
    // following even when it is in place.
    return owner->IsOutOfFormation() || leader->IsAnimationPlaying("walk");
}

void BehaviorFollowLeader::Follow()
{
    if (owner->GetLeaderFormation())
        owner->SetMoveDestination(owner->GetFormationPosition());
    else if (Sentient* leader = owner->GetLeader())
        owner->MoveToEntity(leader);
}

void BehaviorFollowLeader::Start()
{
    Follow();
    SetSprinting(owner, true);
}

void BehaviorFollowLeader::Update(float dt)
{
    (void)dt;
    Follow();
}

void BehaviorFollowLeader::Stop()
{
    owner->StopMoving(false);
    SetSprinting(owner, false);
}
