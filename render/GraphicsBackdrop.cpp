// Full-screen decorations and post passes: the level's parallax background and screen layers, the
// loading screen with its tip, bloom, and the overdraw measure.
#include "render/GraphicsSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/BackgroundElement.h"
#include "render/CameraMath.h"
#include "render/Shader.h"
#include "render/TextureResource.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kTipY = 440.0f;       // the tip's line under the loading picture
constexpr int kTipFontSlot = 0;       // the 12-pixel font
constexpr int kOverdrawFontSlot = 1;  // the default font
constexpr float kMinBlurWeight = 0.01f; // samples weighed less are not drawn
// SDL's drawable is the client area: no window frame to crop from the measured rectangle.
constexpr int kWindowFrameCrop = 0;

// Uses floor rather than truncation, so -0.25 gives 0.75 and a scroll runs on evenly through zero.
float Fraction(float value)
{
    return value - std::floor(value);
}

// Fills player and returns the layout of the level it stands in. The result is null without a
// source, a player position, a world, a valid cell, a level or a layout; player is to be used only
// when the result is not null.
LevelLayout* LayoutOfPlayerLevel(const std::function<bool(WorldPos2&)>& source, WorldPos2& player)
{
    if (!source || !source(player) || player.cell < 0 || !g_world || player.cell >= g_world->LevelCount())
        return nullptr;
    Level* level = g_world->GetLevel(player.cell);
    return level ? level->layout : nullptr;
}
} // namespace

// The share of the player's movement that an element follows. Distance 1 gives 0 (fixed to the
// ground), 2 gives 0.5, 4 gives 0.75; a very distant element nears 1 and seems to stand still on
// the screen.
float BackgroundParallax(float distance)
{
    // Nothing is in front of the play area: a distance of 0 or less moves with the ground.
    return distance > 0.0f ? 1.0f - 1.0f / distance : 0.0f;
}

// Blends between following the zoom and ignoring it. With zoom 0.5 a product of distance and scale
// of 1 gives 1, a product of 2 gives 0.75, and large products approach 0.5. Zoom 1 gives 1
// throughout. The zero check guards the division.
float BackgroundZoomScale(float zoom, float distance, float distanceScale)
{
    if (distance == 0.0f || distanceScale == 0.0f)
        return zoom;
    return (1.0f - zoom) / (distanceScale * distance) + zoom;
}

// Returns 2n + 1 weights falling off as a parabola from the middle. For n = 2 and intensity 1 the
// base is 0.2 and the weights are 0, 0.15, 0.2, 0.15, 0; the two ends come out as 0 and are
// skipped when drawing. An empty result means no blur.
std::vector<float> BloomBlurWeights(int n, float intensity)
{
    std::vector<float> weights;
    if (n <= 0)
        return weights;
    const float base = intensity / float(2 * n + 1);
    for (int i = -n; i <= n; ++i)
        weights.push_back((1.0f - float(i * i) / float(n * n)) * base);
    return weights;
}

// Places each element by parallax and zoom around the player, queues it as a flat tile or a
// particle, and draws the queue before returning.
void GraphicsSystem::DrawBackgroundElements()
{
    if (!SettingOn(r_background))
        return;
    WorldPos2 player;
    LevelLayout* layout = LayoutOfPlayerLevel(playerPositionSource, player);
    if (!layout || layout->backgrounds.empty())
        return;
    // The perspective view does not use the zoom factor here, so 1 leaves the element's size and
    // place unscaled.
    const float z = SettingOn(r_perspectiveView) ? 1.0f : m_zoom;
    const Vec3 white(1.0f, 1.0f, 1.0f);
    for (const auto& element : layout->backgrounds)
    {
        if (!element->shader.IsValid())
            continue;
        const float h = BackgroundParallax(element->distance);
        // With an element at x 100, distance 2 and the player at 40 this gives 120, 80 away from
        // the player. At 60 it gives 130, 70 away: the player moved 20 but the gap shrank by only
        // 10.
        const float qx = element->x + player.x * h, qy = element->y + player.y * h;
        // Without a definition the scale is 0, and BackgroundZoomScale then returns the plain
        // zoom.
        const float scale = element->definition ? element->definition->ZoomFactor : 0.0f;
        const float t = BackgroundZoomScale(z, element->distance, scale);
        const float fx = player.x + (qx - player.x) * t, fy = player.y + (qy - player.y) * t;
        const float d = t * element->size;
        if (element->flat)
        {
            const Vec3 a = ToRenderSpace(WorldPos3(player.cell, Vec3(fx - d, fy - d, 0.0f)));
            const Vec3 b = ToRenderSpace(WorldPos3(player.cell, Vec3(fx + d, fy + d, 0.0f)));
            AddTileSurface(element->shader, a, b, false, true, white, 1.0f);
        }
        else
            AddParticleSurface(WorldPos3(player.cell, Vec3(fx, fy, 0.0f)), element->rotation, d, d, white, 1.0f,
                               0.0f, 0, nullptr, element->shader);
    }
    // Drawn and emptied at once, so that surfaces queued later come on top of the backdrop and the
    // elements are not drawn a second time.
    RenderQueuedMeshes(false);
    ResetRenderSurfaces();
}

