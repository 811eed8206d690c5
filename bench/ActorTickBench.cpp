// The actors' share of the server tick on the starter content: N actors (the argument) on one open
// generated level, half of them monsters asleep far from the player, half of them characters walking
// to and fro in lanes over the level (each picks a new destination when it arrives or is stopped).
// The actors stand as densely at every count, so the cost of one actor should not grow with N.
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; at 1,000
// actors it must stay at or below 1/20. "us_per_actor": the tick's time over N, which must grow at
// most 1.5x from 250 to 2,000 actors. "walking": the walkers that moved in a tick, on average.
#include "BenchActorWorld.h"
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
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
// How far a walker goes before it turns back: two grid cells, half the lanes' spacing, so that
// neighbouring lanes never block each other.
constexpr float kStride = 20.0f;
constexpr float kEdge = 4.0f;    // the lattices' distance from the level's edges
// 1,000 sleepers span 900 units from their corner of the 2,560-unit level: 1,600 units from the
// player's corner, beyond its idle distances.
constexpr float kSleeperSpacing = 28.0f;
// 1,000 walkers span 1,280 units from the opposite corner, beyond every scan of the sleepers' and
// 1,270 units from the player; about 110 stand within a walker's 240-unit sight scan.
constexpr float kWalkerSpacing = 40.0f;
constexpr int kWarmUpTicks = 40; // two seconds of game time before the timing starts

void ActorTick(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterWolf", "MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    auto* player = new Player;
    player->maxHealth = player->health = 100;
    // In the corner beside the sleepers' and the walkers' ones: every actor is beyond its idle
    // distances and beyond the 600 units within which path searches are never put off, at every count.
    player->position = WorldPos2(0, w - kEdge, kEdge);
    bench.game->AddEntity(player, 0, false);

    const int actors = int(state.range(0));
    std::vector<Actor*> walkers;
    // Both ends of each lane are cell centres, where a walk ends: a walker put down off a centre
    // stands on its cell's, and an end it could never reach would send it again every tick.
    std::vector<WorldPos2> homes;
    std::vector<WorldPos2> ends;
    auto cellCentre = [](float x, float y)
    {
        const Vec2 c = WorldToCell(Vec2(x, y), true, true);
        return WorldPos2(0, c.x, c.y);
    };
    // Each half on a square lattice of its own, as many columns as rows and as dense at every count:
    // the sleepers from the corner at the origin, the walkers from the opposite corner.
    const int columns = int(std::ceil(std::sqrt(double(actors / 2))));
    for (int i = 0; i < actors / 2; ++i)
    {
        const float column = float(i % columns);
        const float row = float(i / columns);
        bench.Spawn("MonsterWolf", kEdge + column * kSleeperSpacing, kEdge + row * kSleeperSpacing);
        // Walkers go to and fro along their lane; they are kept awake wherever they stand.
        const float x = w - kEdge - kStride - column * kWalkerSpacing;
        const float y = w - kEdge - row * kWalkerSpacing;
        Actor* walker = bench.Spawn("MonsterVillager", x, y);
        walker->idleDistance = 2.0f * w;
        walkers.push_back(walker);
        homes.push_back(cellCentre(x, y));
        ends.push_back(cellCentre(x + kStride, y));
    }
    const float arrived = 0.5f * g_gameData->GridSize;
    auto sendWalkers = [&]
    {
        for (std::size_t i = 0; i < walkers.size(); ++i)
            if (!walkers[i]->moving)
            {
                // A walk to the cell one stands in is empty, so the cell counts, not the centre.
                const WorldPos2 at = cellCentre(walkers[i]->position.x, walkers[i]->position.y);
                const bool home = WorldPos2::Distance(at, homes[i]) < arrived;
                walkers[i]->SetMoveDestination(home ? ends[i] : homes[i]);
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
    // Walkers that stand still measure nothing of their walk: the run says so instead of a figure.
    if (moving == 0)
        state.SkipWithError("the walkers never moved");
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
    state.counters["us_per_actor"] = seconds / double(state.iterations()) / double(actors) * 1e6;
    state.counters["walking"] = double(moving) / double(state.iterations());
}
BENCHMARK(ActorTick)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace
