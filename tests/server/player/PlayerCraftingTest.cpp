/*
 * Puts items straight into a player's inventory groups, runs the crafting and socketing calls, and
 * checks both what is left in the slots and which message keys went to the client. Each Crafter is
 * a fresh server with one player, so the cases of a table cannot affect each other. A refusal
 * shows as unchanged items plus a key, except without a station, where nothing is sent at all.
 */
#include "server/player/Player.h"

#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"

#include "content/DatabaseEntry.h"
#include "gamedata/GameData.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
const char* const kEntries = R"(
SpawnSystem
{
	Type Info
	MaxNormalItemLevel 100
}
Shard
{
	Type Item
	Name Shard
	CanBeCombined 1
	AlwaysIdentified 1
}
Pebble
{
	Type Item
	Name Pebble
	AlwaysIdentified 1
}
Anvil
{
	Type Item
	Name Anvil
	CraftingStation 1
}
Gem
{
	Type Item
	Name Gem
	FitsIntoSocket 1
	AlwaysIdentified 1
}
)";

struct Crafter
{
    Crafter() : server(kEntries), random(5)
    {
        g_gameData->ItemRandomMagicModifiers.fill(0);
        player = new Player;
        player->position = WorldPos2(0, 40.0f, 40.0f);
        player->GetServerInventory()->SetGroupSize(G::Bag1, 4);
        server.game->AddEntity(player, 0, false);
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        server.host.clients[0].hasPlayer = true;
    }
    Item* Put(const char* entry, int level, int group, int slot)
    {
        auto* item = new Item;
        // The entry is set first, so nothing it brings along can replace the level given here.
        item->SetEntry(g_database->FindEntry(entry));
        item->ItemLevel = level;
        item->Identified = true;
        player->GetServerInventory()->SetItem(group, slot, item, false, true);
        return item;
    }
    std::vector<std::string> Table() const
    {
        // Empty slots are skipped, so the list tells what lies on the table but not where.
        std::vector<std::string> items;
        for (int slot = 0; slot < player->GetServerInventory()->GetGroupSize(G::Crafting); ++slot)
            if (const ItemBase* item = player->GetItem(G::Crafting, slot))
                items.push_back(item->GetEntry()->Name() + " " + std::to_string(item->ItemLevel));
        return items;
    }
    // Reads the queue without emptying it, so a later call lists the earlier keys again.
    std::vector<std::string> Keys() { return servertest::MsgKeys(server.host.clients[0].QueuedLines()); }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    ScopedRandom random;
    servertest::ScopedSpawnSystem spawns;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerCraftingTest, TwoEqualCombinableItemsMakeOneOfTheNextLevelUpTo100)
{
    const struct
    {
        std::vector<const char*> entries;
        int level;
        std::vector<std::string> after;
    } cases[] = {
        {{"Shard", "Shard"}, 99, {"Shard 100"}},
        {{"Shard", "Shard"}, 100, {"Shard 100", "Shard 100"}},                 // at the top already
        {{"Shard", "Shard", "Shard"}, 5, {"Shard 5", "Shard 5", "Shard 5"}},  // three are no recipe
        {{"Pebble", "Pebble"}, 5, {"Pebble 5", "Pebble 5"}},                  // not combinable
        {{"Shard", "Pebble"}, 5, {"Shard 5", "Pebble 5"}},
    };
    for (const auto& c : cases)
    {
        Crafter k;
        int slot = 0;
        for (const char* entry : c.entries)
            k.Put(entry, c.level, G::Crafting, slot++);
        k.player->Craft();
        EXPECT_EQ(k.Table(), c.after) << c.entries.size() << " at " << c.level;
        // Only the successful case leaves a single item, so the count tells whether a key is
        // expected.
        const bool made = c.after.size() == 1;
        EXPECT_EQ(k.Keys(), made ? std::vector<std::string>{} : std::vector<std::string>{"InvalidRecipe"});
    }
}

TEST(PlayerCraftingTest, AGemOntoAnItemWithoutSocketsStaysAndIsReported)
{
    Crafter k;
    Item* gem = k.Put("Gem", 1, G::Bag1, 0);
    Item* pebble = k.Put("Pebble", 1, G::Bag1, 1);
    // True means that the call has dealt with the move, not that the gem went in. A caller that
    // moved the item as well would swap the two.
    EXPECT_TRUE(k.player->SocketItem(G::Bag1, 0, G::Bag1, 1));
    EXPECT_EQ(k.Keys(), std::vector<std::string>{"NoSocketsWarning"});
    EXPECT_EQ(k.player->GetItem(G::Bag1, 0), gem);
    // Anything but a gem is no socket move: the caller moves it as usual.
    EXPECT_FALSE(k.player->SocketItem(G::Bag1, 1, G::Bag1, 0));
    // Moving the gem onto the pebble ends the same way, without a swap.
    k.player->MoveItem(G::Bag1, 0, G::Bag1, 1);
    EXPECT_EQ(k.player->GetItem(G::Bag1, 0), gem);
    EXPECT_EQ(k.player->GetItem(G::Bag1, 1), pebble);
}

TEST(PlayerCraftingTest, CraftingNeedsAStationAndTheRemakingKindsABag)
{
    Crafter k;
    k.player->GetServerInventory()->SetGroupSize(G::Main, 4);
    k.Put("Pebble", 1, G::Main, 0);
    k.player->CraftItem(3, G::Main, 0); // no station: nothing, not even a message
    EXPECT_TRUE(k.Keys().empty());
    auto* anvil = new ItemGround;
    anvil->SetEntryByName("Anvil");
    anvil->position = WorldPos2(0, 50.0f, 40.0f);
    k.server.game->AddEntity(anvil, 0, false);
    k.player->interactionTarget = anvil;
    // With the anvil, 10 units away, as interaction target the station check passes, so the
    // refusal that follows is about the group and not the station.
    ASSERT_TRUE(k.player->IsAtCraftingStation());
    k.player->CraftItem(3, G::Main, 0);
    k.player->CraftItem(0, G::Main, 0); // repairs work anywhere: a pebble is no armour
    // Kind 3 now fails on the Main group; kind 0 gets past that rule in the same slot and fails on
    // the item instead.
    EXPECT_EQ(k.Keys(), (std::vector<std::string>{"CraftOnlyInBags", "CanOnlyRepairArmor"}));
}
