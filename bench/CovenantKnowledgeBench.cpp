// The AI covenants' knowledge scan and building decisions on the starter content: 16 computer
// covenants of 50 members each (2 bases and 48 ships on tasks) on one open level. One step is every
// member's visit report (the scan around it) and every base's building decision.
// "tick_fraction": one step, as a fraction of the 50 ms tick: every member at once, as only the first
// tick after a start or a load has it.
// "building_fraction": the building decisions' part of it, with each covenant's visit of its own home, which
// the AI step makes every tick.
// "reported_tick_fraction": the same work as the game spreads it, at or below 1/50: each ship reports
// once per its archetype's "KnowledgeTime", so a tick carries that share of the scans (the building
// decisions counted in full).
#include "BenchActorWorld.h"
#include "gamedata/GameData.h"
#include "server/covenants/ActorCovenant.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr double kTickSeconds = 0.05;
constexpr int kCovenants = 16;
constexpr int kBases = 2;
constexpr int kShips = 48;

void CovenantKnowledgeAndBuilding(benchmark::State& state)
{
    BenchActorWorld bench;
    const char* types[] = {"MonsterScoutShip", "MonsterPlanetGarden"};
    if (const std::string missing = bench.Lacks(types); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    const float w = g_gameData->LevelWidth;
    const float h = g_gameData->LevelHeight;
    const int definition = g_gameData->FindCovenantDefinitionIndex("CovenantMerchants");
    std::vector<ActorCovenant*> covenants;
    std::vector<Actor*> bases;
    float knowledgeTime = 0.0f;
    for (int i = 0; i < kCovenants; ++i)
    {
        auto* covenant = new ActorCovenant;
        bench.game->AddCovenant(covenant);
        covenant->SetDefinitionIndex(definition);
        covenant->multipliers.assign(64, 1.0f);
        covenants.push_back(covenant);
        auto join = [&](Actor* actor, int task)
        {
            actor->covenantIndex = covenant->index;
            covenant->members.emplace_back(actor);
            actor->covenantTask = task;
        };
        for (int b = 0; b < kBases; ++b)
        {
            Actor* base = bench.Spawn("MonsterPlanetGarden", w * float(i % 4 + 1) / 5.0f,
                                      h * float(i / 4 + 1) / 5.0f + float(b) * 100.0f);
            join(base, 0);
            bases.push_back(base);
            if (b == 0)
                covenant->homePosition = base->position;
        }
        for (int s = 0; s < kShips; ++s)
        {
            Actor* ship = bench.Spawn("MonsterScoutShip", w * float(s % 8 + 1) / 9.0f, h * float(s / 8 + 1) / 7.0f);
            join(ship, 1 + s % 11);
            if (ship->archetype)
                knowledgeTime = ship->archetype->KnowledgeTime;
        }
    }
    double seconds = 0.0;
    double building = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (ActorCovenant* covenant : covenants)
            for (const SafePointer& cell : covenant->members)
                if (Actor* member = cell.GetAs<Actor>())
                    covenant->RecordVisit(member->position, member);
        const auto scanned = std::chrono::steady_clock::now();
        for (Actor* base : bases)
            if (auto* covenant = dynamic_cast<ActorCovenant*>(base->GetCovenant()))
                covenant->ConsiderBuilding(base);
        for (ActorCovenant* covenant : covenants)
            covenant->RecordVisit(covenant->homePosition, nullptr);
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - start).count();
        building += std::chrono::duration<double>(end - scanned).count();
    }
    state.counters["tick_fraction"] = seconds / double(state.iterations()) / kTickSeconds;
    state.counters["building_fraction"] = building / double(state.iterations()) / kTickSeconds;
    // Without a report timer every tick would scan: the share is then the whole step.
    const double ticksPerReport = std::max(1.0, double(knowledgeTime) / kTickSeconds);
    state.counters["reported_tick_fraction"] =
        ((seconds - building) / ticksPerReport + building) / double(state.iterations()) / kTickSeconds;
}
BENCHMARK(CovenantKnowledgeAndBuilding)->Unit(benchmark::kMicrosecond)->Iterations(100);
} // namespace
