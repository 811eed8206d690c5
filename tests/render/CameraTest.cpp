/*
 * Checks the free camera maths first, then a GraphicsSystem whose size is set by hand. The fixture
 * puts the eye at a fixed offset from a target at the origin with zoom 1, and the culling tests
 * probe that view with points a unit or so either side of its edges. Settings go in by name
 * through the environment and are read back through the graphics object, so the order of a Set and
 * the call that uses it matters.
 */
#include "render/CameraMath.h"
#include "render/GraphicsSystem.h"

#include "support/RenderTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A graphics system without a display, sized like a window.
class SizedGraphics : public GraphicsSystem
{
public:
    // Writes the size members directly, so the tests can give any width and height without a
    // window.
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
};

TEST(CameraMathTest, PowersOfTwoAndBoxesAgainstPlanes)
{
    // Zero and negative inputs give 1, an exact power stays as it is, and 65 goes up to 128.
    const int cases[][2] = {{0, 1}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];

    // A point p lies outside when Dot(normal, p) > d. A box is outside only when even its nearest
    // corner is: x = 11 passes 10, while 5 and 0 do not.
    Plane plane; // outside where x > 10
    plane.normal = Vec3(1.0f, 0.0f, 0.0f);
    plane.d = 10.0f;
    EXPECT_FALSE(IsBoxOutside(plane, Vec3(5, 0, 0), Vec3(15, 1, 1))); // straddles
    EXPECT_TRUE(IsBoxOutside(plane, Vec3(11, 0, 0), Vec3(15, 1, 1)));
    EXPECT_FALSE(IsBoxOutside(plane, Vec3(0, 0, 0), Vec3(10, 1, 1))); // on the plane is inside

    // The points span (-1, -2, 0) to (3, 2, 4): the centre is (1, 0, 2), the half extents are (2,
    // 2, 2) and the radius is sqrt(12), about 3.46.
    BoundingBox box = BoxFromPoints({Vec3(-1, -2, 0), Vec3(3, 2, 4)});
    EXPECT_EQ(BoxCentre(box), Vec3(1, 0, 2));
    EXPECT_FLOAT_EQ(box.radius, Vec3(2, 2, 2).Length());
    // A negative radius tells a box that holds nothing from a box round a single point, whose half
    // extents are 0.
    EXPECT_LT(BoundingBox().radius, 0.0f);
}

TEST(CameraMathTest, TheAxisConversionAndThePlanarShadowMatrix)
{
    // The conversion maps (x, y, z) to (-y, z, -x).
    EXPECT_EQ(AxisConversion().TransformPoint(Vec3(1, 2, 3)), Vec3(-2, 3, -1));
    // A light straight above flattens a point onto the plane z = 0.1 below it.
    const float ground[4] = {0.0f, 0.0f, 1.0f, 0.1f};
    Vec3 flat = PlanarProjection(ground, Vec3(0, 0, 100)).TransformPoint(Vec3(0, 0, 50));
    EXPECT_NEAR(flat.z, 0.1f, 1e-4f);
    // From the light at height 100 to the point at height 50 the ray moves 10 in x. The plane is
    // 99.9 below the light, so x becomes 10 * 99.9 / 50 = 19.98.
    Vec3 slanted = PlanarProjection(ground, Vec3(0, 0, 100)).TransformPoint(Vec3(10, 0, 50));
    EXPECT_NEAR(slanted.x, 10.0f * (100.0f - 0.1f) / 50.0f, 1e-3f); // along the ray from the light
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphics.Init();
        graphics.SetSize(800, 600);
        WorldPos3 target(-1, Vec3(0, 0, 0));
        // The eye is derived from defaultEyeOffset, so tests can get the view direction by
        // negating that same offset.
        WorldPos3 eye = WorldPos3::Add(target, graphics.defaultEyeOffset);
        graphics.SetCamera(eye, target, 1.0f, true);
    }
    // Declared before graphics, so it is constructed first and destroyed last.
    RenderTestEnvironment environment;
    SizedGraphics graphics;
};

