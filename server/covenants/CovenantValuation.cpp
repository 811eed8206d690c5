// What the terms of an offer are worth to a covenant, the amount searches that make an offer reach
// a wanted value, the record of the covenant's pending offers, and relation queries the AI and the
// game ask. Valuation only reads; nothing here changes a relation.
#include "server/covenants/Covenant.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/TradeOffer.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMaxGivingValue = 10000.0f; // the cap on what giving a currency away costs
constexpr int kPlanetKnowledgeQuest = 65;
constexpr int kTechnologyKnowledgeQuest = 66;

// Some terms pack two numbers into one value. 0x00030002 holds 2 in the low half and 3 in the high
// half.
int Low16(int value) { return value & 0xffff; }
// The mask after the shift removes the sign bits that a negative value would bring along.
int High16(int value) { return (value >> 16) & 0xffff; }

bool Live(const Covenant* c) { return c && !c->eliminated; }

// Draws anew on every call, so asking twice can give two answers. Without a random source it
// returns the middle: 4 for a range of 2 to 6.
float Uniform(float low, float high) { return low + (g_random ? g_random->Float(0) : 0.5f) * (high - low); }

float DiplomacyNegative(const Covenant* c) { return c->GetMultiplier(CovenantMultiplier::DiplomacyNegative); }
float DiplomacyPositive(const Covenant* c) { return c->GetMultiplier(CovenantMultiplier::DiplomacyPositive); }

// v / P(a) / P(b) x N(a) x N(b), with a missing multiplier counted as 1.
float ScaleShortfall(float v, const Covenant* a, const Covenant* b)
{
    // A product of 0 skips the division. For a shortfall of -10 with positive multipliers 2 and 1
    // and negative multipliers 1 and 0.5, the result is -10 / 2 * 0.5 = -2.5.
    const float p = DiplomacyPositive(a) * DiplomacyPositive(b);
    return (p != 0.0f ? v / p : v) * DiplomacyNegative(a) * DiplomacyNegative(b);
}

// v / N(a) / N(b) x P(a) x P(b).
float ScaleSurplus(float v, const Covenant* a, const Covenant* b)
{
    // The mirror of ScaleShortfall: here the positive multipliers raise the value and the negative
    // ones divide it.
    const float n = DiplomacyNegative(a) * DiplomacyNegative(b);
    return (n != 0.0f ? v / n : v) * DiplomacyPositive(a) * DiplomacyPositive(b);
}

// Used where a covenant gives something up: good relations can bring the cost down to nothing but
// not turn it into a gain.
float CapAtZero(float v) { return v < 0.0f ? v : 0.0f; }

// Sides are compared as zero or not zero, so any side other than 0 counts as the same one.
int SumOfKind(const CovenantOffer& offer, int kind, int side)
{
    int total = 0;
    for (const AgreementTerm& term : offer.terms)
        if (term.kind == kind && (term.side == 0) == (side == 0))
            total += term.value;
    return total;
}

// The smallest amount in 0..available whose value reaches the wanted one; -1 when none does.
template <typename Value> int LowerBoundSearch(int available, float wanted, bool roundMid, Value value)
{
    // The search needs a value that does not fall as the amount grows. If even the full amount
    // falls short, no smaller one can do, and the search is not started.
    if (available < 0 || value(available) < wanted)
        return -1;
    int lo = 0;
    int hi = available;
    int best = available;
    while (lo <= hi)
    {
        // Both ways of halving lead to the same amount. With a value of twice the amount, 10
        // available and 7 wanted, 5 is enough, 2 and 3 are not, and 4 is the result. The rounded
        // form takes the upper middle of an even count.
        const int mid = roundMid ? int(std::floor(double(lo + hi) * 0.5 + 0.5)) : lo + (hi - lo) / 2;
        if (value(mid) < wanted)
            lo = mid + 1;
        else
        {
            best = mid;
            hi = mid - 1;
        }
    }
    return best;
}

} // namespace

// ---- Relation queries ----

int Covenant::CountEnemies(int except, bool includeRaids) const
{
    // Counts living covenants at war with this one, and those in a raid if asked for. The covenant
    // with index except is left out, as is this one.
    int n = 0;
    if (!g_game)
        return 0;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* x = g_game->GetCovenantAt(i);
        if (!Live(x) || i == except || x == this)
            continue;
        const int state = GetRelationState(i);
        n += state == CovenantTreaty::War || (includeRaids && state == CovenantTreaty::Raid);
    }
    return n;
}

