// Keyboard, mouse and joystick input. The abstract service lives here so that the engine core
// (console, key bindings) can read key state; the desktop implementation is in platform/.
#pragma once

#include <cstdint>
#include <string>

// Key codes are keyboard scan codes of the classic PC set (Escape 1, Tab 15, Enter 28, grave 41 ...).
constexpr int kKeyCodeCount = 256;
constexpr int kKeyEscape = 1;
constexpr int kKeyTab = 15;
constexpr int kKeyEnter = 28;
constexpr int kKeyGrave = 41;
constexpr int kMouseButtonCount = 5; // left, right, middle and two side buttons

class InputSystem
{
public:
    virtual ~InputSystem() = default;

    // Registers the input user vars, the keyboard-type list and the joystick-reset command.
    virtual void RegisterVars() {}
    // Opens the input devices; false when they cannot be opened.
    virtual bool Init(void* instance) = 0;
    // Clears the buffers, logs "Input initialized" and marks input as ready.
    virtual bool FinishInit();
    // Once per frame; the desktop layer feeds events from the message pump instead.
    virtual void Poll() {}
    // Releases the devices.
    virtual void Shutdown() {}

    // The character of the key under the current layout and shift state; 0 for a key without one.
    virtual char16_t KeyToChar(int keyCode) = 0;
    // The shown name of a joystick button (a text key); empty for -1.
    virtual std::string GetJoystickButtonName(int button, bool shortForm);
    // 0 "LeftMouseButton" to 4 "MouseButton5"; empty for others.
    static const char* GetMouseButtonName(int button);
    // Without case; -1 for "LeftMouseButton" (key bindings test it themselves) and unknown names.
    static int GetMouseButtonFromName(const std::string& name);

    bool IsReady() const { return m_ready; }
    bool IsKeyPressed(int keyCode) const
    {
        return keyCode >= 0 && keyCode < kKeyCodeCount && m_keyPressed[keyCode];
    }
    void ClearKeyPressed(int keyCode)
    {
        if (keyCode >= 0 && keyCode < kKeyCodeCount)
            m_keyPressed[keyCode] = 0;
    }

    // One byte per key code: set while the key is held down (cleared on release, or by a binding).
    uint8_t m_keyPressed[kKeyCodeCount] = {};

protected:
    bool m_ready = false;
};

extern InputSystem* g_inputSystem;
