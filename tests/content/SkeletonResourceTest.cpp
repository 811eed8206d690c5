/*
 * Builds small skeleton files in memory, loads them through the resource's create function and
 * checks the bone table, the placing of a child bone and the refusal of damaged input. The damaged
 * files are made from one good file by changing a few bytes, so a refusal can be laid to that one
 * change. Bone placing is tested apart from loading, on hand-written bone and frame records. Where
 * a load is meant to fail, stderr is captured around it, and the capture is ended before the next
 * one starts, as GoogleTest allows only one at a time.
 */
#include "content/SkeletonResource.h"
#include "content/BoneTransform.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modeltest;

namespace
{
// The path given here is the one that the error messages quote, which the refusal test relies on.
std::unique_ptr<Resource> LoadSkeleton(const std::vector<char>& bytes)
{
    return LoadBytes(&SkeletonResource::Create, bytes, "Models/test.mds");
}

BoneFrameRecord Record(const Quaternion& q, const Vec3& p)
{
    return {{q.x, q.y, q.z, q.w}, {p.x, p.y, p.z}};
}

// Compares by component with a tolerance, because rotations built from sines and cosines don't
// come out exact.
void ExpectNear(const Vec3& expected, const Vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}
} // namespace

TEST(SkeletonResourceTest, LoadsBonesAndFindsThemWithoutCase)
{
    std::unique_ptr<Resource> resource = LoadSkeleton(ModelWriter::WriteSkeleton(TwoBones()));
    auto* skeleton = As<SkeletonResource>(resource);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetBoneCount(), 2);
    EXPECT_STREQ(skeleton->GetBoneName(1), "Arm");
    EXPECT_EQ(skeleton->GetParent(1), 0);
    // A parent of -1 marks a root bone.
    EXPECT_EQ(skeleton->GetParent(0), -1);
    EXPECT_EQ(skeleton->FindBone("aRM"), 1);
    EXPECT_EQ(skeleton->FindBone("ROOT"), 0);
    EXPECT_EQ(skeleton->FindBone("Leg"), -1);
    // The skeleton has bones 0 and 1, so 2 and -1 lie just outside the range; both give an empty
    // string, not a null pointer.
    EXPECT_STREQ(skeleton->GetBoneName(2), "");
    EXPECT_STREQ(skeleton->GetBoneName(-1), "");

    testing::internal::CaptureStderr();
    skeleton->PrintInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NumBones - 2\n");
}

TEST(SkeletonResourceTest, ChildBoneIsPlacedByItsParent)
{
    const SkeletonBoneRecord bones[] = {{-1, 0}, {0, 0}};
    const Quaternion quarterTurnZ = AxisAngle(Vec3(0, 0, 1), 90.0f);
    const Quaternion quarterTurnX = AxisAngle(Vec3(1, 0, 0), 90.0f);
    // Both cases expect the same position, (1, 2, 3) + (0, -1, 0) = (1, 1, 3), because a bone's
    // own rotation turns the bone but does not move it. The second case also fixes the order in
    // which the two rotations are combined: the opposite order would give y as +0.5.
    struct Case
    {
        Quaternion childRotation;
        Vec3 expectedPosition;
        Quaternion expectedRotation;
    };
    // Bone 0 at (1, 2, 3) turned a quarter about z; bone 1 one unit along its parent's x axis. The row
    // vector (1, 0, 0) times the parent's matrix is its first row, (0, -1, 0).
    const Case cases[] = {
        {Quaternion(), Vec3(1, 1, 3), quarterTurnZ},
        {quarterTurnX, Vec3(1, 1, 3), Quaternion(0.5f, -0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        const BoneFrameRecord frame[] = {Record(quarterTurnZ, Vec3(1, 2, 3)),
                                         Record(c.childRotation, Vec3(1, 0, 0))};
        Vec3 position;
        Quaternion rotation;
        Matrix3 matrix;
        BoneTransform(bones, frame, 1, position, rotation, matrix);
        ExpectNear(c.expectedPosition, position);
        EXPECT_NEAR(rotation.x, c.expectedRotation.x, 1e-5f);
        EXPECT_NEAR(rotation.y, c.expectedRotation.y, 1e-5f);
        EXPECT_NEAR(rotation.z, c.expectedRotation.z, 1e-5f);
        EXPECT_NEAR(rotation.w, c.expectedRotation.w, 1e-5f);
        const Matrix3 expectedMatrix = Quaternion::ToMatrix3(c.expectedRotation);
        for (int r = 0; r < 3; ++r)
            ExpectNear(expectedMatrix.Row(r), matrix.Row(r));

        // Bone 0 has no parent, so its result is its own frame record. The same output variables
        // are used again, so values left over from bone 1 would show.
        BoneTransform(bones, frame, 0, position, rotation, matrix);
        ExpectNear(Vec3(1, 2, 3), position);
        EXPECT_NEAR(rotation.z, quarterTurnZ.z, 1e-6f);
    }
}

TEST(SkeletonResourceTest, RefusesFilesThatDoNotCheckOut)
{
    const std::vector<char> good = ModelWriter::WriteSkeleton(TwoBones());
    struct Case
    {
        const char* what;
        std::function<void(std::vector<char>&)> spoil;
    };
    // The offsets follow from the layout: a 12-byte header with the bone count at 8, then 8 bytes
    // per bone, parent first and name offset second. Bone 0 thus has its parent at 12 and its name
    // at 16, bone 1 at 20 and 24. A parent must come before its child, so 1 is refused for bone 0
    // and for bone 1 alike. The last byte of the file ends the last name, so dropping it leaves
    // that name open.
    const Case cases[] = {
        {"shorter than the header", [](std::vector<char>& b) { b.resize(11); }},
        {"negative bone count", [](std::vector<char>& b) { PatchInt(b, 8, -1); }},
        {"bones past the end", [](std::vector<char>& b) { PatchInt(b, 8, 1000); }},
        {"parent of itself", [](std::vector<char>& b) { PatchInt(b, 20, 1); }},
        {"parent after itself", [](std::vector<char>& b) { PatchInt(b, 12, 1); }},
        {"parent below -1", [](std::vector<char>& b) { PatchInt(b, 20, -2); }},
        {"name outside the file", [](std::vector<char>& b) { PatchInt(b, 24, int32_t(b.size())); }},
        {"negative name offset", [](std::vector<char>& b) { PatchInt(b, 16, -4); }},
        {"unterminated name", [](std::vector<char>& b) { b.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        // Each case spoils a fresh copy, so damage does not add up from one case to the next.
        std::vector<char> bytes = good;
        c.spoil(bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSkeleton(bytes), nullptr) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad skeleton file Models/test.mds: "),
                  std::string::npos)
            << c.what;
    }
}

TEST(SkeletonResourceTest, RefusesChainsDeeperThanTheBound)
{
    std::vector<ModelWriterBone> chain;
    // Bone i hangs from bone i - 1, and bone 0 gets -1 and is the root. The loop runs to
    // kMaxBoneDepth inclusive, which makes the chain one bone too long.
    for (int i = 0; i <= kMaxBoneDepth; ++i)
        chain.push_back({"b" + std::to_string(i), i - 1});
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSkeleton(ModelWriter::WriteSkeleton(chain)), nullptr);
    testing::internal::GetCapturedStderr();
    // One bone fewer is exactly kMaxBoneDepth bones, the longest chain that still loads.
    chain.pop_back();
    EXPECT_NE(LoadSkeleton(ModelWriter::WriteSkeleton(chain)), nullptr);
}
