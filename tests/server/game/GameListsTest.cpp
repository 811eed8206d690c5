/*
 * Exercises small lookup and list helpers: type names to numbers and back, erasing and
 * null-finding on a vector of raw pointers, and building a position.
 */
#include "server/game/GameLists.h"

#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GameListsTest, NpcTypeLookupsIgnoreCaseAndLogUnknownNames)
{
    FillGameEnumTables();
    EXPECT_EQ(NpcTypeFromName("tutor"), 11);
    testing::internal::CaptureStderr();
    EXPECT_EQ(NpcTypeFromName("Juggler"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown NpcType name Juggler"), std::string::npos);
    EXPECT_EQ(NpcTypeToName(11), "Tutor");
    EXPECT_EQ(NpcTypeToName(-1), "");
    EXPECT_EQ(NpcTypeToName(kNpcTypeCount), "");
    EXPECT_EQ(QuestTypeFromName("trigger"), 51);
}

TEST(GameListsTest, ListHelpersDeleteEraseAndFindNulls)
{
    std::vector<int*> list = {new int(1), nullptr, new int(3)};
    EXPECT_EQ(FindNullEntry(list), 1);
    // Entry 0 goes, leaving {null, 3}. Index 5 is then past the two entries, and EraseAt drops the
    // null, so only 3 is left for DeleteAllPointers.
    EraseAndDelete(list, 0);
    EXPECT_EQ(list.size(), 2u);
    EraseAndDelete(list, 5); // outside: nothing
    EraseAt(list, 0);
    EXPECT_EQ(FindNullEntry(list), -1);
    DeleteAllPointers(list);
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(IsZero2D(Vec2(0.0f, 0.0f)));
    EXPECT_FALSE(IsZero2D(Vec2(0.0f, -0.5f)));
    const WorldPos2 p = MakeWorldPos2(4, Vec2(1.0f, 2.0f));
    EXPECT_EQ(p.cell, 4);
    EXPECT_TRUE(p.valid);
}
