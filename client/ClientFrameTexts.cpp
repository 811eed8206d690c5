// The engine client's texts of a frame: the debug lines the settings ask for and the pause notice.
#include "client/Client.h"

#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/TextEvent.h"

namespace
{
// Screen text numbers: a new text of a number replaces the old one, so the position and the mouse
// share one line.
constexpr int kDebugLineText = 3;
constexpr int kPausedText = 6;
constexpr float kDebugLineX = 10.0f, kDebugLineY = 30.0f;
constexpr float kDebugLineSeconds = 1.5f;
constexpr float kPausedX = 320.0f, kPausedY = 50.0f; // on the 640 x 480 layout
constexpr int kPausedFont = 5;

// Read by name every frame without building a string.
bool Setting(const char* name)
{
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    return var && var->GetBool();
}
} // namespace

void Client::ShowFrameTexts()
{
    if (!g_graphicsSystem || !m_localPlayer)
        return;
    const WorldPos2& at = m_localPlayer->position;
    if (Setting("showPlayerPosition"))
        g_graphicsSystem->AddTextEvent(FormatString("%d %.1f %.1f", at.cell, double(at.x), double(at.y)),
                                       kDebugLineX, kDebugLineY, kDebugLineSeconds, kDebugLineText,
                                       TextOrientation::BottomLeft, 0);
    if (Setting("printNumLights") && g_lightingSystem)
        LogPrint(FormatString("Num lights = %d\n", g_lightingSystem->Count()));
    // Renewed every frame with no time of its own: it goes the frame the pause ends.
    if (IsPaused() && !(g_gameClient && g_gameClient->m_backgroundGame))
    {
        static const std::string paused = FormatString("%c%c%03d", '^', 'f', kPausedFont) + "$$Paused$$";
        if (!g_graphicsSystem->RenewTextEvent(kPausedText, paused, 0.0f))
            g_graphicsSystem->AddTextEvent(paused, kPausedX, kPausedY, 0.0f, kPausedText, TextOrientation::Center,
                                           0);
    }
    if (Setting("showMousePosition") && g_inputSystem)
        g_graphicsSystem->AddTextEvent(FormatString("%d %d", g_inputSystem->MouseX(), g_inputSystem->MouseY()),
                                       kDebugLineX, kDebugLineY, kDebugLineSeconds, kDebugLineText,
                                       TextOrientation::BottomLeft, 0);
}
