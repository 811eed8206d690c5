/*
 * Checks a player's item handling through the requests a client can cause: picking up, moving,
 * splitting, using and trading, together with the messages sent back. Holder builds a server from
 * the small item database below, places one player with four bags and ties client 0 to it. A test
 * puts items straight into slots or onto the ground, calls the player's request method, then
 * compares slots, stats and the client's queued lines. Several tests reach another inventory
 * through the loot groups, which show whatever the current trade or interaction opens.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "content/DatabaseEntry.h"
#include "gamedata/InteractionKind.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
// The entries differ in just the fields the tests turn on: Tonic is a usable potion and so fits a
// powerup slot, Sparkstone is used as it is picked up, and Trinket carries a monster that can
// spring from it while unidentified.
const char* const kEntries = R"(
Coins
{
	Type Money
	Name "$$Coins$$"
	MaxStack 100000
}

Tonic
{
	Type Item
	Name "$$Tonic$$"
	ItemType Potion
	CanBeUsed 1
	MaxStack 10
	AlwaysIdentified 1
}

Pebble
{
	Type Item
	Name "$$Pebble$$"
	ItemType Other
	MaxStack 10
	AlwaysIdentified 1
}

Satchel
{
	Type Item
	Name "$$Satchel$$"
	ItemType Bag
	Size 4
	AlwaysIdentified 1
}

Trinket
{
	Type Item
	Name "$$Trinket$$"
	ItemType Other
	NeedToIdentify 1
	MonsterSpawnChance 1
	MonsterSpawnArchetype ArchetypeNobody
}

Sparkstone
{
	Type Item
	Name "$$Sparkstone$$"
	ItemType Other
	CanBeUsed 1
	UseOnPickup 1
	Gem 1
	PickupText GemPickedUp
	AlwaysIdentified 1
}

QuickPotions
{
	Type StatusEffect
	DynamicStatMultPotionTime -0.25
}
)";

// A player at (10, 10) on an open level with its client, four bags of 4 and two powerup slots in Main.
struct Holder
{
    // The database text goes to the server first, because Add() looks up Satchel in g_database
    // while the constructor body runs.
    Holder() : server(kEntries)
    {
        servertest::GiveOpenLayout(table.world.GetLevel(0));
        server.game->CreateLevelStates(1);
        player = Add(WorldPos2(0, 10.0f, 10.0f));
        // Powerups occupy Main slots 30 and 31: start 30, count 2. Slot 32 is the first one past
        // them, which the compacting test relies on.
        g_gameData->InventoryPowerupsStart = 30;
        g_gameData->InventoryNumPowerups = 2;
        g_gameData->MaxMoney = 1000;
        server.host.clients.resize(1);
        // The client is matched to the player by entity id, so this comes after Add() has put the
        // player into the game. Without the link Lines() would have no messages for this player to
        // show.
        server.host.clients[0].playerId = player->entityId;
        server.host.clients[0].hasPlayer = true;
    }

    Player* Add(const WorldPos2& p)
    {
        auto* added = new Player;
        added->position = p;
        added->maxHealth = added->health = 10;
        Inventory& inventory = *added->GetServerInventory();
        // Main needs its 40 slots before the satchels go in. Each satchel has Size 4, which is
        // what gives Bag1 to Bag4 their four slots.
        inventory.SetGroupSize(G::Main, 40);
        for (int slot = 0; slot < 4; ++slot) // Main's first slots hold the bags
            inventory.SetItem(G::Main, slot, Make("Satchel"), false, true);
        inventory.SetGroupSize(G::Stash, 8);
        server.game->AddEntity(added, 0, false);
        return added;
    }

    // Builds an item outside any inventory; the caller hands it to a slot or a ground object. It
    // comes identified, so a test about unidentified items has to clear that flag itself.
    static Item* Make(const char* entry, int stack = 1)
    {
        auto* item = new Item;
        item->SetEntry(g_database->FindEntry(entry));
        item->StackCount = stack;
        item->Identified = true;
        return item;
    }

    ItemGround* Drop(Item* item)
    {
        auto* ground = new ItemGround;
        // One unit from the player's start at (10, 10), so distance does not get in the way of a
        // pickup.
        ground->position = WorldPos2(0, 11.0f, 10.0f);
        // The item is attached before the ground object joins the game, so the object is not in
        // the world empty.
        ItemGround::AttachItem(ground, item);
        server.game->AddEntity(ground, 0, false);
        return ground;
    }

    std::vector<std::string> Lines() { return server.host.clients[0].QueuedLines(); }
    Inventory& Mine() { return *player->GetServerInventory(); }

    // Members are built in this order and destroyed in reverse, so the grid and the level table go
    // before the server does.
    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    servertest::ScopedCollisionGrid grid;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerInventoryTest, MoneyFromTheGroundIsCountedWithItsFloatingText)
{
    Holder h;
    ItemGround* ground = h.Drop(Holder::Make("Coins", 250));
    // The id is copied first because a successful pickup removes the ground object, after which
    // its pointer must not be followed.
    const int id = ground->entityId;
    h.player->PickUp(id);
    EXPECT_EQ(h.player->GetStat(CharacterStat::Money), 250);
    EXPECT_EQ(h.player->GetFunStat(CharacterFunStat::GoldFound), 250);
    EXPECT_EQ(h.server.game->GetEntity(id), nullptr);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"dmg " + std::to_string(h.player->entityId) +
                                                  " \"^f006+250$$CreditsPickup$$\""});
    // The purse stops at "MaxMoney".
    h.player->PickUp(h.Drop(Holder::Make("Coins", 900))->entityId);
    // 250 + 900 would be 1150, so the purse is cut to the limit of 1000 set in Holder.
    EXPECT_EQ(h.player->GetStat(CharacterStat::Money), 1000);
}

TEST(PlayerInventoryTest, APowerupStaysOnTheGroundWhenThePowerupSlotsAreFull)
{
    Holder h;
    // Taking both powerup slots leaves the potion nowhere to go. The bags are empty at this point,
    // so the refusal also shows that a powerup does not fall back to them.
    h.Mine().SetItem(G::Main, 30, Holder::Make("Pebble"), false, true);
    h.Mine().SetItem(G::Main, 31, Holder::Make("Pebble"), false, true);
    ItemGround* ground = h.Drop(Holder::Make("Tonic"));
    h.player->PickUp(ground->entityId);
    EXPECT_EQ(h.server.game->GetEntity(ground->entityId), ground);
    ASSERT_NE(ground->item, nullptr);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"msg 5 \"$$NoRoomInInventory$$\" 1 0 -1 -1"});

    // With a free powerup slot it goes there and the ground object is gone.
    h.Mine().GetGroup(G::Main)->DeleteItem(31);
    // The item pointer is taken before the pickup, since the ground object is gone afterwards. The
    // check below then proves that the same item moved over, not a copy.
    Item* tonic = ground->item;
    h.player->PickUp(ground->entityId);
    EXPECT_EQ(h.Mine().GetItem(G::Main, 31), tonic);
    EXPECT_EQ(tonic->ground.Get(), nullptr);
}

TEST(PlayerInventoryTest, PotionTimersFollowThePotionTimeModifiers)
{
    Holder h;
    h.player->AddStatusEffectByName("QuickPotions", h.player, 1, 0);
    EXPECT_TRUE(h.player->IsItemTimerReady(ItemTimer::HealthPotion));
    h.player->StartItemTimer(ItemTimer::HealthPotion, 10.0f); // a factor of 0.8
    h.player->StartItemTimer(ItemTimer::Food, 10.0f);          // food is not a potion
    h.player->StartItemTimer(ItemTimer::None, 10.0f);          // no timer
    // The -0.25 modifier turns 10 seconds into 8.0, not 7.5. Food keeps its full 10.0, and the
    // None timer produces no line at all.
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"itemTimer 1 8.0", "itemTimer 3 10.0"}));
    EXPECT_FALSE(h.player->IsItemTimerReady(ItemTimer::HealthPotion));
    EXPECT_TRUE(h.player->IsItemTimerReady(ItemTimer::ManaPotion));
    EXPECT_TRUE(h.player->IsItemTimerReady(ItemTimer::None));
    // 8.5 seconds lies between the shortened 8.0 and the full 10, so the potion is ready here only
    // if the server itself runs the shortened time.
    h.player->Update(8.5f);
    EXPECT_TRUE(h.player->IsItemTimerReady(ItemTimer::HealthPotion));
}

TEST(PlayerInventoryTest, ATradePartnersGoodsShowInTheLootBagsAndNoRequestChangesThem)
{
    Holder h;
    Player* partner = h.Add(WorldPos2(0, 14.0f, 10.0f));
    Item* ring = Holder::Make("Pebble");
    Item* heirloom = Holder::Make("Pebble");
    partner->GetServerInventory()->SetItem(G::Bag1, 0, ring, false, true);
    partner->GetServerInventory()->SetItem(G::Stash, 0, heirloom, false, true);
    // Setting the partner is all it takes to open the view: LootBag1 shows the partner's Bag1 and
    // LootBag5 the partner's stash, with the very same item pointers.
    h.player->tradePartner = partner;
    EXPECT_EQ(h.Mine().GetItem(G::LootBag1, 0), ring);
    EXPECT_EQ(h.Mine().GetItem(G::LootBag5, 0), heirloom);

    Item* mine = Holder::Make("Pebble", 4);
    h.Mine().SetItem(G::Bag1, 1, mine, false, true);
    // Tries each direction in turn: putting an item in, taking one out, splitting and using. Both
    // inventories must come out unchanged, so a new request that accepts loot groups needs the
    // same refusal during a trade.
    h.player->MoveItem(G::Bag1, 1, G::LootBag1, 1);
    h.player->MoveItem(G::LootBag1, 0, G::Bag1, 2);
    h.player->SplitItem(0, G::LootBag1);
    h.player->UseItem(G::LootBag1, 0, nullptr, WorldPos2(0, 0.0f, 0.0f));
    EXPECT_EQ(partner->GetItem(G::Bag1, 0), ring);
    EXPECT_EQ(partner->GetItem(G::Bag1, 1), nullptr);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 1), mine);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 2), nullptr);

    // Without the trade the loot bags show nothing.
    h.player->tradePartner = nullptr;
    EXPECT_EQ(h.Mine().GetItem(G::LootBag1, 0), nullptr);
}

TEST(PlayerInventoryTest, LootGroupsAreWindowsOntoTheBodyThePlayerSearches)
{
    Holder h;
    auto* body = new Sentient;
    body->position = WorldPos2(0, 12.0f, 10.0f);
    body->GetServerInventory()->SetGroupSize(G::Loot, 4);
    h.server.game->AddEntity(body, 0, false);
    Item* find = Holder::Make("Pebble");
    body->GetServerInventory()->SetItem(G::Loot, 2, find, false, true);
    EXPECT_EQ(h.player->GetInventoryBag(G::Loot), nullptr);
    // Kind 10 lets the Loot group show the body's own loot, kind 15 its equipment, and kind 0
    // closes the window again, so GetInventoryBag returns null as it did before any interaction.
    h.player->SetInteraction(10, body->entityId);
    EXPECT_EQ(h.Mine().GetItem(G::Loot, 2), find);
    h.player->SetInteraction(15, body->entityId); // its equipment
    EXPECT_EQ(h.player->GetInventoryBag(G::Loot), body->GetServerInventory()->GetGroup(G::Equipment));
    h.player->SetInteraction(0, body->entityId);
    EXPECT_EQ(h.player->GetInventoryBag(G::Loot), nullptr);
    // The player's own storage of the window groups stays empty.
    EXPECT_TRUE(h.Mine().InventoryBase::GetGroup(G::Loot)->borrowed);
}

TEST(PlayerInventoryTest, SplittingTakesOneOffAStackAndLeavesSingleItems)
{
    Holder h;
    Item* pair = Holder::Make("Pebble", 2);
    h.Mine().SetItem(G::Bag2, 0, pair, false, true);
    h.player->SplitItem(0, G::Bag2);
    EXPECT_EQ(pair->StackCount, 1);
    // The split-off piece goes to the first free bag slot, which is in Bag1, and not next to its
    // source in Bag2. A stack of 2 becomes 1 and 1.
    const ItemBase* other = h.Mine().GetItem(G::Bag1, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->StackCount, 1);
    EXPECT_EQ(other->GetEntry(), pair->GetEntry());
    // Now the stack holds one, so a second split must neither empty it nor create another item.
    h.player->SplitItem(0, G::Bag2);
    EXPECT_EQ(pair->StackCount, 1);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 1), nullptr);
}

TEST(PlayerInventoryTest, PowerupsCloseUpOnlyWithinTheirSlotsAndARefusalIsTold)
{
    Holder h;
    // The slot after the two powerup slots is no powerup: nothing moves and nothing is said.
    Item* pebble = Holder::Make("Pebble");
    h.Mine().SetItem(G::Main, 32, pebble, false, true);
    h.player->CompactPowerups();
    EXPECT_EQ(h.Mine().GetItem(G::Main, 32), pebble);
    EXPECT_TRUE(h.Lines().empty());
    // A gap before a powerup is closed by a move; this inventory's Main takes bags only, so the
    // move is refused and the player told once.
    Item* tonic = Holder::Make("Tonic");
    // Slot 30 is empty and slot 31 filled, which is the gap that compacting tries to close.
    h.Mine().SetItem(G::Main, 31, tonic, false, true);
    h.player->CompactPowerups();
    EXPECT_EQ(h.Mine().GetItem(G::Main, 31), tonic);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"msg 5 \"$$CantMoveItemHere$$\" 1 0 -1 -1"});
}

TEST(PlayerInventoryTest, APickupThatComesIdentifiedHidesNoMonster)
{
    Holder h;
    // The flag has to be set before the pickup: identification must come ahead of the monster
    // check, or the Trinket with its spawn chance of 1 would not end up in the bag.
    h.player->flags |= 1u << 20; // the player's finds come identified
    Item* trinket = Holder::Make("Trinket");
    trinket->Identified = false;
    ItemGround* ground = h.Drop(trinket);
    h.player->PickUp(ground->entityId);
    EXPECT_TRUE(trinket->Identified);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 0), trinket) << "picked up, not turned into an ambush";
}

TEST(PlayerInventoryTest, TheHouseKeepsItsLayoutWhileTheHomeIsUnderAttack)
{
    Holder h;
    auto* clan = new PlayerCovenant;
    h.server.game->AddCovenant(clan);
    clan->leader = h.player;
    h.player->covenantIndex = clan->index;
    h.Mine().SetGroupSize(G::House, 4);
    Item* pebble = Holder::Make("Pebble");
    h.Mine().SetItem(G::Bag1, 0, pebble, false, true);
    // The mark is made against the game clock, so the refusal lasts until the clock is moved on,
    // without any call to end the attack.
    clan->MarkHomeAttacked();
    h.player->MoveItem(G::Bag1, 0, G::House, 0);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 0), pebble);
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"msg 5 \"$$CantChangeHouseLayoutDuringAttack$$\" 1 0 -1 -1"});

    // Once the attack is over the move goes through.
    h.server.game->elapsed = GameTime::AddSeconds(h.server.game->elapsed, 60.0f);
    h.player->MoveItem(G::Bag1, 0, G::House, 0);
    EXPECT_EQ(h.Mine().GetItem(G::House, 0), pebble);
}

TEST(PlayerInventoryTest, AnotherCovenantsStashShowsButNoRequestChangesIt)
{
    Holder h;
    auto* own = new PlayerCovenant;
    auto* other = new PlayerCovenant;
    h.server.game->AddCovenant(own);
    h.server.game->AddCovenant(other);
    own->leader = h.player;
    h.player->covenantIndex = own->index;
    // Both stashes get the same four slots, so the different outcomes below come from whose
    // covenant it is and not from missing room.
    for (Covenant* covenant : {static_cast<Covenant*>(own), static_cast<Covenant*>(other)})
        covenant->inventory->SetGroupSize(G::Stash, 4);
    Item* theirs = Holder::Make("Pebble");
    other->inventory->SetItem(G::Stash, 0, theirs, false, true);
    Item* mine = Holder::Make("Pebble", 3);
    h.Mine().SetItem(G::Bag1, 0, mine, false, true);

    // The interaction carries a covenant index, and the Loot group then shows that covenant's
    // stash. Seeing it is allowed for either covenant, while changes depend on the player's
    // covenantIndex.
    h.player->SetInteraction(InteractionKind::Covenant, other->index);
    ASSERT_EQ(h.Mine().GetItem(G::Loot, 0), theirs);
    h.player->MoveItem(G::Loot, 0, G::Bag1, 1);
    h.player->MoveItem(G::Bag1, 0, G::Loot, 1);
    h.player->SplitItem(0, G::Loot);
    EXPECT_EQ(other->inventory->GetItem(G::Stash, 0), theirs);
    EXPECT_EQ(other->inventory->GetItem(G::Stash, 1), nullptr);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 0), mine);
    EXPECT_EQ(h.Mine().GetItem(G::Bag1, 1), nullptr);

    // The own covenant's stash takes and gives.
    h.player->SetInteraction(InteractionKind::Covenant, own->index);
    h.player->MoveItem(G::Bag1, 0, G::Loot, 1);
    EXPECT_EQ(own->inventory->GetItem(G::Stash, 1), mine);
}

TEST(PlayerInventoryTest, AGemUsedOnPickupIsCountedToldAndUsedThroughTheTemporarySlot)
{
    Holder h;
    // Slot 39 is the last of Main's 40 slots, clear of the bags in 0 to 3 and the powerups in 30
    // and 31.
    g_gameData->InventoryTempSlot = 39;
    // Makes a fresh gem for each use, since using one on pickup consumes it. The money change
    // counts per piece: a stack of 2 at 7 each brings 14.
    const auto sparkstone = [] {
        Item* gem = Holder::Make("Sparkstone", 2);
        gem->UseStatChanges = true;
        gem->StatChanges.Set(CharacterStat::Money, 7); // for each of the stack
        return gem;
    };
    ItemGround* ground = h.Drop(sparkstone());
    const int id = ground->entityId;
    h.player->PickUp(id);
    EXPECT_EQ(h.player->GetStat(CharacterStat::Money), 14);
    // The found counter goes up by one for the pickup, not by the stack size of 2.
    EXPECT_EQ(h.player->GetFunStat(CharacterFunStat::GemsFound), 1);
    EXPECT_EQ(servertest::MsgKeys(h.Lines()), std::vector<std::string>{"GemPickedUp"});
    EXPECT_EQ(h.server.game->GetEntity(id), nullptr);
    EXPECT_EQ(h.Mine().GetItem(G::Main, 39), nullptr) << "the temporary slot is free again";

    // With the temporary slot taken the gem acts all the same, and what held the slot stays.
    Item* pebble = Holder::Make("Pebble");
    h.Mine().SetItem(G::Main, 39, pebble, false, true);
    // Called directly with no ground object, this skips the pickup and goes straight to the use.
    // The second 14 brings the money to 28, although the pebble blocks the temporary slot.
    Player::UseOnPickup(h.player, sparkstone(), nullptr);
    EXPECT_EQ(h.player->GetStat(CharacterStat::Money), 28);
    EXPECT_EQ(h.player->GetFunStat(CharacterFunStat::GemsFound), 2);
    EXPECT_EQ(h.Mine().GetItem(G::Main, 39), pebble);
}
