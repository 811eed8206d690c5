/*
 * Parses tag text, edits the tags and writes them out again, checking that names, bones, positions
 * and rotations come through unchanged. A tag names its bone in text; a call that is given a
 * skeleton looks that name up and works with the bone's index. Without a skeleton the stored name
 * is what gets written. The last test takes the whole path through the resource manager: load,
 * edit, save to the user's folder, reload, and refuse target paths that can't or mustn't be
 * written.
 */
#include "content/TagsResource.h"

#include "content/SkeletonResource.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace modeltest;

namespace
{
std::unique_ptr<TagsResource> ParseTags(const std::string& text)
{
    auto tags = std::make_unique<TagsResource>();
    tags->Parse(text.data(), int(text.size()));
    return tags;
}

// Reads in binary mode, so line ends are not translated and the comparison with FormatText is byte
// for byte.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(TagsResourceTest, ATagLineSavesBackByteForByte)
{
    // The order in a line is tag name, bone name, position, then rotation with w first. The 1 0 0
    // 0 at the end is therefore the quaternion (0, 0, 0, 1), which means no rotation.
    const std::string line = "hand \"Bip01 R Hand\" 1 2 3 1 0 0 0\n";
    std::unique_ptr<TagsResource> tags = ParseTags(line);
    ASSERT_EQ(tags->Count(), 1);
    const TagRecord* hand = tags->GetTag(0);
    EXPECT_EQ(hand->name, "hand");
    EXPECT_EQ(hand->boneName, "Bip01 R Hand");
    EXPECT_EQ(hand->position, Vec3(1, 2, 3));
    EXPECT_EQ(hand->rotation, Quaternion(0, 0, 0, 1));

    // Numbers are written with six decimals, and only the name that holds spaces is quoted.
    const std::string saved =
        "hand \"Bip01 R Hand\" 1.000000 2.000000 3.000000 1.000000 0.000000 0.000000 0.000000\n";
    EXPECT_EQ(tags->FormatText(nullptr), saved);

    // Bound to a skeleton, the bone's own name is written (in its own letter case).
    std::unique_ptr<Resource> resource = LoadBytes(
        &SkeletonResource::Create, ModelWriter::WriteSkeleton({{"Pelvis", -1}, {"BIP01 R HAND", 0}}));
    auto* skeleton = As<SkeletonResource>(resource);
    ASSERT_NE(skeleton, nullptr);
    // FindTag ignores the letter case of the tag name and also binds the tag to the skeleton: the
    // bone is matched without case, so boneIndex becomes 1.
    EXPECT_EQ(tags->FindTag(skeleton, "HAND"), 0);
    EXPECT_EQ(hand->boneIndex, 1);
    EXPECT_EQ(tags->FormatText(skeleton),
              "hand \"BIP01 R HAND\" 1.000000 2.000000 3.000000 1.000000 0.000000 0.000000 0.000000\n");

    testing::internal::CaptureStderr();
    tags->PrintInfo();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "NumTags - 1\n");
}

TEST(TagsResourceTest, EveryNameReadsBackAfterSaving)
{
    // These are the names a plain word reader would get wrong: empty, with a space or tab, with
    // quotes, with the start of a comment, or with a byte above 127.
    const std::string names[] = {"plain",     "",     "two words", "tab\there",
                                 "say\"hi\"", "a//b", "c/*d",      "x\x93y"};
    for (const std::string& name : names)
    {
        std::unique_ptr<TagsResource> tags = ParseTags("");
        tags->AddTag();
        tags->SetName(0, name);
        tags->SetBone(0, name, -1);
        tags->SetTagTransform(0, Quaternion(0.5f, 0.5f, 0.5f, 0.5f), 1.0f, -1, Vec3(1.5f, -2, 3));
        // A second tag follows, so a name that is badly quoted in the first line would also upset
        // the second.
        tags->AddTag();
        const std::string text = tags->FormatText(nullptr);

        std::unique_ptr<TagsResource> again = ParseTags(text);
        ASSERT_EQ(again->Count(), 2) << text;
        EXPECT_EQ(again->GetName(0), name) << text;
        EXPECT_EQ(again->GetTag(0)->boneName, name) << text;
        EXPECT_EQ(again->GetTag(0)->position, Vec3(1.5f, -2, 3)) << text;
        EXPECT_EQ(again->GetTag(0)->rotation, Quaternion(0.5f, 0.5f, 0.5f, 0.5f)) << text;
        EXPECT_EQ(again->GetName(1), "NewTag") << text;
        // Saving what was read back gives the same text, so repeated saves don't drift.
        EXPECT_EQ(again->FormatText(nullptr), text);
    }
}

