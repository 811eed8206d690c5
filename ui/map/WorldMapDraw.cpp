// The world map's level view: the explored images of the shown section's levels laid out by their
// grid places, 256 map units a level, seen through the game's camera at the map's zoom; then the
// level names, marker names, the covenant key and the marker icons.
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "core/ColorTable.h"
#include "core/InputSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "render/TextureResource.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Colour-table entries the map draws in.
constexpr int kWhite = 0;
constexpr int kCyan = 8;
// Scroll lines per level step along a diagonal, and the lines a bar shows at once.
constexpr int kLinesPerLevel = 96;
constexpr int kVisibleLines = 60;
// One unit of overlap hides the seams between neighbouring level images.
constexpr float kQuadSide = 257.0f;
// Half of the 256 map units a level covers; it takes a level's middle to its corner.
constexpr float kHalfLevel = 128.0f;
// Bounds the colour index in DrawKey, where one outside the table falls back to entry 0.
constexpr int kColorTableSize = 155;
constexpr float kWayPointSize = 12.0f;
constexpr float kSelfSize = 10.0f;
constexpr float kLevelInfoSize = 14.0f;
constexpr float kStoredSize = 8.0f;

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// The player's place within their own level, or (0, 0) when no game is being played here or the
// level editor is active.
Vec2 PlayerLocal()
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_client || !g_client->IsConnected() || g_client->m_levelEditorActive)
        return Vec2();
    return Vec2(player->position.x, player->position.y);
}

Color TableColour(int index)
{
    Color c(1.0f, 1.0f, 1.0f);
    GetColorInto(index, c);
    return c;
}

int GlName(const ResourceHandle& texture)
{
    if (!texture.IsValid() || !g_graphicsSystem)
        return -1;
    const TextureResource* t = g_graphicsSystem->GetTextureInfo(texture);
    return t ? t->glName : -1;
}

bool FakeLevel(int level)
{
    return g_world && g_world->IsFakeLevel(level);
}
} // namespace

// The zeros are set first, so a negative level or a missing world still gives a defined place. A
// negative column or row marks a level that has no place on the grid, which callers test for.
LevelGridPosition WorldMap::GetLevelGrid(int level) const
{
    LevelGridPosition grid;
    grid.column = grid.row = 0;
    grid.sectionLevel = 0;
    if (level >= 0 && g_world)
        g_world->GetLevelGridPosition(level, grid);
    return grid;
}

bool WorldMap::AreLevelsJoined() const
{
    return g_world && (g_world->connectNeighborLevels || g_world->partiallyConnectNeighborLevels);
}

// Scroll offsets run along the map's diagonals: a, the horizontal one, moves a point by (-4, -4)
// per line, and b, the vertical one, by (4, -4). With a = 2 and b = 5 the point (0, 0) goes to
// (12, -28). The recentring in Draw is the inverse of this, so the two must change together.
Vec2 WorldMap::IsoOffset(const Vec2& point, int a, int b)
{
    return Vec2(point.x + 4.0f * float(b - a), point.y - 4.0f * float(a + b));
}

// Turns bar positions into offsets that are zero at the middle of the range: with rangeV 384,
// position 192 gives 0. The vertical sign is reversed, so a larger position gives a smaller
// offset.
void WorldMap::UpdateScrollOffsets()
{
    const auto position = [](const UIScrollBar* bar) { return bar ? bar->scrollPosition : 0; };
    levelOffsetV = rangeV / 2 - position(levelScrollV);
    levelOffsetH = position(levelScrollH) - rangeH / 2;
    areaOffsetV = rangeV / 2 - position(areaScrollV);
    areaOffsetH = position(areaScrollH) - rangeH / 2;
}

// In single-level mode just the shown level qualifies. Otherwise a level must share the shown
// one's section and have a place on the grid. This relies on singleLevel, which Draw sets before
// it calls this.
bool WorldMap::IsLevelOnShownSection(int level) const
{
    const int shown = GetShownLevel();
    if (singleLevel)
        return level == shown;
    const LevelGridPosition a = GetLevelGrid(level), b = GetLevelGrid(shown);
    const int sectionA = level < 0 ? 0 : a.sectionLevel, sectionB = shown < 0 ? 0 : b.sectionLevel;
    return sectionA == sectionB && a.column >= 0 && a.row >= 0;
}

