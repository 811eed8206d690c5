// The rule constants of the build's own packed starter content make a playable game.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "core/ColorTable.h"
#include "gamedata/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace
{
// Checks how the loaded rule constants and the formulas built on them relate to each other, across
// level geometry, experience, daylight and combat. Most expectations compare one value of the game
// data with another, so they hold for different tunings of the content. The tests read the shared
// game data through const references and need no order among themselves.
class StarterRulesTest : public StarterGameDataTest
{
};
} // namespace

TEST_F(StarterRulesTest, LevelsAreMadeOfWholeBlocksAndCells)
{
    const GameData& d = *g_gameData;
    EXPECT_GT(d.InverseGridSize, 0);
    EXPECT_GT(d.GridCellsPerTile, 0);
    // Blocks must fill the level exactly: 3 blocks of 10 tiles fit a level 30 tiles wide, but not
    // one of 35.
    EXPECT_EQ(d.BlocksPerLevelX * d.BlockTileWidth, d.LevelTileWidth);
    EXPECT_EQ(d.BlocksPerLevelY * d.BlockTileHeight, d.LevelTileHeight);
    EXPECT_FLOAT_EQ(d.LevelWidth, float(d.GridCellsPerLevelX) * d.GridSize);
    // The play circle and the start position lie inside the level.
    EXPECT_GT(d.OutOfLevelDistance, 0);
    EXPECT_LE(d.OutOfLevelDistance, d.HalfLevelWidth);
    // With the check above, the limits are ordered: secret level, then ordinary level, then half
    // the level's width.
    EXPECT_LE(d.OutOfSecretLevelDistance, d.OutOfLevelDistance);
    const WorldPos2 start = d.GetLevelStartPosition(0);
    EXPECT_FALSE(d.IsOutsidePlayCircle(start));
    EXPECT_EQ(s_log->find("GridSize"), std::string::npos) << *s_log;
}

TEST_F(StarterRulesTest, ExperienceGrowsToTheHighestLevel)
{
    const GameData& d = *g_gameData;
    ASSERT_GT(d.MaxLevel, 1);
    // Wider than int, so that the sum can pass INT_MAX without overflowing and be caught after the
    // loop.
    long long total = 0;
    int previous = 0;
    for (int level = 1; level <= d.MaxLevel; ++level)
    {
        const int step = d.GetXpNeededForLevel(level);
        // The previous step starts at 0, so the first step must be positive and each later one
        // strictly larger.
        EXPECT_GT(step, previous) << level;
        EXPECT_LT(step, INT_MAX) << level;
        previous = step;
        total += step;
        if (level < d.MaxLevel)
        {
            // The total now holds all steps up to this level, which is what the next level
            // requires. With steps of 100 and 150, the totals 100 and 250 must give levels 2 and
            // 3. The small factor keeps float rounding from landing just under the threshold. The
            // highest level is skipped, having none above it.
            EXPECT_EQ(d.GetLevelForXp(float(total) * 1.0001f), level + 1) << level;
        }
    }
    EXPECT_LT(total, (long long)INT_MAX) << "a character's experience fits its stat";
    EXPECT_GT(d.GetTotalSkillPoints(d.MaxLevel), d.GetTotalSkillPoints(2));
    EXPECT_GT(d.GetReputationNeededForLevel(d.MaxReputationLevel), d.GetReputationNeededForLevel(0));
}

TEST_F(StarterRulesTest, TheSunRisesAndSets)
{
    const GameData& d = *g_gameData;
    const Vec3 day(1, 1, 1);
    const Vec3 night(0.1f, 0.1f, 0.3f);
    // Covers 0 to 23.75 hours. Quarters are exact in float, so the equality tests below do hit
    // midnight at 0 and noon at 48.
    for (int quarter = 0; quarter < 96; ++quarter)
    {
        const float hour = float(quarter) * 0.25f;
        Vec3 color, sun;
        d.GetSunState(day, night, hour, false, color, sun);
        // NaN carries through addition, so one sum checks all six components.
        EXPECT_FALSE(std::isnan(color.x + color.y + color.z + sun.x + sun.y + sun.z)) << hour;
        if (hour == 12.0f)
        {
            EXPECT_EQ(color, day);
            EXPECT_GT(sun.z, 0) << "the sun stands above the ground at noon";
        }
        if (hour == 0.0f)
        {
            EXPECT_EQ(color, night);
        }
    }
}

TEST_F(StarterRulesTest, CombatSharesAreSensible)
{
    const GameData& d = *g_gameData;
    const int level = 10;
    // The cast drops any fraction: 12.5 per level with a base of 20 gives exactly 145 at level 10,
    // whereas a fractional result would shift the share away from one half.
    const int reasonable = int(d.ArmorReasonablePerLevel * level + d.ArmorReasonableBase);
    EXPECT_FLOAT_EQ(d.GetArmorPercent(reasonable, level), 0.5f);
    EXPECT_LT(d.GetArmorPercent(1000000, level), 1.0f);
    EXPECT_LT(d.GetResistancePercent(1000000, level), 1.0f);
    EXPECT_NEAR(d.GetCriticalBonusFromAttack(10, 10), 0.5f * d.CriticalHitBonusFromAttackMult,
                1e-5f); // 15 against 10
    EXPECT_LT(d.GetCriticalBonusFromDefense(100, 10), 0.0f) << "a good defence lowers the critical chance";
    // The bonus from defence is negative, yet even an extreme defence must leave a factor above
    // zero.
    EXPECT_GT(SignedMultToFactor(d.GetCriticalBonusFromDefense(1000000, 1)), 0.0f);
}
