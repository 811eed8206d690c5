// A concrete InventoryBase for tests: TestItem items, the owner and game a test gives it.
#pragma once

#include "gamedata/InventoryBase.h"
#include "TestItem.h"

class TestInventory : public InventoryBase
{
public:
    void SetOwner(EntityBase* newOwner) override { owner = newOwner; }
    EntityBase* GetOwner() const override { return owner; }
    ItemBase* NewItem() override { return new TestItem(); }
    GameBase* GetGame() const override { return game; }

    EntityBase* owner = nullptr;
    GameBase* game = nullptr;
};
