// The world map's exploring: tiles around the party gain explored alpha (never lose it) and take the
// lit colour of their ground; gates and flagged objects are remembered where they were seen.
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/DatabaseEntry.h"
#include "content/ShaderHandles.h"
#include "core/InputSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/TextureResource.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// The alpha of a fully explored tile, and also the ceiling of a colour channel.
constexpr int kOpaque = 255;
// One below full on purpose: it reads as about 0.996 in GetExploredAlpha, yet HasFixedColour can
// tell it from 255.
constexpr int kFixed = 254; // outside the level's circle, or coloured by an object on the tile
constexpr float kNoonHour = 12.0f;
constexpr int kIconKind = 6;

// Null while there is no client or no local player, so callers test the result before using it.
PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// The average colour of a texture: its 1 x 1 reduced image.
bool AverageColour(const ResourceHandle& shader, unsigned char rgb[3])
{
    if (!shader.IsValid() || !g_graphicsSystem)
        return false;
    const TextureResource* t = g_graphicsSystem->GetTextureInfo(shader);
    // Three bytes are copied below, so a shorter image counts as no colour and rgb stays
    // untouched.
    if (!t || t->level1.size() < 3)
        return false;
    std::copy_n(t->level1.begin(), 3, rgb);
    return true;
}
} // namespace

// Alpha falls in a straight line from 255 at kFullSight to 0 at kSightRange and is cut to a whole
// number. Midway between the two, 0.5 * 255 = 127.5 gives 127.
float WorldMap::ExploredAlphaAt(float d)
{
    if (d <= kFullSight)
        return float(kOpaque);
    // Together with the test above this keeps the fraction between 0 and 1; beyond the range the
    // formula would turn negative.
    if (d >= kSightRange)
        return 0.0f;
    return std::trunc((1.0f - (d - kFullSight) / (kSightRange - kFullSight)) * float(kOpaque));
}

bool WorldMap::IsLevelGenerated(int level) const
{
    return g_world && g_world->IsLevelGenerated(level);
}

// Both coordinates are in and out: a tile past the edge is rewritten as the neighbour's tile and
// the neighbour's level is returned. Callers treat a negative result as no tile.
int WorldMap::WrapTile(int level, int& x, int& y) const
{
    if (x >= 0 && y >= 0 && x < tileCount && y < tileCount)
        return level;
    return g_world ? g_world->WrapTileToNeighbor(level, x, y) : -1;
}

// An object standing on the tile hides the ground, so its texture is asked for first. The
// coordinates are copies, so wrapping them here does not reach the caller.
bool WorldMap::GetTileColour(int level, int x, int y, unsigned char rgb[3], bool& fromObject) const
{
    fromObject = false;
    if (!g_world)
        return false;
    const int wrapped = WrapTile(level, x, y);
    if (wrapped < 0)
        return false;
    if (g_gameClient)
        if (const ResourceHandle object = g_gameClient->GetObjectTileTexture(wrapped, x, y); object.IsValid())
        {
            // Set before the colour is known: an object without a usable image returns false with
            // the flag still true, and UpdateTexel then clears it.
            fromObject = true;
            return AverageColour(object, rgb);
        }
    return AverageColour(g_world->GetTileTexture(wrapped, x, y), rgb);
}

// The hour is fixed at noon, so a tile gets the same light whatever the time of day when it is
// explored.
Vec3 WorldMap::GetLightColour(int level, int x, int y) const
{
    Vec3 colour, sun;
    float ambient = 0.0f;
    if (g_world)
        g_world->GetLightAt(WorldPos2(level, float(x) * tileSize, float(y) * tileSize), kNoonHour, colour, sun,
                            ambient);
    return colour;
}

// The factor is all or nothing: ExploreFrom multiplies it into the distance alpha, so a blocked
// tile comes out as 0.
float WorldMap::GetSightFactor(const WorldPos2& from, const WorldPos2& to, bool local) const
{
    (void)local;
    return PlayerClient::InLineOfSight(from, to) ? 1.0f : 0.0f;
}

