// The shadow mode, the outline, glow and show-through tables, scenery in the way of the player, the
// density tests and the ground reach of a shadow.
#include "render/GraphicsSystem.h"

#include "content/ModelResource.h"
#include "content/ModelTestSupport.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "support/HeadlessGraphics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modeltest;

namespace
{
// Each test gets its own environment, headless graphics and game data, while the three model files
// are written and mounted once for the suite. The tests differ only in the settings, the flags and
// the positions they pass in.
class GraphicsShadowsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_assets = std::make_unique<ScratchAssets>();
        s_assets->Write("Models/south.mdl", std::string("InWayAlphaType South\n"));
        s_assets->Write("Models/below.mdl",
                        std::string("InWayAlphaType Below\nInWayMinOffset -10 -20\nInWayMaxOffset 30 40\n"));
        s_assets->Write("Models/never.mdl", std::string("InWayAlphaType Never\n"));
        s_assets->Mount();
    }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override
    {
        // The global points into this fixture object, so TearDown has to clear it before the
        // fixture is destroyed.
        g_gameData = &data;
        data.FadeOutObjectsInWay = true;
        // The lambda captures the fixture and not the position, so a test that moves the player is
        // seen at the next call.
        graphics->playerPositionSource = [this](WorldPos2& out)
        {
            out = player;
            return true;
        };
    }
    void TearDown() override { g_gameData = nullptr; }
    void Set(const char* name, const char* value) { headless.Set(name, value); }
    ResourceHandle Model(const std::string& name)
    {
        ResourceHandle handle;
        environment.manager.Request(name, handle);
        return handle;
    }

    ModelEnvironment environment;
    HeadlessGraphics headless;
    // Declared after headless because members are initialised in that order and this one points
    // into it.
    GraphicsSystem* graphics = &headless.graphics;
    GameData data;
    WorldPos2 player{0, 100.0f, 100.0f};
    static std::unique_ptr<ScratchAssets> s_assets;
};
std::unique_ptr<ScratchAssets> GraphicsShadowsTest::s_assets;

TEST_F(GraphicsShadowsTest, ShadowModesFollowTheSettingClampedAndOffInTheEditor)
{
    struct Case
    {
        const char* setting;
        int mode;
        bool projected, advanced;
    };
    // The setting is held to 0..6: "9" gives 6 and "-1" gives 0. Projected shadows are off at mode
    // 1 and on at 3; the advanced ones are still off at 3 and on at 5.
    const Case cases[] = {{"9", 6, true, true}, {"-1", 0, false, false}, {"1", 1, false, false},
                          {"3", 3, true, false}, {"5", 5, true, true}};
    for (const Case& c : cases)
    {
        Set("r_shadows", c.setting);
        graphics->UpdateShadowMode();
        EXPECT_EQ(graphics->GetShadowMode(), c.mode) << c.setting;
        EXPECT_EQ(graphics->HasProjectedShadows(), c.projected) << c.setting;
        EXPECT_EQ(graphics->HasAdvancedShadows(), c.advanced) << c.setting;
        // The editor flag takes effect without another UpdateShadowMode, so the getters themselves
        // must look at it. It is cleared again below, or the next case would read mode 0.
        graphics->modelEditorActive = true;
        EXPECT_EQ(graphics->GetShadowMode(), 0);
        EXPECT_FALSE(graphics->HasProjectedShadows());
        EXPECT_FALSE(graphics->HasAdvancedShadows());
        graphics->modelEditorActive = false;
    }
}

