// The draw batch: opening and flushing it stage by stage with the shader's GL state, the per-stage
// colour, alpha and texture-coordinate generators, vertex deformation, the sorted drawing of the
// frame's surfaces and the debug overlays.
#include "render/GraphicsSystem.h"

#include "client/EntityClient.h"
#include "client/WeatherClient.h"
#include "core/math/Angles.h"
#include "core/ColorTable.h"
#include "core/Random.h"
#include "core/TimerSystem.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/TextureResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The random alpha generator reseeds this stream. A stage with a rate of zero draws from stream 0
// instead, which the generator never seeds.
constexpr int kAlphaRandomStream = 3;
constexpr int kRandomDiscards = 5; // the sixth value of a reseeded stream holds between seed changes
constexpr float kFogDensity = 0.3f;
constexpr float kFogStart = 200.0f;
// With a unit normal the line starts 0.25 behind the vertex and ends 4.75 in front of it, so the
// overlay shows which side the normal leaves from.
constexpr float kNormalLineLength = 5.0f;
constexpr float kNormalLineBack = 0.25f;
constexpr size_t kStreamAlignment = 64;    // each streamed array starts on a cache line
constexpr size_t kStreamedStageArrays = 2; // a stage may stream its colours and its own texture coordinates

// Rounds up to the next multiple of the alignment; the mask works because the alignment is a power
// of two. 0 stays 0, 64 stays 64 and 65 becomes 128.
size_t StreamAligned(size_t bytes)
{
    return (bytes + kStreamAlignment - 1) & ~(kStreamAlignment - 1);
}

bool IsSphereGen(int colorGen)
{
    return colorGen == ColorGen::Sphere || colorGen == ColorGen::SphereAndConstant ||
           colorGen == ColorGen::SphereAndEntityLight;
}

// Rounds down, then clamps, so 0.5 gives 127 and a negative alpha gives 0 instead of wrapping in
// the cast.
uint8_t AlphaByte(float alpha)
{
    return uint8_t(std::clamp(std::floor(alpha * 255.0f), 0.0f, 255.0f));
}

// The alpha is passed as zero, so colours have to be generated before GenerateStageAlpha fills in
// the top byte.
uint32_t PackRGB(const Vec3& c)
{
    return PackColour(c.x, c.y, c.z, 0.0f);
}

// Red is the lowest byte, then green and blue. The top byte, which holds alpha, is ignored here.
Vec3 UnpackRGB(uint32_t packed)
{
    return Vec3(float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                float((packed >> 16) & 0xFF) / 255.0f);
}

Vec3 Multiply(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// The field mirrors GL's own state and saves redundant calls. Switching an array directly through
// GL without updating its field would make a later call here return early with the wrong state in
// force.
void ClientState(GLenum array, bool& field, bool enabled)
{
    if (field == enabled)
        return;
    if (enabled)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    field = enabled;
}
} // namespace

// The batch takes a bare pointer and no reference, so the caller has to keep the shader alive
// until the flush. A null shader is allowed: FlushBatch then draws nothing.
void GraphicsSystem::BeginBatch(Shader* shader)
{
    m_batch.currentShader = shader;
    m_batch.Clear(shader);
}

// Opens a batch from a handle and keeps that handle, so the shader stays referenced until another
// one replaces it. Returns false, with an empty batch opened, when the handle is invalid or holds
// some other kind of resource.
bool GraphicsSystem::BeginBatch(const ResourceHandle& shaderHandle)
{
    Shader* shader = shaderHandle.IsValid() ? dynamic_cast<Shader*>(shaderHandle.Get()) : nullptr;
    if (!shader)
    {
        m_batchShader.Release();
        BeginBatch(static_cast<Shader*>(nullptr));
        return false;
    }
    if (m_batchShader.Index() != shaderHandle.Index())
        m_batchShader = shaderHandle; // held while the 2-D batch is open
    BeginBatch(shader);
    return true;
}

void GraphicsSystem::FlushBatch(int mode)
{
    (void)mode; // the interface's batches are drawn as they come; only the world's surfaces sort
    // With no surface the flush runs as pass 0 at full alpha, and nothing is called to finish it.
    FlushBatch(nullptr, false);
}

// Stores the matrix row by row, the layout that BatchVertexWorld reads as a row vector times the
// matrix. The flag it sets also changes how DrawLightingPasses picks and blends its lights.
void GraphicsSystem::SetBatchTransform(const Matrix3& matrix)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_batch.transform[r * 3 + c] = matrix.m[r][c];
    m_batch.hasTransform = true;
}

// Walks the draw list and gathers neighbouring surfaces that can share one batch. A batch is
// flushed when a surface that cannot join arrives, so sorting by key is what brings the joinable
// ones together.
void GraphicsSystem::RenderQueuedMeshes(bool sort)
{
    // The sort is not stable: surfaces with equal keys may come out in any order.
    if (sort)
        std::sort(m_drawList.begin(), m_drawList.end(),
                  [](const RenderSurface* a, const RenderSurface* b) { return a->sortKey < b->sortKey; });
    RenderSurface* previous = nullptr;
    bool needsNormals = false;
    const bool debugNormals = SettingOn(showNormals) || SettingOn(showTangents);
    const bool normalMapped = IsNormalMappingActive();
    for (RenderSurface* surface : m_drawList)
    {
        Shader& shader = *surface->shader;
        // A joined surface is drawn with the first one's shader, so equal sort keys have to stand
        // for the same shader. Shaders that use their own time stay apart because a batch carries
        // a single shader time.
        const bool joins = previous && previous->sortKey == surface->sortKey && !shader.useShaderTime &&
                           previous->GetVertexBuffer() == surface->GetVertexBuffer() &&
                           previous->GetBatchKind() == surface->GetBatchKind() &&
                           previous->GetInstance() == surface->GetInstance();
        if (!joins)
        {
            // The flush reads the shared batch, so it must come before BeginBatch overwrites it.
            if (previous)
                FlushBatch(previous, false);
            BeginBatch(&shader);
            surface->PrepareDraw(*this);
            // Decided once when the batch opens and reused for the surfaces that join it.
            // Deformation, the debug lines and per-pixel lighting all read normals, so leaving
            // them out here would starve those steps.
            needsNormals = !shader.deforms.empty() || debugNormals || (normalMapped && HasRealNormalMap(shader));
            if (!needsNormals && IsBetterLighting())
                for (const auto& stage : shader.stages)
                    needsNormals = needsNormals || IsSphereGen(stage->colorGen);
        }
        surface->Draw(*this, needsNormals, shader);
        // The batch is prepared by its first surface but flushed and finished with its last, so
        // surfaces that join have to agree on pass, alpha and the unlit flag.
        previous = surface;
    }
    // The last batch has no successor to trigger its flush.
    if (previous)
        FlushBatch(previous, false);
}

// Sets the fog for one batch from its shader's sort. With fog switched off it returns without
// touching the GL state.
void GraphicsSystem::SetFogForSort(int sort)
{
    RenderStateCache& cache = *m_stateCache;
    if (!fogEnabled)
        return;
    // Fog mixes its colour into each fragment. Under additive blending that colour would be added
    // to the fogged background a second time.
    if (sort == SortType::Additive)
    {
        cache.DisableFog();
        return;
    }
    float h = 1.0f;
    // The fog range for the shadow sorts is scaled by the star light's z. A z of 0.5 moves the
    // start from 200 to 100 and halves the end distance; without a lighting system the range is
    // unscaled.
    if (sort == SortType::ShadowSetup || sort == SortType::Shadow || sort == SortType::ShadowLowAlpha)
        h = g_lightingSystem ? g_lightingSystem->GetStarLightPosition().z : 1.0f;
    cache.SetFog(true, fogColour.x, fogColour.y, fogColour.z, kFogDensity, kFogStart * h, fogEnd * h);
}

