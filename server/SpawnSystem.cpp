#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "server/Game.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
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
    // The class follows the entry: doors and gates are objects of their own.
    const bool door = g_database && g_database->TypeName(DatabaseEntry::GetTypeId(entry)) == "Door";
    Entity* entity = door ? new Door : DatabaseEntry::GetBool(entry, "Gate") ? static_cast<Entity*>(new Gate)
                                                                             : new Entity;
    entity->SetEntry(entry);
    entity->position = position;
    entity->SetDestination(position);
    entity->facing = facing;
    if (g_game->AddEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    if (door)
        entity->SetupForLevel(position.cell);
    return entity;
}
