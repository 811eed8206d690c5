/*
 * Turns device events into command lines and keeps the tables of held keys, keys pressed this
 * frame and mouse buttons that the rest of the engine reads. The On... methods update the state
 * and run their line at once, so a command's handler already sees the new tables. Update drives a
 * frame: it clears the per-frame data, calls the virtual device reads, sends due repeats and moves
 * the pointer. Keyboard and joystick each have one repeat slot, set by a press and emptied by the
 * release of the same key or button. Mouse positions in the lines are on the virtual screen.
 */
#include "core/InputSystem.h"

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "core/TextKeys.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

#include <cctype>
#include <cmath>
#include <cstring>

InputSystem* g_inputSystem = nullptr;

namespace
{
constexpr const char* kMouseButtonNames[kMouseButtonCount] = {"LeftMouseButton", "RightMouseButton",
                                                              "MouseButton3", "MouseButton4", "MouseButton5"};
// In the order of kJoystickPadRight to kJoystickPadUp, as GetJoystickButtonName indexes it with
// button - kJoystickPadRight.
constexpr const char* kPovNames[4] = {"JoystickButtonPovRight", "JoystickButtonPovLeft",
                                      "JoystickButtonPovDown", "JoystickButtonPovUp"};
// The flag bits of the five mouse buttons in a mouse message, in button order.
constexpr unsigned kMouseButtonFlags[kMouseButtonCount] = {0x1, 0x2, 0x10, 0x20, 0x40};
// The joystick pointer moves in steps of at least this long, and gathers at most a quarter second.
constexpr float kPointerStepSeconds = 1.0f / 60.0f;
constexpr float kPointerMaxSeconds = 0.25f;
// The 4:3 aspect of the virtual screen.
constexpr float kVirtualAspect = 1.3333334f;
} // namespace

InputSystem::InputSystem()
{
    // ClearState calls the virtual ClearEventBuffers, but during construction that is the base's
    // empty one: a derived class's buffers are not touched here.
    ClearState();
}

GameTime InputSystem::Now()
{
    return g_timerSystem ? g_timerSystem->Uptime() : GameTime{};
}

void InputSystem::RunLine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::InputSystem);
}

float InputSystem::UserVarFloat(const UserVarRef& ref) const
{
    return ref.IsValid(false) ? ref.GetFloat() : 0.0f;
}

bool InputSystem::UserVarBool(const UserVarRef& ref) const
{
    return ref.IsValid(false) && ref.GetBool();
}

void InputSystem::RegisterVars()
{
    if (g_userVarSystem)
    {
        m_keyboardType = g_userVarSystem->FindOrCreate("loc_keyboardType", "0");
        m_debug = g_userVarSystem->FindOrCreate("i_debug", "0");
        m_joystickEnabled = g_userVarSystem->FindOrCreate("i_joystickEnabled", "1");
        m_joystickRumbleEnabled = g_userVarSystem->FindOrCreate("i_joystickRumbleEnabled", "1");
        m_joystickMouseMoveMult = g_userVarSystem->FindOrCreate("i_joystickMouseMoveMult", "0.5");
        m_joystickDeadZoneMult = g_userVarSystem->FindOrCreate("i_joystickDeadZoneMult", "1.0");
        // Takes the starting value as already seen, so the first Update does not mistake it for a
        // change and clear the joystick state.
        m_joystickEnabledSeen = UserVarBool(m_joystickEnabled);
    }
    // The command captures this, so the object must live as long as the command can be run.
    if (g_commandSystem)
        g_commandSystem->AddCommand([this](const CommandArguments&) { SetupDefaultJoystickMappings(); }, "",
                                    "resetJoystickDefaults", "", "Resets the joystick back to their defaults");
}

bool InputSystem::FinishInit()
{
    ClearEventBuffers();
    LogPrint("Input initialized\n");
    m_ready = true;
    return true;
}

void InputSystem::ClearFrameTables()
{
    std::memset(m_keyPressedThisFrame, 0, sizeof(m_keyPressedThisFrame));
    std::memset(m_mouseButtonsPressedThisFrame, 0, sizeof(m_mouseButtonsPressedThisFrame));
}

// Runs no release lines. A mouse button that is still down counts as a new press at the next mouse
// message, because its held flag is gone.
void InputSystem::ClearState()
{
    ClearFrameTables();
    std::memset(m_keyPressed, 0, sizeof(m_keyPressed));
    std::memset(m_mouseButtonsHeld, 0, sizeof(m_mouseButtonsHeld));
    ClearEventBuffers();
}

void InputSystem::ClearStateIfActive()
{
    // Without a system info object the window counts as active.
    if (m_ready && (!g_systemInfo || g_systemInfo->m_windowActive))
        ClearState();
}

