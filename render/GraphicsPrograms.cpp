// The normal-mapping programs: four ARB assembly programs read from the asset tree, the environment
// parameters the lighting passes upload through the state cache, and the texture naming rule of
// normal and specular maps.
#include "render/GraphicsSystem.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"

#include <cstring>

namespace
{
// Loads the four programs as text through the resource manager, assembles each under its fixed id
// and raises programsLoaded only when all have passed, which is what switches normal mapping on.
// For drawing, the frame and light setters convert positions into the space of m_batch and send
// them to numbered environment slots through the state cache, so the batch's origin, transform and
// scale have to be final before they run. CollectBatchLights picks the lights that can touch a
// batch, and SetProgramLight uploads one of them or a black substitute.
struct ProgramFile
{
    GLuint id;
    GLenum target;
    const char* file;
};
// Fixed ids in the GL program name space; the vertex programs load in this order and stop at a failure.
constexpr ProgramFile kPrograms[] = {
    {GraphicsSystem::kBumpVertexProgram, GL_VERTEX_PROGRAM_ARB, "Programs/bumpVertex.txt"},
    {GraphicsSystem::kBumpVertexScaleProgram, GL_VERTEX_PROGRAM_ARB, "Programs/bumpVertexScale.txt"},
    {GraphicsSystem::kBumpVertexBlendedTileProgram, GL_VERTEX_PROGRAM_ARB, "Programs/bumpVertexBlendedTile.txt"},
    {GraphicsSystem::kBumpFragmentProgram, GL_FRAGMENT_PROGRAM_ARB, "Programs/bumpFragment.txt"},
};
// Serves as both squared radii when no light is given; it corresponds to a distance of about 31623
// units.
constexpr float kNoLightRadiusSquared = 1.0e9f;

// The two last characters of the name cut at the first "." after its last "/".
bool HasMapSuffix(const std::string& textureName, char letter)
{
    // Only the part after the last "/" is searched for a dot, so dots in folder names do no harm;
    // a backslash is not taken as a separator.
    const size_t slash = textureName.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = textureName.find('.', start);
    // "textures/wall_n.old.tga" gives "wall_n" and matches the letter n, while "wall.v2_n.tga" is
    // cut to "wall" and does not.
    const std::string stem = textureName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The length test comes first, since size() - 2 would wrap round for a shorter name. The
    // comparison is case-sensitive.
    return stem.size() > 1 && stem[stem.size() - 2] == '_' && stem[stem.size() - 1] == letter;
}

void SetVector(float out[4], float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}
} // namespace

bool HasNormalMapSuffix(const std::string& textureName)
{
    return HasMapSuffix(textureName, 'n');
}

bool HasSpecularMapSuffix(const std::string& textureName)
{
    return HasMapSuffix(textureName, 's');
}

// glDeleteProgramsARB is not required here, as loading and drawing do without it; ReloadPrograms
// tests for it on its own.
bool GraphicsSystem::HasProgramEntryPoints() const
{
    return m_gl.glBindProgramARB && m_gl.glProgramStringARB && m_gl.glProgramEnvParameter4fvARB &&
           m_gl.glGetProgramivARB && m_gl.glVertexAttribPointerARB && m_gl.glEnableVertexAttribArrayARB &&
           m_gl.glDisableVertexAttribArrayARB;
}

