// Drop-downs: a click opens a column of choices below the widget and the next click closes it, the
// mouse captured meanwhile so that the click reaches it wherever it is. UIDropDownBox ("DropDownBox")
// sets its user var to the value of a list provider's entry and shows the entry whose value matches;
// UIDropDownMenu ("DropDownMenu") runs the command of one of its fixed choices.
#pragma once

#include "core/CommandSystem.h"
#include "ui/UIWidget.h"

#include <string>
#include <vector>

class UIScrollBar;

class UIDropDownBox : public UIWidget
{
public:
    UIDropDownBox();
    UIDropDownBox(const UIDropDownBox& other);
    UIDropDownBox& operator=(const UIDropDownBox&) = delete;
    ~UIDropDownBox() override;
    UIWidget* Clone() const override { return new UIDropDownBox(*this); }

    void Draw() override;
    void Update(float dt) override;
    void Refresh() override { Refill(); }
    bool OnMouseButton(int button, bool down, int x, int y) override;
    void OnClicked(int button, bool down, int x, int y) override;
    void OnMenuShown(bool firstTime) override;
    // Makes the scroll bar of the open column (needs a menu).
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    void Refill();
    // The rows the open column shows.
    int RowCount() const;
    // The text of the entry whose value is the user var's text (without case), or empty.
    std::string GetShownText() const;
    // The first and last entries shown while open (last -1 without entries).
    void VisibleRange(int& first, int& last) const;
    // The entry at a screen point of the open column, or -1.
    int RowUnderPoint(int x, int y) const;
    void Open();
    void Close();

    ResourceHandle arrowImage;
    ResourceHandle backgroundImage;
    ResourceHandle menuImage;
    ResourceHandle rowImage;
    Vec2 baseSize;
    Vec2 maxSize;
    float arrowWidth = 0.0f;
    float arrowHeight = 0.0f;
    std::string infoProc;
    std::vector<ListProviderEntry> entries;
    UIScrollBar* scrollBar = nullptr; // owned by the menu
    bool refreshEachFrame = false;
    bool dropped = false;
    CommandList selectCommands;
    ResourceHandle selectSound;
};

class UIDropDownMenu : public UIWidget
{
public:
    struct Choice
    {
        std::string label;
        std::string command;
    };
    // The graphics system's built-in texture behind the open choices.
    static constexpr int kBackgroundSlot = 1;

    UIDropDownMenu();
    UIDropDownMenu(const UIDropDownMenu&) = default;
    UIDropDownMenu& operator=(const UIDropDownMenu&) = delete;
    ~UIDropDownMenu() override;
    UIWidget* Clone() const override { return new UIDropDownMenu(*this); }

    void Draw() override;
    bool OnMouseButton(int button, bool down, int x, int y) override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    Vec2 CurrentSize() const;
    // The choice whose row holds the screen y (the x is not tested), or -1.
    int ChoiceUnderY(float y) const;

    Vec2 baseSize;
    Vec2 choiceSize;
    std::vector<Choice> choices;
    ResourceHandle selectSound;
};
