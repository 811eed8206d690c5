/*
 * Loads animation files built in memory and checks what AnimationResource hands out per frame:
 * bone records, motion and bounds. Well-formed files come from ModelWriter; the later tests patch
 * single header fields or cut bytes off to see which damage is refused. A refused file still
 * yields an AnimationResource, one with no frames, so callers get null frames and default bounds
 * instead of a missing resource.
 */
#include "content/AnimationResource.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace modeltest;

namespace
{
std::unique_ptr<Resource> LoadAnimation(const std::vector<char>& bytes)
{
    // The path given here is the one the refusal message is expected to name.
    return LoadBytes(&AnimationResource::Create, bytes, "Models/test.mda");
}

void ExpectVec(const Vec3& expected, const Vec3& actual, const std::string& what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
}
} // namespace

TEST(AnimationResourceTest, FramesAddressBoneRecordsFrameAfterFrame)
{
    std::unique_ptr<Resource> resource = LoadAnimation(ModelWriter::WriteAnimation(SmallAnimation(3, 2)));
    auto* animation = As<AnimationResource>(resource);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 3);
    EXPECT_EQ(animation->GetBoneCount(), 2);
    // GetFrame points at the first bone of a frame, and the caller indexes by bone. With two
    // bones, frame 2 bone 1 is record 2 * 2 + 1 = 5.
    const BoneFrameRecord* frame = animation->GetFrame(2);
    ASSERT_NE(frame, nullptr);
    // The expected position holds the frame number in x and the bone number in y, so a wrong
    // stride or swapped indices would show.
    EXPECT_FLOAT_EQ(frame[1].position[0], 2.0f);
    EXPECT_FLOAT_EQ(frame[1].position[1], 1.0f);
    EXPECT_FLOAT_EQ(frame[1].rotation[3], AxisAngle(Vec3(0, 0, 1), 20.0f).w);
    EXPECT_FLOAT_EQ(animation->GetMotion(1)->values[0], 2.0f);
    // Valid frames are 0 to 2; 3 is the first one past the end.
    EXPECT_EQ(animation->GetFrame(3), nullptr);
    EXPECT_EQ(animation->GetFrame(-1), nullptr);
    EXPECT_EQ(animation->GetMotion(3), nullptr);

    testing::internal::CaptureStderr();
    animation->PrintInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "  NumFrames - 3\n");
}

TEST(AnimationResourceTest, FrameBoundsAndTheirDefaults)
{
    const Vec3 defaultMin(-20, -20, 0);
    const Vec3 defaultMax(20, 20, 60);
    struct Case
    {
        int version;
        int frame;
        Vec3 min;
        Vec3 max;
        float radius;
    };
    // In version 2 the x extent and radius grow with the frame (1 and 4 at frame 0, 3 and 6 at
    // frame 2), so reading the wrong record is noticed. Frames on either side of the range get the
    // defaults.
    const Case cases[] = {
        {2, 0, Vec3(-1, -2, 0), Vec3(1, 2, 3), 4.0f}, {2, 2, Vec3(-3, -2, 0), Vec3(3, 2, 3), 6.0f},
        {2, -1, defaultMin, defaultMax, 30.0f},       {2, 3, defaultMin, defaultMax, 30.0f},
        {1, 0, defaultMin, defaultMax, 30.0f}, // no bounds records below version 2
        {1, 2, defaultMin, defaultMax, 30.0f},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Resource> resource =
            LoadAnimation(ModelWriter::WriteAnimation(SmallAnimation(3, 2, c.version)));
        auto* animation = As<AnimationResource>(resource);
        ASSERT_NE(animation, nullptr);
        const std::string what = "version " + std::to_string(c.version) + " frame " + std::to_string(c.frame);
        ExpectVec(c.min, animation->GetBoundsMin(c.frame), what);
        ExpectVec(c.max, animation->GetBoundsMax(c.frame), what);
        EXPECT_FLOAT_EQ(c.radius, animation->GetFrameRadius(c.frame)) << what;
    }
}

TEST(AnimationResourceTest, VersionOneIgnoresItsBoundsOffset)
{
    std::vector<char> bytes = ModelWriter::WriteAnimation(SmallAnimation(3, 2, 1));
    // Byte 24 holds the bounds offset. This value lies far outside the file, yet a version 1 file
    // must still load, since the field has no meaning there.
    PatchInt(bytes, 24, 0x7FFFFFF0);
    std::unique_ptr<Resource> resource = LoadAnimation(bytes);
    auto* animation = As<AnimationResource>(resource);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 3);
    EXPECT_FALSE(animation->HasBounds());
}

TEST(AnimationResourceTest, EmptyAndRefusedFilesHaveNoFrames)
{
    std::unique_ptr<Resource> empty(AnimationResource::CreateEmpty("Models/missing.mda"));
    auto* animation = dynamic_cast<AnimationResource*>(empty.get());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 0);
    EXPECT_EQ(animation->GetBoneCount(), 0);
    EXPECT_EQ(animation->GetFrame(0), nullptr);
    EXPECT_FLOAT_EQ(animation->GetFrameRadius(0), 30.0f);

    const std::vector<char> good = ModelWriter::WriteAnimation(SmallAnimation(3, 2));
    struct Case
    {
        const char* what;
        std::function<void(std::vector<char>&)> spoil;
    };
    // Each case breaks one check. The header is 28 bytes, so 27 is one short; a motion offset of
    // 30 is not a multiple of 4; -28 is one, so it has to fail on range instead. The bounds end
    // the file, so dropping a single byte cuts their last record.
    const Case cases[] = {
        {"shorter than the header", [](std::vector<char>& b) { b.resize(27); }},
        {"negative frame count", [](std::vector<char>& b) { PatchInt(b, 8, -3); }},
        {"negative bone count", [](std::vector<char>& b) { PatchInt(b, 12, -2); }},
        {"bone frames past the end", [](std::vector<char>& b) { PatchInt(b, 12, 0x40000000); }},
        {"huge frame and bone counts",
         [](std::vector<char>& b)
         {
             // Multiplied in 32 bits these counts wrap to 1, which would look like a tiny file;
             // the size check has to survive the overflow.
             PatchInt(b, 8, 0x7FFFFFFF);
             PatchInt(b, 12, 0x7FFFFFFF);
         }},
        {"motion outside the file", [](std::vector<char>& b) { PatchInt(b, 20, int32_t(b.size()) - 8); }},
        {"misaligned motion", [](std::vector<char>& b) { PatchInt(b, 20, 30); }},
        {"bounds outside the file", [](std::vector<char>& b) { PatchInt(b, 24, -28); }},
        {"truncated bounds", [](std::vector<char>& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a fresh copy, so damage does not add up.
        std::vector<char> bytes = good;
        c.spoil(bytes);
        testing::internal::CaptureStderr();
        std::unique_ptr<Resource> refused = LoadAnimation(bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        auto* stand = As<AnimationResource>(refused);
        ASSERT_NE(stand, nullptr) << c.what;
        EXPECT_EQ(stand->GetFrameCount(), 0) << c.what;
        EXPECT_EQ(stand->GetFrame(0), nullptr) << c.what;
        // Only the prefix with the file name is compared; the reason after the colon is free to
        // change.
        EXPECT_NE(log.find("Bad animation file Models/test.mda: "), std::string::npos) << c.what;
    }
}
