// The requests of a trade between two players and of the paid searches.
#include "server/commands/ServerCommandHandlers.h"

#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/commands/ServerCommands.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "gamedata/GameEnums.h"

#include <algorithm>
#include <memory>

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

namespace
{
// The kind, the covenant index, then complete (side, kind, value) triples; a trailing part of a
// triple is ignored. The game keeps it as the player's current offer.
CovenantOffer& ReadOffer(const CommandArguments& a, int& covenantIndex)
{
    if (!g_game->currentOffer)
        g_game->currentOffer = std::make_shared<CovenantOffer>();
    CovenantOffer& offer = *g_game->currentOffer;
    offer = CovenantOffer();
    offer.kind = RequestInt(a, 0);
    covenantIndex = RequestInt(a, 1);
    for (std::size_t i = 2; i + 2 < a.size(); i += 3)
        offer.terms.push_back({RequestInt(a, i), RequestInt(a, i + 1), RequestInt(a, i + 2)});
    return offer;
}

bool IsOnlyGoldAndItems(const CovenantOffer& offer)
{
    return std::all_of(offer.terms.begin(), offer.terms.end(), [](const AgreementTerm& term) {
        return term.kind == TradeOffer::kMoney || term.kind == TradeOffer::kItem;
    });
}

Covenant* CovenantOfRequest(int index)
{
    if (!g_game || index < 0 || index >= int(g_game->covenants.size()))
        return nullptr;
    return g_game->covenants[std::size_t(index)];
}

void AnswerOffer(const CommandArguments& a, Player* player, bool accepted)
{
    if (!player || !g_game || a.size() < 2)
        return;
    int covenantIndex = -1;
    CovenantOffer& offer = ReadOffer(a, covenantIndex);
    Covenant* covenant = CovenantOfRequest(covenantIndex);
    if (!accepted || covenant)
        offer.flag = IsOnlyGoldAndItems(offer);
    if (covenant && player->GetCovenant())
        covenant->OnOfferReply(player->GetCovenant(), offer, accepted, 0, player);
}

// The player's clan and the covenant at the request's index, both there and not the same.
bool RelationParties(const CommandArguments& a, Player* player, Covenant*& own, Covenant*& other)
{
    own = player ? player->GetCovenant() : nullptr;
    other = CovenantOfRequest(RequestInt(a, 0));
    return own && other && own != other && g_game;
}
} // namespace

// An open trade with a player takes the terms as this player's side; a covenant at the index is
// asked as well.
void Offer(const CommandArguments& a, ServerClient*, Player* player)
{
    if (!player || !g_game || a.size() < 2)
        return;
    int covenantIndex = -1;
    CovenantOffer& offer = ReadOffer(a, covenantIndex);
    const bool onlyGiving = std::all_of(offer.terms.begin(), offer.terms.end(),
                                        [](const AgreementTerm& term) { return term.side == 0; });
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
    Covenant* covenant = CovenantOfRequest(covenantIndex);
    if (!covenant || !player->GetCovenant())
        return;
    offer.flag = IsOnlyGoldAndItems(offer);
    if (onlyGiving && (offer.kind == 0 || offer.kind == 1))
        offer.kind = 2; // giving only is a gift
    // The covenant checks what the player can deliver (negative amounts, items that are not there).
    CovenantOffer sent = offer;
    covenant->OnDemand(player->GetCovenant(), sent, player);
}

void AcceptOffer(const CommandArguments& a, ServerClient*, Player* player) { AnswerOffer(a, player, true); }

void RejectOffer(const CommandArguments& a, ServerClient*, Player* player) { AnswerOffer(a, player, false); }

void CancelTreaty(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    if (RelationParties(a, player, own, other))
        g_game->SetCovenantRelation(own->index, other->index, CovenantTreaty::Peace, false, player);
}

void CancelTradeRoute(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    if (RelationParties(a, player, own, other))
        g_game->SetCovenantTradeRoute(own, other, 0, false);
}

void DeclareWar(const CommandArguments& a, ServerClient*, Player* player)
{
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    // Only a clan's leader takes it to war: a player who joined a shared clan does not.
    if (RelationParties(a, player, own, other) && own->GetLeader() == player)
        g_game->SetCovenantRelation(own->index, other->index, CovenantTreaty::War, false, nullptr);
}

void SuggestTrade(const CommandArguments&, ServerClient*, Player* player)
{
    if (player && player->interactionCovenant && player->GetCovenant())
        player->interactionCovenant->ProposeItemTrade(player->GetCovenant(), player);
}

void SearchForItem(const CommandArguments& a, ServerClient*, Player* player)
{
    if (g_game)
        g_game->StartItemSearch(player, RequestInt(a, 0));
}
} // namespace requests