// Draws the layers of one kind, foreground or background, as window-sized quads of a repeating
// texture. The quad stays put; only its texture coordinates move with the player.
void GraphicsSystem::DrawScreenLayers(bool foreground)
{
    if (!SettingOn(r_layers))
        return;
    WorldPos2 player;
    LevelLayout* layout = LayoutOfPlayerLevel(playerPositionSource, player);
    if (!layout || layout->screenLayerTextures.empty() || !HasContext())
        return;
    // The five lists run in parallel, so the shortest one limits how many layers are complete.
    const size_t n = std::min({layout->screenLayerTextures.size(), layout->screenLayerForeground.size(),
                               layout->screenLayerSize.size(), layout->screenLayerAlpha.size(),
                               layout->screenLayerScrollSpeed.size()});
    bool drawn = false;
    float sx = 0.0f, sy = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float size = layout->screenLayerSize[i], speed = layout->screenLayerScrollSpeed[i];
        // Size and speed are both divisors below, so a zero in either skips the layer.
        if (layout->screenLayerForeground[i] != foreground || size == 0.0f || speed == 0.0f)
            continue;
        TextureResource* texture = GetTextureInfo(layout->screenLayerTextures[i]);
        if (!texture || texture->glName <= 0)
            continue;
        // The 2D state and the scroll position are set up once, at the first layer that can be
        // drawn; a pass without one changes no state.
        if (!drawn)
        {
            Begin2D();
            ResetRenderState();
            Vec3 view = CameraTargetLocal() - ToRenderSpace(m_cameraEye);
            Vec2 direction(view.x, view.y);
            // Looking straight down leaves no direction in the plane, and a zero vector cannot be
            // normalized; the x axis takes its place.
            if (direction.Length() == 0.0f)
                direction = Vec2(1.0f, 0.0f);
            direction.Normalize();
            // The player's place seen along the view, so the layer scrolls as the screen does.
            sx = -(player.x * direction.x + player.y * direction.y);
            sy = -(-player.x * direction.y + player.y * direction.x);
        }
        drawn = true;
        // Only the fraction matters on a repeating texture. With sx = -100 and speed 400 left is
        // 0.75; a window 1024 wide and size 512 then put right at 2.75, two repeats across.
        const float left = Fraction(sx / speed), top = Fraction(sy / speed);
        const float right = float(m_width) / size + left, bottom = float(m_height) / size + top;
        DrawBlendedQuad(GL_REPEAT, texture->glName, -1.0f, -1.0f, 1.0f, 1.0f, Color(1.0f, 1.0f, 1.0f),
                        layout->screenLayerAlpha[i], left, top, right, bottom, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The quad's texture parameters were set behind the cache's back.
        texture->wrapS = texture->wrapT = GL_REPEAT;
    }
    // Only a background pass that really drew goes through RenderScene again, since only then has
    // Begin2D replaced the scene's view.
    if (drawn && !foreground)
        RenderScene(SettingOn(r_perspectiveView) ? 1.0f : m_zoom, false, false);
}

