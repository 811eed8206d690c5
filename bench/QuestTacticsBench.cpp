// Hurt quest monsters reacting in one tick: 50 starter warlords, each struck from full health to a
// fifth of it by a player, so every blow crosses the potion and flight bands.
// "tick_fraction": the tick's tactics as a fraction of the 50 ms tick (at most 1/50 = 0.02).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kMonsters = 50;
constexpr int kHealth = 1000;

void QuestTacticsTick(benchmark::State& state)
{
    BenchStarterScope starter;
    const char* kinds[] = {"QuestWarlord"};
    if (const std::string missing = starter.Lacks(kinds); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    MonsterType* warlord = g_gameData->FindMonsterType("MonsterWarlord");
    if (!warlord || !warlord->Archetype)
    {
        state.SkipWithError("no MonsterWarlord");
        return;
    }
    BenchServerClasses classes;
    auto game = std::make_unique<Game>();
    g_game = game.get();
    auto* player = new Player;
    game->AddEntity(player, 0, false);
    std::vector<Actor*> monsters;
    for (int i = 0; i < kMonsters; ++i)
    {
        auto* monster = new Actor;
        monster->archetype = warlord->Archetype;
        monster->monsterType = warlord;
        game->AddEntity(monster, 0, false);
        auto* quest = new Quest;
        quest->InitNew(5, uint32_t(500 + i), g_database->FindEntry("QuestWarlord"), game->elapsed);
        quest->index = i;
        quest->target = monster;
        quest->ambushUsed = true; // the blows measured are the bands', not a new quest's setup
        game->worldQuests.push_back(quest);
        monsters.push_back(monster);
    }
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (Actor* monster : monsters)
            monster->maxHealth = kHealth;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < monsters.size(); ++i)
        {
            monsters[i]->health = kHealth / 5;
            game->worldQuests[i]->ApplyTactic(monsters[i], player, kHealth - kHealth / 5);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
    game.reset();
    g_game = nullptr;
}
} // namespace

BENCHMARK(QuestTacticsTick)->Unit(benchmark::kMicrosecond);
