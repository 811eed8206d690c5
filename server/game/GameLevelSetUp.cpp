// What a level gets once it is generated or loaded: players and solid entities that stand in walls
// move to the nearest free cell, and the level's bonus chest is placed, once per world and level.
#include "server/Game.h"

#include "content/Database.h"
#include "core/ScratchVector.h"
#include "gamedata/GameData.h"
#include "server/SpawnSystem.h"
#include "server/entities/Chest.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"

#include <vector>

namespace
{
// Used both for the test whether an entity is stuck and for the search for a new place, so the
// cell found passes the same test that the old one failed.
constexpr int kUnstickMask = 23;         // the solid types a player or blocker must not overlap
constexpr int kBonusChestDirection = 5;  // bonus chests all face the same way

// One special room block is enough. Without game data there are no blocks to scan and the answer
// is false. g_world is used unchecked, so the caller must have tested it.
bool IsSpecialLevel(int level)
{
    const int blocks = g_gameData ? g_gameData->BlocksPerLevelX * g_gameData->BlocksPerLevelY : 0;
    for (int block = 0; block < blocks; ++block)
        if (g_world->IsSpecialRoomBlock(level, block))
            return true;
    return false;
}

// A level outside the vector reads as not set instead of indexing past its end.
bool BitSet(const std::vector<bool>& bits, int level)
{
    return level >= 0 && level < int(bits.size()) && bits[std::size_t(level)];
}
} // namespace

// Players are moved only on a generated level, other solid entities only on a level whose record
// has a name; the two conditions are independent.
void Game::UnstickEntitiesOnLevel(int level)
{
    Level* record = g_world ? g_world->GetLevel(level) : nullptr;
    if (!record)
        return;
    const int width = CurrentLevelGeometry().cellsX;
    // An entity that already stands free is left alone, and one for which no free place is found
    // within the given rings stays where it is.
    auto unstick = [this](Entity* entity, int rings) {
        if (IsPositionFree(entity->position, entity, kUnstickMask, false, nullptr))
            return;
        WorldPos2 free;
        if (FindValidPosition(entity->position, rings, free, entity, false, false, false, kUnstickMask))
            entity->Relocate(free, true);
    };
    if (g_world->IsLevelGenerated(level))
        for (Player* player : players)
            if (player && player->position.cell == level)
                unstick(player, width);
    if (record->name.empty())
        return;
    ScratchVector<int> ids;
    CollectLevelEntityIds(level, ids.Items());
    // Ids are collected first and looked up one by one, so an id that no longer resolves is
    // skipped. Players are left out because the pass above deals with them.
    for (int id : ids)
        if (Entity* entity = GetEntity(id); entity && entity->solid && !PlayerCast<Player>(entity))
            unstick(entity, 2 * width);
}

void Game::PlaceLevelBonusChest(int level)
{
    // Level 0 and below get no chest. Checking both bit vectors' sizes here is what keeps the
    // write at the end in range.
    if (level <= 0 || level >= int(firstLevelBits.size()) || level >= int(secondLevelBits.size()) || !g_world ||
        !g_gameData || !g_spawnSystem || !g_database)
        return;
    Level* record = g_world->GetLevel(level);
    // Either bit rules out a new chest: the second is set when one is placed, the first when it is
    // opened.
    if (!record || BitSet(firstLevelBits, level) || BitSet(secondLevelBits, level) || g_world->IsTownLevel(level) ||
        g_world->IsFakeLevel(level))
        return;
    const GameData& data = *g_gameData;
    // The first match wins, so depth outranks a special room. With thresholds of 20 and 10, depth
    // 25 gives the great chest, depth 12 the good one even on a special level, and depth 5 the
    // decent one only if the level is special.
    const std::string& name = record->depth >= data.BonusChestGreatDepth  ? data.BonusChestGreatName
                              : record->depth >= data.BonusChestGoodDepth ? data.BonusChestGoodName
                              : IsSpecialLevel(level)                     ? data.BonusChestDecentName
                                                                          : data.BonusChestNormalName;
    DatabaseEntry* entry = name.empty() ? nullptr : g_database->FindEntry(name);
    if (!entry)
        return;
    WorldPos2 position = record->GetRandomPosition();
    // On a level not generated yet, or when the search fails, the random position is used as
    // drawn.
    if (g_world->IsLevelGenerated(level))
    {
        WorldPos2 free;
        if (FindValidPosition(position, CurrentLevelGeometry().blockCellsX, free, nullptr, true, false, false, 0))
            position = free;
    }
    Entity* made = g_spawnSystem->CreateEntity(position, Entity::DirectionFacing(kBonusChestDirection), entry);
    if (!made)
        return;
    // This mark is how OnChestOpened later tells a bonus chest from an ordinary one and knows
    // which level's bit to set.
    if (auto* chest = dynamic_cast<Chest*>(made))
        chest->bonusChestLevel = level;
    // Set only once the entity exists, so a failed attempt leaves the level open for a later one.
    secondLevelBits[std::size_t(level)] = true;
}

void Game::OnChestOpened(Entity* opener, Chest* chest)
{
    if (!chest)
        return;
    // A negative level means an ordinary chest: a player opening it is reported to the quests. A
    // bonus chest skips that report and only records its level as opened.
    if (chest->bonusChestLevel < 0)
    {
        if (auto* player = PlayerCast<Player>(opener))
            Quest::NotifyObjectUsed(player, chest);
        return;
    }
    // By the chest's level, never its entity id: ids are reused, levels are what the bits stand for.
    if (chest->bonusChestLevel < int(firstLevelBits.size()))
        firstLevelBits[std::size_t(chest->bonusChestLevel)] = true;
}
