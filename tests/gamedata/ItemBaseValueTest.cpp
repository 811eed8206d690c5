/*
 * Checks item names, guard levels, prices, comparisons, ground time and drop amounts by setting
 * public fields on items made by name and reading the getters. A worked-out value is kept in
 * CachedValue, so the tests set it to -1 after changing something the value depends on, such as
 * Unbreakable or DurabilityMult. Sell value and repair cost follow Durability without that reset.
 * Most of the price arithmetic starts from a rock worth 100 with a full durability of 10, and the
 * steps build on each other, so their order matters.
 */
#include "gamedata/ItemBase.h"

#include "gamedata/InventoryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using inventorytest::InventoryTest;
using inventorytest::TestOwner;

TEST_F(InventoryTest, DisplayNamesByRarity)
{
    std::unique_ptr<TestItem> rock(Make("Rock"));
    EXPECT_EQ(rock->GetDisplayName(false, false), "Rock");
    rock->PrefixName = "Sharp";
    rock->SuffixName = "of Fire";
    rock->Rarity = ItemRarity::Uncommon;
    EXPECT_EQ(rock->GetDisplayName(true, false), "Sharp Rock of Fire");
    rock->Rarity = ItemRarity::Rare;
    // Prefix and suffix are still set; a rare item just does not show them.
    EXPECT_EQ(rock->GetDisplayName(true, false), "Rock");

    // A quality word only without a prefix, a random name or a special rarity.
    rock->QualityName = "Rusty";
    EXPECT_EQ(rock->GetDisplayName(true, false), "Rock") << "rare";
    // The rarity is still Rare, so it was the prefix, although not displayed, that held the
    // quality word back.
    rock->PrefixName.clear();
    EXPECT_EQ(rock->GetDisplayName(true, false), "$$Rusty$$ Rock");
    rock->Rarity = ItemRarity::Set;
    EXPECT_EQ(rock->GetDisplayName(true, false), "Rock");
    rock->Rarity = ItemRarity::Normal;
    rock->Cursed = true;
    // The version becomes a Roman numeral after the name, and the cursed mark comes last. The
    // suffix is still set but does not show on a Normal item.
    rock->TechVersion = 3;
    EXPECT_EQ(rock->GetDisplayName(true, false), "$$Rusty$$ Rock III $$ItemCursed$$");

    EXPECT_EQ(rock->GetBasicTypeName(), "");
    rock->ItemRequirement = ItemRequirement::WeaponAxeTwoHanded;
    EXPECT_EQ(rock->GetBasicTypeName(), "$$BasicTypeAxeTwoHanded$$");
}

TEST_F(InventoryTest, GuardLevelFollowsTheWorldDifficulty)
{
    std::unique_ptr<TestItem> rock(Make("Rock"));
    EXPECT_EQ(rock->GetGuardLevel(7), 7) << "no bound entry";
    rock->BoundEntry = g_database->FindEntry("GuardEntry");
    EXPECT_EQ(rock->GetGuardLevel(7), 12) << "3 + 10 - 1";
    // The entry's level is the first term of the sum: 3 + 10 - 1 = 12 before, 1 + 10 - 1 = 10
    // here. The argument 7 counts only while no entry is bound.
    rock->BoundEntry = g_database->FindEntry("Rock");
    EXPECT_EQ(rock->GetGuardLevel(7), 10) << "no \"Level\": a level-1 guard, as the tooltip counts it";
    rock->BoundEntry = g_database->FindEntry("GuardEntry");
    EXPECT_FALSE(rock->IsGuardItem()) << "no archetype";
    EXPECT_EQ(rock->GetGuardTax(), 0);
}

