// The display choices and option lists of the graphics menus, the parallax rule of the background,
// and on a real context: bloom, the overdraw measure and the video restart.
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "support/GLDrawingFixture.h"

namespace
{
// InitGL is overridden to do nothing, so calling it on this object needs no GL context. The
// anti-aliasing counts come from the public samples vector, which a test fills before it asks for
// the list.
class ModesGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override {}
    std::vector<int> samples;
    std::vector<int> AntiAliasingSampleCounts() const override { return samples; }
};

// Asks the command system for a named option list and reduces each entry to its text and value.
// Plain pairs can be compared whole, so the tests below check the order of a list as well as its
// contents.
std::vector<std::pair<std::string, std::string>> List(const std::string& name)
{
    std::vector<ListProviderEntry> entries;
    g_commandSystem->GetList(entries, name);
    std::vector<std::pair<std::string, std::string>> out;
    for (const ListProviderEntry& e : entries)
        out.emplace_back(e.text, e.value);
    return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

class GraphicsVideoListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphics.Init();
        // Each row is bits per pixel, width, height and frequency. The order matters: the display
        // mode list uses the place in this table as its value, so inserting or moving a row
        // changes the numbers expected below.
        graphics.SetDisplayModesForTest({{32, 800, 600, 60},
                                         {32, 1024, 768, 60},
                                         {32, 1024, 768, 75},
                                         {16, 1280, 1024, 60},
                                         {24, 1280, 720, 60},
                                         {32, 640, 480, 60},
                                         {32, 1920, 1080, 60},
                                         {32, 1920, 1200, 60}});
    }
    // Declared before graphics, so it is constructed first and is still alive while graphics is
    // destroyed.
    RenderTestEnvironment environment;
    ModesGraphics graphics;
};

TEST_F(GraphicsVideoListsTest, TheFixedListsOfferTheirLabelsAndValues)
{
    // The order is that of the menu, not of the values: 6 stands before 4. The value is what each
    // choice means to the setting, so it must not be renumbered to match the place.
    EXPECT_EQ(List("getShadowTypes"), (Entries{{"$$ShadowsNone$$", "0"},
                                               {"$$ShadowsSimple$$", "1"},
                                               {"$$ShadowsComplex$$", "2"},
                                               {"$$ShadowsAdvancedLimited$$", "6"},
                                               {"$$ShadowsAdvanced$$", "4"}}));
    EXPECT_EQ(List("getTextureQualityTypes"), (Entries{{"High", "0"}, {"Medium", "1"}, {"Low", "2"}}));
    EXPECT_EQ(List("getScreenshotTypes"), (Entries{{"png", "1"},
                                                   {"tga", "2"},
                                                   {"$$JpgLow$$", "3"},
                                                   {"$$JpgMedium$$", "0"},
                                                   {"$$JpgHigh$$", "4"}}));
    EXPECT_EQ(List("getFilteringQualityTypes").size(), 3u);
    EXPECT_EQ(List("getGroundDetailTypes").back(), (std::pair<std::string, std::string>{"$$GroundDetailHigh$$", "2"}));
    // Each supported count becomes one entry after the fixed first one: 2 gives the text "2
    // $$AntiAliasingSamples$$" with the value "2".
    graphics.samples = {2, 4};
    EXPECT_EQ(List("getAntiAliasingModes"), (Entries{{"$$AntiAliasingNone$$", "0"},
                                                     {"2 $$AntiAliasingSamples$$", "2"},
                                                     {"4 $$AntiAliasingSamples$$", "4"}}));
    // Of the counts 2 and 4 the command stores the larger in the variable, as text.
    g_commandSystem->Execute("setHighestAntiAliasingMode", nullptr, nullptr, false, true);
    EXPECT_EQ(graphics.r_antiAliasingSamples.GetString(), "4");
}

