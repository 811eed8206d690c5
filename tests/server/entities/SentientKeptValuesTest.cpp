// What a sentient keeps between reads of its slots: the equipped list and the stat groups' items.
// After each change of a slot (set, emptied, destroyed, a group resized, the bookshelf, another
// inventory) the next read must match what a walk over the slots gives.
#include "server/entities/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using sentienttest::SentientServer;

namespace
{
// The equipped items as the slots hold them, walked afresh.
std::vector<const Item*> WalkEquipped(const Sentient& s)
{
    std::vector<const Item*> out;
    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
        if (const auto* item = dynamic_cast<const Item*>(s.GetItem(InventoryGroupIndex::Equipment, slot)))
            out.push_back(item);
    return out;
}

std::vector<const Item*> Kept(const Sentient& s)
{
    const Sentient::EquippedItemList list = s.EquippedItems();
    return {list.begin(), list.end()};
}

Item* Ring(int strength)
{
    Item* ring = itemtest::MakeItem(ItemType::Ring, "Ring");
    ring->StatChanges.Set(CharacterStat::Strength, strength);
    return ring;
}
} // namespace

TEST(SentientKeptValuesTest, TheEquippedListAndTheStatSumsFollowEverySlotChange)
{
    SentientServer w;
    Sentient* s = w.Make();
    Inventory& inventory = itemtest::Groups(s);
    s->RecalculateStats(false);
    const int plain = s->GetStat(CharacterStat::Strength);
    auto check = [&](int bonus, const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(Kept(*s), WalkEquipped(*s));
        s->RecalculateStats(false);
        EXPECT_EQ(s->GetStat(CharacterStat::Strength), plain + bonus);
    };
    check(0, "nothing worn");

    Item* first = Ring(3);
    inventory.SetItem(InventoryGroupIndex::Equipment, EquipedLocation::Ring1, first, false, true);
    check(3, "a ring put on");
    Item* second = Ring(5);
    inventory.SetItem(InventoryGroupIndex::Equipment, EquipedLocation::Ring2, second, false, true);
    check(8, "a second ring");
    inventory.ClearSlot(EquipedLocation::Ring1, InventoryGroupIndex::Equipment);
    check(5, "the first taken off");
    inventory.GetGroup(InventoryGroupIndex::Equipment)->DeleteItem(EquipedLocation::Ring2);
    check(0, "the second destroyed in its slot");

    // The bookshelf counts toward the stats too; a shrunk group drops what stood past its end.
    inventory.SetItem(InventoryGroupIndex::Bookshelf, 3, first, false, true);
    check(3, "a book on the shelf");
    inventory.SetGroupSize(InventoryGroupIndex::Bookshelf, 2);
    check(0, "the shelf shrunk under it");

    // Another inventory altogether: nothing of the old one is kept.
    delete s->inventory;
    s->inventory = nullptr;
    EXPECT_TRUE(Kept(*s).empty());
    check(0, "no inventory");
}
