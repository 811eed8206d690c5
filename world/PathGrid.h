// The path finder's window: 51 x 51 collision grid cells centred on the mover, classified on first
// use against the level's walk-blocked grid, the solid entities around the mover and its radius.
#pragma once

#include "core/WorldPos.h"
#include "gamedata/EntityBase.h"

#include <cstdint>
#include <vector>

class PathGrid : public PathObstacleSink
{
public:
    static constexpr int kSide = 51;   // the window, in cells
    static constexpr int kCentre = 25; // the mover's cell
    static constexpr int kCells = kSide * kSide;
    // The area around the mover whose solid entities count as obstacles.
    static constexpr float kObstacleHalfWidth = 320.0f;
    static constexpr float kObstacleHalfHeight = 240.0f;
    // Slack added to the two radii when an obstacle is tested against a cell.
    static constexpr float kObstacleSlack = 0.5f;

    enum CellState : int32_t
    {
        Unknown = 0,
        Free = 1,
        Wall = 2,        // walk-blocked ground or a solid entity
        NoClearance = 3, // no generated layout there, or too close to a wall for the mover's radius
    };

    PathGrid();

    // All cells unknown, no mover, no obstacles.
    void Clear();
    // Clear, then centre the window on the mover's snapped position and collect its obstacles.
    void Setup(EntityBase* mover, int collisionMask);
    void AddObstacle(EntityBase* entity) override;

    // Cells outside the window block (but nothing blocks with a mask of 0); without clearance an
    // unknown cell that is neither a wall nor ungenerated stays unknown.
    bool IsBlocked(int x, int y, int collisionMask, bool withClearance);

    WorldPos2 CellToWorld(int x, int y) const;
    // The window cell of a position (the nearest grid point); may lie outside the window.
    void CellOf(const WorldPos2& position, int& x, int& y) const;
    static bool InWindow(int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide; }
    CellState State(int x, int y) const { return InWindow(x, y) ? m_cells[size_t(y * kSide + x)] : Wall; }

    // A position moved onto its nearest grid point (never clamped to the level) and normalised.
    static WorldPos2 Snap(const WorldPos2& position);
    static float CellSize();

    const WorldPos2& Centre() const { return m_centre; }
    const std::vector<EntityBase*>& Obstacles() const { return m_obstacles; }

private:
    CellState& At(int x, int y) { return m_cells[size_t(y * kSide + x)]; }

    std::vector<CellState> m_cells;
    EntityBase* m_mover = nullptr; // not owned
    float m_moverRadius = 0.0f;
    std::vector<EntityBase*> m_obstacles; // not owned
    // Each obstacle's grid position and radius, copied when it is added: a cell's test walks them
    // without touching the entities' objects (nothing moves during a search).
    struct Spot
    {
        WorldPos2 at;
        float radius = 0.0f;
    };
    std::vector<Spot> m_spots;
    WorldPos2 m_centre;
};

// The state of one cell of the path finder's window.
using PathCellState = PathGrid::CellState;
