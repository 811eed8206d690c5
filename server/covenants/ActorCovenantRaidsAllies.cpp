// What an AI covenant does for and with its allies: the fleet it sends to its allied player's
// beacon, the agreements made with a partner about a third covenant, introductions of its allies,
// and the small hooks other systems ask of it.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "net/CovenantRecord.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
// These values are matched against Actor::covenantTask when SendBeaconFleet looks for members to
// send. The task that marks a ship already in the fleet, kBeaconTask, belongs to the class,
// because the death reactions test for it too.
constexpr int kTaskScout = 1;
constexpr int kTaskGuard = 3;
constexpr int kTaskAttack = 4;
constexpr float kBeaconDeleteDelay = 1.0f;

bool HasRecruitData(const Sentient* s)
{
    return s && s->HasRecruitData();
}

// Scales a roll into 0..n-1: with n = 3, a roll of 0.99 gives int(2.97) = 2. The min keeps a roll
// of exactly 1.0 inside the range, and without a random source the answer is index 0. n must be at
// least 1, since 0 would yield -1.
int UniformIndex(int n)
{
    const float r = g_random ? g_random->Float(0) : 0.0f;
    return std::min(n - 1, int(r * float(n)));
}
} // namespace

// Replacing a beacon with another one dismisses the old beacon and its fleet, while passing null
// merely forgets it and leaves both in the world. The dismissal has to come before the assignment,
// because it reads the old entity from the beacon field.
void ActorCovenant::SetBeacon(Entity* entity)
{
    if (entity == beacon.Get())
        return;
    if (entity)
        DismissBeaconFleet();
    beacon = entity;
    beaconWait = 0.0f;
}

void ActorCovenant::DismissBeaconFleet()
{
    Entity* old = beacon.GetAs<Entity>();
    if (!old)
        return;
    old->ScheduleDelete(kBeaconDeleteDelay);
    // The ships are gathered first and scrapped in a second loop, so the walk over members is
    // finished before ScrapShip can touch that list. Members with recruit data are left out even
    // if they carry the beacon task.
    std::vector<Actor*> fleet;
    for (const SafePointer& m : members)
        if (auto* a = m.GetAs<Actor>(); a && !a->HasRecruitData() && a->covenantTask == kBeaconTask)
            fleet.push_back(a);
    for (Actor* ship : fleet)
        ScrapShip(ship);
}

void ActorCovenant::UpdateBeacon(float dt)
{
    const Covenant* players = g_game ? g_game->GetPlayerCovenant() : nullptr;
    if (!beacon.Get() || !players || players->index < 0)
        return;
    // The fleet is a service to an ally, so the alliance is tested on every update, before any
    // time is added. Once it is gone the beacon is forgotten and the wait starts from zero for the
    // next one.
    if (GetRelationState(players->index) != CovenantTreaty::Alliance)
    {
        SetBeacon(nullptr); // the object and its fleet stay
        return;
    }
    beaconWait += dt;
    if (beaconWait >= (g_gameData ? g_gameData->BeaconDelay : 0.0f))
    {
        SendBeaconFleet();
        beaconWait = 0.0f;
    }
}

