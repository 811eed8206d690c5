/*
 * Fills a list's lines from a provider or a folder, keeps track of the selection and draws the
 * rows that fit from the scroll position on. ReadParameter stores the settings, Setup attaches the
 * scroll bar, and Rebuild refills items and gives the bar its new range. Selection goes by row
 * number, not by text, so Refresh checks selectedIndex after its Rebuild and writes the user vars
 * again. Clicks in single selection and arrow keys end in Select, while other clicks run a command
 * or toggle selectionFlags. Drawing, hit tests and key scrolling share the position held by the
 * bar.
 */
#include "ui/widgets/UIList.h"

#include "client/GameClient.h"
#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"
#include "ui/widgets/WidgetKeyTable.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace
{
// Guards the use of directoryVar and itemSelectedVar: a key that was not given, or a var system
// that is missing or not ready, makes callers skip the var.
bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

void SetVar(const UserVarRef& var, const std::string& value)
{
    if (Ready(var))
        var.Get()->SetString(value);
}

UserVarRef FindOrCreateVar(const std::string& varName)
{
    return g_userVarSystem ? UserVarRef(g_userVarSystem->FindOrCreate(varName, "")) : UserVarRef();
}

// Builds an inline text code from a caret, a letter and a number padded to three digits: Code('c',
// 1) gives "^c001".
std::string Code(char letter, int number)
{
    return FormatString("%c%c%03d", '^', letter, number);
}

using ListKeyReader = void (*)(UIList& l, Tokenizer& t);
using ListKey = WidgetOwnKey<UIList>;

// The list's own keys; every other key is the base widget's.
// clang-format off
const ListKey kListKeys[] = {
    {"itemHeight", [](UIList& l, Tokenizer& t) {
         int value = t.ReadIntOrZero(false);
         // Zero and negative heights become 10, because the row count and the hit test divide by
         // itemHeight.
         l.itemHeight = value > 0 ? value : UIList::kDefaultItemHeight;
     }},
    {"directoryVar", [](UIList& l, Tokenizer& t) { l.directoryVar = FindOrCreateVar(t.ReadString(false)); }},
    {"ItemSelectedUserVar", [](UIList& l, Tokenizer& t) { l.itemSelectedVar = FindOrCreateVar(t.ReadString(false)); }},
    {"directory", [](UIList& l, Tokenizer& t) { l.directory = t.ReadString(false); }},
    {"extension", [](UIList& l, Tokenizer& t) { l.extension = t.ReadString(false); }},
    {"fileType", [](UIList& l, Tokenizer& t) {
         // Only "user", in any letter case, picks the user folder; another word sets the selector
         // back to 0.
         l.directorySelector = CompareNoCase(t.ReadString(false), "user") == 0 ? UIList::kUserFolder : 0;
     }},
    {"infoProc", [](UIList& l, Tokenizer& t) { l.infoProc = t.ReadString(false); }},
    {"refreshEachFrame", [](UIList& l, Tokenizer& t) { l.refreshEachFrame = t.ReadBoolValue(); }},
    {"canSelectMultiple", [](UIList& l, Tokenizer& t) { l.canSelectMultiple = t.ReadBoolValue(); }},
    {"maxSelections", [](UIList& l, Tokenizer& t) { l.maxSelections = t.ReadIntOrZero(false); }},
    {"runCommandOnSelect", [](UIList& l, Tokenizer& t) { l.runCommandOnSelect = t.ReadBoolValue(); }},
    {"userVarHoldsName", [](UIList& l, Tokenizer& t) { l.userVarHoldsName = t.ReadBoolValue(); }},
    {"doubleClickRedirect", [](UIList& l, Tokenizer& t) { l.doubleClickRedirect = t.ReadString(false); }},
    {"selectFirstItem", [](UIList& l, Tokenizer& t) { l.selectFirstItem = t.ReadBoolValue(); }},
    {"scrollBarOffset", [](UIList& l, Tokenizer& t) { l.scrollBarOffset = t.ReadVec2(); }},
    {"scrollBarSize", [](UIList& l, Tokenizer& t) { l.scrollBarSize = t.ReadVec2(); }},
    {"resetOnChange", [](UIList& l, Tokenizer& t) { l.resetOnChange = t.ReadBoolValue(); }},
    {"resetOnShow", [](UIList& l, Tokenizer& t) { l.resetOnShow = t.ReadBoolValue(); }},
    {"SelectedTexture", [](UIList& l, Tokenizer& t) { UIWidget::RequestImage(t.ReadString(false), l.selectedTexture); }},
    {"SelectedTextureOffset", [](UIList& l, Tokenizer& t) { l.selectedTextureOffset = t.ReadVec2(); }},
    {"SelectedTextureSize", [](UIList& l, Tokenizer& t) { l.selectedTextureSize = t.ReadVec2(); }},
    {"UseArrowKeys", [](UIList& l, Tokenizer& t) { l.useArrowKeys = t.ReadBoolValue(); }},
};
// clang-format on
static_assert(std::size(kListKeys) == 22, "the list's keys");
} // namespace

