// The level record: monster levels and lists, names, gates and spawn tables.
#include "world/WorldTestSupport.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

using worldtest::InlineWorldData;
using worldtest::ScopedWorld;

namespace
{
// The numbers fit the spawn table test: MinLevel 20, 30 and 40 all lie above its first monster
// level of 10 and below its second of 45, and the two chest chances add up to 3.
const char* const kText = R"(
AreaCave
{
	Type Area
	Name Cave
	DownPosition "40 50"
	ChestSpawn ChestLow
	ChestSpawn ChestHigh
	StarSpawn StarHigh
}
ChestLow
{
	Type Chest
	SpawnChance 1
	MinLevel 20
}
ChestHigh
{
	Type Chest
	SpawnChance 2
	MinLevel 30
}
StarHigh
{
	Type Info
	SpawnChance 1
	MinLevel 40
}
)";

// The order of calls matters to the tests: the first level added through here becomes number 1 of
// its area and the next number 2, which shows up in their names.
Level* AddLevel(World& world, AreaDefinition* area)
{
    Level* level = world.NewLevel();
    level->area = area;
    world.AppendLevel(level);
    area->AddLevel(level);
    return level;
}
} // namespace

TEST(LevelTest, MonsterLevelRoundsAndStopsAtTheDifficultyEnd)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    Level level;
    level.owner = &scoped.world;
    // At the starting difficulty the range is 1 to 50. The half in 7.5 goes up to 8, while 0.4 and
    // -3 are both lifted to 1.
    const std::pair<float, int> cases[] = {{0.4f, 1}, {-3.0f, 1}, {7.5f, 8}, {60.0f, 50}};
    for (const auto& [value, expected] : cases)
    {
        level.SetMonsterLevel(value);
        EXPECT_EQ(level.monsterLevel, expected) << value;
    }
    // Champion moves the upper end to 65, and StoreMonsterLevel keeps to it as well, so 70 is cut
    // to 65.
    scoped.world.difficulty = WorldDifficultyLevel::Champion;
    level.StoreMonsterLevel(70);
    EXPECT_EQ(level.monsterLevel, 65);
}

TEST(LevelTest, NamesCountPlacesAndDepth)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    AreaDefinition area;
    area.ReadDatabase(g_database->FindEntry("AreaCave"));
    Level* first = AddLevel(scoped.world, &area);
    Level* second = AddLevel(scoped.world, &area);
    AddLevel(scoped.world, &area);
    // The number is the level's place in the area, not the count of levels: three exist by now,
    // yet the first is still 1.
    EXPECT_EQ(first->GetName(), "Cave 1");
    EXPECT_EQ(second->GetName("Dark", "of Doom"), "Dark Cave of Doom 2");
    // A depth above zero takes the place of the area number, so the second level now shows 3
    // instead of 2.
    second->depth = 3;
    EXPECT_EQ(second->GetName(), "Cave $$LevelAbrev$$ 3");
    // The third argument stores the name. Without it, going back to depth 0 would give "Cave 2"
    // again.
    second->GetName("", "", true);
    second->depth = 0;
    EXPECT_EQ(second->GetName(), "Cave $$LevelAbrev$$ 3") << "a stored name stays";
}

TEST(LevelTest, SubLevelsHangBelowTheirHostByGates)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    AreaDefinition area;
    area.ReadDatabase(g_database->FindEntry("AreaCave"));
    Level* host = AddLevel(scoped.world, &area);
    // Only area and depth are set by hand here. AttachSubLevel makes the gates in both directions,
    // and the level's index is read after that call.
    Level* below = scoped.world.NewLevel();
    below->area = &area;
    below->depth = 1;
    scoped.world.AttachSubLevel(host, below);
    EXPECT_EQ(host->GetDownLevel(), below->index);
    EXPECT_EQ(below->GetUpLevel(), host->index);
    EXPECT_EQ(below->GetRootLevel(), host);
    EXPECT_TRUE(below->IsBelow(host));
    EXPECT_FLOAT_EQ(host->gates[0].position.x, 40.0f) << "the area's down position";
    EXPECT_EQ(scoped.world.GetLevelDistance(host->index, host->index), 0);
    EXPECT_EQ(scoped.world.GetLevelDistance(host->index, below->index), 1);
    // With no route the result is the step limit, not a negative number, so an unknown level
    // compares as far away.
    EXPECT_EQ(scoped.world.GetLevelDistance(below->index, 99), World::kMaxRouteSteps);
    std::vector<int> subLevels;
    scoped.world.CollectSubLevels(host->index, subLevels);
    EXPECT_EQ(subLevels, std::vector<int>{below->index});
}