// True only if the text was found, the driver accepted it and it fits the native limits. The
// program id keeps its contents but is left unbound, whatever the outcome.
bool GraphicsSystem::CompileProgram(const std::string& file, GLuint id, GLenum target)
{
    // Without the text type (a resource manager not started) there is nothing to read programs with.
    if (!g_resourceManager || !HasContext() || !g_resourceManager->FindType(".txt"))
        return false;
    ResourceHandle text;
    g_resourceManager->Request(file, text);
    Resource* resource = g_resourceManager->Get(text);
    const char* source = resource ? resource->m_data : nullptr;
    const int size = resource ? resource->m_size : 0;
    bool compiled = false;
    if (source && size > 0)
    {
        // glProgramStringARB fills whichever program is bound to the target, so the id is bound
        // first, in a way that keeps the state cache informed.
        if (target == GL_VERTEX_PROGRAM_ARB)
            BindVertexProgram(true, id);
        else
            m_stateCache->SetFragmentProgram(true, id);
        // Errors left by earlier calls are drained, so that the one read after the load belongs to
        // it.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        // Some drivers read the text to its terminator whatever length they are given.
        const std::string program(source, size_t(size));
        m_gl.glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(size), program.c_str());
        const GLenum error = glGetError();
        GLint position = -1;
        // GL sets this to -1 if the text was accepted; otherwise it is the byte offset of the
        // error, from which the warning quotes the source.
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        if (error == GL_NO_ERROR && position == -1)
        {
            // An accepted program can still exceed the hardware and run in software, so it counts
            // as compiled only within the native limits.
            compiled = IsProgramUnderNativeLimits(target);
        }
        else if (position >= 0 && position < size)
            PrintWarning(FormatString("Program %s error %d at %s\n", file.c_str(), int(error),
                                      std::string(source + position, size_t(size - position)).c_str()));
        else
            PrintWarning(FormatString("Program %s error %d at %d\n", file.c_str(), int(error), int(position)));
        if (target == GL_VERTEX_PROGRAM_ARB)
            BindVertexProgram(false, 0);
        else
            m_stateCache->SetFragmentProgram(false, 0);
    }
    else
        PrintWarning(FormatString("Program %s error %d at %d\n", file.c_str(), 0, -1));
    // Released last, because source points into the resource's data and the warning above still
    // reads it.
    text.Release();
    return compiled;
}

// The queries concern the program bound to the target at the moment, so this has to be called
// while CompileProgram still has it bound.
bool GraphicsSystem::IsProgramUnderNativeLimits(GLenum target) const
{
    // Each native count against its limit: some drivers answer the summary query with false for
    // every fragment program, whatever its size.
    struct Limit
    {
        GLenum used, most;
        bool fragmentOnly;
    };
    const Limit limits[] = {
        {GL_PROGRAM_NATIVE_INSTRUCTIONS_ARB, GL_MAX_PROGRAM_NATIVE_INSTRUCTIONS_ARB, false},
        {GL_PROGRAM_NATIVE_TEMPORARIES_ARB, GL_MAX_PROGRAM_NATIVE_TEMPORARIES_ARB, false},
        {GL_PROGRAM_NATIVE_PARAMETERS_ARB, GL_MAX_PROGRAM_NATIVE_PARAMETERS_ARB, false},
        {GL_PROGRAM_NATIVE_ATTRIBS_ARB, GL_MAX_PROGRAM_NATIVE_ATTRIBS_ARB, false},
        {GL_PROGRAM_NATIVE_ALU_INSTRUCTIONS_ARB, GL_MAX_PROGRAM_NATIVE_ALU_INSTRUCTIONS_ARB, true},
        {GL_PROGRAM_NATIVE_TEX_INSTRUCTIONS_ARB, GL_MAX_PROGRAM_NATIVE_TEX_INSTRUCTIONS_ARB, true},
        {GL_PROGRAM_NATIVE_TEX_INDIRECTIONS_ARB, GL_MAX_PROGRAM_NATIVE_TEX_INDIRECTIONS_ARB, true},
    };
    for (const Limit& limit : limits)
    {
        // These counts exist only for fragment programs; asking for them on a vertex program is a
        // GL error.
        if (limit.fragmentOnly && target != GL_FRAGMENT_PROGRAM_ARB)
            continue;
        GLint used = 0, most = 0;
        m_gl.glGetProgramivARB(target, limit.used, &used);
        m_gl.glGetProgramivARB(target, limit.most, &most);
        // A program that uses exactly the limit passes.
        if (used > most)
            return false;
    }
    // Clears what the queries may have raised, so that a later check does not take it for its own
    // error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return true;
}

bool GraphicsSystem::LoadVertexProgram(const std::string& file, GLuint id)
{
    return CompileProgram(file, id, GL_VERTEX_PROGRAM_ARB);
}

void GraphicsSystem::LoadPrograms()
{
    // Cleared first, so each early return below leaves normal mapping off, even if some vertex
    // programs were loaded.
    programsLoaded = false;
    if (!HasProgramEntryPoints())
        return;
    for (const ProgramFile& program : kPrograms)
        if (program.target == GL_VERTEX_PROGRAM_ARB && !LoadVertexProgram(program.file, program.id))
            return;
    // Relies on the table's order: the fragment program must stay the fourth entry.
    const ProgramFile& fragment = kPrograms[3];
    programsLoaded = CompileProgram(fragment.file, fragment.id, fragment.target);
}

