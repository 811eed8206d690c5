/*
 * Turns mouse input on a scroll bar into a first visible line, and that line back into a thumb
 * position to draw. Setup derives the button size and track start from the placed widget, and
 * SetRange needs both, so Setup must run first. A press fixes the part hit and captures the mouse;
 * Update then drags or repeats that part until the button is released. Input changes only
 * scrollPosition and the drag state, while Update recomputes thumbStart from them once a frame, so
 * drawing and hit tests use the thumb of the last Update.
 */
#include "ui/UIScrollBar.h"

#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <algorithm>

namespace
{
Vec2 MousePoint()
{
    return g_inputSystem ? Vec2(float(g_inputSystem->MouseX()), float(g_inputSystem->MouseY())) : Vec2();
}
} // namespace

UIScrollBar::UIScrollBar()
{
    canClick = true;
    RequestImages();
}

UIScrollBar::~UIScrollBar() = default;

void UIScrollBar::RequestImages()
{
    if (!g_uiSystem)
        return;
    RequestImage(g_uiSystem->ScrollbarUp, upImage);
    RequestImage(g_uiSystem->ScrollbarDown, downImage);
    RequestImage(g_uiSystem->ScrollbarLeft, leftImage);
    RequestImage(g_uiSystem->ScrollbarRight, rightImage);
    RequestImage(g_uiSystem->ScrollbarBackground, backgroundImage);
    RequestImage(g_uiSystem->ScrollbarBar, barImage);
    RequestImage(g_uiSystem->ScrollbarBackgroundHoriz, backgroundHorizImage);
    RequestImage(g_uiSystem->ScrollbarBarHoriz, barHorizImage);
}

bool UIScrollBar::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "basicSetup") == 0)
    {
        // The bar is placed by the orientation read so far, so a "vertical" key has to come before
        // this one in the menu file to affect the placement.
        Vec2 rectPosition = tokenizer.ReadVec2();
        Vec2 rectSize = tokenizer.ReadVec2();
        PlaceAlongEdge(rectPosition, rectSize, true);
        return false;
    }
    if (CompareNoCase(key, "hideIfNotNeeded") == 0)
    {
        hideIfNotNeeded = tokenizer.ReadBoolValue();
        return false;
    }
    if (CompareNoCase(key, "vertical") == 0)
    {
        vertical = tokenizer.ReadBoolValue();
        return false;
    }
    return UIWidget::ReadParameter(key, tokenizer);
}

void UIScrollBar::PlaceAlongEdge(const Vec2& rectPosition, const Vec2& rectSize, bool inset)
{
    // For a rectangle at x 100 that is 200 wide, a vertical bar goes to x 284 with the inset and
    // to x 300 without it. A horizontal bar ignores the inset and lies inside the bottom edge.
    if (vertical)
    {
        position = Vec2(rectPosition.x + rectSize.x - (inset ? kThickness : 0.0f), rectPosition.y);
        size = Vec2(kThickness, rectSize.y);
    }
    else
    {
        position = Vec2(rectPosition.x, rectPosition.y + rectSize.y - kThickness);
        size = Vec2(rectSize.x, kThickness);
    }
}

UIScrollBar* UIScrollBar::FindOwnedBy(const UIMenu* menu, const UIWidget* owner)
{
    if (!menu)
        return nullptr;
    // The first match in the menu's drawing order wins. A null owner matches a bar that has no
    // parent widget.
    for (UIWidget* widget : menu->widgets)
        if (widget->parentWidget == owner)
            if (auto* bar = dynamic_cast<UIScrollBar*>(widget))
                return bar;
    return nullptr;
}

void UIScrollBar::Setup()
{
    Vec2 p = GetScreenPosition(true);
    Vec2 s = GetSize();
    // The buttons are squares as wide as the bar: a vertical bar 16 wide starting at y 50 has its
    // track start at 66.
    float thickness = vertical ? s.x : s.y;
    buttonWidth = buttonHeight = thickness;
    trackStart = (vertical ? p.y : p.x) + thickness;
    float end = vertical ? p.y + s.y - thickness : p.x + s.x - thickness;
    thumbTravelEnd = end - thumbLength;
    thumbStart = trackStart;
    thumbLength = thumbTravelEnd - trackStart;
}

