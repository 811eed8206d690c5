// The cursor's kind and drawing, the carried item, the highlight text and the two help bars.
#include "ui/UISystem.h"
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "core/InputSystem.h"
#include "core/ScratchVector.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/MiniMap.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIHelp.h"

namespace
{
constexpr int kCursorNormal = 1;
constexpr int kCursorAttack = 2;
constexpr int kCursorLoot = 3;
constexpr int kCursorUse = 4;
constexpr int kCursorGrabbed = 5;
constexpr int kCursorTalk = 6;
// Taken from GraphicsSystem rather than numbered here, because the kind read back from CursorKind
// is compared with it.
constexpr int kCursorBusy = GraphicsSystem::kBusyCursor;
constexpr int kCursorCarrying = 8;
constexpr int kCursorRepair = 9;
constexpr int kCursorSalvage = 10;
constexpr int kCursorCraft = 11;
constexpr int kCursorThrow = 12;
constexpr int kCursorFill = 13;
constexpr int kCursorPayCrew = 14;
constexpr int kCursorGambling = 15;
constexpr float kCursorImageSize = 32.0f; // the sprite cursor's box in interface units
// Half of the 32-unit box, so the talk image is centred on the mouse: at (100, 100) it covers (84,
// 84) to (116, 116). The other kinds have their top left corner at the mouse.
constexpr float kTalkCursorOffset = -16.0f;

bool VarSet(const char* name)
{
    // Find comes first, so a variable that was not registered reads as false without GetBool being
    // asked for it.
    return g_userVarSystem && g_userVarSystem->Find(name) && g_userVarSystem->GetBool(name);
}

Vec2 MousePosition()
{
    return g_inputSystem ? Vec2(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY())) : Vec2();
}

// The cursor kind of an entity's interaction kind.
int CursorOfInteraction(int kind)
{
    switch (kind)
    {
    case 2:
        return kCursorAttack;
    case 5: case 7: case 8: case 9: case 23: case 25: case 26: case 27: case 28: case 29: case 30: case 31:
        return kCursorTalk;
    case 10: case 11: case 24:
        return kCursorLoot;
    case 12: case 13: case 14: case 15: case 17: case 19: case 20: case 21: case 22:
        return kCursorUse;
    // Kinds outside the lists, such as 0, 6 or 16, show the plain cursor.
    default:
        return kCursorNormal;
    }
}

bool HardwareCursorOn(const UserVarRef& var)
{
    return var.IsValid() && var.GetInt() != 0;
}
} // namespace

int UISystem::GetCursorKind()
{
    // The order of the tests is the priority: a held widget, the open world map, the item modes,
    // the interface under the mouse, and last the entity in the world.
    const UIGameView& view = GetUIGameView();
    int interaction = view.GetInteractionKindUnderMouse();
    if (heldWidget)
        return kCursorCarrying;
    if (VarSet("drawWorldMap"))
        return view.IsWorldMapDragged() ? kCursorGrabbed : kCursorNormal;
    UIItemModes modes = view.GetItemModes();
    // The first flag that is on wins, so the row order decides when several are set. The other
    // services share the repair cursor.
    const std::pair<bool, int> byMode[] = {
        {modes.repair, kCursorRepair},        {modes.salvage, kCursorSalvage},
        {modes.craft, kCursorCraft},          {modes.gambling, kCursorGambling},
        {modes.payCrew, kCursorPayCrew},      {modes.otherService, kCursorRepair},
        {modes.throwTargeting, kCursorThrow}, {modes.fillTargeting, kCursorFill},
    };
    for (const auto& [on, kind] : byMode)
        if (on)
            return kind;
    // An entity behind a widget or a full-screen menu must not change the cursor, so its
    // interaction kind is dropped here.
    if (GetWidgetUnderMouse(false) || IsFullScreenMenuVisible())
        return kCursorNormal;
    return CursorOfInteraction(interaction);
}

void UISystem::UpdateCursor()
{
    if (!g_graphicsSystem || !g_client || !g_client->m_initialized)
        return;
    int kind = GetCursorKind();
    if (kind == kCursorBusy)
    {
        SetBusyCursor();
        return;
    }
    // A busy cursor stays until its counter has passed MinBusyFrames. This method only reads the
    // counter; DrawOverlay advances it, so calling this more often does not shorten the wait.
    if (g_graphicsSystem->CursorKind() == kCursorBusy &&
        g_graphicsSystem->cursorAnimationCounter <= MinBusyFrames)
        return;
    g_graphicsSystem->SetCursor(kind);
}

void UISystem::SetBusyCursor()
{
    if (!g_graphicsSystem)
        return;
    // Restarting the count gives each new busy spell its full minimum number of drawn frames, even
    // when the cursor was busy already.
    g_graphicsSystem->cursorAnimationCounter = 0;
    g_graphicsSystem->SetCursor(kCursorBusy);
}

