/*
 * Drives single widgets through clicks, hot keys, timed clicks, linking, text placement,
 * conditions and cloning. Tests that need a menu, commands or user vars build a UIEnvironment
 * first, so g_uiSystem is set while the widget acts and cleared when the test ends. ClickableIn
 * supplies the shared button: its command lists go through the record command into env.ran, while
 * ClickRecorder notes the calls that reach OnClicked. Comparing the two logs shows whether a click
 * ran a list, reached the handler, or both.
 */
#include "ui/UIWidget.h"

#include "render/TextEvent.h"
#include "ui/UIEnums.h"
#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// A widget that notes the clicks that reach OnClicked.
class ClickRecorder : public UIWidget
{
public:
    void OnClicked(int button, bool down, int x, int y) override
    {
        clicks.push_back(button);
        UIWidget::OnClicked(button, down, x, y);
    }
    std::vector<int> clicks;
};

// Adds a button covering 10 to 30 on both axes and gives each of its three lists its own word, so
// env.ran tells which one ran.
ClickRecorder* ClickableIn(UIMenu* menu)
{
    auto* w = new ClickRecorder;
    w->canClick = true;
    w->position = Vec2(10, 10);
    w->size = Vec2(20, 20);
    w->commands = {"record left"};
    w->rightClickCommands = {"record right"};
    w->failCommands = {"record fail"};
    menu->AddWidget(w);
    w->menu = menu;
    return w;
}

TEST(UIWidgetTest, ClicksRunTheirListsThenOnClicked)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("a", "name M\n");
    ClickRecorder* w = ClickableIn(menu);
    w->selectable = true;

    // Button 1 runs the right-click list and still reaches OnClicked, so one press leaves an entry
    // in both logs.
    EXPECT_TRUE(w->OnMouseButton(1, true, 15, 15));
    EXPECT_EQ(env.ran, std::vector<std::string>{"right"});
    EXPECT_EQ(w->clicks, std::vector<int>{1});
    EXPECT_FALSE(w->OnMouseButton(2, true, 15, 15)); // a middle click takes nothing
    EXPECT_FALSE(w->OnMouseButton(0, true, 31, 15)); // outside
    // Position 10 plus size 20 puts the far edge at 30, which still hits, while 31 misses.
    EXPECT_TRUE(w->OnMouseButton(0, true, 30, 30));  // edges belong to the widget
    EXPECT_TRUE(w->selected);
    EXPECT_EQ(env.ran.back(), "left");

    // One passing check is not enough: noSuchCheck is never registered, so the click runs
    // failCommands instead of commands.
    w->verifyProcs = {"alwaysTrue", "noSuchCheck"};
    env.console.commands.AddCheck("alwaysTrue", [] { return true; });
    w->clicks.clear();
    EXPECT_TRUE(w->OnMouseButton(0, true, 15, 15));
    EXPECT_EQ(env.ran.back(), "fail");
    // Still set from the earlier left click; a refused click that toggled would have cleared it.
    EXPECT_TRUE(w->selected); // not toggled
    EXPECT_TRUE(w->clicks.empty());
}

TEST(UIWidgetTest, AHotKeyFiresOnceWhileHeld)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("a", "name M\n");
    ClickRecorder* w = ClickableIn(menu);
    w->hotKey = 28;
    EXPECT_TRUE(w->HandleKey(28, true, false));
    // The third argument marks the repeat of a held key, which is ignored until ignoreRepeatedKeys
    // is switched off below.
    EXPECT_FALSE(w->HandleKey(28, true, true));
    EXPECT_FALSE(w->HandleKey(28, true, true));
    EXPECT_FALSE(w->HandleKey(28, false, false));
    EXPECT_FALSE(w->HandleKey(29, true, false));
    EXPECT_EQ(env.ran, std::vector<std::string>{"left"});
    // A raw key code never matches a mouse button.
    EXPECT_FALSE(w->OnMouseButton(28, true, 100, 100));
    w->ignoreRepeatedKeys = false;
    EXPECT_TRUE(w->HandleKey(28, true, true));
}

TEST(UIWidgetTest, AutoClickRepeatsEveryFrameAfterItsDelay)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("a", "name M\n");
    ClickRecorder* w = ClickableIn(menu);
    w->autoClickUserVar = "autoClickOn";
    w->autoClickDelay = 2.0f;
    env.console.vars.FindOrCreate("autoClickOn", "1");
    env.ui.ShowMenu("M", true);
    // Three frames of 0.5 s reach 1.5 s, short of the 2 s delay. The fourth lands on 2 s and
    // clicks, and the fifth clicks again, which makes the two entries.
    for (int frame = 0; frame < 3; ++frame)
        w->Update(0.5f);
    EXPECT_TRUE(env.ran.empty());
    // 2 s after the showing, and every frame after that.
    w->Update(0.5f);
    w->Update(0.5f);
    EXPECT_EQ(env.ran.size(), 2u);
    env.console.vars.SetString("autoClickOn", "0");
    w->Update(0.5f);
    EXPECT_EQ(env.ran.size(), 2u);
}

