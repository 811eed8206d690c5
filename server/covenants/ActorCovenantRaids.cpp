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
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kReasonWorld = 9;
constexpr float kStopRaidThreshold = 0.01f; // the stop sum at or below which a raid ends
constexpr float kMostHatedMargin = 1.1f;
constexpr int kMinRaidSlots = 2; // a hero alone, or nobody, makes no raid party

// War and Raid both count, so a relation that moves between the two does not by itself end a raid
// in ShouldStopRaid.
bool Hostile(int state)
{
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

// A draw of 0 gives low and a draw of 1 gives high. Without a random generator the result is the
// midpoint: -10 and -4 give -7.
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
    // Every other state ends up here, hostile ones included, so callers test HasAgreementWith
    // first.
    return trade;
}

// The cast fails for null and for covenants that are not player covenants, so these never count as
// hunting.
bool IsHunting(const Covenant* c)
{
    const auto* p = dynamic_cast<const PlayerCovenant*>(c);
    return p && (p->IsOnHuntingExpedition() || p->IsOnForagingExpedition());
}

// The n-th spot of the square rings around a point, one cell apart: the point itself, then ring 1's
// eight cells, ring 2's sixteen and on.
WorldPos2 RaidSpotAround(const WorldPos2& centre, int n)
{
    // Finds the smallest ring whose full square, (2 x ring + 1) squared cells, still contains n.
    // For n = 10 the squares of 1 and 9 cells are too small and the one of 25 fits, so ring is 2.
    int ring = 0;
    while (n > 0 && n >= (2 * ring + 1) * (2 * ring + 1))
        ++ring;
    // The cells of all smaller rings come first in the numbering. For n = 10 that is 9, which
    // leaves k = 1, the second place on ring 2.
    const int inner = ring > 0 ? (2 * ring - 1) * (2 * ring - 1) : 0;
    const int k = n - inner; // place on the ring's edge, 0 .. 8 x ring - 1
    const int side = 2 * ring;
    int c = -ring, j = -ring;
    if (ring > 0)
    {
        // The ring is walked as four edges of side cells, each stopping one short of the corner
        // where the next begins, so no cell comes twice. With n = 10, side is 4, edge 0 and along
        // 1, which gives j = -1 and c = -2. Ring 0 has side 0 and must not reach this division.
        const int edge = k / side, along = k % side;
        if (edge == 0)
            j += along;
        else if (edge == 1)
            j = ring, c += along;
        else if (edge == 2)
            j = ring - along, c = ring;
        else
            c = ring - along;
    }
    const float step = g_gameData ? g_gameData->GridSize : 1.0f;
    WorldPos2 spot = centre;
    spot.x += step * float(j);
    spot.y += step * float(c);
    spot.Normalize();
    // A spot that normalises into another world cell is replaced by the centre, so several n can
    // yield the centre; FindRaidSpot skips those repeats.
    return spot.cell == centre.cell ? spot : centre;
}

// The age of a moment on the game clock. Without a game it is 0, so that moment counts as just
// now.
float Seconds(const GameTime& since)
{
    return g_game ? GameTime::Subtract(since, g_game->elapsed).ToSeconds() : 0.0f;
}
} // namespace

