// A covenant's people: its recruit slots with their records, the member list, and the positions,
// rations and experience that follow from them.
#include "server/covenants/Covenant.h"

#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/UniformPick.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <limits>

namespace
{
// Travelling tasks (deliveries and the like): the member is away from home.
bool IsTravellingTask(int task)
{
    // Both ends count: 5 and 9 are travelling, 4 and 10 are not.
    return task >= 5 && task <= 9;
}

// An entity with no maximum health cannot be dead here: 0 of 0 counts as alive, 0 of 100 does not.
bool IsAliveOrUnkillable(const Entity& e)
{
    return e.maxHealth <= 0 || e.health > 0;
}

// Only actors keep recruit data; the member walks ask it of every member, and the cast is costly.
const Actor* AsActor(const Entity* e)
{
    // The static cast is allowed only because IsActor has just answered; null passes through as
    // null.
    return e && e->IsActor() ? static_cast<const Actor*>(e) : nullptr;
}

bool HasRecruitData(const Entity* e)
{
    const Actor* a = AsActor(e);
    return a && a->HasRecruitData();
}

// floor(Float x n), n - 1 when that reaches n.
int UniformIndex(int n)
{
    // With n = 4, a draw of 0.99 gives 3, and a draw of 1.0 would give 4 and is cut to 3. n must
    // be at least 1, as 0 would yield -1, so callers rule out empty lists first. Without a random
    // source the first element is picked.
    const float r = g_random ? g_random->Float(0) : 0.0f;
    return std::min(n - 1, int(r * float(n)));
}

int MaxRecruitSlots()
{
    // Without game data the limit is 0, so CanRecruitMore answers no.
    return g_gameData ? g_gameData->MaxRecruits : 0;
}
} // namespace

Recruit* Covenant::GetRecruitRecord(int slot) const
{
    (void)slot;
    return nullptr;
}

ItemBase* Covenant::GetSlotItem(int group, int slot) const
{
    (void)group;
    (void)slot;
    return nullptr;
}

// Looks only at cells the vector already has and does not grow it; -1 means that none is empty.
int Covenant::FindFreeRecruitSlot() const
{
    for (std::size_t s = 0; s < recruitSlots.size(); ++s)
        if (!recruitSlots[s])
            return int(s);
    return -1;
}

// Compares filled slots with the game data's limit, whereas FindFreeRecruitSlot goes by the
// vector's size. AddRecruit checks only the latter, so callers who want the limit kept must ask
// here first.
bool Covenant::CanRecruitMore() const
{
    return GetMemberSlotCount() < MaxRecruitSlots();
}

int Covenant::FindMemberSlot(const Entity* actor) const
{
    // Needed because a record without an actor also yields null, and a null argument would match
    // it.
    if (!actor)
        return -1;
    for (std::size_t s = 0; s < recruitSlots.size(); ++s)
        if (recruitSlots[s] && recruitSlots[s]->actor.Get() == actor)
            return int(s);
    return -1;
}

// The record still belongs to its slot; the pointer dies with ClearRecruitSlot or
// RemoveRecruitSlot.
Recruit* Covenant::GetMemberSlotRecord(const Entity* actor) const
{
    const int slot = FindMemberSlot(actor);
    return slot >= 0 ? recruitSlots[std::size_t(slot)] : nullptr;
}

// Null covers four cases: a slot out of range, an empty one, a member who is away, and a record
// with no actor. Other walks here that call GetActor directly do not leave out those away.
Actor* Covenant::GetMemberSlotEntity(int slot) const
{
    if (slot < 0 || slot >= int(recruitSlots.size()) || !recruitSlots[std::size_t(slot)])
        return nullptr;
    const Recruit* record = recruitSlots[std::size_t(slot)];
    return record->away ? nullptr : record->GetActor();
}

// Counts records, so members who are away or have no actor at the moment are included.
int Covenant::GetMemberSlotCount() const
{
    return int(std::count_if(recruitSlots.begin(), recruitSlots.end(), [](const Recruit* r) { return r; }));
}

int Covenant::CountSlotMembersAtHome() const
{
    int n = 0;
    for (const Recruit* record : recruitSlots)
        if (const Actor* a = record ? record->GetActor() : nullptr; a && a->position.cell == homePosition.cell)
            ++n;
    return n;
}

// Considers slot members in any cell, unlike GetNearestMember, which keeps to the position's own
// cell. On equal distance the earlier slot wins.
Actor* Covenant::GetNearestSlotMember(const WorldPos2& position) const
{
    Actor* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Recruit* record : recruitSlots)
        if (Actor* a = record ? record->GetActor() : nullptr)
            if (const float d = WorldPos2::Distance(a->position, position); d < best)
            {
                best = d;
                nearest = a;
            }
    return nearest;
}

// Gathers the present actors first and draws once, so each has the same chance whatever gaps lie
// between slots, and an empty covenant uses no draw.
Actor* Covenant::GetRandomMemberSlotEntity() const
{
    std::vector<Actor*> found;
    for (const Recruit* record : recruitSlots)
        if (Actor* a = record ? record->GetActor() : nullptr)
            found.push_back(a);
    return found.empty() ? nullptr : found[std::size_t(UniformIndex(int(found.size())))];
}

// The covenant takes ownership of a new record, while the actor itself is only linked to it. With
// no actor or no empty slot nothing changes, food included.
void Covenant::AddRecruit(Actor* actor)
{
    const int slot = FindFreeRecruitSlot();
    if (!actor || slot < 0)
        return;
    // The recruit's food moves into the common store: 100 in store and 20 carried become 120 and
    // 0. It must be read before the next line clears it.
    stats.Set(CovenantStat::Food, stats.Get(CovenantStat::Food) + actor->GetStat(CharacterStat::Food));
    actor->SetStat(CharacterStat::Food, 0);
    auto* record = new Recruit;
    record->covenantIndex = index;
    record->AttachActor(actor, false);
    record->CopyFromActor(actor);
    // The slot is filled before the trait effects and the stats are worked out, so both run with
    // the new member in place.
    recruitSlots[std::size_t(slot)] = record;
    ApplyTraitEffects(actor);
    if (Entity* stone = lifestone.GetAs<Entity>())
    {
        const int before = stone->maxHealth;
        RecalculateStats();
        const int gain = stone->maxHealth - before;
        // The stone gains health along with its maximum: at 950 of 1000, a new maximum of 1100
        // makes it 1050. If the maximum stays or falls, this leaves the health alone.
        if (gain > 0 && stone->health < stone->maxHealth)
            stone->health = std::min(stone->maxHealth, stone->health + gain);
    }
    // Keeps a post the actor already has in the home cell, otherwise takes a free town post, which
    // may be the "none" position with cell -1.
    actor->SetGuardPosition(GetHomePosition(actor));
    actor->LeaveAllHateLists();
    actor->ClearHateList();
}

void Covenant::ClearRecruitSlot(int slot)
{
    if (slot < 0 || slot >= int(recruitSlots.size()) || !recruitSlots[std::size_t(slot)])
        return;
    // A reference to the slot itself, so that setting it to null at the end empties the slot and
    // leaves no dangling pointer.
    Recruit*& record = recruitSlots[std::size_t(slot)];
    record->actor = nullptr; // the actor is not told and stays in play
    delete record;
    record = nullptr;
}

// Detaches the actor through AttachActor, where ClearRecruitSlot only drops the record's pointer;
// choose between them by whether the actor's side should be handled too.
void Covenant::RemoveRecruitSlot(int slot)
{
    if (slot < 0 || slot >= int(recruitSlots.size()) || !recruitSlots[std::size_t(slot)])
        return;
    Recruit*& record = recruitSlots[std::size_t(slot)];
    // Has to come before the delete, as the record does the detaching.
    record->AttachActor(nullptr, false);
    delete record;
    record = nullptr;
}

// Fills the first empty cell before growing the list, so list order is not order of joining.
// Duplicates are not looked for: an actor added twice is counted twice and RemoveMember takes out
// one entry per call.
void Covenant::AddMember(Entity* actor)
{
    if (!actor)
        return;
    for (SafePointer& cell : members)
        if (!cell)
        {
            cell = actor;
            return;
        }
    members.emplace_back(actor);
}

