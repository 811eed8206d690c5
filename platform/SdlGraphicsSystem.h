// The window and OpenGL context on SDL2. Without a display the window part does nothing.
#pragma once

#include "render/GraphicsSystem.h"

struct SDL_Window;

class SdlGraphicsSystem : public GraphicsSystem
{
public:
    ~SdlGraphicsSystem() override;

    void InitGL(int showCommand) override;
    void RenderFrame() override;
    void ShowCursor() override;
    void ReleaseWindow() override;
    void* GetWindow() override { return m_window; }

    bool HasWindow() const { return m_window != nullptr; }

protected:
    void MakeContextCurrent(bool current) override;
    void DeleteBuffers(const std::vector<unsigned int>& names) override;

private:
    SDL_Window* m_window = nullptr;
    void* m_glContext = nullptr;
    bool m_startedVideo = false;
};
