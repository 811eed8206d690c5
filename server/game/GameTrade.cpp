// The exchange of a trade between two players: both sides are checked at the moment of execution,
// then money and items change hands.
#include "server/Game.h"

#include "gamedata/GameData.h"
#include "gamedata/TradeOffer.h"
#include "server/ServerHost.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
constexpr const char* kTradeSound = "Sounds/gamblingSuccess.ogg";
constexpr float kTradeSoundRange = 100.0f;
// Only the player's own groups trade: Main, Equipment, the bags, the stash and its bags. Higher
// groups are windows onto other inventories (a vendor's, a chest's, the shared stash).
constexpr int kLastTradableGroup = 14;

int TermGroup(int value) { return value & 0xffff; }
int TermSlot(int value) { return (value >> 16) & 0xffff; }

ItemBase* TradedItem(const Player* giver, int value)
{
    const int group = TermGroup(value);
    InventoryBase* inventory = giver ? giver->GetInventory() : nullptr;
    if (!inventory || group > kLastTradableGroup)
        return nullptr;
    return inventory->GetItem(group, TermSlot(value));
}

void PlayTradeSound(const Player* player)
{
    if (g_serverHost && player)
        g_serverHost->QueueSoundEvent(kTradeSound, player->entityId, player->position, kTradeSoundRange, 1.0f, false);
}
} // namespace

bool Game::CanPlayersAffordTrade(const TradeOffer& offer, const Player* first, const Player* second) const
{
    if (!first || !second)
        return false;
    for (const TradeOfferItem& term : offer.items)
    {
        const Player* giver = term.side != 0 ? second : first;
        // A negative amount would take from the other side what it never offered.
        if (term.kind == TradeOffer::kMoney && (term.amount < 0 || giver->GetStat(CharacterStat::Money) < term.amount))
            return false;
        if (term.kind == TradeOffer::kItem && !TradedItem(giver, term.amount))
            return false;
    }
    return true;
}

bool Game::ExecuteTrade(TradeOffer& offer, Player* first, Player* second)
{
    // A negative amount would take from the other side what it never offered; cancelling common
    // amounts must not hide it.
    for (const TradeOfferItem& term : offer.items)
        if (term.kind == TradeOffer::kMoney && term.amount < 0)
            return false;
    TradeOffer::CancelCommonAmounts(offer);
    if (!CanPlayersAffordTrade(offer, first, second))
        return false;
    // Items are taken out first, so two terms naming one slot cannot hand the item over twice.
    struct Move
    {
        Item* item;
        Player* receiver;
    };
    std::vector<Move> moves;
    for (const TradeOfferItem& term : offer.items)
    {
        Player* receiver = term.side != 0 ? first : second;
        Player* giver = receiver == first ? second : first;
        if (term.kind == TradeOffer::kMoney)
        {
            giver->SetStat(CharacterStat::Money, std::max(0, giver->GetStat(CharacterStat::Money) - term.amount));
            receiver->GiveMoneyCapped(term.amount);
        }
        else if (term.kind == TradeOffer::kItem)
        {
            auto* item = ItemCast<Item>(TradedItem(giver, term.amount));
            if (!item)
                continue;
            giver->GetInventory()->ClearSlot(TermSlot(term.amount), TermGroup(term.amount));
            moves.push_back({item, receiver});
        }
    }
    for (const Move& move : moves)
    {
        // The main pack first, then the bags: a full main pack is not full bags.
        if (move.receiver->GiveItem(move.item, InventoryGroupIndex::Main, true) != Sentient::kGiveRefused ||
            move.receiver->GiveItem(move.item, InventoryGroupIndex::Bag1, true) != Sentient::kGiveRefused)
            continue;
        if (ItemGround* ground = ItemGround::DropItem(move.receiver->position, move.item, false, true, false, true))
            ground->SetOwnerEntity(move.receiver);
        SendMsgToPlayer("$$TradeItemDropped$$", 2, move.receiver, true);
    }
    for (Player* player : {first, second})
    {
        SendMsgToPlayer("$$TradeExecuted$$", 2, player, true);
        PlayTradeSound(player);
    }
    first->RecalculateStats(false);
    second->RecalculateStats(false);
    return true;
}
