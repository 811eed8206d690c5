#include "server/SpawnSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "server/Game.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/Secret.h"
#include "server/entities/Torch.h"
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

Entity* SpawnSystem::NewEntityForEntry(const DatabaseEntry* entry)
{
    const std::string type = g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : std::string();
    const std::string objectType = DatabaseEntry::GetString(entry, "ObjectType");
    if (type == "Door")
        return new Door;
    if (type == "Chest")
        return new Chest;
    if (DatabaseEntry::GetBool(entry, "Gate") || (entry && DatabaseEntry::FindField(entry, "GateType")))
        return new Gate;
    if (CompareNoCase(objectType, "Secret") == 0)
        return new Secret;
    if (CompareNoCase(objectType, "Torch") == 0)
        return new Torch;
    return new Entity;
}

Entity* SpawnSystem::CreateEntity(const WorldPos2& position, float facing, DatabaseEntry* entry)
{
    if (!g_game || !entry)
        return nullptr;
    Entity* entity = NewEntityForEntry(entry);
    entity->SetEntry(entry);
    entity->position = position;
    entity->SetDestination(position);
    entity->facing = facing;
    if (g_game->AddEntity(entity, 0, true) < 0)
    {
        delete entity;
        return nullptr;
    }
    // Doors, chests and secrets set themselves up for the level they stand on; a chest takes its level.
    auto* chest = dynamic_cast<Chest*>(entity);
    if (chest)
        chest->SetLevel(g_game->GetLevelMonsterLevel(position.cell));
    if (chest || dynamic_cast<Door*>(entity) || dynamic_cast<Secret*>(entity))
        entity->SetupForLevel(position.cell);
    return entity;
}

void SpawnSystem::DropLoot(Actor* actor, float groundChance, int moneyBonus, int itemsChance, int magicFind,
                           int amountBonus, Entity* killer)
{
    (void)actor; (void)groundChance; (void)moneyBonus; (void)itemsChance; (void)magicFind; (void)amountBonus;
    (void)killer;
}
