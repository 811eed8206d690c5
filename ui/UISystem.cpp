/*
 * Loads the interface's menus from "mnu" files, builds widgets by type name and routes frames,
 * input and commands to them. The menus list owns the menus; the stack, the other menu lists and
 * the held, focused, pressed, capturing and hovered widgets are plain pointers into it, which
 * RemoveMenu clears before deleting. RefreshVisibleMenus orders menus front to back: input walks
 * that order forwards and drawing backwards. Menu code run during those walks may change the
 * lists, so they go over copies and ask HasMenu before touching a menu.
 */
#include "ui/UISystem.h"
#include "ui/WorldMap.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UIBagMenu.h"
#include "ui/relations/UIRelationsMenu.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UIMenu.h"
#include "ui/UIScrollBar.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIArrow.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIDropDown.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillPoints.h"
#include "ui/widgets/UISkillSlot.h"
#include "ui/widgets/UIStatusEffectIcons.h"
#include "ui/widgets/UIUseSlot.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UIStatBar.h"
#include "ui/widgets/UIStatValue.h"
#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/UIModelWidget.h"
#include "ui/widgets/UIText.h"
#include "ui/widgets/UITextureList.h"
#include "ui/widgets/UITextInput.h"
#include "ui/widgets/UIVirtualKeyInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

UISystem* g_uiSystem = nullptr;

namespace
{
constexpr float kDoubleClickSeconds = 0.5f;
// The 4:3 shape. IsWidescreenCentered compares strictly, so 640 by 480 does not count as wide,
// while 1280 by 720, about 1.78, does.
constexpr float kStandardAspect = 1.3333334f;
constexpr int kEscapeKey = 1;

// The widget type names of the factory, in the order tested. Kinds without a class of their own yet
// are made as plain widgets, so their own keys are logged as unknown.
const char* const kWidgetTypeNames[] = {
    "Widget",
    "UseSlot",
    "ItemSlot",
    "Help",
    "StatBar",
    "StatusEffectIcons",
    "StatWidget",
    "StatValue",
    "TextInput",
    "List",
    "ListButton",
    "SkillSlot",
    "SkillSlotRecruit",
    "SkillSlotIncrease",
    "SkillSlotDecrease",
    "DropDownMenu",
    "DropDownBox",
    "TextureList",
    "FilePicker",
    "ScrollBar",
    "Text",
    "CheckBox",
    "Slider",
    "VirtualKeyInput",
    "ModelWidget",
    "Button",
    "Outline",
    "Arrow",
};
// A new type name needs this count raised and a branch of its own in CreateWidget; without the
// branch the name passes the table test and gives a plain UIWidget.
static_assert(std::size(kWidgetTypeNames) == 28, "the widget factory's type names");

// Each list macro expands to one "+1" per entry, so the sum after the 0 is the list's length, and
// an entry added or dropped without changing the expected count stops the build.
#define LIFESTONE_UI_COUNT_SETTING(kind, key) +1
static_assert(0 LIFESTONE_UI_SETTINGS_BEFORE_REPEAT(LIFESTONE_UI_COUNT_SETTING)
                      LIFESTONE_UI_SETTINGS_BEFORE_INITIALISED(LIFESTONE_UI_COUNT_SETTING)
                          LIFESTONE_UI_SETTINGS_AFTER_INITIALISED(LIFESTONE_UI_COUNT_SETTING) ==
                  UISystem::kSettingCount,
              "the settings of the UISystem entry");
#define LIFESTONE_UI_COUNT_USER_VAR(name, defaultText) +1
static_assert(0 LIFESTONE_UI_USER_VARS(LIFESTONE_UI_COUNT_USER_VAR) == 36, "the interface's user vars");
#undef LIFESTONE_UI_COUNT_USER_VAR
#undef LIFESTONE_UI_COUNT_SETTING

// Settings readers by kind.
void ReadSetting(const DatabaseEntry* entry, const char* key, Vec2& out)
{
    ParseVec2FromString(DatabaseEntry::GetString(entry, key), out.x, out.y);
}
void ReadSetting(const DatabaseEntry* entry, const char* key, float& out)
{
    out = DatabaseEntry::GetFloat(entry, key, 0.0f);
}
void ReadSetting(const DatabaseEntry* entry, const char* key, int& out)
{
    out = DatabaseEntry::GetInt(entry, key, 0);
}
void ReadSetting(const DatabaseEntry* entry, const char* key, bool& out)
{
    out = DatabaseEntry::GetInt(entry, key, 0) != 0;
}
void ReadSetting(const DatabaseEntry* entry, const char* key, std::string& out)
{
    out = DatabaseEntry::GetString(entry, key);
}
void ReadSetting(const DatabaseEntry* entry, const char* key, std::vector<std::string>& out)
{
    DatabaseEntry::GetStrings(entry, key, out);
}
void ReadSetting(const DatabaseEntry* entry, const char* key, Color& out)
{
    FindColor(out, DatabaseEntry::GetString(entry, key));
}

void FillTable(EnumNameTable& table, const char* enumName, const char* const* names, int count)
{
    // The table gets its size before its names are set, and the array passed in must hold at least
    // count names.
    table.Define(enumName, count);
    for (int i = 0; i < count; ++i)
        table.SetName(i, names[i]);
}

template <class T> void Erase(T& container, const UIMenu* menu)
{
    // Takes out every occurrence, not just the first: the menu stack may hold the same menu more
    // than once, because PushMenuObject adds an entry even for a menu already stacked.
    container.erase(std::remove(container.begin(), container.end(), menu), container.end());
}
} // namespace

UISystem::UISystem()
{
    // Normalised once here because IsDoubleClick compares days, hours, minutes and seconds field
    // by field, which only works when each field is within its range.
    doubleClickTime.seconds = kDoubleClickSeconds;
    doubleClickTime.Normalize();
    FillTable(conditionNames, "UICondition", kUIConditionNames, kUIConditionCount);
    FillTable(entityNames, "UIEntity", kUIEntityNames, kUIEntityCount);
    FillTable(textSourceNames, "UITextSource", kUITextSourceNames, kUITextSourceCount);
    FillTable(colorSourceNames, "UIColorSource", kUIColorSourceNames, kUIColorSourceCount);
    FillTable(modeNames, "UIMode", kUIModeNames, kUIModeCount);
}

UISystem::~UISystem()
{
    menuStack.clear();
    scratchStack.clear();
    visibleMenus.clear();
    scratchVisible.clear();
    bagMenus.clear();
    helpButtonMenus.clear();
    // The list is emptied before the first delete, so a lookup made while a menu is being
    // destroyed finds nothing, rather than a menu already gone. The pointer lists above are
    // cleared first for the same reason.
    std::list<UIMenu*> doomed;
    doomed.swap(menus);
    for (UIMenu* menu : doomed)
        delete menu;
}

void UISystem::Init()
{
    // While this is false, RecomputeWidgetUnderMouse does nothing, so the menus shown during
    // loading and start-up do not search half-built menus for the widget under the mouse.
    initialised = false;
    ReadSettings();
    // Before the first load: a widget bound to one of these vars must find it with its default.
    CreateUserVars();
    LoadMenus(false);
    // Registered before the start menus are shown, because showing a menu may run its show
    // commands, and those can be commands of this list.
    RegisterCommands();
    SetupStartMenus();
    if (g_resourceManager && g_gameData)
    {
        std::string sound = g_gameData->GetSystemString("SoundNameNewHelpTopic");
        if (!sound.empty())
            g_resourceManager->Request(sound, newHelpTopicSound);
    }
    initialised = true;
}