// Draws the open batch. It deforms the vertices, sets the shader-wide state, chooses where the
// arrays live (a vertex buffer, the stream or client memory), then draws stage by stage, each time
// generating coordinates, then colours, then alpha. Every way out finishes the surface if there is
// one.
void GraphicsSystem::FlushBatch(RenderSurface* surface, bool unlit)
{
    DrawBatch& b = m_batch;
    Shader* shader = b.currentShader;
    if (!shader || !HasContext() || (b.vertexBuffer == 0 && b.indices.empty()))
    {
        if (surface)
            surface->FinishDraw(*this);
        return;
    }
    if (b.vertexBuffer != 0 && !SettingOn(r_drawVbos))
    {
        if (surface)
            surface->FinishDraw(*this);
        return;
    }
    RenderStateCache& cache = *m_stateCache;
    // GetStageColorMode reads the surface from the batch, so this has to be set before the stages
    // run. It is cleared at the end because the batch does not own the surface.
    b.currentSurface = surface;
    const bool blendedTile = dynamic_cast<BlendedTileRenderSurface*>(surface) != nullptr;
    const uint32_t pass = surface ? surface->pass : 0;
    const bool whiteLight = unlit || (surface && surface->unlit);
    // A stage's colours go to per-vertex arrays; a short array would be read past by GL.
    b.colors.resize(b.positions.size());

    // This changes the positions in place, so it must run before they are copied to the stream or
    // locked.
    DeformBatchVertices();
    SetFogForSort(shader->sort);

    // Shader state.
    cache.SetCapability(GL_CULL_FACE, cache.cullEnabled, pass != 3 && shader->cullEnabled);
    if (pass != 3 && shader->cullEnabled)
        cache.SetCullFace(shader->cullFace);
    cache.SetDepthFunc(shader->depthFunc);
    cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, shader->testDepth);
    // The pass decides what is written. Pass 1 writes depth without colour, pass 2 colour without
    // depth, and pass 3 neither, leaving just its stencil mark. Other passes follow the shader on
    // both.
    cache.SetDepthMask(pass != 2 && pass != 3 && shader->writeDepth);
    cache.SetDepthRange(shader->depthNear, shader->depthFar);
    cache.SetPolygonOffset(shader->polygonOffsetEnabled, shader->polygonOffsetFactor, shader->polygonOffsetUnits);
    const bool writeColour = pass != 1 && pass != 3 && shader->writeColor;
    // The colour mask is set through GL directly, so the cached field has to be updated along with
    // it.
    if (cache.colorWritesEnabled != writeColour)
    {
        glColorMask(writeColour, writeColour, writeColour, writeColour);
        cache.colorWritesEnabled = writeColour;
    }
    if (pass == 3)
    {
        // GL_REPLACE below writes the reference value set here, so pass 3 marks its pixels with 4.
        // While overdraw is measured, the stencil function already in force is left alone.
        if (!MeasuresOverdraw())
            cache.SetStencilFunc(true, GL_ALWAYS, 4, false);
        cache.SetStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE, false);
    }
    else
    {
        cache.SetStencilFunc(shader->stencilEnabled, shader->stencilFunc, shader->stencilRef, false);
        cache.SetStencilOp(shader->stencilFail, shader->stencilDepthFail, shader->stencilPass, false);
    }
    // Pass 1 writes no colour, so the first stage is enough to lay down its depth.
    const size_t stageCount = pass == 1 ? std::min<size_t>(1, shader->stages.size()) : shader->stages.size();
    ClientState(GL_VERTEX_ARRAY, cache.vertexArrayEnabled, true);
    m_batchStreamed = false;
    if (b.vertexBuffer == 0 && StreamsDynamicBatches())
    {
        // The most this flush can write: positions, the shared texture coordinates, normals and
        // tangents once, and per stage its colours and its own texture coordinates.
        const size_t n =
            std::max({b.positions.size(), b.texCoords.size(), b.normals.size(), b.tangents.size()});
        // The same cap as the stage loop below, so the reservation covers the stages that can be
        // drawn.
        const size_t stages = std::min(stageCount, kMaxShaderStages);
        // Colours take four bytes a vertex but are counted at the size of a texture coordinate,
        // which leaves room to spare. With 100 vertices and one stage: 2 x 1216 for positions and
        // normals, 1600 for tangents, 832 for shared coordinates and 2 x 832 for the stage, 6528
        // bytes before the indices.
        const size_t vertexBytes = StreamAligned(n * sizeof(Vec3)) * 2 + StreamAligned(n * sizeof(Vec4)) +
                                   StreamAligned(n * sizeof(Vec2)) +
                                   stages * kStreamedStageArrays * StreamAligned(n * sizeof(Vec2));
        // Everything is reserved at once because offsets handed out during the flush refer to the
        // buffer bound now; changing buffers halfway would break them. If the reservation fails,
        // the flush goes on with client arrays.
        m_batchStreamed =
            ReserveBatchStream(vertexBytes + StreamAligned(b.indices.size() * sizeof(uint32_t)));
    }
    if (m_batchStreamed)
        glVertexPointer(3, GL_FLOAT, 0,
                        StreamBatchArray(b.positions.data(), b.positions.size() * sizeof(Vec3)));
    else
    {
        // For a client-memory batch this binds buffer 0. With a buffer still bound, GL would read
        // the client pointers as offsets into it.
        BindBatchBuffers(b.vertexBuffer, b.indexBuffer);
        glVertexPointer(3, GL_FLOAT, 0, BatchArray(0, b.positions.data()));
        // Locking promises GL that these positions stay unchanged until the unlock after the
        // stages, which lets it reuse transformed vertices between them. It applies to client
        // arrays alone.
        if (m_gl.glLockArraysEXT && b.vertexBuffer == 0)
            m_gl.glLockArraysEXT(0, GLsizei(b.positions.size()));
    }
    const bool normalMapping = IsNormalMappingActive();
    const bool isShadow = shader->IsShadow();
    bool litPassDone = false;
    m_lightPassesLastStage = 0;
    bool programsBound = false;
    for (size_t i = 0; i < stageCount && i < kMaxShaderStages; ++i)
    {
        const ShaderStageInstance& stage = *shader->stages[i];
        // A scaled shadow drawn from a buffer takes the scaling program, with a flat white normal map.
        const bool scaledBufferShadow = programsLoaded && isShadow && b.vertexBuffer != 0 && b.scale != 1.0f &&
                                        shader->stencilRef == 4;
        // A stage whose normal map is the generated shaders' flat one keeps the one fixed-pipeline
        // draw: per-pixel light on a flat map shows what the vertex light shows, at a pass per light.
        const bool realNormalMap = stage.normalTexture.IsValid() &&
                                   stage.normalTexture.Index() != m_flatNormalMap.Index();
        // The programs run for a real normal map on a surface that takes light, or for the scaled
        // buffer shadow, which needs them even while normal mapping is off.
        const bool programPath = scaledBufferShadow || (normalMapping && realNormalMap && !whiteLight);
        if (!SettingOn(r_emissive) && stage.colorGen == ColorGen::Identity && stage.blendEnabled &&
            stage.srcBlend == GL_SRC_ALPHA && stage.dstBlend == GL_ONE_MINUS_SRC_ALPHA && shader->writeColor &&
            !isShadow)
            continue;
        // A per-pixel pass has already applied the normal map and the highlight, so further stages
        // of that kind would put the light on twice.
        if (litPassDone && (stage.normalTexture.IsValid() || stage.alphaGen == AlphaGen::Specular))
            continue;
        // The specular alpha is computed per vertex from the batch's client positions, and that
        // step is skipped for a batch drawn from a buffer.
        if (stage.alphaGen == AlphaGen::Specular && (!SettingOn(r_specular) || b.vertexBuffer != 0))
            continue;

        BindStagePrograms(programPath, blendedTile);
        programsBound = programsBound || programPath;
        // A vertex buffer holds whole arrays one after the other: positions at 0, texture
        // coordinates at 12 bytes times the vertex count, normals at 20, tangents at 32 and
        // colours at 48. With 100 vertices they start at 0, 1200, 2000, 3200 and 4800.
        const void* uv = BatchArray(size_t(b.vertexCount) * 12, b.texCoords.data());
        // Coordinate modifiers work on client arrays. A batch drawn from a buffer keeps its stored
        // coordinates, whatever modifiers the stage has.
        if (!stage.uvMods.empty() && b.vertexBuffer == 0)
        {
            GenerateStageTexCoords(stage);
            // Modified coordinates belong to this stage and are streamed anew, while the
            // unmodified ones below are streamed once and shared by the stages.
            uv = m_batchStreamed
                     ? StreamBatchArray(b.stageTexCoords.data(), b.stageTexCoords.size() * sizeof(Vec2))
                     : b.stageTexCoords.data();
        }
        else if (m_batchStreamed)
            uv = StreamBatchArrayOnce(b.texCoords.data(), b.texCoords.size() * sizeof(Vec2),
                                      m_streamedTexCoords);
        // The vertex programs take the coordinates as attribute 4; the fixed pipeline reads its
        // own texture coordinate array.
        if (programPath)
            cache.SetVertexAttribPointer(4, 2, uv, -1);
        else
        {
            ClientState(GL_TEXTURE_COORD_ARRAY, cache.texCoordArrayEnabled, true);
            glTexCoordPointer(2, GL_FLOAT, 0, uv);
        }

        // A partly faded surface has to blend by alpha, whatever blending the stage asks for, or
        // its fade would not show.
        if (surface && surface->alpha != 1.0f)
            cache.SetBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            cache.SetBlend(stage.blendEnabled, stage.srcBlend, stage.dstBlend);

        // Mode 1 on a buffered batch means the colours stored in the buffer: the two generators
        // below return without writing, and the colour pointer is set into the buffer.
        int mode = b.vertexBuffer != 0 && whiteLight ? 1 : GetStageColorMode(stage);
        int colorGen = stage.colorGen;
        int alphaGen = stage.alphaGen;
        if (programPath && !isShadow)
        {
            // The programs light the stage: its colour generator keeps only the constant part.
            mode = 1;
            colorGen = ProgramColorGen(colorGen);
        }
        // The tile program gets its blend weights through vertex alpha, so the stage's own alpha
        // generator is replaced by the per-stage weights.
        if (programPath && blendedTile)
            alphaGen = AlphaGen::StageGenerated;
        // A buffered batch has no generated per-vertex colours, so the three-component mode
        // becomes the four-component one, which reads the buffer.
        if (b.vertexBuffer != 0 && mode == 0)
            mode = 1;
        // The order matters. Writing a colour clears its alpha byte, the alpha step then fills it,
        // and the last call may copy the finished array into the stream.
        GenerateStageColors(surface, mode, colorGen, stage, whiteLight);
        GenerateStageAlpha(alphaGen, surface, mode, stage, i);
        ApplyStageColorSource(mode, programPath, blendedTile);

        // Pass 3 discards nearly transparent texels, so holes in a texture leave no stencil mark.
        // The stage's own alpha test is not used here.
        if (pass == 3)
            cache.SetAlphaTest(true, GL_GREATER, 0.1f, false);
        else
            cache.SetAlphaTest(stage.alphaTestEnabled, stage.alphaFunc, stage.alphaRef, false);

        ResourceHandle textureHandle =
            programPath && !SettingOn(r_drawDiffuse)
                ? GetDefaultTextureSlot(kDefaultSlotWhite)
                : *ShaderStageInstance::GetAnimatedTexture(stage, shader->useShaderTime, b.shaderTime);
        TextureResource* texture = programPath && !SettingOn(r_drawDiffuse) ? GetTextureInfo(textureHandle)
                                                                             : GetTextureResource(textureHandle);
        BindTexture(texture ? texture->glName : 0);
        const bool combine = pass == 2 && stage.alphaGen == AlphaGen::Identity && !stage.blendEnabled && texture &&
                             texture->header.pixelDepth == 32;
        cache.SetTextureEnvModulate(!combine, false);
        if (texture && texture->glName != -1)
        {
            cache.SetTextureWrap(texture, stage.clampU, stage.clampV);
            ApplyShaderFiltering(*shader, texture);
        }
        if (programPath)
        {
            DrawLightingPasses(stage, *shader, surface, blendedTile);
            // Blended tiles do not set this, since each of their stages is a separate layer that
            // needs its own light.
            litPassDone = litPassDone || !blendedTile;
        }
        else
            DrawBatchTriangles();
    }
    // What is drawn after the batch (lines, the 2-D layer) is drawn by the fixed pipeline.
    if (programsBound)
        BindStagePrograms(false, false);
    // Matches the lock made before the stages, which was taken for client arrays that were not
    // streamed.
    if (m_gl.glUnlockArraysEXT && b.vertexBuffer == 0 && !m_batchStreamed)
        m_gl.glUnlockArraysEXT();
    // The overlays below and later drawing pass client pointers, which a bound buffer would turn
    // into offsets.
    BindBatchBuffers(0, 0);
    m_batchStreamed = false; // the overlays below draw from the client arrays
    if (SettingOn(showNormals))
        DrawBatchNormals();
    if (SettingOn(showTangents))
        DrawBatchTangents();
    if (SettingOn(showTris))
        DrawBatchWireframe();
    // Statistics cover batches without an index buffer. 300 indices count as 100 triangles, and
    // with three stages as 300 stage triangles; skipped stages are counted too.
    if (b.indexBuffer == 0)
    {
        const int triangles = int(b.indices.size() / 3);
        trianglesDrawn += triangles;
        stageTrianglesDrawn += triangles * int(shader->stages.size());
    }
    // The surface always gets its finish, so a model's matrix never outlives its batch.
    if (surface)
        surface->FinishDraw(*this);
    b.currentSurface = nullptr;
    b.lastShader = shader;
}

