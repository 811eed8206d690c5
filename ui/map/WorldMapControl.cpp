// How the player drives the world map: its commands, the shown level, dragging, clicks that travel,
// move covenant NPCs or place waypoints, and typing a waypoint's name.
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/GameEnums.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kNoticeMessage = 5;

// Null before the client exists or while it has no local player, so callers test the result before
// using it.
PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// The local player's level while a game is being played here (not in the area editor), else -1.
int PlayerLevel()
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_client || !g_client->IsConnected() || g_client->m_levelEditorActive)
        return -1;
    return player->position.cell;
}

void Notice(const std::string& text)
{
    if (g_gameClient)
        g_gameClient->AddMessage(text, kNoticeMessage, false, false, 0, -1, -1);
}

// Returns -1 when the text does not begin with a number, and turns negative numbers into -1 too,
// so callers can treat -1 as "none". Text after the digits is ignored: "12abc" gives 12. Huge
// values stop at 1 << 30, which keeps the cast to int in range.
int ParseNumber(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? -1 : int(std::clamp(v, -1L, 1L << 30));
}

// A plain function, so its address can be stored in the client's mouse hook and compared again
// when the drag ends. It looks the map up at call time and reports the event as unused when there
// is no map.
bool MapMouseHook(int button, bool down, int x, int y)
{
    return g_worldMap && g_worldMap->OnMouseButton(button, down, x, y);
}
} // namespace

bool WorldMap::IsShown() const
{
    return drawWorldMap.IsValid(false) && drawWorldMap.GetBool();
}

// Not a flag of the map's own: it follows the player's action mode, so the map enters and leaves
// this mode as the player does.
bool WorldMap::IsGateMapMode() const
{
    const PlayerClient* player = LocalPlayer();
    return player && player->GetActionMode() == ActionMode::JumpGate;
}

bool WorldMap::IsNpcLocationMode() const
{
    return npcLocations.IsValid(false) && npcLocations.GetBool();
}

// Gate mode forces the galaxy view. hideGalaxyMap clears galaxyShown alone, so the galaxy stays up
// until the player leaves gate mode.
bool WorldMap::IsGalaxyView() const
{
    return galaxyShown || IsGateMapMode();
}

// In NPC location mode this is the home level of the player's covenant; if that covenant can't be
// found, the normal rule below applies. showOffset is relative to the player: on level 4 with
// offset -1 the map shows level 3, and it moves along when the player changes level. Without a
// player the result is -1.
int WorldMap::GetShownLevel() const
{
    if (IsNpcLocationMode())
        if (const PlayerClient* player = LocalPlayer(); player && g_gameClient)
            if (const CovenantBase* covenant = g_gameClient->GetCovenant(player->covenantIndex))
                return covenant->home.cell;
    const PlayerClient* player = LocalPlayer();
    return player ? player->position.cell + showOffset : -1;
}

// The casts leave a null pointer for a widget that is absent or is not a scroll bar, so the code
// that uses these four bars tests them first.
void WorldMap::FindMenuAndScrollBars()
{
    if (!g_uiSystem)
        return;
    menu = g_uiSystem->FindMenu("WorldMap");
    const auto bar = [](const char* name) { return dynamic_cast<UIScrollBar*>(g_uiSystem->FindWidget(name)); };
    levelScrollV = bar("WorldMap::VerticalScrollBarLevel");
    levelScrollH = bar("WorldMap::HorizontalScrollBarLevel");
    areaScrollV = bar("WorldMap::VerticalScrollBarArea");
    areaScrollH = bar("WorldMap::HorizontalScrollBarArea");
}

// Lower level numbers lie above. The offset stops where level 0 is shown: from level 3 with offset
// -3, a further step gives -4, level -1, and is set back to -3.
void WorldMap::ShowMapAbove()
{
    const int level = PlayerLevel();
    --showOffset;
    if (level + showOffset < 0)
        showOffset = -level;
}

