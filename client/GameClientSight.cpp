// What the local player can see: grids of hidden cells around the player, rebuilt when the player moves
// or a sight blocker changes, and a second pair around the last centre to fade between the two.
#include "client/GameClient.h"

#include "client/EntityClient.h"
#include "client/LocalPlayerAccess.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "core/WorldPos.h"
#include "gamedata/GameData.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kCells = GameClient::kSightGridCells;
constexpr int kCentre = GameClient::kSightGridCentre;
constexpr float kMapShaderReach = 4.0f; // world units from a tile's point an entity still shades it

// The fallback of 1 keeps the divisions by this size defined when game data is missing or holds no
// positive size.
float GridSize()
{
    return g_gameData && g_gameData->GridSize > 0.0f ? g_gameData->GridSize : 1.0f;
}

bool SightRulesOn()
{
    return g_gameData && (g_gameData->ShowLineOfSightEntities || g_gameData->ShowLineOfSightLighting);
}

bool BlocksSight(const EntityClient& entity)
{
    if (entity.blocksSight)
        return true;
    const ModelResource* model = entity.GetModelResource();
    return model && model->m_blocksSight;
}

// Rounds to the nearest cell, with floor so that negative offsets round the same way: at grid size
// 1, -0.6 lands one cell below the centre and -0.4 on the centre. CastSightRays rounds its samples
// alike, so lookups and rays agree on cells.
int ToCell(float offset)
{
    return int(std::floor(offset / GridSize() + float(kCentre) + 0.5f));
}

const EntityClient* PlayerEntity(const LocalPlayerAccess* player)
{
    return player ? player->GetPlayerEntity() : nullptr;
}
} // namespace

// Keeps two grid pairs, each tied to its own centre. A centre and its grids must change together,
// because IsInLineOfSight turns a position into a cell relative to the centre it is given.
void GameClient::UpdateSightGrids()
{
    if (m_lineOfSightDisabled || !SightRulesOn())
        return;
    const EntityClient* player = PlayerEntity(m_localPlayer);
    // A new own mirror stands on no level until the frame's first sync puts it where the player
    // stands: no centre to take from it then.
    if (!player || player->position.cell == -1)
        return;
    const WorldPos2& at = player->position;
    if (m_sightCentreSet && WorldPos2::Equals(at, m_sightCentre))
    {
        if (!m_sightDirty)
            return;
        // The player stands still but a blocker changed: both pairs are stale, so the old one is
        // rebuilt around its old centre too.
        BuildSightGrid(m_previousSightCentre, m_previousSightGrids);
    }
    else
    {
        // The old centre must be saved before it is overwritten below. Its grids can be copied as
        // they are, unless a blocker changed since they were built.
        m_previousSightCentre = m_sightCentre;
        if (m_sightDirty)
            BuildSightGrid(m_previousSightCentre, m_previousSightGrids);
        else
            m_previousSightGrids = m_sightGrids;
        m_sightCentre = at;
        m_sightCentreSet = true;
    }
    BuildSightGrid(m_sightCentre, m_sightGrids);
    m_sightDirty = false;
}

// Entities that do not block sight are ignored, so their changes cost no rebuild. The work itself
// waits for the next UpdateSightGrids.
void GameClient::MarkSightDirty(const EntityClient* entity)
{
    if (entity && BlocksSight(*entity))
        m_sightDirty = true;
}

// Starts with every cell visible and casts one ray to each border cell. Rays only ever set cells
// to hidden, so a cell hidden by one ray stays hidden whatever the others find, and their order
// does not matter.
void GameClient::BuildSightGrid(const WorldPos2& centre, SightGridPair& pair)
{
    pair.entities.assign(std::size_t(kCells * kCells), false);
    pair.lighting.assign(std::size_t(kCells * kCells), false);
    std::vector<const EntityClient*> blockers;
    for (int i = 0; i < kServerEntitySlots; ++i)
    {
        const EntityClient* e = m_entities[std::size_t(i)];
        if (e && e->solid && e->solidType == 0 && BlocksSight(*e))
            blockers.push_back(e);
    }
    const int last = kCells - 1;
    for (int x = 0; x <= last; ++x)
        CastSightRays(centre, x, last, blockers, pair);
    // Rows 0 and last are left to the loops over x, so no corner is cast twice.
    for (int y = last - 1; y >= 1; --y)
        CastSightRays(centre, 0, y, blockers, pair);
    for (int y = last - 1; y >= 1; --y)
        CastSightRays(centre, last, y, blockers, pair);
    for (int x = 0; x <= last; ++x)
        CastSightRays(centre, x, 0, blockers, pair);
}