void UISystem::CreateUserVars()
{
    if (!g_userVarSystem)
        return;
// The one name serves as the member and, turned into text, as the user var, so renaming a member
// in the list also renames the variable that menu files refer to.
#define LIFESTONE_UI_CREATE_USER_VAR(varName, defaultText)                                                   \
    varName = g_userVarSystem->FindOrCreate(#varName, defaultText);
    LIFESTONE_UI_USER_VARS(LIFESTONE_UI_CREATE_USER_VAR)
#undef LIFESTONE_UI_CREATE_USER_VAR
    ui_textSources = g_userVarSystem->FindOrCreate("ui_textSources", "1");
}

void UISystem::ReadSettings()
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry("UISystem") : nullptr;
    if (!entry)
        return;
// The key in the database entry is the member's own name, and the member's type picks the
// ReadSetting overload. A setting of a new type therefore needs an overload of its own. Without
// the entry, the function has returned above and the members keep their values.
#define LIFESTONE_UI_READ_SETTING(kind, key) ReadSetting(entry, #key, key);
    LIFESTONE_UI_SETTINGS_BEFORE_REPEAT(LIFESTONE_UI_READ_SETTING)
    LIFESTONE_UI_SETTINGS_BEFORE_INITIALISED(LIFESTONE_UI_READ_SETTING)
    LIFESTONE_UI_SETTINGS_AFTER_INITIALISED(LIFESTONE_UI_READ_SETTING)
#undef LIFESTONE_UI_READ_SETTING
    if (!WorldMapKeyFontName.empty())
    {
        // Done only for a name that is set: an empty one would otherwise turn into a path made of
        // nothing but the folder and extension.
        WorldMapKeyFontName = FileSystem::MakeAssetPath("Fonts", WorldMapKeyFontName);
        EnsureExtension(WorldMapKeyFontName, "fnt");
    }
    // Cleared first so that a second read does not append. The colours stay in step with the names
    // in WayPointColor, which is what GetWayPointColor's index relies on.
    wayPointColors.clear();
    for (const std::string& colourName : WayPointColor)
        wayPointColors.push_back(ColorTypeFromName(colourName));
}

namespace
{
std::string Argument(const CommandArguments& a, size_t i)
{
    // A missing argument reads as an empty string, so handlers need no count checks, and one that
    // parses a number from it gets 0.
    return i < a.size() ? a[i] : std::string();
}

// The arguments from the first one on, each after one blank.
std::string JoinFrom(const CommandArguments& a, size_t first)
{
    std::string line;
    for (size_t i = first; i < a.size(); ++i)
        line += (line.empty() ? "" : " ") + a[i];
    return line;
}

// A name that becomes part of a path: no separators, no parent steps, no control characters.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    // The characters are taken as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not
    // negative and so do not fall under the control character test. The search for ".." above also
    // refuses a name such as "a..b".
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// The level the level-driven layouts use: the parsed character's while no own player plays.
int CharacterLevel(bool modified)
{
    const PlayerClient* player = LocalPlayer();
    int level = 0;
    if (!player || (g_gameClient && g_gameClient->m_backgroundGame))
        level = g_userVarSystem ? g_userVarSystem->GetInt("ParsedCharacterLevel") : 0;
    else
        level = player->GetStat(CharacterStat::Level);
    // The shift applies to either source of the level, the parsed character's or the local
    // player's, but only when the caller asks for the modified level.
    if (modified && g_gameData)
        level += g_gameData->ParsedCharacterLevelShift;
    return level;
}

// The widget under the mouse as an item slot, or null.
UIItemSlot* ItemSlotUnderMouse()
{
    return dynamic_cast<UIItemSlot*>(g_uiSystem->GetWidgetUnderMouse(false));
}

void HideHelpButtonMenu(UIMenu* menu)
{
    if (!menu || !menu->shown)
        return;
    menu->OnHide();
    menu->shown = false;
    g_uiSystem->RecomputeWidgetUnderMouse();
}
} // namespace

