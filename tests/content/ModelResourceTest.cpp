/*
 * Checks the model description from its text to the poses it yields: parsing of keys, sprites,
 * skeletal animations, events and collision grids, then attach points and blended animation poses.
 * The first group parses strings straight into a ModelResource and asks ModelEnvironment which
 * resource names were requested. The second writes real files into scratch assets once for the
 * suite and loads them through the resource manager, since poses need the skeleton, tag and
 * animation data. Both share the global g_modelGameValues, which tests set before they parse or
 * query and the fixtures restore afterwards.
 */
#include "content/ModelResource.h"

#include "content/AnimationResource.h"
#include "core/WorldPos.h"
#include "core/math/Matrix3.h"
#include "content/GraphicsContext.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace modeltest;

namespace
{
class ModelResourceTest : public ::testing::Test
{
protected:
    // The game values are global, so a tile size or blend length left behind would change the
    // results of later tests.
    void TearDown() override { g_modelGameValues = ModelGameValues(); }

    std::unique_ptr<ModelResource> Parse(const std::string& text, const std::string& name = "Models/test.mdl")
    {
        // The model is built directly and not through the manager, so a test sees the parse result
        // alone. The length goes along with the text, and the name turns up in messages about bad
        // data.
        auto model = std::make_unique<ModelResource>();
        model->Parse(text.data(), int(text.size()), name);
        return model;
    }

    // Resolves the handles held by a model back to the names it requested. As a fixture member it
    // outlives the models, which are locals of the test bodies.
    ModelEnvironment environment;
};

// Records the buffers handed over for deletion.
class RecordingGraphics : public GraphicsContext
{
public:
    bool HoldsContext() override { return false; }
    void AcquireContext() override {}
    void ReleaseContext() override {}
    void QueueBufferDelete(unsigned int bufferName) override
    {
        // Name 0 stands for no buffer. Skipping it leaves just the real names in the list when a
        // cache record has one buffer and not the other.
        if (bufferName != 0)
            deleted.push_back(bufferName);
    }
    std::vector<unsigned int> deleted;
};

// The base texture is written without a frame number or direction; the parser has to work those
// into the file names.
std::string SpriteModel(int frames, int directions)
{
    return "type 2d\nanimations\n{\n  walk\n  {\n    baseTexture Monsters/imp.tga\n    frames " +
           std::to_string(frames) + "\n    directions " + std::to_string(directions) +
           "\n    fps 12\n  }\n}\n";
}
} // namespace

TEST_F(ModelResourceTest, SpriteAnimationsRequestOneTexturePerFrameAndDirection)
{
    struct Case
    {
        int frames;
        int directions;
        std::vector<std::string> expected; // by texture index
        size_t count;
    };
    // The number is as wide as the frame count: one digit for 3 frames, two for 12, three for 100.
    // The direction part shows up from two directions on. The size of the list is frames times
    // directions, so 12 by 8 gives 96.
    const Case cases[] = {
        {12,
         8,
         {"Textures/Monsters/imp_u_01.tga", "Textures/Monsters/imp_u_12.tga",
          "Textures/Monsters/imp_ur_01.tga"},
         96},
        {12, 1, {"Textures/Monsters/imp01.tga", "Textures/Monsters/imp12.tga"}, 12},
        {3,
         0,
         {"Textures/Monsters/imp1.tga", "Textures/Monsters/imp3.tga"},
         3}, // fewer than 1 direction counts as 1
        {100,
         2,
         {"Textures/Monsters/imp_u_001.tga", "Textures/Monsters/imp_u_100.tga",
          "Textures/Monsters/imp_ur_001.tga"},
         200},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ModelResource> model = Parse(SpriteModel(c.frames, c.directions));
        ASSERT_EQ(model->GetAnimationCount(), 1);
        const ModelAnimation* walk = model->GetAnimationByIndex(0);
        EXPECT_EQ(walk->m_kind, ModelAnimation::kSprite);
        EXPECT_EQ(walk->GetFrameCount(), c.frames);
        EXPECT_FLOAT_EQ(walk->m_fps, 12.0f);
        ASSERT_EQ(walk->m_frameTextures.size(), c.count);
        // First and last frame of the first direction, then the first frame of the second. With a
        // single direction the third index lies past the list, and those cases give just two
        // expected names so that it is not used.
        const std::vector<int> indices = {0, c.frames - 1, c.frames};
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(environment.Name(walk->m_frameTextures[size_t(indices[i])]), c.expected[i]) << c.frames;
    }

    // All 96 names of the 8-direction sprite, direction after direction.
    std::unique_ptr<ModelResource> model = Parse(SpriteModel(12, 8));
    const ModelAnimation* walk = model->GetAnimationByIndex(0);
    const char* parts[] = {"_u_", "_ur_", "_r_", "_dr_", "_d_", "_dl_", "_l_", "_ul_"};
    for (int d = 0; d < 8; ++d)
        for (int f = 0; f < 12; ++f)
        {
            char expected[64];
            std::snprintf(expected, sizeof expected, "Textures/Monsters/imp%s%02d.tga", parts[d], f + 1);
            // The list is ordered by direction and then by frame. Frame 4 of the third direction,
            // for example, has f = 3 and d = 2 and sits at 3 + 2 * 12 = 27.
            EXPECT_EQ(environment.Name(walk->m_frameTextures[size_t(f + d * 12)]), expected);
        }
}

