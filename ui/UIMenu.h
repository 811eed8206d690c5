// A menu: one screen or panel of the interface, an ordered list of widgets read from one menu file,
// with its position, visibility flags, show and hide command lists, optional sub-menus selected by
// tabs and the "menuCommand" actions its widgets send.
#pragma once

#include "content/ResourceManager.h"
#include "core/math/Vec2.h"
#include "ui/UIWidget.h"

#include <string>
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

    // Reads a whole menu file (the tokenizer at its start) into this menu.
    void ReadFile(Tokenizer& tokenizer);

    bool IsVisible() const;
    void OnShow();
    void OnHide();
    void SetVisible(bool visible, bool quiet);
    void Hide();
    // Inserts before the first widget whose drawOrder is not smaller; takes ownership.
    void AddWidget(UIWidget* widget);
    // Takes the widget out of the list without deleting it; false when it is not there.
    bool DetachWidget(UIWidget* widget);
    void AddSubMenu(UIMenu* subMenu);
    void SelectSubMenu(int index);
    UIMenu* GetSubMenu(int index) const;
    int IndexOfSubMenu(const UIMenu* subMenu) const;
    void CollectSubMenuTabs();
    UIWidget* FindWidget(const std::string& internalName) const;
    bool OwnsWidget(const UIWidget* widget) const;
    void UnselectAll();
    void RefreshWidgets();
    void NotifyWidgets(void* value);
    void OnPlayerChanged(bool quiet);
    bool IsTakingKeyboard() const;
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
};
