/*
 * Checks what an item takes from its database entry and its seed, and what its getters and
 * predicates derive from that. ReadItem reads a named entry into a new item, with a seed where the
 * test needs a certain one. Tests of the arithmetic then overwrite the fields that were read, and
 * tests of the predicates start from a bare TestItem, so that neither depends on the entry's
 * values.
 */
#include "gamedata/ItemBase.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemTestSupport.h"
#include "gamedata/StatusEffectBase.h"

#include <gtest/gtest.h>

using namespace itemtest;

namespace
{
// Adds nothing to ItemTest; it gives these tests a suite name of their own.
class ItemBaseTest : public ItemTest
{
};
} // namespace

TEST_F(ItemBaseTest, ReadsTheEntryWithItsLevelsAndRolls)
{
    const auto blade = ReadItem("ItemBlade");
    EXPECT_EQ(blade->Name, "$$Blade$$");
    EXPECT_EQ(blade->BaseName, "$$Blade$$");
    EXPECT_EQ(blade->ItemType, ItemType::HandPrimary);
    EXPECT_EQ(blade->ItemRequirement, ItemRequirement::WeaponSword);
    EXPECT_TRUE(blade->IsWeapon());
    EXPECT_FALSE(blade->IsBodyArmor());
    EXPECT_EQ(blade->MinLevel, 8);
    EXPECT_EQ(blade->StatRequirements, (std::array<int, 6>{15, 0, 0, 0, 0, 0})); // 5 + 1 x 10
    // The formula gives 10.5, which is cut to 10 and not rounded up.
    EXPECT_EQ(blade->MinDamage[DamageType::Physical], 10);                         // (2 + 0.5 x 10) x 1.5
    EXPECT_EQ(blade->MaxDamage[DamageType::Physical], 13);
    EXPECT_EQ(blade->MaxDurability, 50);
    EXPECT_EQ(blade->ModifiersAllowed, true); // absent: the reset value stays
    EXPECT_EQ(blade->MaxStack, 1);
    EXPECT_EQ(blade->CrewHappiness, 50.0f);
    // The average hit is 11.5 and an attack takes 1.5 seconds, which is the same as the sum of
    // both damages divided by 3.
    EXPECT_FLOAT_EQ(blade->GetDps(false), (10.0f + 13.0f) / 3.0f);

    // Armour from the balance tables: ceil((10 + 2.5 x 4) x 10 / 100).
    EXPECT_EQ(ReadItem("ItemCap")->Armor, 2);
    EXPECT_EQ(ReadItem("ItemRobe")->Armor, 9); // floor(8 + 0.5 x 3)

    struct LevelCase
    {
        const char* item;
        int minLevel;
    };
    for (const LevelCase& c : {LevelCase{"ItemOldCrown", 100}, LevelCase{"ItemToy", 0}})
        EXPECT_EQ(ReadItem(c.item)->MinLevel, c.minLevel) << c.item;

    // Without "Speed" there is no attack time and no physical damage, however large the keys.
    const auto rock = ReadItem("ItemHeavyRock");
    EXPECT_EQ(rock->Speed, 0.0f);
    EXPECT_EQ(rock->MinDamage[DamageType::Physical], 0);
    EXPECT_EQ(rock->GetDps(true), 0.0f);

    const auto potion = ReadItem("ItemPotion");
    // ASSERT stops the test here, because the next line goes through the pointer.
    ASSERT_NE(potion->UseEffect, nullptr);
    EXPECT_EQ(potion->UseEffect->Level, 3); // at the item level
    ASSERT_NE(potion->UseEffectPerLevel, nullptr);
    EXPECT_EQ(potion->UseEffectPerLevel->GetEntry(), Entry("HealOverTimeStep"));
    EXPECT_EQ(potion->ItemTimer, ItemTimer::HealthPotion);
    EXPECT_EQ(potion->MaxStack, 20);
    EXPECT_TRUE(potion->IsUsable());
}

