// Posing and skinning 100 models of 20 bones (a box of 24 vertices on each bone, normals on) into the
// draw batch, as the model pass does once a frame. "shareOfBudget": the CPU time as a share of a
// quarter of a 60 Hz frame, at most 1.
#include "BenchRenderContent.h"
#include "content/AnimationResource.h"
#include "content/MeshResource.h"
#include "content/ModelWriter.h"
#include "content/SkeletonResource.h"
#include "core/Memory.h"
#include "render/DrawBatch.h"
#include "render/GraphicsSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// About 4.17 ms, the divisor of the share counter: 1.0 there means that the whole quarter frame is
// used up.
constexpr double kBudgetSeconds = 1.0 / 60.0 / 4.0;
constexpr int kModels = 100;
constexpr int kBones = 20;
constexpr int kFrames = 16;

// Loads bytes the way the resource loader does: a buffer of the memory system, kept by the object.
template <class T> std::unique_ptr<T> Load(Resource* (*create)(const std::string&, char*, int, int),
                                           const std::vector<char>& bytes, const char* name)
{
    // Memory from MemAlloc, because it ends either in the MemFree below or as the object's m_data.
    char* buffer = static_cast<char*>(MemAlloc(bytes.size(), kMemGraphics));
    std::memcpy(buffer, bytes.data(), bytes.size());
    std::unique_ptr<Resource> object(create(name, buffer, int(bytes.size()), 0));
    // A null object, or one that does not keep its data, leads to the MemFree, so nothing may
    // point into the buffer after that.
    if (object && object->m_keepsData && !object->m_data)
    {
        object->m_data = buffer;
        object->m_size = int(bytes.size());
    }
    else
        MemFree(buffer);
    return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

// Each face gets its own four vertices instead of sharing corners, which makes 6 * 4 = 24 vertices
// and 12 triangles. Every vertex hangs on one bone at full weight.
void AddBox(ModelWriterSurface& surface, int bone)
{
    const float corners[8][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                 {-1, -1, 3}, {1, -1, 3}, {1, 1, 3}, {-1, 1, 3}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& face : faces)
    {
        // Read before the pushes, since all boxes share one surface: bone 1's first face starts at
        // 24 and gives triangles 24, 25, 26 and 24, 26, 27.
        const int first = int(surface.vertices.size());
        for (int c : face)
        {
            ModelWriterVertex v;
            v.normal = Vec3(0, 0, 1);
            v.weights = {{bone, Vec3(corners[c][0], corners[c][1], corners[c][2]), 1.0f}};
            surface.vertices.push_back(v);
        }
        surface.triangles.push_back({first, first + 1, first + 2});
        surface.triangles.push_back({first, first + 2, first + 3});
    }
}

void PoseAndSkinAHundredModels(benchmark::State& state)
{
    std::vector<ModelWriterBone> bones;
    for (int b = 0; b < kBones; ++b)
    {
        std::string name = "b";
        name += std::to_string(b);
        // A binary tree with each parent listed before its children: bones 1 and 2 hang on 0, bone
        // 19 on 9.
        bones.push_back({name, b == 0 ? -1 : (b - 1) / 2});
    }
    ModelWriterMesh mesh;
    mesh.surfaces.resize(1);
    for (int b = 0; b < kBones; ++b)
        AddBox(mesh.surfaces[0], b);
    ModelWriterAnimation animation;
    animation.boneCount = kBones;
    for (int f = 0; f < kFrames; ++f)
    {
        std::vector<ModelWriterPose> poses(static_cast<size_t>(kBones));
        for (int b = 0; b < kBones; ++b)
        {
            const float angle = 0.05f * float(f + b);
            // Sine and cosine of one angle keep the quaternion at unit length; f + b makes the
            // pose differ by frame and by bone.
            poses[size_t(b)].rotation = Quaternion(0, std::sin(angle), 0, std::cos(angle));
            poses[size_t(b)].position = Vec3(0, 0, b == 0 ? 30.0f : 3.0f);
        }
        animation.frames.push_back(poses);
    }
    // Needs the filled bones, surface and frames, so it runs after the loops and before the
    // writers.
    ModelWriter::ComputeBounds(bones, mesh, animation);

    auto skeleton = Load<SkeletonResource>(&SkeletonResource::Create, ModelWriter::WriteSkeleton(bones), "b.mds");
    auto meshResource = Load<MeshResource>(&MeshResource::Create, ModelWriter::WriteMesh(mesh), "b.mdm");
    auto anim = Load<AnimationResource>(&AnimationResource::Create, ModelWriter::WriteAnimation(animation), "b.mda");
    if (!skeleton || !meshResource || !anim)
    {
        state.SkipWithError("the model did not load");
        return;
    }
    const MeshSurface& surface = *meshResource->GetSurface(0);
    // Allocated once outside the timed part, 20 matrices for each model.
    std::vector<BoneMatrix> matrices(size_t(kModels) * kBones);
    DrawBatch batch;
    double seconds = 0.0;
    float clock = 0.0f;
    for (auto _ : state)
    {
        const double start = bench::ThreadCpuSeconds();
        // Without this the batch would carry over the previous frame's vertices.
        batch.Clear(nullptr);
        for (int m = 0; m < kModels; ++m)
        {
            BoneMatrix* pose = matrices.data() + size_t(m) * kBones;
            // Wraps to below 15, the last frame's index, so a following frame exists to blend
            // with. At clock 0, model 50 gets 18.5, wrapped to 3.5.
            const float time = std::fmod(clock + 0.37f * float(m), float(kFrames - 1));
            PoseSkeleton(*skeleton, *anim, time, nullptr, 0.0f, 1.0f, pose);
            SkinMesh(*meshResource, surface, pose, kBones, true, false, batch);
        }
        seconds += bench::ThreadCpuSeconds() - start;
        clock += 0.3f;
        benchmark::DoNotOptimize(batch.positions.data());
    }
    // For example, 0.4 s over 200 iterations is 2 ms each, a share of 0.48.
    state.counters["shareOfBudget"] = seconds / double(state.iterations()) / kBudgetSeconds;
    // Counts the last iteration only: 100 models of 480 vertices, 48,000.
    state.counters["vertices"] = double(batch.positions.size());
}
BENCHMARK(PoseAndSkinAHundredModels)->Unit(benchmark::kMicrosecond);
} // namespace
