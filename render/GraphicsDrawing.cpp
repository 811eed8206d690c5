// The 2-D drawing primitives of the graphics system and its draw batch.
#include "render/GraphicsSystem.h"

#include "core/UserVarSystem.h"
#include "render/Shader.h"
#include "render/TextureResource.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kStandardAspect = 4.0f / 3.0f;
// Each pattern bit covers this many pixels, so 0xF0F0 draws dashes of 16 pixels with gaps of 16.
constexpr int kStippleFactor = 4;
constexpr float kPi = 3.14159265f;

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored.
// 0xFF8000 gives about (1.0, 0.5, 0.0).
Color ToColor(uint32_t packed)
{
    return Color(float((packed >> 16) & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                 float(packed & 0xFF) / 255.0f);
}

// glColor3f sets alpha to 1, so an alpha above 1 has the same effect as 1.
void GLColor(const Color& colour, float alpha)
{
    if (alpha < 1.0f)
        glColor4f(colour.r, colour.g, colour.b, alpha);
    else
        glColor3f(colour.r, colour.g, colour.b);
}

// Turns (1, 0) by 90 degrees into (0, 1). With y running down, as in the 2-D coordinates, a
// positive angle looks clockwise.
void Rotate(float x, float y, float degrees, float& outX, float& outY)
{
    float radians = degrees * kPi / 180.0f;
    outX = x * std::cos(radians) - y * std::sin(radians);
    outY = x * std::sin(radians) + y * std::cos(radians);
}
} // namespace

void GraphicsSystem::FindInterfaceSettings()
{
    // The interface creates its setting later than the renderer starts: looked for until found, at
    // most once a frame, since every glyph's corners ask for it.
    if (m_centerWidescreenUI.IsEmpty() && g_userVarSystem && g_userVarSystem->IsReady())
        m_centerWidescreenUI = g_userVarSystem->Find("ui_centerWidescreenUI");
}

// A screen of exactly 4:3 or narrower is not centred; the height test comes first to guard the
// division.
bool GraphicsSystem::IsWidescreenCentered() const
{
    return SettingOn(m_centerWidescreenUI) && m_height > 0 && float(m_width) / float(m_height) > kStandardAspect;
}

// Maps a 640x480 space with y down to GL's -1 to 1 with y up: (0, 0) becomes (-1, 1). When centred
// at 1920x1080, w is about 426.7, so x from 0 to 640 covers -0.75 to 0.75 and leaves bars at the
// sides; y is the same either way.
void GraphicsSystem::ScreenToGL(float x, float y, bool ignoreCentring, float& glX, float& glY) const
{
    float w = 320.0f;
    if (!ignoreCentring && IsWidescreenCentered())
        w = float(m_width) / float(m_height) * 240.0f;
    glX = (x - 320.0f) / w;
    glY = (240.0f - y) / 240.0f;
}

// --- primitives ---

void GraphicsSystem::DrawTextureRect(const TextureRectParams& params, const Color& colour)
{
    if (!params.shader || !BeginBatch(*params.shader))
        return;
    Shader* shader = Batch().currentShader;
    bool normals = !shader->stages.empty() && shader->stages[0]->normalTexture.IsValid();
    // The texture coordinates count repeats: 100 units over a 32-unit texture give 3.125, or 3
    // with wholeTiles, which stretches the tiles slightly to fit. A span of 20 gives 0.625, and
    // wholeTiles raises that to one tile. With no known size or an empty rectangle both maxima
    // stay 0.
    if (params.tiled || params.wholeTiles)
    {
        float tw = 0.0f, th = 0.0f;
        GetTextureSize(*params.shader, tw, th);
        float uMax = 0.0f, vMax = 0.0f;
        if (tw > 0.0f && th > 0.0f && params.x1 > params.x0 && params.y1 > params.y0)
        {
            uMax = (params.x1 - params.x0) / tw;
            vMax = (params.y1 - params.y0) / th;
            if (params.wholeTiles)
            {
                uMax = std::max(1.0f, std::floor(uMax));
                vMax = std::max(1.0f, std::floor(vMax));
            }
        }
        AddScreenQuadUV(params.x0, params.y0, colour, params.x1, params.y1, params.alpha, 0.0f, 0.0f, uMax, vMax);
    }
    else
        AddScreenQuad(params.x0, params.y0, params.x1, params.y1, colour, params.alpha, normals);
    FlushBatch(params.flushMode);
}

