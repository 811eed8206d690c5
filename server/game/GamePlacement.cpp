// Where an entity or a dropped item fits, the ring search for a free grid cell, and the straight-line
// test of sight and movement. Positions snap through the shared grid conversion (the nearest grid
// point), so placement, grid positions and collision cells agree.
#include "server/Game.h"

#include "content/ModelResource.h"
#include "core/ClassRegistry.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "server/game/Entity.h"
#include "server/game/EntityOccupancy.h"
#include "server/game/FreePlace.h"
#include "server/game/SameLevelDistance.h"
#include "world/World.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr uint32_t kFlagFitsAnywhere = 1u << 7; // placed by script: no placement test applies
constexpr float kOverlapDistance = 0.1f;        // the overlap of edges that counts, before the leeway
constexpr float kDropSpacing = 0.05f;           // a dropped item keeps this far from other drops and chests
constexpr int kSolidTypeBits = 32;              // solid types 0..31, one mask bit each

bool UseCollision()
{
    return g_gameData && g_gameData->UseCollision;
}

bool GridExists()
{
    return g_worldGrid.cellWidth > 0.0f && g_worldGrid.cellHeight > 0.0f;
}

bool InMask(int mask, int solidType)
{
    return solidType >= 0 && solidType < kSolidTypeBits && ((uint32_t(mask) >> solidType) & 1u) != 0;
}

// The position on its nearest grid point, normalised across levels.
WorldPos2 Snapped(const WorldPos2& p, bool noClamp)
{
    const Vec2 s = WorldToCell(Vec2(p.x, p.y), true, noClamp);
    WorldPos2 out(p.cell, s.x, s.y);
    out.Normalize();
    return out;
}

bool BlocksSight(const Entity* e)
{
    if (e->blocksSight)
        return true;
    const ModelResource* model = e->GetModelResource();
    return model && model->m_blocksSight;
}
} // namespace

bool Game::IsInstanceOf(const Entity* entity, const char* className)
{
    if (!entity)
        return false;
    for (const ClassInfo* c = entity->GetClassInfo(); c; c = c->Parent())
        if (c->Name() == className)
            return true;
    return false;
}

bool Game::IsPositionFree(const WorldPos2& position, const Entity* entity, int mask, bool skipLevelTest,
                          const Entity* ignored)
{
    if (!entity)
        return false;
    if (entity->flags & kFlagFitsAnywhere)
        return true;
    if (!UseCollision())
        return true;
    if (mask == 0)
        mask = entity->collisionMask;
    const WorldPos2 p = Snapped(position, false);
    if (!skipLevelTest && (mask & 1) && g_world && g_world->IsWalkBlockedWithin(p, entity->radius))
        return false;
    // The edge range query of every kind but the entity itself, on the others' destinations: any one
    // solid in the mask takes the place, so its own flags are read before its distance and the first
    // found ends the walk.
    const float radius = kOverlapDistance - g_gameData->CollisionLeeway + entity->radius;
    const auto takes = [&](const Entity* other) {
        return other && other != entity && other != ignored && other->solid && InMask(mask, other->solidType) &&
               radius >= SameLevelDistance(p, other->gridPosition) - other->radius;
    };
    // The tree's candidates are whole leaves, since destinations may lie outside the square.
    const auto freeByTree = [&](std::vector<int>& ids) {
        QueryLevelIndex(p, radius, true, ids, false);
        const size_t count = ids.size();
        for (size_t i = 0; i < count; ++i)
        {
            if (i + kPrefetchAhead < count)
                PrefetchPlaces(GetEntity(ids[i + kPrefetchAhead]));
            if (takes(GetEntity(ids[i])))
                return false;
        }
        return true;
    };
    std::vector<int>& ids = BorrowQueryScratch().ids;
    bool free = true;
    const float treeHalfSide = radius + kEdgeSearchMargin;
    EntityOccupancy* occupancy = EntityOccupancy::For(*this);
    EntityOccupancy::Square square;
    if (const float reach = radius + (occupancy ? occupancy->MaxRadius() : 0.0f) + EntityOccupancy::kSlack;
        occupancy && occupancy->Candidates(p, reach, reach, treeHalfSide, false, square, ids))
    {
        ++rangeQueryCount;
        for (int id : ids)
            if (takes(GetEntity(id)) && occupancy->TimesReturned(id, square) > 0)
            {
                free = false;
                break;
            }
#ifndef NDEBUG
        const bool byTree = freeByTree(ids);
        --rangeQueryCount;
        CheckSameAnswer("IsPositionFree", free, byTree);
#endif
    }
    else
        free = freeByTree(ids);
    ReturnQueryScratch();
    return free;
}

bool Game::IsDropPositionFree(const WorldPos2& position)
{
    const WorldPos2 p = UseCollision() && GridExists() ? Snapped(position, true) : position;
    if (g_world && g_world->IsWalkBlocked(p))
        return false;
    std::vector<Entity*>& near = BorrowQueryScratch().candidates;
    near.clear();
    GetEntitiesInRange(nullptr, kDropSpacing, RangeFilter::All, p, false, false, near);
    bool free = true;
    for (const Entity* other : near)
        if (IsInstanceOf(other, "ItemGround") || IsInstanceOf(other, "Chest"))
        {
            free = false;
            break;
        }
    ReturnQueryScratch();
    return free;
}

