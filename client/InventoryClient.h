// The client's mirror of one of the local player's inventories: the shared groups, read from the
// replicated inventory record, holding ItemClient mirrors.
#pragma once

#include "gamedata/InventoryBase.h"

class InventoryClient : public InventoryBase
{
public:
    void SetOwner(EntityBase* owner) override { m_owner = owner; }
    EntityBase* GetOwner() const override { return m_owner; }
    ItemBase* NewItem() override { return CreateItem(); }
    GameBase* GetGame() const override;
    // A new, empty ItemClient held by this inventory.
    ItemBase* CreateItem();

private:
    EntityBase* m_owner = nullptr; // the local player; not owned
};