Vec2 UISystem::CursorImageCorner(int kind, Vec2 mouse)
{
    return kind == kCursorTalk ? mouse + Vec2(kTalkCursorOffset, kTalkCursorOffset) : mouse;
}

void UISystem::DrawOverlay()
{
    if (!g_graphicsSystem)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    Vec2 mouse = MousePosition();
    if (heldWidget)
    {
        UIWidget& held = *heldWidget;
        // The held widget is drawn by its own Draw, so its placement fields are borrowed for one
        // call and put back afterwards. A field changed here also needs its restore below.
        Vec2 keptPosition = held.position;
        Vec2 keptOffset = held.offset;
        UIMenu* keptMenu = held.menu;
        bool keptPartial = held.partiallyIgnoreWidescreenCenter;
        // Centres the widget on the mouse: a 40 by 40 widget with the mouse at (200, 100) is
        // placed at (180, 80).
        held.position = mouse - held.GetSize() * 0.5f;
        held.offset = Vec2();
        // Without a menu, GetScreenPosition adds no menu position, so the coordinates set above
        // are already screen coordinates.
        held.menu = nullptr;
        held.drawnAtCursor = true;
        held.partiallyIgnoreWidescreenCenter = false;
        held.Draw();
        // Drawing may have dropped the hold (the item went): the widget itself still exists.
        held.position = keptPosition;
        held.menu = keptMenu;
        held.offset = keptOffset;
        held.partiallyIgnoreWidescreenCenter = keptPartial;
        held.drawnAtCursor = false;
        // Carrying an item does not cut a busy cursor short: frames are counted here as in the
        // branch without a held widget.
        if (graphics.CursorKind() == kCursorBusy)
        {
            graphics.cursorAnimationCounter += 1;
            if (graphics.cursorAnimationCounter <= MinBusyFrames)
                return;
        }
        graphics.SetCursor(kCursorCarrying);
        return;
    }
    int kind = GetCursorKind();
    if (kind == kCursorBusy)
    {
        graphics.cursorAnimationCounter = 0;
        graphics.SetCursor(kCursorBusy);
    }
    else if (graphics.CursorKind() == kCursorBusy)
    {
        // One step per drawn frame. From 0, the wanted kind comes back on draw number
        // MinBusyFrames + 1.
        graphics.cursorAnimationCounter += 1;
        if (graphics.cursorAnimationCounter > MinBusyFrames)
            graphics.SetCursor(kind);
    }
    else
        graphics.SetCursor(kind);
    // The sprite below is the fallback for when the hardware cursor is off or the graphics system
    // has none of this kind; drawing both would show two cursors.
    if (HardwareCursorOn(ui_hardwareCursor) && graphics.HasCursor(kind))
        return;
    ResourceHandle image;
    graphics.GetCursorTexture(image, kind);
    if (!image.IsValid())
        return;
    Vec2 corner = CursorImageCorner(kind, mouse);
    TextureRectParams params;
    params.graphics = &graphics;
    params.shader = &image;
    params.x0 = corner.x;
    params.y0 = corner.y;
    params.x1 = corner.x + kCursorImageSize;
    params.y1 = corner.y + kCursorImageSize;
    params.alpha = 1.0f;
    graphics.DrawTextureRect(params, UIColor(0));
}

bool UISystem::GetHighlightText(std::string& text, std::string& extra, Vec2& zonePosition, Vec2& zoneSize,
                                float& backgroundAlpha, float& maxWidth)
{
    // The sources are asked in a fixed order: world map, menus, minimap, entity. Not every path
    // writes backgroundAlpha and maxWidth, so the caller has to give them defaults first.
    text.clear();
    extra.clear();
    // The world map answers for itself while it is open, unless a help menu covers it.
    if (VarSet("drawWorldMap") && !IsMenuVisible("HelpWorldMap") && !IsMenuVisible("HelpSystem"))
    {
        if (!g_worldMap || g_worldMap->tooltip.empty())
            return false;
        text = g_worldMap->tooltip;
        zonePosition = Vec2(g_worldMap->hoverX, g_worldMap->hoverY);
        zoneSize = Vec2(g_worldMap->hoverSizeX, g_worldMap->hoverSizeY);
        backgroundAlpha = 1.0f;
        return true;
    }
    // The minimap's hovered marker, before a hover target silences the world.
    const auto minimapTip = [&] {
        // A negative hovered index means that no marker is under the mouse.
        if (!g_miniMap || g_miniMap->hovered < 0 || g_miniMap->tooltip.empty())
            return false;
        text = g_miniMap->tooltip;
        extra.clear();
        zonePosition = Vec2(g_miniMap->tooltipX, g_miniMap->tooltipY);
        zoneSize = Vec2(g_miniMap->tooltipW, g_miniMap->tooltipH);
        backgroundAlpha = 1.0f;
        return true;
    };
    Vec2 mouse = MousePosition();
    RefreshVisibleMenus(false, scratchVisible);
    ScratchVector<UIMenu*> asking(scratchVisible);
    // HasMenu is tested before the call, so a menu that left the system while an earlier one was
    // answering is not touched.
    for (UIMenu* menu : asking)
        if (HasMenu(menu) && menu->GetHighlightInfo(int(mouse.x), int(mouse.y), text, extra, zonePosition,
                                                     zoneSize, backgroundAlpha, maxWidth))
        {
            // A widget with nothing to say (one that only takes the mouse) lies over the map: the
            // hovered marker keeps its tip.
            if (text.empty() && extra.empty())
                minimapTip();
            return true;
        }
    if (minimapTip())
        return true;
    // A widget that gave no text still covers the world, so the entity behind it gets no tooltip.
    // The texts are cleared because a menu may have written to them before declining.
    if (GetWidgetUnderMouse(true))
    {
        text.clear();
        extra.clear();
        return false;
    }
    // Filled as x, y, width and height, in that order.
    float zone[4] = {};
    if (GetUIGameView().GetEntityTooltip(text, zone))
    {
        zonePosition = Vec2(zone[0], zone[1]);
        zoneSize = Vec2(zone[2], zone[3]);
        return true;
    }
    return false;
}