// Walks from the centre to one border cell, one cell per step along the longer axis. Past the
// first blocking sample, cells are marked hidden.
void GameClient::CastSightRays(const WorldPos2& centre, int bx, int by,
                               const std::vector<const EntityClient*>& blockers, SightGridPair& pair) const
{
    const int dx = bx - kCentre, dy = by - kCentre;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return;
    const float stepX = float(dx) / float(n), stepY = float(dy) / float(n);
    const float grid = GridSize();
    // The segment from the centre to a sample only grows along the ray, so each blocker stops the ray
    // from the first sample whose segment comes within its radius: found once per ray, not per sample.
    const float stepLength = std::sqrt(stepX * stepX + stepY * stepY) * grid;
    const float ux = stepX * grid / stepLength, uy = stepY * grid / stepLength;
    int blockedAt = n + 1;
    for (const EntityClient* blocker : blockers)
    {
        // The blocker's position is a copy, brought into the centre's cell so that the subtraction
        // compares coordinates of one level.
        WorldPos2 at = blocker->position;
        at.ChangeCell(centre.cell);
        const float bxw = at.x - centre.x, byw = at.y - centre.y;
        const float r = blocker->radius;
        // The centre lies inside the blocker, so the first sample already blocks and no other
        // blocker can stop the ray sooner.
        if (bxw * bxw + byw * byw < r * r)
        {
            blockedAt = 1;
            break;
        }
        const float along = bxw * ux + byw * uy;
        const float across = bxw * uy - byw * ux;
        // Skips blockers behind the centre or passed at a distance of at least their radius; this
        // also keeps the square root below from going negative.
        if (along <= 0.0f || std::abs(across) >= r)
            continue;
        // Distance at which the ray enters the circle. With along 10, across 3 and radius 5 it is
        // 10 - 4 = 6; at a step length of 1 the ray is blocked from sample 7. A blocker beyond the
        // border gives a number above n and changes nothing.
        const float entry = along - std::sqrt(r * r - across * across);
        blockedAt = std::min(blockedAt, int(std::floor(entry / stepLength)) + 1);
    }
    float gx = float(kCentre), gy = float(kCentre);
    bool blocked = false, firstHidden = true;
    for (int k = 1; k <= n; ++k)
    {
        gx += stepX;
        gy += stepY;
        const int cx = int(std::floor(gx + 0.5f)), cy = int(std::floor(gy + 0.5f));
        if (cx < 0 || cy < 0 || cx >= kCells || cy >= kCells)
            break;
        if (!blocked)
        {
            blocked = k >= blockedAt;
            if (!blocked)
            {
                const WorldPos2 sample =
                    WorldPos2::Offset(centre, Vec2((gx - float(kCentre)) * grid, (gy - float(kCentre)) * grid));
                blocked = !g_world || g_world->IsSightBlocked(sample);
            }
            continue; // the blocking sample itself stays visible
        }
        const std::size_t bit = std::size_t(cy * kCells + cx);
        pair.entities[bit] = true;
        // Lighting hides one cell later than entities: if sample 7 blocks, entities are hidden
        // from sample 8 and lighting from sample 9.
        if (!firstHidden)
            pair.lighting[bit] = true;
        firstHidden = false;
    }
}

// A position is visible if any cell of the 3 by 3 block around it is not hidden, which softens the
// edges. One cell outside the grid still meets the border cells; further out the ranges are empty
// and the answer is false. A grid not built yet also hides.
bool GameClient::IsInLineOfSight(const WorldPos2& position, const SightGrid& grid, const WorldPos2& centre) const
{
    if (!g_gameData || !g_gameData->ShowLineOfSightEntities || m_lineOfSightDisabled)
        return true;
    if (grid.size() < std::size_t(kCells * kCells))
        return false;
    const Vec2 d = WorldPos2::Difference(centre, position);
    const int gx = ToCell(d.x), gy = ToCell(d.y);
    const int x0 = std::max(gx - 1, 0), x1 = std::min(gx + 1, kCells - 1);
    const int y0 = std::max(gy - 1, 0), y1 = std::min(gy + 1, kCells - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!grid[std::size_t(y * kCells + x)])
                return true;
    return false;
}