// Strips the lighting part from a colour generator, because the programs compute light per pixel
// and vertex light would be multiplied in on top. Light times constant, for example, becomes the
// constant alone, and plain vertex light becomes white.
int ProgramColorGen(int colorGen)
{
    switch (colorGen)
    {
    case ColorGen::Vertex:
    case ColorGen::Origin:
    case ColorGen::Sphere:
    case ColorGen::VertexAndNormal:
        return ColorGen::Identity;
    case ColorGen::VertexAndConstant:
    case ColorGen::OriginAndConstant:
    case ColorGen::SavedAndConstant:
    case ColorGen::SphereAndConstant:
        return ColorGen::Constant;
    // Entity light is kept, as it is a colour carried by the entity and not one looked up at the
    // vertices.
    case ColorGen::SphereAndEntityLight:
        return ColorGen::EntityLight;
    default:
        return colorGen;
    }
}

// Switches between the programs and the fixed pipeline. The cached state makes repeated calls
// cheap, so FlushBatch can call it for every stage it draws.
void GraphicsSystem::BindStagePrograms(bool programPath, bool blendedTile)
{
    RenderStateCache& cache = *m_stateCache;
    if (!HasProgramEntryPoints())
        return;
    if (programPath)
    {
        // A blended tile takes its program before the scale is looked at; the scaling program is
        // for other batches whose scale is not 1.
        const GLuint vertex = blendedTile                ? kBumpVertexBlendedTileProgram
                              : m_batch.scale != 1.0f    ? kBumpVertexScaleProgram
                                                         : kBumpVertexProgram;
        BindVertexProgram(true, vertex);
        cache.SetFragmentProgram(true, kBumpFragmentProgram);
        // Attributes 4, 5 and 6 carry texture coordinates, tangents and normals. Their pointers
        // are set by FlushBatch and DrawLightingPasses, and have to be valid before anything is
        // drawn.
        for (int a = 0; a < 3; ++a)
            if (!cache.attributeArrayEnabled[a])
            {
                m_gl.glEnableVertexAttribArrayARB(GLuint(4 + a));
                cache.attributeArrayEnabled[a] = true;
            }
        // The coordinates arrive through attribute 4 here. FlushBatch enables this array again
        // when a stage returns to the fixed pipeline.
        ClientState(GL_TEXTURE_COORD_ARRAY, cache.texCoordArrayEnabled, false);
        return;
    }
    // Leaves early when nothing from the programs is still on, the usual case for a run of
    // fixed-pipeline stages.
    if (!cache.vertexProgramEnabled && !cache.fragmentProgramEnabled && !cache.attributeArrayEnabled[0] &&
        !cache.attributeArrayEnabled[1] && !cache.attributeArrayEnabled[2])
        return;
    BindVertexProgram(false, 0);
    cache.SetFragmentProgram(false, 0);
    for (int a = 0; a < 3; ++a)
        if (cache.attributeArrayEnabled[a])
        {
            m_gl.glDisableVertexAttribArrayARB(GLuint(4 + a));
            cache.attributeArrayEnabled[a] = false;
        }
}

