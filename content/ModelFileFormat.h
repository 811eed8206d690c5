// Record layouts of the binary model files: skeletons ("mds"), meshes ("mdm") and animations ("mda").
// Every field is a little-endian int32 or IEEE float, without padding; offsets count bytes from the
// start of the file. The loaders use these records in place inside the file buffer, so a file is
// checked against its size before any record is read (ModelFileCheck).
#pragma once

#include <cstdint>
#include <string>

struct SkeletonFileHeader
{
    int32_t unused0;
    int32_t unused1;
    int32_t boneCount;
};

struct SkeletonBoneRecord
{
    int32_t parent;     // -1 for a root; otherwise below the bone's own index
    int32_t nameOffset; // a zero-terminated 8-bit name inside the file
};

struct MeshFileHeader
{
    int32_t unused;
    int32_t version;
    int32_t surfaceCount;
    int32_t triangleCount;
    int32_t vertexCount;
    int32_t surfaceOffset;
    int32_t triangleOffset;
    int32_t vertexOffset;
    int32_t weightOffset;
    int32_t vertexValueOffset; // 0: the file has no per-vertex table and the weights run to its end
};

struct MeshSurfaceRecord
{
    int32_t id; // matched with the skin's surface ids
    int32_t vertexCount;
    int32_t triangleCount;
    int32_t firstVertexOffset;
    int32_t firstTriangleOffset;
    int32_t vertexValueOffset;
};

struct MeshTriangleRecord
{
    int32_t indices[3]; // from the first vertex of the triangle's surface
};

struct MeshVertexRecord
{
    float u;
    float v;
    float normal[3]; // relative to the vertex's first bone
    float tangent[3];
    float tangentW; // copied as stored
    int32_t weightCount;
    int32_t firstWeight; // index into the whole weight table
};

struct MeshWeightRecord
{
    int32_t bone;
    float position[3]; // relative to the bone
    float weight;
};

struct AnimationFileHeader
{
    int32_t unused;
    int32_t version;
    int32_t frameCount;
    int32_t boneCount;
    int32_t boneFrameOffset;
    int32_t motionOffset;
    int32_t boundsOffset; // read only from kAnimationBoundsVersion on
};

struct BoneFrameRecord
{
    float rotation[4]; // quaternion x, y, z, w
    float position[3]; // relative to the parent bone
};

struct MotionRecord
{
    float values[3]; // values[0]: the distance moved forward during the frame
};

struct BoundsRecord
{
    float min[3];
    float max[3];
    float radius;
};

static_assert(sizeof(SkeletonFileHeader) == 12 && sizeof(SkeletonBoneRecord) == 8);
static_assert(sizeof(MeshFileHeader) == 40 && sizeof(MeshSurfaceRecord) == 24 &&
              sizeof(MeshTriangleRecord) == 12);
static_assert(sizeof(MeshVertexRecord) == 44 && sizeof(MeshWeightRecord) == 20);
static_assert(sizeof(AnimationFileHeader) == 28 && sizeof(BoneFrameRecord) == 28);
static_assert(sizeof(MotionRecord) == 12 && sizeof(BoundsRecord) == 28);

constexpr int kMeshMinVersion = 4;         // older meshes are a different layout
constexpr int kAnimationBoundsVersion = 2; // animations carry per-frame bounds from this version on
// Parent chains are walked recursively by the bone transform; no rig comes near this depth, and the
// bound keeps a hostile file from exhausting the stack.
constexpr int kMaxBoneDepth = 256;

// Checks one file buffer before it is used in place. Every failure logs
// "Bad <kind> file <name>: <reason>" as an error once; later checks then fail quietly.
class ModelFileCheck
{
public:
    ModelFileCheck(const char* kind, const std::string& name, char* data, int size);

    // True when count records of recordSize bytes from offset lie inside the file, offset is not
    // negative and, for a non-empty range, a multiple of 4 (records hold 4-byte fields).
    bool Range(int64_t offset, int64_t count, int64_t recordSize, const char* what);
    // True when value lies in [low, high).
    bool Index(int64_t value, int64_t low, int64_t high, const char* what, int64_t record);
    // True when a zero-terminated text starts at offset inside the file.
    bool Text(int64_t offset, const char* what, int64_t record);
    bool Fail(const std::string& reason);
    bool Failed() const { return m_failed; }

    // The record at offset; call only after Range accepted it.
    template <class T> T* At(int64_t offset) const { return reinterpret_cast<T*>(m_data + offset); }

private:
    const char* m_kind;
    const std::string& m_name;
    char* m_data;
    int64_t m_size;
    bool m_failed = false;
};

// In-place conversion of little-endian stored fields on a big-endian machine; nothing elsewhere.
void ConvertStoredInts(void* fields, int64_t count);
void ConvertStoredFloats(void* fields, int64_t count);
