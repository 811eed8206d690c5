/*
 * Checks the services a player gets from a vendor and its covenant: repair, salvage, stock moves,
 * bombs and spies, along with spending attribute points and picking up a find. The fixture stands
 * a hero beside a merchant and opens a trade between them, because the services act on the hero's
 * current interaction target. Some tests call the hero directly, others go through the request
 * handlers, which receive the client's arguments as text. Success and refusal are judged by money,
 * durability, item places and message keys. The fixture never clears the message queue, so
 * expected key lists include what earlier steps of the same test said.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "content/Database.h"
#include "core/CommandSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/ServerHost.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace
{
namespace G = InventoryGroupIndex;

// The starter town's merchant (a townsman: it repairs) beside a player with money and bag room.
class PlayerServicesTest : public SpawnStarterTest
{
protected:
    void SetUp() override
    {
        SpawnStarterTest::SetUp();
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        game->CreateLevelStates(1);
        // The global host is swapped for the fixture's own and remembered, so messages go to the
        // clients added below.
        m_savedHost = g_serverHost;
        g_serverHost = &host;
        hero = new Player;
        hero->position = WorldPos2(0, 100.0f, 100.0f);
        hero->maxHealth = hero->health = 10;
        // Eight places, slots 0 to 7: a request for slot 99 falls outside, and the last test
        // searches exactly these.
        hero->inventory->SetGroupSize(G::Bag1, 8);
        hero->AddMoney(1000);
        game->AddEntity(hero, 0, false);
        host.clients.emplace_back();
        host.clients.back().playerId = hero->entityId;
        host.clients.back().hasPlayer = true;
        // A failed spawn gives null, and dynamic_cast of null is null, so the one assertion below
        // covers both a missing type and an actor that is no vendor.
        merchant = dynamic_cast<Vendor*>(Spawn("MonsterTownMerchant", WorldPos2(0, 150.0f, 100.0f)));
        ASSERT_NE(merchant, nullptr);
        hero->SetInteraction(InteractionKind::VendorTrade, merchant->entityId);
        // Checked here because a refused interaction would make every later service call fail for
        // the wrong reason.
        ASSERT_EQ(hero->GetInteractionTarget(), merchant);
    }
    void TearDown() override
    {
        // Put back before the fixture's host is destroyed, so the global does not point at a dead
        // object.
        g_serverHost = m_savedHost;
        SpawnStarterTest::TearDown();
    }
    Actor* Spawn(const char* typeName, const WorldPos2& at)
    {
        Actor* actor = spawns->CreateMonster(g_gameData->FindMonsterType(typeName), 0, 5, 0, false, false, 0, nullptr);
        if (actor)
        {
            // Placed before it joins the game, so it enters at the right spot. A failed creation
            // is passed on as null for the caller to assert.
            actor->SetPosition(at);
            game->AddEntity(actor, 0, false);
        }
        return actor;
    }
    Item* Worn(const char* entry, int group, int slot)
    {
        auto* item = new Item;
        item->SetEntryByName(entry);
        item->RollInstanceValues();
        item->Identified = true;
        hero->inventory->SetItem(group, slot, item, false, true);
        // Set last, from the finished item's own maximum. Half of it leaves something to repair
        // without the item being broken.
        item->Durability = item->GetMaxDurability() / 2;
        return item;
    }
    // Returns the keys queued since the test began, not just the new ones.
    std::vector<std::string> Keys() { return servertest::MsgKeys(host.clients.back().QueuedLines()); }
    int Money() const { return hero->GetStat(CharacterStat::Money); }

    servertest::ScopedCollisionGrid grid;
    servertest::ScopedLevelTable levels{1};
    ServerHost host;
    Player* hero = nullptr;
    Vendor* merchant = nullptr;

private:
    ServerHost* m_savedHost = nullptr;
};
} // namespace

TEST_F(PlayerServicesTest, ARepairNextToAHostileIsRefusedAndCostsNothing)
{
    Item* sword = Worn("ItemSword", G::Bag1, 0);
    const int worn = sword->Durability;
    ASSERT_LT(worn, sword->GetMaxDurability());
    Actor* zombie = Spawn("MonsterZombie", WorldPos2(0, 100.0f, 300.0f)); // 200 away
    ASSERT_NE(zombie, nullptr);
    // Makes sure the game itself sees the zombie as a hostile in reach, so the refusal has its
    // intended cause.
    ASSERT_TRUE(game->HasHostileActorNear(hero, 250.0f));
    const int money = Money();
    hero->RepairItem(G::Bag1, 0);
    EXPECT_EQ(Keys(), std::vector<std::string>{"RepairNotSafe"});
    EXPECT_EQ(sword->Durability, worn);
    EXPECT_EQ(Money(), money);

    // Out of the hostile's reach the smith mends it for its price.
    zombie->SetPosition(WorldPos2(0, 100.0f, 700.0f));
    // Worked out before the repair, while the sword is still worn and has a cost. Fractions round
    // up, in the vendor's favour.
    const int cost = int(std::ceil(merchant->GetRepairPriceFactor() * float(sword->GetRepairCost())));
    ASSERT_GT(cost, 0);
    const int vendorMoney = merchant->GetStat(CharacterStat::Money);
    hero->RepairItem(G::Bag1, 0);
    EXPECT_EQ(sword->Durability, sword->GetMaxDurability());
    EXPECT_EQ(Money(), money - cost);
    // The money changes hands: what the hero pays, the vendor gains.
    EXPECT_EQ(merchant->GetStat(CharacterStat::Money), vendorMoney + cost);
}

TEST_F(PlayerServicesTest, BrokenGearIsNotMendedInTheHardModesAndSalvageTakesOnlyBagItems)
{
    Item* sword = Worn("ItemSword", G::Bag1, 0);
    sword->Durability = 0;
    ASSERT_TRUE(sword->IsBroken());
    const int money = Money();
    for (int flag : {Player::kFlagHardcore, Player::kFlagSemiHardcore})
    {
        // Each pass sets one flag and clears the other, so the two modes are tried separately and
        // give one message each.
        hero->SetPlayerFlag(Player::kFlagHardcore, flag == Player::kFlagHardcore);
        hero->SetPlayerFlag(Player::kFlagSemiHardcore, flag == Player::kFlagSemiHardcore);
        hero->RepairItem(G::Bag1, 0);
    }
    EXPECT_EQ(Keys(), std::vector<std::string>(2, "CantRepairBrokenItemsInHardcore"));
    EXPECT_EQ(sword->Durability, 0);
    EXPECT_EQ(Money(), money);

    // Salvage: Main and the equipment are refused, the bags are not.
    hero->inventory->SetGroupSize(G::Main, 40);
    Worn("ItemSword", G::Main, 10);
    hero->SalvageItem(G::Main, 10);
    // Nothing was put in this slot, and the answer is still SalvageOnlyInBags: the group is judged
    // before the item.
    hero->SalvageItem(G::Equipment, 14);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"CantRepairBrokenItemsInHardcore", "CantRepairBrokenItemsInHardcore",
                                              "SalvageOnlyInBags", "SalvageOnlyInBags"}));
    EXPECT_NE(hero->GetItem(G::Main, 10), nullptr);
    // The same broken sword that could not be mended can still be salvaged, which empties its
    // slot.
    hero->SalvageItem(G::Bag1, 0);
    EXPECT_EQ(hero->GetItem(G::Bag1, 0), nullptr);
}

TEST_F(PlayerServicesTest, AnAttributePointRaisesTheBaseStatUpToItsCap)
{
    // Entry 0 is the cap that belongs to BaseStrength, as the cases below show.
    const int cap = g_gameData->MaxBaseStat[0];
    const struct
    {
        int base, points;
        const char* name;
        int expectedBase, expectedPoints;
    } cases[] = {
        {cap, 1, "Strength", cap, 1},          // at the cap: the point is kept
        {cap - 1, 1, "strength", cap, 0},      // names ignore case
        {5, 0, "Strength", 5, 0},              // no point left
        {5, 1, "BaseStrength", 5, 1},          // not an attribute's name
    };
    for (const auto& c : cases)
    {
        // Both stats are written anew for each case, so no row depends on the one before.
        hero->stats.Set(CharacterStat::BaseStrength, c.base);
        hero->stats.Set(CharacterStat::AttributePointsLeft, c.points);
        requests::IncAtrb(CommandArguments{c.name}, nullptr, hero);
        EXPECT_EQ(hero->GetStat(CharacterStat::BaseStrength), c.expectedBase) << c.base << " " << c.name;
        EXPECT_EQ(hero->GetStat(CharacterStat::AttributePointsLeft), c.expectedPoints) << c.base << " " << c.name;
    }
}

TEST_F(PlayerServicesTest, ServiceRequestsNameOnlyRealPlacesOfTheOwnInventory)
{
    Item* sword = Worn("ItemSword", G::Bag1, 0);
    const int worn = sword->Durability;
    const int money = Money();
    // Arguments are group, then slot, and "2" is Bag1. The bag has 8 places, so -1 and 99 miss it
    // on either side; the other three name groups with nothing to repair.
    for (const CommandArguments& args : {CommandArguments{"2", "-1"}, CommandArguments{"2", "99"},
                                         CommandArguments{"37", "0"}, CommandArguments{"-3", "0"},
                                         CommandArguments{"16", "0"}})
        requests::RepairItem(args, nullptr, hero);
    EXPECT_EQ(sword->Durability, worn);
    EXPECT_EQ(Money(), money);
    // The counterpart to the refusals: the same handler with a real place mends the sword, so
    // money, vendor and item were in order all along.
    requests::RepairItem(CommandArguments{"2", "0"}, nullptr, hero);
    EXPECT_EQ(sword->Durability, sword->GetMaxDurability());
}

TEST_F(PlayerServicesTest, RepairAllInTheHardModesLeavesBrokenGearBrokenAndUncharged)
{
    Item* broken = Worn("ItemSword", G::Equipment, 14);
    broken->Durability = 0;
    Item* worn = Worn("ItemSword", G::Equipment, 15);
    hero->health = hero->maxHealth;
    hero->SetPlayerFlag(Player::kFlagHardcore, true);
    // Priced from the worn sword alone, so the check on money below fails if the broken one is
    // charged as well.
    const int cost = int(std::ceil(merchant->GetRepairPriceFactor() * float(worn->GetRepairCost())));
    ASSERT_GT(cost, 0);
    const int money = Money();
    hero->RepairAll(false);
    EXPECT_EQ(broken->Durability, 0);
    EXPECT_EQ(worn->Durability, worn->GetMaxDurability());
    EXPECT_EQ(Money(), money - cost);

    // Nothing left to mend: nothing happens and nothing is said.
    hero->SetPlayerFlag(Player::kFlagHardcore, false);
    // With the hard mode off the broken sword could be mended, so it has to go for the next call
    // to find no work. The pointer is not used again until it is assigned anew below.
    hero->inventory->GetGroup(G::Equipment)->DeleteItem(14);
    hero->RepairAll(false);
    EXPECT_EQ(Money(), money - cost);
    EXPECT_TRUE(Keys().empty());
    // Too little money for everything: refused with its text.
    broken = Worn("ItemSword", G::Equipment, 14);
    // Taking away exactly what the hero has brings its money to 0, whatever the earlier repair
    // cost.
    hero->AddMoney(-Money());
    hero->RepairAll(false);
    EXPECT_EQ(broken->Durability, broken->GetMaxDurability() / 2);
    EXPECT_EQ(Keys(), std::vector<std::string>{"DontHaveEnoughMoneyToRepairEverything"});
}

TEST_F(PlayerServicesTest, TheCustomerArrangesTheStockOnlyWhereTheVendorLetsIt)
{
    // Comes before the stock is read, so the goods are those laid out for this customer.
    merchant->PrepareForCustomer(hero);
    int from = -1;
    // Slot 0 is left out because it serves below as a refused target, and the search ends before
    // 20, the held place.
    for (int slot = 1; slot < 20 && from < 0; ++slot)
        if (merchant->GetStockItem(slot))
            from = slot;
    ASSERT_GE(from, 0) << "the merchant has goods";
    const int held = 20;
    ASSERT_TRUE(Vendor::IsHeldSlot(merchant, held));
    // The target must be empty beforehand, or finding goods there would not prove a move.
    ASSERT_EQ(merchant->GetStockItem(held), nullptr);
    const Item* goods = merchant->GetStockItem(from);
    struct Move
    {
        int from, to;
        bool moves;
    };
    // Onto the first place and onto the market place: refused; into a held place: done.
    for (const Move& move : {Move{from, 0, false}, Move{from, 24, false}, Move{from, held, true}})
    {
        hero->MoveItem(G::Loot, move.from, G::Loot, move.to);
        // Compares the item's address, so some other item lying in the target slot does not count
        // as a move.
        EXPECT_EQ(merchant->GetStockItem(move.to) == goods, move.moves) << move.from << " to " << move.to;
    }
}

TEST_F(PlayerServicesTest, OrdersGoThroughTheVendorsCovenantAndAnOrderNotTakenCostsNothing)
{
    // The merchant on its own takes no orders at all.
    hero->OrderBomb(0);
    hero->HireSpySabotage(0);
    EXPECT_TRUE(Keys().empty());
    auto* bandits = new ActorCovenant;
    game->AddCovenant(bandits);
    bandits->SetDefinitionByName("CovenantBandits"); // bombs and spies, no recruits
    merchant->covenantIndex = bandits->index;
    ASSERT_EQ(merchant->GetCovenant(), bandits);
    // The price depends on the vendor's level and on the covenant's relation to the party that
    // orders, here the covenant itself.
    const int bomb = g_gameData->GetOrderBombCost(merchant->GetEffectiveLevel(), bandits->GetRelation(bandits->index));
    ASSERT_GT(bomb, 0);

    hero->AddMoney(-Money());
    hero->OrderBomb(bandits->index);
    EXPECT_EQ(Keys(), std::vector<std::string>{"CantAffordOrderBomb"});
    // The key list stays at one entry: a service the covenant does not offer is passed over
    // silently, unlike one the hero cannot pay.
    hero->OrderNewCrew();
    EXPECT_EQ(Keys(), std::vector<std::string>{"CantAffordOrderBomb"}) << "this covenant hires out no recruits";

    // Paid for, but no bomb delivery exists in this world: nothing is charged.
    hero->AddMoney(bomb + 1000);
    const int money = Money();
    hero->OrderBomb(bandits->index);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(Keys(), std::vector<std::string>{"CantAffordOrderBomb"}) << "(the lines queued so far)";
    // A hired spy is paid once it goes to work.
    int cost = 0;
    // Asks without hiring: the return value is the covenant that would take the job, and the price
    // is written to cost.
    ASSERT_EQ(hero->CanHireSpy(Player::SpyHire::Sabotage, bandits->index, -1, cost), bandits);
    ASSERT_LE(cost, money);
    hero->HireSpySabotage(bandits->index);
    EXPECT_EQ(Money(), money - cost);
}

// (In this starter world: a find that hides an outlaw.)
TEST_F(PlayerServicesTest, AnUnidentifiedFindMayCallUpTheMonsterItHides)
{
    auto* item = new Item;
    item->SetEntryByName("ItemSword");
    item->Identified = false;
    // A chance of 1 makes the spawn certain, so no random seed is needed.
    item->MonsterSpawnChance = 1.0f;
    item->MonsterSpawnArchetype = "ArchetypeOutlaw";
    auto* ground = new ItemGround;
    ground->position = WorldPos2(0, 110.0f, 100.0f);
    ItemGround::AttachItem(ground, item);
    game->AddEntity(ground, 0, false);
    // The id is kept because PickUp removes the ground object; afterwards only the id may be used
    // to ask about it.
    const int id = ground->entityId;
    // Counts over the game's slots. An empty slot casts to null and is skipped.
    auto actors = [&] {
        int count = 0;
        for (const EntitySlot& slot : game->entities)
            if (dynamic_cast<Actor*>(slot.entity))
                ++count;
        return count;
    };
    const int before = actors();
    hero->PickUp(id);
    // Any growth will do; the number of monsters that appear is left open.
    EXPECT_GT(actors(), before) << "the outlaw stands in the find's place";
    EXPECT_EQ(game->GetEntity(id), nullptr) << "the find is gone with its ground object";
    EXPECT_EQ(Keys(), std::vector<std::string>{"MonsterSpawnAnnounce"});
    // The bag had room, so an empty one shows that the sword was lost to the spawn and not merely
    // left unannounced.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(hero->inventory->GetItem(G::Bag1, slot), nullptr);
}
