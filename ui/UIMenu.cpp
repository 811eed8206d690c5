/*
 * Keeps a menu's widgets in one list sorted by drawOrder, beside a name index and an ownership set
 * that must change together with it. ReadFile fills the list from a token stream, and
 * CopyWidgetsFrom fills it from another menu. Drawing walks the list from front to back, while
 * input and hover lookups walk it from back to front, so the widget drawn last is asked first.
 * Showing and hiding run the menu's command lists around notices to the widgets. Commands climb to
 * the topmost parent, while drawing, updates and mouse buttons go down into the selected sub-menu.
 */
#include "ui/UIMenu.h"

#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <iterator>

namespace
{
// Finds menus the UI system already knows, so a menu named in a file has to be loaded before the
// one that refers to it. An unknown name gives null, which AddSubMenu ignores and the "parent" key
// stores as no parent.
UIMenu* FindLoadedMenu(const std::string& menuName)
{
    return g_uiSystem ? g_uiSystem->FindMenu(menuName) : nullptr;
}

void Recompute()
{
    if (g_uiSystem)
        g_uiSystem->RecomputeWidgetUnderMouse();
}

using MenuKeyReader = void (*)(UIMenu& m, Tokenizer& t);
// One row of the key table. The readers are lambdas without captures, so they convert to plain
// function pointers and get the menu as an argument.
struct MenuKey
{
    const char* key;
    // Must consume exactly the value tokens that follow its key, since ReadFile takes the next
    // token as a new key or widget type. Flags such as "inGameOnly" consume none.
    MenuKeyReader read;
};

// The keys of every menu, in matching order.
// clang-format off
const MenuKey kMenuKeys[] = {
    {"name", [](UIMenu& m, Tokenizer& t) { m.name = t.ReadString(false); }},
    {"position", [](UIMenu& m, Tokenizer& t) { t.ReadVec2(m.position.x, m.position.y); }},
    {"size", [](UIMenu& m, Tokenizer& t) { t.ReadVec2(m.size.x, m.size.y); }},
    {"alwaysOnTop", [](UIMenu& m, Tokenizer& t) { m.alwaysOnTop = t.ReadBoolValue(); }},
    {"alwaysOnBottom", [](UIMenu& m, Tokenizer& t) { m.alwaysOnBottom = t.ReadBoolValue(); }},
    {"visible", [](UIMenu& m, Tokenizer& t) { m.SetVisible(t.ReadBoolValue(), false); }},
    {"addShowCommand", [](UIMenu& m, Tokenizer& t) { m.showCommands.push_back(t.ReadString(false)); }},
    {"addShowStartCommand", [](UIMenu& m, Tokenizer& t) { m.showCommands.push_back(t.ReadString(false)); }},
    {"addShowEndCommand", [](UIMenu& m, Tokenizer& t) { m.showEndCommands.push_back(t.ReadString(false)); }},
    {"addHideCommand", [](UIMenu& m, Tokenizer& t) { m.hideCommands.push_back(t.ReadString(false)); }},
    {"addPlayerChangedCommand", [](UIMenu& m, Tokenizer& t) { m.playerChangedCommands.push_back(t.ReadString(false)); }},
    {"addSubMenu", [](UIMenu& m, Tokenizer& t) { m.AddSubMenu(FindLoadedMenu(t.ReadString(false))); }},
    {"fullScreen", [](UIMenu& m, Tokenizer& t) { m.fullScreen = t.ReadBoolValue(); }},
    {"subMenu", [](UIMenu& m, Tokenizer& t) { m.subMenu = t.ReadBoolValue(); }},
    {"allowedToReload", [](UIMenu& m, Tokenizer& t) { m.allowedToReload = t.ReadBoolValue(); }},
    {"externalName", [](UIMenu& m, Tokenizer& t) { m.externalName = t.ReadString(false); }},
    {"inGameOnly", [](UIMenu& m, Tokenizer&) { m.inGameOnly = true; }},
    {"parent", [](UIMenu& m, Tokenizer& t) { m.parent = FindLoadedMenu(t.ReadString(false)); }},
    {"alwaysHandleInput", [](UIMenu& m, Tokenizer& t) { m.alwaysHandleInput = t.ReadBoolValue(); }},
    {"pausesGame", [](UIMenu& m, Tokenizer& t) { m.pausesGame = t.ReadBoolValue(); }},
    {"hideWhenPaused", [](UIMenu& m, Tokenizer& t) { m.hideWhenPaused = t.ReadBoolValue(); }},
    {"MenuType", [](UIMenu&, Tokenizer& t) { t.ReadString(false); }},
    {"Music", [](UIMenu& m, Tokenizer& t) { m.music = t.ReadString(false); }},
    {"loopSound", [](UIMenu& m, Tokenizer& t) {
         // Read before the checks, so the tokenizer moves past the value even when no sound can be
         // requested. An empty name leaves the menu without a loop sound.
         std::string sound = t.ReadString(false);
         m.loopSound.Release();
         if (g_resourceManager && !sound.empty())
             g_resourceManager->Request(sound, m.loopSound);
     }},
    {"mergeWith", [](UIMenu& m, Tokenizer& t) { m.mergeWith = t.ReadString(false); }},
    {"StopsLoadingScreen", [](UIMenu& m, Tokenizer&) { m.stopsLoadingScreen = true; }},
    {"CanPullToFront", [](UIMenu& m, Tokenizer&) { m.canPullToFront = true; }},
};
// clang-format on
static_assert(std::size(kMenuKeys) == 27, "the menu keys");
} // namespace