TEST_F(GraphicsShadowsTest, OutlineGlowAndShowThroughTablesPickTheirHandles)
{
    const GraphicsSystem& g = *graphics;
    // Colour 99 has no entry, so this is the white fallback. The handles are compared by address:
    // two colours count as equal only when they share one table slot.
    const ResourceHandle* white = g.GetOutlineShader(99, false, false);
    // Each colour has a plain outline of its own, dark green included.
    const int colours[] = {1, 2, 3, 6, 8, 34};
    for (int c : colours)
    {
        EXPECT_NE(g.GetOutlineShader(c, false, false), white) << c;
        for (int other : colours)
        {
            if (other != c)
            {
                EXPECT_NE(g.GetOutlineShader(c, false, false), g.GetOutlineShader(other, false, false));
            }
        }
        // With both flags set the planet table wins over the starbase one.
        EXPECT_EQ(g.GetOutlineShader(c, true, true), g.GetPlanetOutlineShader(c));
    }
    // No dark green planet or show-through shader: white stands in.
    EXPECT_EQ(g.GetPlanetOutlineShader(34), g.GetPlanetOutlineShader(99));
    EXPECT_NE(g.GetPlanetOutlineShader(3), g.GetPlanetOutlineShader(99));
    EXPECT_EQ(g.GetShowThroughWallsShader(34), g.GetShowThroughWallsShader(99));
    EXPECT_NE(g.GetShowThroughWallsShader(1), g.GetShowThroughWallsShader(99));
    // Starbases: red for colour 1, orange otherwise.
    EXPECT_NE(g.GetOutlineShader(1, false, true), g.GetOutlineShader(2, false, true));
    EXPECT_EQ(g.GetOutlineShader(2, false, true), g.GetOutlineShader(34, false, true));
    // Rarities past the table, negative ones included, glow in plain white.
    EXPECT_EQ(g.GetItemGlowShader(9), white);
    // As an unsigned number -1 becomes the largest value, so it lies past the end of the table
    // just as 9 does.
    EXPECT_EQ(g.GetItemGlowShader(unsigned(-1)), white);
}