// Turns a place in a level into map units, or into screen pixels when project is set. Unprojected
// results suit quads drawn under the loaded camera; projected ones suit text and lines drawn in
// 2-D. It reads the origin and singleLevel left by the latest level draw.
Vec2 WorldMap::LevelToMap(int level, const Vec2& local, bool centred, bool project) const
{
    int c = 0, r = 0;
    // In single-level mode the column and row stay 0, so the level sits at the origin whatever its
    // grid place.
    if (!singleLevel && level >= 0)
    {
        const LevelGridPosition grid = GetLevelGrid(level);
        c = grid.column - originCol;
        r = grid.row - originRow;
    }
    const Vec2 p0 = PlayerLocal();
    Vec2 p(float(c) * kLevelMapSize + p0.x, float(r) * kLevelMapSize + p0.y);
    // Without centred, a local (0, 0) is the level's corner; with it, the level's middle. For a
    // level two columns from the origin and a player at x = 10, the corner is at 2 * 256 + 10 -
    // 128 = 394 before scrolling.
    if (!centred)
        p = Vec2(p.x - kHalfLevel, p.y - kHalfLevel);
    const bool area = IsGalaxyView();
    p = IsoOffset(p, area ? areaOffsetH : levelOffsetH, area ? areaOffsetV : levelOffsetV);
    // A size not yet known counts as 1, which avoids a division by zero.
    const float w = levelWidth > 0.0f ? levelWidth : 1.0f, h = levelHeight > 0.0f ? levelHeight : 1.0f;
    p = Vec2(p.x + local.x / w * kLevelMapSize, p.y + local.y / h * kLevelMapSize);
    if (project && g_client)
    {
        const PlayerClient* player = LocalPlayer();
        p = g_client->ProjectToScreen(WorldPos2(player ? player->position.cell : 0, p.x, p.y), true, false);
    }
    return p;
}

// The marker's own texture wins over the icon of its kind. The result is a reference into the
// marker or the map, so it must not outlive them.
const ResourceHandle& WorldMap::IconFor(const MapMarker& m, bool secondPass) const
{
    if (m.texture.IsValid())
        return m.texture;
    switch (m.kind)
    {
    case MapMarkerKind::CovenantLocation: return covenantIcon;
    case MapMarkerKind::StairsUp: return stairsUpIcon;
    case MapMarkerKind::StairsDown: return stairsDownIcon;
    // The condition groups as (secondPass or lane icon valid). So the default icon stands in for
    // an invalid lane icon in the first pass, but not in the second.
    case MapMarkerKind::LevelGate: return secondPass || laneIcon.IsValid() ? laneIcon : defaultIcon;
    case MapMarkerKind::OtherGate: return holeIcon;
    default: break;
    }
    // Markers drawn on top that are not one of the kinds above get the default icon; the icons
    // below belong to the first pass.
    if (secondPass)
        return defaultIcon;
    switch (m.kind)
    {
    case MapMarkerKind::WayPoint: return wayPointIcon;
    case MapMarkerKind::DynamicDialog: return dialogIcon;
    case MapMarkerKind::CovenantMember: return npcIcon;
    case MapMarkerKind::CovenantGuard: return guardIcon;
    case MapMarkerKind::QuestAvailable: return questAvailableIcon;
    case MapMarkerKind::QuestCompleted: return questCompletedIcon;
    default: return defaultIcon;
    }
}

