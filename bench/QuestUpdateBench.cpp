// The world quests' step of a server tick: 200 open starter quests, each updated once.
// "tick_fraction": the step's time as a fraction of the 50 ms tick it belongs to (at most 0.02).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/Database.h"
#include "server/Game.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kQuests = 200;

void QuestUpdateStep(benchmark::State& state)
{
    BenchStarterScope starter;
    const char* kinds[] = {"QuestKillMonsters", "QuestDelivery", "QuestRescueNpc", "QuestEscort"};
    if (const std::string missing = starter.Lacks(kinds); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    BenchServerClasses classes;
    auto game = std::make_unique<Game>();
    g_game = game.get();
    for (int i = 0; i < kQuests; ++i)
    {
        auto* quest = new Quest;
        quest->InitNew(1 + i % 10, uint32_t(1000 + i), g_database->FindEntry(kinds[i % 4]), game->elapsed);
        quest->index = i;
        // Far from late: the step measured is the open quest's own.
        quest->endTime = GameTime::AddSeconds(game->elapsed, 1.0e6f);
        game->worldQuests.push_back(quest);
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        game->elapsed = GameTime::AddSeconds(game->elapsed, float(kTickSeconds));
        const auto start = std::chrono::steady_clock::now();
        for (Quest* quest : game->worldQuests)
            if (quest)
                quest->Update(float(kTickSeconds), nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
    game.reset();
    g_game = nullptr;
}
} // namespace

BENCHMARK(QuestUpdateStep)->Unit(benchmark::kMicrosecond);
