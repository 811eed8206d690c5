/*
 * Drives the console through env.debug with held keys, the key hook, clicks and log lines, and
 * checks what it opens, draws and takes for itself. Each test installs the view through ViewScope
 * and points g_client or g_graphicsSystem at a local object, then sets that global back to null
 * before the object dies. RecordingGraphics replaces drawing, so the layout can be read back as
 * text and positions.
 */
#include "ui/UIConsoleView.h"

#include "core/ConsoleTestEnvironment.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "client/Client.h"
#include "render/GraphicsSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Needs no graphics context: each text draw is stored in call order, and each character measures 8
// by 16, which lets a test work out expected positions by hand.
class RecordingGraphics : public GraphicsSystem
{
public:
    struct Text
    {
        std::string text;
        float x;
        float y;
    };
    void InitGL(int) override {}
    void DrawText(const std::string& text, const ResourceHandle&, float x, float y, uint32_t, float, float,
                  int) override
    {
        texts.push_back({text, x, y});
    }
    TextSize MeasureText(const std::string& text, const ResourceHandle&) override
    {
        return {8.0f * float(text.size()), 16.0f};
    }
    std::vector<Text> texts;
};

// Installs the user interface's console view for a test's life.
struct ViewScope
{
    // The member saved is set before the constructor's body installs the new view, so it holds the
    // one to put back.
    ViewScope() : saved(g_consoleView) { InstallConsoleView(); }
    ~ViewScope() { g_consoleView = saved; }
    ConsoleView* saved;
};
} // namespace

TEST(UIConsoleView, GraveKeyOpensOnlyWhileTheConsoleIsEnabled)
{
    ViewScope view;
    ConsoleEnvironment env;
    InputScope scope;
    Client client;
    g_client = &client;
    // Plays one frame with the grave key up or down. Two calls with true in a row are one held
    // key, so a release has to come between two toggles.
    auto frame = [&](bool graveHeld)
    {
        scope.input.m_keyPressed[kGrave] = graveHeld ? 1 : 0;
        env.debug.Update(0.016f);
    };
    frame(true);
    EXPECT_FALSE(env.debug.IsConsoleOpen()); // "ui_enableConsole" is not set up
    frame(false);
    env.vars.SetString("ui_enableConsole", "1");
    frame(true);
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    EXPECT_NE(client.m_keyHook, nullptr);
    frame(true); // held: no toggle
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    frame(false);
    frame(true);
    EXPECT_FALSE(env.debug.IsConsoleOpen());
    EXPECT_EQ(client.m_keyHook, nullptr);

    frame(false);
    frame(true);
    ASSERT_TRUE(client.m_keyHook);
    // The hook returns true for the keys the open console takes, and key 30 types an "a".
    EXPECT_TRUE(client.m_keyHook(30, true, false));
    EXPECT_EQ(env.debug.InputLine(), "a");
    EXPECT_TRUE(client.m_keyHook(kEsc, true, false));
    EXPECT_FALSE(env.debug.IsConsoleOpen());
    EXPECT_EQ(client.m_keyHook, nullptr);
    g_client = nullptr;
}

// A tap whose press and release arrive in one frame (a fast key, a typed line) has cleared the held
// byte before the console looks: the frame's press table still toggles it, once.
TEST(UIConsoleView, GraveTappedWithinOneFrameToggles)
{
    ViewScope view;
    ConsoleEnvironment env;
    InputScope scope;
    Client client;
    g_client = &client;
    env.vars.SetString("ui_enableConsole", "1");
    auto tappedFrame = [&](bool tapped)
    {
        // The tables are cleared before the press is set, since clearing afterwards would wipe it.
        scope.input.ClearFrameTables();
        scope.input.m_keyPressedThisFrame[kGrave] = tapped;
        scope.input.m_keyPressed[kGrave] = 0;
        env.debug.Update(0.016f);
    };
    tappedFrame(true);
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    tappedFrame(false);
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    tappedFrame(true);
    EXPECT_FALSE(env.debug.IsConsoleOpen());

    // Pressed this frame and still held: one toggle, none while it stays held.
    scope.input.ClearFrameTables();
    scope.input.m_keyPressedThisFrame[kGrave] = true;
    scope.input.m_keyPressed[kGrave] = 1;
    env.debug.Update(0.016f);
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    scope.input.ClearFrameTables();
    env.debug.Update(0.016f);
    EXPECT_TRUE(env.debug.IsConsoleOpen());
    g_client = nullptr;
}