// Multiplies a chain of factors from the definition and the current situation and says yes when
// the product reaches 1; nothing here is random. The forced flag skips only the slow start, not
// the hard refusals, and the caller must still call StartRaid.
bool ActorCovenant::ShouldStartRaid(int i, bool forced, float factor) const
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game && i >= 0 && i < g_game->GetCovenantCount() ? g_game->GetCovenantAt(i) : nullptr;
    if (!d || !target || target == this || target->eliminated || raidTarget >= 0 || !d->CanRaid ||
        (target->IsPlayerCovenant() && g_game->fakeGame) || GetMemberSlotCount() < kMinRaidSlots)
        return false;
    // The last raid's target gets its breathing time; the others are only less likely for a while.
    if (i == lastRaidTargetIndex && RaidedLately())
        return false;
    // A war desire of 50 with a multiplier of 2 gives 50 / 100 x 2 + 1 = 2, and a desire of 0
    // gives exactly 1, just enough if nothing lowers it. A desire of -50 gives 0 and is refused
    // here, since no later positive factor could lift it.
    float f = GetWarDesire(target) / 100.0f * d->RaidChanceMultBadRelations + 1.0f;
    if (f <= 0.0f)
        return false;
    // Zero or less means no extra factor, not a chance of nothing; RequestRaid relies on this when
    // it passes 0.
    if (factor > 0.0f)
        f *= factor;
    if (!forced && d->SlowStartTime > 0.0f)
    {
        // Early in the game the product grows linearly with time: with a SlowStartTime of 600
        // seconds, a value of 2 at 150 seconds becomes 0.5 and fails.
        const float s = g_game->elapsed.ToSeconds();
        if (s < d->SlowStartTime)
            f *= s / d->SlowStartTime;
    }
    const int count = g_game->GetCovenantCount();
    // Looks for a third covenant that has an agreement with this one and is at war with or raiding
    // the target. The factor applies once, however many such friends there are.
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
    // A target that is out raiding gets one factor for that, and a second one by kind of agreement
    // when its victim is a friend of this covenant.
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
        // Unlike the loop above, this one does not stop at the first match: two friends already
        // raiding the target multiply the value twice.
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
    // The last target was already refused above while this holds, so here it weighs on raids
    // against others, or on a loaded world that no longer knows its last target.
    if (RaidedLately())
        f *= d->RaidChanceMultRaidedLately;
    // The bands are tested from the worst upwards and only the first match applies, so the levels
    // must rise from danger through threatened to damaged.
    const float r = GetLifestoneRatio();
    if (r < d->LifeStoneDangerLevel)
        f *= d->RaidChanceMultLifeStoneDanger;
    else if (r < d->LifeStoneThreatenedLevel)
        f *= d->RaidChanceMultLifeStoneThreatened;
    else if (r < d->LifeStoneDamagedLevel)
        f *= d->RaidChanceMultLifeStoneDamaged;
    return f >= 1.0f;
}

// Both the block on raiding the same target again and the lower chance for others rest on this.
// The check for an ended raid matters early on: without it, an untouched lastRaidEnd of 0 would
// look like a raid that had just finished.
bool ActorCovenant::RaidedLately() const
{
    const CovenantDefinition* d = GetDefinition();
    // A raid has ended when it left a target behind; a loaded world keeps only the end's time.
    const bool ended = lastRaidTargetIndex >= 0 || lastRaidEnd.ToSeconds() > 0.0f;
    return d && ended && Seconds(lastRaidEnd) < d->MinimumTimeBetweenRaids.ToSeconds();
}

