#include "platform/SdlGraphicsSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>

namespace
{
constexpr const char* kWindowTitle = "Lifestone";
using DeleteBuffersFunction = void (*)(GLsizei, const GLuint*);

bool IsDummyDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}
} // namespace

SdlGraphicsSystem::~SdlGraphicsSystem()
{
    ReleaseWindow();
    if (m_startedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGraphicsSystem::InitGL(int showCommand)
{
    if (m_window)
        return;
    if (!m_startedVideo)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            // No display at all: run on the dummy driver so events and timers still work, without a window.
            PrintWarning(FormatString("No display (%s); running without a window\n", SDL_GetError()));
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            m_startedVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            return;
        }
        m_startedVideo = true;
    }
    if (IsDummyDriver())
    {
        LogDeveloper("Dummy video driver: running without a window\n");
        return;
    }

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (showCommand == 0 ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m_window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_screenWidth,
                                m_screenHeight, flags);
    if (!m_window)
    {
        PrintWarning(FormatString("Could not open the window: %s\n", SDL_GetError()));
        return;
    }
    m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_glContext)
    {
        PrintWarning(FormatString("Could not create the OpenGL context: %s\n", SDL_GetError()));
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return;
    }
    // The main thread holds the context from here on; a thread waiting for a resource lends it out.
    AcquireContext();
    // Frames wait for the display where the driver can (adaptive first), so an idle menu does not spin;
    // without it "maxFps" limits the rate.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    LogDeveloper(FormatString("OpenGL %s (%s)\n", version ? version : "?", renderer ? renderer : "?"));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
}

void SdlGraphicsSystem::RenderFrame()
{
    if (!m_window)
    {
        GraphicsSystem::RenderFrame();
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width > 0 && height > 0)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    glViewport(0, 0, m_screenWidth, m_screenHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GraphicsSystem::RenderFrame();
    SDL_GL_SwapWindow(m_window);
}

void SdlGraphicsSystem::ShowCursor()
{
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlGraphicsSystem::ReleaseWindow()
{
    if (m_glContext)
    {
        while (HoldsContext())
            ReleaseContext();
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void SdlGraphicsSystem::MakeContextCurrent(bool current)
{
    if (m_window && m_glContext)
        SDL_GL_MakeCurrent(m_window, current ? m_glContext : nullptr);
}

void SdlGraphicsSystem::DeleteBuffers(const std::vector<unsigned int>& names)
{
    if (!m_glContext || names.empty())
        return;
    auto deleteBuffers = reinterpret_cast<DeleteBuffersFunction>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    if (deleteBuffers)
        deleteBuffers(GLsizei(names.size()), names.data());
}