// Returns null for an eliminated covenant or when there is no enemy. Raiders count as enemies here
// just as those at war do.
Covenant* Covenant::GetRandomEnemyCovenant(bool includePlayers) const
{
    std::vector<Covenant*> enemies;
    for (int i = 0; g_game && !eliminated && i < g_game->GetCovenantCount(); ++i)
    {
        Covenant* x = g_game->GetCovenantAt(i);
        if (!Live(x) || x == this || (!includePlayers && x->IsPlayerCovenant()))
            continue;
        const int state = GetRelationState(i);
        if (state == CovenantTreaty::War || state == CovenantTreaty::Raid)
            enemies.push_back(x);
    }
    if (enemies.empty())
        return nullptr;
    const int n = int(enemies.size());
    const float r = g_random ? g_random->Float(0) : 0.0f;
    // A draw of exactly 1 would point one past the end: with three enemies it gives 3, and the
    // bound brings it back to 2.
    return enemies[std::size_t(std::min(n - 1, int(r * float(n))))];
}

namespace
{
// Counts living partners in the given state with self, but skips those allied with the other
// covenant. If that covenant does not exist, no partner is skipped for this reason.
int CountPartnersInState(const Covenant& self, int other, int state)
{
    int n = 0;
    const Covenant* o = g_game ? g_game->GetCovenantAt(other) : nullptr;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* x = g_game->GetCovenantAt(i);
        if (!Live(x) || i == other || x == &self || self.GetRelationState(i) != state)
            continue;
        n += !(o && o->GetRelationState(i) == CovenantTreaty::Alliance);
    }
    return n;
}
} // namespace

int Covenant::CountMutualProtectionPartners(int other) const
{
    return CountPartnersInState(*this, other, CovenantTreaty::MutualProtectionPact);
}

int Covenant::CountAlliancesExcept(int other) const
{
    return CountPartnersInState(*this, other, CovenantTreaty::Alliance);
}

// True if some third covenant has a pact, an alliance or a trade route with this one while it is
// at war or in a raid with the other. The two covenants themselves are left out of the search.
bool Covenant::HasAgreementWithEnemyOf(const Covenant* other) const
{
    if (eliminated || !g_game || !other || other->eliminated)
        return false;
    for (int u = 0; u < g_game->GetCovenantCount(); ++u)
    {
        if (u == index || u == other->index || !g_game->GetCovenantAt(u))
            continue;
        const int state = GetRelationState(u);
        const bool agreement = state == CovenantTreaty::NonAggressionPact ||
                               state == CovenantTreaty::MutualProtectionPact || state == CovenantTreaty::Alliance ||
                               GetTradeRouteValue(u) != 0;
        const int theirs = other->GetRelationState(u);
        // Both halves must hold for the same third covenant; an agreement with one and an enemy in
        // another do not add up.
        if (agreement && (theirs == CovenantTreaty::War || theirs == CovenantTreaty::Raid))
            return true;
    }
    return false;
}

// Looks at the recruits that have an actor now; a record without one cannot stand at a gate.
bool Covenant::HasMemberAtGateOf(const Covenant* other) const
{
    if (!other || !g_game)
        return false;
    for (const Recruit* record : recruitSlots)
        if (const Actor* a = record ? record->GetActor() : nullptr)
            if (g_game->IsGateHeldBy(a->position.cell, other->index))
                return true;
    return false;
}

// Each call is a new draw, so a caller that shows the change and also applies it must keep the
// result. Without a definition the change is 0.
float Covenant::GetPositiveRumorChange() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? Uniform(d->RelationChangeMinPositiveRumor, d->RelationChangeMaxPositiveRumor) : 0.0f;
}

float Covenant::GetNegativeRumorChange() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? Uniform(d->RelationChangeMinNegativeRumor, d->RelationChangeMaxNegativeRumor) : 0.0f;
}

float Covenant::GetEndedSharedWarChange() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? Uniform(d->RelationChangeMinEndedSharedWar, d->RelationChangeMaxEndedSharedWar) : 0.0f;
}

// ---- Pending offers ----