// The texts are read again before the programs are rebuilt, since CompileProgram takes them from
// the resource manager. The old programs are deleted first because the new ones use the same ids.
void GraphicsSystem::ReloadPrograms()
{
    if (g_resourceManager)
        g_resourceManager->ReloadExtension("txt", true);
    AcquireContext();
    if (HasContext())
    {
        if (m_gl.glDeleteProgramsARB)
            for (const ProgramFile& program : kPrograms)
                m_gl.glDeleteProgramsARB(1, &program.id);
        LoadPrograms();
    }
    ReleaseContext();
}

// The setting alone is not enough: it may be on while the programs failed to load.
bool GraphicsSystem::IsNormalMappingActive() const
{
    return programsLoaded && SettingOn(r_normalMapping);
}

// One stage with a normal map of its own is enough. The flat map does not count, since it brings
// no relief and would only cost the lighting passes.
bool GraphicsSystem::HasRealNormalMap(const Shader& shader) const
{
    for (const auto& stage : shader.stages)
        if (stage->normalTexture.IsValid() && stage->normalTexture.Index() != m_flatNormalMap.Index())
            return true;
    return false;
}

// Returns early only if both the switch and the id are unchanged, so code that binds vertex
// programs past this method would leave the record wrong and later binds skipped.
void GraphicsSystem::BindVertexProgram(bool enabled, GLuint program)
{
    RenderStateCache& cache = *m_stateCache;
    if (enabled == cache.vertexProgramEnabled && program == cache.vertexProgram)
        return;
    if (m_gl.glBindProgramARB)
        m_gl.glBindProgramARB(GL_VERTEX_PROGRAM_ARB, program);
    if (enabled)
        glEnable(GL_VERTEX_PROGRAM_ARB);
    else
        glDisable(GL_VERTEX_PROGRAM_ARB);
    cache.vertexProgramEnabled = enabled;
    cache.vertexProgram = program;
}

// Subtracts the batch's origin and then takes the dot product with each row of the transform. With
// rows (0,1,0), (-1,0,0), (0,0,1), an offset of (0,1,0) becomes (1,0,0). The transpose undoes the
// transform only while that is a pure rotation; the scale is kept apart in m_batch.scale.
Vec3 GraphicsSystem::ToBatchSpace(const Vec3& position) const
{
    const DrawBatch& b = m_batch;
    const Vec3 d = position - b.origin;
    if (!b.hasTransform)
        return d;
    // The batch's vertices reach the world as origin + p x T: back through the transposed rotation.
    const float* t = b.transform;
    return Vec3(d.x * t[0] + d.y * t[1] + d.z * t[2], d.x * t[3] + d.y * t[4] + d.z * t[5],
                d.x * t[6] + d.y * t[7] + d.z * t[8]);
}

void GraphicsSystem::SetProgramFrameParameters(float specularExponent)
{
    RenderStateCache& cache = *m_stateCache;
    float v[4];
    // The vertices reach the program in batch space, so the eye has to be given in the same space
    // for view directions to come out right.
    const Vec3 eye = ToBatchSpace(CameraEyeLocal());
    SetVector(v, eye.x, eye.y, eye.z, 1.0f);
    cache.SetProgramEnvParameter(GL_VERTEX_PROGRAM_ARB, 3, v);
    // Slot 7 is written only for a scaled batch and otherwise keeps its former value.
    if (m_batch.scale != 1.0f)
    {
        SetVector(v, m_batch.scale, m_batch.scale, m_batch.scale, 1.0f);
        cache.SetProgramEnvParameter(GL_VERTEX_PROGRAM_ARB, 7, v);
    }
    SetVector(v, specularExponent, specularExponent, specularExponent, specularExponent);
    cache.SetProgramEnvParameter(GL_FRAGMENT_PROGRAM_ARB, 6, v);
}

