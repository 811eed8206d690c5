/*
 * Checks that resetting a record restores its default member values while the members named by
 * pointer are emptied but keep their allocated storage.
 */
#include "core/ResetKeepingStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Record
{
    int level = 3;
    float scale = 1.0f;
    std::vector<int> quests;
    std::string name;
    std::vector<bool> bits;
};
} // namespace

TEST(ResetKeepingStorage, GivesFreshValuesAndKeepsTheListsStorage)
{
    Record r;
    r.level = 9;
    r.scale = 0.25f;
    r.quests.assign(40, 7);
    // A short text could live inside the string object itself, where an unchanged data pointer
    // would prove nothing about kept heap storage.
    r.name = "a name longer than the short-text buffer";
    r.bits.assign(300, true);
    const int* quests = r.quests.data();
    const char* name = r.name.data();
    ResetKeepingStorage(r, &Record::quests, &Record::name);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.scale, 1.0f);
    EXPECT_TRUE(r.quests.empty());
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(r.bits.empty()); // not named: as fresh, storage and all
    EXPECT_EQ(r.quests.data(), quests);
    EXPECT_EQ(r.name.data(), name);
    EXPECT_GE(r.quests.capacity(), 40u);
}
