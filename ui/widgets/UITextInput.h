// A one-line text field ("TextInput"). It edits its text with a caret while it is the focused widget
// and writes every change at once into its user var, from which it re-reads the text each frame.
// Enter can click another widget and Tab can move the focus to another field; fields can take only
// digits or a limited number of characters.
#pragma once

#include "ui/UIWidget.h"

#include <cstdint>

class UITextInput : public UIWidget
{
public:
    // Keyboard key codes the field handles itself.
    enum Key
    {
        kEscape = 1,
        kBackspace = 14,
        kTab = 15,
        kEnter = 28,
        kLeftCtrl = 29,
        kGrave = 41,
        kV = 47,
        kKeypadEnter = 156,
        kRightCtrl = 157,
        kHome = 199,
        kLeft = 203,
        kRight = 205,
        kEnd = 207,
        kDelete = 211,
    };

    UITextInput();
    UITextInput(const UITextInput&) = default;
    UITextInput& operator=(const UITextInput&) = delete;
    ~UITextInput() override;
    UIWidget* Clone() const override { return new UITextInput(*this); }

    void Update(float dt) override;
    bool CapturesKeyboard() const override { return true; }
    bool OnFocusedKey(int key, bool down) override;
    void OnClicked(int button, bool down, int x, int y) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // Whether a character may go in now: the tab, digits-only and length rules.
    bool Accepts(char c) const;
    // Inserts at the caret; the caret stays after it.
    void InsertAtCaret(char c);

    std::string editText;
    uint32_t caretFromEnd = 0; // characters after the caret
    bool onlyAllowNumbers = false;
    bool allowTabs = false;
    std::string enterRedirect;
    std::string tabRedirect;
    int maxCharacters = -1;

private:
    size_t CaretIndex() const;
    void Paste();
};
