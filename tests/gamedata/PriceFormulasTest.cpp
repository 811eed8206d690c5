/*
 * Checks the price formulas of GameData against worked figures. The base fixture loads the shared
 * prices text before each test, and some tests call Load again with a small entry of their own to
 * reach zero or absent keys. Integer prices are tables of labelled calls, run by one helper
 * against the current g_gameData. Many expected values include the surcharge that the first test
 * pins down.
 */
#include "gamedata/PriceFormulas.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "support/TestInventory.h"
#include "support/TestItem.h"
#include "gamedata/PricesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pricestest;

namespace
{
class PriceFormulasTest : public PricesTest
{
protected:
    // One prefix makes the item count as magic; without it the identify cost is 0. The value is
    // per piece, so 200 with a stack of 2 is worth 400. The caller must give the returned item an
    // owner.
    static ItemBase* MagicItem(int value, int stack = 1)
    {
        ItemBase* item = new TestItem();
        item->CachedValue = value;
        item->StackCount = stack;
        item->MaxStack = stack; // a stack counts every piece only where the entry stacks
        item->PrefixCount = 1;
        return item;
    }
};

struct IntCase
{
    const char* what;
    // Takes the data as an argument, so a row holds no pointer to a GameData that a later Load
    // replaces.
    std::function<int(const GameData&)> price;
    int expected;
};

void ExpectIntCases(const std::vector<IntCase>& cases)
{
    for (const IntCase& c : cases)
        EXPECT_EQ(c.price(*g_gameData), c.expected) << c.what;
}
} // namespace

