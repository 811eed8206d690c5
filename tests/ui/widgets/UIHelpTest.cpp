/*
 * Checks the help window's box placement and item labels, the outline and arrow geometry, and the
 * field that binds a virtual key. The geometry tests mostly call the layout methods directly and
 * compare coordinates on a 640 x 480 screen, so no drawing is involved. The key tests share a
 * fixture that points the global key bindings at its own set and loads a menu with one field, then
 * feed that field keys and buttons and read the bindings and user vars back. Further tests load
 * menu files from the source tree and put labels over entities of a connected test client.
 */
#include "ui/widgets/UIHelp.h"

#include "client/player/PlayerTestSupport.h"
#include "content/KeyBindings.h"
#include "core/Tokenizer.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"
#include "ui/widgets/UIArrow.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIVirtualKeyInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
using uitest::UIEnvironment;

// The box rectangle (text area plus border) of the window's last placement.
struct Box
{
    float x0, y0, x1, y1;
};
// position and size describe the text alone, so the border is added outwards on both sides: a 100
// x 40 text with a border of 5 makes a 110 x 50 box.
Box BoxOf(const UIHelp& help)
{
    return {help.position.x - help.border.x, help.position.y - help.border.y,
            help.position.x + help.size.x + help.border.x, help.position.y + help.size.y + help.border.y};
}

TEST(UIHelpTest, PlaceBoxGoesAboveElseBelowElseCentresAndStaysOnTheScreen)
{
    UIEnvironment env;
    UIHelp help;
    const Vec2 text(100, 40); // a box of 110 x 50
    // Room above: the box ends gapY above the anchor, centred on its left edge.
    help.PlaceBox(Vec2(300, 200), Vec2(32, 32), text, false, true);
    // The box's left is 300 - 55 and its top 200 - 24 - 50 = 126. The closing + 5 in both steps
    // from the box to its text, giving (250, 131).
    EXPECT_EQ(help.position, Vec2(300 - 55 + 5, 200 - 24 - 50 + 5));
    EXPECT_EQ(help.size, text);
    // At the top: below the anchor.
    help.PlaceBox(Vec2(300, 10), Vec2(32, 32), text, false, true);
    // Above, the box would start at 10 - 24 - 50 = -64, off the screen, so it goes under the
    // 32-unit anchor.
    EXPECT_EQ(help.position.y, 10 + 32 + 24 + 5);
    // Too tall for either: centred at 240 beside the anchor, left of it when there is room.
    const Vec2 tall(100, 420);
    help.PlaceBox(Vec2(300, 10), Vec2(32, 32), tall, false, true);
    // The box is 430 high. Below the anchor it would end at 10 + 32 + 24 + 430 = 496, past 480,
    // and above there is no room at all.
    EXPECT_EQ(help.position.y, 240 - 215 + 5);
    EXPECT_EQ(help.position.x, 300 - (110 + 20) + 5);
    help.PlaceBox(Vec2(60, 10), Vec2(32, 32), tall, false, true);
    // Left of the anchor the box would start at 60 - 130 = -70.
    EXPECT_EQ(help.position.x, 60 + 32 + 20 + 5); // no room on the left: right of it
    // Near the screen's sides x stays within 5 ... 635.
    for (float anchorX : {0.0f, 2.0f, 600.0f, 639.0f})
    {
        // Unclamped, an anchor at 0 would put the box at -55 to 55 and one at 600 would put it at
        // 545 to 655.
        help.PlaceBox(Vec2(anchorX, 200), Vec2(32, 32), text, false, true);
        Box b = BoxOf(help);
        EXPECT_GE(b.x0, 5.0f) << anchorX;
        EXPECT_LE(b.x1, 635.0f) << anchorX;
    }
    // Without clamp a box above the top stays there.
    help.PlaceBox(Vec2(300, 10), Vec2(32, 32), text, false, false);
    // 10 - 24 - 50 + 5 is -59: with clamp off the box is not moved below the anchor either.
    EXPECT_LT(help.position.y, 0.0f);
    // No anchor: the base position, kept off the right edge with clamp.
    help.basePosition = Vec2(600, 100);
    // A zero position with a zero size counts as no anchor. At x = 600 the 110-unit box would
    // reach 710, so its left side moves back to 525.
    help.PlaceBox(Vec2(), Vec2(), text, false, true);
    EXPECT_EQ(help.position, Vec2(635 - 110 + 5, 105));
}

