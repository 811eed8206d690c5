// Path searches across a starter wild level. "bfs_ratio" is the nodes a plain breadth-first search
// over the same 51 x 51 window expands to reach the goal, over the nodes the path finder expands (on
// open ground the path finder must expand at least ten times fewer); "tick_fraction" is the time of
// a search that runs into the expansion limit, in 50 ms server ticks (it must stay under 1/25).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/ResourceManager.h"
#include "core/math/Grid.h"
#include "gamedata/EntityBase.h"
#include "world/PathFinder.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

namespace
{
constexpr double kTickSeconds = 0.05; // one fixed server tick
constexpr int kMask = 1;
constexpr int kRun = 20; // cells between start and goal on open ground

// A starter world with one generated wild level, the snapping grid and the path finder installed.
struct PathBenchWorld : BenchStarterScope, BenchUserVars
{
    PathBenchWorld()
    {
        g_resourceManager = &manager;
        g_world = &world;
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
        g_worldGrid.offsetX = g_gameData->GridOffset;
        g_worldGrid.levelWidthInCells = g_gameData->LevelTileWidth * g_gameData->GridCellsPerTile;
        g_worldLevelSize.width = g_gameData->LevelWidth;
        g_worldLevelSize.height = g_gameData->LevelHeight;
        world.RegisterAreaResourceType();
        world.worldSeed = 5;
        world.secondSeed = 7;
        world.Generate("World", "Standard", 0, 0, 0);
        for (int i = 0; i < world.LevelCount() && !level; ++i)
            if (Level* l = world.GetLevel(i);
                l && l->area && l->area->Entry && l->area->Entry->Name() == "AreaForest")
                level = l;
        if (level)
        {
            level->Acquire(0);
            level->CompleteLayout();
        }
    }
    ~PathBenchWorld()
    {
        if (level)
            level->Release(0);
        g_world = nullptr;
        manager.Stop();
        g_resourceManager = nullptr;
    }
    bool Free(int x, int y) { return !level->IsWalkBlocked(x, y); }
    WorldPos2 CellPosition(int x, int y) const
    {
        const float g = g_gameData->GridSize;
        return WorldPos2(level->index, g_gameData->GridOffset + float(x) * g,
                         g_gameData->GridOffset + float(y) * g);
    }
    // A start cell with open ground kRun cells east of it (three rows wide).
    bool FindCells()
    {
        const int cells = g_gameData->LevelTileWidth * g_gameData->GridCellsPerTile;
        // Near the west border, so that ground beyond the level lies in the window.
        for (int y = 60; y < cells - 30 && startX < 0; ++y)
            for (int x = 10; x < cells - 30 - kRun && startX < 0; ++x)
            {
                bool open = true;
                for (int dx = -1; dx <= kRun + 1 && open; ++dx)
                    for (int dy = -1; dy <= 1 && open; ++dy)
                        open = Free(x + dx, y + dy);
                if (open)
                {
                    startX = x;
                    startY = y;
                }
            }
        return startX >= 0;
    }

    // Nodes a plain breadth-first search from the start expands until it takes the goal cell.
    int BreadthFirst(int goalX, int goalY)
    {
        constexpr int side = PathGrid::kSide;
        std::array<int16_t, PathGrid::kCells> queue{};
        std::array<uint8_t, PathGrid::kCells> seen{};
        const int ox = startX - PathGrid::kCentre;
        const int oy = startY - PathGrid::kCentre;
        int head = 0, tail = 0, expanded = 0;
        queue[size_t(tail++)] = int16_t(PathGrid::kCentre * side + PathGrid::kCentre);
        seen[size_t(PathGrid::kCentre * side + PathGrid::kCentre)] = 1;
        while (head < tail)
        {
            const int cell = queue[size_t(head++)];
            const int x = cell % side, y = cell / side;
            expanded += 1;
            if (x + ox == goalX && y + oy == goalY)
                break;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || !PathGrid::InWindow(nx, ny))
                        continue;
                    const int n = ny * side + nx;
                    if (seen[size_t(n)] || !Free(nx + ox, ny + oy))
                        continue;
                    seen[size_t(n)] = 1;
                    queue[size_t(tail++)] = int16_t(n);
                }
        }
        return expanded;
    }

    ResourceManager manager; // without a loader thread: files load on the calling thread
    World world;
    Level* level = nullptr;
    PathFinder finder;
    EntityBase mover;
    int startX = -1, startY = -1;
};

void PathSearches(benchmark::State& state)
{
    PathBenchWorld w;
    if (!w.level || !w.FindCells())
    {
        state.SkipWithError("no forest level with open ground in the starter world");
        return;
    }
    const WorldPos2 start = w.CellPosition(w.startX, w.startY);
    w.mover.SetPosition(start);
    w.mover.SetGridPosition(start);
    w.mover.radius = 0.4f;
    const WorldPos2 open = w.CellPosition(w.startX + kRun, w.startY);
    // Beyond the west border at the window's edge: farther from any open cell than a goal may be
    // reached from, so the search runs until its expansion limit.
    const WorldPos2 wall = w.CellPosition(w.startX - PathGrid::kCentre + 1, w.startY);

    WaypointPath path;
    double openNodes = 0.0, bfsNodes = 0.0, limitSeconds = 0.0, limitPops = 0.0;
    bool foundOpen = true;
    for (auto _ : state)
    {
        foundOpen = w.finder.FindPath(start, &w.mover, open, nullptr, kMask, &path, nullptr) && foundOpen;
        openNodes += w.finder.PopCount();
        bfsNodes += w.BreadthFirst(w.startX + kRun, w.startY);
        const auto t0 = std::chrono::steady_clock::now();
        WorldPos2 closest;
        benchmark::DoNotOptimize(w.finder.FindPath(start, &w.mover, wall, nullptr, kMask, &path, &closest));
        limitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        limitPops += w.finder.PopCount();
    }
    if (!foundOpen)
        state.SkipWithError("the open-ground search failed");
    const double n = double(state.iterations());
    state.counters["bfs_ratio"] = openNodes > 0.0 ? bfsNodes / openNodes : 0.0;
    state.counters["astar_nodes"] = openNodes / n;
    state.counters["bfs_nodes"] = bfsNodes / n;
    state.counters["limit_pops"] = limitPops / n;
    state.counters["tick_fraction"] = limitSeconds / n / kTickSeconds;
}
BENCHMARK(PathSearches)->Unit(benchmark::kMicrosecond);
} // namespace
