/*
 * Turns skeletons, meshes and animations held in memory into the bytes of their binary files, and
 * writes such bytes to disk. Each Write method works out its block offsets from the record sizes
 * before it appends anything, so the blocks must then be written in exactly that order and size.
 * The posing half places the bones for a frame and skins vertices with them. ComputeBounds uses it
 * to fill an animation's bounds, and has to run before WriteAnimation, which copies those bounds
 * as they are.
 */
#include "content/ModelWriter.h"

#include "content/BoneTransform.h"
#include "content/ModelFileFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace
{
// Appends to a vector owned by the caller, which must outlive the writer. Values go out lowest
// byte first whatever the host's byte order.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<char>& out) : m_out(out) {}

    void Int(int32_t value)
    {
        uint32_t bits = uint32_t(value);
        // 0x01020304 is appended as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            m_out.push_back(char((bits >> (8 * i)) & 0xFF));
    }
    // Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    void Float(float value) { Int(int32_t(std::bit_cast<uint32_t>(value))); }
    void Vec(const Vec3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    int32_t Offset() const { return int32_t(m_out.size()); }

private:
    std::vector<char>& m_out;
};
} // namespace

std::vector<char> ModelWriter::WriteSkeleton(const std::vector<ModelWriterBone>& bones)
{
    std::vector<char> out;
    ByteWriter w(out);
    w.Int(0);
    w.Int(0);
    w.Int(int32_t(bones.size()));
    // Names sit behind the last bone record, and offsets count from the start of the file. With
    // the 12 header bytes and 8 bytes per bone written here, two bones put the first name at 28;
    // if it is "root", the second starts at 33, the extra byte being the terminator.
    int32_t nameOffset = int32_t(sizeof(SkeletonFileHeader) + bones.size() * sizeof(SkeletonBoneRecord));
    for (const ModelWriterBone& bone : bones)
    {
        w.Int(bone.parent);
        w.Int(nameOffset);
        nameOffset += int32_t(bone.name.size() + 1);
    }
    // Must follow the same bone order as the records, whose offsets are already written.
    for (const ModelWriterBone& bone : bones)
    {
        out.insert(out.end(), bone.name.begin(), bone.name.end());
        out.push_back('\0');
    }
    return out;
}

std::vector<char> ModelWriter::WriteMesh(const ModelWriterMesh& mesh)
{
    // The header comes first and needs the totals over all surfaces, so they are counted before
    // any output.
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    int32_t weightCount = 0;
    for (const ModelWriterSurface& surface : mesh.surfaces)
    {
        triangleCount += int32_t(surface.triangles.size());
        vertexCount += int32_t(surface.vertices.size());
        for (const ModelWriterVertex& vertex : surface.vertices)
            weightCount += int32_t(vertex.weights.size());
    }
    // Each block starts where the one before ends. With a 40-byte header, 24 bytes per surface and
    // 12 per triangle, one surface of two triangles gives surfaces at 40, triangles at 64 and
    // vertices at 88.
    const int32_t surfaceOffset = sizeof(MeshFileHeader);
    const int32_t triangleOffset = surfaceOffset + int32_t(mesh.surfaces.size() * sizeof(MeshSurfaceRecord));
    const int32_t vertexOffset = triangleOffset + triangleCount * int32_t(sizeof(MeshTriangleRecord));
    const int32_t weightOffset = vertexOffset + vertexCount * int32_t(sizeof(MeshVertexRecord));
    const int32_t tableOffset = weightOffset + weightCount * int32_t(sizeof(MeshWeightRecord));

    std::vector<char> out;
    ByteWriter w(out);
    w.Int(0);
    w.Int(mesh.version);
    w.Int(int32_t(mesh.surfaces.size()));
    w.Int(triangleCount);
    w.Int(vertexCount);
    w.Int(surfaceOffset);
    w.Int(triangleOffset);
    w.Int(vertexOffset);
    w.Int(weightOffset);
    w.Int(mesh.vertexValueTable ? tableOffset : 0);

    int32_t firstTriangle = 0;
    int32_t firstVertex = 0;
    for (const ModelWriterSurface& surface : mesh.surfaces)
    {
        w.Int(surface.id);
        w.Int(int32_t(surface.vertices.size()));
        w.Int(int32_t(surface.triangles.size()));
        // Byte offsets to this surface's own first records within the shared blocks. If the first
        // surface has 3 vertices, the second one's table entry lies 12 bytes after tableOffset.
        w.Int(vertexOffset + firstVertex * int32_t(sizeof(MeshVertexRecord)));
        w.Int(triangleOffset + firstTriangle * int32_t(sizeof(MeshTriangleRecord)));
        w.Int(mesh.vertexValueTable ? tableOffset + firstVertex * 4 : 0);
        firstTriangle += int32_t(surface.triangles.size());
        firstVertex += int32_t(surface.vertices.size());
    }
    // Indices are written as given, without adding the surface's first vertex.
    for (const ModelWriterSurface& surface : mesh.surfaces)
        for (const std::array<int, 3>& triangle : surface.triangles)
            for (int index : triangle)
                w.Int(index);
    // Counts weight records across all surfaces and is not reset per surface: vertices with 2, 1
    // and 3 weights store 0, 2 and 3. The weight loop below must visit vertices in this same
    // order.
    int32_t firstWeight = 0;
    for (const ModelWriterSurface& surface : mesh.surfaces)
        for (const ModelWriterVertex& vertex : surface.vertices)
        {
            w.Float(vertex.u);
            w.Float(vertex.v);
            w.Vec(vertex.normal);
            for (float t : vertex.tangent)
                w.Float(t);
            w.Int(int32_t(vertex.weights.size()));
            w.Int(firstWeight);
            firstWeight += int32_t(vertex.weights.size());
        }
    for (const ModelWriterSurface& surface : mesh.surfaces)
        for (const ModelWriterVertex& vertex : surface.vertices)
            for (const ModelWriterWeight& weight : vertex.weights)
            {
                w.Int(weight.bone);
                w.Vec(weight.position);
                w.Float(weight.weight);
            }
    if (mesh.vertexValueTable)
        for (const ModelWriterSurface& surface : mesh.surfaces)
            for (const ModelWriterVertex& vertex : surface.vertices)
                w.Int(vertex.value);
    return out;
}

