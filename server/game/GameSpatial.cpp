// The spatial index of the levels and the queries by position: each level state keeps a quadtree of
// its entities, and a query searches the position's level and its eight neighbours.
#include "server/Game.h"

#include "core/ScratchVector.h"
#include "core/WorldLayout.h"
#include "server/FactionSystem.h"
#include "server/entities/Chest.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/game/Entity.h"
#include "server/game/EntityOccupancy.h"
#include "server/game/GameLists.h"
#include "server/game/LevelState.h"
#include "server/game/SameLevelDistance.h"
#include "server/player/Player.h"
#include "world/World.h"

namespace
{
// Tracks which entities are where and answers searches by position. Range queries take ids from
// the quadtrees, resolve them to entities, apply an exact distance test and then, where asked, the
// filter bits. Entries are found again by id and old coordinates, so index updates must follow
// every change of position, and EntityOccupancy is told of the same additions and removals. Nested
// queries each borrow their own scratch lists and must return them. Searches for players skip the
// trees and walk the player list.
constexpr int kLevelDirections = 8;
constexpr float kNoPlayerDistance = 10000.0f; // the distance to the nearest player when there is none

bool IsAlive(const Entity* e)
{
    // An entity with no maximum health is neither alive here nor dead for the Dead bit, which also
    // requires a maximum above 0.
    return e->maxHealth > 0 && e->health > 0;
}

constexpr int kLikedRelation = 3;   // relation levels run 0 (hate) to 4 (love)
constexpr int kNeutralRelation = 2;

// A sentient whose faction hates or dislikes the candidate (relation level 0 or 1).
bool FactionHates(const Entity* querier, const Entity* candidate)
{
    // Without a faction system, or with a querier that is not a sentient, nobody counts as hated.
    return g_factionSystem && SentientCast<const Sentient>(querier) &&
           g_factionSystem->GetRelation(querier, candidate) <= 1;
}

// The faction relation level of the querier toward the candidate, both taken as sentients: a
// non-sentient side counts as absent, which the faction system answers as neutral.
int RelationLevel(const Entity* querier, const Entity* candidate)
{
    const Entity* holder = SentientCast<const Sentient>(querier);
    const Entity* target = SentientCast<const Sentient>(candidate);
    // Without a faction system everyone is neutral: NeutralOrBetter then accepts any candidate
    // that gets that far, while Liked accepts none.
    return g_factionSystem ? g_factionSystem->GetRelation(holder, target) : kNeutralRelation;
}

// The filter bits a candidate must pass, then whether some selection bit takes it.
bool PassesFilterBits(const Entity* querier, const Entity* candidate, int bits)
{
    // The tests down to VisibleOnly can only reject, so all requested ones must hold. The later
    // ones can only accept, and one is enough. A mask made up of rejecting bits alone ends at the
    // final false and takes nothing.
    if ((bits & RangeFilter::ExcludeSelf) && candidate == querier)
        return false;
    if ((bits & RangeFilter::AliveOnly) && !IsAlive(candidate))
        return false;
    // With no querier this test rejects nobody, whereas EnemiesOnly and VisibleOnly reject
    // everybody.
    if ((bits & RangeFilter::NoAllies) && querier && querier->IsAllyOf(candidate))
        return false;
    if ((bits & RangeFilter::NoCovenant) && candidate->GetCovenant())
        return false;
    if ((bits & RangeFilter::EnemiesOnly) && !(querier && querier->IsEnemyOf(candidate)))
        return false;
    if ((bits & RangeFilter::PetsOnly) && !candidate->IsPet())
        return false;
    if ((bits & RangeFilter::CreaturesOnly) && !candidate->IsCreature())
        return false;
    if ((bits & RangeFilter::NotLiked) && RelationLevel(querier, candidate) >= kLikedRelation)
        return false;
    // Last of the filters: the line test runs range queries of its own.
    if ((bits & RangeFilter::VisibleOnly) && !(querier && Entity::CanSee(candidate, querier)))
        return false;
    // All accepts whatever survived the filters, so All with AliveOnly means every living
    // candidate.
    if (bits & RangeFilter::All)
        return true;
    if ((bits & RangeFilter::Allies) && querier && querier->IsAllyOf(candidate))
        return true;
    // Personal hostility or faction dislike is enough by itself.
    if ((bits & RangeFilter::Hostiles) && querier && (querier->IsHostileTo(candidate) || FactionHates(querier, candidate)))
        return true;
    if ((bits & RangeFilter::Dead) && candidate->maxHealth > 0 && candidate->health <= 0)
        return true;
    if ((bits & RangeFilter::NonCreatures) && !candidate->IsCreature())
        return true;
    if ((bits & RangeFilter::Projectiles) && dynamic_cast<const Projectile*>(candidate))
        return true;
    if ((bits & RangeFilter::Chests) && dynamic_cast<const Chest*>(candidate))
        return true;
    if ((bits & RangeFilter::Torches) && dynamic_cast<const Torch*>(candidate))
        return true;
    if ((bits & RangeFilter::Liked) && RelationLevel(querier, candidate) >= kLikedRelation)
        return true;
    if ((bits & RangeFilter::NeutralOrBetter) && RelationLevel(querier, candidate) >= kNeutralRelation)
        return true;
    return false;
}
} // namespace

