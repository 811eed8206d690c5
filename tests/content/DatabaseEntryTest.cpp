#include "content/DatabaseEntry.h"

#include "content/Database.h"

#include <gtest/gtest.h>

namespace
{
// B is A's base; C overrides A; D adds to A; E descends from A in a run-time sub-database.
class DatabaseEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.LoadText(1, "entries.gdb", 0, 2,
                          "B { Tag b  Level 1  Only b  TightGroupIndex 4 }\n"
                          "A { Base B  Tag a  Level 2  Own a  Named B  Named Nobody  Named A }\n"
                          "C overrides A { Level 3 }\n"
                          "D addsTo A { Tag d1  Tag d2 }\n"
                          "F { Base B  TightGroupIndex 5 }\n");
        a = database.FindEntry("A");
        b = database.FindEntry("B");
        f = database.FindEntry("F");
        ASSERT_TRUE(a && b && f);
    }

    std::vector<std::string> Strings(const DatabaseEntry* entry, const char* key, bool stop)
    {
        std::vector<std::string> out;
        DatabaseEntry::GetStrings(entry, key, out, true, stop);
        return out;
    }

    Database database;
    DatabaseEntry* a = nullptr;
    DatabaseEntry* b = nullptr;
    DatabaseEntry* f = nullptr;
};

TEST_F(DatabaseEntryTest, SingleValuesFollowOverridesThenOwnThenBase)
{
    EXPECT_EQ(DatabaseEntry::GetString(a, "Tag"), "a");
    EXPECT_EQ(DatabaseEntry::GetString(a, "Only"), "b");
    EXPECT_EQ(DatabaseEntry::GetInt(a, "Only", -1, false), -1);
    EXPECT_EQ(DatabaseEntry::GetInt(a, "Level"), 3); // the overriding entry's
    EXPECT_EQ(DatabaseEntry::GetString(a, "Own"), "a");
    EXPECT_EQ(DatabaseEntry::FindField(a, "TAG", 0, true)->value, "a");
}

TEST_F(DatabaseEntryTest, ListsPutAdditionsFirstAndTheBaseLast)
{
    EXPECT_EQ(Strings(a, "Tag", false), (std::vector<std::string>{"d1", "d2", "a", "b"}));
    EXPECT_EQ(Strings(a, "Tag", true), (std::vector<std::string>{"d1", "d2", "a"}));
    EXPECT_EQ(Strings(a, "Level", false), std::vector<std::string>{"3"}); // the overrider hides the rest

    // Numbers stop at once when the overriding entry has nothing but the list was not empty.
    std::vector<int> ints{7};
    DatabaseEntry::GetInts(a, "Tag", ints, false, false);
    EXPECT_EQ(ints, std::vector<int>{7});
    std::vector<std::string> texts{"x"};
    DatabaseEntry::GetStrings(a, "Tag", texts, false, false);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "d1", "d2", "a", "b"}));

    std::vector<DatabaseEntry*> named;
    DatabaseEntry::GetEntries(a, "Named", named);
    EXPECT_EQ(named, (std::vector<DatabaseEntry*>{b, a}));
}

TEST_F(DatabaseEntryTest, Ancestry)
{
    EXPECT_FALSE(DatabaseEntry::DerivesFrom(a, a));
    EXPECT_TRUE(DatabaseEntry::DerivesFrom(a, b));
    EXPECT_FALSE(DatabaseEntry::DerivesFrom(b, a));
    EXPECT_FALSE(DatabaseEntry::DerivesFrom(a, nullptr));
    EXPECT_EQ(DatabaseEntry::TopBelow(a, nullptr), b);
    EXPECT_EQ(DatabaseEntry::TopBelow(a, b), a);
    EXPECT_TRUE(DatabaseEntry::SameBranch(a, nullptr, f));
    EXPECT_FALSE(DatabaseEntry::SameBranch(a, b, f));
    EXPECT_FALSE(DatabaseEntry::SameBranch(a, nullptr, nullptr));

    DatabaseEntry* e = database.CreateLinkedEntry("E", a);
    ASSERT_NE(e, nullptr);
    DatabaseEntry::AddField(e, "Base", "A");
    EXPECT_EQ(e->Id(), 2 * Database::kIdsPerSubDatabase);
    // Sub-databases 1 and 2 are linked: the group climbs to the top; with the group index, it
    // stops where "TightGroupIndex" changes.
    EXPECT_EQ(DatabaseEntry::ResolveTightGroup(e, false), b);
    EXPECT_EQ(DatabaseEntry::ResolveTightGroup(e, true), b);
    EXPECT_EQ(DatabaseEntry::ResolveTightGroup(f, true), f);
}
} // namespace

TEST(DatabaseEntryChain, DeepChainsReadEveryLevelAndStopAtCircles)
{
    // A chain of thousands of bases, an overriding entry at the bottom that inherits from the top
    // (a circle through the override), and a key on every level.
    constexpr int kDepth = 3000;
    std::string text = "L0 { Root yes  Tag 0 }\n";
    for (int i = 1; i < kDepth; ++i)
        text += "L" + std::to_string(i) + " { Base L" + std::to_string(i - 1) + "  Tag " + std::to_string(i) + " }\n";
    text += "Over overrides L" + std::to_string(kDepth - 1) + " { Base L" + std::to_string(kDepth - 1) + " }\n";
    Database database;
    database.LoadText(0, "chain.gdb", 0, -1, text);
    const DatabaseEntry* deepest = database.FindEntry("L" + std::to_string(kDepth - 1));
    ASSERT_NE(deepest, nullptr);
    // Every level of the chain is read once per lookup, whatever its depth.
    for (const DatabaseEntry* level = deepest; level; level = level->Base())
    {
        EXPECT_EQ(DatabaseEntry::GetString(level, "Root"), "yes");
        EXPECT_EQ(DatabaseEntry::GetString(level, "Missing"), "");
    }
    std::vector<int> tags;
    DatabaseEntry::GetInts(deepest, "Tag", tags);
    ASSERT_EQ(tags.size(), size_t(kDepth));
    EXPECT_EQ(tags.front(), kDepth - 1);
    EXPECT_EQ(tags.back(), 0);
    EXPECT_EQ(DatabaseEntry::GetInt(deepest, "Tag"), kDepth - 1);
}
