// Trades between two players as the local player sees them: the requests it sends, the trade fields of
// its record opening and closing the trade screen, its acceptance of the offer as it stands; and the
// pets among the party members.
#include "client/ClientAccess.h"
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "ui/UISystem.h"

#include <algorithm>

using namespace client_access;

namespace
{
constexpr int kTradeRequestSound = 8; // "SoundNameTradeRequest" of kSoundKeys
constexpr const char* kTradeMenu = "TradeItems";
} // namespace

// Items of the main pack and the bags; the first of them as a trade term names it (slot << 16 | group),
// -1 when none; the pieces, every item of a stack counted.
int PlayerClient::CountCarriedItems(int* first, int* pieces) const
{
    constexpr int kLastBag = 5; // Main, Equipment, Bag1 to Bag4
    const InventoryBase* inventory = GetInventory();
    int count = 0;
    if (first)
        *first = -1;
    if (pieces)
        *pieces = 0;
    for (int group = 0; inventory && group <= kLastBag; ++group)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
            if (const ItemBase* item = group != 1 ? inventory->GetItem(group, slot) : nullptr)
            {
                if (first && *first == -1)
                    *first = slot << 16 | group;
                if (pieces)
                    *pieces += std::max(1, item->StackCount);
                ++count;
            }
    return count;
}

void PlayerClient::SetTradeRequester(int id)
{
    if (id == tradeRequester)
        return;
    tradeRequester = id;
    if (id != -1)
        LogDeveloper(FormatString("Trade asked by %d\n", id));
    if (id != -1 && g_gameClient && sounds[kTradeRequestSound].IsValid())
        g_gameClient->PlaySoundAtPlayer(sounds[kTradeRequestSound]);
}

void PlayerClient::SetTradePartner(int id)
{
    if (id == tradePartner)
        return;
    int first = -1;
    const int carried = CountCarriedItems(&first);
    LogDeveloper(id == -1 ? FormatString("Trade ended: %d items carried\n", carried)
                          : FormatString("Trading with %d: %d items carried, the first as %d\n", id, carried, first));
    tradePartner = id;
    if (id == -1)
    {
        if (g_uiSystem)
            if (UIMenu* menu = g_uiSystem->FindMenu(kTradeMenu))
                g_uiSystem->PopMenu(menu, false);
        return;
    }
    if (g_gameClient)
        g_gameClient->ClearCurrentOffer();
    if (g_uiSystem)
        g_uiSystem->PushMenu(kTradeMenu);
    tradeRequestPending = false;
}

void PlayerClient::RequestTrade()
{
    if (tradePartner != -1)
        return;
    Send("requestTrade");
    tradeRequestPending = true;
}

void PlayerClient::CancelTradeRequest()
{
    if (!tradeRequestPending)
        return;
    Send("cancelTradeRequest");
    tradeRequestPending = false;
}

void PlayerClient::FinalizeTrade()
{
    acceptedOfferNumber = tradeOfferNumber;
    Send(FormatString("finalizeTrade %d", tradeOfferNumber));
}

void PlayerClient::ChangeMindAboutTrade()
{
    // A newer offer number already undid the acceptance: there is nothing to withdraw.
    if (acceptedOfferNumber != tradeOfferNumber)
        return;
    Send(FormatString("finalizeTrade %d", -1));
    acceptedOfferNumber = -1;
}

int PlayerClient::CountPets() const
{
    int count = 0;
    for (int id : partyMembers)
    {
        const EntityClient* entity =
            g_gameClient && id >= 0 && id < GameClient::kEntitySlots ? g_gameClient->GetEntity(id) : nullptr;
        if (entity && entity->IsPet())
            ++count;
    }
    return count;
}

bool PlayerClient::HasPets() const
{
    for (int id : partyMembers)
    {
        const EntityClient* entity =
            g_gameClient && id >= 0 && id < GameClient::kEntitySlots ? g_gameClient->GetEntity(id) : nullptr;
        if (entity && entity->IsPet())
            return true;
    }
    return false;
}
