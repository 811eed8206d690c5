// What the movie and splash screens draw with, outside the frame's own drawing.
#include "render/GraphicsSystem.h"

#include "render/RenderStateCache.h"

// Prepares flat drawing over the whole window: depth, culling and alpha tests go off, colour
// writes go on, and the viewport covers the window. Changes go through the state cache, so it
// stays in step with GL.
void GraphicsSystem::ResetRenderState()
{
    if (!HasContext())
        return;
    RenderStateCache& cache = *m_stateCache;
    cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, false);
    cache.SetDepthMask(false);
    cache.SetCapability(GL_CULL_FACE, cache.cullEnabled, false);
    cache.SetCapability(GL_ALPHA_TEST, cache.alphaTestEnabled, false);
    // While overdraw is measured the stencil test stays on, so this drawing is counted too.
    if (!MeasuresOverdraw())
        cache.SetCapability(GL_STENCIL_TEST, cache.stencilTestEnabled, false);
    if (!cache.colorWritesEnabled)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        cache.colorWritesEnabled = true;
    }
    Begin2D();
    SetViewport(0.0f, 0.0f, float(m_width), float(m_height), false);
}

void GraphicsSystem::ClearScreen()
{
    if (!HasContext())
        return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Overwrites the texture from its origin; its storage must already exist and be at least this
// large. Pixels are four bytes each, RGBA.
void GraphicsSystem::UpdateTexture(int glName, const unsigned char* pixels, int width, int height)
{
    if (!HasContext() || glName <= 0 || !pixels || width <= 0 || height <= 0)
        return;
    BindTexture(glName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

int GraphicsSystem::MaxTextureSize()
{
    if (!HasContext())
        return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return int(size);
}
