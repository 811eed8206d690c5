// The surface pass on a real GL context (Mesa under Xvfb), read back with glReadPixels: tiles lit by
// the star light, a blended tile, and the blend of additive over transparent surfaces.
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"
#include "support/GLDrawingFixture.h"

#include <algorithm>

namespace
{
constexpr float kCell = 64.0f;

struct Pixel
{
    int r, g, b;
};

class SurfaceDrawTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        environment.Set("r_CullLights", "0");
        if (!OpenWindow("640", "480"))
            GTEST_SKIP() << "no display";
        g_graphicsSystem = &graphics;
        g_lightingSystem = &lights;
        lights.falloffMinMultiplier = 1.0f;
        lights.falloffMaxMultiplier = 2.0f;
        lights.SetMaxLights(16);
    }
    void TearDown() override
    {
        g_lightingSystem = nullptr;
        g_graphicsSystem = nullptr;
        GLDrawingFixture::TearDown();
    }

    void Star() { lights.AddLight(WorldPos3(-1, Vec3(0, 0, 500)), Vec3(1, 1, 1), 0.0f, DynamicLight::Star, true, 0); }
    ResourceHandle ShaderOfKind(const char* name, int kind)
    {
        ResourceHandle handle;
        g_shaderSystem->SetShaderHandle(name, handle, kind);
        return handle;
    }
    void Tile(const ResourceHandle& shader, int column, int row, bool coloured = false)
    {
        graphics.AddTileSurface(shader, Vec3(float(column) * kCell, float(row) * kCell, -2.0f),
                                Vec3(float(column + 1) * kCell, float(row + 1) * kCell, -2.0f), false, coloured,
                                Vec3(1, 1, 1), 1.0f);
    }
    // Queues through add, then draws the sorted surfaces and reads the back buffer.
    template <class Queue> void Draw(Queue queue)
    {
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Centred over the middle of a 3 x 3 block of cells.
        const WorldPos3 target(-1, Vec3(1.5f * kCell, 1.5f * kCell, 0.0f));
        graphics.SetCamera(WorldPos3::Add(target, graphics.defaultEyeOffset), target, 0.5f, true);
        graphics.ResetRenderSurfaces();
        queue();
        graphics.RenderQueuedMeshes(true);
        ReadBack();
        graphics.ReleaseContext();
    }
    // The average colour of a small square around the screen point of a ground point.
    Pixel At(float x, float y) const
    {
        const GLMatrix m = GLMatrix::Multiply(graphics.LoadedProjection(), graphics.ModelViewMatrix());
        const Vec3 ndc = m.TransformPoint(Vec3(x, y, -2.0f));
        const int px = int((ndc.x + 1.0f) * 0.5f * float(width));
        const int py = int((ndc.y + 1.0f) * 0.5f * float(height)); // rows from the bottom, as read
        Pixel sum{0, 0, 0};
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int sx = px + dx, sy = py + dy;
                if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                const unsigned char* p = &pixels[(size_t(sy) * size_t(width) + size_t(sx)) * 4];
                sum.r += p[0];
                sum.g += p[1];
                sum.b += p[2];
                ++n;
            }
        return n ? Pixel{sum.r / n, sum.g / n, sum.b / n} : sum;
    }
    Pixel Cell(int column, int row) const { return At((float(column) + 0.5f) * kCell, (float(row) + 0.5f) * kCell); }

    LightingSystem lights;
};

TEST_F(SurfaceDrawTest, ATwoColourLevelUnderTheStarShowsEachCell)
{
    const ResourceHandle grass = ShaderOfKind("Tiles/grass", 1);
    const ResourceHandle wall = ShaderOfKind("Tiles/wall", 1);
    Star();
    Draw([&] {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Tile((row + column) % 2 ? wall : grass, column, row);
    });
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const Pixel p = Cell(column, row);
            if ((row + column) % 2)
                EXPECT_GT(p.r, p.g + 30) << "wall at " << column << "," << row;
            else
                EXPECT_GT(p.g, p.r + 30) << "grass at " << column << "," << row;
            EXPECT_GT(p.r + p.g + p.b, 100) << "lit at " << column << "," << row;
        }
    EXPECT_GT(graphics.TrianglesThisFrame(), 0);
}

TEST_F(SurfaceDrawTest, ABlendedTileFadesFromOneLayerToTheOther)
{
    const ResourceHandle grass = ShaderOfKind("Tiles/grass", 1);
    const ResourceHandle wall = ShaderOfKind("Tiles/wall", 1);
    TileBlendData blend;
    g_shaderSystem->RequestBlendShader({grass, wall}, blend.shader);
    const Shader* blended = dynamic_cast<Shader*>(blend.shader.Get());
    ASSERT_NE(blended, nullptr);
    ASSERT_EQ(blended->stages.size(), 2u);
    // Vertex k of the quad: 0 is corner C (x0, y1), 1 D (x1, y1), 2 B (x1, y0), 3 A (x0, y0). The wall
    // layer covers the tile's right side.
    const uint8_t wallShare[4] = {0, 255, 255, 0};
    for (int k = 0; k < 4; ++k)
        for (int set = 0; set < 2; ++set)
            blend.vertexBytes[set][k] = {255, wallShare[k]};
    Star();
    Draw([&] {
        graphics.AddBlendedTileSurface(Vec3(kCell, kCell, -2), Vec3(2 * kCell, kCell, -2), Vec3(kCell, 2 * kCell, -2),
                                       Vec3(2 * kCell, 2 * kCell, -2), &blend, false);
    });
    const Pixel left = At(kCell + 4.0f, 1.5f * kCell);
    const Pixel middle = At(1.5f * kCell, 1.5f * kCell);
    // Short of the wall texture's shaded rim (its last 5 of 64 texels), which would read as mortar.
    const Pixel right = At(2.0f * kCell - 8.0f, 1.5f * kCell);
    EXPECT_GT(left.g, left.r + 20);
    EXPECT_GT(right.r, right.g + 30);
    EXPECT_GT(middle.r, left.r + 10); // between the two
    EXPECT_LT(middle.r, right.r - 10);
}

