/*
 * Each setter compares a request with the value last recorded, calls GL only on a difference, then
 * records the new value. GL state is never read back, so a direct GL call elsewhere must also
 * update the matching field, or a later request may be skipped. Reset only rewrites the record and
 * sends nothing to GL. Where a setter has a force flag, it bypasses the comparison.
 */
#include "render/RenderStateCache.h"

#include "render/GraphicsSystem.h"
#include "render/TextureResource.h"

#include <GL/glext.h>

#include <cstring>

namespace
{
// With fog off until now, the first frame of fog starts far away.
constexpr float kFogFarStart = 100000.0f;

bool CheckErrors()
{
    return g_graphicsSystem && g_graphicsSystem->ChecksGlErrors();
}
bool MeasuringOverdraw()
{
    return g_graphicsSystem && g_graphicsSystem->MeasuresOverdraw();
}
} // namespace

RenderStateCache::RenderStateCache()
{
    std::memset(programParameters, 0, sizeof(programParameters));
    fogColor[0] = fogColor[1] = fogColor[2] = -1.0f;
    // The class gives its fields no initialisers, so Reset must run before a setter compares
    // against them.
    Reset();
}

void RenderStateCache::Reset()
{
    cullEnabled = false;
    cullFace = GL_FRONT;
    depthTestEnabled = false;
    depthWritesEnabled = false;
    depthFunc = GL_LESS;
    depthNear = 0.0f;
    depthFar = 1.0f;
    colorWritesEnabled = true;
    blendEnabled = false;
    blendSource = blendDestination = 0;
    alphaTestEnabled = false;
    alphaFunc = 0;
    alphaRef = 0.0f;
    stencilTestEnabled = false;
    stencilFunc = GL_ALWAYS;
    stencilRef = 0;
    stencilFail = stencilDepthFail = stencilPass = GL_KEEP;
    textureEnvModulates = true;
    vertexArrayEnabled = texCoordArrayEnabled = colorArrayEnabled = false;
    fogEnabled = false;
    // kNotSet matches neither GL_LINEAR nor GL_NICEST, so the first SetFog sends both mode and
    // hint. The -1 values below do the same for colours, density and distances of zero and up.
    fogMode = fogHint = kNotSet;
    fogColor[0] = fogColor[1] = fogColor[2] = -1.0f;
    fogDensity = fogStart = fogEnd = -1.0f;
    polygonOffsetEnabled = false;
    polygonOffsetFactor = polygonOffsetUnits = 0.0f;
    boundVertexBuffer = boundIndexBuffer = 0;
    vertexProgramEnabled = false;
    vertexProgram = 0;
    fragmentProgramEnabled = false;
    fragmentProgram = 0;
    for (bool& enabled : attributeArrayEnabled)
        enabled = false;
    texCoordPointerSource = colorPointerSource = vertexPointerSource = -1;
    for (int& source : attributePointerSources)
        source = -1;
    // ARB program environment parameters also start at zero in a new context, so a first write of
    // four zeros can be skipped.
    std::memset(programParameters, 0, sizeof(programParameters));
}

void RenderStateCache::SetDepthRange(float nearValue, float farValue)
{
    if (nearValue == depthNear && farValue == depthFar)
        return;
    glDepthRange(nearValue, farValue);
    depthNear = nearValue;
    depthFar = farValue;
}

void RenderStateCache::SetTextureWrap(TextureResource* texture, GLenum wrapS, GLenum wrapT)
{
    // A null texture has no record, so its modes are sent on each call and not stored.
    // glTexParameteri acts on the texture bound to the active unit: the caller must bind this one
    // first, or the record would describe another.
    if (texture && texture->wrapS == int(wrapS) && texture->wrapT == int(wrapT))
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapT));
    if (texture)
    {
        texture->wrapS = int(wrapS);
        texture->wrapT = int(wrapT);
    }
    // glGetError clears the flag it returns, so with checks on, an error raised by the wrap calls
    // is dropped here and not blamed on a later call.
    if (CheckErrors())
        glGetError();
}

