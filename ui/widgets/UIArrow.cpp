/*
 * Draws an arrow as up to three textured thick lines between two screen points that are worked out
 * anew on each draw. Reading the parameters stores fixed points, offsets and widget names; Setup
 * turns the names into widget pointers, and EndsShown tries again for those still missing. Draw
 * has to call EndsShown before ScreenPoints, which takes a null pointer to mean a fixed end.
 * ScreenPoints then borrows the inherited position fields for each end in turn, and BuildSegments
 * divides the line into its pieces.
 */
#include "ui/widgets/UIArrow.h"

#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/LogSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace
{
void ReadPair(Tokenizer& tokenizer, Vec2& out)
{
    out.x = tokenizer.ReadFloatOrZero(false);
    out.y = tokenizer.ReadFloatOrZero(false);
}

Vec2 BoxMiddle(const UIWidget& widget)
{
    const Vec2 corner = widget.GetScreenPosition(false);
    const Vec2 size = widget.GetSize();
    return Vec2(corner.x + size.x / 2.0f, corner.y + size.y / 2.0f);
}

// Where the ray from the point along the unit direction leaves the widget's box (the point itself
// when it already lies outside, or when there is no direction).
Vec2 BoxExit(const UIWidget& widget, const Vec2& from, const Vec2& u)
{
    const Vec2 corner = widget.GetScreenPosition(false);
    const Vec2 size = widget.GetSize();
    // Negative means no edge has been found yet; it stays so when the direction is zero on both
    // axes.
    float t = -1.0f;
    // Takes the edge that lies ahead on one axis and keeps the nearer of the two distances. In a
    // box of 100 by 40, from the middle (50, 20) along (0.6, 0.8), x needs 50 / 0.6 = 83.3 and y
    // needs 20 / 0.8 = 25, so the ray leaves at (65, 40).
    const auto side = [&t](float origin, float low, float high, float along)
    {
        // No movement on this axis never reaches its edges, and the division below would be by
        // zero.
        if (along == 0.0f)
            return;
        const float reach = ((along > 0.0f ? high : low) - origin) / along;
        t = t < 0.0f ? reach : std::min(t, reach);
    };
    side(from.x, corner.x, corner.x + size.x, u.x);
    side(from.y, corner.y, corner.y + size.y, u.y);
    if (t <= 0.0f)
        return from;
    return Vec2(from.x + t * u.x, from.y + t * u.y);
}
} // namespace

UIArrow::UIArrow()
{
    RequestImage("Textures/UI/Arrows/ArrowTip1.tga", tipImage);
    RequestImage("Textures/UI/Arrows/ArrowMiddle1.tga", middleImage);
    RequestImage("Textures/UI/Arrows/ArrowEnd1.tga", endImage);
}

UIArrow::~UIArrow() = default;

// Offsets and widescreen rules are kept apart for each end, because the inherited fields have room
// for one position only.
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
    else if (CompareNoCase(key, "StartWidget") == 0)
        startWidgetName = tokenizer.ReadString(false);
    else if (CompareNoCase(key, "EndWidget") == 0)
        endWidgetName = tokenizer.ReadString(false);
    else
        return UIWidget::ReadParameter(key, tokenizer);
    return false;
}

// The arrow's own menu first, so the arrow of a copied menu follows the copy's widgets.
UIWidget* UIArrow::ResolveEnd(const std::string& fullName) const
{
    if (fullName.empty())
        return nullptr;
    const size_t split = fullName.find("::");
    // "Menu::Widget" is cut down to "Widget" for the search in the arrow's own menu. The full name
    // is tried afterwards in the whole UI, and only when it names a menu.
    const std::string own = split == std::string::npos ? fullName : fullName.substr(split + 2);
    if (menu)
        if (UIWidget* found = menu->FindWidget(own))
            return found;
    return g_uiSystem && split != std::string::npos ? g_uiSystem->FindWidget(fullName) : nullptr;
}

void UIArrow::Setup()
{
    startWidget = ResolveEnd(startWidgetName);
    endWidget = ResolveEnd(endWidgetName);
}

bool UIArrow::EndsShown()
{
    // A widget named later in the file than the arrow is found on the first look after loading.
    if (!startWidget)
        startWidget = ResolveEnd(startWidgetName);
    if (!endWidget)
        endWidget = ResolveEnd(endWidgetName);
    // A null pointer alone is not a fault: an end without a name is a fixed point. Only a name
    // that found no widget hides the arrow.
    const bool missing = (!startWidgetName.empty() && !startWidget) || (!endWidgetName.empty() && !endWidget);
    if (missing)
    {
        // Draw comes here each time, so the flag keeps the warning to one per arrow while the
        // search itself goes on.
        if (!warnedMissingEnd)
            PrintWarning(FormatString("Arrow %s of menu %s: no widget %s; the arrow is hidden\n", internalName.c_str(),
                                      GetMenuName().c_str(),
                                      (!startWidget && !startWidgetName.empty() ? startWidgetName : endWidgetName).c_str()));
        warnedMissingEnd = true;
        return false;
    }
    return (!startWidget || startWidget->IsVisible(false)) && (!endWidget || endWidget->IsVisible(false));
}

void UIArrow::ScreenPoints(Vec2& s, Vec2& e)
{
    // GetScreenPosition works from these inherited fields, so the start has to be read before the
    // end's values replace them.
    position = startPosition;
    offset = startOffset;
    partiallyIgnoreWidescreenCenter = startPartiallyIgnoreWidescreenCenter;
    s = startWidget ? BoxMiddle(*startWidget) + startOffset : GetScreenPosition(false);
    position = endPosition;
    offset = endOffset;
    partiallyIgnoreWidescreenCenter = endPartiallyIgnoreWidescreenCenter;
    e = endWidget ? BoxMiddle(*endWidget) + endOffset : GetScreenPosition(false);
    if (!startWidget && !endWidget)
        return;
    // A followed end moves from its box's middle to the box's edge, along the line.
    const float dx = e.x - s.x, dy = e.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two points in the same place give no direction to follow and would divide by zero.
    if (length <= 0.0f)
        return;
    // Taken before either end moves, so both are cut along the same line; the end looks back along
    // it, hence the reversed signs.
    const Vec2 u(dx / length, dy / length);
    if (startWidget)
        s = BoxExit(*startWidget, s, u);
    if (endWidget)
        e = BoxExit(*endWidget, e, Vec2(-u.x, -u.y));
}

// Each segment runs from the tip's side towards the start. From (0, 0) to (100, 0) with width 4,
// the tip covers 100 to 96, the middle 96 to 4 and the end piece 4 to 0.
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
    // Tip and end piece each take one width of the length. At width 4 a line of 8 or less has no
    // room left between them, and the middle would run backwards.
    if (2.0f * width < length)
        segments.push_back({&middleImage, b, a});
    return segments;
}

void UIArrow::Draw()
{
    if (!IsVisible(false) || !EndsShown())
        return;
    Vec2 s, e;
    ScreenPoints(s, e);
    if (!g_graphicsSystem)
        return;
    for (const Segment& segment : BuildSegments(s, e))
        g_graphicsSystem->DrawThickLine2D(*segment.image, segment.from.x, segment.from.y, segment.to.x, segment.to.y,
                                          width, color);
}
