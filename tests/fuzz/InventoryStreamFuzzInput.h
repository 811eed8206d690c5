// One fuzz input read as an inventory stream, into an empty inventory and into one that already
// holds bags and items (with a borrowed group), in the network modes (bits, bytes, delta) and the
// saved-file mode. Whatever the input, the read ends, every placed item names an entry, no group
// exceeds its bound, bag groups follow their bags, and a stream that reads writes out and reads
// back to the same groups. Shared by the libFuzzer target and the random-input test of the
// sanitizer build; a broken expectation aborts. The inventory fixture (tests/fixtures/inventory)
// is the database.
#pragma once

#include "FixtureWorld.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzz
{
class InventoryFuzzItem : public ItemBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
};

class FuzzInventory : public InventoryBase
{
public:
    // The borrowed group's item belongs to the holder it is borrowed from: here, the fuzz input.
    ~FuzzInventory() override { delete lent; }
    void SetOwner(EntityBase* owner) override { (void)owner; }
    EntityBase* GetOwner() const override { return nullptr; }
    ItemBase* NewItem() override { return new InventoryFuzzItem(); }
    GameBase* GetGame() const override { return nullptr; }

    ItemBase* lent = nullptr;
};

inline void CheckInventory(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "inventory stream fuzz check failed: %s\n", what);
        abort();
    }
}

class InventoryStreamWorld : public FixtureWorld
{
public:
    InventoryStreamWorld() : FixtureWorld("inventory") {}
};

enum InventoryStreamMode
{
    kStreamBits,
    kStreamBytes,
    kStreamDelta,
    kStreamFile,
};

inline ItemBase* MakeFuzzItem(const char* name)
{
    auto* item = new InventoryFuzzItem();
    item->Seed = 5u;
    item->SetEntry(g_database->FindEntry(name));
    return item;
}

// Bags in Main, a few items and, unless the reader applies borrowed groups, a borrowed Loot group
// (the reader then never places items there).
inline void Prefill(FuzzInventory& inventory, bool borrowLoot)
{
    namespace G = InventoryGroupIndex;
    inventory.SetGroupSize(G::Main, 10);
    inventory.SetGroupSize(G::Equipment, 22);
    inventory.SetGroupSize(G::Loot, 4);
    inventory.GetGroup(G::Loot)->borrowed = borrowLoot;
    inventory.SetItem(G::Main, 0, MakeFuzzItem("BagThree"), false, false);
    inventory.SetItem(G::Main, 1, MakeFuzzItem("BagTen"), false, false);
    inventory.SetItem(G::Bag1, 1, MakeFuzzItem("Potion"), false, false);
    inventory.SetItem(G::Equipment, EquipedLocation::HandPrimary, MakeFuzzItem("Axe"), false, false);
    ItemBase* rock = MakeFuzzItem("Rock");
    inventory.SetItem(G::Loot, 2, rock, false, false);
    if (borrowLoot)
        inventory.lent = rock;
}

inline MessageBuffer StreamBuffer(const uint8_t* data, size_t size, int mode)
{
    MessageBuffer b;
    b.data.assign(data, data + size);
    b.bitPacked = mode == kStreamBits || mode == kStreamDelta;
    b.bitCount = int(size * 8);
    return b;
}

inline bool ReadInventoryStream(InventoryBase& inventory, MessageBuffer& b, int mode, bool applyBorrowed)
{
    if (mode == kStreamDelta)
        b.BeginDeltaRead(nullptr);
    const bool read = inventory.Read(b, applyBorrowed, mode == kStreamFile, mode == kStreamFile ? kSavedFileVersion : 0);
    if (mode == kStreamDelta)
        DeltaRecord::Delete(b.EndDeltaRead());
    CheckInventory(b.position >= 0 && b.position <= b.Size(), "the cursor stays in the data");
    return read;
}

inline MessageBuffer WrittenStream(InventoryBase& inventory, int mode)
{
    MessageBuffer sent;
    sent.bitPacked = mode == kStreamBits || mode == kStreamDelta;
    if (mode == kStreamDelta)
        sent.BeginDeltaWrite(nullptr);
    inventory.Write(sent, mode == kStreamFile);
    if (mode == kStreamDelta)
        DeltaRecord::Delete(sent.EndDeltaWrite());
    return StreamBuffer(sent.data.data(), sent.data.size(), mode);
}

inline void CheckGroups(InventoryBase& inventory)
{
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
    {
        const InventoryGroup* g = inventory.GetGroup(group);
        CheckInventory(g->GetSlotCount() <= InventoryBase::kMaxGroupSlots, "a group stays within its bound");
        for (int slot = 0; slot < g->GetSlotCount(); ++slot)
            if (const ItemBase* item = g->GetItem(slot); item && !g->borrowed)
                CheckInventory(item->GetEntry() != nullptr, "every placed item names an entry");
        if (const ItemBase* bag = inventory.GetBagItemForGroup(group); bag && bag->ItemType == ItemType::Bag)
            CheckInventory(g->GetSlotCount() == std::min(bag->Size, InventoryBase::kMaxGroupSlots) ||
                               (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8),
                           "a bag group has its bag's size");
    }
}

// The first byte picks the mode, whether the inventory starts filled and whether borrowed groups
// are applied; the rest is the stream.
inline void RunInventoryStream(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int mode = data[0] & 3;
    const bool prefill = (data[0] & 4) != 0;
    const bool applyBorrowed = (data[0] & 8) != 0;
    MessageBuffer stream = StreamBuffer(data + 1, size - 1, mode);
    FuzzInventory inventory;
    if (prefill)
        Prefill(inventory, !applyBorrowed);
    const bool read = ReadInventoryStream(inventory, stream, mode, applyBorrowed);
    CheckGroups(inventory);
    if (!read)
        return;

    // What reads writes out and reads back into a fresh inventory as the same groups.
    MessageBuffer again = WrittenStream(inventory, mode);
    FuzzInventory copy;
    CheckInventory(ReadInventoryStream(copy, again, mode, true), "a written stream reads");
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
    {
        if (inventory.GetGroup(group)->borrowed)
            continue;
        const int slots = mode == kStreamFile ? inventory.GetGroupSize(group)
                                              : std::min(inventory.GetGroupSize(group), InventoryBase::kNetworkSlots);
        for (int slot = 0; slot < slots; ++slot)
        {
            const ItemBase* a = inventory.GetItem(group, slot);
            const ItemBase* b = copy.GetItem(group, slot);
            CheckInventory((a == nullptr) == (b == nullptr), "the same slots are filled");
            if (a && b)
                CheckInventory(a->GetEntry() == b->GetEntry() && a->StackCount == b->StackCount,
                               "the same items");
        }
    }
}
} // namespace fuzz
