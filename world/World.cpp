#include "world/World.h"

World* g_world = nullptr;

World::World()
{
    g_worldLayout = this;
}

World::~World()
{
    if (g_worldLayout == this)
        g_worldLayout = nullptr;
}

void World::RegisterResourceTypes() {}

void World::Reset()
{
    m_levelCount = 0;
}

void World::UpdatePendingLevels() {}

int World::GetLevelNeighbor(int level, int direction) const
{
    (void)direction;
    if (level < 0 || level >= m_levelCount)
        return -1;
    return -1;
}

void World::GetLevelGridPosition(int level, LevelGridPosition& out) const
{
    if (level >= m_levelCount)
    {
        out.column = 0;
        out.row = 0;
    }
}

void World::GetLevelGridCell(int level, int& column, int& row) const
{
    (void)level;
    column = -1;
    row = -1;
}

void World::GetLevelAreaStartPosition(int level, const std::string& name, float& x, float& y) const
{
    (void)level;
    (void)name;
    x = 0.0f;
    y = 0.0f;
}

bool World::IsSecretLevel(int level) const
{
    (void)level;
    return false;
}