// Writes one RGBA texel into an image of tileCount rows. It overwrites the old alpha without
// looking at it, so the rule that alpha is never lost rests on the caller's comparison.
void WorldMap::UpdateTexel(int level, int x, int y, int alpha, unsigned char* pixels)
{
    if (!pixels || x < 0 || y < 0 || x >= tileCount || y >= tileCount)
        return;
    unsigned char rgb[3] = {0, 0, 0};
    bool fromObject = false;
    // A tile without a colour is stored black, and the flag is cleared so that a full alpha stays
    // 255.
    if (!GetTileColour(level, x, y, rgb, fromObject))
        rgb[0] = rgb[1] = rgb[2] = 0, fromObject = false;
    // A black light leaves the colour as it is; otherwise the brightest channel counts as full.
    Vec3 light = GetLightColour(level, x, y);
    const float top = std::max({light.x, light.y, light.z});
    // Dividing by the brightest channel keeps the tint and drops the dimness: a light of (0.5,
    // 0.25, 0.25) becomes (1, 0.5, 0.5).
    light = top > 0.0f ? Vec3(light.x / top, light.y / top, light.z / top) : Vec3(1.0f, 1.0f, 1.0f);
    unsigned char* texel = pixels + (std::size_t(y) * std::size_t(tileCount) + std::size_t(x)) * 4;
    const float scale[3] = {light.x, light.y, light.z};
    // Adding 0.5 before the floor rounds to nearest: 101 under a scale of 0.5 is 50.5, stored as
    // 51.
    for (int c = 0; c < 3; ++c)
        texel[c] = (unsigned char)std::clamp(int(std::floor(float(rgb[c]) * scale[c] + 0.5f)), 0, kOpaque);
    // Just the full alpha is changed for an object: 255 becomes 254, while a partly seen 120 stays
    // 120.
    texel[3] = (unsigned char)(alpha == kOpaque && fromObject ? kFixed : std::clamp(alpha, 0, kOpaque));
}

// Fills size * size RGBA texels with the unexplored look; the buffer must be at least that large.
// The picture is worked out once and then copied from blankImage.
void WorldMap::FillBlankImage(int size, unsigned char* pixels)
{
    if (!pixels || size <= 0)
        return;
    const std::size_t bytes = std::size_t(size) * std::size_t(size) * 4;
    // With no circle and a zero colour the whole picture is zero bytes, so the cached copy is not
    // needed.
    if (!circleMaps && unexploredColour == 0)
    {
        std::fill_n(pixels, bytes, 0);
        return;
    }
    // Rebuilt when blankMade is false or the size differs. The colours and circleMaps are not
    // compared, so a change to them shows after blankMade is cleared.
    if (!blankMade || blankImage.size() != bytes)
    {
        blankImage.assign(bytes, 0);
        const auto u = (unsigned char)unexploredColour, o = (unsigned char)outOfLevelColour;
        // The middle of the texel grid, which also serves as the radius. For size 4 it is 1.5:
        // texel (1, 1) lies 0.71 away and is inside, the corner (0, 0) lies 2.12 away and is
        // outside.
        const float c = float(size - 1) * 0.5f;
        for (int i = 0; i < size; ++i)
            for (int j = 0; j < size; ++j)
            {
                unsigned char* t = &blankImage[(std::size_t(i) * std::size_t(size) + std::size_t(j)) * 4];
                const float dj = float(j) - c, di = float(i) - c;
                const bool inside = !circleMaps || c > std::sqrt(dj * dj + di * di);
                t[0] = t[1] = t[2] = inside ? u : o;
                // Inside starts unexplored at 0; outside takes the fixed alpha and so reads as
                // already seen.
                t[3] = inside ? 0 : kFixed;
            }
        blankMade = true;
    }
    std::copy_n(blankImage.begin(), bytes, pixels);
}

// Turns the stored alpha byte into 0 to 1. A missing record, an empty image or a tile out of range
// counts as unexplored. Pass alreadyWrapped when level and tile come from WrapTile, which saves a
// second wrap.
float WorldMap::GetExploredAlpha(int level, int x, int y, bool alreadyWrapped) const
{
    if (!alreadyWrapped)
        level = WrapTile(level, x, y);
    if (level < 0 || level >= int(levelRecords.size()) || !levelRecords[std::size_t(level)])
        return 0.0f;
    const LevelMapRecord& r = *levelRecords[std::size_t(level)];
    if (x < 0 || y < 0 || x >= tileCount || y >= tileCount || r.pixels.empty())
        return 0.0f;
    const int a = r.pixels[(std::size_t(y) * std::size_t(tileCount) + std::size_t(x)) * 4 + 3];
    if (a == 0)
        return 0.0f;
    return a == kOpaque ? 1.0f : float(a) / 255.0f;
}

