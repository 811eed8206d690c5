// The galaxy view of the world map: the levels as stars at their galaxy positions, joined by lanes
// along their gates; in the gate map mode the star under the mouse tells the jump cost.
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "content/ShaderHandles.h"
#include "core/ColorTable.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameEnums.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <cmath>

namespace
{
constexpr int kDimGrey = 53, kMediumPurple = 95;
// The gate kind of the second dungeon kind, whose lanes are drawn in their own colour.
constexpr int kGateKindDungeon2 = 3;
// Galaxy units across the screen at zoom 1, and the screen centre (virtual screen).
constexpr float kGalaxySpan = 200.0f;
constexpr float kCentreX = 320.0f, kCentreY = 240.0f;
// Screen units a line of the "Area" scroll bars moves the galaxy.
constexpr float kScrollUnit = 4.0f;
// Measured in virtual screen units after zooming, so the reach around a star feels the same at
// each zoom.
constexpr float kHoverRange = 10.0f;
constexpr float kStarHalfSize = 24.0f;
constexpr float kLaneWidth = 1.5f;
constexpr int kGalaxyFont = 2;

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// Null without a world or for a number outside it, so callers can pass a level number unchecked.
Level* LevelAt(int level)
{
    return g_world && level >= 0 && level < g_world->LevelCount() ? g_world->GetLevel(level) : nullptr;
}

Color TableColour(int index)
{
    Color c(1.0f, 1.0f, 1.0f);
    GetColorInto(index, c);
    return c;
}
} // namespace

// A width of 0 means there is no galaxy to show; the drawing and HasGalaxyCondition both rely on
// that.
float WorldMap::GalaxyWidth() const
{
    return g_world ? g_world->galaxyWidth : 0.0f;
}

Vec2 WorldMap::GalaxyPosition(int level) const
{
    const Level* l = LevelAt(level);
    return l ? GalaxyToScreen(l->mapPosition) : Vec2();
}

// Scales to the screen and flips y, as galaxy y grows upwards. With a width of 1000, zoom 1 and no
// scrolling, (500, 250) lands at (420, 190). The scroll offset is added after the zoom, so one
// line moves the stars 4 units at any zoom.
Vec2 WorldMap::GalaxyToScreen(const Vec2& galaxy) const
{
    const float width = GalaxyWidth();
    if (width <= 0.0f)
        return Vec2();
    // A larger value draws the stars closer together: at zoom 2 an offset of 100 from the centre
    // becomes 50. Zero or less counts as 1, which avoids dividing by zero.
    const float zoom = galaxyZoom > 0.0f ? galaxyZoom : 1.0f;
    return Vec2((galaxy.x * kGalaxySpan / width) / zoom + kCentreX - kScrollUnit * float(areaOffsetH),
                (-galaxy.y * kGalaxySpan / width) / zoom + kCentreY + kScrollUnit * float(areaOffsetV));
}

// A secret level stays hidden even when it has a record. Other levels show once recorded, or
// earlier if a quest, an activated jump gate, a friendly covenant or an ally points to them.
bool WorldMap::IsLevelOnGalaxy(int level) const
{
    if (!LevelAt(level) || (g_world && g_world->IsSecretLevel(level)))
        return false;
    if (HasLevelRecord(level))
        return true;
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return false;
    return player->HasQuestInLevel(level, true) || player->IsJumpGateActivated(level) ||
           (g_gameClient && g_gameClient->IsLevelOfFriendlyCovenant(level)) || player->HasAllyInLevel(level);
}

std::string WorldMap::AppendLevelTags(int level) const
{
    std::string text;
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return text;
    player->AppendLevelTags(level, text);
    for (int i = 0; i < int(player->slotEntries.size()); ++i)
        if (player->GetSlotEntryPosition(i).cell == level)
        {
            const int colour = g_uiSystem ? g_uiSystem->GetWayPointColor(i) : 0;
            // The colour code is built with three digits: colour 7 gives ^c007 before the tag, and
            // ^c145 closes it.
            text += FormatString("%c%c%03d", '^', 'c', colour) + "$$WayPointInLevel$$^c145";
            // One tag is enough, so further way points in the same level are passed over and the
            // first one sets the colour.
            break;
        }
    return text;
}