// Draws and presents a complete frame by itself: clear, picture, tip, swap. The context is
// released on both outcomes, to match the acquire above.
void GraphicsSystem::DrawLoadingScreen()
{
    if (!m_loadingScreen.IsValid())
        return;
    AcquireContext();
    if (HasContext())
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear obeys the depth mask: with writes off the depth buffer would keep its old
        // contents.
        m_stateCache->SetDepthMask(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ResetRenderSurfaces();
        Begin2D();
        float w = 0.0f, h = 0.0f;
        GetTextureSize(m_loadingScreen, w, h);
        const float scale = g_uiSystem ? g_uiSystem->LoadingScreenScale : 1.0f;
        w *= scale;
        h *= scale;
        float x0 = 0.0f, y0 = 0.0f, x1 = kVirtualWidth, y1 = kVirtualHeight;
        // Each axis is handled separately: a picture narrower or lower than the virtual screen is
        // centred, a larger one is squeezed to fit. A width of 512 runs from 64 to 576.
        if (w < kVirtualWidth)
        {
            x0 = 320.0f - w / 2.0f;
            x1 = 320.0f + w / 2.0f;
        }
        if (h < kVirtualHeight)
        {
            y0 = 240.0f - h / 2.0f;
            y1 = 240.0f + h / 2.0f;
        }
        DrawTextureRect(m_loadingScreen, x0, y0, x1, y1, 1.0f);
        DrawLoadingTip();
        // The picture and the tip must be flushed before the swap, or they would miss this frame.
        RenderQueuedMeshes(true);
        SwapBuffers();
        m_loadingScreenShown = true;
    }
    ReleaseContext();
}