TEST_F(InventoryTest, ValuesAndPrices)
{
    std::unique_ptr<TestItem> rock(Make("Rock"));
    rock->Durability = 10;
    EXPECT_EQ(rock->GetValue(false), 100);
    EXPECT_EQ(rock->GetSellValue(), 25) << "full durability: the whole sell percentage";
    EXPECT_EQ(rock->GetRepairCost(), 0);
    EXPECT_EQ(rock->GetGamblePrice(), 200);
    rock->Durability = 0;
    // Half of 25 is 12.5, and the fraction is dropped.
    EXPECT_EQ(rock->GetSellValue(), 12) << "at 0 durability half of 25";
    rock->Durability = 5;
    EXPECT_EQ(rock->GetRepairCost(), 25) << "half the value x 0.5 missing";

    rock->Unbreakable = true;
    rock->CachedValue = -1;
    EXPECT_EQ(rock->GetValue(false), 200) << "the unbreakable weight in place of the durability factor";
    rock->Unbreakable = false;
    rock->DurabilityMult = 0.5f;
    rock->CachedValue = -1;
    EXPECT_EQ(rock->GetValue(false), 150);
    // Back to 0 so that the crystal rule is measured alone: 100 x 5 / 10 = 50.
    rock->DurabilityMult = 0.0f;

    // Crystal: worth its share of durability; broken, nothing.
    rock->Crystal = true;
    rock->CachedValue = -1;
    EXPECT_EQ(rock->GetValue(false), 50);
    // Half the durability is missing, yet a crystal has no repair cost.
    EXPECT_EQ(rock->GetRepairCost(), 0);
    rock->Durability = 0;
    EXPECT_EQ(rock->GetValue(false), 0);

    std::unique_ptr<TestItem> keepsake(Make("Keepsake"));
    EXPECT_EQ(keepsake->GetValue(true), 0);
    EXPECT_EQ(keepsake->GetSellValue(), 0);
    EXPECT_EQ(keepsake->GetGamblePrice(), 0);

    // Stacks count every piece; a bag adds its slots.
    std::unique_ptr<TestItem> potions(Make("Potion", 4));
    EXPECT_EQ(potions->GetValue(false), 3);
    EXPECT_EQ(potions->GetValue(true), 12);
    std::unique_ptr<TestItem> bag(Make("BagTen"));
    EXPECT_EQ(bag->GetValue(false), 15);
    std::unique_ptr<TestItem> axe(Make("Axe"));
    EXPECT_EQ(axe->GetValue(false), 150) << "two-handed weight";
}

TEST_F(InventoryTest, BetterThanAndCompareGroups)
{
    TestOwner owner;
    owner.stats.Set(CharacterStat::Level, 1);
    std::unique_ptr<TestItem> sword(Make("Sword"));
    std::unique_ptr<TestItem> axe(Make("Axe"));
    std::unique_ptr<TestItem> keepsake(Make("Keepsake"));
    EXPECT_TRUE(sword->IsBetterThan(&owner, nullptr, false));
    EXPECT_FALSE(keepsake->IsBetterThan(&owner, nullptr, false)) << "worth nothing";
    EXPECT_TRUE(axe->IsBetterThan(&owner, sword.get(), true));
    EXPECT_FALSE(sword->IsBetterThan(&owner, axe.get(), true));
    EXPECT_TRUE(sword->SameCompareGroup(sword.get()));
    // Being better does not need a shared compare group: the axe has just beaten the sword across
    // groups.
    EXPECT_FALSE(sword->SameCompareGroup(axe.get()));

    std::unique_ptr<TestItem> rock(Make("Rock"));
    EXPECT_FLOAT_EQ(rock->GetTimeOnGround(-1), 100.0f);
    rock->Rarity = ItemRarity::Rare;
    EXPECT_FLOAT_EQ(rock->GetTimeOnGround(-1), 200.0f);
    rock->TimeOnGround = 9.0f;
    // The item's own time replaces the default and is not doubled, although the rock is still
    // Rare.
    EXPECT_FLOAT_EQ(rock->GetTimeOnGround(-1), 9.0f);
    rock->MinDropAmount = 3;
    rock->MaxDropAmount = 5;
    // The roll is random, so repeated draws check that both bounds hold; they do not prove that
    // each amount turns up.
    for (int i = 0; i < 50; ++i)
    {
        const int n = rock->RollDropAmount();
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 5);
    }
}
