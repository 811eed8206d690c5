#include "ui/UISystem.h"

#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/UserVarSystem.h"
#include "ui/UIMenu.h"
#include "ui/UITestSupport.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

namespace
{
using uitest::UIEnvironment;

// A widget that keeps the command lines handed to it.
class RecordingWidget : public UIWidget
{
public:
    // The line is kept and not run, so a test sees exactly what the widget would have been told.
    void ExecuteCommand(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// A window on the desktop that notes where the pointer is put.
class WindowAt : public InputSystem
{
public:
    WindowGeometry GetWindowGeometry() override
    {
        WindowGeometry window;
        // The client area does not start at the desktop corner, so a missing or doubled offset
        // shows up in the pointer positions.
        window.clientX = 10;
        window.clientY = 20;
        window.width = 1280;
        window.height = 960;
        window.fullscreen = fullscreen;
        return window;
    }
    bool Init(void*) override { return true; }
    char16_t KeyToChar(int) override { return 0; }
    void SetCursorPos(int x, int y) override { warps.push_back(std::to_string(x) + "," + std::to_string(y)); }
    bool fullscreen = false;
    std::vector<std::string> warps;
};

// One expected row for a command. In the types, each letter stands for an argument and a capital
// one may be left out, which is why popMenu can be run alone.
struct Registration
{
    const char* name;
    const char* types;
    const char* help;
    // Compared with trustedOnly: such commands run for the interface and are refused when typed at
    // the console.
    bool internal;
    unsigned flags = 0;
};

// clang-format off
const Registration kRegistrations[] = {
    {"showMenu", "s", "Shows a menu", true},
    {"hideMenu", "s", "Hides a menu", true},
    {"pushMenu", "s", "Pushes the menu on to the menu stack", true},
    {"popMenu", "S", "Pops off the top menu on to the menu stack", true},
    {"toggleMenu", "s", "toggles a menus visibility", true},
    {"pushPopMenu", "s", "toggles a menus visibility using push/pop", true},
    {"refreshWidget", "s", "Refreshes a widget", true},
    {"selectWidget", "sb", "Selects or widget (or deselects)", true},
    {"setCovenantDir", "", "Sets up the covenant directory", true},
    {"widgetCommand", "ssSSSSSS", "Sends a command to a widget", true, kCommandLocalOnly},
    {"sendCommandToMenu", "sSSSSSS", "Sends a command to a menu", true},
    {"reloadMenus", "", "Reloads all of the menus", false},
    {"setUIMode", "s", "Sets the UI mode", true},
    {"showHistory", "", "Shows the history of the highlighted item", true},
    {"toggleWorldHistory", "", "Shows/hides the history for the world", true},
    {"showCharHistory", "", "Shows the history of the current char", true},
    {"showRescueText", "", "Shows the rescue text from the current selected entity", true},
    {"sellHighlightedItem", "", "Sells the highlighted item", true},
    {"distributeHighlightedItem", "", "Distributes the highlighted item to town/covenant", true},
    {"clearSlot", "", "Clears the highlighted slot", true},
    {"setFocus", "s", "Sets the focus to the specified widget", true},
    {"moveWidgetY", "sdds", "Moves the widget to a different position based on the parameters", true},
    {"calculateUserVar", "ss", "Sets the user var based on the method", true},
    {"addHelpTopic", "s", "Adds a help topic so the player can read it", true},
    {"readHelpTopic", "", "Marks that the player has read the current help topic", true},
    {"hideHelpTopicButton", "", "Hides the help topic button for the current help topic", true},
    {"readAllHelpTopics", "", "Marks that the player has read all of the help topics", false},
    {"resetAllHelpTopics", "", "Marks that the player has not read any of the help topics", false},
    {"repositionHelpTopics", "", "Reposition all of the help topics", true},
    {"uiBusy", "", "Tells the ui that the system is busy", true},
    {"conditionalShowWidget", "ssdd", "Conditional shows or hides a widget", true},
    {"clickRandomWidget", "ssSSSSSSSSSSSSSSSSSS", "Clicks one of the specified widgets randomly", true},
    {"showHelp", "s", "Shows the specified help topic", true},
    {"toggleShowItems", "", "Toggles show items", true},
    {"printVisibleMenus", "", "Prints names of visible menus", false},
};
// clang-format on

class UISystemCommandsTest : public ::testing::Test
{
protected:
    UISystemCommandsTest()
    {
        // The test hands the menu to the UI and the widget to the menu, and deletes neither.
        menu = new UIMenu();
        menu->name = "M";
        widget = new RecordingWidget();
        // Commands look the widget up as M::w, so both names are set before it is added to the
        // menu.
        widget->name = widget->internalName = "w";
        menu->AddWidget(widget);
        widget->menu = menu;
        env.ui.AddMenu(menu);
    }
    // The source matters: most commands here are internal, and the same line from the console
    // would do nothing.
    void Run(const std::string& line) { env.console.commands.Execute(line, CommandSource::Interface); }
    UserVarSystem& Vars() { return env.console.vars; }

    // Declared first, so the UI and its console exist before the constructor body adds the menu.
    UIEnvironment env;
    UIMenu* menu = nullptr;
    RecordingWidget* widget = nullptr;
};

TEST_F(UISystemCommandsTest, EveryCommandIsRegisteredWithItsTypesHelpAndFlag)
{
    // The count guards the table itself, so a row dropped from it does not quietly shrink the
    // test.
    ASSERT_EQ(std::size(kRegistrations), 35u);
    for (const Registration& r : kRegistrations)
    {
        const ConsoleCommand* command = env.console.commands.Find(r.name);
        ASSERT_NE(command, nullptr) << r.name;
        EXPECT_EQ(command->argumentTypes, r.types) << r.name;
        EXPECT_EQ(command->help, r.help) << r.name;
        EXPECT_EQ(command->trustedOnly, r.internal) << r.name;
        EXPECT_EQ(command->flags, r.flags) << r.name;
    }
    std::vector<ListProviderEntry> entries;
    // The list is compared in order, text and value together. The values are 0 and 2, so they are
    // not simply the index.
    env.console.commands.GetList(entries, "getMouseWheelActions");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text + "=" + entries[0].value, "$$MouseWheelActionZoom$$=0");
    EXPECT_EQ(entries[1].text + "=" + entries[1].value, "$$MouseWheelActionScrollSkills$$=2");
}

TEST_F(UISystemCommandsTest, InternalCommandsRunForMenusOnlyAndNeverFromARemoteServer)
{
    env.console.commands.Execute("showMenu M", CommandSource::Console);
    EXPECT_FALSE(menu->shown) << "typed at the console";
    std::vector<std::string> queue;
    // Lines that come from a server are refused as well, both for a menu and for a widget.
    env.console.commands.RunServerLine("showMenu M", queue, true);
    env.console.commands.RunServerLine("widgetCommand M::w back", queue, true);
    EXPECT_FALSE(menu->shown);
    EXPECT_TRUE(widget->lines.empty());
    // The same line from the interface works, so the refusals above were due to the source and not
    // to the line.
    Run("showMenu M");
    EXPECT_TRUE(menu->shown);
}

TEST_F(UISystemCommandsTest, LevelDrivenPlacesAndVarsFollowTheParsedCharacter)
{
    Vars().FindOrCreate("ParsedCharacterLevel", "0");
    struct Case
    {
        int level;
        const char* method;
        float y;
    } moves[] = {{50, "ParsedCharacterLevel", 250.0f},
                 {150, "parsedcharacterlevel", -50.0f}, // not capped
                 {-20, "ParsedCharacterLevel", 400.0f},
                 {50, "SomethingElse", 400.0f}};
    for (const Case& c : moves)
    {
        // The height runs from 400 at level 0 to 100 at level 100. Level 50 gives 400 - 300 * 0.5
        // = 250 and level 150 goes on to 400 - 450 = -50. A negative level counts as 0, and an
        // unknown method gives the starting height. The method name matches in any case.
        Vars().SetInt("ParsedCharacterLevel", c.level);
        // Resetting y keeps a result of the previous case from passing for this one, and x must
        // come through untouched.
        widget->position = Vec2(7.0f, 0.0f);
        Run(std::string("moveWidgetY M::w 400 100 ") + c.method);
        EXPECT_FLOAT_EQ(widget->position.y, c.y) << c.level << " " << c.method;
        EXPECT_FLOAT_EQ(widget->position.x, 7.0f);
    }

    Vars().SetInt("ParsedCharacterLevel", 7);
    Vars().FindOrCreate("high", "8");
    Vars().FindOrCreate("low", "4");
    Vars().FindOrCreate("any", "40");
    Run("calculateUserVar high ParsedCharacterLevelNewMin");
    Run("calculateUserVar low ParsedCharacterLevelNewMin");
    Run("calculateUserVar any ParsedCharacterLevel");
    // Level 7 gives the value 6. The NewMin method only raises a variable, so 8 stays and 4
    // becomes 6, while the plain method overwrites 40 with 6.
    EXPECT_EQ(Vars().GetInt("high"), 8);
    EXPECT_EQ(Vars().GetInt("low"), 6);
    EXPECT_EQ(Vars().GetInt("any"), 6);
    // An unknown method leaves the variable as it was.
    Run("calculateUserVar any Unknown");
    EXPECT_EQ(Vars().GetInt("any"), 6);
}

TEST_F(UISystemCommandsTest, WidgetStateCommands)
{
    Vars().FindOrCreate("count", "0");
    // Both bounds belong to the range: with 1 and 3 the widget shows at 1, 2 and 3 and hides at 0
    // and 4.
    for (int value : {0, 1, 2, 3, 4})
    {
        Vars().SetInt("count", value);
        Run("conditionalShowWidget M::w count 1 3");
        EXPECT_EQ(widget->shown, value >= 1 && value <= 3) << value;
    }
    // Any number other than 0 selects, and a word that is not a number counts as 0, so yes
    // deselects.
    for (auto [text, selected] : {std::pair{"1", true}, {"0", false}, {"5", true}, {"yes", false}})
    {
        Run(std::string("selectWidget M::w ") + text);
        EXPECT_EQ(widget->selected, selected) << text;
    }
    Run("setFocus M::w");
    EXPECT_EQ(env.ui.focusedWidget, widget);
    Run("setFocus M::nothing");
    EXPECT_EQ(env.ui.focusedWidget, widget) << "an unknown name keeps the focus";
}

TEST_F(UISystemCommandsTest, CommandsAreHandedOnToWidgetsAndMenus)
{
    Run("widgetCommand M::w back");
    Run("widgetCommand M::w select 3 4");
    // The widget's own name is dropped from the line, the command word stays, and further
    // arguments are joined again with single spaces.
    EXPECT_EQ(widget->lines, (std::vector<std::string>{"widgetCommand back", "widgetCommand select 3 4"}));
    // Here the menu runs the rest of the line itself, so record puts hello into env.ran.
    Run("sendCommandToMenu M record hello");
    EXPECT_EQ(env.ran, std::vector<std::string>{"hello"});
    // No menu was pushed and no name is given, so this also covers popping an empty stack.
    Run("popMenu");
    EXPECT_TRUE(env.ui.menuStack.empty());
}

TEST_F(UISystemCommandsTest, TheCovenantFolderIsMadeOnlyFromAPlainName)
{
    Vars().FindOrCreate("CovenantName", "Knights");
    Run("setCovenantDir");
    EXPECT_EQ(Vars().GetString("CovenantDir"), "chars/Knights");
    // A refused name leaves CovenantDir at its last good value, so each round still reads the
    // folder of Knights.
    for (const char* bad : {"../up", "a/b", "a\\b", "", "x\ty"})
    {
        Vars().SetString("CovenantName", bad);
        Run("setCovenantDir");
        EXPECT_EQ(Vars().GetString("CovenantDir"), "chars/Knights") << bad;
    }
}

TEST_F(UISystemCommandsTest, HiddenHelpButtonsComeBackAsTheSameMenuAndOutliveAReload)
{
    // The two lists run side by side: the topic after Welcome is Menus, and the other two have
    // none.
    env.ui.helpTopics = {"Welcome", "Menus", "Money"};
    env.ui.nextHelpTopics = {"Menus", "", ""};
    env.ui.HelpTopicBasePosition = Vec2(320.0f, 400.0f);
    env.ui.HelpTopicButtonOffset = 40.0f;
    for (int index : {0, 1, 2})
        env.ui.ShowHelpTopicButton(index);
    // hideHelpTopicButton takes no argument; this variable tells it which topic is meant.
    Vars().FindOrCreate("HelpTopic", "Menus");
    Run("hideHelpTopicButton");
    UIMenu* menus = env.ui.helpButtonMenus[1];
    EXPECT_FALSE(menus->shown);
    Run("repositionHelpTopics");
    // The row of visible buttons starts half its width left of the base. Two buttons begin at 320
    // - 2 * 40 / 2 = 280, so topic 2, now second in the row, stands at 320.
    EXPECT_FLOAT_EQ(env.ui.helpButtonMenus[2]->position.x, 320.0f);
    const std::size_t count = env.ui.Menus().size();

    Run("reloadMenus");
    ASSERT_EQ(env.ui.helpButtonMenus.size(), 3u);
    env.ui.ShowHelpTopicButton(1);
    // The reload must keep the hidden button's menu, so showing the topic again finds the same
    // object and adds no second one.
    EXPECT_EQ(env.ui.helpButtonMenus[1], menus);
    EXPECT_TRUE(menus->shown);
    EXPECT_EQ(env.ui.Menus().size(), count) << "no second button for one topic";
    // With three buttons the row starts at 320 - 3 * 40 / 2 = 260, which puts the middle one at
    // 300.
    EXPECT_FLOAT_EQ(env.ui.helpButtonMenus[1]->position.x, 300.0f);

    // This command is not internal, so it also runs from the console.
    env.console.commands.Execute("readAllHelpTopics", CommandSource::Console);
    for (const UIMenu* button : env.ui.helpButtonMenus)
        EXPECT_FALSE(button->shown) << button->name;
}

TEST_F(UISystemCommandsTest, QuickTipsAndStories)
{
    // With no tips loaded both calls must return an empty text and not index into an empty list.
    EXPECT_EQ(env.ui.GetNextQuickTip(), "");
    EXPECT_EQ(env.ui.GetRandomQuickTip(), "");
    env.ui.quickTips = {"a", "b", "c"};
    std::string order;
    for (int i = 0; i < 4; ++i)
        order += env.ui.GetNextQuickTip();
    // The fourth call wraps around to the first tip.
    EXPECT_EQ(order, "abca");
    const std::string tip = env.ui.GetRandomQuickTip();
    EXPECT_TRUE(tip == "a" || tip == "b" || tip == "c") << tip;

    // ShowStory finds its menu by name, so the fixture's menu is renamed to serve as the story
    // menu.
    menu->name = "Story";
    env.ui.ShowStory("Text/Tale.txt", "Story");
    EXPECT_EQ(env.ui.storyTextFile, "Text/Tale.txt");
    EXPECT_TRUE(env.ui.IsMenuVisible("Story"));
    env.ui.ShowStory("", "Story");
    env.ui.ShowStory("../../etc/passwd", "");
    // Neither of the two calls before this replaces the stored file.
    EXPECT_EQ(env.ui.storyTextFile, "Text/Tale.txt");
    env.ui.ToggleStory("Text/World.txt");
    EXPECT_EQ(env.ui.storyTextFile, "Text/World.txt");
}
TEST_F(UISystemCommandsTest, ShowHelpOpensTheHelpMenuWithThePointerOnTheWidget)
{
    WindowAt input;
    // The global points to a local object, so it is set back to null before the test ends.
    g_inputSystem = &input;
    // showHelp opens the menu of this name and looks for the given widget in it.
    menu->name = "HelpSystem";
    widget->position = Vec2(100.0f, 200.0f);
    widget->size = Vec2(40.0f, 20.0f);
    Run("showHelp w");
    Run("showHelp nothing");
    input.fullscreen = true;
    Run("showHelp w");
    g_inputSystem = nullptr;
    // The widget's centre is (120, 210), which the window's scale doubles to (240, 420). In a
    // window the client corner (10, 20) is added, in fullscreen it is not. The unknown widget
    // moves no pointer, so there are two entries and not three.
    EXPECT_EQ(input.warps, (std::vector<std::string>{"250,440", "240,420"}));
    EXPECT_TRUE(env.ui.IsMenuVisible("HelpSystem"));
}
} // namespace
