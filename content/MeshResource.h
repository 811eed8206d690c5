// A mesh file ("mdm"): surfaces of triangles whose vertices are weighted to bones, used in place in
// the file buffer.
#pragma once

#include "content/ModelFileFormat.h"
#include "content/ResourceManager.h"

#include <string>
#include <vector>

struct MeshSurface
{
    int id = 0;
    int triangleCount = 0;
    int vertexCount = 0;
    const MeshTriangleRecord* firstTriangle = nullptr;
    const MeshVertexRecord* firstVertex = nullptr;
    const int32_t* vertexValues = nullptr; // none when the file has no per-vertex table
};

class MeshResource : public Resource
{
public:
    // The "mdm" create function. A version below 4 ends the program ("%s using old format!"); any
    // other file that does not check out is logged and gives none (the file counts as missing).
    static Resource* Create(const std::string& name, char* data, int size, int userValue);

    int GetVersion() const { return m_header ? m_header->version : 0; }
    int GetSurfaceCount() const { return int(m_surfaces.size()); }
    const MeshSurface* GetSurface(int index) const;
    const std::vector<MeshSurface>& GetSurfaces() const { return m_surfaces; }
    int GetTriangleCount() const { return m_header ? m_header->triangleCount : 0; }
    int GetVertexCount() const { return m_header ? m_header->vertexCount : 0; }
    int GetWeightCount() const { return m_weightCount; }
    const MeshTriangleRecord* GetTriangles() const { return m_triangles; }
    const MeshVertexRecord* GetVertices() const { return m_vertices; }
    const MeshWeightRecord* GetWeights() const { return m_weights; }
    const int32_t* GetVertexValues() const { return m_vertexValues; }
    // The highest bone index a weight names, -1 without weights: a skeleton must have more bones
    // than this before the mesh is skinned with it.
    int GetMaxBoneIndex() const { return m_maxBoneIndex; }

    void PrintInfo() override;

private:
    bool Load(const std::string& name, char* data, int size);

    const MeshFileHeader* m_header = nullptr;
    const MeshTriangleRecord* m_triangles = nullptr;
    const MeshVertexRecord* m_vertices = nullptr;
    const MeshWeightRecord* m_weights = nullptr;
    const int32_t* m_vertexValues = nullptr;
    int m_weightCount = 0;
    int m_maxBoneIndex = -1;
    std::vector<MeshSurface> m_surfaces;
};