// Centres the icon on its position: size 12 at (100, 50) covers 94 to 106 and 44 to 56. The
// corners are map units, so the camera's matrices must be loaded, and the icon scales with the
// zoom.
void WorldMap::DrawMarkerIcon(const WorldPos2& position, const ResourceHandle& texture, const Vec3& colour,
                              float size)
{
    if (!IsLevelOnShownSection(position.cell) || !g_graphicsSystem)
        return;
    const Vec2 c = LevelToMap(position.cell, Vec2(position.x, position.y), false, false);
    const float half = size * 0.5f;
    g_graphicsSystem->DrawBlendedQuad(GL_CLAMP_TO_EDGE, GlName(texture), c.x - half, c.y - half, c.x + half,
                                      c.y + half, Color(colour), 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_ALPHA);
}

void WorldMap::DrawKey()
{
    if (IsNpcLocationMode() || !g_gameClient || !g_uiSystem || !g_graphicsSystem)
        return;
    const UISystem& ui = *g_uiSystem;
    float x = ui.WorldMapKeyPosition.x, y = ui.WorldMapKeyPosition.y;
    const PlayerClient* player = LocalPlayer();
    const int own = player ? player->covenantIndex : -1;
    const CovenantBase* ownCovenant = g_gameClient->GetCovenant(own);
    const float side = ui.WorldMapKeyMarkerSize;
    for (int i = 0; i < g_gameClient->GetCovenantCount(); ++i)
    {
        const CovenantBase* c = g_gameClient->GetCovenant(i);
        if (!c || c->eliminated)
            continue;
        // The player's own covenant is listed only once the game data marks it as a full covenant.
        if (i == own && !(g_gameData && g_gameData->PlayerCovenantAFullCovenant))
            continue;
        // Other covenants appear if the player's covenant knows them; a player without a covenant
        // sees none of them.
        if (i != own && (!ownCovenant || !ownCovenant->IsKnownCovenant(i)))
            continue;
        int colour = c->GetColorIndex();
        if (colour < 0 || colour >= kColorTableSize)
            colour = 0;
        const Color rgb = TableColour(colour);
        // Packs the colour as opaque alpha, red, green, blue from the top byte down: (1, 0.5, 0)
        // becomes 0xFFFF7F00. Components must lie in 0 to 1, or one would spill into the next
        // byte.
        const uint32_t packed = 0xFF000000u | uint32_t(rgb.r * 255.0f) << 16 | uint32_t(rgb.g * 255.0f) << 8 |
                                uint32_t(rgb.b * 255.0f);
        g_graphicsSystem->DrawTextureRect(keySquareIcon, x, y, x + side, y + side, 1.0f, packed);
        g_graphicsSystem->DrawText(c->GetName(), keyFont, x + ui.WorldMapKeyTextOffset, y, kColorWhite);
        // Advanced only for covenants that were drawn, so skipped ones leave no gap in the key.
        y += ui.WorldMapKeyLineSpace;
    }
}

// The worst case is tested first. One low opinion is enough for red or yellow, while green needs
// both to be high. A value equal to a limit does not pass it, and -1 means no line.
int WorldMap::RelationLineColour(float relation, float returned)
{
    if (relation < kQuarrelRelation || returned < kQuarrelRelation)
        return kRelationRed;
    if (relation < kCoolRelation || returned < kCoolRelation)
        return kRelationYellow;
    if (relation > kFriendRelation && returned > kFriendRelation)
        return kRelationGreen;
    return -1;
}

