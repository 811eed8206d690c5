/*
 * Checks which cursor the interface shows, how it is drawn, and what a hover or the Escape key
 * does, by driving a real UISystem against a fake screen and a fake game view. Each test builds a
 * CursorEnvironment, which hooks both fakes into the globals that UISystem reads, then changes
 * plain fields and asks again. The last two tests also hook a local MiniMap into its global and
 * unhook it before it goes out of scope.
 */
#include "ui/UISystem.h"

#include "render/GraphicsSystem.h"
#include "ui/MiniMap.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// A screen that records the cursor kinds it was given and which kinds' images were asked for; kind 1
// has an operating-system cursor, no other kind has.
class CursorScreen : public GraphicsSystem
{
public:
    bool HasCursor(int kind) const override { return kind == 1; }
    void GetCursorTexture(ResourceHandle& out, int kind) override
    {
        imagesAsked.push_back(kind);
        out.Release();
    }
    void SetCursor(int kind) override
    {
        GraphicsSystem::SetCursor(kind);
        kinds.push_back(kind);
    }
    std::vector<int> kinds;
    std::vector<int> imagesAsked;
};

class FakeView : public UIGameView
{
public:
    int GetInteractionKindUnderMouse() const override { return interaction; }
    UIItemModes GetItemModes() const override { return modes; }
    // Ends one mode per call, throwing before filling. With both set, the first call clears
    // throwTargeting and the second fillTargeting; both return true because the answer is taken
    // before the flag is cleared. A third call returns false, which lets Escape through to the
    // menus.
    bool EndTargeting() override
    {
        bool was = modes.throwTargeting || modes.fillTargeting;
        if (modes.throwTargeting)
            modes.throwTargeting = false;
        else
            modes.fillTargeting = false;
        return was;
    }
    int interaction = 0;
    UIItemModes modes;
};

// Owns the screen and the view and points the globals at them. The destructor body runs before the
// members are destroyed, so neither global outlives what it points at.
struct CursorEnvironment : UIEnvironment
{
    CursorEnvironment()
    {
        g_graphicsSystem = &screen;
        SetUIGameView(&view);
    }
    ~CursorEnvironment()
    {
        SetUIGameView(nullptr);
        g_graphicsSystem = nullptr;
    }
    CursorScreen screen;
    FakeView view;
};
} // namespace

// The first entry is read straight after uiBusy, before a frame is drawn, and is already 7. The
// next three DrawOverlay calls use up MinBusyFrames, and the fourth lets the attack cursor, kind
// 2, through: 1 + 3 sevens, then two twos.
TEST(UISystemCursorTest, TheBusyCursorStaysForItsMinimumFrames)
{
    CursorEnvironment env;
    env.ui.MinBusyFrames = 3;
    env.view.interaction = 2; // an enemy under the mouse: the attack cursor
    env.console.commands.Execute("uiBusy", CommandSource::Interface);
    std::vector<int> shown = {env.screen.CursorKind()};
    for (int frame = 0; frame < 5; ++frame)
    {
        env.ui.DrawOverlay();
        shown.push_back(env.screen.CursorKind());
    }
    EXPECT_EQ(shown, (std::vector<int>{7, 7, 7, 7, 2, 2}));
}

