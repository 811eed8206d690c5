// The model surface's geometry: the instance's skeleton posed once a frame (cross-faded from the
// entity's previous animation), each mesh skinned into the draw batch, and the skinned arrays kept
// so a mesh drawn twice in a frame (the model and its shadow) is skinned once.
#include "render/GraphicsSystem.h"

#include "client/EntityClient.h"
#include "content/AnimationResource.h"
#include "content/MeshResource.h"
#include "content/ModelResource.h"
#include "content/SkeletonResource.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Brings one mesh of a model into m_batch, either as freshly skinned arrays, as a copy of arrays
// skinned earlier, or as the names of GL buffers that already hold them. DrawModelMesh leads: it
// asks for usable buffers first, then for a cached skin, and only then poses the skeleton through
// PoseInstance and skins with SkinMesh, after which the result is uploaded or stored for later
// draws. The cache in question comes from SkinCacheFor and belongs to the entity or to the model.
// Entity caches and those of models sharing one pose count for a single frame, told by stamps
// compared with m_frameCounter, while an unshared model's cache is filled once and kept.
constexpr size_t kSkinVertexBytes = 52; // position 12, texture coordinates 8, normal 12, tangent 16, colour 4
// UploadSkinBuffers copies whole arrays with memcpy and places the blocks by these sizes, so a
// padded or widened vector type would shift everything after the first vertex.
static_assert(sizeof(Vec3) == 12 && sizeof(Vec2) == 8 && sizeof(Vec4) == 16, "the buffer blocks copy arrays");

// Cuts after the last slash of either kind, so "models/hero/body.mesh" gives "body.mesh"; a path
// without a slash comes back whole and one ending in a slash comes back empty.
std::string WithoutFolders(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The frame records at F - 1 and F of a time, the frame clamped into the animation.
struct FramePair
{
    // Both pointers stay null for an animation without frames, and PoseSkeleton tests only the
    // current one, so they must be set together.
    const BoneFrameRecord* previous = nullptr;
    const BoneFrameRecord* current = nullptr;
    // Weight of the current record: 0 gives the previous frame, 1 the current one.
    float t = 0.0f;
};

// With 10 frames, time 3.25 gives frames 2 and 3 with t 0.25, and time 9.5 gives frames 8 and 9
// with t 0.5. The pose thus runs from the frame before towards the one the time falls in, not
// towards the next.
FramePair FramesAt(const AnimationResource& animation, float time)
{
    FramePair pair;
    const int count = animation.GetFrameCount();
    if (count <= 0)
        return pair;
    // Compared as floats first: a time far outside would not convert to an int.
    if (!(time >= 0.0f))
        time = 0.0f;
    // The conversion to int happens only for times below the last frame number, where it must fit.
    // A NaN fails the test above and has become 0 by now.
    int frame = time >= float(count - 1) ? count - 1 : int(std::floor(time));
    pair.t = std::clamp(time - float(frame), 0.0f, 1.0f);
    if (time >= float(count))
        pair.t = 1.0f; // past the end: the last frame itself
    pair.current = animation.GetFrame(frame);
    // Frame 0 has nothing before it and is paired with itself, so any time below 1 shows frame 0
    // unchanged.
    pair.previous = animation.GetFrame(frame > 0 ? frame - 1 : 0);
    return pair;
}

Vec3 PositionOf(const BoneFrameRecord& r)
{
    return Vec3(r.position[0], r.position[1], r.position[2]);
}
Quaternion RotationOf(const BoneFrameRecord& r)
{
    return Quaternion(r.rotation[0], r.rotation[1], r.rotation[2], r.rotation[3]);
}
} // namespace

