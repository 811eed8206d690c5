// The camera: the view matrix, both projections, the side planes of the view volume and the culling
// tests; the scene camera's placement, the zoom and the shader clock.
#include "render/GraphicsSystem.h"

#include "core/math/Angles.h"
#include "content/AnimationResource.h"
#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "core/Strings.h"
#include "render/LightingSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNearPlane = 2.0f;
constexpr float kFarPlane = 2048.0f;
constexpr float kZoomStep = 0.08f;
constexpr float kShaderClockWrap = 60.0f; // the clock counts the seconds of a minute
constexpr float kWideAspect = 1.4f;       // above this the view widens with the window
constexpr float kModelRadiusWithoutFrames = 30.0f;

// Puts the eye on the far side from (dx, dy), raised for a positive height. Height is a slope
// against (dx, dy), not a world height: distance 700 with (-0.7071, 0.7071) and 1.4 gives about
// (288, -288, 570), whose length is again 700.
Vec3 EyeOffset(float distance, float dx, float dy, float height)
{
    Vec3 v(dx, dy, -height);
    v.Normalize();
    return v * -distance;
}

float Setting(const UserVarRef& var, float fallback)
{
    return var.IsValid(false) ? var.GetFloat() : fallback;
}
} // namespace

// Stores the camera, then derives everything that depends on it in order: rotation, model-view
// matrix, projection, side planes. The culling tests and matrix builders read these members, so
// they answer for the most recent call.
void GraphicsSystem::SetCamera(const WorldPos3& eye, const WorldPos3& target, float zoomFactor, bool forceOrthographic)
{
    m_cameraTarget = target;
    m_cameraTarget.valid = true;
    m_cameraZoom = zoomFactor;
    m_cameraEye = eye;
    // Eye and target must share a cell, because the view matrix and the side planes use plain
    // local coordinates.
    m_cameraEye.ChangeCell(target.cell);

    Vec3 dir = WorldPos3::Difference(m_cameraEye, m_cameraTarget);
    Vec3 angles = Vec3::ToAngles(dir);
    m_viewRotation = Matrix3::FromEuler(angles.x, angles.y, 0.0f);
    // Dropping z leaves a second rotation that keeps the heading without the pitch.
    Vec3 flat(dir.x, dir.y, 0.0f);
    Vec3 flatAngles = Vec3::ToAngles(flat);
    m_flatViewRotation = Matrix3::FromEuler(flatAngles.x, flatAngles.y, 0.0f);

    GLMatrix view;
    const Vec3 e = CameraEyeLocal();
    for (int r = 0; r < 3; ++r)
    {
        const Vec3 row = m_viewRotation.Row(r);
        view.At(r, 0) = row.x;
        view.At(r, 1) = row.y;
        view.At(r, 2) = row.z;
        // The translation column is the eye expressed along each view axis and negated, which
        // moves the eye to the origin.
        view.At(r, 3) = -Vec3::Dot(row, e);
    }
    m_modelViewMatrix = GLMatrix::Multiply(AxisConversion(), view);
    LoadModelView(m_modelViewMatrix);

    bool perspective = SettingOn(r_perspectiveView) && !forceOrthographic;
    if (perspective)
        SetPerspectiveProjection(zoomFactor);
    else
        SetOrthoProjection(zoomFactor);
    BuildFrustumPlanes(!perspective, zoomFactor);
    // glClear leaves the depth buffer alone while depth writes are masked off, so this has to come
    // before the clear in RenderScene.
    if (HasContext())
        m_stateCache->SetDepthMask(true);
}

void GraphicsSystem::LoadModelView(const GLMatrix& matrix)
{
    if (!HasContext())
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(matrix.m);
}

void GraphicsSystem::LoadProjection(const GLMatrix& matrix)
{
    // Recorded before the context check, so the current projection is known even when nothing can
    // be sent to GL.
    m_loadedProjection = matrix;
    if (!HasContext())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix.m);
    glMatrixMode(GL_MODELVIEW);
}

