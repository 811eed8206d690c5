// Queuing a console's worth of text (40 lines of 100 characters) in the default font: the CPU work of
// escape codes, glyph lookups and batch vertices, without a GL context to draw on. The budget is
// 1/16 of a 60 Hz frame of CPU; the counter "shareOfBudget" is the CPU time taken as a share of it
// (at most 1).
#include "content/FileSystem.h"
#include "content/ResourceManager.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/SdlFileSystem.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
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

// The budget is CPU time: a loaded machine must not make the figure worse.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void QueueConsoleText(benchmark::State& state)
{
    std::string scratch = (std::filesystem::temp_directory_path() / "lifestone-text-bench").string();
    std::filesystem::create_directories(scratch);
    FileSystem::Install(new SdlFileSystem(LIFESTONE_BINARY_DIR, scratch), "Assets");
    g_fileSystem->MountArchives();
    CommandSystem commands;
    UserVarSystem vars;
    ColorTable colors;
    g_commandSystem = &commands;
    g_userVarSystem = &vars;
    g_colorTable = &colors;
    vars.SetReady(true);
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
            double start = ThreadCpuSeconds();
            for (int i = 0; i < kLines; ++i)
                graphics.DrawText(lines[size_t(i)], font, 5.0f, float(i * 12), Color(1, 1, 1), false, 1.0f, 0.0f);
            seconds += ThreadCpuSeconds() - start;
            benchmark::DoNotOptimize(graphics.Batch().positions.data());
        }
        state.counters["shareOfBudget"] = seconds / double(state.iterations()) / kBudgetSeconds;
        font.Release();
    }
    g_shaderSystem = nullptr;
    g_resourceManager = nullptr;
    g_colorTable = nullptr;
    g_userVarSystem = nullptr;
    g_commandSystem = nullptr;
    FileSystem::Install(nullptr, "Assets");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
BENCHMARK(QueueConsoleText)->Unit(benchmark::kMicrosecond);
} // namespace
