#include "server/SpawnSystem.h"

SpawnSystem* g_spawnSystem = nullptr;

void SpawnSystem::Load()
{
    m_loaded = true;
}

bool SpawnSystem::PopulateBlock(int level, int block, bool minimal, bool exploredBefore)
{
    (void)level;
    (void)block;
    (void)minimal;
    (void)exploredBefore;
    return true;
}

Entity* SpawnSystem::SpawnMonsterOfKind(const WorldPos2& position, int spawnKind)
{
    (void)position;
    (void)spawnKind;
    return nullptr;
}
