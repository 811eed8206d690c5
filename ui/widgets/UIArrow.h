// An arrow between two points of a menu ("Arrow"): an end piece at the start, a tip at the end and a
// stretched middle between them. Each point is placed like a widget position, with its own
// widescreen rule, or follows a widget ("StartWidget", "EndWidget"): the arrow then leaves or meets
// that widget's box at its edge, on the line between the boxes' middles, and hides while the widget
// does (a skill slot without a skill), since the places of such widgets change as they update.
#pragma once

#include "ui/UIWidget.h"

class UIArrow : public UIWidget
{
public:
    // One stretched image along a segment, as Draw puts it on the screen.
    struct Segment
    {
        const ResourceHandle* image = nullptr;
        Vec2 from;
        Vec2 to;
    };

    UIArrow();
    UIArrow(const UIArrow&) = default;
    UIArrow& operator=(const UIArrow&) = delete;
    ~UIArrow() override;
    UIWidget* Clone() const override { return new UIArrow(*this); }

    void Draw() override;
    bool ReadParameter(const std::string& key, Tokenizer& tokenizer) override;
    void Setup() override;

    // The tip, the end piece and (when there is room) the middle, between screen points s and e.
    std::vector<Segment> BuildSegments(const Vec2& s, const Vec2& e) const;
    // The screen points of the start and the end; the base fields keep the end's values.
    void ScreenPoints(Vec2& s, Vec2& e);
    // Each followed widget found and visible (true when the arrow follows none).
    bool EndsShown();

    ResourceHandle tipImage;
    ResourceHandle middleImage;
    ResourceHandle endImage;
    Vec2 startPosition;
    Vec2 endPosition;
    Vec2 startOffset;
    Vec2 endOffset;
    bool startPartiallyIgnoreWidescreenCenter = false;
    bool endPartiallyIgnoreWidescreenCenter = false;
    float width = 4.0f;
    // The widgets the ends follow, by "Menu::Widget" name (empty: the end is a fixed point).
    std::string startWidgetName;
    std::string endWidgetName;
    UIWidget* startWidget = nullptr; // not owned; looked up again while missing
    UIWidget* endWidget = nullptr;

private:
    UIWidget* ResolveEnd(const std::string& fullName) const;
    bool warnedMissingEnd = false;
};
