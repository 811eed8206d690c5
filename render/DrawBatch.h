// The one draw batch: vertex arrays filled for one shader and then flushed stage by stage.
#pragma once

#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "render/ShaderDefinition.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class EntityClient;
class RenderSurface;
class Shader;

constexpr uint32_t kPackedWhite = 0xFFFFFFFFu;

// Red in the low byte, then green, blue and alpha in the high byte: the bytes lie in memory as GL
// reads a colour array. Each component times 255, rounded, 255 at most.
uint32_t PackColour(float r, float g, float b, float a);

// A growing array of plain values whose growth is inlined and leaves the new elements to the caller:
// the appenders write every element they add, so nothing is written twice. It never shrinks.
template <class T> class GrowArray
{
public:
    GrowArray() = default;
    GrowArray(const GrowArray& other) { *this = other; }
    GrowArray& operator=(const GrowArray& other)
    {
        if (this != &other)
        {
            m_size = 0;
            std::copy(other.begin(), other.end(), Extend(other.m_size));
        }
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_size; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    void clear() { m_size = 0; }
    // Grows by n elements for the caller to write; the first of them.
    T* Extend(size_t n)
    {
        if (m_size + n > m_capacity)
            Reserve(std::max({m_capacity * 2, m_size + n, kMinimumCapacity}));
        T* first = m_data.get() + m_size;
        m_size += n;
        return first;
    }
    void resize(size_t n, const T& value = T())
    {
        if (n > m_size)
        {
            const size_t added = n - m_size;
            std::fill_n(Extend(added), added, value);
        }
        else
            m_size = n;
    }
    void push_back(const T& value) { *Extend(1) = value; }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    static constexpr size_t kMinimumCapacity = 64;
    void Reserve(size_t capacity)
    {
        std::unique_ptr<T[]> fresh(new T[capacity]);
        std::copy(begin(), end(), fresh.get());
        m_data = std::move(fresh);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

struct DrawBatch
{
    GrowArray<uint32_t> indices;
    GrowArray<Vec3> positions;
    GrowArray<Vec3> normals;
    GrowArray<Vec4> tangents;
    GrowArray<Vec2> texCoords;
    GrowArray<Vec2> stageTexCoords;
    GrowArray<uint32_t> colors;
    GrowArray<Vec3> savedColors;
    GrowArray<uint32_t> codeColors;
    GrowArray<int32_t> lightList;
    GrowArray<uint8_t> stageAlpha[kMaxShaderStages];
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
    void StandardQuad(uint32_t base, size_t indexBase)
    {
        texCoords[base + 0] = Vec2(0.0f, 1.0f);
        texCoords[base + 1] = Vec2(1.0f, 1.0f);
        texCoords[base + 2] = Vec2(1.0f, 0.0f);
        texCoords[base + 3] = Vec2(0.0f, 0.0f);
        const uint32_t pattern[6] = {0, 2, 1, 0, 3, 2};
        for (size_t i = 0; i < 6; ++i)
            indices[indexBase + i] = base + pattern[i];
    }

    // One standard quad grown in place: its texture coordinates, indices and white code colours are
    // written; the caller writes the four positions (and colours, normals when it has them).
    struct QuadSlots
    {
        uint32_t base;
        Vec3* positions;
        uint32_t* codeColors;
    };
    QuadSlots GrowQuad(bool withNormals)
    {
        const uint32_t base = uint32_t(positions.size());
        const size_t indexBase = indices.size();
        QuadSlots slots{base, positions.Extend(4), codeColors.Extend(4)};
        texCoords.Extend(4);
        indices.Extend(6);
        StandardQuad(base, indexBase);
        for (int i = 0; i < 4; ++i)
            slots.codeColors[i] = kPackedWhite;
        if (withNormals)
        {
            normals.resize(base + 4);
            tangents.resize(base + 4);
        }
        return slots;
    }
};
