/*
 * Exercises an inventory made of numbered groups of slots: placing, stacking, swapping and
 * equipping items, resizing bags, copying, and writing and reading the whole as a stream. The bags
 * in Main slots 0 to 3 give Bag1 to Bag4 their sizes, so a change in Main can move items between
 * groups. An item that has been placed belongs to the inventory; the tests keep one that stays
 * outside in a unique_ptr or delete it themselves. The stream tests go through two helpers that
 * take one of four modes.
 */
#include "gamedata/InventoryBase.h"

#include "core/MessageBuffer.h"
#include "fuzz/InventoryStreamFuzzInput.h"
#include "gamedata/InventoryTestSupport.h"
#include "gamedata/ItemBase.h"

#include <gtest/gtest.h>

using inventorytest::InventoryTest;
using inventorytest::TestOwner;
namespace G = InventoryGroupIndex;
namespace E = EquipedLocation;

namespace
{
// An empty slot and an item without an entry both give "-", so two slots can be compared as text
// without a null check at the call.
std::string EntryName(const ItemBase* item)
{
    return item && item->GetEntry() ? item->GetEntry()->Name() : std::string("-");
}

// Includes the bags in Main. A move between groups leaves the total as it was, so a changed total
// means that an item was added, lost or doubled.
int CountAll(InventoryBase& inventory)
{
    int n = 0;
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        n += inventory.CountItems(group);
    return n;
}

using Mode = fuzz::InventoryStreamMode;
// The first three are network forms and kFile is the saved form. They differ in how many slots are
// written for a group and in what becomes of an item that has no slot.
constexpr Mode kBits = fuzz::kStreamBits;
constexpr Mode kBytes = fuzz::kStreamBytes;
constexpr Mode kDelta = fuzz::kStreamDelta;
constexpr Mode kFile = fuzz::kStreamFile;

MessageBuffer Stream(InventoryBase& inventory, Mode mode)
{
    return fuzz::WrittenStream(inventory, mode);
}

// The inventory may already hold items; the stream then acts as an update of what is there.
bool ReadStream(InventoryBase& inventory, MessageBuffer& buffer, Mode mode)
{
    return fuzz::ReadInventoryStream(inventory, buffer, mode, false);
}
} // namespace

TEST_F(InventoryTest, BagTableAndSlotTypes)
{
    // A bag group maps to the group that holds its bag and a slot counted from 0, so Bag3 belongs
    // to Main slot 2.
    EXPECT_EQ(InventoryBase::HolderSlotOfBagGroup(G::Bag3), std::make_pair(int(G::Main), 2));
    EXPECT_EQ(InventoryBase::HolderSlotOfBagGroup(G::StashBag8), std::make_pair(int(G::Stash), 7));
    EXPECT_EQ(InventoryBase::HolderSlotOfBagGroup(G::LootBag1), std::make_pair(int(G::Loot), 0));
    EXPECT_EQ(InventoryBase::HolderSlotOfBagGroup(G::Unnamed36), std::make_pair(int(G::Unnamed28), 7));
    // House belongs to no bag. The answer is then 37, one past the last group index, with slot -1.
    EXPECT_EQ(InventoryBase::HolderSlotOfBagGroup(G::House), std::make_pair(37, -1));
    EXPECT_EQ(InventoryBase::BagGroupOfHolderSlot(G::Main, 3), int(G::Bag4));
    // Only Main slots 0 to 3 stand for bag groups, so slot 4 gives the same 37 as a group that
    // holds no bags.
    EXPECT_EQ(InventoryBase::BagGroupOfHolderSlot(G::Main, 4), 37);
    EXPECT_EQ(InventoryBase::BagGroupOfHolderSlot(G::Equipment, 0), 37);
}