bool GameClient::IsPlayerInLineOfSight(const WorldPos2& position) const
{
    return IsInLineOfSight(position, m_sightGrids.entities, m_sightCentre);
}

float GameClient::GetSightFactor(const WorldPos2& position, bool lighting) const
{
    if (!g_gameData || !g_gameData->ShowLineOfSightEntities || m_lineOfSightDisabled)
        return 1.0f;
    const EntityClient* player = PlayerEntity(m_localPlayer);
    if (!player || position.cell == -1)
        return 1.0f;
    const SightGrid& current = lighting ? m_sightGrids.lighting : m_sightGrids.entities;
    const bool b = IsInLineOfSight(position, current, m_sightCentre);
    // A mirror standing nowhere yet (see UpdateSightGrids) has not left the centre.
    if (player->position.cell == -1 || WorldPos2::Equals(player->position, m_sightCentre) ||
        WorldPos2::Equals(m_previousSightCentre, m_sightCentre))
        return b ? 1.0f : 0.0f;
    const SightGrid& previous = lighting ? m_previousSightGrids.lighting : m_previousSightGrids.entities;
    const bool c = IsInLineOfSight(position, previous, m_previousSightCentre);
    if (c == b)
        return b ? 1.0f : 0.0f;
    const float f = WorldPos2::Distance(m_previousSightCentre, m_sightCentre);
    // Share of the way still to go to the current centre: with centres 2 apart and the player 0.5
    // from the current one, g is 0.25, so a spot visible only in the current grid gets 0.75.
    const float g = f > 0.0f ? std::min(WorldPos2::Distance(player->position, m_sightCentre) / f, 1.0f) : 0.0f;
    return (1.0f - g) * (b ? 1.0f : 0.0f) + g * (c ? 1.0f : 0.0f);
}

// Returns the shader of the first entity, in slot order, within reach of the tile's point. With a
// tile size of 2 and a grid size of 1, tile 3 has its point at 7.
ResourceHandle GameClient::GetMapShaderAt(int level, int tileX, int tileY)
{
    const float tile = g_gameData ? g_gameData->TileSize : 0.0f;
    const float grid = g_gameData ? g_gameData->GridSize : 0.0f;
    const WorldPos2 point(level, float(tileX) * tile + grid, float(tileY) * tile + grid);
    // The scan of all slots runs once per update count, and further tiles in the same update walk
    // just the short list. Entries hold slot numbers, not pointers, so each entity is looked up
    // again below.
    if (m_mapShaderCacheUpdate != m_updateCount)
    {
        m_mapShaderCache.clear();
        m_mapShaderCacheUpdate = m_updateCount;
        for (int i = 0; i < kServerEntitySlots; ++i)
        {
            const EntityClient* e = m_entities[std::size_t(i)];
            const DatabaseEntry* entry = e ? e->GetEntry() : nullptr;
            if (!entry)
                continue;
            const bool draws = (e->solid && DatabaseEntry::GetBool(entry, "UseMapShaderWhenSolid")) ||
                               DatabaseEntry::GetBool(entry, "AlwaysUseMapShader");
            if (!draws)
                continue;
            MapShaderSource source;
            source.entity = i;
            source.useDefault = DatabaseEntry::GetBool(entry, "UseDefaultMapShader");
            const std::string shader = DatabaseEntry::GetString(entry, "MapShader");
            if (!source.useDefault && !shader.empty() && g_resourceManager)
                g_resourceManager->Request(shader, source.shader);
            m_mapShaderCache.push_back(std::move(source));
        }
    }
    for (const MapShaderSource& source : m_mapShaderCache)
    {
        const EntityClient* e = GetEntity(source.entity);
        if (!e)
            continue;
        WorldPos2 at = e->position;
        at.ChangeCell(level);
        // Checks the cell after the change, so an entity that could not be placed on the asked
        // level is passed over.
        if (at.cell != level || WorldPos2::Distance(at, point) >= kMapShaderReach)
            continue;
        if (!source.useDefault)
            return source.shader;
        // The default comes from the area of the level the entity stands in, which may differ from
        // the level asked for. This entity ends the search even if no area is found and the handle
        // is empty.
        const Level* l = g_world ? g_world->GetLevel(e->position.cell) : nullptr;
        return l && l->area ? l->area->DefaultMapShader : ResourceHandle();
    }
    return ResourceHandle();
}
