/*
 * Checks which database entry supplies the monster attributes of a class and how attributes and
 * armour grow with the level. The fixture loads monsters.gdb, and g_gameData hands out the
 * attributes by class index. Growth counts the levels above 1, and the result is cut to an int.
 */
#include "gamedata/MonsterAttributes.h"

#include "content/DatabaseEntry.h"
#include "gamedata/CovenantTestSupport.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class MonsterAttributesTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("monsters.gdb", "creatures"); }
};
} // namespace

TEST_F(MonsterAttributesTest, ClassOwnEntryOrTheNpcBase)
{
    const MonsterAttributes* fighter = g_gameData->GetMonsterAttributes(0);
    const MonsterAttributes* healer = g_gameData->GetMonsterAttributes(1);
    ASSERT_TRUE(fighter && healer);
    EXPECT_EQ(fighter->Entry, Entry("MonsterAttributesFighter"));
    EXPECT_EQ(healer->Entry, Entry("MonsterAttributesNpcBase")); // no entry of its own
    EXPECT_EQ(fighter->Base[5], 3);
    EXPECT_FLOAT_EQ(fighter->MaxDamage, 6.0f);
    EXPECT_FLOAT_EQ(fighter->BaseArmor, 2.5f); // through the base entry
    EXPECT_TRUE(fighter->IncludePhysicalResistance);
    EXPECT_EQ(healer->Base[0], 4);

    MonsterAttributes none;
    none.Load("Nobody");
    EXPECT_EQ(none.Entry, Entry("MonsterAttributesNpcBase"));
    g_database = nullptr; // no database at all: everything stays 0
    // The object still holds the NPC base from the load before, so Load has to clear old values
    // even when it finds no database.
    none.Load("Fighter");
    // Put back at once, so that the fixture finds its database again.
    g_database = &database->database;
    EXPECT_EQ(none.Entry, nullptr);
    EXPECT_EQ(none.GetAttribute(0, 10), 0);
    EXPECT_EQ(none.GetArmor(10), 0);
}

TEST_F(MonsterAttributesTest, AttributesAndArmourGrowPerLevel)
{
    const MonsterAttributes& fighter = *g_gameData->GetMonsterAttributes(0);
    struct Case
    {
        int index, level, expected;
    };
    // Level 5 is four steps above the base: 10 + 0.5 x 4 = 12. Indices 6 and -1 name no attribute
    // and give 0.
    const Case cases[] = {
        {0, 1, 10}, {0, 0, 10},  {0, -5, 10}, // the base up to level 1
        {0, 4, 11},                           // 0.5 x 3 = 1.5, truncated
        {0, 5, 12}, {1, 3, -1},               // -0.75 x 2 = -1.5, truncated towards 0
        {6, 10, 0}, {-1, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fighter.GetAttribute(c.index, c.level), c.expected) << c.index << " " << c.level;
    // The base of 2.5 alone is cut to 2.
    EXPECT_EQ(fighter.GetArmor(1), 2);
    EXPECT_EQ(fighter.GetArmor(3), 5); // 2.5 + 3
    EXPECT_EQ(fighter.GetArmor(4), 7); // 2.5 + 4.5 = 7.0
}
