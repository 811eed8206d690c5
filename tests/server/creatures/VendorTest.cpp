/*
 * Drives the starter vendors through stocking, restocking, buying, selling, gambling, theft,
 * saving, the covenant market and custom orders, then checks slots, money and messages. The
 * fixture puts a player with money on an open level and ties it to a client of a ServerHost, whose
 * queued lines hold the vendors' replies. A new vendor has no stock and a vendorLevel of -1; it is
 * stocked on first need, for instance by PrepareForCustomer or by opening a trade. Tests call the
 * Vendor functions directly or go through the request handlers with text arguments. Overwriting
 * item levels with a marker value lets them tell kept stock from new stock.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "content/Database.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/ServerHost.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace G = InventoryGroupIndex;
constexpr int kMarker = 777; // an item level no generated stock has

// The starter vendors on an open level beside a first-level player with money and bag room.
class VendorTest : public SpawnStarterTest
{
protected:
    // The base SetUp must run first, as it creates the game and the spawn system used here. The
    // hero joins the game before the client is filled in, because the client refers to it by
    // entity id.
    void SetUp() override
    {
        SpawnStarterTest::SetUp();
        // Kept because a test may switch this setting off in the game data, which is not rebuilt
        // by this method; TearDown puts it back.
        savedRealMoney = g_gameData->VendorsUseRealMoney;
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        game->CreateLevelStates(1);
        m_savedHost = g_serverHost;
        g_serverHost = &host;
        hero = new Player;
        hero->position = WorldPos2(0, 100.0f, 100.0f);
        // Places 0 to 7. The tests use fixed slots up to 5, and 99 and 400 as slots that do not
        // exist.
        hero->inventory->SetGroupSize(G::Bag1, 8);
        hero->AddMoney(1000);
        game->AddEntity(hero, 0, false);
        // Said and SaidMatching read the last client in the list, so the hero's client has to stay
        // the last one.
        host.clients.emplace_back();
        host.clients.back().playerId = hero->entityId;
        host.clients.back().hasPlayer = true;
    }
    // The globals go back first and the base TearDown comes last, since it destroys the game along
    // with the entities added to it.
    void TearDown() override
    {
        g_gameData->VendorsUseRealMoney = savedRealMoney;
        g_serverHost = m_savedHost;
        SpawnStarterTest::TearDown();
    }
    // Creates a monster of the named type on level 0 and returns it as a Vendor, or null after
    // recording a failure. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value. Callers assert on the result before they use it.
    Vendor* Make(const char* typeName, int level = 5)
    {
        Actor* actor = spawns->CreateMonster(g_gameData->FindMonsterType(typeName), 0, level, 0, false, false, 0,
                                             nullptr);
        auto* vendor = dynamic_cast<Vendor*>(actor);
        EXPECT_NE(vendor, nullptr) << typeName;
        if (!vendor)
        {
            // This actor was never added to the game, so it has to be deleted here.
            delete actor;
            return nullptr;
        }
        // 200 units from the hero on both axes, about 283 in a straight line. Two vendors made in
        // one test share this spot.
        vendor->SetPosition(WorldPos2(0, 300.0f, 300.0f));
        game->AddEntity(vendor, 0, false);
        return vendor;
    }
    // Builds an item the caller must place in a slot or bag. The entry comes first, as the rolled
    // values depend on it, and the stack count last, so that it stands whatever the roll did.
    Item* NewItem(const char* entry, int count = 1)
    {
        auto* item = new Item;
        item->SetEntryByName(entry);
        item->RollInstanceValues();
        item->SetStackCount(count);
        return item;
    }
    // Counts occupied slots over the whole stock, held, buyback and market slots included; each
    // comparison adds 0 or 1.
    int Filled(const Vendor* vendor) const
    {
        int n = 0;
        for (int slot = 0; slot < vendor->slotCount; ++slot)
            n += vendor->GetStockItem(slot) != nullptr;
        return n;
    }
    // Overwrites the level of each stocked item. Afterwards a slot that still shows the marker
    // kept its item, while one that is empty or shows another level was changed.
    void MarkAll(Vendor* vendor)
    {
        for (int slot = 0; slot < vendor->slotCount; ++slot)
            if (Item* item = vendor->GetStockItem(slot))
                item->ItemLevel = kMarker;
    }
    // Looks for the raw message token, such as $$VendorIsDead$$, anywhere within a queued line.
    bool Said(const std::string& part)
    {
        for (const std::string& line : host.clients.back().QueuedLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The pattern may match any part of a line, as regex_search does not require the whole line to
    // fit.
    bool SaidMatching(const char* pattern)
    {
        const std::regex re(pattern);
        for (const std::string& line : host.clients.back().QueuedLines())
            if (std::regex_search(line, re))
                return true;
        return false;
    }
    // Null stands for an empty place as well as for something that is not an Item.
    Item* BagItem(int slot) const { return dynamic_cast<Item*>(hero->inventory->GetItem(G::Bag1, slot)); }
    int Money() const { return hero->GetStat(CharacterStat::Money); }
    // A covenant of the given kind, led by a steward, that the vendor trades for.
    Covenant* JoinCovenant(Vendor* vendor, const char* definition, Actor*& leader)
    {
        auto* covenant = new Covenant;
        game->AddCovenant(covenant);
        // A null name leaves the covenant without a named definition, which is enough for the
        // market slot; custom orders are tested with a named one.
        if (definition)
            covenant->SetDefinitionByName(definition);
        leader = spawns->CreateMonster(g_gameData->FindMonsterType("MonsterTownSteward"), 0, 5, 0, false, false, 0,
                                       nullptr);
        EXPECT_NE(leader, nullptr);
        if (leader)
            game->AddEntity(leader, 0, false);
        covenant->leader = leader;
        // The vendor is tied to its covenant by index, not by pointer, and the check that follows
        // confirms that the index leads back to this covenant.
        vendor->covenantIndex = covenant->index;
        EXPECT_EQ(vendor->GetCovenant(), covenant);
        return covenant;
    }
    // Turns numbers into the text arguments a request handler takes: Args({2, 4}) gives "2" and
    // "4".
    static CommandArguments Args(std::initializer_list<int> values)
    {
        CommandArguments a;
        for (int v : values)
            a.push_back(std::to_string(v));
        return a;
    }

    servertest::ScopedCollisionGrid grid;
    servertest::ScopedLevelTable levels{1};
    ServerHost host;
    Player* hero = nullptr;
    bool savedRealMoney = false;

private:
    ServerHost* m_savedHost = nullptr;
};
} // namespace

TEST_F(VendorTest, SlotsFollowTheLayoutOfTheirKindOfVendor)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    Vendor* guard = Make("MonsterTownGuard");
    ASSERT_TRUE(merchant && guard);
    // The group size is what makes 24 the last valid slot in the cases below.
    ASSERT_EQ(merchant->GetInventory()->GetGroupSize(G::Loot), Vendor::kSlotCount);
    struct Case
    {
        int slot, regular, guardKind;
    };
    // The cases sit on the borders between kinds. A merchant changes kind at 20, 22 and 24, a
    // guard at 21 and 23, so slot 20 is 10 for one and 0 for the other. Slots -1 and 25 lie
    // outside the stock and give 13 for both.
    const Case cases[] = {{0, 9, 0},   {19, 9, 0},  {20, 10, 0},  {21, 10, 10}, {22, 11, 10},
                          {23, 11, 11}, {24, 12, 11}, {-1, 13, 13}, {25, 13, 13}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(merchant->GetSlotKind(c.slot), c.regular) << c.slot;
        EXPECT_EQ(guard->GetSlotKind(c.slot), c.guardKind) << c.slot;
    }
    EXPECT_TRUE(Vendor::IsBuybackSlot(merchant, 23));
    EXPECT_TRUE(Vendor::IsHeldSlot(merchant, 20));
    EXPECT_TRUE(Vendor::IsMarketSlot(merchant, 24));
    EXPECT_FALSE(Vendor::IsMarketSlot(merchant, 25));
    EXPECT_FALSE(Vendor::IsBuybackSlot(merchant, -1));
    // -1 means that none was found; this merchant has not been stocked yet.
    EXPECT_EQ(merchant->FindBaseConsumableStock(), -1);
    // The Loot group holds the goods for sale, so the vendor must not use it as an inventory of
    // its own, unlike Main.
    EXPECT_FALSE(merchant->CanUseInventoryGroup(G::Loot));
    EXPECT_TRUE(merchant->CanUseInventoryGroup(G::Main));
}

TEST_F(VendorTest, FirstCustomerStocksAtTheirLevelAndOnlyAGamblersStockIsHidden)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    Vendor* gambler = Make("MonsterTownGambler");
    ASSERT_TRUE(merchant && gambler);
    // -1 marks a vendor that has never been stocked.
    EXPECT_EQ(merchant->vendorLevel, -1);
    EXPECT_EQ(Filled(merchant), 0);
    merchant->PrepareForCustomer(hero);
    gambler->PrepareForCustomer(hero);
    // The stock follows the customer's level, not the level 5 the vendor was made with.
    EXPECT_EQ(merchant->vendorLevel, hero->GetStat(CharacterStat::Level));
    EXPECT_TRUE(merchant->restockTimer.armed);
    int merchantItems = 0, gamblerItems = 0;
    for (int slot = 0; slot < Vendor::kSlotCount; ++slot)
    {
        if (const Item* item = merchant->GetStockItem(slot))
        {
            ++merchantItems;
            // First stocking fills random-stock slots only; an item in a held, buyback or market
            // slot would fail here.
            EXPECT_EQ(merchant->GetSlotKind(slot), Vendor::kRandomStock);
            EXPECT_TRUE(item->Identified);
            EXPECT_TRUE(item->ItemType == ItemType::Potion) << item->GetEntryName();
            EXPECT_LE(item->StackCount, merchant->MaxPotionStack);
        }
        if (const Item* item = gambler->GetStockItem(slot))
        {
            ++gamblerItems;
            EXPECT_FALSE(item->Identified) << item->GetEntryName();
        }
    }
    // A loose bound, because chance may leave some of the random slots empty.
    EXPECT_GT(merchantItems, 10);
    EXPECT_GT(gamblerItems, 0);
    // A second customer changes nothing.
    const int level = merchant->vendorLevel;
    // A null customer is fine once the vendor is stocked: the level and the stock stay.
    merchant->PrepareForCustomer(nullptr);
    EXPECT_EQ(merchant->vendorLevel, level);
}

TEST_F(VendorTest, RestocksByTheirChancesAndTries)
{
    Vendor* smith = Make("MonsterTownWeaponsmith");
    ASSERT_NE(smith, nullptr);
    // Set before PrepareForCustomer, which makes the first stocking. It stays at 0 for the rest of
    // the test, so each restock below has just its one attempt.
    smith->MaxItemGenerationTries = 0;
    smith->PrepareForCustomer(hero);
    EXPECT_EQ(Filled(smith), 0); // no attempt at first stocking

    // "SkipEmptySlotChance" 0: an empty slot stays empty, an occupied one gets a new item (a restock
    // still makes its one attempt).
    smith->SkipEmptySlotChance = 0.0f;
    // Repeated because a single pass could leave the slot empty by luck.
    for (int i = 0; i < 20; ++i)
        smith->GenerateStock(0, true, false, false);
    EXPECT_EQ(smith->GetStockItem(0), nullptr);
    smith->PutInSlot(1, NewItem("ItemSword"));
    smith->GetStockItem(1)->ItemLevel = kMarker;
    // An attempt may produce nothing and leave the old item, so up to 20 are made. The null check
    // comes before the level is read, as a restock may also empty the slot.
    for (int i = 0; i < 20 && smith->GetStockItem(1) && smith->GetStockItem(1)->ItemLevel == kMarker; ++i)
        smith->GenerateStock(1, true, false, false);
    // An emptied slot counts as changed too; only the marked item still being there is a failure.
    EXPECT_TRUE(!smith->GetStockItem(1) || smith->GetStockItem(1)->ItemLevel != kMarker);

    // Without "CanRestock" a restock leaves the slot alone; an order is forced through.
    smith->CanRestock = false;
    smith->PutInSlot(2, NewItem("ItemSword"));
    smith->GetStockItem(2)->ItemLevel = kMarker;
    smith->GenerateStock(2, true, false, false);
    EXPECT_EQ(smith->GetStockItem(2)->ItemLevel, kMarker);

    // Every listed potential item missing: the slot keeps its item.
    smith->CanRestock = true;
    // Restocking is allowed again by now, so the unknown entry names are what keeps the marked
    // item in place.
    smith->potentialItems = {"NoSuchItemA", "NoSuchItemB"};
    smith->GenerateStock(2, true, true, false);
    // Failed generation must not clear the slot first, or the old item would be lost.
    ASSERT_NE(smith->GetStockItem(2), nullptr);
    EXPECT_EQ(smith->GetStockItem(2)->ItemLevel, kMarker);
}

TEST_F(VendorTest, ARestockTimeOfZeroRestocksOneSlotEveryTick)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->ItemChangeTime = 0.0f;
    // Zeroed before PrepareForCustomer arms the timer, so that the timer runs out on each tick.
    merchant->restockTimer.min = merchant->restockTimer.max = 0.0f;
    // At 1 an empty slot can be filled whenever it is picked; at 0 it would stay empty, and this
    // test would see no growth.
    merchant->SkipEmptySlotChance = 1.0f;
    merchant->PrepareForCustomer(hero);
    // Emptied after the first stocking, so that the count below starts from 0 and shows only what
    // the ticks add.
    for (int slot = 0; slot < merchant->slotCount; ++slot)
        merchant->PutInSlot(slot, nullptr);
    int previous = 0;
    for (int tick = 0; tick < 30; ++tick)
    {
        merchant->Update(0.05f);
        const int now = Filled(merchant);
        // Growth of 0 is allowed, since a tick may pick a filled slot or produce nothing.
        EXPECT_LE(now - previous, 1) << tick;
        previous = now;
    }
    EXPECT_GT(previous, 5); // 20 of 25 slots take stock
    EXPECT_TRUE(merchant->restockTimer.armed);

    // While a customer's window is open the stock stays as shown.
    hero->SetInteraction(InteractionKind::VendorTrade, merchant->entityId);
    // The hero's trade interaction is what makes the vendor count as in use.
    ASSERT_TRUE(game->IsVendorInUse(merchant));
    // The count alone would miss an item swapped for another, so the items are marked as well.
    MarkAll(merchant);
    for (int tick = 0; tick < 10; ++tick)
        merchant->Update(0.05f);
    EXPECT_EQ(Filled(merchant), previous);
    for (int slot = 0; slot < merchant->slotCount; ++slot)
        if (const Item* item = merchant->GetStockItem(slot))
            EXPECT_EQ(item->ItemLevel, kMarker) << slot;
}

TEST_F(VendorTest, ALevelChangeRegeneratesOnlyTheFirstFourSlotsOfARegularVendor)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    Vendor* guard = Make("MonsterTownGuard");
    ASSERT_TRUE(merchant && guard);
    // With times of 1000 against ticks of 0.05 the regular restock cannot come due, so only the
    // level change can alter the stock.
    merchant->ItemChangeTime = guard->ItemChangeTime = 1000.0f;
    for (Vendor* v : {merchant, guard})
    {
        v->restockTimer.min = v->restockTimer.max = 1000.0f;
        v->PrepareForCustomer(hero);
        v->Update(0.05f); // the player's level is the vendor's: nothing changes
        MarkAll(v);
    }
    // Without any stock the guard's checks in the last loop would test nothing.
    ASSERT_GT(Filled(guard), 0);
    hero->LevelUp(false);
    hero->LevelUp(false);
    for (Vendor* v : {merchant, guard})
        v->Update(0.05f);
    EXPECT_EQ(merchant->vendorLevel, hero->GetStat(CharacterStat::Level));
    EXPECT_EQ(guard->vendorLevel, hero->GetStat(CharacterStat::Level));
    for (int slot = 0; slot < Vendor::kSlotCount; ++slot)
    {
        const Item* item = merchant->GetStockItem(slot);
        // Slots 0 to kLevelSlots - 1 must hold a new item or none; each item further on must still
        // be the marked one.
        if (slot < Vendor::kLevelSlots)
            EXPECT_TRUE(!item || item->ItemLevel != kMarker) << slot;
        else if (item)
            EXPECT_EQ(item->ItemLevel, kMarker) << slot;
        // The guard's vendorLevel follows the hero too, but none of its stock is made anew.
        if (const Item* contract = guard->GetStockItem(slot))
            EXPECT_EQ(contract->ItemLevel, kMarker) << slot;
    }
}

TEST_F(VendorTest, BuyingFromAStackTakesOnePieceAndItsPrice)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->PrepareForCustomer(hero);
    merchant->PutInSlot(0, NewItem("ItemHealthPotion", 5));
    // GetValue(false) is the value of one piece. Taken for the whole stack of 5, it would make the
    // money check below meaningless.
    const int price = merchant->GetStockItem(0)->GetValue(false);
    ASSERT_GT(price, 0);
    const int before = Money();
    const int vendorBefore = merchant->GetStat(CharacterStat::Money);
    // kNoGroup with -1 leaves the place to the trade, and the potion lands in the first free bag
    // slot, 0.
    Vendor::CustomerBuys(merchant, hero, 0, InventoryBase::kNoGroup, -1);
    ASSERT_NE(merchant->GetStockItem(0), nullptr);
    EXPECT_EQ(merchant->GetStockItem(0)->StackCount, 4);
    ASSERT_NE(BagItem(0), nullptr);
    EXPECT_EQ(BagItem(0)->StackCount, 1);
    EXPECT_EQ(Money(), before - price);
    EXPECT_EQ(merchant->GetStat(CharacterStat::Money), vendorBefore + price); // real money is on

    // The last piece empties the slot; a client slot out of range buys nothing.
    merchant->PutInSlot(1, NewItem("ItemDagger"));
    // This time the target is named, and the dagger must land in bag slot 5 although lower slots
    // are free.
    Vendor::CustomerBuys(merchant, hero, 1, G::Bag1, 5);
    EXPECT_EQ(merchant->GetStockItem(1), nullptr);
    ASSERT_NE(BagItem(5), nullptr);
    EXPECT_EQ(BagItem(5)->GetEntryName(), "ItemDagger");
    const int money = Money();
    // -1 and 25 lie just outside the valid slots 0 to 24, and 1000 far outside.
    for (int slot : {-1, 25, 1000})
        Vendor::CustomerBuys(merchant, hero, slot, InventoryBase::kNoGroup, -1);
    EXPECT_EQ(Money(), money);

    // Not enough money: nothing moves.
    hero->AddMoney(-Money());
    Vendor::CustomerBuys(merchant, hero, 0, InventoryBase::kNoGroup, -1);
    EXPECT_EQ(merchant->GetStockItem(0)->StackCount, 4);
}

TEST_F(VendorTest, ThreeSalesMoveThroughTheBuybackQueueAndOffTheEnd)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->PrepareForCustomer(hero);
    // The vendor pays from its own money, so it needs enough for three sales.
    merchant->AddMoney(100000);
    std::vector<Item*> sold;
    for (const char* name : {"ItemDagger", "ItemSword", "ItemBoots"})
    {
        Item* item = NewItem(name);
        hero->inventory->SetItem(G::Bag1, 0, item, false, false);
        const int money = Money();
        // Read before the sale, while the item is still the hero's.
        const int price = item->GetSellValue();
        // The slot asked for is 0, yet a sold item goes to buyback slot 23 and pushes the earlier
        // ones along. The dagger starts in 23, moves to 22 when the sword comes, and drops out
        // when the boots come.
        Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 0);
        EXPECT_EQ(Money(), money + price) << name;
        EXPECT_EQ(BagItem(0), nullptr) << name;
        // These pointers are for comparing addresses only: the first item is gone after the third
        // sale and must not be read through.
        sold.push_back(item);
    }
    EXPECT_EQ(merchant->GetStockItem(23), sold[2]);
    EXPECT_EQ(merchant->GetStockItem(22), sold[1]);
    // The first sale left the queue: no covenant market takes it, so it is gone.
    for (int slot = 0; slot < merchant->slotCount; ++slot)
        EXPECT_NE(merchant->GetStockItem(slot), sold[0]) << slot;

    // Bought back at the sell price.
    const int back = int(merchant->GetStockItem(23)->GetValue(false) * Vendor::GetPriceFactor(23, merchant));
    // The price to buy back is the piece value times the factor of slot 23, cut to a whole number:
    // 25 at a factor of 0.3 would cost 7, not 7.5.
    const int money = Money();
    Vendor::CustomerBuys(merchant, hero, 23, InventoryBase::kNoGroup, -1);
    EXPECT_EQ(Money(), money - back);
    EXPECT_EQ(merchant->GetStockItem(23), nullptr);
}

TEST_F(VendorTest, RefusedSalesMoveNothing)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    Vendor* guard = Make("MonsterTownGuard");
    ASSERT_TRUE(merchant && guard);
    merchant->PrepareForCustomer(hero);
    Item* dagger = NewItem("ItemDagger");
    hero->inventory->SetItem(G::Bag1, 0, dagger, false, false);

    // A vendor without the money says so; a guard seller takes no ordinary item.
    merchant->AddMoney(-merchant->GetStat(CharacterStat::Money));
    // One dagger goes through all the refusals: a vendor without money, a guard, a source group
    // that is not the hero's bag, and slot 99, past the eight bag places. Its pointer still being
    // in slot 0 shows that none went through.
    Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 0);
    EXPECT_TRUE(Said("$$VendorNotEnoughMoney$$"));
    Vendor::CustomerSells(guard, hero, G::Bag1, 0, 0);
    Vendor::CustomerSells(merchant, hero, G::Loot, 0, 0);
    Vendor::CustomerSells(merchant, hero, G::Bag1, 99, 0);
    EXPECT_EQ(BagItem(0), dagger);

    // A dead vendor trades nothing and says so.
    merchant->AddMoney(100000);
    // The vendor has money again, so a lack of it can no longer be the reason for refusing.
    merchant->health = 0;
    Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 0);
    EXPECT_TRUE(Said("$$VendorIsDead$$"));
    EXPECT_EQ(BagItem(0), dagger);
}

TEST_F(VendorTest, WithoutRealMoneyAVendorsMoneyNeverChanges)
{
    g_gameData->VendorsUseRealMoney = false;
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->PrepareForCustomer(hero);
    merchant->AddMoney(-merchant->GetStat(CharacterStat::Money)); // broke, yet it pays
    merchant->PutInSlot(0, NewItem("ItemHealthPotion", 3));
    Vendor::CustomerBuys(merchant, hero, 0, InventoryBase::kNoGroup, -1);
    Item* dagger = NewItem("ItemDagger");
    hero->inventory->SetItem(G::Bag1, 3, dagger, false, false);
    const int money = Money();
    Vendor::CustomerSells(merchant, hero, G::Bag1, 3, 0);
    // The dagger can still be read after the sale, because it now sits in buyback slot 23.
    EXPECT_EQ(Money(), money + dagger->GetSellValue());
    EXPECT_EQ(merchant->GetStockItem(23), dagger);
    merchant->GiveMoneyCapped(500);
    // A purchase, a sale and a gift of 500 have all left the balance at 0.
    EXPECT_EQ(merchant->GetStat(CharacterStat::Money), 0);
}

TEST_F(VendorTest, TheStockWindowStocksAVendorBeforeThePlayerSeesIt)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    // The window pointed at the vendor without the opening that stocks it.
    hero->interactionKind = InteractionKind::VendorTrade;
    // The fields are set one by one because SetInteraction would stock the vendor, and this test
    // needs it unstocked.
    hero->SetInteractionTarget(merchant->entityId);
    ASSERT_EQ(merchant->vendorLevel, -1);
    // Looking into the Loot group during a trade returns the vendor's stock group itself, not a
    // copy, and stocks the vendor on the way.
    InventoryGroup* shown = hero->GetInventoryBag(G::Loot);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(merchant->vendorLevel, hero->GetStat(CharacterStat::Level));
    EXPECT_GT(Filled(merchant), 0);
    EXPECT_EQ(shown, merchant->GetInventory()->GetGroup(G::Loot));
    // Looking again keeps the stock it has.
    const Item* first = merchant->GetStockItem(0);
    // Called for its effect alone; a second stocking would replace the item in slot 0.
    hero->GetInventoryBag(G::Loot);
    EXPECT_EQ(merchant->GetStockItem(0), first);
}

TEST_F(VendorTest, TheTradeRequestsRefuseOutOfRangePlacesAndACustomOrderWithoutOrderCostsNothing)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    hero->SetInteraction(InteractionKind::VendorTrade, merchant->entityId);
    ASSERT_EQ(hero->GetInteractionTarget(), merchant);
    ASSERT_NE(merchant->vendorLevel, -1); // opening the vendor stocked it
    merchant->PutInSlot(0, NewItem("ItemHealthPotion", 5));
    const int money = Money();
    // Each set spoils one part: stock slot 99, stock slot -1, target group 99, bag slot 99. The
    // last two name target groups other than the 2 that the valid request below uses.
    for (const auto& args : {Args({15, 99, 37, -1}), Args({15, -1, 37, -1}), Args({15, 0, 99, 0}),
                             Args({15, 0, 2, 99}), Args({15, 0, 15, 3}), Args({15, 0, 37, 4})})
    {
        // Buying and gambling are separate handlers, so both have to turn these places down.
        requests::BuyItem(args, nullptr, hero);
        requests::GambleItem(args, nullptr, hero);
    }
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(merchant->GetStockItem(0)->StackCount, 5);
    // The same stock slot with a valid target goes through and lands in bag slot 1, which shows
    // that the places were the reason for the refusals.
    requests::BuyItem(Args({15, 0, 2, 1}), nullptr, hero);
    EXPECT_EQ(merchant->GetStockItem(0)->StackCount, 4);
    ASSERT_NE(BagItem(1), nullptr);

    // Selling into a slot outside the stock or from a group outside the inventory: refused.
    hero->inventory->SetItem(G::Bag1, 4, NewItem("ItemDagger"), false, false);
    // Slot 25 is one past the end of the stock. The next two requests name a source group and a
    // bag slot that do not exist.
    requests::SellItem(Args({2, 4, 15, 25}), nullptr, hero);
    requests::SellItem(Args({99, 4, 15, 0}), nullptr, hero);
    requests::SellItem(Args({2, 400, 15, 0}), nullptr, hero);
    EXPECT_NE(BagItem(4), nullptr);

    // The town merchant has no covenant to take custom orders: the money stays.
    const int before = Money();
    requests::CustomOrder(Args({2, 4}), nullptr, hero);
    EXPECT_EQ(Money(), before);
    Item crew;
    crew.SetEntryByName("ItemDagger");
    crew.Crew = true;
    // The crew message appears even though this merchant has no covenant. A refused template stays
    // with the caller, so an Item on the stack will do.
    EXPECT_FALSE(Vendor::TakeCustomOrder(&crew, merchant, hero));
    EXPECT_TRUE(Said("$$CantCustomOrderCrew$$"));
}

TEST_F(VendorTest, AGambleFromAGamblerPaysOnceAndHandsOverAnItem)
{
    Vendor* gambler = Make("MonsterTownGambler");
    ASSERT_NE(gambler, nullptr);
    // A gamble that wins: left to the gambler's chance, the draws of whatever ran before decided it.
    gambler->MinGambleSucessChance = 1.0f;
    gambler->MaxGambleSucessChance = 1.0f;
    gambler->PrepareForCustomer(hero);
    gambler->PutInSlot(0, NewItem("ItemSword"));
    // The gamble price is rounded up: a multiplier of 1.5 on a value of 25 gives 37.5 and costs
    // 38.
    const int price = int(std::ceil(g_gameData->GamblePriceMult * gambler->GetStockItem(0)->GetValue(false)));
    const int money = Money();
    const int reputation = hero->GetStat(CharacterStat::ReputationPoints);
    Vendor::CustomerBuys(gambler, hero, 0, InventoryBase::kNoGroup, -1); // buying from a gambler is a gamble
    EXPECT_EQ(gambler->GetStockItem(0), nullptr);
    ASSERT_NE(BagItem(0), nullptr);
    // The gambler's own stock is unidentified, but the item handed over is identified.
    EXPECT_TRUE(BagItem(0)->Identified);
    EXPECT_EQ(Money(), money - price);
    EXPECT_GT(hero->GetStat(CharacterStat::ReputationPoints), reputation);
    // Fits a line such as "dmg 12 +1,250$$rp$$", with the plus sign written out and commas allowed
    // in the number.
    EXPECT_TRUE(SaidMatching(R"(dmg \d+ \+[0-9,]+\$\$rp\$\$)"));

    // The buyback slots are never gambled.
    Vendor::CustomerGambles(23, gambler, hero, InventoryBase::kNoGroup, -1);
    // Still only the one price paid, so the attempt on slot 23 cost nothing.
    EXPECT_EQ(Money(), money - price);

    // A vendor that costs reputation shows the loss with its minus sign.
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->ReputationChange = -5;
    merchant->PrepareForCustomer(hero);
    merchant->PutInSlot(0, NewItem("ItemHealthPotion", 2));
    const int before = hero->GetStat(CharacterStat::ReputationPoints);
    Vendor::CustomerBuys(merchant, hero, 0, InventoryBase::kNoGroup, -1);
    ASSERT_LT(hero->GetStat(CharacterStat::ReputationPoints), before);
    // The minus sign must follow the space directly, so a loss written as "+-5" would not match.
    EXPECT_TRUE(SaidMatching(R"(dmg \d+ -[0-9,]+\$\$rp\$\$)"));
}

TEST_F(VendorTest, StockCanBeStolenAddedAndMovedOnlyByTheRules)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    // No customer has been prepared, so this call is what stocks the vendor. It has to come before
    // the count, which would otherwise be 0.
    EXPECT_TRUE(merchant->HasRandomStock());
    const int before = Filled(merchant);
    int value = 0;
    // Returns how many items were taken and reports their worth through the second argument.
    EXPECT_EQ(merchant->StealRandomStock(3, value), 3);
    EXPECT_EQ(Filled(merchant), before - 3);
    EXPECT_GT(value, 0);

    DatabaseEntry* ring = g_database->FindEntry("ItemRing");
    EXPECT_FALSE(merchant->HasItemOfEntry(ring, 0));
    // The item is made at level 7, and the level is part of the match: asking for 7 finds it,
    // asking for 8 does not.
    EXPECT_TRUE(merchant->AddItemFromEntry(ring, 7, true));
    EXPECT_TRUE(merchant->HasItemOfEntry(ring, 7));
    EXPECT_FALSE(merchant->HasItemOfEntry(ring, 8));
    EXPECT_FALSE(merchant->AddItemFromEntry(nullptr, -1, false));

    // From random stock to a held slot is allowed; the calls after it try the buyback, the market
    // and a slot past the end.
    EXPECT_TRUE(Vendor::CanMoveStock(merchant, 0, G::Loot, 20));
    EXPECT_FALSE(Vendor::CanMoveStock(merchant, 0, G::Loot, 23)); // into buyback
    EXPECT_FALSE(Vendor::CanMoveStock(merchant, 0, G::Loot, 24)); // into the market
    EXPECT_FALSE(Vendor::CanMoveStock(merchant, 24, G::Loot, 0)); // out of the market
    EXPECT_FALSE(Vendor::CanMoveStock(merchant, 0, G::Loot, 25));
    merchant->PutInSlot(21, nullptr);
    EXPECT_TRUE(Vendor::CanMoveStock(merchant, 23, G::Loot, 21)); // buyback to an empty held slot
    // Slot 0 is a random-stock slot, and an item from the buyback may not go there.
    EXPECT_FALSE(Vendor::CanMoveStock(merchant, 23, G::Loot, 0));
}

TEST_F(VendorTest, SavedStockComesBackWithItsLevelAndMarketMoney)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->PrepareForCustomer(hero);
    // An arbitrary amount, set by hand so that it can be recognised after loading.
    merchant->marketMoney = 321;
    const int filled = Filled(merchant);
    MessageBuffer buffer;
    merchant->SaveRecruitState(buffer);

    Vendor* copy = Make("MonsterTownMerchant");
    ASSERT_NE(copy, nullptr);
    MessageBuffer in;
    // Only the bytes are handed over, so the reading starts on a fresh buffer and not where the
    // writing stopped.
    in.data = buffer.data;
    copy->LoadRecruitState(in, Game::kWorldFileVersion);
    // The copy never had a customer, so its level can only have come from the saved data.
    EXPECT_EQ(copy->vendorLevel, merchant->vendorLevel);
    EXPECT_EQ(copy->marketMoney, 321);
    EXPECT_EQ(Filled(copy), filled);
    // The timer must run again after loading, or the vendor would not restock.
    EXPECT_TRUE(copy->restockTimer.armed);
}

TEST_F(VendorTest, TheMarketSlotPaysTheSellerNothingAndItsOldItemBecomesMarketMoney)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    Actor* leader = nullptr;
    JoinCovenant(merchant, nullptr, leader);
    ASSERT_NE(leader, nullptr);
    merchant->PrepareForCustomer(hero);

    Item* first = NewItem("ItemSword");
    hero->inventory->SetItem(G::Bag1, 0, first, false, false);
    const int money = Money();
    // Slot 24 is the market slot. Unlike a sale to slot 0, the item stays in the slot named and
    // the seller gets nothing.
    Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 24);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(merchant->GetStockItem(24), first);
    EXPECT_EQ(merchant->marketMoney, 0);

    // The next item dropped there sells the first one to the market.
    const float value = float(first->GetValue(false));
    // Worked out while the first item still exists. A value of 100 at a sell percent of 0.2 and a
    // market factor of 0.5, for example, gives 10, and fractions are dropped.
    const int owed = int(std::floor(g_gameData->GetSellPercent(value) * value * g_gameData->VendorMarketValueMult));
    hero->inventory->SetItem(G::Bag1, 0, NewItem("ItemDagger"), false, false);
    Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 24);
    EXPECT_EQ(merchant->marketMoney, owed);
    ASSERT_NE(merchant->GetStockItem(24), nullptr);
    EXPECT_EQ(merchant->GetStockItem(24)->GetEntryName(), "ItemDagger");

    // The restock pays the covenant's leader its share.
    ASSERT_GT(owed, 0);
    const int leaderMoney = leader->GetStat(CharacterStat::Money);
    merchant->PayMarketMoney();
    // The leader's share is rounded up and the rest stays with the vendor. With 10 owed and a
    // share of 0.25, the leader gets 3 and 7 remain.
    const int paid = int(std::ceil(owed * g_gameData->VendorMarketSellPercent));
    EXPECT_EQ(leader->GetStat(CharacterStat::Money), leaderMoney + paid);
    EXPECT_EQ(merchant->marketMoney, owed - paid);
}

TEST_F(VendorTest, ACustomOrderIsChargedOnlyWhenTheVendorTakesIt)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    Actor* leader = nullptr;
    Covenant* covenant = JoinCovenant(merchant, "CovenantMerchants", leader);
    ASSERT_TRUE(covenant->CanCustomOrder());
    hero->SetInteraction(InteractionKind::VendorTrade, merchant->entityId);
    ASSERT_EQ(hero->GetInteractionTarget(), merchant);
    // The stock made on opening the trade is cleared, so that any item found later must come from
    // the order.
    for (int slot = 0; slot < merchant->slotCount; ++slot)
        merchant->PutInSlot(slot, nullptr);
    // The cost depends on both levels. It must be above zero and within the hero's means, or the
    // money checks could not tell a charge from a refusal.
    const int cost = g_gameData->GetCustomOrderCost(hero->GetEffectiveLevel(), merchant->GetEffectiveLevel());
    ASSERT_GT(cost, 0);
    ASSERT_LE(cost, Money());
    const int money = Money();

    // A crew template is refused with its message: nothing charged, nothing stocked.
    Item* crew = NewItem("ItemDagger");
    crew->Crew = true;
    hero->inventory->SetItem(G::Bag1, 2, crew, false, false);
    requests::CustomOrder(Args({G::Bag1, 2}), nullptr, hero);
    EXPECT_TRUE(Said("$$CantCustomOrderCrew$$"));
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(Filled(merchant), 0);

    // A template from an empty place or outside the bag orders nothing.
    for (const auto& args : {Args({G::Bag1, 5}), Args({G::Bag1, 99}), Args({99, 0})})
        requests::CustomOrder(args, nullptr, hero);
    // None of the three is charged: bag slot 5 is empty, slot 99 does not exist, and neither does
    // group 99.
    EXPECT_EQ(Money(), money);

    // A plain template: the order is made into a generated-stock slot from 4 on, and paid for.
    hero->inventory->SetItem(G::Bag1, 3, NewItem("ItemDagger"), false, false);
    requests::CustomOrder(Args({G::Bag1, 3}), nullptr, hero);
    EXPECT_EQ(Money(), money - cost);
    ASSERT_EQ(Filled(merchant), 1);
    for (int slot = 0; slot < merchant->slotCount; ++slot)
        if (merchant->GetStockItem(slot))
        {
            // Slots 0 to 3 are made anew when the customer's level changes, so an order placed
            // there would be lost.
            EXPECT_GE(slot, 4);
            // With 25 slots this is 19, the last random-stock slot before the held ones.
            EXPECT_LE(slot, merchant->slotCount - 6);
        }
    EXPECT_NE(BagItem(3), nullptr); // the template stays the customer's
}

namespace
{
// A quest that wants health potions brought to its target.
class PotionQuest : public Quest
{
public:
    // Only the entry name counts, so a potion of any level or stack size is wanted; a null item is
    // not.
    bool WantsItem(const ItemBase* item) const override { return item && item->GetEntryName() == "ItemHealthPotion"; }
};
} // namespace

TEST_F(VendorTest, AQuestSalePaysForThePieceTakenNotTheWholeStack)
{
    Vendor* merchant = Make("MonsterTownMerchant");
    ASSERT_NE(merchant, nullptr);
    merchant->PrepareForCustomer(hero);
    merchant->AddMoney(100000);
    // Static because the quest keeps a pointer to it, and the quest stays in the game's list until
    // TearDown, after the locals of this test are gone.
    static QuestDefinition definition;
    auto* quest = new PotionQuest;
    quest->definition = &definition;
    quest->level = 1;
    quest->target = merchant;
    // The index is the quest's place in worldQuests, so it is taken from the size just before the
    // quest is appended.
    quest->index = int(game->worldQuests.size());
    game->worldQuests.push_back(quest);

    Item* stack = NewItem("ItemHealthPotion", 3);
    ASSERT_EQ(stack->StackCount, 3);
    // Makes sure the sale below is a quest sale; an ordinary one would pay the lower sell value.
    ASSERT_TRUE(game->IsQuestItemForActor(merchant, stack));
    hero->inventory->SetItem(G::Bag1, 0, stack, false, false);
    const int piece = stack->GetValue(false);
    // One piece must be worth less than the stack of 3, or the test could not tell which of the
    // two was paid.
    ASSERT_LT(piece, stack->GetValue(true));
    const int money = Money();
    Vendor::CustomerSells(merchant, hero, G::Bag1, 0, 0);
    EXPECT_EQ(Money(), money + piece);
    // The original stack object stays in the bag with 2 pieces, and the one taken becomes an item
    // of its own in buyback slot 23.
    ASSERT_EQ(BagItem(0), stack);
    EXPECT_EQ(stack->StackCount, 2);
    ASSERT_NE(merchant->GetStockItem(23), nullptr);
    EXPECT_EQ(merchant->GetStockItem(23)->StackCount, 1);
}
