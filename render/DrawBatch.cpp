/*
 * Packs colours and grows or empties the draw batch's vertex arrays. Grow hands back the index of
 * the first new vertex and lengthens positions, texture coordinates and code colours together.
 */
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
    // For (1, 0.5, 0, 1) the bytes are 255, 128, 0 and 255, packed as 0xFF0080FF.
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

uint32_t DrawBatch::Grow(size_t n, size_t k, bool withNormals)
{
    const size_t base = positions.size();
    positions.Extend(n);
    texCoords.Extend(n);
    std::fill_n(codeColors.Extend(n), n, kPackedWhite);
    indices.Extend(k);
    if (withNormals)
    {
        // Resized to the full vertex count, not extended by n: after vertices without normals the
        // gap is filled, so index i still matches positions[i].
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