// The full 0 to 1 range goes to the overload above, which can also carry normals. Any other range
// is drawn here with v flipped: v0 = 0 and v1 = 0.25 are passed on as 0.75 and 1.
void GraphicsSystem::DrawTextureRect(const ResourceHandle& shader, float left, float top, float right, float bottom,
                                     float alpha, uint32_t colour, float u0, float v0, float u1, float v1)
{
    bool plainUVs = u0 == 0.0f && v0 == 0.0f && u1 == 1.0f && v1 == 1.0f;
    if (plainUVs)
    {
        TextureRectParams params;
        params.graphics = this;
        params.shader = &shader;
        params.x0 = left;
        params.y0 = top;
        params.x1 = right;
        params.y1 = bottom;
        params.alpha = alpha;
        DrawTextureRect(params, ToColor(colour));
        return;
    }
    if (!BeginBatch(shader))
        return;
    AddScreenQuadUV(left, top, ToColor(colour), right, bottom, alpha, u0, 1.0f - v1, u1, 1.0f - v0);
    FlushBatch(0);
}

// Draws at once in immediate mode, outside the batch. The y0 edge takes vMax and the y1 edge vMin,
// the reverse of EmitQuad3D.
void GraphicsSystem::DrawTexturedQuad2D(const Color& colour, int glTextureId, float x0, float y0, float x1, float y1,
                                        float alpha, float uMin, float vMin, float uMax, float vMax,
                                        bool ignoreCentring)
{
    if (!HasContext())
        return;
    m_stateCache->SetBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindTexture(glTextureId);
    // Wrap modes belong to the texture object, so the clamp stays on this texture until something
    // sets it again.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    if (ChecksGlErrors())
        glGetError();
    float ax, ay, bx, by;
    ScreenToGL(x0, y0, ignoreCentring, ax, ay);
    ScreenToGL(x1, y1, ignoreCentring, bx, by);
    GLColor(colour, alpha);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(uMin, vMax);
    glVertex2f(ax, ay);
    glTexCoord2f(uMin, vMin);
    glVertex2f(ax, by);
    glTexCoord2f(uMax, vMin);
    glVertex2f(bx, by);
    glTexCoord2f(uMin, vMax);
    glVertex2f(ax, ay);
    glTexCoord2f(uMax, vMin);
    glVertex2f(bx, by);
    glTexCoord2f(uMax, vMax);
    glVertex2f(bx, ay);
    glEnd();
}

// Must be called between glBegin(GL_TRIANGLES) and glEnd, as it issues just the six vertices of
// two triangles, at z = 0.
void GraphicsSystem::EmitQuad3D(float x0, float y0, float x1, float y1, const Color colours[4], float alpha,
                                float uLow, float vLow, float uHigh, float vHigh)
{
    const float xs[6] = {x0, x1, x1, x0, x1, x0};
    const float ys[6] = {y1, y1, y0, y1, y0, y0};
    for (int i = 0; i < 6; ++i)
    {
        // Colours are indexed 0 for (x0, y0), 1 for (x1, y0), 2 for (x0, y1) and 3 for (x1, y1).
        // Exact float comparison works because xs and ys hold plain copies of the arguments.
        int corner = (xs[i] == x0 ? 0 : 1) + (ys[i] == y0 ? 0 : 2);
        GLColor(colours[corner], alpha);
        glTexCoord2f(xs[i] == x0 ? uLow : uHigh, ys[i] == y0 ? vLow : vHigh);
        glVertex3f(xs[i], ys[i], 0.0f);
    }
}