// Half the weight is the tile itself, the other half the best of its four corners, each corner
// being three neighbours. A full tile with one full corner gives (3 + 3) / 6 = 1 even if the other
// side is dark; a full tile alone gives 0.5.
float WorldMap::GetExploredSmoothed(int level, int x, int y) const
{
    const auto at = [this, level](int dx, int dy) { return GetExploredAlpha(level, dx, dy, false); };
    // The centre is wrapped in copies, because the neighbours are counted from the original x and
    // y and each may lie in a different level.
    int cx = x, cy = y;
    const int cl = WrapTile(level, cx, cy);
    const float c = GetExploredAlpha(cl, cx, cy, true) * 3.0f;
    const float sums[4] = {
        at(x - 1, y) + at(x - 1, y + 1) + at(x, y + 1),
        at(x, y + 1) + at(x + 1, y + 1) + at(x + 1, y),
        at(x + 1, y) + at(x + 1, y - 1) + at(x, y - 1),
        at(x, y - 1) + at(x - 1, y - 1) + at(x - 1, y),
    };
    const float v = (*std::max_element(sums, sums + 4) + c) / 6.0f;
    // Near-full sums snap to 1, so tiles stored at 254 do not leave a faint veil.
    return v >= 0.95f ? 1.0f : v;
}

float WorldMap::GetExploredAt(const WorldPos2& p) const
{
    if (tileSize <= 0.0f)
        return 0.0f;
    return GetExploredSmoothed(p.cell, int(p.x / tileSize), int(p.y / tileSize));
}

bool WorldMap::HasFixedColour(int level, int x, int y) const
{
    level = WrapTile(level, x, y);
    if (level < 0 || level >= int(levelRecords.size()) || !levelRecords[std::size_t(level)] || x < 0 || y < 0 ||
        x >= tileCount || y >= tileCount)
        return false;
    return levelRecords[std::size_t(level)]->pixels[(std::size_t(y) * std::size_t(tileCount) + std::size_t(x)) * 4 +
                                                    3] == kFixed;
}

// Visits a square of tiles around the position and raises the alpha of those in range and in
// sight. Distance sets the alpha and the line of sight decides whether it counts.
void WorldMap::ExploreFrom(const WorldPos2& p, bool local)
{
    if (p.cell < 0 || tileSize <= 0.0f || tileCount <= 0)
        return;
    int tx = 0, ty = 0;
    if (g_gameData)
        g_gameData->PositionToTile(p, tx, ty);
    else
        tx = int(std::floor(p.x / tileSize)), ty = int(std::floor(p.y / tileSize));
    // Starting from the middle of the tile puts each visited point in a tile's middle, where
    // rounding cannot tip the floor below into a neighbour.
    const WorldPos2 centre(p.cell, (float(tx) + 0.5f) * tileSize, (float(ty) + 0.5f) * tileSize);
    // Whole tile steps both ways, both bounds included.
    const int steps = int(kSightRange / tileSize);
    for (int sy = -steps; sy <= steps; ++sy)
        for (int sx = -steps; sx <= steps; ++sx)
        {
            WorldPos2 q(centre.cell, centre.x + float(sx) * tileSize, centre.y + float(sy) * tileSize);
            // May carry the point into the adjoining level, so from here on the level is read from
            // q and not from the centre.
            q.Normalize();
            if (g_gameData && g_gameData->IsOutsidePlayCircle(q))
                continue;
            const int qx = int(std::floor(q.x / tileSize)), qy = int(std::floor(q.y / tileSize));
            if (q.cell < 0 || qx < 0 || qy < 0 || qx >= tileCount || qy >= levelTileHeight || !IsLevelGenerated(q.cell))
                continue;
            // A level without a record reads as alpha 0.
            const unsigned char* image = q.cell < int(levelRecords.size()) && levelRecords[std::size_t(q.cell)]
                                             ? levelRecords[std::size_t(q.cell)]->pixels.data()
                                             : nullptr;
            const int a = image ? image[(std::size_t(qy) * std::size_t(tileCount) + std::size_t(qx)) * 4 + 3] : 0;
            // Nothing can be gained on a full tile, and leaving here spares the line of sight
            // test.
            if (a == kOpaque)
                continue;
            // The distance runs from the exact position, not from the middle of the tile the party
            // stands on.
            int z = int(ExploredAlphaAt(WorldPos2::Difference(p, q).Length()));
            if (z < 1)
                continue;
            z = int(std::ceil(GetSightFactor(p, q, local) * float(z)));
            // Alpha only rises here: a stored 100 survives a new 80 but gives way to 127, and the
            // colour is then worked out afresh. A blocked tile has z = 0 and never writes.
            if (a < z)
                UpdateTexel(q.cell, qx, qy, z, GetLevelPixels(true, q.cell));
        }
}

