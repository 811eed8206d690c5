/*
 * Checks when a character may use, install or place an item, then durability and the small text
 * and packing helpers. Make supplies an item and TestOwner the character's stats; the tests then
 * set the item's fields directly, so that a predicate sees the values its case names. No inventory
 * takes part, which is why groups are also set by hand.
 */
#include "gamedata/ItemBase.h"

#include "gamedata/InventoryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using inventorytest::InventoryTest;
using inventorytest::TestOwner;

TEST_F(InventoryTest, StatRequirementsCountWhatTheItemTakesAway)
{
    // Make returns a raw pointer, so it goes straight into a unique_ptr, which frees the item at
    // the end of the test.
    std::unique_ptr<TestItem> plate(Make("HeavyPlate"));
    EXPECT_EQ(plate->GetStatRequirement(0), 20);
    plate->StatRequirements[0] = 2;
    // The item takes 3 strength from its wearer, who needs 4 to have 1 left. That is more than the
    // plain requirement of 2, and the larger of the two counts.
    plate->StatChanges.Set(CharacterStat::Strength, -3);
    EXPECT_EQ(plate->GetStatRequirement(0), 4) << "lowering by 3 requires 4";
    // There are six stat requirements, 0 to 5; an index past them gives 0.
    EXPECT_EQ(plate->GetStatRequirement(6), 0);

    TestOwner owner;
    // One below the 4 worked out above, so use is refused; with exactly 4 it is allowed.
    owner.stats.Set(CharacterStat::Strength, 3);
    EXPECT_FALSE(plate->CanBeUsedBy(&owner, false, false));
    EXPECT_TRUE(plate->CanBeUsedBy(&owner, false, true)) << "requirements skipped";
    owner.stats.Set(CharacterStat::Strength, 4);
    EXPECT_TRUE(plate->CanBeUsedBy(&owner, false, false));
    // Strength is still enough here, so the refusal comes from the level alone, and
    // IgnoreLevelRequirement lifts it.
    plate->MinLevel = 5;
    EXPECT_FALSE(plate->CanBeUsedBy(&owner, false, false));
    plate->IgnoreLevelRequirement = true;
    EXPECT_TRUE(plate->CanBeUsedBy(&owner, false, false));
    // Without an owner the answer is no, even with requirements skipped.
    EXPECT_FALSE(plate->CanBeUsedBy(nullptr, false, true));
}

TEST_F(InventoryTest, InstallTimeFollowsTheCharactersMarginOverTheRequirements)
{
    std::unique_ptr<TestItem> plate(Make("HeavyPlate"));
    std::unique_ptr<TestItem> charm(Make("LightCharm"));
    struct Case
    {
        ItemBase* item;
        int strength;
        float seconds;
    };
    // The plate requires 20 strength. 10 above that takes 5 seconds, 20 above takes 2, and 10
    // below takes 15.
    for (const Case c : {Case{plate.get(), 30, 5.0f}, Case{plate.get(), 40, 2.0f}, Case{plate.get(), 10, 15.0f},
                         Case{charm.get(), 10, 2.0f}})
    {
        TestOwner owner;
        owner.stats.Set(CharacterStat::Level, 1);
        owner.stats.Set(CharacterStat::Strength, c.strength);
        EXPECT_FLOAT_EQ(c.item->GetInstallTime(&owner), c.seconds) << c.strength;
        c.item->StartInstall(&owner);
        c.item->Group = InventoryGroupIndex::Equipment;
        EXPECT_TRUE(c.item->IsInstalling());
        // The tick runs a second past the end, so the time left must stop at 0 instead of going to
        // -1.
        c.item->TickInstall(c.seconds + 1.0f);
        EXPECT_FLOAT_EQ(c.item->InstallTimeLeft, 0.0f);
        EXPECT_FALSE(c.item->IsInstalling()) << "done at 0";
    }
}

TEST_F(InventoryTest, UnidentifiedItemsAreCarriedButNotEquipped)
{
    TestOwner owner;
    owner.stats.Set(CharacterStat::Level, 1);
    std::unique_ptr<TestItem> amulet(Make("AmuletA"));
    // All three settings matter: the item must not count as identified from the start, its rarity
    // must call for identification, and it must have a modifier to reveal.
    amulet->AlwaysIdentified = false;
    amulet->Rarity = ItemRarity::Rare;
    amulet->PrefixCount = 1;
    ASSERT_TRUE(amulet->NeedsIdentification());
    EXPECT_FALSE(amulet->CanBePlacedInSlot(&owner, EquipedLocation::Neck, ItemSlotType::Neck,
                                           InventoryGroupIndex::Equipment, nullptr));
    EXPECT_TRUE(amulet->CanBePlacedInSlot(&owner, 0, ItemSlotType::General, InventoryGroupIndex::Bag1, nullptr));
    // The owner is level 1, so ordinary use fails at 50. The second argument marks a use that
    // identifies the item, and that one passes in spite of the level.
    amulet->MinLevel = 50;
    EXPECT_FALSE(amulet->CanBeUsedBy(&owner, false, false));
    EXPECT_TRUE(amulet->CanBeUsedBy(&owner, true, false)) << "used to identify it";
}

