/*
 * Checks that a BackgroundDefinition reads its keys and that BackgroundElement::Init places an
 * element from it. The expected placement is worked out by a second generator with the same seed,
 * which repeats the draws in the order Init must make them, so an added, dropped or swapped draw
 * shows up as a different value or end state. The fixture supplies the globals that Init depends
 * on: the generator and the game data with the level size. The last test adds a resource manager
 * and shader handles to follow the texture request.
 */
#include "gamedata/BackgroundElement.h"

#include "content/ResourceManager.h"
#include "core/Random.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "content/ShaderHandles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gamedatatest;

namespace
{
// Width and height differ so that a mix-up of the two axes changes the result.
constexpr float kLevelWidth = 256.0f;
constexpr float kLevelHeight = 128.0f;

class BackgroundElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_random = &random;
        g_gameData = data.get();
        data->LevelWidth = kLevelWidth;
        data->LevelHeight = kLevelHeight;
    }
    // Clears the globals as well, so that no later test can reach the objects of this fixture
    // through them.
    void TearDown() override
    {
        data.reset();
        g_gameData = nullptr;
        g_random = nullptr;
    }

    Random random;
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
};

// The keys read as one "Background" entry, with the database that holds it.
class ReadBackground
{
public:
    // The keys are pasted between the braces of an entry named Nebula, so they must be separated
    // by line breaks, as in the text format. The database is built before the body runs, which
    // then looks the entry up in it.
    explicit ReadBackground(const std::string& keys)
        : m_db({Text("Nebula\n{\nType Background\n" + keys + "\n}\n")})
    {
        definition.SetEntry(m_db.database.FindEntry("Nebula"));
    }
    BackgroundDefinition definition;

private:
    ScopedDatabase m_db;
};
} // namespace

TEST(BackgroundDefinitionTest, ReadsTheDefinitionWithZerosForAbsentKeys)
{
    // MaxOffset holds two numbers in one value, so it is quoted; they land in MaxOffsetX and
    // MaxOffsetY.
    const ReadBackground read(
        "Texture Backgrounds/nebula.tga\nMinSize 2\nMaxSize 4\nMaxUses 3\nWeight 0.5\nMinDist 1\n"
        "MaxDist 3\nRotationRandom 1\nRotation 45\nMaxOffset \"10 20\"\nZoomFactor 1.5");
    const BackgroundDefinition& full = read.definition;
    EXPECT_EQ(full.Texture, "Backgrounds/nebula.tga");
    EXPECT_EQ(full.MinSize, 2.0f);
    EXPECT_EQ(full.MaxSize, 4.0f);
    EXPECT_EQ(full.MaxUses, 3);
    EXPECT_EQ(full.Weight, 0.5f);
    EXPECT_EQ(full.MinDist, 1.0f);
    EXPECT_EQ(full.MaxDist, 3.0f);
    EXPECT_TRUE(full.RotationRandom);
    EXPECT_EQ(full.Rotation, 45.0f);
    EXPECT_EQ(full.MaxOffsetX, 10.0f);
    EXPECT_EQ(full.MaxOffsetY, 20.0f);
    EXPECT_EQ(full.ZoomFactor, 1.5f);

    // A missing second number reads 0.
    const ReadBackground readHalf("MaxOffset 7");
    const BackgroundDefinition& half = readHalf.definition;
    EXPECT_EQ(half.MaxOffsetX, 7.0f);
    EXPECT_EQ(half.MaxOffsetY, 0.0f);
    // Neither MaxUses nor RotationRandom is in this text, so they read 0 and false.
    EXPECT_EQ(half.MaxUses, 0);
    EXPECT_FALSE(half.RotationRandom);
}

