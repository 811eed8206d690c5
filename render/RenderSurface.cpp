/*
 * Packs the sort keys of queued surfaces and forwards each kind's drawing to the matching graphics
 * system method. Models also need state around the draw: PrepareDraw loads their matrix and batch
 * values, Draw adds the mesh, and FinishDraw puts the view's matrix back.
 */
#include "render/RenderSurface.h"

#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"

namespace
{
constexpr uint32_t kSortTypeShift = 28;
constexpr uint32_t kOpaqueShaderShift = 12;
constexpr uint32_t kShaderBits = 0x3FFFu;   // 14 bits of shader id
constexpr uint32_t kInstanceBits = 0xFFFu;  // 12 bits: instance numbers wrap at 4,096
constexpr uint32_t kTranslucentInstanceShift = 16;
constexpr uint32_t kPassShift = 14;
constexpr uint32_t kPassBits = 0x3u;
} // namespace

void MakeSurfaceSortKey(RenderSurface& surface, int instance, int shaderId, int sortType, float alpha, uint32_t pass)
{
    const uint32_t shaderBits = uint32_t(shaderId) & kShaderBits;
    const uint32_t instanceBits = uint32_t(instance) & kInstanceBits;
    // Only exactly 1 counts as opaque; 0.999 takes the other layout. Here the shader sits above
    // the instance, so key order groups equal shaders, and pass is left out. Sort type 3, shader
    // 5, instance 4098 (wrapped to 2) give 0x30005002.
    if (alpha == 1.0f)
    {
        surface.sortType = sortType;
        surface.sortKey = (uint32_t(sortType) << kSortTypeShift) | (shaderBits << kOpaqueShaderShift) | instanceBits;
        return;
    }
    if (sortType == SortType::Opaque)
        sortType = SortType::AdvancedTransparent;
    surface.sortType = sortType;
    // The instance now outranks pass and shader, so one model's surfaces stay together in key
    // order, pass by pass. Sort type 3, instance 2, pass 1, shader 5 give 0x30024005.
    surface.sortKey = (uint32_t(sortType) << kSortTypeShift) | (instanceBits << kTranslucentInstanceShift) |
                      ((pass & kPassBits) << kPassShift) | shaderBits;
}

void TileRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    (void)batchShader;
    graphics.DrawTile(*this, normals);
}

void BlendedTileRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    graphics.DrawBlendedTile(*this, normals, batchShader);
}

void ParticleRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    (void)batchShader;
    graphics.DrawParticle(*this, normals);
}

void BeamRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    (void)batchShader;
    graphics.DrawBeam(*this, normals);
}

void SwipeRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    (void)batchShader;
    graphics.DrawSwipe(*this, normals);
}

void ModelRenderSurface::PrepareDraw(GraphicsSystem& graphics)
{
    const Vec3 at = graphics.ToRenderSpace(position);
    DrawBatch& batch = graphics.Batch();
    batch.origin = at;
    batch.entity = entity;
    batch.scale = scale;
    if (projectedShadow)
    {
        WorldPos3 light = lightPosition;
        // The light goes through the same ToRenderSpace conversion as the model's position, so the
        // matrix gets both in one space.
        graphics.LoadModelView(graphics.BuildShadowMatrix(graphics.ToRenderSpace(light), rotation, at));
    }
    else
        graphics.LoadModelView(graphics.BuildModelMatrix(rotation, at));
    graphics.SetBatchTransform(rotation);
}

void ModelRenderSurface::Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader)
{
    graphics.DrawModelMesh(entity, model, animation, frame, scale, mesh, instance, normals, &batchShader, alpha);
}

void ModelRenderSurface::FinishDraw(GraphicsSystem& graphics)
{
    // Without this, whatever is drawn next would still use the matrix PrepareDraw loaded for this
    // model.
    graphics.LoadModelView(graphics.ModelViewMatrix());
}