bool Game::PassesRangeFilter(const Entity* querier, const Entity* candidate, int bits)
{
    // A null candidate fails here, because the filter tests read the candidate without checking
    // it.
    return candidate && PassesFilterBits(querier, candidate, bits);
}

LevelState* Game::GetLevelState(int level) const
{
    // A negative level, such as the -1 used for a missing neighbour, gives null rather than an
    // invalid index. A slot in range can hold null too, so callers test the result.
    if (level < 0 || level >= int(levelStates.size()))
        return nullptr;
    return levelStates[std::size_t(level)];
}

void Game::CreateLevelStates(int levelCount)
{
    // Occupancy is stopped while the old level states still exist, before the deletion below frees
    // the trees it follows.
    if (EntityOccupancy* occupancy = EntityOccupancy::For(*this))
        occupancy->Stop();
    DeleteAllPointers(levelStates);
    GrowLevelRecords(levelCount);
}

void Game::AddEntityToLevelIndex(Entity* entity)
{
    // The trees store ids, so an entity that has not been given one can't be indexed.
    if (!entity || entity->entityId < 0)
        return;
    if (LevelState* state = GetLevelState(entity->position.cell))
    {
        state->AddToQuadTree(entity);
        // Occupancy receives the same id and coordinates as the tree, which keeps the two in step.
        if (EntityOccupancy* occupancy = EntityOccupancy::For(*this))
            occupancy->EntryAdded(entity->position.cell,
                                  QuadTreeEntry{entity->entityId, entity->position.x, entity->position.y});
    }
}

Entity* Game::FindNearestAttackableObject(const WorldPos2& position, float radius)
{
    Entity* nearest = nullptr;
    float best = 0.0f;
    VisitEntitiesInRadius(position, radius,
                          [&](Entity* e)
                          {
                              // Actors and sentients are passed over, leaving attackable objects
                              // that are neither.
                              if (!e || e->IsActor() || SentientCast<const Sentient>(e) ||
                                  !e->IsAttackable())
                                  return;
                              const float d = SameLevelDistance(position, e->position);
                              // The strict comparison keeps the first of several equally distant
                              // objects.
                              if (!nearest || d < best)
                              {
                                  nearest = e;
                                  best = d;
                              }
                          });
    return nearest;
}

