/*
 * Turns SDL2 keyboard, mouse, joystick and game controller input into the key codes, mouse flags,
 * button numbers and stick values of the InputSystem base. Keyboard, mouse and plain joystick
 * button events pass through HandleEvent, while PollJoystick reads the axes and everything on a
 * pad, keeping a current and a previous snapshot so that presses can be told from held buttons.
 * SetupJoystick opens at most one device, either as a pad or as a plain joystick, and the two take
 * separate paths from there. Both end in one shared button numbering, which the default bindings
 * and the virtual direction and trigger buttons rely on.
 */
#include "platform/SdlInputSystem.h"

#include "client/Client.h"
#include "content/KeyBindings.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
struct ScancodeMapping
{
    SDL_Scancode scancode;
    int keyCode;
};

// Searched from the top by scancode, so the order of the rows has no effect. The codes 2 to 57
// also index the character rows below, so changing one of them changes the letter that key types.
constexpr ScancodeMapping kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};

// The US layout's characters of the key codes 2 to 57, without and with shift.
constexpr const char* kPlainRow = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
// Both rows are indexed by key code minus 2 and must stay aligned character for character. A \0
// holds the place of a key without a character: codes 14 and 15 (backspace and tab) fall on the
// first two, which puts Q, code 16, at index 14.
constexpr const char* kShiftRow = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
constexpr int kFirstCharKey = 2;
constexpr int kLastCharKey = 57;

// The mouse message flags of the five buttons (left, right, middle, side 1, side 2).
constexpr unsigned kFlagLeft = 0x1;
constexpr unsigned kFlagRight = 0x2;
constexpr unsigned kFlagMiddle = 0x10;
constexpr unsigned kFlagSide1 = 0x20;
constexpr unsigned kFlagSide2 = 0x40;
constexpr int kKeyboardEventBatch = 100; // keyboard events read per call, as a device buffer would hold
// The positive end of an SDL axis. The negative end is -32768, one step further, so results are
// clamped after dividing by this.
constexpr float kStickMax = 32767.0f;
constexpr float kTriggerMax = 255.0f;
constexpr float kAxisRange = 1000.0f; // a plain joystick's axes read -1000 to 1000
// A plain joystick's buttons report as offsets from 48, its hat at offset 32 (the debug line shows them).
constexpr int kJoystickButtonOffset = 48;
// Used only in the debug line; the hat's real button numbers start at kJoystickPadRight.
constexpr int kJoystickHatOffset = 32;
constexpr uint16_t kRumbleMilliseconds = 0xFFFF; // the longest SDL allows; a change sends a new command

// An unknown button gives 0, so setting or clearing its flag in HandleEvent leaves the mask as it
// was.
unsigned FlagOfSdlButton(int sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return kFlagLeft;
    case SDL_BUTTON_RIGHT:
        return kFlagRight;
    case SDL_BUTTON_MIDDLE:
        return kFlagMiddle;
    case SDL_BUTTON_X1:
        return kFlagSide1;
    case SDL_BUTTON_X2:
        return kFlagSide2;
    default:
        return 0;
    }
}

// SDL's state mask numbers its bits differently from the flags here, so each button is translated
// on its own. The right button, for example, is bit value 4 in SDL's mask and becomes kFlagRight,
// 2.
unsigned FlagsOfSdlState(uint32_t state)
{
    unsigned flags = 0;
    for (int b = SDL_BUTTON_LEFT; b <= SDL_BUTTON_X2; ++b)
        if (state & SDL_BUTTON(b))
            flags |= FlagOfSdlButton(b);
    return flags;
}

struct PadButton
{
    SDL_GameControllerButton sdl;
    int button;
};

// A pad's buttons in the joystick numbering (the triggers and the pad directions follow).
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 0},         {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 2},         {SDL_CONTROLLER_BUTTON_Y, 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_BACK, 6},      {SDL_CONTROLLER_BUTTON_START, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
};

// Display names for the shared button numbers of a pad. The numbers are the same as in kPadButtons
// for 0 to 9; 58 to 63 are the triggers and directions that SetVirtualPadButtons fills in.
struct PadName
{
    int button;
    const char* longName;
    const char* shortName;
};

