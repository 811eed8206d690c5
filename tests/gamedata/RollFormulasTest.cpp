/*
 * Seeds random stream 0, runs one GameData roll and compares both the result and the number of
 * draws it used with hand-worked values. The draw count matters as much as the value: a roll that
 * took one draw more or less would shift what later rolls on the same stream receive. Tables of
 * lambdas feed the same checks for the money, item, ration and job formulas. Further tests reload
 * the prices fixture with changed keys to reach zero chances and equal or swapped bounds. Stream 0
 * has to be seeded right before the rolls being counted, since the count starts from that seed.
 */
#include "gamedata/RollFormulas.h"

#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/PricesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace pricestest;

namespace
{
// Stream 0 seeded with this draws 0.323731393, then 0.451218724.
constexpr uint32_t kSeed = 2024u;
// Stream 0 seeded with this draws 0.175728053, then 0.53452009.
constexpr uint32_t kLowSeed = 1u;

class RollFormulasTest : public PricesTest
{
protected:
    // Float draws made on stream 0 since it was seeded with seed.
    int DrawsSince(uint32_t seed) const
    {
        // Replays the seed on a separate generator and steps it until its state equals the live
        // one. Comparing states leaves the stream under test untouched, so the count can be taken
        // between rolls.
        Random reference;
        reference.Seed(0, seed);
        for (int draws = 0; draws <= 8; ++draws)
        {
            // Compared before drawing, so a roll that used no draw gives 0 and not 1.
            if (reference.GetState(0) == random.GetState(0))
                return draws;
            reference.Float(0);
        }
        // No match within eight draws: the stream was seeded with something else or moved further
        // than any case here expects. As -1 equals no expected count, the check fails.
        return -1;
    }
};

// One roll with its seed, the draws it must use and its result. Whole-number rolls are cast to
// float so that one table holds both kinds.
struct RollCase
{
    const char* what;
    uint32_t seed;
    std::function<float(const GameData&)> roll;
    int draws;
    float expected;
};
} // namespace

TEST_F(RollFormulasTest, EachRollDrawsAsOftenAsItShould)
{
    // NPC money shows why two seeds are needed. The first draw decides on debt: 0.3237 stays out
    // of it and 0.1757 falls into it. The second sets the amount, 5 + 0.4512 x 10 = 9.512, or -(5
    // + 0.5345 x 10) = -10.345 in debt. With debt ruled out the deciding draw is skipped, so the
    // first draw becomes the amount: 5 + 0.1757 x 10 = 6.757.
    const RollCase cases[] = {
        {"money at level 1", kSeed, [](const GameData& d) { return float(d.RollMoney(1)); }, 1, 16.0f},
        {"money at level 0", kSeed, [](const GameData& d) { return float(d.RollMoney(0)); }, 1, 16.0f},
        // 10 + 0.3237 x 20 + 18 + 0.4512 x 36 + 0.5 = 51.22; drawn the other way round it would be 49
        {"money at level 10", kSeed, [](const GameData& d) { return float(d.RollMoney(10)); }, 2,
         51.0f},
        {"NPC money, no debt drawn", kSeed,
         [](const GameData& d) { return d.RollNpcStartingMoney(1, false); }, 2, 9.51218724f},
        {"NPC money in debt", kLowSeed, [](const GameData& d) { return d.RollNpcStartingMoney(1, false); }, 2,
         -10.3452009f},
        {"NPC money, debt ruled out", kLowSeed,
         [](const GameData& d) { return d.RollNpcStartingMoney(1, true); }, 1, 6.75728053f},
        {"crafting items at level 1", kSeed, [](const GameData& d) { return d.RollCraftingItemAmount(1); }, 1,
         1.64746279f},
        {"crafting items at level 2", kSeed, [](const GameData& d) { return d.RollCraftingItemAmount(2); }, 2,
         2.37307215f},
        // 25 + trunc(0.3237 x 51)
        {"durability", kSeed, [](const GameData& d) { return float(d.RollInitialDurability(100)); }, 1,
         41.0f},
        {"happiness", kSeed, [](const GameData& d) { return float(d.RollStartingHappiness()); }, 1, 46.0f},
        // 30 + 0.3237 x 30, rounded down
        {"food of a destroyed covenant", kSeed,
         [](const GameData& d) { return float(d.RollFoodFromDestroyedCovenant(3)); }, 1, 39.0f},
        {"food of a destroyed covenant, level 0", kSeed,
         [](const GameData& d) { return float(d.RollFoodFromDestroyedCovenant(0)); }, 1, 19.0f},
        {"spouse reputation", kSeed, [](const GameData& d) { return d.RollSpouseReputation(); }, 1,
         69.7119418f},
        {"power load reduction", kSeed, [](const GameData& d) { return d.RollReducePowerLoadMult(); }, 1,
         0.164746279f},
        {"durability increase", kSeed, [](const GameData& d) { return d.RollDurabilityIncreaseMult(); }, 1,
         0.132373139f},
        {"durability damage", kSeed, [](const GameData& d) { return d.RollDurabilityDamageMult(); }, 1,
         0.0823731393f},
        {"hunt", kSeed, [](const GameData& d) { return d.RollHuntFood(); }, 1, 8.23731393f},
        {"health potions", kSeed, [](const GameData& d) { return d.RollHealthPotionForage(); }, 1,
         0.647462786f},
        {"mana potions", kSeed, [](const GameData& d) { return d.RollManaPotionForage(); }, 1, 1.64746279f},
        // 1.5 x 3 = 4.5: the draw 0.3237 is below the fraction, so up
        {"full ration", kSeed, [](const GameData& d) { return float(d.GetFullRation(1)); }, 1, 5.0f},
        {"full ration without preparers", kSeed, [](const GameData& d) { return float(d.GetFullRation(0)); },
         1, 3.0f},
        {"limited ration", kSeed, [](const GameData& d) { return float(d.GetLimitedRation(5)); }, 1, 2.0f},
    };
    for (const RollCase& c : cases)
    {
        // Reseeding for each case makes its first draw known and keeps the cases independent of
        // their order.
        random.Seed(0, c.seed);
        EXPECT_NEAR(c.roll(*g_gameData), c.expected, 1e-4f) << c.what;
        // Has to follow the roll directly, as another draw on stream 0 would be counted too.
        EXPECT_EQ(DrawsSince(c.seed), c.draws) << c.what;
    }
    EXPECT_FLOAT_EQ(g_gameData->GetExpectedMoney(0), 10.0f);
    EXPECT_FLOAT_EQ(g_gameData->GetExpectedMoney(1), 10.0f);
    // Two more for each level past the first: 10 + 4 x 2 = 18. Level 0 counts as level 1.
    EXPECT_FLOAT_EQ(g_gameData->GetExpectedMoney(5), 18.0f);
}

