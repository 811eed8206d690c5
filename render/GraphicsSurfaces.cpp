// The render-surface pools, the add operations that queue surfaces with their sort keys, and the
// terrain tile pass.
#include "render/GraphicsSystem.h"

#include "content/MeshResource.h"
#include "content/ModelResource.h"
#include "content/Skin.h"
#include "gamedata/GameData.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "world/World.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTileHeight = -2.0f;
// The ground the default view sees around its target at zoom 1: the 640 by 480 view tilted by 45
// degrees and turned by 45 covers at most this far in x and in y.
constexpr float kViewHalfWidth = 480.0f;
// The numbers: half the view is 320 across and 240 / 0.7071 = 339 along the tilted ground, and
// turned by 45 degrees that reaches (320 + 339) * 0.7071 = 466, which is under 480.
constexpr float kViewHalfHeight = 480.0f;
constexpr float kFacingTolerance = 0.5f; // degrees

// Null for an invalid handle and for a resource that is not a shader; the add operations take null
// as nothing to draw.
Shader* ShaderOf(const ResourceHandle& handle)
{
    return handle.IsValid() ? dynamic_cast<Shader*>(handle.Get()) : nullptr;
}

// Compares round the circle: 270 and -90 differ by 360, which folds to 0, and 359.8 against 0
// folds to 0.2, so both pairs are near.
bool Near(float angle, float target)
{
    float d = std::fmod(std::fabs(angle - target), 360.0f);
    return std::min(d, 360.0f - d) <= kFacingTolerance;
}

// The level under the camera, from the world model of this process.
class WorldTileSource : public SceneTileSource
{
public:
    // Answers in one of two ways: a blended tile fills blend and leaves shader alone, a plain one
    // sets shader only. The caller tells them apart by blend.shader, so it must hand that in
    // released. False means nothing to draw.
    bool GetTile(int levelIndex, int column, int row, bool blended, ResourceHandle& shader,
                 TileBlendData& blend) override
    {
        Level* level = g_world ? g_world->GetLevel(levelIndex) : nullptr;
        if (!level || !level->IsLayoutGenerated())
            return false;
        if (blended)
        {
            const TileRenderRecord* record = level->GetTileRenderRecord(column, row);
            // A record whose shader is not made for blending is passed over, and the cell falls
            // through to its plain tile.
            if (record && record->shader.IsValid() && dynamic_cast<Shader*>(record->shader.Get()) &&
                dynamic_cast<Shader*>(record->shader.Get())->blendedTile)
            {
                blend.shader = record->shader;
                for (int k = 0; k < TileBlendData::kVertices; ++k)
                {
                    blend.vertexBytes[0][k] = record->weights[k];
                    blend.vertexBytes[1][k] = record->shares[k];
                }
                return true;
            }
        }
        shader = level->GetTileResource(column, row);
        return shader.IsValid();
    }
    // Without game data the size is 0, which makes AddTileSurfaces stop before it divides by it.
    float CellSize() const override { return g_gameData ? g_gameData->TileSize : 0.0f; }
};
WorldTileSource g_worldTileSource;
} // namespace

// The last step shared by tiles, particles, beams, swipes and sprites. The list gets a pointer, so
// the surface has to come from a pool that is not reset before drawing.
void GraphicsSystem::QueueWorldSurface(RenderSurface& surface, Shader& shader, bool unlit)
{
    surface.unlit = unlit;
    // The common alpha stays 1; a surface's own transparency travels in its own field, such as
    // particleAlpha or colourAlpha.
    surface.alpha = 1.0f;
    surface.pass = 0;
    surface.shader = &shader;
    // No instance, and always the opaque form: effects never take the translucent key.
    MakeSurfaceSortKey(surface, -1, shader.id, shader.sort, 1.0f, 0);
    QueueSurface(&surface);
}

// Only the counts go back to zero, so the pools' surfaces can be taken again. The draw list must
// be emptied in the same step, or its old pointers would show surfaces already refilled for the
// new frame.
void GraphicsSystem::ResetRenderSurfaces()
{
    m_tilePool.used = m_blendedTilePool.used = m_particlePool.used = 0;
    m_beamPool.used = m_swipePool.used = m_modelPool.used = 0;
    m_drawList.clear();
    m_modelInstances.clear();
    m_boneMatrices.clear();
    m_tileBlendsUsed = 0;
}