TEST_F(InventoryTest, AddingRunsOnThroughTheBagsAndOtherGroupsDoNot)
{
    TestInventory inventory;
    GiveBags(inventory, {"BagTwo", "BagTwo", "BagTwo", "BagTwo"});
    Fill(inventory, G::Bag1);
    TestItem* potion = Make("Potion");
    // The result is 0 for an item that was placed and 1 for one that was not. Bag1 is full here,
    // so the potion runs on to Bag2, and its Group must name the bag it ended in, not the one
    // asked for.
    EXPECT_EQ(inventory.AddToGroup(potion, G::Bag1, 0, 0, false), 0);
    EXPECT_EQ(inventory.GetItem(G::Bag2, 0), potion);
    EXPECT_EQ(potion->Group, int(G::Bag2));
    Fill(inventory, G::Bag2);
    Fill(inventory, G::Bag3);
    TestItem* late = Make("Potion");
    EXPECT_EQ(inventory.AddToGroup(late, G::Bag1, 0, 0, false), 0);
    EXPECT_EQ(inventory.GetItem(G::Bag4, 0), late);
    Fill(inventory, G::Bag4);

    std::unique_ptr<TestItem> refused(Make("Potion"));
    EXPECT_EQ(inventory.AddToGroup(refused.get(), G::Bag1, 0, 0, false), 1);
    EXPECT_EQ(inventory.AddToGroup(refused.get(), G::Bag4, 0, 0, false), 1);
    inventory.SetGroupSize(G::House, 1);
    Fill(inventory, G::House);
    EXPECT_EQ(inventory.AddToGroup(refused.get(), G::House, 0, 0, false), 1) << "no overflow";
    EXPECT_EQ(refused->Group, ItemBase::kNoGroup) << "an item not placed stays where it was";
    std::unique_ptr<TestItem> noEntry(new TestItem());
    EXPECT_EQ(inventory.AddToGroup(noEntry.get(), G::House, 0, 0, false), 1);
}

TEST_F(InventoryTest, StacksMergeUpToTheirMaximum)
{
    struct Case
    {
        const char* entry;
        int target;
        int dragged;
        int targetAfter;
        int draggedAfter; // 0: the dragged item is gone
    };
    // Both first cases add 15 and 7. Potion stops at 20 and leaves 2 on the dragged item, while
    // BigPotion has room for all 22. In the third case 19 + 1 reaches the maximum exactly, so the
    // dragged item is used up and its slot becomes empty.
    for (const Case c : {Case{"Potion", 15, 7, 20, 2}, Case{"BigPotion", 15, 7, 22, 0}, Case{"Potion", 19, 1, 20, 0}})
    {
        TestInventory inventory;
        GiveBags(inventory, {"BagThree"});
        inventory.SetItem(G::Bag1, 0, Make(c.entry, c.target), false, false);
        inventory.SetItem(G::Bag1, 1, Make(c.entry, c.dragged), false, false);
        // With the same entry in both slots the swap merges instead of exchanging: the first slot
        // named is the target, the second the dragged item.
        EXPECT_TRUE(inventory.SwapItems(G::Bag1, 0, G::Bag1, 1));
        EXPECT_EQ(inventory.GetItem(G::Bag1, 0)->StackCount, c.targetAfter) << c.entry;
        ItemBase* dragged = inventory.GetItem(G::Bag1, 1);
        EXPECT_EQ(dragged ? dragged->StackCount : 0, c.draggedAfter) << c.entry;
        EXPECT_EQ(inventory.GetItem(G::Bag1, 0)->CachedValue, -1) << "a new stack count drops the value";
    }

    // A full stack takes nothing; merging into a group walks its stacks and then the next bags.
    TestInventory inventory;
    GiveBags(inventory, {"BagTwo", "BagTwo"});
    inventory.SetItem(G::Bag1, 0, Make("Potion", 20), false, false);
    inventory.SetItem(G::Bag2, 1, Make("Potion", 12), false, false);
    std::unique_ptr<TestItem> more(Make("Potion", 10));
    EXPECT_FALSE(inventory.GetGroup(G::Bag1)->MergeIntoStacks(more.get()));
    // The result tells whether the whole stack was taken in. Bag1's stack is at 20 and takes none,
    // Bag2's goes from 12 to 20 and takes 8, so the answer is false although most of the ten have
    // moved.
    EXPECT_FALSE(inventory.MergeIntoGroupStacks(more.get(), G::Bag1)) << "20 + 12 + 10 leaves 2";
    EXPECT_EQ(more->StackCount, 2);
    EXPECT_EQ(inventory.GetItem(G::Bag2, 1)->StackCount, 20);
    EXPECT_EQ(inventory.GetItem(G::Bag1, 0)->StackCount, 20);

    // The following groups only: the group's own stack is passed over, the last bag has none after it.
    TestInventory split;
    GiveBags(split, {"BagTwo", "BagTwo"});
    split.SetItem(G::Bag1, 0, Make("Potion", 5), false, false);
    split.SetItem(G::Bag2, 1, Make("Potion", 5), false, false);
    // Merging passes on the count and not the object: the test still owns this item after a merge
    // that returns true.
    std::unique_ptr<TestItem> few(Make("Potion", 3));
    EXPECT_TRUE(split.MergeIntoFollowingGroups(few.get(), G::Bag1));
    EXPECT_EQ(split.GetItem(G::Bag1, 0)->StackCount, 5);
    EXPECT_EQ(split.GetItem(G::Bag2, 1)->StackCount, 8);
    std::unique_ptr<TestItem> last(Make("Potion", 3));
    EXPECT_FALSE(split.MergeIntoFollowingGroups(last.get(), G::Bag4));
}

