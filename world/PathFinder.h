// The grid path finder: A* over the path grid's window around a mover, and the cheapest chains of
// levels through gate links for the world's route cache. One object serves the server and the client;
// it is not re-entrant (a search finishes before the next begins). Searches take their nodes from a
// pool made once, so a search allocates nothing but the caller's result.
#pragma once

#include "core/WorldPos.h"
#include "world/PathGrid.h"

#include <array>
#include <cstdint>
#include <vector>

class EntityBase;

struct PathNode
{
    float total = 0.0f; // cost + heuristic
    float cost = 0.0f;
    float heuristic = 0.0f;
    int32_t x = 0; // window cell of a grid search
    int32_t y = 0;
    int32_t level = -1; // level of a level-route search
    PathNode* parent = nullptr;
    PathNode* children[8] = {}; // by direction slot (level routes: by gate record)
    PathNode* next = nullptr;   // pool, open or closed list
    bool closed = false;        // on the closed list
};

// Way points from the start to the goal; the first is the start itself.
struct WaypointPath
{
    int cursor = 0;
    std::vector<WorldPos2> points;
};

// The levels after the start up to the goal, first hop first.
struct LevelRoute
{
    int count = 0;
    int cursor = 0;
    std::vector<int> levels;
};

class PathFinder
{
public:
    static constexpr int kPoolSize = PathGrid::kCells; // one node per window cell
    static constexpr int kMaxPops = 500;               // nodes one search may expand
    static constexpr float kStraightCost = 1.0f;
    static constexpr float kDiagonalCost = 1.4142135f;
    static constexpr float kTurnCost = 0.1f;
    // Smoothing samples lines this many cells apart.
    static constexpr float kLineStep = 0.4f;

    PathFinder();
    ~PathFinder() = default;
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // A walking path for mover from start to goal (or to within reach of target, when given). The
    // path is written only on success; closest, when given, receives the tested position nearest the
    // goal (level -1 when none was tested) also after a failure, except for a goal outside the window.
    bool FindPath(const WorldPos2& start, EntityBase* mover, const WorldPos2& goal, EntityBase* target,
                  int collisionMask, WaypointPath* path, WorldPos2* closest);
    // The cheapest chain of levels from from's level to to's level through gate links.
    bool FindLevelRoute(const WorldPos2& from, const WorldPos2& to, LevelRoute* route);

    // Grid searches since the server host last reset it (the game's "printFindPaths" print).
    int32_t searchCount = 0;

    int PopCount() const { return m_popCount; }
    PathGrid& Grid() { return m_grid; }

private:
    bool Search(int collisionMask, WaypointPath* path, WorldPos2* closest);
    PathNode* TakeNode();
    void ReturnNode(PathNode* node);
    void ReturnAllNodes();
    PathNode* PopBestOpenNode();
    bool IsGoalEnclosed(int collisionMask);
    bool IsGoalReached(int x, int y, int collisionMask);
    void MakeCellNeighbours(const PathNode* node, int collisionMask);
    void MakeLevelNeighbours(const PathNode* node);
    // The open (closed false) or closed node of n's cell or level; none when there is none.
    PathNode* FindSame(PathNode* list, const PathNode* n, bool closed) const;
    void PushOpen(PathNode* n);
    bool MergeIntoList(PathNode* list, PathNode* n, PathNode* node, int slot, bool closed);
    // n takes the place of an open (closed) node of its cell or level when there is one: that node
    // becomes node's child in the slot, cheaper by n's cost when that is lower, and n goes back to
    // the pool; false when there is none. A closed node is never reopened.
    bool MergeIntoOpenList(PathNode* n, PathNode* node, int slot)
    {
        return MergeIntoList(m_open, n, node, slot, false);
    }
    bool MergeIntoClosedList(PathNode* n, PathNode* node, int slot)
    {
        return MergeIntoList(m_closed, n, node, slot, true);
    }
    // Links the nodes of the neighbour slots to node as its children, each at node's cost plus its
    // step cost.
    template <class StepFn, class HeuristicFn>
    void LinkNeighbours(PathNode* node, StepFn stepCost, HeuristicFn heuristic);
    // Pushes n on the open list as node's child in slot, or merges it with an open or closed node of
    // the same cell or level.
    void AddChild(PathNode* n, PathNode* node, int slot, float heuristic);
    void PropagateCost(PathNode* p);
    float StepCost(const PathNode* p, const PathNode* c, int slot) const;
    void BuildWaypoints(const PathNode* goalNode, int collisionMask, WaypointPath& path);
    void SmoothPath(int collisionMask, WaypointPath& path);
    int FarthestVisibleWaypoint(const WaypointPath& path, int i, int collisionMask);
    bool IsLineClear(const WorldPos2& from, const WorldPos2& to, int collisionMask);
    void AddSegmentPoints(const WorldPos2& a, const WorldPos2& b, WaypointPath& path) const;
    float GateStepCost(int previous, int current, int next) const;
    float GateDistance(int level, const WorldPos2& position, int next) const;
    void WriteLevelRoute(const PathNode* goalNode, LevelRoute& route) const;

    std::vector<PathNode> m_storage; // the pool's nodes, made once
    PathNode* m_pool = nullptr;
    PathNode* m_neighbourSlots[8] = {};
    PathNode* m_open = nullptr;
    PathNode* m_closed = nullptr;
    std::array<PathNode*, PathGrid::kCells> m_cellNodes{}; // the grid search's node of each cell
    int32_t m_popCount = 0;
    PathGrid m_grid;
    WorldPos2 m_start;
    WorldPos2 m_goal;
    int m_goalX = PathGrid::kCentre;
    int m_goalY = PathGrid::kCentre;
    WorldPos2 m_closest;
    float m_closestDistance = -1.0f;
    bool m_wantClosest = false;
    float m_arrivalDistance = 0.0f;
    bool m_exactGoal = true;
    bool m_levelMode = false;
    // Scratch of way-point building and smoothing, reserved once.
    std::vector<int> m_directions;
    std::vector<WorldPos2> m_kept;
    std::vector<bool> m_skipped;
};

extern PathFinder* g_pathFinder;
