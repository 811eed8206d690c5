/*
 * Checks how MeshResource turns the bytes of a mesh file into surfaces, triangles, vertices and
 * weights, and what it does with bytes that break the format. ModelWriter builds a small valid
 * mesh in memory, a test may change the description or patch single fields, and LoadMesh passes
 * the result to the create function under a fixed name. A good file is read back through the
 * mesh's accessors; a bad one gives null and a logged message, or a thrown fatal error when its
 * version is too old. The tests set up a ScopedTestPlatform before they load.
 */
#include "content/MeshResource.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modeltest;

namespace
{
// The name passed here comes back in the error texts, so the expected messages below change with
// it.
std::unique_ptr<Resource> LoadMesh(const std::vector<char>& bytes)
{
    return LoadBytes(&MeshResource::Create, bytes, "Models/test.mdm");
}

// Header fields of the writer's layout.
constexpr size_t kSurfaceOffsetField = 20;
constexpr size_t kTriangleOffsetField = 24;
constexpr size_t kVertexOffsetField = 28;
constexpr size_t kFirstSurface = 40;
// The table offsets build on each other: a 40 byte header, two surface records, two triangles,
// then the vertices. They fit SmallMesh with its two surfaces and two triangles; a mesh of another
// size would shift the later tables and the patches below would hit other fields.
constexpr size_t kFirstTriangle = kFirstSurface + 2 * sizeof(MeshSurfaceRecord);
constexpr size_t kFirstVertex = kFirstTriangle + 2 * sizeof(MeshTriangleRecord);
} // namespace

TEST(MeshResourceTest, LoadsSurfacesWithTheirRecords)
{
    ScopedTestPlatform platform;
    std::unique_ptr<Resource> resource = LoadMesh(ModelWriter::WriteMesh(SmallMesh()));
    auto* mesh = As<MeshResource>(resource);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetSurfaceCount(), 2);
    EXPECT_EQ(mesh->GetTriangleCount(), 2);
    EXPECT_EQ(mesh->GetVertexCount(), 6);
    EXPECT_EQ(mesh->GetWeightCount(), 7);
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 1);

    const MeshSurface* second = mesh->GetSurface(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 9);
    EXPECT_EQ(second->vertexCount, 3);
    EXPECT_EQ(second->triangleCount, 1);
    // A surface points into the vertex table of the whole mesh, here at entry 3. Triangle indices
    // count from the surface's own first vertex, so index 2 on the next line means vertex 5 of the
    // mesh.
    EXPECT_EQ(second->firstVertex, mesh->GetVertices() + 3);
    EXPECT_EQ(second->firstTriangle->indices[0], 2);
    EXPECT_EQ(second->firstVertex[1].weightCount, 2);
    // Unlike triangle indices, firstWeight counts in the weight table of the whole mesh. This
    // vertex has weights 4 and 5, and the next two checks read the second of them.
    EXPECT_EQ(second->firstVertex[1].firstWeight, 4);
    EXPECT_EQ(mesh->GetWeights()[5].bone, 1);
    EXPECT_FLOAT_EQ(mesh->GetWeights()[5].position[1], 1.0f);
    ASSERT_NE(second->vertexValues, nullptr);
    EXPECT_EQ(second->vertexValues[2], 102);
    EXPECT_EQ(mesh->GetSurface(2), nullptr);

    testing::internal::CaptureStderr();
    mesh->PrintInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NumSurfaces - 2\nNumTris - 2\nNumVerts - 6\n");
}

TEST(MeshResourceTest, WithoutAPerVertexTableTheWeightsRunToTheEnd)
{
    ScopedTestPlatform platform;
    ModelWriterMesh description = SmallMesh();
    description.vertexValueTable = false;
    std::unique_ptr<Resource> resource = LoadMesh(ModelWriter::WriteMesh(description));
    auto* mesh = As<MeshResource>(resource);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetWeightCount(), 7);
    EXPECT_EQ(mesh->GetVertexValues(), nullptr);
    // Both levels report the missing table as null, so a reader has to test vertexValues before
    // indexing it.
    EXPECT_EQ(mesh->GetSurface(0)->vertexValues, nullptr);
}

