// The entity table: adding, removing and finding entities by id, and the scans over the table.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/game/Entity.h"
#include "server/game/EntityOccupancy.h"
#include "server/game/GameLists.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace
{
// Keeps a fixed table of entity slots and hands out a slot index as each entity's id. A freed slot
// waits until it is ripe: FindFreeSlot and FindTopFreeSlot prefer slots whose wait is over and
// fall back to the one freed longest ago. The table itself is the truth; the ripe bitmap and the
// freed runs are an index over it, built on demand and kept up by AddEntity and RemoveEntity.
// Removal also cancels the entity's queued events and drops its level-user record. The remaining
// methods scan the table slot by slot to find, count or trigger entities, and SpawnEffect builds a
// short-lived entity through the same add and delete path.
constexpr int kSlotWords = (Game::kEntitySlots + 63) / 64;

// Serves as an equality test on a slot's time stamp: a run entry whose stamp no longer matches the
// table belongs to an earlier freeing of that slot.
bool SameTime(const GameTime& a, const GameTime& b)
{
    return a.days == b.days && a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}
} // namespace

// The limit is inclusive: a slot freed exactly kSlotReuseSeconds ago is ripe.
bool Game::IsRipe(const GameTime& freedAt) const
{
    return GameTime::Subtract(freedAt, elapsed).ToSeconds() >= kSlotReuseSeconds; // elapsed minus freedAt
}

// Files a freed slot with the others freed at the same game time, so that ripeness is tested once
// per run instead of once per slot. Does not check for duplicates: a slot taken and freed again
// within one game time is listed twice, which does no harm because readers set a bit or compare
// ids.
void Game::AddToFreedRun(int id, const GameTime& freedAt) const
{
    // Slots are freed at the current time, so the run is nearly always the last one.
    for (auto run = m_freedRuns.rbegin(); run != m_freedRuns.rend(); ++run)
        if (SameTime(run->freedAt, freedAt))
        {
            run->slots.push_back(id);
            // std::greater turns the heap into a min-heap, so front() is the lowest id: after
            // pushing 9, 4 and 7 it is 4. FindFreeSlot relies on this.
            std::push_heap(run->slots.begin(), run->slots.end(), std::greater<int>());
            return;
        }
    FreedRun& run = m_freedRuns.emplace_back();
    run.freedAt = freedAt;
    if (!m_spareRunSlots.empty())
    {
        // Spare vectors were cleared before they were stored, so this one starts empty and merely
        // brings its old capacity along.
        run.slots = std::move(m_spareRunSlots.back());
        m_spareRunSlots.pop_back();
    }
    run.slots.push_back(id); // one slot is a heap
}

// Builds the index from the table alone: each empty slot ends up either as a bit in m_ripeSlots or
// as an entry in one freed run. Whatever the index held before is discarded.
void Game::RebuildFreeSlots() const
{
    // One bit per slot, 64 to a word: slot 70 is bit 6 of word 1.
    m_ripeSlots.assign(std::size_t(kSlotWords), 0);
    for (FreedRun& run : m_freedRuns)
    {
        run.slots.clear();
        m_spareRunSlots.push_back(std::move(run.slots));
    }
    m_freedRuns.clear();
    for (int i = 0; i < kEntitySlots; ++i)
    {
        const EntitySlot& slot = entities[std::size_t(i)];
        if (slot.entity)
            continue;
        if (IsRipe(slot.freedAt))
            m_ripeSlots[std::size_t(i / 64)] |= uint64_t(1) << (i % 64);
        else
            AddToFreedRun(i, slot.freedAt);
    }
    m_freeSlotsKnown = true;
}