void UIScrollBar::SetRange(int count, int visible)
{
    if (count == lineCount && visible == visibleLines)
        return;
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    float track = vertical ? s.y - 2.0f * buttonHeight : s.x - 2.0f * buttonWidth;
    // The thumb covers the visible share of the track: a bar 232 long with 16-unit buttons has a
    // track of 200, and 5 visible lines of 20 give a thumb of 50. When all lines fit, the thumb
    // fills the track and has no room to travel.
    thumbLength = (visible < count && count != 0) ? track * float(visible) / float(count) : track;
    thumbTravelEnd = (vertical ? p.y + s.y - buttonHeight : p.x + s.x - buttonWidth) - thumbLength;
    lineCount = count;
    visibleLines = visible;
    allVisible = visible >= count;
    if (resetOnRangeChange)
        scrollPosition = 0;
    else
        ClampPosition();
    // With no lines there is nothing to drag over: the last value stays and drags move by whole lines
    // of it, which LimitPosition keeps at 0.
    if (count > 0)
        pixelsPerLine = (thumbTravelEnd - trackStart) / float(count);
}

int UIScrollBar::ClampPosition()
{
    int most = lineCount - visibleLines;
    if (scrollPosition > most)
        scrollPosition = most;
    if (most < 0)
        scrollPosition = 0;
    return most;
}

void UIScrollBar::LimitPosition()
{
    // std::clamp needs its upper bound to be no less than the lower one, hence the max with 0 when
    // fewer lines exist than fit.
    scrollPosition = std::clamp(scrollPosition, 0, std::max(lineCount - visibleLines, 0));
}

void UIScrollBar::ApplyPart(int part)
{
    switch (part)
    {
    case kFirstButton:
    case kSecondButton:
        scrollPosition += part == kFirstButton ? -1 : 1;
        LimitPosition();
        break;
    case kTrackBefore:
    case kTrackAfter:
        scrollPosition += part == kTrackBefore ? -visibleLines : visibleLines;
        // ClampPosition lowers a position that is too high but does not raise a negative one, so a
        // page back past the start is caught here: position 3 less 5 visible lines becomes 0.
        if (scrollPosition < 0)
            scrollPosition = 0;
        else
            ClampPosition();
        break;
    default:
        break;
    }
}

int UIScrollBar::HitTest(int x, int y) const
{
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    float fx = float(x), fy = float(y);
    if (fx < p.x || fx > p.x + s.x || fy < p.y || fy > p.y + s.y)
        return kNone;
    float along = vertical ? fy : fx;
    float start = vertical ? p.y : p.x;
    float length = vertical ? s.y : s.x;
    float button = vertical ? buttonHeight : buttonWidth;
    // The buttons are tested before the track and thumb, so what remains is judged only against
    // the thumb. Both ends of the thumb count as thumb.
    if (start <= along && along < start + button)
        return kFirstButton;
    if (start + length - button <= along && along < start + length)
        return kSecondButton;
    if (thumbStart > along)
        return kTrackBefore;
    if (thumbStart + thumbLength < along)
        return kTrackAfter;
    return kThumb;
}

void UIScrollBar::ScrollByPixels(float delta, bool keepRemainder)
{
    if (delta == 0.0f)
        return;
    float& remainder = vertical ? dragRemainderY : dragRemainderX;
    if (keepRemainder)
        delta += remainder;
    // A zero line size (a bar without a track) would make any drag infinite lines: nothing moves.
    int lines = pixelsPerLine != 0.0f ? int(delta / pixelsPerLine) : 0;
    if (keepRemainder)
        remainder = delta - pixelsPerLine * float(lines);
    // A movement of less than a line leaves the anchor alone. Otherwise the anchor advances by the
    // lines taken, so the rest counts next time: 25 units at 10 a line move 2 lines and the anchor
    // by 20, leaving 5.
    if (lines == 0)
        return;
    scrollPosition += lines;
    LimitPosition();
    (vertical ? dragAnchorY : dragAnchorX) += float(lines) * pixelsPerLine;
}

