// The inventory shared by the server's holders and the client's mirrors: 37 groups of item slots
// (Main, Equipment, the bags, the stash, the loot ...). Only slot access is here so far.
#pragma once

#include <array>
#include <vector>

class ItemBase;

class InventoryGroup
{
public:
    int GetSlotCount() const { return int(m_slots.size()); }
    void SetSlotCount(int count); // deletes the items of dropped slots unless the group is borrowed
    ItemBase* GetItem(int slot) const;

    // While set, inventory updates leave the group alone (and its items out of identify costs).
    bool UpdateLock = false;
    // A borrowed group shows another inventory's items and never deletes them.
    bool Borrowed = false;

private:
    friend class InventoryBase;
    std::vector<ItemBase*> m_slots;
};

class InventoryBase
{
public:
    static constexpr int kGroupCount = 37; // InventoryGroupIndex

    InventoryBase() = default;
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    // Null outside 0 to kGroupCount - 1.
    InventoryGroup* GetGroup(int group);
    const InventoryGroup* GetGroup(int group) const;
    // Null for a group or slot that does not exist.
    ItemBase* GetItem(int group, int slot) const;
    // Puts the item (owned from now on) into the slot, deleting the one there; false for a group or
    // slot that does not exist, and the item stays the caller's.
    bool SetItem(int group, int slot, ItemBase* item);

private:
    std::array<InventoryGroup, kGroupCount> m_groups;
};
