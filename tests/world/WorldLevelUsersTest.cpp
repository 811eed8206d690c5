// Level users: who holds which levels, what a move releases, and the callbacks of layouts.
#include "world/AreaTextSupport.h"
#include "world/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace worldtest;

namespace
{
// A 5 x 5 grid of levels of the plain area, neighbours linked in all eight slots; level index
// column + 5 row.
struct GridWorld
{
    GridWorld() : data(""), env(kTileShaders)
    {
        env.texts["Levels/Plain.ara"] = PlainAreaText();
        area.AreaFileName = "Levels/Plain.ara";
        for (int i = 0; i < 25; ++i)
        {
            Level* l = AddLayoutLevel(scoped.world, &area, 100 + i);
            l->gridColumn = i % 5;
            l->gridRow = i / 5;
        }
        // Links are made once all 25 levels exist. Level 12 at (2, 2) reaches 18 through the slot
        // one column and one row on; corner 0 has three neighbours and -1 in the other five slots.
        for (int i = 0; i < 25; ++i)
            for (int s = 0; s < 8; ++s)
            {
                const int c = i % 5 + World::kSlotColumn[s], r = i / 5 + World::kSlotRow[s];
                scoped.world.GetLevel(i)->neighbors[s] = c >= 0 && r >= 0 && c < 5 && r < 5 ? c + 5 * r : -1;
            }
        scoped.world.generated = true;
        // The callbacks capture this, so the fixture must stay where it was built. The last flag
        // is false here and true for the activation callbacks registered in a later test.
        scoped.world.AddLevelCallbacks([this](int l) { loaded.insert(l); }, [this](int l) { unloaded.insert(l); },
                                       false);
    }
    std::set<int> Held() const
    {
        std::set<int> out;
        for (int i = 0; i < scoped.world.LevelCount(); ++i)
            if (scoped.world.GetLevel(i)->Layout())
                out.insert(i);
        return out;
    }
    // A level that nobody holds has no layout, so it counts as 0 users.
    int Users(int level) const
    {
        const LevelLayout* l = scoped.world.GetLevel(level)->Layout();
        return l ? l->users : 0;
    }

    InlineLayoutData data;
    LayoutEnvironment env;
    AreaDefinition area;
    ScopedWorld scoped;
    std::set<int> loaded;
    std::set<int> unloaded;
};
} // namespace

