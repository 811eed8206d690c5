/*
 * Pins the InteractionKind table: the order of its rows, the numbers for which the server's
 * meaning differs, and which numbers count as opened containers or vendor trades.
 */
#include "gamedata/InteractionKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(InteractionKindTest, TheServerReadsItsOwnMeaningExactlyWhereTheClientsModeDiffers)
{
    std::vector<int> differing;
    // Starting at -1 lets a first row with the value 0 pass the strict comparison.
    int previous = -1;
    for (const InteractionKind::Row& row : InteractionKind::kRows)
    {
        EXPECT_GT(row.value, previous); // one row a number, in order
        previous = row.value;
        if (row.serverMeaningDiffers)
            differing.push_back(row.value);
    }
    EXPECT_EQ(differing, (std::vector<int>{19, 20, 26, 28}));
    EXPECT_TRUE(InteractionKind::IsOpenedContainer(19) && InteractionKind::IsOpenedContainer(20));
    EXPECT_FALSE(InteractionKind::IsOpenedContainer(21));
    for (int kind : {23, 26, 28})
        EXPECT_TRUE(InteractionKind::IsVendorTrade(kind)) << kind;
    EXPECT_EQ(std::string(InteractionKind::kRows[0].clientActionMode), "None");
}
