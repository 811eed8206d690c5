// The cost per frame of every condition and text source of the starter menus: each widget of every
// menu loaded from the starter content has its show, hide, blink, glow and selected conditions
// evaluated and both of its text-source lists built, against a player with a class, stats, a
// selected entity and a running game clock. The goal is at most 1/16 of a 60 Hz frame: "frame_share"
// is the measured time over that budget.
#include "bench/BenchStarterContent.h"
#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/EnumNames.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0; // a sixteenth of a 60 Hz frame

struct ConditionScene : BenchStarterScope
{
    ConditionScene()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_graphicsSystem = &graphics;
        g_gameClient = &game;
        g_client = &client;
        client.m_connection.m_state = kClientInGame;
        client.m_localPlayer = &player;
        game.SetLocalPlayer(&player);
        player.label = "Bench Hero";
        player.stats.Set(CharacterStat::Level, 12);
        player.stats.Set(CharacterStat::Xp, 950);
        player.stats.Set(CharacterStat::XpNeeded, 1000);
        player.stats.Set(CharacterStat::Money, 5000);
        if (g_gameData && !g_gameData->CharacterClasses.empty())
            player.stats.Set(CharacterStat::Class, 0);
        selected = new EntityClient();
        selected->record.level = 15;
        game.SetEntity(50, selected);
        client.interactionEntity = [this] { return selected; };
        game.m_state.timeOfDay = 13.5f;
        g_uiSystem = &ui;
        ui.ReadSettings();
        ui.CreateUserVars();
        ui.LoadMenus(false);
        ui.ShowGameMenus();
    }
    ~ConditionScene()
    {
        g_uiSystem = nullptr;
        game.SetLocalPlayer(nullptr);
        client.m_localPlayer = nullptr;
        g_client = nullptr;
        g_gameClient = nullptr;
        g_graphicsSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    UserVarSystem vars;
    GraphicsSystem graphics;
    GameClient game;
    Client client;
    PlayerClient player;
    EntityClient* selected = nullptr; // the game client's list owns it
    UISystem ui;
};

// One frame's conditions and texts of every widget; the count of true conditions keeps the work.
int EvaluateMenus(UISystem& ui, int& conditions, int& sources)
{
    int trueCount = 0;
    conditions = sources = 0;
    for (UIMenu* menu : ui.menus)
        for (UIWidget* widget : menu->widgets)
        {
            for (int condition : {widget->showCondition, widget->blinkCondition, widget->glowCondition,
                                  widget->selectedCondition})
                if (condition != UICondition::None)
                    ++conditions, trueCount += widget->EvaluateCondition(condition);
            for (int condition : widget->hideConditions)
                ++conditions, trueCount += widget->EvaluateCondition(condition);
            sources += int(widget->textSource.size() + widget->highlightTextSource.size());
            trueCount += int(widget->BuildSourceText(widget->textSource).size());
            trueCount += int(widget->BuildSourceText(widget->highlightTextSource).size());
        }
    return trueCount;
}

void BM_MenuConditionsAndSources(benchmark::State& state)
{
    ConditionScene scene;
    int conditions = 0, sources = 0;
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(EvaluateMenus(scene.ui, conditions, sources));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["frame_share"] = perFrame / kBudgetSeconds;
    state.counters["conditions"] = conditions;
    state.counters["sources"] = sources;
}
BENCHMARK(BM_MenuConditionsAndSources)->Unit(benchmark::kMicrosecond);
} // namespace