void Game::MoveEntityInLevelIndex(Entity* entity, const WorldPos2& from, const WorldPos2& to)
{
    if (!entity || entity->entityId < 0)
        return;
    LevelState* oldState = GetLevelState(from.cell);
    LevelState* newState = GetLevelState(to.cell);
    // Gates are also kept in a list per level. It changes only when the level state does; a move
    // within one level leaves the list alone.
    if (oldState != newState && entity->GetReplicatedKind() == ReplicatedKind::Gate)
    {
        if (oldState)
            oldState->RemoveGate(entity->entityId);
        if (newState)
            newState->gateIds.push_back(entity->entityId);
    }
    EntityOccupancy* occupancy = EntityOccupancy::For(*this);
    // Built from the target position rather than the entity's own, so the result does not depend
    // on whether the entity has been updated yet.
    const QuadTreeEntry added{entity->entityId, to.x, to.y};
    // As QuadTreeNode::Move: an entry the old tree lacks is made anew.
    QuadTreeEntry taken;
    // The old coordinates lead to the entry in the tree. Occupancy hears of a removal only if one
    // took place, and gets the entry actually taken out.
    if (oldState && oldState->quadTree.Remove(from.x, from.y, entity->entityId, &taken) && occupancy)
        occupancy->EntryRemoved(from.cell, taken);
    if (newState)
    {
        // Inserted even if the old tree had no entry. If the target level has no state, the entity
        // is left out of the index after the move.
        newState->quadTree.Insert(added);
        if (occupancy)
            occupancy->EntryAdded(to.cell, added);
    }
}

void Game::RemoveEntityFromLevelIndex(Entity* entity)
{
    if (!entity || entity->entityId < 0)
        return;
    EntityOccupancy* occupancy = EntityOccupancy::For(*this);
    if (LevelState* state = GetLevelState(entity->position.cell))
    {
        QuadTreeEntry taken;
        // The search uses the entity's current position, so this must run while that position
        // still matches the indexed one.
        if (state->quadTree.Remove(entity->position.x, entity->position.y, entity->entityId, &taken) && occupancy)
            occupancy->EntryRemoved(entity->position.cell, taken);
        state->RemoveGate(entity->entityId);
    }
    // Runs even when the level has no state, after any removal above has been reported.
    if (occupancy)
        occupancy->Refresh(entity->entityId);
}

void Game::QueryLevelIndex(const WorldPos2& position, float radius, bool edge, std::vector<int>& out,
                                bool insideOnly)
{
    ++rangeQueryCount;
    out.clear();
    // The search is widened because an edge query may accept an entity whose centre lies beyond
    // the radius. With a margin of 64, a radius of 100 searches 164.
    if (edge)
        radius += kEdgeSearchMargin;
    const LevelState* own = GetLevelState(position.cell);
    // A position on a level without a state finds nothing, even if neighbouring levels have
    // entities in reach.
    if (!own)
        return;
    // The list is cleared once above, and then this tree and those of the neighbours all add to
    // it.
    own->QueryQuadTree(position, radius, out, insideOnly);
    for (int direction = 0; direction < kLevelDirections; ++direction)
    {
        // A missing neighbour or layout gives -1, for which GetLevelState returns null.
        const int neighbour = g_worldLayout ? g_worldLayout->GetLevelNeighbor(position.cell, direction) : -1;
        if (const LevelState* state = GetLevelState(neighbour))
            state->QueryQuadTree(position, radius, out, insideOnly);
    }
}

bool Game::IsGateWithin(const WorldPos2& position, float radius)
{
    // Asked of every place a spawn tries: the levels' gate lists hold the few gates the tree would
    // have to sift from every entity within the radius.
    const auto near = [&](int level) {
        const LevelState* state = GetLevelState(level);
        if (!state)
            return false;
        // Each listed id is resolved and its kind checked again, so an id that no longer leads to
        // a gate is passed over.
        for (int id : state->gateIds)
            if (const Entity* e = GetEntity(id);
                e && e->GetReplicatedKind() == ReplicatedKind::Gate && radius >= SameLevelDistance(position, e->position))
                return true;
        return false;
    };
    // Matches QueryLevelIndex: without a state for the position's own level the neighbours are not
    // searched.
    if (!GetLevelState(position.cell))
        return false;
    if (near(position.cell))
        return true;
    for (int direction = 0; direction < kLevelDirections; ++direction)
        if (g_worldLayout && near(g_worldLayout->GetLevelNeighbor(position.cell, direction)))
            return true;
    return false;
}