// Draws one stage with the programs, once per light. It completes the normals and tangents, binds
// the normal map to unit 1 and the specular map to unit 2, gathers the lights and then sums their
// passes in the frame buffer.
void GraphicsSystem::DrawLightingPasses(const ShaderStageInstance& stage, const Shader& shader,
                                        const RenderSurface* surface, bool blendedTile)
{
    (void)blendedTile;
    DrawBatch& b = m_batch;
    RenderStateCache& cache = *m_stateCache;
    const size_t n = b.positions.size();
    // Geometry appended without normals is lit as facing up, with a tangent along x.
    if (b.vertexBuffer == 0 && b.normals.size() < n)
        b.normals.resize(n, Vec3(0.0f, 0.0f, 1.0f));
    // Only the missing entries are filled, so existing tangents are kept. The last component is
    // the sign of the bitangent.
    if (b.vertexBuffer == 0 && b.tangents.size() < n)
        b.tangents.resize(n, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // The defaults above must be in place before this, because the arrays are copied to the stream
    // once and later stages reuse the same offsets.
    if (m_batchStreamed)
    {
        cache.SetVertexAttribPointer(
            5, 4,
            StreamBatchArrayOnce(b.tangents.data(), b.tangents.size() * sizeof(Vec4), m_streamedTangents),
            -1);
        cache.SetVertexAttribPointer(
            6, 3, StreamBatchArrayOnce(b.normals.data(), b.normals.size() * sizeof(Vec3), m_streamedNormals),
            -1);
    }
    else
    {
        cache.SetVertexAttribPointer(5, 4, BatchArray(size_t(b.vertexCount) * 32, b.tangents.data()), -1);
        cache.SetVertexAttribPointer(6, 3, BatchArray(size_t(b.vertexCount) * 20, b.normals.data()), -1);
    }

    // Binds directly on another texture unit, so unit 0 has to be made active again once the maps
    // are bound; later texture calls expect it.
    auto bindUnit = [&](int unit, TextureResource* texture) {
        m_gl.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
        glBindTexture(GL_TEXTURE_2D, texture && texture->glName > 0 ? GLuint(texture->glName) : 0);
        if (texture && texture->glName != -1)
        {
            cache.SetTextureWrap(texture, stage.clampU, stage.clampV);
            ApplyShaderFiltering(shader, texture);
        }
    };
    const bool shadowNormal = shader.IsShadow() && b.vertexBuffer != 0;
    bindUnit(1, shadowNormal ? GetTextureInfo(GetDefaultTextureSlot(kDefaultSlotWhite))
                             : GetTextureResource(stage.normalTexture));
    // The stage's own specular map comes first, then the shader's. The stage's power counts just
    // when its alpha generator is the specular one; otherwise the exponent stays 1.
    float exponent = 1.0f;
    ResourceHandle specular;
    if (SettingOn(r_specular))
    {
        if (stage.specularTexture.IsValid())
        {
            specular = stage.specularTexture;
            exponent = stage.alphaGen == AlphaGen::Specular ? stage.specularPower : 1.0f;
        }
        else
        {
            specular = shader.GetSpecularTexture();
            exponent = shader.GetSpecularPower();
        }
    }
    // Without a specular map, or with specular switched off, the black default texture is bound,
    // so unit 2 does not keep a map from an earlier draw.
    bindUnit(2, specular.IsValid() ? GetTextureResource(specular)
                                   : GetTextureInfo(GetDefaultTextureSlot(kDefaultSlotUIBlack)));
    m_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    if (exponent <= 0.0f)
        exponent = 1.0f;

    m_passLights.clear();
    // A batch with a transform gathers its lights from its bounding sphere on every call. One
    // without a transform stores them in the batch, so its later stages can reuse the list.
    if (b.hasTransform)
    {
        if (SettingOn(r_CullLights))
            CollectBatchLights(b.origin + b.centerOffset, b.radius, m_passLights);
        else if (g_lightingSystem)
            for (int i = 0; i < g_lightingSystem->Count(); ++i)
                m_passLights.push_back(i);
    }
    else
    {
        if (b.lightList.empty())
        {
            // The sphere comes from the box around the positions. For corners (0,0,0) and (8,6,0)
            // the centre is (4,3,0) and the radius 5, half the diagonal of 10. An empty batch
            // gives a radius of zero.
            Vec3 low = n ? b.positions[0] : Vec3(), high = low;
            for (size_t i = 1; i < n; ++i)
            {
                low = Vec3(std::min(low.x, b.positions[i].x), std::min(low.y, b.positions[i].y),
                           std::min(low.z, b.positions[i].z));
                high = Vec3(std::max(high.x, b.positions[i].x), std::max(high.y, b.positions[i].y),
                            std::max(high.z, b.positions[i].z));
            }
            const Vec3 centre = b.origin + (low + high) * 0.5f;
            std::vector<int> found;
            if (SettingOn(r_CullLights))
                CollectBatchLights(centre, (high - low).Length() * 0.5f, found);
            else if (g_lightingSystem)
                for (int i = 0; i < g_lightingSystem->Count(); ++i)
                    found.push_back(i);
            for (int index : found)
                b.lightList.push_back(index);
        }
        m_passLights.assign(b.lightList.begin(), b.lightList.end());
    }
    // An index of -1 stands for no light. It keeps one pass in the list, so an unlit stage is
    // still drawn.
    if (m_passLights.empty())
        m_passLights.push_back(-1);
    // Shadows and the stencil pass do not add up light, so a single pass is enough.
    const bool single = b.hasTransform && (shader.IsShadow() || (surface && surface->pass == 3));
    const int passes = single ? 1 : int(m_passLights.size());
    // Read before the loop, because the passes below replace the blend state.
    const bool colourBlend = cache.blendEnabled && cache.blendSource == GL_SRC_COLOR &&
                             cache.blendDestination == GL_ONE_MINUS_SRC_COLOR;
    SetProgramFrameParameters(exponent);
    for (int pass = 0; pass < passes; ++pass)
    {
        float weight = 1.0f;
        // Without a transform even the first light is added to what is already in the frame
        // buffer.
        if (!b.hasTransform)
            cache.SetBlend(true, GL_ONE, GL_ONE);
        else if (pass == 0)
        {
            // The first pass keeps the stage's blending and settles the depth that the later
            // passes compare against.
            cache.SetDepthFunc(GL_LEQUAL);
            cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, true);
        }
        else
        {
            // Testing for equal depth limits the added light to the surface the first pass left
            // visible. Both draws use the same vertices and program, so their depths match.
            cache.SetDepthFunc(GL_EQUAL);
            cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, true);
            cache.SetBlend(true, GL_ONE, GL_ONE);
            weight = colourBlend ? 0.0f : 1.0f;
        }
        SetProgramLight(m_passLights[size_t(pass)], weight);
        DrawBatchElements();
    }
    // The count for the last stage drawn with the programs; FlushBatch sets it to zero at the
    // start.
    m_lightPassesLastStage = passes;
}

void GraphicsSystem::DrawBatchElements()
{
    DrawBatchTriangles();
}

// With a vertex buffer bound GL takes the pointer argument as a byte offset, so the offset is cast
// to a pointer; otherwise the client array itself is passed.
const void* GraphicsSystem::BatchArray(size_t bufferOffset, const void* clientArray) const
{
    return m_batch.vertexBuffer != 0 ? reinterpret_cast<const void*>(bufferOffset) : clientArray;
}

// Binds both buffers through the cache and skips what is already bound. Code that binds a buffer
// directly must update the cached names too, or a needed bind is skipped here.
void GraphicsSystem::BindBatchBuffers(GLuint vertexBuffer, GLuint indexBuffer)
{
    RenderStateCache& cache = *m_stateCache;
    if (!m_gl.glBindBufferARB)
        return;
    if (cache.boundVertexBuffer != vertexBuffer)
    {
        m_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
        cache.boundVertexBuffer = vertexBuffer;
    }
    if (cache.boundIndexBuffer != indexBuffer)
    {
        m_gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
        cache.boundIndexBuffer = indexBuffer;
    }
}

