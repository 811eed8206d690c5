// The server's fixed step and its range queries over a full entity table, on the starter content.
// "tick_fraction": one tick of a world with a player and 4,000 idle entities, as a fraction of the
// 50 ms the tick stands for. "query_ratio": a radius-20 query among 4,000 entities of one level,
// against a scan of every slot with the same test, measured in the same run.
#include "BenchStarterContent.h"
#include "core/UserVarSystem.h"
#include "server/Game.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kLevels = 16;
constexpr float kQueryRadius = 20.0f;
constexpr int kQueriesPerIteration = 64;

struct BenchGame : BenchStarterScope
{
    BenchGame()
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        game = std::make_unique<Game>();
        g_game = game.get();
        game->CreateLevelStates(kLevels);
        game->worldStarted = true;
    }
    ~BenchGame()
    {
        game.reset();
        g_game = nullptr;
        g_userVarSystem = nullptr;
    }

    WorldPos2 RandomPosition(int level) const
    {
        return WorldPos2(level, g_random->Float() * (g_gameData->LevelWidth - 1.0f),
                         g_random->Float() * (g_gameData->LevelHeight - 1.0f));
    }

    // Entities until the table is full; levelCount levels share them.
    void Fill(int levelCount)
    {
        for (int i = game->CountEntities(); i < Game::kEntitySlots; ++i)
        {
            auto* entity = new Entity;
            entity->maxHealth = 10.0f;
            entity->health = 10.0f;
            entity->position = RandomPosition(i % levelCount);
            game->AddEntity(entity, 0, false);
        }
    }

    UserVarSystem vars;
    std::unique_ptr<Game> game;
};

void ServerTick(benchmark::State& state)
{
    BenchGame bench;
    auto* player = new Player;
    player->maxHealth = player->health = 100.0f;
    player->position = bench.RandomPosition(0);
    bench.game->AddEntity(player, 0, false);
    bench.Fill(kLevels);
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
}
BENCHMARK(ServerTick)->Unit(benchmark::kMicrosecond);

void RangeQuery(benchmark::State& state)
{
    BenchGame bench;
    bench.Fill(1);
    Game& game = *bench.game;
    std::vector<WorldPos2> centres;
    for (int i = 0; i < kQueriesPerIteration; ++i)
        centres.push_back(bench.RandomPosition(0));
    std::vector<Entity*> found;
    double querySeconds = 0.0;
    double scanSeconds = 0.0;
    std::vector<std::vector<int>> ids(centres.size());
    int mismatches = 0;
    auto sortedIds = [](const std::vector<Entity*>& entities, std::vector<int>& out) {
        out.clear();
        for (const Entity* e : entities)
            out.push_back(e->entityId);
        std::sort(out.begin(), out.end());
    };
    std::vector<int> scanned;
    // The reference: every slot, the same distance test and the same filter.
    auto scan = [&game](const WorldPos2& centre, std::vector<Entity*>& out) {
        out.clear();
        for (const EntitySlot& slot : game.entities)
            if (slot.entity && WorldPos2::Distance(centre, slot.entity->position) <= kQueryRadius &&
                Game::PassesRangeFilter(nullptr, slot.entity, RangeFilter::All))
                out.push_back(slot.entity);
    };
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            found.clear();
            game.GetEntitiesInRange(nullptr, kQueryRadius, RangeFilter::All, centres[i], false, false, found);
            benchmark::DoNotOptimize(found.data());
        }
        querySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Outside the timing: what the index found, to compare with the scan.
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            found.clear();
            game.GetEntitiesInRange(nullptr, kQueryRadius, RangeFilter::All, centres[i], false, false, found);
            sortedIds(found, ids[i]);
        }

        start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            scan(centres[i], found);
            benchmark::DoNotOptimize(found.data());
        }
        scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (std::size_t i = 0; i < centres.size(); ++i)
        {
            scan(centres[i], found);
            sortedIds(found, scanned);
            mismatches += scanned == ids[i] ? 0 : 1; // the two must find the same entities
        }
    }
    state.counters["query_ratio"] = scanSeconds > 0.0 ? querySeconds / scanSeconds : 0.0;
    state.counters["mismatches"] = mismatches;
}
BENCHMARK(RangeQuery)->Unit(benchmark::kMicrosecond);
} // namespace