TEST_F(InventoryTest, DurabilityPredicates)
{
    std::unique_ptr<TestItem> rock(Make("Rock"));
    ASSERT_EQ(rock->MaxDurability, 10);
    struct Case
    {
        int durability;
        bool unbreakable;
        bool damaged, low, broken;
    };
    // The maximum is 10, so 2 is low but not yet broken. At 0 an unbreakable item counts as
    // neither damaged nor broken, though it still reports low durability.
    for (const Case c : {Case{10, false, false, false, false}, Case{2, false, true, true, false},
                         Case{0, false, true, true, true}, Case{0, true, false, true, false}})
    {
        rock->Durability = c.durability;
        rock->Unbreakable = c.unbreakable;
        EXPECT_EQ(rock->IsDamaged(), c.damaged) << c.durability << c.unbreakable;
        EXPECT_EQ(rock->IsDurabilityLow(), c.low) << c.durability << c.unbreakable;
        EXPECT_EQ(rock->IsBroken(), c.broken) << c.durability << c.unbreakable;
        EXPECT_EQ(rock->HasDurability(), !c.unbreakable);
    }
    // Taking away 10 would leave 0, so the maximum stays as it was. Taking away 4 is applied and
    // leaves 6.
    rock->AddMaxDurability(-10);
    EXPECT_EQ(rock->MaxDurability, 10) << "a positive maximum never drops to 0";
    rock->AddMaxDurability(-4);
    EXPECT_EQ(rock->MaxDurability, 6);

    // Adding 5 ends at 3, the upper limit.
    rock->AddInternalMagicFind(5.0f);
    EXPECT_FLOAT_EQ(rock->InternalMagicFind, 3.0f);
    rock->KeyNames = {"KeyIron"};
    // Key names match without regard to upper and lower case.
    EXPECT_TRUE(rock->HasKeyName("keyiron"));
    EXPECT_FALSE(rock->HasKeyName("KeyBasic"));
}

TEST_F(InventoryTest, HighlightMarkersAndSmallHelpers)
{
    std::unique_ptr<TestItem> rock(Make("Rock"));
    // Strength is listed twice on purpose: a marker is added per listing, so the end text below
    // holds it two times.
    rock->HighlightStats = {CharacterStat::Armor, CharacterStat::Strength, CharacterStat::Strength};
    rock->HighlightDynamicStats = {DynamicCharacterStat::CriticalHit};
    std::string text;
    // The three flags tell which kind of value is being written: a character stat, a dynamic stat,
    // or an item attribute. Armor gets its marker as the last kind and not as the first.
    rock->HighlightStart(CharacterStat::Armor, text, true, false, false);
    EXPECT_EQ(text, "") << "never Armor as a stat";
    rock->HighlightStart(CharacterStat::Armor, text, false, false, true);
    EXPECT_EQ(text, "^f001^c061");
    // The helpers append to the string, so it has to be emptied between checks.
    text.clear();
    rock->HighlightEnd(CharacterStat::Strength, text, true, false, false);
    EXPECT_EQ(text, "^c145^f002^c145^f002");
    text.clear();
    rock->HighlightStart(DynamicCharacterStat::CriticalHit, text, false, true, false);
    EXPECT_EQ(text, "^f001^c061");

    // The first number goes into the upper half and the second into the lower, each cut to 16
    // bits: 0x12345 keeps 0x2345 and -1 becomes 0xFFFF. Unpacking gives the lower half first and
    // without a sign, so -1 comes back as 65535.
    EXPECT_EQ(ItemBase::PackHighLow16(0x12345, -1), int(0x2345FFFF));
    EXPECT_EQ(ItemBase::UnpackHighLow16(int(0x2345FFFF)), std::make_pair(0xFFFF, 0x2345));
    EXPECT_EQ(ItemBase::GetIntAt({4, 5}, 1), 5);
    // An index past the end or below 0 gives 0 instead of reading outside the list.
    EXPECT_EQ(ItemBase::GetIntAt({4, 5}, 2), 0);
    EXPECT_EQ(ItemBase::GetIntAt({4, 5}, -1), 0);
}
