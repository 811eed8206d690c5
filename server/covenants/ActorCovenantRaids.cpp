// An AI covenant's raids on other covenants' homes: when one starts, the party and its gate, when it
// stops, who raids and defends, and the damage booked against each attacking covenant.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Gate.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int kReasonWorld = 9;
constexpr float kStopRaidThreshold = 0.01f; // the stop sum at or below which a raid ends
constexpr float kMostHatedMargin = 1.1f;
constexpr int kMinRaidSlots = 2; // a hero alone, or nobody, makes no raid party

bool Hostile(int state)
{
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

float Draw(float low, float high)
{
    return low + (high - low) * (g_random ? g_random->Float(0) : 0.5f);
}

// The multiplier of an agreement by its kind: alliance, pact, non-aggression, else the trade route.
float ByAgreement(int state, float alliance, float pact, float nonAggression, float trade)
{
    if (state == CovenantTreaty::Alliance)
        return alliance;
    if (state == CovenantTreaty::MutualProtectionPact)
        return pact;
    if (state == CovenantTreaty::NonAggressionPact)
        return nonAggression;
    return trade;
}

bool IsHunting(const Covenant* c)
{
    const auto* p = dynamic_cast<const PlayerCovenant*>(c);
    return p && (p->IsOnHuntingExpedition() || p->IsOnForagingExpedition());
}

float Seconds(const GameTime& since)
{
    return g_game ? GameTime::Subtract(since, g_game->elapsed).ToSeconds() : 0.0f;
}
} // namespace

bool ActorCovenant::ShouldStartRaid(int i, bool forced, float factor) const
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game && i >= 0 && i < g_game->GetCovenantCount() ? g_game->GetCovenantAt(i) : nullptr;
    if (!d || !target || target == this || target->eliminated || raidTarget >= 0 || !d->CanRaid ||
        (target->IsPlayerCovenant() && g_game->fakeGame) || GetMemberSlotCount() < kMinRaidSlots)
        return false;
    float f = GetWarDesire(target) / 100.0f * d->RaidChanceMultBadRelations + 1.0f;
    if (f <= 0.0f)
        return false;
    if (factor > 0.0f)
        f *= factor;
    if (!forced && d->SlowStartTime > 0.0f)
    {
        const float s = g_game->elapsed.ToSeconds();
        if (s < d->SlowStartTime)
            f *= s / d->SlowStartTime;
    }
    const int count = g_game->GetCovenantCount();
    for (int k = 0; k < count; ++k)
    {
        const Covenant* c = g_game->GetCovenantAt(k);
        if (k != i && k != index && c && IsKnownCovenant(k) && HasAgreementWith(k) && target->IsKnownCovenant(k) &&
            Hostile(target->GetRelationState(k)))
        {
            f *= d->RaidChanceMultEnemyOfAlly;
            break;
        }
    }
    if (const int j = target->raidTarget; j >= 0)
    {
        f *= d->RaidChanceMultEnemyRaiding;
        if (IsKnownCovenant(j) && HasAgreementWith(j))
            f *= ByAgreement(GetRelationState(j), d->RaidChanceMultEnemyRaidingFriendAlliance,
                             d->RaidChanceMultEnemyRaidingFriendMutualProtectionPact,
                             d->RaidChanceMultEnemyRaidingFriendNonAggressionPact,
                             d->RaidChanceMultEnemyRaidingFriendTrade);
    }
    if (IsHunting(target))
        f *= d->RaidChanceMultEnemyHunting;
    if (target->IsBeingRaided())
    {
        if (g_game->fakeGame)
            return false;
        f *= d->RaidChanceMultEnemyBeingRaided;
        for (int k = 0; k < count; ++k)
        {
            const Covenant* c = g_game->GetCovenantAt(k);
            if (c && k != index && !c->eliminated && c->raidTarget == i && IsKnownCovenant(k) && HasAgreementWith(k))
                f *= ByAgreement(GetRelationState(k), d->RaidChanceMultEnemyBeingRaidedByFriendAlliance,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact,
                                 d->RaidChanceMultEnemyBeingRaidedByFriendTrade);
        }
    }
    if (IsBeingRaided())
        f *= d->RaidChanceMultBeingRaided;
    if (lastRaidEnd.ToSeconds() > 0.0f && Seconds(lastRaidEnd) < d->MinimumTimeBetweenRaids.ToSeconds())
        f *= d->RaidChanceMultRaidedLately;
    const float r = GetLifestoneRatio();
    if (r < d->LifeStoneDangerLevel)
        f *= d->RaidChanceMultLifeStoneDanger;
    else if (r < d->LifeStoneThreatenedLevel)
        f *= d->RaidChanceMultLifeStoneThreatened;
    else if (r < d->LifeStoneDamagedLevel)
        f *= d->RaidChanceMultLifeStoneDamaged;
    return f >= 1.0f;
}