void UISystem::GetHighlightTextures(ResourceHandle& first, ResourceHandle& second)
{
    // Released before any early return, so the caller does not keep images from an earlier hover.
    first.Release();
    second.Release();
    if (VarSet("drawWorldMap") && !IsMenuVisible("HelpWorldMap") && !IsMenuVisible("HelpSystem"))
        return;
    Vec2 mouse = MousePosition();
    RefreshVisibleMenus(false, scratchVisible);
    ScratchVector<UIMenu*> asking(scratchVisible);
    for (UIMenu* menu : asking)
    {
        // The menu hands back untyped pointers that are cast to ResourceHandle below, so
        // GetCompareItems must supply pointers to exactly that type, or null.
        void* a = nullptr;
        void* b = nullptr;
        if (!HasMenu(menu) || !menu->GetCompareItems(int(mouse.x), int(mouse.y), a, b))
            continue;
        if (a)
            first = *static_cast<ResourceHandle*>(a);
        if (b)
            second = *static_cast<ResourceHandle*>(b);
        // The first menu that answers ends the search, even if it filled only one of the two
        // pointers.
        return;
    }
}

namespace
{
// A help bar is drawn every frame without staying visible: shown, updated, drawn, hidden again. Its
// command lists may reload the menus, so the menu is looked up again after each of them.
void DrawHelpMenu(const UISystem& ui, UIMenu* const& slot, float seconds)
{
    // The slot is a reference to the system's own pointer, so comparing it with this copy shows
    // whether a callback replaced or cleared the menu.
    UIMenu* menu = slot;
    if (!menu)
        return;
    if (!menu->shown)
    {
        menu->OnShow();
        if (slot != menu)
            return;
        menu->shown = true;
    }
    menu->Update(seconds);
    if (slot != menu)
        return;
    menu->Draw();
    if (slot == menu && menu->shown)
    {
        menu->OnHide();
        // OnHide can take the menu away too, so the flag is written only while the system still
        // has it.
        if (ui.HasMenu(menu))
            menu->shown = false;
    }
}
} // namespace

void UISystem::DrawHelpBottom(float seconds)
{
    DrawHelpMenu(*this, helpBottomMenu, seconds);
}

void UISystem::DrawHelpTop(float seconds)
{
    DrawHelpMenu(*this, helpTopMenu, seconds);
}

namespace
{
// The help window of the help strips, which keeps the show-items toggle; null when none has one.
UIHelp* FindHelpWindow(UIMenu* top, UIMenu* bottom)
{
    // The top strip is searched before the bottom one and the first UIHelp found is used, so
    // reading and toggling reach the same window.
    for (UIMenu* menu : {top, bottom})
        if (menu)
            for (UIWidget* widget : menu->widgets)
                if (auto* help = dynamic_cast<UIHelp*>(widget))
                    return help;
    return nullptr;
}
} // namespace

bool UISystem::AreItemsShown() const
{
    UIHelp* help = FindHelpWindow(helpTopMenu, helpBottomMenu);
    // Asks the window for its resulting state, not for the raw toggle that ToggleShowItems flips.
    // Without a help window the answer is false.
    return help && help->ShowsItemLabels();
}

void UISystem::ToggleShowItems()
{
    if (UIHelp* help = FindHelpWindow(helpTopMenu, helpBottomMenu))
        help->showItemsToggled = !help->showItemsToggled;
}

UIWidget* UISystem::FindEquipmentSlotWidget(int location) const
{
    // Searches every menu, hidden ones included, and returns the first widget that matches.
    for (UIMenu* menu : menus)
        for (UIWidget* widget : menu->widgets)
            if (widget->IsAtLocation(1, location))
                return widget;
    return nullptr;
}