TEST_F(InventoryTest, TwoHandedWeaponAndShieldPushEachOtherIntoTheBags)
{
    TestOwner owner;
    TestInventory inventory;
    inventory.SetOwner(&owner);
    GiveBags(inventory, {"BagTwo", "BagTwo"});
    TestItem* shield = Make("Shield");
    inventory.SetItem(G::Equipment, E::HandSecondary, shield, false, false);
    Fill(inventory, G::Bag1);
    TestItem* axe = Make("Axe");
    // The weapon is accepted although the off hand is taken, because the shield can still go to a
    // free slot in Bag2.
    ASSERT_TRUE(inventory.CanPlaceItem(axe, G::Equipment, E::HandPrimary));
    // The set-up calls pass false as the fourth argument; the two calls that have to push an item
    // out pass true.
    inventory.SetItem(G::Equipment, E::HandPrimary, axe, true, false);
    EXPECT_EQ(inventory.GetItem(G::Equipment, E::HandSecondary), nullptr);
    EXPECT_EQ(inventory.GetItem(G::Bag2, 0), shield) << "Bag1 is full";
    // The owner hears of the displacement once, and moved is true because the shield found a slot
    // in a bag.
    ASSERT_EQ(owner.displacements.size(), 1u);
    EXPECT_EQ(owner.displacements[0].item, shield);
    EXPECT_TRUE(owner.displacements[0].moved);

    // The shield back into the off hand displaces the weapon the same way.
    inventory.ClearSlot(0, G::Bag2);
    // ClearSlot took the shield out of Bag2 without deleting it, so the same object can be set
    // again here.
    inventory.SetItem(G::Equipment, E::HandSecondary, shield, true, false);
    EXPECT_EQ(inventory.GetItem(G::Equipment, E::HandPrimary), nullptr);
    EXPECT_EQ(inventory.GetItem(G::Bag2, 0), axe);

    // With every bag full the weapon is refused.
    inventory.ClearSlot(0, G::Bag2);
    Fill(inventory, G::Bag2);
    EXPECT_FALSE(inventory.CanPlaceItem(axe, G::Equipment, E::HandPrimary));
    // The axe was taken out of Bag2 and then refused, so it is in no slot and the test has to free
    // it.
    delete axe;
}

TEST_F(InventoryTest, RefusalsByGroupAndSlot)
{
    TestOwner owner;
    owner.stats.Set(CharacterStat::Level, 1);
    TestInventory inventory;
    inventory.SetOwner(&owner);
    GiveBags(inventory, {"BagThree"});
    // These groups get no size from the bag given above. Without slots of their own, a refusal
    // could come from the missing slot and not from the rule being checked.
    for (int group : {int(G::Stash), int(G::StashBag1), int(G::Loot), int(G::Crafting), int(G::House)})
        inventory.SetGroupSize(group, 2);
    std::unique_ptr<TestItem> relic(Make("HolyRelic"));
    for (int group : {int(G::Stash), int(G::StashBag1), int(G::Loot), int(G::Crafting)})
        EXPECT_FALSE(inventory.CanPlaceItem(relic.get(), group, 0)) << group;
    // The relic is welcome here and in Bag1, which shows that the four refusals above depend on
    // the group and not on the item alone.
    EXPECT_TRUE(inventory.CanPlaceItem(relic.get(), G::House, 0));
    EXPECT_TRUE(inventory.CanPlaceItem(relic.get(), G::Bag1, 0));

    // Bags are refused in the temporary, key and powerup slots of Main.
    std::unique_ptr<TestItem> bag(Make("BagEight"));
    EXPECT_TRUE(inventory.CanPlaceItem(bag.get(), G::Main, 1));
    for (int slot : {9, 6, 8, 4, 5})
        EXPECT_FALSE(inventory.CanPlaceItem(bag.get(), G::Main, slot)) << slot;
    EXPECT_FALSE(inventory.CanPlaceItem(relic.get(), G::Main, 1)) << "Main slots take bags";

    // Only one item of an exclusive group is worn at a time.
    inventory.SetItem(G::Equipment, E::Neck, Make("AmuletA"), false, false);
    std::unique_ptr<TestItem> trinket(Make("TrinketB"));
    // The amulet is at the neck and the trinket is meant for Jewelry1, so the slots do not clash;
    // the shared exclusive group does. It counts only for Equipment, and the bag still takes the
    // trinket.
    EXPECT_TRUE(trinket->ConflictsWithEquippedGroup(G::Equipment, &inventory));
    EXPECT_FALSE(trinket->ConflictsWithEquippedGroup(G::Bag1, &inventory));
    EXPECT_FALSE(inventory.CanPlaceItem(trinket.get(), G::Equipment, E::Jewelry1));
    EXPECT_TRUE(inventory.CanPlaceItem(trinket.get(), G::Bag1, 0));
}

