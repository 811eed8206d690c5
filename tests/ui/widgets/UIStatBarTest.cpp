/*
 * Checks the geometry and texts of widgets that show a player stat. The corner function is called
 * directly with a table of values, while the highlight text and the marker's position are read
 * from widgets whose stats come from a TestUIGameView. Each test sets a stat in that view and then
 * asks the widget again, so the results depend on the stat set last.
 */
#include "ui/widgets/UIStatBar.h"

#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "support/TestUIGameView.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

TEST(UIStatBarTest, TheFilledPartFollowsTheValueUpToTheMaximum)
{
    struct Case
    {
        int value, maximum;
        bool vertical, reversed;
        bool drawn;
        // The corners are in drawing order, not sorted: a reversed bar starts at the far corner
        // (210, 60) and runs back, so second can be smaller than first.
        Vec2 first, second;
    };
    const Vec2 p(10, 20), size(200, 40);
    const Case cases[] = {
        {50, 200, false, false, true, {10, 20}, {60, 60}},    // a quarter of the width
        {300, 200, false, false, true, {10, 20}, {210, 60}},  // capped at the whole bar
        {50, 0, false, false, false, {}, {}},                  // no maximum: nothing
        {100, 200, true, true, true, {210, 60}, {10, 40}},    // the lower half, far corner first
        {100, 200, false, true, true, {210, 60}, {110, 20}},  // the right half
        {-50, 200, false, false, true, {10, 20}, {-40, 60}},  // no lower limit
    };
    for (const Case& c : cases)
    {
        Vec2 first, second;
        ASSERT_EQ(ComputeStatBarCorners(p, size, c.value, c.maximum, c.vertical, c.reversed, first, second), c.drawn);
        // When nothing is drawn the corners have no expected value, so only the return value
        // counts.
        if (!c.drawn)
            continue;
        EXPECT_EQ(first, c.first) << c.value << "/" << c.maximum;
        EXPECT_EQ(second, c.second) << c.value << "/" << c.maximum;
    }
}

namespace
{
// Builds the expected key with the same two-decimal format as the highlight, so that the cases can
// give the rate as a plain number.
std::string Regen(double rate)
{
    std::string key;
    MakeTextKey(key, "PowerRegenFromUnusedPowerLoad", "%.2f", rate);
    return key;
}
} // namespace

TEST(UIStatBarTest, ThePowerLoadHighlightWarnsAndShowsWhatIsFree)
{
    uitest::UIEnvironment env;
    TestUIGameView view;
    view.hasClass = true;
    view.classFloats["PowerRegenFromUnusedPowerLoad"] = 0.1f;
    UIStatBar bar;
    bar.entityType = UIEntity::PlayerClient;
    bar.SetStat("Normal", "PowerLoad", "MaxPowerLoad");
    struct Case
    {
        int load;
        std::string text;
    };
    // The rate is the free load times the class's 0.1: 100 - 95 = 5 free gives 0.5, and 50 free
    // gives 5. At 110 the load is over by 10, and the rate stops at 0 instead of going negative.
    const Case cases[] = {
        {110, "110 / 100 (^c00110 $$PowerLoadOver$$^c145)\n\n" + Regen(0.0)},
        {95, "95 / 100 (^c0055 $$PowerLoadAvailable$$^c145)\n\n" + Regen(0.5)},
        {50, "50 / 100 (^c00250 $$PowerLoadAvailable$$^c145)\n\n" + Regen(5.0)},
    };
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::MaxPowerLoad, 100);
    for (const Case& c : cases)
    {
        view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::PowerLoad, c.load);
        std::string text, extra;
        EXPECT_TRUE(bar.GetHighlightText(0, 0, text, extra));
        EXPECT_EQ(text, c.text);
    }
}

TEST(UIStatBarTest, AStatWidgetSitsAlongItsLine)
{
    uitest::UIEnvironment env;
    TestUIGameView view;
    UIStatWidget marker;
    marker.entityType = UIEntity::PlayerClient;
    marker.SetStat("Normal", "Level", "");
    marker.startPosition = Vec2(100, 10);
    marker.endPosition = Vec2(300, 10);
    marker.size = Vec2(10, 10);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Level, 250);
    marker.statMultiplier = 100.0f;
    marker.statWraps = true;
    // 250 / 100 = 2.5 wraps to 0.5, so the point is 100 + 0.5 x 200 = 200, less half the width of
    // 10. Only x is shifted; y stays on the line.
    EXPECT_EQ(marker.ComputePosition(), Vec2(195, 10)); // fraction 0.5, centred on the point
    marker.statWraps = false;
    // Without wrapping, 2.5 is capped at 1, the end of the line: 300 - 5 = 295.
    EXPECT_EQ(marker.ComputePosition(), Vec2(295, 10));
    marker.statMultiplier = 0.0f; // unset: the start of the line
    EXPECT_EQ(marker.ComputePosition(), Vec2(95, 10));
    // With this flag set, Update stores the computed point in position.
    marker.statControlsPosition = true;
    marker.Update(0.1f);
    EXPECT_EQ(marker.position, Vec2(95, 10));

    // The experience debt stays at the start while there is none.
    UIStatWidget debt;
    debt.SetStat("Normal", "XpDebt", "");
    debt.entityType = UIEntity::PlayerClient;
    debt.endPosition = Vec2(100, 0);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::Xp, 50);
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::XpNeeded, 200);
    // Xp is already 50 of 200, but without debt the marker ignores it.
    EXPECT_EQ(debt.ComputePosition(), Vec2(0, 0));
    view.Set(UIEntity::PlayerClient, StatType::Normal, CharacterStat::XpDebt, 50);
    EXPECT_EQ(debt.ComputePosition(), Vec2(50, 0));
}
