/*
 * Looks up item groups for one holder, sending borrowed ones to the owner, and folds the items of
 * the stat groups into the holder's stat and damage totals. The stat sums come in two forms with
 * equal results: one walks the slots, the other runs over a StatItems list that UpdateStatItems
 * has to refresh first. Both leave it to Item to decide whether an item counts, so a broken item
 * stays in the list and merely adds nothing.
 */
#include "server/entities/Inventory.h"

#include "core/EnumNames.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"

InventoryGroup* Inventory::GetGroup(int group)
{
    // The base's own group, read directly: asking through the owner here would come back here.
    InventoryGroup* own = InventoryBase::GetGroup(group);
    // Without an owner the borrowed group itself is returned, and an index that has no group gives
    // null, so callers must test the result.
    if (own && own->borrowed && m_owner)
        return m_owner->GetInventoryBag(group);
    return own;
}

// The owner is kept only as a sentient: a holder the cast rejects leaves m_owner null, and then
// GetOwner answers null and borrowed groups are not redirected.
void Inventory::SetOwner(EntityBase* owner) { m_owner = SentientCast<Sentient>(owner); }

EntityBase* Inventory::GetOwner() const { return m_owner; }

ItemBase* Inventory::NewItem() { return new Item(); }

GameBase* Inventory::GetGame() const { return g_game; }

void Inventory::UseItemAt(int slot, Inventory* inventory, int group, Sentient* user, Entity* target, const void* aim)
{
    // A missing inventory, group or item all end up as a null item, so the one test below covers
    // them.
    InventoryGroup* bag = inventory ? inventory->GetBag(group) : nullptr;
    auto* item = bag ? ItemCast<Item>(bag->GetItem(slot)) : nullptr;
    if (!item || !item->Use(user, target, aim))
        return;
    // Used up: the slot lets go of it and nothing else holds it.
    inventory->ClearSlot(slot, group);
    delete item;
}

void Inventory::AddGroupStatBonuses(InventoryGroup* group, int stat, int& accumulator, int mode,
                                    const EntityBase* holder)
{
    if (!group)
        return;
    // Empty slots come back from ItemCast as null and are skipped. The accumulator is only added
    // to, so the caller sets its starting value.
    for (int slot = 0; slot < group->GetSlotCount(); ++slot)
        if (const auto* item = ItemCast<const Item>(group->GetItem(slot)))
            Item::AddStatBonus(item, stat, accumulator, mode, holder);
}

void Inventory::AddStatBonuses(Inventory* inventory, int stat, int& accumulator, int mode, const EntityBase* holder)
{
    if (!inventory)
        return;
    for (int group : kStatGroups)
        AddGroupStatBonuses(inventory->GetBag(group), stat, accumulator, mode, holder);
}

float Inventory::SumGroupStatBonusFloat(InventoryGroup* group, int stat, const EntityBase* holder)
{
    // Bonuses add up and do not compound: items giving 0.05 and 0.10 make 0.15.
    float sum = 0.0f;
    if (group)
        for (int slot = 0; slot < group->GetSlotCount(); ++slot)
            if (const auto* item = ItemCast<const Item>(group->GetItem(slot)))
                sum += Item::GetStatBonusFloat(stat, item, holder);
    return sum;
}

float Inventory::SumStatBonusFloat(Inventory* inventory, int stat, const EntityBase* holder)
{
    float sum = 0.0f;
    if (inventory)
        for (int group : kStatGroups)
            sum += SumGroupStatBonusFloat(inventory->GetBag(group), stat, holder);
    return sum;
}

void Inventory::UpdateStatItems(Inventory* inventory, StatItems& items)
{
    for (std::size_t i = 0; i < items.groups.size(); ++i)
    {
        const InventoryGroup* group = inventory ? inventory->GetBag(kStatGroups[i]) : nullptr;
        // A group is skipped only when both its pointer and its version match. Recorded at version
        // 7 and still at 7, its list stands; at 8, or with another group in its place, the list is
        // rebuilt. A group that was and still is missing is skipped too.
        if (group == items.groups[i] && (!group || group->GetVersion() == items.versions[i]))
            continue;
        items.groups[i] = group;
        items.versions[i] = group ? group->GetVersion() : 0;
        // Cleared even when the group is gone. The list holds plain pointers to items it does not
        // own, so entries kept past a slot change could point at deleted items.
        items.items[i].clear();
        if (group)
            for (int slot = 0; slot < group->GetSlotCount(); ++slot)
                if (const auto* item = ItemCast<const Item>(group->GetItem(slot)))
                    items.items[i].push_back(item);
    }
}

void Inventory::AddStatBonuses(const StatItems& items, int stat, int& accumulator, int mode, const EntityBase* holder)
{
    for (const std::vector<const Item*>& group : items.items)
        for (const Item* item : group)
            Item::AddStatBonus(item, stat, accumulator, mode, holder);
}

float Inventory::SumStatBonusFloat(const StatItems& items, int stat, const EntityBase* holder)
{
    // Float addition depends on grouping: one running sum over all items could differ in its last
    // bits from the slot walk, which adds whole group subtotals.
    float sum = 0.0f;
    for (const std::vector<const Item*>& group : items.items)
    {
        float groupSum = 0.0f; // summed apart, then added, as the slot walk does
        for (const Item* item : group)
            groupSum += Item::GetStatBonusFloat(stat, item, holder);
        sum += groupSum;
    }
    return sum;
}

void Inventory::AddEquipmentDamage(DamageList& list, Inventory* inventory, int mode)
{
    if (!inventory)
        return;
    // Only equipment deals damage; the Bookshelf group counts toward the stats but is left out
    // here.
    InventoryGroup* equipment = inventory->GetBag(InventoryGroupIndex::Equipment);
    if (!equipment)
        return;
    for (int slot = 0; slot < kEquipmentSlots; ++slot)
        if (const auto* item = ItemCast<const Item>(equipment->GetItem(slot)))
            Item::AddDamageToList(item, list, mode);
}