// At zoom 1 and aspect factor 1 the view spans 640 by 480 world units. A larger zoomFactor shows
// more of the world, and the aspect factor widens only the horizontal span.
void GraphicsSystem::SetOrthoProjection(float zoomFactor)
{
    const float k = GetAspectFactor();
    const float l = -320.0f * zoomFactor * k, r = 320.0f * zoomFactor * k;
    const float b = -240.0f * zoomFactor, t = 240.0f * zoomFactor;
    GLMatrix m;
    m.At(0, 0) = 2.0f / (r - l);
    m.At(1, 1) = 2.0f / (t - b);
    m.At(2, 2) = -2.0f / (kFarPlane - kNearPlane);
    m.At(0, 3) = -(r + l) / (r - l);
    m.At(1, 3) = -(t + b) / (t - b);
    m.At(2, 3) = -(kFarPlane + kNearPlane) / (kFarPlane - kNearPlane);
    LoadProjection(m);
}

void GraphicsSystem::SetPerspectiveProjection(float zoomFactor)
{
    // Refreshes the two offsets that RenderScene blends. RenderScene reads them before it calls
    // SetCamera, so a changed distance or height setting shows in the next scene.
    farEyeOffset = EyeOffset(Setting(r_viewFarDist, 700.0f), -0.7071f, 0.7071f, Setting(r_viewFarZ, 1.4f));
    nearEyeOffset = EyeOffset(Setting(r_viewCloseDist, 400.0f), -0.7071f, 0.7071f, Setting(r_viewCloseZ, 0.7f));
    // Zoom scales the angle itself, not its tangent. With 60 degrees, zoom 1 and aspect factor 1
    // the half angle is 30 degrees, giving 1.732 for x and 2.309 for y, where 0.75 keeps the 4:3
    // shape.
    const float f = Setting(r_fov, 60.0f) * zoomFactor * kDegreesToRadians;
    const float k = GetAspectFactor();
    GLMatrix m = GLMatrix::Zero();
    m.At(0, 0) = 1.0f / std::tan(f * k / 2.0f);
    m.At(1, 1) = 1.0f / (0.75f * std::tan(f / 2.0f));
    m.At(2, 2) = -(kFarPlane + kNearPlane) / (kFarPlane - kNearPlane);
    m.At(2, 3) = -2.0f * kFarPlane * kNearPlane / (kFarPlane - kNearPlane);
    m.At(3, 2) = -1.0f;
    m_projectionMatrix = m;
    LoadProjection(m);
}

// Builds four side planes whose normals point out of the view, so a positive distance means
// outside. There is no near or far plane, so distance alone does not cull anything.
void GraphicsSystem::BuildFrustumPlanes(bool orthographic, float zoomFactor)
{
    const Vec3 F = m_viewRotation.Row(0), S = m_viewRotation.Row(1), U = m_viewRotation.Row(2);
    const Vec3 e = CameraEyeLocal();
    const float k = GetAspectFactor();
    m_frustumPlanes.assign(4, Plane());
    if (orthographic)
    {
        // These half sizes repeat the extents in SetOrthoProjection; changing one without the
        // other would make culling disagree with the picture.
        const float h = 240.0f * zoomFactor, w = 320.0f * zoomFactor * k;
        m_frustumPlanes[0] = PlaneFromVectors(S, F, e + U * h);
        m_frustumPlanes[1] = PlaneFromVectors(F, S, e - U * h);
        m_frustumPlanes[2] = PlaneFromVectors(F, U, e + S * w);
        m_frustumPlanes[3] = PlaneFromVectors(U, F, e - S * w);
        return;
    }
    const float fov = Setting(r_fov, 60.0f);
    const float a = fov * zoomFactor * k * kPi / 360.0f;
    // Half the field of view in radians, without the 0.75 of the projection. At 60 degrees the
    // planes open 30 degrees up and down while the picture shows about 23.4, so vertical culling
    // is looser than the screen edge.
    const float b = fov * zoomFactor * kPi / 360.0f;
    const Vec3 normals[4] = {-(F * std::sin(a) + S * std::cos(a)), -(F * std::sin(a) - S * std::cos(a)),
                             -(F * std::sin(b) - U * std::cos(b)), -(F * std::sin(b) + U * std::cos(b))};
    for (int i = 0; i < 4; ++i)
    {
        Plane& plane = m_frustumPlanes[size_t(i)];
        plane.normal = normals[i];
        plane.normal.Normalize();
        // All four planes pass through the eye, so each offset is the eye's own distance along the
        // normal.
        plane.d = Vec3::Dot(plane.normal, e);
    }
}

