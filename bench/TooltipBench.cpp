// The tooltip texts of 200 entity mirrors of the starter content (outlaws and their captains, wooden
// and iron chests), as the name labels, the minimap and the pointer ask for them each frame, with and
// without the short form. The goal is at most 1/16 of a 60 Hz frame: "frame_share" is the measured
// time over that budget.
#include "bench/BenchStarterContent.h"
#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "core/UserVarSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr double kBudgetSeconds = 1.0 / 60.0 / 16.0; // a sixteenth of a 60 Hz frame
constexpr int kEntities = 200;

void BM_EntityTooltips(benchmark::State& state)
{
    BenchStarterScope scope;
    const char* const kinds[] = {"MonsterOutlaw", "MonsterOutlawCaptain", "ChestWooden", "ChestIron"};
    if (const std::string missing = scope.Lacks(kinds); !missing.empty())
    {
        state.SkipWithError(missing.c_str());
        return;
    }
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    Client client;
    g_client = &client;
    GameClient game;
    g_gameClient = &game;
    for (int i = 0; i < kEntities; ++i)
    {
        auto* e = new EntityClient;
        e->entityId = i;
        e->position.SetValid(WorldPos2(0, float(i), 0.0f));
        e->SetEntry(g_database->FindEntry(kinds[i % 4]));
        e->record.level = 1 + i % 20;
        e->record.trapPerceptionChance = 0.5f;
        game.SetEntity(i, e);
    }
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    std::string text;
    size_t length = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kEntities; ++i)
        {
            game.GetEntity(i)->GetTooltipText(text, (i & 1) != 0, true, true, false, true);
            length += text.size();
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(length);
    }
    const double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
    state.counters["frame_share"] = perFrame / kBudgetSeconds;
    g_gameClient = nullptr;
    g_client = nullptr;
    g_userVarSystem = nullptr;
}
BENCHMARK(BM_EntityTooltips)->Unit(benchmark::kMicrosecond);
} // namespace
