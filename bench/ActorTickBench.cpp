// The actors' share of the server tick on the starter content: 1,000 actors on one open generated
// level, half of them monsters asleep far from the player, half of them characters walking to and
// fro in lanes over the level (each picks a new destination when it arrives or is stopped).
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; it must stay
// at or below 1/20. "walking": the walkers that moved in a tick, on average.
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "core/math/Grid.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "tests/support/OpenLevelLayout.h"
#include "world/PathFinder.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"
#include "world/level/LevelGeometry.h"
#include "world/level/LevelLayout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kActors = 1000;
constexpr float kStride = 10.0f; // how far a walker goes before it turns back
constexpr int kWarmUpTicks = 40; // two seconds of game time before the timing starts

struct ActorBenchWorld : BenchStarterScope, BenchServerClasses
{
    ActorBenchWorld()
    {
        g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
        g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
        g_worldGrid.offsetX = g_gameData->GridOffset;
        g_worldGrid.levelWidthInCells = CurrentLevelGeometry().cellsX;
        g_worldLevelSize.width = g_gameData->LevelWidth;
        g_worldLevelSize.height = g_gameData->LevelHeight;
        // One level whose layout is open ground everywhere.
        Level* level = world.NewLevel();
        auto* area = new AreaDefinition;
        world.levelAreas.push_back(area);
        level->area = area;
        servertest::GiveOpenLayout(level);
        world.AppendLevel(level);
        g_world = &world;
        g_pathFinder = &finder;
        game = std::make_unique<Game>();
        g_game = game.get();
        game->CreateLevelStates(1);
        game->worldStarted = true;
    }
    ~ActorBenchWorld()
    {
        game.reset();
        g_game = nullptr;
    }

    Actor* Spawn(const char* typeName, float x, float y)
    {
        auto* actor = new Actor;
        actor->SetArchetype(g_gameData->FindMonsterType(typeName), 5);
        actor->position = WorldPos2(0, x, y);
        actor->SetGridPosition(actor->position);
        game->AddEntity(actor, 0, false);
        return actor;
    }

    World world;
    PathFinder finder;
    std::unique_ptr<Game> game;
};

void ActorTick(benchmark::State& state)
{
    ActorBenchWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterWolf", "MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    auto* player = new Player;
    player->maxHealth = player->health = 100;
    player->position = WorldPos2(0, w * 0.5f, w * 0.5f);
    bench.game->AddEntity(player, 0, false);

    std::vector<Actor*> walkers;
    std::vector<WorldPos2> homes;
    for (int i = 0; i < kActors / 2; ++i)
    {
        // Sleepers in the far corner, beyond every idle distance of the player.
        bench.Spawn("MonsterWolf", 4.0f + float(i % 25) * 2.0f, 4.0f + float(i / 25) * 2.0f);
        // Walkers in lanes over the rest of the level, each to and fro along its lane; they are
        // kept awake wherever they stand.
        const float x = 10.0f + float(i % 20) * (kStride + 2.0f);
        const float y = 80.0f + float(i / 20) * 7.0f;
        Actor* walker = bench.Spawn("MonsterVillager", x, y);
        walker->idleDistance = 2.0f * w;
        walkers.push_back(walker);
        homes.emplace_back(0, x, y);
    }
    auto sendWalkers = [&]
    {
        for (std::size_t i = 0; i < walkers.size(); ++i)
            if (!walkers[i]->moving)
            {
                const bool home = WorldPos2::Distance(walkers[i]->position, homes[i]) < 1.0f;
                walkers[i]->SetMoveDestination(home ? WorldPos2(0, homes[i].x + kStride - 1.0f, homes[i].y)
                                                    : homes[i]);
            }
    };
    // The first ticks wake everyone and find the first paths: the figure is the steady state after.
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
    {
        sendWalkers();
        bench.game->Update(float(kTickSeconds));
    }
    double seconds = 0.0;
    int moving = 0;
    for (auto _ : state)
    {
        sendWalkers();
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Actor* walker : walkers)
            moving += walker->movedThisTick ? 1 : 0;
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
    state.counters["walking"] = double(moving) / double(state.iterations());
}
BENCHMARK(ActorTick)->Unit(benchmark::kMicrosecond);
} // namespace