void UISystem::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    // The handlers capture nothing and go through g_uiSystem on each call, so they work on the
    // system that is current when the command runs.
    CommandSystem& c = *g_commandSystem;
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->ShowMenu(Argument(a, 0), true); }, "s", "showMenu",
                 "menuName", "Shows a menu", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (UIMenu* menu = g_uiSystem->FindMenu(Argument(a, 0)))
                menu->Hide();
        },
        "s", "hideMenu", "menuName", "Hides a menu", true);
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->PushMenu(Argument(a, 0)); }, "s", "pushMenu",
                 "menuName", "Pushes the menu on to the menu stack", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            // Without a name the top menu goes. With one, PopMenuByName takes that menu's topmost
            // entry out from wherever it is in the stack and keeps the entries above it.
            if (a.empty() || a[0].empty())
                g_uiSystem->PopTopMenu();
            else
                g_uiSystem->PopMenuByName(a[0]);
        },
        "S", "popMenu", "menuName", "Pops off the top menu on to the menu stack", true);
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->ToggleMenu(Argument(a, 0)); }, "s", "toggleMenu",
                 "menuName", "toggles a menus visibility", true);
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->PushPopMenu(Argument(a, 0)); }, "s", "pushPopMenu",
                 "menuName", "toggles a menus visibility using push/pop", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0)))
                widget->Refresh();
        },
        "s", "refreshWidget", "widgetName", "Refreshes a widget", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            // Only text that starts with a non-zero decimal number selects: "1" does, while "0",
            // "yes" and a missing argument deselect.
            if (UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0)))
                widget->selected = std::strtol(Argument(a, 1).c_str(), nullptr, 10) != 0;
        },
        "sb", "selectWidget", "widgetName selected", "Selects or widget (or deselects)", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            if (!g_userVarSystem)
                return;
            // The name comes from a user var and becomes part of a folder path, so a name that
            // IsPlainFileName refuses is reported and CovenantDir keeps its value.
            const std::string name = g_userVarSystem->GetString("CovenantName");
            if (!IsPlainFileName(name))
            {
                PrintError("Covenant name \"" + name + "\" cannot name a folder\n");
                return;
            }
            g_userVarSystem->FindOrCreate("CovenantDir", "");
            g_userVarSystem->SetString("CovenantDir", "chars/" + name);
        },
        "", "setCovenantDir", "", "Sets up the covenant directory", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            // The words after the widget's name are joined again with single blanks. An argument
            // that held a blank itself is no longer marked as one word in the line the widget
            // gets.
            if (UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0)))
                widget->ExecuteCommand("widgetCommand " + JoinFrom(a, 1));
        },
        "ssSSSSSS", "widgetCommand", "widgetName widgetCommand parm1 parm2 parm3 parm4 parm5 parm6",
        "Sends a command to a widget", true, kCommandLocalOnly); // a server never drives a picker
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (UIMenu* menu = g_uiSystem->FindMenu(Argument(a, 0)))
                menu->HandleCommand(JoinFrom(a, 1));
        },
        "sSSSSSS", "sendCommandToMenu", "menuName command parm1 parm2 parm3 parm4 parm5 parm6",
        "Sends a command to a menu", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            // Cleared for all cases: RemoveMenu would only drop a capture held by a menu it
            // deletes, and a menu that does not allow reloading keeps its widgets.
            g_uiSystem->captureWidget = nullptr;
            g_uiSystem->LoadMenus(true);
            // The map keeps pointers into its menu.
            if (g_worldMap)
                g_worldMap->FindMenuAndScrollBars();
        },
        "", "reloadMenus", "", "Reloads all of the menus");
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->uiMode = UIModeFromName(Argument(a, 0)); }, "s",
                 "setUIMode", "modeName", "Sets the UI mode", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->ShowHistory(); }, "", "showHistory", "",
                 "Shows the history of the highlighted item", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->ToggleWorldHistory(); }, "", "toggleWorldHistory", "",
                 "Shows/hides the history for the world", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->ShowCharHistory(); }, "", "showCharHistory", "",
                 "Shows the history of the current char", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->ShowRescueText(); }, "", "showRescueText", "",
                 "Shows the rescue text from the current selected entity", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            // Sold from the player's places, bought from a vendor's: each request only where it applies.
            if (UIItemSlot* slot = ItemSlotUnderMouse())
            {
                UIItemSlot::SellItem(slot, 15, -1);
                UIItemSlot::BuyItem(slot, 37, -1);
            }
        },
        "", "sellHighlightedItem", "", "Sells the highlighted item", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            if (UIItemSlot* slot = ItemSlotUnderMouse(); slot && g_client)
                g_client->SendCommand(FormatString("moveItem %d %d %d %d", slot->group, slot->index, 15, 16));
        },
        "", "distributeHighlightedItem", "", "Distributes the highlighted item to town/covenant", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            UIWidget* widget = g_uiSystem->GetWidgetUnderMouse(false);
            if (auto* useSlot = dynamic_cast<UIUseSlot*>(widget))
                UIUseSlot::ClearAndStore(useSlot);
            else if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
                UIItemSlot::DropItem(slot);
        },
        "", "clearSlot", "", "Clears the highlighted slot", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0)))
                g_uiSystem->focusedWidget = widget;
        },
        "s", "setFocus", "widgetName", "Sets the focus to the specified widget", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0));
            if (!widget)
                return;
            const std::string method = Argument(a, 3);
            float fraction = 0.0f;
            // A level from 0 to 100 moves the widget along the way from start to end: with 100 and
            // 300, level 50 gives 200. A negative level counts as 0, a level over 100 goes past
            // the end, and an unknown method leaves the fraction at 0, which puts the widget at
            // the start.
            if (EqualsNoCase(method, "ParsedCharacterLevel") || EqualsNoCase(method, "ParsedCharacterLevelModified"))
                fraction = float(std::max(0, CharacterLevel(EqualsNoCase(method, "ParsedCharacterLevelModified")))) /
                           100.0f;
            const float start = float(std::atoi(Argument(a, 1).c_str()));
            const float end = float(std::atoi(Argument(a, 2).c_str()));
            widget->position.y = start + (end - start) * fraction;
        },
        "sdds", "moveWidgetY", "widgetName startX endX MethodName",
        "Moves the widget to a different position based on the parameters", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            const std::string name = Argument(a, 0);
            const std::string method = Argument(a, 1);
            const bool newMin = EqualsNoCase(method, "ParsedCharacterLevelNewMin");
            const bool modified = EqualsNoCase(method, "ParsedCharacterLevelModified");
            if (!g_userVarSystem || !(newMin || modified || EqualsNoCase(method, "ParsedCharacterLevel")))
                return;
            const int level = CharacterLevel(modified);
            // Rounds the level down to an even number: 37 gives 36. With the NewMin method the var
            // is only ever raised, so one that already holds 40 stays at 40.
            const int value = 2 * int(std::floor(float(level) / 2.0f));
            if (newMin && g_userVarSystem->GetInt(name) >= value)
                return;
            g_userVarSystem->SetInt(name, value);
        },
        "ss", "calculateUserVar", "userVarName MethodName", "Sets the user var based on the method", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (PlayerClient* player = LocalPlayer())
                player->ShowHelpTopic(Argument(a, 0), false);
        },
        "s", "addHelpTopic", "helpTopicName", "Adds a help topic so the player can read it", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            PlayerClient* player = LocalPlayer();
            if (player && g_userVarSystem)
                player->ReadHelpTopic(g_uiSystem->FindHelpTopic(g_userVarSystem->GetString("HelpTopic")));
        },
        "", "readHelpTopic", "", "Marks that the player has read the current help topic", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            if (!g_userVarSystem)
                return;
            const std::string name = g_userVarSystem->GetString("HelpTopic") + "Button";
            for (UIMenu* menu : g_uiSystem->helpButtonMenus)
                if (menu->name == name)
                    HideHelpButtonMenu(menu);
        },
        "", "hideHelpTopicButton", "", "Hides the help topic button for the current help topic", true);
    c.AddCommand(
        [](const CommandArguments&)
        {
            if (PlayerClient* player = LocalPlayer())
                player->ReadAllHelpTopics();
            // Hiding a menu may run commands that change the button list or remove menus, so the
            // loop walks a copy and asks HasMenu before using each pointer.
            const std::vector<UIMenu*> buttons = g_uiSystem->helpButtonMenus;
            for (UIMenu* menu : buttons)
                if (g_uiSystem->HasMenu(menu))
                    HideHelpButtonMenu(menu);
        },
        "", "readAllHelpTopics", "", "Marks that the player has read all of the help topics");
    c.AddCommand(
        [](const CommandArguments&)
        {
            if (PlayerClient* player = LocalPlayer())
                player->ResetHelpTopics();
        },
        "", "resetAllHelpTopics", "", "Marks that the player has not read any of the help topics");
    c.AddCommand([](const CommandArguments&) { g_uiSystem->LayoutHelpButtons(); }, "", "repositionHelpTopics", "",
                 "Reposition all of the help topics", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->SetBusyCursor(); }, "", "uiBusy", "",
                 "Tells the ui that the system is busy", true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0));
            if (!widget)
                return;
            // Both bounds belong to the range: with 1 and 3 the widget is shown for 1, 2 and 3,
            // and hidden for any other value.
            const int value = g_userVarSystem ? g_userVarSystem->GetInt(Argument(a, 1)) : 0;
            widget->SetShown(value >= std::atoi(Argument(a, 2).c_str()) && value <= std::atoi(Argument(a, 3).c_str()));
        },
        "ssdd", "conditionalShowWidget", "widgetName userVarName min max", "Conditional shows or hides a widget",
        true);
    c.AddCommand(
        [](const CommandArguments& a)
        {
            if (a.empty())
                return;
            const int count = int(a.size());
            // The random number is scaled to an index: 0.7 of 3 names gives 2, the third. The
            // clamp covers a draw that lands on the count itself, and without a random source the
            // first name is picked.
            int pick = g_random ? int(g_random->Float(0) * float(count)) : 0;
            pick = std::clamp(pick, 0, count - 1);
            const std::string name = a[std::size_t(pick)];
            if (UIWidget* widget = g_uiSystem->FindWidget(name))
                widget->ClickAtCentre(0, true);
            // The press may have run commands that rebuilt the menus: find the widget again.
            if (UIWidget* widget = g_uiSystem->FindWidget(name))
                widget->ClickAtCentre(0, false);
        },
        "ssSSSSSSSSSSSSSSSSSS", "clickRandomWidget",
        "widget1 widget2 widget3 widget4 widget5 widget6 widget7 widget8 widget9 widget10 widget11 widget12 widget13 "
        "widget14 widget15 widget16 widget17 widget18 widget19 widget20",
        "Clicks one of the specified widgets randomly", true);
    c.AddCommand([](const CommandArguments& a) { g_uiSystem->ShowHelp(Argument(a, 0)); }, "s", "showHelp",
                 "helpWidgetText", "Shows the specified help topic", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->ToggleShowItems(); }, "", "toggleShowItems", "",
                 "Toggles show items", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->CloseTopWindowOrOpenGameMenu(); }, "", "escapeInGame",
                 "", "Closes the topmost window, or opens the game menu", true);
    c.AddCommand([](const CommandArguments&) { g_uiSystem->PrintVisibleMenus(); }, "", "printVisibleMenus", "",
                 "Prints names of visible menus");
    c.AddCommand(
        [](const CommandArguments& a)
        {
            UIWidget* widget = g_uiSystem->FindWidget(Argument(a, 0));
            if (!widget)
            {
                LogPrint(FormatString("No widget %s\n", Argument(a, 0).c_str()));
                return;
            }
            // Brings the text up to date before printing, since the stored text may be older than
            // the source it is taken from.
            widget->UpdateSourceText();
            // A drop-down shows its chosen row's text, and lists its rows.
            const auto* box = dynamic_cast<const UIDropDownBox*>(widget);
            const std::string shown = box ? box->GetShownText() : widget->text;
            LogPrint(FormatString("Widget %s: %s\n", Argument(a, 0).c_str(), shown.c_str()));
            for (size_t i = 0; box && i < box->entries.size(); ++i)
                LogPrint(FormatString("Widget %s row %d: %s\n", Argument(a, 0).c_str(), int(i + 1),
                                      box->entries[i].text.c_str()));
        },
        "s", "printWidgetText", "menu::widget", "Prints the text a widget shows");
    // For a menu's author: where each shown text of the menu is drawn, beside its widget's box, in
    // the interface's 640 x 480, so texts that run into each other or out of their box can be found.
    c.AddCommand(
        [](const CommandArguments& a)
        {
            UIMenu* menu = g_uiSystem->FindMenu(Argument(a, 0));
            if (!menu)
            {
                LogPrint(FormatString("No menu %s\n", Argument(a, 0).c_str()));
                return;
            }
            for (UIWidget* w : menu->widgets)
            {
                if (!w || !w->IsVisible(false) || !w->draw)
                    continue;
                w->UpdateSourceText();
                if (w->text.empty() && w->wideText.empty())
                    continue;
                TextSize t;
                // Wide text is measured when the widget has any, otherwise the plain text.
                // PlaceText then turns the measured size into the corner where the text is drawn.
                if (g_graphicsSystem)
                    t = w->wideText.empty() ? g_graphicsSystem->MeasureText(w->text, w->font)
                                            : g_graphicsSystem->MeasureTextWide(w->wideText, w->font);
                const Vec2 p = w->GetScreenPosition(false), s = w->GetSize();
                const Vec2 q = w->PlaceText(p, Vec2(t.width, t.height));
                // A wrapped text box shows as many of its lines as its height holds.
                std::string lines;
                if (const auto* box = dynamic_cast<const UIText*>(w))
                    lines = FormatString(" lines %d of %d", std::min(box->visibleLines, int(box->lines.size())),
                                         int(box->lines.size()));
                LogPrint(FormatString("Layout %s::%s box %.0f %.0f %.0f %.0f text %.0f %.0f %.0f %.0f%s\n",
                                      menu->name.c_str(), w->internalName.c_str(), p.x, p.y, s.x, s.y, q.x, q.y,
                                      t.width, t.height, lines.c_str()));
            }
        },
        "s", "printMenuLayout", "menuName", "Prints where a menu's shown texts lie beside their widgets' boxes");
    c.AddCommand(
        [](const CommandArguments&)
        {
            std::string text, extra;
            Vec2 zonePosition, zoneSize;
            float alpha = 1.0f, maxWidth = 0.0f;
            const bool found = g_uiSystem->GetHighlightText(text, extra, zonePosition, zoneSize, alpha, maxWidth);
            const int x = g_inputSystem ? g_inputSystem->MouseX() : 0, y = g_inputSystem ? g_inputSystem->MouseY() : 0;
            LogPrint(FormatString("Highlight at %d %d: %s \"%s\"\n", x, y,
                                  found ? "found" : "none", text.c_str()));
        },
        "", "printHighlightText", "", "Prints the tool tip text of what lies under the mouse");
    c.AddEntryListProvider("getMouseWheelActions",
                           [](std::vector<ListProviderEntry>& entries)
                           {
                               const char* const choices[][2] = {{"$$MouseWheelActionZoom$$", "0"},
                                                                 {"$$MouseWheelActionScrollSkills$$", "2"}};
                               for (const auto& choice : choices)
                               {
                                   ListProviderEntry entry;
                                   entry.text = choice[0];
                                   entry.value = choice[1];
                                   entries.push_back(std::move(entry));
                               }
                           });
}

