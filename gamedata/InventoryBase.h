// The inventory shared by the server's holders and the client's mirrors: 37 groups of item slots
// (Main, Equipment, the bags, the stash, the loot ...) with the rules every holder shares: where an
// item may go, how stacks merge, how bags size the bag groups, how a two-handed weapon pushes the
// shield out, how two slots swap, and the stream an inventory travels in.
//
// The server's Inventory and the client's InventoryClient derive from it and supply the owner, the
// item class and the game.
#pragma once

#include <utility>
#include <vector>

class DatabaseEntry;
class EntityBase;
class GameBase;
class InventoryBase;
class ItemBase;
class MessageBuffer;

class InventoryGroup
{
public:
    int GetSlotCount() const { return int(m_slots.size()); }
    ItemBase* GetItem(int slot) const;
    int GetGroupNumber() const { return m_number; }

    // The slot holding this very item, or -1.
    int FindItem(const ItemBase* item) const;
    // The first slot whose item's entry is entry or has it in its "Base" chain, or -1.
    int FindItemOfEntry(const DatabaseEntry* entry) const;
    // Destroys the item in the slot; nothing for a slot out of range or empty.
    void DeleteItem(int slot);
    // Stores the item (only unlinking the old one). quiet skips the owner's notifications and the
    // item's own place and owner.
    void SetSlot(int slot, ItemBase* item, bool startInstall, bool quiet);
    // 0 placed, 1 not. The range is first to first + count - 1, or first to the end for count <= 0.
    int PlaceInFreeSlot(int count, int first, ItemBase* item, bool startInstall);
    // True when the item's whole stack went into stacks here (the item itself is not destroyed).
    bool MergeIntoStacks(ItemBase* item);
    bool HasFreeSlot() const;
    // Changes whenever a slot of the group is set, emptied or the group resized; never repeats, in any
    // group, so a holder can keep what it worked out from the slots until this moves on.
    unsigned long long GetVersion() const { return m_version; }

    // The group's items belong to another holder: never deleted here, skipped by the reader and the
    // copier when told to.
    bool borrowed = false;

private:
    friend class InventoryBase;
    static unsigned long long NextVersion();
    void Changed();

    std::vector<ItemBase*> m_slots;
    unsigned long long m_version = NextVersion();
    int m_number = 0;
    InventoryBase* m_inventory = nullptr;
};

class InventoryBase
{
public:
    static constexpr int kGroupCount = 37;   // InventoryGroupIndex
    static constexpr int kNoGroup = 37;      // what the bag table answers for "none"
    static constexpr int kNetworkSlots = 34; // slot entries a network update sends per group
    static constexpr int kEquipmentSlots = 22; // EquipedLocation Head to Bag4
    // No holder has groups near this (Equipment 22, vendor loot 25, Main 40, bags 34); a larger count
    // in a stream is damage, and bounding it keeps a hostile stream from allocating without end.
    static constexpr int kMaxGroupSlots = 256;

    InventoryBase();
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    // Virtual operations in slot order. Null outside 0 to 36.
    virtual InventoryGroup* GetGroup(int group);
    virtual void SetOwner(EntityBase* owner) = 0;
    virtual EntityBase* GetOwner() const = 0;
    // A new empty item of the side's item class.
    virtual ItemBase* NewItem() = 0;
    virtual GameBase* GetGame() const = 0;

    const InventoryGroup* GetGroup(int group) const { return const_cast<InventoryBase*>(this)->GetGroup(group); }

    // The bag table: (holder group, slot) of a bag group, (37, -1) for any other group; the bag group
    // of a holder slot, 37 for any other group or slot.
    static std::pair<int, int> HolderSlotOfBagGroup(int group);
    static int BagGroupOfHolderSlot(int holder, int slot);
    static bool IsHolderGroup(int group);

    int GetGroupSize(int group) const;
    // A bag group whose holder slot holds a bag takes the bag's "Size" instead of count.
    void SetGroupSize(int group, int count);
    ItemBase* GetItem(int group, int slot) const;
    int CountItems(int group) const;
    // (group, slot) of the first hit over groups 0 to 36, or (0, -1).
    std::pair<int, int> FindItem(const ItemBase* item);
    std::pair<int, int> FindItemOfEntry(const DatabaseEntry* entry);

    void SetItem(int group, int slot, ItemBase* item, bool startInstall, bool quiet);
    // Empties the slot without destroying its item.
    void ClearSlot(int slot, int group);
    // 0 placed, 1 not (the item stays the caller's). Bag1 to Bag3 run on into the following bags.
    int AddToGroup(ItemBase* item, int group, int first, int count, bool startInstall);
    // Into a stack of the group, or else of the bags after it (Bag1 to Bag3 run on as above).
    bool MergeIntoGroupStacks(ItemBase* item, int group);
    // Into a stack of the bags after the group only.
    bool MergeIntoFollowingGroups(ItemBase* item, int group);
    bool CanPlaceItem(ItemBase* item, int group, int slot);
    // Moves the dragged item from (source group, slot) to (target group, slot).
    bool SwapItems(int targetGroup, int targetSlot, int sourceGroup, int sourceSlot);
    bool MoveItemToGroup(ItemBase* item, int group, bool startInstall);
    void MergeStack(ItemBase* target, ItemBase* source, int sourceGroup, int sourceSlot);
    // The item that placing item at (group, slot) would push out, or none.
    ItemBase* GetDisplacedItem(const ItemBase* item, int group, int slot);
    ItemBase* GetBagItemForGroup(int group) const;
    // The size UpdateBagSizes gives a bag group: the "Size" of the item in its holder slot, 0 for an
    // empty one. False for a group it leaves alone (no bag group, a Loot row that is not borrowed, a
    // holder slot past the holder's end).
    bool BagSizeFromHolder(int group, int& size) const;
    // Sizes every bag group from the bag in its holder slot. Items of slots a group loses move to
    // free slots of Main and Bag1 to Bag4, else to the owner as displaced (nothing is lost).
    void UpdateBagSizes();

    // The stream: full for saved files (every slot of each group), else 34 entries a group.
    void Write(MessageBuffer& buffer, bool full);
    void WriteGroup(MessageBuffer& buffer, int group, bool full);
    // False when the stream is damaged (a count out of bounds); the error is logged.
    bool Read(MessageBuffer& buffer, bool applyBorrowed, bool full, int context);
    bool ReadGroup(MessageBuffer& buffer, bool applyBorrowed, bool full, int context, int group);
    void ReadNewItem(MessageBuffer& buffer, int group, int slot, bool full, int context);

    void CopyFrom(InventoryBase& other);
    void CopyGroupFrom(InventoryBase& other, int group);

    // Items that found no place and had no owner to take them; kept (and deleted with the inventory).
    const std::vector<ItemBase*>& GetUnplacedItems() const { return m_unplaced; }

private:
    // Resizes the slot vector; the items of dropped slots (unless borrowed) wait for PlaceOverflow, or
    // are deleted while a network update is read.
    void ResizeGroup(InventoryGroup& group, int count);
    void PlaceOverflow();
    // Before a save: the items kept aside into free slots of Main or the bags, the rest named in a
    // warning (the saved form has no place for them).
    void PlaceUnplacedForSave();
    void DeleteItemsOf(InventoryGroup& group);

    InventoryGroup m_groups[kGroupCount];
    std::vector<ItemBase*> m_overflow;  // dropped from shrinking groups, not yet placed
    std::vector<ItemBase*> m_unplaced;  // owned
    int m_overflowDepth = 0;
    int m_mirrorDepth = 0; // > 0 while a network update is read: dropped items are deleted, not placed
};
