// Posing and skinning a model into the draw batch: the frame pair and its fraction, the cross-fade
// from the previous animation, one pose per instance, the skin cache and the bone-count checks.
#include "render/GraphicsSystem.h"

#include "client/EntityClient.h"
#include "content/ModelResource.h"
#include "content/ModelTestSupport.h"
#include "support/HeadlessGraphics.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modeltest;

namespace
{
// A root bone moved along x, and a child one unit above it; a single-weight vertex sits on each.
ModelWriterAnimation Moving(int frames, int bones, const std::function<Vec3(int)>& root)
{
    ModelWriterAnimation animation;
    animation.boneCount = bones;
    for (int f = 0; f < frames; ++f)
    {
        std::vector<ModelWriterPose> poses(static_cast<size_t>(bones));
        poses[0].position = root(f);
        // Positions are relative to the parent bone, so the child follows the root's motion with
        // no movement of its own.
        for (int b = 1; b < bones; ++b)
            poses[size_t(b)].position = Vec3(0, 0, 1);
        animation.frames.push_back(poses);
        animation.bounds.push_back({Vec3(-1, -1, 0), Vec3(1, 1, 2), 3.0f});
    }
    return animation;
}

// Surface 0 hangs on bone 0 and surface 1 on secondBone, with three vertices each. The bone number
// is not checked against a skeleton here, which lets the suite write a mesh that names a missing
// bone.
ModelWriterMesh TwoSurfaces(int secondBone)
{
    ModelWriterMesh mesh;
    for (int s = 0; s < 2; ++s)
    {
        ModelWriterSurface surface;
        surface.id = s;
        for (int i = 0; i < 3; ++i)
        {
            ModelWriterVertex v;
            v.normal = Vec3(0, 0, 1);
            // A single weight of 1 puts the vertex at its bone's position plus the offset, here 0,
            // 1 or 2 along x. So vertex 0 shows the bone's own x, and vertex 2 that x plus 2.
            v.weights = {{s == 0 ? 0 : secondBone, Vec3(float(i), 0, 0), 1.0f}};
            surface.vertices.push_back(v);
        }
        surface.triangles = {{0, 1, 2}};
        mesh.surfaces.push_back(surface);
    }
    return mesh;
}

// Each bone's parent is the one before it; bone 0 gets -1, which marks the root.
std::vector<ModelWriterBone> Chain(int count)
{
    std::vector<ModelWriterBone> bones;
    for (int i = 0; i < count; ++i)
        bones.push_back({"b" + std::to_string(i), i - 1});
    return bones;
}

// The model files are written once for the suite, while the resource manager and the graphics are
// built anew for each test, so a render cache filled by one test does not serve the next.
class GraphicsModelsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        ScratchAssets& a = *s_assets;
        a.Write("Models/Rig/rig.mdl", std::string("dir Models/Rig\nskeleton rig.mds\nmesh rig.mdm\n"
                                                  "animations\n{\n walk walk.mda\n {\n }\n wave wave.mda\n {\n }\n}\n"));
        a.Write("Models/Rig/rig.mds", ModelWriter::WriteSkeleton(Chain(2)));
        a.Write("Models/Rig/rig.mdm", ModelWriter::WriteMesh(TwoSurfaces(1)));
        // Frame f has the root at x = 10 * f, from 0 to 50 over six frames, so a posed x tells
        // which frames it was mixed from. The walk is animation 0 and the wave animation 1, in the
        // order of the rig.mdl text.
        a.Write("Models/Rig/walk.mda", ModelWriter::WriteAnimation(Moving(6, 2, [](int f) { return Vec3(10.0f * f, 0, 0); })));
        a.Write("Models/Rig/wave.mda", ModelWriter::WriteAnimation(Moving(3, 2, [](int) { return Vec3(0, 100, 0); })));
        // 20 bones against an animation of 21.
        a.Write("Models/Odd/odd.mdl", std::string("dir Models/Odd\nskeleton odd.mds\nmesh odd.mdm\n"
                                                  "animations\n{\n idle idle.mda\n {\n }\n}\n"));
        a.Write("Models/Odd/odd.mds", ModelWriter::WriteSkeleton(Chain(20)));
        a.Write("Models/Odd/odd.mdm", ModelWriter::WriteMesh(TwoSurfaces(1)));
        a.Write("Models/Odd/idle.mda", ModelWriter::WriteAnimation(Moving(2, 21, [](int) { return Vec3(); })));
        // A mesh whose weights name a bone the two-bone skeleton lacks.
        a.Write("Models/Bad/bad.mdl", std::string("dir Models/Bad\nskeleton bad.mds\nmesh bad.mdm\n"
                                                  "animations\n{\n idle idle.mda\n {\n }\n}\n"));
        a.Write("Models/Bad/bad.mds", ModelWriter::WriteSkeleton(Chain(2)));
        a.Write("Models/Bad/bad.mdm", ModelWriter::WriteMesh(TwoSurfaces(5)));
        a.Write("Models/Bad/idle.mda", ModelWriter::WriteAnimation(Moving(2, 2, [](int) { return Vec3(); })));
        a.Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override { graphics->Batch().Clear(nullptr); }
    // The blend length is a global, so it goes back to its default here; otherwise a test that
    // sets it would change the poses of the tests run after it.
    void TearDown() override { g_modelGameValues = ModelGameValues(); }

