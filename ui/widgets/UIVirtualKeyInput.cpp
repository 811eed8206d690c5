/*
 * Waits for one key or button and binds it to the action named in virtualKeyUserVar. While it is
 * visible, Update holds the keyboard focus so that keys arrive in OnFocusedKey; mouse and joystick
 * buttons have handlers of their own. Each handler that accepts a press calls Bind and then Close,
 * which writes "0" into the show var. The joystick flag decides which devices are heard.
 */
#include "ui/widgets/UIVirtualKeyInput.h"

#include "content/KeyBindings.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr int kKeyDelete = 211;

bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady();
}
} // namespace

UIVirtualKeyInput::UIVirtualKeyInput()
{
    canClick = true;
}

UIVirtualKeyInput::~UIVirtualKeyInput() = default;

bool UIVirtualKeyInput::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "ShowUserVar") == 0)
    {
        std::string varName = tokenizer.ReadString(false);
        showUserVar = g_userVarSystem ? g_userVarSystem->FindOrCreate(varName, "") : nullptr;
    }
    else if (CompareNoCase(key, "VirtualKeyUserVar") == 0)
    {
        std::string varName = tokenizer.ReadString(false);
        virtualKeyUserVar = g_userVarSystem ? g_userVarSystem->FindOrCreate(varName, "") : nullptr;
    }
    else if (CompareNoCase(key, "DuplicateMenuName") == 0)
        duplicateMenuName = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "Joystick") == 0)
        joystick = tokenizer.ReadBoolValue();
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

void UIVirtualKeyInput::Bind(int code, int device)
{
    if (!g_keyBindings)
        return;
    std::string action = Ready(virtualKeyUserVar) ? virtualKeyUserVar.GetString() : std::string();
    // An unknown name binds nothing: that is no collision to warn about.
    if (g_keyBindings->FindVirtualKey(action) < 0)
    {
        PrintError(FormatString("No virtual key named %s to bind\n", action.c_str()));
        return;
    }
    // BindVirtualKey has to stand first in this condition: the binding must be made even when no
    // duplicate menu is named. A false result opens that menu.
    if (!g_keyBindings->BindVirtualKey(action, code, device) && !duplicateMenuName.empty() && g_uiSystem)
        g_uiSystem->PushMenu(duplicateMenuName);
}

void UIVirtualKeyInput::Close()
{
    // Without a usable var nothing is written, and the prompt is not closed from here.
    if (Ready(showUserVar))
        showUserVar.SetString("0");
}

void UIVirtualKeyInput::Update(float dt)
{
    UIWidget::Update(dt);
    if (!g_uiSystem)
        return;
    bool open = IsVisible(true);
    // Takes the focus back each frame if another widget got it. When hidden, it gives up only its
    // own focus and leaves that of others alone.
    if (open && g_uiSystem->focusedWidget != this)
        g_uiSystem->focusedWidget = this;
    else if (!open && g_uiSystem->focusedWidget == this)
        g_uiSystem->focusedWidget = nullptr;
}

bool UIVirtualKeyInput::OnMouseButton(int button, bool down, int x, int y)
{
    (void)x, (void)y;
    // Only presses count, so the release of the click that opened the prompt is not bound.
    if (joystick || !IsVisible(false) || !down)
        return false;
    Bind(button, kMouseDevice);
    Close();
    return true;
}

bool UIVirtualKeyInput::OnJoystickButton(int button, bool down, bool repeat)
{
    (void)repeat;
    if (!joystick || !IsVisible(false) || !down)
        return false;
    Bind(button, kJoystickDevice);
    Close();
    return true;
}

bool UIVirtualKeyInput::OnFocusedKey(int key, bool down)
{
    // The grave key is passed over in both modes and so cannot be bound here.
    if (!down || key == kKeyGrave)
        return false;
    // Tested before the binding below, so Escape closes the prompt and leaves the binding as it
    // was.
    if (key == kKeyEscape)
    {
        Close();
        return true;
    }
    if (joystick)
    {
        // In joystick mode these two keys send -1 in place of a button number; other keys are not
        // taken. In keyboard mode both are bound like any other key.
        if (key != kKeyBackspace && key != kKeyDelete)
            return false;
        Bind(-1, kJoystickDevice);
        Close();
        return true;
    }
    Bind(key, kKeyboardDevice);
    Close();
    return true;
}