// Sets the raid's state, places the gate, informs the game, then picks and moves the party.
// raidTarget is set before anything can fail, because EndRaid, which cleans up both failure cases,
// needs it to know which raid to stop.
void ActorCovenant::StartRaid(int i, bool keepGatePosition)
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game ? g_game->GetCovenantAt(i) : nullptr;
    if (!target || target == this || target->eliminated)
        return;
    EndSharedAdventure(this);
    raidTarget = i;
    raidStart = g_game->elapsed;
    // A kept rally point is used only if it lies in a valid cell; otherwise a new gate position is
    // asked of the target.
    if (!keepGatePosition || raidRallyPoint.cell < 0)
        raidRallyPoint = target->GetRaidGatePosition(d && d->CanSpawnRaidGateInsideWalls);
    // A gate still standing from before is removed first, so the covenant does not leave two
    // behind.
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
        // A negative result means the game did not take the gate, so it is still owned here and
        // must be deleted. Otherwise raidGate only refers to an entity that the game holds.
        if (g_game->AddEntity(gate, 0, false) < 0)
            delete gate;
        else
            raidGate = gate;
    }
    // No database entry, no valid rally point or a refused entity all end here. EndRaid then
    // records the target and the time, so this covenant waits before trying the same target again,
    // as after a fought raid.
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
    // The hero is not counted in n: with 9 places, (9 - 1) / 2 allows 4 companions and a party of
    // 5, unless MaxRaidGroupSize is lower. Without a definition nobody goes along.
    const int n = std::min((places - 1) / 2, d ? d->MaxRaidGroupSize : 0);
    // The away flag is what marks the party for the rest of the raid, so flags left from earlier
    // must be cleared before the new choice.
    for (Recruit* record : recruitSlots)
        if (record)
            record->away = false;
    if (hero)
    {
        hero->away = true;
        // The hero's old followers are let go first, so that only the members picked below follow
        // into the raid.
        if (Actor* leader = hero->GetActor())
            Sentient::DetachAllFollowers(leader);
    }
    for (int k = 0; k < n; ++k)
    {
        // The list is rebuilt for each pick because the previous pick has just been marked away;
        // this keeps a member from being chosen twice.
        std::vector<Recruit*> free;
        for (Recruit* record : recruitSlots)
            if (record && !record->away)
                free.push_back(record);
        if (free.empty())
            break; // no free record left
        const float u = g_random ? g_random->Float(0) : 0.0f;
        // With 5 free records a draw of 0.6 picks index 3. The clamp covers a draw of exactly 1,
        // which would otherwise index one past the end.
        Recruit* pick = free[std::min(free.size() - 1, std::size_t(u * float(free.size())))];
        pick->away = true;
        Actor* member = pick->GetActor();
        Actor* leader = hero ? hero->GetActor() : nullptr;
        if (member && leader && member != leader)
            Sentient::AttachFollower(member, leader, d ? d->MaxRaidGroupSize : 0, false);
    }
    Entity* stone = target->lifestone.GetAs<Entity>();
    std::vector<WorldPos2> taken;
    for (Recruit* record : recruitSlots)
    {
        Actor* member = record && record->away ? record->GetActor() : nullptr;
        if (!member)
            continue; // a record without an entity stays a record
        // Each raider on a free spot of its own by the gate; one without one after a wider search stays home.
        WorldPos2 spot;
        if (!FindRaidSpot(member, taken, spot))
        {
            // Clearing the flag takes the member out of the party for every later check, and
            // leaving its leader keeps it from following the raid from home.
            record->away = false;
            if (Sentient* leader = member->GetLeader(); leader && leader != member)
                Sentient::DetachFollower(member, leader);
            continue;
        }
        // The spot is remembered at once, since the search for the next raider must avoid it.
        member->Relocate(spot, true);
        taken.push_back(spot);
        // Hating the lifestone gives the raider its goal from the start; UpdateRaiders puts the
        // entry back if it gets lost.
        if (stone)
            member->AddToHateList(stone);
        member->RecalculateStats(false);
    }
    // A hero with no room by the gate leads no raid (else the next step would send it again and again).
    if (hero && hero->GetActor() && !hero->away)
        EndRaid();
}

// Takes the first free spot in ring order, so raiders gather as near the gate as they can. The
// output is written only on success; on false the caller must not use it.
bool ActorCovenant::FindRaidSpot(const Actor* member, const std::vector<WorldPos2>& taken, WorldPos2& spot) const
{
    if (!g_game || raidRallyPoint.cell < 0)
        return false;
    // A spot is free when nothing blocks it and no raider already stands within a cell of it: the
    // raiders placed before have not entered the collision grid yet.
    const float cell = g_gameData ? g_gameData->GridSize : 1.0f;
    const bool laidOut = g_world && g_world->IsLevelGenerated(raidRallyPoint.cell);
    // Neighbouring spots lie a full cell apart, so the half-cell limit refuses a spot already
    // taken but allows the one next to it.
    const auto free = [&](const WorldPos2& p) {
        for (const WorldPos2& t : taken)
            if (WorldPos2::Distance(p, t) < cell * 0.5f)
                return false;
        // A level not laid out yet has no collision to test; its own placement settles them later.
        return !laidOut || g_game->IsPositionFree(p, member, kFreeCellMask, false, nullptr);
    };
    // The gate's rings first, then one wider search.
    for (const int rings : {kRaidGateRings, kRaidGateRings * 2})
    {
        // Three rings, for instance, make 7 x 7 = 49 spots. The second pass begins at the gate
        // again and goes over the inner spots once more before reaching the new ones.
        const int spots = (2 * rings + 1) * (2 * rings + 1);
        for (int n = 0; n < spots; ++n)
        {
            const WorldPos2 p = RaidSpotAround(raidRallyPoint, n);
            // Spots outside the gate's world cell come back as the gate itself, which needs
            // testing only once, at n = 0.
            if ((n == 0 || !WorldPos2::Equals(p, raidRallyPoint)) && free(p))
            {
                spot = p;
                return true;
            }
        }
    }
    return false;
}