void RenderStateCache::SetTextureFilter(TextureResource* texture, GLenum minification, GLenum magnification)
{
    if (texture && texture->minFilter == int(minification) && texture->magFilter == int(magnification))
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minification));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magnification));
    if (texture)
    {
        texture->minFilter = int(minification);
        texture->magFilter = int(magnification);
    }
}

void RenderStateCache::SetAlphaTest(bool enabled, GLenum function, float reference, bool force)
{
    // While the test stays off, a new function or reference causes no GL call. Switching off
    // stores the pair without sending it; that works because switching on changes enabled and so
    // sends both.
    if (!force && enabled == alphaTestEnabled && (!enabled || (function == alphaFunc && reference == alphaRef)))
        return;
    if (enabled)
    {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(function, reference);
    }
    else
        glDisable(GL_ALPHA_TEST);
    alphaTestEnabled = enabled;
    alphaFunc = function;
    alphaRef = reference;
}

void RenderStateCache::SetStencilFunc(bool enabled, GLenum function, int reference, bool force)
{
    if (!force && enabled == stencilTestEnabled && (!enabled || (function == stencilFunc && reference == stencilRef)))
        return;
    // Returns before the fields are written, so they still describe what GL was last given.
    if (!force && MeasuringOverdraw())
        return; // the overdraw measure owns the stencil buffer
    if (enabled)
    {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(function, reference, ~0u);
    }
    else
        glDisable(GL_STENCIL_TEST);
    stencilTestEnabled = enabled;
    stencilFunc = function;
    stencilRef = reference;
}

void RenderStateCache::SetStencilOp(GLenum fail, GLenum depthFail, GLenum pass, bool force)
{
    // Operations asked for while the recorded stencil test is off are dropped, not remembered, so
    // SetStencilFunc must enable the test first unless force is set.
    if (!force && (!stencilTestEnabled || MeasuringOverdraw() ||
                   (fail == stencilFail && depthFail == stencilDepthFail && pass == stencilPass)))
        return;
    glStencilOp(fail, depthFail, pass);
    stencilFail = fail;
    stencilDepthFail = depthFail;
    stencilPass = pass;
}