// The tip comes from loadingTipSource if one is set, else from the UI system; with neither it is
// empty and nothing is drawn. A tip 200 wide starts at 220, centred on 320.
void GraphicsSystem::DrawLoadingTip()
{
    std::string tip = loadingTipSource ? loadingTipSource() : (g_uiSystem ? g_uiSystem->GetRandomQuickTip() : "");
    if (tip.empty())
        return;
    const ResourceHandle& font = GetFontSlot(kTipFontSlot);
    const float width = MeasureText(tip, font).width;
    DrawText(tip, font, 320.0f - width / 2.0f, kTipY, Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
}

// Covers the current viewport, so the caller's glViewport decides the size of the result. Grey
// scales the texture and serves as the sample's weight, which relies on the shader programs being
// off.
void GraphicsSystem::DrawBloomQuad(int texture, float u0, float v0, float u1, float v1, float grey, GLenum source,
                                   GLenum destination)
{
    BindTexture(texture);
    // Blur samples reach outside 0 to 1; clamping repeats the border pixel there instead of
    // bringing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_stateCache->SetBlend(true, source, destination);
    glColor4f(grey, grey, grey, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(u1, v0);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(u1, v1);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(u0, v1);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// Shrinks the finished frame into a small square, darkens it so that mostly bright parts remain,
// blurs it along each axis and adds it over the frame. It reads what has been drawn, so it must
// run after the scene. The work goes through framebuffers where possible, otherwise through copies
// of the back buffer.
void GraphicsSystem::ApplyBloom()
{
    if (!SettingOn(r_bloom) || !HasContext())
        return;
    float x = m_viewport[0], y = m_viewport[1], w = m_viewport[2], h = m_viewport[3];
    if (w < 1.0f || h < 1.0f)
    {
        x = y = 0.0f;
        w = float(m_width);
        h = float(m_height);
    }
    const int iw = int(w), ih = int(h);
    if (iw <= 0 || ih <= 0)
        return;
    const int requested = r_bloomTextureSize.IsValid(false) ? r_bloomTextureSize.GetInt() : 256;
    // The blur is drawn into a square of the back buffer and copied back: it must lie inside the window.
    int fit = 1;
    while (fit * 2 <= std::min(m_width, m_height))
        fit *= 2;
    // In a 1280 by 720 window fit is 512: a setting of 300 is rounded up to 512, and one of 1024
    // is cut to 512.
    const int wanted = std::min(NextPowerOfTwo(requested), fit);
    if (bloomTexture != -1 && bloomTextureSize != wanted)
    {
        // The framebuffers refer to the old bloom texture and own a scratch texture of the same
        // size, so they go first and are built again later.
        ReleaseBloomFramebuffers();
        DeleteTexture(bloomTexture);
        bloomTexture = -1;
    }
    // A resized window needs a larger (or smaller) copy of the frame.
    if (screenTexture != -1 && (screenTextureWidth != NextPowerOfTwo(iw) || screenTextureHeight != NextPowerOfTwo(ih)))
    {
        DeleteTexture(screenTexture);
        screenTexture = -1;
    }
    if (screenTexture == -1)
    {
        screenTextureWidth = NextPowerOfTwo(iw);
        screenTextureHeight = NextPowerOfTwo(ih);
        std::vector<unsigned char> zero(size_t(screenTextureWidth) * size_t(screenTextureHeight) * 4, 0);
        screenTexture = CreateTexture(6, zero.data(), screenTextureWidth, screenTextureHeight, GL_RGBA, 1);
    }
    if (bloomTexture == -1)
    {
        const int s = wanted;
        bloomTextureSize = s;
        // The setting is written back rounded but not cut to the window, so a larger window can
        // still use the full size.
        if (NextPowerOfTwo(requested) != requested && r_bloomTextureSize.IsValid(false))
            r_bloomTextureSize.SetString(FormatString("%d", NextPowerOfTwo(requested)));
        std::vector<unsigned char> zero(size_t(s) * size_t(s) * 4, 0);
        bloomTexture = CreateTexture(6, zero.data(), s, s, GL_RGBA, 1);
    }
    if (screenTexture == -1 || bloomTexture == -1)
        return;
    const int s = bloomTextureSize;
    Begin2D();
    ResetRenderState();
    BindVertexProgram(false, 0);
    m_stateCache->SetFragmentProgram(false, 0);
    if (m_gl.glActiveTextureARB)
        m_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    // The frame fills only part of its power-of-two texture: 800 by 600 in 1024 by 1024 gives
    // 0.78125 and about 0.586.
    const float su = w / float(screenTextureWidth), sv = h / float(screenTextureHeight);
    const int darken = r_bloomDarkenPasses.IsValid(false) ? r_bloomDarkenPasses.GetInt() : 1;
    const int n = r_bloomBlur.IsValid(false) ? r_bloomBlur.GetInt() : 0;
    const float intensity = r_bloomIntensity.IsValid(false) ? r_bloomIntensity.GetFloat() : 1.4f;
    const float distance = r_bloomBlurDistance.IsValid(false) ? r_bloomBlurDistance.GetFloat() : 1.0f;
    const std::vector<float> weights = BloomBlurWeights(n, intensity);
    // One direction of the blur: the square's samples, weighed and summed over what was there.
    auto blur = [&](int direction, int source) {
        bool first = true;
        for (int i = -n; i <= n; ++i)
        {
            const float weight = weights[size_t(i + n)];
            if (weight < kMinBlurWeight)
                continue;
            // Offsets count in frame pixels, not pixels of the square: with w = 1000, distance 2
            // and i = 3 the shift is 0.006.
            const float du = direction == 1 ? float(i) * distance / w : 0.0f;
            const float dv = direction == 0 ? float(i) * distance / h : 0.0f;
            // The first sample actually drawn replaces the target and the others add to it. The
            // flag changes only after a draw, because the outermost samples weigh 0 and are
            // skipped.
            DrawBloomQuad(source, du, dv, du + 1.0f, dv + 1.0f, weight, GL_ONE, first ? GL_ZERO : GL_ONE);
            first = false;
        }
    };

    if (BloomFramebuffersReady(s))
    {
        // The frame scaled straight into the scratch square (the same filtered samples a quad of the
        // copied frame takes), darkened into the bloom square, blurred from one square into the other
        // and back: the frame is read once at the square's size and nothing of it is drawn over.
        m_gl.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        m_gl.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, bloomFramebuffers[1]);
        m_gl.glBlitFramebufferEXT(GLint(x), GLint(y), GLint(x) + iw, GLint(y) + ih, 0, 0, s, s, GL_COLOR_BUFFER_BIT,
                                  GL_LINEAR);
        m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloomFramebuffers[0]);
        glViewport(0, 0, s, s);
        DrawBloomQuad(bloomScratchTexture, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, GL_ONE, GL_ZERO);
        // Each pass multiplies the square by the frame again: after one pass 0.9 becomes 0.81 but
        // 0.3 only 0.09, so dark areas drop out first.
        for (int i = 0; i < darken; ++i)
            DrawBloomQuad(bloomScratchTexture, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, GL_DST_COLOR, GL_ZERO);
        if (!weights.empty())
        {
            m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloomFramebuffers[1]);
            // Vertical into the scratch square, then horizontal back: neither draw samples the
            // texture it writes to, and the result ends in bloomTexture, as in the other branch.
            blur(0, bloomTexture);
            m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bloomFramebuffers[0]);
            blur(1, bloomScratchTexture);
        }
        // The window's buffer and the frame's viewport must be back before the final quad, which
        // goes over the frame.
        m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(GLint(x), GLint(y), iw, ih);
    }
    else
    {
        // The frame is saved first, because the steps below use a corner of the back buffer as
        // their workspace.
        BindTexture(screenTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLint(x), GLint(y), iw, ih);
        glViewport(0, 0, s, s);
        DrawBloomQuad(screenTexture, 0.0f, 0.0f, su, sv, 1.0f, GL_ONE, GL_ZERO);
        for (int i = 0; i < darken; ++i)
            DrawBloomQuad(screenTexture, 0.0f, 0.0f, su, sv, 1.0f, GL_DST_COLOR, GL_ZERO);
        BindTexture(bloomTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s, s);
        for (int direction = 0; direction < 2 && !weights.empty(); ++direction)
        {
            // Each direction reads the copy made by the step before, so the square has to be
            // copied back after every pass.
            blur(direction, bloomTexture);
            BindTexture(bloomTexture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, s, s);
        }
        glViewport(GLint(x), GLint(y), iw, ih);
        // Only the square was drawn over: the frame goes back there alone.
        glScissor(0, 0, s, s);
        glEnable(GL_SCISSOR_TEST);
        DrawBloomQuad(screenTexture, 0.0f, 0.0f, su, sv, 1.0f, GL_ONE, GL_ZERO);
        glDisable(GL_SCISSOR_TEST);
    }
    // Adds the glow to the frame, so it can only brighten.
    DrawBloomQuad(bloomTexture, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, GL_ONE, GL_ONE);
    m_stateCache->SetBlend(false, GL_ONE, GL_ZERO);
}

