// An AI covenant's side of the offers between covenants: answering what it receives, keeping its own
// offers pending (sent again a few times, then withdrawn), filling an offer up until it is fair, the
// relation changes of a completed trade, and what an item is worth to it in a trade.
#include "server/covenants/ActorCovenant.h"

#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"

#include <algorithm>
#include <cmath>

namespace
{
// BalanceOffer applies it against the other side: its payment is divided by this factor, or its
// debt multiplied by it.
constexpr float kBalanceAdvantage = 1.2f; // what a balance request asks beyond a fair trade
constexpr double kCloseOffer = 1.2; // an evaluation below this loss-to-gain ratio is close
// Values are floats: a loss of exactly 1.2 times the gain must not pass as below it by rounding.
constexpr double kRatioTolerance = 1e-5;
// Applies when crystals alone cannot settle a balance and influence is in use too: this share of
// the payer's crystals goes in first, and influence has to cover the rest.
constexpr float kCrystalShareOfBalance = 0.75f;
constexpr int kStashWindowGroup = 15; // the group a player's screen shows another covenant's stash in
constexpr int kTechnologyItem = 28;

// Without a random generator the draw is a fixed 0.5, so a demand can still be judged.
float Draw() { return g_random ? g_random->Float(0) : 0.5f; }

bool IsPeaceOffer(const CovenantOffer& offer) { return offer.sender == 1; }

void AppendTerm(CovenantOffer& offer, int side, int kind, int value) { offer.terms.push_back({side, kind, value}); }

// Mirrors the offer between the two parties. Sides other than 0 and 1 stay as they are, and a
// second call restores the first state, which OnDemand relies on around BalanceOffer.
void SwapSides(CovenantOffer& offer)
{
    for (AgreementTerm& term : offer.terms)
        if (term.side == 0 || term.side == 1)
            term.side = 1 - term.side;
}

// A trade led by a player is paid from that character's own money; with no such character the
// covenant's money counts.
int MoneyOf(const Covenant* c, const Entity* player)
{
    if (const auto* s = SentientCast<const Sentient>(player))
        return s->GetStat(CharacterStat::Money);
    return Covenant::GetMoney(c);
}
} // namespace

// Answers an offer in which this covenant is side 1 and the sender side 0. The verdict goes back
// through the sender's OnOfferReply within this same call, so the sender must have stored its
// pending offer before calling.
int ActorCovenant::OnDemand(Covenant* from, CovenantOffer& offer, Entity* speaker)
{
    if (offer.terms.empty() || !from || !g_game)
        return 0; // a withdrawn offer: nothing to answer
    if (g_game->gameOver || g_game->won || g_game->lost)
        return 1;
    // While a player is dealing with this covenant, offers from other AI covenants get no answer;
    // a player covenant's offer still goes through.
    if (g_game->IsCovenantInPlayerInteraction(this) && !from->IsPlayerCovenant())
        return 0;
    // An offer that either side cannot pay is refused before it is valued, so a demand refused
    // here skips the relation change further down.
    if (!g_game->CanCovenantsAffordTrade(offer, from, this, speaker))
        return from->OnOfferReply(this, offer, false,
                                  offer.kind <= kOfferGift ? CovenantResponse::TradeRejected : CovenantResponse::OfferBad,
                                  speaker);
    const CovenantDefinition* d = GetDefinition();
    const PerCovenant& view = perCovenant[std::size_t(std::clamp(from->index, 0, kMaxCovenants - 1))];
    float gain = 0.0f;
    float loss = 0.0f;
    SumTermValues(offer, from, 1, 0, gain, loss);
    if (d)
    {
        // The bonus tilts the comparison before any verdict. With a loss of 10, a gain of 9 and a
        // bonus of 1, the offer passes, because 10 <= 10 counts as acceptable.
        gain += view.tradeFactor * d->RelationChangeEqualTrade;
        if (offer.kind == kOfferDemand)
            gain += Draw() * view.demandFactor * d->BaseDemandValue;
    }
    bool accepted = false;
    int code = CovenantResponse::OfferBad;
    switch (offer.kind)
    {
    case kOfferTrade:
        accepted = loss <= gain;
        code = accepted ? CovenantResponse::TradeAccepted : CovenantResponse::TradeRejected;
        break;
    case kOfferDemand:
        accepted = loss <= gain;
        code = accepted ? CovenantResponse::DemandAccepted : CovenantResponse::DemandRejected;
        break;
    case kOfferGift:
        accepted = loss <= gain;
        code = accepted ? CovenantResponse::GiftAccepted : CovenantResponse::TradeRejected;
        break;
    // BalanceOffer takes side 0 as its own, but here this covenant is side 1, so the sides are
    // swapped before the call and back after it. The flag accepted stays false; the outcome
    // travels in the code alone.
    case kOfferSuggestion:
        // The terms the balance adds stay: the sender receives them as the counter-proposal.
        SwapSides(offer);
        code = BalanceOffer(from, speaker, offer, kBalanceAdvantage, true);
        SwapSides(offer);
        break;
    // Other kinds are merely rated and nothing is accepted. With a gain of 10, a loss of 10 is
    // good, 11.9 is close, and 12 is bad because the limit is just under 12.
    default:
        code = loss <= gain                ? CovenantResponse::OfferGood
               : double(loss) < kCloseOffer * double(gain) * (1.0 - kRatioTolerance) ? CovenantResponse::OfferClose
                                           : CovenantResponse::OfferBad;
        break;
    }
    // The relation change comes before the reply, so the sender handles the refusal with the new
    // relation already in place.
    if (offer.kind == kOfferDemand && !accepted && d)
    {
        const float x = d->RollRelationChangeDemand();
        ChangeRelation(from->index, x, false, speaker, 4);
        from->PrintRelationChange(this, x, "$$RelationChangeDemand$$");
    }
    const int result = from->OnOfferReply(this, offer, accepted, code, speaker);
    if (IsPeaceOffer(offer))
        g_game->AnnouncePeaceRejected(from, this, accepted);
    return result;
}

