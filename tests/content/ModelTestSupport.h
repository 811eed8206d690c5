// Shared pieces of the model file tests: small files made by the writer, loading bytes the way the
// resource manager's loader does, and a resource manager without a loader thread.
#pragma once

#include "ContentTestSupport.h"

#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/Memory.h"
#include "core/Random.h"
#include "content/ShaderHandles.h"
#include "content/ModelWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace modeltest
{
using CreateFunction = Resource* (*)(const std::string&, char*, int, int);

// A buffer of exactly the file's size from the memory system, the create function, and the buffer
// handed to the object when it keeps its data (otherwise freed), as the loader does.
inline std::unique_ptr<Resource> LoadBytes(CreateFunction create, const std::vector<char>& bytes,
                                           const std::string& name = "Models/test")
{
    const int size = int(bytes.size());
    // Freed also when the create function throws (the test platform's fatal error).
    std::unique_ptr<char, void (*)(void*)> buffer(
        static_cast<char*>(MemAlloc(size_t(size > 0 ? size : 1), kMemGraphics)), &MemFree);
    if (size > 0)
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
    std::unique_ptr<Resource> object(create(name, buffer.get(), size, 0));
    if (object && object->m_keepsData && !object->m_data)
    {
        object->m_data = buffer.release();
        object->m_size = size;
    }
    return object;
}

template <class T> T* As(const std::unique_ptr<Resource>& resource)
{
    return dynamic_cast<T*>(resource.get());
}

inline void PatchInt(std::vector<char>& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = char((uint32_t(value) >> (8 * i)) & 0xFF);
}

inline Quaternion AxisAngle(const Vec3& axis, float degrees)
{
    const float half = degrees * 0.5f * 0.017453293f;
    const float s = std::sin(half);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// Root "Root" and its child "Arm".
inline std::vector<ModelWriterBone> TwoBones()
{
    return {{"Root", -1}, {"Arm", 0}};
}

// Two surfaces (ids 7 and 9) of one triangle each; the second vertex of surface 9 has two weights.
inline ModelWriterMesh SmallMesh()
{
    ModelWriterMesh mesh;
    ModelWriterSurface a;
    a.id = 7;
    for (int i = 0; i < 3; ++i)
    {
        ModelWriterVertex v;
        v.u = float(i);
        v.weights = {{0, Vec3(float(i), 0.0f, 0.0f), 1.0f}};
        v.value = 100 + i;
        a.vertices.push_back(v);
    }
    a.triangles = {{0, 1, 2}};
    ModelWriterSurface b = a;
    b.id = 9;
    b.vertices[1].weights = {{0, Vec3(), 0.5f}, {1, Vec3(0.0f, 1.0f, 0.0f), 0.5f}};
    b.triangles = {{2, 1, 0}};
    mesh.surfaces = {a, b};
    return mesh;
}

// frames x bones poses: bone b of frame f sits at (f, b, 0) from its parent, turned f x 10 degrees
// about z; frame f moves forward f + 1; bounds grow with the frame.
inline ModelWriterAnimation SmallAnimation(int frames = 3, int bones = 2, int version = 2)
{
    ModelWriterAnimation animation;
    animation.version = version;
    animation.boneCount = bones;
    for (int f = 0; f < frames; ++f)
    {
        std::vector<ModelWriterPose> poses;
        for (int b = 0; b < bones; ++b)
            poses.push_back({AxisAngle(Vec3(0, 0, 1), 10.0f * float(f)), Vec3(float(f), float(b), 0.0f)});
        animation.frames.push_back(poses);
        animation.motion.push_back(Vec3(float(f + 1), 0.0f, 0.0f));
        animation.bounds.push_back({Vec3(-1.0f - f, -2.0f, 0.0f), Vec3(1.0f + f, 2.0f, 3.0f), 4.0f + f});
    }
    return animation;
}

// A resource manager without a loader thread (a get loads on the calling thread), the model types,
// the shader system, the colour table and random streams seeded for repeatable draws.
class ModelEnvironment
{
public:
    ModelEnvironment()
    {
        g_resourceManager = &manager;
        g_shaderHandles = &shaders;
        g_colorTable = &colors;
        g_random = &random;
        random.Seed(0, 12345);
        RegisterModelResourceTypes();
    }
    ~ModelEnvironment()
    {
        manager.Stop();
        g_random = nullptr;
        g_colorTable = nullptr;
        g_shaderHandles = nullptr;
        g_resourceManager = nullptr;
    }
    ModelEnvironment(const ModelEnvironment&) = delete;
    ModelEnvironment& operator=(const ModelEnvironment&) = delete;

    std::string Name(const ResourceHandle& handle) const { return manager.GetName(handle.Index()); }

    ScopedTestPlatform platform;
    ResourceManager manager;
    ShaderHandles shaders;
    ColorTable colors;
    Random random;
};

// A scratch asset tree: files written below <root>/Assets, then packed and mounted.
class ScratchAssets
{
public:
    ScratchAssets()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lifestone-models-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root = mkdtemp(buffer.data());
    }
    ~ScratchAssets()
    {
        packed.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    void Write(const std::string& path, const std::vector<char>& bytes)
    {
        ASSERT_TRUE(ModelWriter::SaveFile(root + "/Assets/" + path, bytes)) << path;
    }
    void Write(const std::string& path, const std::string& text)
    {
        Write(path, std::vector<char>(text.begin(), text.end()));
    }
    void Mount() { packed = std::make_unique<PackedAssets>(root); }

    std::string root;
    std::unique_ptr<PackedAssets> packed;
};
} // namespace modeltest
