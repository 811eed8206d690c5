// The townsfolk's moods on the starter content: 500 villagers of a player's covenant, each with a
// population on a planet type, tick their morale, their hunger and their member economy. Hunger
// comes round fast (a meal every five seconds) and the economy steps every tick (the starter
// content's step comes once a minute), so the figure is the busy case. "tick_fraction": one tick of the three steps for all of them, as a fraction of the
// 50 ms the tick stands for; it must stay at or below 1/20.
#include "BenchActorWorld.h"
#include "gamedata/GameData.h"
#include "gamedata/PlanetType.h"
#include "server/covenants/Covenant.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kTownsfolk = 500;
constexpr float kSpacing = 20.0f;
constexpr int kColumns = 25;
constexpr int kWarmUpTicks = 40;

void ActorMoods(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    GameData& d = *g_gameData;
    d.NpcHungerPerSecond = 20.0f; // a full belly empties in five seconds
    d.CovenantNpcsCanStarve = true;
    d.ActorResourcesTime = 0.0f;  // an economy step every tick
    auto* player = new Player;
    player->maxHealth = player->health = 100;
    player->position = WorldPos2(0, 5.0f, 5.0f);
    bench.game->AddEntity(player, 0, false);
    auto* covenant = new PlayerCovenant;
    bench.game->AddCovenant(covenant);
    covenant->leader = player;
    player->covenantIndex = covenant->index;
    covenant->stats.Set(CovenantStat::Food, 1000000);
    PlanetType planet;
    planet.MaxPopulationMult = 10.0f;
    planet.FoodProducedPerPop = 1.0f;
    planet.BaseMineralsProduced = 1.0f;
    planet.BaseMoneyProduced = 1.0f;
    std::vector<Actor*> folk;
    for (int i = 0; i < kTownsfolk; ++i)
    {
        Actor* a = bench.Spawn("MonsterVillager", 50.0f + float(i % kColumns) * kSpacing,
                               50.0f + float(i / kColumns) * kSpacing);
        a->covenantIndex = covenant->index;
        a->hasRecruitData = true;
        a->planetType = &planet;
        a->SetStat(CharacterStat::Population, 2000);
        folk.push_back(a);
    }
    auto tick = [&]
    {
        for (Actor* a : folk)
        {
            a->moraleTimer.Tick(float(kTickSeconds));
            a->resourcesTimer.Tick(float(kTickSeconds));
            a->UpdateMorale(float(kTickSeconds));
            a->UpdateHunger(float(kTickSeconds));
            a->UpdateResources();
        }
    };
    for (int i = 0; i < kWarmUpTicks; ++i)
        tick();
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        tick();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (Actor* a : folk)
        a->planetType = nullptr;
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
}
BENCHMARK(ActorMoods)->Unit(benchmark::kMicrosecond);
} // namespace
