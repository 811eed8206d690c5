/*
 * Exercises UISystem as a whole: settings and variables, loading and reloading menus, the menu
 * stack, the visible lists, clicks and repeats, and finally the game's own menu files. Most tests
 * build a UIEnvironment, load short menu texts and drive the system by console commands, direct
 * calls or mouse clicks. Menu texts use a record command whose argument ends up in env.ran, so a
 * test can compare which commands ran and in what order. Tests that hook local objects into
 * globals unhook them at the end or straight after use.
 */
#include "ui/UISystem.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "content/Database.h"
#include "content/FileSystemTestSupport.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UITestSupport.h"
#include "support/NetTestSupport.h"
#include "server/ServerHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
using uitest::UIEnvironment;

// The phase is the number of whole periods elapsed, and an even number is lit. 0.7 / 0.5 gives 1,
// so dark; 1.0 / 0.5 gives 2, so lit; 3.9 / 2.0 gives 1, so dark. A period of zero or less is dark
// instead of being divided by.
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

TEST(UISystemTest, TheEnumTablesAreFilledAndLookedUpWithoutCase)
{
    UISystem ui;
    // NameOf goes by position, so a name inserted or moved in the middle shifts those after it.
    // The count and the last names together catch that.
    EXPECT_EQ(ui.conditionNames.Count(), 277); // the menu files' 275, then the game's own two
    EXPECT_EQ(ui.conditionNames.NameOf(275), "HasGalaxy");
    EXPECT_EQ(ui.conditionNames.NameOf(276), "IsHostingGame");
    EXPECT_EQ(ui.textSourceNames.Count(), 238);
    EXPECT_EQ(ui.textSourceNames.NameOf(237), "ZombieThreatRate");
    EXPECT_EQ(ui.entityNames.NameOf(11), "SelectedCovenant");
    EXPECT_EQ(UIModeFromName("increaseskill"), UIMode::IncreaseSkill);
    EXPECT_EQ(UIModeFromName("Sideways"), UIMode::Normal);
    EXPECT_EQ(UIConditionFromName(""), 0); // the unnamed value is never chosen by an empty token
    EXPECT_EQ(UIConditionFromName("userVarNotSet"), UICondition::UserVarNotSet);
}

TEST(UISystemTest, SettingsComeFromTheEntryAndDefaultToZero)
{
    UIEnvironment env;
    Database database;
    g_database = &database;
    // WayPointColor is given three times: a repeated key builds a list in file order, which
    // GetWayPointColor indexes from 0. HelpTopicButtonOffset and GameMenu are not given, so they
    // must come out as 0 and empty.
    database.LoadText(
        0, "system.gdb", 0, -1,
        "UISystem\n{\n HelpTopicButtonSize 24\n SideStackStart \"600 400\"\n"
        " WayPointColor Red\n WayPointColor Green\n WayPointColor Blue\n WorldMapKeyFontName small\n}\n");
    env.ui.ReadSettings();
    g_database = nullptr;
    EXPECT_EQ(env.ui.HelpTopicButtonSize, 24.0f);
    EXPECT_EQ(env.ui.HelpTopicButtonOffset, 0.0f);
    EXPECT_EQ(env.ui.SideStackStart.x, 600.0f);
    EXPECT_EQ(env.ui.SideStackStart.y, 400.0f);
    EXPECT_TRUE(env.ui.GameMenu.empty());
    EXPECT_EQ(env.ui.WorldMapKeyFontName, "Fonts/small.fnt");
    EXPECT_EQ(env.ui.GetWayPointColor(0), int(ColorType::Red));
    EXPECT_EQ(env.ui.GetWayPointColor(2), int(ColorType::Blue));
    // Three colours make 0 to 2 the valid range; an index on either side gives 0 instead of
    // reading outside the list.
    EXPECT_EQ(env.ui.GetWayPointColor(3), 0);
    EXPECT_EQ(env.ui.GetWayPointColor(-1), 0);
}

