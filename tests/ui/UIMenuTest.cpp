/*
 * Loads short menu texts through a UIEnvironment and checks the UIMenu, UIBagMenu and widget
 * objects that come out, then drives them by showing, clicking, merging, reordering and copying.
 * Each test builds its own environment, so menus, console variables and recorded commands do not
 * carry over. Tests of messages take a mark first and count only the lines written after it. The
 * bag tests at the end also install a game view with a made-up inventory, which has to stay in
 * place while the bag menu reads its capacity.
 */
#include "ui/UIMenu.h"

#include "ui/UIBagMenu.h"
#include "core/EnumNames.h"
#include "support/TestItem.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UIItemSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>

namespace
{
using uitest::UIEnvironment;

// One line per widget: every field a menu file sets here, so two readings can be compared.
std::string Describe(const UIMenu& menu)
{
    std::ostringstream out;
    out << menu.name << " " << menu.position.x << "," << menu.position.y << "\n";
    // Widgets are written in list order, so two menus that differ only in drawing order also give
    // different text.
    for (const UIWidget* w : menu.widgets)
    {
        out << w->internalName << " " << w->position.x << "," << w->position.y << " " << w->size.x << ","
            << w->size.y << " [" << w->text << "] " << w->hotKey << " " << w->drawOrder << " " << w->canClick;
        // The braces keep one command with a space apart from two commands: {popMenu Options} is a
        // single entry.
        for (const std::string& c : w->commands)
            out << " {" << c << "}";
        out << "\n";
    }
    return out.str();
}

// This is a raw string, so \" and \n reach the menu reader as two characters each and the reader
// has to turn them into a quote and a line break. The second widget sits on one line and has a
// block comment that runs over a line end just before its closing brace.
const char* const kMenuText = R"(// a comment
name Options
position 10 20
Widget
{
    internalName Back
    position 4 8
    size 100 24
    text "Back \"now\"\n"
    canClick 1
    addCommand "popMenu Options"
    drawOrder 2
}
Widget { internalName Title text Options drawOrder 1 /* block
comment */ }
)";

TEST(UIMenuTest, EightBitAndBothUtf16OrdersGiveTheSameWidgets)
{
    UIEnvironment env;
    UIMenu* plain = env.Load("a", kMenuText);
    ASSERT_NE(plain, nullptr);
    // The description is a separate string, so the later loads of a menu with the same name cannot
    // disturb what they are compared with.
    std::string expected = Describe(*plain);
    // These three checks keep the comparison from passing on equally empty readings: a widget from
    // the one-line block, the unescaped text and a quoted command must all be there.
    EXPECT_NE(expected.find("Title"), std::string::npos);
    EXPECT_NE(expected.find("[Back \"now\"\n]"), std::string::npos);
    EXPECT_NE(expected.find("{popMenu Options}"), std::string::npos);
    for (bool bigEndian : {false, true})
    {
        UIMenu* wide = env.Load(bigEndian ? "be" : "le", uitest::Utf16(kMenuText, bigEndian));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(Describe(*wide), expected) << (bigEndian ? "big-endian" : "little-endian");
    }
}

// Widgit opens no block, so the reader stays at menu level: the brace is one more unknown word,
// and position 100 50 moves the menu itself instead of a widget.
TEST(UIMenuTest, AMisspeltBlockIsReadAsMenuKeys)
{
    UIEnvironment env;
    size_t mark = env.Mark();
    UIMenu* menu = env.Load("a", "name M\nWidgit\n{\n position 100 50\n alpha 0.5\n}\n");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->widgets.empty());
    EXPECT_EQ(menu->position.x, 100.0f);
    EXPECT_EQ(menu->position.y, 50.0f);
    // Each unknown word costs one message, and reading goes on with the next word. The value 0.5
    // is reported apart from alpha, because an unknown key does not take a value with it. The
    // numbers after position are missing here since that key consumed them.
    for (const char* stray : {"Widgit", "{", "alpha", "0.5", "}"})
        EXPECT_EQ(env.CountLines(mark, std::string("Unknown menu parm ") + stray), 1) << stray;
}

