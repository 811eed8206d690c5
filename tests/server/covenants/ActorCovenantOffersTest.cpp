/*
 * Checks how an AI covenant values, balances, answers, sends and saves trade offers, mostly
 * against a second covenant that only records what reaches it. A test sets money or factors on a
 * pair that has already met, builds an offer from its terms, and calls the AI side directly,
 * reading back the response code, both balances and the relation. Side 0 of a term is the covenant
 * that sends or proposes the offer and side 1 the one it goes to, so the AI is side 0 in what it
 * sends and side 1 in what OnDemand hands it. Pending offers advance only when UpdatePendingOffers
 * is called with a time step, so no test waits on a real clock.
 */
#include "gamedata/StarterGameData.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "core/MessageBuffer.h"
#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Entity.h"
#include "support/ScopedRandom.h"
#include "support/ScopedServerClasses.h"

#include <gtest/gtest.h>

namespace
{
// A covenant that records the answers and offers it receives.
struct Listener : Covenant
{
    // The return of 0 gives the sender no verdict, so an offer sent here stays pending until a
    // test answers it through OnOfferReply or lets its time run out.
    int OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker) override
    {
        (void)from, (void)speaker;
        // An offer without terms is a withdrawal and adds 0, so the count covers real offers and
        // their re-sends only.
        offersReceived += !offer.terms.empty();
        return 0;
    }
    int OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker) override
    {
        (void)to, (void)offer, (void)accepted, (void)speaker;
        lastResult = result;
        return result;
    }
    void NotifyOfferResult(Covenant* other, int result) override { (void)other, lastResult = result; }
    void NotifyOfferExpired(Covenant* other) override { (void)other, ++expired; }
    int offersReceived = 0;
    int expired = 0;
    int lastResult = -1;
};

// An AI covenant and a listener that have met, both with money of their own (crystals as gold).
struct Traders
{
    // The order matters: g_game has to point at this game before the covenants are created and set
    // up, and the two must have met before offers pass between them. The money comes last, so both
    // start from exactly 1000 whatever their definitions gave them.
    Traders()
    {
        g_game = &game;
        savedCrystalsAsGold = g_gameData->UseCrystalsAsGold;
        g_gameData->UseCrystalsAsGold = true;
        ai = new ActorCovenant;
        other = new Listener;
        game.AddCovenant(ai);
        game.AddCovenant(other);
        ai->SetDefinitionByName("CovenantMerchants");
        other->SetDefinitionByName("CovenantBandits");
        game.MeetCovenants(ai, other);
        ai->stats.Set(CovenantStat::Money, 1000);
        other->stats.Set(CovenantStat::Money, 1000);
    }
    // This body runs before the members are destroyed, so g_game is already null while the game
    // itself is torn down.
    ~Traders()
    {
        g_gameData->UseCrystalsAsGold = savedCrystalsAsGold;
        g_game = nullptr;
    }
    // Sets only the kind and the terms; the timer and the other fields keep the defaults of
    // CovenantOffer. A term reads side, kind, value, so {1, kTradeMoney, 30} means that side 1
    // gives 30 money.
    static CovenantOffer Offer(int kind, std::vector<AgreementTerm> terms)
    {
        CovenantOffer offer;
        offer.kind = kind;
        offer.terms = std::move(terms);
        return offer;
    }

    // Declared before the game so that it is built first and destroyed last: the classes outlive
    // every entity the game holds.
    servertest::ScopedServerClasses classes;
    Game game;
    ActorCovenant* ai = nullptr;
    Listener* other = nullptr;
    bool savedCrystalsAsGold = false;
};
} // namespace

class ActorCovenantOffersTest : public StarterGameDataTest
{
};

