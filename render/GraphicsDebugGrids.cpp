// The debug grids: squares round the camera coloured by what the client says of each point (walking
// or sight blocked there, or hidden from the player).
#include "render/GraphicsSystem.h"

#include "core/ColorTable.h"
#include "core/math/Grid.h"
#include "render/RenderStateCache.h"
#include "render/TextureResource.h"

#include <cmath>

namespace
{
constexpr int kCollisionGridReach = 15; // 31 x 31 points round the camera
constexpr int kSightGridReach = 24;     // the client's sight grid is 49 x 49
constexpr float kSquareHalfSize = 2.0f;
constexpr float kSquareHeight = 2.0f;

float Snap(float p, float origin, float spacing)
{
    return origin + spacing * std::floor((p - origin) / spacing);
}

void DrawGrid(GraphicsSystem& graphics, RenderStateCache& cache, float zoomFactor, int reach, bool snap,
              GraphicsSystem::DebugGrid kind)
{
    // The reset leaves the 2-D projection: the camera is placed again after it.
    graphics.ResetRenderState();
    graphics.RenderScene(zoomFactor, false, false);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(graphics.ModelViewMatrix().m);
    cache.SetBlend(false, GL_ONE, GL_ZERO);
    // The last surface may have left a combiner on the first unit: the squares take their own colour.
    if (graphics.Extensions().glActiveTextureARB)
        graphics.Extensions().glActiveTextureARB(GL_TEXTURE0_ARB);
    cache.SetTextureEnvModulate(true, false);
    glDisable(GL_TEXTURE_2D);
    TextureResource* white = graphics.GetTextureInfo(graphics.GetDefaultTextureSlot(kDefaultSlotWhite));
    graphics.BindTexture(white ? white->glName : 0);
    const Color open = g_colorTable ? g_colorTable->Get(0) : Color(1.0f, 1.0f, 1.0f);
    const Color blocked = g_colorTable ? g_colorTable->Get(1) : Color(1.0f, 0.0f, 0.0f);
    const WorldPos3& camera = graphics.CameraTarget();
    const bool snapped = snap && g_worldGrid.cellWidth != 0.0f && g_worldGrid.cellHeight != 0.0f;
    glBegin(GL_TRIANGLES);
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j)
        {
            WorldPos2 point(camera.cell, camera.x + float(j) * g_worldGrid.cellWidth,
                            camera.y + float(i) * g_worldGrid.cellHeight);
            if (snapped)
            {
                point.x = Snap(point.x, g_worldGrid.offsetX, g_worldGrid.cellWidth);
                point.y = Snap(point.y, g_worldGrid.offsetX, g_worldGrid.cellHeight);
            }
            point.Normalize();
            const bool isBlocked = graphics.debugGridBlocked && graphics.debugGridBlocked(point, kind);
            const Color& c = isBlocked ? blocked : open;
            glColor3f(c.r, c.g, c.b);
            WorldPos3 at;
            at.cell = point.cell;
            at.x = point.x;
            at.y = point.y;
            at.z = kSquareHeight;
            const Vec3 p = graphics.ToRenderSpace(at);
            const float h = kSquareHalfSize;
            glVertex3f(p.x - h, p.y - h, p.z);
            glVertex3f(p.x + h, p.y - h, p.z);
            glVertex3f(p.x + h, p.y + h, p.z);
            glVertex3f(p.x - h, p.y - h, p.z);
            glVertex3f(p.x + h, p.y + h, p.z);
            glVertex3f(p.x - h, p.y + h, p.z);
        }
    glEnd();
    glEnable(GL_TEXTURE_2D);
    cache.SetCapability(GL_DEPTH_TEST, cache.depthTestEnabled, true);
}
} // namespace

void GraphicsSystem::DrawCollisionGrid(bool blocking, float zoomFactor)
{
    if (!HasContext() || !GetViewTarget().inGame)
        return;
    DrawGrid(*this, *m_stateCache, zoomFactor, kCollisionGridReach, false,
             blocking ? DebugGrid::Collision : DebugGrid::SightCollision);
}

void GraphicsSystem::DrawSightGrid(float zoomFactor)
{
    if (!HasContext() || !GetViewTarget().inGame)
        return;
    DrawGrid(*this, *m_stateCache, zoomFactor, kSightGridReach, true, DebugGrid::Sight);
}