// Returns the lowest ripe slot, else the slot that has waited longest, else -1 when the table is
// full. The slot is not reserved; it stays free until AddEntity stores an entity in it.
int Game::FindFreeSlot() const
{
    // A clock that went backwards makes the ripe bits wrong, since a slot that was old enough may
    // not be any more, so everything is sorted again.
    if (!m_freeSlotsKnown || elapsed < m_slotsCheckedAt)
        RebuildFreeSlots();
    m_slotsCheckedAt = elapsed;

    // AddEntity clears the ripe bit of a slot it takes but leaves the slot's run entry behind.
    // Entries are therefore checked against the table when used: the slot must be empty and still
    // carry the run's time.
    auto stillFree = [this](int id, const GameTime& freedAt)
    {
        const EntitySlot& slot = entities[std::size_t(id)];
        return !slot.entity && SameTime(slot.freedAt, freedAt);
    };
    for (std::size_t r = 0; r < m_freedRuns.size();)
    {
        FreedRun& run = m_freedRuns[r];
        if (!IsRipe(run.freedAt))
        {
            ++r;
            continue;
        }
        for (const int id : run.slots)
            if (stillFree(id, run.freedAt))
                m_ripeSlots[std::size_t(id / 64)] |= uint64_t(1) << (id % 64);
        run.slots.clear();
        m_spareRunSlots.push_back(std::move(run.slots));
        // The next run moves into index r, which is why r is not advanced on this path.
        m_freedRuns.erase(m_freedRuns.begin() + std::ptrdiff_t(r));
    }
    // Words and bits are both searched upwards, so the lowest id wins: if word 2 is the first with
    // a bit set and its lowest is bit 3, the result is 2 * 64 + 3 = 131.
    for (int word = 0; word < kSlotWords; ++word)
        if (const uint64_t bits = m_ripeSlots[std::size_t(word)])
            return word * 64 + std::countr_zero(bits);

    // None is old enough: the oldest, the first of equal age. A run's lowest slot tops its heap once
    // the taken ones above it are dropped.
    int oldest = -1;
    GameTime oldestAge;
    for (FreedRun& run : m_freedRuns)
    {
        while (!run.slots.empty() && !stillFree(run.slots.front(), run.freedAt))
        {
            std::pop_heap(run.slots.begin(), run.slots.end(), std::greater<int>());
            run.slots.pop_back();
        }
        if (run.slots.empty())
            continue;
        const int id = run.slots.front();
        const GameTime age = GameTime::Subtract(run.freedAt, elapsed);
        // A larger age means freed earlier. With ages 5, 9 and 9 and lowest slots 2, 40 and 12,
        // the choice is 12: age decides first, then the lower id.
        if (oldest < 0 || oldestAge < age || (!(age < oldestAge) && id < oldest))
        {
            oldest = id;
            oldestAge = age;
        }
    }
    return oldest;
}

// Mirror of FindFreeSlot: it takes the highest suitable slot below the home objects' block, again
// preferring ripe slots to merely old ones.
int Game::FindTopFreeSlot() const
{
    const int lowest = FindFreeSlot(); // ripens the waiting runs first
    if (lowest < 0)
        return -1;
    constexpr int limit = kEntitySlots - kHomeObjectSlots; // the first slot of the home objects' block
    for (int word = (limit - 1) / 64; word >= 0; --word)
    {
        uint64_t bits = m_ripeSlots[std::size_t(word)];
        // The top word may reach into the home objects' block, so its upper bits are masked off.
        // With a limit of 200, word 3 covers slots 192 to 255 and 200 % 64 = 8, so only the low 8
        // bits, slots 192 to 199, remain.
        if (word == (limit - 1) / 64 && limit % 64 != 0)
            bits &= (uint64_t(1) << (limit % 64)) - 1;
        // The leading zeros give the highest set bit: if bit 3 is the highest in word 1, there are
        // 60 of them and the result is 64 + 63 - 60 = 67.
        if (bits)
            return word * 64 + 63 - std::countl_zero(bits);
    }
    // None is old enough (a world just made has no slot that is): the highest of the oldest run.
    int top = -1;
    GameTime topAge;
    for (const FreedRun& run : m_freedRuns)
    {
        int highest = -1;
        // The heap orders just the lowest id, so finding the highest takes a walk over the whole
        // run, with the same staleness test as stillFree.
        for (const int id : run.slots)
            if (id > highest && id < limit && !entities[std::size_t(id)].entity &&
                SameTime(entities[std::size_t(id)].freedAt, run.freedAt))
                highest = id;
        if (highest < 0)
            continue;
        const GameTime age = GameTime::Subtract(run.freedAt, elapsed);
        if (top < 0 || topAge < age || (!(age < topAge) && highest > top))
        {
            top = highest;
            topAge = age;
        }
    }
    // Reaching the fallback means no slot below the limit is free, so lowest lies inside the home
    // objects' block.
    return top >= 0 ? top : lowest;
}

// Stores the entity and returns its id, or -1 on failure, in which case the entity is neither
// stored nor deleted and stays with the caller. A free preferredSlot is taken whatever its age;
// one that is occupied or out of range is ignored.
int Game::AddEntity(Entity* entity, int argument, bool force, int preferredSlot)
{
    if (!entity)
        return -1;
    int id = preferredSlot >= 0 && preferredSlot < kEntitySlots && !entities[std::size_t(preferredSlot)].entity
                 ? preferredSlot
                 : FindFreeSlot();
    // With force, a full table is purged around the entity's level and searched once more. The
    // purge may free nothing, hence the second check below.
    if (id < 0 && force)
    {
        PurgeEntities(true, entity->position.cell, 0);
        LogPrint("Forced entity purge\n");
        id = FindFreeSlot();
    }
    if (id < 0)
    {
        LogPrint("Couldn't add entity, too many entities\n");
        return -1;
    }
    entities[std::size_t(id)].entity = entity;
    // Without this the next search would offer the occupied slot again. While the index is not
    // built there is nothing to update, as the rebuild reads the table.
    if (m_freeSlotsKnown)
        m_ripeSlots[std::size_t(id / 64)] &= ~(uint64_t(1) << (id % 64));
    // RemoveEntity leaves null gaps in players instead of shifting it; a new player fills such a
    // gap first, and the others keep their indexes.
    if (Player* player = PlayerCast<Player>(entity))
    {
        const int free = FindNullEntry(players);
        if (free >= 0)
            players[std::size_t(free)] = player;
        else
            players.push_back(player);
    }
    // The id is set before the calls below, so OnAdded and the indexes see an entity that already
    // has its slot.
    entity->entityId = id;
    NoteOccupancyChange(*entity);
    entity->OnAdded(argument);
    AddEntityToLevelIndex(entity);
    return id;
}

