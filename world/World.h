// The world: its levels, regions and grids. Level generation fills it in.
#pragma once

#include <string>

struct LevelGridPosition
{
    int column = 0;
    int row = 0;
    int sectionLevel = -1;
};

// The level queries are virtual so that tests can stand in a small fixture world.
class World
{
public:
    World();
    virtual ~World();

    // Registers the area resource type "ara".
    void RegisterResourceTypes();
    // Clears the levels, regions and grids.
    void Reset();
    // Builds every level whose generation was requested, once the generation has finished.
    void UpdatePendingLevels();

    virtual int LevelCount() const { return m_levelCount; }
    // The neighbour of a level in direction 0 to 7 (0 = -x+y, 1 = +y, 2 = +x+y, 3 = +x, 4 = +x-y,
    // 5 = -y, 6 = -x-y, 7 = -x); -1 outside the world or without a neighbour.
    virtual int GetLevelNeighbor(int level, int direction) const;
    // Column, row and section level; column and row 0 (section level untouched) beyond the count.
    virtual void GetLevelGridPosition(int level, LevelGridPosition& out) const;
    // Column and row, or -1 and -1 outside the world.
    virtual void GetLevelGridCell(int level, int& column, int& row) const;
    // The named start position of the level's area; (0, 0) outside the world.
    virtual void GetLevelAreaStartPosition(int level, const std::string& name, float& x, float& y) const;
    virtual bool IsSecretLevel(int level) const;

    // Levels are joined by star lanes rather than laid out as one grid.
    bool AddStarLanes = false;
    // The WorldDifficultyLevel, and the extra difficulty levels counted beyond Ultimate; monster
    // levels shift with them.
    int m_difficulty = 0;
    int m_extraDifficultyLevels = 0;

private:
    int m_levelCount = 0;
};

extern World* g_world;
