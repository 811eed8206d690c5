/*
 * Checks how a covenant earns, pays and runs out of money, along with trade routes, influence
 * pools and the choice between crystals and gold. Most tests start from a MoneyWorld, where a
 * player leads the covenant, guard items lie in that player's inventory and news goes to the first
 * client. Income follows from stats such as GuardCosts, so a test either writes the stat directly
 * or places guard items and calls RecalculateStats before PayUpkeep. After that call it compares
 * the purse, the items or routes left, and the lines sent.
 */
#include "server/covenants/Covenant.h"

#include "core/GameTime.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "server/ServerTestSupport.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using covenanttest::Mentions;
using servertest::ScopedServer;

namespace
{
// Inventory groups of the leader. An item in slot n of kHouse pairs with the creature in
// covenant->guards[n]; kBag1 holds guard items that are merely carried.
constexpr int kHouse = 24;
constexpr int kBag1 = 2;

// A player's clan with taxes on, no influence, guards that cost 5 each, and a sell percent of 1/4.
struct MoneyWorld
{
    // The links run in both directions and need an order: the covenant is added before its index
    // is copied to the player, and the player is added before its entity id is given to the
    // client.
    MoneyWorld()
    {
        GameData& g = *g_gameData;
        g.UseTaxes = true;
        g.UseCrystalsAsGold = true;
        g.MaxMoney = 1000000;
        // With both ends of the range equal the sell percent cannot vary, so a sale pays a quarter
        // of the value in each test: 40 brings 10.
        g.MinSellPercent = 0.25f;
        g.MaxSellPercent = 0.25f;
        g.MinSellPercentPrice = 1.0f;
        g.TaxPeriod = 300.0f;
        server.game->AddCovenant(covenant);
        player = new Player;
        server.game->AddEntity(player, 0, true);
        player->covenantIndex = covenant->index;
        covenant->leader = player;
        player->GetInventory()->SetGroupSize(kHouse, Covenant::kHouseValueSlots);
        player->GetInventory()->SetGroupSize(kBag1, 4);
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        archetype.ArchetypeName = "Granite Sentinel";
    }

    std::vector<std::string> Lines()
    {
        return covenanttest::TakeLines(server.host.clients[0]);
    }

    // The price and the upkeep are written straight into the cached fields, which keeps the sums
    // in the tests free of the archetype's own figures. This makes the item only; Guard supplies
    // the creature for the same slot.
    Item* GuardItem(int group, int slot, int value)
    {
        auto* item = new Item;
        item->BoundEntry = g_database->FindEntry("GameSystem");
        item->BoundArchetype = &archetype;
        item->CachedValue = value;
        item->CachedGuardTax = 5;
        player->GetInventory()->SetItem(group, slot, item, false, true);
        return item;
    }

    // Puts a living creature behind the house item of that slot. Without it the item does not
    // count as a standing guard when one has to be sold.
    Actor* Guard(int slot)
    {
        auto* guard = new Actor;
        guard->archetype = &archetype;
        guard->maxHealth = guard->health = 10;
        server.game->AddEntity(guard, 0, true);
        covenant->guards[std::size_t(slot)] = guard;
        return guard;
    }

    ScopedServer server;
    MonsterArchetype archetype;
    PlayerCovenant* covenant = new PlayerCovenant;
    Player* player = nullptr;
};

} // namespace

TEST(CovenantMoneyTest, APlayerIsWarnedWhenTheMoneyLastsThreePeriodsOrLess)
{
    struct Case
    {
        int money;
        bool warned;
    };
    // At 10 per period, 30 is exactly three payments and still warns, while 31 does not. The purse
    // is compared as it was before this payment.
    for (const Case c : {Case{25, true}, Case{30, true}, Case{31, false}})
    {
        MoneyWorld w;
        // Written directly, since no guard is placed. RecalculateStats must not run after this, or
        // the stat would be worked out anew.
        w.covenant->stats.Set(CovenantStat::GuardCosts, 10);
        w.covenant->stats.Set(CovenantStat::Money, c.money);
        ASSERT_EQ(w.covenant->GetIncome(), -10);
        w.covenant->PayUpkeep();
        EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Money), c.money - 10);
        EXPECT_EQ(Mentions(w.Lines(), "$$RunningLowOnCrystals$$"), c.warned) << c.money;
    }
}

