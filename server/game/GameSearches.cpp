// Paid searches for a quest's item or enemy. The item search scans the entity table for vendors a
// budgeted slice at a time, one queued search after another.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "gamedata/QuestDefinition.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSaleGroup = 15; // a vendor's goods
constexpr int kRefusalType = 5;
constexpr int kNewsType = 4;
// The entity table's size: the scan of one search ends past its last slot.
constexpr int kSearchEnd = 4000;

// A maximum health of 0 does not count as dead.
bool IsDeadPlayer(const Player* player) { return player->GetMaxHealth() > 0 && player->GetHealth() < 1; }

int QuestLevel(const Quest* quest) { return quest ? quest->level : 1; }
} // namespace

// The covenant's tracking skills scale the price, rounded up: a multiplier of 0.75 on 50 gives
// 37.5, so 38. A player without a covenant pays the base price.
int Game::GetSearchPrice(const Player* player, int level, bool enemy) const
{
    if (!g_gameData)
        return 0;
    int price = enemy ? g_gameData->GetSearchForEnemyPrice(level) : g_gameData->GetSearchForItemPrice(level);
    if (const Covenant* covenant = player ? player->GetCovenant() : nullptr)
        price = int(std::ceil(g_gameData->GetTrackingNpcMult(covenant->CountTrackingSkills()) * float(price)));
    return price;
}

void Game::StartItemSearch(Player* player, int questId)
{
    Quest* quest = player ? GetQuest(questId) : nullptr;
    if (!quest || IsDeadPlayer(player))
        return;
    // A search already under way is refused before it is paid for.
    for (const ItemSearch& search : itemSearches)
        if (search.requester.Get() == player && search.entry == quest->questItemEntry &&
            search.count == std::max(1, quest->needed))
            return;
    const int price = GetSearchPrice(player, QuestLevel(quest), false);
    const int money = player->GetStat(CharacterStat::Money);
    if (money < price)
    {
        SendMsgToPlayer("$$CantAffordItemSearch$$", kRefusalType, player, true);
        return;
    }
    // Tested before any money is taken, so a quest without an item entry costs nothing.
    if (!quest->questItemEntry)
        return;
    player->SetStat(CharacterStat::Money, std::max(0, money - price));
    // Uses the same minimum count of 1 as the duplicate test above, so the two agree on what the
    // same search is.
    QueueItemSearch(quest->questItemEntry, player, std::max(1, quest->needed), quest->GetGiver());
}

// A free search skips both the payment and the need to hold the quest in a slot. The definition
// must allow the search either way, and that is checked before money is taken.
void Game::StartEnemySearch(Player* player, int questId, bool free)
{
    Quest* quest = player ? GetQuest(questId) : nullptr;
    if (!quest || IsDeadPlayer(player) || (!free && player->FindQuestSlot(questId) < 0))
        return;
    if (!quest->definition || !quest->definition->CanSearchForEnemy)
        return;
    if (!free)
    {
        const int price = GetSearchPrice(player, QuestLevel(quest), true);
        const int money = player->GetStat(CharacterStat::Money);
        if (money < price)
        {
            SendMsgToPlayer("$$CantAffordEnemySearch$$", kRefusalType, player, true);
            return;
        }
        player->SetStat(CharacterStat::Money, std::max(0, money - price));
    }
    quest->SearchForEnemy(player);
}

// Player, entry and count together identify a search, so the same item with another count is
// queued separately. False means a null argument or a duplicate.
bool Game::QueueItemSearch(DatabaseEntry* entry, Player* player, int count, const Entity* origin)
{
    if (!entry || !player)
        return false;
    for (const ItemSearch& search : itemSearches)
        if (search.requester.Get() == player && search.entry == entry && search.count == count)
            return false;
    ItemSearch search;
    search.requester = player;
    search.entry = entry;
    search.count = count;
    if (origin)
        search.origin = origin->position;
    itemSearches.push_back(search);
    return true;
}

// Each call works on the front search only. Its cursor and found flag live in the queue entry, so
// a scan cut short by the budget resumes where it stopped.
void Game::UpdateItemSearches()
{
    // Searches whose requester is gone are dropped first; the code below uses the requester
    // without a null test.
    while (!itemSearches.empty() && !itemSearches.front().requester.Get())
        itemSearches.pop_front();
    if (itemSearches.empty())
        return;
    ItemSearch& search = itemSearches.front();
    auto* requester = search.requester.GetAs<Player>();
    const bool tell = !(g_gameData && g_gameData->SendOnlyChatMessages);
    const std::string itemName = DatabaseEntry::GetString(search.entry, "Name");
    const int requesterCovenant = requester->GetCovenant() ? requester->GetCovenant()->index : -1;
    // A budget below 1 still scans one slot (and its whole vendor) a tick, so every search ends.
    const int budget = std::max(1, g_gameData ? g_gameData->MaxNumThingsLookedAtInSearches : 1);
    int steps = 0;
    // Taken afresh on each call, since the entity table may change size between slices.
    const int end = std::min(kSearchEnd, int(entities.size()));
    // The budget is tested only between entities. With a budget of 10 and 9 steps spent, a vendor
    // with 30 items is still read to the end, reaching 40.
    while (search.cursor < end && steps < budget)
    {
        // The cursor moves on before any test, so a skipped entity is not visited again.
        Entity* entity = GetEntity(search.cursor++);
        ++steps;
        auto* vendor = dynamic_cast<Vendor*>(entity);
        if (!vendor || vendor->GetHealth() <= 0 || vendor->GetMaxHealth() <= 0 || !vendor->GetInventory())
            continue;
        InventoryBase* goods = vendor->GetInventory();
        const int size = goods->GetGroupSize(kSaleGroup);
        for (int slot = 0; slot < size; ++slot)
        {
            const ItemBase* item = goods->GetItem(kSaleGroup, slot);
            if (!item)
                continue;
            ++steps;
            // One stack must hold the full count: two stacks of 3 do not answer a search for 5.
            if (item->GetEntry() != search.entry || item->StackCount < search.count)
                continue;
            // Set even when messages are off. The loop does not stop here, so each matching stack
            // is reported.
            search.found = true;
            if (!tell)
                continue;
            const std::string levelName = g_world ? g_world->GetLevelName(vendor->position.cell, this) : "";
            const Covenant* theirs = vendor->GetCovenant();
            std::string text;
            // The vendor is named only if it has no covenant or its covenant knows the
            // requester's; otherwise just item, amount and level are told. An index of -1 stands
            // for a requester without a covenant.
            if (!theirs || theirs->IsKnownCovenant(requesterCovenant))
                text = LIFESTONE_TEXT_KEY("ItemSearchData", "%s %s %d %s",
                                          GetSentientDisplayName(vendor, true, false, true).c_str(), itemName.c_str(),
                                          item->StackCount, levelName.c_str());
            else
                text = LIFESTONE_TEXT_KEY("ItemSearchDataUnknownRace", "%s %d %s", itemName.c_str(), item->StackCount,
                                          levelName.c_str());
            SendToPlayer(requester, FormatMsgLine(kNewsType, text, true, 0, -1, -1));
        }
    }
    // Unfinished: the search stays at the front, and no failure is announced until the whole table
    // has been read.
    if (search.cursor < end)
        return;
    if (!search.found && tell)
        SendToPlayer(requester, FormatMsgLine(kNewsType, LIFESTONE_TEXT_KEY("ItemSearchDataFailed", "%s", itemName.c_str()),
                                              true, 0, -1, -1));
    // Must come last, because search refers to the element removed here.
    itemSearches.pop_front();
}