TEST_F(ItemBaseTest, RarityFollowsTheFlagsAndTheSet)
{
    struct Case
    {
        const char* item;
        int rarity;
        const char* baseName;
    };
    const Case cases[] = {
        // Unique and Legendary: Legendary wins; its base lies past the root, so it keeps its name.
        {"ItemCrownOfAges", ItemRarity::Legendary, "$$CrownOfAges$$"},
        {"ItemRegaliaRing", ItemRarity::Set, "$$Crown$$"},       // a set that exists overrides the flags
        {"ItemLostRing", ItemRarity::Artifact, "$$LostRing$$"}, // a missing set leaves the flags' rarity
        {"ItemBlade", ItemRarity::Normal, "$$Blade$$"},
    };
    for (const Case& c : cases)
    {
        // BaseName comes from an entry further up the parent chain when the rarity leads to one,
        // which is how the ring is called after the crown. Otherwise the item's own name stays.
        const auto item = ReadItem(c.item);
        EXPECT_EQ(item->Rarity, c.rarity) << c.item;
        EXPECT_EQ(item->BaseName, c.baseName) << c.item;
    }
    const auto ring = ReadItem("ItemRegaliaRing");
    EXPECT_EQ(ring->Set, Entry("SetRegalia"));
    // The set has three pieces and its partial bonus starts at two. It names just one partial
    // bonus, so the second pointer stays null.
    EXPECT_EQ(ring->SetItemCount, 3);
    EXPECT_EQ(ring->PartialBonusCount, 2);
    ASSERT_NE(ring->SetPartialBonus, nullptr);
    EXPECT_EQ(ring->SetPartialBonus->GetEntry(), Entry("RegaliaHalf"));
    EXPECT_EQ(ring->SetPartialBonus2, nullptr);
    ASSERT_NE(ring->SetFullBonus, nullptr);
}

TEST_F(ItemBaseTest, BaseEntriesClimbTheChainByRarity)
{
    // From the top the chain runs ChainRoot, ChainA, ChainB, ChainC, ChainLegend. Unique climbs
    // one step, Artifact two and Legendary three, so from ChainC they reach ChainB, ChainA and
    // ChainRoot.
    DatabaseEntry* legend = Entry("ChainLegend");
    // Legendary climbs three steps, and one more for a quality name.
    EXPECT_EQ(ItemBase::FindBaseItemEntry(legend, ItemRarity::Legendary), Entry("ChainRoot"));
    EXPECT_EQ(ItemBase::FindBaseItemEntry(Entry("ChainC"), ItemRarity::Legendary), Entry("ChainRoot"));
    EXPECT_EQ(ItemBase::FindBaseItemEntry(Entry("ChainC"), ItemRarity::Artifact), Entry("ChainA"));
    EXPECT_EQ(ItemBase::FindBaseItemEntry(Entry("ChainC"), ItemRarity::Unique), Entry("ChainB"));
    // Two steps up from ChainB is the root, so the third leaves the chain and gives null.
    EXPECT_EQ(ItemBase::FindBaseItemEntry(Entry("ChainB"), ItemRarity::Legendary), nullptr); // past the root
    // Ordinary rarities give the entry itself, or with followQuality the base of a lower-level quality.
    EXPECT_EQ(ItemBase::FindBaseItemEntry(legend, ItemRarity::Normal), legend);
    EXPECT_EQ(ItemBase::FindBaseItemEntry(legend, ItemRarity::Rare, true), Entry("ChainC")); // level 5 < 10
    EXPECT_EQ(ItemBase::FindBaseItemEntry(Entry("ChainC"), ItemRarity::Rare, true), Entry("ChainC"));
    EXPECT_EQ(ItemBase::FindBaseItemEntry(nullptr, ItemRarity::Set), nullptr);
}

TEST_F(ItemBaseTest, OneSeedGivesOneItem)
{
    const auto first = ReadItem("ItemRunedBlade", 77u);
    const auto second = ReadItem("ItemRunedBlade", 77u);
    ExpectSameItem(*first, *second);
    ASSERT_EQ(first->MagicModifiers.size(), 2u);
    // The entry's modifiers stand first in the list, so this count also tells where those added
    // later begin.
    EXPECT_EQ(first->EntryModifierCount, 2);

    // Another seed changes only the qualities of the listed modifiers.
    const auto other = ReadItem("ItemRunedBlade", 78u);
    ASSERT_EQ(other->MagicModifiers.size(), 2u);
    EXPECT_NE(other->MagicModifiers[0].Quality, first->MagicModifiers[0].Quality);
    EXPECT_EQ(other->MagicModifiers[0].Entry, first->MagicModifiers[0].Entry);
    EXPECT_EQ(other->MinDamage, first->MinDamage);

    // An item without a seed draws one that is never 0.
    const auto unseeded = ReadItem("ItemBlade", 0u);
    EXPECT_NE(unseeded->Seed, 0u);
}