void Covenant::StoreOffer(int covenantIndex, const CovenantOffer& offer, float period, Entity* speaker)
{
    // There is one record per covenant index, so an index outside the array is dropped and a new
    // offer replaces the earlier one.
    if (covenantIndex < 0 || covenantIndex >= kMaxCovenants)
        return;
    // This has to come before the record is overwritten, because the withdrawal reads the earlier
    // speaker from it to decide whether to send an empty demand.
    WithdrawOffer(g_game ? g_game->GetCovenantAt(covenantIndex) : nullptr, false, speaker);
    CovenantOffer& record = offers[std::size_t(covenantIndex)];
    record.terms = offer.terms;
    record.kind = offer.kind;
    record.flag = offer.flag;
    record.sender = offer.sender;
    record.period = record.duration = record.remaining = period;
    record.armed = true;
    record.resendsLeft = kOfferResends;
    // Kept apart from the pointer, since the speaker may be gone later. WithdrawOffer can then
    // still tell that there was one.
    record.hasSpeaker = speaker != nullptr;
    record.speaker = speaker;
}

// Clearing the terms is what ends an offer; the timers and other fields stay until the next
// StoreOffer. The other side hears of it if notify is set or if a different speaker takes over.
void Covenant::WithdrawOffer(Covenant* other, bool notify, Entity* speaker)
{
    if (!other || other->index < 0 || other->index >= kMaxCovenants)
        return;
    CovenantOffer& record = offers[std::size_t(other->index)];
    record.terms.clear();
    Entity* recorded = record.speaker.GetAs<Entity>();
    if (notify || (record.hasSpeaker && speaker && recorded != speaker))
    {
        // An offer without terms tells the other covenant that nothing is on the table any more.
        // It is sent with the earlier speaker, not the new one.
        CovenantOffer empty;
        other->OnDemand(this, empty, recorded);
    }
}

// Empty terms mean no offer, which is why WithdrawOffer needs to clear nothing else.
bool Covenant::HasPendingOffer(int covenantIndex) const
{
    return covenantIndex >= 0 && covenantIndex < kMaxCovenants && !offers[std::size_t(covenantIndex)].terms.empty();
}

// ---- Valuation ----

ItemBase* Covenant::GetTradeItem(const Covenant* holder, int value)
{
    if (!holder)
        return nullptr;
    // An AI covenant trades from its stash, so the high half of the value is the stash index and
    // the low half is not used.
    if (const auto* ai = dynamic_cast<const ActorCovenant*>(holder))
        return ai->GetStashItem(High16(value));
    // For other covenants the low half is the inventory group and the high half the slot:
    // 0x00050002 is slot 5 of group 2 in the leader's inventory.
    const int group = Low16(value);
    const auto* head = SentientCast<const Sentient>(holder->GetLeader());
    const InventoryBase* items = head ? head->GetInventory() : nullptr;
    // Groups past the last tradable one are refused even if an item lies there.
    if (!items || group > kLastTradableGroup)
        return nullptr;
    return items->GetItem(group, High16(value));
}

// Overwrites both results. Losses are collected as a positive number: term values of 5, -3 and 2
// give gains of 7 and losses of 3.
void Covenant::SumTermValues(const CovenantOffer& offer, const Covenant* other, int side, int mode, float& gains,
                             float& losses) const
{
    gains = losses = 0.0f;
    for (const AgreementTerm& term : offer.terms)
    {
        const float v = GetTermValue(term, other, side, mode);
        if (v > 0.0f)
            gains += v;
        else
            losses -= v;
    }
}

float Covenant::GetPeaceRelationNeeded(const Covenant* other) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !other)
        return 0.0f;
    // The table holds four difficulty levels, so the level is held between 0 and 3 before it is
    // used as an index.
    return d->RelationForPeaceTreaty[std::size_t(std::clamp(GetDifficultyLevel(), 0, 3))];
}

float Covenant::GetTreatyBreakPenalty(int kind) const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->GetCancelledTreatyRelationChange(kind) : 0.0f;
}

// Mode 1 draws the relation change of a signed peace, mode 0 tells how far the relation falls
// short, and other modes give the need minus the relation. With a need of 20, a relation of 5 and
// multipliers of 1, mode 0 gives -15 and mode 2 gives 15.
float Covenant::GetPeaceValue(const Covenant* x, int mode) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!x || !d)
        return 0.0f;
    if (mode == 1)
        return Uniform(d->RelationChangeMinSignedPeaceTreaty, d->RelationChangeMaxSignedPeaceTreaty);
    const float need = GetPeaceRelationNeeded(x);
    const float r = GetRelation(x->index);
    // A relation above the need does not count in favour; the value stops at 0.
    if (mode == 0)
        return CapAtZero(ScaleShortfall(r - need, this, x));
    return ScaleSurplus(need - r, this, x);
}