TEST(CovenantMoneyTest, ShortMoneySellsTheDearestStandingGuardElseOneFromTheLeadersBags)
{
    {
        MoneyWorld w;
        w.GuardItem(kHouse, 0, 100);
        // The dearer item sits in the later slot, so a search that stopped at the first guard
        // would sell the wrong one.
        Item* dear = w.GuardItem(kHouse, 1, 300);
        w.Guard(0);
        w.Guard(1);
        // Turns the two upkeeps of 5 into the guard costs that income reads.
        w.covenant->RecalculateStats();
        ASSERT_EQ(w.covenant->GetIncome(), -10);
        // Less than the 10 due, so something has to be sold.
        w.covenant->stats.Set(CovenantStat::Money, 5);
        // Worked out before PayUpkeep, because the item is gone afterwards. The cast drops any
        // fraction.
        const int sale = int(float(dear->GetValue(true)) * 0.25f);
        w.covenant->PayUpkeep();
        // The 300 went; with one guard left the income is -5 and the sale pays it.
        EXPECT_EQ(w.player->GetInventory()->GetItem(kHouse, 1), nullptr);
        EXPECT_NE(w.player->GetInventory()->GetItem(kHouse, 0), nullptr);
        EXPECT_EQ(w.covenant->GetGuard(1), nullptr);
        EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Money), 5 + sale - 5);
        EXPECT_TRUE(Mentions(w.Lines(), "RanOutOfCrystalsHadToSellXGuard"));
    }

    // A guard whose creature never stood is not sold: the guard item in the leader's bag goes instead.
    MoneyWorld v;
    // No Guard call follows, so this item has no creature. It is worth more than the one in the
    // bag, which shows that standing, not price, decides here.
    v.GuardItem(kHouse, 0, 100);
    v.GuardItem(kBag1, 2, 40);
    v.covenant->RecalculateStats();
    v.covenant->stats.Set(CovenantStat::Money, 0);
    v.covenant->PayUpkeep();
    EXPECT_EQ(v.player->GetInventory()->GetItem(kBag1, 2), nullptr);
    EXPECT_NE(v.player->GetInventory()->GetItem(kHouse, 0), nullptr);
    EXPECT_TRUE(Mentions(v.Lines(), "$$RanOutOfCrystalsHadToSellGuardFromIinv$$"));
    // 10 from the sale; one guard is left, and its upkeep of 5 is paid.
    EXPECT_EQ(v.covenant->stats.Get(CovenantStat::Money), 10 - 5);
}

TEST(CovenantMoneyTest, TradeRoutesGrowToTheirCapAndTheDearestGoesWhenMoneyRunsOut)
{
    MoneyWorld w;
    GameData& g = *g_gameData;
    // A small route starts at -20, gains 10 an hour and is capped at half a tax base.
    g.TradeRoutes[TradeRoute::Small] = {true, -20.0f, 0.5f, 10.0f};
    g.TaxMult = 60.0f; // the second level is worth a tax base of 60
    g.BaseXpNeededEachLevel = 100.0f;
    g.MaxLevel = 2;
    auto* partner = new ActorCovenant;
    w.server.game->AddCovenant(partner);
    // Raises influence in steps of 10 until the tax base reaches 60. The upper bound ends the loop
    // if that never happens, and the assertion below then reports it.
    while (Covenant::GetTaxBase(partner->GetInfluence()) < 60 && partner->influencePools[0] < 1000000)
        partner->influencePools[0] += 10;
    ASSERT_EQ(Covenant::GetTaxBase(partner->GetInfluence()), 60);
    const GameTime start = w.server.game->elapsed;
    EXPECT_EQ(w.covenant->GetTradeRouteIncome(100, partner->index, TradeRoute::Small, start), -20);
    // Two hours add 2 x 10 to the -20, which gives 0.
    w.server.game->elapsed = GameTime::AddSeconds(start, 2 * 3600.0f);
    EXPECT_EQ(w.covenant->GetTradeRouteIncome(100, partner->index, TradeRoute::Small, start), 0);
    // Uncapped, 100 hours would give 980. The cap is half of the partner's 60, so 30, and not half
    // of the 100 passed in.
    w.server.game->elapsed = GameTime::AddSeconds(start, 100 * 3600.0f);
    EXPECT_EQ(w.covenant->GetTradeRouteIncome(100, partner->index, TradeRoute::Small, start), 30);
    EXPECT_EQ(w.covenant->GetTradeRouteIncome(100, 31, TradeRoute::Small, start), 0); // no such covenant

    // A young route costs money; with none to pay it, the route is cancelled on both sides.
    w.server.game->elapsed = start;
    // The clock is back at the start, so the route has age 0 and costs its full 20. Each covenant
    // stores its own side, hence the second call for the partner.
    w.covenant->SetTradeRouteAt(partner->index, TradeRoute::Small, start);
    partner->SetTradeRouteAt(w.covenant->index, TradeRoute::Small, start);
    ASSERT_EQ(w.covenant->GetIncome(), -20);
    w.covenant->PayUpkeep();
    EXPECT_EQ(w.covenant->GetTradeRoute(partner->index), TradeRoute::None);
    EXPECT_EQ(partner->GetTradeRoute(w.covenant->index), TradeRoute::None);
    EXPECT_TRUE(Mentions(w.Lines(), "RanOutOfCrystalsHadToCancelTradeRoute"));
    // With the route gone the income is 0, so nothing is charged.
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Money), 0);

    // A route toward a covenant that is gone is dropped at once, never picked again and again.
    w.covenant->SetTradeRouteAt(20, TradeRoute::Small, start);
    w.covenant->stats.Set(CovenantStat::GuardCosts, 3);
    w.covenant->PayUpkeep();
    EXPECT_EQ(w.covenant->GetTradeRoute(20), TradeRoute::None);
    // Nothing is left to sell or cancel, yet the 3 is still charged, and the purse goes below
    // zero.
    EXPECT_EQ(w.covenant->stats.Get(CovenantStat::Money), -3);
}

