/*
 * Checks which inventory groups and slots feed a character's stats and damage, and how lookups
 * answer for groups that do not exist or are borrowed. Items are placed straight into slots, and
 * stats change only in the numbers read after RecalculateStats. The inventory deletes the items it
 * holds, so moving one means clearing its old slot before filling the next.
 */
#include "server/entities/ItemTestSupport.h"

#include "gamedata/DamageList.h"

#include <gtest/gtest.h>

using itemtest::Groups;
using itemtest::MakeItem;
using sentienttest::SentientServer;

namespace
{
// Returns a new item on each call, which the caller hands to an inventory. The values 5 to 9, 7
// and 2.0 are the ones the tests look for later.
Item* Sword()
{
    Item* sword = MakeItem(ItemType::HandPrimary, "Sword");
    sword->ItemRequirement = ItemRequirement::WeaponSword;
    sword->MinDamage[DamageType::Physical] = 5;
    sword->MaxDamage[DamageType::Physical] = 9;
    sword->StatChanges.Set(CharacterStat::Attack, 7);
    sword->Speed = 2.0f;
    return sword;
}
} // namespace

TEST(InventoryTest, OnlyEquipmentAndBookshelfCountTowardTheStats)
{
    SentientServer w;
    Sentient* s = w.Make("ClassFixture");
    Inventory& inventory = Groups(s);
    s->RecalculateStats(false);
    // The class brings its own stats, so the bonus is measured against this starting point.
    const int attack = s->GetStat(CharacterStat::Attack);
    const int speed = s->GetStat(CharacterStat::AttackSpeed);

    inventory.SetItem(InventoryGroupIndex::Bag1, 0, Sword(), false, true);
    s->RecalculateStats(false);
    EXPECT_EQ(s->GetStat(CharacterStat::Attack), attack);
    EXPECT_EQ(s->GetStat(CharacterStat::AttackSpeed), speed);

    Item* sword = dynamic_cast<Item*>(inventory.GetItem(InventoryGroupIndex::Bag1, 0));
    // The pointer is fetched first because the slot forgets it here. ClearSlot does not delete the
    // item, which is why it can be equipped next; two slots holding it would both claim it.
    inventory.ClearSlot(0, InventoryGroupIndex::Bag1);
    inventory.SetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary, sword, false, true);
    s->RecalculateStats(false);
    EXPECT_EQ(s->GetStat(CharacterStat::Attack), attack + 7);
    // The weapon's speed of 2.0 shows up in the stat as thousandths, 2000.
    EXPECT_EQ(s->GetStat(CharacterStat::AttackSpeed), 2000);

    // The bookshelf counts as the equipment does.
    inventory.ClearSlot(EquipedLocation::HandPrimary, InventoryGroupIndex::Equipment);
    inventory.SetItem(InventoryGroupIndex::Bookshelf, 1, sword, false, true);
    s->RecalculateStats(false);
    EXPECT_EQ(s->GetStat(CharacterStat::Attack), attack + 7);
}

TEST(InventoryTest, GroupsOutsideTheRangeAreNone)
{
    SentientServer w;
    Sentient* s = w.Make();
    Inventory& inventory = *s->GetServerInventory();
    EXPECT_EQ(inventory.GetOwner(), s);
    // Valid groups run from 0 to 36, so -1 and 37 are the nearest misses on either side.
    for (int group : {-1, -37, 37, 100})
        EXPECT_EQ(inventory.GetBag(group), nullptr) << group;
    EXPECT_NE(inventory.GetBag(36), nullptr);
    EXPECT_EQ(inventory.GetItem(-1, 0), nullptr);
    EXPECT_EQ(inventory.GetItem(37, 0), nullptr);
    EXPECT_NE(dynamic_cast<Item*>(std::unique_ptr<ItemBase>(inventory.NewItem()).get()), nullptr);
}

TEST(InventoryTest, ABorrowedGroupAsksTheOwnerAndIsNeverUsedWithoutOne)
{
    SentientServer w;
    Sentient* s = w.Make();
    Inventory& inventory = Groups(s);
    inventory.SetItem(InventoryGroupIndex::Loot, 0, MakeItem(ItemType::Potion), false, true);
    // The qualified call reaches the group itself, which GetBag refuses to return once it is
    // marked borrowed.
    InventoryGroup* own = inventory.InventoryBase::GetGroup(InventoryGroupIndex::Loot);
    own->borrowed = true;
    EXPECT_EQ(inventory.GetBag(InventoryGroupIndex::Loot), nullptr);
    Inventory::UseItemAt(0, &inventory, InventoryGroupIndex::Loot, s, s, nullptr); // nothing to use
    own->borrowed = false; // so the inventory deletes its item again
}

TEST(InventoryTest, DamageComesFromTheFirstEquipmentSlotsOnly)
{
    SentientServer w;
    Sentient* s = w.Make();
    Inventory& inventory = Groups(s);
    inventory.SetItem(InventoryGroupIndex::Equipment, EquipedLocation::HandPrimary, Sword(), false, true);
    // This index is one past the last slot that counts. If the second sword were included, the
    // totals would be 10 and 18 instead of 5 and 9.
    inventory.SetItem(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots, Sword(), false, true);
    DamageList list;
    Inventory::AddEquipmentDamage(list, &inventory, 0); // the attribute pass adds none
    int low = 0;
    int high = 0;
    list.GetTotals(low, high);
    EXPECT_EQ(high, 0);
    Inventory::AddEquipmentDamage(list, &inventory, 1);
    list.GetTotals(low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 9);
}
