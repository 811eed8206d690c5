#include "server/SpawnSystem.h"

#include "server/Game.h"
#include "server/game/Entity.h"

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

Entity* SpawnSystem::CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry)
{
    if (!g_game || !entry)
        return nullptr;
    auto* entity = new Entity;
    entity->SetEntry(entry);
    entity->position = position;
    entity->SetDestination(position);
    entity->facing = facing;
    if (g_game->AddEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    return entity;
}