TEST(UISystemTest, HelpTopicsAndTheirSuccessorsComeFromTheirEntry)
{
    UIEnvironment env;
    size_t mark = env.Mark();
    env.ui.LoadHelpTopics();
    EXPECT_EQ(env.CountLines(mark, "HelpTopics database entry not found!"), 1);
    Database database;
    g_database = &database;
    // The key for a successor is NextHelpTopic with the topic's name joined on, here
    // NextHelpTopicA. B has no such key, so its slot holds an empty string, which keeps
    // nextHelpTopics as long as helpTopics.
    database.LoadText(0, "system.gdb", 0, -1,
                      "HelpTopics\n{\n StartHelpTopic A\n HelpTopic A\n HelpTopic B\n NextHelpTopicA B\n"
                      " QuickTip one\n QuickTip two\n}\n");
    env.ui.LoadHelpTopics();
    g_database = nullptr;
    EXPECT_EQ(env.ui.startHelpTopic, "A");
    EXPECT_EQ(env.ui.helpTopics, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(env.ui.nextHelpTopics, (std::vector<std::string>{"B", ""}));
    EXPECT_EQ(env.ui.quickTips, (std::vector<std::string>{"one", "two"}));
}

TEST(UISystemTest, UserVarsKeepAValueGivenBeforeAndExistBeforeMenusLoad)
{
    ConsoleEnvironment console;
    // The value is given before Init runs. Init makes its variables with defaults, but one that
    // exists keeps its value: 4 stays, while ui_eventTextAlpha, new here, gets 1.0.
    console.vars.FindOrCreate("ui_maxTextEventsShown", "10")->SetString("4");
    UISystem ui;
    g_uiSystem = &ui;
    ui.Init();
    EXPECT_EQ(console.vars.GetString("ui_maxTextEventsShown"), "4");
    EXPECT_EQ(console.vars.GetString("ui_eventTextAlpha"), "1.0");
    EXPECT_TRUE(ui.IsDrawUI());
    EXPECT_EQ(ui.GetMouseWheelAction(), 0);
    EXPECT_TRUE(ui.IsInitialised());
    // A widget bound to "drawUI" finds the var made with its default, not an empty one of its own.
    UIWidget widget;
    widget.BindUserVar("drawUI", "");
    EXPECT_EQ(widget.GetUserVarText(), "1");
    g_uiSystem = nullptr;
}

TEST(UISystemTest, TheStackPushesTwiceAndPopsTheUpperEntry)
{
    UIEnvironment env;
    for (const char* name : {"A", "B", "C"})
        env.Load(name, std::string("name ") + name + "\naddShowCommand \"record show" + name +
                           "\"\naddHideCommand \"record hide" + name + "\"\n");
    // Two pushes make two entries but show the menu once, so the show command runs once. One pop
    // by name then takes away one entry and hides the menu, even though the other entry is still
    // on the stack.
    env.ui.PushMenu("A");
    env.ui.PushMenu("A");
    EXPECT_EQ(env.ui.menuStack.size(), 2u);
    EXPECT_EQ(env.ran, std::vector<std::string>{"showA"});
    env.ui.PopMenuByName("A");
    EXPECT_EQ(env.ui.menuStack.size(), 1u);
    EXPECT_FALSE(env.ui.IsMenuVisible("A"));
    EXPECT_EQ(env.ran.back(), "hideA");
    env.ui.PopTopMenu();
    env.ui.PopTopMenu(); // on an empty stack: nothing

    env.ui.PushMenu("A");
    env.ui.PushMenu("B");
    env.ui.PushMenu("C");
    // Taking B out of the middle leaves the order of the others alone: A at the bottom, C on top.
    env.ui.PopMenuByName("B");
    ASSERT_EQ(env.ui.menuStack.size(), 2u);
    EXPECT_EQ(env.ui.menuStack.back()->name, "C");
    EXPECT_EQ(env.ui.menuStack.front()->name, "A");

    // pushPopMenu leaves a menu shown by showMenu alone, and pushes one that is not visible.
    env.ui.PopTopMenu();
    env.ui.PopTopMenu();
    // B is now visible without being on the stack. pushPopMenu has nothing to pop and does not
    // push a menu that is already visible, so B ends up unchanged.
    env.ui.ShowMenu("B", true);
    env.console.commands.Execute("pushPopMenu B", CommandSource::Interface);
    EXPECT_TRUE(env.ui.IsMenuVisible("B"));
    EXPECT_TRUE(env.ui.menuStack.empty() || env.ui.menuStack.back()->name != "B");
    env.console.commands.Execute("pushPopMenu C", CommandSource::Interface);
    EXPECT_TRUE(env.ui.FindMenu("C")->onStack);
    // The stack commands are the interface's own: typed at the console they do nothing.
    env.console.commands.Execute("popMenu", CommandSource::Console);
    EXPECT_TRUE(env.ui.FindMenu("C")->onStack);
    env.console.commands.Execute("popMenu", CommandSource::Interface);
    EXPECT_FALSE(env.ui.FindMenu("C")->onStack);

    size_t mark = env.Mark();
    env.console.commands.Execute("printVisibleMenus", CommandSource::Console);
    EXPECT_EQ(env.CountLines(mark, "B"), 1);
    EXPECT_EQ(env.CountLines(mark, "C"), 0);
}

TEST(UISystemTest, RemovingAMenuDropsEveryReferenceToIt)
{
    UIEnvironment env;
    // The menus are loaded from the innermost out, so that each addSubMenu names one already
    // loaded. The chain is Keeper, Doomed, Child, and the middle one is removed.
    UIMenu* child = env.Load("c", "name Child\nWidget { internalName W }\n");
    UIMenu* menu =
        env.Load("m", "name Doomed\naddSubMenu Child\nWidget { internalName Held canClick 1 size 5 5 }\n");
    UIMenu* keeper = env.Load("k", "name Keeper\naddSubMenu Doomed\n");
    ASSERT_TRUE(child && menu && keeper);
    UIWidget* held = menu->FindWidget("Held");
    env.ui.PushMenu("Doomed");
    // All five pointers are aimed at one widget of the doomed menu, because RemoveMenu has to
    // clear each of them; one left over would point into freed memory.
    env.ui.heldWidget = held;
    env.ui.widgetUnderMouse = held;
    env.ui.focusedWidget = held;
    env.ui.pressedWidget = held;
    env.ui.captureWidget = held;
    env.ui.RemoveMenu(menu);
    EXPECT_EQ(env.ui.FindMenu("Doomed"), nullptr);
    EXPECT_TRUE(env.ui.menuStack.empty());
    EXPECT_TRUE(keeper->subMenus.empty());
    // The keeper loses its one sub menu, so its selection goes to -1. The child outlives its
    // parent and has its parent pointer cleared.
    EXPECT_EQ(keeper->selectedSubMenu, -1);
    EXPECT_EQ(child->parent, nullptr);
    for (UIWidget* pointer : {env.ui.heldWidget, env.ui.widgetUnderMouse, env.ui.focusedWidget,
                              env.ui.pressedWidget, env.ui.captureWidget})
        EXPECT_EQ(pointer, nullptr);
    env.ui.Update(0.1f); // nothing left points at the freed menu
    env.ui.OnMouseButton(0, true, 1, 1);
}

TEST(UISystemTest, WidgetsAreFoundByMenuAndInternalName)
{
    UIEnvironment env;
    env.Load("a", "name Main\nWidget { }\nWidget { internalName Start }\n");
    size_t mark = env.Mark();
    EXPECT_EQ(env.ui.FindWidget("Main::Start")->internalName, "Start");
    EXPECT_NE(env.ui.FindWidget("Main"), nullptr); // the widget without an internal name
    // Internal names are matched with case, unlike the type names CreateWidget takes below.
    EXPECT_EQ(env.ui.FindWidget("Main::start"), nullptr);
    EXPECT_EQ(env.ui.FindWidget("Other::Start"), nullptr);
    EXPECT_EQ(env.CountLines(mark, "Could not find widget start"), 1);
    EXPECT_EQ(env.CountLines(mark, "Could not find menu Other"), 1);
    // The caller owns what CreateWidget returns, hence the unique_ptr; an unknown type name gives
    // null.
    std::unique_ptr<UIWidget> decrease(UISystem::CreateWidget("skillslotdecrease"));
    EXPECT_TRUE(decrease->canClick);
    EXPECT_EQ(UISystem::CreateWidget("Gadget"), nullptr);
}

TEST(UISystemTest, AMergedFileAddsItsWidgetsToTheNamedMenu)
{
    UIEnvironment env;
    UIMenu* target = env.Load("a", "name Target\nWidget { internalName Own }\n");
    ASSERT_NE(target, nullptr);
    // A merged file makes no menu of its own: its widgets go into the target, so the count stays
    // at 1 and the target pointer stays valid. File c names a menu that does not exist and adds
    // nothing.
    env.Load("b", "name Addition\nmergeWith Target\nWidget { internalName Added }\n");
    env.Load("c", "name Lost\nmergeWith Nowhere\nWidget { }\n");
    EXPECT_EQ(env.ui.menus.size(), 1u);
    EXPECT_NE(target->FindWidget("Added"), nullptr);
    EXPECT_EQ(target->name, "Addition"); // the file's "name" key renames the target
}

class UISystemFiles : public filestest::GameFolders
{
};

TEST_F(UISystemFiles, FilesLoadInDescendingOrderAndAReloadKeepsTheStack)
{
    // The names mix case to pin the order: descending without regard to case gives c, B, a, while
    // a plain byte comparison would give c, a, B. The .txt entry shows that files of other types
    // are passed over.
    filestest::WriteZip(assets + "/assets001.zip", {{"UI/a.mnu", "name a\naddShowCommand \"record a\"\n"},
                                                    {"UI/B.mnu", "name B\nallowedToReload 0\n"},
                                                    {"UI/c.mnu", "name c\naddShowCommand \"record c\"\n"},
                                                    {"UI/notes.txt", "name notes\n"}});
    Install();
    // Install sets the file system before the environment exists, so the pointer is kept and put
    // back once the environment has been made.
    FileSystem* files = g_fileSystem;
    UIEnvironment env;
    g_fileSystem = files;
    env.ui.LoadMenus(false);
    std::string order;
    for (const UIMenu* menu : env.ui.menus)
        order += menu->name;
    EXPECT_EQ(order, "cBa");
    EXPECT_EQ(env.ui.FindMenu("a")->fileName, "UI/a.mnu");

    // B has allowedToReload 0 and must come through the reload as the same object, while a is
    // replaced by a new one. oldA is compared as an address and not read, since that menu is gone
    // by then.
    UIMenu* keptB = env.ui.FindMenu("B");
    UIMenu* oldA = env.ui.FindMenu("a");
    env.ui.PushMenu("a");
    env.ui.PushMenu("c");
    env.ran.clear();
    env.console.commands.Execute("reloadMenus", CommandSource::Console);
    ASSERT_EQ(env.ui.menuStack.size(), 2u);
    EXPECT_EQ(env.ui.menuStack.front()->name, "a");
    EXPECT_EQ(env.ui.menuStack.back()->name, "c");
    EXPECT_NE(env.ui.FindMenu("a"), oldA);
    EXPECT_EQ(env.ui.FindMenu("B"), keptB);
    EXPECT_EQ(env.ran, (std::vector<std::string>{"a", "c"})); // each shown once more, bottom up
    EXPECT_TRUE(env.ui.IsMenuVisible("a") && env.ui.IsMenuVisible("c"));
    g_fileSystem = nullptr;
}
} // namespace