// Works in two passes: first each bone relative to its parent, interpolated and cross-faded, then
// the parents applied down the hierarchy. The out array needs room for the skeleton's whole bone
// count, and each animation frame must hold at least as many records. A blend of 1 is the new
// animation alone, 0 the source alone.
void PoseSkeleton(const SkeletonResource& skeleton, const AnimationResource& animation, float time,
                  const AnimationResource* source, float sourceFrame, float blend, BoneMatrix* out)
{
    const int bones = skeleton.GetBoneCount();
    const FramePair pair = FramesAt(animation, time);
    const BoneFrameRecord* sourceFrames = nullptr;
    // The loop below reads one source record for each bone of the skeleton, so a source with fewer
    // bones is ignored and the new animation plays without a cross-fade.
    if (source && source->GetFrameCount() > 0 && source->GetBoneCount() >= bones)
    {
        const int last = source->GetFrameCount() - 1;
        // The source is held at one whole frame and not interpolated: out of 20 frames, 7.8 picks
        // frame 7 and 25 picks frame 19. Negative values pick frame 0.
        const int n = sourceFrame >= float(last) ? last : sourceFrame > 0.0f ? int(sourceFrame) : 0;
        sourceFrames = source->GetFrame(n);
    }
    for (int b = 0; b < bones; ++b)
    {
        BoneMatrix& bone = out[b];
        if (!pair.current)
        {
            // Without frames the bone gets its default value, and the hierarchy pass below still
            // runs over it.
            bone = BoneMatrix();
            continue;
        }
        const BoneFrameRecord& a = pair.previous[b];
        const BoneFrameRecord& c = pair.current[b];
        bone.position = PositionOf(c) * pair.t + PositionOf(a) * (1.0f - pair.t);
        bone.rotation = Quaternion::Slerp(RotationOf(c), RotationOf(a), pair.t);
        if (sourceFrames)
        {
            const BoneFrameRecord& s = sourceFrames[b];
            // At blend 0.25 the position is a quarter of the new animation and three quarters of
            // the source. The fade comes before the parents are applied, so offsets that agree in
            // both animations keep the bones' lengths; mixing finished positions would shorten
            // them.
            bone.position = bone.position * blend + PositionOf(s) * (1.0f - blend);
            bone.rotation = Quaternion::Slerp(bone.rotation, RotationOf(s), blend);
        }
    }
    const SkeletonBoneRecord* records = skeleton.GetBones();
    // The pass runs upwards because a child reads its parent's finished position, rotation and
    // matrix from out. A bone whose parent index is negative or not below its own keeps its values
    // as a root.
    for (int b = 0; b < bones; ++b)
    {
        const int parent = records[b].parent;
        // A loaded skeleton has its parents before their children.
        if (parent >= 0 && parent < b)
        {
            const BoneMatrix& p = out[parent];
            // The child's offset is turned by the parent's matrix and then moved by the parent's
            // position, which takes it from the parent's space to the model's.
            out[b].position = Vec3::Transform(out[b].position, p.matrix) + p.position;
            out[b].rotation = Quaternion::Multiply(p.rotation, out[b].rotation);
        }
        // Built only after the parent's rotation has been multiplied in, and within this pass,
        // because children further on and SkinMesh both use the matrix.
        out[b].matrix = Quaternion::ToMatrix3(out[b].rotation);
    }
}