constexpr PadName kPadNames[] = {
    {0, "$$JoystickButtonA$$", "$$JoystickButtonA$$"},
    {1, "$$JoystickButtonB$$", "$$JoystickButtonB$$"},
    {2, "$$JoystickButtonX$$", "$$JoystickButtonX$$"},
    {3, "$$JoystickButtonY$$", "$$JoystickButtonY$$"},
    {4, "$$JoystickButtonLB$$", "$$JoystickButtonLB$$"},
    {5, "$$JoystickButtonRB$$", "$$JoystickButtonRB$$"},
    {6, "$$JoystickButtonBack$$", "$$JoystickButtonBackShort$$"},
    {7, "$$JoystickButtonStart$$", "$$JoystickButtonStartShort$$"},
    {8, "$$JoystickButtonLeftStick$$", "$$JoystickButtonLeftStickShort$$"},
    {9, "$$JoystickButtonRightStick$$", "$$JoystickButtonRightStickShort$$"},
    {58, "$$JoystickButtonRightTrigger$$", "$$JoystickButtonRightTriggerShort$$"},
    {59, "$$JoystickButtonLeftTrigger$$", "$$JoystickButtonLeftTriggerShort$$"},
    {60, "$$JoystickButtonPovRight$$", "$$JoystickButtonPovRightShort$$"},
    {61, "$$JoystickButtonPovLeft$$", "$$JoystickButtonPovLeftShort$$"},
    {62, "$$JoystickButtonPovDown$$", "$$JoystickButtonPovDownShort$$"},
    {63, "$$JoystickButtonPovUp$$", "$$JoystickButtonPovUpShort$$"},
};

// One default binding of a pad. The button numbers are those of kPadButtons and kPadNames, so
// renumbering a button means changing all three tables.
struct PadBinding
{
    const char* virtualKey;
    int button;
};

constexpr PadBinding kPadBindings[] = {
    {"VirtualLeftMouse", 8}, {"VirtualRightMouse", 9}, {"VirtualEscape", 6},   {"VirtualPause", 7},
    {"VirtualUp", 63},       {"VirtualDown", 62},      {"VirtualLeft", 61},    {"VirtualRight", 60},
    {"UseSlot1", 58},        {"UseSlot2", 59},         {"UseSlot3", 4},        {"UseSlot4", 5},
    {"MapScreen", 2},        {"InventoryScreen", 3},   {"QuestScreen", 0},     {"RelationsScreen", 1},
};

// Settings put back to their defaults whenever the default mappings are installed.
constexpr const char* kJoystickVarNames[] = {"i_joystickEnabled", "i_joystickRumbleEnabled",
                                             "i_joystickMouseMoveMult", "i_joystickDeadZoneMult"};

// Bit i of a hat's directions is joystick button 60 + i (right, left, down, up).
constexpr unsigned kHatRight = 1u << 0;
constexpr unsigned kHatLeft = 1u << 1;
constexpr unsigned kHatDown = 1u << 2;
constexpr unsigned kHatUp = 1u << 3;

// Binds into the joystick slot of a virtual key; does nothing while there are no key bindings.
void Bind(const char* virtualKey, int button)
{
    if (g_keyBindings)
        g_keyBindings->BindVirtualKey(virtualKey, button, kVirtualKeyJoystick);
}

// Without system information the window counts as active, so input is not blocked.
bool WindowActive()
{
    return !g_systemInfo || g_systemInfo->m_windowActive;
}

// Null both without a graphics system and while it has no window; callers must check for it.
SDL_Window* GameWindow()
{
    return g_graphicsSystem ? static_cast<SDL_Window*>(g_graphicsSystem->GetWindow()) : nullptr;
}
} // namespace

// Returns 0 for a key missing from the table, which HandleEvent takes as "ignore this key". The
// code names a position on the keyboard, not the letter printed there, because SDL scancodes are
// physical.
int SdlInputSystem::KeyCodeFromScancode(int sdlScancode)
{
    for (const ScancodeMapping& m : kScancodes)
    {
        if (m.scancode == sdlScancode)
            return m.keyCode;
    }
    return 0;
}

// Returns 0 for a code outside 2 to 57 and for a key without a character. Code 16 reads index 14,
// giving 'q' or, with shift, 'Q'.
char16_t SdlInputSystem::CharFromKeyCode(int keyCode, bool shift)
{
    if (keyCode < kFirstCharKey || keyCode > kLastCharKey)
        return 0;
    const char* row = shift ? kShiftRow : kPlainRow;
    return char16_t(static_cast<unsigned char>(row[keyCode - kFirstCharKey]));
}


// The localization's keyboard layout has the first say; when it has no character for the key, the
// US rows answer.
char16_t SdlInputSystem::KeyToChar(int keyCode)
{
    // Shift counts from either source: the input system's key state, or the flags HandleEvent
    // keeps from the raw device codes. The flags are updated even when the event itself goes no
    // further, as when the system is not ready.
    bool shift = IsKeyDown(kKeyLeftShift, false) || IsKeyDown(kKeyRightShift, false) || m_shiftLeft ||
                 m_shiftRight;
    if (g_localization)
    {
        // The cast through unsigned char keeps bytes above 127 intact. Where char is signed, 0xE9
        // would otherwise widen to 0xFFE9 instead of 0x00E9.
        char c = g_localization->KeyChar(keyCode, shift);
        if (c)
            return char16_t(static_cast<unsigned char>(c));
    }
    return CharFromKeyCode(keyCode, shift);
}

