#include "gamedata/InventoryBase.h"

#include "gamedata/ItemBase.h"

void InventoryGroup::SetSlotCount(int count)
{
    if (count < 0)
        count = 0;
    if (!Borrowed)
        for (std::size_t slot = std::size_t(count); slot < m_slots.size(); ++slot)
            delete m_slots[slot];
    m_slots.resize(std::size_t(count), nullptr);
}

ItemBase* InventoryGroup::GetItem(int slot) const
{
    return slot >= 0 && slot < GetSlotCount() ? m_slots[std::size_t(slot)] : nullptr;
}

InventoryBase::~InventoryBase()
{
    for (InventoryGroup& group : m_groups)
        group.SetSlotCount(0);
}

InventoryGroup* InventoryBase::GetGroup(int group)
{
    return group >= 0 && group < kGroupCount ? &m_groups[std::size_t(group)] : nullptr;
}

const InventoryGroup* InventoryBase::GetGroup(int group) const
{
    return group >= 0 && group < kGroupCount ? &m_groups[std::size_t(group)] : nullptr;
}

ItemBase* InventoryBase::GetItem(int group, int slot) const
{
    const InventoryGroup* g = GetGroup(group);
    return g ? g->GetItem(slot) : nullptr;
}

bool InventoryBase::SetItem(int group, int slot, ItemBase* item)
{
    InventoryGroup* g = GetGroup(group);
    if (!g || slot < 0 || slot >= g->GetSlotCount())
        return false;
    ItemBase*& place = g->m_slots[std::size_t(slot)];
    if (place != item && !g->Borrowed)
        delete place;
    place = item;
    return true;
}
