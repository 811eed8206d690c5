// The behaviours that look for the dead or make the living, on the starter content: 200 actors on one
// open generated level among 400 corpses, a third summoners (Spawner), a third necromancers
// (RaiseDead) and a third ghouls (EatCorpse), all with a player near as their foe.
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; it must stay
// at or below 1/20. "corpses": the corpses still lying, on average.
#include "BenchActorWorld.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kActors = 200;
constexpr int kCorpses = 400;
constexpr int kWarmUpTicks = 20;
constexpr int kMaxMinions = 200; // spawned minions beyond this are taken away again

struct CorpseBenchWorld : BenchActorWorld
{
    Actor* Awake(const char* type, float x, float y)
    {
        Actor* actor = NewActor(type, x, y);
        actor->SetGuardPosition(actor->position);
        actor->idleDistance = 2.0f * g_gameData->LevelWidth;
        game->AddEntity(actor, 0, false);
        return actor;
    }
    Actor* Corpse(float x, float y)
    {
        Actor* actor = Awake("MonsterLeaper", x, y); // edible, and raisable by its friends
        actor->health = 0;
        actor->deathState = 2; // lying as a corpse, for longer than the run
        actor->deathTimer.armed = true;
        actor->deathTimer.duration = actor->deathTimer.remaining = 1.0e6f;
        return actor;
    }
};

void CorpseBehaviors(benchmark::State& state)
{
    CorpseBenchWorld bench;
    const char* types[] = {"MonsterSummoner", "MonsterNecromancer", "MonsterGhoul", "MonsterLeaper", "MonsterImp"};
    if (const std::string missing = bench.Lacks(types); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    Player* player = bench.AddSturdyPlayer();

    std::vector<SafePointer> corpses;
    for (int i = 0; i < kCorpses; ++i)
        corpses.emplace_back(bench.Corpse(80.0f + float(i % 20) * (w - 160.0f) / 20.0f,
                                          80.0f + float(i / 20) * (h - 160.0f) / 20.0f));
    std::vector<Actor*> actors;
    for (int i = 0; i < kActors; ++i)
    {
        const char* type = types[i % 3];
        Actor* a = bench.Awake(type, 100.0f + float(i % 20) * (w - 200.0f) / 20.0f,
                               100.0f + float(i / 20) * (h - 200.0f) / 10.0f);
        // The summoners fight the player; the others are left alone to tend the dead.
        if (i % 3 == 0)
            a->AddToHateList(player);
        actors.push_back(a);
    }
    const MonsterType* imp = g_gameData->FindMonsterType("MonsterImp");
    auto steer = [&]
    {
        // Minions beyond the cap go again, so that the run measures the behaviours, not a crowd.
        int minions = 0;
        for (const EntitySlot& slot : bench.game->entities)
            if (auto* a = dynamic_cast<Actor*>(slot.entity); a && a->monsterType == imp && ++minions > kMaxMinions)
                bench.game->PostDelete(a, 0.0f);
        player->health = player->maxHealth;
    };
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
    {
        steer();
        bench.game->Update(float(kTickSeconds));
    }
    double seconds = 0.0;
    double lying = 0.0;
    for (auto _ : state)
    {
        steer();
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const SafePointer& c : corpses)
            if (const auto* e = c.GetAs<Entity>(); e && e->IsDead())
                lying += 1.0;
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["corpses"] = lying / n;
}
BENCHMARK(CorpseBehaviors)->Unit(benchmark::kMicrosecond)->Iterations(300);
} // namespace