// Works in screen pixels, so Draw calls it after Begin2D. With neither friends nor enemies
// switched on there is nothing to draw.
void WorldMap::DrawRelationLines()
{
    if (!npcLocations.IsValid(false) || npcLocations.GetInt() == 0 || !g_gameClient || !g_client ||
        !g_graphicsSystem)
        return;
    const PlayerCovenantClient* covenant = g_client->m_playerCovenant;
    const bool friends = npcFriends.IsValid(false) && npcFriends.GetInt() != 0;
    const bool enemies = npcEnemies.IsValid(false) && npcEnemies.GetInt() != 0;
    if (!covenant || (!friends && !enemies))
        return;
    // The members the client holds a record of, in entity order.
    struct Member
    {
        const EntityClient* entity;
        const RecruitClient* record;
        int slot; // in the player covenant, -1 for one who is not a recruit of it
    };
    std::vector<Member> members;
    for (int index = 0; index < GameClient::kEntitySlots; ++index)
        if (const EntityClient* e = g_gameClient->GetEntity(index))
            if (const RecruitClient* record = g_gameClient->GetPartyMemberRecord(e))
                members.push_back({e, record, covenant->FindRecruitIndex(e)});
    const float width = g_uiSystem ? g_uiSystem->RelationLineWidth : 1.0f;
    // Starting b after a visits each pair once and never pairs a member with itself.
    for (std::size_t a = 0; a < members.size(); ++a)
        for (std::size_t b = a + 1; b < members.size(); ++b)
        {
            // Opinions are looked up by the other member's recruit slot, so the second of a pair
            // must have one.
            if (members[b].slot < 0)
                continue;
            const float h = members[a].record->GetOpinionOf(members[b].slot);
            // If the first member is not a recruit, there is no slot to look up the second's
            // opinion by, and the neutral value is used.
            const float l = members[a].slot < 0 ? kNeutralRelation : members[b].record->GetOpinionOf(members[a].slot);
            const int colour = RelationLineColour(h, l);
            // Green lines follow the friends switch; red and yellow ones follow the enemies
            // switch.
            if (colour < 0 || (colour == kRelationGreen ? !friends : !enemies))
                continue;
            const WorldPos2& pa = members[a].entity->position;
            const WorldPos2& pb = members[b].entity->position;
            const Vec2 from = LevelToMap(pa.cell, Vec2(pa.x, pa.y), false, true);
            const Vec2 to = LevelToMap(pb.cell, Vec2(pb.x, pb.y), false, true);
            g_graphicsSystem->DrawLine2D(from.x, from.y, to.x, to.y, width, TableColour(colour));
        }
}

