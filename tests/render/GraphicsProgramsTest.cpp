// The normal-mapping programs, the buffer queue, bloom and the overdraw measure on a real GL context.
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "support/GLDrawingFixture.h"

#include <SDL.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define LIFESTONE_DRIVER_ALLOCATIONS __lsan::ScopedDisabler driverAllocations
#endif
#endif
#ifndef LIFESTONE_DRIVER_ALLOCATIONS
#define LIFESTONE_DRIVER_ALLOCATIONS
#endif

#include <cstring>
#include <thread>

namespace
{
TEST(GraphicsProgramsNamingTest, NormalAndSpecularMapsAreKnownByTheirStem)
{
    struct Case
    {
        const char* name;
        bool normal;
        bool specular;
    };
    const Case cases[] = {
        {"Textures/rock_n.tga", true, false}, {"rock_n", true, false},     {"Textures/rock_s.rtx", false, true},
        {"Textures/rock_N.tga", false, false}, {"Textures/n.tga", false, false}, // one letter is neither
        {"rock_n.old.tga", true, false},       {"rock.old_n.tga", false, false}, // cut at the first dot
        {"maps_n.d/rock.tga", false, false},   {"_n", true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HasNormalMapSuffix(c.name), c.normal) << c.name;
        EXPECT_EQ(HasSpecularMapSuffix(c.name), c.specular) << c.name;
    }
}

class ProgramsTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        g_lightingSystem = &lights;
        g_graphicsSystem = &graphics; // the state cache reaches the entry points through it
        lights.SetMaxLights(16);
        environment.Set("r_CullLights", "0");
        g_resourceManager->RegisterType(TextResource::Create, TextResource::CreateEmpty, "txt",
                                        kResourceMemoryGeneral, true, "", true);
        if (!OpenWindow("320", "240"))
            GTEST_SKIP() << "no display";
    }
    void TearDown() override
    {
        GLDrawingFixture::TearDown();
        g_graphicsSystem = nullptr;
        g_lightingSystem = nullptr;
    }
    // The crypt floor (normal and specular maps of its own) over the whole window, flushed through the
    // batch; the back buffer read. A shader of the flat generated map: drawn once, by the fixed pipeline.
    void DrawLitTile(const char* shaderName = "Tiles/cryptfloor")
    {
        ResourceHandle tile;
        g_shaderSystem->SetShaderHandle(shaderName, tile, ShaderKind::Tile);
        ASSERT_TRUE(tile.IsValid());
        g_resourceManager->Get(tile);
        while (g_resourceManager->LoadNext()) // the stage's textures, loaded in place
        {
        }
        ASSERT_NE(graphics.GetTextureInfo(tile), nullptr);
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        graphics.Begin2D();
        ASSERT_TRUE(graphics.BeginBatch(tile));
        graphics.AddScreenQuad(0.0f, 0.0f, 640.0f, 480.0f, Color(1, 1, 1), 1.0f, true);
        graphics.FlushBatch(nullptr, false);
        ReadBack();
        graphics.ReleaseContext();
    }
    LightingSystem lights;
};

TEST_F(ProgramsTest, TheProgramsCompileAndEachLightIsOnePass)
{
    ASSERT_TRUE(graphics.programsLoaded);
    EXPECT_TRUE(graphics.IsNormalMappingActive());
    environment.Set("r_normalMapping", "0");
    EXPECT_FALSE(graphics.IsNormalMappingActive());
    environment.Set("r_normalMapping", "1");

    lights.falloffMinMultiplier = 1.0f;
    lights.falloffMaxMultiplier = 2.0f;
    for (int i = 0; i < 3; ++i)
        lights.AddEntityLight(WorldPos3(-1, Vec3(float(i) * 0.3f - 0.3f, 0.0f, 0.5f)), Vec3(0.4f, 0.4f, 0.4f), 2.0f,
                              DynamicLight::Point);
    ASSERT_EQ(lights.Count(), 3);
    DrawLitTile();
    EXPECT_EQ(graphics.LightPassesLastStage(), 3);
    unsigned long lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] + pixels[i + 1] + pixels[i + 2];
    EXPECT_GT(lit, 0ul);
    DrawLitTile("Textures/Tiles/grass.tga");
    EXPECT_EQ(graphics.LightPassesLastStage(), 0);

    // Reloaded, the programs compile again and stay in use.
    environment.commands.Execute("reloadPrograms", CommandSource::Console);
    EXPECT_TRUE(graphics.programsLoaded);
}

TEST_F(ProgramsTest, ABrokenScaleProgramLeavesTheFixedPipelineImage)
{
    environment.Set("r_normalMapping", "0");
    DrawLitTile();
    const std::vector<unsigned char> fixed = pixels;
    unsigned long lit = 0;
    for (unsigned char c : fixed)
        lit += c;
    EXPECT_GT(lit, fixed.size()); // more than the opaque alpha alone

    // The loaded text is spoiled in place, so the reload finds it as it stands.
    ResourceHandle text;
    g_resourceManager->Request("Programs/bumpVertexScale.txt", text);
    Resource* resource = g_resourceManager->Get(text);
    ASSERT_TRUE(resource && resource->m_size > 20);
    std::memcpy(resource->m_data + 11, "NOT AN OP;", 10);
    {
        LIFESTONE_DRIVER_ALLOCATIONS; // the driver keeps its error text past the program's life
        graphics.AcquireContext();
        graphics.LoadPrograms();
        graphics.ReleaseContext();
    }
    EXPECT_FALSE(graphics.programsLoaded); // program 1 compiled, but loading stopped at program 2

    environment.Set("r_normalMapping", "1");
    DrawLitTile();
    EXPECT_EQ(pixels, fixed);
}

