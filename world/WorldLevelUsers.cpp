// Level activation: the things that need ground under them hold levels through level users, so that
// layouts are built and dropped as players, monsters and observers move; and the layout queries the
// game asks by level index and position.
#include "content/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/area/AreaResource.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include <cmath>

void World::RegisterAreaResourceType()
{
    if (g_resourceManager && !g_resourceManager->FindType("x.ara"))
        g_resourceManager->RegisterType(AreaResource::Create, AreaResource::CreateMissing, "ara",
                                        kResourceMemoryGeneral, true, "", true);
    shaderBlocking.LoadShaderFiles();
}

void World::UpdateLevels()
{
    for (int i = 0; i < levelCount; ++i)
        if (Level* l = levels[size_t(i)])
            if (l->generationPending || (l->layout && l->layout->activeWanted && !l->layout->activated))
                l->CompleteLayout();
}

// A new key starts at the given level with nothing acquired, marked by -1, so the move below
// acquires all it needs. For a known key the move goes to the position level already on record.
void World::SetLevelUser(int key, int level, bool followGates, bool withNeighbors)
{
    auto it = levelUsers.find(key);
    if (it == levelUsers.end())
        it = levelUsers.emplace(key, LevelUser{level, -1, key}).first;
    MoveLevelUser(it->second, it->second.positionLevel, followGates, withNeighbors);
}

void World::RemoveLevelUser(int key)
{
    auto it = levelUsers.find(key);
    if (it == levelUsers.end())
        return;
    // Released as acquired, so a removed monster or player no longer pins its levels.
    LevelUser user = it->second;
    // The copy above is needed because erasing ends the entry that the iterator refers to, while
    // the release still needs its level and flags.
    levelUsers.erase(it);
    if (user.acquiredLevel < 0)
        return;
    if (user.followsNeighbors)
        for (int d = 0; d < 8; ++d)
            ReleaseLevel(GetLevelNeighbor(user.acquiredLevel, d), key, user.followsGates);
    ReleaseLevel(user.acquiredLevel, key, user.followsGates);
}

// Looks for a free key from -2 downwards, as -1 belongs to the local observer. If -2 is taken by a
// user at level 3 and -3 is free, the new observer gets -3. One already positioned at level 0 is
// enough, so no second is made.
void World::AddStartLevelObserver()
{
    if (!generated)
        return;
    for (int key = -2;; --key)
    {
        auto it = levelUsers.find(key);
        if (it != levelUsers.end())
        {
            if (it->second.positionLevel == 0)
                return;
            continue;
        }
        LevelUser& user = levelUsers.emplace(key, LevelUser{0, -1, key}).first->second;
        MoveLevelUser(user, 0, false, true);
        return;
    }
}

void World::MoveLevelUser(LevelUser& user, int newLevel, bool followGates, bool withNeighbors)
{
    const int old = user.acquiredLevel;
    if (newLevel == old)
        return;
    // The new levels are acquired before the old ones are released, so a level in both
    // neighbourhoods is not let go and built again in between.
    if (newLevel != -1)
    {
        AcquireLevel(newLevel, user.key, followGates);
        if (withNeighbors)
            for (int d = 0; d < 8; ++d)
                AcquireLevel(GetLevelNeighbor(newLevel, d), user.key, followGates);
    }
    if (old != -1)
    {
        if (withNeighbors)
            for (int d = 0; d < 8; ++d)
                ReleaseLevel(GetLevelNeighbor(old, d), user.key, followGates);
        ReleaseLevel(old, user.key, followGates);
    }
    // RemoveLevelUser reads these to release the same neighbours and gate levels that were
    // acquired here.
    user.acquiredLevel = newLevel;
    user.followsGates = followGates;
    user.followsNeighbors = withNeighbors;
}

// An index at or past the end makes the level on demand, up to kMaxLevelsMadeAtOnce beyond the
// present count. With 10 levels, index 10 creates one, while a wildly large index is refused with
// an error instead of growing the world without limit.
void World::AcquireLevel(int index, int key, bool followGates)
{
    if (index < 0)
        return;
    if (index >= levelCount)
    {
        if (index >= levelCount + kMaxLevelsMadeAtOnce)
        {
            PrintError(FormatString("Level %d is far beyond the %d levels of the world; not made\n", index,
                                    levelCount));
            return;
        }
        CreateLevel(index, -1, -1, true);
    }
    Level* level = GetLevel(index);
    if (!level)
        return;
    level->Acquire(key);
    // Gates are followed one step only: the inner call passes false, since gates that lead back to
    // each other would otherwise recurse without end.
    if (followGates)
        for (size_t g = 0; g < level->gates.size(); ++g)
            AcquireLevel(level->gates[g].linkedLevel, key, false);
}

