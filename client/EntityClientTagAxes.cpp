// The tags of an entity's model drawn where they are, for checking attachment points ("showTags").
#include "client/EntityClient.h"

#include "content/ModelResource.h"
#include "core/ColorTable.h"
#include "render/GraphicsSystem.h"
#include "render/RenderStateCache.h"

#include <algorithm>

void EntityClient::DrawTagAxes() const
{
    ModelResource* model = GetModelResource();
    if (!g_graphicsSystem || !model)
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    RenderStateCache& cache = graphics.StateCache();
    cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, true);
    cache.SetDepthMask(true);
    // Each tag's own axes, longest first: Red, Green, Blue.
    constexpr float kAxisLengths[3] = {10.0f, 5.0f, 2.5f};
    constexpr int kAxisColours[3] = {1, 2, 3}; // Red, Green, Blue in the colour table
    for (int tag = std::max(model->GetBoneCount(), 0); tag < model->GetAttachPointCount(); ++tag)
    {
        WorldPos3 at;
        Matrix3 orientation;
        GetTagTransform(tag, at, orientation);
        const Vec3 from = graphics.ToRenderSpace(at);
        for (int axis = 0; axis < 3; ++axis)
        {
            const Vec3 to = from + orientation.Row(axis) * kAxisLengths[axis];
            Color colour(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
            if (g_colorTable)
                colour = g_colorTable->Get(kAxisColours[axis]);
            const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
            graphics.DrawLine3D(colour, a, b, 1.0f);
        }
    }
}
