// An actor among its leader and followers: its formation place, the guarding and starbase followers
// of covenant members, and the monsters a covenant member may recruit.
#include "server/creatures/Actor.h"

#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/Formation.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/StatusEffect.h"

namespace
{
// Works out where an actor stands relative to its leader and which followers guard it or join it.
// The formation comes from the top leader's archetype, while the place is measured from the direct
// leader. Follower queries walk the shared followers list through safe pointers and skip entries
// that no longer resolve to an actor. Recruiting runs from a range search through
// TryRecruitMonster, which holds the binding checks, so a recruiter with a follower takes no
// second one.
constexpr float kStarbaseGuardFactor = 1.5f; // a starbase guards its planet from within this times the orbit
constexpr float kRecruitSearchRange = 300.0f;

// A maximum health below 1 means the entity has no health to lose, so 0 of 0 is not dead while 0
// of 50 is.
bool IsDeadFollower(const Sentient* s)
{
    return s->maxHealth >= 1 && s->health <= 0;
}
} // namespace

// Null when the top leader is not an Actor or has no archetype; callers treat that as having no
// formation.
const Formation* Actor::GetLeaderFormation() const
{
    const auto* top = dynamic_cast<const Actor*>(GetTopLeader());
    return top && top->archetype ? top->archetype->FormationDefinition : nullptr;
}

WorldPos2 Actor::GetFormationPosition() const
{
    const Formation* formation = GetLeaderFormation();
    const Sentient* leader = GetLeader();
    // Falling back to the actor's own position means "already in place", so a caller needs no
    // separate failure case.
    if (!formation || !leader)
        return position;
    const auto* leaderActor = dynamic_cast<const Actor*>(leader);
    const float speed = leaderActor ? leaderActor->GetCurrentSpeed() : 0.0f;
    // A leader earlier in the table has already moved this tick; a later one will, by one tick.
    const float ahead = leader->entityId < entityId ? 0.0f : (g_game ? g_game->lastStep : 0.0f);
    return Formation::GetPosition(*formation, leader->position, leader->facing, speed, ahead,
                                  leader->GetFollowerIndex(this), FollowsRecruitChain());
}

bool Actor::IsOutOfFormation() const
{
    const Formation* formation = GetLeaderFormation();
    if (!formation || !GetLeader())
        return false;
    return WorldPos2::Distance(position, GetFormationPosition()) > formation->OutOfFormationRange;
}

// Looks at most two links up: true if the leader, or the leader's own leader, is an Actor with
// recruit data. A third link is not examined.
bool Actor::FollowsRecruitChain() const
{
    const Sentient* leader = GetLeader();
    if (!leader)
        return false;
    if (const auto* a = dynamic_cast<const Actor*>(leader); a && a->HasRecruitData())
        return true;
    const auto* next = dynamic_cast<const Actor*>(leader->GetLeader());
    return next && next->HasRecruitData();
}

bool Actor::IsStarbase() const
{
    return archetype && archetype->Starbase;
}

bool Actor::HasGuardingFollower() const
{
    const float orbit = g_gameData ? g_gameData->StarbaseDistanceFromPlanet : 0.0f;
    for (const SafePointer& p : followers)
    {
        const auto* f = p.GetAs<Actor>();
        if (!f || IsDeadFollower(f))
            continue;
        // These two tasks count as guarding at any distance; a starbase must also be near.
        if (f->covenantTask == 3 || f->covenantTask == 4)
            return true;
        // With an orbit of 20 a starbase counts while closer than 30. Without game data the orbit
        // is 0, so no starbase passes and only the tasks above count.
        if (f->IsStarbase() && EntityBase::DistanceTo(f, this, false) < kStarbaseGuardFactor * orbit)
            return true;
    }
    return false;
}

// Returns the first starbase in list order, even one that is dead or still being built.
Actor* Actor::FindStarbaseFollower() const
{
    for (const SafePointer& p : followers)
        if (auto* f = p.GetAs<Actor>(); f && f->IsStarbase())
            return f;
    return nullptr;
}

bool Actor::HasFollowerWithEntry(const DatabaseEntry* entry, bool builtOnly) const
{
    for (const SafePointer& p : followers)
    {
        const auto* f = p.GetAs<Actor>();
        if (!f || !f->IsStarbase() || (builtOnly && !f->IsBuildingFinished()))
            continue;
        // A null entry matches any starbase that passed the filter above, so callers looking for
        // one kind must rule out null first.
        if (!entry || f->GetEntry() == entry)
            return true;
    }
    return false;
}

bool Actor::FindCovenantFollower() const
{
    const Covenant* covenant = GetCovenant();
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    // StarbaseMoney is tested before the call because a null entry would match every finished
    // starbase.
    return definition && definition->StarbaseMoney && HasFollowerWithEntry(definition->StarbaseMoney, true);
}

bool Actor::CanRecruitMonsters() const
{
    const Covenant* covenant = GetCovenant();
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    return HasRecruitData() && definition && definition->CanRecruitMonsters;
}

bool Actor::TryRecruitMonster(Actor* monster)
{
    if (!monster || monster == this || !CanRecruitMonsters() || !followers.empty())
        return false;
    for (const StatusEffect* effect : statusEffects)
        if (effect && effect->StopsConstruction)
            return false;
    if (monster->IsSpecial() || monster->rarity >= MonsterRarity::Unique)
        return false;
    if (!Sentient::AttachFollower(monster, this, -1, false))
        return false;
    // The covenant is handed over only once the attachment has succeeded, so a refused monster
    // keeps its own.
    monster->SetCovenantIndex(GetCovenantIndex());
    return true;
}

void Actor::RecruitNearbyMonster()
{
    // TryRecruitMonster repeats these conditions; testing them here spares the range search when
    // no recruit could be taken.
    if (!g_game || !CanRecruitMonsters() || !followers.empty())
        return;
    const Covenant* covenant = GetCovenant();
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    const std::string race = definition ? definition->GetEntryName() : std::string();
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(this, kRecruitSearchRange, RangeFilter::All | RangeFilter::ExcludeSelf, position,
                               false, false, near);
    for (Entity* e : near)
    {
        auto* monster = dynamic_cast<Actor*>(e);
        if (!monster || monster == this || monster->GetCovenant() || !monster->archetype)
            continue;
        // A monster qualifies only with a positive chance value and a subrace name equal, ignoring
        // case, to the entry name of the covenant's definition.
        if (monster->archetype->SubracePlanetDestroyedChance <= 0.0f ||
            CompareNoCase(monster->archetype->SubraceName, race) != 0)
            continue;
        // A refusal, such as for a special monster, moves on to the next candidate; the first
        // success ends the search.
        if (TryRecruitMonster(monster))
            return;
    }
}