// Explores around one player slot if that player has changed tile or level since the last call.
// The result is 0 on every path.
int WorldMap::ExploreAround(int i)
{
    const Client* client = g_client;
    const PlayerClient* player = LocalPlayer();
    const int count = client ? int(client->ServerPlayers().slots.size()) : 0;
    // The index equal to count passes this test but names no player; its position stays at cell -1
    // and the call ends below.
    if (i < 0 || i > count + 1)
        return 0;
    // Slot count + 1 stands for the local player when the server's list does not hold it.
    const bool local = i == count + 1 ||
                       (i < count && player && player->entityId >= 0 && client->GetServerPlayerId(i) == player->entityId);
    WorldPos2 p(-1, 0.0f, 0.0f);
    if (local)
        p = player ? player->position : p;
    else if (i < count)
        p = client->GetServerPlayerPosition(i);
    if (p.cell < 0)
        return 0;
    int tx = 0, ty = 0;
    if (g_gameData)
        g_gameData->PositionToTile(p, tx, ty);
    // Done ahead of the same-tile test, so the level is marked even when the player has not moved.
    if (LevelMapRecord* record = GetLevelRecord(p.cell, true))
        record->visited = true;
    // The three lists grow together, since the comparison below uses one index for all of them.
    // With 4 slots they get 6 entries, index 5 being the local player's own. The -1 filler matches
    // no valid level, so a new slot explores on its first call.
    if (int(lastLevel.size()) < i + 1)
    {
        const std::size_t n = std::size_t(std::max(count + 2, i + 1));
        lastLevel.resize(n, -1);
        lastTileX.resize(n, -1);
        lastTileY.resize(n, -1);
    }
    const std::size_t k = std::size_t(i);
    // Sight is worked out again on a change of tile, not on each update.
    if (lastLevel[k] == p.cell && lastTileX[k] == tx && lastTileY[k] == ty)
        return 0;
    lastLevel[k] = p.cell;
    lastTileX[k] = tx;
    lastTileY[k] = ty;
    ExploreFrom(p, local);
    return 0;
}

// Runs the map for one update: remembers objects, brings the menu in line with drawWorldMap,
// continues a drag, then explores. Each stage needs more than the one before, hence the early
// returns in between.
void WorldMap::Update()
{
    CheckWorld();
    if (!IsWorldKnown() || !menu)
        return;
    // Comes before the menu is looked at, so objects are remembered while the map is closed too.
    StoreVisibleObjects();
    PlayerClient* player = LocalPlayer();
    if (drawWorldMap.IsValid(false) && drawWorldMap.GetBool())
    {
        // Visibility is tested first, so an open map is not pushed again on the next update.
        if (g_uiSystem && !menu->IsVisible())
            g_uiSystem->PushMenuObject(menu, false);
    }
    else
    {
        if (g_uiSystem && menu->IsVisible())
            g_uiSystem->PopMenu(menu, false);
        if (player && player->GetActionMode() == ActionMode::JumpGate)
            player->SetSelectedTarget(nullptr, true);
        // Set on each update while the map is off, so the next opening starts centred with no
        // leftover offset or selection.
        recentre = true;
        showOffset = 0;
        selectedNpc = -1;
    }
    if (!g_gameClient || !g_gameClient->m_gameRunning || !player || player->position.cell < 0)
        return;
    if (dragging)
    {
        // While the drag lasts, the current mouse position is fed in as a press of button 0. Once
        // the map is hidden the drag ends and the mouse hook is let go.
        if (IsShown() && g_inputSystem)
            OnMouseButton(0, true, int(g_inputSystem->MouseX()), int(g_inputSystem->MouseY()));
        else
        {
            dragging = false;
            if (g_client)
                g_client->m_mouseHook = nullptr;
        }
    }
    UpdateScrollOffsets();
    if (!player->playerFlags.empty() && player->playerFlags[0])
        return;
    // No null test is needed for g_client: LocalPlayer returned a player, which it does just when
    // the client exists.
    const int count = int(g_client->ServerPlayers().slots.size());
    const bool share = g_gameData && g_gameData->ShareFogOfWar;
    bool localSeen = false;
    for (int i = 0; i < count; ++i)
    {
        const bool isLocal = player->entityId >= 0 && g_client->GetServerPlayerId(i) == player->entityId;
        localSeen = localSeen || isLocal;
        // Other players' slots explore for this map only when the fog of war is shared.
        if (isLocal || share)
            ExploreAround(i);
    }
    // With 4 slots and none of them the local player, this passes 5, which ExploreAround takes as
    // the local player.
    if (!localSeen)
        ExploreAround(count + 1);
}