bool InputSystem::Reset()
{
    Shutdown();
    ClearState();
    m_mouseX = 0;
    m_mouseY = 0;
    std::memset(m_rawKeyboardState, 0, sizeof(m_rawKeyboardState));
    m_joystickPointerTime = 0.0f;
    m_repeatingKey = -1;
    m_repeatingJoystickButton = -1;
    if (!Init(nullptr))
        return false;
    return FinishInit();
}

void InputSystem::Update()
{
    // Cleared before the devices are read, so what they report now stays readable until the next
    // Update.
    m_typedText.clear();
    ClearFrameTables();
    ReadKeyboardEvents();
    PollJoystick();
    ReadJoystickEvents();

    const float interval = g_systemInfo ? g_systemInfo->m_keyRepeatInterval : 0.0f;
    // Without a clock nothing repeats. One repeat of each kind at most per frame: a slow frame repeats less often, never in a burst.
    if (g_timerSystem && m_repeatingKey >= 0 && m_keyRepeatTime <= Now())
    {
        // The last argument tells a repeat (1) from the first press (0).
        RunLine(FormatString("keyPress %d 1 1", m_repeatingKey));
        // Counted from now, not from the time that was due: with an interval of 0.05 s and frames
        // of 0.2 s, each frame sends one repeat instead of four.
        m_keyRepeatTime = GameTime::AddSeconds(Now(), interval);
    }
    if (g_timerSystem && m_repeatingJoystickButton >= 0 && m_joystickRepeatTime <= Now())
    {
        RunLine(FormatString("joystickButtonPress %d 1 1", m_repeatingJoystickButton));
        m_joystickRepeatTime = GameTime::AddSeconds(Now(), interval);
    }
    UpdateMouse();

    // A change in either direction clears the joystick state, so nothing held before the switch
    // carries over it.
    bool enabled = UserVarBool(m_joystickEnabled);
    if (enabled != m_joystickEnabledSeen)
    {
        ClearJoystickState();
        m_joystickEnabledSeen = enabled;
    }
}

bool InputSystem::IsKeyDown(int keyCode, bool pressedThisFrame) const
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return false;
    return pressedThisFrame ? m_keyPressedThisFrame[keyCode] : m_keyPressed[keyCode] != 0;
}

bool InputSystem::IsMouseButtonDown(int button, bool pressedThisFrame) const
{
    if (button < 0 || button >= kMouseButtonCount)
        return false;
    return pressedThisFrame ? m_mouseButtonsPressedThisFrame[button] : m_mouseButtonsHeld[button];
}

void InputSystem::OnKeyDown(int keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return;
    m_keyPressed[keyCode] = 1;
    m_keyPressedThisFrame[keyCode] = true;
    // The range test in the condition below comes first because the ctype functions are defined
    // only for unsigned char values and EOF. Enter and Backspace are matched by key code only when
    // the character fails that condition: a layout that gives 8 for Backspace still ends in the
    // '\b' branch, as 8 is a control character.
    char16_t c = KeyToChar(keyCode);
    // Classic-locale classes only: the typed text is 8-bit.
    if (c > 0 && c < 128 && (std::isalnum(int(c)) || std::ispunct(int(c)) || std::isspace(int(c))))
        m_typedText += char(c);
    else if (keyCode == kKeyEnter)
        m_typedText += '\n';
    else if (keyCode == kKeyBackspace)
        m_typedText += '\b';
    RunLine(FormatString("keyPress %d 1 0", keyCode));
    // The latest key takes over the repeat. Hold A, then B: B repeats, releasing A changes
    // nothing, and releasing B stops the repeat without going back to A.
    m_repeatingKey = keyCode;
    m_keyRepeatTime = GameTime::AddSeconds(Now(), g_systemInfo ? g_systemInfo->m_keyRepeatDelay : 0.0f);
}

void InputSystem::OnKeyUp(int keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return;
    m_keyPressed[keyCode] = 0;
    RunLine(FormatString("keyPress %d 0 0", keyCode));
    if (keyCode == m_repeatingKey)
        m_repeatingKey = -1;
}

void InputSystem::OnJoystickButton(int button, bool down)
{
    if (down)
    {
        RunLine(FormatString("joystickButtonPress %d 1 0", button));
        m_repeatingJoystickButton = button;
        m_joystickRepeatTime =
            GameTime::AddSeconds(Now(), g_systemInfo ? g_systemInfo->m_keyRepeatDelay : 0.0f);
        return;
    }
    RunLine(FormatString("joystickButtonPress %d 0 0", button));
    if (button == m_repeatingJoystickButton)
        m_repeatingJoystickButton = -1;
}

void InputSystem::OnMouseButton(int button, bool updateTables, bool down)
{
    if (button < 0 || button >= kMouseButtonCount)
        return;
    if (updateTables)
    {
        // A release leaves the this-frame flag set, so a click shorter than a frame is still seen.
        m_mouseButtonsHeld[button] = down;
        if (down)
            m_mouseButtonsPressedThisFrame[button] = true;
    }
    RunLine(FormatString("buttonPress %d %d %d %d", button, down ? 1 : 0, m_mouseX, m_mouseY));
}