void GraphicsSystem::SetProgramLightParameters(const Vec3& lightPosition, const Vec3& lightColour,
                                               const LightParameters& radii, float f, float passWeight)
{
    RenderStateCache& cache = *m_stateCache;
    float v[4];
    // The light's position is expected in the space of the batch's origin and converted here, so
    // callers must not convert it beforehand.
    const Vec3 p = ToBatchSpace(lightPosition);
    SetVector(v, p.x, p.y, p.z, 0.0f);
    cache.SetProgramEnvParameter(GL_VERTEX_PROGRAM_ARB, 0, v);
    SetVector(v, radii.radiusSquared, radii.reachSquared, 0.0f, 0.0f);
    cache.SetProgramEnvParameter(GL_VERTEX_PROGRAM_ARB, 1, v);
    SetVector(v, lightColour.x, lightColour.y, lightColour.z, 1.0f);
    cache.SetProgramEnvParameter(GL_VERTEX_PROGRAM_ARB, 2, v);
    // Slots 4 and 5 receive weights that add up to 1: for 0.3 they hold 0.7 and 0.3, repeated in
    // all four components.
    SetVector(v, 1.0f - f, 1.0f - f, 1.0f - f, 1.0f - f);
    cache.SetProgramEnvParameter(GL_FRAGMENT_PROGRAM_ARB, 4, v);
    SetVector(v, f, f, f, f);
    cache.SetProgramEnvParameter(GL_FRAGMENT_PROGRAM_ARB, 5, v);
    SetVector(v, passWeight, passWeight, passWeight, passWeight);
    cache.SetProgramEnvParameter(GL_FRAGMENT_PROGRAM_ARB, 8, v);
}

// A negative index stands for no light and still uploads a full set of parameters, so nothing of
// the previous light stays in the slots.
void GraphicsSystem::SetProgramLight(int lightIndex, float passWeight)
{
    LightParameters light;
    if (lightIndex >= 0 && g_lightingSystem)
        light = g_lightingSystem->GetLightParameters(lightIndex);
    else
        light.radiusSquared = light.reachSquared = kNoLightRadiusSquared;
    if (lightIndex < 0)
    {
        // SetProgramLightParameters will convert this position again, so it is prepared with the
        // inverse to end up at zero in batch space. The black colour keeps it from adding light.
        light.position = ToBatchSpaceInverse(Vec3());
        light.colour = Vec3();
    }
    SetProgramLightParameters(light.position, light.colour, light, light.value, passWeight);
}

Vec3 GraphicsSystem::ToBatchSpaceInverse(const Vec3& batchPosition) const
{
    // The world position whose batch-space image is the given point (the origin for no light).
    const DrawBatch& b = m_batch;
    if (!b.hasTransform)
        return b.origin + batchPosition;
    const float* t = b.transform;
    const Vec3& p = batchPosition;
    // Multiplies by the columns where ToBatchSpace uses the rows: with the same example transform,
    // (1,0,0) goes back to the offset (0,1,0).
    return b.origin + Vec3(p.x * t[0] + p.y * t[3] + p.z * t[6], p.x * t[1] + p.y * t[4] + p.z * t[7],
                           p.x * t[2] + p.y * t[5] + p.z * t[8]);
}

// Fills out with light indices in ascending order. The list is emptied first, so without a
// lighting system the caller gets none rather than those of the batch before.
void GraphicsSystem::CollectBatchLights(const Vec3& centre, float radius, std::vector<int>& out) const
{
    out.clear();
    if (!g_lightingSystem)
        return;
    const int count = g_lightingSystem->Count();
    const bool cull = SettingOn(r_CullLights);
    for (int i = 0; i < count; ++i)
    {
        const DynamicLight& light = g_lightingSystem->Light(i);
        if (cull)
        {
            // The centre must be given in render space, as the light's position is converted to it
            // before the two are compared.
            const Vec3 d = ToRenderSpace(light.position) - centre;
            const float reach = light.radius + light.reach + radius;
            // Squared distances save the root: light radius 100, reach 50 and batch radius 30 make
            // 180, so a light 200 away is dropped because 40000 exceeds 32400. A Star is kept at
            // any distance.
            if (light.type != DynamicLight::Star && Vec3::Dot(d, d) > reach * reach)
                continue;
        }
        out.push_back(i);
    }
}
