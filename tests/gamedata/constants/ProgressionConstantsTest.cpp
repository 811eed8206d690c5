/*
 * Builds the multiplier tables for experience and reputation from numbered keys and checks how
 * gaps, zeros and odd maximum levels come out. Each table has one entry per level plus level 0,
 * which is 1. One test compares whole tables, the other the limits put on the maximum itself.
 */
#include "gamedata/constants/ProgressionConstants.h"

#include "content/Database.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameSystemReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gamedatatest;

TEST(ProgressionConstantsTest, MultiplierTables)
{
    struct Case
    {
        const char* what;
        std::string keys;
        std::vector<float> want;
    };
    // In the first case level 1 has no key and repeats the 1 of level 0, level 3 is 0 and repeats
    // 1.5, and level 5 repeats 2. A maximum of 5 therefore gives six entries.
    const Case cases[] = {
        {"a missing or zero level repeats the one below",
         "MaxLevel 5\nXpMultEachLevel2 1.5\nXpMultEachLevel3 0\nXpMultEachLevel4 2",
         {1, 1, 1.5f, 1.5f, 2, 2}},
        {"no numbered key is read at level 0", "MaxLevel 0\nXpMultEachLevel1 3", {1}},
        {"keys above the maximum are never read", "MaxLevel 2\nXpMultEachLevel3 4", {1, 1, 1}},
        {"a negative factor is kept", "MaxLevel 2\nXpMultEachLevel1 -0.5", {1, -0.5f, -0.5f}},
        {"a negative maximum keeps level 0", "MaxLevel -4\nXpMultEachLevel1 3", {1}},
        {"no keys at all", "", {1}},
    };
    for (const Case& c : cases)
    {
        // The reputation keys are the same in every case, which shows that the two tables don't
        // influence each other.
        ScopedDatabase db({Text("GameSystem\n{\n" + c.keys +
                                "\nMaxReputationLevel 2\nReputationMultEachLevel2 "
                                "3\n}\n")});
        ProgressionConstants p;
        p.Read(GameSystemReader(db.database.FindEntry("GameSystem")));
        EXPECT_EQ(p.XpMultEachLevel, c.want) << c.what;
        EXPECT_EQ(p.ReputationMultEachLevel, (std::vector<float>{1, 1, 3})) << c.what;
    }
}

TEST(ProgressionConstantsTest, HugeLevelCountsAreClampedWithAWarning)
{
    // The text gets a file name here because the warning is expected to quote it.
    ScopedDatabase db({{"Rules/progression.gdb",
                        "GameSystem\n{\nMaxLevel 2000000000\nMaxReputationLevel -3\nXpMultEachLevel9999 2\n}\n"}});
    ProgressionConstants p;
    testing::internal::CaptureStderr();
    p.Read(GameSystemReader(db.database.FindEntry("GameSystem")));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(p.MaxLevel, GameSystemReader::kMaxLevels);
    // One more than the limit because of level 0. Without the clamp the table would need two
    // billion floats.
    EXPECT_EQ(p.XpMultEachLevel.size(), size_t(GameSystemReader::kMaxLevels) + 1);
    // Level 9999 lies just below the limit, so its key must still be read after the clamp.
    EXPECT_EQ(p.XpMultEachLevel[9999], 2.0f);
    EXPECT_EQ(p.MaxReputationLevel, 0);
    EXPECT_NE(log.find("Database/Rules/progression.gdb: GameSystem \"MaxLevel\" is 2000000000; 10000 is used"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"MaxReputationLevel\" is -3; 0 is used"), std::string::npos) << log;
}
