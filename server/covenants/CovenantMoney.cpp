// A covenant's money, taxes, trade-route income, upkeep and influence pools.
#include "server/covenants/Covenant.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"

#include "core/GameTime.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kNewsType = 4;
constexpr int kLowMoneyPeriods = 3; // a player is warned when the money lasts three periods or less
constexpr int kFirstLeaderBag = 2;  // Bag1 to Bag4
constexpr int kLastLeaderBag = 5;
constexpr float kSecondsPerHour = 3600.0f;
// Every pass of the upkeep gives up one thing; this bound only guards against a pass that cannot.
constexpr int kMaxUpkeepPasses = Covenant::kGuardSlots + 4 * 64 + CovenantBase::kMaxCovenants;

// These are indexes into influencePools. Combat experience feeds the adventure pool, other
// experience the world pool, and the influence of a destroyed covenant the competition pool.
enum InfluencePool
{
    kAdventurePool = 0,
    kCompetitionPool = 1,
    kWorldPool = 2,
};

// Where the leader's gold is kept: an AI covenant's hero keeps it, in its record while it is away.
StatArray* LeaderGold(const Covenant* covenant)
{
    // A null covenant fails this cast too and falls through to the leader lookup below, which
    // answers null for it.
    if (const auto* ai = dynamic_cast<const ActorCovenant*>(covenant))
    {
        if (Sentient* hero = ai->GetLeader())
            return &hero->stats;
        // With no hero present, the record marked as hero keeps the gold, so payments still reach
        // it while it is away.
        for (Recruit* record : ai->recruitSlots)
            if (record && record->hero)
                return &record->stats;
        return nullptr;
    }
    auto* head = covenant ? SentientCast<Sentient>(covenant->GetLeader()) : nullptr;
    return head ? &head->stats : nullptr;
}

// Decides for AddMoney, RemoveMoney and GetMoney alike whether money is the covenant's own stat or
// its leader's gold. Without game data it is the leader's gold.
bool UsesCovenantMoney()
{
    return g_gameData && g_gameData->UseCrystalsAsGold;
}

int MaxMoney()
{
    return g_gameData ? g_gameData->MaxMoney : -1;
}

// A covenant of the game that still stands.
const Covenant* LivePartner(int index)
{
    const Covenant* c = g_game ? g_game->GetCovenantAt(index) : nullptr;
    return c && !c->eliminated ? c : nullptr;
}

// Rounds down, so a value of 250 at a percent of 0.25 sells for 62. Without game data the sale
// brings 0.
int SaleValue(const ItemBase& item)
{
    const float percent = g_gameData ? g_gameData->GetSellPercent(0.0f) : 0.0f;
    return int(std::floor(float(item.GetValue(true)) * percent));
}
} // namespace

// A payer takes precedence and the covenant is then ignored. Without one, the money goes to the
// covenant's stat or to its leader's gold. If neither keeper exists the amount is dropped without
// a sign to the caller.
void Covenant::AddMoney(Sentient* payer, Covenant* covenant, int amount)
{
    if (payer)
        payer->stats.AddClamped(CharacterStat::Money, amount, MaxMoney());
    else if (UsesCovenantMoney())
    {
        // The braces around this test matter: without them the following else would pair with it,
        // and a null covenant would be sent on to the leader's gold.
        if (covenant)
            covenant->stats.AddClamped(CovenantStat::Money, amount, MaxMoney());
    }
    else if (StatArray* gold = LeaderGold(covenant))
        gold->AddClamped(CharacterStat::Money, amount, MaxMoney());
}

// Chooses the keeper just as AddMoney does. Nothing is returned, so a caller that must know
// whether the full amount is there has to ask GetMoney first.
void Covenant::RemoveMoney(Sentient* payer, Covenant* covenant, int amount, int floor)
{
    if (payer)
        payer->stats.SubtractClamped(CharacterStat::Money, amount, floor);
    else if (UsesCovenantMoney())
    {
        if (covenant)
            covenant->stats.SubtractClamped(CovenantStat::Money, amount, floor);
    }
    else if (StatArray* gold = LeaderGold(covenant))
        gold->SubtractClamped(CharacterStat::Money, amount, floor);
}

