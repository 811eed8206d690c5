// The one object of the user interface: it owns every menu, loads them from the menu files, keeps
// the menu stack and the visible-menu list, knows the widget under the mouse, the focused and the
// held widget, creates the interface's user vars and reads its layout settings from the database
// entry "UISystem".
#pragma once

#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/UserVar.h"
#include "core/math/Vec2.h"

#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

class UIBagMenu;
class UIMenu;
class UIWidget;

// The user vars of the interface: name and default text. One list makes the references and creates them.
// clang-format off
#define LIFESTONE_UI_USER_VARS(X) \
    X(ui_inGameHealthBars, "1") X(ui_playerHealthBar, "0") X(ui_showPlayerNames, "1") \
    X(ui_hardwareCursor, "1") X(drawUI, "1") X(ui_showSimpleTips, "1") X(ui_constrainMouse, "0") \
    X(ui_canBlink, "1") X(ui_showDamageNumbers, "1") X(ui_showRelationNumbers, "1") \
    X(ui_showXpNumbers, "1") X(ui_hideNumbersDuringRaids, "0") X(ui_showUseHints, "1") \
    X(ui_maxTextEventsShown, "10") X(ui_autoAttack, "1") X(ui_disablePartyMemberDialog, "0") \
    X(ui_canClickOnPets, "1") X(ui_useShowItemsToggle, "0") X(ui_useStayStillToggle, "0") \
    X(ui_mouseWheelAction, "0") X(ui_pickupItemsOnlyByText, "0") X(ui_centerWidescreenUI, "0") \
    X(ui_hideCrappyItems, "0") X(ui_autoFillUseSlots, "1") X(ui_usingThrusterToggle, "0") \
    X(ui_thrusterDisengage, "0") X(ui_thrusterCursor, "0") X(ui_allowBasicMouseMove, "1") \
    X(ui_toolTipDelay, "0.0") X(ui_playIntroMovie, "1") X(ui_longRangeTargetLock, "0") \
    X(ui_compareItemPriceForBetterThan, "0") X(ui_declineFailedQuests, "0") X(ui_enableConsole, "0") \
    X(ui_eventTextAlpha, "1.0") X(ui_hideItemTextInCombat, "0")

// The settings of the database entry "UISystem", in reading order: S(kind, key). Kinds: Pair (two
// floats in one text), Float, Int, Flag (an int, on when not 0), Text, List (every value), Colour.
#define LIFESTONE_UI_SETTINGS_BEFORE_REPEAT(S) \
    S(Pair, CenterTextPosition) S(Pair, RelationChangeTextPosition) S(Pair, EventsTextPosition) \
    S(Pair, FullUseSlotsOffset) S(Pair, HelpTopicBasePosition) S(Float, HelpTopicButtonOffset) \
    S(Float, HelpTopicButtonSize) S(Pair, MiniMapMaskCenter) S(Pair, MiniMapMaskSize) \
    S(Float, MinRelationForColoringFriends) S(Float, MaxRelationForColoringFriends) \
    S(Float, MinRelationForColoringEnemies) S(Float, MaxRelationForColoringEnemies) \
    S(Pair, WorldMapKeyPosition) S(Float, WorldMapKeyLineSpace) S(Float, WorldMapKeyMarkerSize) \
    S(Float, WorldMapKeyTextOffset) S(Text, WorldMapKeyFontName) S(Text, ScrollbarUp) S(Text, ScrollbarDown) \
    S(Text, ScrollbarLeft) S(Text, ScrollbarRight) S(Text, ScrollbarBar) S(Text, ScrollbarBackground) \
    S(Text, ScrollbarBarHoriz) S(Text, ScrollbarBackgroundHoriz) S(Colour, DefaultHoverColor) \
    S(Colour, DefaultSelectedColor) S(Int, MinBusyFrames) S(List, GameMenu)
