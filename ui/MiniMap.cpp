#include "ui/MiniMap.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/DatabaseEntry.h"
#include "content/ShaderHandles.h"
#include "core/ColorTable.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/TextureResource.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

MiniMap* g_miniMap = nullptr;

namespace
{
constexpr int kWhite = 0, kGreen = 2, kPurple = 7;
constexpr int kColorTableSize = 155;
constexpr int kIconKind = 6;
constexpr int kCircleSlot = 4;
// The UI's virtual screen and its standard aspect.
constexpr float kVirtualCentreX = 320.0f;
constexpr float kStandardAspect = 1.3333334f;
// The pixel size the marker geometry was laid out for (a 48-unit tile at zoom 1).
constexpr float kReferenceTile = 48.0f;
constexpr float kMarkerSpread = 0.9f;
constexpr int kEdgeNeighbour[4] = {1, 7, 3, 5};
constexpr int kNoonHour = 12;

Color TableColour(int index)
{
    if (index < 0 || index >= kColorTableSize)
        index = kWhite;
    Color c(1.0f, 1.0f, 1.0f);
    GetColorInto(index, c);
    return c;
}

Vec3 TableVec(int index)
{
    const Color c = TableColour(index);
    return Vec3(c.r, c.g, c.b);
}

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

bool VarOn(const UserVarRef& v)
{
    return v.IsValid(false) && v.GetInt() != 0;
}

std::string LevelName(int level)
{
    return g_world ? g_world->GetLevelName(level, g_gameClient) : std::string();
}

int GlName(const ResourceHandle& h)
{
    if (!h.IsValid() || !g_graphicsSystem)
        return -1;
    const TextureResource* t = g_graphicsSystem->GetTextureInfo(h);
    return t ? t->glName : -1;
}

// The minimap's centre on the screen: the UI's setting, spread on a centred wide screen.
Vec2 MaskCentre()
{
    if (!g_uiSystem)
        return Vec2();
    Vec2 c(g_uiSystem->MiniMapMaskCenter.x, g_uiSystem->MiniMapMaskCenter.y);
    if (g_uiSystem->IsWidescreenCentered() && g_graphicsSystem && g_graphicsSystem->ScreenHeight() > 0)
        c.x = (c.x - kVirtualCentreX) *
                  (float(g_graphicsSystem->ScreenWidth()) / float(g_graphicsSystem->ScreenHeight()) / kStandardAspect) +
              kVirtualCentreX;
    return c;
}
} // namespace

MiniMap::MiniMap() = default;

MiniMap::~MiniMap()
{
    if (texture > 0 && g_graphicsSystem && g_graphicsSystem->MaxTextureSize() > 0)
    {
        const GLuint name = GLuint(texture);
        glDeleteTextures(1, &name);
    }
}

int MiniMap::AcceptedZoom(int value)
{
    return value == 8 || value == 16 || value == 32 ? value : 8;
}

void MiniMap::Init()
{
    if (g_userVarSystem)
    {
        UserVarSystem& v = *g_userVarSystem;
        on = v.FindOrCreate("miniMapOn", "1", true);
        zoomVar = v.FindOrCreate("miniMapZoom", "16", true);
        alpha = v.FindOrCreate("miniMapAlpha", "0.5", true);
        sizeVar = v.FindOrCreate("miniMapSize", "128.0", true);
        // For the menus' use; the minimap itself does not read it.
        location = v.FindOrCreate("miniMapLocation", "1", true);
    }
    if (g_shaderHandles)
    {
        ShaderHandles& s = *g_shaderHandles;
        s.SetShaderHandle("MiniMapMask", maskIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/stairsUp.tga", stairsUpIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/stairsDown.tga", stairsDownIcon, kIconKind);
        // Level gates and other gates have no icon of their own: they show the circle.
        s.SetShaderHandle("", laneIcon, kIconKind);
        s.SetShaderHandle("", holeIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapQuestAvailable.tga", questAvailableIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapQuestCompleted.tga", questCompletedIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapDynamicDialogAvailable.tga", dialogIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapNpcLocation.tga", npcIcon, kIconKind);
        s.SetShaderHandle("Textures/UI/mapGuardLocation.tga", guardIcon, kIconKind);
        s.SetShaderHandle("Textures/Icons/Objects/waypoint.tga", wayPointIcon, kIconKind);
        s.SetShaderHandle("", gateIcon, kIconKind);
    }
    pixels.assign(std::size_t(kPixelBytes), 255);
    RecreateTexture();
}

