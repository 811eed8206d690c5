/*
 * Checks the formulas that turn levels, experience, reputation and kill records into numbers. Each
 * test builds a RulesData, a small rule set reached through its arrow operator, and compares the
 * results with values worked out by hand from those rules. Inputs also run past the ends of the
 * tables and up to the int limits, where a clamped, saturated or zero result is expected rather
 * than a failure. Kill records have two halves that must agree on a layout: WriteKillRecord packs
 * a kill into an int list and GetKillRecordValue reads it back.
 */
#include "gamedata/ProgressionFormulas.h"

#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using rulestest::RulesData;
using rulestest::WithKeys;

TEST(ProgressionFormulasTest, LevelDifferenceMult)
{
    const RulesData d;
    struct Case
    {
        int goal, reference;
        bool cap;
        float want;
    };
    // Above the reference the factor is 1.1 per level, and the cap holds the gap at 5: 20 against
    // 10 gives 1.1^10 = 2.59 uncapped but 1.1^5 = 1.61 capped. Two levels below give 0.25.
    const float hard10 = std::pow(1.1f, 10.0f);
    const float hard5 = std::pow(1.1f, 5.0f);
    const Case cases[] = {
        {10, 12, false, 0.25f},
        {10, 12, true, 0.25f}, // the cap never applies below the reference
        {20, 10, false, hard10},
        {20, 10, true, hard5},
        {7, 7, true, 1.0f},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), false, INFINITY}, // no overflow
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false, 0.0f},
    };
    for (const Case& c : cases)
    {
        const float got = d->GetLevelDifferenceMult(c.goal, c.reference, c.cap);
        // Infinity minus infinity is NaN, which EXPECT_NEAR does not accept, so the infinite case
        // needs its own check.
        if (std::isinf(c.want))
            EXPECT_TRUE(std::isinf(got)) << c.goal << " " << c.reference;
        else
            EXPECT_NEAR(got, c.want, 1e-5f) << c.goal << " " << c.reference << " " << c.cap;
    }
    EXPECT_NEAR(d->GetLevelDifferencePercent(10, 12, false), 25.0f, 1e-4f);
}

TEST(ProgressionFormulasTest, ExperienceAndReputationNeeded)
{
    const RulesData d;
    // The need doubles per level from 100. Levels below 1 read as level 1, and 9 reads as level 5,
    // the last in the table.
    const std::vector<std::pair<int, int>> xp = {{-3, 100}, {1, 100},  {2, 200},
                                                 {3, 400},  {5, 1600}, {9, 1600}};
    for (const auto& [level, want] : xp)
        EXPECT_EQ(d->GetXpNeededForLevel(level), want) << level;
    // The reputation table is 1, 2, 2 (repeated), 3; its first step counts from level 1.
    const std::vector<std::pair<int, int>> reputation = {{-1, 10}, {0, 10},  {1, 20},
                                                         {2, 40},  {3, 120}, {7, 120}};
    for (const auto& [level, want] : reputation)
        EXPECT_EQ(d->GetReputationNeededForLevel(level), want) << level;
}

TEST(ProgressionFormulasTest, LevelForExperience)
{
    const RulesData d;
    // The level follows from the summed needs: 100, then 100 + 200 = 300, then 300 + 400 = 700. A
    // total equal to a sum still belongs to the lower level, and one point more moves up.
    const std::vector<std::pair<float, int>> cases = {
        {-5, 1}, {0, 1}, {100, 1}, {101, 2}, {300, 2}, {301, 3}, {700, 3}, {701, 4}, {3100, 5}, {1e9f, 5},
    };
    for (const auto& [xp, want] : cases)
        EXPECT_EQ(d->GetLevelForXp(xp), want) << xp;
    EXPECT_EQ(d->GetLevelScaledValue(301), 3); // floor((3 - 1) x 1.5)
    EXPECT_EQ(d->GetLevelScaledValue(50), 0);
}

