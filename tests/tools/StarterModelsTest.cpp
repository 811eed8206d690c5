/*
 * Holds the starter models to their generator and to what the game needs from them. One test makes
 * the files anew with MakeStarterModels and compares them byte for byte with Assets/, while the
 * fixture's tests load models from the packed assets through the resource manager. From there a
 * test usually picks an animation by name, checks the index and reads the entry's frames,
 * directions, markers or textures. A missing model or index ends the test with ASSERT, because the
 * steps after it would use a null pointer or a bad index.
 */
#include "tools/StarterModels.h"

#include "content/AnimationResource.h"
#include "content/MeshResource.h"
#include "content/ModelResource.h"
#include "content/SkeletonResource.h"
#include "content/Skin.h"
#include "content/TagsResource.h"

#include "content/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

using namespace modeltest;

namespace
{
constexpr const char* kHumanoid = "Models/Humanoid/humanoid.mdl";
constexpr const char* kWisp = "Models/Wisp/wisp.mdl";

// The build's packed Assets/, mounted.
struct StarterAssets
{
    PackedAssets assets = PackedAssets::Starter();
};

// The packed assets are opened once for the suite, and each test has its own environment and so
// its own loaded models.
class StarterModelsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_assets = std::make_unique<StarterAssets>(); }
    static void TearDownTestSuite() { s_assets.reset(); }

    // Request fills the new slot, which stays in m_handles until the test ends, so the caller gets
    // a plain pointer that it does not own.
    ModelResource* Load(const std::string& name)
    {
        m_handles.emplace_back();
        environment.manager.Request(name, m_handles.back());
        return m_handles.back().As<ModelResource>();
    }

    static inline std::unique_ptr<StarterAssets> s_assets;
    ModelEnvironment environment;
    // Declared after environment, so the handles are released before the manager that filled them
    // is destroyed.
    std::vector<ResourceHandle> m_handles;
};
} // namespace

