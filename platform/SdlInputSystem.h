// Keyboard, mouse and joystick input from SDL, in the classic PC scan codes the key bindings use.
// A pad with a controller mapping goes through SDL_GameController (named buttons, rumble); any
// other joystick through SDL_Joystick (numbered buttons and a hat).
#pragma once

#include "core/InputSystem.h"

#include <cstdint>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

// The joystick as the pointer, the movement and the key bindings poll it.
struct JoystickState
{
    Vec2 leftStick;  // positive y is up
    Vec2 rightStick; // positive y is down
    bool padUp = false;
    bool padDown = false;
    bool padLeft = false;
    bool padRight = false;
    bool buttons[kJoystickButtonCount] = {};
    float leftTrigger = 0.0f; // 0 to 1
    float rightTrigger = 0.0f;
};

class SdlInputSystem : public InputSystem
{
public:
    // A pad's raw stick reading is -32768 to 32767, its trigger 0 to 255, as the dead zones count them.
    static constexpr int kLeftStickDeadZone = 7849;
    static constexpr int kRightStickDeadZone = 8689;
    static constexpr int kTriggerDeadZone = 30;
    // A plain joystick's dead zone in 1/10000 of an axis's half range, before "i_joystickDeadZoneMult".
    static constexpr int kJoystickAxisDeadZone = 2000;
    static constexpr int kMaxDeviceButtons = 32; // a plain joystick's buttons beyond these are not read

    ~SdlInputSystem() override;

    bool GetCursorPos(int& x, int& y) override;
    void SetCursorPos(int x, int y) override;
    void OnJoystickButton(int button, bool down) override;
    bool IsLeftStickActive() override;
    Vec2 GetLeftStick() override;
    bool IsRightStickActive() override;
    Vec2 GetRightStick() override;
    std::string GetJoystickButtonName(int button, bool shortForm) override;
    bool IsJoystickButtonDown(int button, bool pressedThisFrame) override;
    void SetupDefaultJoystickMappings() override;
    void SetRumble(float strength) override;
    void ClearJoystickState() override;
    bool IsJoystickInUse() override { return m_joystickInUse; }
    void Poll() override { Update(); }
    bool Init(void* instance) override;
    void Shutdown() override;
    void ReadKeyboardEvents() override;
    void PollJoystick() override;
    char16_t KeyToChar(int keyCode) override;
    WindowGeometry GetWindowGeometry() override;
    float FrameSeconds() override;
    bool IsJoystickMouseMoveHeld() override;
    void RegisterVars() override;

    // Handles one keyboard, mouse or joystick event from the message pump; false when it was none.
    bool HandleEvent(const SDL_Event& event);

    // The scan code of an SDL scancode, 0 for a key without one.
    static int KeyCodeFromScancode(int sdlScancode);
    // The character of a key code with or without shift (US layout), 0 for none.
    static char16_t CharFromKeyCode(int keyCode, bool shift);
    // The stick scaled past its dead zone (raw units); outside it the stick reads 0.
    static Vec2 ApplyStickDeadZone(Vec2 raw, float deadZone, bool& inUse);
    static float ApplyTriggerDeadZone(float raw, float deadZone, bool& inUse);
    // The pad directions a hat position presses (bit 0 right, 1 left, 2 down, 3 up).
    static unsigned HatDirections(int sdlHat);

    bool HasPad() const { return m_pad != nullptr; }
    bool HasJoystick() const { return m_joystick != nullptr; }
    const JoystickState& CurrentJoystickState() const { return m_current; }

private:
    void SetupJoystick();
    void CloseJoystick();
    void SetVirtualPadButtons();
    void HandleHat(int sdlHat);
    float DeadZoneMult() const;

    bool m_ignoreKeyPresses = false;
    bool m_shiftLeft = false;
    bool m_shiftRight = false;
    unsigned m_mouseFlags = 0; // the button flags as the events left them
    _SDL_GameController* m_pad = nullptr;
    _SDL_Joystick* m_joystick = nullptr;
    int32_t m_joystickId = -1;
    int m_buttonCount = 0;
    int m_hatCount = 0;
    bool m_hasRx = false;
    bool m_hasRy = false;
    unsigned m_hatPressed = 0; // directions the hat's last position pressed
    JoystickState m_previous;
    JoystickState m_current;
    bool m_joystickInUse = false;
    float m_lastRumble = 0.0f;
    bool m_startedJoysticks = false;
    UserVarRef m_mappingsSetup;
};
