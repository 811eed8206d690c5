/*
 * Drives the model editor as its menu does, with command lines and user variables, then checks the
 * editor's fields, the shown entity and the saved tag file. The fixture writes a small rig into a
 * scratch asset tree once for the suite, while variables, commands, client and editor are new for
 * each test and are reached through globals. Show turns the editor on, writes the model variable
 * and calls Update so that the editor takes up the new value. Commands act at once, so results are
 * read right after Run.
 */
#include "tools/ModelEditor.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "content/FileSystem.h"
#include "content/ModelResource.h"
#include "content/TagsResource.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"

#include "content/ModelTestSupport.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace modeltest;

namespace
{
// Root turned a little each frame and Arm one unit above it, so tag moves and turns are made in
// bone axes that are not the world's.
ModelWriterAnimation Pose(int frames)
{
    // Frame f turns Root by 20 + 5f degrees about z, so four frames give 20, 25, 30 and 35, while
    // Arm keeps a fixed tilt of 30 degrees about x.
    ModelWriterAnimation animation;
    animation.boneCount = 2;
    for (int f = 0; f < frames; ++f)
    {
        animation.frames.push_back({{AxisAngle(Vec3(0, 0, 1), 20.0f + 5.0f * float(f)), Vec3(0, 0, 0)},
                                    {AxisAngle(Vec3(1, 0, 0), 30.0f), Vec3(0, 0, 1)}});
        animation.motion.push_back(Vec3());
        animation.bounds.push_back({Vec3(-1, -1, 0), Vec3(1, 1, 2), 2.0f});
    }
    return animation;
}

// The destructor's body runs before the members are destroyed, so the globals are already null
// when they go. As the last member, the editor is built after everything it works with and
// destroyed before it.
class ModelEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        ScratchAssets& a = *s_assets;
        a.Write("Models/Rig/rig.mdl",
                std::string("dir Models/Rig\nskeleton rig.mds\nmesh rig.mdm\ntags rig.tag\n"
                            "animations\n{\n idle idle.mda\n {\n }\n"
                            " swing swing.mda\n {\n }\n}\n"));
        a.Write("Models/Rig/rig.mds", ModelWriter::WriteSkeleton(TwoBones()));
        a.Write("Models/Rig/rig.mdm", ModelWriter::WriteMesh(SmallMesh()));
        // The tag tip sits on Arm at offset 0 0 2. The last four numbers are a quaternion with w
        // first, so 1 0 0 0 means no turn.
        a.Write("Models/Rig/rig.tag", std::string("tip Arm 0 0 2 1 0 0 0\n"));
        // The frame counts differ, 4 against 6, so a count alone tells which animation is
        // selected.
        a.Write("Models/Rig/idle.mda", ModelWriter::WriteAnimation(Pose(4)));
        a.Write("Models/Rig/swing.mda", ModelWriter::WriteAnimation(Pose(6)));
        // This model borrows the rig's files through its dir line but has no tags line, which is
        // the case of a model that cannot take a tag.
        a.Write("Models/Bare/bare.mdl", std::string("dir Models/Rig\nskeleton rig.mds\nmesh rig.mdm\n"
                                                    "animations\n{\n idle idle.mda\n {\n }\n}\n"));
        a.Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }

    // The globals are set before Register so that the editor finds its command system in place.
    // The two counting commands stand in for the game's own and show how often the editor stops
    // and restarts the fake game.
    ModelEditorTest()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_client = &client;
        commands.AddCommand([this](const CommandArguments&) { ++fakeGameStops; }, "", "stopFakeGame", "", "");
        commands.AddCommand([this](const CommandArguments&) { ++fakeGameStarts; }, "", "startFakeGame", "",
                            "");
        editor.Register();
    }
    ~ModelEditorTest() override
    {
        g_client = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }

    // A line as the editor's menu runs it.
    void Run(const std::string& line) { commands.Execute(line, CommandSource::Interface); }
    void Repeat(const std::string& line, int times)
    {
        for (int i = 0; i < times; ++i)
            Run(line);
    }
    // Shows a model: the user var the model list writes, then a frame.
    void Show(const std::string& model)
    {
        Run("modelEditor 1");
        vars.FindOrCreate("ModelEditorModel", "")->SetString(model);
        editor.Update(0.0f);
    }
    std::string Var(const char* name) { return vars.GetString(name); }
    WorldPos3 TagPosition()
    {
        WorldPos3 at;
        Matrix3 rotation;
        // Asking the entity rather than the tag record gives the place after the bones have moved
        // it, so a wrong conversion between axes shows up.
        editor.modelEntity->GetTagTransform(editor.currentTag, at, rotation);
        return at;
    }
    Matrix3 TagRotation()
    {
        WorldPos3 at;
        Matrix3 rotation;
        editor.modelEntity->GetTagTransform(editor.currentTag, at, rotation);
        return rotation;
    }

    static inline std::unique_ptr<ScratchAssets> s_assets;
    ModelEnvironment environment;
    UserVarSystem vars;
    CommandSystem commands;
    int fakeGameStops = 0;
    int fakeGameStarts = 0;
    Client client;
    ModelEditor editor;
};

