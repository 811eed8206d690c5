// New quests on the starter world: 100 quests of the starter families (hunts, bands, rescues, escorts,
// renegades, thieves, town attacks) set up in one tick, each choosing its target and placing its
// monsters and NPCs; what they placed is removed again between rounds.
// "tick_fraction": the 100 set-ups as a fraction of the 50 ms tick they are made in (at most 1/5).
// "placed": the quests per round that passed their setup.
#include "BenchStartedWorld.h"
#include "content/Database.h"
#include "content/ResourceManager.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/math/Grid.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/LevelGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kQuests = 100;
constexpr int kLevel = 1;
constexpr uint32_t kWorldSeed = 7;

struct QuestBenchWorld : BenchStartedWorld
{
    // One world every run, whatever the benchmarks before drew from the shared random streams.
    QuestBenchWorld() : BenchStartedWorld({kLevel, kWorldSeed, true}) {}
};

void QuestSetupAndPlacement(benchmark::State& state)
{
    QuestBenchWorld w;
    const char* kinds[] = {"QuestKillMonsters", "QuestKillMonsterGroup", "QuestRescueNpc", "QuestEscort",
                           "QuestRenegade",     "QuestThief",            "QuestTownAttack"};
    if (const std::string missing = w.Lacks(kinds); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    if (!w.started)
    {
        state.SkipWithError("the starter world did not start");
        return;
    }
    // Each quest is handed the first of the starter town's people as its giver.
    std::vector<QuestDefinition> definitions;
    for (const char* kind : kinds)
        if (const auto* d = g_gameData->FindQuestDefinition(g_database->FindEntry(kind)))
        {
            definitions.push_back(*d);
            definitions.back().PickRandomNpc = false;
        }
    // A town place may stand empty when no character comes to it.
    Entity* giver = nullptr;
    for (const SafePointer& slot : w.game->townNpcs)
        if ((giver = slot.GetAs<Entity>()) != nullptr)
            break;
    if (definitions.size() != std::size(kinds) || !giver)
    {
        state.SkipWithError("the starter town has no quest giver");
        return;
    }
    double seconds = 0.0;
    double placed = 0.0;
    uint32_t seed = 1;
    for (auto _ : state)
    {
        std::vector<Quest*> quests;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kQuests; ++i)
        {
            auto* quest = new Quest;
            quest->InitNew(5 + i % 5, seed++, g_database->FindEntry(kinds[i % 7]), w.game->elapsed);
            quest->definition = &definitions[std::size_t(i % 7)];
            quest->giver = giver;
            quest->targetLevel = kLevel;
            quest->Setup(false, nullptr);
            quests.push_back(quest);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        for (Quest* quest : quests)
        {
            placed += quest->setupFailed ? 0.0 : 1.0;
            quest->Cleanup();
            delete quest;
        }
        w.ClearLevel(kLevel, w.player, giver);
        // The events of the removed are dropped as the next tick's dispatch does first; kept, every
        // later round's event look-ups would walk them.
        for (auto it = w.game->events.begin(); it != w.game->events.end();)
            if ((*it)->cancelled)
            {
                g_eventSystem->ReleaseEvent(*it);
                it = w.game->events.erase(it);
            }
            else
                ++it;
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["tick_fraction"] = rounds > 0 ? seconds / rounds / kTickSeconds : 0.0;
    state.counters["placed"] = rounds > 0 ? placed / rounds : 0.0;
}
BENCHMARK(QuestSetupAndPlacement)->Unit(benchmark::kMillisecond);
} // namespace
