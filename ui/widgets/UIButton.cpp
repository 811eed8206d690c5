/*
 * Implements three clickable widgets: a button drawn from three image pieces, a button that acts
 * on the selected entry of a list, and a check box tied to a user variable. The button takes the
 * mouse on a press and passes the click to the base widget only on a release inside it, while the
 * mouse state also decides which look is drawn. The list button changes what a click runs. The
 * check box keeps no state of its own but reads and writes the variable.
 */
#include "ui/widgets/UIButton.h"

#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"

namespace
{
// The left, middle and right pieces of each look.
using Pieces = const char* const[3];
Pieces kNormalPieces = {"Textures/UI/buttonLeft.tga", "Textures/UI/buttonMiddle.tga",
                        "Textures/UI/buttonRight.tga"};
Pieces kHighlightedPieces = {"Textures/UI/buttonLeftHighlighted.tga",
                             "Textures/UI/buttonMiddleHighlighted.tga",
                             "Textures/UI/buttonRightHighlighted.tga"};
Pieces kPressedPieces = {"Textures/UI/buttonLeftDown.tga", "Textures/UI/buttonMiddleDown.tga",
                         "Textures/UI/buttonRightDown.tga"};
Pieces kImportantPieces = {"Textures/UI/buttonLeftImportant.tga", "Textures/UI/buttonMiddleImportant.tga",
                           "Textures/UI/buttonRightImportant.tga"};
Pieces kDisabledPieces = {"Textures/UI/buttonLeftDisabled.tga", "Textures/UI/buttonMiddleDisabled.tga",
                          "Textures/UI/buttonRightDisabled.tga"};

// Gives an empty name while the game data is not loaded, so widgets can be built before it.
std::string SystemSound(const char* key)
{
    return g_gameData ? g_gameData->GetSystemString(key) : std::string();
}

// The tests run from the cheapest to the variable's own check, which is asked only once the
// variable system is ready.
bool UserVarReady(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}
} // namespace

// --- UIButton ---

UIButton::UIButton()
{
    SetPieces(kNormal, kNormalPieces);
    SetPieces(kHighlighted, kHighlightedPieces);
    SetPieces(kPressed, kPressedPieces);
    canClick = true;
    if (g_uiSystem)
    {
        hoverColor = g_uiSystem->DefaultHoverColor;
        selectedColor = g_uiSystem->DefaultSelectedColor;
    }
    hasHoverColor = true;
    SetClickSound(SystemSound("SoundNameUISelect"));
    SetHoverSound(SystemSound("SoundNameUIHover"));
    useTextBackdrop = true;
    buttonColor = UIColor(0);
    textAlignment = 1; // centred
}

UIButton::~UIButton() = default;

// A look is the index of its left piece, with the middle and right pieces in the next two places,
// so the look constants have to lie at least three apart.
void UIButton::SetPieces(int look, const char* const (&names)[3])
{
    for (int piece = 0; piece < 3; ++piece)
        RequestImage(names[piece], buttonTextures[size_t(look + piece)]);
}

bool UIButton::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "ButtonColor") == 0)
    {
        FindColor(buttonColor, tokenizer.ReadString(false));
        return false;
    }
    if (CompareNoCase(key, "ImportantButton") == 0)
    {
        // Replaces the normal pieces only; under the mouse the button still shows the common
        // highlighted and pressed ones.
        SetPieces(kNormal, kImportantPieces);
        return false;
    }
    if (CompareNoCase(key, "DisabledButton") == 0)
    {
        SetPieces(kNormal, kDisabledPieces);
        // The look alone would not stop clicks, so clicking is switched off as well.
        canClick = false;
        SetHoverSound(std::string());
        return false;
    }
    return UIWidget::ReadParameter(key, tokenizer);
}

// Pressed needs both the mouse over the button and a press that began on it. Dragging off while
// holding shows the normal look again, which matches that a release there does nothing.
int UIButton::CurrentLook() const
{
    bool highlighted = g_uiSystem && g_uiSystem->widgetUnderMouse == this;
    if (!highlighted)
        return kNormal;
    return mouseCaptured ? kPressed : kHighlighted;
}

void UIButton::Draw()
{
    if (!IsVisible(false))
        return;
    UpdateSourceText();
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    int look = CurrentLook();
    // The end pieces are squares of the button's height; the middle fills what is between.
    DrawImage(buttonTextures[size_t(look)], p.x, p.y, p.x + s.y, p.y + s.y, buttonColor, alpha);
    // For a button 200 wide and 30 high at x = 10, the left piece covers 10 to 40, the middle 40
    // to 180 and the right 180 to 210.
    DrawImage(buttonTextures[size_t(look + 1)], p.x + s.y, p.y, p.x + s.x - s.y, p.y + s.y, buttonColor,
              alpha);
    DrawImage(buttonTextures[size_t(look + 2)], p.x + s.x - s.y, p.y, p.x + s.x, p.y + s.y, buttonColor,
              alpha);
    DrawTextInState(p);
}