// The model stays at (100, 100) and the tested point moves. Direction 2 turns an offset (x, y)
// into (y, -x): the y range -20..40 becomes x 80..140, and the x range -10..30 becomes y 70..110.
// The edges belong to the footprint, so 80 is inside and 79.9 is not.
TEST_F(GraphicsShadowsTest, ABelowObjectCoversItsTurnedFootprint)
{
    const ResourceHandle below = Model("Models/below.mdl");
    const WorldPos2 at(0, 100.0f, 100.0f);
    const ScreenRect unused;
    struct Case
    {
        float x, y;
        bool inWay;
    };
    // Direction 2 maps the footprint (-10, -20)-(30, 40) to x 80..140 and y 70..110.
    const Case cases[] = {{80, 70, true}, {140, 110, true}, {120, 90, true}, {79.9f, 90, false},
                          {140.1f, 90, false}, {120, 110.1f, false}, {120, 69.9f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(graphics->IsModelInTheWay(WorldPos2(0, c.x, c.y), below, at, 2, 1.0f, unused), c.inWay)
            << c.x << " " << c.y;
    // The point (120, 90) is inside the footprint in cell 0, so only the cell can make this false.
    EXPECT_FALSE(graphics->IsModelInTheWay(WorldPos2(1, 120, 90), below, at, 2, 1.0f, unused)); // other cell
    // Unturned for direction 1: x 90..130, y 80..140.
    EXPECT_TRUE(graphics->IsModelInTheWay(WorldPos2(0, 125, 135), below, at, 1, 1.0f, unused));
    // The same point that was in the way above no longer counts once fading is switched off,
    // whatever the footprint says.
    data.FadeOutObjectsInWay = false;
    EXPECT_FALSE(graphics->IsModelInTheWay(WorldPos2(0, 120, 90), below, at, 2, 1.0f, unused));
}

// The side that counts turns with the direction: an offset of (-5, -5) is in the way for direction
// 0 but not for 2, and (5, 5) is the other way round.
TEST_F(GraphicsShadowsTest, ASouthObjectIsInTheWayBelowThePlayer)
{
    const ResourceHandle south = Model("Models/south.mdl");
    const ResourceHandle never = Model("Models/never.mdl");
    const ScreenRect unused;
    struct Case
    {
        float dx, dy; // the model's offset from the player
        int direction;
        bool inWay;
    };
    const Case cases[] = {
        {5, -5, 0, true},   {-5, -5, 0, true}, {5, 5, 0, false}, {-5, 5, 0, false}, // behind as the camera looks
        {5, -5, 4, true},   {5, 5, 2, true},   {5, -5, 6, true}, {-5, -5, 2, false},
    };
    for (const Case& c : cases)
    {
        const WorldPos2 at(0, player.x + c.dx, player.y + c.dy);
        EXPECT_EQ(graphics->IsModelInTheWay(player, south, at, c.direction, 1.0f, unused), c.inWay)
            << c.dx << " " << c.dy << " " << c.direction;
        // The Never model stands on the same spots, including those where the South model is in
        // the way.
        EXPECT_FALSE(graphics->IsModelInTheWay(player, never, at, c.direction, 1.0f, unused));
    }
    data.OnlyFadeOutObjectsAbove = true;
    // This is the first case again, offset (5, -5) from the player at (100, 100), which was in the
    // way until the flag was set.
    EXPECT_FALSE(graphics->IsModelInTheWay(player, south, WorldPos2(0, 105, 95), 0, 1.0f, unused));
}

TEST_F(GraphicsShadowsTest, DensityTestsThinOutTheSamePositionsEveryTime)
{
    Random random;
    g_random = &random;
    // Counts the models shown on a 20 by 20 grid with 3 units between positions, from 1.5 to 58.5
    // on both axes. A shown model adds 1, so the result runs from 0 to 400.
    auto shown = [&](bool light)
    {
        int count = 0;
        for (int i = 0; i < 400; ++i)
        {
            const WorldPos3 p(0, Vec3(float(i % 20) * 3.0f + 1.5f, float(i / 20) * 3.0f + 1.5f, 0));
            count += light ? graphics->IsLightModelShown(p) : graphics->IsDetailModelShown(p);
        }
        return count;
    };
    Set("r_detailModels", "0");
    EXPECT_EQ(shown(false), 0);
    Set("r_detailModels", "1.0");
    EXPECT_EQ(shown(false), 400);
    // Without a world every cell's seed is 0, so the draw is the same everywhere; it is the same
    // every frame too, since stream 3 is reseeded from the position.
    Set("r_detailModels", "0.5");
    const int half = shown(false);
    EXPECT_TRUE(half == 0 || half == 400) << half;
    EXPECT_EQ(shown(false), half);
    // Seeding stream 3 with 0 before and after a density test must give the same first number,
    // whatever the test drew in between.
    random.Seed(3, 0);
    const float first = random.Float(3);
    graphics->IsDetailModelShown(WorldPos3(0, Vec3(7, 9, 0)));
    random.Seed(3, 0);
    EXPECT_EQ(random.Float(3), first);
    // At 0.99 every light model shows and stream 3 is left alone.
    Set("r_lightModels", "0.99");
    // The seed is not 0, the one the positions give here, so a reseed during the light model tests
    // would change the next draw.
    random.Seed(3, 77);
    // Drawn from a copy, which leaves the real stream 3 at its start for the comparison after the
    // 400 calls.
    const float expected = Random(random).Float(3);
    EXPECT_EQ(shown(true), 400);
    EXPECT_EQ(random.Float(3), expected);
    // The generator is a local of this test, so the global must not outlive it.
    g_random = nullptr;
}

TEST(ProjectOntoGroundTest, ARayMeetsTheGroundOrGivesTheOrigin)
{
    // From height 10 the ray falls one unit for each unit it moves along x, so it reaches the
    // ground at x 10.
    const Vec3 down = ProjectOntoGround(Vec3(1, 0, -1), 0, 0, 10);
    EXPECT_FLOAT_EQ(down.x, 10.0f);
    EXPECT_FLOAT_EQ(down.y, 0.0f);
    EXPECT_FLOAT_EQ(down.z, 0.0f);
    // In turn a level ray, a rising one, one whose z is not a number, and one so nearly level that
    // 1e30 / 1e-30 overflows a float. An ordinary comparison with NaN is false, so a plain test
    // for a rising ray would let the third through.
    for (const Vec3& d : {Vec3(1, 0, 0), Vec3(0, 1, 2), Vec3(0, 0, std::nanf("")), Vec3(1, 0, -1e-30f)})
    {
        // The start is away from 0 in x and y, so a result that merely dropped the start point to
        // the ground would not pass for the origin.
        const Vec3 p = ProjectOntoGround(d, 5, 5, 1e30f);
        EXPECT_EQ(p, Vec3()) << d.x << " " << d.z;
    }
    // A box lit from straight above casts no wider than itself.
    BoundingBox box;
    // The direction has length 3, yet a vertical ray moves no corner sideways, so the shadow keeps
    // the box's own -2..2. The upper corner is passed before the lower one.
    ExtendBoxByShadow(Vec3(0, 0, -3), Vec3(2, 2, 4), Vec3(-2, -2, 0), box);
    EXPECT_FLOAT_EQ(box.min.x, -2.0f);
    EXPECT_FLOAT_EQ(box.max.y, 2.0f);
}
} // namespace