// Alternates between two states: level images under the camera, names and key in 2-D, icons under
// the camera again, relation lines in 2-D. Origin, singleLevel, scroll ranges and offsets must be
// settled before the first LevelToMap call, because it reads them.
void WorldMap::Draw()
{
    GraphicsSystem* g = g_graphicsSystem;
    PlayerClient* player = LocalPlayer();
    if (!g)
        return;
    if (IsGalaxyView())
    {
        DrawGalaxy();
        return;
    }
    // The map borrows the game's zoom; both ways out below this point put it back.
    const float zoom = g->Zoom();
    // No texture size means no GL context (a test or a closed window): the maths still run.
    const bool context = g->MaxTextureSize() > 0;
    g->SetZoom(levelZoom, true);
    // The camera's matrices, kept over the 2-D state that the render-state reset loads.
    g->RenderScene(levelZoom, false, false);
    GLMatrix projection = g->LoadedProjection(), view = g->ModelViewMatrix();
    g->ResetRenderState();
    g->LoadProjection(projection);
    g->LoadModelView(view);
    if (context)
    {
        const float grey = (float(outOfLevelColour) + 0.5f) / 255.0f;
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The clear colour is GL state that lasts, so it goes back to black for later clears.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Grid places are counted from level 0, which therefore lies at column 0, row 0 of the map.
    const LevelGridPosition origin = GetLevelGrid(0);
    originCol = origin.column;
    originRow = origin.row;
    originSection = origin.sectionLevel;
    Vec2 p = PlayerLocal();
    // The point to recentre on: the player on their own level, the middle of the level when
    // another one is shown.
    if (showOffset != 0)
        p = Vec2(levelWidth * 0.5f, levelHeight * 0.5f);
    if (!player)
    {
        g->SetZoom(zoom, false);
        return;
    }
    const int shown = GetShownLevel();
    const LevelGridPosition grid = GetLevelGrid(shown);
    // One level is drawn alone when it has no grid place, in NPC location mode, or when the world
    // does not join its levels.
    singleLevel = grid.column < 0 || grid.row < 0 || IsNpcLocationMode() || !AreLevelsJoined();

    if (!singleLevel)
    {
        int maxC = 0, maxR = 0;
        const int levels = std::max(g_world ? g_world->LevelCount() : 0, LevelRecordCount());
        for (int i = 0; i < levels; ++i)
        {
            const LevelGridPosition at = GetLevelGrid(i);
            if (at.sectionLevel != grid.sectionLevel || at.column < 0 || at.row < 0)
                continue;
            // Levels with neither a map record nor a quest of the player do not widen the scroll
            // range.
            if (!HasLevelRecord(i) && !player->HasQuestInLevel(i, false))
                continue;
            maxC = std::max(maxC, at.column - originCol);
            maxR = std::max(maxR, at.row - originRow);
        }
        // Columns and rows add up because scrolling runs along the diagonals. With maxC 3 and maxR
        // 1 the range is 6 * 96 = 576 lines; a single level gives 192.
        const int k = (maxR + maxC + 2) * kLinesPerLevel;
        if (k != rangeV)
        {
            rangeV = k;
            for (UIScrollBar* bar : {levelScrollV, areaScrollV})
                if (bar)
                    bar->SetRange(k, kVisibleLines);
        }
        if (k != rangeH)
        {
            rangeH = k;
            for (UIScrollBar* bar : {levelScrollH, areaScrollH})
                if (bar)
                    bar->SetRange(k, kVisibleLines);
        }
    }
    // Comes after the ranges are set, because the bar positions below are measured from the middle
    // of the range.
    if (recentre)
    {
        const bool here = !singleLevel && shown >= 0;
        const int c = here ? grid.column - originCol : 0, r = here ? grid.row - originRow : 0;
        const float w = levelWidth > 0.0f ? levelWidth : 1.0f, h = levelHeight > 0.0f ? levelHeight : 1.0f;
        const float u = float(c) * kLevelMapSize - kHalfLevel + p.x * kLevelMapSize / w;
        const float v = float(r) * kLevelMapSize - kHalfLevel + p.y * kLevelMapSize / h;
        // Solves IsoOffset for the offsets that cancel u and v. With u = 64 and v = 192, H is (16
        // + 48) / 2 = 32 and V is 32 - 16 = 16; IsoOffset then shifts by (-64, -192). The chosen
        // point so lands on PlayerLocal, give or take the rounding down.
        levelOffsetH = int(std::floor((u * 0.25f + v * 0.25f) * 0.5f));
        levelOffsetV = int(std::floor(float(levelOffsetH) - u * 0.25f));
        const auto place = [](UIScrollBar* bar, int position)
        {
            if (!bar)
                return;
            // The last position still fills the bar's window: 576 lines with 60 visible allow 0 to
            // 516. When fewer lines exist than are visible, max keeps the upper bound at 0, since
            // clamp needs its bounds in order.
            bar->scrollPosition = std::clamp(position, 0, std::max(bar->lineCount - bar->visibleLines, 0));
        };
        place(levelScrollV, rangeV / 2 - levelOffsetV);
        place(levelScrollH, levelOffsetH + rangeH / 2);
        place(areaScrollV, rangeV / 2);
        place(areaScrollH, rangeH / 2);
        // Reads the positions back, so the offsets agree with what the bars accepted after
        // clamping.
        UpdateScrollOffsets();
    }
    markers.clear();

    for (std::size_t i = 0; i < levelRecords.size(); ++i)
    {
        LevelMapRecord* r = levelRecords[i].get();
        if (!r || r->pixels.empty() || !IsLevelOnShownSection(int(i)))
            continue;
        const Vec2 corner = LevelToMap(int(i), Vec2(), false, false);
        if (context)
        {
            // The texture is made the first time a level is drawn and then reused. Its pixels are
            // uploaded again on every draw, so newly explored tiles show up.
            if (r->texture <= 0)
                r->texture = CreateTexture(r->pixels.data());
            g->UpdateTexture(r->texture, r->pixels.data(), tileCount, tileCount);
        }
        // The blend factors one and zero make the image replace what lies beneath, so overlapping
        // edges do not add up.
        g->DrawBlendedQuad(GL_CLAMP_TO_EDGE, r->texture, corner.x, corner.y, corner.x + kQuadSide,
                           corner.y + kQuadSide, TableColour(kWhite), 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, GL_ONE, GL_ZERO);
    }
    // The marker list must be rebuilt before picking, because hovered is an index into it.
    BuildMarkers(shown);
    if (g_inputSystem)
        PickHovered(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY()));

    g->Begin2D();
    const ResourceHandle& font = g->GetDefaultTextureSlot(kDefaultSlotSmallFont);
    if (showZoneNames.IsValid(false) && showZoneNames.GetBool())
        for (int i = 0; i < std::max(g_world ? g_world->LevelCount() : 0, LevelRecordCount()); ++i)
        {
            const bool quest = player->HasQuestInLevel(i, false);
            // A level is named if it holds a quest of the player, is the one shown, or has been
            // visited.
            if (!(quest || i == player->position.cell + showOffset || (HasLevelRecord(i) && levelRecords[std::size_t(i)]->visited)))
                continue;
            if (!IsLevelOnShownSection(i) || FakeLevel(i))
                continue;
            std::string inLevel, below;
            PlayerClient::GetLevelQuestMarkers(player, i, inLevel, below);
            const std::string text = below + inLevel + (g_world ? g_world->GetLevelName(i, g_gameClient) : std::string());
            const TextSize size = g->MeasureText(text, font);
            Vec2 at = LevelToMap(i, Vec2(), true, true);
            at = Vec2(at.x - size.width * 0.5f, at.y - size.height * 0.5f);
            // On the joined map, names in even columns shift by 6 pixels and those in odd columns
            // by -6, which puts neighbours 12 pixels apart. A level shown alone has its name 70
            // pixels from the middle.
            at.y += singleLevel ? -70.0f : (GetLevelGrid(i).column % 2 == 0 ? 6.0f : -6.0f);
            g->DrawText(text, font, at.x, at.y, kColorWhite);
        }
    if (showStoredNames.IsValid(false) && showStoredNames.GetBool())
    {
        const Color cyan = TableColour(kCyan);
        const uint32_t packed = 0xFF000000u | uint32_t(cyan.r * 255.0f) << 16 | uint32_t(cyan.g * 255.0f) << 8 |
                                uint32_t(cyan.b * 255.0f);
        for (const MapMarker& m : markers)
        {
            const int k = m.kind;
            if (k != MapMarkerKind::StoredObject && k != MapMarkerKind::JumpGate && k != MapMarkerKind::StairsUp &&
                k != MapMarkerKind::StairsDown && k != MapMarkerKind::LevelGate && k != MapMarkerKind::OtherGate)
                continue;
            if (m.text.empty() || !IsLevelOnShownSection(m.position.cell))
                continue;
            const Vec2 s = LevelToMap(m.position.cell, Vec2(m.position.x, m.position.y), false, true);
            const TextSize size = g->MeasureText(m.text, font);
            // Centred on the marker and raised by its own height plus a gap that grows as the map
            // is zoomed in: a 12 pixel text is raised by 15 at zoom 1 and by 18 at zoom 0.5.
            g->DrawText(m.text, font, s.x - size.width * 0.5f, s.y - (size.height + size.height * 0.25f / levelZoom),
                        packed);
        }
    }
    DrawKey();

    // The text was drawn in the 2-D state, so the camera's matrices are loaded again for the
    // icons, whose corners are map units.
    g->RenderScene(levelZoom, false, false);
    projection = g->LoadedProjection();
    view = g->ModelViewMatrix();
    g->ResetRenderState();
    g->LoadProjection(projection);
    g->LoadModelView(view);
    // Markers with onTop set are drawn in the second pass, so they cover the others wherever icons
    // overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (const MapMarker& m : markers)
            if (m.onTop == (pass == 1))
                DrawMarkerIcon(m.position, IconFor(m, pass == 1), m.colour, m.size);
    g->Begin2D();
    DrawRelationLines();
    // Cleared once a level draw has run to its end; the early exit without a player leaves the
    // request standing.
    recentre = false;
    g->SetZoom(zoom, false);
}