bool UIButton::OnMouseButton(int button, bool down, int x, int y)
{
    if (!IsVisible(false))
    {
        // A button hidden while it is held down would otherwise keep the mouse to itself.
        ReleaseMouse();
        return false;
    }
    // Only the left button acts; right-click lists and mouse hot keys are not a button's.
    if (button != 0)
        return false;
    bool inside = ContainsPoint(float(x), float(y));
    if (down)
    {
        if (!inside)
            return false;
        // From here on the release reaches this button even when the mouse has left it, so the
        // press can be ended or dropped.
        CaptureMouse();
        return true;
    }
    // The press began elsewhere, so this release is not a click on the button.
    if (!mouseCaptured)
        return false;
    // Let go before the click is handed on, so the capture ends on both outcomes. The base widget
    // is told of a press, with down set to true, although this is the release.
    ReleaseMouse();
    // A press released outside runs nothing; inside, the release is the click.
    return inside && UIWidget::OnMouseButton(0, true, x, y);
}

// --- UIListButton ---

UIListButton::~UIListButton() = default;

bool UIListButton::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "listCommand") == 0)
    {
        listCommand = tokenizer.ReadString(false);
        return false;
    }
    if (CompareNoCase(key, "list") == 0)
    {
        // Resolved now: the list must have been read before this button.
        std::string listName = tokenizer.ReadString(false);
        // Null when the name is unknown or belongs to a widget that is not a list; a click then
        // does nothing, the button's ordinary commands included.
        list = g_uiSystem ? dynamic_cast<UIList*>(g_uiSystem->FindWidget(listName)) : nullptr;
        return false;
    }
    return UIButton::ReadParameter(key, tokenizer);
}

void UIListButton::OnClicked(int button, bool down, int x, int y)
{
    (void)down, (void)x, (void)y;
    if (button != 0 || !list)
        return;
    std::string selectedName;
    // The selected name is added to the command after a space: "Load" with "Save1" selected runs
    // "Load Save1". Without a selection this step is skipped, but the ordinary commands below
    // still run.
    if (list->GetSelectedName(selectedName))
        ExecuteCommand(listCommand + " " + selectedName);
    RunCommandList(commands);
}

// --- UICheckBox ---

UICheckBox::UICheckBox()
{
    RequestImage("Textures/UI/checkbox_uncheck.tga", uncheckedTexture);
    RequestImage("Textures/UI/checkbox.tga", checkedTexture);
    canClick = true;
    if (g_uiSystem)
        hoverColor = g_uiSystem->DefaultHoverColor;
    hasHoverColor = true;
    SetClickSound(SystemSound("SoundNameUISelect"));
}

UICheckBox::~UICheckBox() = default;

bool UICheckBox::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "addSelectCommand") == 0)
    {
        // Each use of the key adds one more command, and they are kept in the order of reading.
        selectCommands.push_back(tokenizer.ReadString(false));
        return false;
    }
    if (CompareNoCase(key, "addUnselectCommand") == 0)
    {
        unselectCommands.push_back(tokenizer.ReadString(false));
        return false;
    }
    return UIWidget::ReadParameter(key, tokenizer);
}

// Reads the variable afresh, so a change made elsewhere shows on the next draw. A variable that is
// not ready counts as unchecked.
bool UICheckBox::IsChecked() const
{
    return UserVarReady(userVar) && userVar.GetInt() != 0;
}

void UICheckBox::Draw()
{
    if (!IsVisible(false))
        return;
    Vec2 p = GetScreenPosition(false);
    // The box is square and shrinks with a low widget but does not grow past kBoxSide; the label's
    // offset stays the same either way.
    float side = std::min(GetSize().y, kBoxSide);
    const Color white = UIColor(0);
    // The empty box is drawn in both states, and the checked image goes over it.
    DrawImage(uncheckedTexture, p.x, p.y, p.x + side, p.y + side, white, 1.0f);
    if (IsChecked())
        DrawImage(checkedTexture, p.x, p.y, p.x + side, p.y + side, white, 1.0f);
    UpdateSourceText();
    DrawTextInState(Vec2(p.x + kLabelOffset, p.y));
}

void UICheckBox::OnClicked(int button, bool down, int x, int y)
{
    (void)x, (void)y;
    // Acts on a press of the left button only; a release let through here would toggle the box a
    // second time.
    if (!IsVisible(false) || button != 0 || !down)
        return;
    if (UserVarReady(userVar) && userVar.GetBool())
    {
        // The variable is written before the commands run, so a command that reads it finds the
        // new state. The other branch keeps the same order.
        SetUserVarValue("0");
        RunCommandList(unselectCommands);
    }
    else
    {
        SetUserVarValue("1");
        RunCommandList(selectCommands);
    }
}
