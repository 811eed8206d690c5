/*
 * Clicks buttons, list buttons and check boxes in small menus parsed from text, then checks which
 * commands ran. Each `record x` command leaves `x` in `env.ran`, so that vector shows both what
 * ran and in which order; tests clear it between steps. Clicks sent through `env.ui` also exercise
 * finding the widget and capturing the mouse, while direct calls on a widget test its own answer
 * alone. The last test loads the starter menus from disk and looks for complaints in the console.
 */
#include "ui/widgets/UIButton.h"

#include "ui/UITestSupport.h"
#include "ui/widgets/UIList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
using uitest::UIEnvironment;

// Go covers x 100 to 220 and y 100 to 130, Off the same x and y 200 to 230. So (150, 110) hits Go,
// (150, 210) hits Off and (400, 400) hits neither. The order of Off's two flags matters: the
// disabled one comes first, to show that the later one does not undo it.
const char* const kButtons = R"(name Buttons
Button
{
	internalName Go
	position 100 100
	size 120 30
	text Go
	addCommand "record go"
}
Button
{
	internalName Off
	position 100 200
	size 120 30
	DisabledButton
	ImportantButton
	addCommand "record off"
}
)";

// `go` and `off` stay null when the name is not found or the widget is no UIButton, so tests
// assert them before use.
struct ButtonMenu
{
    ButtonMenu()
    {
        menu = env.Load("Buttons", kButtons);
        menu->SetVisible(true, true);
        go = dynamic_cast<UIButton*>(menu->FindWidget("Go"));
        off = dynamic_cast<UIButton*>(menu->FindWidget("Off"));
    }
    UIEnvironment env;
    UIMenu* menu = nullptr;
    UIButton* go = nullptr;
    UIButton* off = nullptr;
};

TEST(UIButtonTest, ActsOnAReleaseInsideAfterAPressOnIt)
{
    ButtonMenu m;
    ASSERT_NE(m.go, nullptr);
    EXPECT_TRUE(m.env.ui.OnMouseButton(0, true, 150, 110));
    EXPECT_TRUE(m.go->mouseCaptured);
    EXPECT_TRUE(m.env.ran.empty()); // nothing on the press
    // No mouse move is sent, so the hovered widget is set by hand. The look depends on it and on
    // the capture: both give pressed, hover alone highlighted, capture without hover normal.
    m.env.ui.widgetUnderMouse = m.go;
    EXPECT_EQ(m.go->CurrentLook(), UIButton::kPressed);
    m.env.ui.OnMouseButton(0, false, 151, 111);
    EXPECT_EQ(m.env.ran, std::vector<std::string>{"go"});
    EXPECT_FALSE(m.go->mouseCaptured);
    EXPECT_EQ(m.env.ui.captureWidget, nullptr);
    EXPECT_EQ(m.go->CurrentLook(), UIButton::kHighlighted);

    // Pressed, moved off and released outside: nothing runs, and off it the look is normal.
    m.env.ran.clear();
    m.env.ui.OnMouseButton(0, true, 150, 110);
    m.env.ui.widgetUnderMouse = nullptr;
    EXPECT_EQ(m.go->CurrentLook(), UIButton::kNormal);
    // The release hits no widget, yet Go must still get it, or its capture would stay set.
    m.env.ui.OnMouseButton(0, false, 400, 400);
    EXPECT_TRUE(m.env.ran.empty());
    EXPECT_FALSE(m.go->mouseCaptured);

    // Only the left button acts; a release without a press runs nothing.
    EXPECT_FALSE(m.go->OnMouseButton(1, true, 150, 110));
    EXPECT_FALSE(m.go->OnMouseButton(0, false, 150, 110));
    EXPECT_TRUE(m.env.ran.empty());

    // A button that hides while pressed lets the capture go.
    m.go->OnMouseButton(0, true, 150, 110);
    m.go->SetShown(false);
    // The point is inside Go's box, so only its being hidden keeps the command from running.
    EXPECT_FALSE(m.go->OnMouseButton(0, false, 150, 110));
    EXPECT_FALSE(m.go->mouseCaptured);
    EXPECT_TRUE(m.env.ran.empty());
}

TEST(UIButtonTest, ADisabledButtonCapturesButRunsNothing)
{
    ButtonMenu m;
    ASSERT_NE(m.off, nullptr);
    EXPECT_FALSE(m.off->canClick); // "ImportantButton" after it leaves it disabled
    EXPECT_FALSE(m.off->hoverSound.IsValid());
    // True means the press is taken, although the button is disabled.
    EXPECT_TRUE(m.off->OnMouseButton(0, true, 150, 210));
    EXPECT_TRUE(m.off->mouseCaptured);
    m.off->OnMouseButton(0, false, 150, 210);
    EXPECT_TRUE(m.env.ran.empty());
    EXPECT_EQ(m.off->textAlignment, 1); // labels are centred
}

