// Trades between covenants (or a player's clan and a covenant): whether both sides can deliver what
// they offer, and carrying an accepted offer out, treaties first. The trading player, when given,
// stands for its own clan: money and items are its own.
#include "server/Game.h"

#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/TradeOffer.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>

namespace
{
constexpr const char* kTradeSound = "Sounds/gamblingSuccess.ogg";
constexpr float kTradeSoundRange = 100.0f;
// Index into influencePools: influence given in a trade leaves this pool of the giver and enters
// the same pool of the receiver.
constexpr int kTransferredPool = 3;
constexpr int kWorldNews = 4;
constexpr int kMaxRouteSize = 5; // TradeRoute Huge

// Some terms pack two numbers into one int: 0x00020005 holds 2 in the high half and 5 in the low
// half. Items pack their slot this way, agreements the third covenant (high) and the treaty (low).
// The mask in High16 also removes the copied sign bits, so neither half is ever negative.
int Low16(int value) { return value & 0xffff; }
int High16(int value) { return (value >> 16) & 0xffff; }

// The player stands for the party when the party is the player's own clan.
Sentient* Representing(const Covenant* party, const Entity* player)
{
    auto* p = SentientCast<Sentient>(const_cast<Entity*>(player));
    return p && p->GetCovenant() == party ? p : nullptr;
}

// A clan's money is read from the trading player's own stat when that player stands for the clan;
// for the other party, or with no player given, the covenant's money is used.
int MoneyOf(const Covenant* party, const Entity* player)
{
    if (const Sentient* p = Representing(party, player))
        return p->GetStat(CharacterStat::Money);
    return Covenant::GetMoney(party);
}

// Knowledge terms carry an index into worldQuests. Null comes back both for an index out of range
// and for an empty slot, so callers need a single test.
Quest* WorldQuestAt(const Game& game, int q)
{
    return q >= 0 && q < int(game.worldQuests.size()) ? game.worldQuests[std::size_t(q)] : nullptr;
}

// These kinds hold a plain amount. The other kinds hold an id, a size or packed halves, so the
// test for negative amounts must not be applied to them.
bool IsCurrency(int kind) { return kind == kTradeInfluence || kind == kTradeMoney || kind == kTradeCrystals; }

// Takes the item out of the giver's slot before storing it with the receiver, so it is not held in
// both places. A receiver that is neither kind of covenant cannot store it, and the item is
// deleted.
void MoveItem(Covenant* giver, Covenant* receiver, Entity* player, int value)
{
    auto* item = ItemCast<Item>(Covenant::GetTradeItem(giver, value));
    if (!item)
        return;
    // An ActorCovenant's stash is addressed by the high half alone; a leader's inventory needs
    // both halves of the value.
    if (auto* ai = dynamic_cast<ActorCovenant*>(giver))
        ai->ClearStashSlot(High16(value));
    else if (auto* head = SentientCast<Sentient>(giver->GetLeader()); head && head->GetInventory())
        head->GetInventory()->ClearSlot(High16(value), Low16(value));
    if (auto* ai = dynamic_cast<ActorCovenant*>(receiver))
        ai->StoreItem(item);
    else if (auto* clan = dynamic_cast<PlayerCovenant*>(receiver))
        clan->StoreItem(item, Representing(receiver, player));
    else
        delete item;
}
} // namespace

