/*
 * Drives the two drop-down widgets through a UI environment and checks their geometry, their
 * scrolling and what a choice leaves behind. BoxMenu loads a menu with one box fed by a console
 * entry provider, and its clicks go through the UI system, so mouse capture and routing take part.
 * The outcome is read from the user var test_mode and from env.ran, which gathers the words given
 * to the record command. The last test does without the fixture and loads a DropDownMenu of its
 * own.
 */
#include "ui/widgets/UIDropDown.h"

#include "ui/UIScrollBar.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"

#include <gtest/gtest.h>

namespace
{
using uitest::PointerScope;
using uitest::UIEnvironment;

struct BoxMenu
{
    explicit BoxMenu(int entryCount)
    {
        env.console.commands.AddEntryListProvider("testModes",
                                                  [entryCount](std::vector<ListProviderEntry>& out)
                                                  {
                                                      for (int i = 0; i < entryCount; ++i)
                                                      {
                                                          ListProviderEntry e;
                                                          e.text = "Mode " + std::to_string(i);
                                                          // Entry 2 gets no value, so the box has to fall back
                                                          // on its text; its neighbours get mode1 and mode3.
                                                          e.value = i == 2 ? "" : "mode" + std::to_string(i);
                                                          out.push_back(e);
                                                      }
                                                  });
        UIMenu* menu = env.Load("Boxes", R"(name Boxes
DropDownBox
{
	internalName B
	position 100 100
	baseSize 200 20
	maxSize 200 120
	infoProc testModes
	userVar test_mode mode1
	addSelectCommand "record chosen"
}
)");
        menu->SetVisible(true, true);
        // The cast leaves box null when B is missing or is a widget of another type.
        box = dynamic_cast<UIDropDownBox*>(menu->FindWidget("B"));
    }
    // A press and its release at a point, with the mouse there, as the UI system passes them on.
    void Click(int x, int y)
    {
        pointer.input.MoveMouse(x, y);
        env.ui.OnMouseButton(0, true, x, y);
        env.ui.OnMouseButton(0, false, x, y);
    }
    std::string Mode() const { return env.console.vars.GetString("test_mode"); }