// The device is closed first, since its handle belongs to the subsystem that is shut down next.
// The subsystem is released only if Init started it, because SDL counts its users.
SdlInputSystem::~SdlInputSystem()
{
    CloseJoystick();
    if (m_startedJoysticks)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputSystem::RegisterVars()
{
    InputSystem::RegisterVars();
    if (g_userVarSystem)
    {
        // Saved, so the defaults are installed once and the player's own bindings stay.
        UserVar* setup = g_userVarSystem->FindOrCreate("ui_joystickMappingsSetup", "0");
        setup->SetSave(true);
        m_mappingsSetup = setup;
    }
    // Each keyboard type adds two entries, its name and then its index as text, so the list always
    // has an even length. The localization is looked up when the list is asked for, not here, and
    // the list stays empty without one.
    if (g_commandSystem)
        g_commandSystem->AddListProvider("getKeyboardTypes",
                                         [](std::vector<std::string>& list)
                                         {
                                             if (!g_localization)
                                                 return;
                                             for (int i = 0; i < g_localization->KeyboardTypeCount(); ++i)
                                             {
                                                 list.push_back(g_localization->KeyboardTypeName(i));
                                                 list.push_back(FormatString("%d", i));
                                             }
                                         });
}

// May be called again: the subsystem is started only once, a null instance keeps the earlier one,
// and the joystick is closed and searched for anew. A failure to start the joystick part is not an
// error, since keyboard and mouse work without it.
bool SdlInputSystem::Init(void* instance)
{
    if (instance)
        m_instance = instance;
    // The keyboard and the mouse arrive as events of the game window; only the joystick needs opening.
    if (!m_startedJoysticks)
        m_startedJoysticks = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (m_startedJoysticks)
        SetupJoystick();
    return true;
}

// Closes the device but leaves SDL's subsystem running for a later Init; the destructor ends it.
// With m_ready false, HandleEvent still consumes key and mouse events but passes none on.
void SdlInputSystem::Shutdown()
{
    CloseJoystick();
    // The next batch in ReadKeyboardEvents drops its presses and then clears this flag, so keys
    // queued in the meantime do not act late.
    m_ignoreKeyPresses = true;
    m_ready = false;
}

// Can be called with nothing open. A pad owns its joystick handle, which was only borrowed from
// it, so closing the pad is enough and closing both would release the device twice.
void SdlInputSystem::CloseJoystick()
{
    if (m_pad)
        SDL_GameControllerClose(m_pad);
    else if (m_joystick)
        SDL_JoystickClose(m_joystick);
    m_pad = nullptr;
    m_joystick = nullptr;
    // SDL's instance ids are never negative, so -1 matches no event in HandleEvent.
    m_joystickId = -1;
    m_buttonCount = 0;
    m_hatCount = 0;
    m_hasRx = false;
    m_hasRy = false;
    m_hatPressed = 0;
}

// Closes the current device and opens the first one that works, in SDL's order. A device that
// fails to open leaves m_joystick null, so the loop goes on to the next. With the joystick
// disabled the method ends with none open.
void SdlInputSystem::SetupJoystick()
{
    CloseJoystick();
    if (!UserVarBool(m_joystickEnabled))
        return;
    for (int i = 0; i < SDL_NumJoysticks() && !m_joystick; ++i)
    {
        // A device SDL knows as a pad gets the pad's names, mapping and rumble.
        if (SDL_IsGameController(i) && SDL_JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER)
        {
            // For a pad the button and hat counts stay 0, as CloseJoystick left them; its buttons
            // are read through kPadButtons instead.
            m_pad = SDL_GameControllerOpen(i);
            if (m_pad)
                m_joystick = SDL_GameControllerGetJoystick(m_pad);
            continue;
        }
        m_joystick = SDL_JoystickOpen(i);
        if (!m_joystick)
            continue;
        // The cap keeps the button loop in PollJoystick inside the range HandleEvent also accepts.
        m_buttonCount = std::min(SDL_JoystickNumButtons(m_joystick), kMaxDeviceButtons);
        m_hatCount = SDL_JoystickNumHats(m_joystick);
        // SDL does not name a plain joystick's axes: the pair after X and Y (after Z as well when
        // there are five or more) is taken as the right stick.
        int axes = SDL_JoystickNumAxes(m_joystick);
        // Both flags follow the same test: four axes put the right stick on 2 and 3, five or more
        // on 3 and 4, as PollJoystick reads them. With three or fewer there is no right stick.
        m_hasRx = axes >= 4;
        m_hasRy = axes >= 4;
    }
    if (m_joystick)
        m_joystickId = SDL_JoystickInstanceID(m_joystick);
    ClearJoystickState();
    // The defaults wait for a device to be opened, because they depend on its kind and button
    // count. Once installed, the saved variable keeps later calls from overwriting the player's
    // bindings.
    if (m_joystick && !UserVarBool(m_mappingsSetup))
        SetupDefaultJoystickMappings();
}

// Drops the existing joystick bindings and installs a set that fits the open device. A pad gets
// the fixed table; a plain joystick gets one chosen by its button count and by whether it has a
// right stick. Without a right stick, one button is given to VirtualJoystickMouseMove where there
// are at least three, so the only stick can also move the pointer.
void SdlInputSystem::SetupDefaultJoystickMappings()
{
    if (g_keyBindings)
        g_keyBindings->ClearJoystickButtons();
    if (m_pad)
    {
        for (const PadBinding& b : kPadBindings)
            Bind(b.virtualKey, b.button);
    }
    else if (m_joystick)
    {
        // A device without buttons gets at most the hat directions, as none of the cases below
        // match 0.
        const int n = m_buttonCount;
        const bool rightStick = m_hasRx && m_hasRy;
        if (m_hatCount > 0)
        {
            Bind("VirtualUp", kJoystickPadUp);
            Bind("VirtualDown", kJoystickPadDown);
            Bind("VirtualLeft", kJoystickPadLeft);
            Bind("VirtualRight", kJoystickPadRight);
        }
        if (n == 1)
            Bind("UseSlot1", 0);
        else if (n == 2)
        {
            Bind("UseSlot1", 0);
            Bind(rightStick ? "VirtualLeftMouse" : "VirtualRightMouse", 1);
        }
        else if (n == 3 && rightStick)
        {
            Bind("VirtualLeftMouse", 0);
            Bind("VirtualRightMouse", 1);
            Bind("UseSlot1", 2);
        }
        else if (n == 3)
        {
            Bind("UseSlot1", 0);
            Bind("VirtualLeftMouse", 1);
            Bind("VirtualJoystickMouseMove", 2);
        }
        else if (n >= 4)
        {
            Bind("VirtualLeftMouse", 0);
            Bind("VirtualRightMouse", 1);
            // k counts the buttons left for slots after the two mouse buttons and, without a right
            // stick, the mouse move button taken from the end.
            int k = n - 2;
            if (!rightStick)
            {
                Bind("VirtualJoystickMouseMove", n - 1);
                k = n - 3;
            }
            // Escape gets a button only when more than four would be left for slots. With 8
            // buttons and a right stick, k is 6, so Escape takes button 7 and slots 1 to 5 take
            // buttons 2 to 6. Without a right stick, mouse move takes 7, Escape 6, and slots 1 to
            // 4 take 2 to 5.
            if (k > 4)
            {
                Bind("VirtualEscape", rightStick ? n - 1 : n - 2);
                --k;
            }
            // Slots stop at 10, so further buttons of a large device stay unbound.
            for (int slot = 1; slot <= std::min(k, 10); ++slot)
                Bind(FormatString("UseSlot%d", slot).c_str(), slot + 1);
        }
    }
    if (g_userVarSystem)
    {
        for (const char* name : kJoystickVarNames)
            g_userVarSystem->ResetToDefault(name);
        // Recorded and written out at once, so the next SetupJoystick, in this run or a later one,
        // leaves the bindings alone.
        g_userVarSystem->SetString("ui_joystickMappingsSetup", "1");
        g_userVarSystem->SaveUserConfig();
    }
}

// Gives desktop coordinates on both paths. On false, x and y are left untouched.
bool SdlInputSystem::GetCursorPos(int& x, int& y)
{
    // Without a window there is no pointer to follow.
    SDL_Window* window = GameWindow();
    if (!window)
        return false;
    // Over the window, the position its motion events left. The desktop-wide query answers what the
    // last raw device motion left on X11, so a pointer moved otherwise (warped, a test or remote tool)
    // would stay where it was.
    if (SDL_GetMouseFocus() == window)
    {
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        // This position is relative to the window, so the window's origin is added: a pointer at
        // (20, 30) in a window at (100, 50) gives (120, 80).
        SDL_GetMouseState(&x, &y);
        x += windowX;
        y += windowY;
        return true;
    }
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

// Takes desktop coordinates, the same as GetCursorPos returns. Without a window the call is
// ignored.
void SdlInputSystem::SetCursorPos(int x, int y)
{
    if (GameWindow())
        SDL_WarpMouseGlobal(x, y);
}

// Without a window the default geometry is returned.
WindowGeometry SdlInputSystem::GetWindowGeometry()
{
    WindowGeometry geometry;
    SDL_Window* window = GameWindow();
    if (!window)
        return geometry;
    SDL_GetWindowPosition(window, &geometry.clientX, &geometry.clientY);
    SDL_GetWindowSize(window, &geometry.width, &geometry.height);
    // SDL's desktop fullscreen mode includes this bit, so both kinds of fullscreen count.
    geometry.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    return geometry;
}

// Capped at one second, so a long stall does not turn into one huge step: 16 ms gives 0.016, 2500
// ms gives 1.0.
float SdlInputSystem::FrameSeconds()
{
    return std::min(float(g_frameMilliseconds) / 1000.0f, 1.0f);
}

// True while any input bound to the virtual key is held: its joystick button first, then its key
// code, which is a mouse button or a keyboard key depending on the binding's kind. A negative
// number means that part is unbound.
bool SdlInputSystem::IsJoystickMouseMoveHeld()
{
    if (!g_keyBindings)
        return false;
    int index = g_keyBindings->FindVirtualKey("VirtualJoystickMouseMove");
    if (index < 0)
        return false;
    const VirtualKey& key = g_keyBindings->VirtualKeys()[size_t(index)];
    if (key.joystickButton >= 0 && IsJoystickButtonDown(key.joystickButton, false))
        return true;
    if (key.keyCode < 0)
        return false;
    return key.kind == kVirtualKeyMouse ? IsMouseButtonDown(key.keyCode, false) : IsKeyDown(key.keyCode, false);
}

float SdlInputSystem::DeadZoneMult() const
{
    return UserVarFloat(m_joystickDeadZoneMult);
}

// The dead zone is a circle: the direction is kept and only the length is rescaled, so output
// starts at 0 at the rim instead of jumping. With a dead zone of 7767, a push of 20267 gives 12500
// / 25000 = 0.5. A full diagonal is longer than kStickMax and is cut to length 1. inUse is only
// ever set here, not cleared.
Vec2 SdlInputSystem::ApplyStickDeadZone(Vec2 raw, float deadZone, bool& inUse)
{
    // The code relies on Normalize returning the old length and leaving raw as the unit direction.
    float length = raw.Normalize();
    if (length == 0.0f)
        return raw;
    if (length > deadZone)
    {
        inUse = true;
        return raw * ((std::min(length, kStickMax) - deadZone) / (kStickMax - deadZone));
    }
    return Vec2();
}

// Same rescaling for a single value: with a dead zone of 55, a raw 155 gives 100 / 200 = 0.5. A
// value exactly on the dead zone counts as released.
float SdlInputSystem::ApplyTriggerDeadZone(float raw, float deadZone, bool& inUse)
{
    if (raw > deadZone)
    {
        inUse = true;
        return (std::min(raw, kTriggerMax) - deadZone) / (kTriggerMax - deadZone);
    }
    return 0.0f;
}

// A diagonal sets two bits: right and up together give 1 + 8 = 9. A centred hat gives 0.
unsigned SdlInputSystem::HatDirections(int sdlHat)
{
    unsigned directions = 0;
    if (sdlHat & SDL_HAT_RIGHT)
        directions |= kHatRight;
    if (sdlHat & SDL_HAT_LEFT)
        directions |= kHatLeft;
    if (sdlHat & SDL_HAT_DOWN)
        directions |= kHatDown;
    if (sdlHat & SDL_HAT_UP)
        directions |= kHatUp;
    return directions;
}

// Copies directions and triggers into the button array so they can be bound like real buttons. It
// must run after those fields are filled and before presses are compared. A trigger is down as
// soon as it passes its dead zone; on a plain joystick the triggers stay at 0.
void SdlInputSystem::SetVirtualPadButtons()
{
    m_current.buttons[kJoystickPadUp] = m_current.padUp;
    m_current.buttons[kJoystickPadDown] = m_current.padDown;
    m_current.buttons[kJoystickPadLeft] = m_current.padLeft;
    m_current.buttons[kJoystickPadRight] = m_current.padRight;
    m_current.buttons[kJoystickLeftTrigger] = m_current.leftTrigger > 0.0f;
    m_current.buttons[kJoystickRightTrigger] = m_current.rightTrigger > 0.0f;
}

// Both snapshots are reset together, so a button held on the former device shows neither as
// pressed nor as newly pressed.
void SdlInputSystem::ClearJoystickState()
{
    m_previous = JoystickState();
    m_current = JoystickState();
}

// The flag lets SetRumble act; until a button or stick has been used, the pad stays still.
void SdlInputSystem::OnJoystickButton(int button, bool down)
{
    InputSystem::OnJoystickButton(button, down);
    m_joystickInUse = true;
}

// An exact comparison is enough because the dead zone returns true zeros, and a negated zero still
// compares equal to zero.
bool SdlInputSystem::IsLeftStickActive()
{
    return m_current.leftStick.x != 0.0f || m_current.leftStick.y != 0.0f;
}

// While the stick moves the pointer, each axis is squared with its sign kept, for fine control
// near the centre: 0.5 gives 0.25 and -0.5 gives -0.25. The y is negated there because the stored
// value grows upward. Otherwise the stick is turned by 45 degrees for movement.
Vec2 SdlInputSystem::GetLeftStick()
{
    const Vec2& s = m_current.leftStick;
    if (IsJoystickMouseMoveHeld())
        return Vec2(s.x * std::fabs(s.x), -s.y * std::fabs(s.y));
    return Vec2::Rotate(s, 45.0f);
}

bool SdlInputSystem::IsRightStickActive()
{
    return m_current.rightStick.x != 0.0f || m_current.rightStick.y != 0.0f;
}

// Squared like the left stick in pointer mode, but y is stored growing downward already and needs
// no sign change.
Vec2 SdlInputSystem::GetRightStick()
{
    const Vec2& s = m_current.rightStick;
    return Vec2(s.x * std::fabs(s.x), s.y * std::fabs(s.y));
}

// A press counts as new when the last poll has it and the one before did not, so the answer holds
// until the next PollJoystick. Numbers out of range, such as -1 for an unbound key, are simply not
// down.
bool SdlInputSystem::IsJoystickButtonDown(int button, bool pressedThisFrame)
{
    if (button < 0 || button >= kJoystickButtonCount)
        return false;
    if (pressedThisFrame)
        return m_current.buttons[button] && !m_previous.buttons[button];
    return m_current.buttons[button];
}

// Only a pad has the names in the table; other devices use the base class's. A pad button without
// an entry gives an empty string.
std::string SdlInputSystem::GetJoystickButtonName(int button, bool shortForm)
{
    if (!m_pad)
        return InputSystem::GetJoystickButtonName(button, shortForm);
    for (const PadName& name : kPadNames)
        if (name.button == button)
            return shortForm ? name.shortName : name.longName;
    return "";
}

// Sends a command only when the strength changes, so it can be called every frame with the same
// value. Negative strengths count as 0.
void SdlInputSystem::SetRumble(float strength)
{
    if (!m_pad || !m_joystickInUse)
        return;
    if (strength < 0.0f)
        strength = 0.0f;
    // Only a positive strength is refused when rumble is turned off; 0 still passes, so a running
    // rumble can be stopped.
    if (strength > 0.0f && !UserVarBool(m_joystickRumbleEnabled))
        return;
    if (strength == m_lastRumble)
        return;
    m_lastRumble = strength;
    float left = g_gameData ? g_gameData->ScreenShakeControllerLeftMult : 0.0f;
    float right = g_gameData ? g_gameData->ScreenShakeControllerRightMult : 0.0f;
    // Clamped before the conversion, since a float outside the range of uint16_t has no defined
    // result. Strength 0.5 with a multiplier of 40000 gives 20000; a product of 70000 becomes
    // 65535.
    auto speed = [](float v) { return uint16_t(std::clamp(std::floor(v), 0.0f, 65535.0f)); };
    SDL_GameControllerRumble(m_pad, speed(strength * left), speed(strength * right), kRumbleMilliseconds);
}

// Moves the current snapshot to the previous one and builds a new one from nothing. It belongs
// once in a frame, because a second call would make a new press look held already.
void SdlInputSystem::PollJoystick()
{
    if (!m_joystick || !UserVarBool(m_joystickEnabled))
        return;
    m_previous = m_current;
    m_current = JoystickState();
    if (g_client && g_client->IsPaused())
        SetRumble(0.0f);
    // The new snapshot is still empty here, so an inactive window reads as centred sticks and no
    // buttons down.
    if (!WindowActive())
        return;
    // Refreshes SDL's device values before they are read, without waiting for the event queue to
    // be handled.
    SDL_JoystickUpdate();
    if (m_pad)
    {
        auto axis = [this](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(m_pad, a)); };
        const float mult = DeadZoneMult();
        // SDL's stick y grows downward; the left stick's grows upward, as the movement reads it.
        m_current.leftStick = ApplyStickDeadZone(
            Vec2(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)), mult * kLeftStickDeadZone,
            m_joystickInUse);
        m_current.rightStick = ApplyStickDeadZone(
            Vec2(axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)), mult * kRightStickDeadZone,
            m_joystickInUse);
        // SDL's triggers run to 32767; the dead zone counts in the 0-255 steps of a pad's trigger.
        auto trigger = [&](SDL_GameControllerAxis a)
        { return ApplyTriggerDeadZone(std::floor(axis(a) * kTriggerMax / kStickMax), mult * kTriggerDeadZone,
                                      m_joystickInUse); };
        // A raw 16384 becomes floor(127.5) = 127 before the dead zone is applied, and the full
        // 32767 becomes 255.
        m_current.leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        m_current.rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        for (const PadButton& b : kPadButtons)
            m_current.buttons[b.button] = SDL_GameControllerGetButton(m_pad, b.sdl) != 0;
        m_current.padUp = SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0;
        m_current.padDown = SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0;
        m_current.padLeft = SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0;
        m_current.padRight = SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0;
        SetVirtualPadButtons();
        // Pads report their button changes here, by comparing the snapshots, since HandleEvent
        // drops joystick events while a pad is open. This covers the virtual buttons too.
        for (int i = 0; i < kJoystickButtonCount; ++i)
        {
            if (m_current.buttons[i] && !m_previous.buttons[i])
                OnJoystickButton(i, true);
            else if (!m_current.buttons[i] && m_previous.buttons[i])
                OnJoystickButton(i, false);
        }
        return;
    }
    // A plain joystick: the axes as -1000 to 1000 past the dead zone; its buttons come as events.
    const int axes = SDL_JoystickNumAxes(m_joystick);
    // The constant counts in ten-thousandths of the full range: a product of 2500 gives a dead
    // zone of 0.25.
    const float deadZone = std::floor(float(kJoystickAxisDeadZone) * DeadZoneMult()) / 10000.0f;
    auto axis = [&](int index)
    {
        // An axis the device lacks reads as centred.
        if (index >= axes)
            return 0.0f;
        float v = std::clamp(float(SDL_JoystickGetAxis(m_joystick, index)) / kStickMax, -1.0f, 1.0f);
        if (std::fabs(v) <= deadZone)
            return 0.0f;
        // Stretches the rest of the range to the full 0 to 1. With a dead zone of 0.25, an axis at
        // 0.625 gives 0.375 / 0.75 = 0.5, so 500; at -0.625 it gives -500.
        float scaled = (std::fabs(v) - deadZone) / (1.0f - deadZone);
        return std::round((v < 0 ? -scaled : scaled) * kAxisRange);
    };
    const int rx = axes >= 5 ? 3 : 2;
    // Dividing by kAxisRange brings the rounded steps back to -1 to 1, the same scale as a pad's.
    // Y is negated to grow upward, also as on a pad.
    m_current.leftStick = Vec2(axis(0) / kAxisRange, -axis(1) / kAxisRange);
    if (m_hasRx && m_hasRy)
        m_current.rightStick = Vec2(axis(rx) / kAxisRange, axis(rx + 1) / kAxisRange);
    // Only the held state is taken here. Reporting changes as well would repeat what HandleEvent
    // already passes on.
    for (int i = 0; i < m_buttonCount; ++i)
        m_current.buttons[i] = SDL_JoystickGetButton(m_joystick, i) != 0;
    if (m_hatCount > 0)
    {
        unsigned d = HatDirections(SDL_JoystickGetHat(m_joystick, 0));
        m_current.padUp = d & kHatUp;
        m_current.padDown = d & kHatDown;
        m_current.padLeft = d & kHatLeft;
        m_current.padRight = d & kHatRight;
    }
    SetVirtualPadButtons();
}