// With the fourth argument set, calls build on one another: a new box avoids the ones placed
// before it, so the order of calls matters. Ten boxes of 40 units take 400 of the 480 available,
// which makes a layout without overlap possible.
TEST(UIHelpTest, LabelsAtOnePointStackWithoutOverlapOnTheScreen)
{
    UIEnvironment env;
    UIHelp help;
    std::vector<Box> boxes;
    for (int i = 0; i < 10; ++i)
    {
        help.PlaceBox(Vec2(320, 300), Vec2(32, 32), Vec2(80, 30), true, false);
        boxes.push_back(BoxOf(help));
    }
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        EXPECT_GE(boxes[i].y0, 0.0f) << i;
        EXPECT_LE(boxes[i].y1, 480.0f) << i;
        // Boxes may touch, so equal edges do not count as an overlap.
        for (size_t j = 0; j < i; ++j)
            EXPECT_TRUE(boxes[i].y0 >= boxes[j].y1 || boxes[i].y1 <= boxes[j].y0) << i << " over " << j;
    }
    // The second goes just above the first: above and below are as near, and above wins.
    EXPECT_EQ(boxes[1].y1, boxes[0].y0);
}

TEST(UIHelpTest, TheComparisonBoxSitsBesideTheMainBox)
{
    UIEnvironment env;
    UIHelp help;
    help.PlaceBesideBox(Vec2(100, 40), Vec2(50, 100), Vec2(120, 60));
    // The arguments are the text's size, then the main text's position and size. The main text
    // ends at 170, its border at 175, and one more border leads to this text at 180. The top sits
    // 32 below the main text's.
    EXPECT_EQ(help.position, Vec2(50 + 120 + 5 + 5, 100 + 32 + 5));
    // No room on the right: to the left of the main text; never past 5.
    help.PlaceBesideBox(Vec2(100, 40), Vec2(400, 100), Vec2(200, 60));
    // On the right the box would end at 605 + 110 = 715, off the screen.
    EXPECT_EQ(help.position.x, 400 - 110 - 5 + 5);
    help.PlaceBesideBox(Vec2(300, 40), Vec2(100, 450), Vec2(300, 20));
    // Neither side has room for 310 units: the right would end at 715 and the left would start at
    // -215, so the box is held at 5.
    EXPECT_EQ(help.position.x, 5 + 5);
    EXPECT_EQ(help.position.y, 240 - 25 + 5); // past the bottom: centred
}

TEST(UIHelpTest, MenuKeysAndTheOtherFrameStyle)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("HelpMenu", "name HelpMenu\nHelp\n{\n internalName H\n basePosition 10 20\n"
                                        " baseSize 30 40\n showItemsHelp 0\n}\nOutline\n{\n internalName O\n"
                                        " size 300 200\n Column 100\n Row 50 10 290\n OtherStyle\n"
                                        " OutlineWidth 4\n}\n");
    ASSERT_NE(menu, nullptr);
    auto* help = dynamic_cast<UIHelp*>(menu->FindWidget("H"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->basePosition, Vec2(10, 20));
    EXPECT_EQ(help->baseSize, Vec2(30, 40));
    EXPECT_FALSE(help->showItemsHelp);
    EXPECT_FALSE(help->ShowsItemLabels());
    EXPECT_FALSE(help->canBeHighlighted);
    auto* outline = dynamic_cast<UIOutline*>(menu->FindWidget("O"));
    ASSERT_NE(outline, nullptr);
    // Keys take effect in reading order, so OutlineWidth has to follow OtherStyle in the text for
    // its 4 to last.
    EXPECT_EQ(outline->outlineWidth, 4.0f); // a later key overrides the other style's width
    EXPECT_EQ(outline->backgroundOffset, 1.0f);
}

