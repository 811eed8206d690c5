// The quests' share of a tick: an NPC lost told to 200 open quests, and one expiry of a quest's event
// timer running its whole cascade. "tick_fraction": the time as a fraction of the 50 ms tick (each at
// most 0.01).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kOpenQuests = 200;

struct QuestBenchWorld
{
    explicit QuestBenchWorld(benchmark::State& state)
    {
        if (const std::string missing = starter.Lacks({"QuestBoss", "QuestKillMonsters"}); !missing.empty())
        {
            state.SkipWithError(missing.c_str());
            return;
        }
        game = std::make_unique<Game>();
        g_game = game.get();
        ready = true;
    }
    ~QuestBenchWorld()
    {
        game.reset();
        g_game = nullptr;
    }
    Quest* Add(const char* name)
    {
        auto* quest = new Quest;
        quest->InitNew(3, 7u + unsigned(game->worldQuests.size()), g_database->FindEntry(name), game->elapsed);
        quest->index = int(game->worldQuests.size());
        game->worldQuests.push_back(quest);
        return quest;
    }

    BenchStarterScope starter;
    BenchServerClasses classes;
    std::unique_ptr<Game> game;
    bool ready = false;
};

void QuestKillFanOut(benchmark::State& state)
{
    QuestBenchWorld w(state);
    if (!w.ready)
        return;
    // Every open quest has a monster of its own; the one lost is none of theirs.
    std::vector<std::unique_ptr<Actor>> targets;
    for (int i = 0; i < kOpenQuests; ++i)
    {
        Quest* quest = w.Add(i % 2 ? "QuestBoss" : "QuestKillMonsters");
        targets.push_back(std::make_unique<Actor>());
        quest->target = targets.back().get();
    }
    Actor bystander;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        w.game->OnNpcLost(&bystander, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}

void QuestEventExpiry(benchmark::State& state)
{
    QuestBenchWorld w(state);
    if (!w.ready)
        return;
    Quest* quest = w.Add("QuestBoss");
    // Every step of the cascade is tried: chances that pass their roll but find nothing to act on.
    QuestDefinition d = *quest->definition;
    d.MinEventTime = d.MaxEventTime = 1.0f;
    d.MinEventLevelDiff = -100;
    d.MaxEventLevelDiff = 100;
    d.TauntChance = d.UprisingChance = d.FormGroupChance = d.SpawnChance = 1.0f;
    d.SupplyChangeChance = d.RescueChance = d.ZombieChance = d.FireChance = 1.0f;
    quest->definition = &d;
    Actor monster;
    quest->target = &monster;
    w.game->forceQuestEvents = true;
    quest->StartEvents(0.05f); // arms the timer
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(quest->StartEvents(0.05f));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}
} // namespace

BENCHMARK(QuestKillFanOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuestEventExpiry)->Unit(benchmark::kMicrosecond);
