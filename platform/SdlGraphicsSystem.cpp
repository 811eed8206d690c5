/*
 * Runs the game's window, OpenGL context, display modes, gamma and mouse cursors on SDL 2.
 * StartVideo brings up the video subsystem on demand, and everything that needs a display goes
 * through it. OpenDisplay then settles the mode, creates window and context, loads the extension
 * entry points and leaves the context held for the caller. The multisample probe has to come
 * before that, since OpenDisplay accepts a sample count from its results alone. Window size, mode
 * and cursor choices are shared with the rest of the game through user variables, which may be
 * absent, so each read has a fallback.
 */
#include "platform/SdlGraphicsSystem.h"

#include "content/FileSystem.h"
#include "content/ShaderHandles.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
constexpr const char* kDefaultTitle = "Lifestone";
constexpr int kDefaultWidth = 800; // the defaults of "r_width" and "r_height": no size chosen yet
constexpr int kDefaultHeight = 600;
// The largest difference between two width/height ratios that still counts as the same shape:
// 1366x768 (1.779) fits a 1920x1080 desktop (1.778), 1280x800 (1.6) does not.
constexpr float kAspectTolerance = 0.05f;
constexpr float kMinGamma = 0.5f;
constexpr float kMaxGamma = 3.0f;
constexpr int kTgaHeaderSize = 18;
constexpr int kCursorShaderKind = 8; // the cursor images' request value

// kind is the index into m_cursors; the hot spot is the pixel of the image, counted from its top
// left corner, that marks the pointed position.
struct CursorFile
{
    int kind;
    const char* file;
    int hotX;
    int hotY;
};

// Kinds 0 and 8 have no hardware cursor.
constexpr CursorFile kCursorFiles[] = {
    {1, "Textures/Cursors/normalCursor.tga", 0, 0},     {2, "Textures/Cursors/attackCursor.tga", 0, 0},
    {3, "Textures/Cursors/lootCursor.tga", 0, 0},       {4, "Textures/Cursors/useCursor.tga", 0, 0},
    {5, "Textures/Cursors/grabbedCursor.tga", 0, 0},    {6, "Textures/Cursors/talkCursor.tga", 16, 16},
    {7, "Textures/Cursors/busyCursor.tga", 16, 16},     {9, "Textures/Cursors/repairCursor.tga", 0, 0},
    {10, "Textures/Cursors/salvageCursor.tga", 0, 0},   {11, "Textures/Cursors/craftCursor.tga", 0, 0},
    {12, "Textures/Cursors/throwCursor.tga", 0, 0},     {13, "Textures/cursors/throwCursor.tga", 0, 0},
    {14, "Textures/Cursors/payingCrewCursor.tga", 0, 0}, {15, "Textures/Cursors/payingCrewCursor.tga", 0, 0},
};

// Before video is started SDL reports no driver, and the answer is then false; it has meaning
// after StartVideo.
bool IsDummyDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") == 0;
}

UserVar* Var(const char* name, const char* defaultText)
{
    return g_userVarSystem ? g_userVarSystem->FindOrCreate(name, defaultText) : nullptr;
}

// Unlike Var, this does not create a missing variable, so each caller's fallback holds until
// something else has created it. "ui_hardwareCursor" reads as 0 in SetCursor until Init has made
// it with "1".
int VarInt(const char* name, int fallback)
{
    if (!g_userVarSystem)
        return fallback;
    UserVar* var = g_userVarSystem->Find(name);
    return var ? var->GetInt() : fallback;
}

void SetVarInt(const char* name, int value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetString(name, FormatString("%d", value));
}

bool HasExtension(const std::string& extensions, const char* name)
{
    return extensions.find(name) != std::string::npos;
}

// Stores the pointer and also returns it, so that ProcGroup can test the result. A non-null
// pointer alone does not prove support, as GLX may return one for a function the driver lacks;
// callers check the extension string first.
template <class Function> Function Proc(Function& out, const char* name)
{
    out = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return out;
}

// An extension's entry points are used all together or not at all: one missing clears the rest.
template <class... Functions> void ProcGroup(std::pair<Functions*, const char*>... entries)
{
    // Every name is looked up (no short cut), so all are set or cleared together.
    const bool all = (int(Proc(*entries.first, entries.second) != nullptr) & ...) != 0;
    if (!all)
        ((*entries.first = nullptr), ...);
}
} // namespace

