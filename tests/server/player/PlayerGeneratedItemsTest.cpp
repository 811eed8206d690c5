/*
 * Asks for generated items by base entry, by plain entry and with no entry at all, and checks
 * where each ends up: in a bag slot, on an existing stack or on the ground. The result's given and
 * dropped flags tell bag and ground apart, and Arrived is false when nothing was made. Receiver
 * provides a player with four empty bag slots and a working spawn system.
 */
#include "server/player/PlayerGeneratedItems.h"

#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"

#include "content/DatabaseEntry.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
// Rarity steps of chance 0: every roll stays at the minimum asked.
const char* const kEntries = R"(
SpawnSystem
{
	Type Info
	MaxNormalItemLevel 100
}
BladeBase
{
	Type Item
	BaseOnly 1
	AlwaysIdentified 1
}
BladeRusty
{
	Base BladeBase
	Name Rusty
	ItemLevel 1
	SpawnChance 1
}
BladeKeen
{
	Base BladeBase
	Name Keen
	ItemLevel 5
	SpawnChance 1
}
Pebble
{
	Type Item
	Name Pebble
	ItemLevel 1
	MaxStack 10
}
)";

struct Receiver
{
    Receiver() : server(kEntries), random(11)
    {
        g_gameData->ItemRandomMagicModifiers.fill(0);
        player = new Player;
        player->position = WorldPos2(0, 40.0f, 40.0f);
        player->GetServerInventory()->SetGroupSize(G::Bag1, 4);
        server.game->AddEntity(player, 0, false);
    }
    std::vector<std::string> Bag() const
    {
        // Lists the filled slots with their stack counts, so that one stack of two and two single
        // items read differently.
        std::vector<std::string> names;
        for (int slot = 0; slot < 4; ++slot)
            if (const ItemBase* item = player->inventory->GetItem(G::Bag1, slot))
                names.push_back(item->GetEntry()->Name() + " x" + std::to_string(item->StackCount));
        return names;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    ScopedRandom random;
    // Built after the server by declaration order, since the spawn settings are part of the
    // server's content.
    servertest::ScopedSpawnSystem spawns;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerGeneratedItemsTest, ABaseGivesItsBestItemOfTheLevelAndAnyOtherEntryItself)
{
    // At level 3 the keen blade's level 5 is too high, so the rusty one remains; at 7 both fit and
    // the higher one wins.
    const struct
    {
        const char* entry;
        int level;
        const char* expected;
    } cases[] = {
        {"BladeBase", 3, "BladeRusty x1"},
        {"BladeBase", 7, "BladeKeen x1"},
        {"Pebble", 7, "Pebble x1"}, // in no spawn table, made as it is
    };
    for (const auto& c : cases)
    {
        Receiver r;
        const GeneratedItem made = GenerateItemForEntity(g_database->FindEntry(c.entry), r.player, 0, c.level, false);
        EXPECT_TRUE(made.given) << c.entry;
        EXPECT_FALSE(made.dropped) << c.entry;
        EXPECT_EQ(r.Bag(), std::vector<std::string>{c.expected}) << c.entry << " at " << c.level;
    }
}

TEST(PlayerGeneratedItemsTest, WithoutAnEntryOnlyTheFallbackMakesAnItem)
{
    Receiver r;
    // With the fallback off, a null entry is a valid request that yields nothing.
    EXPECT_FALSE(GenerateItemForEntity(nullptr, r.player, 0, 3, false).Arrived());
    EXPECT_TRUE(r.Bag().empty());
    // The fallback draws from the spawn tables: at level 5 the keen blade is the one that fits.
    const GeneratedItem made = GenerateItemForEntity(nullptr, r.player, 0, 5, true);
    EXPECT_TRUE(made.given);
    EXPECT_EQ(r.Bag(), std::vector<std::string>{"BladeKeen x1"});
    EXPECT_NE(made.name.find("Keen"), std::string::npos) << made.name;
    // Nobody to receive it, or no spawn system: nothing is made.
    EXPECT_FALSE(GenerateItemForEntity(g_database->FindEntry("Pebble"), nullptr, 0, 1, true).Arrived());
}

TEST(PlayerGeneratedItemsTest, AStackTakesTheItemAndAFullBagDropsItBesideThePlayer)
{
    Receiver r;
    DatabaseEntry* pebble = g_database->FindEntry("Pebble");
    // The first pebble takes a slot, so that the second finds a stack with room, 1 of at most 10.
    GenerateItemForEntity(pebble, r.player, 0, 1, false);
    const GeneratedItem stacked = GenerateItemForEntity(pebble, r.player, 0, 1, false);
    EXPECT_TRUE(stacked.given);
    EXPECT_EQ(r.Bag(), std::vector<std::string>{"Pebble x2"});

    // Without a single slot the item cannot be placed, which forces the drop.
    r.player->GetServerInventory()->SetGroupSize(G::Bag1, 0);
    const GeneratedItem dropped = GenerateItemForEntity(g_database->FindEntry("BladeBase"), r.player, 0, 1, false);
    EXPECT_FALSE(dropped.given);
    EXPECT_TRUE(dropped.dropped);
    int onGround = 0;
    // Searches the whole range of entity ids; an id without an entity gives null, which fails the
    // cast and is passed over.
    for (int id = 0; id < Game::kEntitySlots; ++id)
        if (const auto* ground = dynamic_cast<const ItemGround*>(r.server.game->GetEntity(id)))
        {
            ++onGround;
            EXPECT_LT(WorldPos2::Distance(ground->position, r.player->position), 50.0f);
        }
    // Exactly one shows that the item was neither lost nor dropped twice.
    EXPECT_EQ(onGround, 1);
}