int Covenant::GetMoney(const Covenant* covenant)
{
    if (!covenant)
        return 0;
    if (UsesCovenantMoney())
        return covenant->stats.Get(CovenantStat::Money);
    const StatArray* gold = LeaderGold(covenant);
    return gold ? gold->Get(CharacterStat::Money) : 0;
}

int Covenant::GetTaxBase(int influence)
{
    return g_gameData ? std::max(0, g_gameData->GetLevelScaledValue(float(influence))) : 0;
}

// The result can be negative, which is what PayUpkeep looks for. Floor rounds a loss away from
// zero: -5 at a multiplier of 0.5 is -2.5 and becomes -3.
int Covenant::GetIncome() const
{
    return int(std::floor(float(GetTaxIncome()) * GetMultiplier(CovenantMultiplier::Taxes)));
}

// The poorer side limits the route: with tax bases of 120 and 80 it is worked out from 80. The
// route's age, from its start to the game's clock, goes into the result as well.
int Covenant::GetTradeRouteIncome(int taxBase, int other, int size, const GameTime& since) const
{
    const Covenant* partner = g_game ? g_game->GetCovenantAt(other) : nullptr;
    if (!partner || !g_gameData)
        return 0;
    int base = std::min(taxBase, GetTaxBase(partner->GetInfluence()));
    if (base < 1)
        base = 0;
    return g_gameData->GetTradeRouteIncome(GameTime::Subtract(since, g_game->elapsed), size, base);
}

// A route is allowed if total income stays positive from its first period, or if the covenant has
// enough money to carry the route until it stops losing. Size 0 means no route and is refused.
bool Covenant::CanAffordTradeRoute(const Covenant* partner, int size) const
{
    if (!partner || !g_gameData || size <= 0 || size >= TradeRouteConstants::kTradeRoutes)
        return false;
    const TradeRouteRecord& route = g_gameData->TradeRoutes[std::size_t(size)];
    const int base = GetTaxBase(GetInfluence());
    const int income = GetIncome();
    const int money = stats.Get(CovenantStat::Money);
    // The new route replaces one already held with this partner, so that income is taken out of
    // the sum before the new start is added.
    const int existing = GetTradeRoute(partner->index) != 0
                             ? GetTradeRouteIncome(base, partner->index, GetTradeRoute(partner->index),
                                                   GetTradeRouteTime(partner->index))
                             : 0;
    // Start may be negative, a route that loses money at first. With Start -50, MaxPercent 0.1 and
    // a base of 200, the smaller of 20 and -50 is -50.
    const int atStart = int(std::floor(std::min(route.MaxPercent * float(base), route.Start) + 0.5f));
    if (int64_t(atStart) + income - existing > 0)
        return true;
    // Without a period or growth the route never pays back what it loses: only step one can allow it.
    if (g_gameData->TaxPeriod <= 0.0f || route.IncreasePerHour <= 0.0f)
        return false;
    const float deficit = -route.Start;
    // The loss shrinks steadily to zero, so its total is half the first loss times the number of
    // periods it lasts. A deficit of 50, growth of 10 per hour and a period of 600 seconds give
    // 0.5 * 50 * 6 * 5 = 750. At a needed percent of 0.5 the covenant must then hold more than
    // 375.
    const float breakEven = std::ceil(0.5f * deficit * (kSecondsPerHour / g_gameData->TaxPeriod) *
                                      (deficit / route.IncreasePerHour));
    const CovenantDefinition* d = GetDefinition();
    const float percent = d ? d->CrystalsPercentNeededForTradeRoute : 0.0f;
    return breakEven * percent < float(money);
}