// The files in Assets/ are the generator's output: a change to either without the other shows here.
TEST(StarterModelsFilesTest, AssetsHoldWhatTheGeneratorMakes)
{
    const std::vector<StarterFile> files = MakeStarterModels();
    // An empty list would let the loop below pass without a single comparison.
    ASSERT_FALSE(files.empty());
    for (const StarterFile& file : files)
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/" + file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is missing: run make_starter_models";
        const std::vector<char> stored((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        // EXPECT_TRUE on the comparison keeps the raw bytes out of the message, and the loop goes
        // on, so one run names each file that differs.
        EXPECT_TRUE(stored == file.bytes) << file.path << " differs from the generator's output";
    }
}

TEST_F(StarterModelsTest, HumanoidHasEveryAnimationTheGamePlays)
{
    ModelResource* model = Load(kHumanoid);
    ASSERT_NE(model, nullptr);
    const SkeletonResource* skeleton = model->GetSkeleton();
    const MeshResource* mesh = model->GetMesh();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    // Bone indexes start at 0, so with 17 bones the highest a mesh may use is 16.
    EXPECT_LT(mesh->GetMaxBoneIndex(), skeleton->GetBoneCount());

    for (const char* name : {"idle", "walk", "attack", "attackOneHand", "attackTwoHand", "attackOneHandWithShield",
                             "attackBow", "throwItem", "jump", "dying", "dead"})
    {
        const int index = model->PickAnimation(name);
        ASSERT_GE(index, 0) << name;
        const ModelAnimation* entry = model->GetAnimationByIndex(index);
        const AnimationResource* animation = entry->GetAnimationResource();
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_GT(animation->GetFrameCount(), 0) << name;
        EXPECT_EQ(animation->GetBoneCount(), skeleton->GetBoneCount()) << name;
        EXPECT_TRUE(animation->HasBounds()) << name;
        // The figure stands about 57 units tall on the ground.
        EXPECT_GT(animation->GetBoundsMax(0).z, 8.0f) << name;
        EXPECT_GT(animation->GetBoundsMin(0).z, -3.0f) << name;
    }
    EXPECT_FLOAT_EQ(model->GetAnimationByIndex(model->PickAnimation("walk"))->GetMoveSpeed(), 60.0f);
    EXPECT_FLOAT_EQ(model->GetAnimationByIndex(model->PickAnimation("idle"))->GetMoveSpeed(), 0.0f);
    const ModelAnimation* jump = model->GetAnimationByIndex(model->PickAnimation("jump"));
    EXPECT_LT(jump->GetEventFrame("startMarker"), jump->GetEventFrame("endMarker"));
    // Asking for more than 0 means that a marker on the very first frame fails too.
    for (const char* name : {"attack", "attackOneHand", "attackTwoHand", "attackOneHandWithShield", "attackBow"})
        EXPECT_GT(model->GetAnimationByIndex(model->PickAnimation(name))->GetEventFrame("attackMarker"), 0) << name;
    EXPECT_GT(model->GetAnimationByIndex(model->PickAnimation("throwItem"))->GetEventFrame("skillMarker"), 0);
}

TEST_F(StarterModelsTest, HumanoidTagsAndSkinFitItsSkeletonAndMesh)
{
    ModelResource* model = Load(kHumanoid);
    ASSERT_NE(model, nullptr);
    const TagsResource* tags = model->GetTags();
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(model->GetBoneCount(), model->GetSkeleton()->GetBoneCount());
    EXPECT_GT(tags->Count(), 0);
    for (int i = 0; i < tags->Count(); ++i)
        EXPECT_GE(tags->GetTag(i)->boneIndex, 0) << tags->GetTag(i)->name;
    // Attach points number the bones first and the tags after them, so an index of at least the
    // bone count is a tag and not a bone of the same name.
    for (const char* name : {"origin", "HandPrimary", "HandSecondary", "Overhead"})
        EXPECT_GE(model->FindAttachPoint(name), model->GetBoneCount()) << name;

    // The hand's tag follows the attack swing.
    const int hand = model->FindAttachPoint("HandPrimary");
    const int attack = model->PickAnimation("attack");
    Vec3 before;
    Vec3 during;
    Matrix3 rotation;
    // The same tag is read at frame 0 and halfway between frames 7 and 8, and must have travelled
    // more than 5 units. The rotation is a required output that is not looked at.
    ASSERT_TRUE(model->GetAnimatedAttachPose(hand, attack, 0.0f, -1, 0, before, rotation));
    ASSERT_TRUE(model->GetAnimatedAttachPose(hand, attack, 7.5f, -1, 0, during, rotation));
    EXPECT_GT((during - before).Length(), 5.0f);

    const Skin* skin = model->GetSkin();
    ASSERT_NE(skin, nullptr);
    // The skin is asked by surface id for each surface of the mesh, so one left without an entry
    // or a shader fails by its id.
    for (const MeshSurface& surface : model->GetMesh()->GetSurfaces())
    {
        const SkinSurface* entry = skin->FindEntry(surface.id);
        ASSERT_NE(entry, nullptr) << surface.id;
        EXPECT_TRUE(entry->shader.IsValid()) << surface.id;
    }
}

TEST_F(StarterModelsTest, WispHasItsTexturesInEightDirections)
{
    ModelResource* model = Load(kWisp);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_modelType, ModelResource::kType2d);
    for (const char* name : {"idle", "walk", "dying", "dead"})
    {
        const int index = model->PickAnimation(name);
        ASSERT_GE(index, 0) << name;
        const ModelAnimation* entry = model->GetAnimationByIndex(index);
        EXPECT_EQ(entry->m_directions, 8) << name;
        // Textures are kept in one flat list of directions times frames, so an animation of 4
        // frames needs 32.
        ASSERT_EQ(int(entry->m_frameTextures.size()), 8 * entry->GetFrameCount()) << name;
        for (const ResourceHandle& texture : entry->m_frameTextures)
            EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, environment.Name(texture)))
                << environment.Name(texture);
    }
}