void MiniMap::RecreateTexture()
{
    if (g_graphicsSystem && g_graphicsSystem->MaxTextureSize() > 0 && !pixels.empty())
        texture = g_graphicsSystem->CreateTexture(kIconKind, pixels.data(), kSide, kSide, GL_RGBA, 1);
}

bool MiniMap::IsShown() const
{
    return g_uiSystem && VarOn(g_uiSystem->drawUI) && VarOn(on);
}

bool MiniMap::NeedsRebuild() const
{
    const WorldPos2 v = ViewPosition();
    if (v.cell != viewPos.cell)
        return true;
    const float t = TileSize();
    if (t <= 0.0f)
        return false;
    return int(std::floor(v.x / t)) != int(std::floor(viewPos.x / t)) ||
           int(std::floor(v.y / t)) != int(std::floor(viewPos.y / t));
}

void MiniMap::Rebuild()
{
    mapSize = sizeVar.IsValid(false) ? sizeVar.GetFloat() : 0.0f;
    const int wanted = zoomVar.IsValid(false) ? zoomVar.GetInt() : 0;
    if (zoom == 0 || zoom != wanted)
    {
        zoom = AcceptedZoom(wanted);
        tilesAcross = 4 * zoom;
        texelsPerTile = kSide / tilesAcross;
    }
    viewPos = ViewPosition();
    const float t = TileSize();
    const int tx = t > 0.0f ? int(std::floor(viewPos.x / t)) : 0, ty = t > 0.0f ? int(std::floor(viewPos.y / t)) : 0;
    originCol = tx - tilesAcross / 2 - 1;
    originRow = ty - tilesAcross / 2 - 1;
    const Vec2 d = WorldPos2::Difference(viewPos, WorldUnderMaskCentre());
    const float k = (mapSize / float(tilesAcross) + mapSize * 0.5f) * cameraZoom;
    quadOffsetX = d.x - k;
    quadOffsetY = d.y - k;
    if (!VarOn(on))
        return;
    built = true;
    if (pixels.size() != std::size_t(kPixelBytes))
        pixels.assign(std::size_t(kPixelBytes), 255);
    for (int tr = 0; tr < tilesAcross; ++tr)
        for (int tc = 0; tc < tilesAcross; ++tc)
            BuildTile(tc, tr);
    cachedTileTexture.Release();
    cachedTileInfo = nullptr;
}

void MiniMap::BuildTile(int tc, int tr)
{
    const int n = tilesAcross, p = texelsPerTile;
    const int u = UnexploredColour(), o = OutOfLevelColour();
    // Texture row 0 holds the tiles of greatest y.
    const int x = originCol + tc, y = originRow + n - 1 - tr;
    int lx = x, ly = y;
    const int level = WrapTile(viewPos.cell, lx, ly);
    const auto put = [&](int i, int j, int r, int g, int b)
    {
        unsigned char* texel = &pixels[(std::size_t(tr * p + i) * kSide + std::size_t(tc * p + j)) * 4];
        texel[0] = (unsigned char)r, texel[1] = (unsigned char)g, texel[2] = (unsigned char)b, texel[3] = 255;
    };
    const unsigned char* source = level >= 0 ? TilePixels(level, lx, ly, p) : nullptr;
    if (!source)
    {
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                put(i, j, o, o, o);
        return;
    }
    const Vec3 light = TileLight(level, lx, ly);
    const bool hidden = TileHidden(viewPos.cell, x, y);
    const float f = TileExplored(viewPos.cell, x, y);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
        {
            const unsigned char* s = source + (i * p + j) * 4;
            if (hidden)
                put(i, j, o, o, o);
            else if (f >= 1.0f)
                put(i, j, int(float(s[0]) * light.x), int(float(s[1]) * light.y), int(float(s[2]) * light.z));
            else if (f <= 0.0f)
                put(i, j, u, u, u);
            else
            {
                const float grey = float(u) * (1.0f - f);
                put(i, j, int(float(s[0]) * f * light.x + grey), int(float(s[1]) * f * light.y + grey),
                    int(float(s[2]) * f * light.z + grey));
            }
        }
}