// Written by hand because items holds unique_ptrs, which have no implicit copy. A new field must
// be added here too, or clones get its default. The click record and providedEntries are left out,
// so a copy starts without a remembered click.
UIList::UIList(const UIList& other) : UIWidget(other)
{
    for (const auto& item : other.items)
        items.push_back(std::make_unique<UIListItem>(*item));
    directory = other.directory;
    extension = other.extension;
    directorySelector = other.directorySelector;
    itemHeight = other.itemHeight;
    selectedIndex = other.selectedIndex;
    selectionFlags = other.selectionFlags;
    directoryVar = other.directoryVar;
    itemSelectedVar = other.itemSelectedVar;
    infoProc = other.infoProc;
    refreshEachFrame = other.refreshEachFrame;
    canSelectMultiple = other.canSelectMultiple;
    maxSelections = other.maxSelections;
    runCommandOnSelect = other.runCommandOnSelect;
    scrollBar = nullptr; // the copy's Setup makes its own
    scrollBarOffset = other.scrollBarOffset;
    scrollBarSize = other.scrollBarSize;
    userVarHoldsName = other.userVarHoldsName;
    doubleClickRedirect = other.doubleClickRedirect;
    selectFirstItem = other.selectFirstItem;
    resetOnChange = other.resetOnChange;
    resetOnShow = other.resetOnShow;
    selectedTexture = other.selectedTexture;
    selectedTextureOffset = other.selectedTextureOffset;
    selectedTextureSize = other.selectedTextureSize;
    useArrowKeys = other.useArrowKeys;
}

UIList::~UIList() = default;

// The base widget sees a key only when kListKeys doesn't hold it, so the list's own reader wins
// for a name known to both.
bool UIList::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (ReadWidgetOwnKey(*this, kListKeys, key, tokenizer))
        return false;
    return UIWidget::ReadParameter(key, tokenizer);
}

// Hands the bar its place and settings before the bar's own Setup runs. When FindOwnedBy returns a
// bar, that one is updated and not added to the menu again. Without a menu no bar is made, which
// is why the other methods test scrollBar for null.
void UIList::Setup()
{
    if (!menu)
        return;
    // A menu copied from another already holds the copy of this widget's bar.
    UIScrollBar* bar = UIScrollBar::FindOwnedBy(menu, this);
    bool added = bar != nullptr;
    if (!bar)
        bar = new UIScrollBar;
    // One non-zero component is enough to choose explicit placement, and then offset and size are
    // both used as given, so a menu that sets the offset has to set the size as well.
    if (scrollBarOffset.x != 0.0f || scrollBarOffset.y != 0.0f || scrollBarSize.x != 0.0f ||
        scrollBarSize.y != 0.0f)
    {
        bar->position = position + scrollBarOffset;
        bar->size = scrollBarSize;
    }
    else
        bar->PlaceAlongEdge(position, GetSize(), true);
    bar->drawOrder = drawOrder + 1.0f;
    bar->hideIfNotNeeded = true;
    bar->parentWidget = this;
    bar->resetOnShow = resetOnShow;
    bar->resetOnRangeChange = resetOnChange;
    bar->menu = menu;
    if (!added)
        menu->AddWidget(bar);
    bar->Setup();
    scrollBar = bar;
}