TEST_F(ItemBaseTest, ReadingAgainAfterResetGivesTheSameItem)
{
    const auto robe = ReadItem("ItemRobe");
    const auto again = ReadItem("ItemRobe");
    // Reset comes first so that the lists filled by the first read do not grow a second time. The
    // seed must be in place before ReadDatabase, which draws the qualities of listed modifiers
    // from it.
    again->Reset();
    again->Seed = robe->Seed;
    again->ReadDatabase(again->GetEntry());
    ExpectSameItem(*robe, *again);
    EXPECT_EQ(again->MagicRequirements, (std::vector<int>{MagicRequirement::Armor})); // not doubled
    EXPECT_EQ(again->HighlightItemAttributes, (std::vector<int>{ItemAttribute::Armor}));

    // Reset empties what the reader and the modifiers filled.
    again->AddMagicModifier(Entry("ModWarding"), 0.5f, false);
    // Applying carries the modifier over into the item's values, so Reset has more to undo than
    // the list itself.
    again->ApplyMagicModifiers();
    again->Reset();
    EXPECT_TRUE(again->MagicModifiers.empty());
    EXPECT_EQ(again->StatChanges.Get(CharacterStat::Armor), 0);
    // 5 is the value before reading. An entry without "Speed" turns it into 0, as ItemHeavyRock
    // shows.
    EXPECT_EQ(again->Speed, 5.0f);
    EXPECT_EQ(again->MinLevel, 1);
    EXPECT_EQ(again->CachedValue, -1);
    EXPECT_EQ(again->ItemType, ItemType::Other);
    EXPECT_TRUE(again->MagicRequirements.empty());
}

TEST_F(ItemBaseTest, DamageAndArmourFollowTheirMultipliers)
{
    auto blade = ReadItem("ItemBlade");
    // Index 0 is physical damage, followed by the six other types. The minimum values differ, so a
    // type left out of the sum would be noticed.
    blade->MinDamage = {10, 1, 2, 3, 4, 5, 6};
    blade->MaxDamage = {20, 1, 1, 1, 1, 1, 1};
    blade->DamageMult = 0.5f;
    blade->MinDamageMult = 0.5f;
    blade->StatChanges.Set(CharacterStat::MinDamage, 2);
    EXPECT_EQ(blade->GetMinDamage(DamageType::Physical), 24); // (1 + 0.5 + 0.5) x (2 + 10)
    EXPECT_EQ(blade->GetMinDamage(DamageType::Fire), 1);      // only physical damage is multiplied
    EXPECT_EQ(blade->GetMinDamage(ItemBase::kAllDamageTypes), 24 + 1 + 2 + 3 + 4 + 5 + 6);
    // Physical is 20 x 1.5 = 30, as MinDamageMult and the MinDamage stat do not touch the maximum;
    // the six others add 1 each.
    EXPECT_EQ(blade->GetMaxDamage(ItemBase::kAllDamageTypes), 30 + 6);
    // 9 is past the seven damage types and gives 0.
    EXPECT_EQ(blade->GetMinDamage(9), 0);
    blade->WeaponSpeed = 0.5f; // 0.75 s per attack
    // The average of 45 and 36 is 40.5, and over 0.75 seconds that makes 54. The 1.5 below is the
    // halving for the average times the attack time.
    EXPECT_FLOAT_EQ(blade->GetDps(false), (45.0f + 36.0f) / 1.5f);

    blade->Armor = 7;
    blade->StatChanges.Set(CharacterStat::Armor, 3);
    blade->ArmorMult = 0.25f;
    EXPECT_EQ(blade->GetArmor(), 12); // (3 + 7) x 1.25, truncated
    blade->MaxDurability = 40;
    blade->DurabilityMult = -0.5f;
    // A negative multiplier lowers the value: 40 x (1 - 0.5).
    EXPECT_EQ(blade->GetMaxDurability(), 20);
    blade->StatChanges.Set(CharacterStat::MaxShields, 10);
    blade->MaxShieldsMult = 1.0f;
    EXPECT_EQ(blade->GetMaxShields(), 20);
}

