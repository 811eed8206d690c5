// Vendors that stand in no town slot (wandering vendors made by quests).
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "world/World.h"

namespace
{
bool IsVendorKind(const MonsterType* type, int npcType)
{
    const MonsterArchetype* archetype = type ? type->Archetype : nullptr;
    return archetype && archetype->Npc && archetype->NpcType == npcType;
}
} // namespace

// The count is also the bound for CreateVendorNpc: variants 0 to count - 1 exist, because both
// walk the same list with the same test.
int Game::CountVendorNpcKinds(int npcType) const
{
    int count = 0;
    if (g_gameData)
        for (const MonsterType* type : g_gameData->MonsterTypes)
            count += IsVendorKind(type, npcType) ? 1 : 0;
    return count;
}

Actor* Game::CreateVendorNpc(int npcType, int variant)
{
    if (!g_gameData || variant < 0)
        return nullptr;
    const MonsterType* type = nullptr;
    // Counts matching types only: variant 2 passes over two matches and takes the third. A variant
    // past the last match leaves type null.
    int seen = 0;
    for (const MonsterType* candidate : g_gameData->MonsterTypes)
        if (IsVendorKind(candidate, npcType) && seen++ == variant)
        {
            type = candidate;
            break;
        }
    if (!type)
        return nullptr;
    Actor* actor = type->Vendor ? new Vendor : new Actor;
    actor->SetArchetype(const_cast<MonsterType*>(type), 1);
    // Placed at the town centre without a search for a free cell, and in cell -1 when there is no
    // world.
    actor->position = g_world ? g_world->townCenterPosition : WorldPos2(-1, 0.0f, 0.0f);
    actor->SetDestination(actor->position);
    actor->SetHealth(actor->GetMaxHealth());
    // An entity that was not added still belongs to this method, so it is deleted before null is
    // returned.
    if (AddEntity(actor, 0, true) < 0)
    {
        delete actor;
        return nullptr;
    }
    return actor;
}
