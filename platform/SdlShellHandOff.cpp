// The desktop's opener for mail and web addresses: "xdg-open" started with an argument vector.
#include "platform/SdlPlatformSystem.h"

#include "core/LogSystem.h"
#include "core/ShellHandOff.h"
#include "core/Strings.h"
#include "core/SystemInfo.h"
#include "render/GraphicsSystem.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool SdlPlatformSystem::OpenWebPage(const std::string& url)
{
    return OpenWithDesktop(url) == 0;
}

int SdlPlatformSystem::OpenWithDesktop(const std::string& address)
{
    // Only mail and web addresses leave the game: a file or a program never does.
    if (!IsOpenableAddress(address))
    {
        LogAtLevel(kLogWarning, FormatString("Not opening %s: only mailto, http and https addresses open\n",
                                             address.c_str()));
        return EINVAL;
    }
    // No shell sees the address: it is the one argument of the opener, whatever it holds.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        LogAtLevel(kLogWarning, FormatString("Could not open %s: %s\n", address.c_str(), std::strerror(result)));
        return result;
    }
    // The opener is reaped when it ends so it leaves no zombie behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return 0;
}

void SdlPlatformSystem::MinimiseFullScreen()
{
    SDL_Window* window = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
        return;
    if (g_systemInfo)
    {
        g_systemInfo->m_windowActive = false;
        g_systemInfo->m_windowMinimized = true;
    }
    if (g_graphicsSystem)
        g_graphicsSystem->ClipCursorToWindow(false);
    // Minimising gives the desktop its own display mode back.
    SDL_MinimizeWindow(window);
}
