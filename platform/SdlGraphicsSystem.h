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

struct MultisampleFormat
{
    int format = 0; // the probe's own number of the format
    int samples = 0;
};

struct CursorRecord
{
    SDL_Cursor* cursor = nullptr;
    SDL_Surface* image = nullptr;
    std::string file; // empty for a kind without a hardware cursor
    ResourceHandle texture; // the image the interface draws when no hardware cursor shows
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
    void ShowCursor() override;
    void HideCursor() override { HideSystemCursor(); }
    void SetCursor(int kind) override;
    void RestoreGamma() override;
    void ReleaseWindow() override;
    void ReleaseCursors() override;
    void ClipCursorToWindow(bool clip) override;
    void* GetWindow() override { return m_window; }

    bool HasWindow() const { return m_window != nullptr; }
    bool HasCursor(int kind) const override;
    void GetCursorTexture(ResourceHandle& out, int kind) override;
    void HideSystemCursor();
    void ShowSystemCursor();
    void SwapBuffers() override;
    // Flips "r_fullscreen" and switches the window without rebuilding the context.
    void ToggleFullscreen();

    // Picks the mode to use (updating the three values) and stores it in "r_width", "r_height" and
    // "r_freq"; false when nothing fits and fallback is not allowed.
    bool SetDisplayMode(int& width, int& height, int& frequency, bool allowFallback);
    void ProbeMultisampleFormats();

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

    std::vector<MultisampleFormat> m_multisampleFormats;
    bool m_multisampleProbed = false;
    bool m_gammaSaved = false;
    bool m_gammaChanged = false;
    bool m_systemCursorHidden = false;
    std::vector<CursorRecord> m_cursors;

protected:
    bool OpenDisplay() override;
    bool HasContext() const override { return m_glContext != nullptr; }
    void ApplySwapInterval() override;
    void SaveGammaRamp() override;
    void SetGamma(float gamma) override;
    void EnumerateDisplayModes() override;
    void DetectAntiAliasing() override;
    void LoadCursors() override;
    void MakeContextCurrent(bool current) override;
    void CloseDisplay() override;

public:
    std::vector<int> AntiAliasingSampleCounts() const override;
    // Why video runs on the dummy driver (SDL's error from the display), empty while a display serves.
    const std::string& NoDisplayReason() const { return m_noDisplayReason; }

private:
    // Starts SDL's video once; false without a real display (the dummy driver then runs instead).
    bool StartVideo();
    void LoadGLExtensions();
    void UpdateDrawableSize();
    void CheckGlError(const char* where);
    std::string WindowTitle() const;

    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_startedVideo = false;
    std::string m_noDisplayReason;
    GammaRamp m_savedRamp[3] = {};
};

// A 32-bit uncompressed TGA (bottom-up unless its header says otherwise) as top-down RGBA rows;
// false for any other kind of file.
bool DecodeCursorTga(const std::vector<char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba);