// Receives the verdict on an offer this covenant made; to is the covenant that answered. An answer
// that no longer matches the pending offer carries nothing out and yields OfferExpired.
int ActorCovenant::OnOfferReply(Covenant* to, const CovenantOffer& offer, bool accepted, int result, Entity* speaker)
{
    (void)result;
    if (!to || !g_game)
        return 0;
    int code = CovenantResponse::OfferExpired;
    // A counter-proposal with added terms has a different term count, so it does not match and is
    // not executed here.
    if (IsSameOffer(to, offer))
    {
        if (accepted)
        {
            // Our own stored copy is carried out, not the answer's: the answer only has to match its
            // sides and kinds, so its values could be anything.
            CovenantOffer stored = offers[std::size_t(to->index)];
            // No longer pending while it is carried out: a stash item leaving must not withdraw it.
            offers[std::size_t(to->index)].terms.clear();
            // What either side owns may have changed since the offer was sent, so it is checked
            // again. If it fails, accepted turns false and the code below treats the answer as a
            // refusal, including the relation change for a demand.
            if (g_game->CanCovenantsAffordTrade(stored, this, to, speaker))
                g_game->ExecuteCovenantTrade(stored, this, to, speaker);
            else
                accepted = false;
        }
        if (!accepted && offer.kind == kOfferDemand)
            if (const CovenantDefinition* d = GetDefinition())
            {
                const float x = d->RollRelationChangeDemandRejected();
                ChangeRelation(to->index, x, false, speaker, 4);
                to->PrintRelationChange(this, x, "$$RelationChangeRefusedDemand$$");
            }
        WithdrawOffer(to, false, nullptr);
        code = offer.kind == kOfferDemand ? (accepted ? CovenantResponse::DemandAcceptedConfirmation
                                                      : CovenantResponse::DemandRejectedConfirmation)
                                          : (accepted ? CovenantResponse::TradeAcceptedConfirmation
                                                      : CovenantResponse::TradeRejectedConfirmation);
    }
    to->NotifyOfferResult(this, code);
    WithdrawOffer(to, true, speaker);
    return code;
}