// Tops the fleet up to MaxBeaconFleet from members that can be spared: free scouts and attackers
// first, and a single guard when there is no fleet at all. With a limit of 5 and 3 ships already
// out, it takes at most 2 more. Without game data the limit is 0, so the fleet counts as full.
void ActorCovenant::SendBeaconFleet()
{
    Entity* marker = beacon.GetAs<Entity>();
    const int limit = g_gameData ? int(g_gameData->MaxBeaconFleet) : 0;
    int n = 0;
    for (const SafePointer& m : members)
        if (const auto* a = m.GetAs<Actor>(); a && a->covenantTask == kBeaconTask)
            ++n;
    // Set before the marker test, so the flag reflects the current count even when there is no
    // beacon entity to send ships to.
    beaconFleetFull = n >= limit;
    if (beaconFleetFull || !marker)
        return;
    // The guard position is read after the teleport, so the ship guards the spot near the beacon
    // and not the place it came from. Clearing the leader detaches it from its former group, and
    // the new task makes later counts include it.
    auto take = [&](Actor* a)
    {
        a->TeleportNear(marker->position);
        a->SetGuardPosition(a->position);
        a->SetLeader(nullptr);
        a->covenantTask = kBeaconTask;
        ++n;
        beaconFleetFull = n >= limit;
    };
    // Taking a ship changes its leader and task and moves it, so the choice runs over a copy of
    // the member list.
    std::vector<Actor*> snapshot;
    for (const SafePointer& m : members)
        if (auto* a = m.GetAs<Actor>())
            snapshot.push_back(a);
    bool tookAny = false;
    for (Actor* a : snapshot)
    {
        if (a->HasRecruitData())
            continue;
        const Sentient* leader = a->GetLeader();
        const bool freeScout = a->covenantTask == kTaskScout && !a->IsPlayerWithin(kBeaconScoutPlayerRange);
        // An attacker qualifies only if nobody follows it and its leader, or that leader's own
        // leader, has recruit data. Taking it therefore leaves no followers behind without their
        // leader.
        const bool freeAttacker = a->covenantTask == kTaskAttack && !a->GetFirstFollower() && leader &&
                                  (HasRecruitData(leader) || HasRecruitData(leader->GetLeader()));
        if (!freeScout && !freeAttacker)
            continue;
        take(a);
        tookAny = true;
        if (beaconFleetFull)
            return;
    }
    if (tookAny || n != 0)
        return;
    // No fleet at all: one guard leaves a base that keeps others.
    for (Actor* a : snapshot)
    {
        const Sentient* leader = a->GetLeader();
        if (a->covenantTask == kTaskGuard && HasRecruitData(leader) &&
            Game::CountFollowersWithTask(leader, kTaskGuard) > 1)
        {
            take(a);
            return;
        }
    }
}

// Appends without looking for an equal record, so the same agreement can be listed twice. Without
// a definition the lifetime is zero and the expiry equals the current game time.
void ActorCovenant::AddThirdPartyTreaty(int partner, int third, int kind, bool active, bool secondFlag)
{
    const CovenantDefinition* d = GetDefinition();
    ThirdPartyTreaty record;
    record.partner = partner;
    record.third = third;
    record.kind = kind;
    record.expiry = GameTime::AddSeconds(g_game ? g_game->elapsed : GameTime{}, d ? d->ThirdPartyTreatyTime : 0.0f);
    record.expiry.Normalize();
    record.active = active;
    record.secondFlag = secondFlag;
    thirdPartyTreaties.push_back(record);
}

void ActorCovenant::ExpireThirdPartyTreaties()
{
    if (!g_game)
        return;
    const GameTime now = g_game->elapsed;
    // The comparison is strict: a treaty whose expiry equals the current time stays until the
    // clock has moved past it.
    std::erase_if(thirdPartyTreaties, [&](const ThirdPartyTreaty& t) { return t.expiry < now; });
}

// Partner and third are not interchangeable, and inactive records never match. The expiry is not
// looked at here, so a lapsed treaty still counts until ExpireThirdPartyTreaties has removed it.
bool ActorCovenant::HasThirdPartyTreaty(int kind, int partner, int third) const
{
    return std::any_of(thirdPartyTreaties.begin(), thirdPartyTreaties.end(),
                       [&](const ThirdPartyTreaty& t)
                       { return t.active && t.kind == kind && t.partner == partner && t.third == third; });
}

void ActorCovenant::WriteUpdateExtra(CovenantRecord& record) const
{
    record.agreements.clear();
    for (const ThirdPartyTreaty& t : thirdPartyTreaties)
    {
        // When the list is longer than the limit, the records added first are the ones sent.
        if (int(record.agreements.size()) >= CovenantRecord::kMaxAgreements)
            break; // a reader refuses more as damage
        CovenantAgreementSlot slot;
        slot.partner = t.partner;
        slot.other = t.third;
        slot.kind = t.kind;
        slot.lapseDay = t.expiry.days;
        slot.lapseHour = t.expiry.hours;
        slot.lapseMinute = t.expiry.minutes;
        slot.lapseSecond = t.expiry.seconds;
        slot.first = t.active;
        slot.second = t.secondFlag;
        record.agreements.push_back(slot);
    }
}

