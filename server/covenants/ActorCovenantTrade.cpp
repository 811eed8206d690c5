// An AI covenant's own proposals: in its diplomacy pass a demand, an agreement or a gift toward a
// covenant it has met; and, asked by a player, an offer to buy one of the player's items or an
// introduction to a covenant the player knows.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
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
// The window group of stash items; an item term packs its slot above bit 16 and its group below.
constexpr int kStashWindowGroup = 15;
constexpr int kFirstBag = 2; // Bag1 .. Bag4 are groups 2 to 5
constexpr int kLastBag = 5;
constexpr float kIntroductionFirstChance = 0.5f;

bool IsSkillEngaged(const ItemBase* item)
{
    const auto* it = ItemCast<const Item>(item);
    return it && it->IsSkillEngaged();
}

// Without a random source the draw is 0.5, so weighted choices fall in the middle of their range.
float Draw() { return g_random ? g_random->Float(0) : 0.5f; }

// True if money and items are all that is offered; one term of another kind, crystals included,
// clears it. An empty list would also pass, so callers add their term first.
bool Flagged(const CovenantOffer& offer)
{
    return std::all_of(offer.terms.begin(), offer.terms.end(),
                       [](const AgreementTerm& t) { return t.kind == kTradeMoney || t.kind == kTradeItem; });
}

// Exchanges sides 0 and 1 and leaves side 2 alone. Applying it twice restores the offer, which
// lets callers swap around BalanceOffer.
void SwapSides(CovenantOffer& offer)
{
    for (AgreementTerm& term : offer.terms)
        if (term.side == 0 || term.side == 1)
            term.side = 1 - term.side;
}

bool IsTreatyState(int s)
{
    return s == CovenantTreaty::NonAggressionPact || s == CovenantTreaty::MutualProtectionPact ||
           s == CovenantTreaty::Alliance;
}

// Asking for a relation makes its record; these tests must not.
bool HasRecord(const Covenant* c, int j) { return j >= 0 && j < int(c->relations.size()); }

bool IsHostile(int s) { return s == CovenantTreaty::War || s == CovenantTreaty::Raid; }

// A "…WithPlayer" chance toward a player's clan: true when the proposal may go ahead.
bool PassesPlayerChance(const Covenant* other, float chance)
{
    // Other AI covenants pass without a draw, and a chance of 0 refuses players outright.
    return !other->IsPlayerCovenant() || (chance > 0.0f && Draw() < chance);
}
} // namespace

// An offer still pending or a covenant busy with a player holds back new proposals. Without a
// random source nothing is proposed.
bool ActorCovenant::WantsToTrade(const Covenant* other) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d || !g_game || g_game->IsCovenantInPlayerInteraction(this) || HasPendingOffer(other->index))
        return false;
    const float chance = GetMultiplier(CovenantMultiplier::Trading) * d->TotalTradeChance;
    return g_random && g_random->Chance(chance);
}

// Returns 0 for a demand, 1 for an agreement and 2 for a gift, the numbers RunTradeStep switches
// on. The weights split one range: with 1, 2 and 1, a draw of 0.5 gives 2, which falls in the
// second part.
int ActorCovenant::ChooseOfferKind(const Covenant* other) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d)
        return 1;
    const float r = other == this ? 100.0f : (HasRecord(this, other->index) ? GetRelation(other->index) : 0.0f);
    // Fear shifts the relation used for the choice: 40 with a fear of 30 and a multiplier of 0.5
    // counts as 55. The result is held within 0 to 100 before the chances are looked up.
    const float x = std::clamp(r + perCovenant[std::size_t(other->index)].fear * d->TradeRelationFearMult, 0.0f, 100.0f);
    const float wd = d->GetDemandChance(x) * GetMultiplier(CovenantMultiplier::Demands);
    const float wt = d->GetTradeChance(x);
    float wg = d->GetGiftChance(x) * GetMultiplier(CovenantMultiplier::Gifts);
    if (SharesDesiredWarWith(other))
        wg *= d->SharedDesiredWarGiftMult;
    const float pick = Draw() * (wd + wt + wg);
    return pick < wd ? 0 : pick < wd + wt ? 1 : 2;
}