TEST_F(GraphicsVideoListsTest, TheModeListsNameEachSizeOnceAndStartWithTheCurrentOne)
{
    // The current size comes first with the value 0. The others count from 1 over the whole table,
    // with skipped rows still taking a number: 1280x720 is the fifth row and gets 5, 1920x1080 the
    // seventh and gets 7. The 60 and 75 Hz rows of 1024x768 make one entry.
    environment.Set("r_width", "1024");
    environment.Set("r_height", "768");
    // 16-bit and smaller than 800 x 600 modes are not offered; the value is the mode's place in the list.
    EXPECT_EQ(List("getAvailableDisplayModes"),
              (Entries{{"1024x768", "0"}, {"800x600", "1"}, {"1280x720", "5"}, {"1920x1080", "7"}, {"1920x1200", "8"}}));
    // Only frequencies of the chosen size are offered: 1024x768 has a row at 60 and one at 75. The
    // default entry has the value 0, the same number that means "no frequency asked" when a mode
    // is searched.
    EXPECT_EQ(List("getAvailableScreenFrequencies"),
              (Entries{{"$$FreqDefault$$", "0"}, {"60 $$FreqHz$$", "60"}, {"75 $$FreqHz$$", "75"}}));
    // A mode number above 0 wins over the width and height variables, which still say 1024x768.
    // Number 1 is the first row, 800x600, which exists at 60 Hz only.
    environment.Set("r_mode", "1");
    EXPECT_EQ(List("getAvailableScreenFrequencies"), (Entries{{"$$FreqDefault$$", "0"}, {"60 $$FreqHz$$", "60"}}));
    // Two rows are 1920 wide, so the height has to decide between 1080 and 1200.
    g_commandSystem->Execute("setHighestResolution", nullptr, nullptr, false, true);
    EXPECT_EQ(graphics.r_width.GetString(), "1920");
    EXPECT_EQ(graphics.r_height.GetString(), "1200");
}

TEST_F(GraphicsVideoListsTest, ModesAreChosenByDistanceFrequencyAndAspect)
{
    // The three variables are both the request and the answer: the call overwrites them with the
    // mode it found, which is why they are set again before each search.
    int w = 1000, h = 700, f = 0;
    ASSERT_TRUE(graphics.FindClosestDisplayMode(w, h, f));
    EXPECT_EQ(w, 1024) << "72.1 away against 223.6 for 800 x 600";
    EXPECT_EQ(h, 768);
    EXPECT_EQ(f, 0) << "no frequency asked";
    // The size picks 1024x768 first, then the frequency: 75 is 3 away from 72, while 60 is 12
    // away.
    w = 1030, h = 770, f = 72;
    ASSERT_TRUE(graphics.FindClosestDisplayMode(w, h, f));
    EXPECT_EQ(f, 75);
    // The request matches the 16-bit row exactly, so only the depth rule can keep it out. The
    // nearest row left is 1280x720, 304 away, against about 362 for 1024x768.
    w = 1280, h = 1024, f = 0;
    ASSERT_TRUE(graphics.FindClosestDisplayMode(w, h, f));
    EXPECT_NE(h, 1024) << "the 16-bit mode is never chosen";

    // The answer is written to w and h. Two rows are 16:9, 1280x720 and 1920x1080; 1920x1200 is
    // the only one that is 16:10.
    EXPECT_TRUE(graphics.FindWidescreenMode(16, 9, w, h));
    EXPECT_EQ(w, 1280) << "the narrowest 16:9 mode of 1024 or more";
    EXPECT_TRUE(graphics.FindWidescreenMode(16, 10, w, h));
    EXPECT_EQ(h, 1200);
    // A ratio with a zero in it and a ratio that no row has both report failure through the return
    // value.
    EXPECT_FALSE(graphics.FindWidescreenMode(0, 9, w, h));
    EXPECT_FALSE(graphics.FindWidescreenMode(21, 9, w, h));

    // With an empty table there is nothing to be closest to, so the search fails and callers must
    // check the result before using the mode.
    graphics.SetDisplayModesForTest({});
    EXPECT_FALSE(graphics.FindClosestDisplayMode(w, h, f));
}