void ActorCovenant::StartRaid(int i, bool keepGatePosition)
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game ? g_game->GetCovenantAt(i) : nullptr;
    if (!target || target == this || target->eliminated)
        return;
    EndSharedAdventure(this);
    raidTarget = i;
    raidStart = g_game->elapsed;
    if (!keepGatePosition || raidRallyPoint.cell < 0)
        raidRallyPoint = target->GetRaidGatePosition(d && d->CanSpawnRaidGateInsideWalls);
    if (Entity* old = raidGate.GetAs<Entity>())
        g_game->PostDelete(old, 0.0f);
    raidGate = nullptr;
    if (DatabaseEntry* entry = g_database ? g_database->FindEntry("ObjectRaidGate") : nullptr;
        entry && raidRallyPoint.cell >= 0)
    {
        auto* gate = new Gate;
        gate->SetEntry(entry);
        gate->SetPosition(raidRallyPoint);
        gate->type = GateType::Player;
        gate->covenantIndex = index;
        if (g_game->AddEntity(gate, 0, false) < 0)
            delete gate;
        else
            raidGate = gate;
    }
    if (!raidGate.Get())
    {
        EndRaid();
        return;
    }
    g_game->StartRaid(index, i, keepGatePosition);
    WithdrawPendingOffer(g_game->GetCovenantAt(i), false);
    EndOuting();

    // The party: the hero and up to half the other places, each joining the hero.
    Recruit* hero = GetHeroRecord();
    const int places = int(recruitSlots.size());
    const int n = std::min((places - 1) / 2, d ? d->MaxRaidGroupSize : 0);
    for (Recruit* record : recruitSlots)
        if (record)
            record->away = false;
    if (hero)
    {
        hero->away = true;
        if (Actor* leader = hero->GetActor())
            Sentient::DetachAllFollowers(leader);
    }
    for (int k = 0; k < n; ++k)
    {
        std::vector<Recruit*> free;
        for (Recruit* record : recruitSlots)
            if (record && !record->away)
                free.push_back(record);
        if (free.empty())
            break; // no free record left
        const float u = g_random ? g_random->Float(0) : 0.0f;
        Recruit* pick = free[std::min(free.size() - 1, std::size_t(u * float(free.size())))];
        pick->away = true;
        Actor* member = pick->GetActor();
        Actor* leader = hero ? hero->GetActor() : nullptr;
        if (member && leader && member != leader)
            Sentient::AttachFollower(member, leader, d ? d->MaxRaidGroupSize : 0, false);
    }
    Entity* stone = target->lifestone.GetAs<Entity>();
    for (Recruit* record : recruitSlots)
    {
        Actor* member = record && record->away ? record->GetActor() : nullptr;
        if (!member)
            continue; // a record without an entity stays a record
        if (stone)
            member->AddToHateList(stone);
        WorldPos2 spot = raidRallyPoint;
        WorldPos2 found;
        if (g_game->FindValidPosition(raidRallyPoint, kRaidGateRings, found, member, false, false, false,
                                      kFreeCellMask))
            spot = found;
        member->Relocate(spot, true);
        member->RecalculateStats(false);
    }
}

void ActorCovenant::EndRaid()
{
    ResolveSharedRaid(raidTreatyPartner);
    if (g_game)
    {
        if (raidTarget >= 0)
            g_game->StopRaid(index, raidTarget);
        raidTarget = -1;
        lastRaidEnd = g_game->elapsed;
        if (Entity* gate = raidGate.GetAs<Entity>())
            g_game->PostDelete(gate, 0.0f);
    }
    raidGate = nullptr;
    for (Recruit* record : recruitSlots)
    {
        if (!record || !record->away)
            continue;
        record->away = false;
        if (Actor* member = record->GetActor())
        {
            member->Relocate(GetHomePosition(member), true);
            member->ClearHateList();
            member->RecalculateStats(false);
        }
    }
    activity = 4;
}