// The corners go to GL without ScreenToGL, so the matrices in force decide where the quad lands.
void GraphicsSystem::DrawBlendedQuad(GLenum wrap, int glTextureId, float x0, float y0, float x1, float y1,
                                     const Color& colour, float alpha, float uLow, float vLow, float uHigh,
                                     float vHigh, GLenum blendSource, GLenum blendDestination)
{
    if (!HasContext())
        return;
    m_stateCache->SetBlend(true, blendSource, blendDestination);
    BindTexture(glTextureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
    if (ChecksGlErrors())
        glGetError();
    const Color colours[4] = {colour, colour, colour, colour};
    glBegin(GL_TRIANGLES);
    EmitQuad3D(x0, y0, x1, y1, colours, alpha, uLow, vLow, uHigh, vHigh);
    glEnd();
}

// A stipple of 0xFFFF means a solid line and leaves stippling alone. Stippling and polygon mode
// are put back at the end, but the line width stays set for whatever draws lines next.
void GraphicsSystem::DrawLine2D(float fromX, float fromY, float toX, float toY, float width, const Color& colour,
                                uint16_t stipple)
{
    if (!HasContext())
        return;
    // A white texture lets the line show its own colour while texturing stays enabled.
    TextureResource* white = GetTextureInfo(GetDefaultTextureSlot(kDefaultSlotWhite));
    BindTexture(white ? white->glName : -1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (ChecksGlErrors())
        glGetError();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    bool stippled = stipple != 0xFFFF;
    if (stippled)
    {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(kStippleFactor, stipple);
    }
    glLineWidth(width);
    float ax, ay, bx, by;
    ScreenToGL(fromX, fromY, false, ax, ay);
    ScreenToGL(toX, toY, false, bx, by);
    glColor3f(colour.r, colour.g, colour.b);
    glBegin(GL_LINES);
    glVertex2f(ax, ay);
    glVertex2f(bx, by);
    glEnd();
    if (stippled)
        glDisable(GL_LINE_STIPPLE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Both points must already be in render space; DrawWireBox converts its centre once and builds the
// corners from that.
void GraphicsSystem::DrawLine3D(const Color& colour, const float from[3], const float to[3], float width)
{
    if (!HasContext())
        return;
    TextureResource* white = GetTextureInfo(GetDefaultTextureSlot(kDefaultSlotWhite));
    BindTexture(white ? white->glName : -1);
    glLineWidth(width);
    glColor3f(colour.r, colour.g, colour.b);
    glBegin(GL_LINES);
    glVertex3f(from[0], from[1], from[2]);
    glVertex3f(to[0], to[1], to[2]);
    glEnd();
}

void GraphicsSystem::DrawWireBox(const WorldPos3& centre, float halfSize, const Color& colour)
{
    if (!HasContext())
        return;
    const Vec3 c = ToRenderSpace(centre);
    float corners[8][3];
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of the index choose the side on x, y and z: corner 5 (binary 101) lies
        // at +x, -y, +z. The edge loop below relies on this numbering.
        corners[i][0] = c.x + ((i & 1) ? halfSize : -halfSize);
        corners[i][1] = c.y + ((i & 2) ? halfSize : -halfSize);
        corners[i][2] = c.z + ((i & 4) ? halfSize : -halfSize);
    }
    // Corners joined when their indices differ in one bit: the twelve edges.
    for (int a = 0; a < 8; ++a)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(a & bit))
                DrawLine3D(colour, corners[a], corners[a | bit], 1.0f);
}

// Builds a quad by pushing both ends sideways by halfWidth, so the line is twice that thick. For a
// line from (100, 50) to (0, 50) the unit direction (1, 0) turns into (0, 1), and the edges lie at
// y = 50 minus and plus halfWidth. Equal ends skip the division and give a quad with no area.
void GraphicsSystem::DrawThickLine2D(const ResourceHandle& shader, float fromX, float fromY, float toX, float toY,
                                     float halfWidth, const Color& colour)
{
    if (!BeginBatch(shader))
        return;
    float dx = fromX - toX, dy = fromY - toY;
    float length = std::sqrt(dx * dx + dy * dy);
    float ox = 0.0f, oy = 0.0f;
    if (length > 0.0f)
        Rotate(dx / length, dy / length, 90.0f, ox, oy);
    ox *= halfWidth;
    oy *= halfWidth;
    const float points[4][2] = {
        {toX - ox, toY - oy}, {fromX - ox, fromY - oy}, {fromX + ox, fromY + oy}, {toX + ox, toY + oy}};
    Vec3 corners[4];
    for (int i = 0; i < 4; ++i)
        ScreenToGL(points[i][0], points[i][1], false, corners[i].x, corners[i].y);
    // Read before Grow adds the six indices, so that it marks where they begin.
    const size_t indexBase = Batch().indices.size();
    const uint32_t base = Batch().Grow(4, 6, false);
    // The corners go in as the two at the far end, then the two at the start, not in order round
    // the outline.
    AddQuad(corners[0], corners[3], corners[1], corners[2], colour, 1.0f, base, indexBase);
    FlushBatch(1);
}

// The head strokes run from the tip back towards the tail, 45 degrees to either side. Their length
// is five widths but at most half the arrow: width 2 gives 10 on an arrow of 100, and 6 on one of
// 12. With tip and tail equal they stay zero.
void GraphicsSystem::DrawArrow2D(float tipX, float tipY, float tailX, float tailY, float width, const Color& colour)
{
    float dx = tailX - tipX, dy = tailY - tipY;
    float length = std::sqrt(dx * dx + dy * dy);
    float head = std::min(length / 2.0f, 5.0f * width);
    float h1x = 0.0f, h1y = 0.0f, h2x = 0.0f, h2y = 0.0f;
    if (length > 0.0f)
    {
        Rotate(dx / length, dy / length, 45.0f, h1x, h1y);
        Rotate(dx / length, dy / length, -45.0f, h2x, h2y);
    }
    h1x *= head;
    h1y *= head;
    h2x *= head;
    h2y *= head;
    constexpr uint16_t kDashed = 0xF0F0;
    DrawLine2D(tailX, tailY, tipX, tipY, width, colour, kDashed);
    DrawLine2D(tipX, tipY, tipX + h1x, tipY + h1y, width, colour, kDashed);
    DrawLine2D(tipX, tipY, tipX + h2x, tipY + h2y, width, colour, kDashed);
    // Three more heads mark the quarter points of the shaft: at 25, 50 and 75 on an arrow from 0
    // to 100.
    for (int k = 1; k <= 3; ++k)
    {
        float qx = tailX + (tipX - tailX) * float(k) / 4.0f;
        float qy = tailY + (tipY - tailY) * float(k) / 4.0f;
        DrawLine2D(qx, qy, qx + h1x, qy + h1y, width, colour);
        DrawLine2D(qx, qy, qx + h2x, qy + h2y, width, colour);
    }
}

void GraphicsSystem::DrawRectOutline2D(float x0, float y0, float x1, float y1, float width, const Color& colour)
{
    DrawLine2D(x0, y0, x1, y0, width, colour);
    DrawLine2D(x1, y0, x1, y1, width, colour);
    DrawLine2D(x1, y1, x0, y1, width, colour);
    DrawLine2D(x0, y1, x0, y0, width, colour);
}

// Covers the part of the rectangle still to run, as triangles fanned from its centre. As fraction
// falls from 1 to 0, the gap opens at the top middle and grows clockwise. At 0.5 the right half is
// clear: the bottom piece has u = 0.5, and the left and top-left pieces are capped at 1.
void GraphicsSystem::DrawCooldownSweep(const ResourceHandle& shader, const Color& colour, float x, float y,
                                       float width, float height, float alpha, float fraction)
{
    if (!BeginBatch(shader))
        return;
    const float c[2] = {x + width / 2.0f, y + height / 2.0f};
    const float cUV[2] = {0.5f, 0.5f};
    const float w = width, h = height, f = fraction;
    // Here u is the share of one edge still covered; a piece the sweep has already passed comes
    // out at zero or below and is skipped.
    auto piece = [&](float u, float ax, float ay, float au, float av, float bx, float by, float bu, float bv) {
        if (u <= 0.0f)
            return;
        const float a[2] = {ax, ay}, aUV[2] = {au, av}, b[2] = {bx, by}, bUV[2] = {bu, bv};
        AddScreenTriangle(c, cUV, a, aUV, b, bUV, colour, alpha);
    };
    // The top edge is split at its middle, so each half takes an eighth of the fraction (times 8)
    // and each full side a quarter (times 4). This first u has no cap, so fraction must not exceed
    // 1.
    float u = (f - 0.875f) * 8.0f;
    piece(u, x + w / 2 + (w / 2) * (1 - u), y, 0.5f + (1 - u) / 2, 0.0f, x + w, y, 1.0f, 0.0f);
    u = std::min(1.0f, (f - 0.625f) * 4.0f);
    piece(u, x + w, y + h * (1 - u), 1.0f, 1 - u, x + w, y + h, 1.0f, 1.0f);
    u = std::min(1.0f, (f - 0.375f) * 4.0f);
    piece(u, x + w * u, y + h, u, 1.0f, x, y + h, 0.0f, 1.0f);
    u = std::min(1.0f, (f - 0.125f) * 4.0f);
    piece(u, x, y + h * u, 0.0f, u, x, y, 0.0f, 0.0f);
    u = std::min(1.0f, f * 8.0f);
    piece(u, x + (w / 2) * (1 - u), y, (1 - u) / 2, 0.0f, x + w / 2, y, 0.5f, 0.0f);
    FlushBatch(0);
}

// GL gets rounded whole pixels, while the exact values are remembered, even without a context.
// GetWidth and GetHeight read them back in a window.
void GraphicsSystem::SetViewport(float x, float y, float width, float height, bool remember)
{
    if (HasContext())
        glViewport(GLint(std::floor(x + 0.5f)), GLint(std::floor(y + 0.5f)), GLsizei(std::floor(width + 0.5f)),
                   GLsizei(std::floor(height + 0.5f)));
    if (remember)
    {
        m_viewport[0] = x;
        m_viewport[1] = y;
        m_viewport[2] = width;
        m_viewport[3] = height;
    }
}

// Shifts the viewport so that its middle lands on the given point of the virtual screen. In
// 1280x960 with s = 2, the point (420, 340) moves it 200 pixels right and 200 down, down being
// negative as GL counts y upwards.
void GraphicsSystem::SetViewportCentre(float px, float py)
{
    float ww = float(m_width), wh = float(m_height);
    if (ww <= 0.0f || wh <= 0.0f)
        return;
    float s = ww / kVirtualWidth;
    // The shift starts from the remembered viewport and is not remembered itself, so repeated
    // calls do not add up.
    SetViewport(m_viewport[0] + m_viewport[2] / ww * (s * px - ww / 2.0f),
                m_viewport[1] + m_viewport[3] / wh * (wh / 2.0f - s * py), m_viewport[2], m_viewport[3], false);
}