// Appends the surface to the batch and returns the index of its first vertex there. Weights are
// followed without a range check on the bone, so the caller has to compare the mesh's highest bone
// index with the skeleton first, as DrawModelMesh does. Positions use every weight of a vertex,
// normals and tangents only the first one.
size_t SkinMesh(const MeshResource& mesh, const MeshSurface& surface, const BoneMatrix* bones, int boneCount,
                bool withNormals, bool withTangents, DrawBatch& batch)
{
    // A negative count is taken as zero, since the cast to size_t would otherwise make it huge.
    const size_t n = size_t(std::max(surface.vertexCount, 0));
    const size_t k = size_t(std::max(surface.triangleCount, 0)) * 3;
    const uint32_t base = batch.Grow(n, k, withNormals);
    // Taken after Grow, so that the pointer refers to the enlarged array, whose last k entries
    // belong to this surface.
    uint32_t* indices = batch.indices.end() - k;
    // Entry i is corner i % 3 of triangle i / 3, so i = 7 reads corner 1 of triangle 2. Surface
    // indices count from 0 and are moved by base: index 5 with 100 vertices already in the batch
    // becomes 105.
    for (size_t i = 0; i < k; ++i)
        indices[i] = base + uint32_t(surface.firstTriangle[i / 3].indices[i % 3]);
    const MeshWeightRecord* weights = mesh.GetWeights();
    for (size_t v = 0; v < n; ++v)
    {
        const MeshVertexRecord& vertex = surface.firstVertex[v];
        Vec3 position;
        for (int w = 0; w < vertex.weightCount; ++w)
        {
            const MeshWeightRecord& weight = weights[vertex.firstWeight + w];
            const BoneMatrix& bone = bones[weight.bone];
            const Vec3 offset(weight.position[0], weight.position[1], weight.position[2]);
            // Each weight carries its own offset in its bone's space, so no inverse bind matrix is
            // needed. The sum is not divided by the total weight, so a vertex lands in the right
            // place only if its weights add up to 1.
            position += (Vec3::Transform(offset, bone.matrix) + bone.position) * weight.weight;
        }
        batch.positions[base + v] = position;
        batch.texCoords[base + v] = Vec2(vertex.u, vertex.v);
        if (!withNormals)
            continue;
        // One bone turns the whole normal, which is cheaper than mixing and still close if the
        // first weight dominates. A vertex without weights gets -1 and so the identity below.
        const int first = vertex.weightCount > 0 ? weights[vertex.firstWeight].bone : -1;
        const Matrix3 turn = first >= 0 && first < boneCount ? bones[first].matrix : Matrix3::Identity();
        Vec3 normal = Vec3::Transform(Vec3(vertex.normal[0], vertex.normal[1], vertex.normal[2]), turn);
        normal.Normalize();
        batch.normals[base + v] = normal;
        if (withTangents)
        {
            Vec3 tangent = Vec3::Transform(Vec3(vertex.tangent[0], vertex.tangent[1], vertex.tangent[2]), turn);
            tangent.Normalize();
            // The fourth component is passed on as stored, because only the direction turns with
            // the bone.
            batch.tangents[base + v] = Vec4(tangent.x, tangent.y, tangent.z, vertex.tangentW);
        }
        else
            batch.tangents[base + v] = Vec4();
    }
    return base;
}

// Picks the entity's own cache only if there is an entity, its caches are enabled and the model
// does not share one; otherwise the model's. isEntity reports the choice, and callers must use it
// rather than the entity pointer to decide which validity rule applies. The result can be null.
ModelRenderCache* GraphicsSystem::SkinCacheFor(EntityClient* entity, ModelResource& model, int mesh, bool& isEntity)
{
    isEntity = entity && !model.m_shareModelCache && entity->meshCachesEnabled;
    if (!isEntity)
        return model.EnsureRenderCache(mesh);
    ModelRenderCache* cache = entity->EnsureMeshCache(mesh);
    // A cache the entity has not used with this model is emptied here, so callers that go on to
    // compare the user find it already matching.
    if (cache && cache->user != &model)
    {
        // The entity changed its model: what the cache held belongs to the old one.
        cache->indices.clear();
        cache->positions.clear();
        cache->normals.clear();
        cache->tangents.clear();
        cache->texCoords.clear();
        // With both stamps at -1 neither the arrays nor the buffers pass for this frame's, even if
        // they were filled earlier in it.
        cache->frameStamp = cache->bufferStamp = -1;
        cache->user = &model;
    }
    return cache;
}

// A null shader is refused before its methods are called. Both the question whether buffers can be
// used and the one whether to fill them pass through here, so the two answers rest on the same
// settings.
bool GraphicsSystem::BufferPrerequisites(Shader* shader) const
{
    // Buffers hold no light: only meshes the programs light are drawn from them.
    return UseVertexBuffers() && SettingOn(r_useVbos) && !SettingOn(showTris) && programsLoaded &&
           SettingOn(r_normalMapping) && shader && shader->CanBatch() && HasRealNormalMap(*shader);
}

// An entity's buffers hold positions already multiplied by its scale and fully opaque colours, so
// a draw at another scale or of a faded entity cannot use them. The entity must not be null.
bool GraphicsSystem::EntityCacheMatches(const EntityClient* entity, const ModelResource& model,
                                        const ModelRenderCache& cache, float scale) const
{
    return entity->allowsCachedBuffers && cache.user == &model && entity->GetScale() == scale &&
           entity->GetOpacity() == 1.0f;
}

bool GraphicsSystem::CanUseCachedBuffers(EntityClient* entity, ModelResource& model, int mesh, float scale,
                                         Shader* shader, float alpha)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache || !SettingOn(drawModel) || !BufferPrerequisites(shader))
        return false;
    // An entity's pose changes with time, so only buffers filled in this very frame will do.
    if (isEntity)
        return EntityCacheMatches(entity, model, *cache, scale) && cache->bufferStamp == m_frameCounter &&
               cache->vertexBuffer && cache->indexBuffer;
    // No stamp is compared: buffers of an unshared model serve later frames too, whatever time
    // those ask for.
    if (!model.m_shareModelCache)
        return cache->vertexBuffer && cache->indexBuffer && alpha == 1.0f;
    // The stamp alone is enough for a shared model, because UploadSkinBuffers sets it while
    // filling the buffers and takes it back if they cannot be written.
    return cache->bufferStamp == m_frameCounter && alpha == 1.0f;
}

bool GraphicsSystem::NeedsBufferUpload(EntityClient* entity, ModelResource& model, int mesh, float scale,
                                       Shader* shader, float alpha)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache || !BufferPrerequisites(shader))
        return false;
    // Filling an entity's buffers pays only if the mesh is drawn again in the same frame, which is
    // the case with projected shadows.
    if (isEntity)
        return EntityCacheMatches(entity, model, *cache, scale) && cache->bufferStamp != m_frameCounter &&
               HasProjectedShadows();
    if (!model.m_shareModelCache)
        return !cache->vertexBuffer && !cache->indexBuffer && alpha == 1.0f;
    return cache->bufferStamp != m_frameCounter && alpha == 1.0f;
}

// The same three cases as for the buffers, asked of the skinned arrays: this frame's for an entity
// or a shared model, any earlier ones for an unshared model.
bool GraphicsSystem::HasCachedSkin(EntityClient* entity, ModelResource& model, int mesh)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache || !SettingOn(drawModel))
        return false;
    if (isEntity)
        return cache->user == &model && cache->frameStamp == m_frameCounter && !cache->indices.empty();
    if (!model.m_shareModelCache)
        return !cache->indices.empty();
    return cache->frameStamp == m_frameCounter;
}

// Answers for the arrays whether they still have to be filled. It must be asked before
// StoreSkinCache, which sets the stamp and the indices it looks at.
bool GraphicsSystem::NeedsCacheStore(EntityClient* entity, ModelResource& model, int mesh)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache || !model.GetMesh())
        return false;
    if (isEntity)
        return cache->user == &model && cache->frameStamp != m_frameCounter;
    if (!model.m_shareModelCache)
        return cache->indices.empty();
    return cache->frameStamp != m_frameCounter;
}

// Hands only buffer names and counts to the batch and leaves its vertex arrays alone, so arrays
// holding the same mesh have to be cut away by the caller or it would be drawn twice.
void GraphicsSystem::UseCachedBuffers(EntityClient* entity, ModelResource& model, int mesh, float scale)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache)
        return;
    m_batch.entity = entity;
    m_batch.vertexBuffer = cache->vertexBuffer;
    m_batch.vertexCount = uint32_t(cache->vertexCount);
    m_batch.indexBuffer = cache->indexBuffer;
    m_batch.indexCount = uint32_t(cache->indexCount);
    if (!isEntity && !model.m_shareModelCache)
        m_batch.scale = scale; // model buffers hold unscaled positions
}

// Appends the cached arrays behind whatever the batch already holds, at the scale of this draw.
// Normals are copied only if they were asked for and the cache has a normal and a tangent for each
// position.
void GraphicsSystem::CopyCachedSkin(EntityClient* entity, ModelResource& model, int mesh, bool normals,
                                    float scale)
{
    bool isEntity = false;
    const ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache)
        return;
    m_batch.entity = entity;
    const size_t n = cache->positions.size();
    const bool withNormals = normals && cache->normals.size() == n && cache->tangents.size() == n;
    const uint32_t base = m_batch.Grow(n, cache->indices.size(), withNormals);
    uint32_t* indices = m_batch.indices.end() - cache->indices.size();
    // Cached indices count from 0: 0, 1, 2 copied into a batch of 40 vertices become 40, 41, 42.
    for (size_t i = 0; i < cache->indices.size(); ++i)
        indices[i] = base + uint32_t(cache->indices[i]);
    std::copy(cache->positions.begin(), cache->positions.end(), m_batch.positions.begin() + base);
    const size_t uv = std::min(n, cache->texCoords.size());
    std::copy(cache->texCoords.begin(), cache->texCoords.begin() + long(uv), m_batch.texCoords.begin() + base);
    if (withNormals)
    {
        std::copy(cache->normals.begin(), cache->normals.end(), m_batch.normals.begin() + base);
        std::copy(cache->tangents.begin(), cache->tangents.end(), m_batch.tangents.begin() + base);
    }
    // The cache keeps unscaled positions, so one stored skin can serve draws at different scales.
    ScalePositions(base, scale);
}

// Takes everything from firstVertex and firstIndex to the end of the batch as one mesh. It
// therefore has to run right after SkinMesh, before another mesh is appended and before
// ScalePositions.
void GraphicsSystem::StoreSkinCache(EntityClient* entity, ModelResource& model, int mesh, size_t firstVertex,
                                    size_t firstIndex, float time)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache)
        return;
    cache->frameStamp = m_frameCounter;
    const size_t n = m_batch.positions.size() - firstVertex;
    cache->indices.resize(m_batch.indices.size() - firstIndex);
    // Made relative to the mesh's first vertex, because the next batch will place it somewhere
    // else.
    for (size_t i = 0; i < cache->indices.size(); ++i)
        cache->indices[i] = int32_t(m_batch.indices[firstIndex + i] - uint32_t(firstVertex));
    cache->positions.assign(m_batch.positions.begin() + firstVertex, m_batch.positions.end());
    cache->texCoords.assign(m_batch.texCoords.begin() + firstVertex, m_batch.texCoords.end());
    if (m_batch.normals.size() >= firstVertex + n && m_batch.tangents.size() >= firstVertex + n)
    {
        cache->normals.assign(m_batch.normals.begin() + firstVertex, m_batch.normals.begin() + firstVertex + n);
        cache->tangents.assign(m_batch.tangents.begin() + firstVertex, m_batch.tangents.begin() + firstVertex + n);
    }
    else
    {
        // Old normals must not stay beside new positions; CopyCachedSkin notices the empty arrays
        // by their size and goes without.
        cache->normals.clear();
        cache->tangents.clear();
    }
    // For a shared model this is the clock: DrawModelMesh reads it back through GetCacheTime and
    // advances it at the next refill. An entity's time comes from its caller.
    if (!isEntity)
        cache->time = time;
}