TEST_F(ModelResourceTest, SpriteEntriesWithoutTextureOrFramesAreDropped)
{
    // Neither a missing texture nor a missing or zero frame count leaves anything to show, and
    // 10000 frames and a ninth direction are beyond what is accepted. The entry vanishes
    // altogether, so the indices of a model's animations count the accepted entries.
    for (const char* block :
         {"{ frames 4 }", "{ baseTexture a.tga frames 0 }", "{ baseTexture a.tga }",
          "{ baseTexture a.tga frames 10000 }", "{ baseTexture a.tga frames 2 directions 9 }"})
    {
        testing::internal::CaptureStderr();
        std::unique_ptr<ModelResource> model =
            Parse(std::string("type 2d animations {\n idle\n ") + block + "\n}\n");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(model->GetAnimationCount(), 0) << block;
        EXPECT_EQ(model->GetAnimationByIndex(0), nullptr) << block;
    }
}

TEST_F(ModelResourceTest, KeysSetTheirFields)
{
    // Set before parsing because the offset is stored relative to the middle of the tile: 40 - 32
    // = 8 and 30 - 32 = -2, as checked on m_offset below.
    g_modelGameValues.tileWidth = 64.0f;
    g_modelGameValues.tileHeight = 64.0f;
    std::unique_ptr<ModelResource> model = Parse(
        "dir Models\\Imp\n"
        "skeleton imp.mds\nmesh imp.mdm\ntags imp.tag\nskin imp.skn\nburnedModel Models/burned.mdl\n"
        "FireObjectName Flames\nmapShader Models/Imp/map.tga\nuseDefaultMapShader 0\n"
        "lightColor Red\nlightIntensity 2.5\nInWayAlphaType South\nInWayMinFade 0.25\nInWayScale 2 3\n"
        "ObjectType Door\noffset 40 30\nzOffset 4\nrandomRotation 1\nrandomScale 0.8 1.2\nscale 1.5\n"
        "collisionGridOffset -1 2\nDetailModel 1\nBlocksSight 1\nCull 0\nInWayMinOffset 1 2\nInWayMaxOffset "
        "3 4\n"
        "ShareModelCache 1\nMinModelDetail 0.3\nMaxModelDetail 0.9\nAllowShadows 0\nAllowAdvancedShadows 0\n"
        "ShadowAlpha 0.75\nunknownKey\n");
    // The dir line comes first and is put in front of the plain file names after it, with its
    // backslash turned into a slash.
    EXPECT_EQ(environment.Name(model->m_skeleton), "Models/Imp/imp.mds");
    EXPECT_EQ(environment.Name(model->m_mesh), "Models/Imp/imp.mdm");
    EXPECT_EQ(environment.Name(model->m_tags), "Models/Imp/imp.tag");
    EXPECT_EQ(model->m_tagsFileName, "Models/Imp/imp.tag");
    EXPECT_EQ(environment.Name(model->m_skin), "Models/Imp/imp.skn");
    EXPECT_EQ(environment.Name(model->m_burnedModel), "Models/burned.mdl");
    // The shader is requested under the name of the texture with its extension changed from tga to
    // sdr.
    EXPECT_EQ(environment.Name(model->m_mapShader), "Models/Imp/map.sdr");
    EXPECT_EQ(model->m_fireObjectName, "Flames");
    EXPECT_FALSE(model->m_useDefaultMapShader);
    EXPECT_EQ(Color(model->m_lightColor), environment.colors.FindByName("Red"));
    EXPECT_FLOAT_EQ(model->m_lightIntensity, 2.5f);
    // The direction name is stored as a number, and South is 2. North is not tested here, but an
    // unknown name gives 0 in the next test.
    EXPECT_EQ(model->m_inWayAlphaType, 2);
    EXPECT_FLOAT_EQ(model->m_inWayMinFade, 0.25f);
    EXPECT_EQ(model->m_inWayScale, Vec2(2, 3));
    EXPECT_EQ(model->m_objectType, "Door");
    EXPECT_TRUE(model->m_hasOffset);
    EXPECT_EQ(model->m_offset, Vec2(8, -2));
    EXPECT_FLOAT_EQ(model->m_zOffset, 4.0f);
    EXPECT_TRUE(model->m_randomRotation);
    EXPECT_TRUE(model->m_hasRandomScale);
    EXPECT_FLOAT_EQ(model->m_randomScaleMin, 0.8f);
    EXPECT_FLOAT_EQ(model->m_randomScaleMax, 1.2f);
    EXPECT_FLOAT_EQ(model->m_scale, 1.5f);
    EXPECT_EQ(model->m_collisionGridOffset[0], -1);
    EXPECT_EQ(model->m_collisionGridOffset[1], 2);
    EXPECT_TRUE(model->m_detailModel);
    EXPECT_TRUE(model->m_blocksSight);
    EXPECT_FALSE(model->m_cull);
    EXPECT_EQ(model->m_inWayMinOffset, Vec2(1, 2));
    EXPECT_EQ(model->m_inWayMaxOffset, Vec2(3, 4));
    EXPECT_TRUE(model->m_shareModelCache);
    EXPECT_FLOAT_EQ(model->m_minModelDetail, 0.3f);
    EXPECT_FLOAT_EQ(model->m_maxModelDetail, 0.9f);
    EXPECT_FALSE(model->m_allowShadows);
    EXPECT_FALSE(model->m_allowAdvancedShadows);
    EXPECT_FLOAT_EQ(model->m_shadowAlpha, 0.75f);

    // A random scale of 1 and 1 is no random scale.
    EXPECT_FALSE(Parse("randomScale 1 1\n")->m_hasRandomScale);
}

