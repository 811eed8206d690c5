/*
 * Checks the list of dynamic lights and the light computed from it, all on the CPU without a
 * window. Each test fills its own LightingSystem through AddLight, then reads the records back or
 * asks for the light at a point. The fixture fixes the falloff multipliers and the capacity, and
 * the expected distances and counts rest on these numbers. Lights add up until they are cleared,
 * so a test that tries several set-ups has to call ClearLights between them.
 */
#include "render/LightingSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The reference of replacement is the origin while no game runs.
WorldPos3 At(float x, float y = 0.0f, float z = 0.0f)
{
    return WorldPos3(-1, Vec3(x, y, z));
}

class LightingSystemTest : public ::testing::Test
{
protected:
    LightingSystemTest()
    {
        // Under linear falloff a light of radius 10 is full out to 10 * 1 and gone at 10 * 2.
        lights.falloffMinMultiplier = 1.0f;
        lights.falloffMaxMultiplier = 2.0f;
        lights.SetMaxLights(16);
    }
    LightingSystem lights;
};

TEST_F(LightingSystemTest, FalloffIsFullHalfAndNoneAcrossTheReach)
{
    struct Case
    {
        bool linear;
        float distance;
        float expected;
    };
    // Linear falls evenly between the two limits: (20 - 15) / (20 - 10) = 0.5 at distance 15. The
    // other kind follows radius / distance and has no end: 10 / 40 = 0.25, and 10 / 500 = 0.02 is
    // still lit.
    const Case cases[] = {
        {true, 5.0f, 1.0f},  {true, 10.0f, 1.0f}, {true, 15.0f, 0.5f},  {true, 20.0f, 0.0f},
        {true, 30.0f, 0.0f}, {false, 20.0f, 0.5f}, {false, 40.0f, 0.25f}, {false, 500.0f, 0.02f},
    };
    for (const Case& c : cases)
    {
        lights.linearFalloff = c.linear;
        // Without this the light of the case before would be added to the sum.
        lights.ClearLights();
        lights.AddLight(At(0), Vec3(0.8f, 0.8f, 0.8f), 10.0f, DynamicLight::Point, false, 0.0f);
        EXPECT_NEAR(lights.GetLightAt(At(c.distance)).x, 0.8f * c.expected, 1e-4f)
            << (c.linear ? "linear " : "") << c.distance;
    }
}

TEST_F(LightingSystemTest, AFullArrayReplacesTheFarthestLightOnlyForANearerOne)
{
    // The lights stand at 10, 20 and so on up to 160, so the last one, index 15, is the farthest
    // and the one to be replaced.
    for (int i = 0; i < 16; ++i)
        lights.AddLight(At(float(10 + i * 10)), Vec3(1, 1, 1), 5.0f, DynamicLight::Point, false, 0.0f);
    ASSERT_EQ(lights.Count(), 16);
    lights.AddLight(At(500.0f), Vec3(1, 0, 0), 5.0f, DynamicLight::Point, false, 0.0f); // farther: dropped
    EXPECT_EQ(lights.Light(15).position.x, 160.0f);
    lights.AddLight(At(1.0f), Vec3(0, 1, 0), 5.0f, DynamicLight::Point, false, 0.0f); // nearer: replaces
    EXPECT_EQ(lights.Light(15).position.x, 1.0f);
    EXPECT_EQ(lights.Count(), 16);

    // A player light may go past the base capacity, so it is kept even at 900 away with the 16
    // base records full. It is stored as a point light, with its ambient share in the value field.
    lights.AddLightOfType(DynamicLight::Player, At(900.0f), Vec3(1, 1, 1), 5.0f, false, 0.0f);
    EXPECT_EQ(lights.Count(), 17); // the reserved records
    EXPECT_EQ(lights.Light(16).type, uint32_t(DynamicLight::Point));
    EXPECT_FLOAT_EQ(lights.Light(16).value, lights.PlayerLightAmbientPercent);
}

TEST_F(LightingSystemTest, StarsAreNeverReplaced)
{
    // A base of 1 plus the two reserved records holds these three lights. With only stars in the
    // list there is no candidate, so the search gives -1 and the nearer point light is dropped.
    lights.SetMaxLights(1);
    lights.AddLight(At(100.0f), Vec3(1, 1, 1), 0.0f, DynamicLight::Star, false, 0.0f);
    lights.AddLight(At(200.0f), Vec3(1, 1, 1), 5.0f, DynamicLight::CellStar, false, 0.0f);
    lights.AddLight(At(300.0f), Vec3(1, 1, 1), 5.0f, DynamicLight::CellStar, false, 0.0f);
    ASSERT_EQ(lights.Count(), 3);
    EXPECT_EQ(lights.FindLightToReplace(At(1.0f), DynamicLight::Point), -1);
    lights.AddLight(At(1.0f), Vec3(1, 0, 0), 5.0f, DynamicLight::Point, false, 0.0f);
    EXPECT_EQ(lights.Light(0).type, uint32_t(DynamicLight::Star));
    EXPECT_EQ(lights.Light(2).position.x, 300.0f);
}

