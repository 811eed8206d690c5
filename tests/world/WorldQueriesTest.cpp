// The world's queries by level index, routes, seeds and difficulty, the tiles and blocks under
// positions and the fog of levels.
#include "world/LayoutTestSupport.h"

#include "content/Database.h"
#include "core/UserVarSystem.h"

#include <gtest/gtest.h>

#include <chrono>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
// W sets MonsterLevel 0 and connects neighbouring levels; WUltimate leaves both out, so the
// difficulty passed to Generate takes effect there. Both build from section S, whose single area
// is fixed at 1 by 1.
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
    // Nothing has been generated, so index 0 is outside the table just as -1 and 5000 are.
    for (int index : {-1, 0, 5000})
    {
        EXPECT_EQ(world.GetLevel(index), nullptr);
        EXPECT_EQ(world.GetLevelMonsterLevel(index), 1);
        EXPECT_EQ(world.GetStoredLevelSeed(index), 0);
        EXPECT_EQ(world.GetLevelNeighbor(index, 3), -1);
        // Starts at a value the call must replace, so a column left unwritten would show.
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
    // Without a valid level the town gate falls back to the world's town centre, whatever cell
    // that holds.
    EXPECT_EQ(world.GetTownGatePosition(-1).cell, world.townCenterPosition.cell);
    EXPECT_EQ(world.GetTownNpcPosition(3).cell, -1);
    EXPECT_EQ(world.GetBeginningQuestCovenant(2), "");
}

TEST(WorldQueriesTest, MonsterLevelOfTheEntryAndDifficultySteps)
{
    InlineWorldData data(kText);
    {
        ScopedWorld scoped;
        // The entry's monster level overrides both the requested difficulty 2 and the 9 extra
        // levels.
        scoped.Generate("W", "", 3, 4, 2, 9);
        EXPECT_EQ(scoped.world.difficulty, 0) << "\"MonsterLevel\" 0 reads as 1: Normal";
        EXPECT_EQ(scoped.world.extraDifficultyLevels, 0);
    }
    // Each 25 extra levels raise the difficulty one step: 80 gives three steps and leaves 5, 50
    // gives two and leaves 0, and 24 is too few for a step.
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
    // Collected in index order, the order over which the pick spreads its roll: 0 takes the first
    // match and a roll just under 1 the last, without running past the end.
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
    // The next free index equals the current count, so creating a level there grows the table by
    // exactly one.
    const int made = world.LevelCount();
    world.CreateLevel(made, -1, -1, true);
    ASSERT_EQ(world.LevelCount(), made + 1);
    // A gate on each side makes the route usable in both directions; the last argument is the kind
    // that the queries below return.
    world.GetLevel(0)->AddGate(WorldPos2(0, 1.0f, 1.0f), made, 0, false, 3);
    world.GetLevel(made)->AddGate(WorldPos2(made, 1.0f, 1.0f), 0, 0, false, 3);
    EXPECT_EQ(world.GetNextHop(0, made), made);
    EXPECT_EQ(world.GetGateKind(made, WorldPos2(0, 0.0f, 0.0f)), 3);
    EXPECT_EQ(world.GetGateObjectName(3, made, 0, true), "ObjectWormhole");
    EXPECT_EQ(world.GetGateTypeTo(0, made), 3);
    EXPECT_EQ(world.GetGateTypeTo(made, 0), 3);
    EXPECT_EQ(world.GetGateTypeTo(made, 1), 0) << "no gate leads there";
    EXPECT_EQ(world.GetGateTypeTo(-1, 0), 0);
    EXPECT_EQ(world.GetGateTypeTo(made + 5, 0), 0);
    WorldPos2 exit;
    WorldPos2 entry;
    world.GetRouteStep(WorldPos2(0, 5.0f, 5.0f), made, exit, entry);
    EXPECT_EQ(exit.cell, 0);
    EXPECT_EQ(entry.cell, made);
    WorldPos2 gate;
    WorldPos2 farSide;
    ASSERT_TRUE(world.FindNearestGate(WorldPos2(made, 3.0f, 3.0f), gate, farSide));
    EXPECT_EQ(farSide.cell, 0);
    // No gate leads from made to 1, so the answers must come from the cached path. It serves both
    // directions: made to 1 is the list read backwards.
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
    // Rebuilds the chain by hand: each seed is the first draw of stream 0 seeded with the seed
    // before it. Level 40 thus lies 40 steps after level 0, and a separate generator leaves the
    // world's streams untouched.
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
    // One tile before both edges leads to the diagonal slot 6, and -1 wraps to 63 because a level
    // is 64 tiles wide.
    int column = -1;
    int row = -1;
    EXPECT_EQ(world.WrapTileToNeighbor(level->index, column, row), level->neighbors[6]);
    EXPECT_EQ(column, 63);
    EXPECT_EQ(row, 63);
    // Crossing the far row edge alone leads to slot 1. The expected answer is whatever the slot
    // holds, even -1, and the row wraps in either case.
    column = 10;
    row = 64;
    EXPECT_EQ(world.WrapTileToNeighbor(level->index, column, row), level->neighbors[1]);
    EXPECT_EQ(row, 0);
}