int UIList::ScrollPosition() const
{
    return scrollBar ? scrollBar->scrollPosition : 0;
}

// A row that fits only in part is not counted: a height of 105 with itemHeight 10 gives 10 rows.
int UIList::VisibleRows() const
{
    return itemHeight > 0 ? int(GetSize().y / float(itemHeight)) : 0;
}

// A provider named by infoProc takes precedence, and the folder is read only without one. Lines
// are overwritten in place, so both branches must set every field of an item, or a line would keep
// leftovers of its predecessor. selectedIndex is not adjusted here; Refresh and OnMenuShown do
// that afterwards.
void UIList::Rebuild()
{
    // A list refreshed each frame finds the same lines again: the items and the provider's entries
    // are kept and refilled, so that their storage is reused.
    size_t count = 0;
    // Hands out the next slot and grows items only when the old ones run out: with 3 items and 5
    // entries, the last two calls append.
    auto next = [this, &count]() -> UIListItem& {
        if (count == items.size())
            items.push_back(std::make_unique<UIListItem>());
        return *items[count++];
    };
    if (!infoProc.empty())
    {
        if (g_commandSystem)
            g_commandSystem->GetList(providedEntries, infoProc);
        else
            providedEntries.clear();
        for (const ListProviderEntry& entry : providedEntries)
        {
            UIListItem& item = next();
            item.text = entry.text;
            item.value = entry.value;
            item.highlightText = entry.highlightText;
            item.highlightExtraText = entry.extraText;
            item.enabled = entry.enabled;
        }
    }
    else
    {
        // A usable var overrides the "directory" key, and its value stays in directory from then
        // on.
        if (Ready(directoryVar))
            directory = directoryVar.GetString();
        std::vector<std::string> names;
        if (g_fileSystem)
            g_fileSystem->ListFiles(directory, extension, names, directorySelector, false, false, false);
        for (std::string& fileName : names)
        {
            UIListItem& item = next();
            // Resets the value, highlight texts and enabled state of a reused slot, since a file
            // line sets only its text.
            item = UIListItem();
            item.text = std::move(fileName);
            RemoveExtension(item.text);
        }
    }
    // Drops the slots that were not refilled: 10 old lines and 4 new ones leave 4. The flags and
    // the bar's range below depend on this final count.
    items.resize(count);
    // Flags belong to row numbers: surviving rows keep theirs, whatever text they now hold, and
    // new rows start unflagged.
    if (canSelectMultiple)
        selectionFlags.resize(items.size(), false);
    if (scrollBar)
        scrollBar->SetRange(int(items.size()), VisibleRows());
}

void UIList::Select(int index)
{
    if (items.empty() || index < 0 || index >= int(items.size()))
        return;
    selectedIndex = index;
    const UIListItem& item = *items[size_t(index)];
    SetUserVarValue(userVarHoldsName ? item.text : item.value);
    SetVar(itemSelectedVar, "1");
}

void UIList::ClearSelection()
{
    selectedIndex = -1;
    SetUserVarValue(std::string());
    SetVar(itemSelectedVar, "0");
}

// On failure out is left untouched. The upper bound matters because Rebuild can shrink the list
// below selectedIndex.
bool UIList::GetSelectedName(std::string& out) const
{
    if (selectedIndex < 0 || selectedIndex >= int(items.size()))
        return false;
    out = items[size_t(selectedIndex)]->value;
    return true;
}

