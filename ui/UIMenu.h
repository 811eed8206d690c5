// A menu: one screen or panel of the interface, an ordered list of widgets read from one menu file,
// with its position, visibility flags, show and hide command lists, optional sub-menus selected by
// tabs and the "menuCommand" actions its widgets send.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Vec2.h"
#include "ui/UIWidget.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Tokenizer;

class UIMenu
{
public:
    UIMenu() = default;
    UIMenu(const UIMenu&) = delete;
    UIMenu& operator=(const UIMenu&) = delete;
    virtual ~UIMenu();

    // --- virtual operations, in slot order ---
    virtual void Draw();
    virtual void Update(float dt);
    virtual Vec2 GetSize() const { return size; }
    virtual bool HandleKey(int key, bool down, bool repeat);
    virtual bool HandleMouseButton(int button, bool down, int x, int y);
    virtual bool HandleJoystickButton(int button, bool down, bool repeat);
    virtual bool HandleMouseWheel(bool up);
    virtual void OnShown(bool firstTime) { (void)firstTime; }
    virtual void OnHidden() {}
    virtual bool GetHighlightInfo(int x, int y, std::string& text, std::string& extra, Vec2& zonePosition,
                                  Vec2& zoneSize, float& backgroundAlpha, float& maxWidth);
    virtual bool GetCompareItems(int x, int y, void*& first, void*& second);
    // Reads one menu key with its values; an unknown key logs "Unknown menu parm %s\n".
    virtual void ParseParameter(const std::string& key, Tokenizer& tokenizer);
    virtual void RunCommands(const CommandList& list);
    virtual void HandleCommand(const std::string& line);
    virtual UIWidget* GetWidgetAt(int x, int y, bool hoverTargetsOnly);
    virtual const std::string& GetMusic() const { return music; }

    // A menu's widgets: the largest menus hold a few hundred, so this is far beyond any real one and
    // bounds what a broken or hostile file costs in memory and load time.
    static constexpr size_t kMaxWidgets = 100000;

    // Reads a whole menu file (the tokenizer at its start) into this menu. A widget past kMaxWidgets is
    // not read: the file (path) and line are logged and the read stops, false. widgetStarts, when
    // given, receives the offset of each widget block read.
    bool ReadFile(Tokenizer& tokenizer, const std::string& path = std::string(),
                  std::vector<int>* widgetStarts = nullptr);
    // The line of a byte offset in the tokenizer's text, counted when a reader reports a place.
    static int LineOfOffset(const Tokenizer& tokenizer, int offset);

    bool IsVisible() const;
    void OnShow();
    void OnHide();
    void SetVisible(bool visible, bool quiet);
    void Hide();
    // Inserts before the first widget whose drawOrder is not smaller; takes ownership.
    void AddWidget(UIWidget* widget);
    // The same for each widget in turn, in one pass over the list; the batch is emptied.
    void AddWidgets(std::vector<UIWidget*>& batch);
    // Takes the widget out of the list without deleting it; false when it is not there.
    bool DetachWidget(UIWidget* widget);
    void AddSubMenu(UIMenu* subMenu);
    void SelectSubMenu(int index);
    UIMenu* GetSubMenu(int index) const;
    int IndexOfSubMenu(const UIMenu* subMenu) const;
    void CollectSubMenuTabs();
    // The first widget in drawing order with that internal name (exact), through the name index.
    UIWidget* FindWidget(const std::string& internalName) const;
    bool OwnsWidget(const UIWidget* widget) const { return m_owned.count(widget) != 0; }
    void UnselectAll();
    void RefreshWidgets();
    void NotifyWidgets(void* value);
    void OnPlayerChanged(bool quiet);
    bool CapturesKeyboard() const;
    bool HasLiveEffects() const;
    UIWidget* FindWidgetAtLocation(int slot) const;
    void CopyWidgetsFrom(const UIMenu* source);
    void DeleteWidgets();

    void SaveUserVars();
    void ApplyUserVars();
    void RestoreUserVars();
    void ResetToDefaultUserVars();

    // --- fields, in declared order ---
    std::vector<UIWidget*> widgets; // owned
    Vec2 position;
    Vec2 size;
    std::string name;
    std::string externalName;
    bool shown = false;
    bool onStack = false;
    UIMenu* parent = nullptr;
    bool shownOnce = false;
    bool fullScreen = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool subMenu = false;
    std::string fileName;
    bool allowedToReload = true;
    bool inGameOnly = false;
    bool alwaysHandleInput = false;
    bool pausesGame = false;
    bool hideWhenPaused = false;
    std::vector<UIMenu*> subMenus;
    int selectedSubMenu = -1;
    std::vector<UIWidget*> subMenuTabs;
    CommandList showCommands;
    CommandList showEndCommands;
    CommandList hideCommands;
    CommandList playerChangedCommands;
    std::vector<std::string> savedUserVarNames;
    std::vector<std::string> savedUserVarValues;
    std::string music;
    ResourceHandle loopSound;
    std::string mergeWith;
    bool stopsLoadingScreen = false;
    bool canPullToFront = false;

private:
    void SetPausedAuto(bool paused) const;
    // A widget joining the list: it becomes its name's entry when it goes before the entry's widget,
    // that is when the entry's drawOrder is not smaller.
    void IndexWidget(UIWidget* widget);
    // A widget leaving the list: its name's entry goes to the next widget of that name, if any.
    void UnindexWidget(const UIWidget* widget);
    // Puts indexed widgets into the list where adding them one by one would; the batch is emptied.
    void MergeIntoList(std::vector<UIWidget*>& batch);

    // Internal name to the first widget of that name in drawing order, and every widget of the list:
    // lookups that a menu of many widgets would otherwise pay for with a walk of the list each.
    std::unordered_map<std::string, UIWidget*> m_widgetsByName;
    std::unordered_set<const UIWidget*> m_owned;
};