// Deletes the widgets alone; sub-menus and the parent are plain links and are left as they are.
UIMenu::~UIMenu()
{
    DeleteWidgets();
}

// Empties the tabs, the list, the index and the ownership set before the first delete, so a widget
// destructor that reaches back into the menu meets an empty one, not pointers to widgets already
// gone.
void UIMenu::DeleteWidgets()
{
    subMenuTabs.clear();
    std::vector<UIWidget*> doomed;
    doomed.swap(widgets);
    m_widgetsByName.clear();
    m_owned.clear();
    for (UIWidget* widget : doomed)
        delete widget;
}

// --- reading ---

int UIMenu::LineOfOffset(const Tokenizer& tokenizer, int offset)
{
    const int step = tokenizer.wide ? 2 : 1;
    int line = 1;
    for (int k = 0; k + step <= offset && k + step <= tokenizer.size; k += step)
        if (tokenizer.CharAt(tokenizer.start + k) == '\n')
            ++line;
    return line;
}

// Takes each token as a widget type first and as a menu key otherwise. False means the widget
// limit was reached; the widgets read up to then stay in the menu.
bool UIMenu::ReadFile(Tokenizer& tokenizer, const std::string& path, std::vector<int>* widgetStarts)
{
    // Widgets read one after another join the list together, in one pass: added one at a time, each
    // would be a walk and a shift of the whole list. The name index knows them at once, so a widget's
    // keys (a parent named by "Menu::Widget") find those before it.
    std::vector<UIWidget*> batch;
    std::string token;
    bool complete = true;
    while (tokenizer.ReadToken(token, true))
    {
        UIWidget* widget = UISystem::CreateWidget(token);
        if (!widget)
        {
            MergeIntoList(batch); // a menu key may show the menu and walk its widgets
            ParseParameter(token, tokenizer);
            continue;
        }
        // The batch counts too, because its widgets are not in the list until the next merge.
        if (widgets.size() + batch.size() >= kMaxWidgets)
        {
            // Can be deleted directly: it has not been indexed or put in the batch yet, so nothing
            // in the menu points to it.
            delete widget;
            PrintError(FormatString("%s line %d: more than %d widgets in menu %s; the file is refused\n",
                                    path.c_str(), LineOfOffset(tokenizer, tokenizer.Offset()), int(kMaxWidgets),
                                    name.c_str()));
            complete = false;
            break;
        }
        // The offset just behind the type token, before the opening brace. Entries follow file
        // order, which can differ from the sorted list.
        if (widgetStarts)
            widgetStarts->push_back(tokenizer.Offset());
        std::string key;
        tokenizer.ReadToken(key, true); // the opening brace, whatever it is
        // ReadParameter returns true to end the widget's block. Running out of tokens ends it as
        // well, and the widget is kept.
        while (tokenizer.ReadToken(key, true))
            if (widget->ReadParameter(key, tokenizer))
                break;
        // Must follow the key loop, since the index depends on the final internalName and
        // drawOrder.
        IndexWidget(widget);
        batch.push_back(widget);
        widget->menu = this;
        widget->Setup();
    }
    // Also needed after a refusal: the batched widgets are already in the name index and must
    // reach the list and the ownership set to be deleted with the menu.
    MergeIntoList(batch);
    CollectSubMenuTabs();
    return complete;
}