// Follows the modes of GetPeaceValue, with a needed relation for each kind of treaty. A kind that
// is none of the four is worth 0 in every mode.
float Covenant::GetTreatyValue(int kind, const Covenant* x, int mode) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!x || !d)
        return 0.0f;
    if (kind == CovenantTreaty::Peace)
        return GetPeaceValue(x, mode);
    float need = 0.0f;
    if (kind == CovenantTreaty::NonAggressionPact)
        need = d->RelationForNonAggresionPact;
    else if (kind == CovenantTreaty::MutualProtectionPact)
        need = d->RelationForMutualProtectionPact;
    else if (kind == CovenantTreaty::Alliance)
        need = d->RelationForAlliance;
    else
        return 0.0f;
    // The mutual protection pact has no range of its own here and draws from that of the
    // non-aggression pact.
    if (mode == 1)
        return kind == CovenantTreaty::Alliance
                   ? Uniform(d->RelationChangeMinSignedAlliance, d->RelationChangeMaxSignedAlliance)
                   : Uniform(d->RelationChangeMinSignedNonAggressionPact, d->RelationChangeMaxSignedNonAggressionPact);
    const float r = GetRelation(x->index);
    if (mode == 0)
        return r < need ? ScaleShortfall(r - need, this, x) : 0.0f;
    // The change for a cancelled treaty is part of the sum. A change of -10, a need of 30 and a
    // relation of 50 give -30 before scaling.
    return ScaleSurplus(GetTreatyBreakPenalty(kind) + need - r, this, x);
}

// Values an amount against what is already held, in steps of a percent of the holdings. The
// holdings grow with each step, so every further unit is worth less. Holdings of 100, a percent of
// 0.5, a mult of 10 and an amount of 125 take chunks of 50 and 75, each worth 5, for a total of
// 10.
float Covenant::GetChunkedValue(float amount, float holdings, float base, float mult, float cap, float percent)
{
    // The base stands in for small holdings; otherwise a tiny amount would be worth a great deal
    // to a covenant that has almost nothing.
    holdings = std::max(holdings, base);
    if (holdings <= 0.0f || amount <= 0.0f)
        return 0.0f;
    float total = 0.0f;
    float remaining = amount;
    while (remaining > 0.0f)
    {
        // A chunk truncated to nothing would never end the loop: every chunk is at least 1.
        float chunk = std::max(1.0f, std::floor(holdings * percent));
        float part = percent;
        if (chunk > remaining)
        {
            // The last chunk is seldom full, so it counts by the share of the holdings it really
            // makes up. With 75 left and holdings of 225 that is a third.
            part = remaining / holdings;
            chunk = remaining;
        }
        total += mult * part;
        remaining -= chunk;
        holdings += chunk;
    }
    return std::min(total, cap);
}

int Covenant::GetTotalInfluence() const
{
    int total = 0;
    for (int pool : influencePools)
        total += pool;
    return total;
}

// Giving returns a negative value with its own multiplier and cap, so the same amount can weigh
// differently when given than when received.
float Covenant::GetInfluenceValue(float amount, bool gives) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_gameData)
        return 0.0f;
    // The smallest holdings to compare with grow with the covenant's level, as a number of kills'
    // worth of influence.
    const float base = std::floor(g_gameData->GetLevelDifferenceMult(level, 1, false) * 100.0f *
                                  float(d->MinComparisionInfluenceNumKills));
    if (gives)
        return -GetChunkedValue(amount, float(GetTotalInfluence()), base, d->RelationChangeMultMyInfluence,
                                kMaxGivingValue, d->GenericValueChunkPercent);
    return GetChunkedValue(amount, float(GetTotalInfluence()), base, d->RelationChangeMultTheirInfluence,
                           d->RelationChangeInfluenceMaxPerTrade, d->GenericValueChunkPercent);
}

float Covenant::GetCrystalsValue(float amount, bool gives) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return 0.0f;
    // Guard items in the house count as wealth beside the money, so a covenant that has spent its
    // money on guards is not taken for a poor one.
    const float holdings = float(stats.Get(CovenantStat::Money) + SumHouseValue(true));
    const float base = float(d->MinComparisionCrystals);
    if (gives)
        return -GetChunkedValue(amount, holdings, base, d->RelationChangeMultMyCrystals, kMaxGivingValue,
                                d->GenericValueChunkPercent);
    return GetChunkedValue(amount, holdings, base, d->RelationChangeMultTheirCrystals,
                           d->RelationChangeCrystalsMaxPerTrade, d->GenericValueChunkPercent);
}

