/*
 * Edits the item list of a trade offer in place and nets out what both sides give. CopySide adds
 * through AddItem, so copied entries follow the same money and crystal rules as new ones. The
 * other edits work on the stored entries directly, and IsOnlyGoldAndItems only reads them.
 */
#include "gamedata/TradeOffer.h"

#include "gamedata/GameData.h"

#include <algorithm>

void TradeOffer::AddItem(int kind, int amount, TradeOffer& offer, int side)
{
    if (kind == kMoney && amount == 0)
        return;
    // Without g_gameData, crystals count as unused and become money too.
    if (kind == kCrystals && !(g_gameData && g_gameData->UseCrystals))
        kind = kMoney;
    offer.items.push_back({side, kind, amount});
}

void TradeOffer::SwapSides(TradeOffer& offer)
{
    for (TradeOfferItem& item : offer.items)
    {
        // The else matters: a second plain test would turn an item just moved to side 1 back to 0.
        if (item.side == 0)
            item.side = 1;
        else if (item.side == 1)
            item.side = 0;
    }
}

void TradeOffer::CopySide(const TradeOffer& from, TradeOffer& to, int side)
{
    if (&from == &to)
    {
        // Copying a side onto its own list must not read entries it is appending.
        const TradeOffer copy = from;
        CopySide(copy, to, side);
        return;
    }
    for (const TradeOfferItem& item : from.items)
        if (item.side == side)
            AddItem(item.kind, item.amount, to, side);
}

void TradeOffer::RemoveSide(TradeOffer& offer, int side)
{
    offer.items.erase(std::remove_if(offer.items.begin(), offer.items.end(),
                                     [side](const TradeOfferItem& item) { return item.side == side; }),
                      offer.items.end());
}

void TradeOffer::RemoveAt(TradeOffer& offer, int index)
{
    if (index < 0 || index >= int(offer.items.size()))
        return;
    offer.items.erase(offer.items.begin() + index);
}

void TradeOffer::CancelCommonAmounts(TradeOffer& offer)
{
    for (int kind : {kInfluence, kMoney, kCrystals})
    {
        long long given0 = 0, givenOther = 0;
        for (const TradeOfferItem& item : offer.items)
            if (item.kind == kind)
                (item.side == 0 ? given0 : givenOther) += item.amount;
        // If side 0 gives 100 and 50 and the other side 120, the common amount is 120. Side 0 is
        // left with 0 and 30, the other with 0. Emptied entries stay in the list.
        const long long common = std::max(0LL, std::min(given0, givenOther));
        long long left[2] = {common, common};
        for (TradeOfferItem& item : offer.items)
        {
            if (item.kind != kind)
                continue;
            long long& remaining = left[item.side == 0 ? 0 : 1];
            if (remaining > item.amount)
            {
                remaining -= item.amount;
                item.amount = 0;
            }
            else
            {
                // Here remaining is no larger than the item's amount, so it fits an int.
                item.amount -= int(remaining);
                remaining = 0;
            }
        }
    }
}

bool TradeOffer::IsOnlyGoldAndItems(const TradeOffer& offer)
{
    // An empty offer passes.
    return std::all_of(offer.items.begin(), offer.items.end(),
                       [](const TradeOfferItem& item) { return item.kind == kMoney || item.kind == kItem; });
}