// The first row that matches without regard to case wins. An unknown key is logged and consumes
// nothing more, so a value behind it is tried next as a widget type or key.
void UIMenu::ParseParameter(const std::string& key, Tokenizer& tokenizer)
{
    for (const MenuKey& entry : kMenuKeys)
        if (CompareNoCase(key, entry.key) == 0)
        {
            entry.read(*this, tokenizer);
            return;
        }
    LogDeveloper(FormatString("Unknown menu parm %s\n", key.c_str()));
}

// --- visibility ---

bool UIMenu::IsVisible() const
{
    // The three tests here can veto visibility; after them, being shown directly or lying on the
    // menu stack is enough. A sub-menu asks its parent, which asks its own in turn, but whether it
    // is the selected one is not tested: Draw and Update see to that by visiting the selected
    // child alone.
    if (inGameOnly && !UISystem::IsGameRunning())
        return false;
    if (hideWhenPaused && g_client && g_client->IsPaused())
        return false;
    if (subMenu && parent && !parent->IsVisible())
        return false;
    return shown || onStack;
}

// Does nothing outside a running game or when the variable does not exist; it does not create it.
void UIMenu::SetPausedAuto(bool paused) const
{
    if (!UISystem::IsGameRunning() || !g_userVarSystem)
        return;
    UserVarRef pausedAuto(g_userVarSystem->Find("pausedAuto"));
    if (pausedAuto.IsValid())
        pausedAuto.SetString(paused ? "1" : "0");
}

void UIMenu::OnShow()
{
    // Taken before shownOnce is set, and that is set before the commands run, so a command that
    // leads back here no longer counts as the first time.
    bool firstTime = !shownOnce;
    shownOnce = true;
    RunCommands(showCommands);
    OnShown(firstTime);
    // A command may delete widgets of this menu: walk a copy and skip the ones that went.
    ScratchVector<UIWidget*> current(widgets);
    for (UIWidget* widget : current)
        if (OwnsWidget(widget))
            widget->OnMenuShown(firstTime);
    // Runs after the widgets have been told, so these commands find them already prepared, unlike
    // showCommands.
    RunCommands(showEndCommands);
    if (loopSound.IsValid() && g_soundSystem && g_soundSystem->IsRunning())
        g_soundSystem->PlaySound(loopSound, -1, -1, true, WorldPos3());
    if (pausesGame)
        SetPausedAuto(true);
}

// The hide commands run first, while the widgets have not yet been told and the loop sound still
// plays.
void UIMenu::OnHide()
{
    RunCommands(hideCommands);
    OnHidden();
    ScratchVector<UIWidget*> current(widgets);
    for (UIWidget* widget : current)
        if (OwnsWidget(widget))
            widget->OnHide();
    if (pausesGame)
        SetPausedAuto(false);
    if (loopSound.IsValid() && g_soundSystem)
        g_soundSystem->StopAllOfResource(loopSound);
}

