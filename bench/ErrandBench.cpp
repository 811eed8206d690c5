// Covenant ships on their errands, on the starter content: four computer covenants on one open level,
// two at war with the other two, each with two planets of its own, among free planets, and 200 ships
// that scout, colonize, attack, carry food, minerals and tourists, send diplomats and transfer to
// their planets. A player watches from the middle, so that every ship stays awake.
// "tick_fraction": one tick of the game, as a fraction of the 50 ms the tick stands for; it must stay
// at or below 1/20. "ships": the ships still on an errand, on average.
#include "BenchActorWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kCovenants = 4;
constexpr int kShips = 200;
constexpr int kFreePlanets = 16;
constexpr int kWarmUpTicks = 20;
constexpr int kTasks[] = {1, 2, 4, 5, 6, 8, 9, 11};
const char* const kShipTypes[] = {"MonsterScoutShip",   "MonsterColonyShip", "MonsterAttackShip",
                                  "MonsterFreighter",   "MonsterFreighter",  "MonsterCruiseLiner",
                                  "MonsterDiplomatShip", "MonsterTransferShip"};

void ErrandShips(benchmark::State& state)
{
    BenchActorWorld bench;
    const char* types[] = {"MonsterScoutShip", "MonsterColonyShip", "MonsterAttackShip", "MonsterFreighter",
                           "MonsterCruiseLiner", "MonsterDiplomatShip", "MonsterTransferShip", "MonsterPlanetGarden"};
    if (const std::string missing = bench.Lacks(types); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    bench.AddSturdyPlayer();
    std::vector<ActorCovenant*> covenants;
    for (int i = 0; i < kCovenants; ++i)
    {
        auto* covenant = new ActorCovenant;
        bench.game->AddCovenant(covenant);
        covenant->multipliers.assign(64, 1.0f);
        covenants.push_back(covenant);
    }
    for (ActorCovenant* a : covenants)
        for (ActorCovenant* b : covenants)
            if (a != b)
                a->SetRelationState(b->index, (a->index < 2) != (b->index < 2) ? CovenantTreaty::War : CovenantTreaty::Peace);
    auto join = [&](Actor* actor, ActorCovenant* covenant, int task)
    {
        actor->covenantIndex = covenant->index;
        covenant->members.emplace_back(actor);
        actor->covenantTask = task;
        actor->idleDistance = 2.0f * w;
    };
    for (int i = 0; i < kCovenants * 2; ++i)
    {
        Actor* planet = bench.Spawn("MonsterPlanetGarden", 200.0f + float(i) * (w - 400.0f) / 8.0f, 200.0f);
        join(planet, covenants[std::size_t(i % kCovenants)], 0);
    }
    for (ActorCovenant* covenant : covenants)
        for (int i = 0; i < kCovenants * 2; ++i)
            if (Actor* planet = bench.game->FindRecruitNear(WorldPos2(0, 200.0f + float(i) * (w - 400.0f) / 8.0f, 200.0f)))
                covenant->RecordSighting(planet, nullptr, false);
    for (int i = 0; i < kFreePlanets; ++i)
    {
        Actor* planet = bench.Spawn("MonsterPlanetGarden", 200.0f + float(i % 8) * (w - 400.0f) / 8.0f,
                                    h - 200.0f - float(i / 8) * 200.0f);
        for (ActorCovenant* covenant : covenants)
            covenant->RecordSighting(planet, nullptr, false);
    }
    std::vector<SafePointer> ships;
    for (int i = 0; i < kShips; ++i)
    {
        const std::size_t kind = std::size_t(i) % std::size(kTasks);
        Actor* ship = bench.Spawn(kShipTypes[kind], 100.0f + float(i % 20) * (w - 200.0f) / 20.0f,
                                  h * 0.5f + float(i / 20) * 20.0f);
        join(ship, covenants[std::size_t(i / 50)], kTasks[kind]);
        ships.emplace_back(ship);
    }
    for (int tick = 0; tick < kWarmUpTicks; ++tick)
        bench.game->Update(float(kTickSeconds));
    double seconds = 0.0;
    double onErrand = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        bench.game->Update(float(kTickSeconds));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const SafePointer& s : ships)
            if (const auto* a = s.GetAs<Actor>(); a && a->currentBehavior && a->currentBehavior->GetType() >= ActorBehavior::Scout &&
                                                  a->currentBehavior->GetType() <= ActorBehavior::Transfer)
                onErrand += 1.0;
    }
    const double n = double(state.iterations());
    state.counters["tick_fraction"] = seconds / n / kTickSeconds;
    state.counters["ships"] = onErrand / n;
}
BENCHMARK(ErrandShips)->Unit(benchmark::kMicrosecond)->Iterations(300);
} // namespace