TEST_F(InventoryTest, SwapsIntoBagsAndRefusedSwapsChangeNothing)
{
    TestOwner owner;
    owner.stats.Set(CharacterStat::Level, 1);
    TestInventory inventory;
    inventory.SetOwner(&owner);
    GiveBags(inventory, {"BagThree"});
    TestItem* potion = Make("Potion");
    inventory.SetItem(G::Bag1, 2, potion, false, false);

    // A potion dropped on the Main slot that holds the bag goes into the bag.
    TestItem* other = Make("BigPotion");
    // Slot 0 of Bag1 is still empty, so the drop on the bag has a free place to go: the item moves
    // from slot 1 to slot 0.
    inventory.SetItem(G::Bag1, 1, other, false, false);
    EXPECT_TRUE(inventory.SwapItems(G::Main, 0, G::Bag1, 1));
    EXPECT_EQ(inventory.GetItem(G::Bag1, 0), other);
    EXPECT_EQ(inventory.GetItem(G::Bag1, 1), nullptr);

    // The equipment's head slot refuses a potion: nothing moves.
    EXPECT_FALSE(inventory.SwapItems(G::Equipment, E::Head, G::Bag1, 2));
    EXPECT_EQ(inventory.GetItem(G::Bag1, 2), potion);
    EXPECT_EQ(inventory.GetItem(G::Equipment, E::Head), nullptr);

    // A sword moves to its hand from the bag.
    TestItem* sword = Make("Sword");
    inventory.SetItem(G::Bag1, 1, sword, false, false);
    // The caller names only the group. The slot within it, here the primary hand, is found for the
    // sword by the call.
    EXPECT_TRUE(inventory.MoveItemToGroup(sword, G::Equipment, true));
    EXPECT_EQ(inventory.GetItem(G::Equipment, E::HandPrimary), sword);
    EXPECT_EQ(inventory.GetItem(G::Bag1, 1), nullptr);

    // Into a full bag: failure, and the item stays.
    Fill(inventory, G::Bag1);
    inventory.SetGroupSize(G::House, 1);
    TestItem* rock = Make("Rock");
    inventory.SetItem(G::House, 0, rock, false, false);
    // A move has to find a place before it gives up the old one; otherwise a failure would leave
    // the rock in no slot at all.
    EXPECT_FALSE(inventory.MoveItemToGroup(rock, G::Bag1, false));
    EXPECT_EQ(inventory.GetItem(G::House, 0), rock);
}