void WorldMap::ShowMapBelow()
{
    const int level = PlayerLevel();
    ++showOffset;
    const int count = int(levelRecords.size());
    if (level + showOffset >= count)
    {
        // A step past the end lands on the last level that has a record, not on the last slot.
        // With 10 slots, the last record in slot 7 and the player on level 5, reaching level 10
        // sets the offset to 2. An empty list starts at -1, skips the loop and counts as level 0.
        int last = count - 1;
        while (last > 0 && !levelRecords[std::size_t(last)])
            --last;
        showOffset = std::max(last, 0) - level;
    }
}

void WorldMap::Zoom(float step)
{
    // The two views keep separate zooms, so changing one leaves the other as it was.
    float& zoom = IsGalaxyView() ? galaxyZoom : levelZoom;
    // Rounded to the step so that repeated steps land on the limits exactly.
    zoom = std::round((zoom + step) * 100.0f) / 100.0f;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
}

// Opens the map on the given level. Negative levels are ignored, which lets callers pass a quest's
// target level of -1 without a test of their own.
void WorldMap::GoToLevel(int level)
{
    if (level < 0)
        return;
    // A sub-level without a map record has no image to show, so its root level is shown instead.
    if (g_world && g_world->IsSubLevel(level) && !HasLevelRecord(level))
    {
        level = g_world->GetRootLevel(level);
        if (level < 0)
            return;
    }
    if (drawWorldMap.IsValid(false))
        drawWorldMap.SetString("1");
    const PlayerClient* player = LocalPlayer();
    // Stored relative to the player, as GetShownLevel expects: with the player on level 2, going
    // to level 7 gives offset 5. The recentre flag is acted on by the next level draw, which moves
    // the scroll bars.
    showOffset = level - (player ? player->position.cell : 0);
    recentre = true;
}

// The user variable holds a quest number. With absoluteIndex "0" that number is a slot in the
// player's own quest list; otherwise, including text that is no number, it is an index into the
// game's quests.
void WorldMap::GoToQuestLocation(const std::string& userVarName, const std::string& absoluteIndex)
{
    if (!g_userVarSystem || userVarName.empty() || !g_userVarSystem->Find(userVarName))
        return;
    const std::string text = g_userVarSystem->GetString(userVarName);
    if (text.empty())
        return;
    const int q = ParseNumber(text);
    QuestBase* quest = nullptr;
    if (ParseNumber(absoluteIndex) == 0)
    {
        PlayerClient* player = LocalPlayer();
        // The number comes from text, so it is checked here before it indexes the slot array. An
        // empty slot passes this test and is caught by the null check further down.
        if (!player || q < 0 || q >= PlayerClient::kQuestSlots)
            return;
        quest = player->quests[std::size_t(q)].get();
    }
    else if (g_gameClient)
        quest = g_gameClient->GetQuest(q);
    if (!quest)
        return;
    // A target level of -1 means not worked out yet, so it is filled in on first use. If it is
    // still -1 afterwards, GoToLevel does nothing.
    if (quest->targetLevel == -1)
        quest->UpdateTargetLevel();
    GoToLevel(quest->targetLevel);
}

