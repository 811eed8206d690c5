/*
 * Holds the shared grid values and uses them to turn directions into offsets and to snap points.
 * Both functions read g_worldGrid on each call; until it is filled, offsets are zero and points
 * come back unchanged.
 */
#include "core/math/Grid.h"

#include "core/math/Scalars.h"

WorldGridValues g_worldGrid;

Vec2 DirectionToCellOffset(int direction)
{
    float w = g_worldGrid.cellWidth;
    float h = g_worldGrid.cellHeight;
    switch (direction)
    {
    case 0:
        return Vec2(0.0f, h);
    case 1:
        return Vec2(w, h);
    case 2:
        return Vec2(w, 0.0f);
    case 3:
        return Vec2(w, -h);
    case 4:
        return Vec2(0.0f, -h);
    case 5:
        return Vec2(-w, -h);
    case 6:
        return Vec2(-w, 0.0f);
    case 7:
        return Vec2(-w, h);
    default:
        return Vec2();
    }
}

Vec2 WorldToCell(const Vec2& point, bool snap, bool noClamp)
{
    const WorldGridValues& g = g_worldGrid;
    if (!snap || g.cellWidth == 0.0f || g.cellHeight == 0.0f)
    {
        return point;
    }
    // The index is scaled back to world units at the end: width 2, offset 1 and x 6.2 give 2.6,
    // index 3 and the result 7.
    int i = RoundToInt((point.x - g.offsetX) / g.cellWidth);
    int j = RoundToInt((point.y - g.offsetX) / g.cellHeight);
    if (!noClamp)
    {
        int last = g.levelWidthInCells - 1;
        i = i < 0 ? 0 : (i > last ? last : i);
        j = j < 0 ? 0 : (j > last ? last : j);
        // With a level width of 0, last is -1 and the limits above can yield -1.
        if (last < 0)
        {
            i = j = 0;
        }
    }
    return Vec2(g.offsetX + g.cellWidth * static_cast<float>(i),
                g.offsetX + g.cellHeight * static_cast<float>(j));
}