// The larger of a fixed minimum and a share of the starting money for this level. Without a
// definition it is 1, which keeps it usable as a divisor.
float Covenant::GetMinComparisonMoney() const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return 1.0f;
    const float s = float(d->GetStartMoneyDrops(level));
    return std::max(float(d->MinComparisionGold), std::ceil(s * d->ComparisionStartGoldMult));
}

// Money is valued in proportion to the covenant's wealth, with no steps and no cap: an amount of
// 50 against a wealth of 200 at a multiplier of 40 is worth 10, or -10 when given.
float Covenant::GetMoneyValue(float amount, bool gives) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return 0.0f;
    const float m = float(GetMoney(this));
    // The slots may hold null records, so the size of the list does not tell whether there is a
    // recruit.
    const bool hasRecruit = std::any_of(recruitSlots.begin(), recruitSlots.end(), [](const Recruit* r) { return r; });
    float w = !hasRecruit && !GetLeader() ? m : float(stats.Get(CovenantStat::Items)) + m;
    // A definition without the comparison keys must not divide by 0 or less.
    w = std::max({w, GetMinComparisonMoney(), 1.0f});
    const float v = amount / w * d->RelationChangePersistentTradeMult;
    return gives ? -v : v;
}

float Covenant::GetItemTradeValue(const ItemBase* item, bool giving) const
{
    (void)giving;
    if (!item || !g_gameData)
        return 0.0f;
    const float v = float(item->GetValue(true));
    // The sell percent is looked up by the item's own value, so dear and cheap items may sell at
    // different rates.
    return v * g_gameData->GetSellPercent(v);
}

// The sale price is rounded up to whole money and then weighed like any other money, so an item
// and its price in gold count the same.
float Covenant::GetItemValueAsMoney(const ItemBase* item, bool gives) const
{
    return item ? GetMoneyValue(std::ceil(GetItemTradeValue(item, gives)), gives) : 0.0f;
}

// Makes a temporary item just to learn its selling price, then raises that price by how many other
// living covenants cannot use the technology. An entry this covenant cannot use itself is worth 0.
float Covenant::GetTechnologyValue(DatabaseEntry* entry) const
{
    if (!entry || !CanUseForTechnology(entry) || !g_gameData || !g_spawnSystem)
        return 0.0f;
    Item* item = g_spawnSystem->CreateItem(entry, DatabaseEntry::GetInt(entry, "ItemLevel"), 0);
    if (!item)
        return 0.0f;
    Item::UpdateMaxDurability(item, nullptr);
    const float s = float(item->GetSellValue());
    // This method owns the item it created, so it has to delete it once the price is read and
    // before it returns.
    delete item;
    int k = 0;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* c = g_game->GetCovenantAt(i);
        k += Live(c) && c != this && !c->CanUseForTechnology(entry);
    }
    const float x = float(k) * g_gameData->TechnologyKnowledgeValueOtherCovenantKnowsMult;
    // Two covenants without the technology at a multiplier of 0.5 give x = 1 and a factor of 2. A
    // negative x gives a fraction between 0 and 1, so the value keeps its sign.
    const float f = x >= 0.0f ? x + 1.0f : 1.0f / (1.0f - x);
    return f * g_gameData->TechWorthMult * s;
}

float Covenant::GetAgreementBonus(const Covenant* other) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!other || !d)
        return 0.0f;
    const float r = GetRelation(other->index);
    return r >= d->AgreementBonusMinRelation ? (r - d->AgreementBonusMinRelation) * d->AgreementBonusMult : 0.0f;
}

namespace
{
// A term about a third covenant (the low 16 bits a treaty value, the high ones its index).
float AgreementAgainstValue(const Covenant& e, const Covenant* o, const AgreementTerm& term, int side, int mode)
{
    const CovenantDefinition* d = e.GetDefinition();
    const int t = Low16(term.value);
    const int ti = High16(term.value);
    const Covenant* target = g_game ? g_game->GetCovenantAt(ti) : nullptr;
    // A promise of war or raid brings no relation change in mode 1, so it ends here along with
    // missing covenants.
    if (!d || !o || !target || (mode == 1 && (t == CovenantTreaty::War || t == CovenantTreaty::Raid)))
        return 0.0f;
    const bool gives = term.side == side;
    const float rt = e.GetRelation(ti);
    const bool playerO = o->IsPlayerCovenant();
    const auto* ai = dynamic_cast<const ActorCovenant*>(&e);
    // Only an AI covenant is asked for such records. A promise already recorded from the same
    // partner about the same target is not paid for again.
    const auto recorded = [&](int kind) { return ai && ai->HasThirdPartyTreaty(kind, o->index, ti); };
    switch (t)
    {
    case CovenantTreaty::Peace:
        if (gives)
            return CapAtZero(e.GetPeaceValue(target, 0) + e.GetAgreementBonus(o));
        if (rt <= d->RelationForAgreementPeace || recorded(CovenantTreaty::Peace))
            return 0.0f;
        // The better the relation with the target, the more its peace is worth: a relation of 60
        // over a limit of 40 at a multiplier of 0.5 gives 20 * 0.5 = 10.
        return (rt - d->RelationForAgreementPeace) * (playerO ? d->AgreementPeaceMultPlayer : d->AgreementPeaceMult);
    case CovenantTreaty::War:
    {
        const int state = e.GetRelationState(ti);
        // A covenant not yet fighting the target counts the war as a cost, which the bonus for a
        // good partner can at most bring to 0. One that is already fighting it goes on and counts
        // help as a gain.
        if (e.eliminated || target == &e || (state != CovenantTreaty::War && state != CovenantTreaty::Raid))
            return CapAtZero(e.GetPeaceValue(target, 2) + e.GetAgreementBonus(o));
        if (rt >= d->RelationForAgreementWar || recorded(CovenantTreaty::War))
            return 0.0f;
        return (d->RelationForAgreementWar - rt) * (playerO ? d->AgreementWarMultPlayer : d->AgreementWarMult);
    }
    case CovenantTreaty::Raid:
        if (ai && ai->IsRaidTreatyPartner(o->index))
            return 0.0f;
        // Positive when the relation with the target is below the level at which a raid starts,
        // negative when it is above.
        return d->RelationStartRaid[std::size_t(std::clamp(e.GetDifficultyLevel(), 0, 3))] - rt;
    case CovenantTreaty::BreakTreaty:
    {
        if (gives)
            return CapAtZero(e.GetTreatyValue(e.GetRelationState(ti), target, 2) + e.GetAgreementBonus(o));
        const float b = d->RelationForAgreementBreakTreaty;
        // A limit of 100 would make the divisor below 0, and a higher one would turn its sign.
        if (rt >= b || b >= 100.0f)
            return 0.0f;
        const int g = o->GetRelationState(ti);
        // Scales what the broken treaty costs by how far the relation lies below the limit. A
        // cancel change of -20, a limit of 50, a relation of 25 and a multiplier of 2 give 20 * 25
        // / 50 * 2 = 20.
        return -d->GetCancelledTreatyRelationChange(g) * (b - rt) / (100.0f - b) *
               d->GetAgreementBreakTreatyMult(g, playerO);
    }
    case CovenantTreaty::BreakTradeRoute:
    {
        if (gives)
        {
            // When giving, the covenant weighs the loss of its own route with the target; when
            // asking, the code below looks at the partner's route with it.
            const int s = e.GetTradeRoute(ti);
            return CapAtZero(d->GetRelationForTradeRoute(s) - rt + d->GetCancelledTradeRouteRelationChange(s) +
                             e.GetAgreementBonus(o));
        }
        const float b = d->RelationForAgreementBreakTrade;
        if (rt >= b || b >= 100.0f)
            return 0.0f;
        const int c = o->GetTradeRoute(ti);
        // A size outside the table gets a multiplier of 0, which makes the whole term worth
        // nothing.
        const float mult = c >= 0 && c < CovenantDefinition::kTradeRouteSizes ? d->AgreementBreakTradeMult[std::size_t(c)]
                                                                             : 0.0f;
        return -d->GetCancelledTradeRouteRelationChange(c) * (b - rt) / (100.0f - b) * mult;
    }
    default:
        return 0.0f;
    }
}

// Uses the same modes as the treaties, but without the diplomacy multipliers.
float TradeRouteValue(const Covenant& e, const Covenant* o, int size, int mode)
{
    const CovenantDefinition* d = e.GetDefinition();
    if (!d || !o)
        return 0.0f;
    if (mode == 1)
        return d->RollTradeRouteStartRelationChange(size);
    const float need = d->GetRelationForTradeRoute(size);
    const float r = e.GetRelation(o->index);
    if (mode == 0)
    {
        // A route the covenant cannot pay for is a heavy loss, however good the relation is.
        if (!e.CanAffordTradeRoute(o, size))
            return -100.0f;
        return r < need ? r - need : 0.0f;
    }
    return d->GetCancelledTradeRouteRelationChange(size) + need - r;
}

// Has a value only in mode 0, where it is 0 or the amount by which the relation falls short.
float SharedAdventureValue(const Covenant& e, const Covenant* o, int mode)
{
    const CovenantDefinition* d = e.GetDefinition();
    if (!d || !o || mode != 0)
        return 0.0f;
    const int diff = o->level - e.level;
    float need = d->RelationForAdventure;
    if (diff > 0)
        need += d->RelationForAdventureChangeHigherLevel * float(diff);
    else if (diff < 0)
        need -= d->RelationForAdventureChangeLowerLevel * float(diff);
    need = std::max(need, d->RelationForAdventureMin);
    const float r = e.GetRelation(o->index);
    return r < need ? r - need : 0.0f;
}

// Being introduced to a covenant already known is worth 0. When giving, that check does not apply,
// since one has to know a covenant to introduce it.
float IntroductionValue(const Covenant& e, const Covenant* o, int x, bool gives)
{
    const CovenantDefinition* d = e.GetDefinition();
    const Covenant* known = g_game ? g_game->GetCovenantAt(x) : nullptr;
    if (!d || !o || !known || (!gives && e.IsKnownCovenant(x)))
        return 0.0f;
    int n = 0;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* c = g_game->GetCovenantAt(i);
        n += Live(c) && i != x && c != o && c != &e && c->IsKnownCovenant(x);
    }
    float b = d->ContactValueBase;
    if (e.level > 1)
        b += float(e.level - 1) * d->ContactValuePerLevel;
    // The price is multiplied once for each other living covenant that knows x: a base of 100 at a
    // multiplier of 0.5 with two such covenants is 25. It is then weighed as money.
    return e.GetMoneyValue(std::floor(std::pow(d->ContactValueNumCovenantAlreadyKnowMult, float(n)) * b + 0.5f), gives);
}

