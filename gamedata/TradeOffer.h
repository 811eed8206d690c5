// The items of one trade between two covenants (or a player and a covenant): which side gives
// them, what kind of thing and how much. The trade commands and the covenant AI share these
// list operations; the meaning of most kinds belongs to the covenant trade code.
#pragma once

#include <vector>

struct TradeOfferItem
{
    int side = 0; // 0 the offering side's own items, 1 the other side's, 2 both (a treaty binds both)
    int kind = 0; // AgreementTermKind
    int amount = 0;
    bool operator==(const TradeOfferItem&) const = default;
};
using TradeOfferEntry = TradeOfferItem;

// The wire numbers of the kinds of a term.
enum AgreementTermKind
{
    kTradeNone = 0,
    kTradeInfluence = 1,
    kTradePeace = 2,
    kTradeNonAggressionPact = 3,
    kTradeMutualProtectionPact = 4,
    kTradeAlliance = 5,
    kTradeMoney = 6,
    kTradeItem = 7, // slot << 16 | inventory group
    kTradeCrystals = 8,
    kTradeTradeRoute = 9,
    kTradeSharedAdventure = 10,
    kTradeAgreement = 11, // CovenantTreaty action | third covenant << 16
    kTradeContact = 12,
    kTradeJumpGate = 13,
    kTradePlanetKnowledge = 14,
    kTradeTechnologyKnowledge = 15,
};
using TradeEntryKind = AgreementTermKind;

// What the offer asks of the covenant: the first number of an "offer" line.
enum TradeOfferType
{
    kOfferTrade = 0,
    kOfferDemand = 1,
    kOfferGift = 2,
    kOfferSuggestion = 3,
    kOfferEvaluation = 4,
};

class TradeOffer
{
public:
    static constexpr int kInfluence = 1;
    static constexpr int kMoney = 6;
    static constexpr int kItem = 7;
    static constexpr int kCrystals = 8;

    // Money of amount 0 is left out; crystals become money while the game does not use crystals.
    // The zero test comes first, so crystals of amount 0 are kept (as money) when crystals are off.
    static void AddItem(int kind, int amount, TradeOffer& offer, int side);
    // Sides 0 and 1 trade places; other side values stay.
    static void SwapSides(TradeOffer& offer);
    // The entries of one side of from, in order, added to to through AddItem.
    static void CopySide(const TradeOffer& from, TradeOffer& to, int side);
    static void RemoveSide(TradeOffer& offer, int side);
    // Nothing for an index outside the list.
    static void RemoveAt(TradeOffer& offer, int index);
    // Influence, money and crystals given by both sides cancel out: only the difference moves.
    static void CancelCommonAmounts(TradeOffer& offer);
    static bool IsOnlyGoldAndItems(const TradeOffer& offer);

    std::vector<TradeOfferItem> items;
    int type = 0; // TradeOfferType of an offer received from the server
};
