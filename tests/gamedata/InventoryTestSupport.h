// The inventory fixture (tests/fixtures/inventory) loaded into a database and GameData for each
// test, items made from its entries, and an owner that has stats and records what it is told.
#pragma once

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/StatArray.h"
#include "support/ScopedRandom.h"
#include "support/TestInventory.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace inventorytest
{
inline gamedatatest::SubDatabaseText InventoryFixture(const std::string& name)
{
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/inventory/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return {name, text.str(), -1};
}

// A character with a stat array; records displacements and takes items that found no room.
class TestOwner : public EntityBase
{
public:
    TestOwner() : stats(kCharacterStatCount) {}
    ~TestOwner() override
    {
        for (ItemBase* item : dropped)
            delete item;
    }
    StatArray* GetStats() const override { return const_cast<StatArray*>(&stats); }
    int GetStat(int stat) const override { return stats.Get(stat); }
    void OnCantEquipTwoHandedAndShield(ItemBase* item, ItemBase* displaced, bool moved) override
    {
        (void)item;
        displacements.push_back({displaced, moved});
    }
    bool TakeItemWithoutRoom(ItemBase* item) override
    {
        dropped.push_back(item);
        return true;
    }

    struct Displacement
    {
        ItemBase* item;
        bool moved;
    };
    StatArray stats;
    std::vector<Displacement> displacements;
    std::vector<ItemBase*> dropped; // owned: "on the ground"
};

class InventoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<gamedatatest::ScopedDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{InventoryFixture("gamesystem.gdb"),
                                                                 InventoryFixture("items.gdb")});
        GameData::Create();
        ASSERT_NE(g_gameData, nullptr);
    }
    void TearDown() override { m_database.reset(); }

    // A new item of that entry (owned by the caller until placed).
    static TestItem* Make(const std::string& name, int stack = 1)
    {
        auto* item = new TestItem();
        item->Seed = 77u;
        DatabaseEntry* entry = g_database->FindEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        item->SetEntry(entry);
        item->StackCount = stack;
        return item;
    }

    // Main with ten slots and the four bags in its holder slots.
    void GiveBags(TestInventory& inventory, const std::vector<std::string>& bags)
    {
        inventory.SetGroupSize(InventoryGroupIndex::Main, 10);
        inventory.SetGroupSize(InventoryGroupIndex::Equipment, 22);
        for (std::size_t i = 0; i < bags.size(); ++i)
            inventory.SetItem(InventoryGroupIndex::Main, int(i), Make(bags[i]), false, false);
    }

    // Fills every free slot of a group with potions of one piece.
    static void Fill(TestInventory& inventory, int group, const std::string& name = "Rock")
    {
        for (int slot = 0; slot < inventory.GetGroupSize(group); ++slot)
            if (!inventory.GetItem(group, slot))
                inventory.SetItem(group, slot, Make(name), false, false);
    }

    ScopedRandom random{27u};

private:
    std::unique_ptr<gamedatatest::ScopedDatabase> m_database;
};
} // namespace inventorytest
