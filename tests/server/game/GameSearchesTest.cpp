/*
 * Runs the game's item searches in a one-player world and checks what they cost, whom they tell
 * and when they end. SearchWorld gives the player a connection and can add a vendor holding the
 * wanted stack. A test queues a search, and UpdateItemSearches then moves its cursor over the
 * entity slots within a step budget. Results are read from the itemSearches list and from the text
 * lines queued for the client; reading the lines also empties them. The paid path goes through
 * StartItemSearch, which takes a quest index and charges the player.
 */
#include "server/ServerTestSupport.h"

#include "content/Database.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kEntries = R"(
Herb
{
	Type Item
	Name "Herb"
	ItemType Other
	MaxStack 10
}

Rock
{
	Type Item
	Name "Rock"
	ItemType Other
	MaxStack 10
}
)";

constexpr int kSaleGroup = 15;

struct SearchWorld
{
    // The level states exist before the player is put on level 0, and the client is tied to the
    // player by an entity id read after AddEntity. Lines() relies on this client being the first
    // in the list.
    SearchWorld() : server(kEntries), levels(1)
    {
        server.game->CreateLevelStates(1);
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        player->maxHealth = player->health = 10;
        server.game->AddEntity(player, 0, false);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
        server.host.clients.back().hasPlayer = true;
        herb = g_database->FindEntry("Herb");
    }

    // A living vendor whose goods are count stacks: the last of the entry and size given, rocks before.
    Vendor* AddVendor(int count, DatabaseEntry* last, int stack)
    {
        auto* vendor = new Vendor;
        vendor->position = WorldPos2(0, 30.0f, 10.0f);
        vendor->maxHealth = vendor->health = 10;
        vendor->GetInventory()->SetGroupSize(kSaleGroup, count);
        for (int slot = 0; slot < count; ++slot)
        {
            auto* item = new Item;
            // The wanted stack sits in the last slot, so a scan has to pass all the rocks to reach
            // it. With a count of 1 there are no rocks at all.
            item->SetEntry(slot == count - 1 ? last : g_database->FindEntry("Rock"));
            item->StackCount = slot == count - 1 ? stack : 1;
            vendor->GetInventory()->SetItem(kSaleGroup, slot, item, false, true);
        }
        server.game->AddEntity(vendor, 0, false);
        return vendor;
    }

    std::vector<std::string> Lines()
    {
        // The lines are copied out before the queue is cleared, so a second call returns just what
        // was queued in between.
        std::vector<std::string> lines = server.host.clients[0].QueuedLines();
        server.host.clients[0].commands.Clear();
        return lines;
    }

    static int Count(const std::vector<std::string>& lines, const std::string& part)
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    servertest::ScopedServer server;
    servertest::ScopedLevelTable levels;
    Player* player = nullptr;
    DatabaseEntry* herb = nullptr;
};
} // namespace

// With a budget of 100 a vendor of 30 goods costs 31 steps: the scan stops 69 slots after it.
TEST(GameSearchesTest, AVendorCostsOneStepAndOneForEachOfItsGoods)
{
    SearchWorld w;
    g_gameData->MaxNumThingsLookedAtInSearches = 100;
    Vendor* vendor = w.AddVendor(30, w.herb, 5);
    ASSERT_TRUE(w.server.game->QueueItemSearch(w.herb, w.player, 3, nullptr));
    w.server.game->UpdateItemSearches();
    ASSERT_EQ(w.server.game->itemSearches.size(), 1u);
    const Game::ItemSearch& search = w.server.game->itemSearches.front();
    // The vendor takes 1 + 30 = 31 steps, which leaves 69 for other slots at one step each. That
    // makes 70 slots passed, and the cursor stands at 70.
    EXPECT_EQ(search.cursor, 100 - 31 + 1);
    EXPECT_GT(search.cursor, vendor->entityId);
    EXPECT_TRUE(search.found);
    EXPECT_EQ(SearchWorld::Count(w.Lines(), "$$ItemSearchData~<"), 1);

    // A budget below 1 still moves on, a slot (and its vendor) a tick.
    g_gameData->MaxNumThingsLookedAtInSearches = 0;
    // Copied by value because search refers to the queued entry itself, whose cursor the next
    // update moves.
    const int before = search.cursor;
    w.server.game->UpdateItemSearches();
    EXPECT_EQ(w.server.game->itemSearches.front().cursor, before + 1);
}

