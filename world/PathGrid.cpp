/*
 * Answers, cell by cell, whether a mover of a given radius can stand in a grid window around it.
 * Setup clears the window, fixes its centre and has the mover report nearby entities, which are
 * marked as walls and kept as spots. IsBlocked then classifies a cell on first use and stores the
 * result, so a later query is a lookup. Stored states depend on the mover's radius and on the
 * obstacles Setup collected, so a new search must begin with Setup.
 */
#include "world/PathGrid.h"

#include "core/math/Grid.h"
#include "core/math/Scalars.h"
#include "world/World.h"

#include <cmath>

namespace
{
// Obstacles registered in one search before the list grows; reserved once so searches need not.
constexpr size_t kReservedObstacles = 256;
} // namespace

PathGrid::PathGrid() : m_cells(size_t(kCells), Unknown)
{
    m_obstacles.reserve(kReservedObstacles);
    m_spots.reserve(kReservedObstacles);
}

float PathGrid::CellSize()
{
    // The grid the snapping uses, copied from "GridSize" at start-up.
    return g_worldGrid.cellWidth;
}

WorldPos2 PathGrid::Snap(const WorldPos2& position)
{
    WorldPos2 out = position;
    const Vec2 snapped = WorldToCell(Vec2(position.x, position.y), true, true);
    out.x = snapped.x;
    out.y = snapped.y;
    out.Normalize();
    return out;
}

void PathGrid::Clear()
{
    std::fill(m_cells.begin(), m_cells.end(), Unknown);
    m_mover = nullptr;
    m_moverRadius = 0.0f;
    m_obstacles.clear();
    m_spots.clear();
}

void PathGrid::Setup(EntityBase* mover, int collisionMask)
{
    Clear();
    m_mover = mover;
    if (!mover)
        return;
    m_moverRadius = mover->radius;
    // The centre must be set before CollectNearby, because AddObstacle turns positions into cells
    // relative to it.
    m_centre = Snap(mover->position);
    mover->CollectNearby(*this, kObstacleHalfWidth, kObstacleHalfHeight, collisionMask);
}

void PathGrid::AddObstacle(EntityBase* entity)
{
    if (!entity)
        return;
    int x, y;
    CellOf(Snap(entity->gridPosition), x, y);
    if (InWindow(x, y))
        At(x, y) = Wall;
    // An obstacle whose cell lies outside the window is still kept: its radius may reach cells
    // inside.
    m_obstacles.push_back(entity);
    m_spots.push_back(Spot{entity->gridPosition, entity->radius});
}

WorldPos2 PathGrid::CellToWorld(int x, int y) const
{
    const float g = CellSize();
    WorldPos2 p = m_centre;
    p.x += float(x - kCentre) * g;
    p.y += float(y - kCentre) * g;
    p.Normalize();
    return p;
}

void PathGrid::CellOf(const WorldPos2& position, int& x, int& y) const
{
    const float g = CellSize();
    const Vec2 d = WorldPos2::Difference(position, m_centre);
    x = g > 0.0f ? kCentre - RoundToInt(d.x / g) : kCentre;
    y = g > 0.0f ? kCentre - RoundToInt(d.y / g) : kCentre;
}

bool PathGrid::IsBlocked(int x, int y, int collisionMask, bool withClearance)
{
    if (collisionMask == 0)
        return false;
    if (!InWindow(x, y))
        return true;
    CellState& state = At(x, y);
    if (state == Wall || state == NoClearance)
        return true;
    if (state == Free)
        return false;

    const WorldPos2 p = CellToWorld(x, y);
    if (!g_world || !g_world->IsLevelGenerated(p.cell))
    {
        state = NoClearance;
        return true;
    }
    if (g_world->IsWalkBlocked(p))
    {
        state = Wall;
        return true;
    }
    // Free is not stored here, since it would promise later callers a radius test that has not
    // been made.
    if (!withClearance)
        return false;

    for (const Spot& e : m_spots)
        if (WorldPos2::Distance(e.at, p) <= e.radius + m_moverRadius + kObstacleSlack)
        {
            state = Wall;
            return true;
        }

    const float g = CellSize();
    // With cells of 10 and a radius of 25, n is 2 and reach 20; the corner distance 28.3 exceeds
    // 25, so the four corner cells are left out.
    const int n = g > 0.0f ? FloorToInt(m_moverRadius / g) : 0;
    const float reach = float(n) * g;
    const bool corners = std::sqrt(reach * reach + reach * reach) <= m_moverRadius;
    for (int j = -n; j <= n; ++j)
        for (int i = -n; i <= n; ++i)
        {
            if (!corners && std::abs(i) == n && std::abs(j) == n)
                continue;
            const int cx = x + i;
            const int cy = y + j;
            if (!InWindow(cx, cy))
            {
                state = NoClearance;
                return true;
            }
            const CellState s = At(cx, cy);
            // The nested call skips clearance and so returns before this loop: the recursion is
            // one deep.
            if (s == Wall || (s == Unknown && IsBlocked(cx, cy, collisionMask, false)))
            {
                state = NoClearance;
                return true;
            }
        }
    state = Free;
    return false;
}
