// The CPU side of the world's surface pass, without a GL context: queuing a 31 x 31-tile view with
// 100 models and sorting and batching it ("shareOfBudget": its CPU time as a share of 1/8 of a 60 Hz
// frame, at most 1), and the batcher's append of tiles against copying the same bytes ("ratio", at
// most 3).
#include "BenchRatio.h"
#include "BenchRenderContent.h"
#include "content/ModelResourceTypes.h"
#include "content/ResourceManager.h"
#include "render/GraphicsSystem.h"
#include "render/Shader.h"
#include "render/ShaderSystem.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// Times two halves of the CPU-side draw path. One benchmark runs whole rounds of reset, tile
// queuing, model queuing and RenderQueuedMeshes, with a stub tile source supplying the ground. The
// other isolates DrawTile and sets it against plain memcpy of the batch it produced. Both publish
// their local managers through globals before anything uses them, and drop handles and globals in
// a fixed order at the end.
constexpr double kBudgetSeconds = 1.0 / 60.0 / 8.0;
constexpr int kViewTiles = 31;
constexpr int kModels = 100;
constexpr int kAppendTiles = 1024;

// Every cell of the view is ground, sized so that the tile pass's view spans 31 cells.
class GroundEverywhere : public SceneTileSource
{
public:
    // Keeps its own handle, so the same shader can be given out for every cell asked for.
    explicit GroundEverywhere(const ResourceHandle& shader) : m_shader(shader) {}
    // Ignores the cell coordinates and leaves the blend data untouched; returning true for every
    // cell means the view has no gaps or edges.
    bool GetTile(int, int, int, bool, ResourceHandle& shader, TileBlendData&) override
    {
        shader = m_shader;
        return true;
    }
    // 960 / 31 is about 30.97 units, so 31 cells cover the 960-unit span whose middle is the
    // camera target at (480, 480).
    float CellSize() const override { return 960.0f / float(kViewTiles); }

private:
    ResourceHandle m_shader;
};

void QueueAndSortAView(benchmark::State& state)
{
    BenchRenderContent content("lifestone-surface-bench");
    {
        // The inner block destroys these locals while g_resourceManager still points at the
        // manager; it is cleared only after the block.
        ResourceManager resources;
        g_resourceManager = &resources;
        RegisterModelResourceTypes();
        ShaderSystem shaders;
        g_shaderSystem = &shaders;
        shaders.Init();
        GraphicsSystem graphics;
        graphics.Init();
        ResourceHandle ground, model;
        shaders.SetShaderHandle("Tiles/grass", ground, 1);
        resources.Request("Models/Humanoid/humanoid.mdl", model);
        GroundEverywhere source(ground);
        // Held by address, so the source has to outlive every AddTileSurfaces call.
        graphics.tileSource = &source;
        const WorldPos3 target(0, Vec3(480.0f, 480.0f, 0.0f));
        graphics.SetCamera(WorldPos3::Add(target, graphics.defaultEyeOffset), target, 1.0f, true);
        // One request serves all models; only its position changes from model to model.
        GraphicsSystem::ModelInstanceRequest request;
        request.model = model;
        double seconds = 0.0;
        size_t surfaces = 0;
        for (auto _ : state)
        {
            // This thread's CPU time, so time spent descheduled does not count against the budget.
            const double start = bench::ThreadCpuSeconds();
            graphics.ResetRenderSurfaces();
            graphics.AddTileSurfaces(0.016f);
            for (int i = 0; i < kModels; ++i)
            {
                // A 10 x 10 grid 20 units apart, from 380 to 560 on both axes: i = 37 stands at
                // (520, 440).
                request.position = WorldPos3(0, Vec3(380.0f + float(i % 10) * 20.0f, 380.0f + float(i / 10) * 20.0f, 0));
                graphics.AddModelSurfaces(request);
            }
            surfaces = graphics.DrawList().size();
            graphics.RenderQueuedMeshes(true);
            seconds += bench::ThreadCpuSeconds() - start;
            benchmark::DoNotOptimize(graphics.Batch().positions.data());
        }
        // The budget is 1/480 s, about 2.08 ms, so a mean round of 1 ms reports about 0.48.
        state.counters["shareOfBudget"] = seconds / double(state.iterations()) / kBudgetSeconds;
        // The surface count is the last round's, not a mean over the rounds.
        state.counters["surfaces"] = double(surfaces);
        state.counters["models"] = double(graphics.ModelInstances().size());
        model.Release();
        ground.Release();
        g_shaderSystem = nullptr;
    }
    g_resourceManager = nullptr;
}
BENCHMARK(QueueAndSortAView)->Unit(benchmark::kMicrosecond);

void AppendTilesAgainstCopying(benchmark::State& state)
{
    BenchRenderContent content("lifestone-surface-bench");
    {
        ResourceManager resources;
        g_resourceManager = &resources;
        ShaderSystem shaders;
        g_shaderSystem = &shaders;
        shaders.Init();
        GraphicsSystem graphics;
        graphics.Init();
        ResourceHandle ground;
        shaders.SetShaderHandle("Tiles/grass", ground, 1);
        Shader* shader = dynamic_cast<Shader*>(ground.Get());
        std::vector<TileRenderSurface> tiles(kAppendTiles);
        for (int i = 0; i < kAppendTiles; ++i)
        {
            // A 32 x 32 sheet of 4-unit squares: tile 33 runs from (4, 4) to (8, 8) at height -2.
            tiles[size_t(i)].corner1 = Vec3(float(i % 32) * 4.0f, float(i / 32) * 4.0f, -2.0f);
            tiles[size_t(i)].corner2 = tiles[size_t(i)].corner1 + Vec3(4.0f, 4.0f, 0.0f);
        }
        // The reference copies the same bytes tile by tile into arrays of the batch's kind: the
        // appends' cost beyond it is the geometry they work out.
        graphics.BeginBatch(shader);
        for (const TileRenderSurface& tile : tiles)
            graphics.DrawTile(tile, false);
        // Taken by value, because the timed appends restart and refill the batcher's own batch.
        const DrawBatch source = graphics.Batch();
        DrawBatch target;
        bench::RatioLoop(
            state, 4,
            [&] {
                graphics.BeginBatch(shader);
                for (const TileRenderSurface& tile : tiles)
                    graphics.DrawTile(tile, false);
                benchmark::DoNotOptimize(graphics.Batch().indices.data());
            },
            [&] {
                target.Clear(shader);
                for (size_t i = 0; i < tiles.size(); ++i)
                {
                    // Relies on each tile having appended exactly four vertices and six indices:
                    // tile 2 copies vertices 8 to 11 and indices 12 to 17.
                    std::memcpy(target.positions.Extend(4), &source.positions[i * 4], 4 * sizeof(Vec3));
                    std::memcpy(target.texCoords.Extend(4), &source.texCoords[i * 4], 4 * sizeof(Vec2));
                    std::memcpy(target.codeColors.Extend(4), &source.codeColors[i * 4], 4 * sizeof(uint32_t));
                    std::memcpy(target.indices.Extend(6), &source.indices[i * 6], 6 * sizeof(uint32_t));
                }
                benchmark::DoNotOptimize(target.indices.data());
            });
        ground.Release();
        g_shaderSystem = nullptr;
    }
    g_resourceManager = nullptr;
}
BENCHMARK(AppendTilesAgainstCopying)->Unit(benchmark::kMicrosecond);
} // namespace