// Without quotes addCommand takes one word, pushMenu. Options is then read as a widget key and
// reported, and the reader recovers in time to store internalName.
TEST(UIMenuTest, AnUnquotedCommandLineEndsAtItsFirstWord)
{
    UIEnvironment env;
    size_t mark = env.Mark();
    UIMenu* menu = env.Load("a", "Widget {\n addCommand pushMenu Options\n internalName W\n}\n");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->widgets.size(), 1u);
    EXPECT_EQ(menu->widgets[0]->commands, CommandList{"pushMenu"});
    EXPECT_EQ(menu->widgets[0]->internalName, "W");
    EXPECT_EQ(env.CountLines(mark, "Unknown widget parm Options"), 1);
}

TEST(UIMenuTest, WidgetKeysStoreTheirValues)
{
    UIEnvironment env;
    size_t mark = env.Mark();
    UIMenu* menu = env.Load("a", R"(name M
Widget {
    showCondition NonZeroStat Money
    hideCondition UserVarSet
    textSource Text "Hi " PlayerName
    userVar someVar someDefault
    hotKey NoSuchKey
    AutoClick autoVar 2.5
    highlightProtectedZone 1 2 3 4
    TextColor Red
    keysCanRepeat 1
}
Widget { showCondition UserVarSet 7 }
Widget { showCondition UserVarSet seven }
)");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->widgets.size(), 3u);
    // Equal draw orders: the later widget stands first.
    const UIWidget& w = *menu->widgets[2];
    // NonZeroStat reads its parameter as a stat name and stores the number of that stat, while
    // UserVarSet further down reads a plain number.
    EXPECT_EQ(w.showCondition, UIConditionFromName("NonZeroStat"));
    EXPECT_EQ(w.showConditionParam, int(CharacterStat::Money));
    // Hide conditions are kept in a list, unlike the single show condition, so the whole vector is
    // compared.
    EXPECT_EQ(w.hideConditions, std::vector<int>{UICondition::UserVarSet});
    // Three words make two entries: Text takes the quoted string as its argument, PlayerName takes
    // none. The list must also stop before the userVar key on the next line.
    ASSERT_EQ(w.textSource.size(), 2u);
    EXPECT_EQ(w.textSource[0].source, UITextSource::Text);
    EXPECT_EQ(w.textSource[0].argument, "Hi ");
    EXPECT_EQ(w.textSource[1].source, UITextSourceFromName("PlayerName"));
    EXPECT_EQ(w.textSource[1].argument, "");
    EXPECT_EQ(w.userVarDefault, "someDefault");
    // Loading only stores the default. ShowAndHideRunTheirListsInOrder finds the console variable
    // set once its menu has been shown.
    EXPECT_FALSE(w.userVarDefaultApplied);
    // An unknown key name leaves the widget with -1 and one message, and the keys after it are
    // still read.
    EXPECT_EQ(w.hotKey, -1);
    EXPECT_EQ(env.CountLines(mark, "NoSuchKey"), 1);
    EXPECT_EQ(w.autoClickUserVar, "autoVar");
    EXPECT_EQ(w.autoClickDelay, 2.5f);
    EXPECT_TRUE(w.highlightProtectedZone);
    // The zone takes four numbers, and the 4 ending up in the size shows that the last two are the
    // extent.
    EXPECT_EQ(w.protectedZoneSize.y, 4.0f);
    EXPECT_EQ(w.textColor, int(ColorType::Red));
    // keysCanRepeat is stored the other way round: 1 in the text clears ignoreRepeatedKeys.
    EXPECT_FALSE(w.ignoreRepeatedKeys);
    // The list is the reverse of the text here, so index 1 is the widget with 7 and index 0 the
    // one with the word seven.
    EXPECT_EQ(menu->widgets[1]->showConditionParam, 7);
    EXPECT_EQ(menu->widgets[0]->showConditionParam, 0); // a word leaves the parameter alone
}

