// Full-screen decorations and measures: the level's parallax background and screen layers, the
// loading screen with its tip, bloom, and the overdraw count in the stencil buffer.
#include "render/GraphicsSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ContentServices.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/BackgroundElement.h"
#include "render/Shader.h"
#include "render/TextureResource.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Given in the same virtual units as kVirtualWidth, so the tip keeps its relative place at any
// window size.
constexpr float kTipY = 440.0f;
constexpr int kTipFontSlot = 0;     // the 12-pixel font
constexpr int kOverdrawFontSlot = 1; // the default font
// Bloom samples lighter than this add nothing worth a pass.
constexpr float kMinBlurWeight = 0.01f;

// Doubles from 1 until the value is reached: 800 gives 1024, 1024 stays 1024, and zero or a
// negative value gives 1. The cap at 1 << 30 ends the loop before the shift could overflow an int,
// so larger values get 1 << 30.
int PowerOfTwoAtLeast(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// Truncates toward zero, so the sign is kept: 2.25 gives 0.25 and -2.25 gives -0.25. A negative
// result is fine as a texture coordinate as long as the texture is drawn with GL_REPEAT.
float Fraction(float value)
{
    return value - std::trunc(value);
}

// The level under the local player, or null.
Level* PlayerLevel(const std::function<bool(WorldPos2&)>& source, WorldPos2& position)
{
    // The order matters: source fills in position, and only then can its cell be checked against
    // the world's level count. A caller must not rely on position when null comes back.
    if (!source || !source(position) || position.cell < 0 || !g_world || position.cell >= g_world->LevelCount())
        return nullptr;
    return g_world->GetLevel(position.cell);
}
} // namespace

// The share of the player's movement that an element takes over. Distance 1 gives 0, so the
// element stays fixed in the world; distance 4 gives 0.75, so it seems to pass at a quarter of the
// speed; very large distances approach 1 and travel with the player. Zero or negative distances
// count as fixed, which also avoids the division.
float GraphicsSystem::ParallaxShift(float distance)
{
    return distance > 0.0f ? 1.0f - 1.0f / distance : 0.0f;
}

// Softens the zoom for an element by its distance. When distanceScale * distance is 1 the result
// is 1 and the zoom has no effect; as the product grows the result approaches the full zoom. With
// zoom 0.5 and a product of 4 it is 0.5 / 4 + 0.5 = 0.625. A zoom of 1 gives 1 for any nonzero
// product. A zero in either factor returns the plain zoom instead of dividing by zero.
float GraphicsSystem::ParallaxScale(float zoom, float distance, float distanceScale)
{
    if (distance == 0.0f || distanceScale == 0.0f)
        return zoom;
    return (1.0f - zoom) / (distanceScale * distance) + zoom;
}

void GraphicsSystem::DrawBackgroundElements()
{
    if (!SettingOn(r_background))
        return;
    WorldPos2 player;
    Level* level = PlayerLevel(playerPositionSource, player);
    LevelLayout* layout = level ? level->Layout() : nullptr;
    if (!layout || layout->backgrounds.empty())
        return;
    // With the perspective view on, the zoom is taken as 1, which makes t 1 for each element, so
    // only the parallax shift is left.
    const float z = SettingOn(r_perspectiveView) ? 1.0f : m_zoom;
    const Vec3 white(1.0f, 1.0f, 1.0f);
    for (const auto& element : layout->backgrounds)
    {
        if (!element || !element->shader.IsValid())
            continue;
        const float h = ParallaxShift(element->distance);
        const float qx = element->x + player.x * h, qy = element->y + player.y * h;
        // An element without a definition gets 0 here, which makes ParallaxScale hand back the
        // plain zoom.
        const float distanceScale = element->definition ? element->definition->ZoomFactor : 0.0f;
        const float t = ParallaxScale(z, element->distance, distanceScale);
        // The shifted position is scaled about the player, not about the world's origin, so the
        // point under the player stays put while zooming. With player.x 40, element x 100,
        // distance 4 and t 0.625: qx is 100 + 40 * 0.75 = 130, and x is 40 + 90 * 0.625 = 96.25.
        // The size takes the same factor, so spacing and size shrink together.
        const float x = player.x + (qx - player.x) * t, y = player.y + (qy - player.y) * t;
        const float d = t * element->size;
        AddParticleSurface(WorldPos3(player.cell, Vec3(x, y, 0.0f)), element->rotation, d, d, white, 1.0f, 0.0f, 0,
                           nullptr, element->shader);
    }
    // The loop only adds surfaces; they are drawn here in one go, and the surface list is reset
    // afterwards so that later drawing starts without them.
    RenderQueuedMeshes(false);
    ResetRenderSurfaces();
}