// Pieces come in a fixed order that the indexes below rely on: the background, four corners, four
// edges, and then three pieces for a column or row, the line first and its two joints after it.
TEST(UIOutlineTest, NineRectanglesThenColumnsAndRowsWithTheirJoints)
{
    UIEnvironment env;
    UIOutline outline;
    outline.position = Vec2(10, 20);
    outline.size = Vec2(300, 200);
    outline.outlineWidth = 8;
    outline.backgroundOffset = 3;
    std::vector<UIOutline::Piece> pieces = outline.BuildPieces();
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_TRUE(pieces[0].background);
    // The background is drawn in by its offset: 10 + 3 on the left and 20 + 200 - 3 at the bottom.
    EXPECT_EQ(pieces[0].x0, 13);
    EXPECT_EQ(pieces[0].y1, 217);
    // The corner is 8 units square and ends at the outline's far edges, so it starts at 10 + 300 -
    // 8 and 20 + 200 - 8.
    EXPECT_EQ(pieces[4].x0, 302); // lower-right corner
    EXPECT_EQ(pieces[4].y0, 212);
    EXPECT_TRUE(pieces[5].tiled);   // the edges repeat
    EXPECT_FALSE(pieces[1].tiled);  // the corners stretch

    // "Column 100" spans the widget's height then; a row read while the size is 0 ends at 0.
    std::string keys = "Column 100\nRow 50\n";
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(keys.data(), int(keys.size()));
    std::string key;
    // The key is read here and its numbers inside ReadParameter, which leaves the tokenizer at the
    // next key.
    tokenizer.ReadToken(key, true);
    outline.ReadParameter(key, tokenizer);
    outline.size = Vec2();
    tokenizer.ReadToken(key, true);
    outline.ReadParameter(key, tokenizer);
    // Giving the size back does not stretch the row, because its end was fixed when it was read.
    outline.size = Vec2(300, 200);
    pieces = outline.BuildPieces();
    // Nine for the outline, three for the column and three for the row.
    ASSERT_EQ(pieces.size(), 15u);
    const UIOutline::Piece& line = pieces[9];
    EXPECT_EQ(line.x0, 110);
    EXPECT_EQ(line.x1, 114); // half the outline's width
    // The line stops short of the outline by its width at both ends, and the joints fill those
    // gaps.
    EXPECT_EQ(line.y0, 20 + 8);
    EXPECT_EQ(line.y1, 20 + 200 - 8);
    EXPECT_EQ(pieces[10].y0, 20); // the top joint
    EXPECT_EQ(pieces[11].y1, 220); // the bottom joint
    const UIOutline::Piece& rightJoint = pieces[14];
    // The row ends at 0, which is x = 10 on the screen, and the joint takes the 8 units before
    // that.
    EXPECT_EQ(rightJoint.x0, 10 - 8);
    EXPECT_EQ(rightJoint.x1, 10);
}

TEST(UIArrowTest, TipEndAndMiddleAlongTheSegment)
{
    UIEnvironment env;
    UIArrow arrow;
    arrow.startPosition = Vec2(100, 100);
    arrow.endPosition = Vec2(100, 300);
    Vec2 s, e;
    arrow.ScreenPoints(s, e);
    EXPECT_EQ(s, Vec2(100, 100));
    EXPECT_EQ(e, Vec2(100, 300));
    EXPECT_EQ(arrow.position, Vec2(100, 300)); // the base keeps the end's values
    std::vector<UIArrow::Segment> parts = arrow.BuildSegments(s, e);
    ASSERT_EQ(parts.size(), 3u);
    // The tip belongs to endPosition and the end image to startPosition. Both are 4 units long,
    // and the middle fills what remains, here from 296 back to 104.
    EXPECT_EQ(parts[0].image, &arrow.tipImage);
    EXPECT_EQ(parts[0].from, Vec2(100, 300));
    EXPECT_EQ(parts[0].to, Vec2(100, 296));
    EXPECT_EQ(parts[1].image, &arrow.endImage);
    EXPECT_EQ(parts[1].from, Vec2(100, 104));
    EXPECT_EQ(parts[1].to, Vec2(100, 100));
    EXPECT_EQ(parts[2].from, Vec2(100, 296));
    EXPECT_EQ(parts[2].to, Vec2(100, 104));
    // Six units apart: tip and end only; one point: no direction, nothing of any length.
    EXPECT_EQ(arrow.BuildSegments(Vec2(0, 0), Vec2(6, 0)).size(), 2u);
    // With both points equal there is no length to divide by. A NaN coordinate would fail this
    // check too, since it is unequal even to itself.
    for (const UIArrow::Segment& part : arrow.BuildSegments(Vec2(5, 5), Vec2(5, 5)))
        EXPECT_EQ(part.from, part.to);
}

class VirtualKeyInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global points into the fixture, so TearDown has to clear it before the members are
        // destroyed.
        g_keyBindings = &bindings;
        // Both actions begin on mouse buttons. Their order matters, because Map reads the second
        // one by index.
        for (const char* line : {"VirtualAttack \"Mouse1\" 3", "VirtualMap \"Mouse2\" 4"})
        {
            std::string text = line;
            Tokenizer tokenizer;
            tokenizer.SetText8Bit(text.data(), int(text.size()));
            bindings.ParseVirtualKeyLine(tokenizer);
        }
        env.Load("Warn", "name Warn\n");
        UIMenu* menu = env.Load("Bind", "name Bind\nVirtualKeyInput\n{\n internalName K\n size 100 20\n"
                                        " ShowUserVar test_bindShown\n VirtualKeyUserVar test_bindKey\n"
                                        " DuplicateMenuName Warn\n}\n");
        field = dynamic_cast<UIVirtualKeyInput*>(menu->FindWidget("K"));
        // The first var says whether the field is open, and a finished capture sets it to 0. The
        // second names the virtual key to bind, so the tests here change VirtualMap.
        env.console.vars.FindOrCreate("test_bindShown", "")->SetString("1");
        env.console.vars.FindOrCreate("test_bindKey", "")->SetString("VirtualMap");
    }
    void TearDown() override { g_keyBindings = nullptr; }
    std::string Shown() const { return env.console.vars.GetString("test_bindShown"); }
    const VirtualKey& Map() const { return bindings.VirtualKeys()[1]; }

    UIEnvironment env;
    KeyBindings bindings;
    UIVirtualKeyInput* field = nullptr;
};

TEST_F(VirtualKeyInputTest, EscapeOnlyClosesAndTheConsoleKeyNeverBinds)
{
    ASSERT_NE(field, nullptr);
    // This has to be a copy: Map returns a reference into the bindings, and a reference would be
    // compared with itself below.
    const VirtualKey before = Map();
    EXPECT_FALSE(field->OnFocusedKey(41, true));
    // A release is not taken, even for a key that could bind.
    EXPECT_FALSE(field->OnFocusedKey(30, false));
    EXPECT_EQ(Shown(), "1");
    EXPECT_TRUE(field->OnFocusedKey(1, true));
    EXPECT_EQ(Shown(), "0");
    EXPECT_EQ(Map().keyCode, before.keyCode);
    EXPECT_EQ(Map().kind, before.kind);
}

TEST_F(VirtualKeyInputTest, AMouseButtonInUsePushesTheDuplicateMenu)
{
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->OnMouseButton(2, true, 500, 400)); // a free button, wherever the mouse is
    // The button is stored as a key code, and kind tells that it belongs to the mouse device and
    // not to the keyboard.
    EXPECT_EQ(Map().keyCode, 2);
    EXPECT_EQ(Map().kind, UIVirtualKeyInput::kMouseDevice);
    EXPECT_FALSE(env.ui.IsMenuVisible("Warn"));
    EXPECT_EQ(Shown(), "0");
    // Button 0 is given to the other action first, so that the next press is certain to collide.
    bindings.BindVirtualKey("VirtualAttack", 0, UIVirtualKeyInput::kMouseDevice);
    // The field is called directly and takes the press although its show var is already 0. A
    // collision still counts as handled.
    EXPECT_TRUE(field->OnMouseButton(0, true, 0, 0));
    EXPECT_TRUE(env.ui.IsMenuVisible("Warn"));
    // Without a menu name a collision binds and warns no further.
    env.ui.PopMenuByName("Warn");
    field->duplicateMenuName.clear();
    EXPECT_TRUE(field->OnMouseButton(2, true, 0, 0));
    EXPECT_FALSE(env.ui.IsMenuVisible("Warn"));
}

