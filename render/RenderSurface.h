// What the world view draws in a frame, queued first: each surface names its shader, carries a
// packed sort key and appends its own geometry to the draw batch. Surfaces are pooled per kind in
// the graphics system and own nothing.
#pragma once

#include "content/ResourceManager.h"
#include "core/WorldPos.h"
#include "core/math/Matrix3.h"
#include "core/math/Vec3.h"
#include "render/ShaderDefinition.h"

#include <cstdint>
#include <vector>

class EntityClient;
class GraphicsSystem;
class ModelResource;
class Shader;
class Skin;

// A blended tile's data: its shader first, then per vertex two sets of per-stage alpha bytes (the
// second for the normal-mapping path).
struct TileBlendData
{
    static constexpr int kSets = 2;
    static constexpr int kVertices = 4;
    ResourceHandle shader;
    std::vector<uint8_t> vertexBytes[kSets][kVertices];
};

// One sample of a swipe: its two edge points and its alpha.
struct SwipeSample
{
    WorldPos3 first;
    WorldPos3 second;
    float alpha = 1.0f;
};

struct SwipeInstance
{
    std::vector<SwipeSample> samples;
};

namespace BatchKind
{
enum Value : int
{
    Effect = 0, // particles, beams and swipes
    Tile = 1,
    BlendedTile = 2,
    Model = 3,
};
}

class RenderSurface
{
public:
    virtual ~RenderSurface() = default;
    virtual void PrepareDraw(GraphicsSystem& graphics) { (void)graphics; }
    virtual bool IsHidden() const { return false; }
    virtual void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) = 0;
    virtual void FinishDraw(GraphicsSystem& graphics) { (void)graphics; }
    virtual int GetBatchKind() const { return BatchKind::Effect; }
    virtual uint32_t GetVertexBuffer() const { return 0; }
    virtual EntityClient* GetEntity() const { return nullptr; }
    // The model instance a surface belongs to (-1 for none): the key keeps only its low 12 bits, so
    // the merge asks for the whole number.
    virtual int GetInstance() const { return -1; }

    Shader* shader = nullptr;
    uint32_t sortKey = 0;
    int sortType = SortType::Opaque;
    bool unlit = false;
    float alpha = 1.0f;
    uint32_t pass = 0; // 0 normal, 1 depth only, 2 colour without depth writes, 3 shadow set-up
};

// Opaque (alpha exactly 1): sort type in bits 28-31, shader id in 12-25, instance in 0-11.
// Otherwise: Opaque becomes AdvancedTransparent; sort type 28-31, instance 16-27, pass 14-15,
// shader id 0-13. The surface keeps the sort type the key holds.
void MakeSurfaceSortKey(RenderSurface& surface, int instance, int shaderId, int sortType, float alpha, uint32_t pass);

class TileRenderSurface : public RenderSurface
{
public:
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;
    int GetBatchKind() const override { return BatchKind::Tile; }

    Vec3 corner1;
    Vec3 corner2;
    bool hasColour = false;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    float colourAlpha = 1.0f;
};

class BlendedTileRenderSurface : public RenderSurface
{
public:
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;
    int GetBatchKind() const override { return BatchKind::BlendedTile; }

    Vec3 a, b, c, d;
    const TileBlendData* blend = nullptr;
};

class ParticleRenderSurface : public RenderSurface
{
public:
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;

    WorldPos3 position;
    float rotation = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vec3 colour;
    float particleAlpha = 1.0f;
    float shaderTime = 0.0f;
    int orientation = 0; // 0 facing the camera, 1 flat, 2 given axes, 3 upright facing the camera
    Matrix3 axes;
};

class BeamRenderSurface : public RenderSurface
{
public:
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;

    WorldPos3 start;
    WorldPos3 end;
    int segments = 0;
    float width = 0.0f;
    float minJitter = 0.0f;
    float maxJitter = 0.0f;
    float startWidth = 0.0f;
    float endWidth = 0.0f;
    Vec3 colour;
    float beamAlpha = 1.0f;
    uint32_t seed = 0;
};

class SwipeRenderSurface : public RenderSurface
{
public:
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;

    const SwipeInstance* swipe = nullptr;
    Vec3 colour;
};

class ModelRenderSurface : public RenderSurface
{
public:
    void PrepareDraw(GraphicsSystem& graphics) override;
    bool IsHidden() const override { return alpha <= 0.0f; }
    // Poses and skins the mesh into the batch (the graphics system's DrawModelMesh).
    void Draw(GraphicsSystem& graphics, bool normals, Shader& batchShader) override;
    void FinishDraw(GraphicsSystem& graphics) override;
    int GetBatchKind() const override { return BatchKind::Model; }
    uint32_t GetVertexBuffer() const override { return vertexBuffer; }
    EntityClient* GetEntity() const override { return entity; }
    int GetInstance() const override { return instance; }

    ModelResource* model = nullptr;
    Skin* skin = nullptr;
    int animation = 0;
    float frame = 0.0f;
    WorldPos3 position;
    Matrix3 rotation;
    float facing = 0.0f;
    float scale = 1.0f;
    int mesh = 0;
    int instance = 0;
    bool projectedShadow = false;
    WorldPos3 lightPosition;
    EntityClient* entity = nullptr;
    uint32_t vertexBuffer = 0;
};
