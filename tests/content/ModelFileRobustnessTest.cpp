// Damaged binary model files load or are refused; none is read outside its buffer (the sanitizers
// watch every read the checks below make through the loaded records).
#include "content/AnimationResource.h"
#include "content/BoneTransform.h"
#include "content/MeshResource.h"
#include "content/SkeletonResource.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace modeltest;

namespace
{
// Rounds per fixture: the four fixtures together make 4000 loads.
constexpr int kFlipRounds = 1000;

// Reads everything a loaded file offers, as the renderer and the animation code would.
float Touch(Resource* resource)
{
    // The sum has no meaning of its own; it makes the reads below contribute to a result.
    float sum = 0.0f;
    if (auto* skeleton = dynamic_cast<SkeletonResource*>(resource))
    {
        // One record per bone and no spare, so a bone index outside the skeleton would lead past
        // the end of the vector, where the sanitizers notice it.
        std::vector<BoneFrameRecord> rest(size_t(skeleton->GetBoneCount()),
                                          BoneFrameRecord{{0, 0, 0, 1}, {1, 1, 1}});
        for (int b = 0; b < skeleton->GetBoneCount(); ++b)
        {
            sum += float(skeleton->FindBone(skeleton->GetBoneName(b)));
            Vec3 position;
            Quaternion rotation;
            Matrix3 matrix;
            BoneTransform(skeleton->GetBones(), rest.data(), b, position, rotation, matrix);
            sum += position.z;
        }
    }
    if (auto* mesh = dynamic_cast<MeshResource*>(resource))
    {
        for (const MeshSurface& surface : mesh->GetSurfaces())
        {
            for (int t = 0; t < surface.triangleCount; ++t)
                for (int index : surface.firstTriangle[t].indices)
                {
                    // The index is relative to the surface while the weight index below is
                    // relative to the mesh. Swapping the two bases would read the wrong records of
                    // a good file.
                    const MeshVertexRecord& vertex = surface.firstVertex[index];
                    for (int w = 0; w < vertex.weightCount; ++w)
                        sum += float(mesh->GetWeights()[vertex.firstWeight + w].bone);
                    sum += vertex.u;
                }
            // The pointer is part of the loop condition because a mesh without a per-vertex table
            // has null here.
            for (int v = 0; v < surface.vertexCount && surface.vertexValues; ++v)
                sum += float(surface.vertexValues[v]);
        }
    }
    if (auto* animation = dynamic_cast<AnimationResource*>(resource))
    {
        // Runs from one before the first frame to one past the last. GetFrame and GetMotion may
        // answer null at those ends, hence the checks, while the bounds and the radius are asked
        // for without one and must cope with both.
        for (int f = -1; f <= animation->GetFrameCount(); ++f)
        {
            if (const BoneFrameRecord* frame = animation->GetFrame(f))
                for (int b = 0; b < animation->GetBoneCount(); ++b)
                    sum += frame[b].rotation[3] + frame[b].position[2];
            if (const MotionRecord* motion = animation->GetMotion(f))
                sum += motion->values[0];
            sum += animation->GetBoundsMin(f).x + animation->GetBoundsMax(f).z + animation->GetFrameRadius(f);
        }
    }
    return sum;
}

// Loads the bytes; false when the file was refused (also by the fatal old-format error; a refused
// animation is the empty one).
bool LoadAndTouch(CreateFunction create, const std::vector<char>& bytes)
{
    try
    {
        std::unique_ptr<Resource> resource = LoadBytes(create, bytes);
        if (!resource)
            return false;
        // Storing into a volatile keeps the compiler from dropping the reads in Touch as unused
        // work, which would leave the sanitizers nothing to watch.
        volatile float sink = Touch(resource.get());
        (void)sink;
        auto* animation = dynamic_cast<AnimationResource*>(resource.get());
        // A refused animation still comes back as an object, so its frame count has to tell the
        // two outcomes apart; skeletons and meshes signal refusal with null above.
        return !animation || animation->GetFrameCount() > 0;
    }
    catch (const FatalErrorThrown&)
    {
        return false;
    }
}

struct Fixture
{
    const char* name;
    CreateFunction create;
    std::vector<char> bytes;
};

std::vector<Fixture> Fixtures()
{
    // Hand hangs on bone 1 and Other on bone 0, which gives a chain as well as a branch. The
    // animations below are written with four bones to match.
    std::vector<ModelWriterBone> bones = TwoBones();
    bones.push_back({"Hand", 1});
    bones.push_back({"Other", 0});
    return {
        {"skeleton", &SkeletonResource::Create, ModelWriter::WriteSkeleton(bones)},
        {"mesh", &MeshResource::Create, ModelWriter::WriteMesh(SmallMesh())},
        {"animation", &AnimationResource::Create, ModelWriter::WriteAnimation(SmallAnimation(3, 4))},
        {"animation version 1", &AnimationResource::Create,
         ModelWriter::WriteAnimation(SmallAnimation(2, 4, 1))},
    };
}
} // namespace

TEST(ModelFileRobustnessTest, EveryTruncationLoadsOrIsRefused)
{
    ScopedTestPlatform platform;
    testing::internal::CaptureStderr();
    for (const Fixture& fixture : Fixtures())
    {
        // The whole file has to load first; if it were refused already, the shortened copies would
        // say little about truncation.
        EXPECT_TRUE(LoadAndTouch(fixture.create, fixture.bytes)) << fixture.name;
        // Takes each prefix from the empty file up to one byte short. The results are ignored
        // because a shortened file may still be loadable; the test is that no load or read goes
        // astray.
        for (size_t length = 0; length < fixture.bytes.size(); ++length)
            LoadAndTouch(fixture.create,
                         std::vector<char>(fixture.bytes.begin(), fixture.bytes.begin() + long(length)));
    }
    testing::internal::GetCapturedStderr();
}

TEST(ModelFileRobustnessTest, ByteFlipsLoadOrAreRefused)
{
    ScopedTestPlatform platform;
    // A fixed seed and plain modulo arithmetic repeat the same damage on each run and platform.
    // The standard distributions may give different numbers from one library to the next.
    std::mt19937 generator(20240613u);
    testing::internal::CaptureStderr();
    for (const Fixture& fixture : Fixtures())
    {
        int refused = 0;
        for (int round = 0; round < kFlipRounds; ++round)
        {
            std::vector<char> bytes = fixture.bytes;
            // Between one and four changes. They may fall on the same byte and even cancel out, so
            // a round can end with the good file, which is one reason why loading counts as a fine
            // result.
            const int flips = 1 + int(generator() % 4);
            for (int i = 0; i < flips; ++i)
            {
                const size_t at = generator() % bytes.size();
                // Mostly small changes, sometimes a whole new byte: both near and far offsets.
                bytes[at] =
                    char(generator() % 2 ? bytes[at] ^ char(1 << (generator() % 8)) : char(generator()));
            }
            if (!LoadAndTouch(fixture.create, bytes))
                ++refused;
        }
        // The flips reach the headers often enough that some files must have been refused.
        EXPECT_GT(refused, 0) << fixture.name;
    }
    testing::internal::GetCapturedStderr();
}