// Asking for the present state does nothing, so the show and hide commands run on a change, not on
// each call. The quiet flag skips just the search for the widget under the mouse; commands and
// widget notices still happen.
void UIMenu::SetVisible(bool visible, bool quiet)
{
    if (shown == visible)
        return;
    if (visible)
        OnShow();
    else
        OnHide();
    // Set after OnShow or OnHide returns, so what they run still reads the previous state from
    // this flag.
    shown = visible;
    if (!quiet)
        Recompute();
}

void UIMenu::Hide()
{
    // A menu on the stack is taken off through the UI system, which keeps that stack; returning
    // here leaves the shown flag alone.
    if (onStack && g_uiSystem)
    {
        g_uiSystem->PopMenu(this, false);
        return;
    }
    if (shown)
    {
        OnHide();
        shown = false;
        Recompute();
    }
}

// --- widgets and sub-menus ---

void UIMenu::AddWidget(UIWidget* widget)
{
    if (!widget)
        return;
    IndexWidget(widget);
    // The new widget goes ahead of those with the same drawOrder. Adding a 5 to 1, 5, 5, 9 puts it
    // at position 1, so the older fives are drawn over it and get input before it.
    auto at = std::find_if(widgets.begin(), widgets.end(),
                           [widget](const UIWidget* w) { return w->drawOrder >= widget->drawOrder; });
    widgets.insert(at, widget);
    m_owned.insert(widget);
}

// Indexing in the given order, then merging, gives the same result as calling AddWidget for each
// in turn. The batch comes back empty, its widgets now belonging to the menu.
void UIMenu::AddWidgets(std::vector<UIWidget*>& batch)
{
    std::erase(batch, nullptr);
    for (UIWidget* widget : batch)
        IndexWidget(widget);
    MergeIntoList(batch);
}

// Expects widgets that are not null and are already in the name index; it updates the list and the
// ownership set and empties the batch, so ReadFile can go on filling the same vector.
void UIMenu::MergeIntoList(std::vector<UIWidget*>& batch)
{
    if (batch.empty())
        return;
    // One at a time, each goes before the first widget whose drawOrder is not smaller: the list stays
    // in drawOrder, a later widget ahead of earlier ones of the same drawOrder. So the batch, latest
    // first and sorted keeping that order, goes ahead of the list's widgets of equal drawOrder.
    auto byOrder = [](const UIWidget* a, const UIWidget* b) { return a->drawOrder < b->drawOrder; };
    // With batch A(2), B(1), C(2) and list X(1), Y(2), reversing gives C, B, A, sorting gives B,
    // C, A, and merging gives B, X, C, A, Y, just as single inserts would.
    std::reverse(batch.begin(), batch.end());
    std::stable_sort(batch.begin(), batch.end(), byOrder);
    std::vector<UIWidget*> merged;
    merged.reserve(widgets.size() + batch.size());
    // On equal keys std::merge takes from its first range, so the batch has to be passed first.
    std::merge(batch.begin(), batch.end(), widgets.begin(), widgets.end(), std::back_inserter(merged), byOrder);
    widgets.swap(merged);
    m_owned.insert(batch.begin(), batch.end());
    batch.clear();
}

// Where widgets share a name, the index holds the one nearest the front of the list: the lowest
// drawOrder and, among equals, the latest added. After "ok" at 5 and another at 5 it holds the
// second; a third at 7 changes nothing.
void UIMenu::IndexWidget(UIWidget* widget)
{
    auto [entry, added] = m_widgetsByName.try_emplace(widget->internalName, widget);
    if (!added && entry->second->drawOrder >= widget->drawOrder)
        entry->second = widget;
}

void UIMenu::UnindexWidget(const UIWidget* widget)
{
    auto entry = m_widgetsByName.find(widget->internalName);
    if (entry == m_widgetsByName.end() || entry->second != widget)
        return;
    // Walking from the front picks the next widget of that name in list order, which keeps the
    // rule IndexWidget follows.
    for (UIWidget* other : widgets)
        if (other != widget && other->internalName == widget->internalName)
        {
            entry->second = other;
            return;
        }
    m_widgetsByName.erase(entry);
}

