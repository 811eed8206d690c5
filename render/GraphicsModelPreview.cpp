// Models drawn into cells of the 2-D screen: the model lists of the editors.
#include "render/GraphicsSystem.h"

#include "content/AnimationResource.h"
#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "core/math/Matrix3.h"

namespace
{
// The renderer's standard camera offset: 1000 units against the view direction normalise(-1, 1, -1).
const Vec3 kStandardCameraOffset(577.35f, -577.35f, 577.35f);
} // namespace

void GraphicsSystem::DrawModelAt(const Vec2& cellSize, const ResourceHandle& model, const Vec2& corner,
                                 float yaw, float scale)
{
    if (!model.IsValid())
        return;
    WorldPos3 target;
    target.cell = -1;
    const WorldPos3 eye = WorldPos3::Add(target, kStandardCameraOffset);
    SetCamera(eye, target, 1.0f, true);
    // The whole window's viewport moved so that its middle, where the camera looks, is the cell's.
    const float ww = float(m_width), wh = float(m_height);
    const float cx = (corner.x + cellSize.x / 2.0f) * ww / kVirtualWidth;
    const float cy = (corner.y + cellSize.y / 2.0f) * wh / kVirtualHeight;
    SetViewport(cx - ww / 2.0f, wh / 2.0f - cy, ww, wh, false);
    if (HasContext())
    {
        m_stateCache->SetDepthMask(true);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    ResetRenderSurfaces();
    ModelInstanceRequest request;
    request.model = model;
    request.position = target;
    // The middle of the first frame's box at the cell's middle, not the model's feet.
    if (g_resourceManager && g_resourceManager->IsLoaded(model.Index()))
        if (auto* resource = dynamic_cast<ModelResource*>(model.Get()))
            if (ModelAnimation* first = resource->GetAnimationByIndex(0))
                if (AnimationResource* frames = first->GetAnimationResource())
                    request.position.z -=
                        (frames->GetBoundsMin(0).z + frames->GetBoundsMax(0).z) * 0.5f * scale;
    request.rotation = Matrix3::FromEuler(yaw, 0.0f, 0.0f);
    request.facing = yaw;
    request.scale = scale;
    request.unlit = true;
    AddModelSurfaces(request);
    RenderQueuedMeshes(true);
    SetViewport(0.0f, 0.0f, ww, wh, false);
    Begin2D();
}

void GraphicsSystem::ClearBuffers(bool everything)
{
    if (!HasContext())
        return;
    m_stateCache->SetDepthMask(true);
    glClear(everything ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                       : GL_DEPTH_BUFFER_BIT);
}