TEST_F(RollFormulasTest, StartingMoneyIsNeverNegativeWithoutDebt)
{
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        random.Seed(0, seed);
        EXPECT_GE(g_gameData->RollNpcStartingMoney(3, true), 0.0f) << seed;
        // One draw for the amount and none for the debt that is ruled out.
        EXPECT_EQ(DrawsSince(seed), 1) << seed;
    }
    // With a chance of 0 the debt draw is left out as well, even though the caller allows debt, so
    // the loop below again expects one draw.
    Load(SetKey(PricesFixture(), "NpcStartingMoneyDebtChance", "0"));
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        random.Seed(0, seed);
        EXPECT_GE(g_gameData->RollNpcStartingMoney(3, false), 0.0f) << seed;
        EXPECT_EQ(DrawsSince(seed), 1) << seed;
    }
}

TEST_F(RollFormulasTest, WholeNumberRollsWithEqualOrSwappedBounds)
{
    // The keys are changed one on top of the other in the same text, because a fresh
    // PricesFixture() would lose the earlier changes.
    std::string text = SetKey(PricesFixture(), "InitDurabilityMin", "0.5");
    text = SetKey(text, "InitDurabilityMax", "0.5");
    text = SetKey(text, "HappinessStartMin", "60");
    Load(SetKey(text, "HappinessStartMax", "40"));
    for (uint32_t seed : {kSeed, kLowSeed, 77u})
    {
        random.Seed(0, seed);
        EXPECT_EQ(g_gameData->RollInitialDurability(41), 21) << seed; // 20.5 rounds to 21
        // The bounds are 60 and 40 here, so the result may lie anywhere between them, whichever is
        // named the minimum.
        const int happiness = g_gameData->RollStartingHappiness();
        EXPECT_GE(happiness, 40) << seed;
        EXPECT_LE(happiness, 60) << seed;
        // One draw for each roll: the durability roll uses its draw even though equal bounds leave
        // nothing to choose.
        EXPECT_EQ(DrawsSince(seed), 2) << seed;
    }
}

TEST_F(RollFormulasTest, JobListsAreHeldToTheirEnds)
{
    struct Case
    {
        const char* what;
        std::function<float(const GameData&)> lookup;
        float expected;
    };
    // The argument is a head count. Counts past the end of a list take its last value, so 7
    // preparers give the same 2.0 as two. Zero or negative counts, and lists with no entries, give
    // the value that changes nothing, which is 1 for a multiplier.
    const Case cases[] = {
        {"food preparers, none", [](const GameData& d) { return d.GetFoodPreparerMult(0); }, 1.0f},
        {"food preparers, two", [](const GameData& d) { return d.GetFoodPreparerMult(2); }, 2.0f},
        {"food preparers past the list", [](const GameData& d) { return d.GetFoodPreparerMult(7); }, 2.0f},
        {"food preparers, negative", [](const GameData& d) { return d.GetFoodPreparerMult(-1); }, 1.0f},
        {"diplomats past the list", [](const GameData& d) { return d.GetDiplomatPositiveMult(9); }, 1.25f},
        {"salvagers", [](const GameData& d) { return float(d.GetSalvagerMagicChance(1)); }, 5.0f},
        {"salvagers past the list", [](const GameData& d) { return float(d.GetSalvagerMagicChance(7)); },
         10.0f},
        {"salvagers, negative", [](const GameData& d) { return float(d.GetSalvagerMagicChance(-1)); }, 0.0f},
        {"entertainers, empty list", [](const GameData& d) { return d.GetEntertainerHappinessMult(3); },
         1.0f},
        {"negative diplomats, empty list", [](const GameData& d) { return d.GetDiplomatNegativeMult(-2); },
         1.0f},
        {"guard trainers, empty list", [](const GameData& d) { return d.GetGuardTrainerHealthMult(1); },
         1.0f},
        {"spies, empty list", [](const GameData& d) { return d.GetSpyNpcMult(1); }, 1.0f},
        {"identifiers, empty list", [](const GameData& d) { return d.GetIdentifyItemNpcMult(1); }, 1.0f},
        {"trackers, empty list", [](const GameData& d) { return d.GetTrackingNpcMult(1); }, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.lookup(*g_gameData), c.expected) << c.what;

    Load(SetKey(PricesFixture(), "SalvagerMagicChance", ""));
    // This lookup is a chance and not a multiplier, so its neutral answer is 0 where the others
    // give 1.
    EXPECT_EQ(g_gameData->GetSalvagerMagicChance(1), 0);
}