    // The handle stays in the list until the fixture is destroyed, which keeps the returned
    // pointer usable for the whole test. The cast gives null for a resource that is not a model,
    // so callers assert on the result first.
    ModelResource* Load(const std::string& name)
    {
        handles.emplace_back();
        environment.manager.Request(name, handles.back());
        return dynamic_cast<ModelResource*>(handles.back().Get());
    }

    ModelEnvironment environment;
    HeadlessGraphics headless;
    // Points into headless, so it must be declared after it: members are initialised in
    // declaration order.
    GraphicsSystem* graphics = &headless.graphics;
    std::vector<ResourceHandle> handles; // released before the resource manager goes
    static std::unique_ptr<ScratchAssets> s_assets;
};
std::unique_ptr<ScratchAssets> GraphicsModelsTest::s_assets;

TEST_F(GraphicsModelsTest, APoseLiesBetweenFramesFMinusOneAndF)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    struct Case
    {
        float time;
        float x; // the root bone, and so the first vertex
    };
    // F = floor(time), t = time - F: t of the way from frame F - 1 to frame F. Frames outside the
    // animation are clamped to it.
    const Case cases[] = {{2.25f, 12.5f}, {2.0f, 10.0f}, {0.5f, 0.0f}, {-3.0f, 0.0f}, {5.5f, 45.0f}, {99.0f, 50.0f}};
    // For 2.25, F is 2 and t is 0.25: a quarter of the way from frame 1 (10) to frame 2 (20) is
    // 12.5. For 5.5 it is halfway from 40 to 50. For 0.5 the earlier frame would be -1, so both
    // ends clamp to frame 0 and x stays 0; for 99 both clamp to frame 5.
    for (const Case& c : cases)
    {
        graphics->ResetRenderSurfaces();
        graphics->Batch().Clear(nullptr);
        graphics->DrawModelMesh(nullptr, model, 0, c.time, 1.0f, 0, -1, false, nullptr, 1.0f);
        ASSERT_EQ(graphics->Batch().positions.size(), 3u) << c.time;
        EXPECT_NEAR(graphics->Batch().positions[0].x, c.x, 1e-4f) << c.time;
        EXPECT_NEAR(graphics->Batch().positions[2].x, c.x + 2.0f, 1e-4f) << c.time;
        // The model cache serves later draws of the same mesh: drop it for the next case.
        model->EnsureRenderCache(0)->indices.clear();
    }
    // The batch still holds the last case. It was cleared before that draw, so the indices start
    // from 0.
    const std::vector<uint32_t> indices(graphics->Batch().indices.begin(), graphics->Batch().indices.end());
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(GraphicsModelsTest, ThePoseBlendsFromThePreviousAnimationUntilTheBlendFrames)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    g_modelGameValues.differentAnimsBlendFrames = 4.0f;
    EntityClient entity;
    entity.meshCachesEnabled = false;
    entity.previousAnimation = 1; // "wave": the root at (0, 100, 0)
    entity.previousAnimationTime = 7.0f; // past its end: its last frame
    struct Case
    {
        float time;
        Vec3 root;
    };
    // At time 2 the walk pose is frame 1 (10, 0, 0), half blended; from time 4 on the walk alone.
    const Case cases[] = {{0.0f, Vec3(0, 100, 0)}, {2.0f, Vec3(5, 50, 0)}, {4.0f, Vec3(30, 0, 0)}};
    // The share of the walk is time / 4. At 0 the wave alone shows; at 2 the middle of (0, 100, 0)
    // and (10, 0, 0) is (5, 50, 0); at 4 the walk alone gives frame 3, x = 30.
    for (const Case& c : cases)
    {
        graphics->ResetRenderSurfaces();
        graphics->Batch().Clear(nullptr);
        model->EnsureRenderCache(0)->indices.clear();
        graphics->DrawModelMesh(&entity, model, 0, c.time, 1.0f, 0, -1, false, nullptr, 1.0f);
        ASSERT_EQ(graphics->Batch().positions.size(), 3u);
        const Vec3 p = graphics->Batch().positions[0];
        EXPECT_NEAR(p.x, c.root.x, 1e-3f) << c.time;
        EXPECT_NEAR(p.y, c.root.y, 1e-3f) << c.time;
    }
}