// Prices a gate by its cost and by how many other living covenants hold it already; the two sides
// of the trade are not counted.
float GateValue(const Covenant& e, const Covenant* o, int l, bool gives)
{
    const CovenantDefinition* d = e.GetDefinition();
    if (!d || !o || !g_game)
        return 0.0f;
    int n = 0;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* c = g_game->GetCovenantAt(i);
        n += Live(c) && c != o && c != &e && g_game->IsGateHeldBy(l, i);
    }
    float v = std::pow(d->JumpGateActivateValueNumCovenantAlreadyHaveMult, float(n)) *
              d->JumpGateActivateValueMult * float(g_game->GetGateCost(l, o, &e));
    // This price change applies only when giving to a player covenant, and only if the game
    // reports an open quest in that level.
    if (gives && o->IsPlayerCovenant() && g_game->HasPlayerOpenQuestInLevel(&e, l))
        v *= d->JumpGateInQuestAreaPriceMult;
    return e.GetMoneyValue(std::floor(v + 0.5f), gives);
}

Quest* WorldQuest(int q)
{
    // The index comes from a term's value, so it is checked against the list before use. The entry
    // itself may still be null, which callers test.
    if (!g_game || q < 0 || q >= int(g_game->worldQuests.size()))
        return nullptr;
    return g_game->worldQuests[std::size_t(q)];
}
} // namespace