void ExpectNear(const WorldPos3& expected, const WorldPos3& actual, float tolerance, const char* what)
{
    const Vec3 d = WorldPos3::Difference(expected, actual);
    EXPECT_NEAR(d.x, 0.0f, tolerance) << what;
    EXPECT_NEAR(d.y, 0.0f, tolerance) << what;
    EXPECT_NEAR(d.z, 0.0f, tolerance) << what;
}
} // namespace

TEST_F(ModelEditorTest, ZoomAndLightStayInTheirRanges)
{
    EXPECT_FLOAT_EQ(editor.zoom, 0.5f);
    // The floor of 0.1 is reached at step 8 (0.5 - 8 * 0.05), and steps 9 and 10 must stay there.
    for (int step = 1; step <= 10; ++step)
    {
        editor.ZoomIn();
        EXPECT_NEAR(editor.zoom, std::max(0.1f, 0.5f - 0.05f * float(step)), 1e-5f) << step;
    }
    Repeat("ModelEditorZoomOut", 100);
    EXPECT_FLOAT_EQ(editor.zoom, 2.0f);

    // Angles wrap and falloff clamps: a yaw of 370 comes out as 10, one full turn less, while a
    // falloff pushed down by 300 stops at 0.
    Run("ModelEditorLightPitch -20");
    EXPECT_FLOAT_EQ(editor.lightPitch, 295.0f);
    Run("ModelEditorLightYaw 370");
    EXPECT_FLOAT_EQ(editor.lightYaw, 10.0f);
    Run("ModelEditorLightFalloff -300");
    EXPECT_FLOAT_EQ(editor.lightFalloff, 0.0f);
    // The wheel zooms the editor only while it is on.
    client.OnMouseWheel(true);
    EXPECT_FLOAT_EQ(editor.zoom, 2.0f);
    Run("modelEditor 1");
    client.OnMouseWheel(true);
    EXPECT_FLOAT_EQ(editor.zoom, 1.95f);
    Run("ModelEditorScaleDown");
    EXPECT_EQ(Var("ModelEditorAttachmentScale"), "0.95");
}

TEST_F(ModelEditorTest, OnlyMenusAndKeysRunTheEditingCommands)
{
    commands.Execute("ModelEditorZoomIn", CommandSource::Console);
    EXPECT_FLOAT_EQ(editor.zoom, 0.5f);
    std::vector<std::string> deferred;
    testing::internal::CaptureStderr();
    commands.RunServerLine("ModelEditorZoomIn", deferred);
    commands.RunServerLine("ModelEditorSaveTags", deferred);
    testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(editor.zoom, 0.5f);
    // Turning the editor on is for the console too, and twice is once.
    commands.Execute("modelEditor 1", CommandSource::Console);
    commands.Execute("modelEditor 1", CommandSource::Console);
    EXPECT_TRUE(editor.active);
    EXPECT_EQ(fakeGameStops, 1);
    Run("modelEditor 0");
    EXPECT_FALSE(editor.active);
    EXPECT_EQ(fakeGameStarts, 1);
}

TEST_F(ModelEditorTest, AnimationsAndFramesWrap)
{
    Show("Models/Rig/rig.mdl");
    ASSERT_NE(editor.GetModel(), nullptr);
    EXPECT_EQ(Var("modelEditorAnim"), "idle");
    EXPECT_EQ(editor.frameCount, 4);
    // Stepping back from idle at index 0 goes to the last animation, and stepping on from there
    // returns to 0.
    Run("ModelEditorPrevAnim");
    EXPECT_EQ(Var("modelEditorAnim"), "swing");
    EXPECT_EQ(editor.frameCount, 6);
    Run("ModelEditorNextAnim");
    EXPECT_EQ(Var("modelEditorAnim"), "idle");

    Run("ModelEditorStop");
    Run("ModelEditorPrevFrame");
    EXPECT_EQ(Var("modelEditorFrame"), "3");
    Run("ModelEditorNextFrame");
    EXPECT_EQ(Var("modelEditorFrame"), "0");

    // Clearing the model drops the editor's reference: the animation commands stop working.
    vars.Find("ModelEditorModel")->SetString("");
    editor.Update(0.0f);
    EXPECT_EQ(editor.GetModel(), nullptr);
    EXPECT_TRUE(editor.modelEntity->model.IsValid()); // the entity keeps showing it
    Run("ModelEditorNextAnim");
    // With two animations a working command would have moved the index to 1.
    EXPECT_EQ(editor.animIndex, 0);
}

