// 2-D models: a sprite animation is a run of pictures, one per frame and direction. Drawn, the frame
// the entity is at stands on its position as a picture facing the camera, one texel a world unit at
// scale 1, blended over the scene (additively for an additive animation).
#include "render/GraphicsSystem.h"

#include "content/ModelAnimation.h"
#include "content/ModelResource.h"
#include "content/ShaderHandles.h"
#include "core/math/Angles.h"
#include "render/Shader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegreesPerDirection = 45.0f; // eight directions round the compass

// Keyed by the texture's resource: a name names one resource for the manager's life.
int SpriteShaderKey(const ResourceHandle& texture, bool additive)
{
    return texture.Index() * 2 + (additive ? 1 : 0);
}

bool IsLoaded(const ResourceHandle& handle)
{
    return handle.IsValid() && g_resourceManager && g_resourceManager->IsLoaded(handle.Index());
}
} // namespace

int GraphicsSystem::SpriteDirection(float facing, int directions) const
{
    if (directions <= 1)
        return 0;
    // "u" faces away from the viewer, and the names go clockwise round the screen from there.
    const Vec3 ahead = m_flatViewRotation.Row(0);
    const float view =
        ahead.x == 0.0f && ahead.y == 0.0f ? 0.0f : std::atan2(ahead.y, ahead.x) * kRadiansToDegrees;
    const float clockwise = -NormalizeAngle180(facing - view);
    const int d = int(std::lround(clockwise / kDegreesPerDirection));
    return ((d % directions) + directions) % directions;
}

const ResourceHandle& GraphicsSystem::GetSpriteShader(const ResourceHandle& texture, bool additive)
{
    static const ResourceHandle kNone;
    if (!texture.IsValid() || !g_shaderHandles)
        return kNone;
    const int key = SpriteShaderKey(texture, additive);
    auto found = m_spriteShaders.find(key);
    if (found != m_spriteShaders.end())
        return found->second;
    ResourceHandle& shader = m_spriteShaders[key];
    g_shaderHandles->SetShaderHandle(texture.GetName(), shader,
                                     additive ? ShaderKind::Additive : ShaderKind::Transparent);
    return shader;
}

int GraphicsSystem::AddSpriteSurface(const ModelInstanceRequest& request, ModelResource& model)
{
    // Shadows, outlines and other passes redraw a mesh; a picture has none to give them.
    if (request.projectedShadow || request.overrideShader.IsValid())
        return -1;
    const ModelAnimation* entry = model.GetAnimationByIndex(request.animation);
    if (!entry || entry->m_kind != ModelAnimation::kSprite || entry->m_frameCount < 1)
        return -1;
    const int frames = entry->m_frameCount;
    const int frame = request.frame >= float(frames - 1) ? frames - 1
                      : request.frame > 0.0f             ? int(request.frame)
                                                         : 0;
    const int direction = SpriteDirection(request.facing, entry->m_directions);
    const size_t index = size_t(frame) + size_t(direction) * size_t(frames);
    if (index >= entry->m_frameTextures.size())
        return -1;
    const ResourceHandle& texture = entry->m_frameTextures[index];
    if (texture.IsValid() && !m_spriteShaders.count(SpriteShaderKey(texture, entry->m_additive)))
    {
        // The first picture of a model asked for: every other one's shader is made with it, so later
        // frames, turns and animations find theirs ready.
        for (int a = 0; a < model.GetAnimationCount(); ++a)
            if (const ModelAnimation* other = model.GetAnimationByIndex(a))
                for (const ResourceHandle& frameTexture : other->m_frameTextures)
                    GetSpriteShader(frameTexture, other->m_additive);
    }
    // A picture still loading is left out until it is there: the frame never waits for the loader.
    const ResourceHandle& shaderHandle = GetSpriteShader(texture, entry->m_additive);
    Shader* shader = IsLoaded(shaderHandle) ? dynamic_cast<Shader*>(shaderHandle.Get()) : nullptr;
    if (!shader || shader->stages.empty() || !IsLoaded(shader->stages[0]->texture))
        return -1;
    float width = 0.0f, height = 0.0f;
    GetTextureSize(shaderHandle, width, height);
    if (width <= 0.0f || height <= 0.0f)
        return -1;
    width *= request.scale;
    height *= request.scale;

    // The picture's lower edge rests on the anchor, its face toward the camera.
    WorldPos3 centre = request.position;
    centre.z += model.m_zOffset;
    centre.AddVector(m_viewRotation.Row(2) * (height * 0.5f));
    ParticleRenderSurface* sprite = m_particlePool.Take();
    sprite->position = centre;
    sprite->rotation = 0.0f;
    sprite->width = width;
    sprite->height = height;
    sprite->colour = Vec3(1.0f, 1.0f, 1.0f);
    sprite->particleAlpha = std::min(request.alpha, 1.0f);
    sprite->shaderTime = 0.0f;
    sprite->orientation = 0;
    for (auto& row : sprite->axes.m)
        std::fill(std::begin(row), std::end(row), 0.0f);
    QueueWorldSurface(*sprite, *shader, request.unlit);
    m_modelInstances.push_back(-1);
    return int(m_modelInstances.size()) - 1;
}
