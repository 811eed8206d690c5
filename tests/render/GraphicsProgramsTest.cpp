// The normal-mapping programs, the vertex-buffer path and the frame limiter: the map naming rule, the
// programs compiled from the starter content on Mesa, one pass per light, the fixed pipeline when a
// program is broken, buffers drawn like arrays and buffer names deleted from any thread.
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"
#include "content/FileSystem.h"
#include "core/TimerSystem.h"
#include "platform/SdlFileSystem.h"
#include "support/GLDrawingFixture.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
constexpr float kCell = 64.0f;

TEST(GraphicsProgramsNamingTest, NormalAndSpecularMapsAreKnownByTheirNames)
{
    struct Case
    {
        const char* name;
        bool normal;
        bool specular;
    };
    const Case cases[] = {
        {"Textures/Tiles/rock_n.tga", true, false},
        {"rock_n", true, false},
        {"rock_n.dds", true, false},
        {"Textures/rock_N.tga", false, false}, // compared exactly
        {"Textures/n.tga", false, false},      // one letter is neither
        {"_n", true, false},
        {"rock_s.tga", false, true},
        {"rock_n.old.tga", true, false},       // cut at the first dot: "rock_n"
        {"rock.old_n.tga", false, false},      // "rock"
        {"maps_n/rock.tga", false, false},     // folders do not count
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HasNormalMapSuffix(c.name), c.normal) << c.name;
        EXPECT_EQ(HasSpecularMapSuffix(c.name), c.specular) << c.name;
    }
}

class FrameLimiterGraphics : public GraphicsSystem
{
public:
    void InitGL(int) override {}
};

TEST(GraphicsProgramsLimiterTest, TheSleepOfTheLastFrameIsNotCountedAsWork)
{
    RenderTestEnvironment environment;
    FrameLimiterGraphics graphics;
    graphics.Init();
    const uint32_t before = g_frameMilliseconds;
    environment.Set("maxFps", "50");
    g_frameMilliseconds = 12;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8);
    g_frameMilliseconds = 20; // 12 of work and the 8 slept
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8);
    g_frameMilliseconds = 40;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 0) << "slower than the target";
    g_frameMilliseconds = 12;
    EXPECT_EQ(graphics.GetFrameSleepTime(), 8) << "the reset sleep counts as none";
    environment.Set("maxFps", "0");
    EXPECT_EQ(graphics.GetFrameSleepTime(), 0);
    g_frameMilliseconds = before;
}

TEST(GraphicsProgramsLimiterTest, VertexBuffersNeedSupportTheSettingAndNoWireframe)
{
    RenderTestEnvironment environment;
    FrameLimiterGraphics graphics;
    graphics.Init();
    EXPECT_FALSE(graphics.UseVertexBuffers()) << "not supported yet";
    graphics.vertexBuffersSupported = true;
    EXPECT_TRUE(graphics.UseVertexBuffers());
    environment.Set("showTris", "1");
    EXPECT_FALSE(graphics.UseVertexBuffers());
    environment.Set("showTris", "0");
    environment.Set("r_useVbos", "0");
    EXPECT_FALSE(graphics.UseVertexBuffers());
    environment.Set("r_useVbos", "1");
    graphics.suppressVertexBuffers = true;
    EXPECT_FALSE(graphics.UseVertexBuffers());
}

