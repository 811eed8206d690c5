// The client's own player as the tooltips ask it: stats, an inventory with Main and Equipment, player
// flags, a character class and the item kinds the class allows, each a plain field.
#pragma once

#include "core/EnumNames.h"
#include "gamedata/EntityBase.h"
#include "gamedata/StatArray.h"
#include "support/TestInventory.h"

#include <set>

class TestViewer : public EntityBase
{
public:
    TestViewer() : stats(kCharacterStatCount)
    {
        inventory.SetGroupSize(InventoryGroupIndex::Main, 10);
        inventory.SetGroupSize(InventoryGroupIndex::Equipment, 22);
    }
    StatArray* GetStats() const override { return withStats ? const_cast<StatArray*>(&stats) : nullptr; }
    int GetStat(int stat) const override { return stats.Get(stat); }
    InventoryBase* GetInventory() const override
    {
        return withInventory ? const_cast<TestInventory*>(&inventory) : nullptr;
    }
    bool HasPlayerFlag(int flag) const override { return flags.count(flag) != 0; }
    bool AllowsItemRequirement(int requirement) const override
    {
        return requirement == ItemRequirement::None || allowed.count(requirement) != 0;
    }
    CharacterClass* GetCharacterClass() const override { return characterClass; }

    StatArray stats;
    TestInventory inventory;
    std::set<int> flags;
    std::set<int> allowed;
    CharacterClass* characterClass = nullptr;
    bool withStats = true;
    bool withInventory = true;
};
