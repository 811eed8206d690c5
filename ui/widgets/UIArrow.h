// An arrow between two points of a menu ("Arrow"): an end piece at the start, a tip at the end and a
// stretched middle between them. Each point is placed like a widget position, with its own
// widescreen rule.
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

    // The tip, the end piece and (when there is room) the middle, between screen points s and e.
    std::vector<Segment> BuildSegments(const Vec2& s, const Vec2& e) const;
    // The screen points of the start and the end; the base fields keep the end's values.
    void ScreenPoints(Vec2& s, Vec2& e);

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
};