TEST(GameSearchesTest, AStackSmallerThanNeededIsNotReportedAndTheEndTellsOfTheFailure)
{
    SearchWorld w;
    // Large enough for one update to reach the end of the slots, where the failure is sent and the
    // search leaves the queue.
    g_gameData->MaxNumThingsLookedAtInSearches = 100000;
    // The stack of 2 is one short of the 3 asked for below.
    w.AddVendor(1, w.herb, 2);
    w.server.game->QueueItemSearch(w.herb, w.player, 3, nullptr);
    EXPECT_FALSE(w.server.game->QueueItemSearch(w.herb, w.player, 3, nullptr)) << "queued once";
    w.server.game->UpdateItemSearches();
    const std::vector<std::string> lines = w.Lines();
    EXPECT_EQ(SearchWorld::Count(lines, "ItemSearchDataFailed"), 1);
    EXPECT_EQ(SearchWorld::Count(lines, "$$ItemSearchData~<"), 0);
    EXPECT_TRUE(w.server.game->itemSearches.empty());
}

TEST(GameSearchesTest, ASearchOfAPlayerWhoLeftIsDroppedWithoutAWord)
{
    SearchWorld w;
    w.server.game->QueueItemSearch(w.herb, w.player, 1, nullptr);
    // Only the requester is cleared. The player and the connection remain, so a line sent by
    // mistake would still show up in Lines().
    w.server.game->itemSearches.front().requester = nullptr;
    w.server.game->UpdateItemSearches();
    EXPECT_TRUE(w.server.game->itemSearches.empty());
    EXPECT_TRUE(w.Lines().empty());
}

// A paid search: refused before it is charged when the same one is queued, refused with a message
// when it cannot be paid, and never for a dead player.
TEST(GameSearchesTest, AQueuedSearchIsRefusedBeforeItIsCharged)
{
    SearchWorld w;
    g_gameData->SearchForItemPriceBase = 40.0f;
    g_gameData->SearchForItemPricePerLevel = 1000.0f;
    auto* quest = new Quest;
    quest->questItemEntry = w.herb;
    quest->needed = 2;
    quest->level = 1; // level 1 pays the base alone
    w.server.game->worldQuests.push_back(quest);
    w.player->SetStat(CharacterStat::Money, 100);

    w.server.game->StartItemSearch(w.player, 0);
    // The base price of 40 is taken from 100. Had the 1000 per level counted at level 1, the
    // player could not have paid.
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 60);
    w.server.game->StartItemSearch(w.player, 0);
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 60) << "the same search is not paid twice";
    EXPECT_EQ(w.server.game->itemSearches.size(), 1u);

    // The queue is emptied so that the next refusal comes from the money, 39 against a price of
    // 40, and not from a duplicate.
    w.server.game->itemSearches.clear();
    w.player->SetStat(CharacterStat::Money, 39);
    w.server.game->StartItemSearch(w.player, 0);
    EXPECT_EQ(SearchWorld::Count(w.Lines(), "$$CantAffordItemSearch$$"), 1);
    EXPECT_TRUE(w.server.game->itemSearches.empty());

    // With enough money again and an empty queue, the player's death is what stops this search.
    w.player->SetStat(CharacterStat::Money, 100);
    w.player->health = 0;
    w.server.game->StartItemSearch(w.player, 0);
    EXPECT_TRUE(w.server.game->itemSearches.empty());
    w.server.game->StartItemSearch(w.player, 7); // no such quest
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), 100);
}