void World::ReleaseLevel(int index, int key, bool followGates)
{
    Level* level = GetLevel(index);
    if (!level)
        return;
    level->Release(key);
    if (followGates)
        for (size_t g = 0; g < level->gates.size(); ++g)
            ReleaseLevel(level->gates[g].linkedLevel, key, false);
}

// The position level follows at once, but the acquired levels move only when the position is a
// full level size from the centre of the acquired one. With a width of 100 that is 50 past the
// border, so pacing across a border does not load and drop levels each time. outLevel gets the
// acquired level, which may differ from the one under the position.
void World::UpdateLevelUser(int key, const WorldPos2& position, int* outLevel)
{
    if (outLevel)
        *outLevel = -1;
    auto it = levelUsers.find(key);
    if (position.cell == -1 || it == levelUsers.end())
        return;
    LevelUser& user = it->second;
    user.positionLevel = position.cell;
    const float w = g_gameData ? g_gameData->LevelWidth : 0.0f;
    const float h = g_gameData ? g_gameData->LevelHeight : 0.0f;
    const WorldPos2 centre(user.acquiredLevel, w / 2.0f, h / 2.0f);
    const Vec2 d = WorldPos2::Difference(centre, position);
    if (user.acquiredLevel == -1 || d.x >= w || d.x <= -w || d.y >= h || d.y <= -h)
        MoveLevelUser(user, position.cell, true, true);
    if (outLevel)
        *outLevel = user.acquiredLevel;
}

// Holds just the actor's own level, without neighbours or gates. A level of -1 is ignored, so the
// last level stays held, and here too the new one is acquired before the old one is released.
void World::SetActorLevel(int key, int level)
{
    if (level == -1)
        return;
    auto it = levelUsers.find(key);
    if (it == levelUsers.end())
    {
        SetLevelUser(key, level, false, false);
        return;
    }
    LevelUser& user = it->second;
    user.positionLevel = level;
    if (level == user.acquiredLevel)
        return;
    AcquireLevel(level, key, false);
    if (user.acquiredLevel != -1)
        ReleaseLevel(user.acquiredLevel, key, false);
    user.acquiredLevel = level;
}

void World::MoveLocalObserver(int level)
{
    auto it = levelUsers.find(-1);
    if (it != levelUsers.end() && level != it->second.acquiredLevel)
        MoveLevelUser(it->second, level, true, true);
}

// The pointer refers into levelUsers and must not be kept past RemoveLevelUser for that key.
const LevelUser* World::FindLevelUser(int key) const
{
    auto it = levelUsers.find(key);
    return it == levelUsers.end() ? nullptr : &it->second;
}

void World::AddLevelCallbacks(LevelCallback loaded, LevelCallback unloaded, bool activeOnly)
{
    (activeOnly ? onLevelActivated : onLevelLoaded).push_back(std::move(loaded));
    (activeOnly ? onLevelDeactivated : onLevelUnloaded).push_back(std::move(unloaded));
}

// An active level counts as loaded too, so the loaded callbacks run first and the activated ones
// after them.
void World::NotifyLevelLoaded(const Level* level, bool active)
{
    if (!alive || !level)
        return;
    for (const LevelCallback& f : onLevelLoaded)
        f(level->index);
    if (active)
        for (const LevelCallback& f : onLevelActivated)
            f(level->index);
}

// Only one of the two lists is called: an active level reports its deactivation here, and the
// unloaded callbacks need a call with active false.
void World::NotifyLevelUnloaded(const Level* level, bool active)
{
    if (!alive || !level)
        return;
    for (const LevelCallback& f : active ? onLevelDeactivated : onLevelUnloaded)
        f(level->index);
}

// ---------------------------------------------------------------------------------------------------
// Layout queries

bool World::IsLevelGenerated(int index) const
{
    const Level* l = GetLevel(index);
    return l && l->IsLayoutGenerated();
}