TEST_F(ProgramsTest, BufferNamesQueuedFromTwoThreadsAreDeletedByTheFlush)
{
    auto isBuffer = reinterpret_cast<GLboolean(APIENTRY*)(GLuint)>(SDL_GL_GetProcAddress("glIsBufferARB"));
    const GraphicsExtensions& gl = graphics.Extensions();
    if (!gl.glGenBuffersARB || !isBuffer)
        GTEST_SKIP() << "no vertex buffers";
    EXPECT_TRUE(graphics.vertexBuffersSupported);
    EXPECT_TRUE(graphics.UseVertexBuffers());
    environment.Set("showTris", "1");
    EXPECT_FALSE(graphics.UseVertexBuffers());
    environment.Set("showTris", "0");
    graphics.suppressVertexBuffers = true;
    EXPECT_FALSE(graphics.UseVertexBuffers());
    graphics.suppressVertexBuffers = false;

    GLuint names[2] = {0, 0};
    graphics.AcquireContext();
    gl.glGenBuffersARB(2, names);
    for (GLuint name : names)
    {
        gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
        gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, 16, nullptr, GL_STATIC_DRAW_ARB);
    }
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    EXPECT_TRUE(isBuffer(names[0]) && isBuffer(names[1]));
    graphics.ReleaseContext();
    std::thread first([&] { graphics.QueueBufferDelete(names[0]); });
    std::thread second([&] { graphics.QueueBufferDelete(names[1]); });
    first.join();
    second.join();
    graphics.FlushBufferDeletes();
    graphics.AcquireContext();
    EXPECT_FALSE(isBuffer(names[0]));
    EXPECT_FALSE(isBuffer(names[1]));
    graphics.ReleaseContext();
}

TEST_F(ProgramsTest, BloomBrightensTheFrameAndKeepsItsSquareInsideTheWindow)
{
    environment.Set("r_bloomTextureSize", "300");
    auto mean = [&] {
        double sum = 0.0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        return sum / double(pixels.size());
    };
    ResourceHandle white;
    g_shaderSystem->SetShaderHandle("Textures/white.tga", white, 6);
    auto frame = [&](bool bloom) {
        environment.Set("r_bloom", bloom ? "1" : "0");
        graphics.AcquireContext();
        graphics.SetViewport(0.0f, 0.0f, float(width), float(height), true);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics.Begin2D();
        graphics.DrawTextureRect(white, 200.0f, 140.0f, 440.0f, 340.0f, 1.0f);
        graphics.ApplyBloom();
        ReadBack();
        graphics.ReleaseContext();
        return mean();
    };
    frame(true);
    EXPECT_EQ(environment.vars.Find("r_bloomTextureSize")->GetString(), "512");
    // The square is drawn in the back buffer and read back from it: kept inside the 240 rows.
    EXPECT_EQ(graphics.bloomTextureSize, 128);
    // Another size re-creates the blur square only; a square inside the window brightens it.
    const int screen = graphics.screenTexture;
    environment.Set("r_bloomTextureSize", "64");
    const double plain = frame(false);
    const double bloomed = frame(true);
    EXPECT_GT(bloomed, plain * 1.05);
    EXPECT_EQ(graphics.bloomTextureSize, 64);
    EXPECT_EQ(graphics.screenTexture, screen);
}

TEST_F(ProgramsTest, OneLayerOverTheWholeWindowMeasuresOneOverdraw)
{
    ResourceHandle white;
    g_shaderSystem->SetShaderHandle("Textures/white.tga", white, 6);
    environment.Set("r_shadows", "1");
    environment.Set("r_measureOverdraw", "1");
    graphics.AcquireContext();
    graphics.SetViewport(0.0f, 0.0f, float(width), float(height), true);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    graphics.StartOverdrawMeasure();
    graphics.Begin2D();
    environment.Set("ui_centerWidescreenUI", "0");
    graphics.DrawTextureRect(white, 0.0f, 0.0f, 640.0f, 480.0f, 1.0f);
    graphics.DrawOverdrawMeasure();
    graphics.ReleaseContext();
    EXPECT_NEAR(graphics.LastOverdraw(), 1.0f, 0.05f);

    // Stencil shadows refuse the measure and turn it off.
    environment.Set("r_shadows", "2");
    graphics.StartOverdrawMeasure();
    EXPECT_EQ(environment.vars.Find("r_measureOverdraw")->GetString(), "0");
    graphics.AcquireContext();
    graphics.DrawOverdrawMeasure(); // the stencil test goes off once
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    graphics.ReleaseContext();
}
} // namespace