void InputSystem::OnMouseMessage(unsigned flags)
{
    for (int button = 0; button < kMouseButtonCount; ++button)
    {
        // Only differences run a line. With the left button already held, flags 0x11 leave button
        // 0 alone and press button 2 (0x10); flags 0 then release both.
        bool down = (flags & kMouseButtonFlags[button]) != 0;
        if (down != m_mouseButtonsHeld[button])
            OnMouseButton(button, true, down);
    }
}

void InputSystem::OnMouseWheel(int delta)
{
    // Only the sign counts: one line per call, whatever the size of the delta.
    RunLine(delta > 0 ? "mouseScrollUp" : "mouseScrollDown");
}

void InputSystem::ScreenToVirtual(const WindowGeometry& window, int x, int y, int& outX, int& outY)
{
    // Leaves the outputs as they were, which also avoids dividing by zero.
    if (window.width <= 0 || window.height <= 0)
        return;
    if (!window.fullscreen)
    {
        x -= window.clientX;
        y -= window.clientY;
    }
    // Adding a half before floor rounds to the nearest unit, also for positions left of or above
    // the window, where a plain cast would round towards zero.
    outX = int(std::floor(float(x) / float(window.width) * float(kVirtualScreenWidth) + 0.5f));
    outY = int(std::floor(float(y) / float(window.height) * float(kVirtualScreenHeight) + 0.5f));
    // Stretches x about the centre so that the centred 4:3 area spans 0 to 640. In a 1920x1080
    // window, x 1680 first gives 560, which is 240 from the centre; times 1.778 / 1.333 that is
    // 320, so the result is 640. Pixels beside the area fall outside the range: x 1920 gives 747.
    if (window.widescreenCentered)
        outX = int(std::floor(float(window.width) / float(window.height) *
                                  float(outX - kVirtualScreenWidth / 2) / kVirtualAspect +
                              0.5f)) +
               kVirtualScreenWidth / 2;
}

void InputSystem::ToVirtualScreen(int x, int y)
{
    ScreenToVirtual(GetWindowGeometry(), x, y, m_mouseX, m_mouseY);
}

void InputSystem::UpdateMouse()
{
    int x = 0;
    int y = 0;
    if (!GetCursorPos(x, y))
        return;
    const int oldX = x;
    const int oldY = y;
    Vec2 vector;
    bool haveVector = false;
    // The right stick wins whenever it is active, even when centred; the left one moves the
    // pointer only while the mouse-move key is held.
    if (IsRightStickActive())
    {
        vector = GetRightStick();
        haveVector = true;
    }
    else if (IsLeftStickActive() && IsJoystickMouseMoveHeld())
    {
        vector = GetLeftStick();
        haveVector = true;
    }
    if (haveVector && (vector.x != 0.0f || vector.y != 0.0f))
    {
        // Frame time is gathered because the move is cut to whole pixels. At width 1920,
        // multiplier 0.5 and full deflection, a 0.002 s frame is worth 1.92 pixels and would lose
        // almost half; 0.02 s gives 19.2 and loses little.
        m_joystickPointerTime += FrameSeconds();
        if (m_joystickPointerTime > kPointerMaxSeconds)
            m_joystickPointerTime = kPointerMaxSeconds;
        if (m_joystickPointerTime > kPointerStepSeconds)
        {
            WindowGeometry window = GetWindowGeometry();
            float m = UserVarFloat(m_joystickMouseMoveMult);
            x += int(float(window.width) * m_joystickPointerTime * vector.x * m);
            y += int(float(window.height) * m_joystickPointerTime * vector.y * m);
            m_joystickPointerTime = 0.0f;
        }
    }
    // Runs without stick movement too: this is how ordinary mouse motion reaches the virtual
    // position.
    ToVirtualScreen(x, y);
    if (x != oldX || y != oldY)
        SetCursorPos(x, y);
}

std::string InputSystem::GetJoystickButtonName(int button, bool shortForm)
{
    if (button == -1)
        return "";
    // Button 62 in short form gives "$$JoystickButtonPovDownShort$$"; the other buttons share one
    // key that takes the number as its argument.
    if (button >= kJoystickPadRight && button <= kJoystickPadUp)
        return FormatString("$$%s%s$$", kPovNames[button - kJoystickPadRight], shortForm ? "Short" : "");
    std::string out;
    MakeTextKey(out, shortForm ? "JoystickButtonNameShort" : "JoystickButtonName", "%d", button);
    return out;
}

const char* InputSystem::GetMouseButtonName(int button)
{
    return (button >= 0 && button < kMouseButtonCount) ? kMouseButtonNames[button] : "";
}

int InputSystem::GetMouseButtonFromName(const std::string& name)
{
    for (int i = 1; i < kMouseButtonCount; ++i)
    {
        if (CompareNoCase(name, kMouseButtonNames[i]) == 0)
            return i;
    }
    return -1;
}
