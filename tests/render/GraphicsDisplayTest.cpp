/*
 * Checks how the graphics system picks display modes, fills its option lists, keeps window
 * settings and restarts the display, with the steps that touch a real display replaced by a
 * recorder. The tests feed mode lists and console variables in, then read results back from
 * by-reference arguments, list entries, variables or the recorded steps. The fixture's constructor
 * initialises the graphics object, so a test body starts from a system already set up. A mode is
 * written as bits, width, height, frequency.
 */
#include "render/GraphicsSystem.h"

#include "core/CommandSystem.h"
#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class DisplayGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override
    {
        // The context is looked at during the call itself, so "held" in the log proves that the
        // caller took the context before this step and had not yet let it go.
        steps.push_back(HoldsContext() ? "init held" : "init");
    }
    std::vector<int> AntiAliasingSampleCounts() const override { return {2, 4}; }
    void RestoreGamma() override { steps.push_back("gamma"); }
    std::vector<std::string> steps;

protected:
    void CloseDisplay() override { steps.push_back(HoldsContext() ? "close held" : "close"); }
};

std::vector<std::string> Values(const std::vector<ListProviderEntry>& entries)
{
    std::vector<std::string> values;
    for (const ListProviderEntry& entry : entries)
        values.push_back(entry.value);
    return values;
}
std::vector<std::string> Texts(const std::vector<ListProviderEntry>& entries)
{
    std::vector<std::string> texts;
    for (const ListProviderEntry& entry : entries)
        texts.push_back(entry.text);
    return texts;
}

class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest() { graphics.Init(); }
    std::vector<ListProviderEntry> List(const std::string& name)
    {
        std::vector<ListProviderEntry> entries;
        environment.commands.GetList(entries, name);
        return entries;
    }
    // Declared before graphics, so it is built first and destroyed last: the variables and
    // commands exist for the graphics object's whole life.
    RenderTestEnvironment environment;
    DisplayGraphics graphics;
};

TEST_F(DisplayTest, TheClosestModeIsTheNearestSizeThenTheNearestFrequency)
{
    graphics.SetDisplayModesForTest({{32, 800, 600, 60}, {16, 1000, 700, 60}, {32, 1024, 768, 60},
                                     {32, 1024, 768, 75}, {24, 1280, 1024, 60}});
    struct Case
    {
        int width, height, frequency;
        int wantWidth, wantHeight, wantFrequency;
    };
    // 1200 x 1000 lies 83.5 from 1280 x 1024 (80 and 24 apart) and 291.2 from 1024 x 768, so the
    // 24-bit mode wins. A requested frequency of 0 comes back as 0, not as a rate from the list.
    const Case cases[] = {
        {1000, 700, 0, 1024, 768, 0},   // 72.1 against 223.6 for 800 x 600; the 16-bit exact size is never picked
        {1000, 700, 70, 1024, 768, 75}, // then the frequency nearest 70 among 1024 x 768
        {1000, 700, 67, 1024, 768, 60}, // 7 against 8
        {1200, 1000, 0, 1280, 1024, 0},
    };
    for (const Case& c : cases)
    {
        // The search overwrites its arguments with the mode it finds, so each case works on copies
        // and a failure message can still print the request.
        int w = c.width, h = c.height, f = c.frequency;
        ASSERT_TRUE(graphics.FindClosestDisplayMode(w, h, f));
        EXPECT_EQ(w, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.wantHeight);
        EXPECT_EQ(f, c.wantFrequency) << c.frequency;
    }
    graphics.SetDisplayModesForTest({{16, 800, 600, 60}});
    int w = 800, h = 600, f = 0;
    EXPECT_FALSE(graphics.FindClosestDisplayMode(w, h, f));

    graphics.SetDisplayModesForTest({{32, 1680, 1050, 60}, {32, 1280, 800, 60}, {32, 1024, 640, 60},
                                     {32, 1280, 720, 60}, {32, 800, 500, 60}});
    // 1680, 1280 and 1024 are the 16:10 candidates; 1280 x 720 is 16:9, and 800 x 500 has the
    // right shape but is too narrow. The smallest candidate wins although it stands third in the
    // list.
    EXPECT_TRUE(graphics.FindWidescreenMode(16, 10, w, h));
    EXPECT_EQ(w, 1024); // the narrowest of width 1024 or more
    EXPECT_EQ(h, 640);
    EXPECT_FALSE(graphics.FindWidescreenMode(0, 10, w, h));
    EXPECT_FALSE(graphics.FindWidescreenMode(5, 4, w, h));
}

TEST_F(DisplayTest, TheFixedOptionListsOfferTheirValuesInOrder)
{
    EXPECT_EQ(Values(List("getShadowTypes")), (std::vector<std::string>{"0", "1", "2", "6", "4"}));
    EXPECT_EQ(Texts(List("getTextureQualityTypes")), (std::vector<std::string>{"High", "Medium", "Low"}));
    EXPECT_EQ(Values(List("getTextureQualityTypes")), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Values(List("getScreenshotTypes")), (std::vector<std::string>{"1", "2", "3", "0", "4"}));
    EXPECT_EQ(Values(List("getFilteringQualityTypes")), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Values(List("getGroundDetailTypes")), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Texts(List("getAntiAliasingModes")),
              (std::vector<std::string>{"$$AntiAliasingNone$$", "2 $$AntiAliasingSamples$$",
                                        "4 $$AntiAliasingSamples$$"}));
    EXPECT_EQ(Values(List("getAntiAliasingModes")), (std::vector<std::string>{"0", "2", "4"}));
}