// Each full chunk is a percentage of the holdings so far and adds that percentage to the value,
// then counts as held, which makes the next chunk larger. A last partial chunk adds its share of
// the holdings reached. For 250 on 1000 at 0.1 that is 0.1 + 0.1 + 40 / 1210, about 0.233. In the
// last case a tenth of a thousandth of 10 truncates to 0; without the minimum chunk of 1 the loop
// would never use up the amount.
TEST_F(ActorCovenantOffersTest, ChunkedValueFallsWithHoldingsAndAlwaysEnds)
{
    struct Case
    {
        float amount, holdings, base, cap, percent, expected;
    } cases[] = {
        {250, 1000, 0, 1e9f, 0.1f, 0.1f + 0.1f + 40.0f / 1210.0f}, // chunks 100, 110, then 40 of 121
        {250, 1000, 0, 0.15f, 0.1f, 0.15f},                          // the cap
        {0, 1000, 0, 1e9f, 0.1f, 0.0f},
        {250, 0, 0, 1e9f, 0.1f, 0.0f},                     // nothing held, no base
        {250, 0, 1000, 1e9f, 0.1f, 0.2f + 40.0f / 1210.0f}, // the base stands in for small holdings
        {5, 10, 0, 1e9f, 0.0001f, 0.0005f},                 // chunks truncated to 0 count as 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Covenant::GetChunkedValue(c.amount, c.holdings, c.base, 1.0f, c.cap, c.percent), c.expected, 1e-5f)
            << c.amount << " of " << c.holdings;
}

// The target is given as the value of a known sum, so the search has to return that same sum: 337
// for the value of 337. With only 1 in the other's purse the value of 2 is out of reach, and the
// answer is -1 rather than the most it could pay.
TEST_F(ActorCovenantOffersTest, MoneySearchFindsTheSmallestAmountOrNone)
{
    Traders t;
    const CovenantOffer empty;
    // If one unit of money were worth nothing, every amount would reach the target and the
    // searches below would prove nothing.
    ASSERT_GT(t.ai->GetMoneyValue(1.0f, false), 0.0f);
    t.other->stats.Set(CovenantStat::Money, 1);
    EXPECT_EQ(t.ai->FindMoneyForValue(empty, nullptr, t.other, t.ai->GetMoneyValue(1.0f, false), 1), 1);
    EXPECT_EQ(t.ai->FindMoneyForValue(empty, nullptr, t.other, t.ai->GetMoneyValue(2.0f, false), 1), -1);
    t.other->stats.Set(CovenantStat::Money, 1000);
    EXPECT_EQ(t.ai->FindMoneyForValue(empty, nullptr, t.other, t.ai->GetMoneyValue(337.0f, false), 1), 337);
    // What the offer already holds of that side is not there to add.
    EXPECT_EQ(t.ai->FindMoneyForValue(Traders::Offer(0, {{1, kTradeMoney, 900}}), nullptr, t.other,
                                      t.ai->GetMoneyValue(337.0f, false), 1),
              -1);
}

// The other gives 100 each time, so the AI's loss to gain ratio is aiGives / 100. An even trade is
// good, 1.19 is still close, and exactly 1.2 is already bad, which makes 1.2 the excluded upper
// end of the close range.
TEST_F(ActorCovenantOffersTest, AnEvaluationIsGoodCloseOrBadByTheLossToGainRatio)
{
    Traders t;
    // A fixed factor of 0 keeps the limits the cases test from depending on what the covenant was
    // set up with.
    t.ai->perCovenant[std::size_t(t.other->index)].tradeFactor = 0.0f;
    struct Case
    {
        int aiGives, expected;
    } cases[] = {{100, CovenantResponse::OfferGood},
                 {119, CovenantResponse::OfferClose},
                 {120, CovenantResponse::OfferBad}};
    for (const Case& c : cases)
    {
        CovenantOffer offer = Traders::Offer(kOfferEvaluation, {{0, kTradeMoney, 100}, {1, kTradeMoney, c.aiGives}});
        EXPECT_EQ(t.ai->OnDemand(t.other, offer, nullptr), c.expected) << c.aiGives;
    }
}

// Covers negative amounts, route values of 6 and 0, more money than the sender's 1000, an item
// that is not there and an agreement the game does not accept. Item and agreement values pack two
// numbers into one int, the second shifted up by 16 bits. Both the game's own check and the AI's
// answer must refuse each of them.
TEST_F(ActorCovenantOffersTest, TermsThatCannotBeDeliveredAreRefused)
{
    Traders t;
    const std::vector<AgreementTerm> bad[] = {
        {{0, kTradeCrystals, -5}}, {{0, kTradeMoney, -1}}, {{0, kTradeInfluence, -3}},
        {{2, kTradeTradeRoute, 6}}, {{2, kTradeTradeRoute, 0}}, {{0, kTradeMoney, 5000}},
        {{1, kTradeItem, (3 << 16) | 15}}, // an empty stash slot
        {{1, kTradeAgreement, CovenantTreaty::War | (9 << 16)}},
    };
    for (const auto& terms : bad)
    {
        const CovenantOffer offer = Traders::Offer(kOfferTrade, terms);
        EXPECT_FALSE(t.game.CanCovenantsAffordTrade(offer, t.other, t.ai, nullptr)) << terms[0].kind;
        // OnDemand takes the offer by non-const reference, so it gets a copy and the one just
        // checked stays as it was.
        CovenantOffer sent = offer;
        EXPECT_EQ(t.ai->OnDemand(t.other, sent, nullptr), CovenantResponse::TradeRejected);
    }
    // None of the refused offers may have moved money, not even in part.
    EXPECT_EQ(t.other->stats.Get(CovenantStat::Money), 1000);
    // With no terms the offer takes back an earlier one; there is nothing to judge, and the answer
    // is 0 rather than a rejection.
    CovenantOffer withdrawal;
    EXPECT_EQ(t.ai->OnDemand(t.other, withdrawal, nullptr), 0);
}

// The first sending counts as 1 and each of the next four periods adds one, up to 5. The fifth
// period sends nothing: it drops the offer, tells the receiver once that it expired, and charges
// the relation if the definition has a penalty for ignored trades.
TEST_F(ActorCovenantOffersTest, AnUnansweredOfferIsSentFourTimesMoreThenWithdrawn)
{
    ScopedRandom random(3);
    Traders t;
    const float before = t.ai->GetRelation(t.other->index);
    t.ai->SendOffer(t.other, nullptr, Traders::Offer(kOfferGift, {{0, kTradeMoney, 10}}));
    EXPECT_EQ(t.other->offersReceived, 1);
    for (int minute = 1; minute <= 4; ++minute)
    {
        t.ai->UpdatePendingOffers(Covenant::kOfferPeriod);
        EXPECT_EQ(t.other->offersReceived, 1 + minute);
        EXPECT_TRUE(t.ai->HasPendingOffer(t.other->index));
    }
    t.ai->UpdatePendingOffers(Covenant::kOfferPeriod);
    EXPECT_EQ(t.other->offersReceived, 5);
    EXPECT_FALSE(t.ai->HasPendingOffer(t.other->index));
    EXPECT_EQ(t.other->expired, 1);
    if (t.ai->GetDefinition()->RelationChangeMaxTradeIgnored < 0.0f)
        EXPECT_LT(t.ai->GetRelation(t.other->index), before);
}

// The reply carries its own copy of the offer, and it counts only if it matches the one the AI
// stored. Here 900 in place of 100 is answered with OfferExpired and both purses stay at 1000.
TEST_F(ActorCovenantOffersTest, AnAcceptedAnswerCarriesOutTheStoredOfferOnly)
{
    Traders t;
    const CovenantOffer offer = Traders::Offer(kOfferTrade, {{0, kTradeMoney, 100}, {1, kTradeMoney, 30}});
    t.ai->SendOffer(t.other, nullptr, offer);
    // An answer with other values executes nothing.
    const CovenantOffer changed = Traders::Offer(kOfferTrade, {{0, kTradeMoney, 900}, {1, kTradeMoney, 30}});
    EXPECT_EQ(t.ai->OnOfferReply(t.other, changed, true, 0, nullptr), CovenantResponse::OfferExpired);
    EXPECT_EQ(t.ai->stats.Get(CovenantStat::Money), 1000);
    // Sent anew, so that a stored offer is there to be matched whatever the mismatched reply left
    // behind.
    t.ai->SendOffer(t.other, nullptr, offer);
    EXPECT_EQ(t.ai->OnOfferReply(t.other, offer, true, 0, nullptr), CovenantResponse::TradeAcceptedConfirmation);
    // 100 against 30: only the difference moves.
    EXPECT_EQ(t.ai->stats.Get(CovenantStat::Money), 930);
    EXPECT_EQ(t.other->stats.Get(CovenantStat::Money), 1070);
    EXPECT_FALSE(t.ai->HasPendingOffer(t.other->index));
}

// The AI is side 1 and would give 500 for nothing. Refusing keeps its money but lowers its own
// relation to the one that demanded.
TEST_F(ActorCovenantOffersTest, ARefusedDemandCostsTheRefuserRelation)
{
    ScopedRandom random(5);
    Traders t;
    const CovenantDefinition* d = t.ai->GetDefinition();
    // With a change of 0 in the definition the drop checked at the end could not happen, so the
    // test stops here instead.
    ASSERT_LT(d->RelationChangeMaxDemand, 0.0f);
    t.ai->perCovenant[std::size_t(t.other->index)].demandFactor = 0.0f;
    t.ai->perCovenant[std::size_t(t.other->index)].tradeFactor = 0.0f;
    const float before = t.ai->GetRelation(t.other->index);
    CovenantOffer demand = Traders::Offer(kOfferDemand, {{1, kTradeMoney, 500}});
    EXPECT_EQ(t.ai->OnDemand(t.other, demand, nullptr), CovenantResponse::DemandRejected);
    EXPECT_LT(t.ai->GetRelation(t.other->index), before);
    EXPECT_EQ(t.ai->stats.Get(CovenantStat::Money), 1000);
}

// The advantage of 1.2 is in the AI's favour both ways: for its 100 it asks 120, and against the
// other's 120 it adds 120 / 1.2 = 100. If the other has only 110 the AI settles for that, but 50
// against 100 fails and leaves the offer with its single term.
TEST_F(ActorCovenantOffersTest, BalancingWithMoneyOnlyAsksTheOtherOrAddsItsOwnWithTheAdvantage)
{
    Traders t;
    // With influence and crystals off, money is the only means left to balance with. Traders
    // restores UseCrystalsAsGold alone, so these two are kept here and put back at the end.
    const bool influence = g_gameData->UseInfluence;
    const bool crystals = g_gameData->UseCrystals;
    g_gameData->UseInfluence = g_gameData->UseCrystals = false;
    struct Case
    {
        AgreementTerm given;
        int otherMoney;
        AgreementTerm expected;
        int result;
    } cases[] = {
        {{0, kTradeMoney, 100}, 1000, {1, kTradeMoney, 120}, CovenantResponse::OfferGood}, // the other pays 1.2 x
        {{1, kTradeMoney, 120}, 1000, {0, kTradeMoney, 100}, CovenantResponse::OfferGood}, // it adds 1 / 1.2
        {{0, kTradeMoney, 100}, 110, {1, kTradeMoney, 110}, CovenantResponse::OfferGood},  // all the other has
        {{0, kTradeMoney, 100}, 50, {0, 0, 0}, CovenantResponse::NoTradePossible},
    };
    for (const Case& c : cases)
    {
        t.other->stats.Set(CovenantStat::Money, c.otherMoney);
        CovenantOffer offer = Traders::Offer(kOfferTrade, {c.given});
        EXPECT_EQ(t.ai->BalanceOffer(t.other, nullptr, offer, 1.2f, false), c.result) << c.otherMoney;
        if (c.result != CovenantResponse::OfferGood)
        {
            EXPECT_EQ(offer.terms.size(), 1u);
            continue;
        }
        ASSERT_EQ(offer.terms.size(), 2u);
        EXPECT_EQ(offer.terms[1].side, c.expected.side);
        EXPECT_EQ(offer.terms[1].kind, c.expected.kind);
        EXPECT_NEAR(offer.terms[1].value, c.expected.value, 1) << c.otherMoney;
    }
    g_gameData->UseInfluence = influence;
    g_gameData->UseCrystals = crystals;
}

// The second argument of OnTrade is the side on which the AI stood: 0 as giver leaves its relation
// as it was, 1 as receiver raises it.
TEST_F(ActorCovenantOffersTest, AGiftPleasesItsReceiverAndChangesNothingForItsGiver)
{
    ScopedRandom random(8);
    Traders t;
    const CovenantOffer gift = Traders::Offer(kOfferGift, {{0, kTradeMoney, 200}});
    const float before = t.ai->GetRelation(t.other->index);
    t.ai->OnTrade(gift, 0, t.other, nullptr); // the AI gave it
    EXPECT_FLOAT_EQ(t.ai->GetRelation(t.other->index), before);
    t.ai->OnTrade(gift, 1, t.other, nullptr); // the AI received it
    EXPECT_GT(t.ai->GetRelation(t.other->index), before);
}

// A pending offer outlives a save: the loaded covenant sends it again when its time runs out, as
// often as it had re-sends left, and then withdraws it. A cut record is refused.
TEST_F(ActorCovenantOffersTest, APendingOfferIsKeptInTheRecordWithItsTimeAndResends)
{
    ScopedRandom random(3);
    Traders t;
    t.ai->SendOffer(t.other, nullptr, Traders::Offer(kOfferGift, {{0, kTradeMoney, 10}}));
    t.ai->UpdatePendingOffers(Covenant::kOfferPeriod);
    // Half a period on top of the first re-send, so that the record has to carry both a used-up
    // re-send and a timer in mid-run.
    t.ai->UpdatePendingOffers(Covenant::kOfferPeriod / 2);
    ASSERT_EQ(t.other->offersReceived, 2);
    MessageBuffer saved;
    t.ai->Save(saved);

    auto* back = new ActorCovenant;
    t.game.AddCovenant(back);
    saved.position = 0;
    ASSERT_TRUE(back->Load(saved, kSavedFileVersion));
    t.game.MeetCovenants(back, t.other);
    ASSERT_TRUE(back->HasPendingOffer(t.other->index));
    const CovenantOffer& offer = back->offers[std::size_t(t.other->index)];
    EXPECT_EQ(offer.kind, kOfferGift);
    ASSERT_EQ(offer.terms.size(), 1u);
    EXPECT_EQ(offer.terms[0].value, 10);
    EXPECT_TRUE(offer.flag);
    EXPECT_FLOAT_EQ(offer.remaining, Covenant::kOfferPeriod / 2);

    // Stops one second short of the loaded half period. A timer started afresh by Load would pass
    // this check too, but not the comparison of remaining above.
    back->UpdatePendingOffers(Covenant::kOfferPeriod / 2 - 1.0f);
    EXPECT_EQ(t.other->offersReceived, 2); // not yet due
    // One re-send was used before the save, so one fewer than kOfferResends is left; the period
    // after the last of them withdraws the offer.
    for (int resend = 0; resend < Covenant::kOfferResends - 1; ++resend)
        back->UpdatePendingOffers(Covenant::kOfferPeriod);
    EXPECT_EQ(t.other->offersReceived, 2 + Covenant::kOfferResends - 1);
    EXPECT_TRUE(back->HasPendingOffer(t.other->index));
    back->UpdatePendingOffers(Covenant::kOfferPeriod);
    EXPECT_FALSE(back->HasPendingOffer(t.other->index));

    // Dropping the last 8 elements cuts into the stored offer. Load must return false and name the
    // pending offer on stderr rather than accept half a record.
    auto cut = saved.data;
    cut.resize(cut.size() - 8);
    MessageBuffer shortened;
    shortened.data = cut;
    ActorCovenant refused;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.Load(shortened, kSavedFileVersion));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("pending offer"), std::string::npos);
}