// --- the world's answers ---

WorldPos2 MiniMap::ViewPosition() const
{
    if (!g_graphicsSystem)
        return WorldPos2(-1, 0.0f, 0.0f);
    const WorldPos3& t = g_graphicsSystem->CameraTarget();
    return WorldPos2(t.cell, t.x, t.y);
}

float MiniMap::CameraZoomNow() const
{
    return g_graphicsSystem ? g_graphicsSystem->CameraZoom() : 1.0f;
}

float MiniMap::TileSize() const
{
    return g_gameData ? g_gameData->TileSize : 0.0f;
}

int MiniMap::WrapTile(int level, int& x, int& y) const
{
    return g_world && level >= 0 ? g_world->WrapTileToNeighbor(level, x, y) : -1;
}

Vec3 MiniMap::TileLight(int level, int x, int y) const
{
    Vec3 colour(1.0f, 1.0f, 1.0f), sun;
    float ambient = 0.0f;
    if (g_world)
        g_world->GetLightAt(WorldPos2(level, float(x) * TileSize(), float(y) * TileSize()), float(kNoonHour), colour,
                            sun, ambient);
    const float top = std::max({colour.x, colour.y, colour.z});
    return top > 0.0f ? Vec3(colour.x / top, colour.y / top, colour.z / top) : Vec3(1.0f, 1.0f, 1.0f);
}

const unsigned char* MiniMap::TilePixels(int level, int x, int y, int side)
{
    if (!g_world || !g_graphicsSystem)
        return nullptr;
    // An object marking the tile (a bridge, a floor) shows instead of the ground under it.
    ResourceHandle tile = g_gameClient ? g_gameClient->GetObjectTileTexture(level, x, y) : ResourceHandle();
    if (!tile.IsValid())
        tile = g_world->GetTileTexture(level, x, y);
    if (!tile.IsValid())
        return nullptr;
    if (!(tile.Index() == cachedTileTexture.Index() && cachedTileInfo))
    {
        cachedTileTexture = tile;
        cachedTileInfo = g_graphicsSystem->GetTextureInfo(tile);
    }
    const TextureResource* t = cachedTileInfo;
    if (!t)
        return nullptr;
    const std::vector<unsigned char>& scaled = side == 4 ? t->level4 : side == 2 ? t->level2 : t->level1;
    return scaled.size() >= std::size_t(side * side * 4) ? scaled.data() : nullptr;
}

bool MiniMap::TileHidden(int level, int x, int y) const
{
    return g_worldMap && g_worldMap->HasFixedColour(level, x, y);
}

float MiniMap::TileExplored(int level, int x, int y) const
{
    return g_worldMap ? g_worldMap->GetExploredSmoothed(level, x, y) : 0.0f;
}

int MiniMap::UnexploredColour() const
{
    return g_gameData ? std::clamp(g_gameData->UnexploredMapColor, 0, 255) : 0;
}

int MiniMap::OutOfLevelColour() const
{
    return g_gameData ? std::clamp(g_gameData->OutOfLevelMapColor, 0, 255) : 0;
}

Vec2 MiniMap::ProjectToScreen(const WorldPos2& position) const
{
    return g_client ? g_client->ProjectToScreen(position, true, true) : Vec2();
}