// Having exactly the cost counts as enough. With 499 money a cost of 500 becomes ^c001500^c145:
// the code takes three digits, and the amount follows directly.
std::string WorldMap::JumpCostText(int cost, int money)
{
    const std::string amount = FormatThousands(cost);
    return money < cost ? "^c001" + amount + "^c145" : amount;
}

int WorldMap::GetJumpCost(int level) const
{
    return g_gameClient ? g_gameClient->GetJumpCost(level) : 0;
}

// Finds the star nearest to the mouse and, if it is close enough, adds its marker, tooltip and
// hover box. The caller must have emptied markers, tooltip and hovered, as a miss changes none of
// them.
void WorldMap::HoverStar(float mouseX, float mouseY)
{
    const PlayerClient* player = LocalPlayer();
    const bool gateMode = IsGateMapMode();
    int best = -1;
    float bestDistance = 0.0f;
    const int levels = g_world ? g_world->LevelCount() : 0;
    for (int m = 0; m < levels; ++m)
    {
        // In the gate map mode the level the player stands in is no destination, so its star is
        // passed over.
        if (!IsLevelOnGalaxy(m) || (gateMode && player && m == player->position.cell))
            continue;
        const Vec2 p = GalaxyPosition(m);
        const float d = std::hypot(p.x - mouseX, p.y - mouseY);
        // The comparison is strict, so of two stars equally near the lower level number wins.
        if (best < 0 || d < bestDistance)
            best = m, bestDistance = d;
    }
    // Tested after the search, so at most one star is hovered; a distance of exactly 10 is already
    // a miss.
    if (best < 0 || bestDistance >= kHoverRange)
        return;
    MapMarker marker;
    marker.kind = MapMarkerKind::JumpGate;
    marker.value = best;
    markers.push_back(marker);
    // An index into markers. DrawGalaxy gets the level back through the marker's value.
    hovered = int(markers.size()) - 1;
    const std::string name = ColouredLevelName(best);
    const std::string label = AppendLevelTags(best) + name;
    if (gateMode)
    {
        const int cost = GetJumpCost(best);
        const std::string costText = JumpCostText(cost, player ? player->GetStat(CharacterStat::Money) : 0);
        // The price is shown only if the jump can be made; otherwise the text tells an activated
        // gate from one not yet activated.
        if (g_gameClient && g_gameClient->CanJumpTo(best))
            MakeTextKey(tooltip, "JumpGateToXForY", "%s %s", label.c_str(), costText.c_str());
        else if (player && player->IsJumpGateActivated(best))
            MakeTextKey(tooltip, "JumpGateCantJumpToX", "%s", label.c_str());
        else
            MakeTextKey(tooltip, "JumpGateCantJumpToXNotActivated", "%s", label.c_str());
    }
    else
    {
        std::string desc;
        MakeTextKey(desc, "WorldMapStarDesc", "%s", name.c_str());
        tooltip = label + "\n" + desc;
    }
    if (g_gameClient)
        g_gameClient->AppendJumpGateActivationHint(best, tooltip);
    tooltip += "\n\n$$AvailableQuestsIn$$ " + name + ":\n";
    if (g_gameClient)
        tooltip += g_gameClient->GetLevelQuestTitle(best, "  ");
    const Vec2 p = GalaxyPosition(best);
    // A box of 48 by 48 centred on the star: at (320, 240) its corner is (296, 216).
    hoverSizeX = hoverSizeY = kStarHalfSize * 2.0f;
    hoverX = p.x - kStarHalfSize;
    hoverY = p.y - kStarHalfSize;
}

