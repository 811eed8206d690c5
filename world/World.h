// The world: its levels, regions and grids. Level generation fills it in.
#pragma once

#include "core/WorldLayout.h"

#include <string>

// The level queries are virtual so that tests can stand in a small fixture world. While it exists the
// world answers positions' and formulas' questions about levels (g_worldLayout).
class World : public WorldLayout
{
public:
    World();
    ~World() override;

    // Registers the area resource type "ara".
    void RegisterResourceTypes();
    // Clears the levels, regions and grids.
    void Reset();
    // Builds every level whose generation was requested, once the generation has finished.
    void UpdatePendingLevels();

    int LevelCount() const override { return m_levelCount; }
    int GetLevelNeighbor(int level, int direction) const override;
    void GetLevelGridPosition(int level, LevelGridPosition& out) const override;
    void GetLevelGridCell(int level, int& column, int& row) const override;
    void GetLevelAreaStartPosition(int level, const std::string& name, float& x, float& y) const override;
    bool IsSecretLevel(int level) const override;

private:
    int m_levelCount = 0;
};

extern World* g_world;