TEST(WorldLevelUsersTest, AMoveReleasesOnlyTheLevelsThatLeftReach)
{
    GridWorld g;
    World& w = g.scoped.world;
    w.SetLevelUser(-1, 12, true, true); // the centre and its eight neighbours
    EXPECT_EQ(g.Held(), (std::set<int>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    // Generates the pending levels before the move. Clearing unloaded afterwards leaves just what
    // the move itself releases.
    w.UpdateLevels();
    const LevelLayout* kept = w.GetLevel(13)->Layout();
    g.unloaded.clear();
    // A whole level width east of the centre of 12: the user moves to 13.
    w.UpdateLevelUser(-1, WorldPos2(13, 128.0f, 128.0f), nullptr);
    // Columns 1 to 3 become 2 to 4: column 1 is dropped, 9, 14 and 19 are new, and the six shared
    // levels carry over. Level 13 ends with one user, not two.
    EXPECT_EQ(g.unloaded, (std::set<int>{6, 11, 16}));
    EXPECT_EQ(g.Held(), (std::set<int>{7, 8, 9, 12, 13, 14, 17, 18, 19}));
    EXPECT_EQ(w.GetLevel(13)->Layout(), kept) << "held before and after: never freed";
    EXPECT_EQ(g.Users(13), 1);

    // Slightly less than a level width from the centre of 13 keeps the user there.
    int level = -2;
    // The point lies outside level 13 but 255.9 units from its centre, just under the 256 that
    // make the user move.
    w.UpdateLevelUser(-1, WorldPos2(13, 128.0f + 255.9f, 128.0f), &level);
    EXPECT_EQ(level, 13);
    w.UpdateLevelUser(-1, WorldPos2(14, 128.0f, 128.0f), &level);
    EXPECT_EQ(level, 14);
}

TEST(WorldLevelUsersTest, GatesAreFollowedOneStepAndRecordsKeepTheirLevel)
{
    GridWorld g;
    World& w = g.scoped.world;
    // The gates form a chain from 0 to 24 to 20, so following more than one step would also hold
    // 20.
    w.GetLevel(0)->AddGate(WorldPos2(0, 10, 10), 24, 0, false, 2);
    w.GetLevel(24)->AddGate(WorldPos2(24, 10, 10), 20, 0, false, 2);
    w.SetLevelUser(5, 0, true, false);
    EXPECT_EQ(g.Held(), (std::set<int>{0, 24})) << "the gate level's own gates are not followed";
    w.SetLevelUser(5, 12, true, false);
    EXPECT_EQ(w.FindLevelUser(5)->positionLevel, 0) << "an existing record keeps its stored level";
    // SetActorLevel does move an existing user: level 3 is released for 4, while user 5 still
    // holds 0 and 24.
    w.SetActorLevel(6, 3);
    w.SetActorLevel(6, 4);
    EXPECT_EQ(g.Held(), (std::set<int>{0, 4, 24}));
}

TEST(WorldLevelUsersTest, RemovingAUserReleasesWhatItHeld)
{
    GridWorld g;
    World& w = g.scoped.world;
    w.SetLevelUser(7, 12, true, true);
    w.SetActorLevel(8, 0);
    w.UpdateLevels();
    w.RemoveLevelUser(7);
    w.RemoveLevelUser(8);
    // No user 9 was added; removing it has to pass without effect.
    w.RemoveLevelUser(9);
    EXPECT_TRUE(g.Held().empty());
    EXPECT_EQ(w.FindLevelUser(7), nullptr);
}

TEST(WorldLevelUsersTest, StartLevelObserversAreMadeOnce)
{
    GridWorld g;
    World& w = g.scoped.world;
    w.AddStartLevelObserver();
    w.AddStartLevelObserver();
    EXPECT_NE(w.FindLevelUser(-2), nullptr);
    EXPECT_EQ(w.FindLevelUser(-3), nullptr);
    // Level 0 is a corner, so it has just three neighbours to hold with it. A second observer
    // would have appeared as user -3.
    EXPECT_EQ(g.Held(), (std::set<int>{0, 1, 5, 6}));
}

TEST(WorldLevelUsersTest, APassiveUserStillActivatesAndTheLastReleaseGivesItBack)
{
    GridWorld g;
    World& w = g.scoped.world;
    std::set<int> activated, deactivated;
    w.AddLevelCallbacks([&](int l) { activated.insert(l); }, [&](int l) { deactivated.insert(l); }, true);
    w.SetActorLevel(42, 7);
    EXPECT_TRUE(w.IsLevelPending(7));
    w.UpdateLevels();
    EXPECT_TRUE(w.IsLevelGenerated(7));
    EXPECT_FALSE(w.IsLevelPending(7));
    EXPECT_EQ(activated, std::set<int>{7});
    EXPECT_EQ(g.loaded, std::set<int>{7});
    const AreaResource* area = w.GetLevel(7)->GetSlotArea(LevelLayout::kOwnSlot);
    ASSERT_NE(area, nullptr);
    // The eight neighbours have no layouts, so level 7 holds their files itself. All levels share
    // one area file, so the same resource counts 1 + 8 users.
    EXPECT_EQ(area->users, 9) << "own file and eight missing neighbours' files";
    w.RemoveLevelUser(42);
    // The pointer is read after the last release, so this relies on the resource staying in memory
    // without users.
    EXPECT_EQ(area->users, 0);
    EXPECT_EQ(deactivated, std::set<int>{7});
    EXPECT_EQ(g.unloaded, std::set<int>{7});
}

TEST(WorldLevelUsersTest, ALevelFarBeyondTheTableIsRefused)
{
    GridWorld g;
    World& w = g.scoped.world;
    testing::internal::CaptureStderr();
    w.SetActorLevel(3, 1000000);
    const std::string log = testing::internal::GetCapturedStderr();
    // The refusal must come before the table grows toward the index.
    EXPECT_EQ(w.LevelCount(), 25);
    EXPECT_NE(log.find("far beyond"), std::string::npos) << log;
}