TEST_F(ItemBaseTest, SlotsTakeTheirTypes)
{
    // One item serves for all cases, since whether it fits depends here on ItemType alone.
    TestItem item;
    struct Case
    {
        int itemType;
        int slotType;
        bool fits;
    };
    // A two-handed item belongs in the primary hand and is refused by the secondary one, while an
    // item for either hand fits the secondary. A slot of type None takes nothing, not even an item
    // of type Other.
    const Case cases[] = {
        {ItemType::Head, ItemSlotType::Head, true},
        {ItemType::Ring, ItemSlotType::Jewelry, false},
        {ItemType::HandBoth, ItemSlotType::HandPrimary, true},
        {ItemType::HandEither, ItemSlotType::HandSecondary, true},
        {ItemType::HandBoth, ItemSlotType::HandSecondary, false},
        {ItemType::Ranged, ItemSlotType::Ranged, true},
        {ItemType::Bag, ItemSlotType::Bag, true},
        {ItemType::Door, ItemSlotType::Door, true},
        {ItemType::Potion, ItemSlotType::General, true},
        {ItemType::Potion, ItemSlotType::Key, false},
        {ItemType::Other, ItemSlotType::None, false},
    };
    for (const Case& c : cases)
    {
        item.ItemType = c.itemType;
        EXPECT_EQ(item.FitsSlotType(c.slotType), c.fits) << c.itemType << " in " << c.slotType;
    }
    // The same slot number means different things in different groups, so the group has to be
    // passed along.
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(3, InventoryGroupIndex::Main), ItemSlotType::Bag);
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(EquipedLocation::Ring2, InventoryGroupIndex::Equipment),
              ItemSlotType::Ring);
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(EquipedLocation::Jewelry1, InventoryGroupIndex::Equipment),
              ItemSlotType::Jewelry);
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(EquipedLocation::Ranged, InventoryGroupIndex::Equipment),
              ItemSlotType::Ranged);
    // Bag1 is a valid location, but as part of the Equipment group it has no slot type.
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(EquipedLocation::Bag1, InventoryGroupIndex::Equipment),
              ItemSlotType::None);
    EXPECT_EQ(ItemBase::SlotTypeOfGroupSlot(0, InventoryGroupIndex::Bag2), ItemSlotType::General);

    // Where an item lies decides what using it does.
    item.ItemType = ItemType::Chest;
    item.Group = InventoryGroupIndex::StashBag3;
    EXPECT_TRUE(item.EquipsWhenUsed());
    EXPECT_TRUE(item.HasUseAction());
    // The chest piece now lies in the stash itself and not in a bag of it. That group counts as a
    // container, and using the item no longer equips it.
    item.Group = InventoryGroupIndex::Stash;
    EXPECT_TRUE(item.IsInContainerGroup());
    EXPECT_FALSE(item.EquipsWhenUsed());
    item.ItemType = ItemType::Bag;
    EXPECT_TRUE(item.IsBagInBagGroup());
    item.Group = InventoryGroupIndex::Unnamed30;
    EXPECT_TRUE(item.IsInBagGroup());
    item.Group = ItemBase::kNoGroup;
    EXPECT_FALSE(item.HasUseAction());
}

TEST_F(ItemBaseTest, IdentificationDependsOnRarityAndModifiers)
{
    // A bare item has normal rarity and is not flagged as identified, yet it counts as identified
    // because its rarity asks for nothing.
    TestItem item;
    EXPECT_TRUE(item.IsIdentified()); // a normal item needs nothing
    EXPECT_FALSE(item.NeedsIdentification());
    item.Rarity = ItemRarity::Rare;
    EXPECT_FALSE(item.IsIdentified());
    EXPECT_FALSE(item.NeedsIdentification()); // nothing to find out without modifiers
    // The suffix count alone is enough to give the item something to reveal; its modifier list is
    // still empty.
    item.SuffixCount = 1;
    EXPECT_TRUE(item.NeedsIdentification());
    item.AlwaysIdentified = true;
    EXPECT_TRUE(item.IsIdentified());
    EXPECT_FALSE(item.NeedsIdentification());
    item.AlwaysIdentified = false;
    item.Rarity = ItemRarity::Normal;
    // NeedToIdentify overrides the normal rarity, and the item's own Identified flag then settles
    // it.
    item.NeedToIdentify = true;
    EXPECT_FALSE(item.IsIdentified());
    item.Identified = true;
    EXPECT_TRUE(item.IsIdentified());
}