// Tiles of 4 units, blocks of 32 in 8 x 8 per level of 256 (the layout rule values).
TEST(WorldQueriesTest, TilesAndBlocksUnderPositionsFollowTheFloorFormulas)
{
    worldtest::InlineLayoutData data("");
    ScopedWorld scoped;
    World& world = scoped.world;
    AreaDefinition area;
    Level* first = worldtest::AddLayoutLevel(world, &area, 1);
    Level* above = worldtest::AddLayoutLevel(world, &area, 2);
    // Linked by hand in opposite slots, so that block 64 below has a level to fall into.
    first->neighbors[1] = above->index;
    above->neighbors[5] = first->index;

    struct Case
    {
        float x, y;
        int tileColumn, tileRow, block;
    };
    // Tiles are floor(x / 4), so -0.5 gives -1 where truncation would give 0. Blocks are the block
    // column plus 8 times the block row: (100, 70) gives 3 + 8 x 2 = 19, and (40, -1) gives 1 - 8
    // = -7, unclamped.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0, 0},       {3.99f, 4.0f, 0, 1, 0},       {31.9f, 32.0f, 7, 8, 8},
        {100.0f, 70.0f, 25, 17, 19}, {255.5f, 255.5f, 63, 63, 63}, {-0.5f, 10.0f, -1, 2, -1},
        {40.0f, -1.0f, 10, -1, -7},
    };
    for (const Case& c : cases)
    {
        const WorldPos2 p(first->index, c.x, c.y);
        int column = 99, row = 99;
        g_gameData->PositionToTile(p, column, row);
        EXPECT_EQ(column, c.tileColumn) << c.x << ", " << c.y;
        EXPECT_EQ(row, c.tileRow) << c.x << ", " << c.y;
        EXPECT_EQ(g_gameData->GetBlockIndex(p), c.block) << c.x << ", " << c.y;
    }

    struct Centre
    {
        int block, level;
        float x, y;
    };
    // Block 19 is column 3, row 2, so its centre is (3 x 32 + 16, 2 x 32 + 16). Block 64 starts
    // row 8, whose centre y of 272 becomes 16 in the next level.
    const Centre centres[] = {{0, 0, 16.0f, 16.0f},
                              {19, 0, 112.0f, 80.0f},
                              {63, 0, 240.0f, 240.0f},
                              // One row beyond the level: the centre lies in the level above.
                              {64, 1, 16.0f, 16.0f}};
    for (const Centre& c : centres)
    {
        const WorldPos2 centre = world.GetBlockCenter(c.block, first->index);
        EXPECT_EQ(centre.cell, c.level) << "block " << c.block;
        EXPECT_FLOAT_EQ(centre.x, c.x) << "block " << c.block;
        EXPECT_FLOAT_EQ(centre.y, c.y) << "block " << c.block;
        // The centre lies in its own block.
        if (c.level == first->index)
            EXPECT_EQ(g_gameData->GetBlockIndex(centre), c.block);
    }
    // Beyond the level's blocks no block is asked for.
    EXPECT_FALSE(world.BlockAlwaysHasChestAt(WorldPos2(first->index, -0.5f, 10.0f)));
}

TEST(WorldQueriesTest, FogBlendsTheLevelsByDistanceAndOnlyWhileOn)
{
    worldtest::InlineLayoutData data("");
    ScopedWorld scoped;
    World& world = scoped.world;
    AreaDefinition red, blue;
    red.FogColor = Vec3(1.0f, 0.0f, 0.0f);
    red.FogStopDistance = 100.0f;
    red.FogFullEffectDistance = 50.0f;
    blue.FogColor = Vec3(0.0f, 0.0f, 1.0f);
    blue.FogStopDistance = 200.0f;
    Level* here = worldtest::AddLayoutLevel(world, &red, 1);
    Level* east = worldtest::AddLayoutLevel(world, &blue, 2);
    here->neighbors[3] = east->index;
    east->neighbors[7] = here->index;

    // At the centre of the red level: its own stop distance (within the full effect); the blue level's
    // centre is a level width away, beyond its full effect of 0.
    const WorldPos2 centre(here->index, 128.0f, 128.0f);
    Vec3 color;
    float distance = -1.0f;
    world.GetLevelFog(here->index, centre, color, distance);
    EXPECT_FLOAT_EQ(distance, 100.0f);
    world.GetLevelFog(east->index, centre, color, distance);
    // The stop distance grows by whatever lies beyond the full effect distance: 200 + (256 - 0) =
    // 456.
    EXPECT_FLOAT_EQ(distance, 456.0f);
    EXPECT_FLOAT_EQ(color.z, 1.0f);
    world.GetLevelFog(5000, centre, color, distance);
    EXPECT_FLOAT_EQ(distance, 0.0f) << "an index outside the table has no fog";
    EXPECT_FLOAT_EQ(color.x + color.y + color.z, 0.0f);

    // Red at 100 and blue at 456: weight 100 x 456 / 556, the colour scaled back to a largest
    // component of 1; the missing neighbours count nothing.
    ASSERT_TRUE(world.BlendFog(centre, color, distance));
    // This is about 82.01, nearer than either level's fog alone.
    EXPECT_NEAR(distance, 100.0f * 456.0f / 556.0f, 1e-3f);
    EXPECT_NEAR(color.x, 1.0f, 1e-5f);
    EXPECT_NEAR(color.y, 0.0f, 1e-5f);
    // The common factors cancel and leave 100 / 456, about 0.219: the nearer fog weighs more.
    EXPECT_NEAR(color.z, (556.0f / 456.0f * 0.25f) / (556.0f / 100.0f * 0.25f), 1e-5f);
    // A position in no level blends nothing.
    ASSERT_TRUE(world.BlendFog(WorldPos2(5000, 1.0f, 1.0f), color, distance));
    EXPECT_FLOAT_EQ(distance, 0.0f);

    UserVarSystem vars;
    // vars lives on the stack, so the global must be put back before the test ends. The checks in
    // between use EXPECT, which does not return early on failure.
    UserVarSystem* saved = g_userVarSystem;
    g_userVarSystem = &vars;
    vars.FindOrCreate("r_fog", "0");
    color = Vec3(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(world.BlendFog(centre, color, distance));
    EXPECT_FLOAT_EQ(color.x, 9.0f) << "with r_fog off nothing is written";
    g_userVarSystem = saved;
}