TEST(ProgressionFormulasTest, TotalSkillPoints)
{
    struct Case
    {
        int every;
        int level;
        int want;
    };
    // Every level from 2 on earns 2 points plus one for each full step of "every" that the level
    // contains. With 5, level 6 gives 2 + 2 + 2 + 3 + 3 = 12. The last case expects the sum to
    // saturate.
    const Case cases[] = {
        {5, 1, 0},
        {5, 2, 2},
        {5, 6, 12},
        {5, 10, 25},
        {0, 6, 10},
        {-3, 6, 10}, // no raises: the base alone
        {1, 4, (2 + 2) + (2 + 3) + (2 + 4)},
        {5, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
    {
        const RulesData d(WithKeys({{"LevelsBetweenSkillPointRaises", std::to_string(c.every)}}));
        EXPECT_EQ(d->GetTotalSkillPoints(c.level), c.want) << c.every << " " << c.level;
    }
}

TEST(ProgressionFormulasTest, MaxBaseAttribute)
{
    const RulesData d;
    EXPECT_EQ(d->GetMaxBaseAttribute(0), 50);
    EXPECT_EQ(d->GetMaxBaseAttribute(5), 7);
    EXPECT_EQ(d->GetMaxBaseAttribute(6), 0);
    EXPECT_EQ(d->GetMaxBaseAttribute(-1), 0);
}

TEST(ProgressionFormulasTest, KillRecords)
{
    const RulesData d;
    const MonsterType* wolf = d->FindMonsterType("Wolf");
    const MonsterType* farmer = d->FindMonsterType("Farmer");
    const MonsterType* moon = d->FindMonsterType("Moon");
    ASSERT_TRUE(wolf && farmer && moon);

    std::vector<int> list(12, 0);
    const DatabaseEntry* related = farmer->Entry;
    // The numbers 2 to 6 are list positions, one for each value written; 9, 1 and 77 are values.
    d->WriteKillRecord(4, related, wolf, nullptr, 9, 1, 77, 2, 3, 4, 5, 6, list);
    EXPECT_EQ(list[2], wolf->Entry->Id());
    // One int holds three numbers: 9 in the low byte, 1 from bit 8 and the player level 4 from bit
    // 16.
    EXPECT_EQ(list[3], 9 | (1 << 8) | (4 << 16));
    EXPECT_EQ(list[4], 77);
    EXPECT_EQ(list[5], related->Id());
    EXPECT_EQ(list[6], -1);

    // Goal 9 + 1 against the stored player level 4 with the cap (gap 5), or against 1 without it.
    EXPECT_EQ(d->GetKillRecordValue(list, 2, true), int(std::floor(std::pow(1.1f, 5.0f) * 100.0f * 1.5f)));
    // Uncapped, the gap is 10 - 1 = 9, so the value is floor(2.3579 x 150) = 353; the capped call
    // above gives floor(1.6105 x 150) = 241.
    EXPECT_EQ(d->GetKillRecordValue(list, 2, false), int(std::floor(std::pow(1.1f, 9.0f) * 100.0f * 1.5f)));

    const struct
    {
        const char* what;
        const MonsterType* type;
    } worthless[] = {{"an NPC", farmer}, {"a planet", moon}, {"no monster", nullptr}};
    for (const auto& c : worthless)
    {
        std::vector<int> record(2, 0);
        d->WriteKillRecord(4, nullptr, c.type, nullptr, 9, 1, 0, 0, 1, -1, 7, 8, record);
        EXPECT_EQ(d->GetKillRecordValue(record, 0, true), 0) << c.what;
    }

    // Slots outside the list are neither written nor read.
    std::vector<int> small(1, 5);
    d->WriteKillRecord(4, nullptr, wolf, nullptr, 9, 1, 0, 0, 1, 2, 3, 4, small);
    EXPECT_EQ(small, std::vector<int>{wolf->Entry->Id()});
    // The one slot holds a valid monster id, but the packed levels would sit in slot 1, past the
    // end, so the record is worth 0.
    EXPECT_EQ(d->GetKillRecordValue(small, 0, true), 0);
    EXPECT_EQ(d->GetKillRecordValue(list, -1, true), 0);
    EXPECT_EQ(d->GetKillRecordValue(list, 11, true), 0);
    // An id that matches no entry is worth 0 too.
    std::vector<int> unknown = {123456, 9};
    EXPECT_EQ(d->GetKillRecordValue(unknown, 0, true), 0);
}
