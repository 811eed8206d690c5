// How the levels of the world lie: what positions (core/WorldPos.h) and the game data's formulas ask of
// the world, which lives layers above. The world installs itself while it exists (world/World.h);
// with none installed there are no levels: no neighbour, no grid cell, no start position.
#pragma once

#include <string>

struct LevelGridPosition
{
    int column = 0;
    int row = 0;
    int sectionLevel = -1;
};

class WorldLayout
{
public:
    virtual ~WorldLayout() = default;

    virtual int LevelCount() const = 0;
    // The neighbour of a level in direction 0 to 7 (0 = -x+y, 1 = +y, 2 = +x+y, 3 = +x, 4 = +x-y,
    // 5 = -y, 6 = -x-y, 7 = -x); -1 outside the world or without a neighbour.
    virtual int GetLevelNeighbor(int level, int direction) const = 0;
    // Column, row and section level; column and row 0 (section level untouched) beyond the count.
    virtual void GetLevelGridPosition(int level, LevelGridPosition& out) const = 0;
    // Column and row, or -1 and -1 outside the world.
    virtual void GetLevelGridCell(int level, int& column, int& row) const = 0;
    // The named start position of the level's area; (0, 0) outside the world.
    virtual void GetLevelAreaStartPosition(int level, const std::string& name, float& x, float& y) const = 0;
    virtual bool IsSecretLevel(int level) const = 0;
    // The level's area is a town; false where the world does not say.
    virtual bool IsTownLevel(int level) const
    {
        (void)level;
        return false;
    }

    // Levels are joined by star lanes rather than laid out as one grid.
    bool addStarLanes = false;
    // The WorldDifficultyLevel, and the extra difficulty levels counted beyond Ultimate; monster
    // levels shift with them.
    int difficulty = 0;
    int extraDifficultyLevels = 0;
};

// The world in use, none without one.
extern WorldLayout* g_worldLayout;
