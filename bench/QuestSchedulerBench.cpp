// The world's quest scheduling in a busy tick: 60 open starter quests updated through the scheduler,
// with the fan-out of a tick's worth of world events (kills, entries, item notices) to every quest.
// "tick_fraction": the time as a fraction of the 50 ms tick (at most 1/50).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/Database.h"
#include "server/Game.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kQuests = 60;
constexpr int kEventsPerTick = 20; // kills and notices a crowded fight gives in one tick

void QuestScheduling(benchmark::State& state)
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
    Player player;
    game->players.push_back(&player);
    for (int i = 0; i < kQuests; ++i)
    {
        auto* quest = new Quest;
        quest->InitNew(1 + i % 10, uint32_t(1000 + i), g_database->FindEntry(kinds[i % 4]), game->elapsed);
        quest->endTime = GameTime::AddSeconds(game->elapsed, 1.0e6f);
        game->AddQuest(quest, nullptr);
    }
    Player victim;
    double seconds = 0.0;
    for (auto _ : state)
    {
        game->elapsed = GameTime::AddSeconds(game->elapsed, float(kTickSeconds));
        const auto start = std::chrono::steady_clock::now();
        game->UpdateQuests(float(kTickSeconds));
        for (int e = 0; e < kEventsPerTick; ++e)
        {
            game->CountQuestKill(&victim);
            game->NotifyQuestsOfEntry(&victim, nullptr);
            game->NotifyQuestsOfEvent(&victim, &victim, nullptr);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
    game->players.clear();
    game.reset();
    g_game = nullptr;
}
} // namespace

BENCHMARK(QuestScheduling)->Unit(benchmark::kMicrosecond);
