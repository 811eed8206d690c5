// The covenant world told to the quests: after one covenant change every covenant-world hook runs
// over 200 open quests that are about covenants (wars, alliances, members, places, technologies),
// none of which the change concerns. "tick_fraction": the time as a fraction of the 50 ms tick (at
// most 0.01).
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "content/Database.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// Builds a game with four covenants and 200 quests, then times twelve hook calls on each quest,
// 2400 calls per iteration. The covenants keep the cases apart: givers belong to sides[0], targets
// are sides[1], and the events name sides[2], sides[3] or null. After the timing, the quests that
// have not ended are counted, which shows whether a hook ended one.
constexpr double kTickSeconds = 0.05;
constexpr int kOpenQuests = 200;

void QuestCovenantHooksFanOut(benchmark::State& state)
{
    BenchStarterScope starter;
    if (const std::string missing = starter.Lacks({"QuestKillMonsters"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    BenchServerClasses classes;
    auto game = std::make_unique<Game>();
    g_game = game.get();
    std::vector<Covenant*> sides;
    for (int i = 0; i < 4; ++i)
    {
        sides.push_back(new Covenant);
        game->AddCovenant(sides.back());
    }
    const int kinds[] = {QuestType::StartWar,          QuestType::StartAlliance, QuestType::StopWar,
                         QuestType::AllyCovenant,      QuestType::DestroyCovenant, QuestType::KillCovenantMember,
                         QuestType::TechnologyKnowledge, QuestType::PlanetKnowledge, QuestType::NeededItem};
    // Owns the givers, to which the quests get plain pointers; game.reset() below destroys the
    // game while these actors are still alive.
    std::vector<std::unique_ptr<Actor>> people;
    for (int i = 0; i < kOpenQuests; ++i)
    {
        auto* quest = new Quest;
        quest->InitNew(3, 7u + unsigned(i), g_database->FindEntry("QuestKillMonsters"), game->elapsed);
        // Set after InitNew, so that this kind is the one that stands. The nine kinds repeat:
        // quest 10 gets kinds[1], StartAlliance; the first two kinds occur 23 times and the other
        // seven 22 times.
        quest->questType = kinds[i % int(std::size(kinds))];
        people.push_back(std::make_unique<Actor>());
        people.back()->covenantIndex = sides[0]->index;
        quest->giver = people.back().get();
        quest->targetCovenant = sides[1]->index;
        quest->index = int(game->worldQuests.size());
        game->worldQuests.push_back(quest);
    }
    Actor stranger;
    stranger.covenantIndex = sides[3]->index;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // An index with the size read on each pass stays valid if a hook grows the vector, where
        // an iterator might not.
        for (std::size_t i = 0; i < game->worldQuests.size(); ++i)
        {
            Quest* q = game->worldQuests[i];
            if (!q)
                continue;
            q->OnCovenantDestroyed(sides[2]);
            q->OnRelationChanged(sides[2]->index, sides[3]->index, CovenantTreaty::War);
            q->OnCovenantMemberKilled(&stranger);
            q->OnStarbaseBuilt(&stranger);
            q->OnLevelKnown(&stranger, sides[3]);
            q->OnColonized(&stranger);
            q->OnTechnologyKnown(nullptr, sides[3]);
            q->OnTechnologyItem(nullptr);
            q->OnVendorGetsItem(0, &stranger);
            q->OnGiverGetsItem(0, &stranger);
            q->OnCovenantSplit(nullptr);
            q->OnMemberLeaves(nullptr);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Mean time of one iteration over the tick length: 100 microseconds give 0.002.
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
    int open = 0;
    for (const Quest* q : game->worldQuests)
        open += q && !q->ended ? 1 : 0;
    state.counters["open"] = open; // the change concerned none of them
    // The global is cleared only after the game is gone, so code run by its destructor can still
    // reach the game through g_game.
    game.reset();
    g_game = nullptr;
}
} // namespace

BENCHMARK(QuestCovenantHooksFanOut)->Unit(benchmark::kMicrosecond);