// Sends idle raiders on towards the target's lifestone. Those that are dead, moving, busy with a
// target or in another world cell are left alone, so calling this repeatedly does not interrupt a
// fight or a walk.
void ActorCovenant::UpdateRaiders()
{
    Covenant* target = g_game ? g_game->GetCovenantAt(raidTarget) : nullptr;
    Entity* stone = target ? target->lifestone.GetAs<Entity>() : nullptr;
    if (!stone || stone->health <= 0)
        return;
    for (Recruit* record : recruitSlots)
    {
        Actor* member = record && record->away ? record->GetActor() : nullptr;
        if (!member || member->IsDead() || member->moving || member->GetTarget() ||
            member->position.cell != stone->position.cell)
            continue;
        // The entry is looked up first so that repeated updates do not add to the hate each time.
        if (!member->FindHateEntry(stone))
            member->AddToHateList(stone);
        // The home's doors stand between the gate and the lifestone: they are broken on the way.
        for (const SafePointer& p : target->doors)
            if (Entity* door = p.GetAs<Entity>(); door && door->health > 0 && !member->FindHateEntry(door))
                member->AddToHateList(door);
        // The path finder sees only a window around the walker: a far lifestone is closed on in legs.
        const Vec2 d = WorldPos2::Difference(member->position, stone->position);
        const float far = d.Length();
        WorldPos2 goal = stone->position;
        // The difference is shortened to one leg in the same direction: at a distance of 40 with a
        // leg of 10 it is scaled by a quarter. Once the leg is walked the raider is idle again and
        // the next update sends it further.
        if (far > kRaidLegLength)
            goal = WorldPos2::Offset(member->position, d * (kRaidLegLength / far));
        member->SetMoveDestination(goal);
    }
}

// Settles the shared raid, tells the game, removes the gate and brings the party home. It also
// serves as the way out when StartRaid fails, so it has to cope with a missing gate and with
// members that never left.
void ActorCovenant::EndRaid()
{
    // This must come before raidTarget is cleared, because the settlement reads the target's
    // damage through it. It forgets the partner at once, so a nested call does not settle twice.
    ResolveSharedRaid(raidTreatyPartner);
    if (g_game)
    {
        if (const int target = raidTarget; target >= 0)
        {
            lastRaidTargetIndex = target; // before the game's own end of the raid, which comes back here
            g_game->StopRaid(index, target);
        }
        raidTarget = -1;
        lastRaidEnd = g_game->elapsed;
        if (Entity* gate = raidGate.GetAs<Entity>())
            g_game->PostDelete(gate, 0.0f);
    }
    raidGate = nullptr;
    for (Recruit* record : recruitSlots)
    {
        // Only the party is moved; members who stayed at home keep their place and their hate
        // lists.
        if (!record || !record->away)
            continue;
        record->away = false;
        if (Actor* member = record->GetActor())
        {
            member->Relocate(GetHomePosition(member), true);
            // Otherwise the entries for the enemy's lifestone and doors would stay with the member
            // at home.
            member->ClearHateList();
            member->RecalculateStats(false);
        }
    }
    activity = 4;
}