void UIScrollBar::Update(float dt)
{
    if (mouseCaptured)
    {
        if (pressedPart == kThumb)
        {
            Vec2 mouse = MousePoint();
            ScrollByPixels(vertical ? mouse.y - dragAnchorY : mouse.x - dragAnchorX, false);
        }
        else if (pressedPart != kNone)
        {
            // The part stays the one hit by the press, wherever the mouse goes meanwhile. Arming
            // again restarts the full interval, so a long frame gives one repeat and not several.
            if (repeatTimer.armed)
                repeatTimer.remaining -= dt;
            if (repeatTimer.armed && repeatTimer.remaining <= 0.0f)
            {
                ApplyPart(pressedPart);
                repeatTimer.Arm(kRepeatSeconds);
            }
        }
    }
    thumbStart = trackStart;
    if (lineCount > 0 && visibleLines < lineCount)
        thumbStart = trackStart + (float(scrollPosition) / float(lineCount - visibleLines)) *
                                      (thumbTravelEnd - trackStart);
}

bool UIScrollBar::OnMouseButton(int button, bool down, int x, int y)
{
    // During a capture the event skips the base class and is reported as taken, so a release away
    // from the bar still ends the drag.
    if (mouseCaptured)
    {
        OnClicked(button, down, x, y);
        return true;
    }
    return UIWidget::OnMouseButton(button, down, x, y);
}

void UIScrollBar::OnClicked(int button, bool down, int x, int y)
{
    if (!IsVisible(false) || (parentWidget && !parentWidget->IsVisible(false)) ||
        (hideIfNotNeeded && allVisible) || button != 0)
        return;
    if (!down)
    {
        ReleaseMouse();
        return;
    }
    if (mouseCaptured)
        return;
    pressedPart = HitTest(x, y);
    ApplyPart(pressedPart);
    CaptureMouse();
    // Drags are measured from the press point, so the thumb does not jump to put its start under
    // the mouse.
    dragAnchorX = float(x);
    dragAnchorY = float(y);
    repeatTimer.Arm(kFirstRepeatSeconds);
}

bool UIScrollBar::OnMouseWheel(bool up)
{
    if (!IsVisible(false))
        return false;
    Vec2 mouse = MousePoint();
    // The wheel also works over the owning widget, so a list scrolls without the mouse being on
    // its bar. It is taken even at either end of the range.
    if (!ContainsPoint(mouse.x, mouse.y) && !(parentWidget && parentWidget->ContainsPoint(mouse.x, mouse.y)))
        return false;
    scrollPosition += up ? -1 : 1;
    LimitPosition();
    return true;
}

bool UIScrollBar::ClickAtCentre(int button, bool down)
{
    // Uses the mouse's real position, not the centre, because the part under it decides what the
    // click does.
    Vec2 mouse = MousePoint();
    OnClicked(button, down, int(mouse.x), int(mouse.y));
    return true;
}

void UIScrollBar::OnMenuShown(bool firstTime)
{
    UIWidget::OnMenuShown(firstTime);
    if (resetOnShow)
        scrollPosition = 0;
}

bool UIScrollBar::IsVisible(bool checkMenu) const
{
    if (!UIWidget::IsVisible(checkMenu) || HiddenAsNotNeeded())
        return false;
    return !(parentWidget && !parentWidget->IsVisible(false));
}

void UIScrollBar::Draw()
{
    if (HiddenAsNotNeeded() || !IsVisible(true))
        return;
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    const Color colour = UIColor(0);
    if (vertical)
    {
        DrawImage(upImage, p.x, p.y, p.x + buttonWidth, p.y + buttonHeight, colour, 1.0f);
        // The background fills the space between the square buttons: a bar 16 by 100 at y 0 has it
        // from 16 to 84.
        DrawImage(backgroundImage, p.x, p.y + buttonHeight, p.x + s.x, p.y + buttonHeight + s.y - 2.0f * s.x,
                  colour, 1.0f);
        DrawImage(barImage, p.x, thumbStart, p.x + s.x, thumbStart + thumbLength, colour, 1.0f);
        DrawImage(downImage, p.x, p.y + s.y - buttonHeight, p.x + buttonWidth, p.y + s.y, colour, 1.0f);
    }
    else
    {
        DrawImage(leftImage, p.x, p.y, p.x + buttonWidth, p.y + buttonHeight, colour, 1.0f);
        DrawImage(backgroundHorizImage, p.x + buttonWidth, p.y, p.x + buttonWidth + s.x - 2.0f * s.y,
                  p.y + s.y, colour, 1.0f);
        DrawImage(barHorizImage, thumbStart, p.y, thumbStart + thumbLength, p.y + s.y, colour, 1.0f);
        DrawImage(rightImage, p.x + s.x - buttonWidth, p.y, p.x + s.x, p.y + buttonHeight, colour, 1.0f);
    }
}
