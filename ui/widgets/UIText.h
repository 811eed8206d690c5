// A text box ("Text"): a long text wrapped to the box's width, as many lines as fit its height, with
// a scroll bar of its own and, optionally, the arrow and page keys. The text comes from the "text"
// key, the text sources, or a text file (the one the UI system names, one named in the menu or one a
// user var names). The help window uses one as a plain wrapping engine, without a menu or a bar.
#pragma once

#include "ui/UIWidget.h"

#include <string>
#include <vector>

class UIScrollBar;

class UIText : public UIWidget
{
public:
    // A text past this many characters is cut with a warning: stories are a few pages, and a box
    // wraps its whole text whenever it changes.
    static constexpr size_t kMaxTextLength = 65536;

    UIText();
    UIText(const UIText&) = default; // Setup finds the copy's own bar in the copied menu
    UIText& operator=(const UIText&) = delete;
    ~UIText() override;
    UIWidget* Clone() const override { return new UIText(*this); }

    void Update(float dt) override;
    void SetShown(bool value) override;
    bool OnFocusedKey(int key, bool down) override;
    void UpdateSourceText() override;
    void OnMenuShown(bool firstTime) override;
    void Setup() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    // 8-bit text, translated, its escaped newlines made line breaks, then laid out.
    void SetText(const std::string& value);
    // A text file of the assets, UTF-16 or 8-bit; nothing for an empty name.
    void LoadTextFile(const std::string& fileName);
    void LayoutText(const std::u16string& value);

    // The width of a text in the box's font (a test gives fixed metrics).
    virtual float MeasureWidth(const std::u16string& value) const;
    // The height of one line of the box's font.
    virtual float LineHeight() const;

    std::string textFileName;
    std::vector<std::u16string> lines;
    int visibleLines = 0;
    int firstShownLine = -1;
    UIScrollBar* scrollBar = nullptr; // owned by the menu
    bool rangeChanged = false;
    Vec2 scrollBarOffset;
    Vec2 scrollBarSize;
    bool keyboardControl = false;
    bool resetOnShow = false;
    bool onlyUpdateOnShow = false;
    bool needsUpdate = true;

private:
    void TranslateAndLayout(std::u16string value);
    // The text last laid out, so Setup can wrap a "text" key's text again beside the new bar.
    std::u16string laidOutText;
};