TEST_F(InventoryTest, BagSizingNeverLosesItems)
{
    TestOwner owner;
    TestInventory inventory;
    inventory.SetOwner(&owner);
    GiveBags(inventory, {"BagTwo", "BagThree", "BagThree", "BagTwo"});
    EXPECT_EQ(inventory.GetGroupSize(G::Bag3), 3);
    Fill(inventory, G::Bag3);
    // Four bags and the three items in Bag3 make 7, so 6 must remain once a bag is taken out.
    const int before = CountAll(inventory);

    // Taking the bag out of Main slot 2 empties Bag3; its three items go to the other bags.
    ItemBase* bag = inventory.GetItem(G::Main, 2);
    // ClearSlot takes the slot first and then the group, the other way round from GetItem. This
    // one call also shrinks Bag3 to nothing and moves its items, so the total has to be counted
    // before it.
    inventory.ClearSlot(2, G::Main);
    EXPECT_EQ(inventory.GetGroupSize(G::Bag3), 0);
    EXPECT_EQ(CountAll(inventory), before - 1) << "only the bag left";
    // The other three bags offer 2 + 3 + 2 = 7 free slots, enough for the three items.
    EXPECT_EQ(inventory.CountItems(G::Bag1) + inventory.CountItems(G::Bag2) + inventory.CountItems(G::Bag4), 3);
    delete bag;

    // A bigger bag gives ten empty slots.
    inventory.SetItem(G::Main, 2, Make("BagTen"), false, false);
    EXPECT_EQ(inventory.GetGroupSize(G::Bag3), 10);
    EXPECT_EQ(inventory.CountItems(G::Bag3), 0);

    // With every bag full, the items of a removed bag go to the owner.
    Fill(inventory, G::Bag1);
    Fill(inventory, G::Bag2);
    Fill(inventory, G::Bag4);
    Fill(inventory, G::Bag3);
    testing::internal::CaptureStderr();
    ItemBase* big = inventory.GetItem(G::Main, 2);
    inventory.ClearSlot(2, G::Main);
    const std::string log = testing::internal::GetCapturedStderr();
    // The seven slots of the other bags are taken, so all ten items of the big bag go to the
    // owner.
    EXPECT_EQ(owner.dropped.size(), 10u);
    EXPECT_NE(log.find("handed to its owner"), std::string::npos) << log;
    delete big;
}

TEST_F(InventoryTest, AnItemKeptAsideIsSavedOnceASlotFreesAndNamedUntilThen)
{
    // No owner to take the items of a removed bag when every other slot is full: they are kept aside.
    TestInventory inventory;
    GiveBags(inventory, {"BagTwo", "BagThree", "BagThree", "BagTwo"});
    // Main is filled as well. Its slot 2 comes free when the bag is taken out, but Bag3's three
    // items do not go there and end up among the unplaced ones.
    for (int group : {G::Main, G::Bag1, G::Bag2, G::Bag3, G::Bag4})
        Fill(inventory, group);
    testing::internal::CaptureStderr();
    ItemBase* bag = inventory.GetItem(G::Main, 2);
    inventory.ClearSlot(2, G::Main);
    delete bag;
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(inventory.GetUnplacedItems().size(), 3u) << log;

    // A save with still no room says what it leaves out.
    testing::internal::CaptureStderr();
    Stream(inventory, kFile);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("has no slot to be saved in"), std::string::npos) << log;
    EXPECT_EQ(inventory.GetUnplacedItems().size(), 3u);

    // With a slot free again the next save places one and writes it; the rest are named again.
    ItemBase* freed = inventory.GetItem(G::Bag1, 0);
    inventory.ClearSlot(0, G::Bag1);
    delete freed;
    // Counted after the slot is freed and before the save, since the save itself puts an item into
    // that slot.
    const int held = CountAll(inventory);
    testing::internal::CaptureStderr();
    // Writing the saved form changes the inventory: an item kept aside takes the free slot before
    // the groups are written. One slot is free, so the list goes from 3 to 2.
    MessageBuffer saved = Stream(inventory, kFile);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(inventory.GetUnplacedItems().size(), 2u);
    TestInventory loaded;
    ASSERT_TRUE(ReadStream(loaded, saved, kFile));
    EXPECT_EQ(CountAll(loaded), held + 1) << "the item kept aside is in the saved form";
    // The network form changes nothing.
    Stream(inventory, kBytes);
    EXPECT_EQ(inventory.GetUnplacedItems().size(), 2u);
}

TEST_F(InventoryTest, StreamSendsThirtyFourSlotsAGroupOverTheNetwork)
{
    struct Case
    {
        int slots;
        Mode mode;
        int64_t bits; // the group's count and its entries
    };
    // The group count, 37 sizes and the entries; a small int takes 17 bits in bit mode.
    for (const Case c : {Case{5, kBits, 17 + 37 * 17 + 37 * 34}, Case{40, kBits, 17 + 37 * 17 + 37 * 34},
                         Case{5, kFile, (1 + 37 + 5) * 32}, Case{40, kFile, (1 + 37 + 40) * 32}})
    {
        TestInventory inventory;
        inventory.SetGroupSize(G::House, c.slots);
        MessageBuffer buffer = Stream(inventory, c.mode);
        // The inventory holds no items, so an entry is just a flag. Bit mode sends 34 flags for
        // each of the 37 groups whatever their size, so 5 and 40 slots both give 17 + 629 + 1258 =
        // 1904 bits. The saved form writes 32 bits for each slot that exists: 43 * 32 = 1376 for 5
        // slots and 78 * 32 = 2496 for 40.
        EXPECT_EQ(int64_t(buffer.RemainingBits()), c.bits) << c.slots << " " << c.mode;
    }
}

