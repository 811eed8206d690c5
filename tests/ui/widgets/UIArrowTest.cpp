// An arrow whose ends follow widgets: where it leaves and meets their boxes, that it moves with them,
// and that it hides while an end widget does (a skill slot without a skill) or cannot be found.
#include "ui/widgets/UIArrow.h"

#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "support/TestUIGameView.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UISkillSlot.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// Two boxes and two arrows in a menu at (10, 20): "Join" from A to B, "ToPoint" from A to a fixed point.
constexpr const char* kBoxesMenu = "name Boxes\nposition 10 20\n"
                                   "Arrow\n{\ninternalName Join\nStartWidget Boxes::A\nEndWidget Boxes::B\n}\n"
                                   "Widget\n{\ninternalName A\nsize 40 40\n}\n"
                                   "Widget\n{\ninternalName B\nsize 40 40\n}\n"
                                   "Arrow\n{\ninternalName ToPoint\nStartWidget Boxes::A\nEndPosition 290 100\n}\n";

UIArrow& ArrowOf(UIMenu& menu, const char* name)
{
    auto* arrow = dynamic_cast<UIArrow*>(menu.FindWidget(name));
    EXPECT_NE(arrow, nullptr) << name;
    return *arrow;
}

// One skill of the player at tree 0 and the index; its definition keeps the slot where the menu put it.
struct Skill
{
    Skill(TestUIGameView& view, int index)
    {
        definition.TextureName = "Textures/white.tga";
        definition.HardCodedLocation = true;
        skill.definition = &definition;
        skill.fixedLevel = 1;
        skill.treeIndex = 0;
        skill.slotIndex = index;
        view.skills[{0, index}] = &skill;
    }
    SkillDefinition definition;
    SkillBase skill;
};
} // namespace

// Each followed end leaves its box's middle for the box's edge along the line between the middles (the
// offsets move the line first); a fixed end stays at its point.
TEST(UIArrowFollowTest, EndsMeetTheFollowedBoxesEdgesOnTheLine)
{
    struct Case
    {
        const char* what;
        Vec2 a, b;         // the boxes' places in the menu (both 40 x 40; the menu is at 10, 20)
        Vec2 offset;       // both ends' offset
        Vec2 start, end;   // on the screen
    };
    const Case cases[] = {
        {"side by side", {90, 80}, {190, 80}, {0, 0}, {140, 120}, {200, 120}},
        {"one above the other", {90, 80}, {90, 180}, {0, 0}, {120, 140}, {120, 200}},
        {"a 3-4-5 slope leaves by the sides", {0, 0}, {100, 75}, {0, 0}, {50, 55}, {110, 100}},
        {"the same slope the other way", {100, 75}, {0, 0}, {0, 0}, {110, 100}, {50, 55}},
        {"moved up by the offsets", {90, 80}, {190, 80}, {0, -13}, {140, 107}, {200, 107}},
    };
    UIEnvironment env;
    UIMenu* menu = env.Load("boxes", kBoxesMenu);
    ASSERT_NE(menu, nullptr);
    UIArrow& join = ArrowOf(*menu, "Join");
    UIWidget* a = menu->FindWidget("A");
    UIWidget* b = menu->FindWidget("B");
    ASSERT_TRUE(a && b);
    // The boxes come after the arrow in the file: the first look, as drawing makes, finds them.
    ASSERT_TRUE(join.EndsShown());
    ASSERT_EQ(join.startWidget, a);
    ASSERT_EQ(join.endWidget, b);
    for (const Case& c : cases)
    {
        a->position = c.a;
        b->position = c.b;
        join.startOffset = join.endOffset = c.offset;
        Vec2 s, e;
        join.ScreenPoints(s, e);
        EXPECT_NEAR(s.x, c.start.x, 1e-3f) << c.what;
        EXPECT_NEAR(s.y, c.start.y, 1e-3f) << c.what;
        EXPECT_NEAR(e.x, c.end.x, 1e-3f) << c.what;
        EXPECT_NEAR(e.y, c.end.y, 1e-3f) << c.what;
        EXPECT_TRUE(join.EndsShown()) << c.what;
    }

    a->position = Vec2(90, 80);
    Vec2 s, e;
    ASSERT_TRUE(ArrowOf(*menu, "ToPoint").EndsShown());
    ArrowOf(*menu, "ToPoint").ScreenPoints(s, e);
    EXPECT_EQ(s, Vec2(140, 120));
    EXPECT_EQ(e, Vec2(300, 120));
}

