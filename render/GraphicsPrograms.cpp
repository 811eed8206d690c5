// The normal-mapping programs: loading the four ARB programs from the asset tree, their environment
// parameters, the lighting passes of a lit stage, and the naming rule of normal and specular maps.
#include "render/GraphicsSystem.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/TextureResource.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kBumpVertexFile = "Programs/bumpVertex.txt";
const char* const kBumpVertexScaleFile = "Programs/bumpVertexScale.txt";
const char* const kBumpVertexBlendedFile = "Programs/bumpVertexBlendedTile.txt";
const char* const kBumpFragmentFile = "Programs/bumpFragment.txt";
// Both falloff squares of "no light": every point is inside it.
constexpr float kNoLightRadiusSquared = 1.0e9f;

// The name without folders, cut at its first dot.
std::string MapBaseName(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool EndsWithMapSuffix(const std::string& name, char letter)
{
    const std::string base = MapBaseName(name);
    return base.size() > 1 && base[base.size() - 2] == '_' && base[base.size() - 1] == letter;
}

void SetParameter(RenderStateCache& cache, GLenum target, int index, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    cache.SetProgramEnvParameter(target, index, values);
}

void SetParameter(RenderStateCache& cache, GLenum target, int index, float all)
{
    SetParameter(cache, target, index, all, all, all, all);
}

// A world point in batch space: less the origin, then turned back by the batch's rotation.
Vec3 ToBatchSpace(const DrawBatch& b, const Vec3& world)
{
    const Vec3 d = world - b.origin;
    if (!b.hasTransform)
        return d;
    const float* t = b.transform;
    return Vec3(d.x * t[0] + d.y * t[1] + d.z * t[2], d.x * t[3] + d.y * t[4] + d.z * t[5],
                d.x * t[6] + d.y * t[7] + d.z * t[8]);
}

} // namespace

bool HasNormalMapSuffix(const std::string& textureName)
{
    return EndsWithMapSuffix(textureName, 'n');
}

bool HasSpecularMapSuffix(const std::string& textureName)
{
    return EndsWithMapSuffix(textureName, 's');
}

namespace
{
// Gives the program text to GL; false (with the warning) when it did not compile.
bool CompileProgram(const GraphicsExtensions& gl, GLenum target, const std::string& file, const std::string& text)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    gl.glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(text.size()), text.data());
    const GLenum error = glGetError();
    GLint position = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    if (error != GL_NO_ERROR || position != -1)
    {
        if (position >= 0 && size_t(position) < text.size())
            PrintWarning(FormatString("Program %s error %d at %s\n", file.c_str(), int(error),
                                      text.c_str() + position));
        else
            PrintWarning(FormatString("Program %s error %d at %d\n", file.c_str(), int(error), int(position)));
        return false;
    }
    GLint native = 0;
    gl.glGetProgramivARB(target, GL_PROGRAM_UNDER_NATIVE_LIMITS_ARB, &native);
    return native != 0;
}

// Binds a program for its text (enabled while one is bound), the cache told the same. The cache's own
// setters reach GL through the graphics system in use, which a system being set up is not yet.
void BindProgram(const GraphicsExtensions& gl, RenderStateCache& cache, GLenum target, GLuint id)
{
    gl.glBindProgramARB(target, id);
    if (id != 0)
        glEnable(target);
    else
        glDisable(target);
    if (target == GL_VERTEX_PROGRAM_ARB)
    {
        cache.vertexProgramEnabled = id != 0;
        cache.vertexProgram = id;
    }
    else
    {
        cache.fragmentProgramEnabled = id != 0;
        cache.fragmentProgram = id;
    }
}

// The text of a program file; empty when it cannot be read.
std::string ProgramText(const std::string& file)
{
    if (!g_resourceManager)
        return std::string();
    // A missing program is no reason to stop: the fixed pipeline draws instead.
    if (g_fileSystem && !g_fileSystem->FileExists(kAssetDir, file))
    {
        PrintWarning(FormatString("Program %s not found\n", file.c_str()));
        return std::string();
    }
    ResourceHandle handle;
    g_resourceManager->Request(file, handle);
    Resource* resource = g_resourceManager->Get(handle);
    std::string text;
    if (resource && resource->m_data && resource->m_size > 0)
        text.assign(resource->m_data, size_t(resource->m_size));
    handle.Release();
    return text;
}
} // namespace

bool GraphicsSystem::LoadVertexProgram(const std::string& file, GLuint id)
{
    const std::string text = ProgramText(file);
    if (text.empty())
        return false;
    BindProgram(m_gl, *m_stateCache, GL_VERTEX_PROGRAM_ARB, id);
    const bool loaded = CompileProgram(m_gl, GL_VERTEX_PROGRAM_ARB, file, text);
    BindProgram(m_gl, *m_stateCache, GL_VERTEX_PROGRAM_ARB, 0);
    return loaded;
}

