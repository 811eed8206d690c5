// Environment fire: tiles whose models name a burning object catch fire around a point, and each
// level keeps which of its blocks burned.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/SpawnSystem.h"
#include "server/game/Entity.h"
#include "server/game/LevelState.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"

#include <cmath>

namespace
{
// Sets tiles alight around a point and answers questions about what has burned. SpreadFireInArea
// walks the tiles near the point, asks GetTileFireObject which object a tile would burn as, rolls
// a chance and spawns and triggers that object. Fire is placed per tile, but burning is remembered
// per block in each level's LevelState, so one burned block rules out all its tiles. The house
// queries combine that record with the world's layout to give counts and a burned share.
constexpr float kFireSearchRadius = 1.0f;      // a fire this close burns at the spot already
constexpr float kSourceOutsideRingFactor = 0.25f; // the source block spreads weakly beyond the ring
constexpr const char* kFireTriggerName = "EnvFire";

// A projectile, ground trap or burning object that counts as a fire burning at its place.
bool IsBurning(const Entity* entity)
{
    const DatabaseEntry* entry = entity ? entity->GetEntry() : nullptr;
    if (!entry)
        return false;
    if (DatabaseEntry::GetBool(entry, "EnvironmentFire"))
        return true;
    // An entry without the flag can still name a trap definition, and the flag is then read from
    // that definition's entry.
    const std::string trap = DatabaseEntry::GetString(entry, "TrapDefinition");
    return !trap.empty() && g_database && DatabaseEntry::GetBool(g_database->FindEntry(trap), "EnvironmentFire");
}
} // namespace

// An empty string means the tile cannot burn. When the tileFireObject hook is set it answers alone
// and the world is not consulted.
std::string Game::GetTileFireObject(int level, int column, int row) const
{
    if (tileFireObject)
        return tileFireObject(level, column, row);
    if (!g_world)
        return std::string();
    ResourceHandle model;
    int facing = 0;
    if (g_world->GetLevelTileObject(level, column, row, model, facing) < 0)
        return std::string();
    const ModelResource* resource = model.As<ModelResource>();
    return resource ? resource->m_fireObjectName : std::string();
}

// Returns true if at least one fire was placed. With certain, the chance is 1; without spreading,
// it is the base chance adjusted for the level; with spreading, it depends on whether the tile
// shares the source's block. A null damage is accepted and skips the damage type check.
bool Game::SpreadFireInArea(const DamageList* damage, const WorldPos2& position, float inner, float outer,
                            bool repeating, bool spreading, bool certain)
{
    // Lightning alone strikes without setting anything alight.
    if (damage && !damage->HasDamageOfType(DamageType::Fire) && damage->HasDamageOfType(DamageType::Lightning))
        return false;
    if (!g_gameData || !g_world || g_gameData->TileSize <= 0.0f)
        return false;
    const float tile = g_gameData->TileSize;
    // floor, not a plain cast, so positions below zero land in the right tile: x = -2 with a tile
    // size of 4 gives -1, where a cast would give 0.
    const int column = int(std::floor(position.x / tile));
    const int row = int(std::floor(position.y / tile));
    const int sourceBlock = LevelState::BlockIndexAt(position.x, position.y);
    // Rounded up so the square covers the whole outer radius: outer 5 with tile size 2 reaches 3
    // tiles each way, a 7 by 7 square. The distance test then trims it.
    const int reach = int(std::ceil(outer / tile));
    bool setAlight = false;
    bool sourceMet = false;
    for (int r = row - reach; r <= row + reach; ++r)
        for (int c = column - reach; c <= column + reach; ++c)
        {
            // Copies, because the wrap may rewrite them for a neighbouring level while the loop
            // counters must stay intact.
            int tileColumn = c;
            int tileRow = r;
            const int level = g_world->WrapTileToNeighbor(position.cell, tileColumn, tileRow);
            if (level < 0)
                continue;
            const std::string fireObject = GetTileFireObject(level, tileColumn, tileRow);
            if (fireObject.empty())
                continue;
            // Half a tile is added to reach the middle: column 3 with tile size 2 gives x = 7.
            const WorldPos2 centre(level, (float(tileColumn) + 0.5f) * tile, (float(tileRow) + 0.5f) * tile);
            const bool isSource =
                spreading && level == position.cell && LevelState::BlockIndexAt(centre.x, centre.y) == sourceBlock;
            const float d = WorldPos2::Distance(centre, position);
            const bool inRing = d >= inner && d <= outer;
            // Tiles of the source block qualify even outside the ring, provided they lie within
            // the scanned square.
            if (!isSource && !inRing)
                continue;
            // Noted before the burned test and the roll, so a burnable source tile counts as met
            // even if it does not catch fire now.
            sourceMet = sourceMet || isSource;
            if (IsTileBurned(centre) || IsEnvironmentFireAt(centre))
                continue;
            float chance = 1.0f;
            if (certain)
                chance = 1.0f;
            else if (!spreading)
            {
                const float base =
                    repeating ? g_gameData->EnvironmentFireChanceRepeating : g_gameData->EnvironmentFireChance;
                // Uses the level the tile lies in, so across a border the neighbour's modifiers
                // apply.
                chance = ApplyWorldModifiers(level, base, ModifiedChanceType::EnvironmentFireChance) *
                         g_world->GetAreaMult(level, &AreaDefinition::EnvironmentFireChanceMult);
            }
            else if (!isSource)
                chance = g_gameData->EnvironmentFireSpreadDifferentBlockChance;
            else
                chance = g_gameData->EnvironmentFireSpreadSameBlockChance * (inRing ? 1.0f : kSourceOutsideRingFactor);
            // Without a random source nothing is lit, not even when certain is set.
            if (!g_random || !g_random->Chance(chance, 0))
                continue;
            DatabaseEntry* entry = g_database ? g_database->FindEntry(fireObject) : nullptr;
            Entity* fire = g_spawnSystem ? g_spawnSystem->CreateEntity(centre, 0.0f, entry) : nullptr;
            if (!fire)
                continue;
            // The fire is given its trigger name and then triggered with that same name, which
            // makes it respond at once.
            fire->SetTriggerName(kFireTriggerName);
            fire->OnTrigger(fire, kFireTriggerName);
            setAlight = true;
        }
    // No burnable tile of the source block was met, so the block is recorded as burned directly
    // instead of through a new fire.
    if (spreading && !sourceMet)
        MarkTileBurned(position);
    return setAlight;
}