void Game::CollectLevelEntityIds(int level, std::vector<int>& out) const
{
    // Ids are added to the list without clearing it, so a caller can gather several levels. A
    // level without a state adds nothing.
    if (const LevelState* state = GetLevelState(level))
        state->quadTree.CollectEntityIds(out);
}

void Game::CollectLevelSentients(int level, std::vector<Sentient*>& out) const
{
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    for (int id : ids)
        if (auto* sentient = SentientCast<Sentient>(GetEntity(id)))
            out.push_back(sentient);
}

Game::QueryScratch& Game::BorrowQueryScratch()
{
    // The depth counts the borrows in progress, and a new scratch is made only when nesting goes
    // deeper than before. GetClosestEntityInRange, for example, holds one while GetEntitiesInRange
    // takes a second and QueryEntitiesInRadius a third.
    if (m_queryDepth >= int(m_queryScratch.size()))
    {
        // Room for a crowd from the start: a list that first meets a crowd in the middle of a steady
        // game grows there.
        constexpr size_t kReservedEntities = 256;
        auto scratch = std::make_unique<QueryScratch>();
        scratch->ids.reserve(kReservedEntities);
        scratch->candidates.reserve(kReservedEntities);
        // Each scratch sits behind its own pointer, so references held by outer queries stay valid
        // when this vector grows.
        m_queryScratch.push_back(std::move(scratch));
    }
    // The lists still hold what the last borrower left, so each user must clear or overwrite them.
    // Every borrow needs a matching ReturnQueryScratch, or the depth keeps rising.
    return *m_queryScratch[std::size_t(m_queryDepth++)];
}

void Game::QueryEntitiesInRadius(const WorldPos2& position, float radius, bool edge, bool destination,
                                 std::vector<Entity*>& out)
{
    std::vector<int>& ids = BorrowQueryScratch().ids;
    // The tree holds positions: a position query keeps only the points in the square, which hold
    // every candidate within the radius (and, with the edge flag, within the radius plus 64).
    // Destinations may lie outside it, so they take whole leaves.
    QueryLevelIndex(position, radius, edge, ids, !destination);
    for (int id : ids)
    {
        Entity* candidate = GetEntity(id);
        if (!candidate)
            continue;
        // Destination queries measure to the grid position instead of the current one.
        float distance = SameLevelDistance(position, destination ? candidate->gridPosition : candidate->position);
        // Measures to the candidate's edge: with radius 100, a candidate of radius 20 at distance
        // 115 counts as 95 and is taken.
        if (edge)
            distance -= candidate->radius;
        // Results are appended, so a caller wanting only this query's entities clears the list
        // first.
        if (radius >= distance)
            out.push_back(candidate);
    }
    ReturnQueryScratch();
}

void Game::GetEntityIdsInRange(const WorldPos2& position, float radius, bool widen, std::vector<int>& out)
{
    std::vector<int>& ids = BorrowQueryScratch().ids;
    QueryLevelIndex(position, radius, widen, ids, true);
    // The index query above widens its radius itself and so gets the plain one. Here the margin is
    // added for the exact test, and the entity's own radius plays no part, unlike in
    // QueryEntitiesInRadius.
    const float reach = widen ? radius + kEdgeSearchMargin : radius;
    for (int id : ids)
        if (const Entity* entity = GetEntity(id); entity && reach >= SameLevelDistance(position, entity->position))
            out.push_back(id);
    ReturnQueryScratch();
}