// Expresses a position in the camera target's cell, the space of the side planes and view matrix.
// A cell of -1 on either side means no conversion, and the coordinates are used as they are.
Vec3 GraphicsSystem::ToRenderSpace(const WorldPos3& position) const
{
    WorldPos3 p = position;
    if (m_cameraTarget.cell != -1 && p.cell != -1)
        p.ChangeCell(m_cameraTarget.cell);
    return Vec3(p.x, p.y, p.z);
}

GLMatrix GraphicsSystem::BuildModelMatrix(const Matrix3& rotation, const Vec3& position) const
{
    return GLMatrix::Multiply(m_modelViewMatrix, ObjectMatrix(rotation, position));
}

// The factors apply from right to left: the object is placed in the world, flattened onto the
// ground plane away from the light, then moved into view space.
GLMatrix GraphicsSystem::BuildShadowMatrix(const Vec3& light, const Matrix3& rotation, const Vec3& position) const
{
    const float ground[4] = {0.0f, 0.0f, 1.0f, 0.1f}; // just above the ground
    return GLMatrix::Multiply(m_modelViewMatrix,
                              GLMatrix::Multiply(PlanarProjection(ground, light), ObjectMatrix(rotation, position)));
}

// Culls only when the whole sphere lies beyond one plane. With plane.d 100 and radius 20, a centre
// at 115 along the normal stays and one at 125 is culled. Before the first SetCamera fills the
// planes, nothing is culled.
bool GraphicsSystem::IsSphereCulled(const Vec3& centre, float radius) const
{
    for (const Plane& plane : m_frustumPlanes)
        if (Vec3::Dot(plane.normal, centre) - plane.d - radius > 0.0f)
            return true;
    return false;
}

bool GraphicsSystem::IsBoxCulled(const Vec3& min, const Vec3& max) const
{
    for (const Plane& plane : m_frustumPlanes)
        if (IsBoxOutside(plane, min, max))
            return true;
    return false;
}

// Mode 0 or an unusable setting keeps every tile, mode 1 tests a sphere of fixed radius around the
// middle, and other values test the box.
bool GraphicsSystem::IsTileCulled(const Vec3& min, const Vec3& max) const
{
    int mode = r_CullTiles.IsValid(false) ? r_CullTiles.GetInt() : 0;
    if (mode == 0)
        return false;
    if (mode == 1)
        return IsSphereCulled((min + max) * 0.5f, tileCullRadius);
    return IsBoxCulled(min, max);
}

bool GraphicsSystem::IsTileSpanCulled(const Vec3& a, const Vec3& b) const
{
    // The two corners may come in any order, while the box test needs true minimum and maximum
    // values.
    const Vec3 low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vec3 high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return IsTileCulled(low, high);
}

