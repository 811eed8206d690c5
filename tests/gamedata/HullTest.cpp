/*
 * Checks what the hulls built from hulls.gdb answer about their equipment slots, slot positions,
 * slot counts for a class, next hull and stat bonuses. The fixture loads the data before each
 * test, and the tests fetch hulls from g_gameData by entry name. The order of the hulls matters as
 * well as their values, because GetNextHull depends on what follows in the list.
 */
#include "gamedata/Hull.h"

#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantTestSupport.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class HullTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("hulls.gdb", "creatures"); }
    // Takes the name of the database entry, such as HullSloop, and not the hull's own Name, which
    // is Sloop.
    const Hull& Find(const char* name) const
    {
        const Hull* hull = g_gameData->FindHullByEntry(Entry(name));
        EXPECT_NE(hull, nullptr) << name;
        return *hull;
    }
    static int SlotCount(const Hull& hull)
    {
        int count = 0;
        // Probes from -2 to 29, so a negative slot number that was wrongly accepted would raise
        // the count as well.
        for (int slot = -2; slot < 30; ++slot)
            count += hull.HasEquipSlot(slot) ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(HullTest, SlotsAndPositionsPairUp)
{
    const Hull& sloop = Find("HullSloop");
    EXPECT_EQ(sloop.Name, "Sloop");
    EXPECT_EQ(sloop.ModelName, "sloop.mdl");
    EXPECT_EQ(sloop.BaseStructure, 40);
    EXPECT_FLOAT_EQ(sloop.Scale, 1.5f);
    // 14 and 15 with their points; 22 and -1 are skipped.
    EXPECT_EQ(SlotCount(sloop), 2);
    EXPECT_TRUE(sloop.HasEquipSlot(EquipedLocation::HandPrimary));
    EXPECT_TRUE(sloop.HasEquipSlot(EquipedLocation::HandSecondary));
    const Vec2 primary = sloop.GetSlotPosition(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary);
    EXPECT_FLOAT_EQ(primary.x, 10.0f);
    EXPECT_FLOAT_EQ(primary.y, 20.0f);
    // Loot is answered like Equipment. Main, in the list below, gives the zero point even for slot
    // 14, which this hull has.
    const Vec2 secondary = sloop.GetSlotPosition(InventoryGroupIndex::Loot, EquipedLocation::HandSecondary);
    EXPECT_FLOAT_EQ(secondary.x, 30.0f);
    EXPECT_FLOAT_EQ(secondary.y, 40.0f);
    for (const Vec2& none : {sloop.GetSlotPosition(InventoryGroupIndex::Main, 14),
                             sloop.GetSlotPosition(InventoryGroupIndex::Equipment, 22),
                             sloop.GetSlotPosition(InventoryGroupIndex::Equipment, -1),
                             sloop.GetSlotPosition(InventoryGroupIndex::Equipment, 0)})
    {
        EXPECT_EQ(none.x, 0.0f);
        EXPECT_EQ(none.y, 0.0f);
    }

    // Three slots and two positions: none at all, said once.
    EXPECT_EQ(SlotCount(Find("HullWreck")), 0);
    EXPECT_EQ(LogCount("SlotIndex/SlotPosition don't match in HullWreck"), 1) << log;
    // The shorter text matches a report about any hull, so a total of 1 shows that the wreck alone
    // was reported.
    EXPECT_EQ(LogCount("don't match"), 1) << log;
}

TEST_F(HullTest, SlotCountsForAClass)
{
    const Hull& barge = Find("HullBarge"); // head, chest, both hands, ranged
    const CharacterClass* bird = g_gameData->FindCharacterClass("ClassBird");
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(barge.CountSlotsForItemType(ItemSlotType::None, nullptr, false), 5);
    EXPECT_EQ(barge.CountSlotsForItemType(ItemSlotType::None, nullptr, true), 5);
    // The bird uses only the slots it lists as available: the chest (wings only) and the first hand.
    EXPECT_EQ(barge.CountSlotsForItemType(ItemSlotType::None, bird, false), 2);
    // The last argument makes no difference without a class, but for the bird it brings the count
    // from 2 down to 1.
    EXPECT_EQ(barge.CountSlotsForItemType(ItemSlotType::None, bird, true), 1);
    for (int type : {ItemSlotType::Heavy, ItemSlotType::Medium, ItemSlotType::Light, ItemSlotType::Head})
        EXPECT_EQ(barge.CountSlotsForItemType(type, nullptr, false), 0) << type;
}

// Hulls are compared by address, so GetNextHull has to return a pointer to the same object that
// Find gives.
TEST_F(HullTest, NextHullAndBonuses)
{
    // Sloop (2), Barge (3), Wreck (1), Raft (1): the next one up needs at least as much captain.
    EXPECT_EQ(Find("HullSloop").GetNextHull(), &Find("HullBarge"));
    EXPECT_EQ(Find("HullBarge").GetNextHull(), nullptr);           // the wreck needs less
    EXPECT_EQ(Find("HullWreck").GetNextHull(), &Find("HullRaft")); // equal counts
    EXPECT_EQ(Find("HullRaft").GetNextHull(), nullptr);            // the last
    EXPECT_EQ(Hull().GetNextHull(), nullptr);                      // not in the list

    const Hull& sloop = Find("HullSloop");
    EXPECT_EQ(sloop.GetBonus(CharacterStat::Captain), 4);
    EXPECT_EQ(sloop.GetBonus(CharacterStat::Strength), 1);
    EXPECT_EQ(sloop.GetBonus(CharacterStat::Dexterity), 0);
    EXPECT_EQ(sloop.GetBonus(CharacterStat::Level), 0);
    // The bonus of 4 for Captain does not carry over to BaseCaptain.
    EXPECT_EQ(sloop.GetBonus(CharacterStat::BaseCaptain), 0);
}
