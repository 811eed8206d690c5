#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

namespace
{
TEST(UIScrollBarTest, TheFirstVisibleLineStaysWithinTheRange)
{
    UIScrollBar bar(UIScrollBar::kVertical, 0, 0, 10, 100, nullptr, true);
    struct Case
    {
        int total, visible, wanted, expected;
    };
    const Case cases[] = {
        {100, 10, 50, 50}, {100, 10, 95, 90}, {100, 10, -4, 0}, {5, 10, 3, 0}, // everything fits
        {0, 0, 7, 0},
    };
    for (const Case& c : cases)
    {
        bar.SetRange(c.total, c.visible);
        bar.SetFirstVisible(c.wanted);
        EXPECT_EQ(bar.m_firstVisible, c.expected) << c.total << "/" << c.visible << " at " << c.wanted;
        EXPECT_GE(bar.m_thumbOffset, 0.0f);
        EXPECT_LE(bar.m_thumbOffset + bar.m_thumbLength, 100.0f + 1e-3f);
    }
    // A shrinking range pulls the first visible line back in.
    bar.SetRange(100, 10);
    bar.SetFirstVisible(90);
    bar.SetRange(40, 10);
    EXPECT_EQ(bar.m_firstVisible, 30);
}

TEST(UIScrollBarTest, TheThumbShowsWhereTheWindowIs)
{
    UIScrollBar bar(UIScrollBar::kVertical, 0, 0, 10, 100, nullptr, true);
    bar.SetRange(100, 25);
    EXPECT_FLOAT_EQ(bar.m_thumbLength, 25.0f);
    EXPECT_FLOAT_EQ(bar.m_thumbOffset, 0.0f);
    bar.SetFirstVisible(75);
    EXPECT_FLOAT_EQ(bar.m_thumbOffset, 75.0f);
    bar.SetRange(5, 25);
    EXPECT_FALSE(bar.IsShown()); // hidden while everything fits
}

TEST(UIScrollBarTest, ClicksPageOrDragAndOnlyOnTheBar)
{
    UIScrollBar bar(UIScrollBar::kVertical, 100, 0, 10, 100, nullptr, false);
    bar.SetRange(100, 10);                            // thumb 10 px long at the top
    EXPECT_FALSE(bar.OnMouseButton(0, true, 50, 50)); // beside the bar
    EXPECT_TRUE(bar.OnMouseButton(0, true, 105, 80)); // below the thumb: a page down
    EXPECT_EQ(bar.m_firstVisible, 10);
    bar.OnMouseButton(0, false, 105, 80);
    EXPECT_TRUE(bar.OnMouseButton(0, true, 105, 5)); // above: a page up
    EXPECT_EQ(bar.m_firstVisible, 0);
    bar.OnMouseButton(0, false, 105, 5);

    EXPECT_TRUE(bar.OnMouseButton(0, true, 105, 2)); // on the thumb: drag it to the end
    bar.OnMouseMove(105, 200);
    EXPECT_EQ(bar.m_firstVisible, 90);
    EXPECT_TRUE(bar.OnMouseButton(0, false, 105, 200));
}
} // namespace
