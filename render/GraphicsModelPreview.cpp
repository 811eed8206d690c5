// Models drawn into cells of the 2-D screen: the model lists of the editors.
#include "render/GraphicsSystem.h"

#include "core/math/Matrix3.h"

namespace
{
// The renderer's standard camera offset: 1000 units against the view direction normalise(-1, 1, -1).
const Vec3 kStandardCameraOffset(577.35f, -577.35f, 577.35f);
} // namespace

void GraphicsSystem::DrawModelAt(const Vec2& cellSize, const ResourceHandle& model, const Vec2& corner, float yaw,
                                 float scale)
{
    if (!model.IsValid())
        return;
    WorldPos3 target;
    target.cell = -1;
    const WorldPos3 eye = WorldPos3::Add(target, kStandardCameraOffset);
    SetCamera(eye, target, 1.0f, true);
    SetViewportCentre(corner.x + cellSize.x / 2.0f, corner.y + cellSize.y / 2.0f);
    if (HasContext())
    {
        m_stateCache->SetDepthMask(true);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    ResetRenderSurfaces();
    ModelInstanceRequest request;
    request.model = model;
    request.position = target;
    request.rotation = Matrix3::FromEuler(yaw, 0.0f, 0.0f);
    request.facing = yaw;
    request.scale = scale;
    request.unlit = true;
    AddModelSurfaces(request);
    RenderQueuedMeshes(true);
    SetViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], false);
    Begin2D();
}

void GraphicsSystem::ClearBuffers(bool everything)
{
    if (!HasContext())
        return;
    m_stateCache->SetDepthMask(true);
    glClear(everything ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
}