WorldPos2 MiniMap::WorldUnderMaskCentre() const
{
    const Vec2 c = MaskCentre();
    if (!g_client)
        return viewPos;
    return g_client->ScreenToWorld(std::floor(c.x + 0.5f), std::floor(c.y + 0.5f), false);
}

// --- markers ---

WorldPos2 MiniMap::GetMarkerCentre(const WorldPos2& p) const
{
    const Vec2 d = WorldPos2::Difference(viewPos, p);
    const float z = float(zoom > 0 ? zoom : 8), t = TileSize() > 0.0f ? TileSize() : 1.0f;
    const float zc = cameraZoom != 0.0f ? cameraZoom : 1.0f;
    const float scale = (mapSize / float(kSide)) * (kReferenceTile / t) / kCameraSlope * kMarkerSpread;
    const float base = 1.5f * float(texelsPerTile) + 0.5f * mapSize;
    WorldPos2 out(viewPos.cell, viewPos.x + zc * ((d.x / z) * scale + base + quadOffsetX / zc),
                  viewPos.y + zc * ((d.y / z) * scale + base + quadOffsetY / zc));
    out.Normalize();
    return out;
}

Vec2 MiniMap::GetMarkerScreenPosition(const WorldPos2& p) const
{
    return ProjectToScreen(GetMarkerCentre(p));
}

void MiniMap::AddMarkerInRange(const MapMarker& marker)
{
    const Vec2 d = WorldPos2::Difference(viewPos, marker.position);
    const float z = float(zoom > 0 ? zoom : 8);
    if (d.x / z < -kMarkerRange || d.x / z > kMarkerRange || d.y / z < -kMarkerRange || d.y / z > kMarkerRange)
        return;
    markers.push_back(marker);
}

bool MiniMap::HasMarkerOfKind(const WorldPos2& p, int kind) const
{
    for (const MapMarker& m : markers)
        if (m.kind == kind && m.position.cell == p.cell && m.position.x == p.x && m.position.y == p.y)
            return true;
    return false;
}

void MiniMap::AddEntityMarker(const EntityClient* e)
{
    if (!e)
        return;
    MapMarker m;
    m.position = e->position;
    m.colour = Vec3(0.0f, 0.0f, 0.0f);
    m.kind = MapMarkerKind::Plain;
    m.size = 4.0f;
    m.entityText = true;
    m.value = e->entityId;
    m.texture = e->mapIcon;
    if (m.texture.IsValid())
    {
        m.colour = TableVec(kWhite);
        m.size = e->mapIconSize * (e->GetColorIndex() == 1 ? 1.5f : 1.0f);
    }
    else
    {
        Color c(0.0f, 0.0f, 0.0f);
        if (e->GetColor(c))
            m.colour = Vec3(c.r, c.g, c.b);
        else if (e->IsOtherPlayerCharacter())
            m.colour = TableVec(kGreen); // as the players the server lists
    }
    const PlayerClient* player = LocalPlayer();
    if (e->IsGate() && e->gateDestinationValid && e->gateDestination.cell != -1 && g_world)
    {
        const int from = e->position.cell, to = e->gateDestination.cell;
        if (g_world->IsSubLevel(from) || g_world->IsSubLevel(to))
            m.kind = from < to ? MapMarkerKind::StairsDown : MapMarkerKind::StairsUp;
        else
            m.kind = g_world->GetGateKind(to, e->position) == 2 ? MapMarkerKind::LevelGate
                                                                : MapMarkerKind::OtherGate;
        m.colour = TableVec(kWhite);
        m.size = 8.0f;
    }
    else
    {
        int kind = -1;
        if (e->HasQuestMarker())
            kind = MapMarkerKind::QuestCompleted;
        else if (e->HasNewQuestForPlayer())
            kind = MapMarkerKind::QuestAvailable;
        else if (e->record.dynamicDialog)
            kind = MapMarkerKind::DynamicDialog;
        else if (e->IsPlayerCovenantGuard())
            kind = MapMarkerKind::CovenantGuard;
        else if (e->isNpc && !e->IsBulletinBoard() && e->covenantIndex != -1 && player &&
                 e->covenantIndex == player->covenantIndex)
            kind = MapMarkerKind::CovenantMember;
        if (kind >= 0)
        {
            m.kind = kind;
            m.colour = TableVec(kWhite);
            m.size = 12.0f;
        }
    }
    AddMarkerInRange(m);
}