TEST(UIMenuTest, TheFirstMenuTypeChoosesTheClassAndALaterOneChangesNothing)
{
    UIEnvironment env;
    size_t mark = env.Mark();
    // The type name matches without regard to case: bagmenu still gives a UIBagMenu.
    EXPECT_NE(dynamic_cast<UIBagMenu*>(
                  env.Load("a", "MenuType bagmenu\nname Bag\nbagTemplate 4 B4\nbagTemplate 4 X")),
              nullptr);
    // The name key comes first here, so the menu already exists as a plain UIMenu when MenuType is
    // reached.
    EXPECT_EQ(dynamic_cast<UIBagMenu*>(env.Load("b", "name Plain\nMenuType BagMenu\n")), nullptr);
    // An unknown type in first place refuses the whole menu with a message of its own.
    EXPECT_EQ(env.Load("c", "MenuType Sideways\n"), nullptr);
    EXPECT_EQ(env.CountLines(mark, "Unknown menu type Sideways"), 1);
    // The late MenuType in the second text counts as a known key and its value is consumed, so
    // neither word is reported as unknown.
    EXPECT_EQ(env.CountLines(mark, "Unknown menu parm"), 0);
    auto* bag = dynamic_cast<UIBagMenu*>(env.ui.FindMenu("Bag"));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->TemplateForCapacity(4), "B4"); // the first of equal capacities
    // Capacity 8 does not fall back to the template for 4; a capacity without an entry gives an
    // empty name.
    EXPECT_EQ(bag->TemplateForCapacity(8), "");
}