// An added picture's blend ignores alpha: where a texel is clear its colour must be dark too, or the
// picture's whole square lights up.
TEST_F(StarterModelsTest, AddedPicturesCarryTheirShapeInTheirColour)
{
    // Counts the pictures looked at, so that filters which let nothing through cannot make the
    // test pass.
    int checked = 0;
    for (const StarterFile& file : MakeStarterModels())
    {
        // The size is tested first because size() - 4 is unsigned and would wrap round to a huge
        // offset for a shorter path.
        if (file.path.size() < 4 || file.path.compare(file.path.size() - 4, 4, ".mdl") != 0)
            continue;
        ModelResource* model = Load(file.path);
        ASSERT_NE(model, nullptr) << file.path;
        for (int a = 0; a < model->GetAnimationCount(); ++a)
        {
            const ModelAnimation* entry = model->GetAnimationByIndex(a);
            if (!entry || entry->m_kind != ModelAnimation::kSprite || !entry->m_additive)
                continue;
            for (const ResourceHandle& texture : entry->m_frameTextures)
            {
                std::vector<char> bytes;
                ASSERT_GT(g_fileSystem->ReadWholeFile(environment.Name(texture), kAssetDir, bytes), 18);
                ASSERT_EQ(bytes[16], 32) << environment.Name(texture);
                int bright = 0;
                // Texels start after 18 bytes plus the count held in byte 0, which goes through
                // uint8_t because a signed char would read 128 and up as negative. Each texel has
                // four bytes with alpha last, and the i + 3 bound leaves out an incomplete one at
                // the end.
                for (size_t i = 18 + size_t(uint8_t(bytes[0])); i + 3 < bytes.size(); i += 4)
                {
                    const uint8_t alpha = uint8_t(bytes[i + 3]);
                    // Each colour byte above its texel's alpha counts once: a clear texel with
                    // colour 9 9 9 adds 3, and one with alpha 255 can add nothing.
                    for (size_t c = 0; c < 3; ++c)
                        bright += uint8_t(bytes[i + c]) > alpha;
                }
                EXPECT_EQ(bright, 0) << environment.Name(texture) << ": colour brighter than its alpha";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100) << "the wisp, the level-up and the hit effects";
}

TEST_F(StarterModelsTest, TheLevelUpEffectPlaysItsFramesFacingOneWay)
{
    ModelResource* model = Load("Models/LevelUp/levelup.mdl");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_modelType, ModelResource::kType2d);
    const int index = model->PickAnimation("idle");
    ASSERT_GE(index, 0);
    const ModelAnimation* entry = model->GetAnimationByIndex(index);
    EXPECT_EQ(entry->m_directions, 1);
    ASSERT_EQ(entry->GetFrameCount(), 8);
    for (const ResourceHandle& texture : entry->m_frameTextures)
        EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, environment.Name(texture))) << environment.Name(texture);
}

TEST_F(StarterModelsTest, TheLooseItemFallsOnceAndThenIdles)
{
    ModelResource* model = Load("Models/Items/loot.mdl");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_modelType, ModelResource::kType2d);
    // Writing out the first pair's type fixes the element type of the list, and the second pair
    // converts to it.
    for (const auto& [name, frames] : {std::pair<const char*, int>{"idle", 4}, {"fall", 6}})
    {
        const int index = model->PickAnimation(name);
        ASSERT_GE(index, 0) << name;
        const ModelAnimation* entry = model->GetAnimationByIndex(index);
        EXPECT_EQ(entry->m_directions, 1) << name;
        ASSERT_EQ(entry->GetFrameCount(), frames) << name;
        for (const ResourceHandle& texture : entry->m_frameTextures)
            EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, environment.Name(texture))) << environment.Name(texture);
    }
}

TEST_F(StarterModelsTest, DoorAndGateHaveTheAnimationsOfAnOpeningObject)
{
    for (const char* name : {"Models/Door/door.mdl", "Models/Gate/gate.mdl"})
    {
        ModelResource* model = Load(name);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->m_modelType, ModelResource::kType2d);
        // Both models have to answer to the same five names, and a missing one is reported with
        // the model and the animation together.
        for (const char* animation : {"closed", "open", "opening", "closing", "breaking"})
        {
            const int index = model->PickAnimation(animation);
            ASSERT_GE(index, 0) << name << " " << animation;
            const ModelAnimation* entry = model->GetAnimationByIndex(index);
            EXPECT_EQ(entry->m_directions, 1);
            for (const ResourceHandle& texture : entry->m_frameTextures)
                EXPECT_TRUE(g_fileSystem->FileExists(kAssetDir, environment.Name(texture)))
                    << environment.Name(texture);
        }
    }
}

