#include "server/creatures/SpawnTable.h"

#include "server/SpawnSystem.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <map>

using spawn::SpawnEntry;
using spawn::SpawnTable;

TEST(SpawnTableTest, WeightsFadeOverTheRangeAndRangesAreClamped)
{
    SpawnTable table;
    table.AddEntry(nullptr, 10, 14, 5.0f);
    for (int level = 10; level <= 14; ++level)
        EXPECT_FLOAT_EQ(table.WeightAt(level), float(15 - level)) << level;
    EXPECT_EQ(table.WeightAt(9), 0.0f);
    EXPECT_EQ(table.WeightAt(15), 0.0f);

    struct Case
    {
        int minLevel, maxLevel, clampedMin, clampedMax;
    };
    for (const Case& c : {Case{0, 3, 1, 3}, Case{50, 200, 50, 105}, Case{30, 20, 20, 20}, Case{-5, 0, 1, 1}})
    {
        SpawnTable one;
        one.AddEntry(nullptr, c.minLevel, c.maxLevel, 1.0f);
        EXPECT_EQ(one.entries[0]->minLevel, c.clampedMin) << c.minLevel << " " << c.maxLevel;
        EXPECT_EQ(one.entries[0]->maxLevel, c.clampedMax) << c.minLevel << " " << c.maxLevel;
        EXPECT_FLOAT_EQ(one.WeightAt(c.clampedMin), 1.0f);
    }
}

TEST(SpawnTableTest, PicksFollowTheWeightsAndNeverTakeAnEntryOfNoWeight)
{
    ScopedRandom random(11);
    SpawnTable table;
    table.AddEntry(nullptr, 1, 105, 0.0f);  // in the table, never drawn
    table.AddEntry(nullptr, 1, 105, 1.0f);
    table.AddEntry(nullptr, 1, 105, 3.0f);
    table.AddEntry(nullptr, 80, 90, 0.0f); // the only entry of levels 91 on has no weight
    std::map<const SpawnEntry*, int> counts;
    for (int i = 0; i < 20000; ++i)
        ++counts[table.PickRandom(0)]; // level 0 is read as level 1
    EXPECT_EQ(counts.count(table.entries[0].get()), 0u);
    EXPECT_EQ(counts.count(nullptr), 0u);
    EXPECT_NEAR(counts[table.entries[2].get()] / 20000.0, 0.75, 0.02);
    EXPECT_NE(table.PickRandom(106), nullptr); // read as 105, where the two full entries still weigh

    SpawnTable silent;
    silent.AddEntry(nullptr, 1, 105, 0.0f);
    for (int level : {1, 50, 105})
        EXPECT_EQ(silent.PickRandom(level), nullptr);
    EXPECT_EQ(SpawnTable().PickRandom(5), nullptr);

    // Between two tables by their weights; an empty one is never taken.
    SpawnTable empty;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(SpawnTable::PickBetween(5, &empty, &table), &table);
}

TEST(SpawnTableTest, MagicFindCarriesItsExcessUpTheRarities)
{
    SpawnSystem spawns;
    spawns.itemRarityChance = {0, 60, 30, 20, 10, 10, 10, 10, 10};
    const auto plain = spawns.ComputeRarityThresholds(0);
    EXPECT_FLOAT_EQ(plain[1], 60.0f);
    EXPECT_FLOAT_EQ(plain[2], 30.0f);

    // Bonus 100: Common 60 x 2 = 120 is capped at 75, the excess 1.6 goes on to Uncommon (48).
    const auto boosted = spawns.ComputeRarityThresholds(100);
    EXPECT_FLOAT_EQ(boosted[1], 75.0f);
    EXPECT_FLOAT_EQ(boosted[2], 48.0f);
    EXPECT_FLOAT_EQ(boosted[3], 20.0f);

    // Bonus 300: 240 capped at 75 carries 3.2; 96 capped again carries 1.28 to Rare.
    const auto big = spawns.ComputeRarityThresholds(300);
    EXPECT_FLOAT_EQ(big[2], 75.0f);
    EXPECT_FLOAT_EQ(big[3], 25.6f);

    // A minimum equal to the maximum is given without a roll; each step is its own roll.
    ScopedRandom random(5);
    const uint32_t before = random.random.GetState(0);
    EXPECT_EQ(spawns.RollRarity(0, 3, 3), 3);
    EXPECT_EQ(random.random.GetState(0), before);
    int common = 0;
    for (int i = 0; i < 20000; ++i)
        common += spawns.RollRarity(0, 0, 1) == 1 ? 1 : 0;
    EXPECT_NEAR(common / 20000.0, 0.6, 0.015);
}

TEST(SpawnTableTest, SpawnCountsAddHalfTheExtraObjectsOnAverage)
{
    ScopedRandom random(42);
    double sum = 0.0;
    constexpr int kRolls = 100000;
    for (int i = 0; i < kRolls; ++i)
    {
        const int n = spawn::RollSpawnCount(2, 5, 0);
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 5);
        sum += n;
    }
    EXPECT_NEAR(sum / kRolls, 3.5, 0.02);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(spawn::RollSpawnCount(2, 5, -100), 2);
        EXPECT_EQ(spawn::RollSpawnCount(2, 5, 100), 5);
    }
    EXPECT_EQ(spawn::RollSpawnCount(4, 1, 100), 4);
}