// Terms are compared position by position, so the same terms in another order count as a different
// offer.
bool ActorCovenant::IsSameOffer(const Covenant* other, const CovenantOffer& offer) const
{
    if (!other || !HasPendingOffer(other->index))
        return false;
    const CovenantOffer& pending = offers[std::size_t(other->index)];
    if (pending.terms.size() != offer.terms.size())
        return false;
    for (std::size_t i = 0; i < offer.terms.size(); ++i)
    {
        const AgreementTerm& a = pending.terms[i];
        const AgreementTerm& b = offer.terms[i];
        // Values count too: only what was offered may be carried out.
        if (a.side != b.side || a.kind != b.kind || a.value != b.value)
            return false;
    }
    return true;
}

// The offer is stored before it is delivered because the answer can arrive inside OnDemand, where
// OnOfferReply looks up the stored one. A copy is delivered since OnDemand may append terms to
// what it gets, and the stored offer must keep its own.
int ActorCovenant::SendOffer(Covenant* to, Entity* speaker, const CovenantOffer& offer)
{
    if (offer.terms.empty() || !to)
        return 0;
    StoreOffer(to->index, offer, kOfferPeriod, speaker);
    CovenantOffer sent = offer;
    return to->OnDemand(this, sent, speaker);
}

// Counts down each pending offer. One that can no longer be afforded is withdrawn at once; one
// whose time has run out is sent again or, with no resends left, withdrawn.
void ActorCovenant::UpdatePendingOffers(float dt)
{
    for (int i = 0; g_game && i < g_game->GetCovenantCount() && i < kMaxCovenants; ++i)
    {
        Covenant* other = g_game->GetCovenantAt(i);
        if (!HasPendingOffer(i) || !other || other->eliminated)
            continue;
        CovenantOffer& pending = offers[std::size_t(i)];
        if (pending.armed)
            pending.remaining = std::max(0.0f, pending.remaining - dt);
        Entity* speaker = pending.speaker.GetAs<Entity>();
        const bool ok = g_game->CanCovenantsAffordTrade(pending, this, other, speaker);
        // An offer that is not armed has no timeout, so it stays here until it becomes
        // unaffordable or is answered.
        if (!(pending.armed && pending.remaining <= 0.0f) && ok)
            continue;
        // hasSpeaker with no entity behind it means the speaker has gone since the offer was made,
        // which ends the offer even if resends remain.
        if (pending.resendsLeft <= 0 || (pending.hasSpeaker && !speaker) || !ok)
        {
            WithdrawPendingOffer(other, true);
            continue;
        }
        // With resendsLeft at 2, the first two timeouts send the offer again and the third
        // withdraws it. The counter and timer are updated before OnDemand because the answer may
        // clear this entry during the call; pending is not used afterwards.
        --pending.resendsLeft;
        pending.remaining = pending.duration = pending.period;
        pending.armed = true;
        // An offer kept in the world file lost its speaker: the clan's leader hears it again.
        if (!speaker && other->IsPlayerCovenant())
            speaker = other->GetLeader();
        CovenantOffer sent = pending;
        other->OnDemand(this, sent, speaker);
    }
}

// Ends a pending offer and applies its relation changes first. For an ignored demand both changes
// apply: the one for a refused demand and the one for an ignored trade.
void ActorCovenant::WithdrawPendingOffer(Covenant* other, bool ignored)
{
    if (!other || !HasPendingOffer(other->index))
        return;
    const CovenantOffer& pending = offers[std::size_t(other->index)];
    if (const CovenantDefinition* d = GetDefinition())
    {
        if (pending.kind == kOfferDemand)
            ChangeRelation(other->index, d->RollRelationChangeDemandRejected(), false, nullptr, 4);
        if (ignored)
            ChangeRelation(other->index, d->RollRelationChangeTradeIgnored(), false, nullptr, 4);
    }
    WithdrawOffer(other, true, pending.speaker.GetAs<Entity>());
    other->NotifyOfferExpired(this);
}

