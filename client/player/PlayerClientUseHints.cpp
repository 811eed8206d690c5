// Use hints: the icon of a use slot that has become ready floats over the player, fading in and out.
// One record per "UseHintOffset" place; a hint that finds every place busy is dropped.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "core/ColorTable.h"
#include "core/UserVarSystem.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

#include <cmath>

namespace
{
// The 4:3 shape of the 640 by 480 layout, also used when the screen height is unknown.
constexpr float kFourThirds = 1.3333334f;
constexpr float kWideAspectLimit = 1.4f; // wider screens squeeze the overhead offsets
} // namespace

// Sets the number of places for good: AddUseHint only fills existing records, so without game data
// no hint ever shows.
void PlayerClient::InitUseHints()
{
    useHints.clear();
    if (!g_gameData)
        return;
    for (const FloatPair& offset : g_gameData->UseHintOffset)
    {
        UseHint hint;
        hint.offsetX = offset.x;
        hint.offsetY = offset.y;
        useHints.push_back(hint);
    }
}

void PlayerClient::AddUseHint(UIWidget* widget)
{
    if (!widget || !g_uiSystem || !SettingOn(g_uiSystem->ui_showUseHints))
        return;
    // A null widget marks a free place. Alpha is reset because a place emptied by ClearUseHints
    // keeps its old value.
    for (UseHint& hint : useHints)
        if (!hint.widget)
        {
            hint.widget = widget;
            hint.alpha = 0.0f;
            hint.fadingIn = true;
            return;
        }
}

// Each hint rises to full alpha, then starts to fall on the next update with no pause between.
// With speeds of 2 in and 0.5 out it shows for about 0.5 + 2 seconds, after which its place is
// free again.
void PlayerClient::UpdateUseHints(float dt)
{
    const float in = g_gameData ? g_gameData->UseHintFadeInSpeed : 0.0f;
    const float out = g_gameData ? g_gameData->UseHintFadeOutSpeed : 0.0f;
    for (UseHint& hint : useHints)
    {
        if (!hint.widget)
            continue;
        if (hint.fadingIn)
        {
            hint.alpha += dt * in;
            if (hint.alpha > 1.0f)
                hint.alpha = 1.0f, hint.fadingIn = false;
        }
        else
        {
            hint.alpha -= dt * out;
            if (hint.alpha < 0.0f)
                hint.alpha = 0.0f, hint.widget = nullptr;
        }
    }
}

// Turns a world offset by -45 degrees, scales it by the zoom and places it around the centre (320,
// 240), with y pointing down. An offset of (100, 0) at zoom 1 on a 4:3 screen becomes about (70.7,
// -70.7), so the point is (390.7, 310.7).
Vec2 PlayerClient::OverheadScreenPoint(const WorldPos2& viewCentre, const WorldPos2& p)
{
    const GraphicsSystem* g = g_graphicsSystem;
    const Vec2 v = WorldPos2::Difference(viewCentre, p);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const float angle = std::atan2(v.y, v.x) - 45.0f * kDegreesToRadians;
    float zoom = g && g->zoom.IsValid(false) ? g->zoom.GetFloat() : 1.0f;
    if (zoom <= 0.0f)
        zoom = 1.0f;
    float x = length * std::cos(angle) / zoom, y = length * std::sin(angle) / zoom;
    const float aspect =
        g && g->ScreenHeight() > 0 ? float(g->ScreenWidth()) / float(g->ScreenHeight()) : kFourThirds;
    // At 16:9 this divides x by 1.333, turning 70.7 into 53; a centred widescreen layout
    // multiplies it back below.
    if (aspect > kWideAspectLimit)
        x /= aspect / kFourThirds;
    if (g_uiSystem && g_uiSystem->IsWidescreenCentered())
        x *= aspect / kFourThirds;
    return Vec2(x + 320.0f, 240.0f - y);
}

void PlayerClient::DrawUseHints()
{
    GraphicsSystem* g = g_graphicsSystem;
    const EntityClient* own = GetOwnEntity();
    if (!g || !own)
        return;
    bool any = false;
    for (const UseHint& hint : useHints)
        any = any || hint.widget;
    if (!any)
        return;
    const Vec2 at = own->GetOverlayAnchor(); // where the texts over the player start
    const float size = g_gameData ? g_gameData->UseHintSize : 0.0f;
    for (const UseHint& hint : useHints)
        if (hint.widget)
        {
            const float x = at.x + hint.offsetX, y = at.y + hint.offsetY;
            // The texture is read from the widget at each draw, so the stored pointer must stay
            // valid until the hint ends.
            g->DrawTextureRect(hint.widget->texture, x, y, x + size, y + size, hint.alpha, kColorWhite);
        }
}

// Empties the places at once, without a fade, and keeps their offsets for later hints.
void PlayerClient::ClearUseHints()
{
    for (UseHint& hint : useHints)
        hint.widget = nullptr;
}

// To be called before a widget goes away, as the records hold bare pointers. It checks every place
// because AddUseHint does not stop one widget from taking several.
void PlayerClient::ForgetUseHintWidget(const UIWidget* widget)
{
    for (UseHint& hint : useHints)
        if (hint.widget == widget)
            hint.widget = nullptr;
}