void UIList::GetSelectedNames(std::vector<std::string>& out) const
{
    out.clear();
    if (!canSelectMultiple)
    {
        std::string single;
        GetSelectedName(single);
        out.push_back(single);
        return;
    }
    for (size_t i = 0; i < items.size() && i < selectionFlags.size(); ++i)
        if (selectionFlags[i])
            out.push_back(items[i]->value);
}

int UIList::CountSelected() const
{
    std::vector<std::string> names;
    GetSelectedNames(names);
    return int(names.size());
}

// In multi-selection both marks count: a flagged row, and the row at selectedIndex, which
// selectFirstItem or an arrow key sets without a flag.
bool UIList::IsSelected(int index) const
{
    return index == selectedIndex || (canSelectMultiple && index >= 0 &&
                                      size_t(index) < selectionFlags.size() && selectionFlags[size_t(index)]);
}

void UIList::OnMenuShown(bool firstTime)
{
    UIWidget::OnMenuShown(firstTime);
    Rebuild();
    ClearSelection();
    if (selectFirstItem)
        Select(0);
}

// With row 7 selected and the list cut to 5 lines, row 4 is selected. If the row still exists,
// Select runs again because it may now hold other text that the bound var has to follow.
void UIList::Refresh()
{
    Rebuild();
    if (selectedIndex != -1 && selectedIndex >= int(items.size()))
    {
        if (!items.empty())
            Select(int(items.size()) - 1);
    }
    else if (selectedIndex >= 0)
        Select(selectedIndex);
}

void UIList::Update(float dt)
{
    UIWidget::Update(dt);
    if (refreshEachFrame)
        Refresh();
}

// The bar is a separate widget of the menu, so it has to be shown and hidden along with the list.
void UIList::SetShown(bool value)
{
    UIWidget::SetShown(value);
    if (scrollBar)
        scrollBar->SetShown(value);
}

int UIList::ItemUnderPoint(int x, int y) const
{
    if (!ContainsPoint(float(x), float(y)) || itemHeight <= 0)
        return -1;
    int index = int(float(y) - GetScreenPosition(false).y) / itemHeight + ScrollPosition();
    return index < int(items.size()) ? index : -1;
}

// Keeps the time and line that the next OnClicked compares with. Arrow keys record too, so a quick
// click on the line they just reached can count as the second of a double click.
void UIList::RecordClick()
{
    lastClickTime = g_timerSystem ? g_timerSystem->Uptime() : GameTime();
    lastClickedIndex = selectedIndex;
}

// Acts on the press of button 0 over an enabled line. The modes are tried in order: a command list
// runs the value without selecting, a multi-selection list toggles a flag, and only a
// single-selection list reaches Select and the double-click test.
void UIList::OnClicked(int button, bool down, int x, int y)
{
    if (button != 0 || !down)
        return;
    int i = ItemUnderPoint(x, y);
    if (i < 0 || !items[size_t(i)]->enabled)
        return;
    if (runCommandOnSelect)
    {
        ExecuteCommand(items[size_t(i)]->value);
        return;
    }
    if (canSelectMultiple)
    {
        if (size_t(i) >= selectionFlags.size())
            selectionFlags.resize(items.size(), false);
        // Clearing a flag is tried before the limit is tested, so a full selection can still be
        // reduced. With maxSelections 3 and three flags set, a click on a fourth line only shows
        // the notice; a limit of 0 means no limit.
        if (selectionFlags[size_t(i)])
            selectionFlags[size_t(i)] = false;
        else if (maxSelections > 0 && CountSelected() >= maxSelections)
        {
            if (g_gameClient)
            {
                std::string notice;
                MakeTextKey(notice, "MaxSelected", nullptr);
                g_gameClient->AddMessage(notice, kNoticeMessage, false, false, 0, -1, -1);
            }
        }
        else
            selectionFlags[size_t(i)] = true;
        return;
    }
    // Selecting first means the bound var already holds this line when the redirect below clicks
    // another widget.
    Select(i);
    GameTime now = g_timerSystem ? g_timerSystem->Uptime() : GameTime();
    // lastClickedIndex still names the previous click here, so quick clicks on two different lines
    // are no double click.
    if (!doubleClickRedirect.empty() && lastClickedIndex == selectedIndex && g_uiSystem &&
        g_uiSystem->IsDoubleClick(lastClickTime, now))
    {
        if (UIWidget* target = g_uiSystem->FindWidget(doubleClickRedirect))
        {
            target->ClickAtCentre(0, true);
            target->ClickAtCentre(0, false);
        }
        lastClickTime = GameTime(); // a third quick click starts over
        lastClickedIndex = selectedIndex;
        return;
    }
    RecordClick();
}