// Takes the widget out without deleting it, so the caller owns it from then on. False means it was
// not in this menu, and nothing changed.
bool UIMenu::DetachWidget(UIWidget* widget)
{
    auto at = std::find(widgets.begin(), widgets.end(), widget);
    if (at == widgets.end())
        return false;
    widgets.erase(at);
    m_owned.erase(widget);
    UnindexWidget(widget);
    return true;
}

void UIMenu::AddSubMenu(UIMenu* child)
{
    if (!child)
        return;
    subMenus.push_back(child);
    // Set before the child is shown, because its show commands are handed to the parent chain.
    child->parent = this;
    if (!child->shown)
    {
        child->OnShow();
        child->shown = true;
        Recompute();
    }
}

// An index out of range keeps the current choice. Tabs and sub-menus pair up by position: with
// three tabs, index 1 marks the second and clears the other two.
void UIMenu::SelectSubMenu(int index)
{
    if (index < 0 || index >= int(subMenus.size()))
        return;
    selectedSubMenu = index;
    for (size_t i = 0; i < subMenuTabs.size(); ++i)
        subMenuTabs[i]->selected = int(i) == index;
}

// Null for an index out of range, which lets callers pass selectedSubMenu without first checking
// that there are sub-menus.
UIMenu* UIMenu::GetSubMenu(int index) const
{
    return index >= 0 && index < int(subMenus.size()) ? subMenus[size_t(index)] : nullptr;
}

int UIMenu::IndexOfSubMenu(const UIMenu* child) const
{
    auto at = std::find(subMenus.begin(), subMenus.end(), child);
    return at == subMenus.end() ? -1 : int(at - subMenus.begin());
}

void UIMenu::CollectSubMenuTabs()
{
    // Rebuilt rather than appended, so a file read into a menu a second time (a merge) lists each tab once.
    subMenuTabs.clear();
    for (UIWidget* widget : widgets)
        if (widget->subMenuTab)
        {
            subMenuTabs.push_back(widget);
            // Repeated after each tab so that the later ones get their selected flag cleared. As a
            // result, reading a file into a menu with tabs goes back to the first sub-menu, if
            // there is one.
            SelectSubMenu(0);
        }
}

UIWidget* UIMenu::FindWidget(const std::string& internalName) const
{
    auto entry = m_widgetsByName.find(internalName);
    return entry == m_widgetsByName.end() ? nullptr : entry->second;
}

void UIMenu::UnselectAll()
{
    for (UIWidget* widget : widgets)
        widget->selected = false;
}

void UIMenu::RefreshWidgets()
{
    // The chain of selected sub-menus; a cycle of sub-menus ends the walk.
    std::vector<const UIMenu*> seen;
    // If A selects B and B selects A, the walk refreshes both and stops on meeting A again.
    for (UIMenu* m = this; m && std::find(seen.begin(), seen.end(), m) == seen.end();
         m = m->GetSubMenu(m->selectedSubMenu))
    {
        seen.push_back(m);
        for (UIWidget* widget : m->widgets)
            widget->Refresh();
    }
}

void UIMenu::NotifyWidgets(void* value)
{
    // Walks the list itself, not a copy, so a widget's Notify must not add or remove widgets of
    // this menu.
    for (UIWidget* widget : widgets)
        widget->Notify(value);
}

void UIMenu::OnPlayerChanged(bool quiet)
{
    // Run before the walk starts, so commands that change the widget list do not disturb it. A
    // quiet change skips them but still reaches the widgets.
    if (!quiet)
        RunCommands(playerChangedCommands);
    for (UIWidget* widget : widgets)
        widget->OnPlayerChanged(quiet);
}

bool UIMenu::CapturesKeyboard() const
{
    // The same test as in the input handlers: alwaysHandleInput lets a hidden menu claim the
    // keyboard.
    if (!IsVisible() && !alwaysHandleInput)
        return false;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->CapturesKeyboard())
            return true;
    return false;
}