// Draws one of the two groups of layers, background or foreground, as window-filling quads whose
// texture coordinates scroll with the player. Layers are drawn in index order with alpha blending,
// so a later layer covers an earlier one.
void GraphicsSystem::DrawScreenLayers(bool foreground)
{
    if (!SettingOn(r_layers) || !HasContext())
        return;
    WorldPos2 player;
    Level* level = PlayerLevel(playerPositionSource, player);
    LevelLayout* layout = level ? level->Layout() : nullptr;
    if (!layout || layout->screenLayerTextures.empty())
        return;
    bool drawn = false;
    float sx = 0.0f, sy = 0.0f;
    const Color white(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < int(layout->screenLayerTextures.size()); ++i)
    {
        if (level->IsScreenLayerForeground(i) != foreground)
            continue;
        const float size = level->GetScreenLayerSize(i), speed = level->GetScreenLayerScrollSpeed(i);
        // A layer without a size or a speed cannot be scrolled or tiled: left out rather than divided by.
        if (size == 0.0f || speed == 0.0f)
            continue;
        TextureResource* texture = GetTextureInfo(layout->screenLayerTextures[size_t(i)]);
        if (!texture || texture->glName == -1)
            continue;
        // State reset and scroll origin are worked out once, at the first layer that can really be
        // drawn. If each layer is skipped, the GL state stays untouched and no scene is rendered
        // below.
        if (!drawn)
        {
            ResetRenderState();
            Vec3 view = WorldPos3::Difference(m_cameraEye, m_cameraTarget);
            Vec2 d(view.x, view.y);
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // The view direction is flattened to the ground plane and normalised. Looking straight
            // down leaves a zero length, and the fixed axis (1, 0) is used instead of dividing by
            // it.
            d = length > 0.0f ? Vec2(d.x / length, d.y / length) : Vec2(1.0f, 0.0f);
            // The player's position expressed along the view direction and along its
            // perpendicular, negated so that the texture moves against the player. With the
            // direction (1, 0) this is simply -player.x and -player.y.
            sx = -(d.x * player.x + d.y * player.y);
            sy = -(-d.y * player.x + d.x * player.y);
            drawn = true;
        }
        // Speed acts as a divisor: the texture moves by one whole repeat for each speed units
        // walked, so a larger value scrolls more slowly. Dropping the whole repeats changes
        // nothing visible under GL_REPEAT and keeps the coordinates small and precise far from the
        // origin.
        const float left = Fraction(sx / speed), top = Fraction(sy / speed);
        // Size is the width of one repeat in window pixels: a 1024-pixel window with size 256
        // shows 4 repeats.
        const float right = float(m_width) / size + left, bottom = float(m_height) / size + top;
        DrawBlendedQuad(GL_REPEAT, texture->glName, -1.0f, -1.0f, 1.0f, 1.0f, white, level->GetScreenLayerAlpha(i),
                        left, top, right, bottom, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Only the background pass renders the scene, and only when it drew at least one layer.
    if (drawn && !foreground)
        RenderScene(SettingOn(r_perspectiveView) ? 1.0f : m_zoom, false, false);
}

// Draws and presents a complete frame by itself, including the buffer swap. The context is
// released on the path without a usable context too, so acquire and release stay paired.
void GraphicsSystem::DrawLoadingScreen()
{
    if (!m_loadingScreen.IsValid())
        return;
    AcquireContext();
    if (HasContext())
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ResetRenderSurfaces();
        Begin2D();
        ResetRenderState();
        float w = 0.0f, h = 0.0f;
        GetTextureSize(m_loadingScreen, w, h);
        w *= m_loadingScreenScale;
        h *= m_loadingScreenScale;
        float x0 = 0.0f, y0 = 0.0f, x1 = kVirtualWidth, y1 = kVirtualHeight;
        // Each axis is handled separately: a picture smaller than the virtual screen is centred,
        // while a larger one, or one whose size came back as zero, is fitted to the full extent of
        // that axis.
        if (w > 0.0f && w < kVirtualWidth)
        {
            x0 = kVirtualWidth / 2.0f - w / 2.0f;
            x1 = kVirtualWidth / 2.0f + w / 2.0f;
        }
        if (h > 0.0f && h < kVirtualHeight)
        {
            y0 = kVirtualHeight / 2.0f - h / 2.0f;
            y1 = kVirtualHeight / 2.0f + h / 2.0f;
        }
        m_loadingScreenRect = ScreenRect{x0, y0, x1, y1};
        TextureRectParams params;
        params.graphics = this;
        params.shader = &m_loadingScreen;
        params.x0 = x0;
        params.y0 = y0;
        params.x1 = x1;
        params.y1 = y1;
        DrawTextureRect(params, g_colorTable ? g_colorTable->Get(0) : Color(1.0f, 1.0f, 1.0f));
        DrawLoadingTip();
        // The picture and the tip must both be submitted before this call, and the swap must
        // follow it, or they would be absent from the presented frame.
        RenderQueuedMeshes(true);
        SwapBuffers();
        m_loadingScreenShown = true;
    }
    ReleaseContext();
}

// Picks a tip anew on each call, so drawing the loading screen again may change it.
void GraphicsSystem::DrawLoadingTip()
{
    if (m_loadingTips.empty())
        return;
    const size_t pick = g_random ? size_t(g_random->Int(int(m_loadingTips.size()))) : 0;
    // The clamp keeps the index inside the list whatever the generator returns; a negative number
    // turns into a huge size_t and ends up as the last tip.
    std::string tip = m_loadingTips[std::min(pick, m_loadingTips.size() - 1)];
    if (g_contentServices)
        g_contentServices->Translate(tip);
    // Kept after translation, and measured after it as well, since the translated text decides the
    // width used for centring.
    m_loadingTip = tip;
    const ResourceHandle& font = GetFontSlot(kTipFontSlot);
    const TextSize size = MeasureText(tip, font);
    DrawText(tip, font, kVirtualWidth / 2.0f - size.width / 2.0f, kTipY, Color(1.0f, 1.0f, 1.0f), false, 1.0f,
             0.0f);
}

// --- bloom ---

void GraphicsSystem::ApplyBloom()
{
    if (!SettingOn(r_bloom) || !HasContext())
        return;
    const float vx = m_viewport[2] > 0.0f ? m_viewport[0] : 0.0f;
    const float vy = m_viewport[2] > 0.0f ? m_viewport[1] : 0.0f;
    const int w = int(m_viewport[2] > 0.0f ? m_viewport[2] : float(m_width));
    const int h = int(m_viewport[3] > 0.0f ? m_viewport[3] : float(m_height));
    if (w <= 0 || h <= 0)
        return;
    const int wanted = r_bloomTextureSize.IsValid(false) ? r_bloomTextureSize.GetInt() : 256;
    // Compares with the size really created. A changed setting drops the old texture here, and the
    // creation step further down makes the new one.
    if (m_bloomTexture != -1 && m_bloomTextureSize != wanted)
    {
        DeleteTexture(m_bloomTexture);
        m_bloomTexture = -1;
    }
    // A resized window needs a larger or smaller copy of itself.
    if (m_screenTexture != -1 && (m_screenSourceWidth != w || m_screenSourceHeight != h))
    {
        DeleteTexture(m_screenTexture);
        m_screenTexture = -1;
    }
    if (m_screenTexture == -1)
    {
        // The picture fills only the lower-left part of this texture; su and sv below give that
        // part. An 800 by 600 view in 1024 by 1024 has su 0.78125 and sv about 0.586.
        m_screenTextureWidth = PowerOfTwoAtLeast(w);
        m_screenTextureHeight = PowerOfTwoAtLeast(h);
        const std::vector<unsigned char> zero(size_t(m_screenTextureWidth) * size_t(m_screenTextureHeight) * 4, 0);
        m_screenTexture = CreateTexture(6, zero.data(), m_screenTextureWidth, m_screenTextureHeight, GL_RGBA, 1);
        m_screenSourceWidth = w;
        m_screenSourceHeight = h;
    }
    if (m_bloomTexture == -1)
    {
        const int s = PowerOfTwoAtLeast(std::max(wanted, 1));
        m_bloomTextureSize = s;
        // The rounded size is written back to the setting. Otherwise a value such as 300 would
        // never equal the stored 512, and the texture would be deleted and created again on each
        // frame.
        if (s != wanted)
            r_bloomTextureSize.SetString(FormatString("%d", s));
        const std::vector<unsigned char> zero(size_t(s) * size_t(s) * 4, 0);
        m_bloomTexture = CreateTexture(6, zero.data(), s, s, GL_RGBA, 1);
    }
    if (m_screenTexture == -1 || m_bloomTexture == -1)
        return;
    const int s = m_bloomTextureSize;
    Begin2D();
    ResetRenderState();
    RestoreFixedPipeline(*m_stateCache);
    if (m_gl.glActiveTextureARB)
        m_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    m_stateCache->SetCapability(GL_ALPHA_TEST, m_stateCache->alphaTestEnabled, false);
    const Color white(1.0f, 1.0f, 1.0f);
    const float su = float(w) / float(m_screenTextureWidth), sv = float(h) / float(m_screenTextureHeight);

    // The back buffer serves as scratch space from here on, so the finished picture is saved
    // first. It is put back after the blur.
    BindTexture(m_screenTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLint(vx), GLint(vy), w, h);
    glViewport(0, 0, s, s);
    DrawBlendedQuad(GL_CLAMP_TO_EDGE, m_screenTexture, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, 0.0f, 0.0f, su, sv,
                    GL_ONE, GL_ZERO);
    // Each pass multiplies the shrunken picture by itself once more, which dims dark parts far
    // more than bright ones. One pass turns 0.5 into 0.25 but 0.9 into 0.81; two passes turn 0.5
    // into 0.125.
    const int darken = r_bloomDarkenPasses.IsValid(false) ? r_bloomDarkenPasses.GetInt() : 1;
    for (int i = 0; i < darken; ++i)
        DrawBlendedQuad(GL_CLAMP_TO_EDGE, m_screenTexture, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, 0.0f, 0.0f, su,
                        sv, GL_DST_COLOR, GL_ZERO);
    BindTexture(m_bloomTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s, s);

    const int n = r_bloomBlur.IsValid(false) ? r_bloomBlur.GetInt() : 0;
    // Zero skips the blur and also protects the division by n * n.
    if (n > 0)
    {
        const float intensity = r_bloomIntensity.IsValid(false) ? r_bloomIntensity.GetFloat() : 1.4f;
        const float distance = r_bloomBlurDistance.IsValid(false) ? r_bloomBlurDistance.GetFloat() : 1.0f;
        const float base = intensity / float(2 * n + 1);
        // The blur is split into a vertical and a horizontal pass. The second reads the result of
        // the first, because the copy after each pass updates the bloom texture; this costs far
        // fewer quads than a full square of samples.
        for (int direction = 0; direction < 2; ++direction)
        {
            bool first = true;
            for (int i = -n; i <= n; ++i)
            {
                // The weight falls off as a parabola and reaches zero at both ends. With n 2 and
                // intensity 1.4, base is 0.28 and the weights are 0, 0.21, 0.28, 0.21, 0: three
                // quads, adding up to 0.7.
                const float weight = (1.0f - float(i * i) / float(n * n)) * base;
                if (weight < kMinBlurWeight)
                    continue;
                const float du = direction == 1 ? float(i) * distance / float(w) : 0.0f;
                const float dv = direction == 0 ? float(i) * distance / float(h) : 0.0f;
                // The first quad drawn replaces the scratch picture and the others add to it. A
                // flag tracks this because the outermost samples are skipped, so the first quad is
                // not the one at -n.
                DrawBlendedQuad(GL_CLAMP_TO_EDGE, m_bloomTexture, -1.0f, -1.0f, 1.0f, 1.0f,
                                Color(weight, weight, weight), 1.0f, du, dv, du + 1.0f, dv + 1.0f, GL_ONE,
                                first ? GL_ZERO : GL_ONE);
                first = false;
            }
            BindTexture(m_bloomTexture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s, s);
        }
    }
    glViewport(GLint(vx), GLint(vy), w, h);
    // Restores the saved picture over the scratch area, then the next quad adds the bloom on top
    // of it.
    DrawBlendedQuad(GL_CLAMP_TO_EDGE, m_screenTexture, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, 0.0f, 0.0f, su, sv,
                    GL_ONE, GL_ZERO);
    DrawBlendedQuad(GL_CLAMP_TO_EDGE, m_bloomTexture, -1.0f, -1.0f, 1.0f, 1.0f, white, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                    GL_ONE, GL_ONE);
    if (ChecksGlErrors())
        glGetError();
}

// --- the overdraw measure ---

void GraphicsSystem::StartOverdrawMeasure()
{
    // Has to run before the drawing that is to be counted; DrawOverdrawMeasure reads the counts
    // afterwards.
    if (!r_measureOverdraw.IsValid(false) || r_measureOverdraw.GetInt() == 0)
        return;
    if (r_shadows.IsValid(false) && r_shadows.GetInt() >= 2)
    {
        LogPrint("Can't do stencil shadows and measure overdraw at same time, turning off r_measureOverdraw\n");
        r_measureOverdraw.SetString("0");
        return;
    }
    AcquireContext();
    if (HasContext())
    {
        RenderStateCache& cache = *m_stateCache;
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        // Increments whether the depth test passes or fails, so hidden fragments count too.
        // GL_INCR stops at the buffer's maximum instead of wrapping to zero.
        glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
        // The GL calls above bypass the cache, so its fields are set by hand; a stale cache could
        // skip a state change that is needed later.
        cache.stencilTestEnabled = true;
        cache.stencilFunc = GL_ALWAYS;
        cache.stencilRef = 0;
        cache.stencilFail = GL_KEEP;
        cache.stencilDepthFail = GL_INCR;
        cache.stencilPass = GL_INCR;
        m_overdrawStencilOn = true;
    }
    ReleaseContext();
}

void GraphicsSystem::DrawOverdrawMeasure()
{
    if (SettingOn(r_measureOverdraw))
    {
        const int x = int(std::floor(m_viewport[0] + 0.5f)), y = int(std::floor(m_viewport[1] + 0.5f));
        int w = int(std::floor((m_viewport[2] > 0.0f ? m_viewport[2] : float(m_width)) + 0.5f));
        int h = int(std::floor((m_viewport[3] > 0.0f ? m_viewport[3] : float(m_height)) + 0.5f));
        if (m_fullscreenActive)
        {
            w = std::min(w, m_width);
            h = std::min(h, m_height);
        }
        else if (!SettingOn(r_borderlessWindow))
        {
            // The drawable of an SDL window has no frame inside it.
            w -= kWindowFrameCrop;
            h -= kWindowFrameCrop;
        }
        if (w <= 0 || h <= 0 || !HasContext())
            return;
        std::vector<unsigned char> counts(size_t(w) * size_t(h));
        AcquireContext();
        // Rows must be tightly packed. With the default alignment of 4, a width of 801 would take
        // 804 bytes per row and write past the end of counts.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelTransferi(GL_INDEX_SHIFT, 0);
        glPixelTransferi(GL_INDEX_OFFSET, 0);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(x, y, w, h, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
        if (ChecksGlErrors())
            glGetError();
        ReleaseContext();
        double sum = 0.0;
        for (unsigned char c : counts)
            sum += c;
        // The average count per pixel: four pixels with 1, 2, 2 and 3 give 2.0. The sum is a
        // double because a float could not hold totals of this size exactly.
        m_lastOverdraw = float(sum / (double(w) * double(h)));
        DrawText(FormatString("%.1f overdraw", m_lastOverdraw), GetFontSlot(kOverdrawFontSlot), 10.0f, 20.0f,
                 Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
        return;
    }
    // Just turned off: the stencil test the measure switched on goes off once.
    if (m_overdrawStencilOn)
    {
        RenderStateCache& cache = *m_stateCache;
        if (cache.stencilTestEnabled && HasContext())
        {
            glDisable(GL_STENCIL_TEST);
            cache.stencilTestEnabled = false;
            cache.stencilFunc = GL_ALWAYS;
            cache.stencilRef = 0;
        }
        m_overdrawStencilOn = false;
    }
}
