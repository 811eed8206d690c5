// The walking behaviours' share of the server tick on the starter content: 1,000 outlaws on one open
// generated level around a player. A third close in on the player from a ring around it (Approach,
// then Melee beside it; one that has come close is put back on its place on the ring), a third
// are badly hurt and run from it (Retreat), and a third walk in the wedge of leaders that stroll to
// and fro (FollowLeader).
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; it must stay
// at or below 1/20. ActorBehaviors/N (below) lays the groups out in tiles, as dense at every count. "approach", "retreat", "follow": the actors running each behaviour in a tick, on
// average; "searches": the grid path searches of a tick (moves and reachability tests).
#include "BenchActorWorld.h"
#include "core/math/Grid.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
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
constexpr int kGroup = kActors / 3;
constexpr int kFollowersPerLeader = 4; // a wedge has five places
constexpr float kLeaderStride = 200.0f;
constexpr int kWarmUpTicks = 40;
constexpr float kBackToRing = 60.0f; // an approacher this near the player starts over

// The outlaws of the run: awake wherever they stand, holding their post.
struct BehaviorBenchWorld : BenchActorWorld
{
    Actor* Spawn(float x, float y)
    {
        Actor* actor = NewActor("MonsterOutlaw", x, y);
        actor->SetGuardPosition(actor->position);
        actor->idleDistance = 2.0f * g_gameData->LevelWidth; // awake wherever it stands
        game->AddEntity(actor, 0, false);
        return actor;
    }
};

int CountRunning(const std::vector<Actor*>& actors, int code)
{
    int n = 0;
    for (const Actor* a : actors)
        n += a->currentBehavior && a->currentBehavior->GetType() == code ? 1 : 0;
    return n;
}