// Works out the income again on every pass. While the money cannot cover a loss it gives up one
// thing per pass: a house guard, then a guard item of the leader, then a trade route. The income,
// gain or loss, is booked once at the end.
void Covenant::PayUpkeep()
{
    const bool forPlayer = g_game && g_game->IsPlayerCovenant(this);
    Player* head = forPlayer ? PlayerCast<Player>(GetLeader()) : nullptr;
    const auto tell = [&](const std::string& text)
    {
        if (head && !(g_gameData && g_gameData->SendOnlyChatMessages))
            g_game->SendMsgToPlayer(text, kNewsType, head, true);
    };

    int income = 0;
    for (int pass = 0; pass < kMaxUpkeepPasses; ++pass)
    {
        income = GetIncome();
        if (income >= 0)
            break;
        const int money = stats.Get(CovenantStat::Money);
        // The loss is negated in 64 bits, since the lowest int has no positive counterpart.
        if (int64_t(money) >= -int64_t(income))
        {
            // With an income of -100, money of 300 or less warns and 301 does not. Below 100 this
            // branch is not reached and something is sold instead.
            if (int64_t(kLowMoneyPeriods) * -int64_t(income) >= money)
                tell("$$RunningLowOnCrystals$$");
            break;
        }

        // The most valuable standing guard of the House goes first.
        int best = -1;
        int bestValue = 0;
        for (int slot = 0; slot < kGuardSlots; ++slot)
        {
            const ItemBase* item = GetSlotItem(kHouseGroup, slot);
            // A broken guard adds nothing to the guard costs, so giving it up would not lower the
            // loss.
            if (!item || !item->IsGuardItem() || item->IsBroken())
                continue;
            const int value = item->GetValue(true);
            // The first guard found is taken whatever its value, and a tie keeps the lower slot.
            if (best < 0 || value > bestValue)
            {
                best = slot;
                bestValue = value;
            }
        }
        if (const Actor* guard = best >= 0 ? dynamic_cast<Actor*>(GetGuard(best)) : nullptr)
        {
            // The name is copied before RemoveGuard, because it is read through the guard object.
            const std::string kind =
                Game::SanitizePlayerText(guard->archetype ? guard->archetype->ArchetypeName : std::string());
            tell(LIFESTONE_TEXT_KEY("RanOutOfCrystalsHadToSellXGuard", "%s", kind.c_str()));
            // The sale value has to be read before DeleteSlotItem takes the item away.
            stats.Add(CovenantStat::Money, SaleValue(*GetSlotItem(kHouseGroup, best)));
            RemoveGuard(best);
            DeleteSlotItem(kHouseGroup, best);
            // Brings the GuardCosts stat up to date before the next pass asks for the income.
            RecalculateStats();
            continue;
        }

        // Then a guard item the leader carries.
        InventoryBase* bags = GetLeader() ? GetLeader()->GetInventory() : nullptr;
        bool sold = false;
        for (int group = kFirstLeaderBag; bags && !sold && group <= kLastLeaderBag; ++group)
            for (int slot = 0; slot < bags->GetGroupSize(group); ++slot)
            {
                const ItemBase* item = bags->GetItem(group, slot);
                if (!item || !item->IsGuardItem())
                    continue;
                tell("$$RanOutOfCrystalsHadToSellGuardFromIinv$$");
                stats.Add(CovenantStat::Money, SaleValue(*item));
                if (InventoryGroup* g = bags->GetGroup(group))
                    g->DeleteItem(slot);
                // The break leaves just the slot loop; this flag also stops the loop over the
                // bags, so one pass sells one item.
                sold = true;
                break;
            }
        if (sold)
        {
            RecalculateStats();
            continue;
        }

        // Last, the trade route that earns most. A route toward a covenant that is gone is stale:
        // it goes at once, so the search never settles on it again.
        const int taxBase = GetTaxBase(GetInfluence());
        int route = -1;
        int routeIncome = 0;
        for (int i = 0; i < int(relations.size()); ++i)
        {
            if (relations[std::size_t(i)].tradeRoute == 0)
                continue;
            if (!LivePartner(i))
            {
                SetTradeRoute(i, TradeRoute::None);
                continue;
            }
            const int r = GetTradeRouteIncome(taxBase, i, relations[std::size_t(i)].tradeRoute,
                                              relations[std::size_t(i)].tradeRouteSince);
            // The first live route is accepted even if it earns nothing or loses.
            if (route < 0 || r > routeIncome)
            {
                route = i;
                routeIncome = r;
            }
        }
        if (route < 0)
        {
            // Stale routes may have been dropped in the search above, so the income is read again
            // before it is booked.
            income = GetIncome();
            break;
        }
        Covenant* partner = g_game->GetCovenantAt(route);
        std::string name;
        g_game->GetCovenantName(route, name);
        tell(LIFESTONE_TEXT_KEY("RanOutOfCrystalsHadToCancelTradeRoute", "%s",
                                Game::SanitizePlayerText(name).c_str()));
        g_game->SetCovenantTradeRoute(partner, this, TradeRoute::None, false);
        // Without this the next pass would find the same route and make no progress.
        if (GetTradeRoute(route) != TradeRoute::None) // the game refused (this covenant has fallen)
            SetTradeRoute(route, TradeRoute::None);
    }
    stats.Add(CovenantStat::Money, income);
}