// Tests the terms one after another and refuses the whole offer at the first that cannot be met.
// It changes nothing, and ExecuteCovenantTrade does not repeat these checks, so they belong before
// it.
bool Game::CanCovenantsAffordTrade(const CovenantOffer& offer, const Covenant* first, const Covenant* second,
                                   const Entity* player) const
{
    if (!first || !second || first->eliminated || second->eliminated)
        return false;
    // The state is read from the other side when the first party is a player covenant, and from
    // the first party otherwise.
    const int state = IsPlayerCovenant(first) ? second->GetRelationState(first->index)
                                              : first->GetRelationState(second->index);
    for (const AgreementTerm& term : offer.terms)
    {
        const Covenant* giver = term.side == 0 ? first : second;
        // A negative amount would take from the other side what it never offered.
        if (IsCurrency(term.kind) && term.value < 0)
            return false;
        switch (term.kind)
        {
        case kTradeInfluence:
            if (giver->GetTotalInfluence() < term.value)
                return false;
            break;
        case kTradePeace:
            // Peace can be offered only to end one of these three states; between covenants
            // already at peace or in a pact the term is refused.
            if (state != CovenantTreaty::War && state != CovenantTreaty::Raid && state != CovenantTreaty::Ceasefire)
                return false;
            break;
        case kTradeNonAggressionPact:
        case kTradeMutualProtectionPact:
        case kTradeAlliance:
            // A pact has to improve on the present state. In a mutual protection pact (state 7), a
            // non-aggression pact (6) or another mutual protection pact (7) is refused, while an
            // alliance (8) passes.
            if (state >= term.kind + 3) // pacts 3..5 become states 6..8
                return false;
            break;
        case kTradeMoney:
            if (MoneyOf(giver, player) < term.value)
                return false;
            break;
        case kTradeItem:
            if (!Covenant::GetTradeItem(giver, term.value))
                return false;
            break;
        case kTradeCrystals:
            // Crystals are kept in the covenant stat called Money. The money of a kTradeMoney term
            // is a separate amount, read through MoneyOf.
            if (giver->stats.Get(CovenantStat::Money) < term.value)
                return false;
            break;
        case kTradeTradeRoute:
            // Size 0 is refused here because it stands for no route: the BreakTradeRoute agreement
            // below passes 0 to end one.
            if (term.value < 1 || term.value > kMaxRouteSize)
                return false;
            break;
        case kTradeAgreement:
        {
            // Only the third covenant is checked, as it must exist and still be in play. Which
            // treaty the low half names makes no difference here.
            const Covenant* third = GetCovenantAt(High16(term.value));
            if (!third || third->eliminated)
                return false;
            break;
        }
        // The remaining kinds, such as contact or knowledge, pass unchecked; their values are
        // looked up when the trade is carried out.
        default:
            break;
        }
    }
    return true;
}

void Game::NotifyOtherCovenantsOfTrade(const CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player)
{
    // The two parties are left out because they get their own OnTrade call in
    // ExecuteCovenantTrade.
    for (int i = 0; i < GetCovenantCount(); ++i)
        if (Covenant* c = GetCovenantAt(i); c && !c->eliminated && c != first && c != second)
            c->OnTradeWithEnemy(offer, first, second, player);
}

namespace
{
// Adds up what the rest of the offer is worth to each party, as that party itself values it. The
// term at termIndex is left out, because the question is what was given in return for it. The 0
// and 1 passed along tell first from second, as in the OnTrade calls.
void WorthOfOtherTerms(const CovenantOffer& offer, const Covenant* first, const Covenant* second, int termIndex,
                       float& toFirst, float& toSecond)
{
    toFirst = toSecond = 0.0f;
    for (int i = 0; i < int(offer.terms.size()); ++i)
    {
        if (i == termIndex)
            continue;
        toSecond += second->GetTermValue(offer.terms[std::size_t(i)], first, 1, 0);
        toFirst += first->GetTermValue(offer.terms[std::size_t(i)], second, 0, 0);
    }
}
} // namespace

// The first party counts as the payer when the other terms are worth more to the second than to
// the first. With 50 to the second and 20 to the first, the first paid. Equal sums, as when the
// term stands alone and both are 0, mean that neither did.
bool Game::DidFirstPay(const CovenantOffer& offer, const Covenant* first, const Covenant* second, int termIndex) const
{
    if (!first || !second || termIndex < 0 || termIndex >= int(offer.terms.size()))
        return false;
    float toFirst = 0.0f;
    float toSecond = 0.0f;
    WorthOfOtherTerms(offer, first, second, termIndex, toFirst, toSecond);
    return toSecond > toFirst;
}