// The early answers depend on their order: culling switched off keeps even a null model, a missing
// model counts as culled, and a model with m_cull unset is kept before its animation is looked up.
bool GraphicsSystem::IsModelCulled(int animation, ModelResource* model, const WorldPos3& position, float frame,
                                   float scale, const Matrix3* rotation, bool shadow, const WorldPos3& lightPosition)
{
    if (!SettingOn(r_CullModels))
        return false;
    if (!model)
        return true;
    if (!model->m_cull)
        return false;
    ModelAnimation* entry = animation >= 0 ? model->GetAnimationByIndex(animation) : nullptr;
    if (!entry)
        return true;
    const Vec3 c = ToRenderSpace(position);
    // The fraction is cut off, so frame 3.9 uses the bounds of frame 3.
    const int frameIndex = int(frame);
    AnimationResource* anim = entry->GetAnimationResource();
    Vec3 min = (anim ? anim->GetBoundsMin(frameIndex) : AnimationResource::kDefaultBoundsMin) * scale;
    Vec3 max = (anim ? anim->GetBoundsMax(frameIndex) : AnimationResource::kDefaultBoundsMax) * scale;
    float radius = 0.0f;
    Vec3 centreOffset;
    if (rotation)
    {
        BoundingBox box;
        const Vec3 bottom[4] = {Vec3(min.x, min.y, min.z), Vec3(max.x, min.y, min.z), Vec3(min.x, max.y, min.z),
                                Vec3(max.x, max.y, min.z)};
        // Rotated corners are gathered into a new axis-aligned box, which can grow: a square
        // reaching 10 each way, turned 45 degrees about z, reaches about 14.1.
        for (const Vec3& corner : bottom)
            ExtendBox(box, Vec3::Transform(corner, *rotation));
        ExtendBox(box, Vec3(box.min.x, box.min.y, max.z)); // the height is not rotated
        SetBoxRadius(box);
        if (shadow)
        {
            WorldPos3 lightAt = lightPosition;
            Vec3 direction = WorldPos3::Difference(lightAt, position); // from the light to the model
            BoundingBox cast;
            // The bits of corner pick minimum or maximum per axis, so 5 means max x, min y, max z.
            // The cast box holds the model and its ground shadow, so a shadow can stay visible
            // when the model itself is out of view.
            for (int corner = 0; corner < 8; ++corner)
            {
                Vec3 p = c + Vec3((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
                ExtendBox(cast, p);
                if (direction.z < 0.0f)
                {
                    // Solves for height zero along the light direction. A corner at z 50 with
                    // direction (40, 0, -100) gives t 0.5 and lands 20 further along x. A light
                    // that is not above the model would give no ground point, hence the test.
                    float t = -p.z / direction.z;
                    ExtendBox(cast, Vec3(p.x + direction.x * t, p.y + direction.y * t, 0.0f));
                }
            }
            SetBoxRadius(cast);
            if (IsSphereCulled(BoxCentre(cast), cast.radius))
                return true;
            return IsBoxCulled(cast.min, cast.max);
        }
        radius = box.radius;
        centreOffset = BoxCentre(box);
        min = box.min;
        max = box.max;
        // Only the rotated, non-shadow path records these, so after other calls they still
        // describe an earlier model.
        lastModelRadius = radius;
        lastModelCentreOffset = centreOffset;
        lastModelBoxMin = WorldPos3::Add(position, min);
        lastModelBoxMax = WorldPos3::Add(position, max);
    }
    else
    {
        radius = (anim && anim->HasBounds() ? anim->GetFrameRadius(frameIndex) : kModelRadiusWithoutFrames) * scale;
        centreOffset = (min + max) * 0.5f;
    }
    // The sphere is a quick first rejection; the box then catches shapes the sphere is too loose
    // for.
    if (IsSphereCulled(c + centreOffset, radius))
        return true;
    return IsBoxCulled(c + min, c + max);
}

// --- the scene camera ---

void GraphicsSystem::RenderScene(float zoomFactor, bool clear, bool useDefaultOffset)
{
    const ViewTarget view = GetViewTarget();
    WorldPos3 target;
    target.cell = -1;
    if (view.inGame && !view.editorActive)
    {
        target = view.position;
        // The camera follows the ground position, so changes in the target's height do not move
        // it.
        target.z = 0.0f;
    }
    target.AddVector(cameraShake);
    target.Normalize();

    const float low = Setting(zoomMin, 0.6f), high = Setting(zoomMax, 1.4f);
    // Places the zoom between its limits: 1.0 between 0.6 and 1.4 gives 0.5. An unclamped zoom can
    // fall outside 0 to 1 and carries the blends below past their end points.
    const float t = high - low > 0.0f ? (m_zoom - low) / (high - low) : 1.0f;
    Vec3 offset = defaultEyeOffset;
    if (useDefaultOffset)
        offset = defaultEyeOffset;
    else if (SettingOn(r_followView) && view.hasPlayerEntity)
    {
        Vec3 far = EyeOffset(700.0f, view.facing.x, view.facing.y, 1.4f);
        Vec3 near = EyeOffset(400.0f, view.facing.x, view.facing.y, 0.7f);
        offset = near + (far - near) * t;
    }
    else if (SettingOn(r_overheadView))
        offset = overheadEyeOffset;
    else if (SettingOn(r_perspectiveView))
        offset = nearEyeOffset + (farEyeOffset - nearEyeOffset) * t;

    WorldPos3 eye = target;
    // The target already includes the shake, so the eye moves by twice the shake and the view
    // tilts as well as shifts.
    eye.AddVector(offset + cameraShake);
    eye.Normalize();
    // useDefaultOffset also forces the orthographic projection, whatever r_perspectiveView says.
    SetCamera(eye, target, zoomFactor, useDefaultOffset);
    if (clear && HasContext())
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GraphicsSystem::SetZoom(float value, bool unclamped)
{
    // The limits are held to 0.1 to 1 and 1 to 3, so low can never exceed high, which std::clamp
    // requires. The corrected limits are written back; unclamped frees only the value, not the
    // limits.
    float low = std::clamp(Setting(zoomMin, 0.6f), 0.1f, 1.0f);
    float high = std::clamp(Setting(zoomMax, 1.4f), 1.0f, 3.0f);
    if (zoomMin.IsValid(false))
        zoomMin.SetString(FormatString("%f", low));
    if (zoomMax.IsValid(false))
        zoomMax.SetString(FormatString("%f", high));
    if (!unclamped)
        value = std::clamp(value, low, high);
    if (zoom.IsValid(false))
        zoom.SetString(FormatString("%f", value));
    m_zoom = value;
}

void GraphicsSystem::ZoomIn()
{
    // Steps from the setting when it is usable, so a value typed there counts. SetZoom stops the
    // step at the limit: 0.62 would become 0.54 and ends at 0.6 with the default range.
    SetZoom(Setting(zoom, m_zoom) - kZoomStep, false);
}

void GraphicsSystem::ZoomOut()
{
    SetZoom(Setting(zoom, m_zoom) + kZoomStep, false);
}

float GraphicsSystem::GetZoomFraction() const
{
    const float low = Setting(zoomMin, 0.6f), high = Setting(zoomMax, 1.4f);
    return high - low > 0.0f ? (m_zoom - low) / (high - low) : 1.0f;
}

void GraphicsSystem::AdvanceShaderClock(float seconds)
{
    // The frame time is updated even while paused; only the shader clock stands still.
    m_frameTime = seconds;
    if (isClientPaused && isClientPaused())
        return;
    m_shaderClock += seconds;
    // Subtracting keeps the remainder, so 59.9 plus 0.3 continues at 0.2 instead of restarting at
    // zero.
    if (m_shaderClock > kShaderClockWrap)
        m_shaderClock -= kShaderClockWrap;
}

bool GraphicsSystem::IsBehindCamera(const WorldPos3& position) const
{
    Vec3 view = WorldPos3::Difference(m_cameraEye, m_cameraTarget);
    Vec3 toPoint = WorldPos3::Difference(m_cameraEye, position);
    // Height is ignored, so only the heading on the ground decides. A point exactly sideways gives
    // zero and does not count as behind.
    view.z = toPoint.z = 0.0f;
    view.Normalize();
    toPoint.Normalize();
    return Vec3::Dot(view, toPoint) < 0.0f;
}

float GraphicsSystem::GetAspectFactor() const
{
    if (m_height <= 0)
        return 1.0f;
    const float r = float(m_width) / float(m_height);
    // The factor is relative to 4:3: 1920 by 1080 gives about 1.333, while 640 by 480 and narrower
    // windows give 1.
    return r > kWideAspect ? r / (4.0f / 3.0f) : 1.0f;
}