TEST(UIConsoleView, RenderAndClicks)
{
    ViewScope view;
    ConsoleEnvironment env;
    RecordingGraphics graphics;
    g_graphicsSystem = &graphics;
    env.debug.Start();
    for (int i = 1; i <= 20; ++i)
        env.debug.AddLine("line " + std::to_string(i) + "\n");
    env.debug.Render();
    EXPECT_TRUE(graphics.texts.empty()); // closed

    env.debug.OpenConsole();
    env.debug.SetInputLine("abcd");
    env.debug.Render();
    ASSERT_EQ(graphics.texts.size(), 13u); // the input and the twelve lines that fit
    EXPECT_EQ(graphics.texts[0].text, "abcd|");
    EXPECT_EQ(graphics.texts[0].y, 219.0f);
    EXPECT_EQ(graphics.texts[1].text, "line 20");
    EXPECT_EQ(graphics.texts[1].y, 202.0f);
    EXPECT_EQ(graphics.texts[12].text, "line 9");

    // A click on the input line puts the cursor at the nearest character boundary.
    struct Click
    {
        int x;
        int cursor;
    };
    // The cursor counts the characters to its right, so 0 is the end of the text. Text starts at x
    // 5: a click at 16 is nearer to 13 than to 21, which leaves three characters, while 18 is
    // nearer to 21 and leaves two.
    for (const Click& c : {Click{0, 4}, Click{5 + 8 + 3, 3}, Click{5 + 8 + 5, 2}, Click{600, 0}})
    {
        EXPECT_TRUE(env.debug.OnMouseClick(0, true, c.x, 225));
        EXPECT_EQ(env.debug.Cursor(), c.cursor) << c.x;
    }
    EXPECT_TRUE(env.debug.OnMouseClick(0, true, 300, 100));
    // At y 240 the click is below the open console, so it is not taken.
    EXPECT_FALSE(env.debug.OnMouseClick(0, true, 300, 240));
    env.debug.CloseConsole();
    EXPECT_FALSE(env.debug.OnMouseClick(0, true, 300, 100));
    g_graphicsSystem = nullptr;
}

TEST(UIConsoleView, LinesFromSeveralThreadsStayWhole)
{
    ViewScope view;
    ConsoleEnvironment env;
    RecordingGraphics graphics;
    g_graphicsSystem = &graphics;
    env.debug.Start();
    env.debug.OpenConsole();
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kLinesEach; ++i)
                    LogPrint(FormatString("thread %d line %d with some more text to make it longer\n", t, i));
            });
    for (int frame = 0; frame < 20; ++frame)
        env.debug.Render(); // the main thread draws meanwhile
    // The log is read only after the join, when all the threads have finished printing.
    for (std::thread& thread : threads)
        thread.join();
    g_graphicsSystem = nullptr;

    std::string log = env.ReadFile(env.userDir + "/log.txt");
    int whole = 0;
    std::istringstream lines(log);
    // A line counts only if it has both its start and its tail, so lines mixed together bring the
    // sum below 200.
    for (std::string line; std::getline(lines, line);)
        whole += line.rfind("thread ", 0) == 0 &&
                 line.find(" with some more text to make it longer") != std::string::npos;
    EXPECT_EQ(whole, kThreads * kLinesEach);
    // The console's history stops at 100 lines, while the log file keeps all 200.
    EXPECT_EQ(env.debug.Lines().size(), 100u);
}