// The mirror of DidFirstPay with a strict comparison as well, so the two are never both true for
// the same term.
bool Game::DidSecondPay(const CovenantOffer& offer, const Covenant* first, const Covenant* second, int termIndex) const
{
    if (!first || !second || termIndex < 0 || termIndex >= int(offer.terms.size()))
        return false;
    float toFirst = 0.0f;
    float toSecond = 0.0f;
    WorthOfOtherTerms(offer, first, second, termIndex, toFirst, toSecond);
    return toFirst > toSecond;
}

void Game::IntroduceCovenant(Covenant* receiver, int covenantIndex)
{
    Covenant* known = GetCovenantAt(covenantIndex);
    // An eliminated covenant can no longer be met, and a covenant cannot be introduced to itself;
    // in these cases nothing happens.
    if (receiver && known && !known->eliminated && known != receiver)
        MeetCovenants(receiver, known);
}

void Game::AnnouncePeaceRejected(const Covenant* proposer, const Covenant* rejecter, bool silent)
{
    if (silent || !proposer || !rejecter || (g_gameData && g_gameData->SendOnlyChatMessages))
        return;
    // The rejecter fills X and the proposer fills Y, the reverse of the parameter order.
    SendMsg(kWorldNews,
            LIFESTONE_TEXT_KEY("XRejectsPeaceTreatyFromY", "%s %s", CovenantNameForText(rejecter).c_str(),
                               CovenantNameForText(proposer).c_str()),
            true, 0, -1, -1);
}

