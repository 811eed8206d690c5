// What the console (core/DebugSystem.h) needs of the client side above core: drawing it, measuring
// its text, the cursor's blink, its scroll bar, the beep, the engine client's key hook and the window
// whose clipboard it pastes from. The user interface implements it (ui/UIConsoleView.h) and the shell
// installs it at start-up; with none installed the console keeps its lines, history and commands,
// takes keys and draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The console's layout, in units of a 640 x 480 screen.
namespace ConsoleLayout
{
constexpr float kRight = 639.0f;
constexpr float kBottom = 239.0f;
constexpr float kTextX = 5.0f;
constexpr float kInputY = 219.0f;
constexpr float kNewestLineY = 202.0f;
constexpr float kLineStep = 17.0f;
constexpr float kScrollBarX = 624.0f;
constexpr float kScrollBarWidth = 16.0f;
constexpr float kScrollBarHeight = 240.0f;
} // namespace ConsoleLayout

// The console's scroll bar over its lines.
class ConsoleScrollBar
{
public:
    virtual ~ConsoleScrollBar() = default;
    virtual void SetRange(int total, int visible) = 0;
    virtual int FirstVisible() const = 0;
    virtual void SetFirstVisible(int first) = 0;
    virtual void ClampPosition() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    // True when the click was on the bar.
    virtual bool OnMouseButton(int button, bool down, int x, int y) = 0;
};

class ConsoleView
{
public:
    using KeyHook = bool (*)(int key, bool down, bool repeat);

    virtual ~ConsoleView() = default;

    // Whether there is anything to draw on (a graphics system).
    virtual bool CanDraw() const = 0;
    // The blinking cursor's phase: true while it shows.
    virtual bool CursorShown() const = 0;
    // The background, the input line and the lines (newest first) from the bottom up.
    virtual void DrawConsole(const std::string& input, const std::vector<std::string>& lines) = 0;
    // The input line's height and a text's width in the console font.
    virtual float LineHeight() = 0;
    virtual float TextWidth(const std::string& text) = 0;
    // The window whose clipboard a paste reads, none without one.
    virtual void* Window() = 0;

    virtual std::unique_ptr<ConsoleScrollBar> MakeScrollBar(float x, float y, float width, float height) = 0;

    // The beep's sound: requested late in start-up, played, freed with the console.
    virtual void LoadBeep() = 0;
    virtual void Beep() = 0;
    virtual void ReleaseBeep() = 0;

    // Puts the hook first in the engine client's key handling, or takes it out if it is there.
    virtual void SetKeyHook(KeyHook hook, bool installed) = 0;
    // Whether start-up has finished (the engine client is initialised): until then every log line is flushed.
    virtual bool StartupFinished() const = 0;
};

// None until the shell installs the user interface's view.
extern ConsoleView* g_consoleView;