// Compares the hat with the directions last reported and sends only the differences. Going from up
// to up-right presses right alone; going from right to up releases right first, then presses up.
void SdlInputSystem::HandleHat(int sdlHat)
{
    unsigned now = HatDirections(sdlHat);
    // Directions the hat left are released, so a hat back at its centre never repeats on.
    for (int bit = 0; bit < 4; ++bit)
        if ((m_hatPressed & (1u << bit)) && !(now & (1u << bit)))
            OnJoystickButton(kJoystickPadRight + bit, false);
    // Newly pressed: the side first, then up or down.
    for (unsigned bit : {kHatRight, kHatLeft, kHatDown, kHatUp})
        if ((now & bit) && !(m_hatPressed & bit))
            OnJoystickButton(kJoystickPadRight + std::countr_zero(bit), true);
    // Stored last, since both loops above compare against the old directions.
    m_hatPressed = now;
}

// Takes only keyboard events out of SDL's queue; the others stay for the regular message loop.
// Beyond 100 events, the rest wait for the next call. An error gives a count of -1, and the loop
// does not run.
void SdlInputSystem::ReadKeyboardEvents()
{
    // The keyboard's waiting events are read here, before the rest of the messages are pumped.
    SDL_PumpEvents();
    SDL_Event events[kKeyboardEventBatch];
    int count = SDL_PeepEvents(events, kKeyboardEventBatch, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP);
    for (int i = 0; i < count; ++i)
        HandleEvent(events[i]);
    // Cleared after the batch, so presses that were waiting when the flag was set are dropped.
    m_ignoreKeyPresses = false;
}