TEST_F(VirtualKeyInputTest, JoystickModeTakesButtonsAndDeleteClears)
{
    ASSERT_NE(field, nullptr);
    field->joystick = true;
    EXPECT_FALSE(field->OnMouseButton(0, true, 0, 0));
    EXPECT_FALSE(field->OnFocusedKey(30, true));
    // Refused input leaves the field open, still waiting for a joystick button.
    EXPECT_EQ(Shown(), "1");
    EXPECT_TRUE(field->OnJoystickButton(7, true, false));
    EXPECT_EQ(Map().joystickButton, 7);
    // Unlike other keys, Delete is accepted in joystick mode as well. It resets the button to -1,
    // which means unbound.
    EXPECT_TRUE(field->OnFocusedKey(211, true));
    EXPECT_EQ(Map().joystickButton, -1);
    EXPECT_EQ(Shown(), "0");
}
} // namespace

namespace
{
// A file that cannot be opened yields an empty string and no error. Binary mode keeps the line
// ends as they are on disk.
std::string ReadStarterMenu(const std::string& name)
{
    // The macro has to expand to a string literal, because it is joined to the next literal at
    // compile time.
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/UI/") + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(VirtualKeyInputTest, TheStarterKeyMenuOpensTheFieldAndEscapeClosesItUnbound)
{
    // The mark comes before the loads, so the loop below sees the console lines they print and
    // none from the setup.
    size_t mark = env.Mark();
    UIMenu* keys = env.Load("Keys", ReadStarterMenu("Keys.mnu"));
    UIMenu* duplicate = env.Load("KeyDuplicate", ReadStarterMenu("KeyDuplicate.mnu"));
    UIMenu* top = env.Load("HelpTop", ReadStarterMenu("HelpTop.mnu"));
    ASSERT_TRUE(keys && duplicate && top);
    // A line with "Unknown" fails the test unless it also speaks of a hot key.
    for (const std::string& line : env.console.LinesSince(mark))
        EXPECT_TRUE(line.find("hot key") != std::string::npos || line.find("Unknown") == std::string::npos) << line;
    EXPECT_NE(dynamic_cast<UIHelp*>(top->FindWidget("Tooltips")), nullptr);
    auto* capture = dynamic_cast<UIVirtualKeyInput*>(keys->FindWidget("Capture"));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->duplicateMenuName, "KeyDuplicate");
    env.ui.PushMenu("Keys");
    keys->Update(0.0f);
    EXPECT_FALSE(capture->IsVisible(true));
    // This runs the button's own command list, as a click would, without depending on where the
    // button lies.
    keys->FindWidget("BindPause")->RunCommandList(keys->FindWidget("BindPause")->commands);
    EXPECT_EQ(env.console.vars.GetString("ui_bindKey"), "VirtualPause");
    // The command only sets the vars. The field appears and takes the focus with the menu's next
    // update.
    keys->Update(0.0f);
    EXPECT_TRUE(capture->IsVisible(true));
    EXPECT_EQ(env.ui.focusedWidget, capture);
    EXPECT_FALSE(keys->FindWidget("Back")->IsVisible(true)); // Escape is the field's
    // Escape goes through the UI system to the focused field, which uses it up, so the menu
    // beneath stays open.
    EXPECT_TRUE(env.ui.OnKey(1, true, false));
    EXPECT_EQ(env.console.vars.GetString("ui_bindShown"), "0");
    EXPECT_TRUE(env.ui.IsMenuVisible("Keys"));
    keys->Update(0.0f);
    EXPECT_FALSE(capture->IsVisible(true));
    EXPECT_EQ(env.ui.focusedWidget, nullptr);
}
} // namespace