// All four buffer entry points are needed, since even the mapped path may fall back to copying.
bool GraphicsSystem::StreamsDynamicBatches() const
{
    return streamDynamicBatches && vertexBuffersSupported && HasContext() && m_gl.glGenBuffersARB &&
           m_gl.glBindBufferARB && m_gl.glBufferDataARB && m_gl.glBufferSubDataARB;
}

void GraphicsSystem::ForgetBatchStream()
{
    // Its name, mapping and fences went with the context they were made in.
    m_batchStream = BatchStream();
    m_batchStreamed = false;
}

// Creates the stream buffer, replacing any earlier one. It tries a persistent mapping first when
// that is switched on and supported, and otherwise allocates storage filled by copies. Returns
// false when GL gives no name.
bool GraphicsSystem::MakeBatchStream(size_t capacity)
{
    RenderStateCache& cache = *m_stateCache;
    BatchStream& stream = m_batchStream;
    // GL unbinds a buffer when it is deleted, but the cache would not know. If the new buffer got
    // the same name, its bind would then be skipped.
    BindBatchBuffers(0, 0);
    if (stream.name != 0 && m_gl.glDeleteBuffersARB)
        m_gl.glDeleteBuffersARB(1, &stream.name); // the driver keeps it until its draws have read it
    for (GLsync& fence : stream.fences)
        if (fence)
        {
            m_gl.glDeleteSync(fence);
            fence = nullptr;
        }
    stream = BatchStream();
    // Records what was asked for, not what was obtained. After a failed mapping it still equals
    // the setting, so ReserveBatchStream does not rebuild the buffer on every flush.
    stream.mappingAsked = persistentBatchStream;
    m_gl.glGenBuffersARB(1, &stream.name);
    if (stream.name == 0)
        return false;
    m_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, stream.name);
    cache.boundVertexBuffer = stream.name;
    stream.capacity = capacity;
    const bool persistent = persistentBatchStream && m_gl.glBufferStorage && m_gl.glMapBufferRange &&
                            m_gl.glFenceSync && m_gl.glClientWaitSync && m_gl.glDeleteSync;
    if (persistent)
    {
        // Persistent lets the buffer stay mapped while GL draws from it; coherent makes the writes
        // visible to later draws without an explicit flush.
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        m_gl.glBufferStorage(GL_ARRAY_BUFFER_ARB, GLsizeiptr(capacity), nullptr, flags);
        stream.mapped = static_cast<unsigned char*>(
            m_gl.glMapBufferRange(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptr(capacity), flags));
        if (stream.mapped)
            return true;
        // The storage is fixed now: a fresh name takes the copied path.
        BindBatchBuffers(0, 0);
        m_gl.glDeleteBuffersARB(1, &stream.name);
        stream.name = 0;
        m_gl.glGenBuffersARB(1, &stream.name);
        if (stream.name == 0)
            return false;
        m_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, stream.name);
        cache.boundVertexBuffer = stream.name;
    }
    // A null pointer allocates the storage without filling it.
    m_gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(capacity), nullptr, GL_STREAM_DRAW_ARB);
    return true;
}

// Makes room for one flush and writes its indices. The buffer is split into equal parts and a
// flush must fit within one. With parts of 1024 bytes and 960 used, 64 bytes still fit, while 128
// would cross the boundary and start at 1024.
bool GraphicsSystem::ReserveBatchStream(size_t bytes)
{
    BatchStream& stream = m_batchStream;
    const size_t part = stream.capacity / kStreamParts;
    // With no buffer yet the part size is zero. This test sends that case to the first branch,
    // before anything is divided by it.
    const bool remake = stream.name == 0 || stream.mappingAsked != persistentBatchStream;
    if (remake || bytes > part)
    {
        // Doubles the total until one part can hold the flush: parts of 1 MB asked for 3 MB grow
        // to 4 MB in two steps. An existing buffer never shrinks this way, while a remade one
        // starts from the configured size.
        size_t capacity = std::max(remake ? 0 : stream.capacity,
                                   std::max(batchStreamBytes, kStreamAlignment * kStreamParts));
        while (capacity / kStreamParts < bytes)
            capacity *= 2;
        if (!MakeBatchStream(capacity))
        {
            ForgetBatchStream();
            BindBatchBuffers(0, 0);
            return false;
        }
    }
    else if (stream.used / part != (stream.used + bytes - 1) / part || stream.used + bytes > stream.capacity)
    {
        // The rest of this part is too short: the flush starts the next part.
        const int left = int(std::min(stream.used / part, size_t(kStreamParts - 1)));
        // The part being left is capped at the last one, as a full buffer would otherwise give an
        // index past the end. After the last part the next is part 0.
        const int next = (left + 1) % kStreamParts;
        if (stream.mapped)
        {
            // Marks the point after the draws that read the part being left, so a later return to
            // it can wait for them.
            stream.fences[left] = m_gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            if (GLsync& fence = stream.fences[next])
            {
                constexpr GLuint64 kFenceWaitNanoseconds = 1000000000; // a driver a second behind has hung
                // The mapping is written directly, so the GPU must be done with the next part
                // before it is overwritten. The flush bit sends the fence on its way; without it
                // the wait might be for a command still queued.
                m_gl.glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanoseconds);
                m_gl.glDeleteSync(fence);
                fence = nullptr;
            }
        }
        stream.used = size_t(next) * part;
    }
    // One buffer serves as both vertex and index buffer, since the indices are streamed beside the
    // arrays.
    BindBatchBuffers(stream.name, stream.name);
    // A position of zero with bytes already written means the stream has wrapped, not that it is
    // new. A mapped buffer relies on the fences instead and cannot be reallocated.
    if (!stream.mapped && stream.used == 0 && stream.written > 0)
    {
        // Orphaned: the draws already made keep reading the old storage.
        m_gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(stream.capacity), nullptr,
                             GL_STREAM_DRAW_ARB);
    }
    const DrawBatch& b = m_batch;
    // Indices go first and their offset is kept, as each stage and light pass draws with the same
    // ones.
    m_streamedIndices =
        reinterpret_cast<size_t>(StreamBatchArray(b.indices.data(), b.indices.size() * sizeof(uint32_t)));
    // Offsets from an earlier flush would point at old data, so the shared arrays are marked as
    // not yet written.
    m_streamedTexCoords = m_streamedNormals = m_streamedTangents = kNotStreamed;
    return true;
}

// The copying path writes to whichever array buffer is bound, so the stream has to be bound when
// this is called.
void GraphicsSystem::WriteBatchStream(size_t offset, const void* data, size_t bytes)
{
    if (m_batchStream.mapped)
        std::memcpy(m_batchStream.mapped + offset, data, bytes);
    else
        m_gl.glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(offset), GLsizeiptrARB(bytes), data);
}

// Appends an array and returns its offset in the form GL's pointer calls expect. There is no check
// for space here: ReserveBatchStream must have reserved enough. 100 bytes advance the position by
// 128, which keeps the next array aligned.
const void* GraphicsSystem::StreamBatchArray(const void* data, size_t bytes)
{
    const size_t offset = m_batchStream.used;
    if (bytes > 0)
        WriteBatchStream(offset, data, bytes);
    m_batchStream.used += StreamAligned(bytes);
    m_batchStream.written += StreamAligned(bytes);
    return reinterpret_cast<const void*>(offset);
}

// For arrays that stay the same through a flush. The first call writes the data and stores its
// offset in the caller's variable; later calls return that offset and ignore the data.
const void* GraphicsSystem::StreamBatchArrayOnce(const void* data, size_t bytes, size_t& offset)
{
    if (offset == kNotStreamed)
        offset = reinterpret_cast<size_t>(StreamBatchArray(data, bytes));
    return reinterpret_cast<const void*>(offset);
}

void GraphicsSystem::DrawBatchTriangles()
{
    // A null pointer means offset zero in the bound index buffer.
    if (m_batch.vertexBuffer != 0)
        glDrawElements(GL_TRIANGLES, GLsizei(m_batch.indexCount), GL_UNSIGNED_INT, nullptr);
    else if (m_batchStreamed)
        glDrawElements(GL_TRIANGLES, GLsizei(m_batch.indices.size()), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(m_streamedIndices));
    else
        glDrawElements(GL_TRIANGLES, GLsizei(m_batch.indices.size()), GL_UNSIGNED_INT, m_batch.indices.data());
    // Reading the error clears it; the value is not used.
    if (ChecksGlErrors())
        glGetError();
}