bool UIList::OnFocusedKey(int key, bool down)
{
    if (!useArrowKeys || !down || (key != kKeyUp && key != kKeyDown))
        return false;
    int count = int(items.size());
    int c = selectedIndex + (key == kKeyUp ? -1 : 1);
    if (c < 0 || c >= count)
        return true;
    if (scrollBar)
    {
        int rows = VisibleRows();
        if (key == kKeyUp && c < scrollBar->scrollPosition)
        {
            scrollBar->scrollPosition = c;
            scrollBar->ClampPosition();
        }
        else if (key == kKeyDown && c >= scrollBar->scrollPosition + rows)
        {
            scrollBar->scrollPosition = c - rows + 1;
            if (scrollBar->scrollPosition < 0)
                scrollBar->scrollPosition = 0;
            else
                scrollBar->ClampPosition();
        }
    }
    Select(c);
    RecordClick();
    return true;
}

// The bar can lie over the rows, so a point on a visible bar gives no line text. When false is
// returned, text and extra are unchanged.
bool UIList::GetHighlightText(int x, int y, std::string& text, std::string& extra)
{
    if (scrollBar && scrollBar->IsVisible(false) && scrollBar->ContainsPoint(float(x), float(y)))
        return false;
    int i = ItemUnderPoint(x, y);
    if (i < 0)
        return false;
    text = items[size_t(i)]->highlightText;
    extra = items[size_t(i)]->highlightExtraText;
    return true;
}

void UIList::Draw()
{
    if (!IsVisible(false) || itemHeight <= 0)
        return;
    float h = GetSize().y;
    int mouseX = g_inputSystem ? g_inputSystem->MouseX() : -1;
    int mouseY = g_inputSystem ? g_inputSystem->MouseY() : -1;
    int hover = ItemUnderPoint(mouseX, mouseY);
    Vec2 p = GetScreenPosition(false);
    int rows = VisibleRows();
    float offset = 0.0f;
    for (int i = ScrollPosition(), drawn = 0; i < int(items.size()) && drawn < rows; ++i, ++drawn)
    {
        if (h < float(itemHeight) + offset)
            break;
        const UIListItem& item = *items[size_t(i)];
        Vec2 row(p.x, p.y + offset);
        std::string shown;
        if (IsSelected(i))
        {
            // The picture is drawn before the text so that the text ends up on top of it.
            if (selectedTexture.IsValid())
                DrawImage(selectedTexture, row.x + selectedTextureOffset.x, row.y + selectedTextureOffset.y,
                          row.x + selectedTextureOffset.x + selectedTextureSize.x,
                          row.y + selectedTextureOffset.y + selectedTextureSize.y, UIColor(0), 1.0f);
            // A selected line's text starts with "^c001^l000". Selection is tested before enabled,
            // so a selected disabled line doesn't get "^c004".
            shown = Code('c', 1) + Code('l', 0);
        }
        else if (!item.enabled)
            shown = Code('c', 4);
        shown += item.text;
        // textBold belongs to the widget, so it must be switched off after this one line, or the
        // rows below would be bold too.
        if (i == hover)
            textBold = true;
        DrawText(row, shown, color, useTextBackdrop, 0.0f);
        if (i == hover)
            textBold = false;
        offset += float(itemHeight);
    }
}