TEST(UIMenuTest, ShowAndHideRunTheirListsInOrder)
{
    UIEnvironment env;
    // The end command stands before the show command in the text, so the order checked below comes
    // from the two lists and not from the order of the lines.
    UIMenu* menu = env.Load("a", R"(name M
addShowEndCommand "record end"
addShowCommand "record start"
addHideCommand "record hide"
Widget { userVar menuVar fromWidget }
)");
    ASSERT_NE(menu, nullptr);
    env.ui.ShowMenu("M", true);
    // The record command puts its argument into env.ran, which makes the order of execution
    // visible.
    EXPECT_EQ(env.ran, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(env.console.vars.GetString("menuVar"), "fromWidget");
    EXPECT_TRUE(menu->IsVisible());
    menu->Hide();
    EXPECT_EQ(env.ran.back(), "hide");
    EXPECT_FALSE(menu->IsVisible());
}

TEST(UIMenuTest, SubMenusActThroughTheirParent)
{
    UIEnvironment env;
    // The children are loaded before Top, so their names can be found when Top reads its
    // addSubMenu lines. This widget is 10 by 10, which the click at (5, 5) further down relies on.
    UIMenu* childA = env.Load("z", "name ChildA\nsubMenu 1\nWidget { internalName Hide canClick 1 size 10 10 "
                                   "addCommand \"menuCommand hide\" }\n");
    UIMenu* childB = env.Load("y", "name ChildB\nsubMenu 1\n");
    UIMenu* top = env.Load("x", "name Top\naddSubMenu ChildA\naddSubMenu ChildB\naddSubMenu Missing\n"
                                "Widget { subMenuTab 1 }\nWidget { subMenuTab 1 }\n");
    ASSERT_TRUE(childA && childB && top);
    // The name Missing adds nothing, so two entries remain and the indexes match the two tabs.
    EXPECT_EQ(top->subMenus.size(), 2u);
    EXPECT_EQ(childA->parent, top);
    EXPECT_EQ(top->selectedSubMenu, 0);
    // With two sub-menus the valid indexes are 0 and 1. Both 5 and -1, as well as an unknown word,
    // must leave the selection alone and not clamp it.
    for (const char* ignored :
         {"menuCommand selectSubMenu 5", "menuCommand selectSubMenu -1", "menuCommand nothing"})
    {
        top->HandleCommand(ignored);
        EXPECT_EQ(top->selectedSubMenu, 0) << ignored;
    }
    childB->HandleCommand("menuCommand selectSubMenu 1"); // a sub-menu's line acts on its top menu
    EXPECT_EQ(top->selectedSubMenu, 1);
    // Selecting by command also updates the tab widgets, which are counted in step with the
    // sub-menus.
    EXPECT_FALSE(top->subMenuTabs[0]->selected);
    EXPECT_TRUE(top->subMenuTabs[1]->selected);
    // ChildA has to be selected again, because only it has the clickable widget that the click
    // below must reach.
    top->SelectSubMenu(0);

    env.ui.ShowMenu("Top", true);
    EXPECT_TRUE(childA->IsVisible());
    // A click reaches the selected sub-menu after the top menu's own widgets declined it.
    EXPECT_TRUE(top->HandleMouseButton(0, true, 5, 5));
    // The clicked widget belongs to ChildA, but its line menuCommand hide closes Top, just as the
    // selection command sent to ChildB acted on Top.
    EXPECT_FALSE(top->IsVisible());
    EXPECT_FALSE(childA->IsVisible()); // a "subMenu" is visible only with its parent
}

TEST(UIMenuTest, EqualDrawOrdersPutTheLaterWidgetBelow)
{
    UIEnvironment env;
    UIMenu* menu =
        env.Load("a", "Widget { internalName A drawOrder 1 }\nWidget { internalName B drawOrder 1 }\n"
                      "Widget { internalName C drawOrder 0 }\nWidget { internalName D drawOrder 5 }\n");
    ASSERT_NE(menu, nullptr);
    std::string order;
    for (const UIWidget* w : menu->widgets)
        order += w->internalName;
    // C comes first with 0, then B before A because both have 1 and the later one goes in front,
    // and D is last with 5.
    EXPECT_EQ(order, "CBAD");
    // SetDrawOrder moves the widget within its menu's list at once, so callers need no sort of
    // their own. Going from 5 to -1 puts D ahead of C at 0.
    menu->FindWidget("D")->SetDrawOrder(-1.0f);
    EXPECT_EQ(menu->widgets.front()->internalName, "D");
}

TEST(UIMenuTest, SavedUserVarsComeBack)
{
    UIEnvironment env;
    // The menu knows the variable volume through the userVar key of its widget.
    UIMenu* menu = env.Load("a", "name M\nWidget { userVar volume 5 }\n");
    ASSERT_NE(menu, nullptr);
    env.console.vars.SetString("volume", "5");
    menu->HandleCommand("menuCommand saveUserVars");
    // The value is changed between saving and restoring, so the 5 read at the end can only be
    // there because restoring replaced the 9.
    env.console.vars.SetString("volume", "9");
    menu->HandleCommand("menuCommand restoreUserVars");
    EXPECT_EQ(env.console.vars.GetString("volume"), "5");
}

TEST(UIMenuTest, ABagTemplateIsCopiedWithItsParentLinksRedrawnInside)
{
    UIEnvironment env;
    // Slot names its parent by the full name Bag4::Frame. A copy that kept this link as it is
    // would hang on a widget of the template menu.
    UIMenu* four = env.Load(
        "t4", "name Bag4\nsize 40 80\nWidget { internalName Frame size 40 80 }\n"
              "Widget { internalName Slot parentWidget Bag4::Frame parentLinked 2 2 drawOrder 1 }\n");
    UIMenu* eight = env.Load("t8", "name Bag8\nsize 40 160\nWidget { internalName Frame }\n");
    auto* bag = dynamic_cast<UIBagMenu*>(env.Load("b", "MenuType BagMenu\nname Bag\nbagTemplate 4 Bag4\n"
                                                       "bagTemplate 8 Bag8\n"));
    ASSERT_TRUE(four && eight && bag);
    // The bag takes over the size of the template as well as its widgets; the height 160 comes
    // from Bag8.
    bag->ApplyTemplate(8);
    EXPECT_EQ(bag->size.y, 160.0f);
    ASSERT_EQ(bag->widgets.size(), 1u);
    // Both pointers are aimed at a widget that the next ApplyTemplate replaces. They must be
    // cleared there, or the UI would go on using a widget that has left the menu.
    env.ui.heldWidget = bag->widgets[0];
    env.ui.widgetUnderMouse = bag->widgets[0];
    bag->ApplyTemplate(4);
    EXPECT_EQ(env.ui.heldWidget, nullptr);
    EXPECT_EQ(env.ui.widgetUnderMouse, nullptr);
    EXPECT_EQ(bag->currentTemplate, "Bag4");
    ASSERT_EQ(bag->widgets.size(), 2u);
    UIWidget* slot = bag->FindWidget("Slot");
    ASSERT_NE(slot, nullptr);
    // A copied widget has to belong to the bag, and its parent has to be the copied Frame. The
    // last check tells that Frame apart from the one of the same name in the template.
    EXPECT_EQ(slot->menu, bag);
    EXPECT_EQ(slot->parentWidget, bag->FindWidget("Frame"));
    EXPECT_NE(slot->parentWidget, four->FindWidget("Frame"));
}

// The name index answers as a walk of the list would: the first widget of the name in drawing order,
// after files with repeated names, merged files, moves to another drawOrder and removals.
TEST(UIMenuTest, TheNameIndexFindsTheFirstInDrawingOrder)
{
    UIEnvironment env;
    const char* names[] = {"A", "B", "C"};
    // The fixed seed lets a failure be repeated with the same build. The first file has 60 widgets
    // but only 3 names and 4 draw orders, which make 12 pairs, so pairs must repeat and ties
    // between equal names occur.
    std::mt19937 random(7u);
    std::string text = "name M\n";
    for (int i = 0; i < 40; ++i)
        text += FormatString("Widget { internalName %s drawOrder %d }\n", names[random() % 3], int(random() % 4));
    text += "visible 1\n"; // a menu key between widgets
    for (int i = 0; i < 20; ++i)
        text += FormatString("Widget { internalName %s drawOrder %d }\n", names[random() % 3], int(random() % 4));
    UIMenu* menu = env.Load("m", text);
    ASSERT_NE(menu, nullptr);
    // The merged widgets join the same list and can tie with names and draw orders already there,
    // so the index has to take them in too.
    env.Load("n", "mergeWith M\nWidget { internalName B drawOrder 1 }\nWidget { internalName C drawOrder 0 }\n");
    // This plain walk is the reference answer; the index may be faster but must return the same
    // pointer.
    auto walk = [&](const std::string& name) -> UIWidget*
    {
        for (UIWidget* w : menu->widgets)
            if (w->internalName == name)
                return w;
        return nullptr;
    };
    // A failed ASSERT returns from this lambda only, and it needs a void return type for that. The
    // order is checked first, because the walk gives the right answer only on a sorted list.
    auto check = [&](const char* when)
    {
        ASSERT_TRUE(std::is_sorted(menu->widgets.begin(), menu->widgets.end(),
                                   [](const UIWidget* a, const UIWidget* b) { return a->drawOrder < b->drawOrder; }))
            << when;
        for (const char* name : names)
            ASSERT_EQ(menu->FindWidget(name), walk(name)) << when << " " << name;
        // No widget in this test is called D, so a name without an entry must give null after each
        // change as well.
        EXPECT_EQ(menu->FindWidget("D"), nullptr);
    };
    check("loaded");
    for (int step = 0; step < 60; ++step)
    {
        // Steps 2, 5 ... 59 remove a widget, 20 in all out of 62, so the list cannot run empty and
        // the modulo never divides by zero. The other steps pick an order from -1 to 3; the cast
        // to int comes before the subtraction, since an unsigned 0 - 1 would wrap to a huge value.
        UIWidget* widget = menu->widgets[random() % menu->widgets.size()];
        if (step % 3 == 2)
        {
            // Detaching hands the widget back to the caller, which is why the test deletes it. The
            // index must have dropped it by then, or the next check would meet a dangling pointer.
            ASSERT_TRUE(menu->DetachWidget(widget));
            EXPECT_FALSE(menu->OwnsWidget(widget));
            delete widget;
        }
        else
            widget->SetDrawOrder(float(int(random() % 5) - 1));
        check("changed");
    }
    // Copying replaces the widgets left so far with the three from T. All are named A, and the
    // last one has no drawOrder, so it stands first with 0.
    menu->CopyWidgetsFrom(env.Load("t", "name T\nWidget { internalName A drawOrder 1 }\n"
                                        "Widget { internalName A drawOrder 1 }\nWidget { internalName A }\n"));
    check("copied");
    ASSERT_EQ(menu->widgets.size(), 3u);
    EXPECT_EQ(menu->FindWidget("A"), menu->widgets[0]);
    EXPECT_EQ(menu->widgets[0]->drawOrder, 0.0f);
    // NaN compares false with every number, so a list holding it would have no valid sort order.
    // The widget keeps 0 instead.
    UIWidget nan;
    nan.SetDrawOrder(std::nanf(""));
    EXPECT_EQ(nan.drawOrder, 0.0f); // a value that orders against nothing
}

// A menu past the widget limit is refused with its file and line; so is a merge that would pass it.
TEST(UIMenuTest, AMenuPastTheWidgetLimitIsRefusedWithItsFileAndLine)
{
    UIEnvironment env;
    std::string huge = "name Huge\n";
    // Each Widget line is 11 characters long, so 12 per allowed widget spares the string from
    // growing over and over.
    huge.reserve(UIMenu::kMaxWidgets * 12);
    // The loop runs up to and including the limit, which makes one widget too many.
    for (size_t i = 0; i <= UIMenu::kMaxWidgets; ++i)
        huge += "Widget { }\n";
    size_t mark = env.Mark();
    EXPECT_EQ(env.Load("huge", huge), nullptr);
    EXPECT_EQ(env.ui.FindMenu("Huge"), nullptr);
    EXPECT_EQ(env.CountLines(mark, FormatString("UI/huge.mnu line %d: more than %d widgets in menu Huge",
                                                int(UIMenu::kMaxWidgets) + 2, int(UIMenu::kMaxWidgets))),
              1);

    // A menu one short of the limit takes one more widget from a merged file, not two.
    UIMenu* big = env.Load("big", "name Big\n");
    ASSERT_NE(big, nullptr);
    std::vector<UIWidget*> filler;
    // Starting at 1 makes kMaxWidgets - 1 widgets. The menu takes them over in AddWidgets; the
    // test does not delete them.
    for (size_t i = 1; i < UIMenu::kMaxWidgets; ++i)
        filler.push_back(new UIWidget);
    big->AddWidgets(filler);
    mark = env.Mark();
    env.Load("more", "name More\nmergeWith Big\nWidget { internalName Fits }\n\nWidget { internalName Over }\n");
    EXPECT_EQ(env.CountLines(mark, "UI/more.mnu line 5: the widgets from here on pass the limit"), 1);
    // The merge is refused as a whole: Fits had room but is not added either, and the name More
    // does not replace Big.
    EXPECT_EQ(big->widgets.size(), UIMenu::kMaxWidgets - 1);
    EXPECT_EQ(big->FindWidget("Fits"), nullptr);
    EXPECT_EQ(big->name, "Big");
    env.Load("last", "mergeWith Big\nWidget { internalName Fits }\n");
    // The limit itself is allowed; only going past it is refused.
    EXPECT_EQ(big->widgets.size(), UIMenu::kMaxWidgets);
    EXPECT_NE(big->FindWidget("Fits"), nullptr);
}
} // namespace