// Hands the generated colour to GL. Mode 0 is an array without alpha, mode 1 an array with alpha,
// mode 2 one colour at full alpha, and other modes one colour with its own alpha.
void GraphicsSystem::ApplyStageColorSource(int mode, bool programPath, bool blendedTile)
{
    RenderStateCache& cache = *m_stateCache;
    DrawBatch& b = m_batch;
    if ((programPath && blendedTile) || mode == 0 || mode == 1)
    {
        ClientState(GL_COLOR_ARRAY, cache.colorArrayEnabled, true);
        // A tile drawn with the programs needs its generated alpha weights, so it takes the client
        // colours even when its other arrays come from a buffer.
        const void* colours = mode == 1 && !(programPath && blendedTile)
                                  ? BatchArray(size_t(b.vertexCount) * 48, b.colors.data())
                                  : b.colors.data();
        if (m_batchStreamed)
        {
            // The stride is four bytes in both cases, so with three components GL steps over the
            // alpha byte and takes alpha as 1.
            glColorPointer(mode == 0 ? 3 : 4, GL_UNSIGNED_BYTE, 4,
                           StreamBatchArray(b.colors.data(), b.colors.size() * sizeof(uint32_t)));
            return;
        }
        // GL records the bound buffer when the pointer is set, so unbinding around this one call
        // is enough to mix a client array with buffered ones.
        if (b.vertexBuffer != 0 && colours == b.colors.data())
            BindBatchBuffers(0, b.indexBuffer); // the client array, not an offset into the buffer
        glColorPointer(mode == 0 ? 3 : 4, GL_UNSIGNED_BYTE, 4, colours);
        if (b.vertexBuffer != 0 && colours == b.colors.data())
            BindBatchBuffers(b.vertexBuffer, b.indexBuffer);
        return;
    }
    ClientState(GL_COLOR_ARRAY, cache.colorArrayEnabled, false);
    if (mode == 2)
        glColor4f(b.color[0], b.color[1], b.color[2], 1.0f);
    else
        glColor4f(b.color[0], b.color[1], b.color[2], b.color[3]);
}

// Sets a texture's filters from the shader: nearest without filtering, linear without mipmaps,
// otherwise by the quality setting.
void GraphicsSystem::ApplyShaderFiltering(const Shader& shader, TextureResource* texture)
{
    RenderStateCache& cache = *m_stateCache;
    if (!shader.useFiltering)
    {
        cache.SetTextureFilter(texture, GL_NEAREST, GL_NEAREST);
        return;
    }
    if (!shader.useMipMaps)
    {
        cache.SetTextureFilter(texture, GL_LINEAR, GL_LINEAR);
        return;
    }
    // Quality 1 picks the nearest mip level and 2 blends between two levels. Other values, or a
    // missing setting, use plain linear filtering and no mip levels.
    const int quality = filteringQuality.IsValid(false) ? filteringQuality.GetInt() : 0;
    const GLenum minification = quality == 1   ? GL_LINEAR_MIPMAP_NEAREST
                                : quality == 2 ? GL_LINEAR_MIPMAP_LINEAR
                                               : GL_LINEAR;
    cache.SetTextureFilter(texture, minification, GL_LINEAR);
}

// The stage's stored mode holds for the ordinary case. A faded surface brings its own alpha and
// the sphere generators need a fresh choice, so the mode is worked out again for them.
int GraphicsSystem::GetStageColorMode(const ShaderStageInstance& stage) const
{
    const RenderSurface* surface = m_batch.currentSurface;
    if (surface && surface->alpha != 1.0f)
        return ComputeStageColorMode(stage.colorGen, stage.alphaGen, true);
    if (IsSphereGen(stage.colorGen))
        return ComputeStageColorMode(stage.colorGen, stage.alphaGen, false);
    return stage.colorMode;
}

// Applies the shader's deformations in order, each one working on the result of the last. The
// positions are changed in place, so a second run on the same batch would deform them twice.
void GraphicsSystem::DeformBatchVertices()
{
    DrawBatch& b = m_batch;
    const Shader* shader = b.currentShader;
    if (!shader || b.vertexBuffer != 0)
        return;
    const size_t n = b.positions.size();
    // Offset and wave move vertices along their normals and are skipped when there are fewer
    // normals than positions.
    const bool hasNormals = b.normals.size() >= n;
    for (const DeformVerts& deform : shader->deforms)
    {
        switch (deform.type)
        {
        case DeformVertsType::Offset:
            if (hasNormals)
                for (size_t i = 0; i < n; ++i)
                    b.positions[i] += b.normals[i] * deform.offset;
            break;
        case DeformVertsType::Wave:
        {
            if (!hasNormals)
                break;
            const float seconds = ClockSecondsOfMinute();
            for (size_t i = 0; i < n; ++i)
            {
                const Vec3& p = b.positions[i];
                const ShaderWave& w = deform.wave;
                // The position shifts the phase, so the wave travels across the surface, and the
                // frequency counts cycles per 60 seconds. With base 0, amplitude 2, amount 0 and
                // phase 0.25, the sine at second zero is 1 and the vertex moves 2 along its
                // normal.
                const float value =
                    w.base + w.amplitude * std::sin(2.0f * kPi *
                                                    ((p.x + p.y * p.y + p.z) * deform.amount + w.phase +
                                                     seconds / 60.0f * w.frequency));
                b.positions[i] += b.normals[i] * value;
            }
            break;
        }
        case DeformVertsType::Wind:
        {
            if (!DetailModelMovement())
                return; // deformation stops at a wind entry while the detail movement is off
            // The phase comes from the batch origin, so one model sways as a whole while models in
            // different places are usually out of step.
            const float strength = ShaderWave::Evaluate(deform.wave, (b.origin.x + b.origin.y) * 0.11f);
            Vec3 direction = WeatherClient::GetWindDirection();
            if (b.hasTransform)
                direction = Vec3(direction.x * b.transform[0] + direction.y * b.transform[3],
                                 direction.x * b.transform[1] + direction.y * b.transform[4],
                                 direction.x * b.transform[2] + direction.y * b.transform[5]);
            direction *= strength;
            // The push grows with height: a vertex at z = 0 stays rooted, and one at z = 2 moves
            // twice as far as one at z = 1.
            for (size_t i = 0; i < n; ++i)
                b.positions[i] += direction * b.positions[i].z;
            break;
        }
        case DeformVertsType::MinZ:
            for (size_t i = 0; i < n; ++i)
                b.positions[i].z = std::max(b.positions[i].z, deform.minZ);
            break;
        default:
            break;
        }
    }
}

// Rotates a vertex by the batch transform, if there is one, and adds the origin. The result is
// relative to the camera target's cell, which LightLookup adds.
Vec3 GraphicsSystem::BatchVertexWorld(size_t vertex) const
{
    const DrawBatch& b = m_batch;
    const Vec3& p = b.positions[vertex];
    if (!b.hasTransform)
        return b.origin + p;
    const float* t = b.transform;
    return b.origin + Vec3(p.x * t[0] + p.y * t[3] + p.z * t[6], p.x * t[1] + p.y * t[4] + p.z * t[7],
                           p.x * t[2] + p.y * t[5] + p.z * t[8]);
}

// Without a lighting system everything is fully lit, so surfaces do not turn black.
Vec3 GraphicsSystem::LightLookup(const Vec3& local) const
{
    if (!g_lightingSystem)
        return Vec3(1.0f, 1.0f, 1.0f);
    return g_lightingSystem->GetLightAt(WorldPos3(m_cameraTarget.cell, local));
}

