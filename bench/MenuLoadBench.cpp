// Loading one menu file of many widgets, each naming the one before it as its parent (a lookup by
// name while the file is read). "ratio" is the time per widget of an N-widget menu over that of
// 1,000-widget menus loaded in the same run, N/1,000 times: flat (about 1) from 1,000 to 100,000
// widgets means the load is linear in the file. "ms" is the whole N-widget load.
#include "bench/BenchGlobals.h"
#include "bench/BenchRatio.h"
#include "core/CommandSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
std::vector<char> MenuText(int widgets)
{
    std::string text = "name Big\n";
    text.reserve(size_t(widgets) * 64);
    text += "Widget { internalName W0 }\n";
    for (int i = 1; i < widgets; ++i)
        AppendFormat(text, "Widget { internalName W%d parentWidget Big::W%d position %d 4 }\n", i, i - 1, i % 640);
    return std::vector<char>(text.begin(), text.end());
}

struct MenuScene
{
    MenuScene()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_uiSystem = &ui;
    }
    // Loads the text as one menu and removes it again.
    void LoadOnce(const std::vector<char>& text)
    {
        ui.LoadMenuFile("UI/big.mnu", text, false);
        UIMenu* menu = ui.FindMenuByFile("UI/big.mnu");
        benchmark::DoNotOptimize(menu);
        ui.RemoveMenu(menu);
    }

    BenchGlobals globals;
    UserVarSystem vars;
    CommandSystem commands;
    UISystem ui;
};

void BM_MenuLoadPerWidget(benchmark::State& state)
{
    const int widgets = int(state.range(0));
    MenuScene scene;
    const std::vector<char> big = MenuText(widgets);
    const std::vector<char> small = MenuText(1000);
    bench::RatioLoop(
        state, 1, [&] { scene.LoadOnce(big); },
        [&]
        {
            for (int i = 0; i < widgets / 1000; ++i)
                scene.LoadOnce(small);
        });
    state.counters["ms"] = state.counters["ns"].value / 1e6;
}
BENCHMARK(BM_MenuLoadPerWidget)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