class GraphicsProgramsTest : public GLDrawingFixture
{
protected:
    void SetUp() override
    {
        environment.Set("r_CullLights", "0");
        if (!OpenWindow("320", "240"))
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
    ResourceHandle Grass()
    {
        ResourceHandle handle;
        g_shaderSystem->SetShaderHandle("Tiles/grass", handle, 1);
        return handle;
    }
    void Camera()
    {
        const WorldPos3 target(-1, Vec3(0.5f * kCell, 0.5f * kCell, 0.0f));
        graphics.SetCamera(WorldPos3::Add(target, graphics.defaultEyeOffset), target, 0.3f, true);
    }
    // Draws through queue under the context and reads the back buffer; the light passes drawn.
    template <class Queue> int Draw(Queue queue)
    {
        graphics.AcquireContext();
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Camera();
        graphics.ResetRenderSurfaces();
        const int before = graphics.LightPassesThisFrame();
        queue();
        graphics.RenderQueuedMeshes(true);
        ReadBack();
        graphics.ReleaseContext();
        return graphics.LightPassesThisFrame() - before;
    }
    int DrawTile(const ResourceHandle& shader)
    {
        return Draw([&] {
            graphics.AddTileSurface(shader, Vec3(0, 0, 0), Vec3(kCell, kCell, 0), false, false, Vec3(1, 1, 1), 1.0f);
        });
    }
    long Brightness() const
    {
        long sum = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
        return sum;
    }
    void Light(const Vec3& at, const Vec3& colour, uint32_t type)
    {
        lights.AddLight(WorldPos3(-1, at), colour, type == DynamicLight::Star ? 0.0f : 200.0f, type, true, 0.0f);
    }
    // A program folder whose second archive replaces one program of the starter content.
    void MountWithProgram(const std::string& file, const std::string& text)
    {
        namespace fs = std::filesystem;
        patch = fs::temp_directory_path() / ("lifestone-programs-" + std::to_string(::getpid()));
        fs::remove_all(patch);
        fs::create_directories(patch / "source/Programs");
        fs::create_directories(patch / "program/Assets");
        std::ofstream(patch / "source" / file) << text;
        fs::create_symlink(fs::path(LIFESTONE_BINARY_DIR) / "Assets/assets001.zip",
                           patch / "program/Assets/assets001.zip");
        const std::string command = "cd '" + (patch / "source").string() + "' && zip -q -r '" +
                                    (patch / "program/Assets/assets002.zip").string() + "' Programs";
        ASSERT_EQ(std::system(command.c_str()), 0);
        FileSystem::Install(new SdlFileSystem((patch / "program").string(), (patch / "data").string()), "Assets");
        g_fileSystem->MountArchives();
    }

    LightingSystem lights;
    std::filesystem::path patch;
};

TEST_F(GraphicsProgramsTest, TheStarterProgramsCompileAndEveryLightGetsAPass)
{
    ASSERT_TRUE(graphics.programsLoaded) << "the four programs of the starter content";
    EXPECT_TRUE(graphics.IsNormalMappingActive());
    Light(Vec3(0, 0, 500), Vec3(0.3f, 0.3f, 0.3f), DynamicLight::Star);
    Light(Vec3(16, 16, 40), Vec3(0.4f, 0.1f, 0.1f), DynamicLight::Point);
    Light(Vec3(48, 48, 40), Vec3(0.1f, 0.1f, 0.4f), DynamicLight::Point);
    EXPECT_EQ(DrawTile(Grass()), 3);
    const long three = Brightness();
    EXPECT_GT(three, 0);
    lights.ClearLights();
    Light(Vec3(0, 0, 500), Vec3(0.3f, 0.3f, 0.3f), DynamicLight::Star);
    EXPECT_EQ(DrawTile(Grass()), 1);
    EXPECT_LT(Brightness(), three) << "each pass adds its light";

    environment.Set("r_normalMapping", "0");
    EXPECT_FALSE(graphics.IsNormalMappingActive());
    EXPECT_EQ(DrawTile(Grass()), 0) << "the fixed pipeline draws";
}

TEST_F(GraphicsProgramsTest, ABrokenScaleProgramLeavesTheFixedPipelineImage)
{
    ASSERT_TRUE(graphics.programsLoaded);
    Light(Vec3(0, 0, 500), Vec3(1, 1, 1), DynamicLight::Star);
    environment.Set("r_normalMapping", "0");
    DrawTile(Grass());
    const std::vector<unsigned char> fixed = pixels;
    environment.Set("r_normalMapping", "1");

    MountWithProgram("Programs/bumpVertexScale.txt", "!!ARBvp1.0\nMOV result.position, nowhere;\nEND\n");
    graphics.ReloadPrograms();
    EXPECT_FALSE(graphics.programsLoaded) << "program 1 compiled, program 2 did not";
    EXPECT_EQ(DrawTile(Grass()), 0);
    EXPECT_EQ(pixels, fixed);
    std::filesystem::remove_all(patch);
}

TEST_F(GraphicsProgramsTest, ABatchInVertexBuffersDrawsAsItsArraysDo)
{
    ASSERT_TRUE(graphics.programsLoaded);
    ASSERT_TRUE(graphics.vertexBuffersSupported) << "softpipe offers GL_ARB_vertex_buffer_object";
    Light(Vec3(0, 0, 500), Vec3(1, 1, 1), DynamicLight::Star);
    const ResourceHandle grass = Grass();
    Shader* shader = dynamic_cast<Shader*>(grass.Get());
    ASSERT_NE(shader, nullptr);
    // One quad in the buffers' 52-byte layout, the same quad as arrays.
    const Vec3 corners[4] = {Vec3(0, 0, 0), Vec3(kCell, 0, 0), Vec3(kCell, kCell, 0), Vec3(0, kCell, 0)};
    const Vec2 uvs[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    auto fill = [&](DrawBatch& b) {
        const uint32_t base = b.Grow(4, 6, true);
        for (int i = 0; i < 4; ++i)
        {
            b.positions[base + i] = corners[i];
            b.texCoords[base + i] = uvs[i];
            b.normals[base + i] = Vec3(0, 0, 1);
            b.tangents[base + i] = Vec4(1, 0, 0, 1);
        }
        for (int i = 0; i < 6; ++i)
            b.indices[i] = base + quad[i];
    };
    graphics.AcquireContext();
    const GraphicsExtensions& gl = graphics.Extensions();
    GLuint buffers[2] = {0, 0};
    gl.glGenBuffersARB(2, buffers);
    std::vector<unsigned char> block(4 * 52, 0);
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(&block[size_t(i) * 12], &corners[i], 12);
        std::memcpy(&block[48 + size_t(i) * 8], &uvs[i], 8);
        const Vec3 n(0, 0, 1);
        const Vec4 t(1, 0, 0, 1);
        std::memcpy(&block[80 + size_t(i) * 12], &n, 12);
        std::memcpy(&block[128 + size_t(i) * 16], &t, 16);
        std::memset(&block[192 + size_t(i) * 4], 0xFF, 4);
    }
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(block.size()), block.data(), GL_STATIC_DRAW_ARB);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers[1]);
    gl.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, sizeof(quad), quad, GL_STATIC_DRAW_ARB);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    graphics.StateCache().boundVertexBuffer = graphics.StateCache().boundIndexBuffer = 0;

    auto drawOnce = [&](bool fromBuffers) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, width, height);
        Camera();
        graphics.BeginBatch(shader);
        DrawBatch& b = graphics.Batch();
        if (fromBuffers)
        {
            b.vertexBuffer = buffers[0];
            b.vertexCount = 4;
            b.indexBuffer = buffers[1];
            b.indexCount = 6;
        }
        else
            fill(b);
        graphics.FlushBatch(nullptr, false);
        ReadBack();
        return pixels;
    };
    const std::vector<unsigned char> arrays = drawOnce(false);
    const std::vector<unsigned char> fromBuffers = drawOnce(true);
    EXPECT_GT(Brightness(), 0);
    EXPECT_EQ(fromBuffers, arrays);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // With "r_drawVbos" off a buffer batch draws nothing and still finishes.
    environment.Set("r_drawVbos", "0");
    drawOnce(true);
    EXPECT_EQ(Brightness(), 0);

    // Names queued from two threads are gone after the next flush.
    std::thread a([&] { graphics.QueueBufferDelete(buffers[0]); });
    std::thread b([&] { graphics.QueueBufferDelete(buffers[1]); });
    a.join();
    b.join();
    auto isBuffer = reinterpret_cast<GLboolean (*)(GLuint)>(SDL_GL_GetProcAddress("glIsBufferARB"));
    ASSERT_NE(isBuffer, nullptr);
    EXPECT_TRUE(isBuffer(buffers[0]));
    graphics.FlushBufferDeletes();
    EXPECT_FALSE(isBuffer(buffers[0]));
    EXPECT_FALSE(isBuffer(buffers[1]));
    graphics.ReleaseContext();
}
} // namespace