TEST_F(StarterModelsTest, PrintResourceInfoReportsTheHumanoid)
{
    testing::internal::CaptureStderr();
    environment.manager.PrintResourceInfo(kHumanoid);
    const std::string log = testing::internal::GetCapturedStderr();
    // The line ends are part of what is searched for: without them "NumBones - 17" would also
    // match 170, and "Anim attack" would match attackBow.
    for (const char* line : {"NumBones - 17\n", "NumSurfaces - 2\n", "NumTags - 5\n", "Anim idle\n",
                             "Anim walk\n", "Anim attack\n", "Anim throwItem\n", "Anim jump\n",
                             "Anim dying\n", "Anim dead\n", "  NumFrames - 16\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

// Each held weapon has a mesh of its own (a foe's arms are told apart by their outline), and its two
// blade tags lie along what it strikes with.
TEST_F(StarterModelsTest, HeldWeaponsHaveTheirOwnOutlinesAndBladeTags)
{
    std::vector<std::pair<float, float>> extents; // the mesh's reach along the grip and across it
    for (const char* name : {"sword", "dagger", "axe", "mace", "staff", "bow"})
    {
        ModelResource* model = Load(std::string("Models/Weapons/") + name + ".mdl");
        ASSERT_NE(model, nullptr) << name;
        const MeshResource* mesh = model->GetMesh();
        ASSERT_NE(mesh, nullptr) << name;
        float length = 0.0f, width = 0.0f;
        for (int i = 0; i < mesh->GetWeightCount(); ++i)
        {
            const MeshWeightRecord& weight = mesh->GetWeights()[i];
            // Length takes the farthest point on the positive x side only, while width takes the
            // larger of y and z on either side.
            length = std::max(length, weight.position[0]);
            width = std::max({width, std::abs(weight.position[1]), std::abs(weight.position[2])});
        }
        // Exact comparison is enough here, as a copied mesh gives the very same numbers, and a
        // difference in either measure makes two outlines distinct. The weapon's own pair is added
        // afterwards, or it would match itself.
        for (const auto& [other_length, other_width] : extents)
            EXPECT_TRUE(other_length != length || other_width != width) << name << " has another weapon's outline";
        extents.push_back({length, width});
        for (const char* tag : {"bladeBase", "bladeTop"})
            EXPECT_GE(model->FindAttachPoint(tag), model->GetBoneCount()) << name << " " << tag;
    }
}

// A relic stands on its pedestal's top: the pedestal is a model with a skeleton and the tag there.
TEST_F(StarterModelsTest, ThePedestalCarriesTheRelicTagOnItsTop)
{
    ModelResource* model = Load("Models/Pedestal/pedestal.mdl");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetMesh(), nullptr);
    EXPECT_GE(model->FindAttachPoint("tag_relic"), model->GetBoneCount());
    // Starting from 0 means that a mesh wholly below its origin fails the height check.
    float top = 0.0f;
    const MeshResource* mesh = model->GetMesh();
    for (int i = 0; i < mesh->GetWeightCount(); ++i)
        top = std::max(top, mesh->GetWeights()[i].position[2]);
    EXPECT_GT(top, 10.0f) << "a column, not a slab";
}

// A covenant's bulletin board is a model of its own: a board taller than it is deep, facing the way
// models face and standing on the ground.
TEST_F(StarterModelsTest, TheBulletinBoardStandsOnItsPosts)
{
    ModelResource* model = Load("Models/BulletinBoard/board.mdl");
    ASSERT_NE(model, nullptr);
    const MeshResource* mesh = model->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GE(model->PickAnimation("idle"), 0);
    float top = 0.0f;
    // With a start of 0, a board floating 5 units up would still report a bottom of 0; from 1 it
    // reports 1 and fails.
    float bottom = 1.0f;
    float depth = 0.0f;
    for (int i = 0; i < mesh->GetWeightCount(); ++i)
    {
        top = std::max(top, mesh->GetWeights()[i].position[2]);
        bottom = std::min(bottom, mesh->GetWeights()[i].position[2]);
        depth = std::max(depth, std::abs(mesh->GetWeights()[i].position[0])); // it faces along x
    }
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    // Depth is the farthest reach to one side of the origin, so a reach of 3 asks for a height
    // above 12.
    EXPECT_GT(top, 4.0f * depth) << "a board, not a block";
}