TEST_F(GraphicsVideoListsTest, AMinimisedWindowKeepsTheSavedPositionAndTheFirstRunModeIsKnown)
{
    // The second pair of numbers is the one that is saved; the first pair, 10 and 20, does not
    // reach the variables.
    graphics.OnWindowMoved(10, 20, 5, 6);
    EXPECT_EQ(graphics.r_windowPosX.GetString(), "5");
    EXPECT_EQ(graphics.r_windowPosY.GetString(), "6");
    // Windows places a minimised window at -32000, -32000. Saving that would reopen the window off
    // the screen, so the earlier 5 and 6 must stay.
    graphics.OnWindowMoved(0, 0, -32000, -32000);
    EXPECT_EQ(graphics.r_windowPosX.GetString(), "5");
    EXPECT_EQ(graphics.r_windowPosY.GetString(), "6");

    // The answer depends on fullscreen, size and frequency together: it turns true once fullscreen
    // 1024x768 is set, and setting the frequency to 60 alone turns it false again.
    EXPECT_FALSE(graphics.IsFirstRunDefaultMode());
    environment.Set("r_fullscreen", "1");
    environment.Set("r_width", "1024");
    environment.Set("r_height", "768");
    EXPECT_TRUE(graphics.IsFirstRunDefaultMode());
    environment.Set("r_freq", "60");
    EXPECT_FALSE(graphics.IsFirstRunDefaultMode());

    // The size reported is that of the window state, not of the variables: r_width still says 1024
    // here.
    graphics.SetWindowStateForTest(true, 1920, 1080);
    EXPECT_EQ(graphics.GetWidth(), 1920);
    EXPECT_EQ(graphics.GetHeight(), 1080);
}

TEST(GraphicsBackgroundTest, ElementsFarAwayMoveWithThePlayerAndNearOnesStay)
{
    struct Case
    {
        float distance;
        float shift;
    };
    // The expected shift is 1 - 1 / distance: 0 at distance 1, 0.5 at 2 and 0.999 at 1000. Zero
    // and negative distances have to give 0 instead of a division by zero or a shift the wrong
    // way.
    const Case shifts[] = {{1.0f, 0.0f}, {2.0f, 0.5f}, {1000.0f, 0.999f}, {0.0f, 0.0f}, {-3.0f, 0.0f}};
    for (const Case& c : shifts)
        EXPECT_NEAR(GraphicsSystem::ParallaxShift(c.distance), c.shift, 1e-6f) << c.distance;
    EXPECT_FLOAT_EQ(GraphicsSystem::ParallaxScale(1.0f, 4.0f, 0.5f), 1.0f) << "at zoom 1 sizes stay";
    // The part lost by zooming out is divided by the product of the last two arguments and added
    // to the zoom: (1 - 0.6) / (4 * 0.5) + 0.6 = 0.8. If either factor is 0 the product cannot
    // divide, and the zoom is returned as it is.
    EXPECT_FLOAT_EQ(GraphicsSystem::ParallaxScale(0.6f, 4.0f, 0.5f), 0.4f / 2.0f + 0.6f);
    EXPECT_FLOAT_EQ(GraphicsSystem::ParallaxScale(0.6f, 0.0f, 0.5f), 0.6f) << "no distance: the zoom alone";
    EXPECT_FLOAT_EQ(GraphicsSystem::ParallaxScale(0.6f, 4.0f, 0.0f), 0.6f);
}

class GraphicsScreenEffectsTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        // The bloom square of 512 fits in the frame it is drawn in.
        if (!OpenWindow("800", "600"))
            GTEST_SKIP() << "no display";
        g_graphicsSystem = &graphics;
    }
    // GoogleTest runs TearDown even after SetUp has skipped, so this must also work when no window
    // was opened. The global is cleared before the base class takes its part down.
    void TearDown() override
    {
        g_graphicsSystem = nullptr;
        GLDrawingFixture::TearDown();
    }
    // A frame of a small bright square on dark grey, read back after the step.
    template <class Step> void Frame(Step step)
    {
        // The context is held from here until the release at the end. The step and the read-back
        // both need it, so neither may release it.
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        graphics.Begin2D();
        graphics.ResetRenderState();
        // Blending is set through the state cache so that the cache and GL agree. Texturing is
        // switched directly and therefore has to be switched back on before the step runs.
        graphics.StateCache().SetBlend(false, GL_ONE, GL_ZERO);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 0.9f);
        // With the frame running from -1 to 1, the square takes a fifth of each side, or 4 percent
        // of the pixels. That leaves plenty of dark area for a glow to show in the mean.
        glRectf(-0.2f, -0.2f, 0.2f, 0.2f);
        glEnable(GL_TEXTURE_2D);
        step();
        ReadBack();
        graphics.ReleaseContext();
    }
    // Averages the colour bytes of the last frame read back, four values a pixel with the fourth
    // left out; hence the division by pixels times 3. It needs a Frame call before it, as an empty
    // buffer would give 0 / 0.
    double Mean() const
    {
        double sum = 0.0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        return sum / double(pixels.size() / 4 * 3);
    }
};