TEST(LevelTest, SpawnTablesKeepEntriesUpToTheMonsterLevel)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    AreaDefinition area;
    area.ReadDatabase(g_database->FindEntry("AreaCave"));
    Level* level = AddLevel(scoped.world, &area);
    // Written straight to the field, 10 is below both chests' MinLevel, so no row is kept and a
    // pick from the empty table gives null.
    level->monsterLevel = 10;
    level->ReadSpawnTables();
    EXPECT_TRUE(level->chestSpawn.rows.empty());
    EXPECT_EQ(level->PickChest(), nullptr);
    level->monsterLevel = 45;
    // The states are taken after the first read, so only the draw made at level 45 is measured.
    const uint32_t stream0 = scoped.random.GetState(0);
    const uint32_t stream1 = scoped.random.GetState(1);
    level->ReadSpawnTables();
    // Both chests now qualify: 1 + 2 = 3.
    EXPECT_FLOAT_EQ(level->chestSpawn.total, 3.0f);
    EXPECT_NE(level->planetEntry, nullptr);
    EXPECT_EQ(scoped.random.GetState(0), stream0) << "the star is drawn from stream 1";
    EXPECT_NE(scoped.random.GetState(1), stream1);
}

TEST(LevelTest, ScalingAnEntrysSpawnChanceScalesEachOfItsRowsAndTheTotal)
{
    InlineWorldData data(kText);
    DatabaseEntry* cave = g_database->FindEntry("AreaCave");
    DatabaseEntry other("Other");
    SpawnTable table;
    // The same entry fills two rows, so scaling must not stop at the first match: 0.5 + 2 + 1.5 =
    // 4.
    table.rows = {{1.0f, cave}, {2.0f, &other}, {3.0f, cave}};
    table.total = 6.0f;
    table.ScaleEntry(cave, 0.5f);
    EXPECT_FLOAT_EQ(table.rows[0].chance, 0.5f);
    EXPECT_FLOAT_EQ(table.rows[1].chance, 2.0f);
    EXPECT_FLOAT_EQ(table.rows[2].chance, 1.5f);
    EXPECT_FLOAT_EQ(table.total, 4.0f);
    table.ScaleEntry(nullptr, 4.0f);
    EXPECT_FLOAT_EQ(table.total, 4.0f) << "no entry scales nothing";
}

TEST(LevelTest, MonsterTypesOfRarityStayOutAndParentsJoin)
{
    InlineWorldData data(kText);
    ScopedWorld scoped;
    MonsterArchetype archetype;
    archetype.SpawnChance = 2.0f;
    archetype.SpawnChanceAboveGroundMult = 0.5f;
    MonsterType parent;
    parent.Archetype = &archetype;
    MonsterType child;
    child.Archetype = &archetype;
    child.ParentMonsterType = &parent;
    child.SpawnChance = 3.0f;
    MonsterType unique;
    unique.Rarity = 5;
    Level level;
    level.AddMonsterType(&unique);
    EXPECT_TRUE(level.monsterTypes.empty());
    level.AddMonsterType(&child);
    // Adding the child again must change neither the list nor the total, for the parent as well as
    // for the child.
    level.AddMonsterType(&child);
    EXPECT_EQ(level.monsterTypes, (std::vector<MonsterType*>{&child, &parent}));
    // The child counts 3 * 2 * 0.5 = 3. The parent keeps its default chance, which acts as 1, and
    // adds 1 * 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(level.monsterChanceTotal, 3.0f + 1.0f);
    EXPECT_NE(level.PickMonsterType(), nullptr);
}