void ActorBehaviors(benchmark::State& state)
{
    BehaviorBenchWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterOutlaw"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    Player* player = bench.AddSturdyPlayer();

    std::vector<Actor*> all;
    std::vector<Actor*> approachers;
    std::vector<WorldPos2> ring;
    std::vector<Actor*> hurt;
    std::vector<Actor*> leaders;
    std::vector<WorldPos2> posts;
    for (int i = 0; i < kGroup; ++i)
    {
        // Approachers on a ring around the player, beyond the outlaws' approach range and within the
        // reach of a path search.
        const float angle = float(i) * 360.0f / float(kGroup);
        const float radius = 180.0f + float(i % 4) * 15.0f;
        const Vec2 at = Vec2::FromAngle(angle) * radius;
        Actor* a = bench.Spawn(w * 0.5f + at.x, h * 0.5f + at.y);
        a->AddToHateList(player);
        all.push_back(a);
        approachers.push_back(a);
        ring.push_back(a->position);
        // The hurt near the player.
        Actor* r = bench.Spawn(w * 0.5f - 150.0f + float(i % 30) * 10.0f, h * 0.5f - 100.0f + float(i / 30) * 10.0f);
        r->AddToHateList(player);
        hurt.push_back(r);
        all.push_back(r);
    }
    for (int i = 0; (int)all.size() < kActors; ++i)
    {
        const float x = 60.0f + float(i % 12) * 180.0f;
        const float y = 200.0f + float(i / 12) * 60.0f;
        Actor* leader = bench.Spawn(x, y);
        leaders.push_back(leader);
        posts.emplace_back(0, x, y);
        all.push_back(leader);
        for (int f = 0; f < kFollowersPerLeader && (int)all.size() < kActors; ++f)
        {
            Actor* follower = bench.Spawn(x - 20.0f * float(f + 1), y - 20.0f);
            Sentient::AttachFollower(follower, leader, -1, false);
            all.push_back(follower);
        }
    }
    auto steer = [&]
    {
        for (Actor* r : hurt)
            r->health = r->maxHealth / 5;
        for (std::size_t i = 0; i < approachers.size(); ++i)
            if (WorldPos2::Distance(approachers[i]->position, player->position) < kBackToRing)
            {
                approachers[i]->StopMoving(true);
                approachers[i]->position = ring[i];
                approachers[i]->SetGridPosition(ring[i]);
            }
        for (std::size_t i = 0; i < leaders.size(); ++i)
            if (!leaders[i]->moving)
            {
                const bool home = WorldPos2::Distance(leaders[i]->position, posts[i]) < 5.0f;
                leaders[i]->SetMoveDestination(home ? WorldPos2(0, posts[i].x + kLeaderStride, posts[i].y) : posts[i]);
            }
    };
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
    {
        steer();
        bench.game->Update(float(kTickSeconds));
    }
    double seconds = 0.0;
    double approach = 0.0;
    double retreat = 0.0;
    double follow = 0.0;
    double searches = 0.0;
    for (auto _ : state)
    {
        steer();
        const int searchesBefore = g_pathFinder ? g_pathFinder->searchCount : 0;
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        searches += (g_pathFinder ? g_pathFinder->searchCount : 0) - searchesBefore;
        approach += CountRunning(all, ActorBehavior::Approach);
        retreat += CountRunning(all, ActorBehavior::Retreat);
        follow += CountRunning(all, ActorBehavior::FollowLeader);
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["approach"] = approach / n;
    state.counters["retreat"] = retreat / n;
    state.counters["follow"] = follow / n;
    state.counters["searches"] = searches / n;
}
BENCHMARK(ActorBehaviors)->Unit(benchmark::kMicrosecond);

// The same three groups in tiles of 250 around a player each, one tile beside the next (two columns
// of 1,280 x 640 units): every count has the same crowd around each actor, so "us_per_actor" at
// 2,000 actors against 250 is what a larger working set costs. In a tile the player stands in the
// left half with its ring and its hurt; the wedges walk to and fro in the right half.
constexpr int kTileActors = 250;
constexpr float kTileWidth = 1280.0f;
constexpr float kTileHeight = 640.0f;

struct BehaviorTile
{
    Player* player = nullptr;
    std::vector<Actor*> approachers;
    std::vector<WorldPos2> ring;
    std::vector<Actor*> hurt;
    std::vector<Actor*> leaders;
    std::vector<WorldPos2> posts;
};

Player* AddSturdyPlayerAt(BehaviorBenchWorld& bench, float x, float y)
{
    auto* player = new Player;
    player->maxHealth = player->health = 1000000000;
    player->position = WorldPos2(0, x, y);
    bench.game->AddEntity(player, 0, false);
    return player;
}

void FillTile(BehaviorBenchWorld& bench, BehaviorTile& tile, float left, float top, std::vector<Actor*>& all)
{
    const float px = left + kTileHeight * 0.5f;
    const float py = top + kTileHeight * 0.5f;
    tile.player = AddSturdyPlayerAt(bench, px, py);
    const int group = kTileActors / 3;
    for (int i = 0; i < group; ++i)
    {
        const float angle = float(i) * 360.0f / float(group);
        const float radius = 180.0f + float(i % 4) * 15.0f;
        const Vec2 at = Vec2::FromAngle(angle) * radius;
        Actor* a = bench.Spawn(px + at.x, py + at.y);
        a->AddToHateList(tile.player);
        tile.approachers.push_back(a);
        tile.ring.push_back(a->position);
        all.push_back(a);
        Actor* r = bench.Spawn(px - 50.0f + float(i % 10) * 10.0f, py - 40.0f + float(i / 10) * 10.0f);
        r->AddToHateList(tile.player);
        tile.hurt.push_back(r);
        all.push_back(r);
    }
    for (int i = 0, placed = 2 * group; placed < kTileActors; ++i)
    {
        const float x = left + kTileHeight + 80.0f + float(i % 2) * 180.0f;
        const float y = top + 60.0f + float(i / 2) * 60.0f;
        Actor* leader = bench.Spawn(x, y);
        tile.leaders.push_back(leader);
        tile.posts.emplace_back(0, x, y);
        all.push_back(leader);
        ++placed;
        for (int f = 0; f < kFollowersPerLeader && placed < kTileActors; ++f, ++placed)
        {
            Actor* follower = bench.Spawn(x - 20.0f * float(f + 1), y - 20.0f);
            Sentient::AttachFollower(follower, leader, -1, false);
            all.push_back(follower);
        }
    }
}

void SteerTile(BehaviorTile& tile)
{
    for (Actor* r : tile.hurt)
        r->health = r->maxHealth / 5;
    for (std::size_t i = 0; i < tile.approachers.size(); ++i)
        if (WorldPos2::Distance(tile.approachers[i]->position, tile.player->position) < kBackToRing)
        {
            tile.approachers[i]->StopMoving(true);
            tile.approachers[i]->position = tile.ring[i];
            tile.approachers[i]->SetGridPosition(tile.ring[i]);
        }
    for (std::size_t i = 0; i < tile.leaders.size(); ++i)
        if (!tile.leaders[i]->moving)
        {
            const bool home = WorldPos2::Distance(tile.leaders[i]->position, tile.posts[i]) < 5.0f;
            tile.leaders[i]->SetMoveDestination(
                home ? WorldPos2(0, tile.posts[i].x + kLeaderStride, tile.posts[i].y) : tile.posts[i]);
        }
}

void ActorBehaviorTiles(benchmark::State& state)
{
    BehaviorBenchWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterOutlaw"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const int tiles = int(state.range(0)) / kTileActors;
    std::vector<BehaviorTile> layout(static_cast<std::size_t>(tiles));
    std::vector<Actor*> all;
    for (int t = 0; t < tiles; ++t)
        FillTile(bench, layout[std::size_t(t)], float(t % 2) * kTileWidth, float(t / 2) * kTileHeight, all);
    auto steer = [&]
    {
        for (BehaviorTile& tile : layout)
            SteerTile(tile);
    };
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
    {
        steer();
        bench.game->Update(float(kTickSeconds));
    }
    double seconds = 0.0;
    double approach = 0.0;
    for (auto _ : state)
    {
        steer();
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        approach += CountRunning(all, ActorBehavior::Approach);
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["us_per_actor"] = seconds / n / double(all.size()) * 1e6;
    state.counters["approach"] = approach / n;
}
// Registered by name: "ActorBehaviors/N" beside the dense thousand above.
const benchmark::internal::Benchmark* const kTiles = benchmark::RegisterBenchmark("ActorBehaviors", ActorBehaviorTiles)
                                                         ->Arg(250)
                                                         ->Arg(500)
                                                         ->Arg(1000)
                                                         ->Arg(2000)
                                                         ->Unit(benchmark::kMicrosecond);
} // namespace