TEST_F(ModelResourceTest, UnknownTypeNamesAreLoggedAndTakeTheirDefaults)
{
    testing::internal::CaptureStderr();
    std::unique_ptr<ModelResource> model = Parse("type 4d\nInWayAlphaType Sideways\n");
    const std::string log = testing::internal::GetCapturedStderr();
    // A name that is not understood does not stop the parse: the model stays three-dimensional,
    // and the key on the following line is still read.
    EXPECT_EQ(model->m_modelType, ModelResource::kType3d);
    EXPECT_EQ(model->m_inWayAlphaType, 0);
    EXPECT_NE(log.find("Unknown ModelType name 4d"), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown InWayAlphaType name Sideways"), std::string::npos) << log;
}

TEST_F(ModelResourceTest, CollisionGridRowsEndAtLineEnds)
{
    std::unique_ptr<ModelResource> model = Parse("collision\n{\n1 1\n1 0\n0 0\n}\nscale 2\n");
    // The width comes from the cells on a line and the height from the number of lines. The cells
    // are stored row after row, so the cell at column 0, row 1 is element 2. Reading scale
    // afterwards shows that the parser left the block at its brace.
    EXPECT_EQ(model->m_collisionWidth, 2);
    EXPECT_EQ(model->m_collisionHeight, 3);
    EXPECT_EQ(model->m_collisionGrid, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_FLOAT_EQ(model->m_scale, 2.0f);

    testing::internal::CaptureStderr();
    // Here the closing brace shares a line with the last row. The data then counts as inconsistent
    // and the grid is dropped whole, with no partial rows kept.
    model = Parse("collision\n{\n1 1\n1 0\n0 0 }\n", "Models/box.mdl");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(model->m_collisionGrid.empty());
    EXPECT_EQ(model->m_collisionWidth, 0);
    EXPECT_NE(log.find("Collision data inconsistent in model Models/box.mdl\n"), std::string::npos) << log;
}

TEST_F(ModelResourceTest, CollisionCellsTurnWithTheDirection)
{
    g_modelGameValues.gridCellsPerTile = 4;
    // Without a grid of its own the model blocks a single cell, (3, 3) at four cells per tile, and
    // turning it makes no difference.
    std::unique_ptr<ModelResource> open = Parse("scale 1\n");
    for (int direction = 0; direction < 8; ++direction)
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(open->IsCollisionCell(direction, column, row), column == 3 && row == 3);

    // A 3 x 2 grid with one blocking cell at column 2, row 0.
    std::unique_ptr<ModelResource> model = Parse("collision {\n0 0 1\n0 0 0\n}\n");
    struct Case
    {
        int direction;
        int column;
        int row;
        bool blocks;
    };
    // Turned to direction 2 or 6, the 3 x 2 grid is two wide and three high. For direction 2, cell
    // (0, 0) looks up column 3 - 1 - 0 = 2, row 0. For 4, cell (0, 1) looks up column 2, row 1 - 1
    // = 0. For 6, cell (1, 2) looks up column 2, row 1 - 1 = 0. Odd directions use the grid
    // unturned, and cells outside it do not block.
    const Case cases[] = {
        {0, 2, 0, true},   {0, 0, 0, false}, {2, 0, 0, true},  {2, 1, 0, false}, {4, 0, 1, true},
        {4, 2, 0, false},  {6, 1, 2, true},  {6, 0, 2, false}, {3, 2, 0, true},  {0, 3, 0, false},
        {0, -1, 0, false}, {0, 2, 5, false}, {2, 0, 4, false}, {6, 9, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->IsCollisionCell(c.direction, c.column, c.row), c.blocks)
            << c.direction << " " << c.column << " " << c.row;
}

TEST_F(ModelResourceTest, OffsetsFollowTheAngleAndDirection)
{
    g_modelGameValues.tileWidth = 64.0f;
    g_modelGameValues.tileHeight = 64.0f;
    std::unique_ptr<ModelResource> model = Parse("offset 40 30\nInWayMinOffset 1 2\nInWayMaxOffset 3 4\n");
    struct AngleCase
    {
        float angle;
        Vec2 offset;
    };
    // The offset is used as stored near 90 and -90, and with x and y swapped near 0 and 180. Other
    // angles give no offset. The edges differ: 0.5 still counts as 0, while 90.5 no longer counts
    // as 90.
    const AngleCase angles[] = {{90, Vec2(8, -2)}, {-90, Vec2(8, -2)}, {90.4f, Vec2(8, -2)},
                                {0, Vec2(-2, 8)},  {180, Vec2(-2, 8)}, {0.5f, Vec2(-2, 8)},
                                {45, Vec2()},      {90.5f, Vec2()}};
    for (const AngleCase& c : angles)
        EXPECT_EQ(model->GetOffsetForAngle(c.angle), c.offset) << c.angle;
    // A model without an offset key answers zero even at an angle that would otherwise use it.
    EXPECT_EQ(Parse("scale 1\n")->GetOffsetForAngle(90), Vec2());

    struct DirectionCase
    {
        int direction;
        Vec2 min;
        Vec2 max;
    };
    // Turning the corners can swap which one is smaller, so minimum and maximum are sorted again
    // per axis. In direction 2 a point (x, y) becomes (y, -x): (1, 2) and (3, 4) turn into (2, -1)
    // and (4, -3), which gives the minimum (2, -3) and the maximum (4, -1). Direction 5 keeps the
    // values unturned.
    const DirectionCase directions[] = {{0, Vec2(1, 2), Vec2(3, 4)},
                                        {2, Vec2(2, -3), Vec2(4, -1)},
                                        {4, Vec2(-3, -4), Vec2(-1, -2)},
                                        {6, Vec2(-4, 1), Vec2(-2, 3)},
                                        {5, Vec2(1, 2), Vec2(3, 4)}};
    for (const DirectionCase& c : directions)
    {
        EXPECT_EQ(model->GetInWayMinOffset(c.direction), c.min) << c.direction;
        EXPECT_EQ(model->GetInWayMaxOffset(c.direction), c.max) << c.direction;
    }
}

TEST_F(ModelResourceTest, SkeletalEntriesReadFilesModifiersAndEvents)
{
    // The type line stands last on purpose: an entry takes its kind from the type in force when it
    // is read, so these two stay skeletal.
    std::unique_ptr<ModelResource> model =
        Parse("dir Models/Imp\n"
              "animations\n{\n"
              "  attack swing.mda fps 30 matchAttackSpeed BACKWARDS animMoveSpeed 7\n"
              "  {\n"
              "    client\n    {\n      12 sound swing.wav\n"
              "      entry effect dust.eff glow.bem\n      last fade\n"
              "      every tick\n      first\n      exit stop spark.swp extra.txt\n"
              "    }\n"
              "    server\n    {\n      4 attackMarker\n      last endMarker\n"
              "      first startMarker\n    }\n"
              "  }\n"
              "  idle idle\n  {\n  }\n"
              "}\n"
              "type 2d\n");
    ASSERT_EQ(model->GetAnimationCount(), 2);
    const ModelAnimation* attack = model->GetAnimationByIndex(0);
    EXPECT_EQ(attack->m_kind, ModelAnimation::kSkeletal);
    EXPECT_EQ(environment.Name(attack->m_animation), "Models/Imp/swing.mda");
    // A file name without an extension gets mda, and the directory is added as for the other
    // files.
    EXPECT_EQ(environment.Name(model->GetAnimationByIndex(1)->m_animation), "Models/Imp/idle.mda");
    EXPECT_FLOAT_EQ(attack->m_fps, 30.0f);
    // Modifiers stand between the file name and the brace, and their case does not matter. The one
    // that was not given keeps its default of false.
    EXPECT_TRUE(attack->m_matchAttackSpeed);
    EXPECT_FALSE(attack->m_matchMoveSpeed);
    EXPECT_TRUE(attack->m_backwards);
    EXPECT_FLOAT_EQ(attack->m_animMoveSpeed, 7.0f);
    EXPECT_FLOAT_EQ(attack->GetMoveSpeed(), 7.0f);

    ASSERT_EQ(attack->m_clientEvents.size(), 6u);
    const AnimationEvent& sound = attack->m_clientEvents[0];
    EXPECT_EQ(sound.kind, kAnimationEventFrame);
    EXPECT_EQ(sound.frame, 12);
    EXPECT_EQ(sound.name, "sound");
    EXPECT_EQ(sound.parameters, std::vector<std::string>{"swing.wav"});
    EXPECT_EQ(attack->m_clientEvents[1].kind, kAnimationEventEntry);
    // Events that are not tied to a numbered frame carry -1 as their frame.
    EXPECT_EQ(attack->m_clientEvents[1].frame, -1);
    // The line held just the word first, with no event name after it. Such an event is kept, with
    // an empty name.
    EXPECT_EQ(attack->m_clientEvents[4].name, "");

    std::vector<std::string> preloaded;
    for (const ResourceHandle& handle : attack->m_preloaded)
        preloaded.push_back(environment.Name(handle));
    // Parameters are requested ahead of time according to their extension: wav from Sounds, and
    // eff, bem and swp from Effects. The txt parameter is left out, and the order follows the
    // events.
    EXPECT_EQ(preloaded, (std::vector<std::string>{"Sounds/swing.wav", "Effects/dust.eff", "Effects/glow.bem",
                                                   "Effects/spark.swp"}));

    EXPECT_EQ(attack->GetEventFrame("ATTACKMARKER"), 4);
    // A first event is reported as frame 0. That is also the answer for a name that is not found,
    // as the next check shows, so 0 alone does not prove that the event exists.
    EXPECT_EQ(attack->GetEventFrame("startMarker"), 0);
    EXPECT_EQ(attack->GetEventFrame("sound"), 0); // client events do not count
    // The time is the frame divided by the rate, 4 / 8 = 0.5 seconds. A rate of 0 falls back to
    // the animation's own 30 frames per second.
    EXPECT_FLOAT_EQ(attack->GetEventTime("attackMarker", 8.0f), 0.5f);
    EXPECT_FLOAT_EQ(attack->GetEventTime("attackMarker", 0.0f), 4.0f / 30.0f);
}

TEST_F(ModelResourceTest, FindNextEventMatchesKindsAndFrames)
{
    std::unique_ptr<ModelResource> model =
        Parse("type 2d animations {\n fly\n { baseTexture bat.tga frames 6 }\n}\n");
    // A sprite is used because its frame count comes from the text, with no animation file needed.
    // Six frames make 5 the last one.
    ModelAnimation* fly = model->GetAnimationByIndex(0);
    ASSERT_NE(fly, nullptr);
    auto event = [](int kind, int frame)
    {
        AnimationEvent e;
        e.kind = kind;
        e.frame = frame;
        return e;
    };
    // The position in this list is what FindNextEvent returns, so the expected values below depend
    // on the order.
    fly->m_clientEvents = {event(kAnimationEventFrame, 2),  event(kAnimationEventEntry, -1),
                           event(kAnimationEventFirst, -1), event(kAnimationEventLast, -1),
                           event(kAnimationEventEvery, -1), event(kAnimationEventExit, -1)};
    struct Case
    {
        int after;
        int kind;
        int value;
        int expected;
    };
    // The search starts after the given index, so calling again with the last result walks through
    // the matches. At frame 2 it finds event 0 and then event 4, the one for every frame. Frame 0
    // finds the first event and frame 5 the last. Kind 1 asks for entry and kind 2 for exit; kind
    // 3 matches nothing. A start below -1 searches from the beginning.
    const Case cases[] = {
        {-1, 0, 2, 0}, {0, 0, 2, 4},  {-1, 0, 0, 2}, {-1, 0, 5, 3},  {-1, 0, 4, 4}, {4, 0, 4, -1},
        {-1, 1, 0, 1}, {1, 1, 0, -1}, {-1, 2, 0, 5}, {-1, 3, 0, -1}, {5, 0, 2, -1}, {-5, 0, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fly->FindNextEvent(c.after, c.kind, c.value), c.expected)
            << c.after << " " << c.kind << " " << c.value;
}

TEST_F(ModelResourceTest, AMissingAnimationHasNoSpeed)
{
    testing::internal::CaptureStderr();
    std::unique_ptr<ModelResource> model = Parse("animations {\n walk nowhere.mda\n {\n }\n}\n");
    const ModelAnimation* walk = model->GetAnimationByIndex(0);
    ASSERT_NE(walk, nullptr);
    // The capture is still open here, so the message counts whether it is logged while parsing or
    // when the speed is asked for.
    const float speed = walk->GetMoveSpeed();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(speed, 0.0f);
    // With no frames, a plain division by the frame count could give NaN, which would then spread
    // through movement sums.
    EXPECT_FALSE(std::isnan(speed));
    EXPECT_EQ(walk->GetFrameCount(), 0);
    EXPECT_FLOAT_EQ(walk->GetPlayTime(), 0.0f);
    // No duration and no frames leave nothing to divide, so the answer is 20, the same rate that
    // the timing test further down finds for an entry without an fps modifier.
    EXPECT_FLOAT_EQ(walk->GetSpeedForDuration(0.0f), 20.0f);
    EXPECT_NE(log.find("Couldn't find nowhere.mda"), std::string::npos) << log;
}

TEST_F(ModelResourceTest, PickAnimationChoosesUniformlyAmongEqualNames)
{
    std::unique_ptr<ModelResource> model = Parse(
        "type 2d animations {\n idle { baseTexture a.tga frames 1 }\n walk { baseTexture b.tga frames 1 }\n"
        " IDLE { baseTexture c.tga frames 1 }\n}\n");
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 2000; ++i)
    {
        const int pick = model->PickAnimation("Idle");
        // Must stop the test on failure, because pick indexes counts on the next line and -1 would
        // write outside it.
        ASSERT_TRUE(pick == 0 || pick == 2) << pick;
        ++counts[pick];
    }
    // An even choice gives about 1000 picks for each name with a standard deviation of about 22.
    // The limit of 850 lies more than six deviations below, so chance hardly ever fails the test
    // while a lopsided choice does.
    EXPECT_GT(counts[0], 850);
    EXPECT_GT(counts[2], 850);
    EXPECT_EQ(model->PickAnimation("walk"), 1);
    EXPECT_EQ(model->PickAnimation("run"), -1);
}

TEST_F(ModelResourceTest, RenderCachesAreMadeOnFirstUseAndHandBackTheirBuffers)
{
    std::unique_ptr<ModelResource> model = Parse("scale 1\n");
    // Asking does not create a record. Until one exists the getters answer with neutral values: -1
    // for stamps, 0 for the buffer name and the time, null for pointers.
    EXPECT_EQ(model->GetRenderCache(3), nullptr);
    EXPECT_EQ(model->GetCacheFrameStamp(3), -1);
    EXPECT_EQ(model->GetCacheBufferStamp(3), -1);
    EXPECT_EQ(model->GetCacheVertexBuffer(3), 0u);
    EXPECT_EQ(model->GetCacheTime(3), 0.0f);
    EXPECT_EQ(model->GetCacheIndices(3), nullptr);
    // The count itself is the first index past the end. Both ends give null, and setting a stamp
    // at a bad index is ignored.
    EXPECT_EQ(model->EnsureRenderCache(ModelResource::kRenderCacheCount), nullptr);
    EXPECT_EQ(model->EnsureRenderCache(-1), nullptr);
    model->SetCacheFrameStamp(-1, 5);
    EXPECT_EQ(model->GetCacheFrameStamp(-1), -1);

    ModelRenderCache* cache = model->EnsureRenderCache(128);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(model->EnsureRenderCache(128), cache);
    EXPECT_EQ(model->GetCacheFrameStamp(128), -1);
    model->SetCacheFrameStamp(128, 9);
    // Record 2 was not prepared by EnsureRenderCache; the setter makes it on demand.
    model->SetCacheTime(2, 1.5f);
    EXPECT_EQ(model->GetCacheFrameStamp(128), 9);
    EXPECT_FLOAT_EQ(model->GetCacheTime(2), 1.5f);
    ASSERT_NE(model->GetCachePositions(128), nullptr);
    model->GetCachePositions(128)->push_back(Vec3(1, 2, 3));
    EXPECT_EQ(cache->positions.size(), 1u);

    // Destroying the model hands both buffer names of each record to the graphics system.
    RecordingGraphics graphics;
    // The model finds the graphics system through this global when it is destroyed, so it has to
    // be set before the reset. It is cleared afterwards because graphics is a local and the
    // pointer would outlive it.
    g_graphicsContext = &graphics;
    model->SetCacheVertexBuffer(128, 5);
    model->SetCacheIndexBuffer(128, 6);
    // Record 2 has no vertex buffer, so it adds just one name and the total is three.
    model->SetCacheIndexBuffer(2, 8);
    model.reset();
    g_graphicsContext = nullptr;
    // Sorted so that the test does not depend on the order in which the records are released.
    std::sort(graphics.deleted.begin(), graphics.deleted.end());
    EXPECT_EQ(graphics.deleted, (std::vector<unsigned int>{5, 6, 8}));
}

// Attach points and the animated attach-point pose, on models loaded through the resource manager.
namespace
{
// Builds an animation whose root follows the given function and whose second bone sits one unit
// above it. Needs at least one bone, since the root's pose is set without a check.
ModelWriterAnimation Translations(int frames, int bones, const std::function<Vec3(int frame)>& root)
{
    ModelWriterAnimation animation;
    animation.boneCount = bones;
    for (int f = 0; f < frames; ++f)
    {
        std::vector<ModelWriterPose> poses(static_cast<size_t>(bones));
        poses[0].position = root(f);
        if (bones > 1)
            poses[1].position = Vec3(0, 0, 1);
        animation.frames.push_back(poses);
        // The motion steps are 1, 2, 3 and so on. Three frames add up to 6, which the timing test
        // uses as the distance covered.
        animation.motion.push_back(Vec3(float(f + 1), 0, 0));
    }
    return animation;
}

class AttachPointTest : public ::testing::Test
{
protected:
    // The files are written once for the whole suite, while the environment is new for each test.
    // A test may therefore edit its loaded model without the next one seeing it.
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        ScratchAssets& a = *s_assets;
        // The order of the entries gives the animation indices used below: move is 0, prev 1,
        // short 2 and turn 3.
        a.Write("Models/Rig/rig.mdl",
                std::string("dir Models/Rig\nskeleton rig.mds\nmesh rig.mdm\ntags rig.tag\n"
                            "animations\n{\n move move.mda\n {\n }\n prev prev.mda\n {\n }\n"
                            " short short.mda\n {\n }\n turn turn.mda\n {\n }\n}\n"));
        a.Write("Models/Rig/rig.mds", ModelWriter::WriteSkeleton(TwoBones()));
        a.Write("Models/Rig/rig.mdm", ModelWriter::WriteMesh(SmallMesh()));
        // After the two bones, the tags are attach points 2, 3 and 4. The second tag has the name
        // of a bone, and the third names a bone that is not in the skeleton.
        a.Write("Models/Rig/rig.tag", std::string("tip Arm 0 0 2 1 0 0 0\nArm Root 5 0 0 1 0 0 0\n"
                                                  "lost Nowhere 1 1 1 1 0 0 0\n"));
        a.Write("Models/Rig/move.mda",
                ModelWriter::WriteAnimation(Translations(3, 2, [](int f) { return Vec3(10.0f * f, 0, 0); })));
        a.Write("Models/Rig/prev.mda", ModelWriter::WriteAnimation(
                                           Translations(8, 2, [](int f) { return Vec3(0, 100.0f + f, 0); })));
        // Has one bone where the skeleton has two, so a pose for the arm cannot be read from it.
        a.Write("Models/Rig/short.mda",
                ModelWriter::WriteAnimation(Translations(3, 1, [](int) { return Vec3(); })));
        a.Write("Models/Rig/turn.mda", ModelWriter::WriteAnimation(SmallAnimation(3, 2)));

        std::vector<ModelWriterBone> bones;
        // A single chain: each bone hangs on the one before, and the root's parent is -1. Bone 5
        // gets the name that a tag uses as well.
        for (int i = 0; i < 20; ++i)
            bones.push_back({i == 5 ? std::string("hand") : "b" + std::to_string(i), i - 1});
        a.Write("Models/Many/many.mdl",
                std::string("skeleton Models/Many/many.mds\ntags Models/Many/many.tag\n"));
        a.Write("Models/Many/many.mds", ModelWriter::WriteSkeleton(bones));
        // The middle tag has no position or rotation, to show that a bone name alone is enough.
        a.Write("Models/Many/many.tag",
                std::string("hand b3 1 0 0 1 0 0 0\ngrip b4\ntop b19 0 0 9 1 0 0 0\n"));
        a.Write("Models/Bare/bare.mdl", std::string("skeleton Models/Many/many.mds\n"));
        a.Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }
    void TearDown() override { g_modelGameValues = ModelGameValues(); }

    ModelResource* Load(const std::string& name)
    {
        // The handle is kept in the fixture because the caller gets a bare pointer, which needs
        // something to hold the model for the length of the test.
        m_handles.emplace_back();
        environment.manager.Request(name, m_handles.back());
        return m_handles.back().As<ModelResource>();
    }

    static inline std::unique_ptr<ScratchAssets> s_assets;
    ModelEnvironment environment;
    // Declared after the environment and so destroyed before it, which lets the handles go while
    // the manager still exists.
    std::vector<ResourceHandle> m_handles;
};

void ExpectNear(const Vec3& expected, const Vec3& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}
} // namespace

TEST_F(AttachPointTest, BonesComeFirstThenTags)
{
    ModelResource* model = Load("Models/Many/many.mdl");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetBoneCount(), 20);
    // Bones have the indices 0 to 19 and the three tags follow as 20 to 22. The same index is used
    // for both, and the tag functions below expect it with the bones counted in.
    EXPECT_EQ(model->GetAttachPointCount(), 23);
    EXPECT_EQ(model->FindAttachPoint("HAND"), 5); // a bone before a tag of the same name
    EXPECT_EQ(model->FindAttachPoint("grip"), 21);
    EXPECT_EQ(model->FindAttachPoint("top"), 22);
    EXPECT_EQ(model->FindAttachPoint("missing"), -1);
    EXPECT_EQ(model->GetAttachPointName(5), "hand");
    EXPECT_EQ(model->GetAttachPointName(20), "hand");
    EXPECT_EQ(model->GetAttachPointName(22), "top");
    EXPECT_EQ(model->GetAttachPointName(23), "");
    EXPECT_EQ(model->GetAttachPointName(-1), "");
    EXPECT_EQ(model->GetBoneName(19), "b19");

    // Starts from values that are not the result, to show that a bone overwrites both outputs with
    // no offset and no rotation.
    Vec3 position(7, 7, 7);
    Quaternion rotation(1, 0, 0, 0);
    EXPECT_EQ(model->GetAttachPointTransform(4, 2.0f, position, rotation), 4);
    EXPECT_EQ(position, Vec3());
    EXPECT_EQ(rotation, Quaternion());
    // The return value is the bone that the tag hangs on. The tag's offset of 9 is multiplied by
    // the scale: 9 * 2 = 18.
    EXPECT_EQ(model->GetAttachPointTransform(22, 2.0f, position, rotation), 19);
    EXPECT_EQ(position, Vec3(0, 0, 18));
    EXPECT_EQ(model->GetAttachPointTransform(23, 1.0f, position, rotation), -1);

    // Edits act on tags only.
    model->SetTagName(21, "handle");
    model->SetTagName(3, "renamed bone");
    EXPECT_EQ(model->GetAttachPointName(21), "handle");
    EXPECT_EQ(model->GetAttachPointName(3), "b3");
    model->SetTagBone(21, "B7");
    EXPECT_EQ(model->GetAttachPointTransform(21, 1.0f, position, rotation), 7);
    // Setting divides by the scale that reading multiplies with: (2, 4, 6) at scale 2 is stored as
    // (1, 2, 3) and comes back like that at scale 1.
    model->SetAttachPointTransform(21, Quaternion(0, 0, 1, 0), 2.0f, 8, Vec3(2, 4, 6));
    EXPECT_EQ(model->GetAttachPointTransform(21, 1.0f, position, rotation), 8);
    EXPECT_EQ(position, Vec3(1, 2, 3));
    EXPECT_EQ(rotation, Quaternion(0, 0, 1, 0));
    EXPECT_TRUE(model->AddTag());
    EXPECT_EQ(model->GetAttachPointName(23), "NewTag");
    // The tags behind the removed one move down, so handle goes from 21 to 20. Indices fetched
    // before a removal are no longer good for the later tags.
    model->RemoveTag(20);
    EXPECT_EQ(model->GetAttachPointCount(), 23);
    EXPECT_EQ(model->GetAttachPointName(20), "handle");

    ModelResource* bare = Load("Models/Bare/bare.mdl");
    // This model has a skeleton but no tags file. GetBoneCount then answers -1 although the 20
    // bones still count as attach points, and AddTag has no table to add to.
    EXPECT_EQ(bare->GetBoneCount(), -1);
    EXPECT_EQ(bare->GetAttachPointCount(), 20);
    EXPECT_EQ(bare->FindAttachPoint("top"), -1);
    EXPECT_FALSE(bare->AddTag());
}

TEST_F(AttachPointTest, AnimatedPoseBlendsFramesAndAnimations)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    const int tip = model->FindAttachPoint("tip");
    ASSERT_EQ(tip, 2);
    struct Case
    {
        const char* what;
        float blendFrames;
        int animation;
        float frame;
        int previous;
        float previousFrame;
        Vec3 expected; // the arm's model-space position plus the tag's (0, 0, 2)
    };
    // The fraction of the frame blends from the pose before to the current one. From y = 107 to 0,
    // half way is 53.5; frame 30 is held at 7, the last. With a blend length of 2, frame 0.5 has
    // weight 0.25, so the second step gives 107 + 0.25 * (53.5 - 107) = 93.625. Frame 2.25 lies
    // between x = 10 and 20 at 12.5. The height 3 is the arm's 1 plus the tag's 2.
    const Case cases[] = {
        {"half way to the previous animation", 0, 0, 0.5f, 1, 7.0f, Vec3(0, 53.5f, 3)},
        {"previous frame past its end is its last", 0, 0, 0.5f, 1, 30.0f, Vec3(0, 53.5f, 3)},
        {"then a quarter of the different-animation blend", 2, 0, 0.5f, 1, 7.0f, Vec3(0, 93.625f, 3)},
        {"the same animation is not blended with itself", 2, 0, 0.5f, 0, 2.0f, Vec3(10, 0, 3)},
        {"between frames 2 and 1", 0, 0, 2.25f, -1, 0, Vec3(12.5f, 0, 3)},
        {"at frame 1 the pose before is the previous animation's", 0, 0, 1.0f, 1, 3.0f, Vec3(0, 103, 3)},
        {"without a previous animation frame 0 stands alone", 0, 0, 0.75f, -1, 0, Vec3(0, 0, 3)},
    };
    for (const Case& c : cases)
    {
        // Set per case, since the blend length is a global read while the pose is computed.
        g_modelGameValues.differentAnimsBlendFrames = c.blendFrames;
        Vec3 position;
        Matrix3 rotation;
        ASSERT_TRUE(model->GetAnimatedAttachPose(tip, c.animation, c.frame, c.previous, c.previousFrame,
                                                 position, rotation))
            << c.what;
        ExpectNear(c.expected, position, c.what);
    }

    // Rotations blend as well: at frame 1.5 of "turn" the arm, turned with its parent, lies half way
    // between 20 degrees (frame 1) and 0 (frame 0) about z.
    g_modelGameValues.differentAnimsBlendFrames = 0;
    Vec3 position;
    Matrix3 rotation;
    ASSERT_TRUE(model->GetAnimatedAttachPose(1, 3, 1.5f, -1, 0, position, rotation));
    const Matrix3 expected = Quaternion::ToMatrix3(AxisAngle(Vec3(0, 0, 1), 10.0f));
    for (int r = 0; r < 3; ++r)
        ExpectNear(expected.Row(r), rotation.Row(r), "turn");
}