// Appends terms until the offer is even, with side 0 as this covenant and side 1 as the other.
// Payment is tried in the order crystals, influence, money and, on its own side, a stash item.
// NoTradePossible means the other side cannot cover its gap, CantAfford that this covenant cannot.
int ActorCovenant::BalanceOffer(Covenant* other, Entity* speaker, CovenantOffer& offer, float advantage, bool giveAll)
{
    if (offer.terms.empty())
        return CovenantResponse::OfferBlank;
    if (!other || !g_gameData)
        return CovenantResponse::NoTradePossible;
    const GameData& g = *g_gameData;
    float gain = 0.0f;
    float loss = 0.0f;
    SumTermValues(offer, other, 0, 0, gain, loss);
    // An exactly even offer is left alone before the advantage is applied; 100 against 100 asks
    // for nothing more.
    if (gain == loss)
        return CovenantResponse::OfferGood;
    // With an advantage of 1.2, a gain of 110 against a loss of 100 shrinks to about 91.7, so the
    // other side is asked for about 8.3 more. A gain of 90 against 100 raises the loss to 120, and
    // 30 is asked.
    if (loss <= gain)
        gain /= advantage;
    else
        loss *= advantage;
    if (gain < loss)
    {
        float d = loss - gain;
        if (g.UseCrystals)
        {
            const int c = FindCrystalsForValue(offer, other, false, d, 1);
            if (c > 0)
            {
                AppendTerm(offer, 1, kTradeCrystals, c);
                return CovenantResponse::OfferGood;
            }
        }
        if (g.UseInfluence)
        {
            int m = 0;
            if (g.UseCrystals)
            {
                m = int(std::floor(kCrystalShareOfBalance * float(other->stats.Get(CovenantStat::Money))));
                // Rounding the crystals' value down leaves slightly more for influence to cover,
                // so the rounding does not cost this covenant. With 50 crystals held, m is 37.
                d -= std::floor(GetCrystalsValue(float(m), false));
            }
            const int n = FindInfluenceForValue(other, offer, false, d, 1);
            // Checked before either term is appended, so a failure here leaves the offer's terms
            // as they were.
            if (n < 1)
                return CovenantResponse::NoTradePossible;
            if (m > 0)
                AppendTerm(offer, 1, kTradeCrystals, m);
            AppendTerm(offer, 1, kTradeInfluence, n);
        }
        if (d > 0.0f)
        {
            const int money = MoneyOf(other, speaker);
            int k = FindMoneyForValue(offer, speaker, other, d, 1);
            if (k > 0 && money >= k)
            {
                AppendTerm(offer, 1, kTradeMoney, k);
                return CovenantResponse::OfferGood;
            }
            SumTermValues(offer, other, 0, 0, gain, loss);
            d = loss - gain;
            k = FindMoneyForValue(offer, speaker, other, d, 1);
            if (k > 0 && money >= k)
            {
                AppendTerm(offer, 1, kTradeMoney, money);
                return CovenantResponse::OfferGood;
            }
            if (d > 0.0f)
                return CovenantResponse::NoTradePossible;
        }
        return CovenantResponse::OfferGood;
    }
    // From here this covenant has the surplus and pays it back. Setting d to 0 marks the gap as
    // closed, and the later kinds of payment are skipped.
    float d = gain - loss;
    const int own = GetMoney(this);
    if (g.UseCrystals)
    {
        const int c = FindCrystalsForValue(offer, this, true, d, 0);
        if (c > 0)
        {
            AppendTerm(offer, 0, kTradeCrystals, c);
            d = 0.0f;
        }
    }
    if (d > 0.0f && g.UseInfluence)
    {
        int m = 0;
        if (g.UseCrystals)
        {
            m = int(std::floor(kCrystalShareOfBalance * float(stats.Get(CovenantStat::Money))));
            d -= std::ceil(GetCrystalsValue(float(m), true));
        }
        const int n = FindInfluenceForValue(this, offer, true, d, 0);
        if (n < 1)
            return CovenantResponse::CantAfford;
        if (m > 0)
            AppendTerm(offer, 0, kTradeCrystals, m);
        AppendTerm(offer, 0, kTradeInfluence, n);
    }
    if (d > 0.0f)
    {
        // Money is used when it covers the whole gap. Otherwise the best stash item that fits goes
        // in, and money is tried again for what is left.
        int k = FindMoneyForValue(offer, nullptr, this, d, 0);
        if (k > 0 && own >= k)
        {
            AppendTerm(offer, 0, kTradeMoney, k);
            d = 0.0f;
        }
        else if (const int s = FindStashItemWithin(d); s != -1)
        {
            // The item's worth is a relation-scale value: taken as it is, not rounded up to a whole one.
            d += GetItemValueAsMoney(GetStashItem(s), true);
            // The value packs the stash slot into the upper 16 bits and the window group into the
            // lower ones: slot 3 gives 3 * 65536 + 15 = 196623. Giving an item has a negative
            // value, so with a gap of 50 an item worth 40 leaves 10.
            AppendTerm(offer, 0, kTradeItem, (s << 16) | kStashWindowGroup);
            if (d > 0.0f)
            {
                k = FindMoneyForValue(offer, nullptr, this, d, 0);
                if (k > 0 && own >= k)
                {
                    AppendTerm(offer, 0, kTradeMoney, k);
                    d = 0.0f;
                }
            }
        }
    }
    // With giveAll, a gap that could not be closed is answered with the money still left for this
    // offer, and the result counts as good although the gap may remain.
    if (giveAll)
    {
        if (d <= 0.0f)
            return CovenantResponse::OfferGood;
        const int r = GetMoneyLeftForOffer(offer);
        if (r > 0 && own >= r)
        {
            AppendTerm(offer, 0, kTradeMoney, r);
            return CovenantResponse::OfferGood;
        }
    }
    // Terms appended along the way stay in the offer even when the result is CantAfford.
    return d > 0.0f ? CovenantResponse::CantAfford : CovenantResponse::OfferGood;
}