bool Game::FindValidPosition(const WorldPos2& start, int rings, WorldPos2& out, const Entity* entity,
                             bool dropTest, bool otherLevel, bool fallBack, int mask)
{
    if (!otherLevel && !(g_world && g_world->IsLevelGenerated(start.cell)))
    {
        if (fallBack)
            out = start;
        return fallBack;
    }
    const WorldPos2 centre = Snapped(start, otherLevel);
    for (int ring = 0; ring <= rings; ++ring)
        if (FindFreeCellNear(out, centre, ring, entity, dropTest, otherLevel, mask))
            return true;
    if (fallBack)
        out = centre;
    return fallBack;
}

bool Game::FindFreeCellNear(WorldPos2& out, const WorldPos2& centre, int ring, const Entity* entity,
                            bool dropTest, bool otherLevel, int mask)
{
    const Vec2 alongX = DirectionToCellOffset(2);
    const Vec2 alongMinusY = DirectionToCellOffset(4);
    for (int c = -ring; c <= ring; ++c)
        for (int j = -ring; j <= ring; ++j)
        {
            if (c != -ring && c != ring && j != -ring && j != ring)
                continue; // inside the ring: tested by a smaller one
            WorldPos2 candidate = centre;
            candidate.x += alongX.x * float(j) + alongMinusY.x * float(c);
            candidate.y += alongX.y * float(j) + alongMinusY.y * float(c);
            candidate.Normalize();
            if (candidate.cell < 0 || (!otherLevel && candidate.cell != centre.cell))
                continue;
            const bool free = dropTest ? IsDropPositionFree(candidate)
                                       : IsPositionFree(candidate, entity, mask, false, nullptr);
            if (free)
            {
                out = candidate;
                return true;
            }
        }
    return false;
}

bool Game::IsLineBlocked(const WorldPos2& from, const WorldPos2& to, int mask, const Entity* entity,
                         const Entity* ignored, Entity** blocker)
{
    const bool sight = mask == CollisionMask::Sight;
    if (sight && g_gameData && g_gameData->CanAlwaysSeeInSameLevel && from.cell == to.cell)
        return false;
    if (blocker)
        *blocker = nullptr;
    const Vec2 d = WorldPos2::Difference(from, to);
    // Without a grid the walk goes in unit steps.
    const float cellWidth = GridExists() ? g_worldGrid.cellWidth : 1.0f;
    const float cellHeight = GridExists() ? g_worldGrid.cellHeight : 1.0f;
    const float t =
        std::fabs(d.y) <= std::fabs(d.x) ? std::fabs(d.x) / cellWidth : std::fabs(d.y) / cellHeight;
    const int steps = int(std::ceil(t));
    if (g_world && steps > 0)
    {
        const Vec2 step(d.x / t, d.y / t);
        const bool snap = UseCollision() && GridExists();
        WorldPos2 point = from;
        for (int i = 1; i <= steps; ++i)
        {
            if (i == steps)
                point = to;
            else
                point.AddVector(step);
            WorldPos2 tested = point;
            if (snap)
                tested = Snapped(point, true);
            else
                tested.Normalize();
            // The sight mask reads the sight layer: water stops walking, not looking.
            if (sight ? g_world->IsSightBlocked(tested) : g_world->IsWalkBlockedWithin(tested, 0.0f))
                return true;
        }
    }
    if (!entity)
        return false;
    // The entities within the line's length of the entity, edge distances (the range query with every
    // kind taken), in the query's order; the cheap tests of each candidate's own flags go first, so
    // the crowd of actors that block nothing costs no distances.
    const float radius = d.Length() + entity->radius;
    std::vector<int>& ids = BorrowQueryScratch().ids;
    QueryLevelIndex(entity->position, radius, true, ids, true);
    bool blocked = false;
    for (int id : ids)
    {
        Entity* other = GetEntity(id);
        if (!other || other == entity || other == ignored || !other->solid || !InMask(mask, other->solidType))
            continue;
        if (sight && !BlocksSight(other))
            continue;
        if (radius < SameLevelDistance(entity->position, other->position) - other->radius)
            continue;
        if (WorldPos2::SegmentDistance(from, to, other->position) < other->radius)
        {
            if (blocker)
                *blocker = other;
            blocked = true;
            break;
        }
    }
    ReturnQueryScratch();
    return blocked;
}

WorldPos2 FindFreePlace(const WorldPos2& position, const Entity* entity, int rings)
{
    if (!g_world || !g_world->IsLevelGenerated(position.cell) || !g_game)
        return position;
    // A copy, not Snapped(): the position's own validity carries through.
    WorldPos2 start = position;
    const Vec2 snapped = WorldToCell(Vec2(start.x, start.y), true, false);
    start.x = snapped.x;
    start.y = snapped.y;
    start.Normalize();
    WorldPos2 found;
    for (int ring = 0; ring <= rings; ++ring)
        if (g_game->FindFreeCellNear(found, start, ring, entity, false, false, 0))
            return found;
    return start;
}