// --- menu loading and the widget factory ---

void UISystem::LoadMenus(bool reload)
{
    // The stack is kept as names because the reload deletes menus and makes new ones, which would
    // leave pointers dangling. Each entry is popped the usual way, so the menus get their hide
    // handling before they are replaced.
    std::vector<std::string> rememberedStack; // top first
    if (reload)
    {
        GetUIGameView().ClearUseHints();
        bagMenus.clear();
        // The help buttons are made at run time and outlive a reload: clearing their list would
        // give a topic a second button.
        while (!menuStack.empty())
        {
            rememberedStack.push_back(menuStack.back()->name);
            PopTopMenu();
        }
    }
    std::vector<std::string> files;
    if (g_fileSystem)
        g_fileSystem->ListFiles("UI", "mnu", files, kAssetDir, false, false, true);
    // Files load in reverse alphabetical order, ignoring case. On a first load this decides two
    // things: a menu loaded earlier stands in front of later ones of its group in
    // RefreshVisibleMenus, and a file can only merge into a menu already loaded, so the target's
    // file name has to sort after its own.
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    std::reverse(files.begin(), files.end());
    for (const std::string& file : files)
    {
        std::string path = "UI/" + file;
        if (reload)
        {
            // A menu that forbids reloading is skipped before its file is read, so the object, its
            // widgets and all pointers to it stay as they are.
            UIMenu* old = FindMenuByFile(path);
            if (old && !old->allowedToReload)
                continue;
        }
        std::vector<char> data;
        // A file that is missing, unreadable or empty is logged and passed over; the other files
        // still load.
        if (!g_fileSystem || g_fileSystem->ReadWholeFile(path, kAssetDir, data) <= 0 || data.empty())
        {
            LogDeveloper(FormatString("Couldn't load menu %s", path.c_str()));
            continue;
        }
        LoadMenuFile(path, data, reload);
    }
    LoadHelpTopics();
    // Looked up again on each load, because a reload may have replaced the menus these point to.
    helpBottomMenu = FindMenu("HelpBottom");
    helpTopMenu = FindMenu("HelpTop");
    // Only the help-window class answers for these; a plain widget of the name is not one.
    helpBottomHelp = nullptr;
    helpTopHelp = nullptr;
    // The names were stored top first, so walking them backwards rebuilds the stack from the
    // bottom: a stack of A under B was kept as B, A and is pushed as A, then B. A menu that no
    // longer exists is dropped, and one stacked twice is shown only for its first entry.
    if (reload)
        for (auto it = rememberedStack.rbegin(); it != rememberedStack.rend(); ++it)
            if (UIMenu* menu = FindMenu(*it))
            {
                menuStack.push_back(menu);
                if (!menu->onStack)
                {
                    menu->onStack = true;
                    menu->OnShow();
                    RecomputeWidgetUnderMouse();
                }
            }
    // Called last, so a listener finds the new menus, the help topics and the restored stack in
    // place.
    for (const std::function<void()>& listener : menusLoadedListeners)
        if (listener)
            listener();
}

void UISystem::LoadHelpTopics()
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry("HelpTopics") : nullptr;
    if (!entry)
    {
        PrintError("HelpTopics database entry not found!");
        return;
    }
    DatabaseEntry::GetStrings(entry, "HelpTopic", helpTopics);
    startHelpTopic = DatabaseEntry::GetString(entry, "StartHelpTopic");
    // Runs parallel to helpTopics: entry i names the topic after topic i. For a topic "Trade" the
    // database field is "NextHelpTopicTrade"; a topic without such a field is left as it is.
    nextHelpTopics.resize(helpTopics.size());
    for (size_t i = 0; i < helpTopics.size(); ++i)
        if (DatabaseEntry::FindField(entry, "NextHelpTopic" + helpTopics[i]))
            nextHelpTopics[i] = DatabaseEntry::GetString(entry, "NextHelpTopic" + helpTopics[i]);
    DatabaseEntry::GetStrings(entry, "QuickTip", quickTips);
}

