#include "server/SpawnSystem.h"

SpawnSystem* g_spawnSystem = nullptr;

void SpawnSystem::Load()
{
    m_loaded = true;
}
