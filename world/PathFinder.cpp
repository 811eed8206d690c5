/*
 * Searches for walking paths over grid cells and for routes over linked levels with one shared
 * best-first engine. Both entry points set m_levelMode, put a start node on the open list, then
 * repeat: pop the cheapest node, test it for the goal, fill m_neighbourSlots, and let
 * LinkNeighbours price and merge those nodes. A grid hit is turned into way points and smoothed; a
 * level hit becomes a list of levels. The lists, the pop counter and the mode are members, so
 * every search resets them at its start and returns its nodes to the pool at its end.
 */
#include "world/PathFinder.h"

#include "core/math/Grid.h"
#include "core/math/Scalars.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

PathFinder* g_pathFinder = nullptr;

namespace
{
// Cell steps of the eight direction slots; even slots are straight, odd ones diagonal.
constexpr int kSlotX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Opposite directions lie four slots apart: slot 1 is (1, 1) and slot 5 is (-1, -1).
// BuildWaypoints passes these slot numbers to DirectionToCellOffset, so the order here must agree
// with that function.
constexpr int kSlotY[8] = {1, 1, 0, -1, -1, -1, 0, 1};

float SlotCost(int slot)
{
    return slot % 2 == 0 ? PathFinder::kStraightCost : PathFinder::kDiagonalCost;
}

// Straight-line distance in cells. With steps costing 1 and about 1.414 it does not exceed the
// real cost of a way, which suits it as the heuristic.
float CellDistance(int ax, int ay, int bx, int by)
{
    const float dx = float(ax - bx);
    const float dy = float(ay - by);
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// m_storage is never resized after this, so the node pointers in the pool, the lists and
// m_cellNodes stay valid.
PathFinder::PathFinder() : m_storage(size_t(kPoolSize))
{
    for (PathNode& node : m_storage)
        ReturnNode(&node);
    m_start = m_goal = m_closest = WorldPos2(-1, 0.0f, 0.0f);
    m_directions.reserve(size_t(kPoolSize));
    m_kept.reserve(size_t(kPoolSize) + 1);
    m_skipped.reserve(size_t(kPoolSize) + 1);
}

PathNode* PathFinder::TakeNode()
{
    PathNode* node = m_pool;
    if (!node)
        return nullptr;
    // The link has to be read before the node is reset, because the reset clears next.
    m_pool = node->next;
    *node = PathNode();
    return node;
}

// Pool and search lists share the next field, so a node must be off its list before it comes here.
// Its old contents remain until TakeNode resets it.
void PathFinder::ReturnNode(PathNode* node)
{
    node->next = m_pool;
    m_pool = node;
}

void PathFinder::ReturnAllNodes()
{
    for (PathNode** list : {&m_open, &m_closed})
    {
        while (PathNode* node = *list)
        {
            *list = node->next;
            ReturnNode(node);
        }
    }
}

PathNode* PathFinder::PopBestOpenNode()
{
    // Null means either an empty open list or a used-up pop budget; both search loops end on it as
    // a failure.
    if (m_popCount >= kMaxPops)
        return nullptr;
    m_popCount += 1;
    PathNode* best = nullptr;
    PathNode* bestPrevious = nullptr;
    PathNode* previous = nullptr;
    // New nodes stand first, so among equal totals the newest wins.
    for (PathNode* node = m_open; node; previous = node, node = node->next)
        if (!best || node->total < best->total)
        {
            best = node;
            bestPrevious = previous;
        }
    if (!best)
        return nullptr;
    (bestPrevious ? bestPrevious->next : m_open) = best->next;
    // The node goes to the closed list before its neighbours are made, so a step back onto it
    // merges with it instead of opening its cell or level again.
    best->next = m_closed;
    best->closed = true;
    m_closed = best;
    return best;
}

// Takes over the nodes left in m_neighbourSlots, so the matching Make...Neighbours call must come
// just before. Parent and cost are set first because merging compares the cost.
template <class StepFn, class HeuristicFn>
void PathFinder::LinkNeighbours(PathNode* node, StepFn stepCost, HeuristicFn heuristic)
{
    for (int i = 0; i < 8; ++i)
    {
        node->children[i] = nullptr;
        PathNode* n = m_neighbourSlots[i];
        if (!n)
            continue;
        n->parent = node;
        n->cost = node->cost + stepCost(n, i);
        AddChild(n, node, i, heuristic(n));
    }
}

// ---------------------------------------------------------------------------------------------------
// Grid search

bool PathFinder::FindPath(const WorldPos2& start, EntityBase* mover, const WorldPos2& goal,
                          EntityBase* target, int collisionMask, WaypointPath* path, WorldPos2* closest)
{
    if (!mover)
        return false;
    m_levelMode = false;
    m_start = start;
    const float g = PathGrid::CellSize();
    if (g <= 0.0f)
        return false;
    // The start cell is the window's centre, and the goal is placed relative to it. With a cell
    // size of 0.5 and a goal 3 units along x, m_goalX is kCentre + 6.
    const Vec2 d = WorldPos2::Difference(PathGrid::Snap(start), PathGrid::Snap(goal));
    m_goalX = PathGrid::kCentre + RoundToInt(d.x / g);
    m_goalY = PathGrid::kCentre + RoundToInt(d.y / g);
    if (!PathGrid::InWindow(m_goalX, m_goalY))
        return false;
    m_grid.Setup(mover, collisionMask);

    const float halfDiagonal = g * std::sqrt(2.0f) / 2.0f;
    const float shortest = g_gameData ? g_gameData->ShortestAttackDistance : 0.0f;
    const float fudge = g_gameData ? g_gameData->PathfindingMaxDistanceFudgeDistance : 0.0f;
    // With cell size 1, shortest 2 and fudge 0.5 this gives 2 - 1.414 + 0.5 = 1.086; radii of 0.5
    // each for mover and target raise it to 2.086.
    m_arrivalDistance = shortest - 2.0f * halfDiagonal + fudge;
    bool exact = true;
    if (target)
    {
        m_arrivalDistance += mover->radius + target->radius;
        // A living target only has to come within the arrival distance; a dead one, like a plain
        // position, asks for the goal cell itself.
        exact = target->IsDead();
    }
    m_popCount = 0;
    m_goal = goal;
    m_exactGoal = exact;
    return Search(collisionMask, path, closest);
}

bool PathFinder::Search(int collisionMask, WaypointPath* path, WorldPos2* closest)
{
    searchCount += 1;
    // A goal cell that cannot be entered would use up the search in vain, so the test falls back
    // to the arrival distance.
    if (m_exactGoal && IsGoalEnclosed(collisionMask))
        m_exactGoal = false;
    m_closest = WorldPos2(-1, 0.0f, 0.0f);
    m_closestDistance = -1.0f;
    m_wantClosest = closest != nullptr;
    m_closed = nullptr;
    m_open = nullptr;
    // The entries still point at nodes of the last grid search, which have since gone back to the
    // pool.
    m_cellNodes.fill(nullptr);

    PathNode* first = TakeNode();
    bool found = false;
    if (first)
    {
        first->x = first->y = PathGrid::kCentre;
        first->heuristic = CellDistance(m_goalX, m_goalY, PathGrid::kCentre, PathGrid::kCentre);
        first->total = first->heuristic;
        PushOpen(first);
    }
    // If no node could be taken the open list is empty, and the loop ends at once with found still
    // false.
    while (PathNode* node = PopBestOpenNode())
    {
        if (IsGoalReached(node->x, node->y, collisionMask))
        {
            found = true;
            if (path)
                BuildWaypoints(node, collisionMask, *path);
            break;
        }
        MakeCellNeighbours(node, collisionMask);
        LinkNeighbours(
            node,
            [node](const PathNode*, int i)
            {
                // A change of direction costs a little more.
                const bool turn = node->parent && node->parent->children[i] != node;
                return SlotCost(i) + (turn ? kTurnCost : 0.0f);
            },
            [this](const PathNode* n) { return CellDistance(m_goalX, m_goalY, n->x, n->y); });
    }
    if (closest)
        *closest = m_closest;
    // Comes after BuildWaypoints, which still walks the parent links of these nodes.
    ReturnAllNodes();
    return found;
}

// True when the goal cell is blocked or all eight cells around it are; one open neighbour is
// enough for false.
bool PathFinder::IsGoalEnclosed(int collisionMask)
{
    if (m_grid.IsBlocked(m_goalX, m_goalY, collisionMask, true))
        return true;
    for (int i = 0; i < 8; ++i)
        if (!m_grid.IsBlocked(m_goalX + kSlotX[i], m_goalY + kSlotY[i], collisionMask, true))
            return false;
    return true;
}

bool PathFinder::IsGoalReached(int x, int y, int collisionMask)
{
    if (m_exactGoal && x == m_goalX && y == m_goalY)
        return true;
    // With an exact goal the distance matters only to a caller that asked for the closest
    // position, so the work is skipped otherwise.
    if (m_exactGoal && !m_wantClosest)
        return false;
    const WorldPos2 p = m_grid.CellToWorld(x, y);
    const float distance = WorldPos2::Distance(p, m_goal);
    // A negative m_closestDistance means nothing was measured yet, so the first tested cell is
    // always taken.
    if (m_wantClosest && (m_closestDistance < 0.0f || distance < m_closestDistance))
    {
        m_closest = p;
        m_closestDistance = distance;
    }
    if (m_exactGoal || distance >= m_arrivalDistance)
        return false;
    const int u = std::abs(x - m_goalX);
    const int v = std::abs(y - m_goalY);
    const int mx = (x + m_goalX) / 2;
    const int my = (y + m_goalY) / 2;
    // Two cells apart diagonally or like a knight's move: the cells between must be open.
    if (u == 2 && v == 2)
        return !m_grid.IsBlocked(mx, my, collisionMask, true);
    // The halved sum rounds down, so my and my + 1 are the two rows involved. From (10, 10) to a
    // goal at (12, 11), cells (11, 10) and (11, 11) must both be open.
    if (u == 2 && v == 1)
        return !m_grid.IsBlocked(mx, my, collisionMask, true) &&
               !m_grid.IsBlocked(mx, my + 1, collisionMask, true);
    if (u == 1 && v == 2)
        return !m_grid.IsBlocked(mx, my, collisionMask, true) &&
               !m_grid.IsBlocked(mx + 1, my, collisionMask, true);
    return true;
}

// Slots of blocked cells and cells outside the window stay null. The window test comes first,
// which also keeps every node's index within m_cellNodes.
void PathFinder::MakeCellNeighbours(const PathNode* node, int collisionMask)
{
    for (int i = 0; i < 8; ++i)
    {
        m_neighbourSlots[i] = nullptr;
        const int x = node->x + kSlotX[i];
        const int y = node->y + kSlotY[i];
        if (!PathGrid::InWindow(x, y) || m_grid.IsBlocked(x, y, collisionMask, true))
            continue;
        if (PathNode* n = TakeNode())
        {
            n->x = x;
            n->y = y;
            m_neighbourSlots[i] = n;
        }
    }
}

PathNode* PathFinder::FindSame(PathNode* list, const PathNode* n, bool closed) const
{
    // A cell holds at most one node, so the grid search looks it up instead of walking the list.
    if (!m_levelMode)
    {
        // An entry stays in place when its node moves from open to closed, so the closed flag
        // tells which list the node is on.
        PathNode* p = m_cellNodes[size_t(n->y * PathGrid::kSide + n->x)];
        return p && p->closed == closed ? p : nullptr;
    }
    for (PathNode* p = list; p; p = p->next)
        if (p->level == n->level)
            return p;
    return nullptr;
}

bool PathFinder::MergeIntoList(PathNode* list, PathNode* n, PathNode* node, int slot, bool closed)
{
    PathNode* p = FindSame(list, n, closed);
    if (!p)
        return false;
    // On equal cost the earlier way stays. The heuristic belongs to the cell or level, so only
    // cost and total change.
    if (n->cost < p->cost)
    {
        p->parent = node;
        p->cost = n->cost;
        p->total = p->cost + p->heuristic;
        // A closed node is never reopened: its cheaper cost flows on to its children.
        if (closed)
            PropagateCost(p);
    }
    node->children[slot] = p;
    // n was never on a list, so it can go straight back to the pool; callers must not use it after
    // a true result.
    ReturnNode(n);
    return true;
}

void PathFinder::AddChild(PathNode* n, PathNode* node, int slot, float heuristic)
{
    // The open list is tried first, then the closed one. Only a cell or level found on neither
    // gets a new open entry.
    if (MergeIntoOpenList(n, node, slot) || MergeIntoClosedList(n, node, slot))
        return;
    PushOpen(n);
    n->heuristic = heuristic;
    n->total = n->heuristic + n->cost;
    node->children[slot] = n;
}

void PathFinder::PushOpen(PathNode* n)
{
    n->next = m_open;
    m_open = n;
    if (!m_levelMode)
        m_cellNodes[size_t(n->y * PathGrid::kSide + n->x)] = n;
}

// Recomputes a step for PropagateCost. On level routes the price depends on the level p was
// entered from, so it may change when p gets a new parent.
float PathFinder::StepCost(const PathNode* p, const PathNode* c, int slot) const
{
    if (!m_levelMode)
        return SlotCost(slot);
    return p->parent ? GateStepCost(p->parent->level, p->level, c->level) : 0.0f;
}

// Carries a lower cost down through the child links, recursing as far as something changes hands
// or follows its parent.
void PathFinder::PropagateCost(PathNode* p)
{
    for (int i = 0; i < 8; ++i)
    {
        PathNode* c = p->children[i];
        if (!c)
            continue;
        const float b = p->cost + StepCost(p, c, i);
        // A child that already hangs on p always follows its new cost; a child of another parent
        // is taken over only if the way through p is cheaper.
        if (c->parent == p || c->cost > b)
        {
            c->parent = p;
            // Lowering the total by the same amount keeps it at cost plus heuristic: cost 7, total
            // 10 and b = 5 give total 8.
            c->total -= c->cost - b;
            c->cost = b;
            PropagateCost(c);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Way points

void PathFinder::BuildWaypoints(const PathNode* goalNode, int collisionMask, WaypointPath& path)
{
    // Collects the slot of each step from the goal back to the start, then reverses them. Each
    // slot is found by looking for the node among its parent's children.
    m_directions.clear();
    for (const PathNode* n = goalNode; n->parent; n = n->parent)
    {
        const PathNode* parent = n->parent;
        int slot = 0;
        while (slot < 8 && parent->children[slot] != n)
            ++slot;
        if (slot == 8)
            break; // a node its parent does not link: the chain stops there
        m_directions.push_back(slot);
    }
    std::reverse(m_directions.begin(), m_directions.end());
    path.cursor = 0;
    // No step means the goal test passed in the start cell: the search still succeeds, with an
    // empty path.
    if (m_directions.empty())
    {
        path.points.clear();
        return;
    }
    path.points.resize(m_directions.size() + 1);
    path.points[0] = m_start;
    // The first point is the exact start, but later points are summed from the snapped start so
    // that they follow the grid. Three steps give four points.
    WorldPos2 q = PathGrid::Snap(m_start);
    for (size_t k = 0; k < m_directions.size(); ++k)
    {
        q = WorldPos2::Offset(q, DirectionToCellOffset(m_directions[k]));
        path.points[k + 1] = q;
    }
    SmoothPath(collisionMask, path);
}

// Greedy shortening: from each kept point it jumps to the farthest later point in clear line.
// m_skipped[k] tells whether points were dropped between kept points k and k + 1.
void PathFinder::SmoothPath(int collisionMask, WaypointPath& path)
{
    const int count = int(path.points.size());
    if (count < 2)
        return;
    m_kept.assign(1, path.points[0]);
    m_skipped.clear();
    for (int i = 0; i < count - 1;)
    {
        const int j = FarthestVisibleWaypoint(path, i, collisionMask);
        m_kept.push_back(path.points[size_t(j)]);
        m_skipped.push_back(j > i + 1);
        i = j;
    }
    path.points.clear();
    for (size_t k = 0; k + 1 < m_kept.size(); ++k)
    {
        // Long jumps are filled with evenly spaced points, single steps are copied. Either way a
        // segment adds its start but not its end, so the last point is added after the loop.
        if (m_skipped[k])
            AddSegmentPoints(m_kept[k], m_kept[k + 1], path);
        else
            path.points.push_back(m_kept[k]);
    }
    path.points.push_back(m_kept.back());
}

// Tests from the far end, so the first clear line is the longest. The next point needs no test,
// being one search step away, and returning it guarantees progress.
int PathFinder::FarthestVisibleWaypoint(const WaypointPath& path, int i, int collisionMask)
{
    const WorldPos2& from = i == 0 ? m_start : path.points[size_t(i)];
    for (int k = int(path.points.size()) - 1; k >= i + 2; --k)
        if (IsLineClear(from, path.points[size_t(k)], collisionMask))
            return k;
    return i + 1;
}

bool PathFinder::IsLineClear(const WorldPos2& from, const WorldPos2& to, int collisionMask)
{
    Vec2 v = WorldPos2::Difference(from, to);
    // Normalize leaves a unit vector and returns the old length, so t runs in world units.
    const float length = v.Normalize();
    const float step = kLineStep * PathGrid::CellSize();
    if (length <= 0.0f || step <= 0.0f)
        return true;
    for (float t = 0.0f; t < length; t += step)
    {
        int x, y;
        m_grid.CellOf(WorldPos2::Offset(from, v * t), x, y);
        if (m_grid.IsBlocked(x, y, collisionMask, true))
            return false;
    }
    return true;
}

// With cell size 1 the step is 0.4, so a segment of length 1 adds points at 0, 0.4 and 0.8; b is
// left to the caller.
void PathFinder::AddSegmentPoints(const WorldPos2& a, const WorldPos2& b, WaypointPath& path) const
{
    Vec2 v = WorldPos2::Difference(a, b);
    const float length = v.Normalize();
    const float step = kLineStep * PathGrid::CellSize();
    if (length <= 0.0f || step <= 0.0f)
        return;
    for (float t = 0.0f; t < length; t += step)
        path.points.push_back(WorldPos2::Offset(a, v * t));
}

// ---------------------------------------------------------------------------------------------------
// Level routes

bool PathFinder::FindLevelRoute(const WorldPos2& from, const WorldPos2& to, LevelRoute* route)
{
    // Makes FindSame compare levels and keeps PushOpen away from m_cellNodes, since these nodes
    // have no cell.
    m_levelMode = true;
    m_popCount = 0;
    m_start = from;
    m_goal = to;
    m_closed = nullptr;
    m_open = nullptr;
    PathNode* first = TakeNode();
    if (first)
    {
        first->level = from.cell;
        PushOpen(first);
    }
    bool found = false;
    while (PathNode* node = PopBestOpenNode())
    {
        // When both positions share a level, the first node already matches and the route is empty
        // with count 0.
        if (node->level == to.cell)
        {
            found = true;
            if (route)
                WriteLevelRoute(node, *route);
            break;
        }
        MakeLevelNeighbours(node);
        // The cost is the distance walked inside the levels passed through. For A to B to C, the
        // hop into B costs 0 and the hop into C costs the way across B between its two gates. With
        // a zero heuristic the order follows cost alone.
        LinkNeighbours(
            node,
            [this, node](const PathNode* n, int)
            { return node->parent ? GateStepCost(node->parent->level, node->level, n->level) : 0.0f; },
            [](const PathNode*) { return 0.0f; });
    }
    ReturnAllNodes();
    return found;
}

void PathFinder::MakeLevelNeighbours(const PathNode* node)
{
    std::fill(std::begin(m_neighbourSlots), std::end(m_neighbourSlots), nullptr);
    const Level* level = g_world ? g_world->GetLevel(node->level) : nullptr;
    if (!level)
        return;
    // A node has eight child slots, so gates past the eighth are not followed. Two gates to the
    // same level merge into one node in AddChild.
    const int gates = std::min(level->GetGateCount(), 8);
    for (int i = 0; i < gates; ++i)
        if (PathNode* n = TakeNode())
        {
            n->level = level->gates[size_t(i)].linkedLevel;
            m_neighbourSlots[i] = n;
        }
}

// Finds the gate of the previous level that leads to current, then measures from its counterpart
// in current to the gate leading to next. A missing level or link makes the step cost 0.
float PathFinder::GateStepCost(int previous, int current, int next) const
{
    const Level* from = g_world ? g_world->GetLevel(previous) : nullptr;
    const Level* here = g_world ? g_world->GetLevel(current) : nullptr;
    if (!from || !here)
        return 0.0f;
    for (const GateRecord& gate : from->gates)
        if (gate.linkedLevel == current)
        {
            // linkedGate is an index into the gates of the current level, not of the level that
            // owns this record.
            if (gate.linkedGate < 0 || gate.linkedGate >= here->GetGateCount())
                return 0.0f;
            // Where the route enters the current level.
            return GateDistance(current, here->gates[size_t(gate.linkedGate)].position, next);
        }
    return 0.0f;
}

// The first gate that links to next is the one measured, even if a later one is nearer.
float PathFinder::GateDistance(int level, const WorldPos2& position, int next) const
{
    const Level* l = g_world ? g_world->GetLevel(level) : nullptr;
    if (l)
        for (const GateRecord& gate : l->gates)
            if (gate.linkedLevel == next)
                return WorldPos2::Distance(position, gate.position);
    return 0.0f;
}

void PathFinder::WriteLevelRoute(const PathNode* goalNode, LevelRoute& route) const
{
    route.levels.clear();
    // Stops at the node without a parent, so the start level is left out: A to B to C gives B, C
    // and count 2.
    for (const PathNode* n = goalNode; n->parent; n = n->parent)
        route.levels.push_back(n->level);
    std::reverse(route.levels.begin(), route.levels.end());
    route.count = int(route.levels.size());
    route.cursor = 0;
}