namespace
{
// The names of a visible-menu list, in order.
std::vector<std::string> Names(const std::vector<UIMenu*>& list)
{
    std::vector<std::string> out;
    for (const UIMenu* menu : list)
        out.push_back(menu->name);
    return out;
}

// A graphics system of a given screen size that draws nothing.
class SizedScreen : public GraphicsSystem
{
public:
    SizedScreen(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
};
} // namespace

// The passes are the always-on-top menus, the stack from its top down, the other shown menus in
// load order, and the always-on-bottom ones. Hidden is shown but comes after Full, so it is left
// out; Cover is not visible and stays out until it is pushed. Handler is not visible either and
// appears for input alone, through alwaysHandleInput.
TEST(UISystemTest, TheVisibleListsFollowTheFlagsInFourPasses)
{
    UIEnvironment env;
    struct MenuFlags
    {
        const char* name;
        const char* keys;
    };
    // In load order: the list of all menus keeps it.
    const MenuFlags menus[] = {
        {"Top", "alwaysOnTop 1\nvisible 1"}, {"Handler", "alwaysHandleInput 1"},
        {"Shown", "visible 1"},               {"Full", "fullScreen 1\nvisible 1"},
        {"Hidden", "visible 1"},              {"Bottom", "alwaysOnBottom 1\nvisible 1"},
        {"Pushed", ""},                       {"Cover", "fullScreen 1"},
    };
    for (const MenuFlags& m : menus)
        ASSERT_NE(env.Load(m.name, std::string("name ") + m.name + "\n" + m.keys + "\n"), nullptr);
    env.ui.PushMenu("Pushed");
    env.ui.PushMenu("Pushed");
    std::vector<UIMenu*> list;
    struct Case
    {
        bool forInput;
        std::vector<std::string> expected;
    };
    // A shown full-screen menu stops the other shown menus after it; the bottom ones still count.
    const Case open[] = {
        {true, {"Top", "Pushed", "Pushed", "Handler", "Shown", "Full", "Bottom"}},
        {false, {"Top", "Pushed", "Pushed", "Shown", "Full", "Bottom"}},
    };
    for (const Case& c : open)
    {
        env.ui.RefreshVisibleMenus(c.forInput, list);
        EXPECT_EQ(Names(list), c.expected) << "input " << c.forInput;
    }
    // A full-screen menu on the stack ends the list: only the always-on-top menus stay before it.
    env.ui.PushMenu("Cover");
    // The stack is read from the top, so Cover ends the walk before either Pushed entry is
    // reached, and the shown and bottom passes are cut off as well.
    for (bool forInput : {true, false})
    {
        env.ui.RefreshVisibleMenus(forInput, list);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Top", "Cover"})) << "input " << forInput;
    }
    EXPECT_TRUE(env.ui.IsFullScreenMenuVisible());
    // The upper entry of the twice-pushed menu goes; the lower one stays listed, the menu hidden.
    env.ui.PopTopMenu();
    // The stack pass does not look at the visible flag, which is why Pushed is still listed once
    // while IsMenuVisible says no.
    env.ui.PopMenuByName("Pushed");
    env.ui.RefreshVisibleMenus(false, list);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Top", "Pushed", "Shown", "Full", "Bottom"}));
    EXPECT_FALSE(env.ui.IsMenuVisible("Pushed"));
}

TEST(UISystemTest, AHeldButtonRepeatsAfterTheFirstTimeThenEveryOtherTime)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("r", "name R\nvisible 1\nWidget { internalName Arrow canClick 1 size 10 10 "
                                 "addCommand \"record click\" }\n");
    ASSERT_NE(menu, nullptr);
    // The limits are strict and the remainder carries over. At 0.0625 a frame, frame 8 reaches
    // exactly 0.5 and does not fire; frame 9, at 0.5625, does. The next limits are 0.6, 0.7, 0.8
    // and 0.9, passed at frames 10 (0.625), 12 (0.75), 13 (0.8125) and 15 (0.9375). Restarting the
    // clock at each click would give 9, 11, 13, 15 instead.
    env.ui.MouseFirstRepeatTime = 0.5f;
    env.ui.MouseOtherRepeatTime = 0.1f;
    // Pressing the widget directly, without a mouse event, keeps the press itself out of the
    // record, so just the repeats are counted.
    env.ui.SetPressedWidget(menu->FindWidget("Arrow"), 0);
    std::vector<int> firing;
    for (int frame = 1; frame <= 15; ++frame)
    {
        size_t before = env.ran.size();
        env.ui.FrameUpdate(0.0625f);
        if (env.ran.size() > before)
            firing.push_back(frame);
    }
    EXPECT_EQ(firing, (std::vector<int>{9, 10, 12, 13, 15}));
}

