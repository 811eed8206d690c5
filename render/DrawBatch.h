// The one draw batch: vertex arrays filled for one shader and then flushed stage by stage.
#pragma once

#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "render/ShaderDefinition.h"

#include <cstdint>
#include <vector>

class EntityClient;
class RenderSurface;
class Shader;

constexpr uint32_t kPackedWhite = 0xFFFFFFFFu;

// Red in the low byte, then green, blue and alpha in the high byte: the bytes lie in memory as GL
// reads a colour array. Each component times 255, rounded, 255 at most.
uint32_t PackColour(float r, float g, float b, float a);

struct DrawBatch
{
    std::vector<uint32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> texCoords;
    std::vector<Vec2> stageTexCoords;
    std::vector<uint32_t> colors;
    std::vector<Vec3> savedColors;
    std::vector<uint32_t> codeColors;
    std::vector<int32_t> lightList;
    std::vector<uint8_t> stageAlpha[kMaxShaderStages];
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 origin;
    float radius = 0.0f;
    Vec3 centerOffset;
    float transform[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool hasTransform = false;
    EntityClient* entity = nullptr;
    float shaderTime = 0.0f;
    float modelShadowAlpha = 0.5f;
    uint32_t vertexBuffer = 0;
    uint32_t vertexCount = 0;
    uint32_t indexBuffer = 0;
    uint32_t indexCount = 0;
    float scale = 1.0f;
    WorldPos3 lightBoxMin;
    WorldPos3 lightBoxMax;
    RenderSurface* currentSurface = nullptr;
    Shader* currentShader = nullptr;
    Shader* lastShader = nullptr;

    // Grows the arrays by n vertices and k indices (normals and tangents only with the flag) and
    // returns the vertex base. New code colours are white, so every stage and every merged surface
    // can read one per position.
    uint32_t Grow(size_t n, size_t k, bool withNormals);
    // Empties the arrays (capacity kept) and resets the per-batch values.
    void Clear(const Shader* shader);
    // Writes the standard quad's texture coordinates and indices for vertices base .. base + 3.
    void StandardQuad(uint32_t vertexBase, size_t indexBase);
};
