// The renderer's front: the window and OpenGL context, 2-D drawing used by the console and menus,
// the frame limiter and the graphics context lock. The window part is platform/SdlGraphicsSystem.
#pragma once

#include "content/GraphicsContext.h"
#include "content/ResourceManager.h"
#include "core/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Colours are packed 0xAARRGGBB.
constexpr uint32_t kColorWhite = 0xFFFFFFFFu;

struct TextSize
{
    float width = 0.0f;
    float height = 0.0f;
};

// Built-in resource handles by index (GetDefaultTextureSlot).
constexpr int kDefaultTextureSlotCount = 8;
constexpr int kDefaultSlotWhite = 0;
constexpr int kDefaultSlotConsoleBackground = 1;
constexpr int kDefaultSlotConsoleFont = 3;

class GraphicsSystem : public GraphicsContext
{
public:
    GraphicsSystem();
    ~GraphicsSystem() override;

    // Registers the texture and font resource types, the graphics commands and user vars ("maxFps").
    virtual void Init();
    // Opens the window and the OpenGL context and sets the default state.
    virtual void InitGL(int showCommand) = 0;
    // Draws one frame; the debug console is drawn among the overlays.
    virtual void RenderFrame();
    // The milliseconds the frame loop sleeps to honour "maxFps"; remembered for the next frame.
    int FrameLimiterDelay();

    // Shows a text on screen for a time.
    virtual void AddTextEvent(const std::string& text, float x, float y, float seconds, int a, int b, int c);
    virtual void DrawLoadingScreen() {}

    // The built-in resource of that index (an empty handle outside the table).
    const ResourceHandle& GetDefaultTextureSlot(int index) const;
    // Draws the texture over the rectangle (screen pixels, origin top left).
    virtual void DrawTextureRect(const ResourceHandle& texture, float left, float top, float right,
                                 float bottom, float alpha, uint32_t colour = kColorWhite, float u0 = 0.0f,
                                 float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    // Draws an 8-bit text with the font, reading inline colour codes.
    virtual void DrawText(const std::string& text, const ResourceHandle& font, float x, float y,
                          uint32_t colour = kColorWhite, float scale = 1.0f, float alpha = 1.0f,
                          int flags = 0);
    // The width and height of the text in the font.
    virtual TextSize MeasureText(const std::string& text, const ResourceHandle& font);

    // The graphics context lock (re-entrant). A thread that waits for a resource releases it so the
    // loader thread can create textures and shaders meanwhile.
    bool HoldsContext() override;
    void AcquireContext() override;
    void ReleaseContext() override;
    // Queues a GL buffer for deletion on the thread that owns the context; 0 is ignored.
    void QueueBufferDelete(unsigned int bufferName) override;
    // Deletes the queued buffers; called on the main thread with the context held.
    void DeleteQueuedBuffers();

    virtual void SetCursor(int cursor) { m_cursor = cursor; }
    virtual void ShowCursor() {}
    virtual void RestoreGamma() {}
    virtual void ReleaseWindow() {}
    virtual void ReleaseCursors() {}
    // Confines the mouse to the window (false frees it).
    virtual void ClipCursorToWindow(bool clip) { (void)clip; }

    // The window handle for the platform's clipboard and message boxes (null without a window).
    virtual void* GetWindow() { return nullptr; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

protected:
    // Makes the OpenGL context current on the calling thread, or not current.
    virtual void MakeContextCurrent(bool current) { (void)current; }
    virtual void DeleteBuffers(const std::vector<unsigned int>& names) { (void)names; }

    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    int m_cursor = 0;
    int m_lastLimiterDelay = 0;
    ResourceHandle m_defaultSlots[kDefaultTextureSlotCount];

private:
    CriticalSection m_contextLock;
    std::atomic<std::thread::id> m_contextOwner{};
    std::atomic<bool> m_contextOwned{false};
    int m_contextNesting = 0;
    CriticalSection m_bufferLock;
    std::vector<unsigned int> m_buffersToDelete;
};

extern GraphicsSystem* g_graphicsSystem;

// The frame limiter's rule: the wait for a frame of frameMilliseconds at maxFps, given the wait
// taken last frame. 0 when maxFps is 0 or below.
int ComputeFrameLimiterDelay(int maxFps, uint32_t frameMilliseconds, int previousDelay);