// Builds the two framebuffers on first use and afterwards only confirms them; s must be the size
// of bloomTexture. A failure is remembered, so the driver is not asked again every frame.
bool GraphicsSystem::BloomFramebuffersReady(int s)
{
    // A multisampled back buffer cannot be scaled into a square by the copy between buffers.
    if (bloomFramebuffersFailed || !m_gl.glBlitFramebufferEXT || m_multisampleWanted)
        return false;
    if (bloomFramebuffers[0] != 0)
        return true;
    if (bloomScratchTexture == -1)
    {
        std::vector<unsigned char> zero(size_t(s) * size_t(s) * 4, 0);
        bloomScratchTexture = CreateTexture(6, zero.data(), s, s, GL_RGBA, 1);
    }
    GLuint names[2] = {0, 0};
    m_gl.glGenFramebuffersEXT(2, names);
    // Index 0 draws into the bloom texture and index 1 into the scratch one; ApplyBloom relies on
    // this order.
    const int textures[2] = {bloomTexture, bloomScratchTexture};
    bool complete = bloomScratchTexture != -1;
    for (int i = 0; i < 2 && complete; ++i)
    {
        m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, names[i]);
        m_gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                       GLuint(textures[i]), 0);
        complete = m_gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    }
    m_gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Stored before the result is checked, so that ReleaseBloomFramebuffers can delete the names
    // after a failure too.
    bloomFramebuffers[0] = names[0];
    bloomFramebuffers[1] = names[1];
    if (!complete)
    {
        LogPrint("Bloom: the driver cannot draw into its textures; the frame is copied instead\n");
        ReleaseBloomFramebuffers();
        bloomFramebuffersFailed = true;
    }
    return complete;
}