void GraphicsSystem::LoadPrograms()
{
    programsLoaded = false;
    const GraphicsExtensions& gl = m_gl;
    if (!HasContext() || !gl.glBindProgramARB || !gl.glProgramStringARB || !gl.glProgramEnvParameter4fvARB ||
        !gl.glGetProgramivARB || !gl.glVertexAttribPointerARB || !gl.glEnableVertexAttribArrayARB ||
        !gl.glDisableVertexAttribArrayARB || !gl.glActiveTextureARB)
        return;
    if (!LoadVertexProgram(kBumpVertexFile, kBumpVertexProgram) ||
        !LoadVertexProgram(kBumpVertexScaleFile, kBumpVertexScaleProgram) ||
        !LoadVertexProgram(kBumpVertexBlendedFile, kBumpVertexBlendedProgram))
        return;
    const std::string text = ProgramText(kBumpFragmentFile);
    if (text.empty())
        return;
    BindProgram(gl, *m_stateCache, GL_FRAGMENT_PROGRAM_ARB, kBumpFragmentProgram);
    const bool loaded = CompileProgram(gl, GL_FRAGMENT_PROGRAM_ARB, kBumpFragmentFile, text);
    BindProgram(gl, *m_stateCache, GL_FRAGMENT_PROGRAM_ARB, 0);
    programsLoaded = loaded;
}

void GraphicsSystem::ReloadPrograms()
{
    if (g_resourceManager)
        g_resourceManager->ReloadExtension("txt");
    AcquireContext();
    if (HasContext())
    {
        if (m_gl.glDeleteProgramsARB)
        {
            const GLuint programs[] = {kBumpVertexProgram, kBumpVertexScaleProgram, kBumpVertexBlendedProgram,
                                       kBumpFragmentProgram};
            m_stateCache->SetVertexProgram(false, 0);
            m_stateCache->SetFragmentProgram(false, 0);
            m_gl.glDeleteProgramsARB(4, programs);
        }
        LoadPrograms();
    }
    ReleaseContext();
}

bool GraphicsSystem::IsNormalMappingActive() const
{
    return programsLoaded && SettingOn(r_normalMapping);
}

void GraphicsSystem::SetProgramFrameParameters(float specularExponent)
{
    RenderStateCache& cache = *m_stateCache;
    const DrawBatch& b = m_batch;
    const Vec3 eye = ToBatchSpace(b, CameraEyeLocal());
    SetParameter(cache, GL_VERTEX_PROGRAM_ARB, 3, eye.x, eye.y, eye.z, 1.0f);
    if (b.scale != 1.0f)
        SetParameter(cache, GL_VERTEX_PROGRAM_ARB, 7, b.scale, b.scale, b.scale, 1.0f);
    SetParameter(cache, GL_FRAGMENT_PROGRAM_ARB, 6, specularExponent);
}

void GraphicsSystem::SetProgramLightParameters(const Vec3& position, const Vec3& colour, const LightParameters& radii,
                                               float f, float passWeight)
{
    RenderStateCache& cache = *m_stateCache;
    const DrawBatch& b = m_batch;
    const Vec3 local = ToBatchSpace(b, position);
    SetParameter(cache, GL_VERTEX_PROGRAM_ARB, 0, local.x, local.y, local.z, 0.0f);
    SetParameter(cache, GL_VERTEX_PROGRAM_ARB, 1, radii.radiusSquared, radii.reachSquared, 0.0f, 0.0f);
    SetParameter(cache, GL_VERTEX_PROGRAM_ARB, 2, colour.x, colour.y, colour.z, 1.0f);
    SetParameter(cache, GL_FRAGMENT_PROGRAM_ARB, 4, 1.0f - f);
    SetParameter(cache, GL_FRAGMENT_PROGRAM_ARB, 5, f);
    SetParameter(cache, GL_FRAGMENT_PROGRAM_ARB, 8, passWeight);
}

GraphicsSystem::LightingTextures GraphicsSystem::ResolveLightingTextures(const ShaderStageInstance& stage)
{
    LightingTextures out;
    const Shader* shader = m_batch.currentShader;
    out.normal = GetTextureResource(stage.normalTexture);
    if (SettingOn(r_specular) && shader)
    {
        if (stage.specularTexture.IsValid())
        {
            out.specular = GetTextureResource(stage.specularTexture);
            out.exponent = stage.specularPower != 0.0f ? stage.specularPower : 1.0f;
        }
        else
        {
            ResourceHandle fromShader = shader->GetSpecularTexture();
            out.specular = GetTextureResource(fromShader);
            out.exponent = shader->GetSpecularPower();
        }
    }
    if (!out.specular)
    {
        Shader* black = GetBuiltInShader("TextureNameUIBlack");
        out.specular = black && !black->stages.empty() ? GetTextureResource(black->stages[0]->texture) : nullptr;
    }
    return out;
}