namespace
{
void StartTokenizer(Tokenizer& tokenizer, const std::vector<char>& data)
{
    // Puts the tokenizer at the start of the text, which LoadMenuFile does once for each pass over
    // the same data, so the data must outlive the reading.
    tokenizer.SetText(data.data(), int(data.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (!tokenizer.wide && data.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
    {
        // UTF-16 written big-endian: the tokenizer reads its units swapped.
        tokenizer.wide = true;
        tokenizer.byteSwapped = true;
        // Steps over the two bytes of the byte order mark, so that it is not read as part of the
        // first token, and shortens the text by as much.
        tokenizer.start += 2;
        tokenizer.cursor = tokenizer.start;
        tokenizer.size -= 2;
    }
}
} // namespace

bool UISystem::LoadMenuFile(const std::string& path, const std::vector<char>& data, bool reload)
{
    Tokenizer tokenizer;
    StartTokenizer(tokenizer, data);
    std::string type = "Menu";
    std::string first;
    // The first pass reads just enough to choose the menu's class: a file may open with "MenuType"
    // and a name, and any other first token means a plain "Menu". The tokenizer is restarted
    // below, so the menu itself reads the file from the beginning.
    if (tokenizer.ReadToken(first, true) && CompareNoCase(first, "MenuType") == 0)
        type = tokenizer.ReadString(true);
    UIMenu* menu = CreateMenu(type);
    // This returns before the old menu is touched, so a reload that meets an unknown type keeps
    // the menu already loaded from the file.
    if (!menu)
    {
        LogDeveloper(FormatString("Unknown menu type %s", type.c_str()));
        return false;
    }
    if (reload)
        if (UIMenu* old = FindMenuByFile(path))
        {
            // The new menu takes over the old one's visibility before the old one is deleted. This
            // happens before ReadFile, so the show handling runs on a menu that has nothing from
            // its file yet.
            bool visible = old->IsVisible();
            if (visible != menu->shown)
            {
                if (visible)
                    menu->OnShow();
                else
                    menu->OnHide();
                menu->shown = visible;
                RecomputeWidgetUnderMouse();
            }
            RemoveMenu(old);
        }
    // In the list before it is read, so a failed read can be undone with RemoveMenu, which also
    // clears any pointer gained to its widgets on the way.
    AddMenu(menu);
    menu->fileName = path;
    StartTokenizer(tokenizer, data);
    std::vector<int> widgetStarts;
    if (!menu->ReadFile(tokenizer, path, &widgetStarts))
    {
        RemoveMenu(menu);
        return false;
    }
    if (!menu->mergeWith.empty())
    {
        // The file was read once into a menu of its own to learn the target and count its widgets;
        // now it is read again into the target. The test against the menu itself stops a file from
        // merging into its own menu. The temporary menu is removed in either case.
        if (UIMenu* target = FindMenu(menu->mergeWith); target && target != menu)
        {
            StartTokenizer(tokenizer, data);
            // The min keeps the unsigned subtraction from wrapping. With 99990 widgets in the
            // target there is room for 10: a file of 12 is refused as a whole, and the error gives
            // the line of its eleventh widget.
            const size_t room = UIMenu::kMaxWidgets - std::min(target->widgets.size(), UIMenu::kMaxWidgets);
            if (widgetStarts.size() > room)
                PrintError(FormatString("%s line %d: the widgets from here on pass the limit of %d of menu %s; "
                                        "the file is not merged\n",
                                        path.c_str(), UIMenu::LineOfOffset(tokenizer, widgetStarts[room]),
                                        int(UIMenu::kMaxWidgets), target->name.c_str()));
            else
                target->ReadFile(tokenizer, path);
        }
        RemoveMenu(menu);
    }
    return true;
}

UIMenu* UISystem::CreateMenu(const std::string& typeName)
{
    // Type names match in any letter case. The caller owns the new menu until AddMenu takes it,
    // and an unknown name gives null.
    if (CompareNoCase(typeName, "Menu") == 0)
        return new UIMenu;
    if (CompareNoCase(typeName, "BagMenu") == 0)
        return new UIBagMenu;
    if (CompareNoCase(typeName, "RelationsMenu") == 0)
        return new UIRelationsMenu;
    return nullptr;
}

UIWidget* UISystem::CreateWidget(const std::string& typeName)
{
    // The table decides which names exist and the branches decide the class. Whole names are
    // compared, so "SkillSlot" does not catch "SkillSlotIncrease" and the order of the branches
    // does not matter. "Widget" is the one name without a branch and reaches the plain UIWidget at
    // the end.
    for (const char* known : kWidgetTypeNames)
        if (CompareNoCase(typeName, known) == 0)
        {
            if (CompareNoCase(typeName, "ItemSlot") == 0)
                return new UIItemSlot;
            if (CompareNoCase(typeName, "StatusEffectIcons") == 0)
                return new UIStatusEffectIcons;
            if (CompareNoCase(typeName, "UseSlot") == 0)
                return new UIUseSlot;
            if (CompareNoCase(typeName, "SkillSlot") == 0)
                return new UISkillSlot;
            if (CompareNoCase(typeName, "SkillSlotIncrease") == 0)
                return new UISkillSlotIncrease;
            if (CompareNoCase(typeName, "SkillSlotDecrease") == 0)
                return new UISkillSlotDecrease;
            if (CompareNoCase(typeName, "SkillSlotRecruit") == 0)
                return new UISkillSlotRecruit;
            if (CompareNoCase(typeName, "StatValue") == 0)
                return new UIStatValue;
            if (CompareNoCase(typeName, "StatBar") == 0)
                return new UIStatBar;
            if (CompareNoCase(typeName, "StatWidget") == 0)
                return new UIStatWidget;
            if (CompareNoCase(typeName, "ScrollBar") == 0)
                return new UIScrollBar;
            if (CompareNoCase(typeName, "Button") == 0)
                return new UIButton;
            if (CompareNoCase(typeName, "ListButton") == 0)
                return new UIListButton;
            if (CompareNoCase(typeName, "CheckBox") == 0)
                return new UICheckBox;
            if (CompareNoCase(typeName, "List") == 0)
                return new UIList;
            if (CompareNoCase(typeName, "DropDownBox") == 0)
                return new UIDropDownBox;
            if (CompareNoCase(typeName, "DropDownMenu") == 0)
                return new UIDropDownMenu;
            if (CompareNoCase(typeName, "Slider") == 0)
                return new UISlider;
            if (CompareNoCase(typeName, "TextInput") == 0)
                return new UITextInput;
            if (CompareNoCase(typeName, "Text") == 0)
                return new UIText;
            if (CompareNoCase(typeName, "Arrow") == 0)
                return new UIArrow;
            if (CompareNoCase(typeName, "Outline") == 0)
                return new UIOutline;
            if (CompareNoCase(typeName, "Help") == 0)
                return new UIHelp;
            if (CompareNoCase(typeName, "VirtualKeyInput") == 0)
                return new UIVirtualKeyInput;
            if (CompareNoCase(typeName, "FilePicker") == 0)
                return new UIFilePicker;
            if (CompareNoCase(typeName, "ModelWidget") == 0)
                return new UIModelWidget;
            if (CompareNoCase(typeName, "TextureList") == 0)
                return new UITextureList;
            return new UIWidget;
        }
    return nullptr;
}

UIWidget* UISystem::CloneWidget(const UIWidget* widget)
{
    return widget ? widget->Clone() : nullptr;
}

UIMenu* UISystem::FindMenu(const std::string& menuName) const
{
    // Letter case counts here, unlike in the type names. If two menus share a name, the one added
    // first is found.
    for (UIMenu* menu : menus)
        if (menu->name == menuName)
            return menu;
    return nullptr;
}

UIMenu* UISystem::FindMenuByFile(const std::string& path) const
{
    for (UIMenu* menu : menus)
        if (menu->fileName == path)
            return menu;
    return nullptr;
}

UIWidget* UISystem::FindWidgetInMenu(const std::string& widgetName, const std::string& menuName) const
{
    UIMenu* menu = FindMenu(menuName);
    if (!menu)
    {
        PrintError(FormatString("Could not find menu %s\n", menuName.c_str()));
        return nullptr;
    }
    // Either failure is logged here, so callers only need to test for null.
    UIWidget* widget = menu->FindWidget(widgetName);
    if (!widget)
        PrintError(FormatString("Could not find widget %s\n", widgetName.c_str()));
    return widget;
}

UIWidget* UISystem::FindWidget(const std::string& fullName) const
{
    // "Bag::Slot1" is split into menu "Bag" and widget "Slot1" at the first "::". Text without the
    // separator is taken as a menu name, so a widget cannot be looked up by its own name alone.
    size_t split = fullName.find("::");
    if (split == std::string::npos)
        return FindWidgetInMenu(std::string(), fullName);
    return FindWidgetInMenu(fullName.substr(split + 2), fullName.substr(0, split));
}

UIWidget* UISystem::FindWidgetAtLocation(int location) const
{
    for (UIMenu* menu : menus)
        if (UIWidget* widget = menu->FindWidgetAtLocation(location))
            return widget;
    return nullptr;
}

bool UISystem::HasMenu(const UIMenu* menu) const
{
    // Compares addresses without following the pointer, so it may be asked about a menu that has
    // already been deleted. The walks over copied lists depend on that.
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

void UISystem::AddMenu(UIMenu* menu)
{
    // Takes ownership. The menu goes to the end of the list, which places it behind the earlier
    // menus of its group when the visible list is built.
    if (menu)
        menus.push_back(menu);
}

void UISystem::ForgetWidget(const UIWidget* widget)
{
    // These are the system's own pointers to single widgets. A new member of that kind has to join
    // this list, or it would dangle once the widget's menu is removed.
    for (UIWidget** held : {&heldWidget, &helpBottomHelp, &helpTopHelp, &focusedWidget, &widgetUnderMouse,
                            &pressedWidget, &captureWidget})
        if (*held == widget)
            *held = nullptr;
    GetUIGameView().ForgetUseHint(widget);
}

void UISystem::RemoveMenu(UIMenu* menu)
{
    if (!menu)
        return;
    // Other menus let go of this one before it is deleted. A menu that had it as a sub-menu also
    // loses its selection, because the erase shifts the indices behind it.
    for (UIMenu* other : menus)
    {
        int index = other->IndexOfSubMenu(menu);
        if (index >= 0)
        {
            other->subMenus.erase(other->subMenus.begin() + index);
            other->selectedSubMenu = -1;
        }
        if (other->parent == menu)
            other->parent = nullptr;
    }
    Erase(menuStack, menu);
    Erase(scratchStack, menu);
    Erase(visibleMenus, menu);
    Erase(scratchVisible, menu);
    Erase(helpButtonMenus, menu);
    bagMenus.erase(std::remove(bagMenus.begin(), bagMenus.end(), menu), bagMenus.end());
    if (helpBottomMenu == menu)
        helpBottomMenu = nullptr;
    if (helpTopMenu == menu)
        helpTopMenu = nullptr;
    // Has to come before the delete, while the widgets can still be walked. No hide handling runs
    // here; a caller that wants it must hide the menu first.
    for (UIWidget* widget : menu->widgets)
        ForgetWidget(widget);
    menus.remove(menu);
    delete menu;
}

// --- the menu stack ---

void UISystem::RecomputeWidgetUnderMouse()
{
    // Updating the widget here also means that FrameUpdate sees no change next frame, so a widget
    // that appears under a resting mouse plays no hover sound.
    if (initialised)
        widgetUnderMouse = GetWidgetUnderMouse(false);
}

void UISystem::PushMenu(const std::string& menuName)
{
    PushMenuObject(FindMenu(menuName), false);
}

void UISystem::PushMenuObject(UIMenu* menu, bool quiet)
{
    if (!menu)
        return;
    // A menu pushed again gets a second entry, but onStack is already set, so its show handling
    // does not run a second time.
    menuStack.push_back(menu);
    if (menu->onStack)
        return;
    // Set before OnShow, so show commands that ask about the menu find it on the stack.
    menu->onStack = true;
    if (quiet)
        return;
    menu->OnShow();
    RecomputeWidgetUnderMouse();
}

void UISystem::PopMenu(UIMenu* menu, bool silent)
{
    if (!menu)
        return;
    bool met = false;
    // Menus above the wanted one are parked and then put back in their old order. For a stack A B
    // C D with D on top, popping B parks D and then C in front of it, and pushing C and D back
    // leaves A C D. If the menu is not met, everything is parked and the stack ends up as it was.
    while (!menuStack.empty())
    {
        UIMenu* top = menuStack.back();
        menuStack.pop_back();
        if (top == menu)
        {
            met = true;
            break;
        }
        scratchStack.push_front(top);
    }
    for (UIMenu* parked : scratchStack)
        menuStack.push_back(parked);
    scratchStack.clear();
    if (!met || !menu->onStack)
        return;
    // The entry is already off the stack when OnHide runs, so hide commands that push or pop menus
    // work on the finished stack. PopTopMenu does it the other way round.
    menu->onStack = false;
    if (silent)
        return;
    menu->OnHide();
    RecomputeWidgetUnderMouse();
}

void UISystem::PopMenuByName(const std::string& menuName)
{
    PopMenu(FindMenu(menuName), false);
}

void UISystem::PopTopMenu()
{
    if (menuStack.empty())
        return;
    UIMenu* top = menuStack.back();
    // The entry is still on the stack while OnHide runs, but the flag is already cleared, so a
    // nested call does not hide the menu twice.
    if (top->onStack)
    {
        top->onStack = false;
        top->OnHide();
        RecomputeWidgetUnderMouse();
    }
    // The hide commands may have changed the stack: take off this menu's top entry.
    auto at = std::find(menuStack.rbegin(), menuStack.rend(), top);
    // The base of a reverse iterator lies one element behind the one it refers to, so stepping on
    // once before taking it gives the forward iterator to this very entry.
    if (at != menuStack.rend())
        menuStack.erase(std::next(at).base());
}

void UISystem::PushPopMenu(const std::string& menuName)
{
    UIMenu* menu = FindMenu(menuName);
    if (!menu)
        return;
    if (menu->IsVisible())
        PopMenu(menu, false);
    else
        PushMenuObject(menu, false);
}

void UISystem::ShowMenu(const std::string& menuName, bool show)
{
    UIMenu* menu = FindMenu(menuName);
    // A menu already in the wanted state is left alone, so its show or hide handling does not run
    // twice. The flag changes only after the handling, which therefore still sees the old value.
    if (!menu || menu->shown == show)
        return;
    if (show)
        menu->OnShow();
    else
        menu->OnHide();
    menu->shown = show;
    RecomputeWidgetUnderMouse();
}

void UISystem::ToggleMenu(const std::string& menuName)
{
    UIMenu* menu = FindMenu(menuName);
    if (!menu)
        return;
    if (menu->IsVisible())
    {
        // A menu can be visible without its shown flag, for example through the stack. Such a menu
        // is not hidden here; popping it is the way to take it down.
        if (menu->shown)
        {
            menu->OnHide();
            menu->shown = false;
        }
    }
    else if (!menu->shown)
    {
        menu->OnShow();
        menu->shown = true;
    }
    RecomputeWidgetUnderMouse();
}

void UISystem::CloseAllMenus()
{
    // Hiding may run commands that remove menus, so this walks a copy and skips those that went.
    // Sub-menus are not hidden on their own.
    std::vector<UIMenu*> current(menus.begin(), menus.end());
    for (UIMenu* menu : current)
        if (HasMenu(menu) && !menu->subMenu)
            menu->Hide();
}

void UISystem::SetupStartMenus()
{
    CloseAllMenus();
    heldWidget = nullptr;
    ShowStartMenus();
}

void UISystem::ShowStartMenus()
{
    ShowMenu("Main", true);
    ShowMenu("Help", true);
}

void UISystem::ShowGameMenus()
{
    for (const std::string& menuName : GameMenu)
    {
        UIMenu* menu = FindMenu(menuName);
        // Menus already shown are passed over, so calling this again does not repeat their show
        // handling.
        if (!menu || menu->shown)
            continue;
        menu->OnShow();
        menu->shown = true;
        RecomputeWidgetUnderMouse();
    }
}

bool UISystem::IsMenuVisible(const std::string& menuName) const
{
    UIMenu* menu = FindMenu(menuName);
    return menu && menu->IsVisible();
}

bool UISystem::IsFullScreenMenuVisible()
{
    // Fills scratchVisible and not visibleMenus, so a question about the menus does not disturb
    // the list that the frame and input code use.
    RefreshVisibleMenus(false, scratchVisible);
    return std::any_of(scratchVisible.begin(), scratchVisible.end(),
                       [](const UIMenu* m) { return m->IsVisible() && m->fullScreen; });
}

bool UISystem::IsAnyMenuFullScreen() const
{
    // Looks at all menus, including sub-menus and those covered by a full-screen menu of the
    // stack, which the visible list leaves out.
    return std::any_of(menus.begin(), menus.end(), [](const UIMenu* m) { return m->IsVisible() && m->fullScreen; });
}

const std::string& UISystem::GetMenuMusic()
{
    static const std::string kNone;
    RefreshVisibleMenus(false, scratchVisible);
    // The list runs front to back, so the frontmost menu that names any music wins. The result
    // refers to that menu's own string and is good only as long as the menu lives.
    for (const UIMenu* menu : scratchVisible)
        if (const std::string& music = menu->GetMusic(); !music.empty())
            return music;
    return kNone;
}

bool UISystem::IsTextInputShown()
{
    // Uses the input list, so a hidden menu that always handles input is asked as well. This
    // overwrites visibleMenus.
    RefreshVisibleMenus(true, visibleMenus);
    return std::any_of(visibleMenus.begin(), visibleMenus.end(),
                       [](const UIMenu* m) { return m->CapturesKeyboard(); });
}

bool UISystem::NeedsEffectsWhilePaused()
{
    RefreshVisibleMenus(false, scratchVisible);
    return std::any_of(scratchVisible.begin(), scratchVisible.end(),
                       [](const UIMenu* m) { return m->HasLiveEffects(); });
}

void UISystem::RefreshVisibleMenus(bool forInput, std::vector<UIMenu*>& list)
{
    // Builds the list front to back in four groups: menus always on top, the stack from its top
    // down, ordinary menus, and menus always at the bottom. Stacked menus are left out of the
    // other groups so that they are not listed again, and sub-menus appear only when they are on
    // the stack themselves.
    list.clear();
    auto eligible = [forInput](const UIMenu* m)
    { return m->IsVisible() || (forInput && m->alwaysHandleInput); };
    auto onStack = [this](const UIMenu* m)
    { return std::find(menuStack.begin(), menuStack.end(), m) != menuStack.end(); };
    for (UIMenu* m : menus)
        if (eligible(m) && m->alwaysOnTop && !onStack(m) && !m->subMenu)
            list.push_back(m);
    for (auto it = menuStack.rbegin(); it != menuStack.rend(); ++it)
    {
        UIMenu* m = *it;
        list.push_back(m);
        // With a stack of A, F and C, where F is full-screen and C is on top, the list is the
        // always-on-top menus, C and F; A and both later groups are left out. Visibility is tested
        // too, so a hidden full-screen menu covers nothing.
        if (m->IsVisible() && m->fullScreen)
            return; // a full-screen menu on the stack hides everything below it
    }
    for (UIMenu* m : menus)
        if (eligible(m) && !onStack(m) && !m->subMenu && !m->alwaysOnTop && !m->alwaysOnBottom)
        {
            list.push_back(m);
            // Unlike the return above, this ends only the ordinary group: the menus always at the
            // bottom are still added.
            if (m->IsVisible() && m->fullScreen)
                break;
        }
    for (UIMenu* m : menus)
        if (eligible(m) && m->alwaysOnBottom && !onStack(m) && !m->subMenu)
            list.push_back(m);
}

UIWidget* UISystem::GetWidgetUnderMouse(bool hoverTargetsOnly)
{
    // Replaces visibleMenus with the input list, so code that walks that member cannot call this
    // halfway and needs a copy.
    RefreshVisibleMenus(true, visibleMenus);
    int x = g_inputSystem ? g_inputSystem->MouseX() : 0;
    int y = g_inputSystem ? g_inputSystem->MouseY() : 0;
    for (UIMenu* menu : visibleMenus)
        if (UIWidget* widget = menu->GetWidgetAt(x, y, hoverTargetsOnly))
            return widget;
    return nullptr;
}

void UISystem::PrintVisibleMenus() const
{
    for (UIMenu* menu : menus)
        if (menu->IsVisible())
            LogPrint(menu->name + "\n");
}

void UISystem::AddBagMenu(UIBagMenu* menu)
{
    bagMenus.push_back(menu);
    LayoutBagMenus();
}

void UISystem::RemoveBagMenu(UIBagMenu* menu)
{
    auto at = std::find(bagMenus.begin(), bagMenus.end(), menu);
    if (at == bagMenus.end())
        return;
    // The remaining bags are laid out again, so they close the gap. A bag that was never added
    // changes nothing.
    bagMenus.erase(at);
    LayoutBagMenus();
}

void UISystem::LayoutBagMenus()
{
    // Bags are stacked upwards from the start point, and a new column begins to the left when the
    // next one would pass the top. With start 600, 400, space 10, 5 and bags of 60 by 150, the
    // first two lie at y 250 and 95; the third does not fit above and goes to x 530, y 250.
    float x = SideStackStart.x, y = SideStackStart.y, column = 0.0f;
    for (UIBagMenu* menu : bagMenus)
    {
        Vec2 s = menu->GetSize();
        // A bag without height takes no place and keeps its old position, so it leaves no gap in
        // the stack.
        if (s.y == 0.0f)
            continue;
        if (y - s.y < 0.0f)
        {
            x -= SideStackSpace.x + column;
            y = SideStackStart.y;
            column = 0.0f;
        }
        y -= s.y;
        menu->position = Vec2(x, y);
        y -= SideStackSpace.y;
        // The widest bag of the column sets how far the next column moves to the left.
        column = std::max(column, s.x);
    }
}

// --- per frame and input ---

void UISystem::Update(float seconds)
{
    FrameUpdate(seconds);
    // Built again because FrameUpdate leaves the input list in visibleMenus, and its updates may
    // have shown, hidden or removed menus. Updates run even when drawing is switched off.
    RefreshVisibleMenus(false, visibleMenus);
    if (!IsDrawUI())
        return;
    ScratchVector<UIMenu*> drawing(visibleMenus);
    // Back to front, so the menus at the head of the list are painted last and cover the others.
    for (auto it = drawing.rbegin(); it != drawing.rend(); ++it)
        if (HasMenu(*it))
            (*it)->Draw();
}

void UISystem::FrameUpdate(float seconds)
{
    RefreshVisibleMenus(false, visibleMenus);
    UIWidget* under = GetWidgetUnderMouse(false);
    // The sound plays once, when the mouse comes onto a different widget, and not on each frame it
    // stays there. Leaving for an empty place only clears the pointer.
    if (under != widgetUnderMouse)
    {
        if (under)
            under->PlayHoverSound();
        widgetUnderMouse = under;
    }
    // A menu's update may remove menus: walk a copy and skip those that went.
    ScratchVector<UIMenu*> updating(visibleMenus);
    for (UIMenu* menu : updating)
        if (HasMenu(menu))
            menu->Update(seconds);
    if (pressedWidget)
    {
        pressedTime += seconds;
        // The first repeat has its own, separate delay. The threshold is subtracted and the time
        // not set to zero, so the surplus counts: with delays of 0.5 and 0.1, a repeat at 0.53
        // leaves 0.03 towards the next. There is at most one repeat per frame.
        float threshold = pressedRepeats == 0 ? MouseFirstRepeatTime : MouseOtherRepeatTime;
        if (pressedTime > threshold)
        {
            // The counters are brought up to date before the click, because the click may run
            // commands that release or change the pressed widget.
            UIWidget* widget = pressedWidget;
            pressedRepeats += 1;
            pressedTime -= threshold;
            widget->ClickAtCentre(pressedButton, true);
        }
    }
    // Compared with the value last applied, so the window system is called only when the setting
    // changes and not on each frame.
    if (ui_constrainMouse.IsValid(false) && ui_constrainMouse.GetString() != appliedConstrainMouse)
    {
        appliedConstrainMouse = ui_constrainMouse.GetString();
        if (g_graphicsSystem)
            g_graphicsSystem->ClipCursorToWindow(ui_constrainMouse.GetInt() != 0);
    }
    if (IsFullScreenMenuVisible())
        GetUIGameView().EndItemModes();
}

namespace
{
// Gives an event to the input list's menus in order until one takes it; a menu removed meanwhile
// is skipped.
template <class Ask> bool AskMenusInInputOrder(UISystem& ui, Ask ask)
{
    // The handlers may rebuild visibleMenus, for instance by looking for the widget under the
    // mouse, so the walk goes over its own copy. The first menu whose answer is true ends it.
    ui.RefreshVisibleMenus(true, ui.visibleMenus);
    ScratchVector<UIMenu*> order(ui.visibleMenus);
    for (UIMenu* menu : order)
        if (ui.HasMenu(menu) && ask(*menu))
            return true;
    return false;
}
} // namespace

namespace
{
// The windows of play that Escape closes; the others close with their own buttons or hot keys.
constexpr const char* kEscapeWindows[] = {"CharacterSheet", "SkillScreen", "Quests",       "GetQuest", "SolveQuest",
                                          "NetworkInfo",    "VendorMenu",  "InventoryScreen", "WorldMap", "bag0",
                                          "bag1",           "bag2",        "bag3"};

bool IsEscapeWindow(const UIMenu& menu)
{
    for (const char* name : kEscapeWindows)
        if (CompareNoCase(menu.name, name) == 0)
            return true;
    return false;
}
} // namespace

void UISystem::CloseTopWindowOrOpenGameMenu()
{
    UIMenu* window = nullptr;
    // The stack is searched first, from its top, then all menus in their list order. Both loops
    // end at the first match, so one call closes one window; without a match the game menu is
    // pushed.
    for (auto it = menuStack.rbegin(); it != menuStack.rend() && !window; ++it)
        if ((*it)->IsVisible() && IsEscapeWindow(**it))
            window = *it;
    for (auto it = menus.begin(); it != menus.end() && !window; ++it)
        if ((*it)->IsVisible() && IsEscapeWindow(**it))
            window = *it;
    if (!window)
    {
        PushMenu("EscapeMenu");
        return;
    }
    // The map's menu follows its switch; left on, the map would open its menu again.
    if (CompareNoCase(window->name, "WorldMap") == 0 && g_userVarSystem && g_userVarSystem->Find("drawWorldMap"))
        g_userVarSystem->SetString("drawWorldMap", "0");
    if (HasMenu(window))
        window->Hide();
}

bool UISystem::OnKey(int key, bool down, bool repeat)
{
    // Escape first ends a running target choice and is then used up, so the same key press does
    // not also close a window.
    if (key == kEscapeKey && GetUIGameView().EndTargeting())
        return true;
    return AskMenusInInputOrder(*this, [&](UIMenu& m) { return m.HandleKey(key, down, repeat); });
}

bool UISystem::OnMouseButton(int button, bool down, int x, int y)
{
    // Noted before the click is handled: the widgets still see the current mode while they handle
    // the press, and a mode that the press itself starts from Normal is not ended at once.
    bool endsMode = down && uiMode != UIMode::Normal;
    bool consumed = false;
    // The capturing widget is asked before any menu, wherever the mouse is, so a drag goes on
    // outside the widget. If it is hidden or does not take the event, the menus get it as usual.
    if (captureWidget && captureWidget->IsVisible(true))
        consumed = captureWidget->OnMouseButton(button, down, x, y);
    if (!consumed)
        consumed = DispatchMouseButton(button, down, x, y);
    if (endsMode)
        uiMode = UIMode::Normal;
    return consumed;
}

bool UISystem::DispatchMouseButton(int button, bool down, int x, int y)
{
    RefreshVisibleMenus(true, visibleMenus);
    // A widget's commands may push, pop or remove menus: walk a copy and skip the menus that went.
    ScratchVector<UIMenu*> order(visibleMenus);
    // While something is held, a press first tries to drop it on the widget under the mouse, and
    // only if that is refused do the menus see the click. The order was copied above because the
    // search rebuilds visibleMenus.
    if (heldWidget && down && heldWidget->DropOnto(GetWidgetUnderMouse(false)))
        return true;
    bool passedFullScreen = false;
    for (UIMenu* menu : order)
    {
        if (!HasMenu(menu))
            continue;
        size_t stackSize = menuStack.size();
        if (menu->HandleMouseButton(button, down, x, y))
        {
            // A click in a stacked menu brings it to the top without hide or show handling: in a
            // stack A B, a click in A gives B A. If the click changed the stack's size, for
            // example by opening a dialog, the order is left alone so the dialog stays on top.
            if (HasMenu(menu) && menu->canPullToFront && menu->onStack && menuStack.size() == stackSize)
            {
                PopMenu(menu, true);
                menuStack.push_back(menu);
                menu->onStack = true;
            }
            return true;
        }
        // A press that a full-screen menu did not take still landed on that menu, so it does not
        // count as dropping the held thing outside the interface.
        if (menu->IsVisible() && menu->fullScreen)
            passedFullScreen = true;
    }
    if (!passedFullScreen && heldWidget && down)
    {
        heldWidget->OnDropOutside();
        return true;
    }
    return false;
}

bool UISystem::OnJoystickButton(int button, bool down, bool repeat)
{
    return AskMenusInInputOrder(*this,
                                [&](UIMenu& m) { return m.HandleJoystickButton(button, down, repeat); });
}

bool UISystem::OnMouseWheel(bool up)
{
    return AskMenusInInputOrder(*this, [&](UIMenu& m) { return m.HandleMouseWheel(up); });
}

void UISystem::SetPressedWidget(UIWidget* widget, int button)
{
    // Setting the same widget again lets its repeat timing run on and keeps the first button.
    // Setting null ends the repeats.
    if (widget == pressedWidget)
        return;
    pressedWidget = widget;
    pressedTime = 0.0f;
    pressedRepeats = 0;
    pressedButton = button;
}

bool UISystem::IsDoubleClick(const GameTime& first, const GameTime& second) const
{
    GameTime gap = GameTime::Subtract(first, second);
    // Decided by the largest unit that differs: a gap of 0.3 seconds is below the limit of 0.5,
    // while 1 minute and 0.1 seconds already fails on the minutes. A gap of exactly the limit is
    // not a double click.
    if (gap.days != doubleClickTime.days)
        return gap.days < doubleClickTime.days;
    if (gap.hours != doubleClickTime.hours)
        return gap.hours < doubleClickTime.hours;
    if (gap.minutes != doubleClickTime.minutes)
        return gap.minutes < doubleClickTime.minutes;
    return gap.seconds < doubleClickTime.seconds;
}

void UISystem::NotifyPlayerChanged(bool widgetsOnly)
{
    // A menu's player-changed commands may remove menus, so this walks a copy and tests each menu
    // first.
    std::vector<UIMenu*> current(menus.begin(), menus.end());
    for (UIMenu* menu : current)
        if (HasMenu(menu))
            menu->OnPlayerChanged(widgetsOnly);
}

void UISystem::NotifySkillListChanged(void* skillList)
{
    // Walks the live list, so what the widgets do in response must not add or remove menus. The
    // same holds for the use slots below.
    for (UIMenu* menu : menus)
        menu->NotifyWidgets(skillList);
}

void UISystem::NotifyUseSlotsChanged()
{
    for (UIMenu* menu : menus)
        for (UIWidget* widget : menu->widgets)
            if (auto* slot = dynamic_cast<UIUseSlot*>(widget))
                slot->OnUseSlotsChanged();
}

void UISystem::ExecuteCommand(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::Interface);
}

void UISystem::ShowHistory(const std::string& name, const std::string& menuName)
{
    if (name.empty())
        return;
    // Set before the menu is pushed, so the menu finds the new name when it is shown. Without a
    // menu name, only the name is stored.
    historyName = name;
    if (!menuName.empty())
        ExecuteCommand("pushMenu " + menuName);
}

void UISystem::RunCommandList(const std::vector<std::string>& list)
{
    // The lines run in order, each as a command of its own, and a line without effect does not
    // stop the ones after it.
    for (const std::string& line : list)
        ExecuteCommand(line);
}

// --- accessors ---

namespace
{
bool VarOn(const UserVarRef& ref)
{
    return ref.IsValid() && ref.GetInt() != 0;
}
} // namespace

bool UISystem::IsWidescreenCentered() const
{
    // The height is tested before the division, so a screen without a size counts as not wide.
    if (!ui_centerWidescreenUI.IsValid(false) || ui_centerWidescreenUI.GetInt() == 0 || !g_graphicsSystem ||
        g_graphicsSystem->ScreenHeight() <= 0)
        return false;
    return float(g_graphicsSystem->ScreenWidth()) / float(g_graphicsSystem->ScreenHeight()) > kStandardAspect;
}

bool UISystem::IsDrawUI() const
{
    // A var that is not there reads as off, so nothing is drawn until the user vars have been
    // created.
    return VarOn(drawUI);
}

bool UISystem::ShowSimpleTips() const
{
    return VarOn(ui_showSimpleTips);
}

bool UISystem::IsMouseConstrained() const
{
    return VarOn(ui_constrainMouse);
}

bool UISystem::IsPartyMemberDialogDisabled() const
{
    return VarOn(ui_disablePartyMemberDialog);
}

bool UISystem::IsThrusterToggle() const
{
    return VarOn(ui_usingThrusterToggle);
}

bool UISystem::CompareItemPriceForBetterThan() const
{
    return VarOn(ui_compareItemPriceForBetterThan);
}

int UISystem::GetMouseWheelAction() const
{
    return ui_mouseWheelAction.IsValid() ? ui_mouseWheelAction.GetInt() : 0;
}

float UISystem::GetEventTextAlpha() const
{
    return ui_eventTextAlpha.IsValid() ? ui_eventTextAlpha.GetFloat() : 0.0f;
}

int UISystem::GetWayPointColor(int index) const
{
    // The index counts the names of the WayPointColor setting from 0. An index outside the list
    // gives 0.
    return index >= 0 && index < int(wayPointColors.size()) ? wayPointColors[size_t(index)] : 0;
}

bool UISystem::IsGameRunning()
{
    // A game runs once the client's connection is in the game (or it holds a local player).
    return g_client && (g_client->m_localPlayer || g_client->ConnectionState() == kClientInGame);
}

bool BlinkPhaseAt(bool canBlink, float periodSeconds, double uptimeSeconds)
{
    // Without blinking the answer is true, so things that would blink stay visible. A period of
    // zero or less is answered before the division and gives false.
    if (!canBlink)
        return true;
    if (periodSeconds <= 0.0f)
        return false;
    // Counts whole periods since the start and is on in the even ones: with a period of 0.5, 1.2
    // seconds is in period 2 and on, 1.7 seconds is in period 3 and off. No state is kept, so
    // everything with the same period blinks together.
    long long periods = (long long)std::floor(uptimeSeconds / double(periodSeconds));
    return periods % 2 == 0;
}

bool UISystem::BlinkPhase(float periodSeconds) const
{
    bool canBlink = ui_canBlink.IsValid(false) && ui_canBlink.GetInt() != 0;
    // Without a timer the time stays at 0, which is in period 0, so a positive period gives a
    // steady true.
    double uptime = g_timerSystem ? double(g_timerSystem->Uptime().ToSeconds()) : 0.0;
    return BlinkPhaseAt(canBlink, periodSeconds, uptime);
}