TEST(UISystemTest, DoubleClicksAndWidescreenCentringHaveStrictLimits)
{
    UIEnvironment env;
    GameTime first;
    // 3:59.8 plus 0.49 seconds crosses into the next minute, so the check has to compare whole
    // times and not the seconds fields. Exactly 0.5 is already too late.
    first.minutes = 3;
    first.seconds = 59.8f;
    EXPECT_TRUE(env.ui.IsDoubleClick(first, GameTime::AddSeconds(first, 0.49f)));
    EXPECT_FALSE(env.ui.IsDoubleClick(first, GameTime::AddSeconds(first, 0.5f)));
    EXPECT_FALSE(env.ui.IsDoubleClick(first, GameTime::AddSeconds(first, 61.0f)));

    env.console.vars.FindOrCreate("ui_centerWidescreenUI", "0")->SetString("1");
    env.ui.CreateUserVars();
    struct Case
    {
        int width, height;
        bool centred;
    };
    // The ratios are 1.25, about 1.78 and about 1.33. The last, plain 4:3, does not count as
    // widescreen.
    for (const Case& c : {Case{1280, 1024, false}, Case{1280, 720, true}, Case{640, 480, false}})
    {
        SizedScreen screen(c.width, c.height);
        g_graphicsSystem = &screen;
        EXPECT_EQ(env.ui.IsWidescreenCentered(), c.centred) << c.width << "x" << c.height;
        g_graphicsSystem = nullptr;
    }
}

