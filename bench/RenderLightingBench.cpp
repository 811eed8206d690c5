// The renderer on a real GL context (Mesa's llvmpipe under the test display): the starter ground of
// grass tiles drawn lit per pixel by the normal-mapping programs against the same ground drawn by the
// fixed pipeline, in one run (goal: at most 3 times the plain draw), and bloom over a 1280 x 720 frame
// against a 60 Hz frame (goal: at most a quarter of it). GPU work is waited for (glFinish) inside
// each timing. Without a display the cases report an error and no figures.
#include "BenchRatio.h"
#include "BenchRenderContent.h"
#include "content/ResourceManager.h"
#include "platform/SdlGraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kCell = 64.0f;
constexpr int kColumns = 24; // more ground than the view shows at the default zoom
constexpr int kRows = 24;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct GLBench : BenchRenderContent
{
    GLBench() : BenchRenderContent("lifestone-bench-lighting")
    {
        // The programs are compiled by llvmpipe here; softpipe interprets them.
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        g_resourceManager = &resources;
        g_shaderSystem = &shaders;
        shaders.Init();
        vars.FindOrCreate("r_width", "1280")->SetString(std::to_string(kWidth));
        vars.FindOrCreate("r_height", "720")->SetString(std::to_string(kHeight));
        vars.FindOrCreate("compressedTextures", "0")->SetString("0");
        vars.FindOrCreate("autoBuildTextures", "0")->SetString("0");
        vars.FindOrCreate("monitorSync", "0")->SetString("0");
        vars.FindOrCreate("r_CullLights", "0")->SetString("0");
        graphics = std::make_unique<SdlGraphicsSystem>();
        graphics->Init();
        graphics->InitGL(1);
        g_graphicsSystem = graphics.get();
        g_lightingSystem = &lights;
        lights.falloffMinMultiplier = 1.0f;
        lights.falloffMaxMultiplier = 2.0f;
        lights.SetMaxLights(16);
        lights.AddLight(WorldPos3(-1, Vec3(0, 0, 600)), Vec3(0.8f, 0.8f, 0.8f), 0.0f, DynamicLight::Star, true, 0);
        lights.AddLight(WorldPos3(-1, Vec3(600, 600, 60)), Vec3(0.6f, 0.4f, 0.2f), 300.0f, DynamicLight::Point,
                        true, 0);
        shaders.SetShaderHandle("Tiles/grass", grass, ShaderKind::Tile);
    }
    ~GLBench()
    {
        grass.Release();
        if (graphics)
            graphics->ReleaseWindow();
        g_lightingSystem = nullptr;
        g_graphicsSystem = nullptr;
        graphics.reset();
        g_shaderSystem = nullptr;
        g_resourceManager = nullptr;
    }
    bool Ready() const { return graphics->HasWindow() && graphics->programsLoaded; }

    void DrawGround()
    {
        graphics->AcquireContext();
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const WorldPos3 target(-1, Vec3(0.5f * kColumns * kCell, 0.5f * kRows * kCell, 0.0f));
        graphics->SetCamera(WorldPos3::Add(target, graphics->defaultEyeOffset), target, 1.0f, true);
        graphics->ResetRenderSurfaces();
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                graphics->AddTileSurface(grass, Vec3(float(column) * kCell, float(row) * kCell, 0.0f),
                                         Vec3(float(column + 1) * kCell, float(row + 1) * kCell, 0.0f), false, false,
                                         Vec3(1, 1, 1), 1.0f);
        graphics->RenderQueuedMeshes(true);
        glFinish();
        graphics->ReleaseContext();
    }

    ResourceManager resources;
    ShaderSystem shaders;
    LightingSystem lights;
    std::unique_ptr<SdlGraphicsSystem> graphics;
    ResourceHandle grass;
};

void BM_BumpMappedGround(benchmark::State& state)
{
    GLBench bench;
    if (!bench.Ready())
    {
        state.SkipWithError("no GL display with the normal-mapping programs");
        return;
    }
    UserVarRef& mapping = bench.graphics->r_normalMapping;
    bench.DrawGround(); // textures uploaded before timing
    bench::RatioLoop(
        state, 1,
        [&] {
            mapping.SetString("1");
            bench.DrawGround();
        },
        [&] {
            mapping.SetString("0");
            bench.DrawGround();
        });
    mapping.SetString("1");
}
BENCHMARK(BM_BumpMappedGround)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BloomFrame(benchmark::State& state)
{
    GLBench bench;
    if (!bench.graphics->HasWindow())
    {
        state.SkipWithError("no GL display");
        return;
    }
    bench.vars.FindOrCreate("r_bloom", "0")->SetString("1");
    bench.DrawGround();
    auto bloom = [&] {
        bench.graphics->AcquireContext();
        bench.graphics->ApplyBloom();
        glFinish();
        bench.graphics->ReleaseContext();
    };
    bloom(); // the textures made before timing
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        bloom();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = state.iterations() ? seconds / double(state.iterations()) / kFrameSeconds : 0.0;
}
BENCHMARK(BM_BloomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