void WorldMap::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    CommandSystem& c = *g_commandSystem;
    // None of these may run from a server's line: they only change what this player sees.
    const unsigned local = kCommandLocalOnly;
    // Wraps an action on the map as a command handler. The map is looked up when the command runs,
    // not when it is registered, so a command without a map does nothing. The parameter is a
    // function pointer, so the lambdas passed in must not capture.
    const auto map = [](void (*f)(WorldMap&))
    {
        return [f](const CommandArguments&)
        {
            if (g_worldMap)
                f(*g_worldMap);
        };
    };
    c.AddCommand(map([](WorldMap& m) { m.ClearShownLevel(); }), "", "clearMap", "", "Clears the current map", false,
                 local);
    c.AddCommand(map([](WorldMap& m) { m.ShowMapAbove(); }), "", "showMapAbove", "",
                 "Shows the map above the current show level", false, local);
    c.AddCommand(map([](WorldMap& m) { m.ShowMapBelow(); }), "", "showMapBelow", "",
                 "Shows the map below the current show level", false, local);
    c.AddCommand(map([](WorldMap& m) { m.ShowGalaxy(); }), "", "showGalaxyMap", "", "Shows the galaxy map", false,
                 local);
    c.AddCommand(map([](WorldMap& m) { m.galaxyShown = false; }), "", "hideGalaxyMap", "", "Hides the galaxy map",
                 false, local);
    // Zooming in lowers the zoom value, so kMinZoom is the closest view and kMaxZoom the widest.
    c.AddCommand(map([](WorldMap& m) { m.Zoom(-kZoomStep); }), "", "ZoomInMap", "", "Zooms the map in", false,
                 local);
    c.AddCommand(map([](WorldMap& m) { m.Zoom(kZoomStep); }), "", "ZoomOutMap", "", "Zooms the map out", false,
                 local);
    // Registered without the map wrapper because it needs its arguments. A missing name becomes an
    // empty string, which GoToQuestLocation rejects, and a missing second argument becomes "0",
    // the player's own quest slots.
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (g_worldMap)
                g_worldMap->GoToQuestLocation(a.size() > 0 ? a[0] : std::string(), a.size() > 1 ? a[1] : "0");
        },
        "sb", "goToMapLocationQuest", "userVarName absoluteIndex", "Go to map location from current quest", false,
        local);
    c.AddCommand(map([](WorldMap& m) { m.GoToLevel(0); }), "", "goToMapLocationMainTown", "",
                 "Go to main town map location", false, local);
    c.AddCommand(map(
                     [](WorldMap& m)
                     {
                         const PlayerClient* player = LocalPlayer();
                         if (player && g_gameClient)
                             if (const CovenantBase* covenant = g_gameClient->GetCovenant(player->covenantIndex))
                                 m.GoToLevel(covenant->home.cell);
                     }),
                 "", "goToMapLocationMyTown", "", "Go to my town map location", false, local);
    c.AddCommand(map([](WorldMap& m) { m.GoToEscortLocation(); }), "", "goToMapLocationEscort", "",
                 "Go to map location for current entity escort destination", false, local);
}

void WorldMap::ShowGalaxy()
{
    // Without a galaxy there is nothing to draw in its place: the map stays as it is.
    if (GalaxyWidth() <= 0.0f)
    {
        LogPrint("showGalaxyMap: the world has no galaxy\n");
        return;
    }
    galaxyShown = true;
}

// Finds the first escort quest whose index is in the quest list of the entity the player is
// interacting with, and shows its target level. The search stops at that quest, so later escort
// quests of the same entity are not considered.
void WorldMap::GoToEscortLocation()
{
    const EntityClient* e = g_client && g_client->interactionEntity ? g_client->interactionEntity() : nullptr;
    if (!e || !g_gameClient)
        return;
    for (int index = 0; index < g_gameClient->CountQuests(); ++index)
    {
        QuestClient* quest = g_gameClient->GetQuest(index);
        if (!quest || quest->questType != int(QuestType::Escort))
            continue;
        const std::vector<int>& quests = e->record.quests;
        if (std::find(quests.begin(), quests.end(), index) == quests.end())
            continue;
        if (quest->targetLevel == -1)
            quest->UpdateTargetLevel();
        GoToLevel(quest->targetLevel);
        return;
    }
}