void ActorCovenant::IntroduceAllies()
{
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
    {
        auto* other = dynamic_cast<ActorCovenant*>(g_game->GetCovenantAt(i));
        // The bounds on i come before GetRelationState(i), so a covenant without a slot in
        // relations is skipped.
        if (!other || other == this || destroyed || i >= kMaxCovenants || int(relations.size()) <= i)
            continue;
        const int state = GetRelationState(i);
        if (state != CovenantTreaty::MutualProtectionPact && state != CovenantTreaty::Alliance)
            continue;
        // The ally meets every covenant this one knows.
        for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        {
            Covenant* known = g_game->GetCovenantAt(k);
            // Both this covenant's knowledge and its relation state must be past Unknown, and the
            // ally must still lack one of the two. Pairs that have already met are thus not
            // introduced again, however often this runs.
            if (known && known != other && known != this && !known->eliminated && IsKnownCovenant(k) &&
                GetRelationState(k) != CovenantTreaty::Unknown &&
                (!other->IsKnownCovenant(k) || other->GetRelationState(k) == CovenantTreaty::Unknown))
                g_game->MeetCovenants(other, known);
        }
    }
}

// A timer that was never armed counts as due, so the first refresh needs no wait. Refresh then
// starts it again.
bool ActorCovenant::IsRefreshDue()
{
    return !refreshTimer.armed || refreshTimer.remaining <= 0.0f;
}

void ActorCovenant::Refresh()
{
    Covenant::Refresh();
    refreshTimer.Start();
}

void ActorCovenant::MarkHomeAttacked()
{
    Covenant::MarkHomeAttacked();
    const CovenantDefinition* d = GetDefinition();
    // The end of the alert is set from the current time, not added to the old end, so repeated
    // attacks prolong the alert without piling up.
    alertUntil = GameTime::AddSeconds(g_game ? g_game->elapsed : GameTime{}, d ? d->AlertTime : 0.0f);
    alertUntil.Normalize();
}

void ActorCovenant::Destroy(Entity* at, bool killMembers, bool credit)
{
    beacon = nullptr;
    beaconWait = 0.0f;
    // Remembered before the base call so that only the change from alive to eliminated is
    // recorded. A second Destroy on an eliminated covenant adds nothing to the record.
    const bool wasAlive = !eliminated;
    Covenant::Destroy(at, killMembers, credit);
    // Only a covenant beaten in play counts toward its kind's record across worlds.
    if (wasAlive && eliminated && credit && g_persistentWorld)
        g_persistentWorld->RecordCovenantEliminated(this);
}

Entity* ActorCovenant::GetRandomEnemyMember() const
{
    Covenant* enemy = GetRandomEnemyCovenant(false);
    return enemy ? enemy->GetRandomRecruitMember(nullptr) : nullptr;
}

float ActorCovenant::GetSharedWarWeight() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->SharedDesiredWarCovenantWeightMult : 1.0f;
}

DatabaseEntry* ActorCovenant::PickVendorItemSkew() const
{
    const CovenantDefinition* d = GetDefinition();
    // The empty list has to be caught here, because UniformIndex(0) would return -1 and the cast
    // would turn that into a huge index.
    if (!d || d->VendorItemSkew.empty() || !g_database)
        return nullptr;
    return g_database->FindEntry(d->VendorItemSkew[std::size_t(UniformIndex(int(d->VendorItemSkew.size())))]);
}

void ActorCovenant::InitRelationWith(Covenant* covenant)
{
    if (covenant)
        InitRelation(covenant->index);
}

float ActorCovenant::GetFoodMult() const
{
    const CovenantDefinition* d = GetDefinition();
    // Without a definition this multiplier and the combat experience one fall to 0, whereas
    // GetSharedWarWeight falls back to a neutral 1.
    return d ? d->FoodMult : 0.0f;
}

float ActorCovenant::GetCombatExperienceMult() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->CombatExperienceMult : 0.0f;
}