SdlGraphicsSystem::SdlGraphicsSystem()
{
    // The table's kinds index this vector directly, so kCursorKinds must be above 15, the highest
    // kind listed. Kinds without a table entry keep an empty file name, which LoadCursors skips.
    m_cursors.resize(kCursorKinds);
    for (const CursorFile& f : kCursorFiles)
    {
        m_cursors[size_t(f.kind)].file = f.file;
        m_cursors[size_t(f.kind)].hotX = f.hotX;
        m_cursors[size_t(f.kind)].hotY = f.hotY;
    }
}

SdlGraphicsSystem::~SdlGraphicsSystem()
{
    // Cursors, surfaces and the window belong to SDL's video subsystem, so they are freed before
    // it is shut down. ReleaseCursors leaves the texture handles alone, hence the separate loop.
    ReleaseCursors();
    for (CursorRecord& record : m_cursors)
        record.texture.Release();
    ReleaseWindow();
    if (m_startedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGraphicsSystem::Init()
{
    GraphicsSystem::Init();
    Var("ui_hardwareCursor", "1");
    Var("ui_constrainMouse", "0");
}

// Starts SDL video once and tells whether a window can be shown. The attempts go from X by name,
// to whatever driver SDL picks, to the dummy driver. After a success, even on the dummy driver,
// later calls skip the attempts and just look at the driver in use.
bool SdlGraphicsSystem::StartVideo()
{
    if (!m_startedVideo)
    {
        bool started = false;
        // With an X display named (and no driver asked for), ask SDL for X by name: left to choose, SDL
        // quietly takes its offscreen driver when the X server refuses the connection, and the game
        // would draw into a window nobody sees. A busy server can refuse now and then: a few more tries.
        constexpr int kDisplayTries = 5;
        if (std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER") && !SDL_GetHint(SDL_HINT_VIDEODRIVER))
        {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            for (int attempt = 0; attempt < kDisplayTries && !started; ++attempt)
            {
                // Five tries have four pauses between them, so a refusing server costs at least
                // 800 ms before the next driver is tried.
                if (attempt > 0)
                    SDL_Delay(200);
                started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            }
            // The reason is taken now, before another SDL call can replace the error text. A
            // filled reason also tells the code below that the wanted display was missed although
            // video started.
            if (!started)
                m_noDisplayReason = FormatString("the X display %s: %s", std::getenv("DISPLAY"), SDL_GetError());
            // Without the reset the next attempt would ask for X again instead of letting SDL
            // choose.
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        if (!started)
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started)
        {
            // No display at all: run on the dummy driver so events and timers still work, without a window.
            if (m_noDisplayReason.empty())
                m_noDisplayReason = SDL_GetError();
            PrintWarning(FormatString("No display (%s); running without a window\n", m_noDisplayReason.c_str()));
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            // The result is false although the subsystem may be running: events work, but callers
            // must not expect a window.
            m_startedVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            return false;
        }
        if (!m_noDisplayReason.empty())
            PrintWarning(FormatString("No window on %s; video runs on SDL's %s driver\n", m_noDisplayReason.c_str(),
                                      SDL_GetCurrentVideoDriver()));
        m_startedVideo = true;
    }
    return !IsDummyDriver();
}

void SdlGraphicsSystem::DetectAntiAliasing()
{
    // The probe opens a context per sample count: only worth it when multisampling is asked for.
    if (StartVideo() && r_antiAliasingSamples.IsValid(false) && r_antiAliasingSamples.GetInt() > 0)
        ProbeMultisampleFormats();
}

std::string SdlGraphicsSystem::WindowTitle() const
{
    return g_gameData && !g_gameData->GameName.empty() ? g_gameData->GameName : kDefaultTitle;
}

// On true the window exists and the context is held once more for the caller, who has to release
// it; this also applies when the window was already open. On false there is no window, either
// because video has no display or because creation failed.
bool SdlGraphicsSystem::OpenDisplay()
{
    if (m_window)
    {
        AcquireContext();
        return true;
    }
    if (!StartVideo())
    {
        LogDeveloper("Dummy video driver: running without a window\n");
        return false;
    }
    m_fullscreenActive = false;
    if (VarInt("r_fullscreen", 0) != 0)
    {
        // The mode is settled before the window is made. The members are passed by reference and
        // may come back changed, for instance to a fallback size, and the window is then created
        // with those values.
        if (!SetDisplayMode(m_width, m_height, m_refreshRate, true))
        {
            if (!g_platformSystem)
                return false;
            g_platformSystem->FatalError("Failed Display Setup!");
        }
        m_fullscreenActive = true;
    }

    // SDL reads these attributes when it creates the window and context, so setting them later
    // would have no effect on this window.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The fixed-function pipeline and the program extensions need the compatibility profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    int samples = VarInt("r_antiAliasingSamples", 0);
    m_multisampleWanted = false;
    // The wanted count must equal a probed one. With 2, 4 and 8 available, a setting of 3 gives no
    // multisampling, not the nearest count.
    if (m_multisampleAvailable && samples > 0)
        for (const MultisampleFormat& f : m_multisampleFormats)
            if (f.samples == samples)
            {
                m_multisampleWanted = true;
                break;
            }
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, m_multisampleWanted ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, m_multisampleWanted ? samples : 0);

    // An initial state of 0 creates the window hidden, and for the same reason it is not raised
    // further down.
    Uint32 flags = SDL_WINDOW_OPENGL | (m_stateAtInit == 0 ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (m_fullscreenActive)
        flags |= SDL_WINDOW_FULLSCREEN | (VarInt("r_topWindow", 0) ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
    else if (VarInt("r_borderlessWindow", 0))
        flags |= SDL_WINDOW_BORDERLESS;
    else
        flags |= SDL_WINDOW_RESIZABLE; // a new size is picked up at the next swap
    // A negative stored position stands for "none" and centres the window; a full screen window
    // starts at the origin.
    int x = m_fullscreenActive ? 0 : (m_windowX >= 0 ? m_windowX : int(SDL_WINDOWPOS_CENTERED));
    int y = m_fullscreenActive ? 0 : (m_windowY >= 0 ? m_windowY : int(SDL_WINDOWPOS_CENTERED));
    m_window = SDL_CreateWindow(WindowTitle().c_str(), x, y, m_width, m_height, flags);
    if (!m_window && m_multisampleWanted)
    {
        // A format the probe offered but the window refused: the ordinary format instead.
        m_multisampleWanted = false;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        m_window = SDL_CreateWindow(WindowTitle().c_str(), x, y, m_width, m_height, flags);
    }
    if (!m_window)
    {
        PrintError(FormatString("Could not open the window: %s\n", SDL_GetError()));
        if (g_platformSystem)
            g_platformSystem->FatalError("CreateWindow failed");
        return false;
    }
    if (m_fullscreenActive)
    {
        // The window's own size does not fix the rate, so the mode is handed over separately. The
        // pixel format stays zero, and so does the rate when none was chosen; SDL reads zero as
        // unspecified.
        SDL_DisplayMode mode{};
        mode.w = m_width;
        mode.h = m_height;
        mode.refresh_rate = m_refreshRate;
        SDL_SetWindowDisplayMode(m_window, &mode);
    }
    m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_glContext)
    {
        PrintError(FormatString("Could not create the OpenGL context: %s\n", SDL_GetError()));
        // Without a context the window is useless. Clearing m_window also matters for the next
        // call, which would otherwise take the display as open and return true.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        if (g_platformSystem)
            g_platformSystem->FatalError("SetPixelFormat failed");
        return false;
    }
    if (m_stateAtInit != 0)
        SDL_RaiseWindow(m_window);
    // The creation made the context current here; the lock records the hold the caller releases.
    AcquireContext();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    LogDeveloper(FormatString("OpenGL renderer %s\n", renderer ? renderer : "?"));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // This replaces any text the probe stored, as the real context may differ from the probe's.
    // LoadGLExtensions reads it and needs the context to be current, so it follows AcquireContext.
    m_glExtensions = extensions ? extensions : "";
    LoadGLExtensions();
    UpdateDrawableSize();
    ClipCursorToWindow(VarInt("ui_constrainMouse", 0) != 0);
    return true;
}

// Asks for the size in pixels, which on a high-density display can be larger than the window size.
// A zero size is ignored and the last usable one kept, so later code does not divide by or draw
// into nothing.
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

void SdlGraphicsSystem::EnumerateDisplayModes()
{
    // A filled list is reused for the life of the object; an empty one, from a failed start or a
    // display without modes, is asked for again on the next call.
    if (!m_displayModes.empty() || !StartVideo())
        return;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            break;
        // SDL counts colour bits here, not storage: a format with 8 bits each of red, green and
        // blue in a 32-bit pixel gives 24. SetDisplayMode therefore tries 32 and then 24.
        m_displayModes.push_back({int(SDL_BITSPERPIXEL(mode.format)), mode.w, mode.h, mode.refresh_rate});
    }
}

// Picks the mode with the smallest sum of width and height differences. For a wanted 1300x700,
// 1280x720 is 40 away and 1366x768 is 134 away, so the first wins. Among equal sizes the rate
// decides if one is wanted: for 60, a 59 Hz mode beats a 75 Hz one. Otherwise the earliest in the
// list stays.
bool SdlGraphicsSystem::FindNearestMode(const std::vector<DisplayMode>& modes, int width, int height,
                                        int frequency, DisplayMode& out)
{
    const DisplayMode* best = nullptr;
    auto sizeDistance = [&](const DisplayMode& m)
    { return std::abs(m.width - width) + std::abs(m.height - height); };
    for (const DisplayMode& m : modes)
    {
        if (m.bitsPerPixel < 24)
            continue;
        if (!best || sizeDistance(m) < sizeDistance(*best) ||
            (sizeDistance(m) == sizeDistance(*best) && frequency > 0 &&
             std::abs(m.frequency - frequency) < std::abs(best->frequency - frequency)))
            best = &m;
    }
    if (!best)
        return false;
    out = *best;
    // With no rate asked for, the result says so too, instead of pinning the rate of whichever
    // mode came first.
    if (frequency <= 0)
        out.frequency = 0;
    return true;
}

// Finds the narrowest mode of at least 1024 pixels with the desktop's shape. On a 1920x1080
// desktop with 1024x768, 1280x720 and 1920x1080 listed, the result is 1280x720: 1024x768 has a
// ratio of 1.333 and is passed over.
bool SdlGraphicsSystem::FindModeForAspect(const std::vector<DisplayMode>& modes, int desktopWidth,
                                          int desktopHeight, DisplayMode& out)
{
    if (desktopWidth <= 0 || desktopHeight <= 0)
        return false;
    const float aspect = float(desktopWidth) / float(desktopHeight);
    const DisplayMode* best = nullptr;
    for (const DisplayMode& m : modes)
    {
        if (m.bitsPerPixel <= 23 || m.width < 1024 || m.width <= 0 || m.height <= 0)
            continue;
        if (std::fabs(float(m.width) / float(m.height) - aspect) > kAspectTolerance)
            continue;
        if (!best || m.width < best->width)
            best = &m;
    }
    if (!best)
        return false;
    out = *best;
    return true;
}

// Checks the wanted mode against the display's list and, with allowFallback, goes on to the
// nearest mode, the fixed fallback size and last the desktop size. On success the caller's three
// values and the user variables hold the mode taken; on failure neither is touched. No mode is
// switched here.
bool SdlGraphicsSystem::SetDisplayMode(int& width, int& height, int& frequency, bool allowFallback)
{
    EnumerateDisplayModes();
    // SDL switches when the window goes full screen; a mode the display does not list is refused.
    auto tryMode = [this](int w, int h, int f, int bits)
    {
        for (const DisplayMode& m : m_displayModes)
            if (m.width == w && m.height == h && m.bitsPerPixel >= bits && (f <= 0 || m.frequency == f))
                return true;
        LogPrint(FormatString("Failed ChangeDisplaySettings w=%d h=%d f=%d b=%d err=%d\n", w, h, f, bits, -1));
        return false;
    };
    // Every success ends here, so the saved settings cannot differ from the mode handed back to
    // the caller.
    auto use = [&](int w, int h, int f)
    {
        width = w;
        height = h;
        frequency = f;
        SetVarInt("r_width", w);
        SetVarInt("r_height", h);
        SetVarInt("r_freq", f);
        return true;
    };
    SDL_DisplayMode desktop{};
    const bool haveDesktop = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    // True when the player has not chosen anything yet: first start, full screen, the default
    // 800x600 and no rate. Any other size is taken as a wish and skips the choice by desktop
    // shape.
    const bool firstRunDefault = VarInt("r_firstTime", 0) && VarInt("r_fullscreen", 0) && width == kDefaultWidth &&
                                 height == kDefaultHeight && frequency <= 0;
    DisplayMode found;
    if (allowFallback && firstRunDefault && haveDesktop &&
        FindModeForAspect(m_displayModes, desktop.w, desktop.h, found) && tryMode(found.width, found.height, 0, 24))
        return use(found.width, found.height, 0);
    if (tryMode(width, height, frequency, 32) || tryMode(width, height, frequency, 24))
        return use(width, height, frequency);
    if (!allowFallback)
        return false;
    if (FindNearestMode(m_displayModes, width, height, frequency, found))
    {
        // The nested call writes to its arguments, so it gets copies; found and the caller's
        // values stay as they are if it fails. It runs without fallback, which keeps the recursion
        // one level deep.
        int w = found.width, h = found.height, f = found.frequency;
        if (SetDisplayMode(w, h, f, false))
            return use(w, h, f);
    }
    int w = kFallbackWidth, h = kFallbackHeight, f = 0;
    if (SetDisplayMode(w, h, f, false))
        return use(w, h, f);
    if (!haveDesktop)
        return false;
    w = desktop.w;
    h = desktop.h;
    f = 0;
    if (!SetDisplayMode(w, h, f, false))
        return false;
    return use(w, h, f);
}

// Finds the usable sample counts by creating a hidden window and context for each candidate and
// reading back what the driver gave. Counts that fail at any step are just left out.
void SdlGraphicsSystem::ProbeMultisampleFormats()
{
    if (m_multisampleProbed)
        return;
    m_multisampleProbed = true; // a failed probe is not retried
    m_multisampleFormats.clear();
    for (int samples = 2; samples <= kMaxMultisamples; ++samples)
    {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_Window* probe = SDL_CreateWindow("Antialiasing", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!probe)
            continue;
        SDL_GLContext context = SDL_GL_CreateContext(probe);
        int got = 0;
        // A driver may accept the request and deliver another count, so asking for 3 and getting 4
        // must not list 3.
        if (context && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) == 0 && got == samples)
            m_multisampleFormats.push_back({samples, samples});
        if (context)
        {
            // The probe can run before any real window exists, so the first context that works
            // supplies the extension text for the test at the end.
            if (m_glExtensions.empty())
            {
                const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
                m_glExtensions = text ? text : "";
            }
            // The context is detached from this thread before it is deleted, and the window it was
            // bound to goes last.
            SDL_GL_MakeCurrent(probe, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
    }
    // SDL keeps these attributes for later windows; left set, they would ask for the last probed
    // count again.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    m_multisampleAvailable = HasExtension(m_glExtensions, "GL_ARB_multisample") && !m_multisampleFormats.empty();
}

// Fills m_gl for the current context, group by group. Code that uses a group can test any one of
// its pointers, since ProcGroup leaves all or none.
void SdlGraphicsSystem::LoadGLExtensions()
{
    const std::string& ext = m_glExtensions;
    // Starting from an empty table drops pointers that an earlier context had and this one may not
    // offer.
    m_gl = GraphicsExtensions();
    if (HasExtension(ext, "GL_EXT_compiled_vertex_array"))
        ProcGroup(std::pair{&m_gl.glLockArraysEXT, "glLockArraysEXT"},
                  std::pair{&m_gl.glUnlockArraysEXT, "glUnlockArraysEXT"});
    // S3TC uploads only where the driver names the format; the entry point alone exists everywhere.
    if (HasExtension(ext, "GL_ARB_texture_compression") && HasExtension(ext, "GL_EXT_texture_compression_s3tc"))
        Proc(m_gl.glCompressedTexImage2DARB, "glCompressedTexImage2DARB");
    if (HasExtension(ext, "GL_ARB_vertex_program") && HasExtension(ext, "GL_ARB_fragment_program"))
        ProcGroup(std::pair{&m_gl.glBindProgramARB, "glBindProgramARB"},
                  std::pair{&m_gl.glProgramStringARB, "glProgramStringARB"},
                  std::pair{&m_gl.glEnableVertexAttribArrayARB, "glEnableVertexAttribArrayARB"},
                  std::pair{&m_gl.glDisableVertexAttribArrayARB, "glDisableVertexAttribArrayARB"},
                  std::pair{&m_gl.glVertexAttribPointerARB, "glVertexAttribPointerARB"},
                  std::pair{&m_gl.glProgramEnvParameter4fvARB, "glProgramEnvParameter4fvARB"},
                  std::pair{&m_gl.glActiveTextureARB, "glActiveTextureARB"},
                  std::pair{&m_gl.glGetProgramivARB, "glGetProgramivARB"},
                  std::pair{&m_gl.glDeleteProgramsARB, "glDeleteProgramsARB"});
    if (HasExtension(ext, "GL_ARB_vertex_buffer_object"))
        ProcGroup(std::pair{&m_gl.glGenBuffersARB, "glGenBuffersARB"},
                  std::pair{&m_gl.glBindBufferARB, "glBindBufferARB"},
                  std::pair{&m_gl.glBufferDataARB, "glBufferDataARB"},
                  std::pair{&m_gl.glBufferSubDataARB, "glBufferSubDataARB"},
                  std::pair{&m_gl.glMapBufferARB, "glMapBufferARB"},
                  std::pair{&m_gl.glUnmapBufferARB, "glUnmapBufferARB"},
                  std::pair{&m_gl.glDeleteBuffersARB, "glDeleteBuffersARB"});
    if (HasExtension(ext, "GL_ARB_buffer_storage") && HasExtension(ext, "GL_ARB_map_buffer_range") &&
        HasExtension(ext, "GL_ARB_sync"))
        ProcGroup(std::pair{&m_gl.glBufferStorage, "glBufferStorage"},
                  std::pair{&m_gl.glMapBufferRange, "glMapBufferRange"},
                  std::pair{&m_gl.glFenceSync, "glFenceSync"},
                  std::pair{&m_gl.glClientWaitSync, "glClientWaitSync"},
                  std::pair{&m_gl.glDeleteSync, "glDeleteSync"});
    if (HasExtension(ext, "GL_EXT_framebuffer_object") && HasExtension(ext, "GL_EXT_framebuffer_blit"))
        ProcGroup(std::pair{&m_gl.glGenFramebuffersEXT, "glGenFramebuffersEXT"},
                  std::pair{&m_gl.glBindFramebufferEXT, "glBindFramebufferEXT"},
                  std::pair{&m_gl.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT"},
                  std::pair{&m_gl.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT"},
                  std::pair{&m_gl.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT"},
                  std::pair{&m_gl.glBlitFramebufferEXT, "glBlitFramebufferEXT"});
    if (HasExtension(ext, "GL_ARB_multisample"))
        Proc(m_gl.glSampleCoverageARB, "glSampleCoverageARB");
    // One pointer answers for the seven in its group.
    vertexBuffersSupported = m_gl.glGenBuffersARB != nullptr;
}

void SdlGraphicsSystem::CloseDisplay()
{
    // The lock's holds stay with their holders: only the window and the context go.
    if (m_glContext)
    {
        // A context should not be current while it is deleted, so it is unbound first; the window
        // is destroyed after it for the same reason of dependence.
        if (m_window)
            SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_fullscreenActive = false;
    vertexBuffersSupported = false;
}

std::vector<int> SdlGraphicsSystem::AntiAliasingSampleCounts() const
{
    std::vector<int> samples;
    for (const MultisampleFormat& format : m_multisampleFormats)
        samples.push_back(format.samples);
    return samples;
}

// The interval belongs to the current context, so this has to run after OpenDisplay and on the
// thread that holds it. An interval of -1 asks for adaptive sync; drivers without it return an
// error, and plain sync at 1 follows.
void SdlGraphicsSystem::ApplySwapInterval()
{
    if (!m_glContext)
        return;
    // With "monitorSync" on, frames wait for the display where the driver can (adaptive first), so an
    // idle menu does not spin; without it "maxFps" limits the rate.
    if (VarInt("monitorSync", 0) == 0)
        SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
}

void SdlGraphicsSystem::CheckGlError(const char* where)
{
    if (VarInt("r_checkGlErrors", 0) == 0)
        return;
    // glGetError hands out one recorded error and clears it, so the report may stem from an
    // earlier call than the one named in where.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintWarning(FormatString("OpenGL error 0x%x after %s\n", unsigned(error), where));
}

void SdlGraphicsSystem::MakeContextCurrent(bool current)
{
    // After CloseDisplay holders may still take and drop the lock; with no window or context there
    // is nothing to bind.
    if (!m_window || !m_glContext)
        return;
    if (!current)
    {
        if (SDL_GL_MakeCurrent(m_window, nullptr) != 0)
            CheckGlError("ClearContextCurrent");
        return;
    }
    // A context can be current on one thread at a time, so the call can fail while another thread
    // is letting go of it. Sleep(0) gives that thread a chance to run; after the last try there is
    // no pause.
    for (int attempt = 1; attempt <= kMakeCurrentTries; ++attempt)
    {
        if (SDL_GL_MakeCurrent(m_window, m_glContext) == 0)
            return;
        if (attempt < kMakeCurrentTries && g_platformSystem)
            g_platformSystem->Sleep(0);
    }
    CheckGlError("MakeContextCurrent");
}

void SdlGraphicsSystem::SwapBuffers()
{
    if (!m_window)
        return;
    SDL_GL_SwapWindow(m_window);
    // The window may have been resized: the next frame draws at its new size.
    UpdateDrawableSize();
    // Read once a frame, straight after the swap, so the flag is at most one frame behind the
    // window.
    m_minimised = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlGraphicsSystem::ToggleFullscreen()
{
    if (!g_userVarSystem)
        return;
    bool on = VarInt("r_fullscreen", 0) == 0;
    // The variable is set even with no window open, and the next OpenDisplay then starts in the
    // chosen mode.
    g_userVarSystem->SetString("r_fullscreen", on ? "1" : "0");
    if (!m_window)
        return;
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN : 0) == 0)
        m_fullscreenActive = on;
    else
        PrintWarning(FormatString("Could not switch the full screen: %s\n", SDL_GetError()));
}

void SdlGraphicsSystem::ShowCursor()
{
    ShowSystemCursor();
}

void SdlGraphicsSystem::ShowSystemCursor()
{
    // The wish is remembered as well as applied, because SetCursor shows the pointer again on each
    // change of kind and must respect an earlier HideSystemCursor.
    m_systemCursorHidden = false;
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlGraphicsSystem::HideSystemCursor()
{
    m_systemCursorHidden = true;
    SDL_ShowCursor(SDL_DISABLE);
}

void SdlGraphicsSystem::ClipCursorToWindow(bool clip)
{
    if (m_window)
        SDL_SetWindowGrab(m_window, clip ? SDL_TRUE : SDL_FALSE);
}

// Maps each 8-bit level through the power 1/gamma, so values above 1 brighten the middle while 0
// and 255 stay put. For gamma 2, level 64 becomes 128: the root of 64/255 is about 0.501, times
// 255 is 127.75, rounded 128. The range limit also keeps the division away from zero.
GammaRamp SdlGraphicsSystem::BuildGammaRamp(float gamma)
{
    gamma = std::clamp(gamma, kMinGamma, kMaxGamma);
    GammaRamp ramp{};
    for (int i = 0; i < 256; ++i)
    {
        int v = i;
        if (gamma != 1.0f)
            v = std::clamp(int(std::floor(std::pow(float(i) / 255.0f, 1.0f / gamma) * 255.0f + 0.5f)), 0, 255);
        // 255 * 257 is 65535, so the full 16-bit range is reached; 128 becomes 32896, or 0x8080.
        ramp[size_t(i)] = uint16_t(v * 257); // the value in both bytes
    }
    return ramp;
}

bool SdlGraphicsSystem::IsNonDecreasing(const GammaRamp& ramp)
{
    for (size_t i = 1; i < ramp.size(); ++i)
        if (ramp[i] < ramp[i - 1])
            return false;
    return true;
}

// Has to succeed before SetGamma does anything: without a saved ramp the display could not be put
// back by RestoreGamma.
void SdlGraphicsSystem::SaveGammaRamp()
{
    m_gammaSaved = m_window && SDL_GetWindowGammaRamp(m_window, m_savedRamp[0].data(), m_savedRamp[1].data(),
                                                      m_savedRamp[2].data()) == 0;
    // A display whose ramp is not monotonic is left alone.
    for (const GammaRamp& channel : m_savedRamp)
        if (!IsNonDecreasing(channel))
            m_gammaSaved = false;
}

void SdlGraphicsSystem::SetGamma(float gamma)
{
    if (!m_gammaSaved || !m_window)
        return;
    // A gamma of 1 before any change leaves the display's own ramp, which need not be a straight
    // line, in place. After a change the same value does write a ramp, to undo the previous one.
    if (!m_gammaChanged && gamma == 1.0f)
        return;
    GammaRamp ramp = BuildGammaRamp(gamma);
    // Some displays (a virtual one among them) refuse: the picture then keeps its gamma.
    if (SDL_SetWindowGammaRamp(m_window, ramp.data(), ramp.data(), ramp.data()) != 0)
        LogDeveloper(FormatString("Gamma not set: %s\n", SDL_GetError()));
    m_gammaChanged = true;
}

void SdlGraphicsSystem::RestoreGamma()
{
    if (m_gammaChanged && m_gammaSaved && m_window)
        SDL_SetWindowGammaRamp(m_window, m_savedRamp[0].data(), m_savedRamp[1].data(), m_savedRamp[2].data());
}

// Turns an uncompressed 32-bit true-colour TGA without a colour map into RGBA rows from top to
// bottom, and refuses everything else. The size may already be written when it returns false, so
// callers use width and height after a true result alone.
bool DecodeCursorTga(const std::vector<char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba)
{
    if (bytes.size() < size_t(kTgaHeaderSize))
        return false;
    auto byte = [&](size_t i) { return uint8_t(bytes[i]); };
    const size_t idLength = byte(0);
    const int colourMapType = byte(1);
    const int imageType = byte(2);
    // Sizes are stored low byte first: bytes 32 and 1 give 32 + 256 = 288.
    width = byte(12) | (byte(13) << 8);
    height = byte(14) | (byte(15) << 8);
    const int bits = byte(16);
    const bool topDown = (byte(17) & 0x20) != 0;
    if (colourMapType != 0 || imageType != 2 || bits != 32 || width <= 0 || height <= 0)
        return false;
    // Pixels start after the header and an optional text field of idLength bytes. The size is
    // worked out in size_t, as two 16-bit dimensions times 4 can exceed an int.
    const size_t start = size_t(kTgaHeaderSize) + idLength;
    const size_t size = size_t(width) * size_t(height) * 4;
    if (bytes.size() < start + size)
        return false;
    rgba.resize(size);
    for (int row = 0; row < height; ++row)
    {
        // Unless the header says otherwise the first stored row is the bottom one: in an image 4
        // rows high, output row 0 comes from stored row 3.
        const int source = topDown ? row : height - 1 - row;
        for (int col = 0; col < width; ++col)
        {
            // With no text field, width 32, stored and output row 1 and column 2, the pixel is
            // read at 18 + 34 * 4 = 154 and written at 136.
            const size_t from = start + (size_t(source) * size_t(width) + size_t(col)) * 4;
            const size_t to = (size_t(row) * size_t(width) + size_t(col)) * 4;
            rgba[to + 0] = byte(from + 2); // stored blue, green, red, alpha
            rgba[to + 1] = byte(from + 1);
            rgba[to + 2] = byte(from + 0);
            rgba[to + 3] = byte(from + 3);
        }
    }
    return true;
}

// Fills in what each record still lacks, so it can be called again: finished cursors are kept and
// failed ones are retried. The texture is requested apart from the SDL cursor, so an image that is
// too large for a hardware cursor can still be drawn by the interface.
void SdlGraphicsSystem::LoadCursors()
{
    m_cursors.resize(kCursorKinds);
    if (!g_fileSystem || !m_window)
        return;
    for (CursorRecord& record : m_cursors)
    {
        // The image the interface draws itself; requested as an interface shader of the file's name.
        if (!record.file.empty() && !record.texture.IsValid() && g_shaderHandles)
            g_shaderHandles->SetShaderHandle(record.file, record.texture, kCursorShaderKind);
        if (record.file.empty() || record.cursor)
            continue;
        std::vector<char> bytes;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        if (g_fileSystem->ReadWholeFile(record.file, kAssetDir, bytes) <= 0 ||
            !DecodeCursorTga(bytes, width, height, rgba))
            continue;
        if (width > kMaxCursorSize || height > kMaxCursorSize)
        {
            LogDeveloper(FormatString("Cursor %s is larger than %d pixels\n", record.file.c_str(), kMaxCursorSize));
            continue;
        }
        // Pixels with alpha 0 are transparent; every other one is shown in its colour.
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i + 3] = rgba[i + 3] > 0 ? 255 : 0;
        record.image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!record.image)
            continue;
        // A surface row may be longer than its pixels, so rows are copied one by one at the
        // surface's own pitch.
        for (int row = 0; row < height; ++row)
            std::memcpy(static_cast<uint8_t*>(record.image->pixels) + row * record.image->pitch,
                        rgba.data() + size_t(row) * size_t(width) * 4, size_t(width) * 4);
        record.cursor = SDL_CreateColorCursor(record.image, record.hotX, record.hotY);
    }
}

bool SdlGraphicsSystem::HasCursor(int kind) const
{
    return kind >= 0 && kind < int(m_cursors.size()) && m_cursors[size_t(kind)].cursor;
}

// An unknown kind empties the handle, so the caller does not go on drawing the texture it held
// before.
void SdlGraphicsSystem::GetCursorTexture(ResourceHandle& out, int kind)
{
    if (kind >= 0 && kind < int(m_cursors.size()))
        out = m_cursors[size_t(kind)].texture;
    else
        out.Release();
}

void SdlGraphicsSystem::SetCursor(int kind)
{
    GraphicsSystem::SetCursor(kind);
    // Exactly one pointer should be seen: SDL's when this kind has a loaded cursor and the setting
    // allows it, otherwise the one the interface draws, for which SDL's is hidden.
    if (HasCursor(kind) && VarInt("ui_hardwareCursor", 0))
    {
        SDL_SetCursor(m_cursors[size_t(kind)].cursor);
        SDL_ShowCursor(m_systemCursorHidden ? SDL_DISABLE : SDL_ENABLE);
    }
    else if (m_window)
        SDL_ShowCursor(SDL_DISABLE); // the interface draws its own pointer
}

void SdlGraphicsSystem::ReleaseCursors()
{
    for (CursorRecord& record : m_cursors)
    {
        if (record.cursor)
            SDL_FreeCursor(record.cursor);
        if (record.image)
            SDL_FreeSurface(record.image);
        // Cleared pointers make a second release harmless and let LoadCursors build the cursors
        // anew.
        record.cursor = nullptr;
        record.image = nullptr;
    }
}

// Unlike CloseDisplay, this ends the holds on the context too, for use when nothing will need it
// again.
void SdlGraphicsSystem::ReleaseWindow()
{
    if (m_glContext)
    {
        // The lock can be held several times over, so it is released until no hold is left, and
        // then the context is deleted.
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
    m_fullscreenActive = false;
}
