#include "render/GraphicsSystem.h"

#include "core/TimerSystem.h"

#include "support/RenderTestEnvironment.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class CountingGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    std::vector<bool> currentChanges;
    std::vector<unsigned> deleted;

protected:
    void MakeContextCurrent(bool current) override { currentChanges.push_back(current); }
    void DeleteBuffers(const std::vector<unsigned int>& names) override
    {
        deleted.insert(deleted.end(), names.begin(), names.end());
    }
};

TEST(GraphicsSystemTest, FrameLimiterWaitsForTheRestOfTheTargetFrame)
{
    struct Case
    {
        int maxFps;
        uint32_t frameMs;
        int previous;
        int expected;
    };
    const Case cases[] = {
        {0, 5, 0, 0},     {-3, 5, 0, 0}, // off
        {50, 5, 0, 15},                  // 20 ms target, 5 ms of work
        {50, 20, 15, 15},                // the last wait does not count as work
        {50, 30, 0, 0},                  // slower than the target: no wait
        {60, 10, 0, 6},                  // 16.67 - 10, truncated
        {50, 3, 10, 20},                 // a wait longer than the frame counts as no work
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeFrameLimiterDelay(c.maxFps, c.frameMs, c.previous), c.expected)
            << c.maxFps << " fps, " << c.frameMs << " ms, " << c.previous << " before";
}

TEST(GraphicsSystemTest, TheFrameSleepLeavesTheLastSleepOutOfTheWork)
{
    RenderTestEnvironment environment;
    CountingGraphics graphics;
    graphics.Init();
    environment.Set("maxFps", "50");
    g_frameMilliseconds = 12;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8);
    g_frameMilliseconds = 20; // 12 ms of work and the 8 slept
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8);
    g_frameMilliseconds = 40;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 0);
    EXPECT_EQ(graphics.lastFrameSleep, 0);
    g_frameMilliseconds = 12;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8);
    environment.Set("maxFps", "0");
    EXPECT_EQ(graphics.GetFrameSleepTime(), 0);
    EXPECT_EQ(graphics.lastFrameSleep, 8); // kept while the limiter is off
    g_frameMilliseconds = 0;
    // Buffers are used only where the platform found them.
    EXPECT_FALSE(graphics.UseVertexBuffers());
}

TEST(GraphicsSystemTest, TheContextLockNestsAndBelongsToOneThread)
{
    CountingGraphics graphics;
    EXPECT_FALSE(graphics.HoldsContext());
    graphics.AcquireContext();
    graphics.AcquireContext();
    EXPECT_TRUE(graphics.HoldsContext());
    EXPECT_EQ(graphics.currentChanges, (std::vector<bool>{true})); // made current once

    std::atomic<bool> otherHolds{true};
    std::atomic<bool> otherAcquired{false};
    std::thread other(
        [&]
        {
            otherHolds = graphics.HoldsContext();
            graphics.ReleaseContext(); // not the holder: ignored
            graphics.AcquireContext(); // waits for the main thread's release
            otherAcquired = true;
            graphics.ReleaseContext();
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherAcquired.load());
    EXPECT_TRUE(graphics.HoldsContext());
    graphics.ReleaseContext();
    EXPECT_TRUE(graphics.HoldsContext());
    graphics.ReleaseContext();
    other.join();
    EXPECT_FALSE(otherHolds.load());
    EXPECT_TRUE(otherAcquired.load());
    EXPECT_FALSE(graphics.HoldsContext());
    EXPECT_EQ(graphics.currentChanges, (std::vector<bool>{true, false, true, false}));
}

TEST(GraphicsSystemTest, QueuedBuffersAreDeletedOnceAndNameZeroIsIgnored)
{
    CountingGraphics graphics;
    graphics.QueueBufferDelete(0);
    graphics.QueueBufferDelete(7);
    std::thread([&] { graphics.QueueBufferDelete(9); }).join();
    graphics.FlushBufferDeletes();
    graphics.FlushBufferDeletes();
    EXPECT_EQ(graphics.deleted, (std::vector<unsigned>{7, 9}));
}

TEST(GraphicsSystemTest, TextIsMeasuredInItsFontWithoutItsCodes)
{
    RenderTestEnvironment environment;
    CountingGraphics graphics;
    graphics.Init();
    ResourceHandle font;
    g_resourceManager->Request("Fonts/default.fnt", font);
    // The default font: glyphs 10 wide and 16 high, one unit between glyphs.
    struct Case
    {
        const char* text;
        float width;
        float height;
    };
    const Case cases[] = {
        {"ab", 22.0f, 16.0f},
        {"^c001ab^c145", 22.0f, 16.0f}, // codes take no room
        {"a^c1", 44.0f, 16.0f},          // too short for a code: drawn as glyphs
        {"ab\ncd", 22.0f, 32.0f},        // an escaped line end
        {"a\n\nb", 11.0f, 48.0f},       // an empty line is as high as glyph 0
        {"a\n", 11.0f, 16.0f},           // a last line end adds no line
        {"", 0.0f, 0.0f},
        {"a\tb", 73.0f, 16.0f}, // a tab is five spaces and one unit
    };
    for (const Case& c : cases)
    {
        TextSize size = graphics.MeasureText(c.text, font);
        EXPECT_FLOAT_EQ(size.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.text;
    }
    EXPECT_FLOAT_EQ(graphics.MeasureText("ab", ResourceHandle()).width, 0.0f);
}

TEST(GraphicsSystemTest, TextureNamesAreReusedSmallestFirst)
{
    CountingGraphics graphics;
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName);
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName + 1);
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName + 2);
    graphics.QueueTextureDelete(0);
    graphics.QueueTextureDelete(-1);
    graphics.QueueTextureDelete(GraphicsSystem::kFirstTextureName + 2);
    std::thread([&] { graphics.QueueTextureDelete(GraphicsSystem::kFirstTextureName + 1); }).join();
    graphics.FlushTextureDeletes();
    EXPECT_FALSE(graphics.HoldsContext());
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName + 1);
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName + 2);
    EXPECT_EQ(graphics.AllocTextureName(), GraphicsSystem::kFirstTextureName + 3);
    // An index outside the table is the UI-black shader.
    EXPECT_EQ(&graphics.GetDefaultTextureSlot(99), &graphics.GetDefaultTextureSlot(kDefaultSlotUIBlack));
    EXPECT_EQ(&graphics.GetDefaultTextureSlot(-1), &graphics.GetDefaultTextureSlot(kDefaultSlotUIBlack));
}

