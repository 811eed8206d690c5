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

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// A small frame's bloom, pixel for pixel, against the image the pass drew when it copied the whole
// frame and drew it back after its blur (tests/fixtures/render/bloom-64x48.ppm): drawn into textures
// where the driver can, and by the copies where it cannot, the glow and the frame under the blur
// square stay as they were. LIFESTONE_RECORD_IMAGES=1 writes the image afresh.
TEST_F(ProgramsTest, BloomOfASmallFrameKeepsItsRecordedImage)
{
    constexpr int kWidth = 64, kHeight = 48; // the viewport; the 32-pixel blur square lies in its corner
    constexpr int kTolerance = 3;            // the drivers' rounding of filtered and summed samples
    const std::string header = "P6\n64 48\n255\n";
    const std::string path = std::string(LIFESTONE_FIXTURES_DIR) + "/render/bloom-64x48.ppm";
    environment.Set("r_bloom", "1");
    environment.Set("r_bloomTextureSize", "32");
    ResourceHandle white;
    g_shaderSystem->SetShaderHandle("Textures/white.tga", white, 6);
    for (const bool copied : {false, true})
    {
        SCOPED_TRACE(copied ? "the frame copied" : "drawn into textures");
        graphics.bloomFramebuffersFailed = copied;
        graphics.AcquireContext();
        graphics.SetViewport(0.0f, 0.0f, float(kWidth), float(kHeight), true);
        glClearColor(0.25f, 0.15f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics.Begin2D();
        graphics.DrawTextureRect(white, 40.0f, 200.0f, 300.0f, 470.0f, 1.0f); // over the blur square
        graphics.DrawTextureRect(white, 380.0f, 60.0f, 600.0f, 220.0f, 1.0f, 0xFF3080E0u);
        graphics.ApplyBloom();
        glFinish();
        std::vector<unsigned char> image(size_t(kWidth) * kHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, image.data());
        graphics.ReleaseContext();
        ASSERT_EQ(graphics.bloomTextureSize, 32);
        if (!copied)
            EXPECT_NE(graphics.bloomFramebuffers[0], 0u); // both drivers of the tests draw into textures
        if (!copied && std::getenv("LIFESTONE_RECORD_IMAGES"))
        {
            std::ofstream out(path, std::ios::binary);
            out << header;
            out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(recorded.size(), header.size() + image.size()) << path;
        ASSERT_EQ(recorded.substr(0, header.size()), header);
        int worst = 0, over = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < image.size(); ++i)
        {
            const int difference = std::abs(int(image[i]) - int((unsigned char)recorded[header.size() + i]));
            over += difference > kTolerance;
            if (difference > worst)
                worst = difference, worstAt = i;
        }
        EXPECT_EQ(over, 0) << "worst " << worst << " at pixel " << worstAt / 3 % kWidth << ","
                           << kHeight - 1 - int(worstAt / 3 / kWidth) << " (from the top)";
    }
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
