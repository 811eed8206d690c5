// The renderer's per-model storage of one skinned mesh: the last skinned arrays and the graphics
// buffers made from them. The model keeps the records; what the members mean is the renderer's.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

#include <cstdint>
#include <vector>

struct ModelRenderCache
{
    ModelRenderCache() = default;
    // Hands both buffer names to the graphics system, which deletes them on its own thread.
    ~ModelRenderCache();
    ModelRenderCache(const ModelRenderCache&) = delete;
    ModelRenderCache& operator=(const ModelRenderCache&) = delete;

    std::vector<int32_t> indices;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> texCoords;
    int frameStamp = -1;
    int bufferStamp = -1;
    unsigned int vertexBuffer = 0; // 0 for none
    unsigned int indexBuffer = 0;
    int vertexCount = 0;
    int indexCount = 0;
    float time = 0.0f;
    void* user = nullptr;
};