TEST_F(AttachPointTest, PosesThatCannotBeHadLeaveTheOutputsAlone)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    struct Case
    {
        const char* what;
        int attach;
        int animation;
        float frame;
    };
    // Frame 3 is the first one past a three-frame animation. 1e30 does not fit an int, so it has
    // to be turned down before any conversion. Attach point 4 is the tag whose bone does not
    // exist, and 7 is past the two bones and three tags.
    const Case cases[] = {
        {"frame past the count", 2, 0, 3.0f},
        {"negative frame", 2, 0, -0.5f},
        {"huge frame", 2, 0, 1e30f},
        {"no such animation", 2, 9, 0.0f},
        {"bone past the animation's bones", 2, 2, 0.0f},
        {"tag without its bone", 4, 0, 0.0f},
        {"no such attach point", 7, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Recognisable values in both outputs, so that a partial write before the failure would
        // show.
        Vec3 position(1, 2, 3);
        Matrix3 rotation;
        rotation.m[0][1] = 5.0f;
        EXPECT_FALSE(model->GetAnimatedAttachPose(c.attach, c.animation, c.frame, -1, 0, position, rotation))
            << c.what;
        EXPECT_EQ(position, Vec3(1, 2, 3)) << c.what;
        EXPECT_EQ(rotation.m[0][1], 5.0f) << c.what;
    }
}

