// The normal-mapped light passes and bloom on a real GL context (Mesa under the gate's virtual
// display). "bump_ratio": the crypt floor (normal and specular maps of its own) drawn over the view
// with three lights by the programs, over the same floor drawn by the fixed pipeline, in the same run
// (at most 3). "frame_share": one bloom pass at 1280 x 720 over a quarter of a 60 Hz frame (at most 1).
#include "BenchRatio.h"
#include "BenchRenderContent.h"
#include "platform/SdlGraphicsSystem.h"
#include "render/LightingSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr double kBloomBudgetSeconds = 1.0 / 60.0 / 4.0; // a quarter of a 60 Hz frame
constexpr int kTilesPerSide = 8;                          // the view's floor as the level draws it

struct PassesScene : BenchRenderContent
{
    explicit PassesScene(const char* width, const char* height) : BenchRenderContent("lifestone-bench-passes")
    {
        g_resourceManager = &resources;
        g_shaderSystem = &shaders;
        g_lightingSystem = &lights;
        resources.RegisterType(TextResource::Create, TextResource::CreateEmpty, "txt", kResourceMemoryGeneral, true,
                               "", true);
        lights.SetMaxLights(16);
        lights.falloffMinMultiplier = 1.0f;
        lights.falloffMaxMultiplier = 2.0f;
        shaders.Init();
        const std::string settings[][2] = {{"r_width", width},      {"r_height", height},
                                           {"compressedTextures", "0"}, {"autoBuildTextures", "0"},
                                           {"monitorSync", "0"},    {"r_CullLights", "0"}};
        for (const auto& setting : settings)
            vars.FindOrCreate(setting[0], "")->SetString(setting[1]);
        graphics.Init();
        graphics.InitGL(1);
        g_graphicsSystem = &graphics;
    }
    ~PassesScene()
    {
        graphics.ReleaseWindow();
        g_graphicsSystem = nullptr;
        g_lightingSystem = nullptr;
    }
    void Set(const char* name, const char* value) { vars.FindOrCreate(name, "")->SetString(value); }
    ResourceManager resources;
    ShaderSystem shaders;
    LightingSystem lights;
    SdlGraphicsSystem graphics;
};

void BM_BumpPasses(benchmark::State& state)
{
    PassesScene scene("1280", "720");
    if (!scene.graphics.HasWindow() || !scene.graphics.programsLoaded)
    {
        state.SkipWithError(scene.graphics.HasWindow() ? "no programs" : "no display");
        return;
    }
    for (int i = 0; i < 3; ++i)
        scene.lights.AddEntityLight(WorldPos3(-1, Vec3(float(i) * 0.5f - 0.5f, 0.0f, 0.5f)), Vec3(0.5f, 0.5f, 0.5f),
                                    1.5f, DynamicLight::Point);
    ResourceHandle floor;
    scene.shaders.SetShaderHandle("Tiles/cryptfloor", floor, ShaderKind::Tile);
    scene.resources.Get(floor);
    while (scene.resources.LoadNext())
    {
    }
    scene.graphics.AcquireContext();
    auto draw = [&](bool bump) {
        scene.Set("r_normalMapping", bump ? "1" : "0");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.graphics.Begin2D();
        const float step = 640.0f / kTilesPerSide, rows = 480.0f / kTilesPerSide;
        for (int y = 0; y < kTilesPerSide; ++y)
        {
            scene.graphics.BeginBatch(floor);
            for (int x = 0; x < kTilesPerSide; ++x)
                scene.graphics.AddScreenQuad(x * step, y * rows, (x + 1) * step, (y + 1) * rows, Color(1, 1, 1), 1.0f,
                                             true);
            scene.graphics.FlushBatch(nullptr, false);
        }
        glFinish();
    };
    int passes = 0;
    bench::RatioLoop(
        state, 2,
        [&] {
            draw(true);
            passes = scene.graphics.LightPassesLastStage();
        },
        [&] { draw(false); });
    state.counters["bump_ratio"] = state.counters["ratio"];
    state.counters["passes"] = passes;
    scene.graphics.ReleaseContext();
}
BENCHMARK(BM_BumpPasses)->Unit(benchmark::kMillisecond);

void BM_Bloom(benchmark::State& state)
{
    PassesScene scene("1280", "720");
    if (!scene.graphics.HasWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    scene.Set("r_bloom", "1");
    scene.graphics.AcquireContext();
    scene.graphics.SetViewport(0.0f, 0.0f, float(scene.graphics.ScreenWidth()), float(scene.graphics.ScreenHeight()),
                               true);
    scene.graphics.ApplyBloom(); // the two textures are made once
    glFinish();
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        scene.graphics.ApplyBloom();
        glFinish();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    scene.graphics.ReleaseContext();
    state.counters["frame_share"] = seconds / double(state.iterations()) / kBloomBudgetSeconds;
}
// The pass's work is the driver's threads: the minimum time counts the wall's seconds, not this thread's.
BENCHMARK(BM_Bloom)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
