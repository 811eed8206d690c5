#include "render/DrawBatch.h"

#include "render/Shader.h"

#include <algorithm>
#include <cmath>

uint32_t PackColour(float r, float g, float b, float a)
{
    auto byte = [](float v) {
        float scaled = std::floor(v * 255.0f + 0.5f);
        return uint32_t(std::clamp(scaled, 0.0f, 255.0f));
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

uint32_t DrawBatch::Grow(size_t n, size_t k, bool withNormals)
{
    const size_t base = positions.size();
    positions.resize(base + n);
    texCoords.resize(base + n);
    codeColors.resize(base + n, kPackedWhite);
    indices.resize(indices.size() + k);
    if (withNormals)
    {
        normals.resize(base + n);
        tangents.resize(base + n);
    }
    return uint32_t(base);
}

void DrawBatch::Clear(const Shader* shader)
{
    origin = Vec3();
    radius = 0.0f;
    centerOffset = Vec3();
    hasTransform = false;
    modelShadowAlpha = 0.5f;
    scale = 1.0f;
    lightBoxMin = WorldPos3();
    lightBoxMax = WorldPos3();
    indices.clear();
    positions.clear();
    normals.clear();
    tangents.clear();
    texCoords.clear();
    stageTexCoords.clear();
    colors.clear();
    savedColors.clear();
    codeColors.clear();
    lightList.clear();
    size_t stages = shader ? std::min(shader->stages.size(), kMaxShaderStages) : 0;
    for (size_t i = 0; i < stages; ++i)
        stageAlpha[i].clear();
    shaderTime = 0.0f;
    entity = nullptr;
    vertexBuffer = vertexCount = indexBuffer = indexCount = 0;
}

void DrawBatch::StandardQuad(uint32_t base, size_t indexBase)
{
    texCoords[base + 0] = Vec2(0.0f, 1.0f);
    texCoords[base + 1] = Vec2(1.0f, 1.0f);
    texCoords[base + 2] = Vec2(1.0f, 0.0f);
    texCoords[base + 3] = Vec2(0.0f, 0.0f);
    const uint32_t pattern[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
        indices[indexBase + size_t(i)] = base + pattern[i];
}