TEST_F(AttachPointTest, SkeletalTimingComesFromTheAnimationFile)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    const ModelAnimation* move = model->GetAnimationByIndex(0);
    EXPECT_EQ(move->GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(move->GetMoveSpeed(), 20.0f / 3.0f * 6.0f); // fps / frames x the distance of all frames
    // Three frames at 20 per second take 0.15 seconds. The next line turns this round: three
    // frames in half a second need a rate of 6.
    EXPECT_FLOAT_EQ(move->GetPlayTime(), 0.15f);
    EXPECT_FLOAT_EQ(move->GetSpeedForDuration(0.5f), 6.0f);
}

TEST_F(AttachPointTest, PrintResourceInfoListsBonesSurfacesTagsAndAnimations)
{
    ASSERT_NE(Load("Models/Rig/rig.mdl"), nullptr);
    // Capturing begins after the load, so messages from loading cannot get into the exact
    // comparison.
    testing::internal::CaptureStderr();
    environment.manager.PrintResourceInfo("Models/Rig/rig.mdl");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "NumBones - 2\nNumSurfaces - 2\nNumTris - 2\nNumVerts - 6\nNumTags - 3\n"
                   "Anim move\n  NumFrames - 3\nAnim prev\n  NumFrames - 8\nAnim short\n  NumFrames - 3\n"
                   "Anim turn\n  NumFrames - 3\n");
}

