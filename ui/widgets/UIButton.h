// Buttons and the check box. UIButton ("Button") is drawn from three pieces (left end, middle, right
// end) in a normal, highlighted or pressed look with a centred label, and acts on a release inside it
// after a press on it. UIListButton ("ListButton") sends its list command with the selected line of a
// list. UICheckBox ("CheckBox") toggles its user var between "1" and "0" and runs a command list for
// each direction; the user var is its state.
#pragma once

#include "ui/UIWidget.h"

#include <array>

class UIList;

class UIButton : public UIWidget
{
public:
    // The nine pieces: left, middle, right of the normal, highlighted and pressed looks.
    enum Look
    {
        kNormal = 0,
        kHighlighted = 3,
        kPressed = 6,
    };
    static constexpr int kPieceCount = 9;

    UIButton();
    UIButton(const UIButton&) = default; // the handles take references of their own
    UIButton& operator=(const UIButton&) = delete;
    ~UIButton() override;
    UIWidget* Clone() const override { return new UIButton(*this); }

    void Draw() override;
    bool OnMouseButton(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // The look Draw uses now.
    int CurrentLook() const;
    // The left, middle and right pieces of a look.
    void SetPieces(int look, const char* const (&names)[3]);

    std::array<ResourceHandle, kPieceCount> buttonTextures;
    Color buttonColor;
};

class UIListButton : public UIButton
{
public:
    UIListButton() = default;
    UIListButton(const UIListButton&) = default;
    UIListButton& operator=(const UIListButton&) = delete;
    ~UIListButton() override;
    UIWidget* Clone() const override { return new UIListButton(*this); }

    void OnClicked(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    std::string listCommand;
    UIList* list = nullptr; // owned by its own menu
};

class UICheckBox : public UIWidget
{
public:
    // The box's side at most, and where the label starts right of the widget's left edge.
    static constexpr float kBoxSide = 16.0f;
    static constexpr float kLabelOffset = 20.0f;

    UICheckBox();
    UICheckBox(const UICheckBox&) = default;
    UICheckBox& operator=(const UICheckBox&) = delete;
    ~UICheckBox() override;
    UIWidget* Clone() const override { return new UICheckBox(*this); }

    void Draw() override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    bool IsChecked() const;

    ResourceHandle uncheckedTexture;
    ResourceHandle checkedTexture;
    CommandList selectCommands;
    CommandList unselectCommands;
};
