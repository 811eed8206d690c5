// A text box's cost when its text changes: a 4 KB story wrapped into a 300-unit box in the default
// font and its visible lines queued for drawing, without a GL context. The budget is 1/16 of a 60 Hz
// frame of CPU; the counter "shareOfBudget" is the CPU time taken as a share of it (at most 1).
#include "BenchRenderContent.h"
#include "content/ResourceManager.h"
#include "render/GraphicsSystem.h"
#include "render/ShaderSystem.h"
#include "ui/widgets/UIText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0;
constexpr size_t kTextBytes = 4096;

void WrapAndDrawTextBox(benchmark::State& state)
{
    BenchRenderContent content("lifestone-textbox-bench");
    {
        ResourceManager resources;
        g_resourceManager = &resources;
        ShaderSystem shaders;
        g_shaderSystem = &shaders;
        shaders.Init();
        GraphicsSystem graphics;
        graphics.Init();
        g_graphicsSystem = &graphics;
        UIText box;
        resources.Request("Fonts/default.fnt", box.font);
        while (resources.LoadNext())
        {
        }
        box.size = Vec2(300, 400);

        // Words of 2 to 11 letters, a paragraph break now and then.
        std::u16string text;
        for (size_t i = 0; text.size() < kTextBytes; ++i)
        {
            size_t length = 2 + (i * 7) % 10;
            for (size_t j = 0; j < length; ++j)
                text += char16_t(u'a' + (i * 13 + j * 5) % 26);
            text += i % 40 == 39 ? u'\n' : u' ';
        }
        text.resize(kTextBytes);
        double seconds = 0.0;
        for (auto _ : state)
        {
            double start = bench::ThreadCpuSeconds();
            box.LayoutText(text);
            box.UpdateSourceText();
            graphics.DrawTextWide(box.font, box.wideText, 10.0f, 10.0f, Color(1, 1, 1), false, 1.0f, 0.0f);
            seconds += bench::ThreadCpuSeconds() - start;
            benchmark::DoNotOptimize(graphics.Batch().positions.data());
        }
        state.counters["shareOfBudget"] = seconds / double(state.iterations()) / kBudgetSeconds;
        state.counters["lines"] = double(box.lines.size());
        state.counters["visibleLines"] = double(box.visibleLines);
        box.font.Release();
    }
    g_graphicsSystem = nullptr;
    g_shaderSystem = nullptr;
    g_resourceManager = nullptr;
}
BENCHMARK(WrapAndDrawTextBox)->Unit(benchmark::kMicrosecond);
} // namespace
