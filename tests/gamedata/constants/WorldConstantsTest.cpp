/*
 * Reads a handful of world settings and checks how number pairs, map colours and an absent flag
 * come out.
 */
#include "gamedata/constants/WorldConstants.h"

#include "content/Database.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/GameSystemReader.h"

#include <gtest/gtest.h>

using namespace gamedatatest;

TEST(WorldConstantsTest, PairsAndMapColours)
{
    ScopedDatabase db({Text("GameSystem\n{\nStartPosition \"12.5 -3\"\nPlayerStashOffset 4\n"
                            "UnexploredMapColor 300\nOutOfLevelMapColor -1\nOutOfLevelDistance 60\n}\n")});
    WorldConstants w;
    w.Read(GameSystemReader(db.database.FindEntry("GameSystem")));
    EXPECT_FLOAT_EQ(w.StartPosition.x, 12.5f);
    EXPECT_FLOAT_EQ(w.StartPosition.y, -3);
    EXPECT_FLOAT_EQ(w.PlayerStashOffset.x, 4);
    EXPECT_FLOAT_EQ(w.PlayerStashOffset.y, 0) << "one number: y 0";
    // 300 is 256 + 44, so 44 remains. For -1 the low 8 bits are all set, which gives 255.
    EXPECT_EQ(w.UnexploredMapColor, 44) << "the low 8 bits";
    EXPECT_EQ(w.OutOfLevelMapColor, 255);
    EXPECT_FLOAT_EQ(w.OutOfLevelDistance, 60);
    // The key is absent from the text above, so the flag must be off.
    EXPECT_FALSE(w.UseLevelStartPosition);
}
