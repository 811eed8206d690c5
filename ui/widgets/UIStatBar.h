// Two stat value widgets that show a stat as a picture: the bar fills in proportion to a value and
// its maximum; the stat-positioned widget moves along a line in proportion to a stat.
#pragma once

#include "core/math/Vec2.h"
#include "ui/widgets/UIStatValue.h"

// The filled part of a bar of width and height W x H at p for a value v of a maximum m: its two
// corners (for a reversed bar the far corner first). False when m is 0 or less (nothing is drawn).
bool ComputeStatBarCorners(Vec2 p, Vec2 size, int value, int maximum, bool vertical, bool reversed, Vec2& first,
                           Vec2& second);

class UIStatBar : public UIStatValue
{
public:
    UIStatBar() = default;
    UIStatBar(const UIStatBar& other) = default;
    ~UIStatBar() override = default;
    UIWidget* Clone() const override { return new UIStatBar(*this); }

    void Draw() override;
    bool GetHighlightText(int x, int y, std::string& text, std::string& extra) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;

    bool vertical = false;
    bool reversed = false;
};

class UIStatWidget : public UIStatValue
{
public:
    UIStatWidget() = default;
    UIStatWidget(const UIStatWidget& other) = default;
    ~UIStatWidget() override = default;
    UIWidget* Clone() const override { return new UIStatWidget(*this); }

    void Draw() override;
    void Update(float dt) override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    Vec2 ComputePosition() const;

    bool statControlsPosition = false;
    Vec2 startPosition;
    Vec2 endPosition;
    float statMultiplier = 0.0f;
    bool statWraps = false;
    bool hasDontDrawValue = false;
    int dontDrawValue = 0;
};
