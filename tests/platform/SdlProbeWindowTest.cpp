// A real window on a display of its own (tests/scripts/probe-window-test.sh starts it): keys, clicks
// and the wheel from the X server become the input's lines, a held key repeats at the server's rate,
// and a cleared window shows on the screen. Skipped without that display.
#include "core/CommandSystem.h"
#include "support/InputLineRecorder.h"
#include "core/UserVarSystem.h"
#include "platform/SdlGraphicsSystem.h"
#include "platform/SdlInputSystem.h"
#include "platform/SdlPlatformSystem.h"
#include "platform/SdlSystemInfo.h"
#include "platform/SdlTimerSystem.h"

#include <SDL.h>
#include <unistd.h>
#include <SDL_syswm.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

class SdlProbeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!getenv("LIFESTONE_PROBE_DISPLAY"))
            GTEST_SKIP() << "needs the display of tests/scripts/probe-window-test.sh";
        g_platformSystem = &platform;
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        vars.SetReady(true);
        g_timerSystem = &timer;
        g_graphicsSystem = &graphics;
        graphics.Init();
        vars.SetString("r_width", std::to_string(kWidth));
        vars.SetString("r_height", std::to_string(kHeight));
        vars.SetString("r_windowPosX", "0");
        vars.SetString("r_windowPosY", "0");
        graphics.InitGL(1);
        ASSERT_TRUE(graphics.HasWindow());
        // A window on the dummy driver has no X id: say why the display gave none rather than fail later.
        const char* driver = SDL_GetCurrentVideoDriver();
        ASSERT_STREQ(driver ? driver : "none", "x11")
            << "the display " << (getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)")
            << " gave no X11 video: " << graphics.NoDisplayReason();
        ASSERT_EQ(std::system("xset r rate 500 10"), 0);
        info.Gather();
        g_systemInfo = &info;
        RecordInputLines(commands, lines);
        input.RegisterVars();
        g_inputSystem = &input;
        ASSERT_TRUE(input.Init(nullptr));
        ASSERT_TRUE(input.FinishInit());
        // The window's own X id, not a search by title: a search walks every window of the display and
        // came back empty for many seconds on a busy machine.
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(graphics.GetWindow()), &wm)) << SDL_GetError();
        ASSERT_EQ(wm.subsystem, SDL_SYSWM_X11);
        window = std::to_string(static_cast<unsigned long>(wm.info.x11.window));
        // Focus needs the window mapped; pump while the server maps it, and give up after a bounded time.
        bool viewable = false;
        for (int attempt = 0; attempt < 400 && !viewable; ++attempt) // up to about 20 s on a loaded machine
        {
            PumpUntil([] { return false; }, 50);
            viewable = std::system(("xwininfo -id " + window + " 2>/dev/null | grep -q IsViewable").c_str()) == 0;
        }
        ASSERT_TRUE(viewable) << "the probe window was never mapped";
        Xdo("windowfocus --sync " + window);
        PumpUntil([] { return false; }, 200);
        lines.clear();
    }
    void TearDown() override
    {
        if (!g_inputSystem)
            return;
        input.Shutdown();
        g_inputSystem = nullptr;
        g_systemInfo = nullptr;
        graphics.ReleaseWindow();
        g_graphicsSystem = nullptr;
        g_timerSystem = nullptr;
        g_userVarSystem = nullptr;
        g_commandSystem = nullptr;
        g_platformSystem = nullptr;
    }

    static void Xdo(const std::string& arguments)
    {
        ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    }
    // Frames (timer, input, messages) until the condition holds or the time is up.
    template <typename Condition> void PumpUntil(Condition done, int milliseconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            timer.Update();
            input.Poll();
            platform.PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    int Count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }

    SdlPlatformSystem platform;
    CommandSystem commands;
    UserVarSystem vars;
    SdlTimerSystem timer;
    SdlGraphicsSystem graphics;
    SdlSystemInfo info;
    SdlInputSystem input;
    std::vector<std::string> lines;
    std::string window;
};