bool World::IsLevelPending(int index) const
{
    const Level* l = GetLevel(index);
    return l && l->IsLayoutPending();
}

bool World::IsBlockInLayout(int index, int column, int row) const
{
    const Level* l = GetLevel(index);
    return l && l->IsBlockInLayout(column, row);
}

// A missing level counts as empty here and as not filled in the next query. The two ask the level
// different questions, so one is not simply the other negated.
bool World::IsBlockCellEmpty(int index, int column, int row) const
{
    const Level* l = GetLevel(index);
    return !l || l->IsBlockEmpty(column, row);
}

bool World::IsBlockCellFilled(int index, int column, int row) const
{
    const Level* l = GetLevel(index);
    return l && l->IsBlockReached(column, row);
}

int World::RollBlockMonsterCount(int index, int block, bool force, float mult) const
{
    Level* l = GetLevel(index);
    return l ? l->RollBlockMonsterCount(block, force, mult) : 0;
}

int World::RollBlockChestCount(int index, int block, float mult) const
{
    Level* l = GetLevel(index);
    return l ? l->RollBlockChestCount(block, mult) : 0;
}

bool World::IsSpecialRoomBlock(int index, int block) const
{
    Level* l = GetLevel(index);
    return l && l->IsSpecialRoomBlock(block);
}

namespace
{
// The block under a position, -1 beyond its level's blocks.
int BlockIndexUnder(const WorldPos2& p)
{
    int column, row, index;
    return BlockCellAt(p, column, row, index) ? index : -1;
}
} // namespace

bool World::BlockAlwaysHasChestAt(const WorldPos2& position) const
{
    Level* l = GetLevel(position.cell);
    return l && l->IsChestBlock(BlockIndexUnder(position));
}

bool World::IsInHouseBlock(const WorldPos2& position) const
{
    Level* l = GetLevel(position.cell);
    return l && l->IsHouseBlock(BlockIndexUnder(position));
}

WorldPos2 World::GetBlockCenter(int blockIndex, int level) const
{
    int column, row;
    BlockIndexToCell(blockIndex, column, row);
    const float w = g_gameData ? g_gameData->BlockWidth : 0.0f;
    const float h = g_gameData ? g_gameData->BlockHeight : 0.0f;
    WorldPos2 centre(level, (float(column) + 0.5f) * w, (float(row) + 0.5f) * h);
    centre.Normalize();
    return centre;
}

int World::BlockCellToIndex(int column, int row)
{
    const LevelGeometry g = CurrentLevelGeometry();
    if (column < 0 || row < 0 || column >= g.blocksX || row >= g.blocksY)
        return -1;
    return column + row * g.blocksX;
}

// The reverse of BlockCellToIndex, but without its range check, so the index has to come from a
// valid block. Without blocks per row the cell is 0, 0 rather than a division by zero.
void World::BlockIndexToCell(int index, int& column, int& row)
{
    const int bx = CurrentLevelGeometry().blocksX;
    column = bx > 0 ? index % bx : 0;
    row = bx > 0 ? index / bx : 0;
}

// Returns the level that holds the cell, which can be a neighbour of position.cell, and sets x and
// y for that level. With a grid width of 1 and an offset of 0.5, x = 3.7 rounds 3.2 to cell 3.
int World::PositionToGridCell(const WorldPos2& position, int& x, int& y) const
{
    x = y = 0;
    if (!g_gameData || g_gameData->GridWidth <= 0.0f || g_gameData->GridHeight <= 0.0f)
        return -1;
    // The nearest grid point: with grid points half a cell in, that is the cell holding the position,
    // so snapped positions, grid positions and collision cells agree.
    x = RoundToInt((position.x - g_gameData->GridOffsetX) / g_gameData->GridWidth);
    y = RoundToInt((position.y - g_gameData->GridOffsetY) / g_gameData->GridHeight);
    return WrapGridCellToNeighbor(position.cell, x, y);
}

// Positions outside the world are blocked even when collision is off; inside it, switching
// collision off lets everything pass. If the wrapped cell has no level it counts as blocked.
bool World::IsWalkBlocked(const WorldPos2& position) const
{
    if (position.cell < 0 || position.cell >= levelCount)
        return true;
    if (!g_gameData || !g_gameData->UseCollision)
        return false;
    int x, y;
    Level* l = GetLevel(PositionToGridCell(position, x, y));
    return !l || l->IsWalkBlocked(x, y);
}