void ActorCovenant::MakeDemand(Covenant* other, Entity* speaker)
{
    const CovenantDefinition* d = GetDefinition();
    AgreementTerm term;
    // The player chance is tested first, so a refused demand does not go through the search for a
    // term.
    if (!other || !d || !PassesPlayerChance(other, d->DemandChanceWithPlayer) ||
        !PickRandomTerm(other, TermMode::Demand, term))
        return;
    CovenantOffer offer;
    offer.kind = kOfferDemand;
    offer.terms.push_back(term);
    offer.flag = Flagged(offer);
    SendOffer(other, speaker, offer);
}

void ActorCovenant::MakeGift(Covenant* other, Entity* speaker)
{
    const CovenantDefinition* d = GetDefinition();
    AgreementTerm term;
    // The covenant it wants to make war on gets no gifts.
    if (!other || !d || !PassesPlayerChance(other, d->GiftChanceWithPlayer) || GetDesiredWarTarget(false) == other ||
        !PickRandomTerm(other, TermMode::Gift, term))
        return;
    // Limits a money gift by the purse of the speaker: at 0.1 and 1000 money, a gift of 250
    // becomes 100. RunTradeStep passes no speaker for AI covenants, so their gifts are not limited
    // here; nor are crystals.
    if (const auto* s = SentientCast<const Sentient>(speaker); s && term.kind == kTradeMoney)
    {
        const float cap = d->MaxGiftPercentWithPlayer * float(s->GetStat(CharacterStat::Money));
        if (cap < float(term.value))
            term.value = int(std::ceil(cap));
    }
    CovenantOffer offer;
    offer.kind = kOfferGift;
    offer.terms.push_back(term);
    offer.flag = Flagged(offer);
    SendOffer(other, speaker, offer);
}

// Tries the next treaty, then a trade route, then a random term, and stops at the first offer that
// balances and is sent.
void ActorCovenant::ProposeAgreements(Covenant* other, Entity* speaker)
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d || !PassesPlayerChance(other, d->TradeChanceWithPlayer))
        return;
    const int s = HasRecord(this, other->index) ? GetRelationState(other->index) : CovenantTreaty::Peace;
    if (IsHostile(s))
        return; // peace is never worth a gain by itself; the war decision ends wars
    CovenantOffer offer;
    const auto sendIfBalanced = [&](AgreementTerm term) {
        // Replaces the whole list, because balancing a term that failed before may have added
        // terms to the offer.
        offer.terms.assign(1, term);
        if (BalanceOffer(other, speaker, offer, 1.0f, false) != CovenantResponse::OfferGood)
            return false;
        offer.kind = kOfferTrade;
        SendOffer(other, speaker, offer);
        return true;
    };
    // Treaties rise one step at a time, from peace to non-aggression, to mutual protection, to
    // alliance. An alliance leaves nothing to propose here.
    if (s == CovenantTreaty::Peace || s == CovenantTreaty::NonAggressionPact || s == CovenantTreaty::MutualProtectionPact)
    {
        const int kind = s == CovenantTreaty::Peace                ? kTradeNonAggressionPact
                         : s == CovenantTreaty::NonAggressionPact ? kTradeMutualProtectionPact
                                                                   : kTradeAlliance;
        const float want = s == CovenantTreaty::Peace                ? d->RelationForNonAggresionPact
                           : s == CovenantTreaty::NonAggressionPact ? d->RelationForMutualProtectionPact
                                                                     : d->RelationForAlliance;
        const float r = GetRelation(other->index);
        // Stays 0 once the relation is high enough, otherwise it is the scaled shortfall. Relation
        // 40 where 50 is wanted, with positive multipliers of 2 in total and negative ones of 1,
        // gives -5: near enough if CloseToWantingTreaty is 8, but not if it is 4.
        float w = 0.0f;
        if (r < want)
        {
            const float p = GetMultiplier(CovenantMultiplier::DiplomacyPositive) *
                            other->GetMultiplier(CovenantMultiplier::DiplomacyPositive);
            w = (p != 0.0f ? (r - want) / p : r - want) * GetMultiplier(CovenantMultiplier::DiplomacyNegative) *
                other->GetMultiplier(CovenantMultiplier::DiplomacyNegative);
        }
        if (w > -d->CloseToWantingTreaty && sendIfBalanced({2, kind, 0}))
            return;
    }
    // Starts with the best route and works down to one step above the present one: from route 2 it
    // tries 5, 4 and 3.
    for (int z = 5; z > GetTradeRoute(other->index); --z)
        if (GetTermValue({2, kTradeTradeRoute, z}, other, 0, 0) > -d->CloseToWantingTradeRoute &&
            sendIfBalanced({2, kTradeTradeRoute, z}))
            return;
    AgreementTerm term;
    if (PickRandomTerm(other, TermMode::Trade, term))
        sendIfBalanced(term);
}