TEST(UIButtonTest, AListButtonSendsTheSelectedLine)
{
    UIEnvironment env;
    env.console.commands.AddListProvider("testSaves",
                                         [](std::vector<std::string>& list) {
                                             list = {"one", "two"};
                                         });
    UIMenu* menu = env.Load("Picker", R"(name Picker
List
{
	internalName Saves
	position 0 0
	size 200 100
	itemHeight 20
	infoProc testSaves
}
ListButton
{
	internalName Load
	position 0 120
	size 100 20
	list Picker::Saves
	listCommand record
	addCommand "record done"
}
ListButton
{
	internalName Loose
	position 0 150
	size 100 20
	list Picker::Nothing
	addCommand "record loose"
}
)");
    ASSERT_NE(menu, nullptr);
    menu->SetVisible(true, true);
    auto* list = dynamic_cast<UIList*>(menu->FindWidget("Saves"));
    auto* load = dynamic_cast<UIListButton*>(menu->FindWidget("Load"));
    auto* loose = dynamic_cast<UIListButton*>(menu->FindWidget("Loose"));
    ASSERT_TRUE(list && load && loose);
    EXPECT_EQ(load->list, list);
    EXPECT_EQ(loose->list, nullptr);

    // No selection: only the commands, twice (the click's own run, then the list button's).
    load->ClickAtCentre(0, true);
    load->ClickAtCentre(0, false);
    EXPECT_EQ(env.ran, (std::vector<std::string>{"done", "done"}));
    env.ran.clear();
    // Lines count from 0, so this selects "two". `listCommand` and the line form `record two`,
    // which runs after the click's own "done" and before the list button's.
    list->Select(1);
    load->ClickAtCentre(0, true);
    load->ClickAtCentre(0, false);
    EXPECT_EQ(env.ran, (std::vector<std::string>{"done", "two", "done"}));
    env.ran.clear();
    // A direct call skips the click's own run of the commands, leaving just the list button's
    // part.
    loose->OnClicked(0, true, 0, 0); // no list bound: nothing
    EXPECT_TRUE(env.ran.empty());
}

TEST(UIButtonTest, ACheckBoxTogglesItsUserVarAndRunsTheListOfTheWay)
{
    UIEnvironment env;
    UIMenu* menu = env.Load("Checks", R"(name Checks
CheckBox
{
	internalName Box
	position 10 10
	size 100 30
	userVar test_box 0
	addSelectCommand "record on"
	addUnselectCommand "record off"
}
CheckBox
{
	internalName Twin
	position 10 50
	size 100 30
	userVar test_box 0
}
)");
    ASSERT_NE(menu, nullptr);
    menu->SetVisible(true, true);
    auto* box = dynamic_cast<UICheckBox*>(menu->FindWidget("Box"));
    auto* twin = dynamic_cast<UICheckBox*>(menu->FindWidget("Twin"));
    ASSERT_TRUE(box && twin);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(env.ui.OnMouseButton(0, true, 15, 15));
    env.ui.OnMouseButton(0, false, 15, 15);
    EXPECT_EQ(env.console.vars.GetString("test_box"), "1");
    EXPECT_TRUE(twin->IsChecked()); // the user var is the state
    // No release follows: the press alone turns "1" back to "0".
    env.ui.OnMouseButton(0, true, 15, 15);
    EXPECT_EQ(env.console.vars.GetString("test_box"), "0");
    EXPECT_EQ(env.ran, (std::vector<std::string>{"on", "off"}));
    box->OnClicked(0, false, 15, 15); // a release does nothing
    box->OnClicked(1, true, 15, 15);  // nor another button
    EXPECT_EQ(env.console.vars.GetString("test_box"), "0");
}
} // namespace

namespace
{
// Reads a whole file below Assets, bytes unchanged; one that can't be opened gives an empty
// string.
std::string ReadAsset(const std::string& path)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/") + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(UIButtonTest, TheStarterMenusReadEveryControlWithoutAnUnknownKey)
{
    UIEnvironment env;
    // Taken before both loads, so that the loop sees their messages and no earlier ones.
    size_t mark = env.Mark();
    UIMenu* main = env.Load("Main", ReadAsset("UI/Main.mnu"));
    UIMenu* options = env.Load("Options", ReadAsset("UI/Options.mnu"));
    ASSERT_TRUE(main && options);
    for (const std::string& line : env.console.LinesSince(mark))
    {
        // Key names need the translations, which are not read here.
        bool hotKeyName = line.find("hot key") != std::string::npos;
        EXPECT_TRUE(hotKeyName || line.find("Unknown") == std::string::npos) << line;
    }
    EXPECT_NE(dynamic_cast<UIButton*>(main->FindWidget("NewGame")), nullptr);
    EXPECT_NE(dynamic_cast<UIButton*>(options->FindWidget("Back")), nullptr);
    auto* apply = dynamic_cast<UIListButton*>(options->FindWidget("ApplyLanguage"));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->list, dynamic_cast<UIList*>(options->FindWidget("Languages")));
    // Needed beside the comparison above, which would also hold if both sides were null.
    EXPECT_NE(apply->list, nullptr);
    for (const char* name : {"ServerName", "ServerPort", "MusicVolume", "LowBandwidth", "MouseWheel", "More"})
        EXPECT_NE(options->FindWidget(name), nullptr) << name;
}
} // namespace
