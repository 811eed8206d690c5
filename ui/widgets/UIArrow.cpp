#include "ui/widgets/UIArrow.h"

#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "render/GraphicsSystem.h"

#include <cmath>

namespace
{
void ReadPair(Tokenizer& tokenizer, Vec2& out)
{
    out.x = tokenizer.ReadFloatOrZero(false);
    out.y = tokenizer.ReadFloatOrZero(false);
}
} // namespace

UIArrow::UIArrow()
{
    RequestImage("Textures/UI/Arrows/ArrowTip1.tga", tipImage);
    RequestImage("Textures/UI/Arrows/ArrowMiddle1.tga", middleImage);
    RequestImage("Textures/UI/Arrows/ArrowEnd1.tga", endImage);
}

UIArrow::~UIArrow() = default;

bool UIArrow::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "StartPosition") == 0)
        ReadPair(tokenizer, startPosition);
    else if (CompareNoCase(key, "EndPosition") == 0)
        ReadPair(tokenizer, endPosition);
    else if (CompareNoCase(key, "StartOffset") == 0)
        ReadPair(tokenizer, startOffset);
    else if (CompareNoCase(key, "EndOffset") == 0)
        ReadPair(tokenizer, endOffset);
    else if (CompareNoCase(key, "StartPartiallyIgnoreWidescreenCenter") == 0)
        startPartiallyIgnoreWidescreenCenter = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "EndPartiallyIgnoreWidescreenCenter") == 0)
        endPartiallyIgnoreWidescreenCenter = tokenizer.ReadBoolValue();
    else if (CompareNoCase(key, "Width") == 0)
        width = tokenizer.ReadFloatOrZero(false);
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

void UIArrow::ScreenPoints(Vec2& s, Vec2& e)
{
    position = startPosition;
    offset = startOffset;
    partiallyIgnoreWidescreenCenter = startPartiallyIgnoreWidescreenCenter;
    s = GetScreenPosition(false);
    position = endPosition;
    offset = endOffset;
    partiallyIgnoreWidescreenCenter = endPartiallyIgnoreWidescreenCenter;
    e = GetScreenPosition(false);
}

std::vector<UIArrow::Segment> UIArrow::BuildSegments(const Vec2& s, const Vec2& e) const
{
    const float dx = e.x - s.x, dy = e.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    Vec2 u;
    if (length > 0.0f)
        u = Vec2(dx / length, dy / length);
    const Vec2 a(s.x + width * u.x, s.y + width * u.y);
    const Vec2 b(e.x - width * u.x, e.y - width * u.y);
    std::vector<Segment> segments{{&tipImage, e, b}, {&endImage, a, s}};
    if (2.0f * width < length)
        segments.push_back({&middleImage, b, a});
    return segments;
}

void UIArrow::Draw()
{
    if (!IsVisible(false))
        return;
    Vec2 s, e;
    ScreenPoints(s, e);
    if (!g_graphicsSystem)
        return;
    for (const Segment& segment : BuildSegments(s, e))
        g_graphicsSystem->DrawThickLine2D(*segment.image, segment.from.x, segment.from.y, segment.to.x, segment.to.y,
                                          width, color);
}