#define LIFESTONE_UI_SETTINGS_BEFORE_INITIALISED(S) \
    S(Float, MouseFirstRepeatTime) S(Float, MouseOtherRepeatTime) S(Pair, RelationsCenter) \
    S(Float, RelationsRadius) S(Pair, SideStackStart) S(Pair, SideStackSpace) S(Float, SpaceBetweenTextLines) \
    S(Pair, RelationPicturePos) S(Pair, RelationMonsterPicturePos) S(Pair, RelationPortraitPos) \
    S(Pair, RelationNamePos) S(Flag, ShowItemRarityOutlines) S(Flag, ShowItemSlotOutlines) \
    S(List, StartGameCommand)
#define LIFESTONE_UI_SETTINGS_AFTER_INITIALISED(S) \
    S(Flag, EventTextOnTopOfUI) S(Float, LoadingScreenScale) S(Float, SelectedTargetTextureSize) \
    S(Float, HealthBarWidth) S(Float, HealthBarHeight) S(Float, HealthBarSpacing) S(Float, TreatyLineWidth) \
    S(Float, RelationLineWidth) S(Float, TradeRouteLineWidth) S(Float, PowerCompareLineWidth) \
    S(Float, RelationLineSpacing) S(Flag, ShowRankWidget) S(Flag, ShowLifestoneWidget) \
    S(List, WayPointColor) S(Colour, OutlineDefaultColor) S(Float, OutlineDefaultWidth) \
    S(Colour, OutlineDefaultBackgroundColor)
// clang-format on

namespace UISettingKind
{
using Pair = Vec2;
using Float = float;
using Int = int;
using Flag = bool;
using Text = std::string;
using List = std::vector<std::string>;
using Colour = Color;
} // namespace UISettingKind

class UISystem
{
public:
    static constexpr int kSettingCount = 61;

    UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    ~UISystem();

    // Settings, menus, user vars, commands, start menus and the help-topic sound, in that order.
    void Init();
    void ReadSettings();
    void CreateUserVars();
    void RegisterCommands();

    // --- menu loading and the widget factory ---
    void LoadMenus(bool reload);
    // Told after every load or reload of the menu files (the editors look up their widgets).
    std::vector<std::function<void()>> menusLoadedListeners;
    // Loads one menu file's text (path "UI/<name>"); false when it made no menu.
    bool LoadMenuFile(const std::string& path, const std::vector<char>& data, bool reload);
    // The help topics, their successors and the quick tips of the entry "HelpTopics".
    void LoadHelpTopics();
    // The topic's index by name (any case), or -1; the topic that follows the one at an index.
    int FindHelpTopic(const std::string& name) const;
    std::string GetNextHelpTopic(int index) const;
    // The blinking button that announces a topic: made once, shown again when it was hidden.
    void ShowHelpTopicButton(int index);
    bool HasHelpButtonMenu(int index) const;
    bool ReshowHelpButtonMenu(int index);
    void AddHelpButtonMenu(UIMenu* menu);
    // The visible buttons in a row centred on "HelpTopicBasePosition".
    void LayoutHelpButtons();
    // A tip drawn at random, and the tips in turn (empty without tips).
    std::string GetRandomQuickTip() const;
    std::string GetNextQuickTip();
    // The text the story menus show; a menu name pushes that menu. An empty file changes nothing.
    void ShowStory(const std::string& textFile, const std::string& menuName);
    void ToggleStory(const std::string& textFile);
    // The history commands: the highlighted item's, the world's, the own character's, the rescue text.
    void ShowHistory();
    void ToggleWorldHistory();
    void ShowCharHistory();
    void ShowRescueText();
    // Opens "HelpSystem" and puts the mouse on the named widget of it.
    void ShowHelp(const std::string& widgetName);
    static UIMenu* CreateMenu(const std::string& typeName);
    static UIWidget* CreateWidget(const std::string& typeName);
    static UIWidget* CloneWidget(const UIWidget* widget);
    UIMenu* FindMenu(const std::string& name) const;
    UIMenu* FindMenuByFile(const std::string& path) const;
    UIWidget* FindWidgetInMenu(const std::string& widgetName, const std::string& menuName) const;
    UIWidget* FindWidget(const std::string& fullName) const;
    UIWidget* FindWidgetAtLocation(int location) const;
    void AddMenu(UIMenu* menu);
    // Whether the menu still exists (a command run from a menu may have removed it).
    bool HasMenu(const UIMenu* menu) const;
    // Every reference to the menu and its widgets is dropped before it is deleted.
    void RemoveMenu(UIMenu* menu);
    // Drops every pointer the system keeps to the widget (before the widget is deleted).
    void ForgetWidget(const UIWidget* widget);
    const std::list<UIMenu*>& Menus() const { return menus; }