TEST(UISystemTest, ACommandThatChangesTheMenusDuringAWalkEndsItCleanly)
{
    UIEnvironment env;
    // The first menu's widget clicks itself each frame; its command removes the menu after it and
    // pushes a new one. The frame's walk must skip the removed menu (ASan finds a walk over freed menus).
    env.console.commands.AddCommand(
        [&env](const CommandArguments&)
        {
            // RemoveMenu frees the menu that the walk would visit next. Both steps look before
            // they act, so the command can run again on a later frame without removing or pushing
            // a second time.
            if (UIMenu* doomed = env.ui.FindMenu("Later"))
                env.ui.RemoveMenu(doomed);
            if (!env.ui.IsMenuVisible("Popup"))
                env.ui.PushMenu("Popup");
        },
        "", "reshuffle", "", "Removes and pushes menus");
    env.console.vars.FindOrCreate("go", "1");
    ASSERT_NE(env.Load("a", "name First\nvisible 1\nWidget { canClick 1 size 10 10 addCommand reshuffle "
                            "AutoClick go 0 }\n"),
              nullptr);
    ASSERT_NE(env.Load("b", "name Later\nvisible 1\nWidget { canClick 1 size 10 10 }\n"), nullptr);
    ASSERT_NE(env.Load("c", "name Popup\naddShowCommand \"record popup\"\nWidget { canClick 1 size 10 10 "
                            "addCommand \"record clicked\" }\n"),
              nullptr);
    env.ui.Update(0.016f);
    EXPECT_EQ(env.ui.FindMenu("Later"), nullptr);
    EXPECT_TRUE(env.ui.IsMenuVisible("Popup"));
    EXPECT_EQ(env.ran, std::vector<std::string>{"popup"});
    // The pushed menu stands first for input now.
    EXPECT_TRUE(env.ui.OnMouseButton(0, true, 5, 5));
    // First and Popup both cover 0 to 10 on each axis; the click at (5, 5) goes to Popup, the
    // stacked one.
    EXPECT_EQ(env.ran.back(), "clicked");
    EXPECT_FALSE(env.ui.OnMouseButton(0, true, 100, 100));
}

TEST(UISystemTest, GameMenusShowInOrderAndToggleLeavesStackedMenus)
{
    UIEnvironment env;
    for (const char* name : {"Hud", "Bar", "Stacked"})
        env.Load(name, std::string("name ") + name + "\naddShowCommand \"record show" + name + "\"\n");
    // The show order follows this list, not the load order, and a name with no menu behind it is
    // passed over.
    env.ui.GameMenu = {"Bar", "Missing", "Hud"};
    env.ui.ShowGameMenus();
    EXPECT_EQ(env.ran, (std::vector<std::string>{"showBar", "showHud"}));
    env.ui.ShowGameMenus(); // already shown: nothing runs again
    EXPECT_EQ(env.ran.size(), 2u);
    env.ui.PushMenu("Stacked");
    // A stacked menu belongs to the stack, so toggleMenu leaves it as it is; hiding it here would
    // leave a hidden menu on the stack.
    env.console.commands.Execute("toggleMenu Stacked", CommandSource::Interface);
    EXPECT_TRUE(env.ui.FindMenu("Stacked")->onStack);
    EXPECT_TRUE(env.ui.IsMenuVisible("Stacked"));
    env.console.commands.Execute("toggleMenu Hud", CommandSource::Interface);
    EXPECT_FALSE(env.ui.IsMenuVisible("Hud"));
    env.console.commands.Execute("toggleMenu Hud", CommandSource::Interface);
    EXPECT_TRUE(env.ui.IsMenuVisible("Hud"));
}

