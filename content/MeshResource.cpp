/*
 * Turns the bytes of a mesh file into a mesh that is used straight from the loaded buffer. The
 * records are converted in place and the surfaces keep pointers to them, so that buffer must stay
 * put for as long as the mesh is used. Create is the way in and hands over to Load, which checks
 * every table's range, converts the values, checks the references between records and fills the
 * members last.
 */
#include "content/MeshResource.h"

#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Strings.h"

#include <memory>

#include <cstdint>

namespace
{
// The index of the record at offset inside a table of count records of recordSize from tableOffset;
// -1 when offset is not the start of one of them.
int64_t RecordIndex(int64_t offset, int64_t tableOffset, int64_t count, int64_t recordSize)
{
    // For example, with 4-byte records from offset 100, offset 108 gives index 2, while 110 leaves
    // a remainder of 2 and gives -1.
    if (offset < tableOffset || (offset - tableOffset) % recordSize != 0)
        return -1;
    int64_t index = (offset - tableOffset) / recordSize;
    return index <= count ? index : -1;
}
} // namespace

Resource* MeshResource::Create(const std::string& name, char* data, int size, int userValue)
{
    (void)userValue;
    // The unique_ptr deletes the mesh when Load fails; on success release passes ownership to the
    // caller.
    auto mesh = std::make_unique<MeshResource>();
    if (!mesh->Load(name, data, size))
        return nullptr;
    return mesh.release();
}