void GraphicsSystem::AddTileSurface(const ResourceHandle& shaderHandle, const Vec3& corner1, const Vec3& corner2,
                                    bool unlit, bool hasColour, const Vec3& colour, float alpha)
{
    Shader* shader = ShaderOf(shaderHandle);
    if (!shader)
        return;
    // Culling comes before Take, so a tile out of view uses up no pool surface.
    if (IsTileSpanCulled(corner1, corner2))
        return;
    TileRenderSurface* tile = m_tilePool.Take();
    tile->corner1 = corner1;
    tile->corner2 = corner2;
    tile->hasColour = hasColour;
    tile->colour = colour;
    tile->colourAlpha = alpha;
    QueueWorldSurface(*tile, *shader, unlit);
}

// The corners a and d are opposite, which is why the culling test uses those two. The blend
// pointer is kept, not the data, so the blend must stay in place and unchanged until the surface
// is drawn.
void GraphicsSystem::AddBlendedTileSurface(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                                           const TileBlendData* blend, bool unlit)
{
    if (!blend)
        return;
    if (IsTileSpanCulled(a, d))
        return;
    Shader* shader = ShaderOf(blend->shader);
    if (!shader)
        return;
    BlendedTileRenderSurface* tile = m_blendedTilePool.Take();
    tile->a = a;
    tile->b = b;
    tile->c = c;
    tile->d = d;
    tile->blend = blend;
    QueueWorldSurface(*tile, *shader, unlit);
}

void GraphicsSystem::AddParticleSurface(const WorldPos3& position, float rotation, float width, float height,
                                        const Vec3& colour, float alpha, float shaderTime, int orientation,
                                        const Matrix3* axes, const ResourceHandle& shaderHandle)
{
    Shader* shader = ShaderOf(shaderHandle);
    if (!SettingOn(r_drawEffects) || !shader)
        return;
    ParticleRenderSurface* particle = m_particlePool.Take();
    particle->position = position;
    particle->rotation = rotation;
    particle->width = width;
    particle->height = height;
    particle->colour = colour;
    particle->particleAlpha = alpha;
    particle->shaderTime = shaderTime;
    particle->orientation = orientation;
    // Pooled surfaces keep the values of their last use, so missing axes are cleared explicitly.
    if (axes)
        particle->axes = *axes;
    else
        for (auto& row : particle->axes.m)
            std::fill(std::begin(row), std::end(row), 0.0f);
    QueueWorldSurface(*particle, *shader, false);
}

// Unlike particles, beams and swipes are queued whatever r_drawEffects says.
void GraphicsSystem::AddBeamSurface(const WorldPos3& start, const WorldPos3& end, int segments, float width,
                                    float minJitter, float maxJitter, float startWidth, float endWidth,
                                    const Vec3& colour, float alpha, uint32_t seed, const ResourceHandle& shaderHandle)
{
    Shader* shader = ShaderOf(shaderHandle);
    if (!shader)
        return;
    BeamRenderSurface* beam = m_beamPool.Take();
    beam->start = start;
    beam->end = end;
    beam->segments = segments;
    beam->width = width;
    beam->minJitter = minJitter;
    beam->maxJitter = maxJitter;
    beam->startWidth = startWidth;
    beam->endWidth = endWidth;
    beam->colour = colour;
    beam->beamAlpha = alpha;
    beam->seed = seed;
    QueueWorldSurface(*beam, *shader, false);
}

void GraphicsSystem::AddSwipeSurface(const SwipeInstance* swipe, const Vec3& colour, const ResourceHandle& shaderHandle)
{
    Shader* shader = ShaderOf(shaderHandle);
    if (!shader)
        return;
    SwipeRenderSurface* surface = m_swipePool.Take();
    // Only the pointer is stored; the swipe has to outlive the drawing of this frame.
    surface->swipe = swipe;
    surface->colour = colour;
    QueueWorldSurface(*surface, *shader, false);
}