TEST(TagsResourceTest, MissingValuesReadAsZeroAndEditsApply)
{
    std::unique_ptr<TagsResource> tags =
        ParseTags("// a comment line\nshort\ngrip Hand 1 2\nfar Spine 0 0 6 1 0 0 0");
    // The comment line makes no tag, and the last line counts although it has no line end.
    ASSERT_EQ(tags->Count(), 3);
    EXPECT_EQ(tags->GetTag(0)->boneName, "");
    // A missing rotation reads as four zeros, which is not the identity rotation (0, 0, 0, 1).
    EXPECT_EQ(tags->GetTag(0)->rotation, Quaternion(0, 0, 0, 0));
    EXPECT_EQ(tags->GetTag(1)->position, Vec3(1, 2, 0));
    EXPECT_EQ(tags->GetName(3), "");

    std::unique_ptr<Resource> resource =
        LoadBytes(&SkeletonResource::Create, ModelWriter::WriteSkeleton(TwoBones()));
    auto* skeleton = As<SkeletonResource>(resource);
    Vec3 position(9, 9, 9);
    Quaternion rotation;
    EXPECT_EQ(tags->GetTagTransform(skeleton, 2, 0.5f, position, rotation), -1); // no bone "Spine"
    // The position is filled in even though the bone is missing: the stored (0, 0, 6) times the
    // scale 0.5 is (0, 0, 3).
    EXPECT_EQ(position, Vec3(0, 0, 3));
    // A fresh marker value shows that the two calls below, with tag numbers out of range, leave
    // the output alone.
    position = Vec3(9, 9, 9);
    EXPECT_EQ(tags->GetTagTransform(skeleton, 3, 1.0f, position, rotation), -1);
    EXPECT_EQ(tags->GetTagTransform(skeleton, -1, 1.0f, position, rotation), -1);
    EXPECT_EQ(position, Vec3(9, 9, 9));
    // A bone the skeleton lacks is saved under the tag's own bone name.
    EXPECT_NE(tags->FormatText(skeleton).find("far Spine 0.000000"), std::string::npos);

    // Setting divides by the scale where reading multiplies: (4, 8, 12) / 4 is stored as (1, 2,
    // 3).
    tags->SetTagTransform(1, Quaternion(), 4.0f, 1, Vec3(4, 8, 12));
    EXPECT_EQ(tags->GetTagTransform(skeleton, 1, 1.0f, position, rotation), 1);
    EXPECT_EQ(position, Vec3(1, 2, 3));
    tags->SetTagTransform(1, Quaternion(), 0.0f, 1, Vec3(4, 8, 12)); // scale 0 keeps the position
    EXPECT_EQ(tags->GetTag(1)->position, Vec3(4, 8, 12));

    tags->AddTag();
    const TagRecord* added = tags->GetTag(3);
    EXPECT_EQ(added->name, "NewTag");
    EXPECT_EQ(added->boneName, "");
    // A new tag has bone index 0 and an empty bone name.
    EXPECT_EQ(added->boneIndex, 0);
    EXPECT_EQ(added->rotation, Quaternion(0, 0, 0, 1));
    tags->RemoveTag(0);
    // With four tags before the first removal, number 7 is out of range and is ignored, so three
    // remain.
    tags->RemoveTag(7);
    EXPECT_EQ(tags->Count(), 3);
    EXPECT_EQ(tags->GetName(0), "grip");
}

TEST(TagsResourceTest, ASavedTagFileReadsBackThroughTheResourceManager)
{
    ScratchAssets assets;
    assets.Write("Models/a.tag", std::string("hand Arm 1 2 3 1 0 0 0\n"));
    assets.Mount();
    ModelEnvironment environment;
    ResourceHandle handle;
    environment.manager.Request("Models/a.tag", handle);
    TagsResource* tags = handle.As<TagsResource>();
    ASSERT_NE(tags, nullptr);
    tags->SetName(0, "grip");
    ASSERT_TRUE(tags->Save("Models/a.tag", nullptr));
    const std::string saved = g_fileSystem->MakeFullPath("Models/a.tag", kAssetUserWritableDir);
    EXPECT_EQ(ReadFile(saved), tags->FormatText(nullptr));
    // No temporary file may be left beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(saved + ".tmp"));

    environment.manager.Reload("Models/a.tag", handle); // over the packed file
    // The pointer is fetched again from the handle, since a reload may put another object in place
    // of the old one.
    tags = handle.As<TagsResource>();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetName(0), "grip");

    // A folder where the file would go: refused, logged, nothing else written.
    std::filesystem::create_directories(g_fileSystem->MakeFullPath("Models/b.tag", kAssetUserWritableDir));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tags->Save("Models/b.tag", nullptr));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Couldn't save Models/b.tag"), std::string::npos) << log;
    // A path a model file gives that is not a relative asset name is never written.
    for (const char* path : {"../escape.tag", "/tmp/escape.tag", "Models/../../escape.tag", "C:escape.tag"})
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tags->Save(path, nullptr)) << path;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not a relative asset name"), std::string::npos) << path;
    }
    handle.Release();
}