TEST_F(LightingSystemTest, SizesAndBlackOrEmptyLights)
{
    lights.SetMaxLights(-4); // a negative setting counts as none
    EXPECT_EQ(lights.BaseCapacity(), 0);
    EXPECT_EQ(lights.FullCapacity(), 2);
    lights.AddLight(At(0), Vec3(1, 1, 1), 5.0f, DynamicLight::Point, false, 0.0f);
    EXPECT_EQ(lights.Count(), 0); // points use the base capacity
    // The player type has two records free here, so it is the black colour and the zero radius
    // that refuse these lights, not the capacity. Stars are different: they are accepted with
    // radius 0.
    lights.AddLight(At(0), Vec3(0, 0, 0), 5.0f, DynamicLight::Player, false, 0.0f);
    lights.AddLight(At(0), Vec3(1, 1, 1), 0.0f, DynamicLight::Player, false, 0.0f);
    EXPECT_EQ(lights.Count(), 0); // black, or no radius
    lights.AddLight(At(0), Vec3(1, 1, 1), 5.0f, DynamicLight::Player, false, 0.0f);
    EXPECT_EQ(lights.Count(), 1);
}

TEST_F(LightingSystemTest, DarknessIsClampedAndBrightLightKeepsItsHue)
{
    lights.linearFalloff = true;
    lights.AddLight(At(0), Vec3(0.2f, 0.2f, 0.2f), 10.0f, DynamicLight::Point, false, 0.0f);
    // Darkness is subtracted: red would be 0.2 - 0.5 = -0.3 and is held at 0, while green is 0.2 -
    // 0.1 = 0.1.
    lights.AddLight(At(0), Vec3(0.5f, 0.1f, 0.1f), 10.0f, DynamicLight::Darkness, false, 0.0f);
    const Vec3 dark = lights.GetLightAt(At(1.0f));
    EXPECT_EQ(dark.x, 0.0f);
    EXPECT_NEAR(dark.y, 0.1f, 1e-5f);

    lights.ClearLights();
    // A sum above 1 is divided by its largest channel, 4, giving 1, 0.5 and 0.25. Cutting each
    // channel at 1 would turn this colour into 1, 1, 1.
    lights.AddLight(At(0), Vec3(4.0f, 2.0f, 1.0f), 10.0f, DynamicLight::Point, false, 0.0f);
    const Vec3 bright = lights.GetLightAt(At(1.0f));
    EXPECT_FLOAT_EQ(bright.x, 1.0f);
    EXPECT_FLOAT_EQ(bright.y, 0.5f);
    EXPECT_FLOAT_EQ(bright.z, 0.25f);
}

TEST_F(LightingSystemTest, NormalsWeightPointAndStarLights)
{
    lights.linearFalloff = true;
    lights.AddLight(At(0, 0, 10), Vec3(1, 1, 1), 0.0f, DynamicLight::Star, false, 0.0f);
    const Vec3 up(0, 0, 1), down(0, 0, -1);
    EXPECT_NEAR(lights.GetLightAtWithNormal(At(0), up).x, 1.0f, 1e-5f);
    EXPECT_EQ(lights.GetLightAtWithNormal(At(0), down).x, 0.0f);
    // The weight is the cosine between the normal and the direction to the light. From (10, 0, 0)
    // the star is 45 degrees off the normal, so it gives sqrt(0.5), and the distance takes nothing
    // from a star.
    EXPECT_NEAR(lights.GetLightAtWithNormal(At(10, 0, 0), up).x, std::sqrt(0.5f), 1e-4f);
}

TEST_F(LightingSystemTest, ALightAtTheModelsCentreComesFromAlongItsFirstAxis)
{
    lights.linearFalloff = true;
    // With the ambient share at 0 and the direct share at 1, the cube shows only the direction of
    // the light. At distance 0 there is no direction to normalise, so the first axis stands in for
    // it.
    lights.AmbientSphereColorMult = 0.0f;
    lights.DirectSphereColorMult = 1.0f;
    lights.AddLight(At(0), Vec3(1, 1, 1), 50.0f, DynamicLight::Point, false, 0.0f);
    Vec3 cube[LightingSystem::kCubeSides];
    lights.ComputeLightCube(Matrix3(), At(0), cube);
    // Entry 2 is the positive first axis, 3 its negative.
    EXPECT_NEAR(cube[2].x, 1.0f, 1e-5f);
    EXPECT_EQ(cube[3].x, 0.0f);
    EXPECT_EQ(cube[0].x, 0.0f);
}

TEST_F(LightingSystemTest, SavedLightsComeBackAfterAnotherViewsLights)
{
    lights.AddLight(At(5.0f), Vec3(1, 1, 1), 5.0f, DynamicLight::Point, false, 0.0f);
    lights.SaveLights();
    lights.ClearLights();
    lights.AddLight(At(50.0f), Vec3(1, 0, 0), 5.0f, DynamicLight::Point, false, 0.0f);
    lights.AddLight(At(60.0f), Vec3(1, 0, 0), 5.0f, DynamicLight::Point, false, 0.0f);
    // Restoring replaces the list and does not merge: the two red lights are gone.
    lights.RestoreLights();
    ASSERT_EQ(lights.Count(), 1);
    EXPECT_EQ(lights.Light(0).position.x, 5.0f);
    std::vector<int32_t> near;
    lights.CollectModelLights(At(14.0f), 1.0f, nullptr, At(0), near);
    EXPECT_EQ(near, (std::vector<int32_t>{0})); // 9 away: within radius 5 + reach 10 + 1
    // The light at 5 is now 25 away, beyond the limit of 16. The vector still held index 0 from
    // the call before, so the empty result also shows that the call clears its output.
    lights.CollectModelLights(At(30.0f), 1.0f, nullptr, At(0), near);
    EXPECT_TRUE(near.empty());
}
} // namespace
