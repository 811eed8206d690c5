/*
 * Maps a user var to a place on a bar and back. NotchPosition reads the var and SetFromMouseX
 * writes it as text, so the slider keeps no value of its own and shows changes made elsewhere.
 * While OnClicked holds the mouse captured, Update writes the value every frame from the current
 * mouse position.
 */
#include "ui/widgets/UISlider.h"

#include "core/InputSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace
{
// The bar is drawn from this far above the widget's middle to as far above its bottom.
constexpr float kBarInset = 5.0f;

bool Ready(const UserVarRef& var)
{
    return !var.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady() && var.IsValid(false);
}

// "%f" with a point for the decimals whatever the locale, since user.cfg is read back as numbers.
std::string FormatFixed(float value)
{
    char buffer[64];
    // uselocale switches only the calling thread, so other threads keep their number format. If
    // the locale cannot be made, the current one is used.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    locale_t previous = c ? uselocale(c) : locale_t(0);
    std::snprintf(buffer, sizeof buffer, "%f", double(value));
    if (c)
    {
        // The previous locale must be back in place before the new one is freed, since a locale
        // still in use may not be freed.
        uselocale(previous);
        freelocale(c);
    }
    return buffer;
}
} // namespace

UISlider::UISlider()
{
    RequestImage("Textures/UI/slider_bar.tga", barImage);
    RequestImage("Textures/UI/slider_notch.tga", notchImage);
    canClick = true;
}

UISlider::~UISlider() = default;

bool UISlider::ReadParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "minValue") == 0)
    {
        minValue = tokenizer.ReadFloatOrZero(false);
        return false;
    }
    if (CompareNoCase(key, "maxValue") == 0)
    {
        maxValue = tokenizer.ReadFloatOrZero(false);
        return false;
    }
    return UIWidget::ReadParameter(key, tokenizer);
}

Vec2 UISlider::NotchPosition() const
{
    float f = 0.5f;
    // Equal limits would divide by zero, so they leave the notch in the middle. For a range of 0
    // to 200 and a bar 100 wide at x = 10, the value 50 gives 0.25 and a left edge of 10 + 25 - 4
    // = 31.
    if (Ready(userVar) && minValue != maxValue)
        f = (userVar.GetFloat() - minValue) / (maxValue - minValue);
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    return Vec2(p.x + s.x * f - notchWidth / 2.0f, p.y + s.y / 2.0f - notchHeight / 2.0f);
}

void UISlider::SetFromMouseX(float x)
{
    float width = GetSize().x;
    // A bar with no width has no place to map: the value stays.
    if (width <= 0.0f || !Ready(userVar))
        return;
    float f = std::clamp((x - GetScreenPosition(false).x) / width, 0.0f, 1.0f);
    userVar.Get()->SetString(FormatFixed((maxValue - minValue) * f + minValue));
}

bool UISlider::OnMouseButton(int button, bool down, int x, int y)
{
    // During a drag, button events skip the base class, so the release reaches OnClicked wherever
    // the pointer is.
    if (mouseCaptured)
    {
        OnClicked(button, down, x, y);
        return true;
    }
    return UIWidget::OnMouseButton(button, down, x, y);
}

void UISlider::OnClicked(int button, bool down, int x, int y)
{
    (void)y;
    if (!IsVisible(false) || button != 0)
        return;
    if (!down)
    {
        ReleaseMouse();
        return;
    }
    // Only x decides whether the notch was hit. The grab point is not kept: the next Update
    // centres the notch under the mouse.
    float notchX = NotchPosition().x;
    if (notchX <= float(x) && float(x) < notchX + notchWidth)
        CaptureMouse();
    else
        SetFromMouseX(float(x));
}

void UISlider::Update(float dt)
{
    UIWidget::Update(dt);
    if (mouseCaptured && g_inputSystem)
        SetFromMouseX(float(g_inputSystem->MouseX()));
}

void UISlider::Draw()
{
    if (!IsVisible(false))
        return;
    Vec2 p = GetScreenPosition(false);
    Vec2 s = GetSize();
    const Color white = UIColor(0);
    DrawImage(barImage, p.x, p.y + s.y / 2.0f - kBarInset, p.x + s.x, p.y + s.y - kBarInset, white, 1.0f);
    Vec2 n = NotchPosition();
    DrawImage(notchImage, n.x, n.y, n.x + notchWidth, n.y + notchHeight, white, 1.0f);
}