TEST_F(GraphicsModelsTest, AnInstanceIsPosedOnceForAllItsMeshes)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    const WorldPos3 target(0, Vec3(100, 100, 0));
    // The camera looks straight at the spot where the model will stand, and is set before the
    // instance is added.
    graphics->SetCamera(WorldPos3::Add(target, graphics->defaultEyeOffset), target, 1.0f, true);
    GraphicsSystem::ModelInstanceRequest request;
    request.model = handles.back();
    request.position = target;
    const int instance = graphics->AddModelSurfaces(request);
    ASSERT_GE(instance, 0);
    graphics->DrawModelMesh(nullptr, model, 0, 2.25f, 1.0f, 0, instance, false, nullptr, 1.0f);
    EXPECT_EQ(graphics->BoneMatrices().size(), 2u);
    // The instance's entry reads 0 after the first draw, with its two matrices at the head of the
    // list.
    EXPECT_EQ(graphics->ModelInstances()[size_t(instance)], 0);
    graphics->DrawModelMesh(nullptr, model, 0, 2.25f, 1.0f, 1, instance, false, nullptr, 1.0f);
    EXPECT_EQ(graphics->BoneMatrices().size(), 2u); // the second mesh reused the pose
    ASSERT_EQ(graphics->Batch().positions.size(), 6u);
    // The second surface hangs on the child bone, one unit above the root.
    EXPECT_NEAR(graphics->Batch().positions[3].x, 12.5f, 1e-4f);
    EXPECT_NEAR(graphics->Batch().positions[3].z, 1.0f, 1e-4f);
    // A new frame starts unposed.
    graphics->ResetRenderSurfaces();
    EXPECT_TRUE(graphics->BoneMatrices().empty());
}

TEST_F(GraphicsModelsTest, TheCacheKeepsScaleOnePositionsAndServesTheNextDraw)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    // Scale is applied on the way into the batch: the posed x of 12.5 becomes 25 there, while the
    // cache keeps 12.5 and can serve a draw at another scale.
    graphics->DrawModelMesh(nullptr, model, 0, 2.25f, 2.0f, 0, -1, false, nullptr, 1.0f);
    ASSERT_EQ(graphics->Batch().positions.size(), 3u);
    EXPECT_NEAR(graphics->Batch().positions[0].x, 25.0f, 1e-4f);
    const std::vector<Vec3>* cached = model->GetCachePositions(0);
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->size(), 3u);
    EXPECT_NEAR((*cached)[0].x, 12.5f, 1e-4f);
    // The same mesh again (its shadow, say) copies the cache: no second pose.
    graphics->ResetRenderSurfaces();
    // The batch was not cleared, so these vertices follow the first three. The cached x gives 12.5
    // * 3 = 37.5, and the cached index 0 is raised by the 3 vertices already there.
    graphics->DrawModelMesh(nullptr, model, 0, 2.25f, 3.0f, 0, -1, false, nullptr, 1.0f);
    // The reset emptied the matrices, so a list that is still empty proves that this draw posed
    // nothing.
    EXPECT_TRUE(graphics->BoneMatrices().empty());
    ASSERT_EQ(graphics->Batch().positions.size(), 6u);
    EXPECT_NEAR(graphics->Batch().positions[3].x, 37.5f, 1e-4f);
    EXPECT_EQ(graphics->Batch().indices[3], 3u);
}

TEST_F(GraphicsModelsTest, BoneCountsThatDoNotMatchLogAndDrawNothing)
{
    struct Case
    {
        const char* model;
        const char* message;
    };
    // The second model's animation and skeleton agree on two bones, 0 and 1, so its only mismatch
    // is bone 5 in the mesh.
    const Case cases[] = {
        {"Models/Odd/odd.mdl", "Number of bones mismatch: model - odd.mds, anim - idle.mda"},
        {"Models/Bad/bad.mdl", "Mesh bad.mdm names bone 5, but skeleton bad.mds has 2"},
    };
    for (const Case& c : cases)
    {
        ModelResource* model = Load(c.model);
        ASSERT_NE(model, nullptr) << c.model;
        graphics->Batch().Clear(nullptr);
        // Capturing starts after the load, so the message must come from the draw itself.
        testing::internal::CaptureStderr();
        graphics->DrawModelMesh(nullptr, model, 0, 0.5f, 1.0f, 0, -1, false, nullptr, 1.0f);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_TRUE(graphics->Batch().positions.empty()) << c.model;
        EXPECT_TRUE(graphics->BoneMatrices().empty()) << c.model;
    }
}

TEST_F(GraphicsModelsTest, NothingIsDrawnWithoutAnAnimation)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    // The rig has animations 0 and 1, so 2 is the first index past the end and -1 lies just below
    // the start. The batch is checked once after all the calls, since none of them may add a
    // vertex.
    for (int animation : {-1, 2, 40})
        graphics->DrawModelMesh(nullptr, model, animation, 1.0f, 1.0f, 0, -1, false, nullptr, 1.0f);
    graphics->DrawModelMesh(nullptr, nullptr, 0, 1.0f, 1.0f, 0, -1, false, nullptr, 1.0f);
    EXPECT_TRUE(graphics->Batch().positions.empty());
}
} // namespace