TEST(UISystemCursorTest, TheFirstRuleThatAppliesPicksTheKind)
{
    CursorEnvironment env;
    struct Case
    {
        int interaction;
        UIItemModes modes;
        int kind;
    };
    // Two flags are set at once to pin the precedence: repair beats throwing and gives 9, and both
    // pairs beat the attack cursor that interaction 2 gives with no mode set.
    UIItemModes repairAndThrow;
    repairAndThrow.repair = true;
    repairAndThrow.throwTargeting = true;
    UIItemModes gambling;
    gambling.gambling = true;
    gambling.payCrew = true;
    UIItemModes fill;
    fill.fillTargeting = true;
    const Case cases[] = {
        {0, {}, 1},  {2, {}, 2},  {5, {}, 6},  {31, {}, 6}, {10, {}, 3},  {24, {}, 3},
        {12, {}, 4}, {22, {}, 4}, {16, {}, 1}, {18, {}, 1}, {2, repairAndThrow, 9}, {2, gambling, 15},
        {0, fill, 13},
    };
    for (const Case& c : cases)
    {
        env.view.interaction = c.interaction;
        env.view.modes = c.modes;
        EXPECT_EQ(env.ui.GetCursorKind(), c.kind) << "interaction " << c.interaction;
    }
    // A widget under the mouse and a carried item come before the world.
    env.view.modes = {};
    // Interaction 2 alone would give kind 2. The widget under the mouse turns that into 1, and a
    // held widget turns it into 8. No mouse move is sent, so the test counts on the starting mouse
    // position lying inside the 20 x 20 widget.
    env.view.interaction = 2;
    UIMenu* menu = env.Load("m", "name M\nvisible 1\nWidget { canClick 1 size 20 20 }\n");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(env.ui.GetCursorKind(), 1);
    env.ui.heldWidget = menu->widgets.front();
    EXPECT_EQ(env.ui.GetCursorKind(), 8);
    env.ui.heldWidget = nullptr;
}

TEST(UISystemCursorTest, ASpriteIsDrawnOnlyWithoutAHardwareCursorOfTheKind)
{
    CursorEnvironment env;
    env.view.interaction = 0; // normal: a hardware cursor exists
    env.ui.DrawOverlay();
    EXPECT_TRUE(env.screen.imagesAsked.empty());
    env.view.modes.repair = true; // no hardware cursor for repair: its 32 x 32 image is drawn
    env.ui.DrawOverlay();
    EXPECT_EQ(env.screen.imagesAsked, std::vector<int>{9});
    // With hardware cursors switched off, even kind 1 is drawn as an image. The record is not
    // cleared between steps, so the 9 from the repair cursor still stands before the new 1.
    env.ui.ui_hardwareCursor.SetString("0");
    env.view.modes = {};
    env.ui.DrawOverlay();
    EXPECT_EQ(env.screen.imagesAsked, (std::vector<int>{9, 1}));

    // The talk cursor is centred on the mouse; every other kind hangs from it.
    EXPECT_EQ(UISystem::CursorImageCorner(6, Vec2(100, 50)), Vec2(84, 34));
    // The image's top left corner sits on the mouse here. For kind 6 above, half of 32 is taken
    // off both ways: 100 - 16 = 84 and 50 - 16 = 34.
    EXPECT_EQ(UISystem::CursorImageCorner(2, Vec2(100, 50)), Vec2(100, 50));
}

TEST(UISystemCursorTest, EscapeEndsTargetingBeforeTheMenusSeeIt)
{
    CursorEnvironment env;
    UIMenu* menu = env.Load("m", "name M\nvisible 1\nWidget { addCommand \"record escape\" }\n");
    ASSERT_NE(menu, nullptr);
    menu->widgets.front()->hotKey = 1; // Escape
    env.view.modes.throwTargeting = true;
    // Both modes are on, so Escape is used up twice, one mode at a time, and the widget's hot key
    // runs its command on the third press.
    env.view.modes.fillTargeting = true;
    EXPECT_TRUE(env.ui.OnKey(1, true, false));
    EXPECT_FALSE(env.view.modes.throwTargeting);
    EXPECT_TRUE(env.view.modes.fillTargeting);
    EXPECT_TRUE(env.ui.OnKey(1, true, false));
    EXPECT_TRUE(env.ran.empty());
    env.ui.OnKey(1, true, false);
    EXPECT_EQ(env.ran, std::vector<std::string>{"escape"});
}

