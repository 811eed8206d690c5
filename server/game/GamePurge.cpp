// The purge: when the table fills, the least recently visited level that nobody is near gives its
// entities back, and its blocks are populated again when a player returns.
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

namespace
{
constexpr int kMaxPurgeDepth = 100; // every level tried at most this often in one attempt

bool CanBePurged(int level)
{
    // Without a world every level may be purged.
    if (!g_world)
        return true;
    const Level* record = g_world->GetLevel(level);
    return !record || !record->area || record->area->CanBePurged;
}
} // namespace

void Game::PurgeEntities(bool force, int sparedLevel, int depth)
{
    if (depth > kMaxPurgeDepth)
        return;
    RandomTimer& timer = timers[GameTimer::Purge];
    if (!timer.armed)
        timer.Start();
    if (!force)
    {
        if (!timer.IsExpired())
            return;
        if (PurgeEntitiesThreshold * float(kEntitySlots) > float(CountEntities()))
            return;
    }
    LevelState* chosen = nullptr;
    for (int level = 0; level < int(levelStates.size()); ++level)
    {
        LevelState* state = levelStates[std::size_t(level)];
        if (level == sparedLevel || !state || !state->initialised || state->populatedCount <= 0)
            continue;
        if (chosen && chosen->lastVisit < state->lastVisit)
            continue;
        if (IsPlayerInOrBesideLevel(level) || !CanBePurged(level))
            continue;
        if (!IsCovenantHomeTown(level))
            chosen = state;
    }
    if (!chosen)
        return;
    const bool deleteNow = force || sparedLevel >= 0;
    if (!PurgeLevel(chosen, deleteNow))
        PurgeEntities(force, sparedLevel, depth + 1);
    timer.Start();
}

bool Game::PurgeLevel(LevelState* state, bool deleteNow)
{
    if (!state)
        return false;
    state->populatedCount = 0;
    for (int block = 0; block < int(state->populated.size()); ++block)
    {
        if (!state->populated[std::size_t(block)])
            continue;
        if (state->blockEntries[std::size_t(block)])
            ++state->populatedCount;
        else
            state->populated[std::size_t(block)] = false; // explored stays: the map stays known
    }
    state->respawns.clear();
    std::vector<int> ids;
    state->quadTree.CollectEntityIds(ids);
    bool removed = false;
    for (int id : ids)
    {
        Entity* entity = GetEntity(id);
        if (!entity || !entity->CanPurge())
            continue;
        if (state->GetBlockEntry(LevelState::BlockIndexAt(entity->position.x, entity->position.y)))
            continue;
        if (deleteNow)
        {
            RemoveEntity(entity);
            // Never under the entity loop: the slot is free now, the object goes after the loop.
            if (m_updatingEntities)
                m_deferredDeletes.emplace_back(entity);
            else
                delete entity;
        }
        else
            PostDelete(entity, 0.0f);
        removed = true;
    }
    state->lastVisit = elapsed;
    return removed;
}