// Queues each visible surface of one model under a single instance number and returns that number,
// or -1 if the model is refused. The sprite path follows the same convention.
int GraphicsSystem::AddModelSurfaces(const ModelInstanceRequest& request)
{
    auto* model = request.model.IsValid() ? dynamic_cast<ModelResource*>(request.model.Get()) : nullptr;
    if (request.alpha <= 0.0f || !model)
        return -1;
    const float detail = r_detailModels.IsValid(false) ? r_detailModels.GetFloat() : 0.0f;
    // From 0.99 up every detail model passes without the test, the same limit IsLightModelShown
    // uses.
    if (model->m_detailModel && detail < 0.99f && !PassesDetailModelTest(request.position))
        return -1;
    if (model->m_detailModel && request.projectedShadow && ShadowMode() == 6)
        return -1;
    if (IsModelCulled(request.animation, model, request.position, request.frame, request.scale, &request.rotation,
                      request.projectedShadow, request.lightPosition))
        return -1; // the entity's not-drawn mark belongs to the client mirrors
    if (model->m_modelType == ModelResource::kType2d)
        return AddSpriteSurface(request, *model);
    MeshResource* mesh = model->GetMesh();
    if (!model->GetSkeleton() || !mesh)
        return -1;
    // The number is the list's size now, and its entry is pushed only after the loop. Nothing in
    // between may push, or the number would name another model's entry.
    const int instance = int(m_modelInstances.size());
    ModelInstanceRequest anchored = request;
    anchored.position.z += model->m_zOffset;
    for (int index = 0; index < mesh->GetSurfaceCount(); ++index)
    {
        // Surfaces beyond the end of the mask are drawn; only an explicit false hides one.
        if (request.meshMask && size_t(index) < request.meshMask->size() && !(*request.meshMask)[size_t(index)])
            continue;
        // Only an alpha of exactly 1 takes the single opaque pass; 0.99 already queues passes 1
        // and 2. A projected shadow is one pass at any alpha.
        if (request.alpha == 1.0f || request.projectedShadow)
            AddModelSurface(anchored, *model, index, instance, 0);
        else
        {
            AddModelSurface(anchored, *model, index, instance, 1);
            AddModelSurface(anchored, *model, index, instance, 2);
        }
    }
    m_modelInstances.push_back(-1);
    return instance;
}

// Finds the surface's shader in steps (the request's skin, the model's own skin, the override, the
// shadow shader) and gives up when a step leaves none. Only then is a pool surface taken.
void GraphicsSystem::AddModelSurface(const ModelInstanceRequest& request, ModelResource& model, int meshIndex,
                                     int instance, uint32_t pass)
{
    MeshResource* mesh = model.GetMesh();
    if (!model.m_skeleton.IsValid() || !model.m_mesh.IsValid() || !mesh || meshIndex < 0 ||
        meshIndex >= mesh->GetSurfaceCount())
        return;
    const int surfaceId = mesh->GetSurface(meshIndex)->id;
    const SkinSurface* entry = request.skin ? request.skin->FindEntry(surfaceId) : nullptr;
    Shader* shader = entry ? ShaderOf(entry->shader) : nullptr;
    // The entry is replaced along with the shader, because its highlight flag is read further down
    // and must belong to the skin that supplied the shader.
    if (!shader && model.GetSkin())
    {
        entry = model.GetSkin()->FindEntry(surfaceId);
        shader = entry ? ShaderOf(entry->shader) : nullptr;
    }
    if (!shader)
        return;
    // The override comes after the skin lookup on purpose of order: a surface no skin gives a
    // shader stays undrawn even under an override.
    if (request.overrideShader.IsValid())
        shader = ShaderOf(request.overrideShader);
    if (!shader)
        return;
    // Pass 3 is the call this block makes to itself. Leaving it out here ends the recursion and
    // lets that surface keep the shader found above instead of a shadow shader.
    if (request.projectedShadow && pass != 3)
    {
        if (!model.m_allowShadows)
            return;
        const bool stencil = ShadowMode() >= 4 && ShadowMode() <= 6;
        if (stencil && !shader->HasOpaqueStage() && model.m_allowAdvancedShadows)
        {
            // One request yields two surfaces here: the setup surface with the model's own shader,
            // then the shadow itself, whose shader depends on whether the model's shadow alpha
            // reaches 0.5.
            AddModelSurface(request, model, meshIndex, instance, 3);
            shader = GetBuiltInShader(model.m_shadowAlpha >= 0.5f ? "ProjectedShadowTransparent"
                                                                   : "ProjectedShadowTransparentLowAlpha");
        }
        else
            shader = GetBuiltInShader("TextureNameProjectedShadow");
        if (!shader)
            return;
    }
    if (shader->highlightsSurface && !(entry && entry->highlight))
        return;
    ModelRenderSurface* surface = m_modelPool.Take();
    surface->shader = shader;
    surface->unlit = request.unlit;
    surface->alpha = request.alpha;
    surface->pass = pass;
    surface->model = &model;
    surface->skin = request.skin;
    surface->animation = request.animation;
    surface->frame = request.frame;
    surface->position = request.position;
    // The offset's axes follow the facing. An offset of (3, 8) is added as it is at 90 and -90
    // degrees, as (8, 3) at 0 and 180, and not at all at other angles such as 45.
    if (request.offsetByFacing && model.m_hasOffset)
    {
        if (Near(request.facing, 90.0f) || Near(request.facing, -90.0f))
            surface->position.AddVector(Vec3(model.m_offset.x, model.m_offset.y, 0.0f));
        else if (Near(request.facing, 0.0f) || Near(request.facing, 180.0f))
            surface->position.AddVector(Vec3(model.m_offset.y, model.m_offset.x, 0.0f));
    }
    surface->rotation = request.rotation;
    surface->facing = request.facing;
    surface->scale = request.scale;
    surface->mesh = meshIndex;
    surface->instance = instance;
    surface->projectedShadow = request.projectedShadow;
    surface->lightPosition = request.lightPosition;
    surface->entity = request.entity;
    surface->vertexBuffer = 0;
    // The setup surface is sorted by its own type, not by its shader's, so the key separates it
    // from ordinary surfaces with the same shader.
    MakeSurfaceSortKey(*surface, instance, shader->id, pass == 3 ? int(SortType::ShadowSetup) : shader->sort,
                       surface->alpha, pass);
    QueueSurface(surface);
}