TEST_F(SdlProbeWindowTest, KeysClicksAndTheWheelBecomeLines)
{
    Xdo("key a");
    PumpUntil([this] { return Has("keyPress 30 0 0"); }, 3000);
    EXPECT_EQ(lines, (std::vector<std::string>{"keyPress 30 1 0", "keyPress 30 0 0"}));

    lines.clear();
    Xdo("mousemove --window " + window + " 640 480 click 1");
    PumpUntil([this] { return Has("buttonPress 0 0 320 240"); }, 3000);
    EXPECT_EQ(lines, (std::vector<std::string>{"buttonPress 0 1 320 240", "buttonPress 0 0 320 240"}));

    lines.clear();
    Xdo("click 4 click 5");
    PumpUntil([this] { return Has("mouseScrollDown"); }, 3000);
    EXPECT_EQ(lines, (std::vector<std::string>{"mouseScrollUp", "mouseScrollDown"}));
}

// The server moves the pointer with no device motion (as a warp or a remote tool does): the mouse
// follows it and stays there in the frames after, not only in the frame of the motion event.
TEST_F(SdlProbeWindowTest, APointerMovedByTheServerMovesTheMouse)
{
    for (const auto& point : {std::pair{200, 300}, std::pair{1000, 100}})
    {
        const int x = point.first, y = point.second; // named copies: the lambdas below capture them
        Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
        PumpUntil([&] { return input.MouseX() == x / 2 && input.MouseY() == y / 2; }, 3000);
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(input.MouseX(), x / 2);
        EXPECT_EQ(input.MouseY(), y / 2);
    }
}

TEST_F(SdlProbeWindowTest, AHeldKeyRepeatsAtTheServersRate)
{
    EXPECT_FLOAT_EQ(info.m_keyRepeatDelay, 0.5f);
    EXPECT_FLOAT_EQ(info.m_keyRepeatInterval, 0.1f);
    ASSERT_EQ(std::system("(xdotool keydown a; sleep 2; xdotool keyup a) &"), 0);
    PumpUntil([this] { return Has("keyPress 30 0 0"); }, 6000);
    EXPECT_EQ(Count("keyPress 30 1 0"), 1);
    EXPECT_GE(Count("keyPress 30 1 1"), 13);
    EXPECT_LE(Count("keyPress 30 1 1"), 16);
    EXPECT_EQ(Count("keyPress 30 0 0"), 1);
}

uint32_t BigEndian32(const std::vector<char>& bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

TEST_F(SdlProbeWindowTest, AClearedWindowShowsOnTheScreen)
{
    // Outside a frame the context is current only while held.
    graphics.AcquireContext();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    graphics.SwapBuffers();
    glFinish();
    graphics.ReleaseContext();
    PumpUntil([] { return false; }, 200);
    const std::string path = std::string(getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "/tmp") + "/probe-" + std::to_string(getpid()) + ".xwd"; // probes side by side never share it
    ASSERT_EQ(std::system(("xwd -root -silent > " + path).c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_GT(bytes.size(), 100u);
    // The dump's header: 25 big-endian words, then the window name, the colour map and the pixels.
    const uint32_t headerSize = BigEndian32(bytes, 0);
    const uint32_t width = BigEndian32(bytes, 16);
    const uint32_t height = BigEndian32(bytes, 20);
    const uint32_t byteOrder = BigEndian32(bytes, 28);
    const uint32_t bitsPerPixel = BigEndian32(bytes, 44);
    const uint32_t bytesPerLine = BigEndian32(bytes, 48);
    const uint32_t redMask = BigEndian32(bytes, 56);
    const uint32_t colours = BigEndian32(bytes, 76);
    ASSERT_TRUE(bitsPerPixel == 24u || bitsPerPixel == 32u) << bitsPerPixel;
    const size_t bytesPerPixel = bitsPerPixel / 8;
    ASSERT_GE(width, uint32_t(kWidth));
    ASSERT_GE(height, uint32_t(kHeight));
    const size_t pixels = headerSize + colours * 12;
    ASSERT_GE(bytes.size(), pixels + size_t(bytesPerLine) * height);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const size_t at = pixels + size_t(y) * bytesPerLine + size_t(x) * bytesPerPixel;
            uint32_t value = 0;
            for (size_t b = 0; b < bytesPerPixel; ++b)
                value |= uint32_t(uint8_t(bytes[at + b]))
                         << (byteOrder == 0 ? 8 * b : 8 * (bytesPerPixel - 1 - b));
            if ((value & 0xFFFFFF) != (redMask & 0xFFFFFF))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the window that are not red";
}
} // namespace