// The arrow between two skill slots shows only while both hold a skill, and follows a slot that the
// tree's layout moves.
TEST(UIArrowFollowTest, HiddenWhileAnEndSlotHoldsNoSkillAndMovesWithTheLayout)
{
    UIEnvironment env;
    TestUIGameView view;
    UIMenu* menu = env.Load("tree", "name Tree\nsize 400 300\n"
                                    "SkillSlot\n{\ninternalName Skill0\nskillIndex 0 0\nposition 20 100\nsize 40 40\n}\n"
                                    "SkillSlot\n{\ninternalName Skill1\nskillIndex 0 1\nposition 120 100\nsize 40 40\n}\n"
                                    "Arrow\n{\ninternalName Arrow0\nStartWidget Tree::Skill0\nEndWidget Tree::Skill1\n}\n");
    ASSERT_NE(menu, nullptr);
    UIArrow& arrow = ArrowOf(*menu, "Arrow0");
    auto update = [menu]
    {
        for (UIWidget* widget : menu->widgets)
            widget->Update(0.0f);
    };
    Skill first(view, 0);
    update();
    EXPECT_FALSE(arrow.EndsShown()); // the second place holds no skill
    {
        Skill second(view, 1);
        update();
        EXPECT_TRUE(arrow.EndsShown());
        Vec2 s, e;
        arrow.ScreenPoints(s, e);
        EXPECT_EQ(s, Vec2(60, 120));
        EXPECT_EQ(e, Vec2(120, 120));

        // The first skill's place now comes from the tree: its middle at (0.1, 0.65) of the menu, (40, 195),
        // down a 3-4-5 slope from the second's.
        first.definition.HardCodedLocation = false;
        view.skillState.layoutX = 0.1f;
        view.skillState.layoutY = 0.65f;
        update();
        arrow.ScreenPoints(s, e);
        EXPECT_NEAR(s.x, 60, 1e-3f);
        EXPECT_NEAR(s.y, 180, 1e-3f);
        EXPECT_NEAR(e.x, 120, 1e-3f);
        EXPECT_NEAR(e.y, 135, 1e-3f);
        view.skills.erase({0, 1});
    }
    update();
    EXPECT_FALSE(arrow.EndsShown());
}

// An end naming no widget hides the arrow, with one warning naming the menu and the name; a menu
// copied from another follows its own widgets.
TEST(UIArrowFollowTest, AMissingEndHidesTheArrowAndACopyFollowsItsOwnWidgets)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("lost", "name Lost\nWidget\n{\ninternalName A\nsize 10 10\n}\n"
                                    "Arrow\n{\ninternalName Stray\nStartWidget Lost::A\nEndWidget Lost::Nowhere\n}\n");
    ASSERT_NE(menu, nullptr);
    UIArrow& stray = ArrowOf(*menu, "Stray");
    const size_t mark = env.Mark();
    EXPECT_FALSE(stray.EndsShown());
    EXPECT_FALSE(stray.EndsShown());
    EXPECT_EQ(env.CountLines(mark, "Arrow Stray of menu Lost: no widget Lost::Nowhere"), 1);

    UIMenu* boxes = env.Load("boxes", kBoxesMenu);
    UIMenu* copy = env.Load("copy", "name Copy\n");
    ASSERT_TRUE(boxes && copy);
    copy->CopyWidgetsFrom(boxes);
    UIArrow& join = ArrowOf(*copy, "Join");
    EXPECT_EQ(join.startWidget, copy->FindWidget("A"));
    EXPECT_EQ(join.endWidget, copy->FindWidget("B"));
    EXPECT_NE(join.startWidget, boxes->FindWidget("A"));
}