// Fills in the stage's colour, either in the per-vertex array or as one colour for the batch,
// depending on the mode. With white set, the generators that look up light use full light. A stage
// that saves its colours leaves them for a later stage.
void GraphicsSystem::GenerateStageColors(RenderSurface* surface, int mode, int colorGen,
                                         const ShaderStageInstance& stage, bool white)
{
    (void)surface;
    DrawBatch& b = m_batch;
    if (mode == 1 && b.vertexBuffer != 0)
        return;
    const size_t n = b.positions.size();
    const Vec3 constant(stage.color[0], stage.color[1], stage.color[2]);
    const Vec3 one(1.0f, 1.0f, 1.0f);
    // Without better lighting, a batch that has its own origin is lit by one lookup there. A batch
    // at the zero origin holds vertices from many places and is lit per vertex.
    const bool uniform = !IsBetterLighting() && !(b.origin == Vec3());
    const bool perVertexMode = mode == 0 || mode == 1;
    const bool save = stage.saveColors;
    if (save)
        b.savedColors.resize(n);
    // Writes one colour for the batch. The saved colour is passed separately because it can differ
    // from the drawn one: the constant generator draws its constant but saves white.
    auto single = [&](const Vec3& c, const Vec3& saved) {
        if (perVertexMode)
        {
            const uint32_t packed = PackRGB(c);
            std::fill(b.colors.begin(), b.colors.begin() + long(n), packed);
        }
        else
        {
            b.color[0] = c.x;
            b.color[1] = c.y;
            b.color[2] = c.z;
        }
        if (save)
            std::fill(b.savedColors.begin(), b.savedColors.end(), saved);
    };
    // Writes to the array whatever the mode, so generators that vary by vertex need a mode that
    // reads the array.
    auto each = [&](auto colourOf) {
        for (size_t i = 0; i < n; ++i)
        {
            const Vec3 c = colourOf(i);
            b.colors[i] = PackRGB(c);
            if (save)
                b.savedColors[i] = c;
        }
    };
    const Vec3 normalUp(0.0f, 0.0f, 1.0f);
    auto normalOf = [&](size_t i) { return i < b.normals.size() ? b.normals[i] : normalUp; };
    switch (colorGen)
    {
    case ColorGen::Identity:
        single(one, one);
        break;
    case ColorGen::Vertex:
    case ColorGen::VertexAndConstant:
    {
        const Vec3 factor = colorGen == ColorGen::Vertex ? one : constant;
        if (white)
            single(factor, factor);
        else if (uniform)
        {
            const Vec3 c = Multiply(LightLookup(b.origin), factor);
            single(c, c);
        }
        else
            each([&](size_t i) { return Multiply(LightLookup(BatchVertexWorld(i)), factor); });
        break;
    }
    case ColorGen::Constant:
        single(constant, one);
        break;
    case ColorGen::Origin:
    case ColorGen::OriginAndConstant:
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
    {
        // Without entity mirrors there is no highlight pulse and no cached light cube: one light
        // lookup at the origin serves the whole batch.
        const bool withConstant = colorGen == ColorGen::OriginAndConstant || colorGen == ColorGen::SphereAndConstant;
        const Vec3 light = white ? one : LightLookup(b.origin);
        const Vec3 c = Multiply(light, withConstant ? constant : one);
        single(c, c);
        break;
    }
    case ColorGen::Wave:
    case ColorGen::WaveAndLineOfSight:
    {
        float grey = ShaderWave::Evaluate(stage.colorWave, 0.0f);
        // Scales the wave by how visible the batch origin is from the light, as the lighting
        // system reports it.
        if (colorGen == ColorGen::WaveAndLineOfSight && g_lightingSystem)
            grey *= g_lightingSystem->GetSightFactor(WorldPos3(m_cameraTarget.cell, b.origin));
        single(Vec3(grey, grey, grey), Vec3(grey, grey, grey));
        break;
    }
    case ColorGen::CodeGenerated:
        each([&](size_t i) { return UnpackRGB(i < b.codeColors.size() ? b.codeColors[i] : kPackedWhite); });
        break;
    // Nothing is written, so the batch still holds the colours of the stage before.
    case ColorGen::SameAsPreviousStage:
        break;
    case ColorGen::EntityLight:
    {
        const Vec3 c = !white && b.entity ? Vec3(b.entity->lightColor[0], b.entity->lightColor[1], b.entity->lightColor[2])
                                          : one;
        single(c, c);
        break;
    }
    case ColorGen::Saved:
    case ColorGen::SavedAndConstant:
    {
        const Vec3 factor = colorGen == ColorGen::Saved ? one : constant;
        // Entries no earlier stage has saved become white, so a missing save leaves just the
        // factor.
        b.savedColors.resize(n, one);
        for (size_t i = 0; i < n; ++i)
            b.colors[i] = PackRGB(Multiply(b.savedColors[i], factor));
        break;
    }
    case ColorGen::VertexAndNormal:
        if (white)
            single(one, one);
        else if (uniform)
        {
            const Vec3 c = LightLookup(b.origin);
            single(c, c);
        }
        else
            each([&](size_t i) {
                return g_lightingSystem ? g_lightingSystem->GetLightAtWithNormal(
                                              WorldPos3(m_cameraTarget.cell, BatchVertexWorld(i)), normalOf(i))
                                        : one;
            });
        break;
    case ColorGen::Planet:
    case ColorGen::PlanetAndConstant:
    {
        const Vec3 factor = colorGen == ColorGen::Planet ? one : constant;
        WorldPos3 star;
        Vec3 starColour;
        // With no light to face, the batch is drawn black.
        if (!g_lightingSystem ||
            !g_lightingSystem->FindTargetLight(WorldPos3(m_cameraTarget.cell, b.origin), star, starColour))
        {
            single(Vec3(), Vec3());
            break;
        }
        Vec3 direction = ToRenderSpace(star) - b.origin;
        direction.Normalize();
        const Vec3 light = uniform ? LightLookup(b.origin) : starColour;
        // One direction, taken from the batch origin, serves all vertices. The light falls off
        // with the cosine of the angle: a unit normal 60 degrees away gets half, and one facing
        // away is held at zero.
        each([&](size_t i) {
            return Multiply(light * std::max(0.0f, Vec3::Dot(normalOf(i), direction)), factor);
        });
        break;
    }
    default:
        single(one, one);
        break;
    }
}

// Fills in the stage's alpha, combined in most generators with the surface's fade. It must run
// after GenerateStageColors, which clears the alpha byte.
void GraphicsSystem::GenerateStageAlpha(int alphaGen, RenderSurface* surface, int mode,
                                        const ShaderStageInstance& stage, size_t stageIndex)
{
    DrawBatch& b = m_batch;
    // These cases do not use a generated alpha: the buffer brings its own, mode 0 has no alpha
    // component, and mode 2 draws at full alpha.
    if ((mode == 1 && b.vertexBuffer != 0) || mode == 0 || mode == 2)
        return;
    const size_t n = b.positions.size();
    const float f = surface ? surface->alpha : 1.0f;
    // Replaces the top byte and keeps the three colour bytes below it.
    auto setByte = [&](size_t i, uint8_t value) { b.colors[i] = (b.colors[i] & 0x00FFFFFFu) | (uint32_t(value) << 24); };
    auto single = [&](float alpha) {
        if (mode == 1)
        {
            const uint8_t value = AlphaByte(alpha);
            for (size_t i = 0; i < n; ++i)
                setByte(i, value);
        }
        else
            b.color[3] = std::clamp(alpha, 0.0f, 1.0f);
    };
    switch (alphaGen)
    {
    case AlphaGen::Identity:
        single(f);
        break;
    case AlphaGen::Constant:
        single(f * stage.alphaConstant);
        break;
    case AlphaGen::Wave:
        single(f * ShaderWave::Evaluate(stage.alphaWave, 0.0f));
        break;
    case AlphaGen::Random:
    {
        float value = 0.0f;
        if (g_random && stage.alphaRandom != 0.0f)
        {
            // The seed changes as often per minute as the stage's rate says, so the value holds in
            // between. At a rate of 120 and second 30 the seed is 10060, and half a second later
            // 10061. The added 10000 also keeps the seed positive for moderate negative rates.
            g_random->Seed(kAlphaRandomStream,
                           uint32_t(std::floor(stage.alphaRandom * ClockSecondsOfMinute() / 60.0f + 10000.0f)));
            for (int k = 0; k < kRandomDiscards; ++k)
                g_random->Float(kAlphaRandomStream);
            value = g_random->Float(kAlphaRandomStream);
        }
        else if (g_random)
            value = g_random->Float(0);
        single(value);
        break;
    }
    case AlphaGen::CodeGenerated:
        // The alpha is the top byte of the colour supplied by code. Vertices without one are
        // opaque.
        for (size_t i = 0; i < n; ++i)
            setByte(i, uint8_t(i < b.codeColors.size() ? b.codeColors[i] >> 24 : 255));
        break;
    case AlphaGen::StageGenerated:
    {
        // The index is capped to the last array. Vertices without a weight are fully transparent,
        // so an unfilled layer does not show.
        const GrowArray<uint8_t>& alpha = b.stageAlpha[std::min(stageIndex, kMaxShaderStages - 1)];
        for (size_t i = 0; i < n; ++i)
            setByte(i, i < alpha.size() ? alpha[i] : 0);
        break;
    }
    case AlphaGen::Specular:
    {
        const LightParameters star = g_lightingSystem ? g_lightingSystem->GetStarLight() : LightParameters();
        // A star with neither colour nor position counts as absent, and the highlight then gets
        // zero alpha.
        const bool hasStar = g_lightingSystem && (star.colour.x != 0.0f || star.colour.y != 0.0f ||
                                                  star.colour.z != 0.0f || star.position.x != 0.0f ||
                                                  star.position.y != 0.0f || star.position.z != 0.0f);
        if (!hasStar)
        {
            single(0.0f);
            break;
        }
        const float strength = stage.specularPower * (surface && surface->pass == 2 ? f : 1.0f);
        const Vec3 eye = CameraEyeLocal();
        const Vec3 up(0.0f, 0.0f, 1.0f);
        for (size_t i = 0; i < n; ++i)
        {
            const Vec3 p = BatchVertexWorld(i);
            const Vec3 normal = i < b.normals.size() ? b.normals[i] : up;
            Vec3 l = star.position - p;
            l.Normalize();
            // Mirrors the direction to the light about the normal. The highlight is strongest
            // where this points at the eye.
            const Vec3 r = normal * (2.0f * Vec3::Dot(normal, l)) - l;
            Vec3 v = eye - p;
            v.Normalize();
            const float rv = Vec3::Dot(r, v);
            // The stage's power acts here as a strength, while the exponent is fixed at three.
            // With a cosine of 0.5 and strength 1 the alpha is 0.125, or byte 31. The odd power
            // keeps negative cosines negative, and they clamp to zero.
            setByte(i, AlphaByte(rv * rv * rv * strength));
        }
        break;
    }
    case AlphaGen::ModelShadowAlpha:
        single(f * b.modelShadowAlpha);
        break;
    default:
        single(f);
        break;
    }
}

