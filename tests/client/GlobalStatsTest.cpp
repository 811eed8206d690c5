#include "client/GlobalStats.h"

#include "gamedata/StarterGameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class WorldDefinitionListTest : public StarterGameDataTest
{
protected:
    static std::vector<std::string> Names(bool official, bool others)
    {
        std::vector<WorldDefinitionRecord> records;
        ListWorldDefinitions(records, official, others, true);
        std::vector<std::string> names;
        for (const WorldDefinitionRecord& record : records)
            names.push_back(record.entryName);
        std::sort(names.begin(), names.end());
        return names;
    }
};
} // namespace

TEST_F(WorldDefinitionListTest, TheStarterWorldsAreListedByWhetherTheyAreOfficial)
{
    EXPECT_EQ(Names(true, false), (std::vector<std::string>{"World", "WorldStarMap"}));
    EXPECT_EQ(Names(false, true), (std::vector<std::string>{"WorldOpeningScreen"}));
    EXPECT_EQ(Names(true, true).size(), 3u);
    std::vector<WorldDefinitionRecord> records;
    ListWorldDefinitions(records, true, false, false);
    ASSERT_FALSE(records.empty());
    EXPECT_FALSE(records.front().displayName.empty());
}