TEST_F(ModelEditorTest, TagsAreSelectedAddedAndDeletedInTheirRange)
{
    Show("Models/Rig/rig.mdl");
    // Tag indexes follow the bones: Root is 0 and Arm 1, so tip is 2 and an added tag 3.
    EXPECT_EQ(editor.firstTag, 2);
    EXPECT_EQ(editor.lastTag, 2);
    EXPECT_EQ(Var("ModelEditorTagName"), "tip");
    EXPECT_EQ(Var("ModelEditorBoneName"), "Arm");

    Run("ModelEditorAddTag");
    EXPECT_EQ(editor.currentTag, 3);
    EXPECT_EQ(Var("ModelEditorTagName"), "NewTag");
    EXPECT_EQ(Var("ModelEditorBoneName"), "Root");
    Run("ModelEditorNextTag");
    EXPECT_EQ(editor.currentTag, 2);
    Run("ModelEditorPrevTag");
    EXPECT_EQ(editor.currentTag, 3);

    // Two deletions empty the list, which leaves -1 as the selection and a blank name.
    Run("ModelEditorDeleteTag");
    Run("ModelEditorDeleteTag");
    EXPECT_EQ(editor.currentTag, -1);
    EXPECT_EQ(Var("ModelEditorTagName"), "");
}

TEST_F(ModelEditorTest, AModelWithoutTagsCannotTakeOne)
{
    Show("Models/Bare/bare.mdl");
    testing::internal::CaptureStderr();
    Run("ModelEditorAddTag");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Couldn't add tag"), std::string::npos);
    EXPECT_EQ(editor.currentTag, -1);
}

TEST_F(ModelEditorTest, MovesAndTurnsComeBackWhereTheyStarted)
{
    Show("Models/Rig/rig.mdl");
    // Playback is stopped so that the pose holds still between measurements; one step on from
    // frame 0 has Root turned by 25 degrees.
    Run("ModelEditorStop");
    Run("ModelEditorNextFrame");
    ASSERT_EQ(editor.currentTag, 2);
    const WorldPos3 start = TagPosition();
    Repeat("ModelEditorTagUp", 3);
    WorldPos3 up = start;
    up.z += 3.0f;
    ExpectNear(up, TagPosition(), 1e-3f, "three up");
    Repeat("ModelEditorTagDown", 3);
    ExpectNear(start, TagPosition(), 1e-3f, "three down");
    for (const char* pair : {"Left", "Forward"})
    {
        Run(std::string("ModelEditorTag") + pair);
        EXPECT_NEAR(WorldPos3::Difference(start, TagPosition()).Length(), 1.0f, 1e-3f) << pair;
        Run(std::string("ModelEditorTag") + (std::string(pair) == "Left" ? "Right" : "Backwards"));
        ExpectNear(start, TagPosition(), 1e-3f, pair);
    }

    const Matrix3 before = TagRotation();
    // Each turn is 5 degrees: 72 of them make a full circle, and the 18 pitches below make 90.
    Repeat("ModelEditorYawLeft", 72);
    const Matrix3 after = TagRotation();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(before.m[r][c], after.m[r][c], 2e-3f) << r << c;
    Repeat("ModelEditorPitchUp", 18); // a quarter turn: the tag's forward axis turns up or down
    EXPECT_NEAR(std::fabs(Vec3::Dot(before.Row(0), TagRotation().Row(0))), 0.0f, 2e-3f);
}

TEST_F(ModelEditorTest, SavedTagsReadBackInAnotherProcess)
{
    Show("Models/Rig/rig.mdl");
    Run("ModelEditorAddTag");
    vars.Find("ModelEditorTagName")->SetString("my tag");
    editor.Update(0.0f);
    EXPECT_EQ(editor.GetModel()->GetAttachPointName(editor.currentTag), "my tag");
    Repeat("ModelEditorTagUp", 3);
    Run("ModelEditorPrevTag");
    // PrevTag has gone back from the new tag to tip, so the unknown bone name lands on tip, the
    // first line of the file.
    vars.Find("ModelEditorBoneName")->SetString("no such bone");
    editor.Update(0.0f);
    Run("ModelEditorSaveTags");

    const std::string path = g_fileSystem->MakeFullPath("Models/Rig/rig.tag", kAssetUserWritableDir);
    // A second process sees only what has reached the file, so text still held in a buffer of this
    // one would be missed.
    const std::string text = RunInChildProcess(
        [&path]
        {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        });
    std::istringstream lines(text);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // An unknown bone keeps the name it was given; a name with a blank is quoted; w comes first.
    EXPECT_EQ(first.rfind("tip \"no such bone\" ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("\"my tag\" Root ", 0), 0u) << second;

    TagsResource reread;
    reread.Parse(text.data(), int(text.size()));
    ASSERT_EQ(reread.Count(), 2);
    EXPECT_EQ(reread.GetName(1), "my tag");
    const TagRecord* moved = reread.GetTag(1);
    // Three ups from Root's origin give an offset of length 3, and moving must not have turned the
    // tag, so w is still 1.
    EXPECT_NEAR(moved->position.Length(), 3.0f, 1e-3f);
    EXPECT_NEAR(moved->rotation.w, 1.0f, 1e-6f);
    // The scratch tree serves the whole suite, so a saved file left here would still be there for
    // the next test.
    std::filesystem::remove(path);
}