namespace
{
TEST(UIHelpTest, TheShowItemsToggleIsTheHelpWindows)
{
    UIEnvironment env;
    EXPECT_FALSE(env.ui.AreItemsShown()); // no help window
    env.ui.helpTopMenu = env.Load("HelpTop", ReadStarterMenu("HelpTop.mnu"));
    ASSERT_NE(env.ui.helpTopMenu, nullptr);
    env.console.vars.FindOrCreate("ui_useShowItemsToggle", "")->SetString("1");
    // The toggle starts out on, so labels show as soon as the var allows it.
    EXPECT_TRUE(env.ui.AreItemsShown());
    env.ui.ToggleShowItems();
    EXPECT_FALSE(env.ui.AreItemsShown());
    // This turns the labels on again, so that the covering menu alone accounts for the next
    // result.
    env.ui.ToggleShowItems();
    UIMenu* cover = env.Load("Cover", "name Cover\nfullScreen 1\n");
    cover->SetVisible(true, true);
    EXPECT_FALSE(env.ui.AreItemsShown()); // hidden under a full-screen menu
    // Without the toggle the labels show only while a show-items key is held: no client, no key.
    env.console.vars.FindOrCreate("ui_useShowItemsToggle", "")->SetString("0");
    EXPECT_FALSE(env.ui.AreItemsShown());
    env.ui.helpTopMenu = nullptr;
}
} // namespace

namespace
{
TEST(UIHelpTest, ItemLabelsLieOverTheirItemsAndTakeTheClick)
{
    playertest::ConnectedPlayer game;
    UISystem ui;
    // The test client brings its own environment and the UI system is made here, so the global is
    // set by hand and cleared at the end, before ui goes out of scope.
    g_uiSystem = &ui;
    ui.CreateUserVars();
    uitest::PointerScope pointer;
    game.env.vars.FindOrCreate("ui_useShowItemsToggle", "")->SetString("1");
    UIHelp help;
    EntityClient* apple = game.env.AddTyped(2, "Apple", 40.0f, 0.0f, 0.5f);
    apple->fading = false;
    EntityClient* goblin = game.env.AddMonster(3, -40.0f, 0.0f);
    // Without a font the box is its border alone: 10 x 10, gapY above the 32-unit anchor square.
    const Vec2 at = UIHelp::LabelPosition(apple);
    // The box ends 24 above the anchor and is 10 high, so its middle is 5 further up. Across, it
    // is centred on the anchor's left edge and reaches 5 units to either side, which puts the
    // point 20 units away well outside it.
    const Vec2 middle(at.x, at.y - 24.0f - 5.0f);
    const Vec2 goblinAt = UIHelp::LabelPosition(goblin);
    struct Case
    {
        const char* what;
        Vec2 mouse;
        bool toggledOn;
        bool hidden;
        // A null here also means that the press must be left for others to handle.
        EntityClient* expected;
    };
    for (const Case& c : {Case{"on the apple's label", middle, true, false, apple},
                          Case{"beside it", middle + Vec2(20.0f, 0.0f), true, false, nullptr},
                          Case{"labels toggled off", middle, false, false, nullptr},
                          Case{"a hidden apple", middle, true, true, nullptr},
                          Case{"where a monster's label would be", Vec2(goblinAt.x, goblinAt.y - 29.0f), true, false,
                               nullptr}})
    {
        pointer.input.MoveMouse(int(c.mouse.x), int(c.mouse.y));
        help.showItemsToggled = c.toggledOn;
        // The apple is shared by the cases, so the flag is set or cleared each time and never
        // carried over.
        apple->flags = c.hidden ? (apple->flags | EntityBase::kFlagHidden) : (apple->flags & ~EntityBase::kFlagHidden);
        EXPECT_EQ(help.LabelUnderMouse(), c.expected) << c.what;
        // The press arrives with coordinates 0, 0, yet it hits the label: the pointer's position
        // decides, as it does for LabelUnderMouse.
        EXPECT_EQ(help.OnMouseButton(0, true, 0, 0), c.expected != nullptr) << c.what;
    }
    // The last case left the toggle on and the apple visible, so with the mouse back on its label
    // only the button or the release can be the reason for a refusal.
    pointer.input.MoveMouse(int(middle.x), int(middle.y));
    EXPECT_FALSE(help.OnMouseButton(1, true, 0, 0)) << "only the left button";
    EXPECT_FALSE(help.OnMouseButton(0, false, 0, 0)) << "only a press";
    game.env.vars.FindOrCreate("ui_useShowItemsToggle", "")->SetString("0");
    EXPECT_EQ(help.LabelUnderMouse(), nullptr) << "labels wait for the key while the toggle is off";
    g_uiSystem = nullptr;
}
} // namespace