TEST_F(SurfaceDrawTest, WithoutAStarAVertexLitTileIsBlack)
{
    const ResourceHandle grass = ShaderOfKind("Tiles/grass", 1);
    Draw([&] { Tile(grass, 1, 1); });
    const Pixel p = Cell(1, 1);
    EXPECT_EQ(p.r + p.g + p.b, 0);
}

TEST_F(SurfaceDrawTest, AdditiveOverTransparentGivesTheSum)
{
    const ResourceHandle transparent = ShaderOfKind("Textures/Tiles/floor", ShaderKind::Transparent);
    const ResourceHandle additive = ShaderOfKind("Textures/Tiles/water", ShaderKind::Additive);
    Draw([&] { Tile(transparent, 1, 1, true); });
    const Pixel under = Cell(1, 1);
    Draw([&] { Tile(additive, 1, 1, true); });
    const Pixel added = Cell(1, 1);
    Draw([&] {
        Tile(additive, 1, 1, true); // queued first, drawn last: additive sorts after transparent
        Tile(transparent, 1, 1, true);
    });
    const Pixel both = Cell(1, 1);
    EXPECT_GT(under.r, 40);
    EXPECT_GT(added.b, 40);
    EXPECT_NEAR(both.r, std::min(255, under.r + added.r), 3);
    EXPECT_NEAR(both.g, std::min(255, under.g + added.g), 3);
    EXPECT_NEAR(both.b, std::min(255, under.b + added.b), 3);
}

// Dynamic batches stream their arrays through buffer objects; the picture is the one the client
// arrays draw, whatever the stream's size, and "r_drawVbos" (cached buffers only) leaves them drawn.
TEST_F(SurfaceDrawTest, StreamedBatchesDrawWhatClientArraysDraw)
{
    const ResourceHandle grass = ShaderOfKind("Tiles/grass", 1);
    const ResourceHandle wall = ShaderOfKind("Tiles/wall", 1);
    const ResourceHandle transparent = ShaderOfKind("Textures/Tiles/floor", ShaderKind::Transparent);
    const ResourceHandle additive = ShaderOfKind("Textures/Tiles/water", ShaderKind::Additive);
    TileBlendData blend;
    g_shaderSystem->RequestBlendShader({grass, wall}, blend.shader);
    const uint8_t wallShare[4] = {0, 255, 255, 0};
    for (int k = 0; k < 4; ++k)
        for (int set = 0; set < 2; ++set)
            blend.vertexBytes[set][k] = {255, wallShare[k]};
    Star();
    auto scene = [&]
    {
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (row != 1 || column == 1)
                    Tile((row + column) % 2 ? wall : grass, column, row);
        graphics.AddBlendedTileSurface(Vec3(0, kCell, -2), Vec3(kCell, kCell, -2), Vec3(0, 2 * kCell, -2),
                                       Vec3(kCell, 2 * kCell, -2), &blend, false);
        Tile(additive, 2, 1, true);
        Tile(transparent, 2, 1, true);
    };
    graphics.streamDynamicBatches = false;
    Draw(scene); // the first frame differs from the next ones (the textures' first use)
    Draw(scene);
    const std::vector<unsigned char> clientArrays = pixels;
    EXPECT_EQ(graphics.StreamedBytes(), 0u);

    struct Case
    {
        const char* name;
        bool mapped;
        size_t streamBytes;
        const char* drawVbos;
    };
    // Each case changes the way of writing, so the stream is made again at its size.
    const Case cases[] = {
        {"copied, smaller than one flush: it grows, moves on and is orphaned", false, 256, "1"},
        {"mapped, smaller than one flush: it grows and waits for its parts", true, 256, "1"},
        {"copied, the usual size", false, size_t(4) << 20, "1"},
        {"mapped, the usual size", true, size_t(4) << 20, "1"},
        {"copied, cached buffers off", false, size_t(4) << 20, "0"},
        {"mapped, cached buffers off", true, size_t(4) << 20, "0"},
    };
    for (const Case& c : cases)
    {
        graphics.streamDynamicBatches = true;
        graphics.persistentBatchStream = c.mapped;
        graphics.batchStreamBytes = c.streamBytes;
        environment.Set("r_drawVbos", c.drawVbos);
        Draw(scene);
        EXPECT_TRUE(pixels == clientArrays) << c.name;
        EXPECT_GT(graphics.StreamedBytes(), 0u) << c.name;
        EXPECT_EQ(graphics.BatchStreamMapped(), c.mapped) << c.name;
        EXPECT_EQ(graphics.Batch().vertexBuffer, 0u) << c.name;
        graphics.AcquireContext();
        GLint arrayBuffer = -1, indexBuffer = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &indexBuffer);
        graphics.ReleaseContext();
        EXPECT_EQ(arrayBuffer, 0) << c.name << ": the stream is bound only while its batches draw";
        EXPECT_EQ(indexBuffer, 0) << c.name;
    }
}
} // namespace
