// A list ("List"): a scrolling column of text lines from a list provider or from the file names of a
// folder, with single or multiple selection by mouse or arrow keys. The selection goes to the bound
// user var (the line's text or value) and, optionally, "1"/"0" to a second one while a line is or is
// not selected. A list can run each clicked line's value as a command, or pass a double click on.
#pragma once

#include "core/CommandSystem.h"
#include "core/GameTime.h"
#include "ui/UIWidget.h"

#include <memory>
#include <string>
#include <vector>

class UIScrollBar;

struct UIListItem
{
    std::string text;
    std::string value;
    std::string highlightText;
    std::string highlightExtraText;
    bool enabled = true;
};

class UIList : public UIWidget
{
public:
    static constexpr int kDefaultItemHeight = 10;
    static constexpr int kKeyUp = 200;
    static constexpr int kKeyDown = 208;
    // The message type of the "MaxSelected" notice.
    static constexpr int kNoticeMessage = 5;
    // GetList's user folder selector for "fileType user".
    static constexpr int kUserFolder = 4;

    UIList() = default;
    UIList(const UIList& other);
    UIList& operator=(const UIList&) = delete;
    ~UIList() override;
    UIWidget* Clone() const override { return new UIList(*this); }

    void Draw() override;
    void Update(float dt) override;
    // Rebuilds the lines; the selection stays where it still fits, else moves to the last line.
    void Refresh() override;
    void SetShown(bool value) override;
    bool OnFocusedKey(int key, bool down) override;
    void OnClicked(int button, bool down, int x, int y) override;
    void OnMenuShown(bool firstTime) override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    // Makes the scroll bar (needs a menu).
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    void Rebuild();
    void Select(int index);
    void ClearSelection();
    // The selected line's value; false when none is selected.
    bool GetSelectedName(std::string& out) const;
    // Multi-selection: the values of the flagged lines; otherwise exactly one, empty when nothing is
    // selected.
    void GetSelectedNames(std::vector<std::string>& out) const;
    int CountSelected() const;
    // The rows the height shows.
    int VisibleRows() const;
    // The line at a screen point, or -1.
    int ItemUnderPoint(int x, int y) const;
    bool IsSelected(int index) const;

    std::vector<std::unique_ptr<UIListItem>> items;
    std::string directory;
    std::string extension;
    int directorySelector = 0;
    int itemHeight = kDefaultItemHeight;
    int selectedIndex = -1;
    std::vector<bool> selectionFlags;
    std::vector<ListProviderEntry> providedEntries; // the last refresh's, refilled by the next
    int lastClickedIndex = -1;
    GameTime lastClickTime;
    UserVarRef directoryVar;
    UserVarRef itemSelectedVar;
    std::string infoProc;
    bool refreshEachFrame = false;
    bool canSelectMultiple = false;
    int maxSelections = 0;
    bool runCommandOnSelect = false;
    UIScrollBar* scrollBar = nullptr; // owned by the menu
    Vec2 scrollBarOffset;
    Vec2 scrollBarSize;
    bool userVarHoldsName = true;
    std::string doubleClickRedirect;
    bool selectFirstItem = false;
    bool resetOnChange = true;
    bool resetOnShow = false;
    ResourceHandle selectedTexture;
    Vec2 selectedTextureOffset;
    Vec2 selectedTextureSize;
    bool useArrowKeys = false;

private:
    int ScrollPosition() const;
    void RecordClick();
};
