// Trade between two players: requests, the two offers with their versions, and the exchange once
// both sides confirmed what they last saw.
#include "server/player/Player.h"

#include "core/Strings.h"
#include "server/Game.h"

// Links two players through handles each holds to the other, so pairing has to set both sides.
// StartTrade pairs this player with whoever tradeRequestFrom names; offer changes then raise
// tradeVersion, and FinalizeTrade runs the exchange only when each side's confirmed number equals
// its own current version. Cancelling, or an attempted exchange, clears the links.
void Player::RequestTrade(Player* target)
{
    if (!target || target == this)
        return;
    target->tradeRequestFrom = this;
    tradeRequestSentTo = target;
}

void Player::CancelTradeRequest()
{
    // A newer request from someone else may have replaced this one in the target, and that one
    // must stay.
    if (auto* target = tradeRequestSentTo.GetAs<Player>(); target && target->tradeRequestFrom.GetAs<Player>() == this)
        target->tradeRequestFrom = nullptr;
    tradeRequestSentTo = nullptr;
}

void Player::StartTrade()
{
    auto* requester = tradeRequestFrom.GetAs<Player>();
    if (!requester || requester == this || tradePartner.Get() || requester->tradePartner.Get())
        return;
    tradePartner = requester;
    tradeOffer.items.clear();
    requester->tradePartner = this;
    requester->tradeOffer.items.clear();
    // One above the higher of the two: versions 4 and 7 both become 8, so a confirmation of either
    // old number no longer matches.
    const int version = std::max(requester->tradeVersion, tradeVersion) + 1;
    tradeVersion = version;
    requester->tradeVersion = version;
    CancelTradeRequest();
    requester->CancelTradeRequest();
}

void Player::CancelTrade(bool alsoPartner)
{
    auto* partner = tradePartner.GetAs<Player>();
    if (!partner)
        return;
    // Passing false keeps the partner from calling back here, which would recurse without end.
    if (alsoPartner)
        partner->CancelTrade(false);
    tradePartner = nullptr;
}

void Player::SetTradeOfferSide(int side, const TradeOffer& source)
{
    TradeOffer::RemoveSide(tradeOffer, side);
    TradeOffer::CopySide(source, tradeOffer, side);
    if (side == 1)
    {
        std::string line = FormatString("updateTrade");
        for (const TradeOfferItem& item : source.items)
            if (item.side == 1)
                AppendFormat(line, " %d %d", item.kind, item.amount);
        SendCommandToClient(line);
    }
    ++tradeVersion;
}

void Player::FinalizeTrade(int confirmedVersion)
{
    auto* partner = tradePartner.GetAs<Player>();
    if (!partner)
        return;
    // Stored before the test: the first to confirm returns below, and the partner's later call
    // finds this number.
    tradeConfirmedVersion = confirmedVersion;
    // Both must have confirmed the offers as they stand now; a change since bumps the version.
    if (confirmedVersion != tradeVersion || partner->tradeConfirmedVersion != partner->tradeVersion)
        return;
    const bool done = g_game && g_game->ExecuteTrade(tradeOffer, this, partner);
    if (!done)
    {
        SendMsg("$$BadTrade$$", 5);
        partner->SendMsg("$$BadTrade$$", 5);
    }
    if (partner->tradePartner.GetAs<Player>() == this)
        partner->tradePartner = nullptr;
    tradePartner = nullptr;
}
