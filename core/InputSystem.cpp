#include "core/InputSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"

#include <cstring>

InputSystem* g_inputSystem = nullptr;

namespace
{
constexpr const char* kMouseButtonNames[kMouseButtonCount] = {"LeftMouseButton", "RightMouseButton",
                                                              "MouseButton3", "MouseButton4", "MouseButton5"};
// Joystick buttons 60 to 63 are the four directions of the hat.
constexpr int kFirstPovButton = 60;
constexpr const char* kPovNames[4] = {"JoystickButtonPovRight", "JoystickButtonPovLeft",
                                      "JoystickButtonPovDown", "JoystickButtonPovUp"};
} // namespace

bool InputSystem::FinishInit()
{
    std::memset(m_keyPressed, 0, sizeof(m_keyPressed));
    LogPrint("Input initialized\n");
    m_ready = true;
    return true;
}

std::string InputSystem::GetJoystickButtonName(int button, bool shortForm)
{
    if (button == -1)
        return "";
    if (button >= kFirstPovButton && button < kFirstPovButton + 4)
        return FormatString("$$%s%s$$", kPovNames[button - kFirstPovButton], shortForm ? "Short" : "");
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