void Covenant::RemoveMember(const Entity* actor)
{
    for (SafePointer& cell : members)
        if (actor && cell.Get() == actor)
        {
            // The cell is emptied, not erased, so the other members keep their places and
            // AddMember can use it again.
            cell = nullptr;
            return;
        }
}

Actor* Covenant::GetFirstRecruitMember() const
{
    for (const SafePointer& cell : members)
        if (auto* a = cell.GetAs<Actor>(); a && a->HasRecruitData())
            return a;
    return nullptr;
}

// A null `excluded` leaves nobody out. One draw is made among those found, and none if there are
// none.
Actor* Covenant::GetRandomRecruitMember(const Entity* excluded) const
{
    std::vector<Actor*> found;
    for (const SafePointer& cell : members)
        if (auto* a = cell.GetAs<Actor>(); a && a != excluded && a->HasRecruitData())
            found.push_back(a);
    return found.empty() ? nullptr : found[std::size_t(UniformIndex(int(found.size())))];
}

Actor* Covenant::GetNearestMember(const WorldPos2& position) const
{
    Actor* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const SafePointer& cell : members)
        if (auto* a = cell.GetAs<Actor>(); a && a->HasRecruitData() && a->position.cell == position.cell)
            if (const float d = WorldPos2::Distance(a->position, position); d < best)
            {
                best = d;
                nearest = a;
            }
    return nearest;
}

// Appends to `out` without clearing it, so the caller decides whether to start from an empty list.
void Covenant::CollectRecruitMembers(std::vector<Actor*>& out) const
{
    for (const SafePointer& cell : members)
        if (auto* a = cell.GetAs<Actor>(); a && a->HasRecruitData())
            out.push_back(a);
}

int Covenant::CountRecruitMembers() const
{
    return int(std::count_if(members.begin(), members.end(),
                             [](const SafePointer& cell) { return HasRecruitData(cell.GetAs<Entity>()); }));
}

// Counts actors without recruit data that are alive, are not guards and have an archetype that can
// move; an actor with no archetype is left out.
int Covenant::CountActiveMembers() const
{
    int n = 0;
    for (const SafePointer& cell : members)
        if (const auto* a = cell.GetAs<Actor>(); a && !a->HasRecruitData() && a->archetype && a->archetype->CanMove &&
                                                 !a->IsGuard() && IsAliveOrUnkillable(*a))
            ++n;
    return n;
}

int Covenant::CountStarbaseMembers() const
{
    int n = 0;
    for (const SafePointer& cell : members)
        if (const auto* a = cell.GetAs<Actor>(); a && a->archetype && a->archetype->Starbase)
            ++n;
    return n;
}

// Asks for the travelling tasks only, 5 to 9, of recruits and other actors alike.
int Covenant::CountMembersOnTasks() const
{
    int n = 0;
    for (const SafePointer& cell : members)
        if (const auto* a = cell.GetAs<Actor>(); a && IsTravellingTask(a->covenantTask))
            ++n;
    return n;
}

int Covenant::CountPresentNonRecruits() const
{
    int n = 0;
    for (const SafePointer& cell : members)
        if (const Entity* e = cell.GetAs<Entity>(); e && !HasRecruitData(e))
        {
            const Actor* a = AsActor(e);
            // An entity that is no actor has no task and so counts as present.
            if (!a || !IsTravellingTask(a->covenantTask))
                ++n;
        }
    return n;
}

bool Covenant::IsMemberBusy(const Actor* actor) const
{
    if (!actor)
        return false;
    switch (actor->covenantTask)
    {
    // The travelling tasks 5 to 9 plus 1, 2 and 11. Keep this list in step with IsTravellingTask
    // if that range changes.
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 11:
        return true;
    default:
        break;
    }
    // A raid in either direction makes every member busy, whatever their own task.
    if (raidTarget >= 0 || IsBeingRaided())
        return true;
    const Recruit* record = GetMemberSlotRecord(actor);
    return record && record->away;
}

