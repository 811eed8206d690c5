// Server items and an inventory-holding sentient for the item tests: items are set up field by field,
// so each test shows the values it works on.
#pragma once

#include "server/entities/SentientTestSupport.h"

#include "core/EnumNames.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <string>
#include <vector>

namespace itemtest
{
// A plain item of a type; durability 10 of 10.
inline Item* MakeItem(int type, const std::string& name = "Thing")
{
    auto* item = new Item;
    item->ItemType = type;
    item->Name = name;
    item->Identified = true;
    item->Durability = 10;
    item->MaxDurability = 10;
    return item;
}

// The sentient's inventory with the groups the tests use sized.
inline Inventory& Groups(Sentient* s)
{
    Inventory& inventory = *s->GetServerInventory();
    inventory.SetGroupSize(InventoryGroupIndex::Main, 40);
    inventory.SetGroupSize(InventoryGroupIndex::Equipment, InventoryBase::kEquipmentSlots + 2);
    for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4; ++bag)
        inventory.SetGroupSize(bag, 8);
    inventory.SetGroupSize(InventoryGroupIndex::Bookshelf, 4);
    inventory.SetGroupSize(InventoryGroupIndex::Loot, 4);
    return inventory;
}

// A player's Loot group is a window: a body beside the player, opened as loot, fills it.
inline Sentient* OpenLootWindow(sentienttest::SentientServer& w, Player* player)
{
    Sentient* body = w.Make<Sentient>();
    Groups(body);
    player->SetInteraction(10, body->entityId);
    return body;
}

struct PlayerWorld
{
    // extraText: entries beside the sentient fixture's.
    explicit PlayerWorld(const std::string& extraText = "") : w(extraText)
    {
        player = w.Make<Player>("ClassFixture");
        w.server.host.clients.resize(1);
        w.server.host.clients[0].playerId = player->entityId;
        Groups(player);
    }
    std::vector<std::string> Lines() { return w.server.host.clients[0].QueuedLines(); }
    bool Sent(const std::string& line)
    {
        for (const std::string& l : Lines())
            if (l == line)
                return true;
        return false;
    }

    sentienttest::SentientServer w;
    Player* player = nullptr;
};
} // namespace itemtest
