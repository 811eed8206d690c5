// Keyboard and mouse input from SDL events, in the classic PC scan codes the key bindings use.
#pragma once

#include "core/InputSystem.h"

union SDL_Event;

class SdlInputSystem : public InputSystem
{
public:
    bool Init(void* instance) override;
    void Shutdown() override;
    char16_t KeyToChar(int keyCode) override;

    // Handles one keyboard or mouse event from the message pump; false when it was neither.
    bool HandleEvent(const SDL_Event& event);

    // The scan code of an SDL scancode, 0 for a key without one.
    static int KeyCodeFromScancode(int sdlScancode);
    // The character of a key code with or without shift (US layout), 0 for none.
    static char16_t CharFromKeyCode(int keyCode, bool shift);

private:
    bool m_shiftLeft = false;
    bool m_shiftRight = false;
};