void MiniMap::AddLevelConnectionMarkers()
{
    if (!g_world || !g_worldMap)
        return;
    for (int l = 0; l < g_world->LevelCount(); ++l)
    {
        const Level* level = g_world->GetLevel(l);
        if (!level)
            continue;
        for (int e = 0; e < 4; ++e)
        {
            const int neighbour = g_world->GetLevelNeighbor(l, kEdgeNeighbour[e]);
            int tx = 0, ty = 0;
            Vec2 point;
            if (neighbour == -1 || !g_worldMap->EdgePoint(e, level->edgeOpening[e], tx, ty, point))
                continue;
            if (g_worldMap->GetExploredSmoothed(l, tx, ty) <= 0.5f)
                continue;
            MapMarker m;
            m.position = WorldPos2(l, point.x, point.y);
            m.colour = TableVec(kPurple);
            m.kind = MapMarkerKind::LevelConnection;
            m.size = 8.0f;
            m.connectionTo = neighbour;
            AddMarkerInRange(m);
        }
    }
}

void MiniMap::AddGateMarkers()
{
    if (!g_gameData || !g_gameData->SpawnConnectingGates || !LocalPlayer() || !g_world || !g_worldMap)
        return;
    const float t = TileSize() > 0.0f ? TileSize() : 1.0f;
    for (int l = 0; l < g_world->LevelCount(); ++l)
    {
        const Level* level = g_world->GetLevel(l);
        if (!level)
            continue;
        for (int g = 0; g < level->GetGateCount(); ++g)
        {
            WorldPos2 at;
            int destination = -1, linked = -1, gateKind = 0;
            if (!level->GetGateInfo(g, at, destination, linked, gateKind))
                continue;
            const WorldPos2 p = g_worldMap->GetGatePosition(l, g);
            if (g_worldMap->GetExploredSmoothed(p.cell, int(p.x / t), int(p.y / t)) <= 0.25f)
                continue;
            MapMarker m;
            m.position = p;
            m.colour = TableVec(kWhite);
            m.size = 8.0f;
            const bool sub = g_world->IsSubLevel(l) ||
                             (destination >= 0 && destination < g_world->LevelCount() && g_world->IsSubLevel(destination));
            if (sub)
                m.kind = l < destination ? MapMarkerKind::StairsDown : MapMarkerKind::StairsUp;
            else
                m.kind = gateKind == 2 ? MapMarkerKind::LevelGate : MapMarkerKind::OtherGate;
            int value = -1;
            m.text = g_worldMap->GateDestinationText(gateKind, destination, value) + "\n\n$$FartherThanAppears$$";
            if (!HasMarkerOfKind(m.position, m.kind))
                AddMarkerInRange(m);
        }
    }
}

void MiniMap::AddServerPlayerMarkers()
{
    if (!g_client || !g_client->m_socketNetworked || g_client->ConnectionState() <= 0)
        return;
    const ServerPlayerList& list = g_client->ServerPlayers();
    for (int i = 0; i < int(list.slots.size()); ++i)
    {
        const int id = list.slots[std::size_t(i)].entityId;
        if (id == -1 || (g_gameClient && g_gameClient->GetEntity(id)))
            continue;
        MapMarker m;
        m.position = g_client->GetServerPlayerPosition(i);
        m.colour = TableVec(kGreen);
        m.kind = MapMarkerKind::Self;
        m.size = 4.0f;
        m.text = g_client->GetServerPlayerName(i);
        AddMarkerInRange(m);
    }
}

