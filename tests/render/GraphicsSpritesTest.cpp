// 2-D models drawn on a real GL context (Mesa under Xvfb), read back with glReadPixels: the starter
// content's loose item (a pouch, one direction) standing on its spot, the added pictures lighting only
// their shape, and the direction an eight-direction sprite shows for a facing.
#include "content/ModelResource.h"
#include "content/ModelResourceTypes.h"
#include "render/Shader.h"
#include "support/GLDrawingFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kZoom = 0.5f; // 480 pixels show 240 units: two pixels a unit
constexpr float kPixelsPerUnit = 2.0f;
constexpr float kGrey = 0.25f; // the background, so the pouch's shadow shows darker

struct Pixel
{
    int r, g, b;
};

class GraphicsSpritesTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        if (!OpenWindow("640", "480", compressed))
            GTEST_SKIP() << "no display";
        g_graphicsSystem = &graphics;
        RegisterModelResourceTypes();
        environment.resources.Request("Models/Items/loot.mdl", loot);
        model = dynamic_cast<ModelResource*>(loot.Get());
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->m_modelType, ModelResource::kType2d);
        // The first add asks for the pictures and, while they load, queues nothing: a frame never
        // waits for the loader. This manager loads in place once asked to.
        graphics.ResetRenderSurfaces();
        EXPECT_EQ(graphics.AddModelSurfaces(Request(1.0f, 1.0f)), -1);
        EXPECT_TRUE(graphics.DrawList().empty());
        environment.resources.WaitForQueueEmpty();
    }
    void TearDown() override
    {
        loot.Release();
        g_graphicsSystem = nullptr;
        GLDrawingFixture::TearDown();
    }

    GraphicsSystem::ModelInstanceRequest Request(float scale, float alpha) const
    {
        return Request(loot, scale, alpha);
    }
    GraphicsSystem::ModelInstanceRequest Request(const ResourceHandle& shown, float scale, float alpha) const
    {
        GraphicsSystem::ModelInstanceRequest request;
        request.model = shown;
        const auto* resource = dynamic_cast<ModelResource*>(g_resourceManager->Get(shown));
        request.animation = resource ? resource->PickAnimation("idle") : 0;
        request.frame = 0.0f;
        request.position = kSpot;
        request.scale = scale;
        request.alpha = alpha;
        return request;
    }
    // The camera of the game's default view over the spot, then the queued surfaces drawn and read back.
    template <class Queue> void Draw(Queue queue)
    {
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(kGrey, kGrey, kGrey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        graphics.SetCamera(WorldPos3::Add(kSpot, graphics.defaultEyeOffset), kSpot, kZoom, true);
        graphics.ResetRenderSurfaces();
        queue();
        graphics.RenderQueuedMeshes(true);
        ReadBack();
        graphics.ReleaseContext();
    }
    // The colour at dx, dy pixels (y up) from where the spot shows on the screen.
    Pixel FromSpot(int dx, int dy) const
    {
        const GLMatrix m = GLMatrix::Multiply(graphics.LoadedProjection(), graphics.ModelViewMatrix());
        const Vec3 ndc = m.TransformPoint(Vec3(kSpot.x, kSpot.y, kSpot.z));
        const int x = int(std::lround((ndc.x + 1.0f) * 0.5f * float(width))) + dx;
        const int y = int(std::lround((ndc.y + 1.0f) * 0.5f * float(height))) + dy; // rows from the bottom
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {-1, -1, -1};
        const unsigned char* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool IsBackground(const Pixel& p)
    {
        const int grey = int(kGrey * 255.0f + 0.5f);
        return std::abs(p.r - grey) <= 2 && std::abs(p.g - grey) <= 2 && std::abs(p.b - grey) <= 2;
    }
    static bool IsLeather(const Pixel& p) { return p.r > p.g && p.g > p.b && p.r > p.b + 30; }

    // The pouch fills the lower part of its 32 by 32 picture (the body round texel row 20 from the top,
    // its shadow on row 27): drawn at scale 2, the picture is 64 units, 128 pixels, tall and wide, and
    // stands on the spot, upright and unforeshortened.
    void ExpectThePouchOnItsSpot()
    {
        Draw([&] { EXPECT_NE(graphics.AddModelSurfaces(Request(2.0f, 1.0f)), -1); });
        const int texel = int(2.0f * kPixelsPerUnit);
        const int body = (32 - 20) * texel; // the body's centre, above the spot
        EXPECT_TRUE(IsLeather(FromSpot(0, body))) << FromSpot(0, body).r << " " << FromSpot(0, body).b;
        EXPECT_TRUE(IsLeather(FromSpot(-5 * texel, body)));
        EXPECT_TRUE(IsLeather(FromSpot(5 * texel, body)));
        const Pixel shadow = FromSpot(-5 * texel, (32 - 27) * texel);
        EXPECT_LT(shadow.r, int(kGrey * 255.0f) - 10) << "the shadow lies on the ground, below the body";
        EXPECT_TRUE(IsBackground(FromSpot(0, 30 * texel))) << "the picture's top row is clear";
        EXPECT_TRUE(IsBackground(FromSpot(0, -3 * texel))) << "nothing below the spot";
        EXPECT_TRUE(IsBackground(FromSpot(10 * texel, body))) << "the body is 16 texels wide";
        EXPECT_TRUE(IsBackground(FromSpot(0, 34 * texel))) << "64 units tall, not more";
    }

    bool compressed = false;
    const WorldPos3 kSpot{-1, Vec3(100.0f, 100.0f, 0.0f)};
    ResourceHandle loot;
    ModelResource* model = nullptr;
};

TEST_F(GraphicsSpritesTest, ALooseItemStandsOnItsSpotFacingTheCamera)
{
    ExpectThePouchOnItsSpot();
}

// The same picture from its compressed file (the build compresses the starter textures) keeps its clear
// parts clear and its colours.
class CompressedGraphicsSpritesTest : public GraphicsSpritesTest
{
protected:
    CompressedGraphicsSpritesTest() { compressed = true; }
};

TEST_F(CompressedGraphicsSpritesTest, ALooseItemFromItsCompressedPictureLooksTheSame)
{
    ExpectThePouchOnItsSpot();
}

// A fading item is drawn at its opacity; a shadow or outline pass has no mesh to redraw and adds nothing.
TEST_F(GraphicsSpritesTest, OpacityBlendsThePictureAndExtraPassesAddNothing)
{
    const int body = (32 - 20) * int(2.0f * kPixelsPerUnit);
    Draw([&] { graphics.AddModelSurfaces(Request(2.0f, 1.0f)); });
    const Pixel full = FromSpot(0, body);
    Draw([&] { graphics.AddModelSurfaces(Request(2.0f, 0.5f)); });
    const Pixel half = FromSpot(0, body);
    const int grey = int(kGrey * 255.0f + 0.5f);
    EXPECT_NEAR(half.r, (full.r + grey) / 2, 4);
    EXPECT_NEAR(half.b, (full.b + grey) / 2, 4);

    GraphicsSystem::ModelInstanceRequest shadow = Request(1.0f, 1.0f);
    shadow.projectedShadow = true;
    GraphicsSystem::ModelInstanceRequest outline = Request(1.0f, 1.0f);
    g_shaderSystem->SetShaderHandle("Textures/white", outline.overrideShader, ShaderKind::Plain);
    ASSERT_TRUE(outline.overrideShader.IsValid());
    graphics.ResetRenderSurfaces();
    EXPECT_EQ(graphics.AddModelSurfaces(shadow), -1);
    EXPECT_EQ(graphics.AddModelSurfaces(outline), -1);
    EXPECT_TRUE(graphics.DrawList().empty());
    graphics.AddModelSurfaces(Request(1.0f, 1.0f));
    ASSERT_EQ(graphics.DrawList().size(), 1u);
    EXPECT_EQ(graphics.DrawList()[0]->sortType, SortType::Transparent) << "blended over the opaque world";
}

// A picture drawn added lights only its shape: the ground round it, inside its square, shows as it
// was, while the shape glows. The torches and the carried lamps are such pictures, and so
// are the level-up and the hit effects.
TEST_F(GraphicsSpritesTest, AnAddedPictureLeavesTheGroundRoundItsShape)
{
    const int texel = int(2.0f * kPixelsPerUnit);
    for (const char* name :
         {"Models/Wisp/wisp.mdl", "Models/LevelUp/levelup.mdl", "Models/Effects/hitNormal.mdl",
          "Models/Effects/hitShields.mdl", "Models/Effects/block.mdl"})
    {
        SCOPED_TRACE(name);
        ResourceHandle added;
        environment.resources.Request(name, added);
        graphics.ResetRenderSurfaces();
        graphics.AddModelSurfaces(Request(added, 2.0f, 1.0f)); // asks for the pictures
        environment.resources.WaitForQueueEmpty();
        Draw([&] { ASSERT_NE(graphics.AddModelSurfaces(Request(added, 2.0f, 1.0f)), -1); });
        ASSERT_EQ(graphics.DrawList().size(), 1u);
        EXPECT_EQ(graphics.DrawList()[0]->sortType, SortType::Additive);
        // The picture is 32 texels square, standing on the spot: its corners hold none of the shape.
        for (const int dx : {-15 * texel, 15 * texel})
            for (const int dy : {texel, 31 * texel})
            {
                const Pixel corner = FromSpot(dx, dy);
                EXPECT_TRUE(IsBackground(corner))
                    << dx << " " << dy << ": " << corner.r << " " << corner.g << " " << corner.b;
            }
        int brightest = 0;
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 32; ++column)
                brightest = std::max(
                    brightest, FromSpot((column - 16) * texel + texel / 2, (32 - row) * texel - texel / 2).g);
        EXPECT_GT(brightest, int(kGrey * 255.0f) + 40) << "the shape itself glows";
        added.Release();
    }
}

// Under the default view (looking along 135 degrees) an entity facing away shows "u", and the names go
// round clockwise; a one-direction sprite always shows its only one.
TEST_F(GraphicsSpritesTest, TheDirectionShownFollowsTheFacingAgainstTheView)
{
    graphics.SetCamera(WorldPos3::Add(kSpot, graphics.defaultEyeOffset), kSpot, kZoom, true);
    struct Case
    {
        float facing;
        int direction;
    };
    const Case cases[] = {{135.0f, 0}, {90.0f, 1},   {45.0f, 2},  {0.0f, 3},   {-45.0f, 4}, {-90.0f, 5},
                          {180.0f, 7}, {-180.0f, 7}, {157.0f, 0}, {158.0f, 7}, {495.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(graphics.SpriteDirection(c.facing, 8), c.direction) << c.facing;
    EXPECT_EQ(graphics.SpriteDirection(10.0f, 1), 0);
}
} // namespace
