// The entity table: adding, removing and finding entities by id, and the scans over the table.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/GameLists.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/PathFinder.h"
#include "world/World.h"

int Game::FindFreeSlot() const
{
    int oldest = -1;
    GameTime oldestAge;
    // Slots freed together (a level emptied, the never used ones) share their stamp: the age of a run
    // of equal stamps is worked out once.
    GameTime lastFreed;
    GameTime age;
    bool ripe = false;
    bool known = false;
    for (int i = 0; i < kEntitySlots; ++i)
    {
        const EntitySlot& slot = entities[std::size_t(i)];
        if (slot.entity)
            continue;
        const GameTime& freed = slot.freedAt;
        if (!known || freed.days != lastFreed.days || freed.hours != lastFreed.hours ||
            freed.minutes != lastFreed.minutes || !(freed.seconds == lastFreed.seconds))
        {
            lastFreed = freed;
            age = GameTime::Subtract(freed, elapsed); // elapsed minus freed
            ripe = age.ToSeconds() >= kSlotReuseSeconds;
            known = true;
        }
        if (ripe)
            return i;
        if (oldest < 0 || oldestAge < age)
        {
            oldest = i;
            oldestAge = age;
        }
    }
    return oldest;
}

int Game::AddEntity(Entity* entity, int argument, bool force)
{
    if (!entity)
        return -1;
    int id = FindFreeSlot();
    if (id < 0 && force)
    {
        PurgeEntities(true, entity->position.cell, 0);
        LogPrint("Forced entity purge");
        id = FindFreeSlot();
    }
    if (id < 0)
    {
        LogPrint("Couldn't add entity, too many entities\n");
        return -1;
    }
    entities[std::size_t(id)].entity = entity;
    if (Player* player = dynamic_cast<Player*>(entity))
    {
        const int free = FindNullEntry(players);
        if (free >= 0)
            players[std::size_t(free)] = player;
        else
            players.push_back(player);
    }
    entity->entityId = id;
    entity->OnAdded(argument);
    AddEntityToLevelIndex(entity);
    return id;
}

void Game::RemoveEntity(Entity* entity)
{
    if (!entity)
        return;
    if (Player* player = dynamic_cast<Player*>(entity))
        for (Player*& entry : players)
            if (entry == player)
                entry = nullptr;
    const int id = entity->entityId;
    if (id >= 0 && id < kEntitySlots && entities[std::size_t(id)].entity == entity)
    {
        entities[std::size_t(id)].entity = nullptr;
        entities[std::size_t(id)].freedAt = elapsed;
    }
    CancelEventsFor(entity);
    RemoveEntityFromLevelIndex(entity);
    if (g_serverHost && id >= 0)
        g_serverHost->QueueEntityRemoval(id);
}

void Game::DeleteEntity(Entity* entity, bool now)
{
    if (!entity)
        return;
    if (now)
    {
        RemoveEntity(entity);
        delete entity;
        return;
    }
    PostDelete(entity, 0.0f);
}

Entity* Game::GetEntity(int id) const
{
    // Ids are unsigned on the wire: -1 reads as past the end.
    if (unsigned(id) >= unsigned(kEntitySlots))
        return nullptr;
    return entities[std::size_t(id)].entity;
}

int Game::CountEntities() const
{
    int count = 0;
    for (const EntitySlot& slot : entities)
        count += slot.entity ? 1 : 0;
    return count;
}

Entity* Game::FindEntityByEntry(const DatabaseEntry* entry, int level) const
{
    for (const EntitySlot& slot : entities)
        if (slot.entity && slot.entity->GetEntry() == entry && (level == -1 || slot.entity->position.cell == level))
            return slot.entity;
    return nullptr;
}

Entity* Game::FindEntityByEntryOf(const SimpleData* object, int level) const
{
    return object ? FindEntityByEntry(object->GetEntry(), level) : nullptr;
}

Entity* Game::FindEntityByUniqueId(int uniqueId) const
{
    if (uniqueId == -1)
        return nullptr;
    for (const EntitySlot& slot : entities)
        if (slot.entity && slot.entity->uniqueId == uniqueId)
            return slot.entity;
    return nullptr;
}

void Game::FireTrigger(Entity* source, const std::string& triggerName)
{
    for (const EntitySlot& slot : entities)
        if (slot.entity)
            slot.entity->OnTrigger(source, triggerName);
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == kTriggerQuestType && quest->IsActive())
            quest->OnTriggerFired(source);
}

bool Game::AreAllMonstersDead() const
{
    for (const EntitySlot& slot : entities)
    {
        const Actor* actor = dynamic_cast<const Actor*>(slot.entity);
        if (!actor || actor->health <= 0 || actor->maxHealth <= 0)
            continue;
        if (!actor->IsTrap() && !actor->IsSecretMonster() && !actor->IsNpc())
            return false;
    }
    return true;
}

void Game::PrintDebugCounters()
{
    if (aiNumActive.IsValid() && aiNumActive.GetBool())
    {
        int active = 0;
        for (const EntitySlot& slot : entities)
            if (const Actor* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->active)
                ++active;
        LogPrint(FormatString("Active actors = %d\n", active));
    }
    if (printFindPaths.IsValid() && printFindPaths.GetBool())
    {
        LogPrint(FormatString("Num find paths = %d\n", g_pathFinder ? g_pathFinder->searchCount : 0));
        if (g_pathFinder)
            g_pathFinder->searchCount = 0;
    }
    if (printGetEntitiesInRange.IsValid() && printGetEntitiesInRange.GetBool())
        LogPrint(FormatString("Num get entities in range = %d\n", rangeQueryCount));
    // Like the path counter, the count covers one tick.
    rangeQueryCount = 0;
}

Entity* Game::SpawnEffect(const std::string& modelName, const WorldPos2& position, float lifetime, const Entity* face)
{
    if (modelName.empty())
        return nullptr;
    float nearest = 10000.0f; // no player: nothing is near enough
    bool anyPlayer = false;
    for (const Player* player : players)
        if (player)
        {
            const float d = WorldPos2::Distance(player->position, position);
            nearest = anyPlayer ? std::min(nearest, d) : d;
            anyPlayer = true;
        }
    if (nearest > (g_gameData ? g_gameData->EffectCullingDistance : 0.0f))
        return nullptr;
    Entity* effect = new Entity;
    effect->SetModel(modelName);
    effect->SetPosition(position);
    if (face)
        effect->FaceTowards(face->position, false);
    if (AddEntity(effect, 0, true) < 0)
    {
        delete effect;
        return nullptr;
    }
    effect->flags |= EntityBase::kFlagHideModel;
    PostDelete(effect, lifetime);
    effect->solid = false;
    effect->PlayIdleAnimation(false);
    return effect;
}

int Game::GetLevelMonsterLevel(int level) const
{
    return g_world ? g_world->GetLevelMonsterLevel(level) : 1;
}