// Gathers the terms that make sense in the given mode, each with a weight, and draws one. The term
// is written only when the result is true.
bool ActorCovenant::PickRandomTerm(const Covenant* other, TermMode mode, AgreementTerm& term) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d || !g_game || !g_gameData)
        return false;
    struct Candidate
    {
        AgreementTerm term;
        float weight;
    };
    std::vector<Candidate> candidates;
    const bool demand = mode == TermMode::Demand;
    const bool gift = mode == TermMode::Gift;
    if (gift || demand)
    {
        // A gift comes out of this covenant's own means on side 0, a demand out of the other's on
        // side 1.
        const Covenant* holder = gift ? this : other;
        const int side = gift ? 0 : 1;
        const float low = gift ? d->GiftMinPercent : d->DemandMinPercent;
        const float high = gift ? d->GiftMaxPercent : d->DemandMaxPercent;
        const int money = holder->stats.Get(CovenantStat::Money);
        // The share lies between the two percentages: 1000 money, limits of 0.1 and 0.3 and a draw
        // of 0.5 give 200. Rounding up turns a small positive share into at least 1.
        if (const int n = int(std::ceil(float(money) * (low + Draw() * (high - low)))); money >= 1 && n >= 1)
            candidates.push_back({{side, g_gameData->UseCrystals ? kTradeCrystals : kTradeMoney, n},
                                  gift ? d->GiftChanceCrystals : d->DemandChanceCrystals});
        const int influence = holder->GetTotalInfluence();
        if (const int n = int(std::ceil(float(influence) * (low + Draw() * (high - low)))); influence >= 1 && n >= 1)
            candidates.push_back({{side, kTradeInfluence, n}, gift ? d->GiftChanceInfluence : d->DemandChanceInfluence});
    }
    // Slot 3 of the stash is packed as (3 << 16) | 15 = 196623.
    if (mode == TermMode::Trade)
        if (const int s = PickRandomStashSlot(); s != -1)
            candidates.push_back({{0, kTradeItem, (s << 16) | kStashWindowGroup}, d->TradeChanceItem});
    // Demands and trades may also ask the other covenant to act toward a third one that this
    // covenant has met; gifts do not.
    if (!gift)
    {
        const int values[] = {CovenantTreaty::Peace, CovenantTreaty::War, CovenantTreaty::BreakTreaty,
                              CovenantTreaty::BreakTradeRoute};
        for (int v : values)
            for (int j = 0; j < g_game->GetCovenantCount(); ++j)
            {
                if (j == index || j == other->index || !HasRecord(this, j) ||
                    GetRelationState(j) == CovenantTreaty::Unknown)
                    continue;
                // -1 means the other covenant has no record of the third, which keeps it apart
                // from the real states.
                const int theirs = HasRecord(other, j) ? other->GetRelationState(j) : -1;
                bool fits = false;
                float weight = 0.0f;
                switch (v)
                {
                case CovenantTreaty::Peace:
                    // Asks the other to end its fight with a covenant this one has an agreement
                    // with.
                    fits = HasAgreementWith(j) && theirs != -1 && !other->eliminated && IsHostile(theirs) &&
                           !other->IsPlayerCovenant();
                    weight = demand ? d->DemandChancePeace : d->TradeChancePeace;
                    break;
                case CovenantTreaty::War:
                    // Asks for help against an enemy of this covenant that the other is neither
                    // fighting nor in a ceasefire with.
                    fits = !eliminated && IsHostile(GetRelationState(j)) &&
                           (theirs == -1 || other->eliminated || !(IsHostile(theirs) || theirs == CovenantTreaty::Ceasefire));
                    weight = demand ? d->DemandChanceWar : d->TradeChanceWar;
                    break;
                case CovenantTreaty::BreakTreaty:
                    // Aims at pacts the other holds with a covenant this one has no agreement
                    // with; the default case does the same for trade routes.
                    fits = !HasAgreementWith(j) && IsTreatyState(theirs);
                    weight = demand ? d->DemandChanceBreakTreaty : d->TradeChanceBreakTreaty;
                    break;
                default:
                    fits = !HasAgreementWith(j) && other->GetTradeRoute(j) != 0;
                    weight = demand ? d->DemandChanceBreakTradeRoute : d->TradeChanceBreakTradeRoute;
                    break;
                }
                // War is put on side 2, which SwapSides leaves in place; the other three are acts
                // of the other covenant alone. The state sits in the low 16 bits and the third
                // covenant's index above them.
                const AgreementTerm candidate{v == CovenantTreaty::War ? 2 : 1, kTradeAgreement, v | (j << 16)};
                // A term worth exactly 0 is left out.
                if (fits && GetTermValue(candidate, other, 0, 0) != 0.0f)
                    candidates.push_back({candidate, weight});
            }
    }
    float total = 0.0f;
    for (const Candidate& c : candidates)
        total += c.weight;
    if (candidates.empty() || total <= 0.0f)
        return false;
    // Weights of 2, 1 and 1 and a draw of 0.6 give 2.4; the running sum passes that at the second
    // candidate. The strict comparison keeps a weight of 0 from being picked here.
    const float x = Draw() * total;
    float running = 0.0f;
    for (const Candidate& c : candidates)
    {
        running += c.weight;
        if (running > x)
        {
            term = c.term;
            return true;
        }
    }
    // Reached if rounding or a draw of 1 leaves the sum no greater than x.
    term = candidates.back().term;
    return true;
}

