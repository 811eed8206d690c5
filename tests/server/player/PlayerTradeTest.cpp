#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "gamedata/TradeOffer.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
const char* const kEntries = R"(
Pebble
{
	Type Item
	Name "$$Pebble$$"
	ItemType Other
	MaxStack 10
	AlwaysIdentified 1
}
)";

// Two players beside each other, each with its own client, 100 money and a pebble in Main slot 0.
struct Traders
{
    Traders() : server(kEntries)
    {
        servertest::GiveOpenLayout(table.world.GetLevel(0));
        server.game->CreateLevelStates(1);
        g_gameData->MaxMoney = 1000;
        a = Add(WorldPos2(0, 10.0f, 10.0f));
        b = Add(WorldPos2(0, 12.0f, 10.0f));
        server.host.clients.resize(2);
        for (int i = 0; i < 2; ++i)
        {
            server.host.clients[std::size_t(i)].playerId = (i == 0 ? a : b)->entityId;
            server.host.clients[std::size_t(i)].hasPlayer = true;
        }
    }

    Player* Add(const WorldPos2& p)
    {
        auto* player = new Player;
        player->position = p;
        player->maxHealth = player->health = 10;
        Inventory& inventory = *player->GetServerInventory();
        inventory.SetGroupSize(G::Main, 10);
        auto* pebble = new Item;
        pebble->SetEntry(g_database->FindEntry("Pebble"));
        pebble->Identified = true;
        inventory.SetItem(G::Main, 0, pebble, false, true);
        player->SetStat(CharacterStat::Money, 100);
        server.game->AddEntity(player, 0, false);
        return player;
    }

    std::vector<std::string> Lines(int client)
    {
        auto& c = server.host.clients[std::size_t(client)];
        std::vector<std::string> lines = c.QueuedLines();
        c.commands.Clear();
        return lines;
    }

    void Open()
    {
        b->RequestTrade(a);
        a->StartTrade();
    }

    // The "offer" request of a trading player: kind 0, no covenant, then the terms.
    static void Offer(Player* player, const std::vector<int>& terms)
    {
        CommandArguments arguments{"0", "-1"};
        for (int value : terms)
            arguments.push_back(std::to_string(value));
        requests::Offer(arguments, nullptr, player);
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable table{1};
    servertest::ScopedCollisionGrid grid;
    Player* a = nullptr;
    Player* b = nullptr;
};

Item* MainItem(Player* player, int slot)
{
    return dynamic_cast<Item*>(player->GetServerInventory()->GetItem(G::Main, slot));
}
} // namespace

// A gives its pebble and 30 money for 10 of B's; the net 20 and the pebble move once both finalize.
TEST(PlayerTradeTest, BothConfirmationsOfTheCurrentVersionsMoveMoneyAndItems)
{
    Traders t;
    t.Open();
    ASSERT_EQ(t.a->tradePartner.Get(), t.b);
    ASSERT_EQ(t.b->tradePartner.Get(), t.a);
    EXPECT_EQ(t.a->tradeVersion, t.b->tradeVersion);
    EXPECT_FALSE(t.a->tradeRequestFrom.Get());
    EXPECT_FALSE(t.b->tradeRequestSentTo.Get());

    Traders::Offer(t.a, {0, TradeOffer::kMoney, 30, 0, TradeOffer::kItem, 0 /* Main, slot 0 */});
    EXPECT_TRUE(Traders::Has(t.Lines(1), "updateTrade 6 30 7 0"));
    Traders::Offer(t.b, {0, TradeOffer::kMoney, 10});
    EXPECT_TRUE(Traders::Has(t.Lines(0), "updateTrade 6 10"));

    t.b->FinalizeTrade(t.b->tradeVersion);
    EXPECT_EQ(t.a->GetStat(CharacterStat::Money), 100) << "one confirmation moves nothing";
    t.a->FinalizeTrade(t.a->tradeVersion);
    EXPECT_EQ(t.a->GetStat(CharacterStat::Money), 80);
    EXPECT_EQ(t.b->GetStat(CharacterStat::Money), 120);
    EXPECT_FALSE(MainItem(t.a, 0));
    EXPECT_EQ(MainItem(t.b, 0)->StackCount, 2) << "joined B's own pebble";
    EXPECT_TRUE(Traders::Has(t.Lines(0), "$$TradeExecuted$$"));
    EXPECT_TRUE(Traders::Has(t.Lines(1), "$$TradeExecuted$$"));
    EXPECT_FALSE(t.a->tradePartner.Get());
    EXPECT_FALSE(t.b->tradePartner.Get());
}