// Writes the mesh at the end of the batch into the cache's buffers. On false the batch arrays are
// untouched and still draw the mesh.
bool GraphicsSystem::UploadSkinBuffers(EntityClient* entity, ModelResource& model, int mesh, size_t firstVertex,
                                       size_t firstIndex, float time)
{
    bool isEntity = false;
    ModelRenderCache* cache = SkinCacheFor(entity, model, mesh, isEntity);
    if (!cache || !HasContext() || !m_gl.glGenBuffersARB)
        return false;
    DrawBatch& b = m_batch;
    const size_t n = b.positions.size() - firstVertex;
    const size_t k = b.indices.size() - firstIndex;
    cache->bufferStamp = m_frameCounter;
    bool freshIndices = false;
    if (!cache->vertexBuffer)
        m_gl.glGenBuffersARB(1, &cache->vertexBuffer);
    if (!cache->indexBuffer)
    {
        m_gl.glGenBuffersARB(1, &cache->indexBuffer);
        freshIndices = true;
    }
    if (isEntity && cache->user != &model)
    {
        freshIndices = true;
        cache->user = &model;
    }
    cache->vertexCount = int(n);
    cache->indexCount = int(k);
    if (!isEntity)
        cache->time = time;
    RenderStateCache& state = *m_stateCache;
    if (freshIndices)
    {
        // The buffer starts with this mesh's first vertex, so the batch's indices are shifted back
        // to count from 0.
        std::vector<uint32_t> rebased(k);
        for (size_t i = 0; i < k; ++i)
            rebased[i] = b.indices[firstIndex + i] - uint32_t(firstVertex);
        m_gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, cache->indexBuffer);
        // The bind went straight to GL, so the state cache is told by hand; otherwise it would go
        // on believing in the former buffer.
        state.boundIndexBuffer = cache->indexBuffer;
        m_gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(k * sizeof(uint32_t)), rebased.data(),
                             GL_STATIC_DRAW_ARB);
    }
    // Buffers refilled from frame to frame are hinted as dynamic, those of an unshared model as
    // static.
    const GLenum usage = isEntity || model.m_shareModelCache ? GL_DYNAMIC_DRAW_ARB : GL_STATIC_DRAW_ARB;
    m_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, cache->vertexBuffer);
    state.boundVertexBuffer = cache->vertexBuffer;
    // A null pointer only allocates storage of the full size; the contents follow through the
    // mapping. New storage also spares the driver waiting for draws that still read the old one.
    m_gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(n * kSkinVertexBytes), nullptr, usage);
    auto* bytes = static_cast<unsigned char*>(m_gl.glMapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB));
    if (!bytes)
    {
        // Nothing could be written: the arrays draw this mesh, and the next frame tries again.
        cache->bufferStamp = -1;
        return false;
    }
    // Blocks: positions, texture coordinates, normals, tangents, opaque white colours.
    std::memcpy(bytes, b.positions.data() + firstVertex, n * sizeof(Vec3));
    // For 100 vertices the blocks start at bytes 0, 1200, 2000, 3200 and 4800 and end at 5200,
    // which is 52 bytes a vertex. The factors 12, 20, 32 and 48 are sums of the preceding element
    // sizes and must change along with them.
    std::memcpy(bytes + n * 12, b.texCoords.data() + firstVertex, n * sizeof(Vec2));
    const Vec3 up(0.0f, 0.0f, 1.0f);
    const Vec4 along(1.0f, 0.0f, 0.0f, 1.0f);
    for (size_t v = 0; v < n; ++v)
    {
        const size_t i = firstVertex + v;
        // The batch's normal and tangent arrays may be shorter than its positions; the gaps get an
        // upward normal and a tangent along x, so the blocks are filled completely.
        const Vec3& normal = i < b.normals.size() ? b.normals[i] : up;
        const Vec4& tangent = i < b.tangents.size() ? b.tangents[i] : along;
        std::memcpy(bytes + n * 20 + v * 12, &normal, 12);
        std::memcpy(bytes + n * 32 + v * 16, &tangent, 16);
        const uint32_t white = 0xFFFFFFFFu;
        std::memcpy(bytes + n * 48 + v * 4, &white, 4);
    }
    // GL refuses to draw from a buffer that is still mapped.
    m_gl.glUnmapBufferARB(GL_ARRAY_BUFFER_ARB);
    return true;
}

// Multiplies from firstVertex to the end of the batch, so it may run only once for each appended
// mesh. Normals need no change, since an even scale keeps directions.
void GraphicsSystem::ScalePositions(size_t firstVertex, float scale)
{
    if (scale == 1.0f)
        return;
    for (size_t i = firstVertex; i < m_batch.positions.size(); ++i)
        m_batch.positions[i] *= scale;
}

// Returns where the instance's bones start in m_boneMatrices, as an index because later poses may
// move the array. The first mesh of a listed instance makes the pose and the others reuse it,
// along with that mesh's time and animation. An instance outside the list is posed on each call.
// The skeleton must be loaded.
int GraphicsSystem::PoseInstance(EntityClient* entity, ModelResource& model, const AnimationResource& animation,
                                 int animationIndex, float time, int instance)
{
    const bool listed = instance >= 0 && size_t(instance) < m_modelInstances.size();
    if (listed && m_modelInstances[size_t(instance)] != -1)
        return m_modelInstances[size_t(instance)];
    const SkeletonResource& skeleton = *model.GetSkeleton();
    const AnimationResource* source = nullptr;
    float blend = 1.0f;
    const float blendFrames = g_modelGameValues.differentAnimsBlendFrames;
    // The cross-fade covers only the first blendFrames frames of a new animation, and the test for
    // a positive length also guards the division: with a length of 5, time 2 gives a blend of 0.4.
    if (entity && blendFrames > 0.0f && time < blendFrames && entity->previousAnimation >= 0 &&
        entity->previousAnimation != animationIndex)
    {
        const ModelAnimation* previous = model.GetAnimationByIndex(entity->previousAnimation);
        source = previous ? previous->GetAnimationResource() : nullptr;
        blend = std::max(time, 0.0f) / blendFrames;
    }
    const int first = int(m_boneMatrices.size());
    m_boneMatrices.resize(m_boneMatrices.size() + size_t(skeleton.GetBoneCount()));
    PoseSkeleton(skeleton, animation, time, source, entity ? entity->previousAnimationTime : 0.0f, blend,
                 m_boneMatrices.data() + first);
    if (listed)
        m_modelInstances[size_t(instance)] = first;
    return first;
}