    UIEnvironment env;
    PointerScope pointer;
    UIDropDownBox* box = nullptr;
};

TEST(UIDropDownTest, ABoxShowsFiveRowsAndScrollsTheRest)
{
    BoxMenu m(8);
    ASSERT_NE(m.box, nullptr);
    ASSERT_NE(m.box->scrollBar, nullptr);
    // The height of 120 less the 20-unit label leaves 100, which is five rows of 20.
    EXPECT_EQ(m.box->RowCount(), 5);
    EXPECT_EQ(m.box->size, Vec2(200, 20));
    EXPECT_EQ(m.box->scrollBar->ClampPosition(), 3); // 8 entries: 0 ... 3
    // The bar keeps to the right edge, 100 + 200 - 16, and starts under the label at 100 + 20.
    EXPECT_EQ(m.box->scrollBar->position, Vec2(284, 120));
    EXPECT_EQ(m.box->entries[2].value, "Mode 2"); // an empty value is its text
    int first = 0, last = 0;
    m.box->VisibleRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(m.box->RowUnderPoint(150, 125), 0);
    // (205 - 120) / 20 is 4.25, so the point lies on the fifth row.
    EXPECT_EQ(m.box->RowUnderPoint(150, 205), 4);
    // The box ends at x = 300, so 301 is beside it.
    EXPECT_EQ(m.box->RowUnderPoint(301, 125), -1);

    BoxMenu few(3);
    few.box->VisibleRange(first, last);
    EXPECT_EQ(last, 2);
    // (185 - 120) / 20 gives row 3, while three entries fill rows 0 to 2.
    EXPECT_EQ(few.box->RowUnderPoint(150, 185), -1); // no entry on that row
}

TEST(UIDropDownTest, TheShownTextMatchesTheUserVarWithoutCase)
{
    BoxMenu m(4);
    m.env.console.vars.FindOrCreate("test_mode", "")->SetString("MODE3");
    EXPECT_EQ(m.box->GetShownText(), "Mode 3");
    m.env.console.vars.FindOrCreate("test_mode", "")->SetString("none of them");
    EXPECT_EQ(m.box->GetShownText(), "");
}

TEST(UIDropDownTest, AChoiceWritesTheValueAndAnOutsidePressClosesWithoutOne)
{
    BoxMenu m(8);
    m.Click(150, 110); // open
    EXPECT_TRUE(m.box->dropped && m.box->selected && m.box->mouseCaptured);
    EXPECT_EQ(m.box->size, Vec2(200, 120));
    EXPECT_TRUE(m.box->scrollBar->shown);
    m.Click(150, 165); // the third row: entry 2, whose value is its text
    EXPECT_EQ(m.Mode(), "Mode 2");
    // A single word after a press and a release shows that one choice runs the command once.
    EXPECT_EQ(m.env.ran, std::vector<std::string>{"chosen"});
    EXPECT_FALSE(m.box->dropped || m.box->mouseCaptured);
    EXPECT_EQ(m.box->size, Vec2(200, 20));
    EXPECT_FALSE(m.box->scrollBar->shown);

    m.Click(150, 110);
    m.Click(500, 400); // anywhere else: closed, nothing chosen
    EXPECT_FALSE(m.box->dropped);
    EXPECT_EQ(m.Mode(), "Mode 2");
    EXPECT_EQ(m.env.ran.size(), 1u);

    // A press on the open column's scroll bar scrolls and keeps it open.
    m.Click(150, 110);
    // The bar covers x from 284 to 300, and 215 is close to its lower end at 220.
    m.Click(290, 215); // the bar's down button
    EXPECT_TRUE(m.box->dropped);
    EXPECT_EQ(m.box->scrollBar->scrollPosition, 1);
    // Row 0 plus the scroll position 1 gives entry 1. The var held Mode 2 until now, so mode1
    // comes from this click.
    m.Click(150, 125); // the first row shown is now entry 1
    EXPECT_EQ(m.Mode(), "mode1");
}

TEST(UIDropDownTest, AMenuRunsTheChoiceUnderTheMouseWhateverTheSide)
{
    UIEnvironment env;
    PointerScope pointer;
    UIMenu* menu = env.Load("Menus", R"(name Menus
DropDownMenu
{
	internalName D
	position 10 40
	baseSize 80 20
	choiceSize 80 20
	text File
	addChoice First "record first"
	addChoice Second "record second"
}
)");
    menu->SetVisible(true, true);
    auto* drop = dynamic_cast<UIDropDownMenu*>(menu->FindWidget("D"));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->size, Vec2(80, 20));
    EXPECT_TRUE(env.ui.OnMouseButton(0, true, 20, 45));
    EXPECT_TRUE(drop->selected && drop->mouseCaptured);
    // The label's 20 units plus two choices of 20.
    EXPECT_EQ(drop->size, Vec2(80, 60));
    env.ui.OnMouseButton(0, false, 20, 45); // a release does nothing while open
    EXPECT_TRUE(drop->selected);
    // Only y decides: 70 - 40 - 20 leaves 10, inside the first choice, though x is far past the
    // 80-unit width.
    pointer.input.MoveMouse(600, 70); // 30 below the top, far to the side
    EXPECT_TRUE(env.ui.OnMouseButton(0, true, 600, 70));
    EXPECT_EQ(env.ran, std::vector<std::string>{"first"});
    EXPECT_FALSE(drop->selected || drop->mouseCaptured);
    EXPECT_EQ(drop->size, Vec2(80, 20));
    // 45 - 20 is 25, and 25 / 20 gives the second choice.
    EXPECT_EQ(drop->ChoiceUnderY(40 + 45), 1);
    EXPECT_EQ(drop->ChoiceUnderY(40 + 20), -1); // the label's own row
}
} // namespace
