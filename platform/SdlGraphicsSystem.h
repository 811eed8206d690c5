// The game window and its OpenGL context on SDL2: display modes with their fallbacks, multisampling,
// the extension entry points, gamma and the hardware cursors. Without a display the window part does
// nothing.
#pragma once

#include "render/GraphicsSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;

struct DisplayMode
{
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int frequency = 0; // 0: the default
};

struct MultisampleFormat
{
    int format = 0; // the probe's own number of the format
    int samples = 0;
};

// OpenGL entry points beyond 1.1; null when the driver lacks them.
struct GlEntryPoints
{
    void* lockArrays = nullptr;
    void* unlockArrays = nullptr;
    void* compressedTexImage2D = nullptr;
    // The vertex and fragment program family, all or none.
    void* bindProgram = nullptr;
    void* programString = nullptr;
    void* enableVertexAttribArray = nullptr;
    void* disableVertexAttribArray = nullptr;
    void* vertexAttribPointer = nullptr;
    void* programEnvParameter4fv = nullptr;
    void* activeTexture = nullptr;
    void* getProgramiv = nullptr;
    void* deletePrograms = nullptr;
    // Buffer objects, all or none.
    void* genBuffers = nullptr;
    void* bindBuffer = nullptr;
    void* bufferData = nullptr;
    void* mapBuffer = nullptr;
    void* unmapBuffer = nullptr;
    void* deleteBuffers = nullptr;
    bool bufferObjects = false;
    bool multisample = false;
};

struct CursorRecord
{
    SDL_Cursor* cursor = nullptr;
    SDL_Surface* image = nullptr;
    std::string file; // empty for a kind without a hardware cursor
    int hotX = 0;
    int hotY = 0;
};

using GammaRamp = std::array<uint16_t, 256>;

class SdlGraphicsSystem : public GraphicsSystem
{
public:
    static constexpr int kCursorKinds = 16;
    static constexpr int kMaxMultisamples = 8;      // the probe asks for 2 to 8 samples
    static constexpr int kMakeCurrentTries = 100;   // the loader thread may hold the context meanwhile
    static constexpr int kMaxCursorSize = 64;       // larger cursor images get no hardware cursor
    static constexpr int kFallbackWidth = 800;      // the last asked mode before the desktop's
    static constexpr int kFallbackHeight = 600;

    SdlGraphicsSystem();
    ~SdlGraphicsSystem() override;

    void Init() override;
    void InitGL(int showCommand) override;
    void RenderFrame() override;
    void ShowCursor() override;
    void SetCursor(int kind) override;
    void RestoreGamma() override;
    void ReleaseWindow() override;
    void ReleaseCursors() override;
    void ClipCursorToWindow(bool clip) override;
    void* GetWindow() override { return m_window; }

    bool HasWindow() const { return m_window != nullptr; }
    bool HasCursor(int kind) const;
    void HideSystemCursor();
    void ShowSystemCursor();
    void SwapBuffers();
    // Flips "r_fullscreen" and switches the window without rebuilding the context.
    void ToggleFullscreen();

    // Picks the mode to use (updating the three values) and stores it in "r_width", "r_height" and
    // "r_freq"; false when nothing fits and fallback is not allowed.
    bool SetDisplayMode(int& width, int& height, int& frequency, bool allowFallback);
    void EnumerateDisplayModes();
    void ProbeMultisampleFormats();
    void SaveGammaRamp();
    void SetGamma(float gamma);

    // The mode of at least 24 bits nearest to the size (then to the frequency, when one is asked).
    static bool FindNearestMode(const std::vector<DisplayMode>& modes, int width, int height, int frequency,
                                DisplayMode& out);
    // Among modes of more than 23 bits, width 1024 or more, with the aspect within 0.05 of the
    // desktop's: the narrowest (the first of equals).
    static bool FindModeForAspect(const std::vector<DisplayMode>& modes, int desktopWidth, int desktopHeight,
                                  DisplayMode& out);
    // The ramp for a gamma clamped to 0.5 to 3.
    static GammaRamp BuildGammaRamp(float gamma);
    static bool IsNonDecreasing(const GammaRamp& ramp);

    std::vector<DisplayMode> m_displayModes;
    std::vector<MultisampleFormat> m_multisampleFormats;
    bool m_multisampleProbed = false;
    bool m_multisampleSupported = false;
    bool m_multisampleActive = false;
    bool m_gammaSaved = false;
    bool m_gammaChanged = false;
    bool m_systemCursorHidden = false;
    std::string m_glExtensions;
    GlEntryPoints m_gl;
    std::vector<CursorRecord> m_cursors;

protected:
    void MakeContextCurrent(bool current) override;
    void DeleteBuffers(const std::vector<unsigned int>& names) override;

private:
    void CreateDisplay(int showCommand);
    void LoadGLExtensions();
    void ApplySwapInterval();
    void LoadCursors();
    void CheckGlError(const char* where);
    std::string WindowTitle() const;

    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_startedVideo = false;
    bool m_fullscreenActive = false;
    int m_windowX = 0;
    int m_windowY = 0;
    int m_frequency = 0;
    GammaRamp m_savedRamp[3] = {};
};

// A 32-bit uncompressed TGA (bottom-up unless its header says otherwise) as top-down RGBA rows;
// false for any other kind of file.
bool DecodeCursorTga(const std::vector<char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba);
