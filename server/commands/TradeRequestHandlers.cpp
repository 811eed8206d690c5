// The requests of a trade between two players and of the paid searches.
#include "server/commands/ServerCommandHandlers.h"

#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

namespace requests
{
void CancelTradeRequest(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->CancelTradeRequest();
}

void StartTrade(const CommandArguments&, ServerClient*, Player* player)
{
    if (player)
        player->StartTrade();
}

void FinalizeTrade(const CommandArguments& a, ServerClient*, Player* player)
{
    if (player)
        player->FinalizeTrade(RequestInt(a, 0));
}

// The kind, the covenant index, then complete (side, kind, value) triples. An open trade with a
// player takes the terms as this player's side; a covenant at the index is asked as well.
void Offer(const CommandArguments& a, ServerClient*, Player* player)
{
    if (!player || a.size() < 2)
        return;
    CovenantOffer offer;
    offer.kind = RequestInt(a, 0);
    const int covenantIndex = RequestInt(a, 1);
    bool onlyGiving = true;
    for (std::size_t i = 2; i + 2 < a.size(); i += 3)
    {
        AgreementTerm term{RequestInt(a, i), RequestInt(a, i + 1), RequestInt(a, i + 2)};
        onlyGiving = onlyGiving && term.side == 0;
        offer.terms.push_back(term);
    }
    if (auto* partner = player->tradePartner.GetAs<Player>())
    {
        TradeOffer trade;
        for (const AgreementTerm& term : offer.terms)
            TradeOffer::AddItem(term.kind, term.value, trade, term.side);
        TradeOffer::RemoveSide(player->tradeOffer, 0);
        TradeOffer::CopySide(trade, player->tradeOffer, 0);
        ++player->tradeVersion;
        TradeOffer::SwapSides(trade);
        partner->SetTradeOfferSide(1, trade);
    }
    if (!g_game || covenantIndex < 0 || covenantIndex >= int(g_game->covenants.size()))
        return;
    Covenant* covenant = g_game->covenants[std::size_t(covenantIndex)];
    if (!covenant || !player->GetCovenant())
        return;
    offer.flag = std::all_of(offer.terms.begin(), offer.terms.end(), [](const AgreementTerm& term) {
        return term.kind == TradeOffer::kMoney || term.kind == TradeOffer::kItem;
    });
    if (onlyGiving && (offer.kind == 0 || offer.kind == 1))
        offer.kind = 2; // giving only is a gift
    covenant->OnDemand(player->GetCovenant(), offer, player);
}

void SearchForItem(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->StartItemSearch(player, RequestInt(a, 0));
}
} // namespace requests
