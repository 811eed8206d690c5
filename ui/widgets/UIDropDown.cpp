/*
 * Runs two click-driven drop-downs whose open state lives in the selected flag, the size and the
 * mouse capture, which have to change together. While the mouse is captured, OnMouseButton hands
 * events to OnClicked, which opens on one left press and picks or dismisses on a later one. The
 * box fills its entries from a list provider in Refill and maps rows to entries through
 * VisibleRange, for drawing and hit testing alike. Its Setup must follow the reading of its
 * parameters, since size and scroll bar derive from them. The fixed-choice menu computes its size
 * from the number of choices instead.
 */
#include "ui/widgets/UIDropDown.h"

#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/WorldPos.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"

#include <algorithm>

namespace
{
// The tests run from left to right, so the system pointer is checked before it is followed.
// Without a ready variable, GetShownText returns an empty text.
bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

Vec2 MousePoint()
{
    return g_inputSystem ? Vec2(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY())) : Vec2();
}

void RequestSelectSound(ResourceHandle& handle)
{
    // Released first, so without game data or a configured name the handle does not keep an
    // earlier sound. SoundReady is asked again before each play.
    handle.Release();
    std::string soundName = g_gameData ? g_gameData->GetSystemString("SoundNameUISelect") : std::string();
    if (g_resourceManager && !soundName.empty())
        g_resourceManager->Request(soundName, handle, 0);
}

bool SoundReady(const ResourceHandle& sound)
{
    return sound.IsValid() && g_soundSystem && g_soundSystem->IsRunning();
}
} // namespace

// --- UIDropDownBox ---

UIDropDownBox::UIDropDownBox()
{
    RequestImage("Textures/UI/scrollbar_downarrow.tga", arrowImage);
    RequestImage("Textures/UI/dropdown_bg.tga", backgroundImage);
    RequestImage("Textures/UI/dropdown_menu.tga", menuImage);
    RequestImage("Textures/UI/rows01.tga", rowImage);
    RequestSelectSound(selectSound);
    canClick = true;
    if (g_uiSystem)
        hoverColor = g_uiSystem->DefaultHoverColor;
    hasHoverColor = true;
}

// Written by hand because a copy must start closed and without the mouse, even when taken from an
// open box. A setting added to the class has to be added here too, or clones lose it.
UIDropDownBox::UIDropDownBox(const UIDropDownBox& other) : UIWidget(other)
{
    arrowImage = other.arrowImage;
    backgroundImage = other.backgroundImage;
    menuImage = other.menuImage;
    rowImage = other.rowImage;
    baseSize = other.baseSize;
    maxSize = other.maxSize;
    arrowWidth = other.arrowWidth;
    arrowHeight = other.arrowHeight;
    infoProc = other.infoProc;
    entries = other.entries;
    scrollBar = nullptr; // the copy's Setup makes its own
    refreshEachFrame = other.refreshEachFrame;
    dropped = false;
    selected = false;
    mouseCaptured = false;
    selectCommands = other.selectCommands;
    selectSound = other.selectSound;
}

UIDropDownBox::~UIDropDownBox() = default;

bool UIDropDownBox::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    // Returns false after one of its own keys and otherwise passes on the base class's answer.
    // Each addSelectCommand appends, so repeated keys build a list that runs in the order read.
    if (CompareNoCase(key, "baseSize") == 0)
        baseSize = tokenizer.ReadVec2();
    else if (CompareNoCase(key, "maxSize") == 0)
        maxSize = tokenizer.ReadVec2();
    else if (CompareNoCase(key, "infoProc") == 0)
        infoProc = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "refreshEachFrame") == 0)
        refreshEachFrame = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "addSelectCommand") == 0)
        selectCommands.push_back(tokenizer.ReadString(false));
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

void UIDropDownBox::Setup()
{
    if (!menu)
        return;
    size = baseSize;
    arrowWidth = arrowHeight = baseSize.y;
    // A menu copied from another already holds the copy of this widget's bar.
    UIScrollBar* bar = UIScrollBar::FindOwnedBy(menu, this);
    // True when the menu already holds the bar, so that AddWidget below runs for a new bar only
    // and a repeated Setup does not insert it twice.
    bool added = bar != nullptr;
    if (!bar)
        bar = new UIScrollBar;
    // The bar sits at the right edge of the open column and starts under the closed box. With
    // position.y 10, baseSize.y 20 and maxSize.y 120 it runs from y 30 to y 130.
    bar->position = Vec2(position.x + maxSize.x - UIScrollBar::kThickness, position.y + baseSize.y);
    bar->size = Vec2(UIScrollBar::kThickness, maxSize.y - baseSize.y);
    bar->drawOrder = drawOrder + 1.0f;
    bar->hideIfNotNeeded = true;
    bar->SetShown(false);
    bar->parentWidget = this;
    bar->menu = menu;
    if (!added)
        menu->AddWidget(bar);
    bar->Setup();
    scrollBar = bar;
}