float Covenant::GetTermValue(const AgreementTerm& term, const Covenant* other, int side, int mode) const
{
    // The same term is a gain for one side and a cost for the other, so direction is settled once
    // here and handed to the kinds that need it.
    const bool gives = term.side == side;
    switch (term.kind)
    {
    case kTradeInfluence:
        return GetInfluenceValue(float(term.value), gives);
    case kTradePeace:
        return GetPeaceValue(other, mode);
    case kTradeNonAggressionPact:
        return GetTreatyValue(CovenantTreaty::NonAggressionPact, other, mode);
    case kTradeMutualProtectionPact:
        return GetTreatyValue(CovenantTreaty::MutualProtectionPact, other, mode);
    case kTradeAlliance:
        return GetTreatyValue(CovenantTreaty::Alliance, other, mode);
    case kTradeMoney:
        return GetMoneyValue(float(term.value), gives);
    case kTradeItem:
    {
        // The item is looked up with whoever gives it, since the packed value means a place in
        // that covenant's belongings.
        return GetItemValueAsMoney(GetTradeItem(gives ? this : other, term.value), gives);
    }
    case kTradeCrystals:
        return GetCrystalsValue(float(term.value), gives);
    case kTradeTradeRoute:
        return TradeRouteValue(*this, other, term.value, mode);
    case kTradeSharedAdventure:
        return SharedAdventureValue(*this, other, mode);
    case kTradeAgreement:
        return AgreementAgainstValue(*this, other, term, side, mode);
    case kTradeContact:
        return IntroductionValue(*this, other, term.value, gives);
    case kTradeJumpGate:
        return GateValue(*this, other, term.value, gives);
    case kTradePlanetKnowledge:
    {
        const Quest* q = WorldQuest(term.value);
        // The target is used only if the quest has the matching type; a quest of another kind is
        // worth 0.
        const Sentient* target = q && q->questType == kPlanetKnowledgeQuest ? q->GetTarget() : nullptr;
        const auto* actor = dynamic_cast<const Actor*>(target);
        if (!actor || !actor->hasRecruitData)
            return 0.0f;
        // Unlike in the House stat, the rating here uses the recruit value, the distance from the
        // first recruit, and the rivals who have seen the place.
        return GetMoneyValue(std::floor(RateActor(actor, this, true, GetFirstRecruitMember(), true) + 0.5f), gives);
    }
    case kTradeTechnologyKnowledge:
    {
        const Quest* q = WorldQuest(term.value);
        if (!q || q->questType != kTechnologyKnowledgeQuest)
            return 0.0f;
        return GetMoneyValue(std::floor(GetTechnologyValue(const_cast<DatabaseEntry*>(q->targetEntry)) + 0.5f), gives);
    }
    default:
        return 0.0f;
    }
}

// ---- Amount searches ----

int Covenant::FindCrystalsForValue(const CovenantOffer& offer, const Covenant* payer, bool gives, float wanted,
                                   int side) const
{
    if (!payer)
        return -1;
    // What the offer already promises is taken off, so the same crystals are not offered twice:
    // 500 held and 200 promised leave 0 to 300 to search.
    const int available = payer->stats.Get(CovenantStat::Money) - SumOfKind(offer, kTradeCrystals, side);
    // The amount comes from the payer's stock but is weighed by this covenant's own wealth. A
    // negative amount available gives -1.
    return LowerBoundSearch(available, wanted, true, [&](int a) { return GetCrystalsValue(float(a), gives); });
}

int Covenant::FindInfluenceForValue(const Covenant* payer, const CovenantOffer& offer, bool gives, float wanted,
                                    int side) const
{
    if (!payer)
        return -1;
    // All pools of the payer count together here, less the influence already in the offer.
    const int available = payer->GetTotalInfluence() - SumOfKind(offer, kTradeInfluence, side);
    return LowerBoundSearch(available, wanted, false, [&](int a) { return GetInfluenceValue(float(a), gives); });
}

// Finds the least extra money that is worth the wanted value to this covenant. It returns -1 if
// there is no payer or the money does not suffice.
int Covenant::FindMoneyForValue(const CovenantOffer& offer, const Entity* payerPlayer, const Covenant* payer,
                                float wanted, int side) const
{
    const auto* sentient = SentientCast<const Sentient>(payerPlayer);
    if (!sentient && !payer)
        return -1;
    // A given player pays from their own money; the covenant's money is asked for only when there
    // is none.
    const int money = sentient ? sentient->GetStat(CharacterStat::Money) : GetMoney(payer);
    const int available = money - SumOfKind(offer, kTradeMoney, side);
    // The money is valued as received, whoever pays, so the value rises with the amount as the
    // search requires.
    return LowerBoundSearch(available, wanted, false, [&](int a) { return GetMoneyValue(float(a), false); });
}

// Counts the money terms of side 0. The result is negative if the offer promises more than the
// covenant now has, so callers should be ready for that.
int Covenant::GetMoneyLeftForOffer(const CovenantOffer& offer) const
{
    return GetMoney(this) - SumOfKind(offer, kTradeMoney, 0);
}