// Starts from a fresh copy of the batch's coordinates, so one stage's modifiers do not leak into
// the next. The modifiers then apply in order, and changing that order changes the result, as with
// a scale before or after an offset.
void GraphicsSystem::GenerateStageTexCoords(const ShaderStageInstance& stage)
{
    DrawBatch& b = m_batch;
    b.stageTexCoords = b.texCoords;
    const float t = m_shaderClock / 60.0f;
    for (const UVModifier& mod : stage.uvMods)
        for (Vec2& uv : b.stageTexCoords)
            switch (mod.type)
            {
            case UVMod::Scroll:
            {
                const float su = t * mod.scrollU, sv = t * mod.scrollV;
                // Whole repeats are dropped, since they make no difference to a repeating texture
                // and large values would cost precision. A scroll of 3.25 adds 0.25.
                uv.x += su - std::trunc(su);
                uv.y += sv - std::trunc(sv);
                break;
            }
            case UVMod::Scale:
                uv.x *= mod.scaleU;
                uv.y *= mod.scaleV;
                break;
            case UVMod::Offset:
                uv.x += mod.offsetU;
                uv.y += mod.offsetV;
                break;
            case UVMod::Rotate:
            {
                const float c = std::cos(mod.rotation * kDegreesToRadians);
                const float s = std::sin(mod.rotation * kDegreesToRadians);
                const float u = uv.x, v = uv.y;
                // The added terms move the pivot to the middle of the texture, so (0.5, 0.5) stays
                // where it is. At 90 degrees (1, 0.5) goes to (0.5, 1).
                uv.x = u * c - v * s + (0.5f * s + 0.5f - 0.5f * c);
                uv.y = u * s + v * c + (0.5f - 0.5f * s - 0.5f * c);
                break;
            }
            case UVMod::Flip:
                // Mirrors about the middle of the texture: 0.25 becomes 0.75.
                if (mod.flipU)
                    uv.x = 1.0f - uv.x;
                if (mod.flipV)
                    uv.y = 1.0f - uv.y;
                break;
            default:
                break;
            }
}

// Draws a line along each normal, in the batch's own space. It stops at the shorter of the two
// arrays, so a batch without normals draws none.
void GraphicsSystem::DrawBatchNormals()
{
    const DrawBatch& b = m_batch;
    const Color colour = g_colorTable ? g_colorTable->Get(0) : Color(1.0f, 1.0f, 1.0f);
    m_stateCache->SetBlend(false, GL_ONE, GL_ZERO);
    m_stateCache->SetDepthFunc(GL_LEQUAL);
    for (size_t i = 0; i < b.positions.size() && i < b.normals.size(); ++i)
    {
        const Vec3 from = b.positions[i] - b.normals[i] * kNormalLineBack;
        const Vec3 to = from + b.normals[i] * kNormalLineLength;
        const float a[3] = {from.x, from.y, from.z}, c[3] = {to.x, to.y, to.z};
        DrawLine3D(colour, a, c, 1.0f);
    }
}

void GraphicsSystem::DrawBatchTangents()
{
    const DrawBatch& b = m_batch;
    const Color red = g_colorTable ? g_colorTable->Get(1) : Color(1.0f, 0.0f, 0.0f);
    const Color green = g_colorTable ? g_colorTable->Get(2) : Color(0.0f, 1.0f, 0.0f);
    m_stateCache->SetBlend(false, GL_ONE, GL_ZERO);
    m_stateCache->SetDepthFunc(GL_LEQUAL);
    for (size_t i = 0; i < b.positions.size() && i < b.tangents.size() && i < b.normals.size(); ++i)
    {
        const Vec3 t(b.tangents[i].x, b.tangents[i].y, b.tangents[i].z);
        // The last tangent component flips the bitangent for mirrored texture coordinates. The
        // cross product is taken as tangent by normal, and reversing it would turn the drawn line
        // around.
        const Vec3 bitangent = Vec3::Cross(t, b.normals[i]) * b.tangents[i].w;
        for (int k = 0; k < 2; ++k)
        {
            const Vec3 axis = k == 0 ? t : bitangent;
            const Vec3 from = b.positions[i] - axis * kNormalLineBack;
            const Vec3 to = from + axis * kNormalLineLength;
            const float a[3] = {from.x, from.y, from.z}, c[3] = {to.x, to.y, to.z};
            DrawLine3D(k == 0 ? red : green, a, c, 1.0f);
        }
    }
}

// Redraws the batch as white lines from the client positions. FlushBatch has to unbind the buffers
// and clear the streamed flag first, or the pointers below would be read as offsets.
void GraphicsSystem::DrawBatchWireframe()
{
    const DrawBatch& b = m_batch;
    if (b.positions.empty())
        return;
    RenderStateCache& cache = *m_stateCache;
    cache.SetBlend(false, GL_ONE, GL_ZERO);
    cache.SetDepthFunc(GL_LEQUAL);
    TextureResource* white = GetTextureInfo(GetDefaultTextureSlot(kDefaultSlotWhite));
    BindTexture(white ? white->glName : 0);
    glColor3f(1.0f, 1.0f, 1.0f);
    // A setting of 2 also shows the edges hidden behind other geometry.
    if (showTris.IsValid(false) && showTris.GetInt() == 2)
        cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, false);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // With the colour array left on, the white set above would be overridden vertex by vertex.
    ClientState(GL_COLOR_ARRAY, cache.colorArrayEnabled, false);
    ClientState(GL_TEXTURE_COORD_ARRAY, cache.texCoordArrayEnabled, false);
    glVertexPointer(3, GL_FLOAT, 0, b.positions.data());
    if (m_gl.glLockArraysEXT)
        m_gl.glLockArraysEXT(0, GLsizei(b.positions.size()));
    DrawBatchTriangles();
    if (m_gl.glUnlockArraysEXT)
        m_gl.glUnlockArraysEXT();
    // The polygon mode is not tracked by the state cache, so it has to be put back here or
    // everything drawn later would be wireframe.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