bool UIMenu::HasLiveEffects() const
{
    if (!IsVisible())
        return false;
    return std::any_of(widgets.begin(), widgets.end(), [](const UIWidget* w) { return w->HasLiveEffects(); });
}

UIWidget* UIMenu::FindWidgetAtLocation(int slot) const
{
    constexpr int kEquipmentGroup = 1;
    if (!IsVisible())
        return nullptr;
    // From the back, so that of several widgets showing this equipment slot the topmost is
    // returned.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->IsAtLocation(kEquipmentGroup, slot))
            return *it;
    return nullptr;
}

void UIMenu::CopyWidgetsFrom(const UIMenu* source)
{
    // Copying a menu onto itself has to stop here, since DeleteWidgets would destroy the widgets
    // about to be cloned.
    if (!source || source == this)
        return;
    DeleteWidgets();
    std::vector<UIWidget*> copies;
    copies.reserve(source->widgets.size());
    for (const UIWidget* original : source->widgets)
    {
        UIWidget* copy = UISystem::CloneWidget(original);
        copy->menu = this;
        copies.push_back(copy);
    }
    // The copies must be in the name index before the parent links are looked up. Links to widgets
    // the source does not own are kept as they are.
    AddWidgets(copies);
    // A copied parent link still points into the template: find the parent of the same name here.
    for (UIWidget* copy : widgets)
        if (copy->parentWidget && source->OwnsWidget(copy->parentWidget))
            copy->parentWidget = FindWidget(copy->parentWidget->internalName);
    // A separate pass, so a Setup that follows its parent link finds the copy in this menu and not
    // the template's widget.
    for (UIWidget* copy : widgets)
        copy->Setup();
}

// --- per frame and input ---

void UIMenu::Draw()
{
    if (!IsVisible())
        return;
    for (UIWidget* widget : widgets)
        widget->Draw();
    // Drawn after the menu's own widgets, so the selected sub-menu appears over them.
    if (UIMenu* child = GetSubMenu(selectedSubMenu))
        child->Draw();
}

void UIMenu::Update(float dt)
{
    if (!IsVisible())
        return;
    ScratchVector<UIWidget*> current(widgets);
    for (UIWidget* widget : current)
        if (OwnsWidget(widget))
            widget->Update(dt);
    if (UIMenu* child = GetSubMenu(selectedSubMenu))
        child->Update(dt);
    // Written again on each update while visible. When two pausing menus are up and one hides, its
    // "0" is replaced by the next update of the other.
    if (pausesGame)
        SetPausedAuto(true);
}

namespace
{
// Asks the menu's widgets from the top one down until one takes the event. It walks a copy: a
// widget's command may change the menu's list.
template <class Ask> bool AskWidgetsTopDown(const UIMenu& menu, Ask ask)
{
    ScratchVector<UIWidget*> current(menu.widgets);
    // Ownership is asked before the pointer is followed, because a widget asked earlier may have
    // deleted this one.
    for (auto it = current.rbegin(); it != current.rend(); ++it)
        if (menu.OwnsWidget(*it) && ask(**it))
            return true;
    return false;
}
} // namespace

// Keys stay with this menu's own widgets; mouse and joystick buttons also go on to the selected
// sub-menu.
bool UIMenu::HandleKey(int key, bool down, bool repeat)
{
    if (!IsVisible() && !alwaysHandleInput)
        return false;
    return AskWidgetsTopDown(*this, [&](UIWidget& w) { return w.HandleKey(key, down, repeat); });
}

bool UIMenu::HandleMouseButton(int button, bool down, int x, int y)
{
    if (!IsVisible() && !alwaysHandleInput)
        return false;
    // The menu's own widgets come before the sub-menu; GetWidgetAt keeps the same order.
    if (AskWidgetsTopDown(*this, [&](UIWidget& w) { return w.OnMouseButton(button, down, x, y); }))
        return true;
    UIMenu* child = GetSubMenu(selectedSubMenu);
    return child && child->HandleMouseButton(button, down, x, y);
}