// Answers for the whole block around the position. A level without state reads as unburned.
bool Game::IsTileBurned(const WorldPos2& position) const
{
    LevelState* state = GetLevelState(position.cell);
    return state && state->IsBurned(LevelState::BlockIndexAt(position.x, position.y));
}

void Game::MarkTileBurned(const WorldPos2& position)
{
    LevelState* state = GetLevelState(position.cell);
    if (state)
        state->SpreadBurn(LevelState::BlockIndexAt(position.x, position.y), 0.0f);
}

bool Game::IsEnvironmentFireAt(const WorldPos2& position)
{
    std::vector<Entity*> near;
    QueryEntitiesInRadius(position, kFireSearchRadius, false, false, near);
    for (const Entity* entity : near)
        if (IsBurning(entity))
            return true;
    return false;
}

// True only for a block that is part of the level's layout and whose cell is filled; a negative
// index is refused before it is converted to a cell.
bool Game::IsLayoutBlock(int level, int block) const
{
    if (!g_world || block < 0)
        return false;
    int column = 0, row = 0;
    World::BlockIndexToCell(block, column, row);
    return g_world->IsBlockInLayout(level, column, row) && g_world->IsBlockCellFilled(level, column, row);
}

bool Game::IsHouseBlock(int level, int block) const
{
    Level* l = g_world ? g_world->GetLevel(level) : nullptr;
    return l && IsLayoutBlock(level, block) && l->IsHouseBlock(block);
}

// Judges the single position by blocking and tile flag; the block test of IsHouseBlock plays no
// part.
bool Game::IsHouseTile(const WorldPos2& position) const
{
    return g_world && g_world->IsPositionBlocked(position) && !IsTileFlagged(position);
}

// With 8 house blocks of which 2 burned the result is 0.25. A level without state or without
// houses gives 0, which also avoids dividing by zero.
float Game::GetBurnedFraction(int level) const
{
    LevelState* state = GetLevelState(level);
    if (!state)
        return 0.0f;
    // Burned blocks are counted over house blocks only, so the share never exceeds the whole.
    int houses = 0;
    int burnedHouses = 0;
    for (int block = 0; block < state->GetBlockCount(); ++block)
        if (IsHouseBlock(level, block))
        {
            ++houses;
            burnedHouses += state->IsBurned(block) ? 1 : 0;
        }
    return houses > 0 ? float(burnedHouses) / float(houses) : 0.0f;
}

void Game::ClearBurnedBlocks(int level)
{
    // Refilled at its present size rather than emptied, so block indexes stay valid.
    if (LevelState* state = GetLevelState(level))
        state->burned.assign(state->burned.size(), false);
}

// Burned blocks that are not houses are left out, as in GetBurnedFraction, so this equals the
// count that share is built from. Without a level state the loop does not run and the result is 0.
int Game::CountBurnedHouseBlocks(int level) const
{
    LevelState* state = GetLevelState(level);
    int count = 0;
    for (int block = 0; state && block < state->GetBlockCount(); ++block)
        count += state->IsBurned(block) && IsHouseBlock(level, block) ? 1 : 0;
    return count;
}