TEST(GraphicsSystemTest, AnisotropyIsAShareOfTheHardwareRange)
{
    RenderTestEnvironment environment;
    CountingGraphics graphics;
    graphics.Init();
    graphics.SetMaxAnisotropyForTest(16.0f);
    const std::pair<const char*, float> cases[] = {{"0.5", 8.5f}, {"3", 16.0f}, {"0", 1.0f}, {"-2", 1.0f}};
    for (const auto& [value, expected] : cases)
    {
        environment.Set("r_anisotropicValue", value);
        graphics.ComputeAnisotropy();
        EXPECT_FLOAT_EQ(graphics.Anisotropy(), expected) << value;
    }
}
} // namespace

namespace
{
// A screen that shows the loading screen: only the busy branch of the frame runs until the cursor
// changes.
class LoadingScreen : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    void ShowLoadingScreen() { m_loadingScreenShown = true; }
    bool LoadingScreenShown() const { return m_loadingScreenShown; }
};
} // namespace

TEST(GraphicsSystemTest, TheBusyCursorOverTheLoadingScreenEndsAfterItsFrames)
{
    LoadingScreen screen;
    g_graphicsSystem = &screen;
    UISystem ui;
    ui.MinBusyFrames = 2;
    g_uiSystem = &ui;
    screen.ShowLoadingScreen();
    ui.SetBusyCursor();
    std::vector<int> kinds;
    for (int frame = 0; frame < 4; ++frame)
    {
        screen.RenderFrame(0.016f);
        kinds.push_back(screen.CursorKind());
    }
    // The busy frames are counted by the cursor overlay alone; then the frame runs again.
    EXPECT_EQ(kinds, (std::vector<int>{7, 7, 1, 1}));
    EXPECT_FALSE(screen.LoadingScreenShown());
    g_uiSystem = nullptr;
    g_graphicsSystem = nullptr;
}

namespace
{
// Records the passes drawn in front of the world, in their order.
class FrontPasses : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    std::vector<std::string> drawn;

protected:
    void DrawScreenLayers(bool foreground) override { drawn.push_back(foreground ? "front layers" : "back layers"); }
    void ApplyBloom() override { drawn.push_back("bloom"); }
    void DrawLensFlares() override { drawn.push_back("flares"); }
    void DrawCollisionGrid(bool blocking, float) override
    {
        drawn.push_back(blocking ? "collision grid" : "sight collision grid");
    }
    void DrawSightGrid(float) override { drawn.push_back("sight grid"); }
};
} // namespace

// The flares lie over the bloom, which takes in the front layers; the debug grids come last and only
// when asked for.
TEST(GraphicsSystemTest, TheFrontLayersComeBeforeTheBloomAndTheFlaresLast)
{
    RenderTestEnvironment environment;
    FrontPasses graphics;
    graphics.Init();
    graphics.DrawWorldFront(1.0f);
    EXPECT_EQ(graphics.drawn, (std::vector<std::string>{"front layers", "bloom", "flares"}));
    graphics.drawn.clear();
    for (const char* name : {"showCollisionGrid", "showSightCollisionGrid", "showSightGrid"})
        environment.Set(name, "1");
    graphics.DrawWorldFront(1.0f);
    EXPECT_EQ(graphics.drawn, (std::vector<std::string>{"front layers", "bloom", "flares", "collision grid",
                                                        "sight collision grid", "sight grid"}));
}