// Returns true for every event type handled here, even when the event itself is ignored, and false
// for the rest, so the caller can pass those on.
bool SdlInputSystem::HandleEvent(const SDL_Event& event)
{
    const bool active = WindowActive();
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // SDL's own repeat is ignored: the input system repeats one key itself.
        if (event.key.repeat)
            return true;
        const bool down = event.type == SDL_KEYDOWN;
        const int deviceCode = KeyCodeFromScancode(event.key.keysym.scancode);
        if (deviceCode == 0)
            return true;
        // Shift is noted before the active and ready checks, so a release that arrives while input
        // is ignored does not leave shift stuck. It uses the device code, before any remapping.
        if (deviceCode == kKeyLeftShift)
            m_shiftLeft = down;
        if (deviceCode == kKeyRightShift)
            m_shiftRight = down;
        if (!active || !m_ready)
            return true;
        if (down && UserVarBool(m_debug))
            LogDeveloper(FormatString("Keypress code - %d\n", deviceCode));
        int key = g_localization ? g_localization->MapKeyCode(deviceCode) : deviceCode;
        // A remap table from a file may name any number: only key codes index the tables.
        if (key < 0 || key >= kKeyCodeCount)
            return true;
        // Releases always go through, even while presses are ignored, so no key stays held.
        if (!down)
            OnKeyUp(key);
        else if (!m_ignoreKeyPresses)
            OnKeyDown(key);
        return true;
    }
    case SDL_MOUSEMOTION:
    {
        if (!active || !m_ready)
            return true;
        // Event positions are relative to the window, so the window's origin is added to get
        // desktop coordinates before the conversion.
        WindowGeometry window = GetWindowGeometry();
        ToVirtualScreen(event.motion.x + window.clientX, event.motion.y + window.clientY);
        // The whole mask is replaced by SDL's state, so a button change missed while the window
        // was inactive is corrected on the next motion.
        m_mouseFlags = FlagsOfSdlState(event.motion.state);
        OnMouseMessage(m_mouseFlags);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (!active || !m_ready)
            return true;
        // The flag is changed before the message is sent, so the message carries the state after
        // this press or release.
        unsigned flag = FlagOfSdlButton(event.button.button);
        if (event.type == SDL_MOUSEBUTTONDOWN)
            m_mouseFlags |= flag;
        else
            m_mouseFlags &= ~flag;
        WindowGeometry window = GetWindowGeometry();
        ToVirtualScreen(event.button.x + window.clientX, event.button.y + window.clientY);
        OnMouseMessage(m_mouseFlags);
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        // With flipped scrolling SDL reports the opposite sign; undoing it gives the same meaning
        // to y on every setup.
        int y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        // A sideways step has no scroll line.
        if (active && m_ready && y != 0)
            OnMouseWheel(y);
        return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYHATMOTION:
    {
        // Hat events are checked through jbutton as well: both SDL structures begin with the same
        // type, timestamp and device id. Pads are left out because PollJoystick reports their
        // buttons.
        if (m_pad || event.jbutton.which != m_joystickId || !UserVarBool(m_joystickEnabled) || !active)
            return true;
        if (event.type == SDL_JOYHATMOTION)
        {
            // Only the first hat is used, the same one PollJoystick reads.
            if (event.jhat.hat != 0)
                return true;
            if (event.jhat.value != SDL_HAT_CENTERED && UserVarBool(m_debug))
                LogDeveloper(FormatString("Joystick code - %d\n", kJoystickHatOffset));
            HandleHat(event.jhat.value);
            return true;
        }
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        // The same limit as for m_buttonCount, so no button is reported that the poll would not
        // read.
        if (event.jbutton.button >= kMaxDeviceButtons)
            return true;
        if (down && UserVarBool(m_debug))
            LogDeveloper(FormatString("Joystick code - %d\n", kJoystickButtonOffset + event.jbutton.button));
        OnJoystickButton(event.jbutton.button, down);
        return true;
    }
    default:
        return false;
    }
}