TEST_F(BackgroundElementTest, InitDrawsFromStreamTwoInTheFixedOrder)
{
    struct Case
    {
        const char* name;
        bool randomRotation;
        // Tells whether the definition has a distance, by which the position is then divided.
        bool divided;
    };
    const Case cases[] = {
        {"random rotation, distance 2 to 4", true, true},
        {"fixed rotation, no distance", false, false},
    };
    for (const Case& c : cases)
    {
        BackgroundDefinition definition;
        definition.MinSize = 2.0f;
        definition.MaxSize = 6.0f;
        // With both limits at 0 the distance comes out as 0. Init must then leave the position
        // undivided, yet still make the distance draw.
        definition.MinDist = c.divided ? 2.0f : 0.0f;
        definition.MaxDist = c.divided ? 4.0f : 0.0f;
        definition.RotationRandom = c.randomRotation;
        definition.Rotation = 30.0f;
        definition.MaxOffsetX = 3.0f;
        definition.MaxOffsetY = 5.0f;
        // Stream 2 starts equal in both generators. Stream 0 gets a known state so that the check
        // at the end can tell that it wasn't touched.
        random.Seed(2, 4242);
        random.Seed(0, 1);
        Random reference;
        reference.Seed(2, 4242);

        BackgroundElement element;
        BackgroundElement::Init(element, &definition);

        // From here the order of statements is the order of draws: size, distance, rotation, x, y,
        // offset x, offset y. A fixed rotation takes no draw, so the second case makes six instead
        // of seven. Size is 2 + draw x (6 - 2).
        const float size = 2.0f + reference.Float(2) * 4.0f;
        const float distance =
            definition.MinDist + reference.Float(2) * (definition.MaxDist - definition.MinDist);
        const float rotation = c.randomRotation ? reference.Float(2) * 360.0f : 30.0f;
        // The position covers twice the level, starting half a level before it: x from -128 to 384
        // and y from -64 to 192.
        float x = -0.5f * kLevelWidth + reference.Float(2) * (2.0f * kLevelWidth);
        float y = -0.5f * kLevelHeight + reference.Float(2) * (2.0f * kLevelHeight);
        if (c.divided)
        {
            // A larger distance pulls the position toward the origin: at distance 4, x = 384
            // becomes 96.
            x /= distance;
            y /= distance;
        }
        // The offset is added after the division, so it keeps its full range of 3 and 5 either way
        // whatever the distance.
        x += -3.0f + reference.Float(2) * 6.0f;
        y += -5.0f + reference.Float(2) * 10.0f;

        EXPECT_EQ(element.definition, &definition);
        EXPECT_FLOAT_EQ(element.size, size) << c.name;
        EXPECT_FLOAT_EQ(element.distance, distance) << c.name;
        EXPECT_FLOAT_EQ(element.rotation, rotation) << c.name;
        EXPECT_FLOAT_EQ(element.x, x) << c.name;
        EXPECT_FLOAT_EQ(element.y, y) << c.name;
        // Every draw came from stream 2 and nothing more was drawn.
        EXPECT_EQ(random.GetState(2), reference.GetState(2)) << c.name;
        EXPECT_EQ(random.GetState(0), 1u);
        if (!c.divided)
        {
            // With no division x stays within the drawn span plus the offset: from -128 - 3 to 384
            // + 3.
            EXPECT_GE(element.x, -0.5f * kLevelWidth - 3.0f);
            EXPECT_LT(element.x, 1.5f * kLevelWidth + 3.0f);
        }
    }
}

TEST_F(BackgroundElementTest, InitRequestsTheTextureAsAShader)
{
    ResourceManager manager;
    ShaderHandles shaders;
    g_resourceManager = &manager;
    // Both globals must be set before Init, which asks for the shader through them.
    g_shaderHandles = &shaders;
    {
        // The inner block ends the life of the element, and with it its shader handle, before the
        // manager is stopped.
        BackgroundDefinition definition;
        definition.Texture = "Backgrounds/nebula.tga";
        BackgroundElement element;
        BackgroundElement::Init(element, &definition);
        EXPECT_TRUE(element.shader.IsValid());
        // The texture's extension is swapped for .sdr, so the definition names an image while the
        // element asks for a shader.
        EXPECT_EQ(element.shader.GetName(), "Backgrounds/nebula.sdr");
    }
    manager.Stop();
    g_shaderHandles = nullptr;
    g_resourceManager = nullptr;
}