// Unlike walking, sight does not depend on UseCollision.
bool World::IsSightBlocked(const WorldPos2& position) const
{
    if (position.cell < 0 || position.cell >= levelCount)
        return true;
    int x, y;
    Level* l = GetLevel(PositionToGridCell(position, x, y));
    return !l || l->IsSightBlocked(x, y);
}

// Tests the position's own cell and then square rings of cells outwards, stopping at the first
// blocked one. The corners of the last ring are skipped when they lie beyond the radius: with
// cells of size 1 and a radius of 2.5, k is 2 and the corner distance 2.83, so 21 of the 25 cells
// are tested.
bool World::IsWalkBlockedWithin(const WorldPos2& position, float radius) const
{
    if (!g_gameData || g_gameData->GridWidth <= 0.0f)
        return IsWalkBlocked(position);
    const float cw = g_gameData->GridWidth;
    const float ch = g_gameData->GridHeight;
    const int k = int(std::floor(radius / cw));
    const float d = std::sqrt(float(k) * cw * float(k) * cw + float(k) * ch * float(k) * ch);
    for (int e = 0; e <= k; ++e)
        for (int j = -e; j <= e; ++j)
            for (int i = -e; i <= e; ++i)
            {
                if (std::abs(i) != e && std::abs(j) != e)
                    continue; // inner rings were tested already
                if (e == k && std::abs(i) == std::abs(j) && e > 0 && d > radius)
                    continue;
                WorldPos2 p = position;
                p.x += float(i) * cw;
                p.y += float(j) * ch;
                // The offset may cross a level border, so the point has to be moved into the right
                // level before its cell is looked up.
                p.Normalize();
                if (IsWalkBlocked(p))
                    return true;
            }
    return false;
}

// The tile may lie past the level's border, so it is first wrapped to the neighbour that holds it.
// Where no level is found, the area of the starting level supplies its default shader, with
// outOfLevel taking precedence over inLevel.
void World::GetWrappedTileResource(int index, int column, int row, ResourceHandle& out, bool outOfLevel,
                                   bool inLevel) const
{
    out.Release();
    const Level* own = GetLevel(index);
    int c = column;
    int r = row;
    Level* l = GetLevel(WrapTileToNeighbor(index, c, r));
    if (l)
    {
        out = l->GetTileResource(c, r);
        return;
    }
    if (own && own->area)
        out = outOfLevel ? own->area->DefaultOutOfLevelShader
                         : (inLevel ? own->area->DefaultInLevelShader : ResourceHandle());
}

const TileRenderRecord* World::GetWrappedTileRender(int index, int column, int row) const
{
    // Wrapping rewrites column and row in place, so the call on the level that follows uses that
    // level's own coordinates.
    Level* l = GetLevel(WrapTileToNeighbor(index, column, row));
    return l ? l->GetTileRenderRecord(column, row) : nullptr;
}

void World::InvalidateTile(int index, int column, int row)
{
    if (Level* l = GetLevel(WrapTileToNeighbor(index, column, row)))
        l->InvalidateTileRender(column, row, true);
}

// With no level under the tile the result is -1, the handle is empty and facing keeps the caller's
// value.
int World::GetLevelTileObject(int index, int column, int row, ResourceHandle& handle, int& facing) const
{
    handle.Release();
    Level* l = GetLevel(WrapTileToNeighbor(index, column, row));
    return l ? l->GetTileObject(column, row, handle, facing) : -1;
}

ResourceHandle World::GetTileTexture(int index, int column, int row) const
{
    Level* l = GetLevel(WrapTileToNeighbor(index, column, row));
    return l ? l->GetMapTileShader(column, row) : ResourceHandle();
}

// The outputs are cleared first, so a missing level gives zero light instead of the caller's old
// values.
void World::GetLight(int index, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const
{
    color = sunPosition = Vec3();
    ambient = 0.0f;
    if (const Level* l = GetLevel(index))
        l->GetLight(hour, color, sunPosition, ambient);
}

void World::GetLightAt(const WorldPos2& position, float hour, Vec3& color, Vec3& sunPosition, float& ambient) const
{
    color = sunPosition = Vec3();
    ambient = 0.0f;
    if (const Level* l = GetLevel(position.cell))
        l->GetLightAt(position, hour, color, sunPosition, ambient);
}
