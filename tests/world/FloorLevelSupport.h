// One level of plain floor (one unit per grid cell, grid points half a cell in) with the path finder
// and the snapping grid installed for a scope; walls are drawn into its collision grid by hand.
#pragma once

#include "world/AreaTextSupport.h"
#include "world/LayoutTestSupport.h"
#include "world/PathFinder.h"

#include "core/math/Grid.h"

namespace worldtest
{
class FloorLevel
{
public:
    // entries: database text the level's tests need (items, monsters), none by default.
    explicit FloorLevel(const std::string& entries = "")
        : data(entries, 1.0f), env(kTileShaders), m_savedGrid(g_worldGrid), m_savedFinder(g_pathFinder)
    {
        const int edges[4] = {0, 0, 0, 0};
        env.texts["Levels/Floor.ara"] = "3 Tiles/floor Tiles/wall Tiles/water\n1 closed\n0\n" +
                                        BlockText("floor", 1.0f, 15, edges, false);
        area.AreaFileName = "Levels/Floor.ara";
        level = AddLayoutLevel(scoped.world, &area, 7);
        level->Acquire(-1);
        level->CompleteLayout();
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = 1.0f;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = 0.5f;
        g_worldGrid.offsetX = 0.5f;
        g_worldGrid.levelWidthInCells = 256;
        g_pathFinder = &finder;
    }
    ~FloorLevel()
    {
        g_pathFinder = m_savedFinder;
        g_worldGrid = m_savedGrid;
    }
    FloorLevel(const FloorLevel&) = delete;
    FloorLevel& operator=(const FloorLevel&) = delete;

    void Wall(int x, int y)
    {
        level->IsWalkBlocked(x, y); // builds the block's collision first
        level->Layout()->walkBlocked[size_t(x + y * 256)] = true;
    }

    InlineLayoutData data;
    LayoutEnvironment env;
    ScopedWorld scoped;
    AreaDefinition area;
    Level* level = nullptr;
    PathFinder finder;

private:
    WorldGridValues m_savedGrid;
    PathFinder* m_savedFinder;
};
} // namespace worldtest