TEST(CovenantMoneyTest, ARouteThatNeverGrowsIsAffordableOnlyWhenItPaysAtOnce)
{
    MoneyWorld w;
    GameData& g = *g_gameData;
    auto* partner = new ActorCovenant;
    w.server.game->AddCovenant(partner);
    // A purse this large keeps lack of money from being the reason for a refusal.
    w.covenant->stats.Set(CovenantStat::Money, 1000000);
    struct Case
    {
        float start, increase, period;
        int income;
        bool affordable;
    };
    // The first route climbs from -20 and can be waited out. The next two are refused because
    // growth or the tax period is zero. The last has neither, but 25 - 20 leaves an income of 5
    // from the start.
    for (const Case c : {Case{-20.0f, 10.0f, 300.0f, 0, true}, Case{-20.0f, 0.0f, 300.0f, 0, false},
                         Case{-20.0f, 10.0f, 0.0f, 0, false}, Case{-20.0f, 0.0f, 0.0f, 25, true}})
    {
        g.TradeRoutes[TradeRoute::Small] = {true, c.start, 0.5f, c.increase};
        g.TaxPeriod = c.period;
        // A negative cost serves as income, which sets the figure without any taxes.
        w.covenant->stats.Set(CovenantStat::GuardCosts, -c.income);
        EXPECT_EQ(w.covenant->CanAffordTradeRoute(partner, TradeRoute::Small), c.affordable)
            << c.increase << " " << c.period << " " << c.income;
    }
}

TEST(CovenantMoneyTest, InfluencePoolsNeverPassTheirCap)
{
    ScopedServer server;
    g_gameData->MaxInfluence = 450;
    std::array<int, Covenant::kInfluencePools> pools{100, 100, 100, 100};
    // The four pools share one cap: 400 are in use, so only 50 of the 100 fit.
    Covenant::AddToCappedResourcePool(pools, 2, 100);
    EXPECT_EQ(pools[2], 150);
    EXPECT_EQ(pools[0] + pools[1] + pools[2] + pools[3], 450);

    pools = {200, 100, 100, 100}; // 500: over the cap, an add lowers the pool
    // The other pools hold 300, which leaves 150 for this one, less than the 200 it had.
    Covenant::AddToCappedResourcePool(pools, 0, 10);
    EXPECT_EQ(pools[0], 150);

    pools = {0, 0, 0, 0};
    // An amount near the top of the int range must still end at the cap.
    Covenant::AddToCappedResourcePool(pools, 1, 2000000000);
    EXPECT_EQ(pools[1], 450);
    Covenant::AddToCappedResourcePool(pools, 4, 10); // no such pool
    EXPECT_EQ(pools[1], 450);

    ActorCovenant destroyed;
    // The 1000 in the last pool is not counted: 10 + 20 + 30 = 60, times 0.5 x 0.35, is 10.5 and
    // rounds up to 11.
    destroyed.influencePools = {10, 20, 30, 1000};
    g_gameData->InfluenceMultDestroyedCovenant = 0.5f;
    pools = {0, 0, 0, 0};
    EXPECT_EQ(Covenant::AddInfluenceFromDestroyedCovenant(&destroyed, pools, 0.35f), 11); // ceil(60 x 0.175)
    EXPECT_EQ(pools[1], 11);
}

TEST(CovenantMoneyTest, MoneyIsTheLeadersGoldUnlessCrystalsAreGold)
{
    MoneyWorld w;
    g_gameData->UseCrystalsAsGold = false;
    w.player->stats.Set(CharacterStat::Money, 40);
    w.covenant->stats.Set(CovenantStat::Money, 7);
    EXPECT_EQ(Covenant::GetMoney(w.covenant), 40);
    Covenant::AddMoney(nullptr, w.covenant, 25);
    // The leader has 40 + 25 = 65, less than the 100 taken, so the gold stops at 0.
    Covenant::RemoveMoney(nullptr, w.covenant, 100, 0);
    EXPECT_EQ(w.player->stats.Get(CharacterStat::Money), 0);
    g_gameData->MaxMoney = 50;
    // The add is cut to the maximum of 50.
    Covenant::AddMoney(nullptr, w.covenant, 80);
    EXPECT_EQ(Covenant::GetMoney(w.covenant), 50);

    g_gameData->UseCrystalsAsGold = true;
    Covenant::AddMoney(nullptr, w.covenant, 10);
    // The covenant's own 7 was untouched by the gold calls above, so 7 + 10 = 17.
    EXPECT_EQ(Covenant::GetMoney(w.covenant), 17);
    w.covenant->leader = SafePointer();
    g_gameData->UseCrystalsAsGold = false;
    EXPECT_EQ(Covenant::GetMoney(w.covenant), 0);
    Covenant::AddMoney(nullptr, w.covenant, 10); // no leader: nowhere to put it
    // Only the covenant's link was cleared; the player still exists and keeps the 50.
    EXPECT_EQ(w.player->stats.Get(CharacterStat::Money), 50);
}