TEST_F(AttachPointTest, AnimatedTagTransformPlacesThePoseInTheWorld)
{
    ModelResource* model = Load("Models/Rig/rig.mdl");
    ASSERT_NE(model, nullptr);
    const Matrix3 facing = Matrix3::FromYaw(90.0f);

    // Frame 2 of "move" stands on frame 1: the tip at (10, 0, 3), turned to face +y and doubled.
    WorldPos3 position(4, Vec3(100, 200, 0));
    Matrix3 rotation = facing;
    // The position and rotation go in as the body's and come out as the tag's. Scaled by 2 the tip
    // is at (20, 0, 6), the quarter turn makes that (0, 20, 6), and adding (100, 200, 0) gives the
    // expected point. The cell number is carried through unchanged.
    model->GetAnimatedTagTransform(position, rotation, 2, 0, 2.0f, 2.0f, -1, 0.0f);
    EXPECT_EQ(position.cell, 4);
    ExpectNear(Vec3(100, 220, 6), Vec3(position.x, position.y, position.z), "tip");
    for (int r = 0; r < 3; ++r)
        ExpectNear(facing.Row(r), rotation.Row(r), "tip rotation");

    // The arm turned 10 degrees about z on a body facing 90 degrees faces 80: the attach rotation
    // applies before the body's.
    rotation = facing;
    model->GetAnimatedTagTransform(position, rotation, 1, 3, 1.5f, 1.0f, -1, 0.0f);
    const Matrix3 expected = Matrix3::FromYaw(80.0f);
    for (int r = 0; r < 3; ++r)
        ExpectNear(expected.Row(r), rotation.Row(r), "arm rotation");

    // Nothing to place: both stay as they were.
    const WorldPos3 before = position;
    rotation = facing;
    // Frame 3 is past the end of the animation, so there is no pose to apply.
    model->GetAnimatedTagTransform(position, rotation, 2, 0, 3.0f, 1.0f, -1, 0.0f);
    EXPECT_EQ(position.x, before.x);
    EXPECT_EQ(position.z, before.z);
    EXPECT_EQ(rotation, facing);
}
