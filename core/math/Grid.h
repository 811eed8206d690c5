// The movement grid: cell sizes and offset copied from the game data once at start-up (the shell owns
// the values and fills them), and the operations that snap to it.
#pragma once

#include "core/math/Vec2.h"

struct WorldGridValues
{
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float halfCellWidth = 0.0f;
    float halfCellHeight = 0.0f;
    float offsetX = 0.0f;      // applies to both axes
    int levelWidthInCells = 0; // grid cells across a level
};
extern WorldGridValues g_worldGrid;

// The world offset of one grid step in a compass direction; zero for any other value.
Vec2 DirectionToCellOffset(int direction);
// The point snapped to the nearest grid cell centre, limited to the level unless noClamp. Unchanged
// without snap or while the cell sizes are 0.
Vec2 WorldToCell(const Vec2& point, bool snap, bool noClamp);