// Draws among occupied slots only, so empty ones do not affect the odds; -1 means the stash is
// empty.
int ActorCovenant::PickRandomStashSlot() const
{
    std::vector<int> occupied;
    for (int slot = 0; slot < kStashSlots; ++slot)
        if (GetStashItem(slot))
            occupied.push_back(slot);
    if (occupied.empty())
        return -1;
    const int c = int(occupied.size());
    const int k = std::min(c - 1, int(std::floor(Draw() * float(c))));
    return occupied[std::size_t(k)];
}

// Looks for a covenant that the other knows and this one does not, and offers money for the
// contact. When the search finds no fit, the offer is left without terms.
bool ActorCovenant::ProposeIntroductionPurchase(Covenant* to, Entity* speaker, CovenantOffer& offer, int& result)
{
    offer.terms.clear();
    const CovenantDefinition* d = GetDefinition();
    if (!to || !d || !g_game)
        return false;
    const int n = g_game->GetCovenantCount();
    if (n <= 0)
        return false;
    // A random start with wrap-around visits each covenant once: with 5 covenants and a start of 3
    // the order is 3, 4, 0, 1, 2.
    const int start = std::min(n - 1, int(std::floor(Draw() * float(n))));
    for (int i = start; i < start + n; ++i)
    {
        const int j = i < n ? i : i - n;
        const Covenant* c = g_game->GetCovenantAt(j);
        if (!c || c->eliminated || c == to || c == this || !to->IsKnownCovenant(j) || IsKnownCovenant(j))
            continue;
        offer.kind = kOfferSuggestion;
        offer.terms.assign(1, {0, kTradeContact, j});
        // The offer is written from the other's view, where side 0 is what it gives. Balancing
        // takes this covenant's view, so the sides are swapped for the call and back afterwards.
        SwapSides(offer);
        result = BalanceOffer(to, speaker, offer, d->TradeAdvantage, speaker != nullptr);
        SwapSides(offer);
        // Accepted only if balancing added a single payment of money from this covenant.
        if (result == CovenantResponse::OfferGood && offer.terms.size() == 2 && offer.terms[1].side == 1 &&
            offer.terms[1].kind == kTradeMoney)
            return true;
        offer.terms.clear();
    }
    return false;
}