// Works out the range of cells the view can cover and queues one plain or blended tile for each
// cell the source knows.
void GraphicsSystem::AddTileSurfaces(float frameTime)
{
    (void)frameTime; // the ground-detail models fade with it once they are drawn
    SceneTileSource* source = tileSource ? tileSource : &g_worldTileSource;
    const int level = m_cameraTarget.cell;
    const float c = source->CellSize();
    if (level < 0 || c <= 0.0f)
        return;
    tileCullRadius = c * 0.70711f; // the sphere around a cell: half its diagonal
    const float e = GetAspectFactor();
    float hw = e * kViewHalfWidth, hh = e * kViewHalfHeight;
    if (SettingOn(r_perspectiveView))
    {
        // Perspective sees further: at zoom fraction 1 the range grows 1.5 times, at 0 it grows
        // 1.5 * 2.5 = 3.75 times.
        const float f = 1.5f * (1.0f - GetZoomFraction());
        hw *= 1.5f * (1.0f + f);
        hh *= 1.5f * (1.0f + f);
    }
    hw *= m_zoom;
    hh *= m_zoom;
    const float x = m_cameraTarget.x, y = m_cameraTarget.y;
    // With cells of 64, x 100 and hw 480 the columns run from floor(-5.94) = -6 to ceil(9.06) - 1
    // = 9. The range is not cut to the level; the source refuses cells it does not have.
    const int firstColumn = int(std::floor((x - hw) / c)), lastColumn = int(std::ceil((x + hw) / c)) - 1;
    const int firstRow = int(std::floor((y - hh) / c)), lastRow = int(std::ceil((y + hh) / c)) - 1;
    const bool blended = SettingOn(blendedTiles);
    ResourceHandle shader;
    for (int row = lastRow; row >= firstRow; --row)
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            // A slot is consumed only when a blended tile is found, so plain tiles reuse the same
            // one. Queued surfaces point at earlier elements, so the container must not move them
            // as it grows.
            if (m_tileBlendsUsed == m_tileBlends.size())
                m_tileBlends.emplace_back();
            TileBlendData& blend = m_tileBlends[m_tileBlendsUsed];
            // The slot may hold a tile of an earlier frame, and its shader's validity picks the
            // branch below.
            blend.shader.Release();
            shader.Release();
            if (!source->GetTile(level, column, row, blended, shader, blend))
                continue;
            const Vec3 a(float(column) * c, float(row) * c, kTileHeight);
            const Vec3 d(float(column + 1) * c, float(row + 1) * c, kTileHeight);
            if (blend.shader.IsValid())
            {
                ++m_tileBlendsUsed;
                AddBlendedTileSurface(a, Vec3(d.x, a.y, kTileHeight), Vec3(a.x, d.y, kTileHeight), d, &blend, false);
            }
            else
                AddTileSurface(shader, a, d, false, false, Vec3(1.0f, 1.0f, 1.0f), 1.0f);
        }
}
