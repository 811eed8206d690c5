/*
 * Checks the row of help-topic buttons and the lookups behind it. A fixture fills in three topics
 * and the row's measurements by hand, and a recording screen catches the notices that UISystem
 * announces. The tests show and hide buttons, then compare positions, menu count and notices.
 */
#include "ui/UISystem.h"

#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UITestSupport.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// The screen's notices, as text and kind.
class NoticeScreen : public GraphicsSystem
{
public:
    int AddTextEvent(const std::string& text, float, float, float, int kind, int, int) override
    {
        notices.push_back(text + " " + std::to_string(kind));
        return 0;
    }
    std::vector<std::string> notices;
};

class UISystemHelpTest : public ::testing::Test
{
protected:
    UISystemHelpTest()
    {
        g_graphicsSystem = &screen;
        // The two lists run in parallel: the successor of helpTopics[i] is nextHelpTopics[i], and
        // an empty string means there is none.
        env.ui.helpTopics = {"Welcome", "Menus", "Money"};
        env.ui.nextHelpTopics = {"Menus", "", ""};
        env.ui.HelpTopicBasePosition = Vec2(320.0f, 400.0f);
        env.ui.HelpTopicButtonOffset = 40.0f;
        env.ui.HelpTopicButtonSize = 24.0f;
    }
    ~UISystemHelpTest() override { g_graphicsSystem = nullptr; }

    UIEnvironment env;
    NoticeScreen screen;
};

TEST_F(UISystemHelpTest, ButtonsStandInACentredRowAndAreMadeOnce)
{
    for (int index : {0, 1, 2})
        env.ui.ShowHelpTopicButton(index);
    ASSERT_EQ(env.ui.helpButtonMenus.size(), 3u);
    // The row starts half its width left of x = 320, at 40 per button: three buttons start at 320
    // - 3 * 40 / 2 = 260, and two at 320 - 2 * 40 / 2 = 280.
    float expected[] = {260.0f, 300.0f, 340.0f};
    for (int i = 0; i < 3; ++i)
    {
        const UIMenu* menu = env.ui.helpButtonMenus[std::size_t(i)];
        EXPECT_EQ(menu->name, env.ui.helpTopics[std::size_t(i)] + "Button");
        EXPECT_FLOAT_EQ(menu->position.x, expected[i]) << i;
        EXPECT_FLOAT_EQ(menu->position.y, 400.0f) << i;
    }
    const UIWidget* button = env.ui.helpButtonMenus[0]->widgets.at(0);
    EXPECT_EQ(button->highlightText, "$$HelpTopic$$ - $$HelpTitleWelcome$$\n^c008$$LeftClickToRead$$");
    EXPECT_EQ(button->commands, (CommandList{"setUserVar helpTopic Welcome", "pushMenu helpTopic"}));
    EXPECT_TRUE(button->canClick);
    EXPECT_EQ(screen.notices, std::vector<std::string>(3, "$$NewHelpTopic$$ 8"));

    // Hidden, then asked again: the same menu comes back and the row closes up round it.
    env.ui.helpButtonMenus[1]->shown = false;
    // A hidden button keeps its place in helpButtonMenus but takes no room in the row, so the
    // indices still match the topics.
    env.ui.LayoutHelpButtons();
    EXPECT_FLOAT_EQ(env.ui.helpButtonMenus[0]->position.x, 280.0f);
    EXPECT_FLOAT_EQ(env.ui.helpButtonMenus[2]->position.x, 320.0f);
    const std::size_t menus = env.ui.Menus().size();
    for (int frame = 0; frame < 3; ++frame)
        env.ui.ShowHelpTopicButton(1);
    EXPECT_TRUE(env.ui.helpButtonMenus[1]->shown);
    EXPECT_EQ(env.ui.Menus().size(), menus);
    EXPECT_FLOAT_EQ(env.ui.helpButtonMenus[1]->position.x, 300.0f);
    EXPECT_EQ(screen.notices.size(), 3u) << "a topic is announced once";

    env.ui.ShowHelpTopicButton(-1);
    env.ui.ShowHelpTopicButton(3);
    EXPECT_EQ(env.ui.helpButtonMenus.size(), 3u);
}

TEST_F(UISystemHelpTest, TopicsAreFoundInAnyCase)
{
    EXPECT_EQ(env.ui.FindHelpTopic("MENUS"), 1);
    EXPECT_EQ(env.ui.FindHelpTopic("LowHealth"), -1);
    EXPECT_EQ(env.ui.GetNextHelpTopic(0), "Menus");
    // Topic 2 has an empty successor, while index 7 lies past the list; both answer with an empty
    // string.
    EXPECT_EQ(env.ui.GetNextHelpTopic(2), "");
    EXPECT_EQ(env.ui.GetNextHelpTopic(7), "");
}
} // namespace