bool UIMenu::HandleJoystickButton(int button, bool down, bool repeat)
{
    if (!IsVisible() && !alwaysHandleInput)
        return false;
    if (AskWidgetsTopDown(*this, [&](UIWidget& w) { return w.OnJoystickButton(button, down, repeat); }))
        return true;
    UIMenu* child = GetSubMenu(selectedSubMenu);
    return child && child->HandleJoystickButton(button, down, repeat);
}

bool UIMenu::HandleMouseWheel(bool up)
{
    if (!IsVisible() && !alwaysHandleInput)
        return false;
    return AskWidgetsTopDown(*this, [&](UIWidget& w) { return w.OnMouseWheel(up); });
}

UIWidget* UIMenu::GetWidgetAt(int x, int y, bool hoverTargetsOnly)
{
    // Stricter than the input handlers: alwaysHandleInput does not make a hidden menu's widgets
    // count as under the mouse.
    if (!IsVisible())
        return nullptr;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    {
        UIWidget* w = *it;
        if (w->IsVisible(false) && w->canClick && w->ContainsPoint(float(x), float(y)) &&
            (!hoverTargetsOnly || w->canBeHighlighted))
            return w;
    }
    UIMenu* child = GetSubMenu(selectedSubMenu);
    return child ? child->GetWidgetAt(x, y, hoverTargetsOnly) : nullptr;
}

bool UIMenu::GetHighlightInfo(int x, int y, std::string& text, std::string& extra, Vec2& zonePosition,
                              Vec2& zoneSize, float& backgroundAlpha, float& maxWidth)
{
    if (!IsVisible())
        return false;
    // The sub-menu is asked first here, as it is drawn on top. The output values are meant for use
    // when the result is true.
    UIMenu* child = GetSubMenu(selectedSubMenu);
    if (child &&
        child->GetHighlightInfo(x, y, text, extra, zonePosition, zoneSize, backgroundAlpha, maxWidth))
        return true;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    {
        UIWidget* w = *it;
        // The text is asked for last, when the cheaper tests have passed. A widget without text
        // does not block those below it.
        if (!w->IsVisible(false) || !w->ContainsPoint(float(x), float(y)) || !w->showHighlightInfo ||
            !w->GetHighlightText(x, y, text, extra))
            continue;
        if (w->mouseHighlightProtectedZone)
        {
            zoneSize = w->protectedZoneSize;
            // Centres the zone on the mouse: at (100, 80) with a size of (40, 20) it starts at
            // (80, 70).
            zonePosition = Vec2(float(x), float(y)) - zoneSize * 0.5f;
        }
        else if (w->highlightProtectedZone)
        {
            // The zone is given relative to the menu: (10, 5) in a menu at (200, 100) becomes
            // (210, 105).
            zonePosition = w->protectedZonePosition + position;
            zoneSize = w->protectedZoneSize;
        }
        else
        {
            zonePosition = w->GetScreenPosition(false);
            zoneSize = w->GetSize();
        }
        backgroundAlpha = w->highlightBackgroundAlpha;
        maxWidth = w->highlightTextMaxWidth;
        return true;
    }
    return false;
}

bool UIMenu::GetCompareItems(int x, int y, void*& first, void*& second)
{
    if (!IsVisible())
        return false;
    UIMenu* child = GetSubMenu(selectedSubMenu);
    if (child && child->GetCompareItems(x, y, first, second))
        return true;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    {
        UIWidget* w = *it;
        if (!w->IsVisible(false) || !w->ContainsPoint(float(x), float(y)) || !w->showHighlightInfo)
            continue;
        std::string scratchText, scratchExtra;
        // A widget that has highlight text but no items to compare also ends the search, so items
        // from a widget below are not set beside its text. True therefore does not promise that
        // first and second were filled.
        if (w->GetCompareItems(x, y, first, second) || w->GetHighlightText(x, y, scratchText, scratchExtra))
            return true;
    }
    return false;
}