void GraphicsSystem::DrawLightingPasses(const ShaderStageInstance& stage, RenderSurface* surface, bool blendedTile,
                                        bool useBuffer, const LightingTextures& textures)
{
    RenderStateCache& cache = *m_stateCache;
    DrawBatch& b = m_batch;
    const Shader* shader = b.currentShader;
    const size_t n = useBuffer ? size_t(b.vertexCount) : b.positions.size();
    auto offset = [n](size_t bytesPerVertex) { return reinterpret_cast<const void*>(n * bytesPerVertex); };
    cache.SetVertexAttribPointer(5, 4, useBuffer ? offset(32) : b.tangents.data(), -1);
    cache.SetVertexAttribPointer(6, 3, useBuffer ? offset(20) : b.normals.data(), -1);

    auto bindUnit = [&](int unit, TextureResource* texture) {
        m_gl.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        // Only the fragment program reads these units: they stay disabled for the fixed pipeline.
        const bool ready = texture && texture->glName != -1;
        glBindTexture(GL_TEXTURE_2D, GLuint(ready ? texture->glName : 0));
        if (ready)
        {
            // The cache keeps one wrap and filter per texture, whatever unit it is bound on.
            cache.SetTextureWrap(texture, stage.clampU, stage.clampV);
            ApplyShaderFiltering(*shader, texture);
        }
    };
    bindUnit(1, textures.normal);
    bindUnit(2, textures.specular);
    const float exponent = textures.exponent;
    m_gl.glActiveTextureARB(GL_TEXTURE0_ARB);

    // Kept between batches (drawing is on one thread): a steady frame allocates nothing here.
    thread_local std::vector<int32_t> lights;
    const int lightCount = g_lightingSystem ? g_lightingSystem->Count() : 0;
    auto allOrQuery = [&](const Vec3& centre, float radius) {
        lights.clear();
        if (g_lightingSystem && SettingOn(r_CullLights))
            g_lightingSystem->CollectModelLights(WorldPos3(CameraCell(), centre), radius, nullptr, WorldPos3(),
                                                 lights);
        else
            for (int i = 0; i < lightCount; ++i)
                lights.push_back(i);
        if (lights.empty())
            lights.push_back(-1);
    };
    const bool shadowSort = shader->IsShadow();
    const uint32_t pass = surface ? surface->pass : 0;
    const bool modulating = cache.blendEnabled && cache.blendSource == GL_SRC_COLOR &&
                            cache.blendDestination == GL_ONE_MINUS_SRC_COLOR;
    if (b.hasTransform)
        allOrQuery(b.origin + b.centerOffset, b.radius);
    else if (!b.lightList.empty())
        lights.assign(b.lightList.begin(), b.lightList.end());
    else
    {
        Vec3 low(1.0e30f, 1.0e30f, 1.0e30f), high(-1.0e30f, -1.0e30f, -1.0e30f);
        for (const Vec3& p : b.positions)
        {
            low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const Vec3 centre = b.positions.empty() ? Vec3() : (low + high) * 0.5f;
        allOrQuery(b.origin + centre, b.positions.empty() ? 0.0f : (high - low).Length() * 0.5f);
    }
    SetProgramFrameParameters(exponent);
    size_t passes = lights.size();
    if (b.hasTransform && (shadowSort || pass == 3))
        passes = 1;
    const GLenum depthBefore = cache.depthFunc;
    for (size_t i = 0; i < passes; ++i)
    {
        float weight = 1.0f;
        if (b.hasTransform && i > 0)
        {
            cache.SetDepthFunc(GL_EQUAL);
            cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, true);
            weight = modulating ? 0.0f : 1.0f;
        }
        if (!b.hasTransform || i > 0)
            cache.SetBlend(true, GL_ONE, GL_ONE);
        LightParameters light;
        const int index = lights[i];
        if (index >= 0 && g_lightingSystem)
        {
            light = g_lightingSystem->GetLightParameters(index);
            // The star lights everything it reaches alike: no falloff.
            if (g_lightingSystem->Light(index).type == DynamicLight::Star)
                light.radiusSquared = light.reachSquared = kNoLightRadiusSquared;
        }
        SetProgramLightParameters(light.position, light.colour, light, light.value, weight);
        if (useBuffer)
            DrawBufferTriangles();
        else
            DrawBatchTriangles();
        ++m_lightPassesThisFrame;
    }
    cache.SetDepthFunc(depthBefore);
    (void)blendedTile;
}

void GraphicsSystem::DrawBufferTriangles()
{
    glDrawElements(GL_TRIANGLES, GLsizei(m_batch.indexCount), GL_UNSIGNED_INT, nullptr);
    if (ChecksGlErrors())
        glGetError();
}

// Leaves the program path: fixed pipeline, texture coordinates from the client array again.
void RestoreFixedPipeline(RenderStateCache& cache)
{
    cache.SetVertexProgram(false, 0);
    cache.SetFragmentProgram(false, 0);
    for (int attribute = 4; attribute <= 6; ++attribute)
        cache.SetAttributeArray(attribute, false);
    RenderStateCache::SetClientArray(GL_TEXTURE_COORD_ARRAY, cache.texCoordArrayEnabled, true);
}