// An offer carried out or withdrawn keeps no wait in the record: the loaded covenant writes the same bytes.
TEST_F(ActorCovenantOffersTest, AnOfferNoLongerPendingSavesTheSameAfterALoad)
{
    ScopedRandom random(3);
    Traders t;
    t.ai->SendOffer(t.other, nullptr, Traders::Offer(kOfferGift, {{0, kTradeMoney, 10}}));
    t.ai->UpdatePendingOffers(Covenant::kOfferPeriod / 2);
    // Whether an offer is pending depends on its terms, so clearing them ends it even though
    // remaining still holds half a period.
    t.ai->offers[std::size_t(t.other->index)].terms.clear(); // carried out, its timer still running
    ASSERT_FALSE(t.ai->HasPendingOffer(t.other->index));
    MessageBuffer saved;
    t.ai->Save(saved);
    auto* back = new ActorCovenant;
    t.game.AddCovenant(back);
    saved.position = 0;
    ASSERT_TRUE(back->Load(saved, kSavedFileVersion));
    // Saving the loaded covenant again and comparing the bytes also shows up any field that Save
    // writes and Load does not bring back.
    MessageBuffer again;
    back->Save(again);
    EXPECT_TRUE(again.data == saved.data);
}

// The members' kills are kept with the covenant in the world file; a world saved before they were
// kept loads them as 0 and reads to its end as before.
TEST_F(ActorCovenantOffersTest, TheKillsSurviveASaveAndAnOlderWorldStartsThemAtZero)
{
    Traders t;
    t.ai->kills = 12;
    constexpr int kBeforeKills = 200; // the last version without the kills (kept from 201 on)
    for (const int version : {kSavedFileVersion, kBeforeKills})
    {
        MessageBuffer saved;
        t.ai->Save(saved, version);
        auto* back = new ActorCovenant;
        t.game.AddCovenant(back);
        // A value other than 0 and 12, so the 0 expected for the older version must come from Load
        // and not from a fresh covenant's default.
        back->kills = 5;
        saved.position = 0;
        ASSERT_TRUE(back->Load(saved, version)) << version;
        EXPECT_EQ(back->kills, version == kBeforeKills ? 0 : 12) << version;
        // No bits left over means Load read exactly what Save wrote for that version; a kills
        // field handled by only one of them would shift or leave data.
        EXPECT_EQ(saved.RemainingBits(), 0) << version;
    }
}