// Returns true when the map has used the event, which while it is shown includes releases and
// clicks on nothing. Button 0 drags; the other buttons act on press, on the marker under the
// pointer, with a meaning that depends on the mode.
bool WorldMap::OnMouseButton(int button, bool down, int x, int y)
{
    if (!drawWorldMap.IsValid(false) || !IsShown())
        return false;
    if (button == 0)
    {
        if (down)
        {
            const float mx = float(x) * kDragScale, my = float(y) * kDragScale;
            // The first press starts the drag and installs the hook; further calls with the button
            // down count as moves. dragX and dragY hold the last position, so a move scrolls by
            // the step since then: from 40 to 35 scrolls by 5.
            if (dragging)
            {
                UIScrollBar* v = IsGalaxyView() ? areaScrollV : levelScrollV;
                UIScrollBar* h = IsGalaxyView() ? areaScrollH : levelScrollH;
                if (v)
                    v->ScrollByPixels(dragY - my, true);
                if (h)
                    h->ScrollByPixels(dragX - mx, true);
            }
            else
            {
                dragging = true;
                if (g_client)
                    g_client->m_mouseHook = MapMouseHook;
            }
            dragX = mx;
            dragY = my;
        }
        else if (dragging)
        {
            dragging = false;
            // Removes the hook only if it is still the map's own, so a hook that something else
            // has set since stays in place.
            if (g_client && g_client->m_mouseHook == MapMouseHook)
                g_client->m_mouseHook = nullptr;
        }
        return true;
    }
    if (!down)
        return true;
    // hovered is an index into markers, a list that is rebuilt on each level draw, so it is
    // checked against the present size before use.
    const MapMarker* marker = hovered >= 0 && hovered < int(markers.size()) ? &markers[std::size_t(hovered)] : nullptr;
    PlayerClient* player = LocalPlayer();
    // Must be tested before the galaxy view, because IsGalaxyView is also true in gate mode and
    // would otherwise take these clicks.
    if (IsGateMapMode())
    {
        if (!marker || marker->value == -1)
            return true;
        if (!g_gameClient || !g_gameClient->CanJumpTo(marker->value))
        {
            Notice("$$CantJumpToThatLocation$$");
            return true;
        }
        // The marker's kind picks the command: a jump gate of value 12 sends "gate 12". Other
        // kinds leave the format null, so nothing is sent and the map stays open.
        const char* format = marker->kind == MapMarkerKind::JumpGate           ? "gate %d"
                             : marker->kind == MapMarkerKind::CovenantLocation ? "gateToCovenant %d"
                             : marker->kind == MapMarkerKind::TownGate         ? "gateTown %d"
                                                                               : nullptr;
        if (format && g_client)
        {
            g_client->SendCommand(FormatString(format, marker->value));
            drawWorldMap.SetString("0");
        }
        return true;
    }
    if (IsGalaxyView())
    {
        if (marker && marker->kind == MapMarkerKind::JumpGate && marker->value != -1)
        {
            galaxyShown = false;
            showOffset = marker->value - PlayerLevel();
        }
        return true;
    }
    if (IsNpcLocationMode())
    {
        if (!marker)
            return true;
        // Moving an NPC takes two clicks: the first selects a covenant member, the second picks a
        // place. -1 means nobody is selected.
        if (selectedNpc == -1)
        {
            if (marker->kind == MapMarkerKind::CovenantMember)
                selectedNpc = marker->value;
            return true;
        }
        if (marker->kind == MapMarkerKind::PotentialNpcLocation)
        {
            if (g_client)
                g_client->SendCommand(FormatString("changeNpcLocation %d %d", selectedNpc, marker->value));
            // Cleared after the command text is built, since that text carries the selected
            // member's number.
            selectedNpc = -1;
        }
        else if (marker->kind == MapMarkerKind::CovenantMember && marker->value == selectedNpc)
        {
            // A second click on the selected member makes it the player's target and then opens
            // its equipment, in that order. The member stays selected.
            if (player)
            {
                player->SetSelectedTarget(g_gameClient ? g_gameClient->GetEntity(marker->value) : nullptr, true);
                if (g_uiSystem)
                    g_uiSystem->ExecuteCommand("npcEquipment");
            }
        }
        else if (marker->kind == MapMarkerKind::CovenantMember)
            selectedNpc = marker->value;
        return true;
    }
    if (!player)
        return true;
    if (!marker)
    {
        // Asks for a waypoint slot on the shown level. ScreenToWorld reads the same level, so the
        // level checked here is the one the new waypoint is placed on.
        if (player->FindSlotEntry(GetShownLevel()) == -1)
            Notice("$$MaxWayPoints$$");
        else
            player->AddWaypoint(ScreenToWorld(float(x), float(y)), "", -1);
        return true;
    }
    const int kind = marker->kind;
    // Stairs and gates lead the map to their destination level. One whose value is -1 has no
    // destination, and clicking it does nothing.
    if (marker->value != -1 && (kind == MapMarkerKind::StairsUp || kind == MapMarkerKind::StairsDown ||
                                kind == MapMarkerKind::LevelGate || kind == MapMarkerKind::OtherGate))
    {
        recentre = true;
        showOffset = marker->value - PlayerLevel();
    }
    else if (kind == MapMarkerKind::WayPoint)
        player->RemoveWaypointAt(marker->position);
    return true;
}

