/*
 * Exercises UIScrollBar directly: clamping, thumb geometry, hit parts, repeat while held,
 * dragging, the wheel and placement along an edge. MakeBar gives the tests a bar of known size, so
 * expected values can be worked out from its 68-unit track. Where a test sets scrollPosition by
 * hand and then looks at the thumb, it calls Update in between. Tests that check the capture or
 * move the mouse also create a UIEnvironment or a PointerScope, as the bar then works with shared
 * UI and input state.
 */
#include "ui/UIScrollBar.h"

#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::PointerScope;
using uitest::UIEnvironment;

// A vertical bar at (100, 0), 16 x 100: buttons of 16, a track of 68 from y = 16.
UIScrollBar MakeBar(int lines, int visible, bool resetOnRangeChange = true)
{
    // Position and size are set before Setup, which lays out buttons and track from them. The
    // reset flag is set before SetRange, which is where it takes effect.
    UIScrollBar bar;
    bar.position = Vec2(100, 0);
    bar.size = Vec2(16, 100);
    bar.Setup();
    bar.resetOnRangeChange = resetOnRangeChange;
    bar.SetRange(lines, visible);
    return bar;
}

TEST(UIScrollBarTest, ThePositionStaysWithinTheRange)
{
    UIScrollBar bar = MakeBar(10, 4);
    struct Case
    {
        int from, part, expected;
    };
    // 10 lines with 4 visible: positions 0 ... 6.
    const Case cases[] = {
        {5, UIScrollBar::kTrackAfter, 6},   {2, UIScrollBar::kTrackBefore, 0},
        {0, UIScrollBar::kFirstButton, 0},  {6, UIScrollBar::kSecondButton, 6},
        {3, UIScrollBar::kSecondButton, 4}, {3, UIScrollBar::kThumb, 3},
        {3, UIScrollBar::kNone, 3},
    };
    // The last position is 10 - 4 = 6. A track press from 5 stops there and one from 2 stops at 0,
    // while a button moves a single line, from 3 to 4. The thumb and no part at all change
    // nothing.
    for (const Case& c : cases)
    {
        bar.scrollPosition = c.from;
        bar.ApplyPart(c.part);
        EXPECT_EQ(bar.scrollPosition, c.expected) << "part " << c.part << " from " << c.from;
    }
    // Writing the field directly goes past the range check; ClampPosition both stores and returns
    // the corrected value.
    bar.scrollPosition = 9;
    EXPECT_EQ(bar.ClampPosition(), 6);
    EXPECT_EQ(bar.scrollPosition, 6);

    // A new range puts the position back to 0, or with the reset off keeps it in range.
    bar.SetRange(20, 5);
    // Position 6 would fit the new range 0 ... 15, yet it goes to 0, because the reset applies to
    // a new range and not just to a position that no longer fits.
    EXPECT_EQ(bar.scrollPosition, 0);
    UIScrollBar kept = MakeBar(20, 5, false);
    // The new last position is 8 - 5 = 3, so 12 is pulled back to 3.
    kept.scrollPosition = 12;
    kept.SetRange(8, 5);
    EXPECT_EQ(kept.scrollPosition, 3);
}

TEST(UIScrollBarTest, NoLinesOrAllVisibleNeverScroll)
{
    // Lines minus visible gives 0, -2 and -14 here. None of them may turn into a negative position
    // or a division by zero lines.
    for (auto [lines, visible] : {std::pair{0, 0}, std::pair{3, 5}, std::pair{0, 14}})
    {
        UIScrollBar bar = MakeBar(lines, visible);
        EXPECT_TRUE(bar.allVisible);
        for (int part : {UIScrollBar::kSecondButton, UIScrollBar::kTrackAfter})
        {
            bar.ApplyPart(part);
            EXPECT_EQ(bar.scrollPosition, 0);
        }
        // Both drag modes are tried, without and with the remainder kept, over a distance far
        // longer than the track.
        bar.ScrollByPixels(500.0f, false);
        bar.ScrollByPixels(500.0f, true);
        bar.Update(0.1f);
        EXPECT_EQ(bar.scrollPosition, 0) << lines << "/" << visible;
        EXPECT_EQ(bar.thumbStart, bar.trackStart);
    }
    // Hidden when not needed: neither drawn nor clickable.
    UIScrollBar bar = MakeBar(3, 5);
    bar.hideIfNotNeeded = true;
    EXPECT_FALSE(bar.IsVisible(false));
    // This point lies on the second button, so a visible bar would capture the mouse here.
    bar.OnClicked(0, true, 108, 90);
    EXPECT_FALSE(bar.mouseCaptured);
}