// Gives each tile of the level full alpha, then blackens stray specks in a second pass. The passes
// cannot be merged, as a speck is judged by neighbours on all sides.
void WorldMap::RevealLevel(int level)
{
    CheckWorld();
    if (!IsWorldKnown() || level < 0)
        return;
    LevelMapRecord* record = GetLevelRecord(level, true);
    if (!record)
        return;
    unsigned char* pixels = record->pixels.data();
    for (int i = 0; i < tileCount; ++i)
        for (int j = 0; j < tileCount; ++j)
            UpdateTexel(level, j, i, kOpaque, pixels);
    // Lone bright specks amid black or white are noise of the reduced tile images.
    const auto plain = [](const unsigned char* t)
    { return (t[0] == 0 && t[1] == 0 && t[2] == 0) || (t[0] == 255 && t[1] == 255 && t[2] == 255); };
    for (int i = 0; i < tileCount; ++i)
        for (int j = 0; j < tileCount; ++j)
        {
            unsigned char* t = pixels + (std::size_t(i) * std::size_t(tileCount) + std::size_t(j)) * 4;
            // One channel at 255 makes a candidate, so pure white is one as well.
            if (t[0] != 255 && t[1] != 255 && t[2] != 255)
                continue;
            bool alone = true;
            for (int di = -1; di <= 1 && alone; ++di)
                for (int dj = -1; dj <= 1 && alone; ++dj)
                {
                    const int ni = i + di, nj = j + dj;
                    // Neighbours beyond the edge are left out, so a corner tile is judged by
                    // three.
                    if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= tileCount || nj >= tileCount)
                        continue;
                    alone = plain(pixels + (std::size_t(ni) * std::size_t(tileCount) + std::size_t(nj)) * 4);
                }
            // Two bright specks side by side keep each other, as neither sees plain tiles alone.
            // The alpha is untouched, so a blackened tile stays explored.
            if (alone)
                t[0] = t[1] = t[2] = 0;
        }
}

void WorldMap::ClearShownLevel()
{
    if (!IsWorldKnown())
        return;
    const int level = GetShownLevel();
    LevelMapRecord* record = GetLevelRecord(level, false);
    if (!record || record->pixels.empty() || !g_world || !g_world->GetLevel(level))
        return;
    const int gates = g_world->GetLevel(level)->GetGateCount();
    // Seen gates are gathered before the image is blanked, because GetExploredAt reads that very
    // image.
    std::vector<WorldPos2> seen;
    for (int g = 0; g < gates; ++g)
    {
        const WorldPos2 at = GetGatePosition(level, g);
        // The value is smoothed: an unexplored gate tile beside a half explored corner gives 1.5 /
        // 6 = 0.25 and just passes.
        if (GetExploredAt(at) >= 0.25f)
            seen.push_back(at);
    }
    FillBlankImage(tileCount, record->pixels.data());
    for (const WorldPos2& at : seen)
        if (tileSize > 0.0f)
            UpdateTexel(at.cell, int(at.x / tileSize), int(at.y / tileSize), kOpaque, record->pixels.data());
}

// A recorded entry wins over the level's start position; cell -1 tells the caller that neither is
// known.
WorldPos2 WorldMap::GetEntryPosition(int level) const
{
    if (HasLevelRecord(level) && levelRecords[std::size_t(level)]->entryPosition.cell != -1)
        return levelRecords[std::size_t(level)]->entryPosition;
    if (g_world && g_world->GetLevel(level))
    {
        float x = 0.0f, y = 0.0f;
        g_world->GetLevelAreaStartPosition(level, "", x, y);
        return WorldPos2(level, x, y);
    }
    return WorldPos2(-1, 0.0f, 0.0f);
}