// --- commands ---

void UIMenu::RunCommands(const CommandList& list)
{
    // Lists run on the topmost menu, so a sub-menu's "menuCommand" lines act on that menu's
    // widgets, tabs and saved variables.
    if (parent)
    {
        parent->RunCommands(list);
        return;
    }
    // A copy: a line may reload the menus and with them this list.
    CommandList lines = list;
    for (const std::string& line : lines)
        HandleCommand(line);
}

void UIMenu::HandleCommand(const std::string& line)
{
    if (parent)
    {
        parent->HandleCommand(line);
        return;
    }
    std::string command;
    CommandArguments arguments;
    CommandSystem::Tokenize(line, command, arguments);
    // This word must match in exact case, while the actions after it may be in either. Other lines
    // go unchanged to the command system.
    if (command != "menuCommand")
    {
        if (g_commandSystem)
            g_commandSystem->Execute(line, CommandSource::Interface);
        return;
    }
    // A missing argument reads as an empty string, so short lines need no separate check.
    auto argument = [&arguments](size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    const std::string action = argument(0);
    if (CompareNoCase(action, "selectSubMenu") == 0)
    {
        int index = StringToInt(argument(1));
        if (index >= 0)
            SelectSubMenu(index);
    }
    else if (CompareNoCase(action, "hide") == 0)
        Hide();
    else if (CompareNoCase(action, "unselectAll") == 0)
        UnselectAll();
    else if (CompareNoCase(action, "saveUserVars") == 0)
        SaveUserVars();
    else if (CompareNoCase(action, "applyUserVars") == 0)
        ApplyUserVars();
    else if (CompareNoCase(action, "restoreUserVars") == 0)
        RestoreUserVars();
    else if (CompareNoCase(action, "resetToDefaultUserVars") == 0)
        ResetToDefaultUserVars();
    else if (CompareNoCase(action, "music") == 0)
        music = argument(1);
}

// Takes a snapshot of the variables this menu's widgets edit; the other three methods work from it
// and do nothing while it is empty. Names and values are parallel lists and must stay the same
// length.
void UIMenu::SaveUserVars()
{
    savedUserVarNames.clear();
    savedUserVarValues.clear();
    for (const UIWidget* widget : widgets)
        if (!widget->userVar.IsEmpty() && widget->userVar.IsValid(false))
        {
            savedUserVarNames.push_back(widget->userVar.GetName());
            savedUserVarValues.push_back(widget->userVar.GetString());
        }
}

void UIMenu::ApplyUserVars()
{
    if (!g_userVarSystem)
        return;
    for (size_t i = 0; i < savedUserVarNames.size(); ++i)
    {
        UserVar* var = g_userVarSystem->Find(savedUserVarNames[i]);
        // The variables already hold their new values, so this just compares them with the
        // snapshot: a variable that needs a restart, saved as "1" and now "0", triggers it. One
        // restart serves for all, hence the return.
        if (var && var->NeedsVideoRestart() && CompareNoCase(var->GetString(), savedUserVarValues[i]) != 0)
        {
            HandleCommand("vidRestart");
            return;
        }
    }
}

void UIMenu::RestoreUserVars()
{
    if (!g_userVarSystem)
        return;
    for (size_t i = 0; i < savedUserVarNames.size(); ++i)
        if (UserVar* var = g_userVarSystem->FindOrCreate(savedUserVarNames[i], ""))
            var->SetString(savedUserVarValues[i]);
}

void UIMenu::ResetToDefaultUserVars()
{
    if (!g_userVarSystem)
        return;
    // The snapshot keeps its old values, so RestoreUserVars can still undo the reset.
    for (const std::string& varName : savedUserVarNames)
        if (UserVar* var = g_userVarSystem->Find(varName))
            var->SetString(var->GetDefault());
}
