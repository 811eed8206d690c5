#include "ui/UISystem.h"

#include "ui/UIMenu.h"

#include <gtest/gtest.h>

namespace
{
TEST(UISystemTest, BlinkPhaseAlternatesWithWholePeriods)
{
    struct Case
    {
        bool canBlink;
        float period;
        double uptime;
        bool lit;
    };
    const Case cases[] = {
        {false, 0.5f, 0.7, true}, // blinking off: always lit
        {true, 0.0f, 0.7, false}, {true, -1.0f, 0.7, false}, {true, 0.5f, 0.2, true},
        {true, 0.5f, 0.7, false}, {true, 0.5f, 1.0, true},   {true, 2.0f, 3.9, false},
        {true, 2.0f, 4.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlinkPhaseAt(c.canBlink, c.period, c.uptime), c.lit) << c.period << " at " << c.uptime;
}

TEST(UISystemTest, MenusAreFoundByExactNameAndStartMenusShowOnce)
{
    UISystem ui;
    UIMenu* main = ui.AddMenu("Main");
    ui.AddMenu("Help")->m_isSubMenu = true;
    EXPECT_EQ(ui.FindMenu("Main"), main);
    EXPECT_EQ(ui.FindMenu("main"), nullptr);
    ui.m_startMenuNames = {"Main", "Missing"};
    ui.ShowStartMenus();
    EXPECT_TRUE(main->m_visible);
    ui.FindMenu("Help")->m_visible = true;
    ui.CloseAllMenus();
    EXPECT_FALSE(main->m_visible);
    EXPECT_TRUE(ui.FindMenu("Help")->m_visible); // sub-menus stay
}
} // namespace