// Goes through the bags of the other's leader for one item to buy. The group and slot of the last
// offer are kept, so the next request goes on with the item after it.
void ActorCovenant::ProposeItemTrade(Covenant* to, Entity* speaker)
{
    const CovenantDefinition* d = GetDefinition();
    const auto* head = to ? SentientCast<const Sentient>(to->GetLeader()) : nullptr;
    if (!d || !head || !g_gameData)
        return;
    CovenantOffer offer;
    int result = 0;
    if (Draw() < kIntroductionFirstChance && ProposeIntroductionPurchase(to, speaker, offer, result))
    {
        to->OnOfferReply(this, offer, false, result, speaker);
        return;
    }
    const InventoryBase* items = head->GetInventory();
    // Notes whether the search began partway through; if so, coming up empty does not yet mean
    // that the earlier items were tried.
    const bool resumed = itemOfferGroup != -1 && itemOfferSlot != -1;
    const int firstGroup = itemOfferGroup == -1 ? kFirstBag : itemOfferGroup;
    for (int g = firstGroup; items && g <= kLastBag; ++g)
        for (int s = g == firstGroup && itemOfferSlot != -1 ? itemOfferSlot + 1 : 0; s < items->GetGroupSize(g); ++s)
        {
            const ItemBase* item = items->GetItem(g, s);
            if (!item || IsSkillEngaged(item) || item->NoDrop || item->NoTrade)
                continue;
            offer.kind = kOfferSuggestion;
            offer.terms.assign(1, {0, kTradeItem, g | (s << 16)});
            SwapSides(offer);
            const int r = BalanceOffer(to, speaker, offer, d->TradeAdvantage, false);
            SwapSides(offer);
            const float v = float(item->GetValue(true));
            // The lowest price worth offering: a value of 100 at a sell percentage of 0.25 and a
            // trade advantage of 0.5 gives 50. An advantage of 0 sets no minimum and avoids the
            // division.
            const float least = d->TradeAdvantage != 0.0f ? std::ceil(v * g_gameData->GetSellPercent(v) / d->TradeAdvantage)
                                                         : 0.0f;
            if (r == CovenantResponse::OfferGood && offer.terms.size() == 2 && offer.terms[1].side == 1 &&
                offer.terms[1].kind == kTradeMoney && float(offer.terms[1].value) >= least)
            {
                // The position is stored only for an item that is really offered, so skipped items
                // do not move it.
                itemOfferGroup = g;
                itemOfferSlot = s;
                to->OnOfferReply(this, offer, false, CovenantResponse::OfferGood, speaker);
                return;
            }
        }
    if (!resumed)
        return;
    // Clearing the position lets the call below start at the first bag. That call is then not a
    // resumed one, so the recursion goes one level deep.
    itemOfferGroup = itemOfferSlot = -1;
    ProposeItemTrade(to, speaker);
    if (itemOfferGroup != -1 && itemOfferSlot != -1 && ProposeIntroductionPurchase(to, speaker, offer, result))
        to->OnOfferReply(this, offer, false, result, speaker);
}

void ActorCovenant::RunTradeStep(Covenant* other)
{
    if (!other || !WantsToTrade(other))
        return;
    // Only a player covenant's leader is passed on as speaker; between AI covenants it is null,
    // which the proposals have to accept.
    Entity* speaker = other->IsPlayerCovenant() ? other->GetLeader() : nullptr;
    switch (ChooseOfferKind(other))
    {
    case 0:
        MakeDemand(other, speaker);
        break;
    case 1:
        ProposeAgreements(other, speaker);
        break;
    default:
        MakeGift(other, speaker);
        break;
    }
}