TEST_F(PriceFormulasTest, PriceIncreaseGrowsWithTheAmount)
{
    const GameData& d = *g_gameData;
    EXPECT_FLOAT_EQ(d.GetPriceIncreaseMult(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(d.GetPriceIncreaseMult(-5.0f), 1.0f);
    // Doubling the amount lifts the surcharge only from 0.046875 to 0.0625. Later tables build on
    // these two: 64 x 1.046875 = 67 and 128 x 1.0625 = 136.
    EXPECT_FLOAT_EQ(d.GetPriceIncreaseMult(64.0f), 1.046875f);
    EXPECT_FLOAT_EQ(d.GetPriceIncreaseMult(128.0f), 1.0625f);

    // Load builds a new GameData, so from here on the checks read g_gameData again and not d.
    Load(SystemText("IntervalForPriceIncrease 1000\nPriceIncreaseEachInterval 0.1"));
    EXPECT_FLOAT_EQ(g_gameData->GetPriceIncreaseMult(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(g_gameData->GetPriceIncreaseMult(1000.0f), 1.00002f);

    Load(SystemText("IntervalForPriceIncrease 0\nPriceIncreaseEachInterval 0.1"));
    EXPECT_FLOAT_EQ(g_gameData->GetPriceIncreaseMult(1000.0f), 1.0f);
}

TEST_F(PriceFormulasTest, VendorPercentsFallFromMaxToMin)
{
    using Percent = float (PriceFormulas::*)(float) const;
    struct Case
    {
        const char* what;
        Percent percent;
        float price;
        float expected;
    };
    // Each percentage runs in a straight line from its maximum at price 0 to its minimum at the
    // threshold of 1000. Halfway, selling gives 0.5 - 0.25 x 500 / 1000 = 0.375. Past the
    // threshold it stays at the minimum.
    const Case cases[] = {
        {"sell at 0", &PriceFormulas::GetSellPercent, 0.0f, 0.5f},
        {"sell halfway", &PriceFormulas::GetSellPercent, 500.0f, 0.375f},
        {"sell at the threshold", &PriceFormulas::GetSellPercent, 1000.0f, 0.25f},
        {"sell above it", &PriceFormulas::GetSellPercent, 2000.0f, 0.25f},
        {"repair at 0", &PriceFormulas::GetRepairCostPercent, 0.0f, 0.3f},
        {"repair halfway", &PriceFormulas::GetRepairCostPercent, 500.0f, 0.2f},
        {"repair at the threshold", &PriceFormulas::GetRepairCostPercent, 1000.0f, 0.1f},
        {"salvage at 0", &PriceFormulas::GetSalvageCostPercent, 0.0f, 0.6f},
        {"salvage halfway", &PriceFormulas::GetSalvageCostPercent, 500.0f, 0.4f},
        {"salvage at the threshold", &PriceFormulas::GetSalvageCostPercent, 1000.0f, 0.2f},
        {"identify at 0", &PriceFormulas::GetIdentifyCostPercent, 0.0f, 0.25f},
        {"identify halfway", &PriceFormulas::GetIdentifyCostPercent, 500.0f, 0.15f},
        {"identify at the threshold", &PriceFormulas::GetIdentifyCostPercent, 1000.0f, 0.05f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ((g_gameData->*c.percent)(c.price), c.expected) << c.what;
}

TEST_F(PriceFormulasTest, ZeroThresholdNeverDividesByZero)
{
    Load(SystemText("MinSellPercentPrice 0\nMinSellPercent 0.25\nMaxSellPercent 0.5"));
    // Price 0 already reaches a threshold of 0, so the result is the minimum.
    EXPECT_FLOAT_EQ(g_gameData->GetSellPercent(0.0f), 0.25f);
    // Only a price below the threshold needs the division, and with a threshold of 0 that takes a
    // negative price. The result is then the maximum, and the message on stderr must name both the
    // key and its file.
    testing::internal::CaptureStderr();
    const float belowZero = g_gameData->GetSellPercent(-10.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(belowZero, 0.5f);
    EXPECT_NE(log.find("\"MinSellPercentPrice\" is 0"), std::string::npos) << log;
    EXPECT_NE(log.find("gamesystem.gdb"), std::string::npos) << log;
}

TEST_F(PriceFormulasTest, LevelScaledCosts)
{
    // New items and item searches cost the same at level 0 as at level 1. New items fit a step of
    // 10.5 per level: 110.5 rounds up to 111, and 121 is exact. Custom orders rise by 5 a level
    // from 50, so level 10 would cost 95, but a vendor of level 5 holds it to 80, the price of
    // level 7.
    ExpectIntCases({
        {"new item, level 0", [](const GameData& d) { return d.GetOrderNewItemCost(0); }, 100},
        {"new item, level 1", [](const GameData& d) { return d.GetOrderNewItemCost(1); }, 100},
        {"new item, level 2 rounds up", [](const GameData& d) { return d.GetOrderNewItemCost(2); }, 111},
        {"new item, level 3", [](const GameData& d) { return d.GetOrderNewItemCost(3); }, 121},
        {"new goods item", [](const GameData& d) { return d.GetOrderNewGoodsItemCost(4); }, 65},
        {"new crew", [](const GameData& d) { return d.GetOrderNewCrewCost(2); }, 220},
        {"item search, level 0", [](const GameData& d) { return d.GetSearchForItemPrice(0); }, 67},
        {"item search, level 1", [](const GameData& d) { return d.GetSearchForItemPrice(1); }, 67},
        {"item search, level 3", [](const GameData& d) { return d.GetSearchForItemPrice(3); }, 136},
        {"enemy search, level 1", [](const GameData& d) { return d.GetSearchForEnemyPrice(1); }, 102},
        {"enemy search, level 2", [](const GameData& d) { return d.GetSearchForEnemyPrice(2); }, 136},
        {"minerals round down", [](const GameData& d) { return d.GetMineralsPerFreighter(2); }, 12},
        {"minerals, level 0", [](const GameData& d) { return d.GetMineralsPerFreighter(0); }, 10},
        {"cruise liner money", [](const GameData& d) { return d.GetMoneyPerCruiseLiner(4); }, 101},
        {"alternative weight", [](const GameData& d) { return d.GetAlternativeWeight(2); }, 7},
        {"custom order capped by the vendor", [](const GameData& d) { return d.GetCustomOrderCost(10, 5); },
         80},
        {"custom order below the cap", [](const GameData& d) { return d.GetCustomOrderCost(3, 5); }, 60},
        {"custom order, level 1", [](const GameData& d) { return d.GetCustomOrderCost(1, 0); }, 50},
        {"custom order, vendor far below", [](const GameData& d) { return d.GetCustomOrderCost(10, -5); },
         50},
    });
    // These values are fractional, rising by 0.25 per level, so they cannot go through the integer
    // table.
    EXPECT_FLOAT_EQ(g_gameData->GetPlanetKnowledgeValue(1), 2.0f);
    EXPECT_FLOAT_EQ(g_gameData->GetPlanetKnowledgeValue(3), 2.5f);
}

TEST_F(PriceFormulasTest, GamblingTakesTheStepAtEveryLevel)
{
    // Unlike a new item, a gamble takes the level step at level 0 too, so it costs 90 there and
    // not 100. The small win is 1.5 times the rounded price: 90 gives 135.
    ExpectIntCases({
        {"price at level 0", [](const GameData& d) { return d.GetGamblePrice(0); }, 90},
        {"price at level 1", [](const GameData& d) { return d.GetGamblePrice(1); }, 100},
        {"price at level 2 rounds half up", [](const GameData& d) { return d.GetGamblePrice(2); }, 111},
        {"small win", [](const GameData& d) { return d.GetGambleSmallWin(1); }, 150},
        {"small win at level 0", [](const GameData& d) { return d.GetGambleSmallWin(0); }, 135},
        {"big win", [](const GameData& d) { return d.GetGambleBigWin(1); }, 500},
    });
}

TEST_F(PriceFormulasTest, PointsTrainingAndDonations)
{
    // Only the missing points are charged: 100 - 68 = 32 points at 2 each make 64, which the
    // surcharge brings to 67. A current value above the full one costs 0, not a negative amount.
    ExpectIntCases({
        {"structure repair", [](const GameData& d) { return d.GetPointsValue(100.0f, 68.0f); }, 67},
        {"nothing to repair", [](const GameData& d) { return d.GetPointsValue(100.0f, 100.0f); }, 0},
        {"current above full", [](const GameData& d) { return d.GetPointsValue(68.0f, 100.0f); }, 0},
        {"training", [](const GameData& d) { return d.GetTrainingCost(4); }, 67},
        {"no training", [](const GameData& d) { return d.GetTrainingCost(0); }, 0},
        {"untraining", [](const GameData& d) { return d.GetUntrainingCost(4); }, 136},
        {"donation, level 1", [](const GameData& d) { return d.GetDonationValue(1); }, 67},
        {"donation, level 0", [](const GameData& d) { return d.GetDonationValue(0); }, 67},
    });
}

TEST_F(PriceFormulasTest, RelationScalesBombsSpiesGatesAndCeasefires)
{
    // Relation 50 leaves the price alone, and the factor moves in a straight line to either end.
    // Bombs reach 0.5 at 100 and 2 at 0, so 75 gives 0.75 and 25 gives 1.5. A ceasefire has no
    // discount above 50 but rises to 3 times at 0.
    ExpectIntCases({
        {"bomb, neutral", [](const GameData& d) { return d.GetOrderBombCost(1, 50.0f); }, 100},
        {"bomb, ally", [](const GameData& d) { return d.GetOrderBombCost(1, 100.0f); }, 50},
        {"bomb, enemy", [](const GameData& d) { return d.GetOrderBombCost(1, 0.0f); }, 200},
        {"bomb, disliked", [](const GameData& d) { return d.GetOrderBombCost(1, 25.0f); }, 150},
        {"bomb, liked", [](const GameData& d) { return d.GetOrderBombCost(1, 75.0f); }, 75},
        {"bomb, level 3", [](const GameData& d) { return d.GetOrderBombCost(3, 50.0f); }, 120},
        {"spy, neutral", [](const GameData& d) { return d.GetHireSpyCost(2, 50.0f); }, 134},
        {"spy, ally", [](const GameData& d) { return d.GetHireSpyCost(2, 100.0f); }, 67},
        {"spy, enemy", [](const GameData& d) { return d.GetHireSpyCost(2, 0.0f); }, 201},
        {"espionage spy", [](const GameData& d) { return d.GetHireSpyEspionageCost(2, 50.0f); }, 153},
        {"sabotage spy", [](const GameData& d) { return d.GetHireSpySabotageCost(2, 50.0f); }, 68},
        {"positive rumour spy", [](const GameData& d) { return d.GetHireSpyPositiveRumorCost(2, 50.0f); },
         34},
        {"negative rumour spy", [](const GameData& d) { return d.GetHireSpyNegativeRumorCost(2, 50.0f); },
         102},
        {"ceasefire, neutral", [](const GameData& d) { return d.GetCeasefireCost(1, 50.0f); }, 100},
        {"ceasefire, friendly", [](const GameData& d) { return d.GetCeasefireCost(1, 90.0f); }, 100},
        {"ceasefire, hated", [](const GameData& d) { return d.GetCeasefireCost(1, 0.0f); }, 300},
        {"ceasefire, disliked", [](const GameData& d) { return d.GetCeasefireCost(1, 25.0f); }, 200},
        {"ceasefire, level 2", [](const GameData& d) { return d.GetCeasefireCost(2, 50.0f); }, 120},
    });

    struct GateCase
    {
        int level;
        float relation;
        int sharers;
        float expected;
    };
    // The price is split among the sharers before the surcharge: 64 / 2 = 32 comes to 33.25, where
    // half of 67 would be 33.5. With a count of zero or less the price is 0, so nothing is divided
    // by it.
    const GateCase gates[] = {
        {1, 50.0f, 1, 67.0f},  {1, 50.0f, 2, 33.25f},  {1, 100.0f, 1, 33.25f}, {1, 0.0f, 1, 207.0f},
        {1, 25.0f, 1, 136.0f}, {2, 50.0f, 1, 101.25f}, {1, 50.0f, 0, 0.0f},    {1, 50.0f, -1, 0.0f},
    };
    for (const GateCase& g : gates)
        EXPECT_FLOAT_EQ(g_gameData->GetJumpGatePrice(g.level, g.relation, g.sharers), g.expected)
            << "level " << g.level << ", relation " << g.relation << ", sharers " << g.sharers;
}

TEST_F(PriceFormulasTest, SpyOperationsByPlanning)
{
    // Working from elsewhere raises the base before the surcharge. A quick rumour starts from 32,
    // which becomes 33.25 and rounds up to 34; from elsewhere it starts from 64, hence 67 and not
    // 68. A planning value outside the list costs 0.
    ExpectIntCases({
        {"quick rumour", [](const GameData& d) { return d.GetRumorCost(RumorPlanning::Quick, 8, true); }, 34},
        {"quick rumour from elsewhere",
         [](const GameData& d) { return d.GetRumorCost(RumorPlanning::Quick, 8, false); }, 67},
        {"planned rumour", [](const GameData& d) { return d.GetRumorCost(RumorPlanning::Planned, 8, true); },
         67},
        {"planning past the end", [](const GameData& d) { return d.GetRumorCost(3, 8, true); }, 0},
        {"negative planning", [](const GameData& d) { return d.GetRumorCost(-1, 8, true); }, 0},
        {"propaganda", [](const GameData& d) { return d.GetPropagandaCost(RumorPlanning::Quick, 8, true); },
         67},
        {"propaganda from elsewhere",
         [](const GameData& d) { return d.GetPropagandaCost(RumorPlanning::Quick, 8, false); }, 102},
        {"espionage", [](const GameData& d) { return d.GetEspionageCost(RumorPlanning::Planned, 4, true); },
         102},
        {"sabotage from elsewhere",
         [](const GameData& d) { return d.GetSabotageCost(RumorPlanning::WellCrafted, 2, false); }, 67},
    });
}

TEST_F(PriceFormulasTest, CraftingCostHoldsTheCrafterCountToTheList)
{
    // Crafters lower the cost by a factor from a list: 48 x 0.75 = 36 for one, 48 x 0.5 = 24 for
    // two. The count is clamped, so 7 acts as 2 and -1 as 0, while a type out of range costs 0.
    // Enhancing adds half the value per rarity: 100 x (1 + 3 x 0.5) = 250.
    ExpectIntCases({
        {"base only", [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 1, 0, 0); },
         10},
        {"levels, modifiers and inflation",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 3, 3, 0); }, 48},
        {"one crafter",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 3, 3, 1); }, 36},
        {"last factor",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 3, 3, 2); }, 24},
        {"count past the list",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 3, 3, 7); }, 24},
        {"negative count",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RepairArmor, 3, 3, -1); }, 48},
        {"negative inflation halves",
         [](const GameData& d) { return d.GetCraftingCost(CraftingType::RandomRarity, 2, 1, 0); }, 20},
        {"type past the end", [](const GameData& d) { return d.GetCraftingCost(8, 1, 0, 0); }, 0},
        {"negative type", [](const GameData& d) { return d.GetCraftingCost(-1, 1, 0, 0); }, 0},
        {"enhance, rarity 0", [](const GameData& d) { return d.GetEnhanceCost(100, 0); }, 100},
        {"enhance, rarity 3", [](const GameData& d) { return d.GetEnhanceCost(100, 3); }, 250},
        {"enhance nothing", [](const GameData& d) { return d.GetEnhanceCost(0, 5); }, 0},
    });

    // This entry has no crafter factors, so even five crafters must leave the price at 10.
    Load(SystemText("CraftingRepairArmorBaseCost 10"));
    EXPECT_EQ(g_gameData->GetCraftingCost(CraftingType::RepairArmor, 1, 0, 0), 10);
    EXPECT_EQ(g_gameData->GetCraftingCost(CraftingType::RepairArmor, 1, 0, 5), 10);
}