bool MeshResource::Load(const std::string& name, char* data, int size)
{
    ModelFileCheck check("mesh", name, data, size);
    // The header must fit in the data before any of its fields is converted or read.
    if (!check.Range(0, 1, sizeof(MeshFileHeader), "header"))
        return false;
    auto* header = check.At<MeshFileHeader>(0);
    ConvertStoredInts(header, 10);
    if (header->version < kMeshMinVersion)
    {
        std::string message = FormatString("%s using old format!", name.c_str());
        if (g_platformSystem)
            g_platformSystem->FatalError(message);
        return check.Fail(message);
    }

    if (!check.Range(header->surfaceOffset, header->surfaceCount, sizeof(MeshSurfaceRecord), "surface") ||
        !check.Range(header->triangleOffset, header->triangleCount, sizeof(MeshTriangleRecord), "triangle") ||
        !check.Range(header->vertexOffset, header->vertexCount, sizeof(MeshVertexRecord), "vertex"))
        return false;
    // Offset 0 means the file has no per-vertex table, since the header itself sits there.
    const bool hasTable = header->vertexValueOffset != 0;
    if (hasTable && !check.Range(header->vertexValueOffset, header->vertexCount, 4, "per-vertex value"))
        return false;
    // The weight table runs up to the per-vertex table, or to the end of a file without one.
    const int64_t weightEnd = hasTable ? header->vertexValueOffset : size;
    // Keeps the subtraction below from going negative.
    if (header->weightOffset < 0 || header->weightOffset > weightEnd)
        return check.Fail(FormatString("weight offset %d lies outside 0 to %lld", header->weightOffset,
                                       (long long)weightEnd));
    // The file stores no weight count, so it follows from the space available. The division rounds
    // down: room for ten and a half records gives 10.
    const int64_t weightCount = (weightEnd - header->weightOffset) / int64_t(sizeof(MeshWeightRecord));
    if (!check.Range(header->weightOffset, weightCount, sizeof(MeshWeightRecord), "weight"))
        return false;

    auto* surfaces = check.At<MeshSurfaceRecord>(header->surfaceOffset);
    auto* triangles = check.At<MeshTriangleRecord>(header->triangleOffset);
    auto* vertices = check.At<MeshVertexRecord>(header->vertexOffset);
    auto* weights = check.At<MeshWeightRecord>(header->weightOffset);
    int32_t* table = hasTable ? check.At<int32_t>(header->vertexValueOffset) : nullptr;
    // Conversion writes into the buffer, so it comes after the range checks and before any record
    // value is read.
    ConvertStoredInts(surfaces, int64_t(header->surfaceCount) * 6);
    ConvertStoredInts(triangles, int64_t(header->triangleCount) * 3);
    for (int i = 0; i < header->vertexCount; ++i)
    {
        // Relies on u, v and the normal being five adjacent floats in the record.
        ConvertStoredFloats(&vertices[i].u, 5); // u, v and the normal; the tangent stays as stored
        ConvertStoredInts(&vertices[i].weightCount, 2);
    }
    for (int64_t i = 0; i < weightCount; ++i)
    {
        ConvertStoredInts(&weights[i].bone, 1);
        ConvertStoredFloats(weights[i].position, 4);
    }
    if (table)
        ConvertStoredInts(table, header->vertexCount);

    // Stays -1 for a mesh without weights; bones 3, 7 and 5 give 7.
    int maxBone = -1;
    for (int64_t i = 0; i < weightCount; ++i)
    {
        if (!check.Index(weights[i].bone, 0, INT32_MAX, "weight bone", i))
            return false;
        if (weights[i].bone > maxBone)
            maxBone = weights[i].bone;
    }
    for (int i = 0; i < header->vertexCount; ++i)
    {
        const MeshVertexRecord& vertex = vertices[i];
        // The upper limit is exclusive. With 10 weights, a vertex using 4 may start at 0 to 6,
        // because the limit is 10 - 4 + 1 = 7. The count is checked first so that this limit is at
        // least 1.
        if (!check.Index(vertex.weightCount, 0, weightCount + 1, "vertex weight count", i) ||
            !check.Index(vertex.firstWeight, 0, weightCount - vertex.weightCount + 1, "vertex first weight",
                         i))
            return false;
    }

    std::vector<MeshSurface> list;
    list.reserve(size_t(header->surfaceCount));
    for (int s = 0; s < header->surfaceCount; ++s)
    {
        const MeshSurfaceRecord& record = surfaces[s];
        if (!check.Index(record.vertexCount, 0, int64_t(header->vertexCount) + 1, "surface vertex count",
                         s) ||
            !check.Index(record.triangleCount, 0, int64_t(header->triangleCount) + 1,
                         "surface triangle count", s))
            return false;
        MeshSurface surface;
        surface.id = record.id;
        surface.vertexCount = record.vertexCount;
        surface.triangleCount = record.triangleCount;
        // An empty surface skips the offset check, so its stored offset may hold anything.
        if (record.vertexCount > 0)
        {
            int64_t first = RecordIndex(record.firstVertexOffset, header->vertexOffset, header->vertexCount,
                                        sizeof(MeshVertexRecord));
            // The whole run must fit: of 100 vertices, 10 from index 90 pass, but 11 do not. The
            // 64-bit sum cannot overflow.
            if (first < 0 || first + record.vertexCount > header->vertexCount)
                return check.Fail(
                    FormatString("vertices of surface %d at offset %d lie outside the vertex records", s,
                                 record.firstVertexOffset));
            surface.firstVertex = vertices + first;
        }
        if (record.triangleCount > 0)
        {
            int64_t first = RecordIndex(record.firstTriangleOffset, header->triangleOffset,
                                        header->triangleCount, sizeof(MeshTriangleRecord));
            if (first < 0 || first + record.triangleCount > header->triangleCount)
                return check.Fail(
                    FormatString("triangles of surface %d at offset %d lie outside the triangle records", s,
                                 record.firstTriangleOffset));
            surface.firstTriangle = triangles + first;
            // Corner indices count from the surface's own first vertex, hence the limit of its
            // vertex count; a surface with triangles but no vertices fails here. The number passed
            // for the message is the triangle's place in the whole table.
            for (int t = 0; t < record.triangleCount; ++t)
                for (int corner = 0; corner < 3; ++corner)
                    if (!check.Index(surface.firstTriangle[t].indices[corner], 0, record.vertexCount,
                                     "triangle vertex", first + t))
                        return false;
        }
        if (table && record.vertexCount > 0)
        {
            // The values have their own offset, so their start index need not match that of the
            // surface's vertices.
            int64_t first =
                RecordIndex(record.vertexValueOffset, header->vertexValueOffset, header->vertexCount, 4);
            if (first < 0 || first + record.vertexCount > header->vertexCount)
                return check.Fail(
                    FormatString("per-vertex values of surface %d at offset %d lie outside the table", s,
                                 record.vertexValueOffset));
            surface.vertexValues = table + first;
        }
        list.push_back(surface);
    }

    // Nothing is stored until every check has passed, so a failed load leaves the members as they
    // were.
    m_header = header;
    m_triangles = triangles;
    m_vertices = vertices;
    m_weights = weights;
    m_vertexValues = table;
    m_weightCount = int(weightCount);
    m_maxBoneIndex = maxBone;
    m_surfaces = std::move(list);
    return true;
}

const MeshSurface* MeshResource::GetSurface(int index) const
{
    if (index < 0 || index >= GetSurfaceCount())
        return nullptr;
    // Points into m_surfaces, so it goes stale when another successful Load replaces the list.
    return &m_surfaces[size_t(index)];
}

void MeshResource::PrintInfo()
{
    LogPrint(FormatString("NumSurfaces - %d\n", GetSurfaceCount()));
    LogPrint(FormatString("NumTris - %d\n", GetTriangleCount()));
    LogPrint(FormatString("NumVerts - %d\n", GetVertexCount()));
}