// Zero names mean not built, so the next BloomFramebuffersReady starts afresh. The failed flag is
// left alone, and a driver that refused once is not tried again after a change of size.
void GraphicsSystem::ReleaseBloomFramebuffers()
{
    if (bloomFramebuffers[0] != 0 && m_gl.glDeleteFramebuffersEXT && HasContext())
        m_gl.glDeleteFramebuffersEXT(2, bloomFramebuffers);
    bloomFramebuffers[0] = bloomFramebuffers[1] = 0;
    DeleteTexture(bloomScratchTexture);
    bloomScratchTexture = -1;
}

void GraphicsSystem::StartOverdrawMeasure()
{
    if (!SettingOn(r_measureOverdraw))
        return;
    // Shadow modes from 2 up need the stencil buffer themselves, so the measure switches its own
    // setting off.
    if (r_shadows.IsValid(false) && r_shadows.GetInt() >= 2)
    {
        LogPrint("Can't do stencil shadows and measure overdraw at same time, turning off r_measureOverdraw\n");
        r_measureOverdraw.SetString("0");
        return;
    }
    m_overdrawWasOn = true;
    AcquireContext();
    if (HasContext())
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        // Counts a fragment whether it passes the depth test or not, so hidden layers are
        // included. GL_INCR stops at the buffer's highest value instead of wrapping to 0.
        glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    }
    RenderStateCache& cache = *m_stateCache;
    // The GL calls above bypassed the cache; its record is brought in line so that later state
    // changes compare against the real state.
    cache.stencilTestEnabled = true;
    cache.stencilFunc = GL_ALWAYS;
    cache.stencilRef = 0;
    cache.stencilFail = GL_KEEP;
    cache.stencilDepthFail = cache.stencilPass = GL_INCR;
    ReleaseContext();
}

// Reads the counts gathered since StartOverdrawMeasure and shows their average per pixel. Once the
// setting is off it turns the stencil test off a single time.
void GraphicsSystem::DrawOverdrawMeasure()
{
    if (SettingOn(r_measureOverdraw))
    {
        // Rounds to the nearest pixel: 99.6 becomes 100, where a plain cast would give 99.
        int x = int(std::floor(m_viewport[0] + 0.5f)), y = int(std::floor(m_viewport[1] + 0.5f));
        int w = int(std::floor(m_viewport[2] + 0.5f)), h = int(std::floor(m_viewport[3] + 0.5f));
        if (w <= 0 || h <= 0)
        {
            x = y = 0;
            w = m_width;
            h = m_height;
        }
        if (m_fullscreenActive)
        {
            w = std::min(w, m_width);
            h = std::min(h, m_height);
        }
        else if (!SettingOn(r_borderlessWindow))
        {
            w -= kWindowFrameCrop;
            h -= kWindowFrameCrop;
        }
        if (w <= 0 || h <= 0 || !HasContext())
            return;
        std::vector<unsigned char> counts(size_t(w) * size_t(h), 0);
        AcquireContext();
        // Rows must be packed without gaps: with an alignment of 4 a width of 1001 would take 1004
        // bytes a row and overrun the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelTransferi(GL_INDEX_SHIFT, 0);
        glPixelTransferi(GL_INDEX_OFFSET, 0);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(x, y, w, h, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, counts.data());
        // Takes an error the read may have raised off the queue, so a later check does not blame
        // another call; the counts then stay 0.
        if (ChecksGlErrors())
            glGetError();
        ReleaseContext();
        // A float stops counting exactly at 16,777,216, which a 1920 by 1080 view passes at about
        // 8 layers.
        double sum = 0.0;
        for (unsigned char count : counts)
            sum += count;
        m_lastOverdraw = float(sum / (double(w) * double(h)));
        DrawText(FormatString("%.1f overdraw", m_lastOverdraw), GetFontSlot(kOverdrawFontSlot), 10.0f, 20.0f,
                 Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
        return;
    }
    if (m_overdrawWasOn)
    {
        RenderStateCache& cache = *m_stateCache;
        // The GL call needs a context, but the cache and the flag are reset either way, so this
        // runs once per measurement.
        if (cache.stencilTestEnabled && HasContext())
            glDisable(GL_STENCIL_TEST);
        cache.stencilTestEnabled = false;
        cache.stencilFunc = GL_ALWAYS;
        cache.stencilRef = 0;
        m_overdrawWasOn = false;
    }
}