TEST_F(InventoryTest, StreamRoundTripsInEveryMode)
{
    for (Mode mode : {kBits, kBytes, kDelta, kFile})
    {
        TestInventory sent;
        GiveBags(sent, {"BagThree", "BagTwo"});
        sent.SetItem(G::Bag1, 1, Make("Potion", 12), false, false);
        sent.SetItem(G::Bag2, 0, Make("Sword"), false, false);
        sent.SetItem(G::Equipment, E::Neck, Make("AmuletA"), false, false);
        MessageBuffer buffer = Stream(sent, mode);
        TestInventory received;
        ASSERT_TRUE(ReadStream(received, buffer, mode)) << mode;
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        {
            EXPECT_EQ(received.GetGroupSize(group), sent.GetGroupSize(group)) << mode << " " << group;
            for (int slot = 0; slot < sent.GetGroupSize(group); ++slot)
                EXPECT_EQ(EntryName(received.GetItem(group, slot)), EntryName(sent.GetItem(group, slot)));
        }
        EXPECT_EQ(received.GetItem(G::Bag1, 1)->StackCount, 12);

        // An update in place: the stack changes, the removed sword goes.
        sent.GetItem(G::Bag1, 1)->SetStackCount(3);
        sent.GetGroup(G::Bag2)->DeleteItem(0);
        MessageBuffer update = Stream(sent, mode);
        // Taken before the second read, so the check below can tell an updated item from a new one
        // with the same values.
        ItemBase* kept = received.GetItem(G::Bag1, 1);
        ASSERT_TRUE(ReadStream(received, update, mode));
        EXPECT_EQ(received.GetItem(G::Bag1, 1)->StackCount, 3);
        // For the saved form the test leaves open whether the object survives, so a pointer taken
        // before such a read cannot be relied on after it.
        if (mode != kFile)
        {
            EXPECT_EQ(received.GetItem(G::Bag1, 1), kept) << "updated in place";
        }
        // The receiver had the sword from the first stream, so an entry marked as empty has to
        // clear a slot that was in use.
        EXPECT_EQ(received.GetItem(G::Bag2, 0), nullptr);
    }
}

TEST_F(InventoryTest, SavedGroupLargerThanItsBagKeepsEveryItem)
{
    // A saved file whose Bag1 has 12 slots (from a bigger bag) with items in slots 3 and 11, while
    // Main holds a bag of eight there.
    TestInventory saved;
    GiveBags(saved, {"BagEight", "BagTen"});
    MessageBuffer buffer;
    buffer.WriteInt(InventoryBase::kGroupCount);
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
    {
        if (group != G::Bag1)
        {
            saved.WriteGroup(buffer, group, true);
            continue;
        }
        // Bag1 is written by hand in the layout the reader expects: the slot count, then a flag
        // for each slot, followed by the item where the flag is set. The saved form has exactly as
        // many flags as the count says.
        buffer.WriteInt(12);
        for (int slot = 0; slot < 12; ++slot)
        {
            const bool present = slot == 3 || slot == 11;
            buffer.WriteBool(present);
            if (present)
                std::unique_ptr<TestItem>(Make("Potion"))->Write(buffer, true);
        }
    }
    MessageBuffer received;
    // Only the bytes are handed over, so nothing else of the writing buffer's state reaches the
    // reader.
    received.data = buffer.data;
    TestInventory inventory;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadStream(inventory, received, kFile));
    const std::string log = testing::internal::GetCapturedStderr();
    // The bag of eight in Main decides the size, not the 12 in the stream. Slot 3 lies within it
    // and keeps its item; slot 11 does not, so its potion has to find another slot.
    EXPECT_EQ(inventory.GetGroupSize(G::Bag1), 8);
    EXPECT_EQ(EntryName(inventory.GetItem(G::Bag1, 3)), "Potion");
    EXPECT_EQ(inventory.CountItems(G::Bag1) + inventory.CountItems(G::Bag2), 2) << "slot 11 moved, not lost";
    EXPECT_NE(log.find("no room left in its bag"), std::string::npos) << log;
}

