// Keyboard, mouse and joystick input. Every key, mouse button, wheel step and joystick button becomes
// a command line ("keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp", "mouseScrollDown")
// run at once through the command system; the client registers those commands. The abstract service
// lives here so that the engine core (console, key bindings) can read key state; the desktop devices
// are in platform/.
#pragma once

#include "core/GameTime.h"
#include "core/UserVar.h"
#include "core/math/Vec2.h"

#include <cstdint>
#include <string>

// Key codes are keyboard scan codes of the classic PC set (Escape 1, Tab 15, Enter 28, grave 41 ...).
constexpr int kKeyCodeCount = 256;
constexpr int kKeyEscape = 1;
constexpr int kKeyBackspace = 14;
constexpr int kKeyTab = 15;
constexpr int kKeyEnter = 28;
constexpr int kKeyGrave = 41;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kMouseButtonCount = 5; // left, right, middle and two side buttons

// Joystick buttons: 0-57 device buttons, then the triggers and the four pad directions.
constexpr int kJoystickButtonCount = 64;
constexpr int kJoystickRightTrigger = 58;
constexpr int kJoystickLeftTrigger = 59;
constexpr int kJoystickPadRight = 60;
constexpr int kJoystickPadLeft = 61;
constexpr int kJoystickPadDown = 62;
constexpr int kJoystickPadUp = 63;

// The mouse position of the command lines and the UI is on this virtual screen.
constexpr int kVirtualScreenWidth = 640;
constexpr int kVirtualScreenHeight = 480;

// Where the window is and how big, for the conversion of screen pixels to the virtual screen.
struct WindowGeometry
{
    int clientX = 0;
    int clientY = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool widescreenCentered = false; // the UI centres a 4:3 area on a wider screen
};

class InputSystem
{
public:
    InputSystem();
    virtual ~InputSystem() = default;

    // Screen position of the system cursor; false when it cannot be read.
    virtual bool GetCursorPos(int& x, int& y)
    {
        (void)x;
        (void)y;
        return false;
    }
    virtual void SetCursorPos(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // Brings the mouse button tables in line with the buttons really down (bit 0 left, 1 right,
    // 4 middle, 5 and 6 the side buttons), running a line for each change.
    virtual void OnMouseMessage(unsigned flags);
    virtual void OnJoystickButton(int button, bool down);
    virtual bool IsLeftStickActive() { return false; }
    virtual Vec2 GetLeftStick() { return {}; }
    virtual bool IsRightStickActive() { return false; }
    virtual Vec2 GetRightStick() { return {}; }
    // The shown name of a joystick button (a text key); empty for -1.
    virtual std::string GetJoystickButtonName(int button, bool shortForm);
    virtual bool IsJoystickButtonDown(int button, bool pressedThisFrame)
    {
        (void)button;
        (void)pressedThisFrame;
        return false;
    }
    virtual void SetupDefaultJoystickMappings() {}
    virtual void SetRumble(float strength) { (void)strength; }
    virtual void ClearJoystickState() {}
    virtual bool IsJoystickInUse() { return false; }
    // Once per frame from the frame loop, before the messages are pumped.
    virtual void Poll() {}
    // Opens the input devices; false when they cannot be opened.
    virtual bool Init(void* instance) = 0;
    // Releases the devices.
    virtual void Shutdown() {}
    virtual void ReadKeyboardEvents() {}
    virtual void PollJoystick() {}
    virtual void ReadJoystickEvents() {}
    virtual void ClearEventBuffers() {}
    // The character of the key under the current layout and shift state; 0 for a key without one.
    virtual char16_t KeyToChar(int keyCode) = 0;
    // Where the window is (the desktop layer knows); zero size means no conversion is possible.
    virtual WindowGeometry GetWindowGeometry() { return {}; }
    // The seconds of the current frame, for the joystick pointer.
    virtual float FrameSeconds() { return 0.0f; }
    // True while the joystick pointer's virtual key is held.
    virtual bool IsJoystickMouseMoveHeld() { return false; }

    // The input user vars and the joystick-reset command.
    virtual void RegisterVars();
    // Clears the buffers, logs "Input initialized" and marks input as ready.
    bool FinishInit();
    // Once per frame: typed text, device reads, key and joystick repeat, the pointer.
    void Update();
    // After a video restart: the devices again, with every table cleared.
    bool Reset();
    void ClearState();
    void ClearStateIfActive();

    bool IsKeyDown(int keyCode, bool pressedThisFrame) const;
    bool IsMouseButtonDown(int button, bool pressedThisFrame) const;
    // 0 "LeftMouseButton" to 4 "MouseButton5"; empty for others.
    static const char* GetMouseButtonName(int button);
    // Without case; -1 for "LeftMouseButton" (key bindings test it themselves) and unknown names.
    static int GetMouseButtonFromName(const std::string& name);

    // Key codes outside 0-255 are ignored.
    void OnKeyDown(int keyCode);
    void OnKeyUp(int keyCode);
    // Buttons outside 0-4 are ignored.
    void OnMouseButton(int button, bool updateTables, bool down);
    void OnMouseWheel(int delta);
    // Screen pixels to the virtual screen; the result lands in the mouse position.
    void ToVirtualScreen(int x, int y);
    static void ScreenToVirtual(const WindowGeometry& window, int x, int y, int& outX, int& outY);
    void UpdateMouse();

    bool IsReady() const { return m_ready; }
    // Held keys (the console and the key bindings read them).
    bool IsKeyPressed(int keyCode) const { return IsKeyDown(keyCode, false); }
    void ClearKeyPressed(int keyCode)
    {
        if (keyCode >= 0 && keyCode < kKeyCodeCount)
            m_keyPressed[keyCode] = 0;
    }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }
    const std::string& TypedText() const { return m_typedText; }
    int RepeatingKey() const { return m_repeatingKey; }
    int RepeatingJoystickButton() const { return m_repeatingJoystickButton; }
    // The "this frame" tables, cleared at the start of each frame's update.
    void ClearFrameTables();

    uint8_t m_rawKeyboardState[kKeyCodeCount] = {};
    // One byte per key code: set while the key is held down (cleared on release, or by a binding).
    uint8_t m_keyPressed[kKeyCodeCount] = {};
    bool m_keyPressedThisFrame[kKeyCodeCount] = {};
    bool m_mouseButtonsHeld[kMouseButtonCount] = {};
    bool m_mouseButtonsPressedThisFrame[kMouseButtonCount] = {};

protected:
    // "Now" of every repeat: the timer's running clock.
    static GameTime Now();
    void RunLine(const std::string& line);
    float UserVarFloat(const UserVarRef& ref) const;
    bool UserVarBool(const UserVarRef& ref) const;

    int m_mouseX = 0;
    int m_mouseY = 0;
    std::string m_typedText;
    int m_repeatingKey = -1;
    GameTime m_keyRepeatTime;
    int m_repeatingJoystickButton = -1;
    GameTime m_joystickRepeatTime;
    float m_joystickPointerTime = 0.0f;
    bool m_ready = false;
    void* m_instance = nullptr;
    bool m_joystickEnabledSeen = true;

    UserVarRef m_keyboardType;
    UserVarRef m_debug;
    UserVarRef m_joystickEnabled;
    UserVarRef m_joystickRumbleEnabled;
    UserVarRef m_joystickMouseMoveMult;
    UserVarRef m_joystickDeadZoneMult;
};

extern InputSystem* g_inputSystem;