TEST_F(DisplayTest, TheModeListStartsWithTheCurrentSizeAndListsEachSizeOnce)
{
    environment.Set("r_width", "1280");
    environment.Set("r_height", "720");
    graphics.SetDisplayModesForTest({{32, 1024, 768, 60}, {32, 1024, 768, 75}, {16, 1600, 900, 60},
                                     {32, 640, 480, 60}, {24, 1280, 720, 60}, {32, 1920, 1080, 60},
                                     {32, 1920, 1080, 50}});
    // 1280 x 720 stands at place 5, yet it comes first with the value 0 because it is the current
    // size. 1024 x 768 keeps the place of its first entry, 1. The 16-bit 1600 x 900 and the small
    // 640 x 480 are left out.
    const std::vector<ListProviderEntry> modes = List("getAvailableDisplayModes");
    EXPECT_EQ(Texts(modes), (std::vector<std::string>{"1280x720", "1024x768", "1920x1080"}));
    EXPECT_EQ(Values(modes), (std::vector<std::string>{"0", "1", "6"})); // 1-based places in the mode list

    // Place 6 is 1920 x 1080, whose two rates follow a leading 0 in list order, 60 before 50.
    environment.Set("r_mode", "6");
    const std::vector<ListProviderEntry> rates = List("getAvailableScreenFrequencies");
    EXPECT_EQ(Values(rates), (std::vector<std::string>{"0", "60", "50"}));
    EXPECT_EQ(rates[1].text, "60 $$FreqHz$$");

    graphics.SetHighestResolution();
    EXPECT_EQ(environment.vars.Find("r_width")->GetString(), "1920");
    EXPECT_EQ(environment.vars.Find("r_height")->GetString(), "1080");
    graphics.SetHighestAntiAliasingMode();
    EXPECT_EQ(environment.vars.Find("r_antiAliasingSamples")->GetString(), "4");
}

TEST_F(DisplayTest, AMinimisedWindowKeepsTheSavedPositionAndTheFirstRunIsTheDefaultFullScreen)
{
    graphics.OnWindowMoved(110, 130, 100, 100);
    EXPECT_EQ(environment.vars.Find("r_windowPosX")->GetString(), "100");
    // Windows parks a minimised window at -32000, -32000; storing that would lose the position the
    // user chose.
    graphics.OnWindowMoved(-32000, -32000, -32000, -32000);
    EXPECT_EQ(environment.vars.Find("r_windowPosX")->GetString(), "100");
    EXPECT_EQ(environment.vars.Find("r_windowPosY")->GetString(), "100");

    EXPECT_FALSE(graphics.IsFirstRunDefaultMode()); // a window of 800 x 600
    environment.Set("r_fullscreen", "1");
    environment.Set("r_width", "1024");
    environment.Set("r_height", "768");
    EXPECT_TRUE(graphics.IsFirstRunDefaultMode());
    // A chosen frequency alone ends the first-run state: full screen and 1024 x 768 still hold
    // from the check above.
    environment.Set("r_freq", "60");
    EXPECT_FALSE(graphics.IsFirstRunDefaultMode());
}

TEST_F(DisplayTest, TheRestartRebuildsTheDisplayUnderTheContextAndForgetsTheBloomTextures)
{
    // These names are made up. They need only differ from the empty values, -1 for a texture and 0
    // for a framebuffer, so that the resets show.
    graphics.screenTexture = 1030;
    graphics.bloomTexture = 1031;
    graphics.bloomScratchTexture = 1032;
    graphics.bloomFramebuffers[0] = 5;
    graphics.bloomFramebuffers[1] = 6;
    graphics.bloomFramebuffersFailed = true; // a new context may draw into textures where the old could not
    int resets = 0;
    graphics.contextResetHandlers.push_back([&] { ++resets; });
    environment.commands.Execute("vidRestart", CommandSource::Console);
    // Gamma goes back before the display closes, and closing and rebuilding both run inside one
    // hold of the context, which is released by the time the command returns. The exact list also
    // shows that the fixture's Init recorded no step.
    EXPECT_EQ(graphics.steps, (std::vector<std::string>{"gamma", "close held", "init held"}));
    EXPECT_FALSE(graphics.HoldsContext());
    EXPECT_EQ(graphics.CursorKind(), GraphicsSystem::kBusyCursor);
    EXPECT_EQ(graphics.screenTexture, -1);
    EXPECT_EQ(graphics.bloomTexture, -1);
    EXPECT_EQ(graphics.bloomScratchTexture, -1);
    EXPECT_EQ(graphics.bloomFramebuffers[0], 0u);
    EXPECT_EQ(graphics.bloomFramebuffers[1], 0u);
    EXPECT_FALSE(graphics.bloomFramebuffersFailed);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(graphics.ContextResets(), 1);

    environment.Set("r_fullscreen", "0");
    graphics.ToggleFullScreen();
    EXPECT_EQ(environment.vars.Find("r_fullscreen")->GetString(), "1");
    EXPECT_EQ(graphics.ContextResets(), 2);
}
} // namespace
