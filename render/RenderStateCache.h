// The last value of each piece of GL state the renderer changes, so GL is called only on a change.
// Texture filters and wraps are cached per texture, in the texture record.
#pragma once

#include <GL/gl.h>

class TextureResource;

class RenderStateCache
{
public:
    static constexpr int kProgramParameters = 9;
    static constexpr int kVertexAttributes = 7;
    static constexpr GLenum kNotSet = GLenum(-1);

    RenderStateCache();
    // Every field to its initial value: nothing is assumed about a new context.
    void Reset();

    void SetDepthRange(float nearValue, float farValue);
    void SetTextureWrap(TextureResource* texture, GLenum wrapS, GLenum wrapT);
    void SetTextureFilter(TextureResource* texture, GLenum minification, GLenum magnification);
    void SetAlphaTest(bool enabled, GLenum function, float reference, bool force);
    void SetStencilFunc(bool enabled, GLenum function, int reference, bool force);
    void SetStencilOp(GLenum fail, GLenum depthFail, GLenum pass, bool force);
    void SetTextureEnvModulate(bool modulate, bool force);
    void SetFog(bool enabled, float red, float green, float blue, float density, float start, float end);
    void DisableFog();
    void SetPolygonOffset(bool enabled, float factor, float units);
    void SetFragmentProgram(bool enabled, GLuint program);
    void SetVertexAttribPointer(int attribute, int components, const void* pointer, int source);
    void SetProgramEnvParameter(GLenum target, int index, const float values[4]);

    // The simple flags, compared and set by their users (SetCapability does both).
    void SetCapability(GLenum capability, bool& field, bool enabled);
    void SetBlend(bool enabled, GLenum source, GLenum destination);
    void SetDepthMask(bool enabled);
    void SetDepthFunc(GLenum function);
    void SetCullFace(GLenum face);

    bool cullEnabled;
    GLenum cullFace;
    bool depthTestEnabled;
    bool depthWritesEnabled;
    GLenum depthFunc;
    float depthNear, depthFar;
    bool colorWritesEnabled;
    bool blendEnabled;
    GLenum blendSource, blendDestination;
    bool alphaTestEnabled;
    GLenum alphaFunc;
    float alphaRef;
    bool stencilTestEnabled;
    GLenum stencilFunc;
    int stencilRef;
    GLenum stencilFail, stencilDepthFail, stencilPass;
    bool textureEnvModulates;
    bool vertexArrayEnabled, texCoordArrayEnabled, colorArrayEnabled;
    bool fogEnabled;
    GLenum fogMode, fogHint;
    float fogColor[3];
    float fogDensity, fogStart, fogEnd;
    bool polygonOffsetEnabled;
    float polygonOffsetFactor, polygonOffsetUnits;
    GLuint boundVertexBuffer, boundIndexBuffer;
    bool vertexProgramEnabled;
    GLuint vertexProgram;
    bool fragmentProgramEnabled;
    GLuint fragmentProgram;
    bool attributeArrayEnabled[3]; // attributes 4, 5 and 6
    int texCoordPointerSource, colorPointerSource, vertexPointerSource;
    int attributePointerSources[kVertexAttributes];
    float programParameters[kProgramParameters][4];
};
