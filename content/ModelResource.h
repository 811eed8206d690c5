// A model definition file ("mdl"): everything that makes up one drawable object (a skinned 3-D
// model or a 2-D sprite): its skeleton, mesh, tags and skin files, its animations, its collision
// footprint, light, in-way fading, placement, scaling and shadow settings, and its attach points.
#pragma once

#include "content/ModelAnimation.h"
#include "content/ModelRenderCache.h"
#include "content/ResourceManager.h"
#include "core/math/Matrix3.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <memory>
#include <string>
#include <vector>

class MeshResource;
class SkeletonResource;
class Skin;
class TagsResource;
class Tokenizer;
struct WorldPos3;

// The game constants model definitions read. Until the shell copies them from the game data they
// are 0: offsets are not shifted, a model without a collision grid blocks nothing and animations
// are not blended with the one before.
struct ModelGameValues
{
    float tileWidth = 0.0f;                 // TileWidth
    float tileHeight = 0.0f;                // TileHeight
    int gridCellsPerTile = 0;               // GridCellsPerTile
    float differentAnimsBlendFrames = 0.0f; // DifferentAnimsBlendFrames
};
extern ModelGameValues g_modelGameValues;

class ModelResource : public Resource
{
public:
    static constexpr int kType2d = 0;
    static constexpr int kType3d = 1;
    static constexpr int kMapShaderKind = 1;      // the request value of map shaders
    static constexpr int kRenderCacheCount = 129; // one per mesh index the renderer skins, 0 to 128

    ModelResource() { m_keepsData = false; }
    ~ModelResource() override;

    // The "mdl" create function: an empty model, then Parse.
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    void Parse(const char* data, int size, const std::string& name);

    // An entry named name (ignoring case) chosen at random from stream 0; -1 when there is none.
    int PickAnimation(const std::string& name) const;
    ModelAnimation* GetAnimationByIndex(int index) const;
    int GetAnimationCount() const { return m_animationCount; }

    SkeletonResource* GetSkeleton() const;
    MeshResource* GetMesh() const;
    TagsResource* GetTags() const;
    Skin* GetSkin() const;

    // True when that cell of the footprint blocks, the footprint turned for the direction (2, 4 and 6
    // turn it; the others leave it). Cells outside the grid do not block.
    bool IsCollisionCell(int direction, int column, int row) const;
    // A "collision" block was read: the model collides with objects.
    bool HasCollisionGrid() const { return m_collisionWidth > 0 && m_collisionHeight > 0; }
    bool IsCollisionCellBlocked(int direction, int column, int row) const
    {
        return IsCollisionCell(direction, column, row);
    }
    Vec2 GetOffsetForAngle(float angle) const;
    Vec2 GetInWayMinOffset(int direction) const;
    Vec2 GetInWayMaxOffset(int direction) const;

    // Attach points: the bones, then the tags in file order.
    int GetAttachPointCount() const;
    // The bone count once the tags are bound to the skeleton; -1 without skeleton or tags.
    int GetBoneCount() const;
    int FindAttachPoint(const std::string& name) const;
    std::string GetAttachPointName(int index) const;
    std::string GetBoneName(int bone) const;
    // Position and rotation relative to the attach point's bone; the bone index (-1 for none).
    int GetAttachPointTransform(int index, float scale, Vec3& position, Quaternion& rotation) const;
    void SetAttachPointTransform(int index, const Quaternion& rotation, float scale, int bone,
                                 const Vec3& position);
    void SetTagName(int index, const std::string& name);
    void SetTagBone(int index, const std::string& boneName);
    void RemoveTag(int index);
    bool AddTag();
    bool SaveTags() const;
    // The attach point's world position and rotation in a frame of an animation, blended with the
    // frame before and, near its start, with the previous animation. Leaves both untouched when the
    // pose cannot be had (no skeleton, no such animation, frame or bone).
    void GetAnimatedTagTransform(WorldPos3& worldPosition, Matrix3& worldRotation, int attachIndex,
                                 int animationIndex, float frame, float scale, int previousAnimationIndex,
                                 float previousFrame) const;
    // The same pose in model space, unscaled: the attach point's position and rotation matrix; false
    // (outputs untouched) when it cannot be had.
    bool GetAnimatedAttachPose(int attachIndex, int animationIndex, float frame, int previousAnimationIndex,
                               float previousFrame, Vec3& position, Matrix3& rotation) const;
    // Matrix3::Multiply as the attach-point transform composes rotations: b times a, so that a row
    // vector is turned by b, then by a.
    static Matrix3 MultiplyRotations(const Matrix3& a, const Matrix3& b);

