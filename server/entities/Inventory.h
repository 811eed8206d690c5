// The server's inventory: the 37 item groups of one holder (a sentient, a chest, a covenant, a
// recruit), making server items, with the holder's use of an item and the stat and damage shares of
// what it has equipped. Borrowed groups (a player's loot window) answer through the owner.
#pragma once

#include "gamedata/InventoryBase.h"

#include <array>
#include <vector>

class DamageList;
class Entity;
class Item;
class Sentient;

class Inventory : public InventoryBase
{
public:
    static constexpr int kStatGroups[2] = {1, 25}; // Equipment and Bookshelf count toward the stats

    // Outside 0 to 36 (negative included) none; a borrowed group asks the owner.
    InventoryGroup* GetGroup(int group) override;
    InventoryGroup* GetBag(int group) { return GetGroup(group); }
    void SetOwner(EntityBase* owner) override;
    EntityBase* GetOwner() const override;
    ItemBase* NewItem() override;
    GameBase* GetGame() const override;

    // Uses the item at (group, slot); a used-up item leaves its slot and is destroyed. aim is the
    // use's target position data, handed on to the item.
    static void UseItemAt(int slot, Inventory* inventory, int group, Sentient* user, Entity* target, const void* aim);
    static void AddStatBonuses(Inventory* inventory, int stat, int& accumulator, int mode, const EntityBase* holder);
    static void AddGroupStatBonuses(InventoryGroup* group, int stat, int& accumulator, int mode,
                                    const EntityBase* holder);
    static float SumStatBonusFloat(Inventory* inventory, int stat, const EntityBase* holder);
    static float SumGroupStatBonusFloat(InventoryGroup* group, int stat, const EntityBase* holder);
    static void AddEquipmentDamage(DamageList& list, Inventory* inventory, int mode);

    // The items of the stat groups, group by group in slot order, as the stat sums visit them, with
    // the groups and versions they were taken from: a holder keeps them until a slot changes, and
    // its stat sums then walk no slots. Whether an item counts is still asked at each sum.
    struct StatItems
    {
        const InventoryBase* holderInventory = nullptr; // the holder's inventory, and as a server one
        Inventory* inventory = nullptr;
        std::array<const InventoryGroup*, 2> groups{};
        std::array<unsigned long long, 2> versions{};
        std::array<std::vector<const Item*>, 2> items;
    };
    // Takes the items anew unless the groups are still those of items and unchanged.
    static void UpdateStatItems(Inventory* inventory, StatItems& items);
    // AddStatBonuses and SumStatBonusFloat over taken items: the same sums, in the same order.
    static void AddStatBonuses(const StatItems& items, int stat, int& accumulator, int mode, const EntityBase* holder);
    static float SumStatBonusFloat(const StatItems& items, int stat, const EntityBase* holder);

private:
    Sentient* m_owner = nullptr; // not owned
};
