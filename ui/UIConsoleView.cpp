/*
 * Connects the console to the client's renderer, sound, resources and key input through one static
 * object that g_consoleView points to. Methods that need a client system read its global pointer
 * on each call and give a neutral result while it is null. Sound takes two steps, LoadBeep and
 * then Beep, which share a handle that lasts until ReleaseBeep. Scroll bars are separate objects
 * that the caller owns.
 */
#include "ui/UIConsoleView.h"

#include "client/Client.h"
#include "content/ResourceManager.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UIScrollBar.h"
#include "ui/UISystem.h"

namespace
{
using namespace ConsoleLayout;

constexpr float kBackgroundAlpha = 0.5f;
constexpr float kCursorBlinkSeconds = 0.5f;

constexpr const char* kBeepSound = "Sounds/debugBeep.ogg";

class ConsoleScrollBarWidget final : public ConsoleScrollBar
{
public:
    ConsoleScrollBarWidget(float x, float y, float width, float height)
    {
        m_bar.position = Vec2(x, y);
        m_bar.size = Vec2(width, height);
        m_bar.drawOrder = 1.0f;
        m_bar.hideIfNotNeeded = false;
        m_bar.Setup();
    }
    void SetRange(int total, int visible) override { m_bar.SetRange(total, visible); }
    int FirstVisible() const override { return m_bar.scrollPosition; }
    // Stores the position unchecked; ClampPosition is the separate step that brings it back into
    // range.
    void SetFirstVisible(int first) override { m_bar.scrollPosition = first; }
    void ClampPosition() override { m_bar.ClampPosition(); }
    void Update(float dt) override { m_bar.Update(dt); }
    void Draw() override { m_bar.Draw(); }
    bool OnMouseButton(int button, bool down, int x, int y) override { return m_bar.OnMouseButton(button, down, x, y); }

private:
    UIScrollBar m_bar;
};

class UIConsoleView final : public ConsoleView
{
public:
    bool CanDraw() const override { return g_graphicsSystem != nullptr; }

    // Without a user interface there is no blink phase, so the cursor stays on.
    bool CursorShown() const override { return !g_uiSystem || g_uiSystem->BlinkPhase(kCursorBlinkSeconds); }

    void DrawConsole(const std::string& input, const std::vector<std::string>& lines) override
    {
        GraphicsSystem* graphics = g_graphicsSystem;
        if (!graphics)
            return;
        graphics->DrawTextureRect(graphics->GetDefaultTextureSlot(kDefaultSlotConsoleBackground), 0.0f, 0.0f,
                                  kRight, kBottom, kBackgroundAlpha, kColorWhite);
        const ResourceHandle& font = graphics->GetDefaultTextureSlot(kDefaultSlotConsoleFont);
        graphics->DrawText(input, font, kTextX, kInputY, kColorWhite);
        float y = kNewestLineY;
        // Lines come newest first and climb the screen: the third is drawn at kNewestLineY - 2 *
        // kLineStep. Each is copied because its newline may be cut off.
        for (std::string line : lines)
        {
            // The empty test must come first, since back() on an empty string is undefined.
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            graphics->DrawText(line, font, kTextX, y, kColorWhite);
            y -= kLineStep;
        }
    }

    float LineHeight() override
    {
        if (!g_graphicsSystem)
            return 0.0f;
        return g_graphicsSystem->MeasureText("|", g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotConsoleFont))
            .height;
    }

    float TextWidth(const std::string& text) override
    {
        if (!g_graphicsSystem)
            return 0.0f;
        return g_graphicsSystem->MeasureText(text, g_graphicsSystem->GetDefaultTextureSlot(kDefaultSlotConsoleFont))
            .width;
    }

    void* Window() override { return g_graphicsSystem ? g_graphicsSystem->GetWindow() : nullptr; }

    std::unique_ptr<ConsoleScrollBar> MakeScrollBar(float x, float y, float width, float height) override
    {
        return std::make_unique<ConsoleScrollBarWidget>(x, y, width, height);
    }

    void LoadBeep() override
    {
        if (!g_resourceManager)
            return;
        // A repeated call reuses the handle instead of leaking the earlier one.
        if (!m_beep)
            m_beep = new ResourceHandle();
        g_resourceManager->Request(kBeepSound, *m_beep);
    }

    void Beep() override
    {
        // A beep asked for before the sound is loaded is dropped, not queued.
        if (!g_soundSystem || !g_soundSystem->IsRunning() || !m_beep || !m_beep->IsValid())
            return;
        g_soundSystem->PlaySound(*m_beep, -1, 0, false, WorldPos3());
    }

    void ReleaseBeep() override
    {
        // Clearing the pointer keeps a later Beep silent and lets LoadBeep allocate again.
        delete m_beep;
        m_beep = nullptr;
    }

    void SetKeyHook(KeyHook hook, bool installed) override
    {
        if (!g_client)
            return;
        // Removal clears the client's hook when it is still this one, so a hook installed since by
        // other code survives.
        if (installed)
            g_client->m_keyHook = hook;
        else if (g_client->m_keyHook == hook)
            g_client->m_keyHook = nullptr;
    }

    bool StartupFinished() const override { return g_client && g_client->m_initialized; }

private:
    // Kept outside the console so a beep can be asked for from anywhere; freed with the console.
    ResourceHandle* m_beep = nullptr;
};

UIConsoleView s_view;
} // namespace

void InstallConsoleView()
{
    g_consoleView = &s_view;
}