// Tries the actor's own post in the home cell, then a random free town post in a real game, then a
// valid place near the home, and last the home position itself.
WorldPos2 Covenant::GetHomePosition(const Entity* member) const
{
    const auto* actor = dynamic_cast<const Actor*>(member);
    // The test against -1 is not redundant: a covenant without a home also has cell -1, and two
    // missing cells would otherwise compare as equal.
    if (actor && actor->guardPosition.cell != -1 && actor->guardPosition.cell == homePosition.cell)
        return actor->guardPosition;
    // The pick is random, so two calls may differ, and it has cell -1 when no post is free;
    // callers must be ready for both.
    if (actor && g_game && !g_game->fakeGame)
        return PickFreeTownPost();
    WorldPos2 found;
    if (g_game && member &&
        g_game->FindValidPosition(homePosition, kHomeSearchRings, found, member, false, false, false, kFreeCellMask))
        return found;
    return homePosition;
}

int Covenant::CountTownNpcPositions() const
{
    return g_world ? int(g_world->npcPositions.size()) : 0;
}

// Measured from the members' assigned posts, not from where they stand, so a member who is away
// still holds a post.
bool Covenant::IsTownPostFree(const WorldPos2& position) const
{
    // The smaller of the two, so the walk stays inside the vector even when the limit is larger.
    const int slots = std::min(int(recruitSlots.size()), MaxRecruitSlots());
    for (int s = 0; s < slots; ++s)
        if (const Actor* a = recruitSlots[std::size_t(s)] ? recruitSlots[std::size_t(s)]->GetActor() : nullptr;
            a && WorldPos2::InRange(a->guardPosition, position, kTownPostSpacing))
            return false;
    return true;
}

WorldPos2 Covenant::PickFreeTownPost() const
{
    std::vector<WorldPos2> candidates;
    for (int n = 0; g_world && n < CountTownNpcPositions(); ++n)
    {
        const WorldPos2 town = g_world->GetTownNpcPosition(n);
        // Only the x and y of the town's position are used; the cell is the covenant's own home.
        const WorldPos2 p(homePosition.cell, town.x, town.y);
        if (IsTownPostFree(p) && !g_world->IsInTownOuterRing(p))
            candidates.push_back(p);
    }
    // Cell -1 tells the caller that every post was taken or in the outer ring.
    if (candidates.empty())
        return WorldPos2(-1, 0.0f, 0.0f);
    return candidates[std::size_t(UniformIndex(int(candidates.size())))];
}

void Covenant::MoveMemberToTownPost(int entityId, int townIndex)
{
    if (!g_game || !g_world || townIndex < 0 || townIndex >= CountTownNpcPositions())
        return; // no post of that number: nobody is sent to (0, 0)
    auto* actor = dynamic_cast<Actor*>(g_game->GetEntity(entityId));
    if (!actor || !actor->IsNpc() || !actor->archetype || !actor->archetype->CanMove || actor->GetCovenant() != this)
        return;
    if (homePosition.cell == -1)
        return;
    const WorldPos2 town = g_world->GetTownNpcPosition(townIndex);
    const WorldPos2 post(homePosition.cell, town.x, town.y);
    // Copied before SetGuardPosition overwrites it, for the ring comparison at the end.
    const WorldPos2 old = actor->guardPosition;
    // Stays the post itself when the level is not generated or no ring has a free cell.
    WorldPos2 target = post;
    if (g_world->IsLevelGenerated(post.cell))
    {
        // The ring search works on grid cells around the post.
        const int limit = g_gameData ? g_gameData->GridCellsPerLevelX : 0;
        // Ring 0 is tried first and the search stops at the first success, so the actor lands as
        // near the post as the rings allow.
        for (int ring = 0; ring <= limit; ++ring)
            if (WorldPos2 found; g_game->FindFreeCellNear(found, post, ring, actor, false, false, kFreeCellMask))
            {
                target = found;
                break;
            }
    }
    actor->SetGuardPosition(post);
    // The actor is moved at once only if the old and new posts lie on different sides of the outer
    // ring's border. Otherwise just the assigned post changes, and the actor's position is not set
    // here.
    if (g_world->IsInTownOuterRing(old) != g_world->IsInTownOuterRing(post))
    {
        actor->SetPosition(target);
        actor->SetGridPosition(target);
    }
}