// Hovering is settled first, because the stars' sizes depend on it. Then come background, lanes,
// stars with names, and the key, each over the one before.
void WorldMap::DrawGalaxy()
{
    GraphicsSystem* g = g_graphicsSystem;
    const PlayerClient* player = LocalPlayer();
    if (!player)
        return;
    // A world without a galaxy has no stars to place: nothing can be hovered, and the frame is cleared
    // so that no earlier picture stays on screen.
    if (GalaxyWidth() <= 0.0f)
    {
        if (g && g->MaxTextureSize() > 0)
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        markers.clear();
        tooltip.clear();
        hovered = -1;
        return;
    }
    // A positive texture limit is taken as the sign of a live graphics context; the direct clear
    // is left out without one.
    const bool context = g && g->MaxTextureSize() > 0;
    if (context)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (g)
    {
        g->Begin2D();
        g->ResetRenderState();
    }
    // HoverStar appends to markers, so they would pile up from frame to frame without this.
    markers.clear();
    tooltip.clear();
    hovered = -1;
    if (g_inputSystem)
        HoverStar(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY()));
    // Hovering works without graphics; just the drawing ends here.
    if (!g)
        return;
    g->DrawTextureRect(backgroundIcon, 0.0f, 0.0f, 640.0f, 480.0f, 1.0f, kColorWhite);
    const int levels = g_world ? g_world->LevelCount() : 0;
    for (int i = 0; i < levels; ++i)
    {
        const Level* level = LevelAt(i);
        // Lanes ask for a record at both ends, which is stricter than the test for stars: a star
        // known only through a quest or an ally stands without lanes.
        if (!level || g_world->IsSecretLevel(i) || !HasLevelRecord(i))
            continue;
        for (int j = 0; j < level->GetGateCount(); ++j)
        {
            WorldPos2 at;
            int destination = -1, linked = -1, kind = 0;
            // A lane is drawn from its lower numbered end: a link between 3 and 7 is drawn at 3
            // and skipped at 7. The same test drops gates whose destination is -1.
            if (!level->GetGateInfo(j, at, destination, linked, kind) || destination <= i ||
                !HasLevelRecord(destination))
                continue;
            const Vec2 a = GalaxyPosition(i), b = GalaxyPosition(destination);
            g->DrawLine2D(a.x, a.y, b.x, b.y, kLaneWidth,
                          TableColour(kind == kGateKindDungeon2 ? kMediumPurple : kDimGrey));
        }
    }
    const int hoveredLevel = hovered >= 0 ? markers[std::size_t(hovered)].value : -1;
    const bool blinkOff = g_uiSystem && !g_uiSystem->BlinkPhase(0.5f);
    const ResourceHandle& font = g->GetDefaultTextureSlot(kGalaxyFont);
    const bool names = showStoredNames.IsValid(false) && showStoredNames.GetBool();
    for (int i = 0; i < levels; ++i)
    {
        if (!IsLevelOnGalaxy(i))
            continue;
        // Not null, because IsLevelOnGalaxy has already refused levels that LevelAt cannot find.
        const Level* level = LevelAt(i);
        float h = kStarHalfSize, alpha = 1.0f;
        ResourceHandle icon;
        if (level->planetEntry)
        {
            const std::string blip = DatabaseEntry::GetString(level->planetEntry, "BlipTexture");
            if (!blip.empty() && g_shaderHandles)
                g_shaderHandles->SetShaderHandle(blip, icon, 6);
            // The entry holds the full size, while the rectangle below is built from half of it.
            h = DatabaseEntry::GetFloat(level->planetEntry, "BlipTextureSize") * 0.5f;
        }
        if (i == player->position.cell)
        {
            // The two enlargements multiply: a half size of 16 becomes 32 for the player's level,
            // and 48 if the mouse is on it as well.
            h *= 2.0f;
            if (blinkOff)
                alpha = 0.5f;
        }
        if (i == hoveredLevel)
            h *= 1.5f;
        const Vec2 p = GalaxyPosition(i);
        // A level without a valid icon draws no star but can still show its name.
        if (icon.IsValid())
            g->DrawTextureRect(icon, p.x - h, p.y - h, p.x + h, p.y + h, alpha, kColorWhite);
        // In the gate map mode names are kept to the levels the player can jump to.
        if (!names || (IsGateMapMode() && !(g_gameClient && g_gameClient->CanJumpTo(i))))
            continue;
        const std::string text = AppendLevelTags(i) + ColouredLevelName(i);
        const TextSize size = g->MeasureText(text, font);
        g->DrawText(text, font, p.x - size.width * 0.5f, p.y, kColorWhite);
    }
    DrawKey();
}

bool HasGalaxyCondition()
{
    return g_worldMap && g_worldMap->GalaxyWidth() > 0.0f;
}

// The jump gate mode counts on its own, even when the map does not report the galaxy as shown.
bool IsGalaxyMapCondition()
{
    if (g_worldMap && g_worldMap->IsGalaxyMapShown())
        return true;
    const PlayerClient* player = LocalPlayer();
    return player && player->GetActionMode() == ActionMode::JumpGate;
}