int UIDropDownBox::RowCount() const
{
    // One row is as high as the closed box, and that box takes the first row of maxSize. Heights
    // 20 and 120 give (120 - 20) / 20 = 5 rows; a part row is cut off. The test also prevents a
    // division by zero.
    return baseSize.y > 0.0f ? int((maxSize.y - baseSize.y) / baseSize.y) : 0;
}

void UIDropDownBox::Refill()
{
    entries.clear();
    if (!infoProc.empty() && g_commandSystem)
    {
        g_commandSystem->GetList(entries, infoProc);
        // A provider may fill in the text alone. The text then serves as value too, so that a
        // click has something to store and GetShownText something to match.
        for (ListProviderEntry& entry : entries)
            if (entry.value.empty())
                entry.value = entry.text;
    }
    // The range must follow every change of the entries, because VisibleRange starts from the
    // bar's position.
    if (scrollBar)
        scrollBar->SetRange(int(entries.size()), RowCount());
}

std::string UIDropDownBox::GetShownText() const
{
    if (!Ready(userVar))
        return std::string();
    std::string current = userVar.GetString();
    for (const ListProviderEntry& entry : entries)
        if (CompareNoCase(entry.value, current) == 0)
            return entry.text;
    return std::string();
}

void UIDropDownBox::VisibleRange(int& first, int& last) const
{
    first = scrollBar ? scrollBar->scrollPosition : 0;
    // The last index is inclusive. Scrolled to 3 with 5 rows and 6 entries, the range is 3 to
    // min(7, 5) = 5; with no entries last is -1 and the loop in Draw does not run.
    last = std::min(first + RowCount() - 1, int(entries.size()) - 1);
}

int UIDropDownBox::RowUnderPoint(int x, int y) const
{
    Vec2 p = GetScreenPosition(false);
    float fx = float(x), fy = float(y);
    if (fx < p.x || fx > p.x + baseSize.x || baseSize.y <= 0.0f)
        return -1;
    float top = p.y + baseSize.y;
    if (fy < top || fy > top + maxSize.y)
        return -1;
    int first = 0, last = -1;
    VisibleRange(first, last);
    // Rows count from the lower edge of the closed box. With that edge at y 120, rows 20 high and
    // first 3, y 165 gives int(45 / 20) + 3 = entry 5. Points past the last shown entry give -1.
    int row = int((fy - top) / baseSize.y) + first;
    return row > last ? -1 : row;
}

void UIDropDownBox::Open()
{
    // GetSize feeds the drawing, so the size grows with the flags. Close undoes each of these
    // steps, and a step added here needs its counterpart there.
    size = maxSize;
    selected = dropped = true;
    if (scrollBar)
        scrollBar->SetShown(true);
    CaptureMouse();
}

void UIDropDownBox::Close()
{
    size = baseSize;
    selected = dropped = false;
    if (scrollBar)
        scrollBar->SetShown(false);
    ReleaseMouse();
}

void UIDropDownBox::OnClicked(int button, bool down, int x, int y)
{
    (void)x, (void)y;
    if (button != 0 || !down)
        return;
    if (!dropped)
    {
        Open();
        return;
    }
    // The point comes from the input system, not from the arguments. The scroll bar is asked
    // before the rows, since it lies in the same column and a press on it must not pick an entry.
    Vec2 mouse = MousePoint();
    if (scrollBar && scrollBar->OnMouseButton(0, true, int(mouse.x), int(mouse.y)))
        return; // scrolling keeps the column open
    int row = RowUnderPoint(int(mouse.x), int(mouse.y));
    if (row >= 0 && row < int(entries.size()))
    {
        // The user var is set before the commands run, so that they can read the new choice.
        SetUserVarValue(entries[size_t(row)].value);
        RunCommandList(selectCommands);
        if (SoundReady(selectSound))
            g_soundSystem->PlaySound(selectSound, -1, -1, false, WorldPos3());
    }
    // Reached after a pick and also after a press that hit no entry, which closes the box without
    // changing the user var.
    Close();
}

bool UIDropDownBox::OnMouseButton(int button, bool down, int x, int y)
{
    if (!mouseCaptured)
        return UIWidget::OnMouseButton(button, down, x, y);
    if (IsVisible(true))
    {
        // While captured and visible the event counts as handled even if OnClicked ignores it, as
        // it does for releases and other buttons.
        OnClicked(button, down, x, y);
        return true;
    }
    Close();
    return false;
}

void UIDropDownBox::OnMenuShown(bool firstTime)
{
    UIWidget::OnMenuShown(firstTime);
    Refill();
}

void UIDropDownBox::Update(float dt)
{
    UIWidget::Update(dt);
    if (refreshEachFrame)
        Refill();
    // A box hidden while open would keep the capture and take the next click anywhere.
    if (dropped && !IsVisible(true))
        Close();
}