TEST(UIWidgetTest, AHiddenLinkedParentHidesItsChild)
{
    UIWidget parent, linked, named;
    // Both children name the same parent, but only the linked one follows it: Update puts its x at
    // 5 + 1 = 6, and hiding the parent hides it.
    linked.parentWidget = named.parentWidget = &parent;
    linked.parentLinked = true;
    parent.position = Vec2(5, 6);
    linked.parentLinkOffset = Vec2(1, 1);
    linked.Update(0.0f);
    EXPECT_EQ(linked.position.x, 6.0f);
    parent.SetShown(false);
    EXPECT_FALSE(linked.IsVisible(false));
    EXPECT_TRUE(named.IsVisible(false));
}

TEST(UIWidgetTest, APointlessWidgetContainsOnlyItsCorner)
{
    UIWidget w;
    w.position = Vec2(4, 4);
    EXPECT_TRUE(w.ContainsPoint(4, 4));
    EXPECT_FALSE(w.ContainsPoint(5, 4));
}

TEST(UIWidgetTest, TextIsPlacedByItsAlignment)
{
    struct Case
    {
        int alignment;
        Vec2 size;
        Vec2 expected;
    };
    // The text box is 20 x 8 at (10, 20). Centring gives x = 10 + (100 - 20) / 2 = 50 and y = 20 +
    // (20 - 8) / 2 = 26, and right alignment gives x = 10 + 100 - 20 = 90. An aligned axis drops
    // textOffset; the others add it, as in 20 + 4 = 24. With a width of 0, Center falls back to
    // position plus offset on both axes.
    const Case cases[] = {
        {TextOrientation::BottomLeft, {100, 20}, {13, 24}},
        {TextOrientation::Center, {100, 20}, {50, 26}},
        {TextOrientation::CenterLeft, {100, 20}, {10, 26}},
        {TextOrientation::CenterRight, {100, 20}, {90, 26}},
        {TextOrientation::CenterX, {100, 20}, {50, 24}},
        {TextOrientation::Center, {0, 20}, {13, 24}},
    };
    for (const Case& c : cases)
    {
        UIWidget w;
        w.textAlignment = c.alignment;
        w.size = c.size;
        w.textOffset = Vec2(3, 4);
        Vec2 q = w.PlaceText(Vec2(10, 20), Vec2(20, 8));
        EXPECT_EQ(q.x, c.expected.x) << c.alignment;
        EXPECT_EQ(q.y, c.expected.y) << c.alignment;
    }
}

TEST(UIWidgetTest, ConditionsReadTheBoundUserVar)
{
    UIEnvironment env;
    UIWidget w;
    w.BindUserVar("answer", "");
    w.showCondition = UICondition::UserVarSet;
    EXPECT_FALSE(w.IsVisible(false));
    env.console.vars.SetString("answer", "1");
    EXPECT_TRUE(w.IsVisible(false));
    // The show condition still holds here, so a hide condition that is met wins over it.
    w.AddHideCondition(UICondition::UserVarHasValue);
    EXPECT_FALSE(w.IsVisible(false));
    w.SetText("$$Yes$$");
    env.console.vars.SetString("answer", "Yes");
    EXPECT_TRUE(w.EvaluateCondition(UICondition::TextMatchesUserVar));
    w.setVarOnButtonPress = true;
    w.OnClicked(0, true, 0, 0);
    EXPECT_EQ(env.console.vars.GetString("answer"), "Yes");
    // None and a number outside the known conditions both evaluate to false.
    EXPECT_FALSE(w.EvaluateCondition(UICondition::None));
    EXPECT_FALSE(w.EvaluateCondition(1000));
}

TEST(UIWidgetTest, AClonedWidgetKeepsItsClassAndFields)
{
    UIEnvironment env;
    UIScrollBar bar;
    bar.size = Vec2(3, 4);
    bar.commands = {"record x"};
    // The clone comes back as a raw pointer that the caller must free, hence the unique_ptr.
    std::unique_ptr<UIWidget> copy(UISystem::CloneWidget(&bar));
    auto* barCopy = dynamic_cast<UIScrollBar*>(copy.get());
    ASSERT_NE(barCopy, nullptr);
    EXPECT_EQ(barCopy->size.y, 4.0f);
    EXPECT_EQ(barCopy->commands, bar.commands);

    ClickRecorder button; // a class the factory does not copy becomes a plain widget
    button.text = "label";
    std::unique_ptr<UIWidget> plain(UISystem::CloneWidget(&button));
    EXPECT_EQ(dynamic_cast<ClickRecorder*>(plain.get()), nullptr);
    EXPECT_EQ(plain->text, "label");
    EXPECT_EQ(UISystem::CloneWidget(nullptr), nullptr);
}
} // namespace