void RenderStateCache::SetTextureEnvModulate(bool modulate, bool force)
{
    if (!force && modulate == textureEnvModulates)
        return;
    if (modulate)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    else if (g_graphicsSystem && g_graphicsSystem->HasTextureEnvCombine())
    {
        // Colour from the texture times the vertex colour, alpha from the vertex alone.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    }
    textureEnvModulates = modulate;
}

void RenderStateCache::SetFog(bool enabled, float red, float green, float blue, float density, float start, float end)
{
    // fogEnabled is still the state left by the previous call. Asking for fog from 500 to 900
    // while it is off sends 100000 for both distances and enables fog; the next call finds it on
    // and sends 500 and 900.
    if (!fogEnabled)
        start = end = kFogFarStart;
    // Without hardware fog, fogEnabled ends up false, so later calls keep using the far distances;
    // the parameters are still sent.
    if (g_graphicsSystem && !g_graphicsSystem->UsesHardwareFog())
        enabled = false;
    if (fogMode != GL_LINEAR)
    {
        glFogi(GL_FOG_MODE, GL_LINEAR);
        fogMode = GL_LINEAR;
    }
    if (fogHint != GL_NICEST)
    {
        glHint(GL_FOG_HINT, GL_NICEST);
        fogHint = GL_NICEST;
    }
    if (red != fogColor[0] || green != fogColor[1] || blue != fogColor[2])
    {
        const float color[4] = {red, green, blue, 1.0f};
        glFogfv(GL_FOG_COLOR, color);
        fogColor[0] = red;
        fogColor[1] = green;
        fogColor[2] = blue;
    }
    if (density != fogDensity)
    {
        glFogf(GL_FOG_DENSITY, density);
        fogDensity = density;
    }
    if (start != fogStart)
    {
        glFogf(GL_FOG_START, start);
        fogStart = start;
    }
    if (end != fogEnd)
    {
        glFogf(GL_FOG_END, end);
        fogEnd = end;
    }
    if (enabled != fogEnabled)
    {
        if (enabled)
            glEnable(GL_FOG);
        else
            glDisable(GL_FOG);
        fogEnabled = enabled;
    }
}

void RenderStateCache::DisableFog()
{
    if (!fogEnabled)
        return;
    // Colour and distances stay recorded, since GL keeps them while fog is off.
    glDisable(GL_FOG);
    fogEnabled = false;
}

void RenderStateCache::SetPolygonOffset(bool enabled, float factor, float units)
{
    if (enabled == polygonOffsetEnabled && factor == polygonOffsetFactor && units == polygonOffsetUnits)
        return;
    if (enabled)
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(factor, units);
    polygonOffsetEnabled = enabled;
    polygonOffsetFactor = factor;
    polygonOffsetUnits = units;
}

void RenderStateCache::SetFragmentProgram(bool enabled, GLuint program)
{
    if (enabled == fragmentProgramEnabled && program == fragmentProgram)
        return;
    const GraphicsExtensions* gl = g_graphicsSystem ? &g_graphicsSystem->Extensions() : nullptr;
    if (gl && gl->glBindProgramARB)
        gl->glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
    if (enabled)
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
    else
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    fragmentProgramEnabled = enabled;
    fragmentProgram = program;
}

void RenderStateCache::SetVertexAttribPointer(int attribute, int components, const void* pointer, int source)
{
    if (attribute < 0 || attribute >= kVertexAttributes)
        return;
    // source stands for the whole pointer set-up: if it repeats, a changed pointer or component
    // count is not sent. GL also ties the pointer to the buffer object bound at the call, so one
    // source must not serve two buffers. With -1 the pointer is sent each time.
    if (source != -1 && source == attributePointerSources[attribute])
        return;
    const GraphicsExtensions* gl = g_graphicsSystem ? &g_graphicsSystem->Extensions() : nullptr;
    if (gl && gl->glVertexAttribPointerARB)
        gl->glVertexAttribPointerARB(GLuint(attribute), components, GL_FLOAT, GL_FALSE, 0, pointer);
    attributePointerSources[attribute] = source;
}

void RenderStateCache::SetProgramEnvParameter(GLenum target, int index, const float values[4])
{
    if (index < 0 || index >= kProgramParameters)
        return;
    float* cached = programParameters[index];
    // Environment parameters are shared by the programs of a target and survive a rebind, so these
    // values stay valid when SetFragmentProgram changes the program.
    if (cached[0] == values[0] && cached[1] == values[1] && cached[2] == values[2] && cached[3] == values[3])
        return;
    const GraphicsExtensions* gl = g_graphicsSystem ? &g_graphicsSystem->Extensions() : nullptr;
    if (gl && gl->glProgramEnvParameter4fvARB)
        gl->glProgramEnvParameter4fvARB(target, GLuint(index), values);
    std::memcpy(cached, values, sizeof(float) * 4);
}

// field must be the member that records this same capability, as it is both compared and updated
// here.
void RenderStateCache::SetCapability(GLenum capability, bool& field, bool enabled)
{
    if (field == enabled)
        return;
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
    field = enabled;
}

void RenderStateCache::SetBlend(bool enabled, GLenum source, GLenum destination)
{
    SetCapability(GL_BLEND, blendEnabled, enabled);
    // Factors given with enabled false are neither sent nor stored, so the next enabling call
    // compares against what was last sent.
    if (enabled && (source != blendSource || destination != blendDestination))
    {
        glBlendFunc(source, destination);
        blendSource = source;
        blendDestination = destination;
    }
}

void RenderStateCache::SetDepthMask(bool enabled)
{
    if (enabled == depthWritesEnabled)
        return;
    // The mask also governs glClear on the depth buffer, so depth writes must be on before a depth
    // clear.
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    depthWritesEnabled = enabled;
}

void RenderStateCache::SetDepthFunc(GLenum function)
{
    if (function == depthFunc)
        return;
    glDepthFunc(function);
    depthFunc = function;
}

void RenderStateCache::SetCullFace(GLenum face)
{
    if (face == cullFace)
        return;
    glCullFace(face);
    cullFace = face;
}