// Picks the most valuable item whose worth does not exceed the value, or -1 if none fits. For 50
// and worths of 30, 60 and 45 it takes the 45; on a tie the lower slot wins.
int ActorCovenant::FindStashItemWithin(float value) const
{
    int best = -1;
    float bestWorth = 0.0f;
    for (int slot = 0; slot < kStashSlots; ++slot)
    {
        const ItemBase* item = GetStashItem(slot);
        if (!item)
            continue;
        // What giving it costs, as a positive worth.
        const float w = -GetItemValueAsMoney(item, true);
        // The test for -1 lets an item of zero worth be chosen as the first candidate, which the
        // comparison with a starting bestWorth of 0 would turn away.
        if (w <= value && (best == -1 || w > bestWorth))
        {
            best = slot;
            bestWorth = w;
        }
    }
    return best;
}

// Here outcome serves as this covenant's side in the offer: 0 if it made the offer, 1 if it
// received it. The giver of a gift changes no relation.
void ActorCovenant::OnTrade(const CovenantOffer& offer, int outcome, Covenant* other, Entity* player)
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d || (offer.kind == kOfferGift && outcome == 0))
        return;
    float gainT = 0.0f;
    float lossT = 0.0f;
    float gainF = 0.0f;
    float lossF = 0.0f;
    SumTermValues(offer, other, outcome, 1, gainT, lossT);
    // The partner values the same terms from the opposite side, so its own view of the deal enters
    // the result as well.
    other->SumTermValues(offer, this, outcome == 0 ? 1 : 0, 1, gainF, lossF);
    const float q = d->RelationChangeEqualTrade;
    const float x = gainF - lossF;
    const float xq = x > 0.0f ? x + q : q;
    const float factor = perCovenant[std::size_t(std::clamp(other->index, 0, kMaxCovenants - 1))].tradeFactor;
    // Say q is 2, the factor 0.5, this covenant's sums are 10 and 8, and the partner's net gain is
    // 4. Then xq is 6 and e is 10 + 3 - 8 = 5, which gives g = 7 for an ordinary trade; with e at
    // or below 0, g would be q alone.
    const float e = gainT + xq * factor - lossT;
    float g = 0.0f;
    // The side that gave in to a demand adds a roll to e, so its view of the demander can fall
    // even though the trade went through. The sign of g then selects the arguments.
    if (offer.kind == kOfferDemand && outcome == 1)
    {
        g = d->RollRelationChangeDemand() + e;
        ChangeRelation(other->index, g, g >= 0.0f, player, g < 0.0f ? 4 : 1);
    }
    else
    {
        g = e > 0.0f ? e + q : q;
        if (offer.kind == kOfferDemand && outcome == 0)
            g *= d->RelationChangeDemandAcceptedMult;
        ChangeRelation(other->index, g, true, player, 1);
    }
    other->PrintRelationChange(this, g, "$$RelationChangeTrade$$");
    if (offer.kind == kOfferGift && outcome == 1 && player && g > 0.0f && g_game)
        g_game->fearPoints -= g;
}

