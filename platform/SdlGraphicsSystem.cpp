#include "platform/SdlGraphicsSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>

namespace
{
constexpr const char* kWindowTitle = "Lifestone";

bool IsDummyDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}

template <class Function> void Load(Function& out, const char* name)
{
    out = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}
} // namespace

SdlGraphicsSystem::~SdlGraphicsSystem()
{
    ReleaseWindow();
    if (m_startedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGraphicsSystem::EnumerateDisplayModes()
{
    m_displayModes.clear();
    if (!m_startedVideo && SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            m_displayModes.push_back(
                DisplayMode{int(SDL_BITSPERPIXEL(mode.format)), mode.w, mode.h, mode.refresh_rate});
    }
}

bool SdlGraphicsSystem::OpenDisplay()
{
    if (m_window)
    {
        AcquireContext();
        return true;
    }
    if (!m_startedVideo)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            // No display at all: run on the dummy driver so events and timers still work, without a window.
            PrintWarning(FormatString("No display (%s); running without a window\n", SDL_GetError()));
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            m_startedVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            return false;
        }
        m_startedVideo = true;
    }
    if (IsDummyDriver())
    {
        LogDeveloper("Dummy video driver: running without a window\n");
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (m_stateAtInit == 0 ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (r_fullscreen.IsValid(false) && r_fullscreen.GetInt() != 0)
        flags |= SDL_WINDOW_FULLSCREEN;
    int x = m_windowX > 0 ? m_windowX : int(SDL_WINDOWPOS_CENTERED);
    int y = m_windowY > 0 ? m_windowY : int(SDL_WINDOWPOS_CENTERED);
    m_window = SDL_CreateWindow(kWindowTitle, x, y, m_width, m_height, flags);
    if (!m_window)
    {
        PrintWarning(FormatString("Could not open the window: %s\n", SDL_GetError()));
        return false;
    }
    m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_glContext)
    {
        PrintWarning(FormatString("Could not create the OpenGL context: %s\n", SDL_GetError()));
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    // The creation made the context current here; the lock records the hold the caller releases.
    AcquireContext();
    m_fullscreenActive = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_glExtensions = extensions ? extensions : "";
    LoadExtensions();
    UpdateDrawableSize();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    LogDeveloper(FormatString("OpenGL renderer %s\n", renderer ? renderer : "?"));
    return true;
}

void SdlGraphicsSystem::LoadExtensions()
{
    Load(m_gl.glLockArraysEXT, "glLockArraysEXT");
    Load(m_gl.glUnlockArraysEXT, "glUnlockArraysEXT");
    // S3TC uploads only where the driver names the extension; the entry point alone exists everywhere.
    if (m_glExtensions.find("GL_EXT_texture_compression_s3tc") != std::string::npos)
        Load(m_gl.glCompressedTexImage2DARB, "glCompressedTexImage2DARB");
    Load(m_gl.glSampleCoverageARB, "glSampleCoverageARB");
    Load(m_gl.glBindProgramARB, "glBindProgramARB");
    Load(m_gl.glProgramStringARB, "glProgramStringARB");
    Load(m_gl.glEnableVertexAttribArrayARB, "glEnableVertexAttribArrayARB");
    Load(m_gl.glDisableVertexAttribArrayARB, "glDisableVertexAttribArrayARB");
    Load(m_gl.glVertexAttribPointerARB, "glVertexAttribPointerARB");
    Load(m_gl.glProgramEnvParameter4fvARB, "glProgramEnvParameter4fvARB");
    Load(m_gl.glActiveTextureARB, "glActiveTextureARB");
    Load(m_gl.glGetProgramivARB, "glGetProgramivARB");
    Load(m_gl.glDeleteProgramsARB, "glDeleteProgramsARB");
    Load(m_gl.glGenBuffersARB, "glGenBuffersARB");
    Load(m_gl.glBindBufferARB, "glBindBufferARB");
    Load(m_gl.glBufferDataARB, "glBufferDataARB");
    Load(m_gl.glMapBufferARB, "glMapBufferARB");
    Load(m_gl.glUnmapBufferARB, "glUnmapBufferARB");
    Load(m_gl.glDeleteBuffersARB, "glDeleteBuffersARB");
}

void SdlGraphicsSystem::UpdateDrawableSize()
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width > 0 && height > 0)
    {
        m_width = width;
        m_height = height;
    }
}

void SdlGraphicsSystem::SwapBuffers()
{
    if (!m_window)
        return;
    SDL_GL_SwapWindow(m_window);
    // The window may have been resized: the next frame draws at its new size.
    UpdateDrawableSize();
    m_minimised = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlGraphicsSystem::ApplySwapInterval()
{
    if (!m_glContext)
        return;
    if (!monitorSync.IsValid(false) || monitorSync.GetInt() == 0)
    {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    // Frames wait for the display where the driver can (adaptive first), so an idle menu does not spin;
    // without it "maxFps" limits the rate.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
}

void SdlGraphicsSystem::SaveGammaRamp()
{
    if (m_window)
        m_gammaSaved = SDL_GetWindowGammaRamp(m_window, m_gammaRamp[0], m_gammaRamp[1], m_gammaRamp[2]) == 0;
}

void SdlGraphicsSystem::SetGamma(float gamma)
{
    // Gamma 1 is the desktop's own ramp: nothing to change (and nothing to fail on servers without ramps).
    if (!m_window || gamma <= 0.0f || gamma == 1.0f)
        return;
    Uint16 ramp[256];
    SDL_CalculateGammaRamp(gamma, ramp);
    SDL_SetWindowGammaRamp(m_window, ramp, ramp, ramp);
}

void SdlGraphicsSystem::RestoreGamma()
{
    if (m_window && m_gammaSaved)
        SDL_SetWindowGammaRamp(m_window, m_gammaRamp[0], m_gammaRamp[1], m_gammaRamp[2]);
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
