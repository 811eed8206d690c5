/*
 * Checks GameData's income, cost, text, chance and pick formulas against the values in the
 * texts.gdb fixture, which SetUp loads anew for every test. The fixture's seeded member `random`
 * is the generator that g_random points to, so a test can compare the state of stream 0 before and
 * after a call to see whether the call drew a number. The start cost test also writes to the game
 * data and puts each value back before it goes on.
 */
#include "gamedata/CovenantFormulas.h"

#include "core/GameTime.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class CovenantFormulasTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("texts.gdb"); }
};
} // namespace

TEST_F(CovenantFormulasTest, TradeRouteIncomeGrowsPerHourUpToItsShare)
{
    const GameData& d = *g_gameData;
    struct Case
    {
        int minutes;
        int base;
        int expected;
    };
    // The small route starts at -20 and grows by 1.5 an hour. After 100 hours that is -20 + 150 =
    // 130: a base of 1000 allows 300, so 130 stays, while a base of 100 allows 30 and a base of 0
    // allows 0. The cap is a minimum, so it never lifts a negative income.
    const Case cases[] = {
        {0, 1000, -20},  // Start alone while the cap does not bind
        {0, 0, -20},     // floor(min(-20, 0) + 0.5)
        {600, 1000, -5}, // 10 hours: -20 + 15
        {6000, 1000, 130},
        {6000, 100, 30}, // capped at 30 % of the base amount
        {6000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetTradeRouteIncome(GameTime::FromMinutes(c.minutes, 0.0f), TradeRoute::Small, c.base), c.expected)
            << c.minutes << " " << c.base;
    GameTime halfHour = GameTime::FromMinutes(0, 0.0f);
    // The seconds count towards the growth as well: half an hour adds 0.75, and floor(-19.25 +
    // 0.5) is -19.
    halfHour.SetSeconds(1800.0f);
    EXPECT_EQ(d.GetTradeRouteIncome(halfHour, TradeRoute::Small, 1000), -19); // -19.25 rounds half up
    EXPECT_EQ(d.GetTradeRouteIncome(GameTime(), 6, 1000), 0);                // no such size
    EXPECT_EQ(d.GetTradeRouteIncome(GameTime(), -1, 1000), 0);
}

TEST_F(CovenantFormulasTest, TradeRouteStartCostSumsTheDeficitUntilBreakEven)
{
    // The deficit shrinks in a straight line to 0, so its sum is half the starting deficit times
    // the number of tax periods.
    GameData& d = *g_gameData;
    // 20 short, 12 tax periods an hour, 13.3 hours to break even: 20 x 160 / 2.
    EXPECT_EQ(d.GetTradeRouteStartCost(TradeRoute::Small), 1600);
    EXPECT_EQ(d.GetTradeRouteStartCost(TradeRoute::None), 0); // starts at 0: nothing to divide
    EXPECT_EQ(d.GetTradeRouteStartCost(6), 0);

    // Each value is restored before the next case, otherwise a zero left over from here would
    // explain the later 0 as well.
    const float taxPeriod = d.TaxPeriod;
    d.TaxPeriod = 0.0f; // a zero divisor from data is reported and gives 0, never a crash or NaN
    EXPECT_EQ(d.GetTradeRouteStartCost(TradeRoute::Small), 0);
    d.TaxPeriod = taxPeriod;
    // The growth divides the starting deficit, 20 / 1.5 = 13.3 hours, so without growth there is
    // no break-even time.
    const float growth = d.TradeRoutes[TradeRoute::Small].IncreasePerHour;
    d.TradeRoutes[TradeRoute::Small].IncreasePerHour = 0.0f;
    EXPECT_EQ(d.GetTradeRouteStartCost(TradeRoute::Small), 0);
    d.TradeRoutes[TradeRoute::Small].IncreasePerHour = growth;
}

TEST_F(CovenantFormulasTest, TreatyAndRouteTextsCarryTheirColours)
{
    const GameData& d = *g_gameData;
    EXPECT_EQ(d.GetTreatyName(CovenantTreaty::Peace), "^c002$$TreatyPeace$$^c145");
    EXPECT_EQ(d.GetTreatyDescription(CovenantTreaty::Peace), "^c002$$TreatyPeace$$^c145\n\n$$TreatyPeaceDesc$$");
    // The two line breaks are appended even when no description follows them.
    EXPECT_EQ(d.GetTreatyDescription(CovenantTreaty::War), "^c001$$TreatyWar$$^c145\n\n");
    EXPECT_EQ(d.GetTreatyDescription(CovenantTreaty::Alliance),
              d.GetTreatyName(CovenantTreaty::Alliance) + "\n\n$$TreatyAllianceDesc$$");
    EXPECT_EQ(d.GetTreatyName(13), "");
    EXPECT_EQ(d.GetTreatyDescription(-1), "");
    EXPECT_EQ(d.GetTradeRouteName(TradeRoute::Small), "^c005$$TradeRouteSmall$$^c145");
    // The route's numbers travel inside the text key, between ~< and >~ and split by @@: start,
    // share and growth per hour.
    EXPECT_EQ(d.GetTradeRouteDescription(TradeRoute::Small),
              "^c005$$TradeRouteSmall$$^c145\n\n$$TradeRouteDescSmall~<-20@@30%@@1.5@@>~$$");
    EXPECT_EQ(d.GetTradeRouteDescription(6), "");
}

TEST_F(CovenantFormulasTest, SpyChancesAndFailureRolls)
{
    const GameData& d = *g_gameData;
    EXPECT_FLOAT_EQ(d.GetRumorChanceMult(0.4f), 0.2f);
    EXPECT_FLOAT_EQ(d.GetSabotageChanceMult(0.4f), 0.1f);
    EXPECT_EQ(d.GetEspionageChanceMult(0.4f), 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        // Without any weight the roll falls back to index 0. A single positive weight has to win
        // on every draw, here at the last index.
        EXPECT_EQ(d.RollFailureType({0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 0);
        EXPECT_EQ(d.RollFailureType({0.0f, 0.0f, 0.0f, 0.0f, 2.0f}), 4);
        EXPECT_EQ(d.RollRumorFailureType(), 2); // only "Complete" has weight
    }
    const uint32_t before = random.GetState(0);
    d.RollPropagandaFailureType();
    EXPECT_NE(random.GetState(0), before); // one draw even when every weight is 0
}

TEST_F(CovenantFormulasTest, VictoryThresholdsAndFleets)
{
    const GameData& d = *g_gameData;
    EXPECT_FLOAT_EQ(d.GetEconomicWinPoints(1, 0.5f), 10.0f * 4.0f * 0.5f);
    EXPECT_FLOAT_EQ(d.GetEconomicLossPoints(-1), 2.0f * 100.0f); // no per-level term below 0
    // Before doubling, the results fit 100 plus 10 for each level counted from 0: 110 at level 0
    // and 130 at level 2.
    EXPECT_FLOAT_EQ(d.GetEconomicLossPoints(0), 2.0f * 110.0f);
    EXPECT_FLOAT_EQ(d.GetEconomicLossPoints(2), 2.0f * 130.0f);
    EXPECT_FLOAT_EQ(d.GetFearWinPoints(2.0f), 14.0f);
    EXPECT_FLOAT_EQ(d.GetLegendWinPoints(0.5f), 4.5f);
    EXPECT_EQ(d.GetMaxShipGuards(3), 5); // at exactly the limit: not reduced
    EXPECT_EQ(d.GetMaxShipGuards(4), 4);
}

TEST_F(CovenantFormulasTest, PicksFromTheSystemLists)
{
    const GameData& d = *g_gameData;
    // An empty text alone would not show whether a number was drawn, so the state is compared. A
    // stray draw would shift the later picks from this stream.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(d.PickWonGameText(), ""); // empty: no draw
    EXPECT_EQ(d.PickLowHealthStatusEffect(), "");
    EXPECT_EQ(random.GetState(0), before);
    EXPECT_EQ(d.PickStartGameText(), "$$StartGameText1$$");
    EXPECT_EQ(d.PickKarmaNegativeQuest(), ""); // its only weight is 0
    EXPECT_EQ(d.PickKarmaPositiveQuest(), "");
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(d.PickEarthquakeHazard(2), "HazardRockfall");
        EXPECT_EQ(d.PickEarthquakeHazard(4), "HazardChasm");
    }
    EXPECT_EQ(d.PickEarthquakeHazard(3), ""); // no hazard of that level
}

TEST_F(CovenantFormulasTest, FillsChestsAndDeathScores)
{
    const GameData& d = *g_gameData;
    float chance = -1.0f;
    EXPECT_EQ(d.FindFillTarget(Entry("ItemBarrel"), 4, chance), Entry("ItemWine")); // 3 and 5 tie: the first
    // The chance comes back through the reference and has to belong to the entry returned with it.
    EXPECT_FLOAT_EQ(chance, 0.1f);
    EXPECT_EQ(d.FindFillTarget(Entry("ItemBarrel"), 8, chance), Entry("ItemAle"));
    EXPECT_FLOAT_EQ(chance, 0.3f);
    // A value that no chance can have, so that an overwrite by the failed lookup would show.
    chance = -1.0f;
    EXPECT_EQ(d.FindFillTarget(Entry("ItemWine"), 4, chance), nullptr);
    EXPECT_EQ(chance, -1.0f); // untouched

    std::string name, effect, text;
    float chestChance = 0.0f;
    d.GetPlanetChest(0, name, effect, text, chestChance);
    EXPECT_EQ(name, "ChestOre");
    EXPECT_EQ(effect, "StatusMiner");
    EXPECT_EQ(text, "$$ChestOre$$");
    EXPECT_FLOAT_EQ(chestChance, 0.4f);
    // Unlike FindFillTarget, this call overwrites its outputs when there is no chest: name and
    // chance still hold the values of planet 0 here.
    d.GetPlanetChest(1, name, effect, text, chestChance);
    EXPECT_EQ(name, "");
    EXPECT_EQ(chestChance, 0.0f);

    EXPECT_EQ(d.GetDeathScoreMult(1), 0.5f);
    EXPECT_EQ(d.GetDeathScoreMult(2), 1.0f);
    // An index that cannot exist gives the neutral factor 1, which leaves a multiplied score as it
    // is.
    EXPECT_EQ(d.GetDeathScoreMult(-1), 1.0f);
}