void UIDropDownBox::Draw()
{
    if (!IsVisible(false))
        return;
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    const Color white = UIColor(0);
    DrawImage(dropped ? menuImage : backgroundImage, p.x, p.y, p.x + s.x, p.y + s.y, white, 1.0f);
    DrawText(Vec2(p.x + 2.0f, p.y), GetShownText(), white, false, 0.0f);
    DrawImage(arrowImage, p.x + s.x - arrowWidth, p.y, p.x + s.x, p.y + arrowHeight, white, 1.0f);
    if (!dropped)
        return;
    DrawImage(rowImage, p.x, p.y + baseSize.y - 1.0f, p.x + baseSize.x, p.y + baseSize.y + 0.5f, white, 1.0f);
    int first = 0, last = -1;
    VisibleRange(first, last);
    Vec2 mouse = MousePoint();
    // The row under the mouse is looked up only while the UI system reports this widget under it.
    // A hover of -1 highlights no row.
    bool highlighted = hasHoverColor && g_uiSystem && g_uiSystem->widgetUnderMouse == this;
    int hover = highlighted ? RowUnderPoint(int(mouse.x), int(mouse.y)) : -1;
    // textBold is the widget's own setting, borrowed here for the hovered row. It is put back
    // after the loop, or the last row's value would carry over into the next frame.
    bool bold = textBold;
    for (int i = 0; first + i <= last; ++i)
    {
        int index = first + i;
        textBold = index == hover;
        DrawText(Vec2(p.x, p.y + baseSize.y * float(i + 1)), entries[size_t(index)].text,
                 index == hover ? hoverColor : white, false, 0.0f);
    }
    textBold = bold;
}

// --- UIDropDownMenu ---

UIDropDownMenu::UIDropDownMenu()
{
    RequestSelectSound(selectSound);
    canClick = true;
}

UIDropDownMenu::~UIDropDownMenu() = default;

bool UIDropDownMenu::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "baseSize") == 0)
    {
        baseSize = tokenizer.ReadVec2();
        // There is no Setup here to derive the size, so the closed size takes effect as soon as
        // the key is read.
        size = baseSize;
    }
    else if (CompareNoCase(key, "choiceSize") == 0)
        choiceSize = tokenizer.ReadVec2();
    else if (CompareNoCase(key, "addChoice") == 0)
    {
        Choice choice;
        choice.label = tokenizer.ReadString(false);
        choice.command = tokenizer.ReadString(false);
        choices.push_back(std::move(choice));
    }
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

Vec2 UIDropDownMenu::CurrentSize() const
{
    if (!selected)
        return baseSize;
    // Heights 20 for the base and 15 for a choice make 20 + 3 * 15 = 65 with three choices. The
    // result depends on selected, so OnClicked sets that flag before it asks for the size.
    return Vec2(baseSize.x, baseSize.y + choiceSize.y * float(choices.size()));
}

int UIDropDownMenu::ChoiceUnderY(float y) const
{
    float top = GetScreenPosition(false).y;
    float r = choiceSize.y;
    for (size_t i = 0; i < choices.size(); ++i)
        if (top + float(i + 1) * r < y && y <= top + float(i + 2) * r)
            return int(i);
    return -1;
}

bool UIDropDownMenu::OnMouseButton(int button, bool down, int x, int y)
{
    if (mouseCaptured)
    {
        OnClicked(button, down, x, y);
        return true;
    }
    return UIWidget::OnMouseButton(button, down, x, y);
}

void UIDropDownMenu::OnClicked(int button, bool down, int x, int y)
{
    (void)x, (void)y;
    if (button != 0 || !down)
        return;
    if (!selected)
    {
        selected = true;
        size = CurrentSize();
        CaptureMouse();
        return;
    }
    int i = ChoiceUnderY(MousePoint().y);
    if (i >= 0)
    {
        ExecuteCommand(choices[size_t(i)].command);
        if (SoundReady(selectSound))
            if (SoundChannel* channel = g_soundSystem->GetFreeChannel())
                g_soundSystem->StartChannel(WorldPos3(), channel, selectSound, -1, -1, false, 0.0f, 0.0f);
    }
    // Any left press on the open menu ends here, with or without a choice, so the capture is given
    // back either way.
    selected = false;
    size = CurrentSize();
    ReleaseMouse();
}

void UIDropDownMenu::Draw()
{
    Vec2 mouse = MousePoint();
    bool over = ContainsPoint(mouse.x, mouse.y);
    if (!selected)
    {
        DrawText(position, text, over ? hoverColor : color, false, 0.0f);
        return;
    }
    float r = choiceSize.y;
    float widest = 0.0f;
    // The background is as wide as the widest label, measured anew on each draw with the widget's
    // font, so it follows changed labels.
    if (g_graphicsSystem)
        for (const Choice& choice : choices)
            widest = std::max(widest, g_graphicsSystem->MeasureText(choice.label, font).width);
    if (g_graphicsSystem)
        DrawImage(g_graphicsSystem->GetDefaultTextureSlot(kBackgroundSlot), position.x, position.y + r,
                  position.x + widest, position.y + r + r * float(choices.size()), UIColor(0), 1.0f);
    DrawText(position, text, UIColor(1), false, 0.0f);
    int hover = over ? ChoiceUnderY(mouse.y) : -1;
    for (size_t j = 0; j < choices.size(); ++j)
        DrawText(Vec2(position.x, position.y + r * float(j + 1)), choices[j].label,
                 int(j) == hover ? hoverColor : color, false, 0.0f);
}