void MiniMap::AddWaypointMarkers()
{
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    for (int i = 0; i < int(player->slotEntries.size()); ++i)
    {
        const WorldPos2 p = player->GetSlotEntryPosition(i);
        if (p.cell == -1)
            continue;
        MapMarker m;
        m.colour = TableVec(PlayerClient::GetWayPointColorIndex(player->GetSlotEntryColor(i)));
        m.anchor = m.position = p;
        m.kind = MapMarkerKind::WayPoint;
        m.size = 16.0f;
        const std::string name = player->GetSlotEntryName(i);
        m.text = !name.empty() ? name + "\n" : player->GetSlotEntryColorCode(i) + "$$WayPointName$$^c145\n";
        m.text += "$$WayPointDesc$$";
        AddMarkerInRange(m);
    }
}

void MiniMap::PickHovered(float mx, float my)
{
    hovered = -1;
    int best = -1;
    float bestDistance = 0.0f;
    Vec2 bestScreen;
    for (int i = 0; i < int(markers.size()); ++i)
    {
        const Vec2 s = GetMarkerScreenPosition(markers[std::size_t(i)].position);
        const float d = std::hypot(s.x - mx, s.y - my);
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d, bestScreen = s;
    }
    if (best < 0 || bestDistance >= kHoverRange)
    {
        tooltip.clear();
        return;
    }
    MapMarker& m = markers[std::size_t(best)];
    m.size = std::min(m.size * 4.0f, kMaxHoverSize);
    const EntityClient* entity = m.entityText && g_gameClient ? g_gameClient->GetEntity(m.value) : nullptr;
    if (entity)
        tooltip = WorldMap::EntityMapText(*entity);
    else if (m.connectionTo >= 0)
        MakeTextKey(tooltip, "WorldMapConnectionFromXToY", "%s %s", LevelName(m.position.cell).c_str(),
                    LevelName(m.connectionTo).c_str());
    else
        tooltip = m.text;
    tooltipW = tooltipH = 8.0f;
    tooltipX = bestScreen.x - 4.0f;
    tooltipY = bestScreen.y - 4.0f;
    hovered = best;
}