TEST_F(InventoryTest, SkippedBorrowedGroupStaysInStep)
{
    TestInventory sent;
    sent.SetGroupSize(G::Loot, 3);
    sent.SetGroupSize(G::House, 2);
    sent.SetItem(G::Loot, 1, Make("Rock"), false, false);
    sent.SetItem(G::House, 1, Make("Sword"), false, false);
    // One network mode and the saved form, as the two lay out a group's entries differently.
    for (Mode mode : {kBits, kFile})
    {
        MessageBuffer buffer = Stream(sent, mode);
        TestInventory received;
        // Only the receiver marks the group as borrowed. It still has to read past the Loot
        // entries, the rock included, or House would be read from the wrong place in the stream.
        received.GetGroup(G::Loot)->borrowed = true;
        ASSERT_TRUE(ReadStream(received, buffer, mode));
        EXPECT_EQ(received.CountItems(G::Loot), 0);
        EXPECT_EQ(EntryName(received.GetItem(G::House, 1)), "Sword") << "the groups after it read right";
    }
}

TEST_F(InventoryTest, DamagedCountsEndTheReadWithAnError)
{
    struct Case
    {
        const char* what;
        std::vector<int> ints;
    };
    // The first number is the group count, and 38 is one more than there are groups. The cases
    // with two numbers announce one group and then a bad slot count; 200 fails because the data
    // end right after it.
    for (const Case& c : {Case{"too many groups", {38}}, Case{"negative groups", {-1}},
                          Case{"negative slots", {1, -5}}, Case{"huge slots", {1, 1 << 30}},
                          Case{"slots beyond the data", {1, 200}}})
    {
        MessageBuffer buffer;
        for (int v : c.ints)
            buffer.WriteInt(v);
        TestInventory inventory;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(inventory.Read(buffer, false, true, 0)) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Damaged inventory stream"), std::string::npos) << c.what;
        // A huge count such as 1 << 30 must not become the size of the group even though the read
        // has failed.
        EXPECT_LE(inventory.GetGroupSize(G::Main), InventoryBase::kMaxGroupSlots);
    }
}

TEST_F(InventoryTest, CopiesMakeOwnItems)
{
    TestInventory source;
    GiveBags(source, {"BagThree"});
    source.SetItem(G::Bag1, 2, Make("Potion", 9), false, false);
    TestInventory copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetGroupSize(G::Bag1), 3);
    ASSERT_NE(copy.GetItem(G::Bag1, 2), nullptr);
    // Equal contents but different objects: each inventory has its own potion, so changing or
    // deleting one leaves the other alone.
    EXPECT_NE(copy.GetItem(G::Bag1, 2), source.GetItem(G::Bag1, 2));
    EXPECT_EQ(copy.GetItem(G::Bag1, 2)->StackCount, 9);
    EXPECT_EQ(copy.FindItemOfEntry(g_database->FindEntry("Potion")), std::make_pair(int(G::Bag1), 2));
    // When nothing is found the slot is -1. The group is then 0, which is also a real group index,
    // so a caller has to test the slot.
    EXPECT_EQ(copy.FindItem(nullptr), std::make_pair(0, -1));
}