TEST_F(CameraTest, TheOrthographicVolumeSpansTheVirtualScreenAtZoomOne)
{
    // The view's side axis S (row 1) and up axis U (row 2) span the 640 x 480 volume around the target.
    const Vec3 S = graphics.ViewRotation().Row(1), U = graphics.ViewRotation().Row(2);
    // Half of 640 is 320, so 319 is in and 321 is out on either side. The 800 x 600 window size
    // does not enter into it.
    EXPECT_FALSE(graphics.IsSphereCulled(S * 319.0f, 0.0f));
    EXPECT_TRUE(graphics.IsSphereCulled(S * 321.0f, 0.0f));
    EXPECT_TRUE(graphics.IsSphereCulled(S * -321.0f, 0.0f));
    EXPECT_FALSE(graphics.IsSphereCulled(U * 239.0f, 0.0f));
    EXPECT_TRUE(graphics.IsSphereCulled(U * 241.0f, 0.0f));
    // A radius of 2 at 241 reaches back to 239, inside the half height of 240.
    EXPECT_FALSE(graphics.IsSphereCulled(U * 241.0f, 2.0f)); // its sphere still reaches in
    // Row 0 points from the eye to the target.
    Vec3 toTarget = graphics.defaultEyeOffset * -1.0f;
    toTarget.Normalize();
    EXPECT_NEAR(Vec3::Dot(graphics.ViewRotation().Row(0), toTarget), 1.0f, 1e-4f);
}

TEST_F(CameraTest, TileCullingFollowsItsSetting)
{
    const Vec3 S = graphics.ViewRotation().Row(1);
    // The edge is at 320, so a sphere of radius 20 round 400 reaches back only to 380 and is
    // wholly out.
    const Vec3 far = S * 400.0f;
    graphics.tileCullRadius = 20.0f;
    environment.Set("r_CullTiles", "0");
    EXPECT_FALSE(graphics.IsTileCulled(far - Vec3(2, 2, 0), far + Vec3(2, 2, 0)));
    environment.Set("r_CullTiles", "1");
    EXPECT_TRUE(graphics.IsTileCulled(far - Vec3(2, 2, 0), far + Vec3(2, 2, 0)));
    // 330 - 20 = 310 is inside the edge at 320, so setting 1 keeps the tile. Its corners lie at
    // most 2.83 from the centre, so the tile itself stays beyond 327 and setting 2 culls it.
    const Vec3 edge = S * 330.0f; // its 20-unit sphere still reaches into the view
    EXPECT_FALSE(graphics.IsTileCulled(edge - Vec3(2, 2, 0), edge + Vec3(2, 2, 0)));
    environment.Set("r_CullTiles", "2");
    EXPECT_TRUE(graphics.IsTileCulled(edge - Vec3(2, 2, 0), edge + Vec3(2, 2, 0)));
}

TEST_F(CameraTest, AModelWithoutAnAnimationIsCulledOnlyWhileModelsCull)
{
    ModelResource* none = nullptr;
    // This is the view target itself, so the result comes from the missing model and the setting,
    // not from a place out of view.
    WorldPos3 at(-1, Vec3(0, 0, 0));
    environment.Set("r_CullModels", "1");
    EXPECT_TRUE(graphics.IsModelCulled(-1, none, at, 0.0f, 1.0f, nullptr, false, at));
    environment.Set("r_CullModels", "0");
    EXPECT_FALSE(graphics.IsModelCulled(-1, none, at, 0.0f, 1.0f, nullptr, false, at));
}

