// Queuing a console's worth of text (40 lines of 100 characters) in the default font: the CPU work of
// escape codes, glyph lookups and batch vertices, without a GL context to draw on. The budget is
// 1/16 of a 60 Hz frame of CPU; the counter "shareOfBudget" is the CPU time taken as a share of it
// (at most 1).
#include "BenchRenderContent.h"
#include "content/ResourceManager.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0;
constexpr int kLines = 40;
constexpr int kLineLength = 100;

class QueueOnlyGraphics : public GraphicsSystem
{
};

void QueueConsoleText(benchmark::State& state)
{
    BenchRenderContent content("lifestone-text-bench");
    {
        ResourceManager resources;
        g_resourceManager = &resources;
        ShaderSystem shaders;
        g_shaderSystem = &shaders;
        shaders.Init();
        QueueOnlyGraphics graphics;
        graphics.Init();
        ResourceHandle font;
        resources.Request("Fonts/default.fnt", font);

        std::vector<std::string> lines;
        for (int i = 0; i < kLines; ++i)
        {
            std::string line = "^c005Line " + std::to_string(i) + "^c145: ";
            while (line.size() < size_t(kLineLength))
                line += char('a' + (line.size() * 7 + size_t(i)) % 26);
            lines.push_back(line);
        }
        double seconds = 0.0;
        for (auto _ : state)
        {
            double start = bench::ThreadCpuSeconds();
            for (int i = 0; i < kLines; ++i)
                graphics.DrawText(lines[size_t(i)], font, 5.0f, float(i * 12), Color(1, 1, 1), false, 1.0f, 0.0f);
            seconds += bench::ThreadCpuSeconds() - start;
            benchmark::DoNotOptimize(graphics.Batch().positions.data());
        }
        state.counters["shareOfBudget"] = seconds / double(state.iterations()) / kBudgetSeconds;
        font.Release();
    }
    g_shaderSystem = nullptr;
    g_resourceManager = nullptr;
}
BENCHMARK(QueueConsoleText)->Unit(benchmark::kMicrosecond);
} // namespace