namespace
{
// A player whose inventory holds bags of the given capacities at (group, index).
class BagView : public UIGameView
{
public:
    bool HasLocalPlayer() const override { return true; }
    // Only places of the player are looked up, and an empty place gives null. The returned item
    // stays owned by the view.
    ItemBase* GetInventoryItem(UIInventoryOwner owner, int group, int index) const override
    {
        for (const Held& held : bags)
            if (owner == UIInventoryOwner::Player && held.group == group && held.index == index)
                return held.item.get();
        return nullptr;
    }
    void Add(int group, int index, int capacity)
    {
        // The item is held by pointer, so it keeps its address when the vector grows and moves its
        // entries.
        bags.push_back({group, index, std::make_unique<TestItem>()});
        bags.back().item->Size = capacity;
    }
    struct Held
    {
        int group, index;
        std::unique_ptr<TestItem> item;
    };
    std::vector<Held> bags;
};

struct BagViewInstalled
{
    BagViewInstalled() { SetUIGameView(&view); }
    // The destructor body runs before the view member is destroyed, so the global pointer is
    // cleared while the view still exists.
    ~BagViewInstalled() { SetUIGameView(nullptr); }
    BagView view;
};
} // namespace

TEST(UIMenuTest, ABagMenuReadsItsBagFromItsHolderPlace)
{
    UIEnvironment env;
    BagViewInstalled installed;
    BagView& view = installed.view;
    // A bag group reads the place one below its number: Bag1 is Main 0, Bag4 is Main 3, LootBag1
    // is Loot 0 and LootBag8 is Loot 7. Main 1 stays empty, so Bag2 must report 0.
    view.Add(InventoryGroupIndex::Main, 0, 8);
    view.Add(InventoryGroupIndex::Main, 3, 12);
    view.Add(InventoryGroupIndex::Loot, 0, 20);
    view.Add(InventoryGroupIndex::Loot, 7, 34);
    view.Add(InventoryGroupIndex::Equipment, 0, 5); // no bag group reads the equipment
    UIBagMenu bag;
    const struct
    {
        int group, capacity;
    } cases[] = {
        {InventoryGroupIndex::Bag1, 8},      {InventoryGroupIndex::Bag2, 0},  {InventoryGroupIndex::Bag4, 12},
        {InventoryGroupIndex::LootBag1, 20}, {InventoryGroupIndex::LootBag8, 34},
        {InventoryGroupIndex::Main, 0},      {InventoryGroupIndex::Stash, 0}, {InventoryGroupIndex::StashBag1, 0},
    };
    // One menu object serves all cases, so the capacity has to follow the group at each call and
    // not be kept from the previous one.
    for (const auto& c : cases)
    {
        bag.group = c.group;
        EXPECT_EQ(bag.GetBagCapacity(), c.capacity) << "group " << c.group;
    }
}

