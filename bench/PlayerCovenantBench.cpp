// The player's clan in a server tick on the starter content: 20 members, two offers pending toward
// other covenants and a hunt under way. "tick_fraction": the clan's update as a fraction of the 50 ms
// tick it belongs to (at most 1/100).
#include "BenchActorWorld.h"
#include "gamedata/GameData.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kMembers = 20;
constexpr int kHunters = 4;
constexpr float kSpacing = 20.0f;

void ClanUpdate(benchmark::State& state)
{
    BenchActorWorld bench;
    if (const std::string missing = bench.Lacks({"MonsterVillager"}); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    g_gameData->MaxRecruits = kMembers;
    g_gameData->HuntTime = 1.0e9f; // the hunt lasts the whole run
    Player* player = bench.AddSturdyPlayer();
    auto* clan = new PlayerCovenant;
    bench.game->AddCovenant(clan);
    player->SetCovenant(clan);
    for (int other = 0; other < 2; ++other)
        bench.game->AddCovenant(new PlayerCovenant);
    for (int i = 0; i < kMembers; ++i)
    {
        Actor* a = bench.Spawn("MonsterVillager", 50.0f + float(i) * kSpacing, 50.0f);
        clan->AddRecruit(a);
        clan->AddMember(a);
    }
    for (int other = 1; other <= 2; ++other)
    {
        CovenantOffer& offer = clan->offers[std::size_t(clan->index + other)];
        offer.terms = {{0, 6, 100}, {1, 12, other}};
        offer.armed = true;
        offer.duration = offer.remaining = 1.0e9f;
    }
    std::vector<int> hunters;
    for (int i = 0; i < kHunters; ++i)
        hunters.push_back(i);
    clan->StartHunt(0, hunters, player);
    double seconds = 0.0;
    for (auto _ : state)
    {
        bench.game->elapsed = GameTime::AddSeconds(bench.game->elapsed, float(kTickSeconds));
        const auto start = std::chrono::steady_clock::now();
        clan->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (!clan->IsOnHuntingExpedition())
        state.SkipWithError("the hunt ended during the run");
    state.counters["tick_fraction"] =
        state.iterations() > 0 ? seconds / double(state.iterations()) / kTickSeconds : 0.0;
}
} // namespace

BENCHMARK(ClanUpdate)->Unit(benchmark::kMicrosecond);
