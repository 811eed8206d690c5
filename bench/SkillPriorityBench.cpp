// The skills' share of the server tick on the starter content: 1,000 monsters of 8 skills each, in
// pairs that fight each other, each tick every skill list ticks (cooldowns, use-check timers,
// passive effects) and picks the preferred skill (the priority of every skill).
// "tick_fraction": that work for all of them, as a fraction of the 50 ms tick; it must stay at or
// below 1/40. "with_best": the monsters that had a preferred skill, on average.
#include "BenchServerClasses.h"
#include "BenchStarterContent.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kActors = 1000;
constexpr float kTickDt = 0.05f;
const char* const kSkills[] = {"SkillAttack", "SkillStrike",     "SkillCleave",      "SkillShieldBash",
                               "SkillHeal",   "SkillMonsterMend", "SkillMonsterBite", "SkillMonsterQuake"};

struct SkillBenchWorld : BenchStarterScope, BenchServerClasses
{
    SkillBenchWorld()
    {
        missing = Lacks({"MonsterOutlaw"});
        if (missing.empty())
            missing = Lacks(kSkills);
        if (!missing.empty())
            return;
        game = std::make_unique<Game>();
        g_game = game.get();
        for (int i = 0; i < kActors; ++i)
        {
            auto* actor = new Actor;
            actor->SetArchetype(g_gameData->FindMonsterType("MonsterOutlaw"), 5);
            actor->position = WorldPos2(0, 10.0f + float(i / 2) * 20.0f, 10.0f + float(i % 2));
            game->AddEntity(actor, 0, false);
            for (const char* name : kSkills)
            {
                const int slot = actor->skills->Count() + 1;
                actor->skills->AddSkill(g_gameData->FindSkill(name), actor, 0, slot, false, 3);
                actor->SetStat(CharacterStat::Skill1 + slot, 3); // the bought ones are learned
            }
            actors.push_back(actor);
        }
        for (int i = 0; i < kActors; ++i)
        {
            Actor* other = actors[std::size_t(i ^ 1)];
            actors[std::size_t(i)]->target = other;
            actors[std::size_t(i)]->FaceTowards(other->position, false);
            other->health = other->maxHealth / 2; // the heals have someone to heal
        }
    }
    ~SkillBenchWorld()
    {
        game.reset();
        g_game = nullptr;
    }

    std::string missing; // the entries the starter content lacks; nothing is made then
    std::unique_ptr<Game> game;
    std::vector<Actor*> actors; // owned by the game
};

void SkillPriorities(benchmark::State& state)
{
    SkillBenchWorld world;
    if (!world.missing.empty())
    {
        state.SkipWithError(world.missing.c_str());
        return;
    }
    double seconds = 0.0;
    long long withBest = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (Actor* actor : world.actors)
        {
            actor->skills->Tick(actor->characterClass, actor, kTickDt);
            actor->skills->UpdateSkills(actor);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (Actor* actor : world.actors)
            withBest += actor->skills->bestSkill != nullptr;
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
    state.counters["with_best"] = double(withBest) / double(state.iterations());
}
} // namespace

BENCHMARK(SkillPriorities)->Unit(benchmark::kMicrosecond);
