// The window and OpenGL context on SDL2. Without a display the window part does nothing.
#pragma once

#include "render/GraphicsSystem.h"

struct SDL_Window;

class SdlGraphicsSystem : public GraphicsSystem
{
public:
    ~SdlGraphicsSystem() override;

    void ShowCursor() override;
    void ReleaseWindow() override;
    void RestoreGamma() override;
    void* GetWindow() override { return m_window; }

    bool HasWindow() const { return m_window != nullptr; }

protected:
    bool OpenDisplay() override;
    bool HasContext() const override { return m_glContext != nullptr; }
    void SwapBuffers() override;
    void ApplySwapInterval() override;
    void SaveGammaRamp() override;
    void SetGamma(float gamma) override;
    void EnumerateDisplayModes() override;
    void MakeContextCurrent(bool current) override;

private:
    void LoadExtensions();
    void UpdateDrawableSize();

    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_startedVideo = false;
    bool m_gammaSaved = false;
    unsigned short m_gammaRamp[3][256] = {};
};
