// The relations screen's cost in a frame: 32 known covenants, every pair with a relation line, a
// third of them at war or raiding and a trade route on every fifth pair, updated and drawn through a
// graphics system without a display. The goal is at most 1/8 of a 60 Hz frame ("frame_share" is
// the time over that budget).
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "render/GraphicsSystem.h"
#include "ui/relations/UIRelationsMenu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
// About 2.08 ms in seconds; a frame that takes 1.04 ms reports a frame_share of 0.5.
constexpr double kFrameBudget = 1.0 / 60.0 / 8.0;
constexpr int kCovenants = UIRelationsMenu::kCardCount;

struct BenchWorld : RelationsWorld
{
    BenchWorld()
    {
        for (int i = 0; i < kCovenants; ++i)
        {
            covenants.push_back(std::make_unique<CovenantBase>());
            // Equal to the position in the vector, so Covenant(i) and the indices given to the
            // relation setters mean the same covenant.
            covenants.back()->index = i;
            covenants.back()->name = "Covenant";
        }
        for (int u = 0; u < kCovenants; ++u)
            for (int v = 0; v < kCovenants; ++v)
                if (u != v)
                {
                    // The sum is the same in both directions, so u and v hold the same state for
                    // each other: 1 and 2 (sum 3, odd) get 3, 2 and 4 (sum 6, even) get 4, 0 and 1
                    // get 2.
                    const int state = (u + v) % 3 == 0 ? ((u + v) % 2 ? 3 : 4) : 2;
                    covenants[std::size_t(u)]->SetRelationState(v, state);
                    // From 0 to 99 and usually different each way: 1 towards 2 is 13, 2 towards 1
                    // is 17, which MutualRelation averages to 15.
                    covenants[std::size_t(u)]->SetRelation(v, float((u * 7 + v * 3) % 100));
                    if ((u + v) % 5 == 0)
                        covenants[std::size_t(u)]->SetTradeRoute(v, 1 + (u + v) % 5);
                }
    }
    int CovenantCount() const override { return kCovenants; }
    CovenantBase* Covenant(int i) const override
    {
        return i >= 0 && i < kCovenants ? covenants[std::size_t(i)].get() : nullptr;
    }
    int PlayerCovenantIndex() const override { return 0; }
    int KnownCovenantCount() const override { return kCovenants; }
    // With 32 covenants the target is never the raider itself, as 4 * i + 1 is odd and so no
    // multiple of 32.
    int RaidTarget(int i) const override { return (i * 5 + 1) % kCovenants; }
    float MutualRelation(int a, int b) const override
    {
        // Both indices must be in range, since Covenant gives null for others and the result is
        // used unchecked.
        return (Covenant(a)->GetRelation(b) + Covenant(b)->GetRelation(a)) * 0.5f;
    }
    const std::vector<CovenantHistoryRecord>* History() const override { return nullptr; }

    std::vector<std::unique_ptr<CovenantBase>> covenants;
};

void BM_RelationsScreenFrame(benchmark::State& state)
{
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    GraphicsSystem graphics;
    g_graphicsSystem = &graphics;
    BenchWorld world;
    // Declared outside the block below, so it outlives the menu that points to it.
    UIMenu main;
    {
        UIRelationsMenu menu;
        menu.world = &world;
        menu.mainScreen = &main;
        main.parent = &menu;
        main.subMenu = true;
        menu.shown = true;
        menu.ShowSubMenu(&main);
        for (CovenantCard* card : menu.cards)
            card->selected = true;
        using Clock = std::chrono::steady_clock;
        double seconds = 0.0;
        for (auto _ : state)
        {
            const Clock::time_point start = Clock::now();
            menu.Update(1.0f / 60.0f);
            menu.Draw();
            // Summed by hand so that only Update and Draw count towards frame_share.
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            benchmark::DoNotOptimize(menu.slotCount);
        }
        const double perFrame = state.iterations() > 0 ? seconds / double(state.iterations()) : 0.0;
        state.counters["frame_share"] = perFrame / kFrameBudget;
        state.counters["covenants"] = double(menu.covenantCount);
        // The links between the two menus are cut while both still exist; otherwise main.parent
        // would dangle once the block ends.
        menu.ShowSubMenu(nullptr);
        main.parent = nullptr;
    }
    g_graphicsSystem = nullptr;
    g_userVarSystem = nullptr;
}
BENCHMARK(BM_RelationsScreenFrame)->Unit(benchmark::kMicrosecond);
} // namespace