TEST_F(GraphicsScreenEffectsTest, BloomBrightensTheFrameAndItsSquareIsAPowerOfTwo)
{
    // The baseline has to be drawn before bloom is switched on; the last check compares against it
    // too.
    Frame([] {});
    const double plain = Mean();
    environment.Set("r_bloom", "1");
    // 300 is not a power of two and is raised to the next one, 512. The corrected size is written
    // back to the variable.
    environment.Set("r_bloomTextureSize", "300");
    Frame([&] { graphics.ApplyBloom(); });
    EXPECT_EQ(graphics.r_bloomTextureSize.GetString(), "512");
    EXPECT_GT(Mean(), plain + 0.5);
    const int screen = graphics.ScreenTexture(), bloom = graphics.BloomTexture();
    EXPECT_NE(screen, -1);
    EXPECT_NE(bloom, -1);
    // Changing the size while running may replace the bloom texture, but the copy of the screen
    // depends on the window size and keeps its texture.
    environment.Set("r_bloomTextureSize", "64");
    Frame([&] { graphics.ApplyBloom(); });
    EXPECT_EQ(graphics.ScreenTexture(), screen) << "only the bloom square is made again";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // With the setting off, ApplyBloom may still be called each frame and must leave the picture
    // as it was.
    environment.Set("r_bloom", "0");
    Frame([&] { graphics.ApplyBloom(); });
    EXPECT_NEAR(Mean(), plain, 0.01);
}

TEST_F(GraphicsScreenEffectsTest, OneLayerIsOneOverdrawAndStencilShadowsRefuseTheMeasure)
{
    environment.Set("r_measureOverdraw", "1");
    environment.Set("r_shadows", "1");
    Frame([&] {
        graphics.StartOverdrawMeasure();
        glDisable(GL_TEXTURE_2D);
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f); // every pixel once more
        glEnable(GL_TEXTURE_2D);
        graphics.DrawOverdrawMeasure();
    });
    // The square drawn before the measure started does not count.
    EXPECT_NEAR(graphics.LastOverdraw(), 1.0f, 0.001f);
    EXPECT_EQ(FormatString("%.1f overdraw", graphics.LastOverdraw()), "1.0 overdraw");

    // The draw call still has work to do after the setting is switched off: it is what turns the
    // stencil test off, so it cannot be skipped for a disabled measure.
    environment.Set("r_measureOverdraw", "0");
    Frame([&] { graphics.DrawOverdrawMeasure(); });
    EXPECT_FALSE(graphics.StateCache().stencilTestEnabled) << "turned off once the measure ends";

    // Shadow value 2 uses the stencil buffer, which the measure counts in. Starting the measure
    // then switches its own variable back to 0 and leaves the stencil test off.
    environment.Set("r_shadows", "2");
    environment.Set("r_measureOverdraw", "1");
    Frame([&] { graphics.StartOverdrawMeasure(); });
    EXPECT_EQ(graphics.r_measureOverdraw.GetString(), "0");
    EXPECT_FALSE(graphics.StateCache().stencilTestEnabled);
}

TEST_F(GraphicsScreenEffectsTest, AVideoRestartKeepsTexturesAndMakesBloomAgain)
{
    environment.Set("r_bloom", "1");
    Frame([&] { graphics.ApplyBloom(); });
    const double before = Mean();
    // The restart must leave the context released, because the next Frame acquires it itself. The
    // screen texture is back at -1 until bloom asks for it, while the programs are loaded again at
    // once.
    g_commandSystem->Execute("vidRestart", nullptr, nullptr, false, true);
    ASSERT_TRUE(graphics.HasWindow());
    EXPECT_TRUE(graphics.IsInitialised());
    EXPECT_EQ(graphics.ScreenTexture(), -1) << "made again on the next bloom frame";
    EXPECT_TRUE(graphics.programsLoaded);
    EXPECT_FALSE(graphics.HoldsContext());
    Frame([&] { graphics.ApplyBloom(); });
    // The same scene gives the same brightness, which shows that the textures made after the
    // restart hold the picture as before.
    EXPECT_NEAR(Mean(), before, 0.5);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