// Types into the name of the waypoint under the pointer. Key releases are taken while the map is
// shown; a press that edits nothing returns false.
bool WorldMap::OnKey(int key, bool down)
{
    if (!IsShown())
        return false;
    if (!down)
        return true;
    PlayerClient* player = LocalPlayer();
    const MapMarker* marker = hovered >= 0 && hovered < int(markers.size()) ? &markers[std::size_t(hovered)] : nullptr;
    if (!player || !marker || marker->kind != MapMarkerKind::WayPoint)
        return false;
    std::string name = player->GetSlotEntryName(marker->value);
    if (key == kKeyBackspace)
    {
        // pop_back on an empty string is undefined, so an empty name leaves the key unused.
        if (name.empty())
            return false;
        name.pop_back();
    }
    else
    {
        // Without an input system the character is 0, which the test below rejects together with
        // the control characters under 32.
        const char16_t c = g_inputSystem ? g_inputSystem->KeyToChar(key) : 0;
        // Names are 8-bit text; a character outside it is not typed.
        if (c < 32 || c > 255)
            return false;
        name.push_back(char(c));
    }
    player->SetWaypointName(marker->value, name);
    return true;
}

WorldPos2 WorldMap::ScreenToWorld(float x, float y) const
{
    // The inverse of the drawing's own mapping: a level's local space reaches the screen through
    // the camera by an affine map, which three projected points of the shown level give.
    const int level = GetShownLevel();
    // Also the answer when there is no client or the mapping can't be inverted: the local origin
    // of the shown level.
    WorldPos2 result(level, 0.0f, 0.0f);
    if (!g_client)
        return result;
    const auto screen = [this, level](const Vec2& local) { return LevelToMap(level, local, false, true); };
    // An unknown size counts as 1, as in LevelToMap, so that the two axes below do not collapse to
    // zero length.
    const float w = levelWidth > 0.0f ? levelWidth : 1.0f, h = levelHeight > 0.0f ? levelHeight : 1.0f;
    const Vec2 s0 = screen(Vec2()), sx = screen(Vec2(w, 0.0f)), sy = screen(Vec2(0.0f, h));
    const Vec2 ax(sx.x - s0.x, sx.y - s0.y), ay(sy.x - s0.x, sy.y - s0.y);
    // Zero when the two projected sides are parallel or have no length; dividing by it would give
    // no usable position.
    const float det = ax.x * ay.y - ax.y * ay.x;
    if (std::fabs(det) < 1e-6f)
        return result;
    // Cramer's rule for the click as a mix of the two sides. With s0 (100, 50), ax (200, 0), ay
    // (0, 100) and a click at (150, 100), det is 20000, dx and dy are 50, and so u = 0.25 and v =
    // 0.5. On a level 40 wide, x becomes 10.
    const float dx = x - s0.x, dy = y - s0.y;
    // Fractions of the level along its two sides.
    const float u = (dx * ay.y - dy * ay.x) / det, v = (ax.x * dy - ax.y * dx) / det;
    result.x = u * w;
    result.y = v * h;
    return result;
}