TEST(UISystemTest, TheMainMenusNewGameStartsItselfOnceAndAFailedStartLeavesTheMenu)
{
    UIEnvironment env;
    // The real menu file is read from the source tree. A file that cannot be opened gives an empty
    // string and no error, which the check below turns into a failure.
    std::ifstream in(LIFESTONE_SOURCE_DIR "/Assets/UI/Main.mnu", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    // A start that fails does nothing to the menus.
    int starts = 0;
    env.console.commands.AddCommand([&starts](const CommandArguments&) { ++starts; }, "sii", "start",
                                    "startWhat loadedCharacter multiplayer", "Starts a game");
    env.console.vars.FindOrCreate("autoStartGame", "0")->SetString("1");
    ASSERT_NE(env.Load("Main", text), nullptr);
    env.ui.ShowMenu("Main", true);
    env.ui.Update(0.25f);
    EXPECT_EQ(starts, 0) << "half a second after the menu shows";
    // Forty more updates cover four seconds, far past the delay, so a start that repeated itself
    // would show up as a count above 1. autoStartGame is off afterwards, which keeps it to one.
    for (int frame = 0; frame < 40; ++frame)
        env.ui.Update(0.1f);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(env.console.vars.GetBool("autoStartGame"));
    EXPECT_TRUE(env.ui.IsMenuVisible("Main"));
}

// The starter multiplayer menus: both read without a complaint, every text key they show is
// translated, and the internet menu, which hides the title screen, joins the first listed server by
// itself as the title screen does (the master-server check relies on it).
TEST(UISystemTest, TheMultiplayerMenusReadTranslateAndJoinTheFirstListedServer)
{
    UIEnvironment env;
    auto read = [](const std::string& path) {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/") + path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string translations = read("Assets/Loc/English/interface.trn");
    ASSERT_FALSE(translations.empty());
    std::vector<std::string> joins;
    env.console.commands.AddCommand([&joins](const CommandArguments& a) { joins.push_back(a.empty() ? "" : a[0]); },
                                    "sii", "start", "startWhat loadedCharacter multiplayer", "Starts a game");
    env.console.commands.AddCommand([&env](const CommandArguments&) { env.ran.push_back("address from list"); }, "",
                                    "setServerAddressFromList", "", "Sets the server address");
    for (const char* name : {"Multiplayer", "MultInternet"})
    {
        const std::string text = read(std::string("Assets/UI/") + name + ".mnu");
        ASSERT_FALSE(text.empty()) << name;
        const size_t mark = env.Mark();
        ASSERT_NE(env.Load(name, text), nullptr) << name;
        EXPECT_EQ(env.CountLines(mark, "rror"), 0) << name;
        // Looks for texts of the form quote, $$, key, $$. With the opening quote at 10, a
        // four-letter key starts at 13 and its closing $$ is at 17, so the length is 17 - 10 - 3 =
        // 4. The search then goes on after the opening marks.
        for (size_t at = text.find("\"$$"); at != std::string::npos; at = text.find("\"$$", at + 3))
        {
            const std::string key = text.substr(at + 3, text.find("$$", at + 3) - at - 3);
            // A translation line is the key, a space and a quoted text. The leading line break and
            // the trailing space and quote stop a key from matching part of a longer one.
            EXPECT_NE(translations.find("\n" + key + " \""), std::string::npos) << name << ": " << key;
        }
    }
    env.console.vars.FindOrCreate("autoJoinListedServer", "0")->SetString("1");
    env.ui.ShowMenu("MultInternet", true);
    // Two seconds of updates. The variable is off after the join, so one start is expected and not
    // one a frame.
    for (int frame = 0; frame < 20; ++frame)
        env.ui.Update(0.1f);
    EXPECT_EQ(joins, std::vector<std::string>{"client"});
    EXPECT_EQ(env.ran, std::vector<std::string>{"address from list"});
    EXPECT_EQ(env.console.vars.GetString("ServerSelectedIndex"), "0");
    EXPECT_FALSE(env.console.vars.GetBool("autoJoinListedServer"));
}

namespace
{
// The starter front end's menus, read as the game reads them, with the client's commands, lists and
// checks stood in for: the lines they run are recorded.
struct FrontEndMenus
{
    // Commands, lists and checks are registered before the menus load. The lambdas hold this, so
    // the object has to stay where it was built; the names are string literals and outlive the
    // call.
    FrontEndMenus()
    {
        for (const char* name :
             {"start", "parseCharacter", "deleteCharacter", "ChooseWorldDifficultyLevelDefault",
              "selectBestAdventure", "updateNewCharacterClass", "randomCovenantName", "quit", "resumeGame"})
            env.console.commands.AddCommand(
                [this, name](const CommandArguments&) { env.ran.push_back(name); }, "SSS", name, "", "");
        env.console.commands.AddEntryListProvider(
            "getAvailableCharacters",
            [](std::vector<ListProviderEntry>& l) {
                // The row shows the long text, but the value that a click puts into PlayerName is
                // the plain name in the fourth field.
                l.push_back(ListProviderEntry{"Ann (Clan)\n  $$level$$ 4 Warrior", "", "", "Ann", true});
            });
        env.console.commands.AddEntryListProvider(
            "getWorldNames",
            [](std::vector<ListProviderEntry>& l) {
                l.push_back(ListProviderEntry{"New World", "", "", "World", true});
            });
        for (const char* check : {"verifyWorldName", "verifyCharName", "verifyClass"})
            env.console.commands.AddCheck(check,
                                          [this, check]
                                          {
                                              env.ran.push_back(check);
                                              // Read at the time of the call, so a test can change
                                              // accepted between two clicks.
                                              return accepted;
                                          });
        for (const char* name : {"Main", "Characters", "NewCharacter", "NewWorld"})
        {
            std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/UI/") + name + ".mnu",
                             std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(env.Load(name, text), nullptr) << name;
        }
        env.console.vars.FindOrCreate("PlayerName", "");
        env.console.vars.FindOrCreate("resumeGameChar", "");
    }
    // A press and a release at a point of the 640 x 480 screen.
    void Click(int x, int y)
    {
        env.ui.OnMouseButton(0, true, x, y);
        env.ui.OnMouseButton(0, false, x, y);
    }
    UIEnvironment env;
    bool accepted = true;
};

TEST(UISystemTest, TheFrontEndActsOnTheChosenCharacterAndStartsOnlyWhatItsChecksAccept)
{
    FrontEndMenus m;
    UISystem& ui = m.env.ui;
    // The title's Quit quits; its Continue shows only while there is a game to continue.
    ui.ShowMenu("Main", true);
    UIWidget* resume = ui.FindWidget("Main::Continue");
    ASSERT_NE(resume, nullptr);
    // Visibility is worked out on each call from resumeGameChar: empty hides the button, a name
    // shows it, with no reload in between.
    EXPECT_FALSE(resume->IsVisible(true));
    m.env.console.vars.SetString("resumeGameChar", "Ann");
    EXPECT_TRUE(resume->IsVisible(true));
    m.Click(545, 461);
    m.Click(115, 272);
    EXPECT_EQ(m.env.ran, (std::vector<std::string>{"quit", "resumeGame"}));

    // A row of the characters keeps its character's name, which Play parses on the way to the new world.
    m.env.ran.clear();
    ui.PushMenu("Characters");
    m.Click(250, 95);
    EXPECT_EQ(m.env.console.vars.GetString("PlayerName"), "Ann");
    m.Click(155, 415);
    EXPECT_EQ(m.env.ran, (std::vector<std::string>{"parseCharacter", "selectBestAdventure"}))
        << "the new world offers the best world to hand";
    EXPECT_TRUE(ui.IsMenuVisible("NewWorld"));
    EXPECT_FALSE(ui.IsMenuVisible("Characters"));

    // The new world starts only once its world is accepted; a refusal keeps the form up.
    for (const bool accepted : {false, true})
    {
        // The refused turn comes first, because it leaves the form open for the accepted turn to
        // click again. On a refusal nothing after the check runs, so the record holds the check
        // alone.
        m.env.ran.clear();
        m.accepted = accepted;
        m.Click(500, 452);
        const std::vector<std::string> started{"verifyWorldName", "ChooseWorldDifficultyLevelDefault",
                                               "start"};
        EXPECT_EQ(m.env.ran, accepted ? started : std::vector<std::string>{"verifyWorldName"});
        EXPECT_EQ(ui.IsMenuVisible("NewWorld"), !accepted);
    }

    // The new hero's New Game makes Next's checks before it starts.
    for (const bool accepted : {false, true})
    {
        ui.PushMenu("NewCharacter");
        // Cleared after the push, so commands run by the opening form do not count. On the
        // accepted turn the form is already on the stack from the refused one and is pushed a
        // second time; it must still end up hidden.
        m.env.ran.clear();
        m.accepted = accepted;
        m.Click(500, 452);
        const std::vector<std::string> checked{"verifyCharName", "verifyClass", "start"};
        // The checks run in order and the first refusal stops the line, so verifyClass is not
        // asked once verifyCharName has said no.
        EXPECT_EQ(m.env.ran, accepted ? checked : std::vector<std::string>{"verifyCharName"});
        EXPECT_EQ(ui.IsMenuVisible("NewCharacter"), !accepted);
    }
}
} // namespace

// The host of a multiplayer game reaches the next world's form from its game menu, and Start ends the
// form with the line that starts the next world; a joiner's game menu has no Next world.
TEST(UISystemTest, TheHostsGameMenuLeadsToTheNextWorldWhoseStartSendsIt)
{
    UIEnvironment env;
    // Registered before the menu files load, so that their command names are known; an Unknown
    // line in the log would fail the test below.
    for (const char* name : {"updateParsedCharacter", "updateStory", "ChoosePersistentWorldDefault", "stopStoryVoice",
                             "ChooseWorldDifficultyLevelDefault", "startNewWorld", "playStoryVoice"})
        env.console.commands.AddCommand([&env, name](const CommandArguments&) { env.ran.push_back(name); }, "SSS",
                                        name, "", "");
    env.console.commands.AddCheck("verifyWorldName",
                                  [&env]
                                  {
                                      env.ran.push_back("verifyWorldName");
                                      return true;
                                  });
    auto read = [](const std::string& name)
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/UI/") + name + ".mnu", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ifstream keys(LIFESTONE_SOURCE_DIR "/Assets/Loc/English/interface.trn", std::ios::binary);
    const std::string translations((std::istreambuf_iterator<char>(keys)), std::istreambuf_iterator<char>());
    for (const char* name : {"EscapeMenu", "SetupWorld"})
    {
        const std::string text = read(name);
        const size_t mark = env.Mark();
        ASSERT_NE(env.Load(name, text), nullptr) << name;
        EXPECT_EQ(env.CountLines(mark, "rror"), 0) << name;
        // Every parameter, condition and command is known (key names need the input system, absent here).
        for (const std::string& line : env.console.LinesSince(mark))
            EXPECT_TRUE(line.find("Unknown") == std::string::npos || line.find("hot key name") != std::string::npos)
                << name << ": " << line;
        for (size_t at = text.find("\"$$"); at != std::string::npos; at = text.find("\"$$", at + 3))
        {
            const std::string key = text.substr(at + 3, text.find("$$", at + 3) - at - 3);
            EXPECT_NE(translations.find("\n" + key + " \""), std::string::npos) << name << ": " << key;
        }
    }

    // The host: its process serves the multiplayer game its own player is in.
    WireNetworkSystem net;
    net.m_localOnly = false;
    ServerHost host;
    host.m_gameRunning = true;
    host.m_networked = true;
    Client client;
    client.m_socketNetworked = true;
    client.m_connection.m_state = kClientInGame;
    client.m_connection.m_server = NetworkSystem::AddressFromText("127.0.0.1", 26504);
    // The family is overwritten after parsing: being loopback marks the server as living in this
    // process, which helps to tell the host from a joiner.
    client.m_connection.m_server.family = kNetFamilyLoopback; // this process's own link
    GameClient mirrors;
    // The previous mirrors are kept and put back at the end; the other three globals go back to
    // null.
    GameClient* const keptMirrors = g_gameClient;
    g_networkSystem = &net;
    g_serverHost = &host;
    g_client = &client;
    g_gameClient = &mirrors;
    auto click = [&env](int x, int y)
    {
        env.ui.OnMouseButton(0, true, x, y);
        env.ui.OnMouseButton(0, false, x, y);
    };
    UISystem& ui = env.ui;
    ui.PushMenu("EscapeMenu");
    UIWidget* next = ui.FindWidget("EscapeMenu::NextWorld");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsVisible(true));
    // The button closes the game menu and opens the form, and the three commands have to run in
    // the order given below.
    click(320, 348);
    EXPECT_FALSE(ui.IsMenuVisible("EscapeMenu"));
    EXPECT_TRUE(ui.IsMenuVisible("SetupWorld"));
    EXPECT_EQ(env.ran, (std::vector<std::string>{"updateParsedCharacter", "updateStory", "ChoosePersistentWorldDefault"}));
    env.ran.clear();
    click(500, 452); // Start
    EXPECT_EQ(env.ran, (std::vector<std::string>{"verifyWorldName", "stopStoryVoice", "ChooseWorldDifficultyLevelDefault",
                                                 "startNewWorld"}));
    EXPECT_FALSE(ui.IsMenuVisible("SetupWorld"));

    // A joiner: the game it plays is served from another machine, and its own process serves none.
    host.m_gameRunning = false;
    host.m_networked = false;
    // The client stays in the game with a networked socket; what changes is that this process
    // serves nothing and the server is on another machine.
    client.m_connection.m_server = NetworkSystem::AddressFromText("10.0.0.5", 26504);
    ui.PushMenu("EscapeMenu");
    EXPECT_TRUE(ui.IsMenuVisible("EscapeMenu"));
    // The pointer found for the host is still good, because the menu was hidden and not removed.
    // Its visibility now follows the new state.
    EXPECT_FALSE(next->IsVisible(true));
    env.ran.clear();
    click(320, 348);
    EXPECT_TRUE(env.ran.empty());
    EXPECT_FALSE(ui.IsMenuVisible("SetupWorld"));

    client.m_connection.m_state = kClientIdle;
    g_gameClient = keptMirrors;
    g_client = nullptr;
    g_serverHost = nullptr;
    g_networkSystem = nullptr;
}