TEST(UISystemCursorTest, HelpBarsAreDrawnEachFrameWithoutStayingVisible)
{
    CursorEnvironment env;
    env.ui.helpBottomMenu = env.Load("hb", "name HelpBottom\naddShowCommand \"record show\"\n"
                                           "addHideCommand \"record hide\"\n");
    ASSERT_NE(env.ui.helpBottomMenu, nullptr);
    // Each call shows the bar and hides it again, so both of its commands run once per frame and
    // shown is false in between.
    env.ui.DrawHelpBottom(0.016f);
    env.ui.DrawHelpBottom(0.016f);
    env.ui.DrawHelpTop(0.016f); // no top bar: nothing
    EXPECT_EQ(env.ran, (std::vector<std::string>{"show", "hide", "show", "hide"}));
    EXPECT_FALSE(env.ui.helpBottomMenu->shown);
}

TEST(UISystemCursorTest, TheHighlightComesFromTheMenusAndAHoverTargetSilencesTheWorld)
{
    CursorEnvironment env;
    UIMenu* menu = env.Load("m", "name M\nvisible 1\nWidget { internalName Tip size 20 20 "
                                 "highlightText \"a tip\" }\n");
    ASSERT_NE(menu, nullptr);
    std::string text, extra;
    Vec2 zonePosition, zoneSize;
    float alpha = 0.0f, width = 0.0f;
    EXPECT_TRUE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    EXPECT_EQ(text, "a tip");
    EXPECT_EQ(zoneSize, Vec2(20, 20));
    // The widget is moved rather than the mouse. The next call tests the hit afresh and also
    // empties text, so a caller does not keep the old tip.
    menu->FindWidget("Tip")->position = Vec2(300, 300);
    EXPECT_FALSE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    EXPECT_EQ(text, "");
}

TEST(UISystemCursorTest, AHoveredMinimapMarkerGivesItsTextAndZone)
{
    CursorEnvironment env;
    MiniMap map;
    g_miniMap = &map;
    std::string text, extra;
    Vec2 zonePosition, zoneSize;
    float alpha = 0.0f, width = 0.0f;
    EXPECT_FALSE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width)) << "no marker hovered";
    map.tooltip = "Waypoint";
    map.hovered = 2;
    map.tooltipX = 40.0f, map.tooltipY = 50.0f, map.tooltipW = map.tooltipH = 8.0f;
    EXPECT_TRUE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    EXPECT_EQ(text, "Waypoint");
    EXPECT_EQ(zonePosition, Vec2(40, 50));
    EXPECT_EQ(zoneSize, Vec2(8, 8));
    EXPECT_EQ(alpha, 1.0f);
    map.hovered = -1; // the map was not drawn this frame
    EXPECT_FALSE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    g_miniMap = nullptr;
}

// The HUD's widgets that only take the mouse lie over the minimap: they answer with nothing to say,
// and the hovered marker keeps its tip; a widget with a tip of its own still comes first.
TEST(UISystemCursorTest, AWidgetWithNothingToSayLeavesTheMinimapMarkerItsTip)
{
    CursorEnvironment env;
    UIMenu* menu = env.Load("m", "name M\nvisible 1\nWidget { internalName Over size 20 20 blocksMouse 1 }\n");
    // This check can leave the test early, so it comes before g_miniMap is pointed at the local
    // map.
    ASSERT_NE(menu, nullptr);
    MiniMap map;
    g_miniMap = &map;
    map.tooltip = "Waypoint";
    map.hovered = 0;
    std::string text, extra;
    Vec2 zonePosition, zoneSize;
    float alpha = 0.0f, width = 0.0f;
    EXPECT_TRUE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    EXPECT_EQ(text, "Waypoint");
    menu->FindWidget("Over")->highlightText = "a tip";
    EXPECT_TRUE(env.ui.GetHighlightText(text, extra, zonePosition, zoneSize, alpha, width));
    EXPECT_EQ(text, "a tip");
    g_miniMap = nullptr;
}