// Reaction of a covenant that watches a trade between two others. For a demand, it turns on first
// if it has an agreement with second; other trades are judged by whether either party is its
// enemy.
void ActorCovenant::OnTradeWithEnemy(const CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player)
{
    const CovenantDefinition* d = GetDefinition();
    if (!first || !second || !d || !g_game)
        return;
    if (offer.kind == kOfferDemand)
    {
        if (HasAgreementWith(second->index))
            ChangeRelation(first->index, d->RollRelationChangeDemandOfFriend(), false, player, 2);
        return;
    }
    const auto atWarWith = [this](const Covenant* c) {
        const int state = GetRelationState(c->index);
        return !eliminated && (state == CovenantTreaty::War || state == CovenantTreaty::Raid);
    };
    // Both pairings are tried: when one party is an enemy, the relation to the other one changes.
    // A covenant at war with both therefore applies the change to both.
    for (auto [enemy, partner] : {std::pair{first, second}, std::pair{second, first}})
    {
        if (!atWarWith(enemy))
            continue;
        ChangeRelation(partner->index, d->RollRelationChangeTradeWithEnemy(), false, player, 3);
        if (g_random && g_random->Chance(d->ComplainStatementChance))
        {
            std::string name;
            g_game->GetCovenantName(enemy->index, name);
            SendDiplomacyText(partner, "DiplomacyTextTradeWithEnemy", name, "");
        }
    }
}

// Worth is the item's value times the sell share plus a bonus share scaled by b. With a bonus
// percent of 0.5, b of 0.4, a sell share of 0.3 and a value of 200, the result is (0.2 + 0.3) *
// 200 = 100.
float ActorCovenant::GetItemTradeValue(const ItemBase* item, bool giving) const
{
    if (!item || !g_gameData)
        return 0.0f;
    float b = 0.0f;
    if (giving)
        b = GetStashRank(item);
    else
    {
        if (item->ItemType == kTechnologyItem)
            return GetTechnologyValue(const_cast<DatabaseEntry*>(item->GetEntry()));
        b = GetUpgradeFraction(item);
        const CovenantDefinition* d = GetDefinition();
        // An item that improves nothing is worth 0 unless the definition buys unneeded items; then
        // b is 0 and just the sell share counts.
        if (b <= 0.0f && !(d && d->BuyUnneededItems))
            return 0.0f;
    }
    const float v = float(item->GetValue(true));
    return (g_gameData->TradeAdditionPercent * b + g_gameData->GetSellPercent(v)) * v;
}

// Ranks the item by how many other slots hold something cheaper, with an empty slot counting as
// value 0. If there were 20 slots and 5 were cheaper, the rank would be 6 / 20 = 0.3.
float ActorCovenant::GetStashRank(const ItemBase* item) const
{
    if (!item)
        return 0.0f;
    const int own = item->GetValue(true);
    int below = 0;
    for (int slot = 0; slot < kStashSlots; ++slot)
    {
        const ItemBase* other = GetStashItem(slot);
        if (other != item && (other ? other->GetValue(true) : 0) < own)
            ++below;
    }
    return float(below + 1) / float(kStashSlots);
}

// Returns how much better the item is than what occupies its best place, from 0 to 1. A value of
// 150 against 100 gives 0.5, 250 against 100 is capped at 1, and an empty place gives 1.
float ActorCovenant::GetUpgradeFraction(const ItemBase* item) const
{
    ItemPlace place;
    if (!item || !FindBestPlace(item, false, place) || !place.items)
        return 0.0f;
    const ItemBase* there = place.items->GetItem(place.group, place.slot);
    if (!there)
        return 1.0f;
    const float vi = float(item->GetValue(true));
    const float ve = float(there->GetValue(true));
    // Equal or better equipment makes the item no upgrade. Together with the test below for ve at
    // 0, this keeps the division from running with a zero divisor.
    if (vi == 0.0f || ve >= vi)
        return 0.0f;
    if (ve == 0.0f)
        return 1.0f;
    return std::min(1.0f, vi / ve - 1.0f);
}