TEST(MeshResourceTest, VersionsBelowFourEndTheProgram)
{
    ScopedTestPlatform platform;
    // The versions cross the limit: 3 is the last one refused and 4 the first one loaded. Refusal
    // arrives as an exception, so reaching ADD_FAILURE means that an old version got through.
    for (int version : {-1, 0, 1, 2, 3, 4, 5})
    {
        ModelWriterMesh description = SmallMesh();
        description.version = version;
        const std::vector<char> bytes = ModelWriter::WriteMesh(description);
        if (version >= 4)
        {
            EXPECT_NE(LoadMesh(bytes), nullptr) << version;
            continue;
        }
        try
        {
            LoadMesh(bytes);
            ADD_FAILURE() << "version " << version << " loaded";
        }
        catch (const FatalErrorThrown& fatal)
        {
            EXPECT_STREQ(fatal.what(), "Models/test.mdm using old format!");
        }
    }
}

TEST(MeshResourceTest, RefusesFilesThatDoNotCheckOut)
{
    ScopedTestPlatform platform;
    const std::vector<char> good = ModelWriter::WriteMesh(SmallMesh());
    const size_t secondVertex = kFirstVertex + sizeof(MeshVertexRecord);
    struct Case
    {
        const char* what;
        std::function<void(std::vector<char>&)> spoil;
    };
    // Several values sit just past a limit. 39 bytes is one short of the header; index 3 is the
    // first bad one in a surface of three vertices; a second surface starting at vertex 4 would
    // need vertices 4 to 6 where the last is 5; first weight 7 is one past the last of seven. The
    // offset -44 is minus one whole vertex record, so it stays a multiple of four and alignment
    // alone would not reject it.
    const Case cases[] = {
        {"shorter than the header", [](std::vector<char>& b) { b.resize(39); }},
        {"negative surface count", [](std::vector<char>& b) { PatchInt(b, 8, -1); }},
        {"vertices past the end", [](std::vector<char>& b) { PatchInt(b, 16, 100000); }},
        {"surfaces outside the file",
         [](std::vector<char>& b) { PatchInt(b, kSurfaceOffsetField, int32_t(b.size())); }},
        {"misaligned triangles",
         [](std::vector<char>& b) { PatchInt(b, kTriangleOffsetField, int32_t(kFirstTriangle + 2)); }},
        {"negative vertex offset", [](std::vector<char>& b) { PatchInt(b, kVertexOffsetField, -44); }},
        {"weights past the table", [](std::vector<char>& b) { PatchInt(b, 32, int32_t(b.size())); }},
        {"triangle index at the vertex count",
         [](std::vector<char>& b) { PatchInt(b, kFirstTriangle + 4, 3); }},
        {"negative triangle index", [](std::vector<char>& b) { PatchInt(b, kFirstTriangle, -1); }},
        {"surface with more vertices than the file",
         [](std::vector<char>& b) { PatchInt(b, kFirstSurface + 4, 7); }},
        {"surface vertices inside a record",
         [](std::vector<char>& b) { PatchInt(b, kFirstSurface + 12, int32_t(kFirstVertex + 4)); }},
        {"second surface past the vertices",
         [](std::vector<char>& b) { PatchInt(b, kFirstSurface + 24 + 12, int32_t(kFirstVertex + 4 * 44)); }},
        {"surface triangles outside", [](std::vector<char>& b) { PatchInt(b, kFirstSurface + 16, 8); }},
        {"weights past the weight table", [](std::vector<char>& b) { PatchInt(b, secondVertex + 40, 7); }},
        {"negative weight count", [](std::vector<char>& b) { PatchInt(b, secondVertex + 36, -1); }},
        {"negative first weight", [](std::vector<char>& b) { PatchInt(b, secondVertex + 40, -1); }},
        {"per-vertex part outside the table",
         [](std::vector<char>& b) { PatchInt(b, kFirstSurface + 20, 12); }},
    };
    for (const Case& c : cases)
    {
        // Starting from a fresh copy keeps the damage to one place per case, so a refusal can be
        // put down to that case.
        std::vector<char> bytes = good;
        c.spoil(bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadMesh(bytes), nullptr) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad mesh file Models/test.mdm: "),
                  std::string::npos)
            << c.what;
    }
}