// Two stages: conditions that end the raid at once are tested on every call, the rest only when
// stopRaidTimer has run out. That second stage starts at 1, adds the definition's changes and
// stops the raid when the sum falls to kStopRaidThreshold or below.
bool ActorCovenant::ShouldStopRaid()
{
    const CovenantDefinition* d = GetDefinition();
    Covenant* target = g_game ? g_game->GetCovenantAt(raidTarget) : nullptr;
    if (eliminated || !d || !target || target->eliminated || GetMemberSlotCount() < kMinRaidSlots)
        return true;
    // The first call only arms the timer, so the situation is not weighed before one full interval
    // has passed.
    if (!stopRaidTimer.armed)
    {
        stopRaidTimer.Start();
        return false;
    }
    if (stopRaidTimer.remaining > 0.0f)
        return false;
    // Restarted before the tests, so that the next interval runs whichever way this one is
    // decided.
    stopRaidTimer.Start();
    // A treaty or truce made in the meantime ends the raid.
    if (!Hostile(GetRelationState(raidTarget)))
        return true;
    if (IsBeingRaided())
    {
        // While this covenant is itself raided, at least one member must be in the home's world
        // cell; if none is, the party is called back.
        bool anyoneHome = false;
        for (const Recruit* record : recruitSlots)
            if (const Actor* a = record ? record->GetActor() : nullptr; a && a->position.cell == homePosition.cell)
                anyoneHome = true;
        if (!anyoneHome)
            return true;
    }
    // Negative changes push towards stopping: -0.6 for a lifestone in danger and -0.5 for a long
    // raid leave -0.1, which ends it. Positive ones can outweigh them.
    float q = 1.0f;
    const float r = GetLifestoneRatio();
    if (r < d->LifeStoneDangerLevel)
        q += d->StopRaidChanceChangeLifeStoneDanger;
    else if (r < d->LifeStoneThreatenedLevel)
        q += d->StopRaidChanceChangeLifeStoneThreatened;
    else if (r < d->LifeStoneDamagedLevel)
        q += d->StopRaidChanceChangeLifeStoneDamaged;
    // Positive when this covenant's lifestone is in better shape than the target's: 0.9 against
    // 0.4 gives 0.5. The larger difference is tested first, so only one of the two winning changes
    // is added.
    const float diff = r - target->GetLifestoneRatio();
    if (diff > d->WinningRaidWellLifeStoneDifference)
        q += d->StopRaidChanceChangeWinningRaidWell;
    else if (diff > d->WinningRaidLifeStoneDifference)
        q += d->StopRaidChanceChangeWinningRaid;
    // The same limits with the sign turned, for a raid being lost.
    if (diff < -d->WinningRaidWellLifeStoneDifference)
        q += d->StopRaidChanceChangeLosingRaidBadly;
    else if (diff < -d->WinningRaidLifeStoneDifference)
        q += d->StopRaidChanceChangeLosingRaid;
    // Only a raid by someone other than the present target counts, and it counts once, however
    // many raiders there are.
    for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        if (const Covenant* c = g_game->GetCovenantAt(k);
            c && k != raidTarget && k != index && !c->eliminated && c->raidTarget == index)
        {
            q += d->StopRaidChanceChangeBeingRaided;
            break;
        }
    // Longest duration first, so a very long raid adds its own change and not those of the shorter
    // ones as well.
    const float e = Seconds(raidStart);
    if (e > d->ReallyLongRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeReallyLongRaid;
    else if (e > d->LongRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeLongRaid;
    else if (e > d->MediumRaidTime.ToSeconds())
        q += d->StopRaidChanceChangeMediumRaid;
    return q <= kStopRaidThreshold;
}

// Starts a raid on an ally's request. Here ShouldStartRaid only decides how far the relation with
// the target sinks; StartRaid follows in either case. A covenant already raiding ignores the
// request.
void ActorCovenant::RequestRaid(Covenant* ally, Covenant* target)
{
    if (!ally || !target || raidTarget >= 0)
        return;
    // Clears a partner left over from an earlier agreement before the new one is stored.
    ResolveSharedRaid(raidTreatyPartner);
    const int t = target->index;
    // The relation is lowered one point at a time until a raid would be justified or the relation
    // is no longer positive; that second condition also bounds the loop.
    while (!ShouldStartRaid(t, true, 0.0f) && GetRelation(t) > 0.0f)
        SetRelation(t, GetRelation(t) - 1.0f);
    raidTreatyPartner = ally->index;
    const auto* victim = dynamic_cast<const ActorCovenant*>(target);
    // The damage already booked is kept as a starting point, so that ResolveSharedRaid counts only
    // what each side does during this raid. Both must be taken before StartRaid, which may end the
    // raid at once and settle it.
    raidTreatyDamageSelf = victim ? victim->GetDamageTaken(this) : 0.0f;
    raidTreatyDamagePartner = victim ? victim->GetDamageTaken(ally) : 0.0f;
    StartRaid(t, false);
}

// Called on the raided side: the relation with the raider changes by a random amount from the
// definition's range, and an offer still pending with the raider is withdrawn.
void ActorCovenant::OnRaidStarted(int raider)
{
    if (const CovenantDefinition* d = GetDefinition())
        ChangeRelation(raider, Draw(d->RelationChangeMinRaidStart, d->RelationChangeMaxRaidStart), false,
                       nullptr, kReasonWorld);
    if (g_game)
        WithdrawPendingOffer(g_game->GetCovenantAt(raider), false);
}

// War alone is not enough: the relation must be in the Raid state, and the member must belong to
// the party, not to those left at home.
bool ActorCovenant::IsRaidingMember(const Entity* entity) const
{
    if (raidTarget < 0 || GetRelationState(raidTarget) != CovenantTreaty::Raid)
        return false;
    const Recruit* record = GetMemberSlotRecord(entity);
    return record && record->away;
}

// The counterpart for the home side. A member away on a raid of its own is no defender, even while
// its home is under attack.
bool ActorCovenant::IsDefendingMember(const Entity* entity) const
{
    const Recruit* record = IsBeingRaided() ? GetMemberSlotRecord(entity) : nullptr;
    return record && !record->away;
}

// A party member whose record has no entity counts as dead, so the two numbers together always
// make up the whole party. Both are 0 when no raid is under way.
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

// Books damage to this covenant's members by the attacker's covenant. Attackers without a covenant
// go into monsterDamage, while a covenant index outside the array is not booked. The base class is
// informed in every case.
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

// Null asks for the damage done by attackers without a covenant, matching how OnMemberDamaged
// books it. An index out of range gives 0.
float ActorCovenant::GetDamageTaken(const Covenant* covenant) const
{
    if (!covenant)
        return monsterDamage;
    return covenant->index >= 0 && covenant->index < kMaxCovenants ? perCovenant[std::size_t(covenant->index)].damageTaken
                                                                   : 0.0f;
}

namespace
{
// Damage from a covenant that is raiding this one right now weighs more, by this one's attacker's
// own definition. The covenant must not be null.
float WeightedDamage(const ActorCovenant& self, const Covenant* c)
{
    float v = self.GetDamageTaken(c);
    if (c->raidTarget == self.index)
        if (const CovenantDefinition* d = c->GetDefinition())
            v *= d->DestroyBonusIfRaiding;
    return v;
}
} // namespace

// Ranks by weighted damage but compares the winner's plain damage with monsterDamage. If A did 100
// and B did 60 while raiding with a bonus of 2, B leads with 120; with a monster total of 80 the
// result is still null, as 60 is not above 80.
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
        // The first candidate is taken even at 0; the strict comparison at the end turns that into
        // null. On a tie the lower index stays.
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
    // With a highest weighted value of 100 the mark becomes 1.1 x 100 + 1 = 111. The added 1 keeps
    // it ahead even when nobody has done damage yet. The old total is overwritten, not added to.
    perCovenant[std::size_t(covenant->index)].damageTaken = kMostHatedMargin * m + 1.0f;
}

// Judges whether the partner did its share in a raid agreed through RequestRaid and changes the
// relation accordingly.
void ActorCovenant::ResolveSharedRaid(int partner)
{
    // The agreement is forgotten before any test, so it is settled at most once, even when a test
    // below returns early.
    const int own = raidTreatyPartner;
    raidTreatyPartner = -1;
    const CovenantDefinition* d = GetDefinition();
    if (own < 0 || own != partner || !d || !g_game)
        return;
    const auto* target = dynamic_cast<const ActorCovenant*>(g_game->GetCovenantAt(raidTarget));
    Covenant* p = g_game->GetCovenantAt(partner);
    // This covenant's own maximum health is the yardstick for the total damage; at 0 the division
    // below would have no meaning, so nothing is judged.
    const float h = float(GetMaxHealth());
    if (!target || !p || h <= 0.0f)
        return;
    // Here a is this covenant's damage to the target since the agreement and b the partner's.
    const float a = target->GetDamageTaken(this) - raidTreatyDamageSelf;
    const float b = target->GetDamageTaken(p) - raidTreatyDamagePartner;
    // The whole battle's damage measured against the lifestone.
    if ((a + b) / h <= d->SharedRaidMinTotalDamagePercent)
        return;
    // The partner succeeds by doing more than this covenant, or at least the required fraction of
    // its damage: 50 against 200 is 0.25 and passes a minimum of 0.2. The first test also covers a
    // = 0, where the division must not be reached.
    const bool success = (b > 0.0f && b > a) || (a > 0.0f && b / a >= d->SharedRaidMinDamagePercent);
    const float amount = success ? Draw(d->SharedRaidSuccessMinRelation, d->SharedRaidSuccessMaxRelation)
                                 : Draw(d->SharedRaidFailureMinRelation, d->SharedRaidFailureMaxRelation);
    ChangeRelation(partner, amount, success, nullptr, kReasonWorld);
    // The partner is told the same drawn amount that was applied, so it must not be drawn again
    // here.
    p->PrintRelationChange(this, amount,
                           success ? "$$RelationChangeRaidTreatySuccess$$" : "$$RelationChangeRaidTreatyFailure$$");
}