TEST_F(CameraTest, ZoomLimitsAreClampedAndWrittenBack)
{
    // Both limits are beyond the allowed range of 0.1 to 3. SetZoom corrects the settings
    // themselves, not just the zoom it applies.
    environment.Set("zoomMin", "0.05");
    environment.Set("zoomMax", "5");
    graphics.SetZoom(2.0f, false);
    EXPECT_FLOAT_EQ(graphics.zoomMin.GetFloat(), 0.1f);
    EXPECT_FLOAT_EQ(graphics.zoomMax.GetFloat(), 3.0f);
    EXPECT_FLOAT_EQ(graphics.Zoom(), 2.0f);
    EXPECT_FLOAT_EQ(graphics.zoom.GetFloat(), 2.0f);
    graphics.SetZoom(7.0f, true);
    EXPECT_FLOAT_EQ(graphics.Zoom(), 7.0f); // unclamped

    // A smaller zoom is nearer: ZoomIn stops at the minimum and ZoomOut raises the value.
    graphics.SetZoom(0.1f, false);
    graphics.ZoomIn(); // already at the minimum
    EXPECT_FLOAT_EQ(graphics.Zoom(), 0.1f);
    graphics.ZoomOut();
    EXPECT_NEAR(graphics.Zoom(), 0.18f, 1e-5f);

    environment.Set("zoomMin", "1");
    environment.Set("zoomMax", "1");
    EXPECT_FLOAT_EQ(graphics.GetZoomFraction(), 1.0f); // no span: the far end
}

TEST_F(CameraTest, AspectFactorShaderClockAndBehindTheCamera)
{
    // 1280 / 720 is 1.7778, and over 4 / 3 that is 1.3333. 1280 / 1024 is narrower than 4 / 3 and
    // would give 0.94, so the factor is held at 1.
    graphics.SetSize(1280, 720);
    EXPECT_NEAR(graphics.GetAspectFactor(), 1.3333f, 1e-3f);
    graphics.SetSize(1280, 1024);
    EXPECT_FLOAT_EQ(graphics.GetAspectFactor(), 1.0f);

    // The clock wraps at 60: 59.5 + 1 = 60.5 becomes 0.5. FrameTime is the last step alone, and a
    // paused client holds the clock still.
    graphics.AdvanceShaderClock(59.5f);
    graphics.AdvanceShaderClock(1.0f);
    EXPECT_NEAR(graphics.ShaderClock(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(graphics.FrameTime(), 1.0f);
    graphics.isClientPaused = [] { return true; };
    graphics.AdvanceShaderClock(3.0f);
    EXPECT_NEAR(graphics.ShaderClock(), 0.5f, 1e-4f);

    const WorldPos3& eye = graphics.CameraEye();
    Vec3 view = graphics.defaultEyeOffset * -1.0f;
    // The view direction turned a quarter turn on the ground, so its dot product with the view is
    // 0: level with the eye does not count as behind.
    const Vec3 side(-view.y, view.x, 0.0f);
    EXPECT_FALSE(graphics.IsBehindCamera(WorldPos3::Add(eye, side)));
    EXPECT_TRUE(graphics.IsBehindCamera(WorldPos3::Add(eye, Vec3(-view.x, -view.y, 0.0f))));
    EXPECT_FALSE(graphics.IsBehindCamera(WorldPos3(-1, Vec3(0, 0, 0))));
}

TEST_F(CameraTest, ThePerspectiveViewUsesTheFarOffsetWithoutAZoomSpan)
{
    environment.Set("r_perspectiveView", "1");
    environment.Set("zoomMin", "1");
    environment.Set("zoomMax", "1");
    graphics.SetPerspectiveProjection(1.0f); // refreshes the perspective offsets
    // RenderScene takes its target from this callback, so the eye moves away from the fixture's
    // target at the origin.
    graphics.viewTargetSource = [] {
        ViewTarget t;
        t.inGame = true;
        t.position = WorldPos3(-1, Vec3(10, 20, 0));
        return t;
    };
    graphics.RenderScene(1.0f, false, false);
    const Vec3 eye = graphics.CameraEyeLocal();
    // With zoomMin equal to zoomMax the zoom fraction is 1, which selects farEyeOffset, added to
    // the target's position.
    EXPECT_NEAR(eye.x, 10.0f + graphics.farEyeOffset.x, 1e-3f);
    EXPECT_NEAR(eye.z, graphics.farEyeOffset.z, 1e-3f);
    // The usual perspective term -2 * far * near / (far - near), with far 2048 and near 2: about
    // -4.004.
    EXPECT_FLOAT_EQ(graphics.ProjectionMatrix().At(2, 3), -2.0f * 2048.0f * 2.0f / 2046.0f);
}
} // namespace