void Game::CollectObstacles(const EntityBase& mover, PathObstacleSink& grid, float halfWidth, float halfHeight,
                            int solidTypeMask)
{
    // Half the diagonal of the box, the smallest circle that covers it: half sizes 30 and 40 give
    // a reach of 50.
    const float reach = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    // ConsiderObstacle's tests, inline and the flags first: most of a crowd passes or fails on them
    // before a distance is taken.
    const auto isObstacle = [&](const Entity* entity) {
        // The solid type is checked to be 0 to 31 before it is used as a shift count. Type 3 tests
        // the mask bit of value 8. The circle is measured to the current position, the box to the
        // grid position, and both must hold.
        return entity && entity != &mover && entity->solid && entity->solidType >= 0 && entity->solidType <= 31 &&
               (solidTypeMask & int(1u << entity->solidType)) != 0 &&
               reach >= SameLevelDistance(mover.position, entity->position) &&
               WorldPos2::InBox(mover.position, entity->gridPosition, halfWidth, halfHeight);
    };
    // The tree's candidates: an id comes once for each of its entries in the square.
    const auto byTree = [&](std::vector<int>& ids, std::vector<Entity*>& out) {
        QueryLevelIndex(mover.position, reach, false, ids, true);
        const size_t count = ids.size();
        for (size_t i = 0; i < count; ++i)
        {
            // Entities a few places ahead are prefetched while the current one is tested. The
            // bound keeps the look-ahead inside the list.
            if (i + kPrefetchAhead < count)
                PrefetchPlaces(GetEntity(ids[i + kPrefetchAhead]));
            if (Entity* entity = GetEntity(ids[i]); isObstacle(entity))
                out.push_back(entity);
        }
    };
    QueryScratch& scratch = BorrowQueryScratch();
    std::vector<Entity*>& found = scratch.candidates;
    found.clear();
    EntityOccupancy* occupancy = EntityOccupancy::For(*this);
    EntityOccupancy::Square square;
    // Occupancy may decline the request, and then the tree answers instead. Its box is enlarged by
    // the slack, so isObstacle still makes the exact decision.
    if (occupancy && occupancy->Candidates(mover.position, halfWidth + EntityOccupancy::kSlack,
                                           halfHeight + EntityOccupancy::kSlack, reach, true, square, scratch.ids))
    {
        // Counts the query as QueryLevelIndex would have, so the total does not depend on which
        // path answered.
        ++rangeQueryCount;
        // An obstacle is added as many times as TimesReturned reports, to match the tree, where
        // one id can come back more than once.
        for (int id : scratch.ids)
            if (Entity* entity = GetEntity(id); isObstacle(entity))
                for (int n = occupancy->TimesReturned(id, square); n > 0; --n)
                    found.push_back(entity);
#ifndef NDEBUG
        // Debug builds run the same query through the tree and compare the results. This
        // overwrites the id list, which is no longer needed by now.
        scratch.checkTree.clear();
        byTree(scratch.ids, scratch.checkTree);
        // Takes back the count added by the checking query, so debug and release builds report the
        // same number.
        --rangeQueryCount;
        // The comparison works on a copy, leaving the found list as it is for the grid.
        scratch.checkFound.assign(found.begin(), found.end());
        CheckSameCandidates("CollectObstacles", scratch.checkFound, scratch.checkTree);
#endif
    }
    else
        byTree(scratch.ids, found);
    // The grid marks cells and keeps spots: the order of its obstacles changes neither.
    for (Entity* entity : found)
        grid.AddObstacle(entity);
    ReturnQueryScratch();
}

void Game::GetEntitiesInRange(const Entity* querier, float radius, int filter, const WorldPos2& position, bool edge,
                              bool destination, std::vector<Entity*>& out)
{
    // The querier's radius is added here and the candidate's is subtracted later, so the distance
    // runs from edge to edge. Radius 100 with a querier of 10 and a candidate of 20 reaches
    // centres up to 130 apart.
    if (edge && querier)
        radius += querier->radius;
    std::vector<Entity*>& candidates = BorrowQueryScratch().candidates;
    // QueryEntitiesInRadius appends, so leftovers of an earlier borrower would otherwise pass as
    // results.
    candidates.clear();
    QueryEntitiesInRadius(position, radius, edge, destination, candidates);
    for (Entity* candidate : candidates)
        if (PassesFilterBits(querier, candidate, filter))
            out.push_back(candidate);
    ReturnQueryScratch();
}