TEST(UIScrollBarTest, TheThumbShowsTheVisibleShareAndWhereItIs)
{
    UIScrollBar bar = MakeBar(100, 25); // track 68 units from y = 16
    // A quarter of the lines is visible, so the thumb takes 68 * 25 / 100 = 17 units. Its start
    // can go down to 84 - 17 = 67.
    EXPECT_FLOAT_EQ(bar.thumbLength, 17.0f);
    EXPECT_FLOAT_EQ(bar.thumbTravelEnd, 84.0f - 17.0f);
    // 100 - 25 = 75 is the last position, where the thumb must touch the end of the track.
    bar.scrollPosition = 75;
    bar.Update(0.0f);
    EXPECT_FLOAT_EQ(bar.thumbStart, bar.thumbTravelEnd);
    struct Case
    {
        int y, part;
    };
    bar.scrollPosition = 0;
    bar.Update(0.0f); // thumb over y 16 ... 33
    // The buttons cover y 0 to 15 and 84 to 99, the thumb reaches 16 + 17 = 33 inclusive, and 40
    // is the track behind it. Below the bar there is no part.
    const Case cases[] = {{0, 1}, {15, 1}, {84, 2}, {99, 2}, {20, 5}, {33, 5}, {40, 4}, {101, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(bar.HitTest(108, c.y), c.part) << "y " << c.y;
    // The bar begins at x = 100, so one unit to the left is already outside.
    EXPECT_EQ(bar.HitTest(99, 50), 0);
    // The thumb has moved below y = 20, so the point that hit it before now hits the track in
    // front of it.
    bar.scrollPosition = 40;
    bar.Update(0.0f);
    EXPECT_EQ(bar.HitTest(108, 20), 3);
}

TEST(UIScrollBarTest, AHeldPressRepeatsAfterAQuarterSecondThenEveryTwentieth)
{
    UIEnvironment env;
    UIScrollBar bar = MakeBar(100, 10);
    EXPECT_TRUE(bar.OnMouseButton(0, true, 108, 90)); // the down button: one line at once
    EXPECT_EQ(bar.scrollPosition, 1);
    EXPECT_TRUE(bar.mouseCaptured);
    // The UI keeps a pointer to the capturing bar, so the bar has to release it before it goes
    // away.
    EXPECT_EQ(env.ui.captureWidget, &bar);
    // Still under the quarter second, so only the line from the press itself counts.
    bar.Update(0.24f);
    EXPECT_EQ(bar.scrollPosition, 1);
    bar.Update(0.02f); // 0.26 s
    EXPECT_EQ(bar.scrollPosition, 2);
    // Only 0.04 s have gone by since the repeat, short of a twentieth of a second.
    bar.Update(0.04f);
    EXPECT_EQ(bar.scrollPosition, 2);
    bar.Update(0.02f); // 0.05 s after the first repeat
    EXPECT_EQ(bar.scrollPosition, 3);
    // The release, anywhere, reaches the captured bar and ends the repeat.
    EXPECT_TRUE(bar.OnMouseButton(0, false, 5, 5));
    EXPECT_FALSE(bar.mouseCaptured);
    EXPECT_EQ(env.ui.captureWidget, nullptr);
    // A full second would bring many repeats if the bar still thought it was held.
    bar.Update(1.0f);
    EXPECT_EQ(bar.scrollPosition, 3);
    // Other buttons do nothing.
    bar.OnMouseButton(1, true, 108, 90);
    EXPECT_EQ(bar.scrollPosition, 3);
}

TEST(UIScrollBarTest, DraggingMovesByWholeLinesAndTheAnchorFollows)
{
    UIScrollBar bar = MakeBar(10, 4);
    // Distances are given in multiples of this value, so the test does not depend on the pixel
    // size of a line.
    float ppl = bar.pixelsPerLine;
    ASSERT_GT(ppl, 0.0f);
    bar.dragAnchorY = 50.0f;
    // Two and a half lines scroll by two. The anchor moves by those two only, so the half line
    // stays as distance between anchor and mouse and is not lost.
    bar.ScrollByPixels(2.5f * ppl, false);
    EXPECT_EQ(bar.scrollPosition, 2);
    EXPECT_FLOAT_EQ(bar.dragAnchorY, 50.0f + 2.0f * ppl);

    // With the remainder kept, two half lines make one.
    bar.scrollPosition = 0;
    bar.ScrollByPixels(0.5f * ppl, true);
    EXPECT_EQ(bar.scrollPosition, 0);
    // 0.5 + 0.6 makes 1.1 lines: one is scrolled and 0.1 stays for the next call.
    bar.ScrollByPixels(0.6f * ppl, true);
    EXPECT_EQ(bar.scrollPosition, 1);
    EXPECT_NEAR(bar.dragRemainderY, 0.1f * ppl, 1e-3f);

    // The thumb follows the mouse while captured.
    UIEnvironment env;
    PointerScope input;
    UIScrollBar held = MakeBar(10, 4);
    held.Update(0.0f);
    // Two units below its start is inside the thumb, so the press begins a drag and not a page
    // step.
    int thumbY = int(held.thumbStart + 2.0f);
    held.OnClicked(0, true, 108, thumbY);
    ASSERT_EQ(held.pressedPart, UIScrollBar::kThumb);
    // A line is 6.8 pixels here. The press is at y = 18 and the mouse goes to int(18 + 23.8) = 41,
    // which is 23 pixels or about 3.4 lines, so rounding down gives 3 even after the cast has cut
    // off a fraction.
    input.input.MoveMouse(108, int(float(thumbY) + 3.5f * held.pixelsPerLine)); // 3.5 lines down
    held.Update(0.01f);
    EXPECT_EQ(held.scrollPosition, 3);
    // The release drops the capture before the local bar is destroyed.
    held.OnClicked(0, false, 0, 0);
}

TEST(UIScrollBarTest, TheWheelScrollsOverTheBarOrItsOwner)
{
    UIEnvironment env;
    PointerScope input;
    UIWidget owner;
    owner.position = Vec2(0, 0);
    owner.size = Vec2(100, 100);
    UIScrollBar bar = MakeBar(10, 4);
    // The owner ends at x = 100, where the bar begins, so the point (50, 50) can only count
    // through this link.
    bar.parentWidget = &owner;
    input.input.MoveMouse(50, 50); // over the owner, not the bar
    EXPECT_TRUE(bar.OnMouseWheel(false));
    EXPECT_EQ(bar.scrollPosition, 1);
    EXPECT_TRUE(bar.OnMouseWheel(true));
    // The second step up has nowhere to go from 0 but still counts as handled, so the wheel does
    // not pass on to something else.
    EXPECT_TRUE(bar.OnMouseWheel(true));
    EXPECT_EQ(bar.scrollPosition, 0);
    input.input.MoveMouse(300, 300);
    // Away from both the bar and its owner the wheel is declined and the position stays.
    EXPECT_FALSE(bar.OnMouseWheel(false));
    EXPECT_EQ(bar.scrollPosition, 0);
}

TEST(UIScrollBarTest, PlacedAlongAnEdgeAndReadFromAMenu)
{
    UIScrollBar bar;
    bar.PlaceAlongEdge(Vec2(10, 20), Vec2(200, 100), true);
    // With true the bar lies inside the edge, at x = 10 + 200 - 16 = 194. With false it lies just
    // outside, at 10 + 200 = 210.
    EXPECT_EQ(bar.position, Vec2(194, 20));
    EXPECT_EQ(bar.size, Vec2(16, 100));
    bar.PlaceAlongEdge(Vec2(10, 20), Vec2(200, 100), false);
    EXPECT_EQ(bar.position, Vec2(210, 20));
    bar.vertical = false;
    bar.PlaceAlongEdge(Vec2(10, 20), Vec2(200, 100), false);
    // A horizontal bar stays inside the bottom edge even though the last argument is false: y = 20
    // + 100 - 16 = 104.
    EXPECT_EQ(bar.position, Vec2(10, 104));
    EXPECT_EQ(bar.size, Vec2(200, 16));

    UIEnvironment env;
    UIMenu* menu =
        env.Load("Bars", "name Bars\nScrollBar\n{\n internalName Side\n hideIfNotNeeded 1\n"
                         " basicSetup 0 0 300 200\n}\n"
                         "ScrollBar\n{\n internalName Bottom\n vertical 0\n basicSetup 0 0 300 200\n}\n");
    ASSERT_NE(menu, nullptr);
    auto* side = dynamic_cast<UIScrollBar*>(menu->FindWidget("Side"));
    auto* bottom = dynamic_cast<UIScrollBar*>(menu->FindWidget("Bottom"));
    ASSERT_NE(side, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(side->hideIfNotNeeded && side->vertical);
    // basicSetup places the bar inside the given area: 300 - 16 = 284 for the vertical one, and
    // 200 - 16 = 184 for the horizontal one below.
    EXPECT_EQ(side->position, Vec2(284, 0));
    EXPECT_EQ(side->buttonHeight, 16.0f); // set up once read
    EXPECT_FALSE(bottom->vertical);
    EXPECT_EQ(bottom->position, Vec2(0, 184));
}
} // namespace