// The cap applies to the sum of the pools, not to each one. With a cap of 1000 and pools of 400,
// 300 and 200, adding 250 adds 100. If the sum is already over the cap, the addition turns
// negative and lowers the chosen pool.
void Covenant::AddToCappedResourcePool(std::array<int, kInfluencePools>& pools, int index, int amount)
{
    if (index < 0 || index >= kInfluencePools)
        return;
    const int64_t cap = g_gameData ? g_gameData->MaxInfluence : 0;
    int64_t total = 0;
    for (int pool : pools)
        total += pool;
    int64_t add = amount;
    if (total + add > cap)
        add = cap - total;
    const int64_t result = int64_t(pools[std::size_t(index)]) + add;
    // Keeps the 64-bit result within int before it is stored. A negative amount may take a pool
    // below zero.
    pools[std::size_t(index)] = int(std::clamp<int64_t>(result, INT32_MIN, cap));
}

// Only the adventure and world pools take scaled influence; another index is ignored. The product
// is rounded down before the cap is applied.
void Covenant::AddInfluenceScaled(std::array<int, kInfluencePools>& pools, int index, int amount,
                                  float factor)
{
    if (index != kAdventurePool && index != kWorldPool)
        return;
    AddToCappedResourcePool(pools, index, int(std::floor(float(amount) * factor)));
}

// Held influence of 500, a share of 0.5 and a multiplier of 0.25 give 62.5, rounded up to 63. The
// returned amount is the one worked out, even if the cap let less into the pool.
int Covenant::AddInfluenceFromDestroyedCovenant(const Covenant* destroyed,
                                                std::array<int, kInfluencePools>& pools, float share)
{
    if (!destroyed || !g_gameData)
        return 0;
    const int64_t held = int64_t(destroyed->influencePools[kAdventurePool]) +
                         destroyed->influencePools[kCompetitionPool] + destroyed->influencePools[kWorldPool];
    const int amount = int(std::ceil(float(held) * share * g_gameData->InfluenceMultDestroyedCovenant));
    AddToCappedResourcePool(pools, kCompetitionPool, amount);
    return amount;
}

// Rounds down twice: once here, and again after the covenant's influence multiplier. A level
// multiplier of 2 gives m = 200; with xp 0.5 and f 0.25 the amount is 25, and an influence
// multiplier of 1.5 makes it 37.
void Covenant::AddExperienceInfluence(Covenant* covenant, int level, int kind, float xp)
{
    if (!covenant || !g_gameData)
        return;
    const float m = g_gameData->GetLevelDifferenceMult(level, 1, false) * 100.0f;
    float f = 0.0f;
    switch (kind)
    {
    case 0:
        f = g_gameData->InfluenceMultCombatXp;
        break;
    case 1:
        f = g_gameData->InfluenceMultSecretXp;
        break;
    case 2:
        f = g_gameData->InfluenceMultQuestXp;
        break;
    case 3:
        f = g_gameData->InfluenceMultExplorationXp;
        break;
    default:
        return;
    }
    const int amount = int(std::floor(f * (m * xp)));
    AddInfluenceScaled(covenant->influencePools, kind == 0 ? kAdventurePool : kWorldPool, amount,
                       covenant->GetMultiplier(CovenantMultiplier::Influence));
}
