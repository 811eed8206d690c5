// Writes the binary skeleton ("mds"), mesh ("mdm") and animation ("mda") files from plain
// descriptions, little-endian on any machine, beside the readers of the same formats. The starter
// models and the model tests are made with it.
#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"

#include <array>
#include <string>
#include <vector>

struct ModelWriterBone
{
    std::string name;
    int parent = -1; // -1 for a root, else an earlier bone
};

struct ModelWriterWeight
{
    int bone = 0;
    Vec3 position; // relative to the bone
    float weight = 1.0f;
};

struct ModelWriterVertex
{
    float u = 0.0f;
    float v = 0.0f;
    Vec3 normal;
    float tangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::vector<ModelWriterWeight> weights;
    int value = 0; // the vertex's entry of the per-vertex table
};

struct ModelWriterSurface
{
    int id = 0;
    std::vector<ModelWriterVertex> vertices;
    std::vector<std::array<int, 3>> triangles; // indices into this surface's vertices
};

struct ModelWriterMesh
{
    int version = 4;
    bool vertexValueTable = true; // false writes offset 0: no table, the weights run to the end
    std::vector<ModelWriterSurface> surfaces;
};

struct ModelWriterPose
{
    Quaternion rotation;
    Vec3 position; // relative to the parent bone
};

struct ModelWriterBounds
{
    Vec3 min;
    Vec3 max;
    float radius = 0.0f;
};

struct ModelWriterAnimation
{
    int version = 2;   // bounds are written from version 2 on
    int boneCount = 0; // each frame holds this many poses
    std::vector<std::vector<ModelWriterPose>> frames;
    std::vector<Vec3> motion;              // one per frame; missing ones are written as 0
    std::vector<ModelWriterBounds> bounds; // one per frame; missing ones are written as 0
};

class ModelWriter
{
public:
    static std::vector<char> WriteSkeleton(const std::vector<ModelWriterBone>& bones);
    static std::vector<char> WriteMesh(const ModelWriterMesh& mesh);
    static std::vector<char> WriteAnimation(const ModelWriterAnimation& animation);

    // The skinned position of a vertex in one pose of the skeleton: the sum over its weights of
    // (bone position + weight position turned by the bone's rotation) x weight.
    static Vec3 SkinVertex(const std::vector<ModelWriterBone>& bones,
                           const std::vector<ModelWriterPose>& pose, const ModelWriterVertex& vertex);
    // Sets every frame's bounds to the box around the mesh's skinned vertices and the radius of the
    // sphere around the box's middle that holds them.
    static void ComputeBounds(const std::vector<ModelWriterBone>& bones, const ModelWriterMesh& mesh,
                              ModelWriterAnimation& animation);

    // Writes the bytes to a real file (folders are created); false on any failure.
    static bool SaveFile(const std::string& path, const std::vector<char>& bytes);
    static bool SaveText(const std::string& path, const std::string& text);
};