    // --- the menu stack and visibility ---
    void PushMenu(const std::string& name);
    void PushMenuObject(UIMenu* menu, bool quiet);
    void PopMenu(UIMenu* menu, bool silent);
    void PopMenuByName(const std::string& name);
    void PopTopMenu();
    void PushPopMenu(const std::string& name);
    void ShowMenu(const std::string& name, bool show);
    void ToggleMenu(const std::string& name);
    void CloseAllMenus();
    void SetupStartMenus();
    void ShowStartMenus();
    // The menus the setting "GameMenu" names, shown in order (a game started).
    void ShowGameMenus();
    bool IsMenuVisible(const std::string& name) const;
    bool IsFullScreenMenuVisible();
    bool IsAnyMenuFullScreen() const;
    const std::string& GetMenuMusic();
    bool IsTextInputShown();
    bool NeedsEffectsWhilePaused();
    void RefreshVisibleMenus(bool forInput, std::vector<UIMenu*>& list);
    UIWidget* GetWidgetUnderMouse(bool hoverTargetsOnly);
    // Recomputes the widget under the mouse once the system is initialised.
    void RecomputeWidgetUnderMouse();
    void PrintVisibleMenus() const;
    void AddBagMenu(UIBagMenu* menu);
    void RemoveBagMenu(UIBagMenu* menu);
    void LayoutBagMenus();

    // --- per frame and input ---
    void Update(float seconds);
    void FrameUpdate(float seconds);
    bool OnKey(int key, bool down, bool repeat);
    // Escape in play, once the menus passed it on: closes the topmost window Escape closes (the world
    // map through "drawWorldMap"), or with none open pushes the game menu "EscapeMenu". One at a time.
    void CloseTopWindowOrOpenGameMenu();
    bool OnMouseButton(int button, bool down, int x, int y);
    bool DispatchMouseButton(int button, bool down, int x, int y);
    bool OnJoystickButton(int button, bool down, bool repeat);
    bool OnMouseWheel(bool up);
    void SetPressedWidget(UIWidget* widget, int button);
    // Whether second - first is shorter than the double-click time.
    bool IsDoubleClick(const GameTime& first, const GameTime& second) const;
    void NotifyPlayerChanged(bool widgetsOnly);
    void NotifySkillListChanged(void* skillList);

    // --- cursor, carried item and highlight text ---
    int GetCursorKind();
    // Picks the cursor for this frame with the busy cursor's minimum frames (SDL asks for none).
    void UpdateCursor();
    // The carried item or the sprite cursor, drawn last in the frame.
    void DrawOverlay();
    // The busy cursor now ("uiBusy").
    void SetBusyCursor();
    bool GetHighlightText(std::string& text, std::string& extra, Vec2& zonePosition, Vec2& zoneSize,
                          float& backgroundAlpha, float& maxWidth);
    void GetHighlightTextures(ResourceHandle& first, ResourceHandle& second);
    void DrawHelpBottom(float seconds);
    void DrawHelpTop(float seconds);
    bool AreItemsShown() const;
    void ToggleShowItems();
    // The item slot of a menu that shows the equipment place, or null.
    UIWidget* FindEquipmentSlotWidget(int location) const;
    // Where the cursor image of a kind is drawn for a mouse position: 32 x 32 from its top-left corner
    // (the talk cursor centred on the mouse).
    static Vec2 CursorImageCorner(int kind, Vec2 mouse);
    void ExecuteCommand(const std::string& line);
    void RunCommandList(const std::vector<std::string>& list);
    // The local player's quick-use table changed: every quick-use slot loads its entry again.
    void NotifyUseSlotsChanged();
    // Keeps a story text's name for the history menu and opens that menu.
    void ShowHistory(const std::string& name, const std::string& menuName);