// Carries the offer out in a fixed order: common amounts are cancelled, the other covenants are
// told, treaties between the parties are set, both parties react, and then the terms are delivered
// one by one. The caller's offer is changed by the cancelling.
void Game::ExecuteCovenantTrade(CovenantOffer& offer, Covenant* first, Covenant* second, Entity* player)
{
    if (!first || !second)
        return;
    // The offer as a TradeOffer for the shared cancelling of common amounts.
    TradeOffer amounts;
    // One item is added per term in the same order, because the amounts are copied back by index.
    for (const AgreementTerm& term : offer.terms)
        amounts.items.push_back({term.side, term.kind, term.value});
    TradeOffer::CancelCommonAmounts(amounts);
    for (std::size_t i = 0; i < offer.terms.size() && i < amounts.items.size(); ++i)
        offer.terms[i].value = amounts.items[i].amount;
    // Told before any treaty is set, so the other covenants react while the two parties still have
    // their old relation.
    NotifyOtherCovenantsOfTrade(offer, first, second, player);
    // Indexed by term kind. The two leading zeros only fill the places below kTradePeace, which
    // the range test in the loop never looks up.
    static constexpr int kTreatyOfTerm[] = {0, 0, CovenantTreaty::Peace, CovenantTreaty::NonAggressionPact,
                                            CovenantTreaty::MutualProtectionPact, CovenantTreaty::Alliance};
    for (const AgreementTerm& term : offer.terms)
        if (term.kind >= kTradePeace && term.kind <= kTradeAlliance)
            SetCovenantRelation(second->index, first->index, kTreatyOfTerm[term.kind], false, nullptr);
    // Both parties react after their new treaty is set but before money, items or agreements are
    // handed over.
    first->OnTrade(offer, 0, second, player);
    second->OnTrade(offer, 1, first, player);
    // Runs by index because the war agreement passes the term's position to DidFirstPay and
    // DidSecondPay.
    for (int i = 0; i < int(offer.terms.size()); ++i)
    {
        // A copy, so the kind and value used in the cases below hold steady even if a call made on
        // the way alters the offer.
        const AgreementTerm term = offer.terms[std::size_t(i)];
        Covenant* giver = term.side == 0 ? first : second;
        Covenant* receiver = giver == first ? second : first;
        // At most one of these two is set, as the player belongs to one party; both are null when
        // no player was given.
        Sentient* giverPlayer = Representing(giver, player);
        Sentient* receiverPlayer = Representing(receiver, player);
        switch (term.kind)
        {
        case kTradeInfluence:
            giver->influencePools[kTransferredPool] -= term.value;
            Covenant::AddToCappedResourcePool(receiver->influencePools, kTransferredPool, term.value);
            break;
        case kTradeMoney:
            // Cancelling common amounts can leave nothing to pay, and then neither purse is
            // touched.
            if (term.value <= 0)
                break;
            Covenant::RemoveMoney(giverPlayer, giver, term.value, 0);
            Covenant::AddMoney(receiverPlayer, receiver, term.value);
            // Money counts towards economicPoints only when the trading player's clan receives it,
            // not when it pays.
            if (receiverPlayer && g_gameData)
                economicPoints += g_gameData->EconomicPointsMult * float(term.value);
            break;
        case kTradeItem:
            MoveItem(giver, receiver, player, term.value);
            break;
        case kTradeCrystals:
            giver->stats.Set(CovenantStat::Money, std::max(0, giver->stats.Get(CovenantStat::Money) - term.value));
            receiver->stats.Set(CovenantStat::Money, receiver->stats.Get(CovenantStat::Money) + term.value);
            break;
        case kTradeTradeRoute:
            // A route joins both parties, so the side of the term does not matter and its value is
            // the size.
            SetCovenantTradeRoute(first, second, term.value, false);
            break;
        case kTradeSharedAdventure:
            first->StartSharedAdventure(second);
            break;
        case kTradeAgreement:
        {
            Covenant* third = GetCovenantAt(High16(term.value));
            // A reaction or an earlier term may have run since the offer was checked, so the third
            // covenant is looked up again and may be absent.
            if (!third)
                break;
            const CovenantDefinition* gd = giver->GetDefinition();
            switch (Low16(term.value))
            {
            case CovenantTreaty::Peace:
            {
                // Lifts the giver's view of the third covenant to the minimum and never lowers it:
                // with a minimum of -10, a relation of -40 becomes -10 and one of 5 stays.
                if (gd && giver->GetRelation(third->index) < gd->AgreementPeaceMinRelation)
                    giver->SetRelation(third->index, gd->AgreementPeaceMinRelation);
                CovenantOffer peace;
                peace.terms.push_back({2, kTradePeace, 0});
                // Peace needs the third covenant's consent, so an offer goes out to it and the
                // relation is not set in this case.
                giver->SendOffer(third, player, peace);
                if (auto* ai = dynamic_cast<ActorCovenant*>(receiver))
                    ai->AddThirdPartyTreaty(giver->index, third->index, CovenantTreaty::Peace, true, false);
                break;
            }
            case CovenantTreaty::War:
                // Both parties go to war, whichever side the term is on. Each one's relation to
                // the third covenant is first brought down to the maximum allowed for war: with a
                // maximum of -50, a relation of 10 becomes -50 and one of -80 stays.
                for (Covenant* party : {first, second})
                    if (const CovenantDefinition* pd = party->GetDefinition();
                        pd && party->GetRelation(third->index) > pd->AgreementWarMaxRelation)
                        party->SetRelation(third->index, pd->AgreementWarMaxRelation);
                SetCovenantRelation(first->index, third->index, CovenantTreaty::War, false, nullptr);
                SetCovenantRelation(second->index, third->index, CovenantTreaty::War, false, nullptr);
                // An ActorCovenant on either side records the war along with its partner; a player
                // covenant has no such record.
                if (auto* ai = dynamic_cast<ActorCovenant*>(giver))
                    ai->AddThirdPartyTreaty(receiver->index, third->index, CovenantTreaty::War, true, true);
                if (auto* ai = dynamic_cast<ActorCovenant*>(receiver))
                    ai->AddThirdPartyTreaty(giver->index, third->index, CovenantTreaty::War, true, true);
                // The side of a war term does not tell who paid, since both go to war, so the
                // payer is found from the worth of the other terms. When these balance, no message
                // is sent.
                if (DidFirstPay(offer, first, second, i))
                    SendMsgToInvolvedPlayers(first, second, third,
                                             LIFESTONE_TEXT_KEY("XPaidYToGoToWarWithZ", "%s %s %s",
                                                                CovenantNameForText(first).c_str(),
                                                                CovenantNameForText(second).c_str(),
                                                                CovenantNameForText(third).c_str()),
                                             0);
                else if (DidSecondPay(offer, first, second, i))
                    SendMsgToInvolvedPlayers(first, second, third,
                                             LIFESTONE_TEXT_KEY("XPaidYToGoToWarWithZ", "%s %s %s",
                                                                CovenantNameForText(second).c_str(),
                                                                CovenantNameForText(first).c_str(),
                                                                CovenantNameForText(third).c_str()),
                                             0);
                break;
            case CovenantTreaty::Raid:
                // A raid is only requested, from whichever parties are ActorCovenants; no relation
                // is changed here.
                if (auto* ai = dynamic_cast<ActorCovenant*>(first))
                    ai->RequestRaid(second, third);
                if (auto* ai = dynamic_cast<ActorCovenant*>(second))
                    ai->RequestRaid(first, third);
                break;
            case CovenantTreaty::BreakTreaty:
                // Here the side settles who paid: the giver breaks its treaty and the receiver is
                // named as the payer, with no weighing of the other terms.
                SendMsgToInvolvedPlayers(receiver, giver, third,
                                         LIFESTONE_TEXT_KEY("XPaidYToBreakTreatyWithZ", "%s %s %s",
                                                            CovenantNameForText(receiver).c_str(),
                                                            CovenantNameForText(giver).c_str(),
                                                            CovenantNameForText(third).c_str()),
                                         0);
                // Breaking a treaty brings the giver and the third covenant back to plain peace,
                // not to war.
                SetCovenantRelation(giver->index, third->index, CovenantTreaty::Peace, false, nullptr);
                break;
            case CovenantTreaty::BreakTradeRoute:
                SetCovenantTradeRoute(giver, third, 0, false);
                break;
            default:
                break;
            }
            break;
        }
        case kTradeContact:
            // The value is the index of the covenant that the receiver gets to know.
            IntroduceCovenant(receiver, term.value);
            break;
        case kTradeJumpGate:
            // A gate is activated for players, so the term has an effect only when the trading
            // player's clan is the receiver.
            if (auto* p = PlayerCast<Player>(receiverPlayer))
                ActivateGateForPlayers(term.value, p);
            break;
        case kTradePlanetKnowledge:
            // The quest may have left its slot by now; the term then has no effect and the rest of
            // the trade goes on.
            if (Quest* q = WorldQuestAt(*this, term.value))
                second->RecordSighting(q->GetTarget(), nullptr, false);
            break;
        case kTradeTechnologyKnowledge:
            if (Quest* q = WorldQuestAt(*this, term.value))
            {
                // The quest holds its target as const while the calls below take a plain pointer.
                // The entry is kept in a local because the loop goes through all world quests,
                // this one among them.
                auto* entry = const_cast<DatabaseEntry*>(q->targetEntry);
                second->ConsumeTechnologyItem(entry);
                for (Quest* other : worldQuests)
                    if (other)
                        other->OnTechnologyKnown(entry, second);
                // Legend is earned only when the trading player's clan is the one that gives the
                // knowledge.
                if (giverPlayer && g_gameData)
                    legendPoints += g_gameData->LegendChangeTechnologySold;
            }
            break;
        default:
            break;
        }
    }
    // Played once for the whole trade, at the player's position, however many terms it had. A
    // trade without a player is silent.
    if (auto* p = PlayerCast<Player>(const_cast<Entity*>(player)); p && g_serverHost)
        g_serverHost->QueueSoundEvent(kTradeSound, p->entityId, p->position, kTradeSoundRange, 1.0f, false);
}