TEST_F(PriceFormulasTest, IdentifyCostsOfItemsAndInventories)
{
    std::unique_ptr<ItemBase> plain(new TestItem());
    plain->CachedValue = 500;
    std::unique_ptr<ItemBase> magic(MagicItem(500));
    std::unique_ptr<ItemBase> stack(MagicItem(200, 2));
    // The cost is identify percent x value x sell percent, rounded up. Both percentages are taken
    // at the value of the whole stack: 400 gives 0.17 and 0.4, so 27.2 becomes 28.
    EXPECT_EQ(g_gameData->GetItemIdentifyCost(nullptr), 0);
    EXPECT_EQ(g_gameData->GetItemIdentifyCost(plain.get()), 0);
    EXPECT_EQ(g_gameData->GetItemIdentifyCost(magic.get()), 29); // 0.15 x 500 x 0.375
    EXPECT_EQ(g_gameData->GetItemIdentifyCost(stack.get()), 28); // 0.17 x 400 x 0.4

    EXPECT_EQ(g_gameData->GetInventoryIdentifyCost(nullptr), 0);
    TestInventory inventory;
    inventory.SetGroupSize(InventoryGroupIndex::Main, 6);
    inventory.SetGroupSize(InventoryGroupIndex::Stash, 3);
    // The bags go in first because they give the Bag groups the slots filled below. They carry no
    // prefix, so they add nothing to the total.
    for (int slot = 0; slot < 4; ++slot) // bags of three slots size Bag1 to Bag4
    {
        auto* bag = new TestItem();
        bag->ItemType = ItemType::Bag;
        bag->Size = 3;
        inventory.SetItem(InventoryGroupIndex::Main, slot, bag, false, false);
    }
    inventory.SetItem(InventoryGroupIndex::Main, 4, MagicItem(500), false, false);
    inventory.SetItem(InventoryGroupIndex::Main, 5, MagicItem(200, 2), false, false);
    inventory.SetItem(InventoryGroupIndex::Bag4, 1, MagicItem(500), false, false);
    inventory.SetItem(InventoryGroupIndex::Bag1, 0, MagicItem(500), false, false);
    inventory.SetItem(InventoryGroupIndex::Stash, 0, MagicItem(500), false, false);
    inventory.GetGroup(InventoryGroupIndex::Bag1)->borrowed = true; // another holder's items
    // Main adds 29 + 28 and Bag4 the last 29. The items in the borrowed Bag1 and in Stash are left
    // out.
    EXPECT_EQ(g_gameData->GetInventoryIdentifyCost(&inventory), 29 + 28 + 29);
    delete inventory.GetItem(InventoryGroupIndex::Bag1, 0); // borrowed groups never delete theirs
}