// Takes the entity out of the table and the structures around it but does not free it;
// DeleteEntity does that. The entity's own entityId is left as it was.
void Game::RemoveEntity(Entity* entity)
{
    if (!entity)
        return;
    const int id = entity->entityId;
    // The level-user record is keyed by the id: dropped with the entity, so that the levels it held are
    // freed and whoever gets the slot next starts without it.
    if (Player* player = PlayerCast<Player>(entity))
    {
        for (Player*& entry : players)
            if (entry == player)
                entry = nullptr;
        if (g_world && id >= 0)
            g_world->RemoveLevelUser(id);
    }
    // The slot must still hold this very entity; a leftover id must not empty a slot that now
    // belongs to another.
    if (id >= 0 && id < kEntitySlots && entities[std::size_t(id)].entity == entity)
    {
        entities[std::size_t(id)].entity = nullptr;
        // Starts the slot's waiting time. The stamp must equal the one filed in the run below, or
        // stillFree would reject the entry.
        entities[std::size_t(id)].freedAt = elapsed;
        if (m_freeSlotsKnown)
            AddToFreedRun(id, elapsed);
        if (g_world && !PlayerCast<Player>(entity))
            g_world->RemoveLevelUser(id);
    }
    // Flags everything queued for the entity, including a pending delete event.
    CancelEventsFor(entity);
    RemoveEntityFromLevelIndex(entity);
    if (g_serverHost && id >= 0)
        g_serverHost->QueueEntityRemoval(id);
}

// With now, the entity is gone on return and the caller's pointer is dead. Otherwise it stays in
// the table until a later ProcessEvents delivers the posted delete event, so code still working
// with it this tick can finish.
void Game::DeleteEntity(Entity* entity, bool now)
{
    if (!entity)
        return;
    if (now)
    {
        ReleaseUsersOf(entity);
        RemoveEntity(entity);
        delete entity;
        return;
    }
    PostDelete(entity, 0.0f);
}

int Game::CountEntities() const
{
    int count = 0;
    for (const EntitySlot& slot : entities)
        count += slot.entity ? 1 : 0;
    return count;
}

// When several entities match, the one in the lowest slot is returned. A level of -1 matches every
// level.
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
    // -1 stands for no unique id, so it must not match entities that carry it.
    if (uniqueId == -1)
        return nullptr;
    for (const EntitySlot& slot : entities)
        if (slot.entity && slot.entity->uniqueId == uniqueId)
            return slot.entity;
    return nullptr;
}

// Each entity in the table is told, the source included if it is there, and each filters by name
// itself. Quests are filtered here by type and active state and receive the source without the
// name.
void Game::FireTrigger(Entity* source, const std::string& triggerName)
{
    for (const EntitySlot& slot : entities)
        if (slot.entity)
            slot.entity->OnTrigger(source, triggerName);
    for (Quest* quest : worldQuests)
        if (quest && quest->questType == kTriggerQuestType && quest->IsActive())
            quest->OnTriggerFired(source);
}

// Traps, secret monsters, NPCs and actors without maximum health do not count, so a table holding
// nothing else, or nothing at all, gives true.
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
    // Asked every tick: a user-var system not ready yet turns the counters off, without a warning.
    if (aiNumActive.IsValid(false) && aiNumActive.GetBool())
    {
        int active = 0;
        for (const EntitySlot& slot : entities)
            if (const Actor* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->active)
                ++active;
        LogPrint(FormatString("Active actors = %d\n", active));
    }
    if (printFindPaths.IsValid(false) && printFindPaths.GetBool())
    {
        LogPrint(FormatString("Num find paths = %d\n", g_pathFinder ? g_pathFinder->searchCount : 0));
        // Zeroed here only after printing, whereas rangeQueryCount below is zeroed on each call,
        // printed or not.
        if (g_pathFinder)
            g_pathFinder->searchCount = 0;
    }
    if (printGetEntitiesInRange.IsValid(false) && printGetEntitiesInRange.GetBool())
        LogPrint(FormatString("Num get entities in range = %d\n", rangeQueryCount));
    // Like the path counter, the count covers one tick.
    rangeQueryCount = 0;
}

// Creates a non-solid entity that deletes itself after lifetime. Returns null for an empty model
// name, when the nearest player is beyond the culling distance, or when no slot is found. The
// table and the posted event manage the result, so the caller must not delete it.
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
            // The first player replaces the starting value even when farther away: at 12000 the
            // nearest is 12000, not 10000.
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
        // The failed add left ownership here, and no delete event has been posted yet.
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