bool ActorCovenant::ShouldStopRaid()
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game ? g_game->GetCovenantAt(raidTarget) : nullptr;
    if (eliminated || !d || !target || target->eliminated || GetMemberSlotCount() < kMinRaidSlots)
        return true;
    if (!stopRaidTimer.armed)
    {
        stopRaidTimer.Start();
        return false;
    }
    if (stopRaidTimer.remaining > 0.0f)
        return false;
    stopRaidTimer.Start();
    if (!Hostile(GetRelationState(raidTarget)))
        return true;
    if (IsBeingRaided())
    {
        bool anyoneHome = false;
        for (const Recruit* record : recruitSlots)
            if (const Actor* a = record ? record->GetActor() : nullptr; a && a->position.cell == homePosition.cell)
                anyoneHome = true;
        if (!anyoneHome)
            return true;
    }
    float q = 1.0f;
    const float r = GetLifestoneRatio();
    if (r < d->LifeStoneDangerLevel)
        q += d->StopRaidChanceChangeLifeStoneDanger;
    else if (r < d->LifeStoneThreatenedLevel)
        q += d->StopRaidChanceChangeLifeStoneThreatened;
    else if (r < d->LifeStoneDamagedLevel)
        q += d->StopRaidChanceChangeLifeStoneDamaged;
    const float diff = r - target->GetLifestoneRatio();
    if (diff > d->WinningRaidWellLifeStoneDifference)
        q += d->StopRaidChanceChangeWinningRaidWell;
    else if (diff > d->WinningRaidLifeStoneDifference)
        q += d->StopRaidChanceChangeWinningRaid;
    if (diff < -d->WinningRaidWellLifeStoneDifference)
        q += d->StopRaidChanceChangeLosingRaidBadly;
    else if (diff < -d->WinningRaidLifeStoneDifference)
        q += d->StopRaidChanceChangeLosingRaid;
    for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        if (const Covenant* c = g_game->GetCovenantAt(k);
            c && k != raidTarget && k != index && !c->eliminated && c->raidTarget == index)
        {
            q += d->StopRaidChanceChangeBeingRaided;
            break;
        }
    const float e = Seconds(raidStart);
    if (e > d->ReallyLongRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeReallyLongRaid;
    else if (e > d->LongRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeLongRaid;
    else if (e > d->MediumRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeMediumRaid;
    return q <= kStopRaidThreshold;
}

void ActorCovenant::RequestRaid(Covenant* ally, Covenant* target)
{
    if (!ally || !target || raidTarget >= 0)
        return;
    ResolveSharedRaid(raidTreatyPartner);
    const int t = target->index;
    while (!ShouldStartRaid(t, true, 0.0f) && GetRelation(t) > 0.0f)
        SetRelation(t, GetRelation(t) - 1.0f);
    raidTreatyPartner = ally->index;
    const auto* victim = dynamic_cast<const ActorCovenant*>(target);
    raidTreatyDamageSelf = victim ? victim->GetDamageTaken(this) : 0.0f;
    raidTreatyDamagePartner = victim ? victim->GetDamageTaken(ally) : 0.0f;
    StartRaid(t, false);
}

void ActorCovenant::OnRaidStarted(int raider)
{
    if (const CovenantDefinition* d = GetDefinition())
        ChangeRelation(raider, Draw(d->RelationChangeMinRaidStart, d->RelationChangeMaxRaidStart), false,
                       nullptr, kReasonWorld);
    if (g_game)
        WithdrawPendingOffer(g_game->GetCovenantAt(raider), false);
}

bool ActorCovenant::IsRaidingMember(const Entity* entity) const
{
    if (raidTarget < 0 || GetRelationState(raidTarget) != CovenantTreaty::Raid)
        return false;
    const Recruit* record = GetMemberSlotRecord(entity);
    return record && record->away;
}

bool ActorCovenant::IsDefendingMember(const Entity* entity) const
{
    const Recruit* record = IsBeingRaided() ? GetMemberSlotRecord(entity) : nullptr;
    return record && !record->away;
}

void ActorCovenant::CountRaiders(int& alive, int& dead) const
{
    alive = dead = 0;
    if (raidTarget < 0 || GetRelationState(raidTarget) != CovenantTreaty::Raid)
        return;
    for (const Recruit* record : recruitSlots)
    {
        if (!record || !record->away)
            continue;
        const Actor* a = record->GetActor();
        ++(a && a->maxHealth > 0 && a->health > 0 ? alive : dead);
    }
}

void ActorCovenant::OnMemberDamaged(Entity* victim, Entity* attacker, float amount, bool flag)
{
    if (victim && attacker && victim->GetCovenant() == this)
    {
        const Covenant* by = attacker->GetCovenant();
        if (by && by->index >= 0 && by->index < kMaxCovenants)
            perCovenant[std::size_t(by->index)].damageTaken += amount;
        else if (!by)
            monsterDamage += amount;
    }
    Covenant::OnMemberDamaged(victim, attacker, amount, flag);
}

float ActorCovenant::GetDamageTaken(const Covenant* covenant) const
{
    if (!covenant)
        return monsterDamage;
    return covenant->index >= 0 && covenant->index < kMaxCovenants ? perCovenant[std::size_t(covenant->index)].damageTaken
                                                                   : 0.0f;
}

namespace
{
float WeightedDamage(const ActorCovenant& self, const Covenant* c)
{
    float v = self.GetDamageTaken(c);
    if (c->raidTarget == self.index)
        if (const CovenantDefinition* d = c->GetDefinition())
            v *= d->DestroyBonusIfRaiding;
    return v;
}
} // namespace

Covenant* ActorCovenant::GetMostHated() const
{
    Covenant* best = nullptr;
    float bestValue = 0.0f;
    for (int k = 0; g_game && k < g_game->GetCovenantCount() && k < kMaxCovenants; ++k)
    {
        Covenant* c = g_game->GetCovenantAt(k);
        if (!c || c == this || c->eliminated)
            continue;
        const float v = WeightedDamage(*this, c);
        if (!best || v > bestValue)
        {
            best = c;
            bestValue = v;
        }
    }
    return best && GetDamageTaken(best) > monsterDamage ? best : nullptr;
}

void ActorCovenant::MarkMostHated(Covenant* covenant)
{
    if (!covenant || covenant->index < 0 || covenant->index >= kMaxCovenants)
        return;
    float m = 0.0f;
    for (int k = 0; g_game && k < g_game->GetCovenantCount() && k < kMaxCovenants; ++k)
        if (const Covenant* c = g_game->GetCovenantAt(k); c && !c->eliminated)
            m = std::max(m, WeightedDamage(*this, c));
    perCovenant[std::size_t(covenant->index)].damageTaken = kMostHatedMargin * m + 1.0f;
}

void ActorCovenant::ResolveSharedRaid(int partner)
{
    const int own = raidTreatyPartner;
    raidTreatyPartner = -1;
    const CovenantDefinition* d = GetDefinition();
    if (own < 0 || own != partner || !d || !g_game)
        return;
    const auto* target = dynamic_cast<const ActorCovenant*>(g_game->GetCovenantAt(raidTarget));
    Covenant* p = g_game->GetCovenantAt(partner);
    const float h = float(GetMaxHealth());
    if (!target || !p || h <= 0.0f)
        return;
    const float a = target->GetDamageTaken(this) - raidTreatyDamageSelf;
    const float b = target->GetDamageTaken(p) - raidTreatyDamagePartner;
    // The whole battle's damage measured against the lifestone.
    if ((a + b) / h <= d->SharedRaidMinTotalDamagePercent)
        return;
    const bool success = (b > 0.0f && b > a) || (a > 0.0f && b / a >= d->SharedRaidMinDamagePercent);
    const float amount = success ? Draw(d->SharedRaidSuccessMinRelation, d->SharedRaidSuccessMaxRelation)
                                 : Draw(d->SharedRaidFailureMinRelation, d->SharedRaidFailureMaxRelation);
    ChangeRelation(partner, amount, success, nullptr, kReasonWorld);
    p->PrintRelationChange(this, amount,
                           success ? "$$RelationChangeRaidTreatySuccess$$" : "$$RelationChangeRaidTreatyFailure$$");
}