// The place where the gate was actually seen comes first, then the one in the world's own gate
// record, then cell -1.
WorldPos2 WorldMap::GetGatePosition(int level, int gate) const
{
    if (HasLevelRecord(level))
    {
        const WorldPos2 p = levelRecords[std::size_t(level)]->GetGatePosition(gate);
        if (p.cell != -1)
            return p;
    }
    if (g_world)
        if (const Level* l = g_world->GetLevel(level); l && gate >= 0 && gate < l->GetGateCount())
        {
            WorldPos2 p;
            int linkedLevel = -1, linkedGate = -1;
            if (l->GetGateRecord(gate, p, linkedLevel, linkedGate))
                return p;
        }
    return WorldPos2(-1, 0.0f, 0.0f);
}

void WorldMap::OnGateEntityUpdate(EntityClient* entity, const WorldPos2& destination)
{
    // A gate whose own level is not known yet has nothing to record.
    if (!entity || entity->position.cell < 0)
        return;
    const int own = entity->position.cell;
    // A gate without a destination level is remembered as the level's entry, except in level 0 or
    // when its entry carries a level offset.
    if (destination.cell == -1)
    {
        const bool levelOffset = entity->GetEntry() && DatabaseEntry::GetFloat(entity->GetEntry(), "TeleportLevelOffset") != 0.0f;
        if (own > 0 && !levelOffset)
            if (LevelMapRecord* record = GetLevelRecord(own, true))
                record->entryPosition = entity->position;
        return;
    }
    LevelMapRecord* record = GetLevelRecord(own, true);
    const Level* level = g_world ? g_world->GetLevel(own) : nullptr;
    if (!record || !level)
        return;
    // The entity does not say which gate it is, so gates are matched by the level they link to.
    for (int g = 0; g < level->GetGateCount(); ++g)
    {
        WorldPos2 at;
        int linkedLevel = -1, linkedGate = -1;
        if (!level->GetGateRecord(g, at, linkedLevel, linkedGate) || linkedLevel != destination.cell)
            continue;
        // Gate 2 seen first makes the list 3 long; gates 0 and 1 get cell -1, which
        // GetGatePosition takes as not seen.
        if (int(record->gatePositions.size()) < g + 1)
            record->gatePositions.resize(std::size_t(g) + 1, WorldPos2(-1, 0.0f, 0.0f));
        record->gatePositions[std::size_t(g)] = entity->position;
    }
}

// The five stored lists run in parallel, one index being one object, so each addition must append
// to all five.
void WorldMap::AddStoredObject(LevelMapRecord* record, const WorldPos2& p, const std::string& text,
                               DatabaseEntry* entry)
{
    if (!record)
        return;
    // StoreVisibleObjects offers the same objects on every update; this match by distance keeps
    // the list from growing. A known object takes the new name and keeps its position, entry and
    // icon.
    for (int i = 0; i < record->StoredCount(); ++i)
        if (WorldPos2::InRange(record->storedPositions[std::size_t(i)], p, kSameObjectRange))
        {
            record->storedNames[std::size_t(i)] = text;
            return;
        }
    record->storedPositions.push_back(p);
    record->storedNames.push_back(text);
    record->storedEntries.push_back(entry);
    ResourceHandle icon;
    const std::string blip = entry ? DatabaseEntry::GetString(entry, "BlipTexture") : std::string();
    if (!blip.empty() && g_shaderHandles)
        g_shaderHandles->SetShaderHandle(blip, icon, kIconKind);
    // Pushed even when no icon was found, or the lists would fall out of step.
    record->storedIcons.push_back(icon);
    record->storedSizes.push_back(entry ? DatabaseEntry::GetFloat(entry, "BlipTextureSize") : 0.0f);
}

void WorldMap::AddStoredObject(LevelMapRecord* record, EntityClient* entity)
{
    if (!entity || !entity->GetEntry())
        return;
    AddStoredObject(record, entity->position, entity->label, entity->GetEntry());
}

void WorldMap::StoreVisibleObjects()
{
    if (!g_gameClient)
        return;
    for (int i = 0; i < kEntitySlots; ++i)
    {
        EntityClient* e = g_gameClient->GetEntity(i);
        if (!e || !e->GetEntry() || e->position.cell < 0 || !DatabaseEntry::GetBool(e->GetEntry(), "StoreInWorldMap"))
            continue;
        // Objects on ground that is still dark are not remembered, so the map does not give them
        // away.
        if (GetExploredAt(e->position) > 0.0f)
            AddStoredObject(GetLevelRecord(e->position.cell, true), e);
    }
}