std::vector<char> ModelWriter::WriteAnimation(const ModelWriterAnimation& animation)
{
    const int32_t frameCount = int32_t(animation.frames.size());
    const int32_t boneFrameOffset = sizeof(AnimationFileHeader);
    // Two frames of three bones make six 28-byte bone records after the 28-byte header, so motion
    // starts at 196 and bounds at 220.
    const int32_t motionOffset =
        boneFrameOffset + frameCount * animation.boneCount * int32_t(sizeof(BoneFrameRecord));
    const int32_t boundsOffset = motionOffset + frameCount * int32_t(sizeof(MotionRecord));
    // Older versions get a bounds offset of 0 and no bounds block, even when the animation holds
    // bounds.
    const bool writeBounds = animation.version >= kAnimationBoundsVersion;

    std::vector<char> out;
    ByteWriter w(out);
    w.Int(0);
    w.Int(animation.version);
    w.Int(frameCount);
    w.Int(animation.boneCount);
    w.Int(boneFrameOffset);
    w.Int(motionOffset);
    w.Int(writeBounds ? boundsOffset : 0);
    for (const std::vector<ModelWriterPose>& frame : animation.frames)
        for (int b = 0; b < animation.boneCount; ++b)
        {
            // A frame with too few poses is padded with default ones and surplus poses are
            // dropped, because the offsets assume exactly boneCount records per frame.
            const ModelWriterPose pose = size_t(b) < frame.size() ? frame[size_t(b)] : ModelWriterPose();
            w.Float(pose.rotation.x);
            w.Float(pose.rotation.y);
            w.Float(pose.rotation.z);
            w.Float(pose.rotation.w);
            w.Vec(pose.position);
        }
    for (int32_t f = 0; f < frameCount; ++f)
        w.Vec(size_t(f) < animation.motion.size() ? animation.motion[size_t(f)] : Vec3());
    if (writeBounds)
        for (int32_t f = 0; f < frameCount; ++f)
        {
            const ModelWriterBounds bounds =
                size_t(f) < animation.bounds.size() ? animation.bounds[size_t(f)] : ModelWriterBounds();
            w.Vec(bounds.min);
            w.Vec(bounds.max);
            w.Float(bounds.radius);
        }
    return out;
}