    // Render caches: the record of a mesh index, made on first use; none outside 0 to 128.
    ModelRenderCache* EnsureRenderCache(int index);
    // The record, none when it was never made or the index is outside.
    ModelRenderCache* GetRenderCache(int index) const;
    int GetCacheFrameStamp(int index) const;
    int GetCacheBufferStamp(int index) const;
    unsigned int GetCacheVertexBuffer(int index) const;
    unsigned int GetCacheIndexBuffer(int index) const;
    int GetCacheVertexCount(int index) const;
    int GetCacheIndexCount(int index) const;
    float GetCacheTime(int index) const;
    void* GetCacheUser(int index) const;
    std::vector<int32_t>* GetCacheIndices(int index) const;
    std::vector<Vec3>* GetCachePositions(int index) const;
    std::vector<Vec3>* GetCacheNormals(int index) const;
    std::vector<Vec4>* GetCacheTangents(int index) const;
    std::vector<Vec2>* GetCacheTexCoords(int index) const;
    // Setters make the record when needed; nothing happens outside 0 to 128.
    void SetCacheFrameStamp(int index, int value);
    void SetCacheBufferStamp(int index, int value);
    void SetCacheVertexBuffer(int index, unsigned int value);
    void SetCacheIndexBuffer(int index, unsigned int value);
    void SetCacheVertexCount(int index, int value);
    void SetCacheIndexCount(int index, int value);
    void SetCacheTime(int index, float value);
    void SetCacheUser(int index, void* value);

    // The skeleton, mesh and tags, then each animation ("Anim %s") with its animation file.
    void PrintInfo() override;

    int m_modelType = kType3d;
    int m_animationCount = 0;
    ResourceHandle m_skeleton;
    ResourceHandle m_mesh;
    ResourceHandle m_tags;
    ResourceHandle m_skin;
    ResourceHandle m_burnedModel;
    std::string m_fireObjectName;
    ResourceHandle m_mapShader;
    bool m_useDefaultMapShader = true;
    std::string m_tagsFileName; // the path the tags were requested under; the tag editor saves to it
    Vec3 m_lightColor;
    float m_lightIntensity = 0.0f;
    std::vector<bool> m_collisionGrid; // row after row
    int m_collisionWidth = 0;
    int m_collisionHeight = 0;
    int m_collisionGridOffset[2] = {0, 0};
    Vec2 m_offset;
    float m_zOffset = 0.0f;
    bool m_hasOffset = false;
    int m_inWayAlphaType = 1; // "Normal"
    float m_inWayMinFade = 0.4f;
    Vec2 m_inWayMinOffset;
    Vec2 m_inWayMaxOffset;
    Vec2 m_inWayScale{1.0f, 1.0f};
    std::string m_objectType;
    bool m_randomRotation = false;
    bool m_hasRandomScale = false;
    float m_randomScaleMin = 1.0f;
    float m_randomScaleMax = 1.0f;
    float m_scale = 1.0f;
    bool m_detailModel = false;
    bool m_blocksSight = false;
    bool m_cull = true;
    std::vector<std::unique_ptr<ModelRenderCache>> m_renderCaches;
    bool m_shareModelCache = false;
    float m_minModelDetail = 0.0f;
    float m_maxModelDetail = 1.0f;
    bool m_allowShadows = true;
    bool m_allowAdvancedShadows = true;
    float m_shadowAlpha = 0.5f;
    std::vector<std::unique_ptr<ModelAnimation>> m_animations;

private:
    void ReadAnimations(Tokenizer& t, const std::string& folder, const std::string& name);
    void ReadCollision(Tokenizer& t, const std::string& name);
    // The tag index of an attach index at or above the bone count, else -1.
    int TagIndex(int attachIndex) const;
};