TEST(UIMenuTest, ABagMenuTakesItsTemplateAndGivesTheCopiedPlacesItsGroup)
{
    UIEnvironment env;
    BagViewInstalled installed;
    // Main 1 is the place that the group Bag2 reads, which is the group given to the menu below.
    installed.view.Add(InventoryGroupIndex::Main, 1, 4);
    std::string four = "name T4\nsize 80 40\n", eight = "name T8\nsize 160 40\n";
    for (int i = 0; i < 8; ++i)
    {
        // The template slots name Bag1 and the type Bag, which differ from what the copies must
        // end up with. T4 gets the first four of the eight slots.
        const std::string place = FormatString("ItemSlot { internalName Place%d inventorySlot Bag1 %d "
                                               "itemSlotType Bag size 16 16 }\n",
                                               i, i);
        eight += place;
        if (i < 4)
            four += place;
    }
    ASSERT_NE(env.Load("t4", four), nullptr);
    ASSERT_NE(env.Load("t8", eight), nullptr);
    auto* bag = dynamic_cast<UIBagMenu*>(
        env.Load("b", "MenuType BagMenu\nname bag1\ngroup Bag2\nbagTemplate 4 T4\nbagTemplate 8 T8\n"));
    ASSERT_NE(bag, nullptr);
    // The menu has to be open for the last check to mean anything, since that one expects Update
    // to close it.
    env.ui.PushMenu("bag1");
    bag->Update(0.0f);
    EXPECT_EQ(bag->currentTemplate, "T4");
    ASSERT_EQ(bag->widgets.size(), 4u);
    for (UIWidget* widget : bag->widgets)
    {
        auto* slot = dynamic_cast<UIItemSlot*>(widget);
        ASSERT_NE(slot, nullptr);
        // Copying rewrites the slots: the group Bag1 becomes the menu's own Bag2, and the type Bag
        // becomes General.
        EXPECT_EQ(slot->group, InventoryGroupIndex::Bag2);
        EXPECT_EQ(slot->itemSlotType, ItemSlotType::General);
    }
    // The bag grows to eight: the larger template; then it is gone and its menu with it.
    installed.view.bags.front().item->Size = 8;
    // Nothing tells the menu about the new size; Update itself compares the capacity and changes
    // the template.
    bag->Update(0.0f);
    EXPECT_EQ(bag->currentTemplate, "T8");
    EXPECT_EQ(bag->widgets.size(), 8u);
    installed.view.bags.clear();
    bag->Update(0.0f);
    EXPECT_FALSE(bag->IsVisible());
}