namespace
{
struct PosedBones
{
    std::vector<Vec3> positions;
    std::vector<Matrix3> matrices;
};

// Every bone's model-space position and matrix in one pose.
PosedBones PoseBones(const std::vector<ModelWriterBone>& bones, const std::vector<ModelWriterPose>& pose)
{
    // The poses are repacked as file records because BoneTransform works on those. No names are
    // involved, so the name offset stays 0.
    std::vector<SkeletonBoneRecord> records(bones.size());
    std::vector<BoneFrameRecord> frame(bones.size());
    for (size_t b = 0; b < bones.size(); ++b)
    {
        records[b] = {bones[b].parent, 0};
        const ModelWriterPose p = b < pose.size() ? pose[b] : ModelWriterPose();
        frame[b] = {{p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w},
                    {p.position.x, p.position.y, p.position.z}};
    }
    PosedBones posed;
    posed.positions.resize(bones.size());
    posed.matrices.resize(bones.size());
    for (size_t b = 0; b < bones.size(); ++b)
    {
        // Only receives an output of the call; skinning needs just the position and matrix.
        Quaternion rotation;
        BoneTransform(records.data(), frame.data(), int(b), posed.positions[b], rotation, posed.matrices[b]);
    }
    return posed;
}

// Sums each bone's placement of the vertex, scaled by its weight: x results of 4 and 8 weighted
// 0.75 and 0.25 give 5. Weights are not normalised, and a weight with an invalid bone index is
// left out without scaling up the rest.
Vec3 Skin(const PosedBones& posed, const ModelWriterVertex& vertex)
{
    Vec3 sum;
    for (const ModelWriterWeight& weight : vertex.weights)
    {
        if (weight.bone < 0 || size_t(weight.bone) >= posed.positions.size())
            continue;
        const size_t b = size_t(weight.bone);
        sum += (posed.positions[b] + Vec3::Transform(weight.position, posed.matrices[b])) * weight.weight;
    }
    return sum;
}
} // namespace

// Poses the whole skeleton on every call; for many vertices in one pose, ComputeBounds poses once
// and reuses the result.
Vec3 ModelWriter::SkinVertex(const std::vector<ModelWriterBone>& bones,
                             const std::vector<ModelWriterPose>& pose, const ModelWriterVertex& vertex)
{
    return Skin(PoseBones(bones, pose), vertex);
}

void ModelWriter::ComputeBounds(const std::vector<ModelWriterBone>& bones, const ModelWriterMesh& mesh,
                                ModelWriterAnimation& animation)
{
    animation.bounds.assign(animation.frames.size(), ModelWriterBounds());
    std::vector<Vec3> points;
    for (size_t f = 0; f < animation.frames.size(); ++f)
    {
        const PosedBones posed = PoseBones(bones, animation.frames[f]);
        points.clear();
        for (const ModelWriterSurface& surface : mesh.surfaces)
            for (const ModelWriterVertex& vertex : surface.vertices)
                points.push_back(Skin(posed, vertex));
        // A mesh without vertices leaves the frame its default bounds.
        if (points.empty())
            continue;
        ModelWriterBounds& bounds = animation.bounds[f];
        // Starting from a real point keeps the origin out of the box: x values 5 and 9 give 5 to
        // 9, not 0 to 9.
        bounds.min = bounds.max = points[0];
        for (const Vec3& p : points)
        {
            bounds.min = Vec3(std::fmin(bounds.min.x, p.x), std::fmin(bounds.min.y, p.y),
                              std::fmin(bounds.min.z, p.z));
            bounds.max = Vec3(std::fmax(bounds.max.x, p.x), std::fmax(bounds.max.y, p.y),
                              std::fmax(bounds.max.z, p.z));
        }
        // The radius is measured from the middle of the box, not from the model's origin: points
        // at x 2 and 8 give middle 5 and radius 3.
        const Vec3 middle = (bounds.min + bounds.max) * 0.5f;
        for (const Vec3& p : points)
            bounds.radius = std::fmax(bounds.radius, (p - middle).Length());
    }
}

bool ModelWriter::SaveFile(const std::string& path, const std::vector<char>& bytes)
{
    // Taking an error code keeps create_directories from throwing on a file system error. The code
    // is not examined; a folder that could not be made shows up as a failed open.
    std::error_code error;
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write. Buffered
    // data may only reach the disk here, so its result counts too.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// Goes through the binary path, so line ends stay as they are in the string and no terminator is
// added.
bool ModelWriter::SaveText(const std::string& path, const std::string& text)
{
    return SaveFile(path, std::vector<char>(text.begin(), text.end()));
}
