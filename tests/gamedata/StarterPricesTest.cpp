// The economy of the build's own packed starter content: every price is there and behaves.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Calls the price, percent and roll functions of the loaded GameData and checks signs, bounds and
// order instead of exact amounts, so the content's numbers can change as long as these relations
// hold. Level prices are compared between two levels, vendor percents between two item prices, and
// rolls are repeated over fifty seeds. The roll test also installs its own generator in the global
// g_random and has to clear it again.
class StarterPricesTest : public StarterGameDataTest
{
};
} // namespace

TEST_F(StarterPricesTest, LevelPricesArePositiveAndGrow)
{
    // One row per price: the label names the row in a failure, and the callable hides differences
    // in return type and extra arguments.
    struct Case
    {
        const char* what;
        std::function<float(const GameData&, int level)> price;
    };
    // Extra arguments are held constant so that only the level varies; the custom order takes the
    // level twice, so both of its arguments rise together.
    const Case cases[] = {
        {"new item", [](const GameData& d, int l) { return float(d.GetOrderNewItemCost(l)); }},
        {"new goods item", [](const GameData& d, int l) { return float(d.GetOrderNewGoodsItemCost(l)); }},
        {"new crew", [](const GameData& d, int l) { return float(d.GetOrderNewCrewCost(l)); }},
        {"item search", [](const GameData& d, int l) { return float(d.GetSearchForItemPrice(l)); }},
        {"enemy search", [](const GameData& d, int l) { return float(d.GetSearchForEnemyPrice(l)); }},
        {"gamble", [](const GameData& d, int l) { return float(d.GetGamblePrice(l)); }},
        {"custom order", [](const GameData& d, int l) { return float(d.GetCustomOrderCost(l, l)); }},
        {"bomb", [](const GameData& d, int l) { return float(d.GetOrderBombCost(l, 50.0f)); }},
        {"spy", [](const GameData& d, int l) { return float(d.GetHireSpyCost(l, 50.0f)); }},
        {"espionage spy",
         [](const GameData& d, int l) { return float(d.GetHireSpyEspionageCost(l, 50.0f)); }},
        {"sabotage spy", [](const GameData& d, int l) { return float(d.GetHireSpySabotageCost(l, 50.0f)); }},
        {"rumour spy",
         [](const GameData& d, int l) { return float(d.GetHireSpyNegativeRumorCost(l, 50.0f)); }},
        {"ceasefire", [](const GameData& d, int l) { return float(d.GetCeasefireCost(l, 20.0f)); }},
        {"jump gate", [](const GameData& d, int l) { return d.GetJumpGatePrice(l, 50.0f, 1); }},
        {"donation", [](const GameData& d, int l) { return float(d.GetDonationValue(l)); }},
        {"freighter minerals", [](const GameData& d, int l) { return float(d.GetMineralsPerFreighter(l)); }},
        {"cruise liner money", [](const GameData& d, int l) { return float(d.GetMoneyPerCruiseLiner(l)); }},
        {"planet knowledge", [](const GameData& d, int l) { return d.GetPlanetKnowledgeValue(l); }},
    };
    const GameData& d = *g_gameData;
    for (const Case& c : cases)
    {
        EXPECT_GT(c.price(d, 1), 0.0f) << c.what;
        // The comparison is strict, so a price that is the same at levels 1 and 30 fails.
        EXPECT_GT(c.price(d, 30), c.price(d, 1)) << c.what;
    }
    for (int planning = 0; planning < kRumorPlanningCount; ++planning)
    {
        EXPECT_GT(d.GetRumorCost(planning, 1, true), 0) << planning;
        // Only the flag differs between the two calls: passing true may lower the cost or leave it
        // alone, but not raise it.
        EXPECT_GE(d.GetSabotageCost(planning, 5, false), d.GetSabotageCost(planning, 5, true)) << planning;
    }
    for (int type = 0; type < kCraftingTypeCount; ++type)
    {
        EXPECT_GT(d.GetCraftingCost(type, 1, 0, 0), 0) << type;
        // The level and the third argument rise together here, from 1 and 0 to 30 and 3, so the
        // growth is that of both combined.
        EXPECT_GT(d.GetCraftingCost(type, 30, 3, 0), d.GetCraftingCost(type, 1, 0, 0)) << type;
        // Here only the last argument changes, from 0 to 3; it may leave the cost equal but must
        // not increase it.
        EXPECT_LE(d.GetCraftingCost(type, 10, 1, 3), d.GetCraftingCost(type, 10, 1, 0)) << type;
    }
}

TEST_F(StarterPricesTest, VendorPercentsAreShares)
{
    const GameData& d = *g_gameData;
    using Percent = float (PriceFormulas::*)(float) const;
    // The pointers name members of PriceFormulas, a base of GameData, so they can be applied to
    // the game data object. The parentheses at the call are required because a call binds tighter
    // than the member pointer operator.
    for (Percent percent : {&PriceFormulas::GetSellPercent, &PriceFormulas::GetRepairCostPercent,
                            &PriceFormulas::GetSalvageCostPercent, &PriceFormulas::GetIdentifyCostPercent})
    {
        const float cheap = (d.*percent)(0.0f);
        const float dear = (d.*percent)(float(d.MinSellPercentPrice));
        // Together the three checks give 0 < dear <= cheap <= 1, so both shares are valid and the
        // share doesn't rise between a price of zero and MinSellPercentPrice.
        EXPECT_GT(dear, 0.0f);
        EXPECT_LE(cheap, 1.0f);
        EXPECT_GE(cheap, dear);
    }
}

TEST_F(StarterPricesTest, RollsStayInTheirRanges)
{
    Random random;
    // The global now points at a local object and must be reset before this function returns. The
    // loop uses only non-fatal checks, since a fatal one would return early and leave the pointer
    // dangling.
    g_random = &random;
    const GameData& d = *g_gameData;
    for (uint32_t seed = 0; seed < 50; ++seed)
    {
        // Seeding on each pass makes it independent of the passes before, so the seed printed with
        // a failure is enough to repeat it.
        random.Seed(0, seed);
        EXPECT_GE(d.RollMoney(10), 0) << seed;
        EXPECT_GE(d.RollNpcStartingMoney(10, true), 0.0f) << seed;
        EXPECT_GT(d.RollCraftingItemAmount(5), 0.0f) << seed;
        // Rolled once and stored, so that both bounds are checked against the same value.
        const int durability = d.RollInitialDurability(100);
        EXPECT_GT(durability, 0) << seed;
        EXPECT_LE(durability, 100) << seed;
        const int happiness = d.RollStartingHappiness();
        EXPECT_GE(happiness, 0) << seed;
        EXPECT_LE(happiness, d.MaxHappiness) << seed;
        EXPECT_GE(d.RollFoodFromDestroyedCovenant(5), 0) << seed;
        EXPECT_GT(d.GetFullRation(0), 0) << seed;
    }
    g_random = nullptr;
    // With nobody holding a job, nothing changes.
    EXPECT_FLOAT_EQ(d.GetFoodPreparerMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetEntertainerHappinessMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetDiplomatPositiveMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetDiplomatNegativeMult(0), 1.0f);
    // This is a chance and not a multiplier, so its neutral value is 0 instead of 1.
    EXPECT_EQ(d.GetSalvagerMagicChance(0), 0);
    EXPECT_FLOAT_EQ(d.GetGuardTrainerHealthMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetSpyNpcMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetIdentifyItemNpcMult(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GetTrackingNpcMult(0), 1.0f);
}