void GraphicsSystem::DrawModelMesh(EntityClient* entity, ModelResource* model, int animationIndex, float time,
                                   float scale, int meshIndex, int instance, bool normals, Shader* shader,
                                   float alpha)
{
    // The handles are tested before the resources behind them are asked for, and cheap refusals
    // come before any change to the batch.
    if (!model || !model->m_skeleton.IsValid() || !model->m_mesh.IsValid() || animationIndex < 0)
        return;
    ModelAnimation* entry = model->GetAnimationByIndex(animationIndex);
    AnimationResource* animation = entry ? entry->GetAnimationResource() : nullptr;
    if (!animation)
        return;
    // A radius of 0 marks a batch without bounds: the first mesh sets them and later ones leave
    // them. This stands before the cached paths, which return early but need the bounds too.
    if (m_batch.radius == 0.0f)
    {
        const int frame = std::clamp(int(std::max(time, 0.0f)), 0, std::max(animation->GetFrameCount() - 1, 0));
        if (animation->HasBounds() && animation->GetFrameCount() > 0)
        {
            m_batch.radius = animation->GetFrameRadius(frame);
            m_batch.centerOffset = (animation->GetBoundsMin(frame) + animation->GetBoundsMax(frame)) * 0.5f * scale;
        }
        else
            m_batch.radius = AnimationResource::kDefaultRadius;
    }
    m_batch.modelShadowAlpha = model->m_shadowAlpha;
    if (CanUseCachedBuffers(entity, *model, meshIndex, scale, shader, alpha))
    {
        UseCachedBuffers(entity, *model, meshIndex, scale);
        return;
    }
    // A cached skin is passed over when an upload is due, because the upload takes its data from
    // vertices freshly skinned into the batch.
    if (HasCachedSkin(entity, *model, meshIndex) && !NeedsBufferUpload(entity, *model, meshIndex, scale, shader, alpha))
    {
        CopyCachedSkin(entity, *model, meshIndex, normals, scale);
        return;
    }

    SkeletonResource* skeleton = model->GetSkeleton();
    MeshResource* mesh = model->GetMesh();
    if (!skeleton || !mesh)
        return;
    const MeshSurface* surface = mesh->GetSurface(meshIndex);
    if (!surface)
        return;
    // Both answers are fetched before anything is written, since storing and uploading change the
    // stamps they depend on.
    const bool upload = NeedsBufferUpload(entity, *model, meshIndex, scale, shader, alpha);
    const bool store = NeedsCacheStore(entity, *model, meshIndex);
    // Instances of a sharing model show one common pose, so the caller's time is replaced by the
    // model's own. It moves on only when a cache is about to be refilled, not for draws that reuse
    // it.
    if (model->m_shareModelCache && (upload || store))
    {
        float shared = model->GetCacheTime(meshIndex);
        // A paused client keeps the clock still. Otherwise a frame time of 0.02 at 30 frames a
        // second adds 0.6 frames.
        if (!(isClientPaused && isClientPaused()))
            shared += m_frameTime * entry->m_fps;
        const float frames = float(animation->GetFrameCount());
        // Wraps the clock into the animation: with 20 frames, 20.4 becomes 0.4. Without frames the
        // step is left out, as fmod by zero gives NaN.
        if (frames > 0.0f)
            shared = std::fmod(std::max(shared, 0.0f), frames);
        time = shared;
    }
    // PoseSkeleton reads one record per skeleton bone from each frame, so a pose from an animation
    // of another bone count would mix up bones or read past the frame.
    if (skeleton->GetBoneCount() != animation->GetBoneCount())
    {
        PrintError(FormatString("Number of bones mismatch: model - %s, anim - %s\n",
                                WithoutFolders(skeleton->GetName()).c_str(),
                                WithoutFolders(animation->GetName()).c_str()));
        return;
    }
    // A mesh whose weights name bones the skeleton lacks would read past the pose.
    if (mesh->GetMaxBoneIndex() >= skeleton->GetBoneCount())
    {
        // The insertion succeeds only the first time, so a faulty mesh is reported once and not on
        // each draw.
        if (m_reportedMeshes.insert(mesh).second)
            PrintError(FormatString("Mesh %s names bone %d, but skeleton %s has %d\n",
                                    WithoutFolders(mesh->GetName()).c_str(), mesh->GetMaxBoneIndex(),
                                    WithoutFolders(skeleton->GetName()).c_str(), skeleton->GetBoneCount()));
        return;
    }
    const int first = PoseInstance(entity, *model, *animation, animationIndex, time, instance);
    // The pointer is formed after PoseInstance, whose resize may have moved the array.
    const BoneMatrix* bones = m_boneMatrices.data() + first;

    if (SettingOn(drawModel))
    {
        const size_t firstVertex = m_batch.positions.size();
        const size_t firstIndex = m_batch.indices.size();
        // A skin that is kept gets normals even if this draw wants none, because a later draw
        // reusing it may.
        const bool withNormals = normals || store || upload;
        const bool normalMapping = IsNormalMappingActive() && shader && HasRealNormalMap(*shader);
        // An entity's mesh gets tangents only if a real normal map will use them. Without an
        // entity the skin goes to the model's cache, which can outlast the present shader and
        // settings, so tangents come with the normals.
        const bool withTangents = withNormals && (!entity || normalMapping);
        SkinMesh(*mesh, *surface, bones, skeleton->GetBoneCount(), withNormals, withTangents, m_batch);
        m_batch.entity = entity;
        bool uploaded = false;
        if (upload)
        {
            // Entity buffers hold scaled positions, model buffers unscaled ones (the program scales them).
            if (entity)
                ScalePositions(firstVertex, scale);
            uploaded = UploadSkinBuffers(entity, *model, meshIndex, firstVertex, firstIndex, time);
            if (uploaded)
            {
                UseCachedBuffers(entity, *model, meshIndex, scale);
                // The buffers now stand for this mesh, so its vertices and indices are taken out
                // of the arrays again.
                m_batch.positions.resize(firstVertex);
                m_batch.texCoords.resize(firstVertex);
                // This array may be shorter than the positions; the minimum keeps the resize from
                // lengthening it.
                m_batch.normals.resize(std::min(m_batch.normals.size(), firstVertex));
                m_batch.tangents.resize(std::min(m_batch.tangents.size(), firstVertex));
                m_batch.codeColors.resize(std::min(m_batch.codeColors.size(), firstVertex));
                m_batch.indices.resize(firstIndex);
            }
            else if (!entity)
                ScalePositions(firstVertex, scale);
        }
        if (!upload)
        {
            // Stored before scaling, because CopyCachedSkin applies the scale of each draw itself.
            if (store)
                StoreSkinCache(entity, *model, meshIndex, firstVertex, firstIndex, time);
            ScalePositions(firstVertex, scale);
        }
    }

    if (SettingOn(showSkel))
    {
        // Reached only when the mesh was skinned in this call, as the cached paths have returned
        // by now. Each bone is joined to its parent, roots have no line, and the scale is applied
        // here because the pose is unscaled.
        const SkeletonBoneRecord* records = skeleton->GetBones();
        const Color white = g_colorTable ? g_colorTable->Get(0) : Color(1.0f, 1.0f, 1.0f);
        for (int b = 0; b < skeleton->GetBoneCount(); ++b)
            if (records[b].parent >= 0)
            {
                const Vec3 from = bones[b].position * scale, to = bones[records[b].parent].position * scale;
                const float a[3] = {from.x, from.y, from.z}, c[3] = {to.x, to.y, to.z};
                DrawLine3D(white, a, c, 1.0f);
            }
    }
}