    // --- accessors ---
    bool IsWidescreenCentered() const;
    bool IsDrawUI() const;
    bool ShowSimpleTips() const;
    bool IsMouseConstrained() const;
    bool IsPartyMemberDialogDisabled() const;
    bool IsThrusterToggle() const;
    bool CompareItemPriceForBetterThan() const;
    int GetMouseWheelAction() const;
    float GetEventTextAlpha() const;
    int GetWayPointColor(int index) const;
    bool IsInitialised() const { return initialised; }
    // True when blinking is off ("ui_canBlink" not set up, or 0); false for a period of 0 or below;
    // otherwise true while the whole number of periods in the uptime is even.
    bool BlinkPhase(float periodSeconds) const;
    // Whether a game runs (menus marked "inGameOnly" show only then).
    static bool IsGameRunning();

    // --- fields, in declared order ---
    std::list<UIMenu*> menus; // owned
    UIWidget* heldWidget = nullptr;
    UIMenu* helpBottomMenu = nullptr;
    UIWidget* helpBottomHelp = nullptr;
    UIMenu* helpTopMenu = nullptr;
    UIWidget* helpTopHelp = nullptr;
    UIWidget* focusedWidget = nullptr;
    std::vector<UIBagMenu*> bagMenus;
    std::deque<UIMenu*> menuStack;
    std::deque<UIMenu*> scratchStack;
    std::vector<UIMenu*> visibleMenus;
    std::vector<UIMenu*> scratchVisible;
    GameTime doubleClickTime;
    int uiMode = 0;
    std::string historyName; // the text the history menu shows
    std::string storyTextFile;
#define LIFESTONE_UI_USER_VAR_MEMBER(name, defaultText) UserVarRef name;
    LIFESTONE_UI_USER_VARS(LIFESTONE_UI_USER_VAR_MEMBER)
#undef LIFESTONE_UI_USER_VAR_MEMBER
    // A developer switch beside the interface's own vars: 0 stops widgets refreshing their texts from
    // text sources, so a menu first shown with it keeps its menu-file texts.
    UserVarRef ui_textSources;
    UIWidget* widgetUnderMouse = nullptr;
    std::vector<UIMenu*> helpButtonMenus;
    ResourceHandle newHelpTopicSound;
    std::vector<std::string> helpTopics;
    std::vector<std::string> nextHelpTopics;
    std::string startHelpTopic;
    std::vector<std::string> quickTips;
    int quickTipIndex = -1;
#define LIFESTONE_UI_SETTING_MEMBER(kind, key) UISettingKind::kind key{};
    LIFESTONE_UI_SETTINGS_BEFORE_REPEAT(LIFESTONE_UI_SETTING_MEMBER)
    UIWidget* pressedWidget = nullptr;
    int pressedButton = -1;
    float pressedTime = 0.0f;
    int pressedRepeats = 0;
    LIFESTONE_UI_SETTINGS_BEFORE_INITIALISED(LIFESTONE_UI_SETTING_MEMBER)
    bool initialised = false;
    LIFESTONE_UI_SETTINGS_AFTER_INITIALISED(LIFESTONE_UI_SETTING_MEMBER)
#undef LIFESTONE_UI_SETTING_MEMBER
    // The colour types of "WayPointColor", in the order written.
    std::vector<int> wayPointColors;
    // The widget that takes mouse events first while it repeats a held click.
    UIWidget* captureWidget = nullptr;
    // The "ui_constrainMouse" value last passed to the window (empty: none yet).
    std::string appliedConstrainMouse;

    // The run-time name tables of the five interface enumerations.
    EnumNameTable conditionNames;
    EnumNameTable entityNames;
    EnumNameTable textSourceNames;
    EnumNameTable colorSourceNames;
    EnumNameTable modeNames;
};

extern UISystem* g_uiSystem;

// The blink rule on an uptime in seconds (canBlink false means blinking is off: always shown).
bool BlinkPhaseAt(bool canBlink, float periodSeconds, double uptimeSeconds);