namespace
{
constexpr uint32_t kMaxSavedTerms = 64; // an offer holds a handful of terms; more is a damaged file

// NaN would pass through std::clamp unchanged, so values that are not finite are replaced by low
// first. That includes positive infinity, which becomes low and not high.
float Finite(float value, float low, float high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}
} // namespace

// Empty offers are written too, because an entry's position is the index of the covenant it is
// meant for. The five fields and three per term must stay in step with the sizes LoadOffers
// checks; the speaker is not saved.
void ActorCovenant::SaveOffers(MessageBuffer& buffer) const
{
    buffer.WriteUInt(uint32_t(offers.size()));
    for (const CovenantOffer& offer : offers)
    {
        buffer.WriteInt(offer.kind);
        buffer.WriteFloat(offer.period);
        buffer.WriteFloat(offer.armed ? offer.remaining : 0.0f);
        buffer.WriteInt(offer.resendsLeft);
        buffer.WriteUInt(uint32_t(offer.terms.size()));
        for (const AgreementTerm& term : offer.terms)
            for (int v : {term.side, term.kind, term.value})
                buffer.WriteInt(v);
    }
}

// Reads the records in the order SaveOffers writes them. On false, entries read before the damage
// stay replaced, so the caller must not treat the offers as unchanged.
bool ActorCovenant::LoadOffers(MessageBuffer& buffer)
{
    constexpr int64_t kOfferBits = 5 * 32;
    constexpr int64_t kTermBits = 3 * 32;
    // A count that cannot be read becomes the largest value, which the range check below rejects.
    const uint32_t count = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
    if (count > uint32_t(kMaxCovenants) || int64_t(count) * kOfferBits > buffer.RemainingBits())
    {
        PrintError(FormatString("Covenant record: %u pending offers (byte %d)", count, buffer.position));
        return false;
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        // The check before the loop covers just the fixed fields; terms of earlier offers use up
        // bits as well, so each offer is checked again.
        if (buffer.RemainingBits() < kOfferBits)
        {
            PrintError(FormatString("Covenant record: pending offer %zu is cut short (byte %d)", k, buffer.position));
            return false;
        }
        CovenantOffer& offer = offers[k];
        offer = CovenantOffer{};
        offer.registered = true;
        offer.kind = buffer.ReadInt();
        offer.period = Finite(buffer.ReadFloat(), 0.0f, 1e9f);
        const float remaining = Finite(buffer.ReadFloat(), 0.0f, 1e9f);
        offer.resendsLeft = std::clamp(buffer.ReadInt(), 0, kOfferResends);
        const uint32_t terms = buffer.ReadUInt();
        // The term count is checked before resize, so a damaged count cannot cause a huge
        // allocation or reads past the end. The limit of 64 terms takes 64 * 96 = 6144 bits.
        if (terms > kMaxSavedTerms || int64_t(terms) * kTermBits > buffer.RemainingBits())
        {
            PrintError(FormatString("Covenant record: an offer of %u terms (byte %d)", terms, buffer.position));
            return false;
        }
        offer.terms.resize(terms);
        for (AgreementTerm& term : offer.terms)
            for (int* v : {&term.side, &term.kind, &term.value})
                *v = buffer.ReadInt();
        if (offer.terms.empty())
            continue;
        // A loaded offer is armed even if it was saved unarmed. That one was written with 0
        // remaining, so the next UpdatePendingOffers finds it due.
        offer.armed = true;
        offer.duration = offer.remaining = remaining;
        offer.flag = std::all_of(offer.terms.begin(), offer.terms.end(), [](const AgreementTerm& t) {
            return t.kind == kTradeMoney || t.kind == kTradeItem;
        });
    }
    return true;
}