// Chooses a starting point, then looks for a valid place around it; if the search fails the
// starting point is returned as it is.
WorldPos2 Covenant::GetResurrectPosition(const Entity* entity) const
{
    WorldPos2 start;
    const auto* player = PlayerCast<const Player>(GetLeader());
    const auto* sentient = SentientCast<const Sentient>(entity);
    if (raidTarget >= 0 && GetRelationState(raidTarget) == CovenantTreaty::Raid && IsRaidingMember(entity) && g_game)
        start = g_game->GetRandomEdgePosition(homePosition.cell, 0.05f, 0.45f, 0.45f, 0.05f, false);
    else if (player && sentient && Sentient::IsInSameGroup(player, sentient) && IsAliveOrUnkillable(*player))
        start = entity->position; // a member who fell beside the player rises there
    else
        start = GetHomePosition(entity);
    WorldPos2 found;
    if (g_game && entity &&
        g_game->FindValidPosition(start, kResurrectSearchRings, found, entity, false, false, false, kFreeCellMask))
        return found;
    return start;
}

WorldPos2 Covenant::GetRaidGatePosition(bool insideWalls) const
{
    if (!g_game)
        return homePosition;
    return g_game->GetRandomEdgePosition(homePosition.cell, 0.05f, 0.45f, 0.45f, 0.05f, insideWalls);
}

int Covenant::GetRationLimit() const
{
    // The leader adds one only when it is a player. With three members, a player leader and 10 per
    // person the limit is 40.
    const int people = GetMemberSlotCount() + (PlayerCast<const Player>(GetLeader()) ? 1 : 0);
    return people * (g_gameData ? g_gameData->RationLimitPerPerson : 0);
}

bool Covenant::IsRationing() const
{
    // Strictly below: at a limit of 40, 39 food means rationing and 40 does not.
    return stats.Get(CovenantStat::Food) < GetRationLimit();
}

// Two even draws, archetype first and then one of its types, so types are not equally likely
// overall: of two archetypes with one and four types, the single type comes up half the time, each
// of the others one time in eight.
MonsterType* Covenant::PickRecruitType() const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->AllowableNpcArchetype.empty() || !g_gameData)
        return nullptr;
    const std::string& name = d->AllowableNpcArchetype[std::size_t(UniformIndex(int(d->AllowableNpcArchetype.size())))];
    const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
    if (!archetype || archetype->MonsterTypes.empty())
        return nullptr;
    return archetype->MonsterTypes[std::size_t(UniformIndex(int(archetype->MonsterTypes.size())))];
}

// `kind` both selects which skills make a member a candidate and is passed on to AddXp. `item` and
// `craftingType` matter only for kind 15; an unknown kind does nothing.
void Covenant::AssignRandomMemberTask(int kind, const ItemBase* item, int craftingType)
{
    std::vector<int> candidates;
    switch (kind)
    {
    case 11: CollectFoodSkills(candidates); break;
    case 12: CollectEntertainerSkills(candidates); break;
    case 13: CollectDiplomatSkills(candidates); break;
    case 14: CollectTransmuterSkills(candidates); break;
    case 15: CollectCraftSkills(candidates, item, craftingType); break;
    default: return;
    }
    if (candidates.empty())
        return;
    const int slot = candidates[std::size_t(UniformIndex(int(candidates.size())))];
    // The amount is the member's own level. If the drawn member is away, nobody gets the
    // experience, as there is no second draw.
    if (Actor* member = GetMemberSlotEntity(slot))
        member->AddXp(member->GetStat(CharacterStat::Level), kind, 1.0f);
}

// Each eligible member gets the full amount; it is not shared out. The dead are passed over.
void Covenant::GiveXpToSlotMembers(int amount, float factor)
{
    const int slots = std::min(int(recruitSlots.size()), MaxRecruitSlots());
    for (int s = 0; s < slots; ++s)
    {
        Actor* member = recruitSlots[std::size_t(s)] ? recruitSlots[std::size_t(s)]->GetActor() : nullptr;
        if (!member || !IsAliveOrUnkillable(*member))
            continue;
        // Members who are the subject of a kidnapping or petrify quest gain nothing meanwhile.
        // Without a game this test is skipped.
        if (g_game && (g_game->FindQuest(QuestType::Kidnapping, member) || g_game->FindQuest(QuestType::Petrify, member)))
            continue;
        member->AddXp(amount, 2, factor);
    }
}