TEST_F(InventoryTest, NetworkUpdatesKeepTheMirrorEqualToTheWriter)
{
    // The writer's view of a trade partner's bag (LootBag1, sized by its count) shows a potion; the
    // trade ends: the view closes and the potion joins the writer's own stack. A second sequence takes
    // the bag out of Main: the writer moves its items on, and the mirror must not keep its own copies.
    const auto sameAsWriter = [](TestInventory& writer, TestInventory& mirror, const char* what, Mode mode) {
        for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        {
            // A failed ASSERT leaves only this lambda, not the test. It also keeps the loop below
            // from asking the mirror for slots it does not have.
            ASSERT_EQ(mirror.GetGroupSize(group), writer.GetGroupSize(group)) << what << " " << mode << " " << group;
            for (int slot = 0; slot < writer.GetGroupSize(group); ++slot)
            {
                const ItemBase* a = writer.GetItem(group, slot);
                const ItemBase* b = mirror.GetItem(group, slot);
                EXPECT_EQ(EntryName(b), EntryName(a)) << what << " " << mode << " " << group << ":" << slot;
                if (a && b)
                    EXPECT_EQ(b->StackCount, a->StackCount) << what << " " << mode << " " << group << ":" << slot;
            }
        }
        EXPECT_EQ(CountAll(mirror), CountAll(writer)) << what << " " << mode;
    };
    for (Mode mode : {kBits, kBytes, kDelta})
    {
        TestInventory writer;
        GiveBags(writer, {"BagEight", "BagThree"});
        writer.SetItem(G::Bag1, 0, Make("Potion"), false, false);
        // LootBag1 gets its size directly, with no bag behind it, so the mirror can learn that
        // size only from the count in the stream.
        writer.SetGroupSize(G::LootBag1, 8);
        writer.SetItem(G::LootBag1, 0, Make("Potion"), false, false);
        TestInventory mirror;
        MessageBuffer first = Stream(writer, mode);
        ASSERT_TRUE(ReadStream(mirror, first, mode));
        sameAsWriter(writer, mirror, "trade open", mode);

        ItemBase* traded = writer.GetItem(G::LootBag1, 0);
        writer.ClearSlot(0, G::LootBag1);
        // The potion is taken out before the size drops to 0, so the resize finds nothing to move
        // elsewhere.
        writer.SetGroupSize(G::LootBag1, 0);
        writer.GetItem(G::Bag1, 0)->SetStackCount(2);
        delete traded;
        testing::internal::CaptureStderr();
        MessageBuffer ended = Stream(writer, mode);
        ASSERT_TRUE(ReadStream(mirror, ended, mode));
        const std::string log = testing::internal::GetCapturedStderr();
        sameAsWriter(writer, mirror, "trade ended", mode);
        // The mirror still has the potion in LootBag1 when the size of 0 arrives. It has to let
        // the item go; looking for another slot for it could produce this log line.
        EXPECT_EQ(log.find("no room left"), std::string::npos) << log;

        writer.SetItem(G::Bag1, 1, Make("Sword"), false, false);
        MessageBuffer filled = Stream(writer, mode);
        ASSERT_TRUE(ReadStream(mirror, filled, mode));
        ItemBase* bag = writer.GetItem(G::Main, 0);
        writer.ClearSlot(0, G::Main); // the writer moves Bag1's items to Bag2
        delete bag;
        // The potion stack and the sword from Bag1 both fit into the three slots of Bag2.
        ASSERT_EQ(writer.CountItems(G::Bag2), 2);
        MessageBuffer emptied = Stream(writer, mode);
        // The stream shows the two items in Bag2. If the mirror also moved its own copies out of
        // Bag1, as the writer did, they would be there twice.
        ASSERT_TRUE(ReadStream(mirror, emptied, mode));
        sameAsWriter(writer, mirror, "bag taken out", mode);
    }

    // An entry for a slot past the mirror's group is the writer's item in its own slot: the mirror
    // does not place it anywhere else (a saved file does: see SavedGroupLargerThanItsBagKeepsEveryItem).
    TestInventory holder;
    GiveBags(holder, {"BagEight"});
    MessageBuffer buffer;
    buffer.WriteInt(InventoryBase::kGroupCount);
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
    {
        if (group != G::Bag1)
        {
            holder.WriteGroup(buffer, group, false);
            continue;
        }
        buffer.WriteInt(12);
        // The network form has kNetworkSlots entries for a group whatever its count says, so the
        // loop runs on past the 12. With fewer entries the next group would be read from the wrong
        // place.
        for (int slot = 0; slot < InventoryBase::kNetworkSlots; ++slot)
        {
            buffer.WriteBool(slot == 11);
            if (slot == 11)
                std::unique_ptr<TestItem>(Make("Potion"))->Write(buffer, false);
        }
    }
    MessageBuffer received;
    received.data = buffer.data;
    TestInventory mirror;
    ASSERT_TRUE(ReadStream(mirror, received, kBytes));
    // The bag in Main sets the size to 8, against the 12 in the stream, so slot 11 does not exist
    // in the mirror and its potion is read and then dropped.
    EXPECT_EQ(mirror.GetGroupSize(G::Bag1), 8);
    EXPECT_EQ(CountAll(mirror), 1) << "only the bag";
}