void MiniMap::DrawMarker(const MapMarker& m)
{
    GraphicsSystem* g = g_graphicsSystem;
    if (!g)
        return;
    const float half = m.size * 0.5f * cameraZoom;
    const WorldPos2 c = GetMarkerCentre(m.position);
    const ResourceHandle* icon = &m.texture;
    if (!icon->IsValid())
        switch (m.kind)
        {
        case MapMarkerKind::StairsUp: icon = &stairsUpIcon; break;
        case MapMarkerKind::StairsDown: icon = &stairsDownIcon; break;
        case MapMarkerKind::QuestAvailable: icon = &questAvailableIcon; break;
        case MapMarkerKind::QuestCompleted: icon = &questCompletedIcon; break;
        case MapMarkerKind::WayPoint: icon = &wayPointIcon; break;
        case MapMarkerKind::DynamicDialog: icon = &dialogIcon; break;
        case MapMarkerKind::CovenantMember: icon = &npcIcon; break;
        case MapMarkerKind::CovenantGuard: icon = &guardIcon; break;
        default: icon = &g->GetDefaultTextureSlot(kCircleSlot); break;
        }
    // Gates have no icon of their own: the circle stands for them.
    if (!icon->IsValid())
        icon = &g->GetDefaultTextureSlot(kCircleSlot);
    g->DrawBlendedQuad(GL_CLAMP_TO_EDGE, GlName(*icon), c.x - half, c.y - half, c.x + half, c.y + half,
                       Color(m.colour), 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void MiniMap::Draw()
{
    GraphicsSystem* g = g_graphicsSystem;
    const EntityClient* own = g_client ? g_client->GetPlayerEntity() : nullptr;
    // A map left undrawn has no hovered marker: its last tooltip must not outlive it.
    hovered = -1;
    if (!g || !g_gameClient || !g_gameClient->m_gameRunning || !IsShown() || !own)
        return;
    const bool context = g->MaxTextureSize() > 0;
    g->Begin2D();
    g->ResetRenderState();
    const Vec2 centre = MaskCentre();
    const Vec2 size = g_uiSystem ? Vec2(g_uiSystem->MiniMapMaskSize.x, g_uiSystem->MiniMapMaskSize.y) : Vec2();
    const float x0 = centre.x - size.x * 0.5f, y0 = centre.y - size.y * 0.5f;
    g->DrawTextureRect(maskIcon, x0, y0, x0 + size.x, y0 + size.y, 1.0f, kColorWhite);
    const float previousZoom = cameraZoom;
    const float z = CameraZoomNow();
    cameraZoom = z;
    g->RenderScene(z, false, true);
    const GLMatrix projection = g->LoadedProjection(), view = g->ModelViewMatrix();
    g->ResetRenderState();
    g->LoadProjection(projection);
    g->LoadModelView(view);
    const bool measureOverdraw = g->r_measureOverdraw.IsValid(false) && g->r_measureOverdraw.GetBool();
    // The mask's shader wrote 2 where the minimap shows: the map and its icons draw only there.
    if (context && !measureOverdraw)
    {
        g->StateCache().SetStencilFunc(true, GL_EQUAL, 2, false);
        g->StateCache().SetStencilOp(GL_KEEP, GL_KEEP, GL_KEEP, false);
    }
    // Start-up may come before the window's context: the texture is made at the first draw then.
    if (context && texture <= 0)
    {
        RecreateTexture();
        built = false;
    }
    if (!built || NeedsRebuild() || z != previousZoom)
    {
        Rebuild();
        if (context && texture > 0)
            g->UpdateTexture(texture, pixels.data(), kSide, kSide);
    }
    const float s = mapSize * z;
    const float qx = viewPos.x + quadOffsetX, qy = viewPos.y + quadOffsetY;
    g->DrawBlendedQuad(GL_REPEAT, texture, qx, qy, qx + s, qy + s, TableColour(kWhite),
                       alpha.IsValid(false) ? alpha.GetFloat() : 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, GL_SRC_ALPHA,
                       GL_ONE_MINUS_SRC_ALPHA);
    markers.clear();
    const PlayerClient* player = LocalPlayer();
    AddEntityMarker(own);
    for (int i = 0; i < WorldMap::kEntitySlots; ++i)
    {
        const EntityClient* e = g_gameClient->GetEntity(i);
        if (!e || e == own || !e->IsShownOnMap(false))
            continue;
        if (g_gameData && g_gameData->CheckRadar && !(player && player->CanDetect(*e)))
            continue;
        AddEntityMarker(e);
    }
    AddLevelConnectionMarkers();
    if (!g_gameClient->m_backgroundGame)
        AddGateMarkers();
    AddServerPlayerMarkers();
    AddWaypointMarkers();
    if (g_inputSystem)
        PickHovered(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY()));
    for (const MapMarker& m : markers)
        DrawMarker(m);
    if (context)
        g->StateCache().SetStencilFunc(false, GL_ALWAYS, 0, false);
    const bool perspective = g->r_perspectiveView.IsValid(false) && g->r_perspectiveView.GetBool();
    g->RenderScene(perspective ? 1.0f : z, false, false);
    g->Begin2D();
}

bool MiniMap::OnMouseButton(int button, bool down, int x, int y)
{
    (void)x, (void)y;
    PlayerClient* player = LocalPlayer();
    if (!IsShown() || !down || button != 1 || !player || hovered < 0 || hovered >= int(markers.size()))
        return false;
    const MapMarker& m = markers[std::size_t(hovered)];
    if (m.kind != MapMarkerKind::WayPoint)
        return false;
    player->RemoveWaypointAt(m.anchor);
    return true;
}