// The received pebble goes into B's bag when B's main pack is full, and lies at B's feet only when
// the bags are full too.
TEST(PlayerTradeTest, AReceivedItemGoesIntoTheBagsWhenTheMainPackIsFullAndToTheGroundWhenTheyAreToo)
{
    for (const bool bagsFull : {false, true})
    {
        Traders t;
        Inventory& inventory = *t.b->GetServerInventory();
        inventory.SetGroupSize(G::Main, 1);
        MainItem(t.b, 0)->StackCount = 10; // a full stack: A's pebble cannot join it
        inventory.SetGroupSize(G::Bag1, bagsFull ? 0 : 4);
        for (int bag = G::Bag2; bag <= G::Bag4; ++bag)
            inventory.SetGroupSize(bag, 0);
        t.Open();
        Traders::Offer(t.a, {0, TradeOffer::kItem, 0 /* Main, slot 0 */});
        t.b->FinalizeTrade(t.b->tradeVersion);
        t.a->FinalizeTrade(t.a->tradeVersion);
        EXPECT_FALSE(MainItem(t.a, 0)) << "bags full " << bagsFull;
        const auto* inBag = dynamic_cast<Item*>(inventory.GetItem(G::Bag1, 0));
        EXPECT_EQ(inBag != nullptr, !bagsFull) << "bags full " << bagsFull;
        EXPECT_EQ(Traders::Has(t.Lines(1), "$$TradeItemDropped$$"), bagsFull) << "bags full " << bagsFull;
    }
}

// B confirmed, then A changed its offer: B's confirmation is stale, and A's finalize (of its own
// current version) waits; an outdated version never executes.
TEST(PlayerTradeTest, AChangeAfterThePartnerFinalizedMakesItsConfirmationStale)
{
    Traders t;
    t.Open();
    Traders::Offer(t.a, {0, TradeOffer::kMoney, 50});
    t.b->FinalizeTrade(t.b->tradeVersion);
    Traders::Offer(t.a, {0, TradeOffer::kMoney, 5});
    t.a->FinalizeTrade(t.a->tradeVersion);
    EXPECT_EQ(t.b->GetStat(CharacterStat::Money), 100);
    EXPECT_EQ(t.a->tradePartner.Get(), t.b) << "still open, waiting for B";

    t.b->FinalizeTrade(t.b->tradeVersion - 1);
    EXPECT_EQ(t.b->GetStat(CharacterStat::Money), 100) << "an outdated version";
    t.b->FinalizeTrade(t.b->tradeVersion);
    EXPECT_EQ(t.a->GetStat(CharacterStat::Money), 95);
    EXPECT_EQ(t.b->GetStat(CharacterStat::Money), 105);
}

TEST(PlayerTradeTest, ASecondRequestWhileTradingDoesNothingAndARejectKeepsTheRequestersReference)
{
    Traders t;
    Player* c = t.Add(WorldPos2(0, 14.0f, 10.0f));
    t.Open();
    const int version = t.a->tradeVersion;
    c->RequestTrade(t.a);
    t.a->StartTrade();
    EXPECT_EQ(t.a->tradePartner.Get(), t.b);
    EXPECT_FALSE(c->tradePartner.Get());
    EXPECT_EQ(t.a->tradeVersion, version);

    // A request to a player already trading is accepted by nobody; a reject leaves the sender's side.
    t.b->RequestTrade(c);
    c->tradeRequestFrom = nullptr; // "rejectTrade"
    EXPECT_EQ(t.b->tradeRequestSentTo.Get(), c);
    t.b->CancelTradeRequest();
    EXPECT_FALSE(t.b->tradeRequestSentTo.Get());

    t.a->CancelTrade(true);
    EXPECT_FALSE(t.a->tradePartner.Get());
    EXPECT_FALSE(t.b->tradePartner.Get());
}

// What a side cannot deliver at the moment of execution refuses the whole exchange, which still ends
// the trade for both; a negative amount is never delivered.
TEST(PlayerTradeTest, AnExchangeTheGiverCannotPayIsRefusedAndEndsTheTrade)
{
    struct Case
    {
        const char* what;
        std::vector<int> terms;
    };
    const Case cases[] = {
        {"more money than it holds", {0, TradeOffer::kMoney, 500}},
        {"a negative amount", {0, TradeOffer::kMoney, -50}},
        {"an empty slot", {0, TradeOffer::kItem, 5 << 16}},
        {"another inventory's window", {0, TradeOffer::kItem, 15}},
    };
    for (const Case& c : cases)
    {
        Traders t;
        t.Open();
        Traders::Offer(t.a, c.terms);
        t.b->FinalizeTrade(t.b->tradeVersion);
        t.a->FinalizeTrade(t.a->tradeVersion);
        EXPECT_EQ(t.a->GetStat(CharacterStat::Money), 100) << c.what;
        EXPECT_EQ(t.b->GetStat(CharacterStat::Money), 100) << c.what;
        EXPECT_TRUE(MainItem(t.a, 0)) << c.what;
        EXPECT_TRUE(Traders::Has(t.Lines(0), "$$BadTrade$$")) << c.what;
        EXPECT_TRUE(Traders::Has(t.Lines(1), "$$BadTrade$$")) << c.what;
        EXPECT_FALSE(t.a->tradePartner.Get()) << c.what;
        EXPECT_FALSE(t.b->tradePartner.Get()) << c.what;
    }
}
