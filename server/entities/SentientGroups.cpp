// Sentient: leaders and followers, allies and enemies, the list of those who hate it, combat states
// and relocation.
#include "server/entities/Sentient.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "core/math/Grid.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Projectile.h"
#include "server/entities/StatusEffect.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kFlagHidden = EntityBase::kFlagHidden;
constexpr float kConfusedProjectileRange = 500.0f; // homing shots this close lose a target that jumped away

// Only these three types count as following their target, so Relocate leaves shots of other types
// flying.
bool IsHoming(const Projectile& p)
{
    return p.type == ProjectileType::Normal || p.type == ProjectileType::Lob || p.type == ProjectileType::StraightLob;
}

float PlaneDistance(const Entity& a, const Entity& b)
{
    return WorldPos2::Distance(a.position, b.position);
}

// How long a combat-state record shows: "CombatEventTime" of the "CombatSystem" entry, read once by
// the combat system (every hit records states: no entry lookup and number parse each time).
float CombatEventTime()
{
    if (g_combatSystem)
        return g_combatSystem->combatEventTime;
    const DatabaseEntry* entry = g_database ? g_database->FindEntry("CombatSystem") : nullptr;
    return DatabaseEntry::GetFloat(entry, "CombatEventTime");
}

// A bit outside the vector reads as not set, so callers may ask for a state without checking the
// size first.
bool StateBit(const Entity& entity, int bit)
{
    return bit >= 0 && bit < int(entity.stateBits.size()) && entity.stateBits[std::size_t(bit)];
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Groups.

bool Sentient::SetLeader(Sentient* newLeader)
{
    // A chain of leaders that comes back here would make the top-leader walk endless.
    for (const Sentient* s = newLeader; s; s = s->GetLeader())
        if (s == this)
            return false;
    // Runs only after the loop check has passed, so a refused change leaves the old group as it
    // was. DetachFollower also clears the leader pointer, which is why the new one is stored
    // afterwards.
    if (Sentient* current = GetLeader())
        DetachFollower(this, current);
    // Sets only this side of the link; AttachFollower adds the entry to the leader's list. A null
    // leader simply leaves the old group.
    leader = newLeader;
    return true;
}

Sentient* Sentient::GetTopLeader() const
{
    // A sentient without a leader is its own top leader. The walk ends because SetLeader refuses
    // loops.
    const Sentient* top = this;
    while (const Sentient* next = top->GetLeader())
        top = next;
    return const_cast<Sentient*>(top);
}

bool Sentient::IsOnHomeGround() const
{
    // Cell 0 counts as home ground for everyone. Elsewhere the covenant's home cell must match,
    // and the test for a negative cell keeps a covenant without a home from matching.
    if (position.cell == 0)
        return true;
    const Covenant* covenant = GetCovenant();
    return covenant && covenant->home.cell >= 0 && covenant->home.cell == position.cell;
}

bool Sentient::AllowsFightsToDeath() const
{
    const Covenant* covenant = GetCovenant();
    // No covenant means no restriction, but a covenant without a definition answers no.
    if (!covenant)
        return true;
    const CovenantDefinition* definition = covenant->GetDefinition();
    return definition && definition->CanNpcFightOtherNpcToDeath;
}

// The follower must have no leader yet. It may bring followers of its own only with petsOnly, and
// then only pets: a single follower that is not a pet is enough to refuse it. Nothing is changed
// here.
bool Sentient::CanFollow(Sentient* follower, Sentient* leader, int maxFollowers, bool petsOnly)
{
    if (!follower || !leader || follower == leader || follower == leader->GetLeader() || follower->GetLeader())
        return false;
    if (!follower->followers.empty())
    {
        if (!petsOnly)
            return false;
        for (const SafePointer& cell : follower->followers)
            if (const Sentient* f = cell.GetAs<Sentient>(); f && !f->IsPet())
                return false;
    }
    return HasFollowerRoom(leader, maxFollowers, petsOnly);
}

// A negative maximum means no limit. With petsOnly, pets take up no room: under a limit of 2, a
// leader with one pet and one other follower has room for one more, but without petsOnly it is
// full. Pointers to sentients that are gone are not counted.
bool Sentient::HasFollowerRoom(const Sentient* leader, int maxFollowers, bool petsOnly)
{
    if (maxFollowers < 0)
        return true;
    if (!leader)
        return false;
    int n = 0;
    for (const SafePointer& cell : leader->followers)
        if (const Sentient* f = cell.GetAs<Sentient>(); f && !(petsOnly && f->IsPet()))
            ++n;
    return n < maxFollowers;
}

bool Sentient::AttachFollower(Sentient* follower, Sentient* leader, int maxFollowers, bool petsOnly)
{
    // CanFollow comes first because it changes nothing. SetLeader then catches longer loops, where
    // CanFollow only looks one leader up. If either refuses, the leader's list is untouched.
    if (!CanFollow(follower, leader, maxFollowers, petsOnly) || !follower->SetLeader(leader))
        return false;
    leader->followers.emplace_back(follower);
    RecalculateGroupXpShare(leader);
    return true;
}

void Sentient::DetachFollower(Sentient* follower, Sentient* leader)
{
    if (!follower)
        return;
    follower->leader = nullptr;
    if (!leader)
        return;
    // The follower has to be off the list before the shares are recalculated, or the old group
    // would still be divided with it in mind. Its own share goes back to 1, as for a sentient on
    // its own.
    RemoveSafePointerFromVector(leader->followers, follower);
    follower->groupXpShare = 1.0f;
    RecalculateGroupXpShare(leader);
}

void Sentient::DetachAllFollowers(Sentient* leader)
{
    if (!leader)
        return;
    for (SafePointer& cell : leader->followers)
        if (Sentient* follower = cell.GetAs<Sentient>())
        {
            follower->leader = nullptr;
            follower->groupXpShare = 1.0f;
        }
    // Also drops pointers to followers that no longer exist, which the loop skipped. It comes
    // before the recalculation so that the leader is counted alone.
    leader->followers.clear();
    RecalculateGroupXpShare(leader);
}

// Appends without clearing, which CollectGroup relies on to keep the top leader in front. Pointers
// to followers that are gone are skipped.
void Sentient::GetFollowers(std::vector<Sentient*>& out) const
{
    for (const SafePointer& cell : followers)
        if (Sentient* follower = cell.GetAs<Sentient>())
            out.push_back(follower);
}

void Sentient::CollectFollowerIds(std::set<int>& out) const
{
    for (const SafePointer& cell : followers)
        if (const Sentient* follower = cell.GetAs<Sentient>())
            out.insert(follower->entityId);
}

Sentient* Sentient::GetFirstFollower() const
{
    for (const SafePointer& cell : followers)
        if (Sentient* follower = cell.GetAs<Sentient>())
            return follower;
    return nullptr;
}

int Sentient::GetFollowerIndex(const Sentient* sentient) const
{
    // The null test matters: an empty pointer in the list would otherwise match a null sentient
    // and give an index instead of -1.
    for (std::size_t i = 0; i < followers.size(); ++i)
        if (sentient && followers[i].Get() == sentient)
            return int(i);
    return -1;
}

void Sentient::CollectGroup(std::vector<Sentient*>& out) const
{
    // Gathers the top leader and its direct followers. Those who follow a follower are not
    // included.
    Sentient* top = GetTopLeader();
    out.push_back(top);
    top->GetFollowers(out);
}

bool Sentient::IsInSameGroup(const Sentient* a, const Sentient* b)
{
    if (!a || !b)
        return false;
    // Compares b with a's top leader and that leader's direct followers, so a lone sentient is in
    // the same group as itself.
    const Sentient* top = a->GetTopLeader();
    return b == top || top->GetFollowerIndex(b) >= 0;
}

void Sentient::NotifyGroupTarget(Sentient* leader, Entity* target, Entity* attacker)
{
    if (!leader)
        return;
    leader->OnGroupTargetChosen(target, attacker);
    // The members are copied out first, because a reaction may attach or detach followers and
    // disturb a walk over the list itself.
    std::vector<Sentient*> members;
    leader->GetFollowers(members);
    for (Sentient* member : members)
        member->OnGroupTargetChosen(target, attacker);
}

void Sentient::CommandFollowers(Sentient* leader, int command)
{
    // Command 0 means there is nothing to pass on. The leader gives the command and does not
    // receive it.
    if (!leader || command == 0)
        return;
    std::vector<Sentient*> members;
    leader->GetFollowers(members);
    for (Sentient* member : members)
        member->OnLeaderCommand(command);
}

void Sentient::CollectGroupMembersInRange(std::set<int>& ids, float range) const
{
    // Works from the leader's list, so a sentient without a leader adds nothing, even if it has
    // followers. A caller in that list is itself added, being at distance 0.
    const Sentient* head = GetLeader();
    if (!head)
        return;
    for (const SafePointer& cell : head->followers)
        if (const Sentient* member = cell.GetAs<Sentient>(); member && PlaneDistance(*this, *member) <= range)
            ids.insert(member->entityId);
    if (PlaneDistance(*this, *head) <= range)
        ids.insert(head->entityId);
}

int Sentient::GetCovenantIndex() const
{
    // The sentient's own covenant wins; otherwise the question goes up the chain of leaders until
    // one has a covenant or the chain ends, giving -1.
    const int own = Entity::GetCovenantIndex();
    const Sentient* head = GetLeader();
    if (own != -1 || !head || head == this)
        return own;
    return head->GetCovenantIndex();
}

Covenant* Sentient::GetCovenant() const
{
    if (Covenant* own = Entity::GetCovenant())
        return own;
    const Sentient* head = GetLeader();
    return head && head != this ? head->GetCovenant() : nullptr;
}

int Sentient::GetFactionIndex() const
{
    // A covenant's faction overrides the sentient's own, including a covenant that comes only
    // through the leader.
    const Covenant* covenant = GetCovenant();
    return covenant ? covenant->factionIndex : factionIndex;
}

void Sentient::OnAttackedBy(Entity* attacker)
{
    if (attacker == this)
        return;
    Sentient* head = GetLeader();
    // The whole group hears of it, whichever member was hit: the attacker is passed as the target
    // and this sentient as the second argument. Without a leader, the sentient and its own
    // followers are told.
    NotifyGroupTarget(head ? head : this, attacker, this);
    SendBehaviorEvent(kBehaviorAttacked, attacker ? attacker->entityId : -1);
}

bool Sentient::IsAllyOf(const Entity* other) const
{
    if (!other)
        return false;
    // Allies share a covenant, or one directly leads the other. Two followers of the same leader
    // without a covenant are not allies by this test.
    const Covenant* own = GetCovenant();
    if (own && other->GetCovenant() == own)
        return true;
    const auto* sentient = SentientCast<const Sentient>(other);
    return sentient && (GetFollowerIndex(sentient) >= 0 || sentient == GetLeader());
}

bool Sentient::IsHostileTo(const Entity* other) const
{
    // Peace and alliance outweigh IsEnemyOf, and an entity with a maximum health of 0 is never
    // hostile here.
    if (!other || IsAtPeaceWith(other) || IsAllyOf(other) || other == this || other->maxHealth == 0)
        return false;
    return IsEnemyOf(other);
}

bool Sentient::IsFriendlyFaction(const Entity* other) const
{
    return g_factionSystem && g_factionSystem->GetRelation(this, other) > 2;
}

void Sentient::UseEntityById(int id, Entity* user)
{
    if (id < 0 || id >= Game::kEntitySlots || !g_game)
        return;
    if (Entity* entity = g_game->GetEntity(id))
        entity->Use(user);
}

void Sentient::OnGroupTargetChosen(Entity* target, Entity* attacker)
{
    (void)target;
    (void)attacker;
}

void Sentient::OnLeaderCommand(int command)
{
    (void)command;
}

bool Sentient::IsRecruitable(bool flag) const
{
    (void)flag;
    return false;
}

bool Sentient::IsAtPeaceWith(const Entity* other) const
{
    (void)other;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Hate.

void Sentient::AddHatedBy(Sentient* sentient)
{
    // Duplicates are not checked: a sentient added twice is counted twice by CountHatedBy until
    // RemoveHatedBy takes out all its entries.
    if (sentient)
        hatedBy.emplace_back(sentient);
}

void Sentient::RemoveHatedBy(Sentient* sentient)
{
    hatedBy.erase(std::remove_if(hatedBy.begin(), hatedBy.end(),
                                 [sentient](const SafePointer& cell) { return cell.Get() == sentient; }),
                  hatedBy.end());
}

bool Sentient::HaterPasses(const Entity* entry, bool visibleOnly, float range, bool activeOnly) const
{
    // A maximum health of 0 or less marks something without a life total, which passes; otherwise
    // its health must be above 0. Traps and inanimate things never count as haters.
    if (!entry || !(entry->maxHealth <= 0 || entry->health > 0) || entry->IsTrap() || entry->IsInanimate())
        return false;
    // A range of 0 or less switches the distance test off.
    if (range > 0.0f && PlaneDistance(*this, *entry) > range)
        return false;
    // Most haters are actors: their flag answers the casts.
    const Actor* actor = entry->IsActor() ? static_cast<const Actor*>(entry) : nullptr;
    // The sight test asks whether this sentient can see the hater, not the reverse. A blinded
    // hater is left out too, unless it is a boss.
    if (const Sentient* sentient = actor ? actor : SentientCast<const Sentient>(entry);
        visibleOnly && sentient && (!CanSee(this, sentient) || (sentient->IsBlinded() && !sentient->IsBoss())))
        return false;
    if (activeOnly && actor && !actor->active)
        return false;
    return true;
}

int Sentient::CountHatedBy(bool targetingMe, bool sameGroupOnly, bool visibleOnly, float range,
                           bool activeOnly) const
{
    int count = 0;
    for (const SafePointer& cell : hatedBy)
    {
        const Entity* entry = cell.GetAs<Entity>();
        if (!HaterPasses(entry, visibleOnly, range, activeOnly))
            continue;
        const Entity* target = entry->GetTarget();
        if (targetingMe && target != this)
            continue;
        // Looks at whom the hater is after: it counts only if its target belongs to this
        // sentient's group.
        if (sameGroupOnly && !IsInSameGroup(this, SentientCast<const Sentient>(target)))
            continue;
        ++count;
    }
    return count;
}

bool Sentient::IsInCombat() const
{
    // A living hater within group range that targets a member of this group is enough. Sight is
    // not required, unlike in HasEnemiesNear.
    return CountHatedBy(false, true, false, kGroupRange, false) > 0;
}

bool Sentient::HasEnemiesNear() const
{
    // The first hater near and in sight answers: each costs a sight test, and a crowd may hate one.
    for (const SafePointer& cell : hatedBy)
        if (HaterPasses(cell.GetAs<Entity>(), true, kGroupRange, false))
            return true;
    return false;
}

Sentient* Sentient::GetNearestHater() const
{
    Sentient* nearest = nullptr;
    float best = 0.0f;
    for (const SafePointer& cell : hatedBy)
    {
        auto* entry = cell.GetAs<Sentient>();
        if (!entry || !(entry->maxHealth <= 0 || entry->health > 0) || entry->IsInanimate() ||
            (entry->flags & kFlagHidden) || StateBit(*entry, EntityState::Stealthed) ||
            entry->HasDamageBreakingEffect())
            continue;
        const float d = PlaneDistance(*this, *entry);
        // The first candidate is taken whatever its distance, so the starting value of best is
        // never compared. At equal distance the earlier one in the list stays.
        if (!nearest || d < best)
        {
            nearest = entry;
            best = d;
        }
    }
    return nearest;
}

void Sentient::LeaveAllHateLists()
{
    // Works on a copy, so the walk is not disturbed if RemoveFromHateList changes hatedBy.
    const std::vector<SafePointer> copy = hatedBy;
    for (const SafePointer& cell : copy)
        if (Actor* actor = cell.GetAs<Actor>())
            actor->RemoveFromHateList(this);
    hatedBy.clear();
}

// ---------------------------------------------------------------------------------------------------
// Combat states.

void Sentient::RecordEntityState(int state, int entityId)
{
    // Looks for a record of the same state and entity first, then for a free one with an id of -1,
    // and only then grows the list. Repeated hits by one attacker thus renew a single record
    // instead of piling up.
    EntityStateRecord* record = nullptr;
    for (EntityStateRecord& r : entityStates)
        if (r.state == state && r.entityId == entityId)
        {
            record = &r;
            break;
        }
    if (!record)
        for (EntityStateRecord& r : entityStates)
            if (r.entityId == -1)
            {
                record = &r;
                break;
            }
    if (!record)
        record = &entityStates.emplace_back();
    *record = {entityId, CombatEventTime(), state};
}

void Sentient::ClearEntityStates(int state)
{
    for (EntityStateRecord& record : entityStates)
        if (record.state == state)
        {
            // The id of -1 frees the record for reuse by RecordEntityState.
            record.entityId = -1;
            record.state = kClearedState;
        }
}

void Sentient::UpdateEntityStates(float dt)
{
    // The bits are rebuilt from nothing on every update, so a state lasts only as long as an
    // effect, a record, a near enemy or the target still supplies it.
    std::fill(stateBits.begin(), stateBits.end(), false);
    auto setBit = [this](int bit) {
        if (bit >= 0 && bit < int(stateBits.size()))
            stateBits[std::size_t(bit)] = true;
    };
    for (EntityStateRecord& record : entityStates)
        if (record.entityId != -1)
        {
            // Time runs out before the bits are set, so an expired record no longer shows in this
            // update. With 0.5 left and steps of 0.2 it shows twice and is freed on the third.
            record.timeLeft -= dt;
            if (record.timeLeft <= 0.0f)
                record.entityId = -1;
        }
    for (const StatusEffect* effect : statusEffects)
        for (std::size_t bit = 0; bit < effect->EntityStates.size(); ++bit)
            if (effect->EntityStates[bit])
                setBit(int(bit));
    if (HasEnemiesNear())
        setBit(kHasEnemiesState);
    const Entity* target = GetTarget();
    // When events are specific to the enemy, only records about the current target count. Without
    // a target the id is -1, which matches no live record.
    const int targetId = target ? target->entityId : -1;
    const bool specific = g_gameData && g_gameData->EnemySpecificCombatEvents;
    for (const EntityStateRecord& record : entityStates)
        if (record.entityId != -1 && record.state != kClearedState && (record.entityId == targetId || !specific))
            setBit(record.state);
    // Copies the target's lower states into the upper range: its bit 3 becomes bit
    // kEnemyStateOffset + 3 here. Stopping at the offset keeps the target's own copied bits from
    // being passed on.
    if (const auto* sentient = SentientCast<const Sentient>(target))
        for (int bit = 0; bit < kEnemyStateOffset; ++bit)
            if (StateBit(*sentient, bit))
                setBit(bit + kEnemyStateOffset);
}

void Sentient::Relocate(const WorldPos2& p, bool flag)
{
    const float confuse = g_gameData ? g_gameData->TeleportConfuseProjectilesDistance : 0.0f;
    // Has to run before the base class moves the sentient, since the distance and the search for
    // shots both start from the old position. Shorter moves leave homing shots on their target.
    if (g_game && WorldPos2::Distance(position, p) > confuse)
    {
        std::vector<Entity*> near;
        g_game->QueryEntitiesInRadius(position, kConfusedProjectileRange, false, false, near);
        for (Entity* entity : near)
            if (auto* shot = dynamic_cast<Projectile*>(entity); shot && IsHoming(*shot) && shot->Target() == this)
                g_game->PostDelete(shot, 0.0f);
    }
    // Compares with the old cell, so it too must precede the move. A move within the same cell
    // keeps the haters.
    if (p.cell != position.cell)
        LeaveAllHateLists();
    Entity::Relocate(p, flag);
    ResetToIdle();
}

bool Sentient::IsPathClear(const WorldPos2& target) const
{
    const Vec2 offset = WorldPos2::Difference(position, target);
    const float gridWidth = g_gameData ? g_gameData->GridSize : 0.0f;
    // Without a grid size the steps cannot be measured, and the path counts as clear without
    // testing objects either.
    if (gridWidth <= 0.0f)
        return true;
    const float ax = std::fabs(offset.x);
    const float ay = std::fabs(offset.y);
    // The length in tiles along the longer axis. For an offset of (30, 10) and a grid size of 10,
    // s is 3 and each step is (10, 3.33), so no step passes over a whole tile. The loop tests the
    // two points between the ends, not the start or the target.
    const float s = (ay <= ax ? ax : ay) / gridWidth;
    const int n = int(std::floor(s + 0.5f));
    // A target at the current position gives s = 0, and the division below would fail.
    if (s > 0.0f && g_world)
    {
        const Vec2 step(offset.x / s, offset.y / s);
        WorldPos2 p = position;
        const bool snap = g_gameData->UseCollision && g_worldGrid.cellWidth > 0.0f;
        for (int i = 0; i < n - 1; ++i)
        {
            p.AddVector(step);
            p.Normalize();
            // The tile test reads the cell the step lands in, not a point between cells.
            WorldPos2 probe = p;
            if (snap)
            {
                const Vec2 centre = WorldToCell(Vec2(p.x, p.y), true, false);
                probe.x = centre.x;
                probe.y = centre.y;
            }
            if (g_world->IsWalkBlocked(probe))
                return false;
        }
    }
    if (!g_game)
        return true;
    // Doors always stand in the way; other solid objects too when the own model has a "collision"
    // block (it collides with objects).
    const ModelResource* own = GetModelResource();
    const bool collidesWithObjects = own && own->HasCollisionGrid();
    std::vector<Entity*> near;
    // The search radius is the length of the path, so it takes in objects in all directions; the
    // segment test below narrows them down.
    g_game->QueryEntitiesInRadius(position, std::sqrt(offset.x * offset.x + offset.y * offset.y), false, false,
                                  near);
    for (const Entity* entity : near)
    {
        if (entity == this || !entity->solid)
            continue;
        const auto* door = SentientCast<const Sentient>(entity);
        if (!collidesWithObjects && !(door && door->IsChestOrDoor()))
            continue;
        // Measures from the object's centre to the path: with a radius of 5, an object 4 away
        // blocks, and one exactly 5 away does not.
        if (WorldPos2::SegmentDistance(position, target, entity->position) < entity->radius)
            return false;
    }
    return true;
}

bool Sentient::IsInCovenantHome() const
{
    const int index = GetCovenantIndex();
    const Covenant* covenant = index != -1 && g_game ? g_game->GetCovenantAt(index) : nullptr;
    if (!covenant)
        return false;
    // The index may come from a leader, so membership is checked on its own: a follower that is
    // not in the covenant's member list gets false even in its home cell.
    const bool member = std::any_of(covenant->members.begin(), covenant->members.end(),
                                    [this](const SafePointer& cell) { return cell.Get() == this; });
    return member && position.cell == covenant->home.cell;
}

bool Sentient::IsOnSurfaceOrHome() const
{
    if (position.cell == 0)
        return true;
    const Covenant* covenant = GetCovenant();
    return covenant && covenant->home.cell == position.cell;
}

bool Sentient::IsStraightLineClear(const WorldPos2& point) const
{
    return !g_game || !g_game->IsLineBlocked(gridPosition, point, collisionMask, this, nullptr);
}

bool Sentient::IsRaidingInTargetHome() const
{
    const Covenant* covenant = GetCovenant();
    // A raid target of -1 means the covenant is not raiding. Otherwise this sentient must be one
    // of the raiders and stand in the home cell of the raided covenant, not of its own.
    if (!covenant || covenant->raidTarget == -1 || !g_game)
        return false;
    const auto* raided = dynamic_cast<const Covenant*>(g_game->GetCovenant(covenant->raidTarget));
    return raided && covenant->IsRaidMember(this) && position.cell == raided->home.cell;
}
