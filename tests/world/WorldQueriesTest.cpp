// The world's queries by level index, routes, seeds and difficulty.
#include "world/WorldTestSupport.h"

#include "content/Database.h"

#include <gtest/gtest.h>

#include <chrono>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
const char* const kText = R"(
SizeOne
{
	Type Info
	Name Standard
	Width 5
	Height 6
	SectionLevelDepth 3
	SectionMinLevelsMult 1
}
W
{
	Type Adventure
	WorldSize SizeOne
	ConnectNeighborLevels 1
	Section S
	MonsterLevel 0
}
WUltimate
{
	Type Adventure
	WorldSize SizeOne
	Section S
}
S
{
	Type Info
	Area AreaHunt
	MinLevels 9
}
AreaHunt
{
	Type Area
	Name Hunt
	MinWidth 1
	MaxWidth 1
	MinHeight 1
	MaxHeight 1
	SpawnChance 1
	MonsterChancePerBlock 0.5
}
)";
} // namespace

TEST(WorldQueriesTest, IndicesOutsideTheTableGetFixedAnswers)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    World& world = scoped.world;
    for (int index : {-1, 0, 5000})
    {
        EXPECT_EQ(world.GetLevel(index), nullptr);
        EXPECT_EQ(world.GetLevelMonsterLevel(index), 1);
        EXPECT_EQ(world.GetStoredLevelSeed(index), 0);
        EXPECT_EQ(world.GetLevelNeighbor(index, 3), -1);
        int column = 7;
        int row = 7;
        world.GetLevelGridCell(index, column, row);
        EXPECT_EQ(column, -1);
        EXPECT_FALSE(world.IsSecretLevel(index));
        EXPECT_EQ(world.GetSpawnGatePosition(index).cell, -1);
        EXPECT_EQ(world.GetLevelName(index, nullptr), "");
        EXPECT_EQ(world.GetNextHop(index, 0), -1);
        EXPECT_FLOAT_EQ(world.GetAreaMult(index, &AreaDefinition::HuntingMult), 1.0f);
    }
    EXPECT_EQ(world.GetTownGatePosition(-1).cell, world.townCenterPosition.cell);
    EXPECT_EQ(world.GetTownNpcPosition(3).cell, -1);
    EXPECT_EQ(world.GetBeginningQuestCovenant(2), "");
}

TEST(WorldQueriesTest, MonsterLevelOfTheEntryAndDifficultySteps)
{
    InlineWorldData data(kText);
    {
        ScopedWorld scoped;
        scoped.Generate("W", "", 3, 4, 2, 9);
        EXPECT_EQ(scoped.world.difficulty, 0) << "\"MonsterLevel\" 0 reads as 1: Normal";
        EXPECT_EQ(scoped.world.extraDifficultyLevels, 0);
    }
    const struct
    {
        int extra;
        int difficulty;
        int left;
    } cases[] = {{80, WorldDifficultyLevel::Ultimate4, 5}, {24, WorldDifficultyLevel::Ultimate, 24},
                 {50, WorldDifficultyLevel::Ultimate3, 0}};
    for (const auto& c : cases)
    {
        ScopedWorld scoped;
        scoped.Generate("WUltimate", "", 3, 4, WorldDifficultyLevel::Ultimate, c.extra);
        EXPECT_EQ(scoped.world.difficulty, c.difficulty) << c.extra;
        EXPECT_EQ(scoped.world.extraDifficultyLevels, c.left) << c.extra;
    }
}

TEST(WorldQueriesTest, PicksAndRoutes)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    scoped.Generate("WUltimate", "", 8, 9);
    World& world = scoped.world;
    ASSERT_GE(world.LevelCount(), 3);
    const int level = world.GetLevel(0)->monsterLevel;
    std::vector<int> matching;
    for (int i = 0; i < world.LevelCount(); ++i)
        if (world.GetLevel(i)->monsterLevel == level)
            matching.push_back(i);
    EXPECT_EQ(world.PickLevelForMonsterLevel(level, 0.0f, false, -1, 0), matching.front());
    EXPECT_EQ(world.PickLevelForMonsterLevel(level, 0.999f, false, -1, 0), matching.back());
    EXPECT_EQ(world.PickLevelForMonsterLevel(500, 0.5f, false, -1, 0), -1);

    // The route cache follows the table as it grows.
    EXPECT_EQ(world.GetNextHop(0, 1), -1);
    world.townAreas = {"AreaHunt"};
    const int made = world.LevelCount();
    world.CreateLevel(made, -1, -1, true);
    ASSERT_EQ(world.LevelCount(), made + 1);
    world.GetLevel(0)->AddGate(WorldPos2(0, 1.0f, 1.0f), made, 0, false, 3);
    world.GetLevel(made)->AddGate(WorldPos2(made, 1.0f, 1.0f), 0, 0, false, 3);
    EXPECT_EQ(world.GetNextHop(0, made), made);
    EXPECT_EQ(world.GetGateTypeTo(0, made), 3);
    EXPECT_EQ(world.GetGateObjectName(3, made, 0, true), "ObjectWormhole");
    WorldPos2 exit;
    WorldPos2 entry;
    world.GetRouteStep(WorldPos2(0, 5.0f, 5.0f), made, exit, entry);
    EXPECT_EQ(exit.cell, 0);
    EXPECT_EQ(entry.cell, made);
    WorldPos2 gate;
    WorldPos2 farSide;
    ASSERT_TRUE(world.FindNearestGate(WorldPos2(made, 3.0f, 3.0f), gate, farSide));
    EXPECT_EQ(farSide.cell, 0);
    world.CacheRoute(1, made, {1, 0, made});
    EXPECT_EQ(world.GetNextHop(1, made), 0);
    EXPECT_EQ(world.GetNextHop(made, 1), 0);
}

TEST(WorldQueriesTest, SeedsOfMissingLevelsEndAtLevelZero)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    World& world = scoped.world;
    // An empty world: no level 0, and the first index after the secret levels is 0 itself.
    const auto start = std::chrono::steady_clock::now();
    const int32_t seed = world.GetLevelSeed(0);
    const int32_t later = world.GetLevelSeed(40);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    Random reference;
    int32_t s = seed;
    for (int i = 0; i < 40; ++i)
    {
        reference.Seed(0, uint32_t(s));
        s = int32_t(reference.Next(0));
    }
    EXPECT_EQ(later, s);
    EXPECT_EQ(world.GetLevelSeed(-5), 0);
}

TEST(WorldQueriesTest, TilesWrapIntoTheNeighbourSlot)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    scoped.Generate("W", "", 8, 9);
    World& world = scoped.world;
    Level* level = nullptr;
    for (int i = 0; i < world.LevelCount() && !level; ++i)
        if (world.GetLevel(i)->neighbors[6] != -1)
            level = world.GetLevel(i);
    ASSERT_NE(level, nullptr);
    int column = -1;
    int row = -1;
    EXPECT_EQ(world.WrapTileToNeighbor(level->index, column, row), level->neighbors[6]);
    EXPECT_EQ(column, 63);
    EXPECT_EQ(row, 63);
    column = 10;
    row = 64;
    EXPECT_EQ(world.WrapTileToNeighbor(level->index, column, row), level->neighbors[1]);
    EXPECT_EQ(row, 0);
}
