// The capture field of the key-binding dialog ("VirtualKeyInput"). While it is visible, the next key,
// mouse button or joystick button pressed is bound to the virtual key whose name one user var holds,
// and the dialog closes by writing "0" into the user var that shows it. A binding another action
// already uses pushes the duplicate-warning menu.
#pragma once

#include "ui/UIWidget.h"

class UIVirtualKeyInput : public UIWidget
{
public:
    // The devices of KeyBindings::BindVirtualKey.
    static constexpr int kKeyboardDevice = 0;
    static constexpr int kMouseDevice = 1;
    static constexpr int kJoystickDevice = 2;

    UIVirtualKeyInput();
    UIVirtualKeyInput(const UIVirtualKeyInput&) = default;
    UIVirtualKeyInput& operator=(const UIVirtualKeyInput&) = delete;
    ~UIVirtualKeyInput() override;
    UIWidget* Clone() const override { return new UIVirtualKeyInput(*this); }

    // Holds the keyboard focus while it is open, so the next key reaches it, and lets it go after.
    void Update(float dt) override;
    bool OnMouseButton(int button, bool down, int x, int y) override;
    bool OnJoystickButton(int button, bool down, bool repeat) override;
    bool OnFocusedKey(int key, bool down) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // Binds the code on the device to the named virtual key; a collision pushes the duplicate menu.
    void Bind(int code, int device);
    // "0" into the user var that shows the dialog.
    void Close();

    UserVarRef showUserVar;
    UserVarRef virtualKeyUserVar;
    std::string duplicateMenuName;
    bool joystick = false;
};