void Game::GetEntitiesAroundEntity(const Entity* entity, std::vector<Entity*>& out, float radius, int filter, bool edge)
{
    // Without an entity the list stays unchanged. The entity itself can be among the results
    // unless the filter has ExcludeSelf.
    if (entity)
        GetEntitiesInRange(entity, radius, filter, entity->position, edge, false, out);
}

Entity* Game::GetClosestEntityInRange(int filter, const Entity* querier, const WorldPos2& position, float radius)
{
    std::vector<Entity*>& found = BorrowQueryScratch().candidates;
    found.clear();
    GetEntitiesInRange(querier, radius, filter, position, false, false, found);
    Entity* closest = nullptr;
    float best = 0.0f;
    for (Entity* entity : found)
    {
        const float d = WorldPos2::Distance(position, entity->position);
        if (!closest || d < best)
        {
            closest = entity;
            best = d;
        }
    }
    // The scratch can go back before the return, because the result points to an entity and not
    // into the list.
    ReturnQueryScratch();
    return closest;
}

Player* Game::GetClosestPlayer(const WorldPos2& position, bool livingOnly) const
{
    Player* closest = nullptr;
    float best = 0.0f;
    for (Player* player : players)
    {
        // Empty player slots are skipped in either mode; dead players only when the caller wants
        // living ones.
        if (!player || (livingOnly && !IsAlive(player)))
            continue;
        const float d = WorldPos2::Distance(position, player->position);
        if (!closest || d < best)
        {
            closest = player;
            best = d;
        }
    }
    return closest;
}

Player* Game::GetClosestPlayerAnyState(const WorldPos2& position) const
{
    return GetClosestPlayer(position, false);
}

float Game::GetDistanceToClosestPlayer(const WorldPos2& position) const
{
    // Dead players count as well, so the distance can be to a player who is not alive.
    const Player* player = GetClosestPlayerAnyState(position);
    return player ? WorldPos2::Distance(position, player->position) : kNoPlayerDistance;
}

Player* Game::GetNearestPlayerByLevelSteps(const WorldPos2& position) const
{
    Player* nearest = nullptr;
    int best = 0;
    for (Player* player : players)
    {
        if (!player || !IsAlive(player))
            continue;
        // Without a world there are only two grades: 0 on the same level, 1 anywhere else.
        const int steps = g_world ? g_world->GetLevelDistance(position.cell, player->position.cell)
                                  : (position.cell == player->position.cell ? 0 : 1);
        // Distance within a level is ignored, so among living players equally many steps away the
        // first in the list wins.
        if (!nearest || steps < best)
        {
            nearest = player;
            best = steps;
        }
    }
    return nearest;
}

bool Game::IsAnyPlayerInLevel(int level) const
{
    for (const Player* player : players)
        if (player && player->position.cell == level)
            return true;
    return false;
}

bool Game::IsPlayerInOrBesideLevel(int level) const
{
    // IsAnyPlayerInLevel compares plain numbers, so a player whose cell is negative could
    // otherwise match a level that does not exist.
    if (level < 0)
        return false;
    if (IsAnyPlayerInLevel(level))
        return true;
    for (int direction = 0; direction < kLevelDirections; ++direction)
    {
        const int neighbour = g_worldLayout ? g_worldLayout->GetLevelNeighbor(level, direction) : -1;
        // The same guard for neighbours, where -1 stands for no level in that direction.
        if (neighbour >= 0 && IsAnyPlayerInLevel(neighbour))
            return true;
    }
    return false;
}
