// The crafting, rule, scoring, multiplayer, presentation, covenant, quest, town-life, ship, planet
// and crew constants as read from "GameSystem".
#include "gamedata/GameData.h"
#include "gamedata/PricesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace pricestest;

namespace
{
using RuleConstantsTest = PricesTest;
} // namespace

// An empty "GameSystem" entry shows the value that each constant takes when its key is absent.
// Most are zero, off or empty; the exceptions come first, since a zero there would change the
// rules.
TEST_F(RuleConstantsTest, MissingKeysGiveTheirDefaults)
{
    Load(SystemText(""));
    // Taken only after Load, which sets up the data that the global points to.
    const GameData& d = *g_gameData;

    // Abandoning a quest costs experience unless the data says otherwise.
    EXPECT_TRUE(d.AbandonCostsXp);
    // A won world's factors that the data leaves out keep the winner's score.
    EXPECT_FLOAT_EQ(d.KillAllMonstersScoreMult, 1.0f);
    EXPECT_FLOAT_EQ(d.FoundAllSecretsScoreMult, 1.0f);
    // Gathered in an array so that one loop can demand that all of them are off: no win condition
    // may apply unless the data asks for it.
    const bool winConditions[] = {
        d.WinConditionCovenantsEliminated,
        d.WinConditionAllPlayerQuestsSolved,
        d.WinConditionAllWorldQuestsSolved,
        d.WinConditionAllCovenantsAllied,
        d.WinConditionAlliedWithWinningCovenant,
        d.WinConditionEconomicPoints,
        d.WinConditionFearPoints,
        d.WinConditionLegendPoints,
        d.WinConditionFood,
        d.WinConditionAlliedVictory,
    };
    for (bool on : winConditions)
        EXPECT_FALSE(on);
    EXPECT_TRUE(d.ZombieParasite.empty());
    EXPECT_EQ(d.MaxZombieParasitesPerLevel, 0);
    EXPECT_EQ(d.MinBanishVotes, 0);
    EXPECT_TRUE(d.EscapePodModelName.empty());
    EXPECT_EQ(d.BaseThrust, 0);
    EXPECT_FLOAT_EQ(d.JumpGatePriceBase, 0.0f);
    EXPECT_FALSE(d.UseEscapePods);
    // The crafting costs are fixed arrays with one slot per crafting type, so each slot has to be
    // 0. The lists below have no fixed size and are empty instead.
    for (int type = 0; type < CraftingConstants::kCraftingTypes; ++type)
    {
        EXPECT_FLOAT_EQ(d.CraftingBaseCost[type], 0.0f) << type;
        EXPECT_FLOAT_EQ(d.CraftingCostInflation[type], 0.0f) << type;
    }
    EXPECT_TRUE(d.CraftingAppropriateCrafterMult.empty());
    EXPECT_TRUE(d.SalvagerMagicChance.empty());
}

// Each case loads a few keys and inspects the result, to pin down how text becomes a bool, an int,
// a float, a string or a list.
TEST_F(RuleConstantsTest, ValuesKeepTheirTypes)
{
    struct Case
    {
        const char* keys;
        // A function per case, because the cases look at different members of different types.
        std::function<void(const GameData&)> check;
    };
    // "SkipAbandonXpPenalty" is stored inverted: 1 in the data makes AbandonCostsXp false. The
    // slot index of -3 passes through unchanged, with no clamp to 0.
    const Case cases[] = {
        {"SkipAbandonXpPenalty 1", [](const GameData& d) { EXPECT_FALSE(d.AbandonCostsXp); }},
        {"SkipAbandonXpPenalty 0", [](const GameData& d) { EXPECT_TRUE(d.AbandonCostsXp); }},
        {"HappinessStartMin 2.5\nHappinessStartMax 1",
         [](const GameData& d)
         {
             // The fraction is cut off, so 2.5 becomes 2. The maximum of 1 is below that minimum
             // and still stays as written; reading neither swaps nor raises it.
             EXPECT_EQ(d.HappinessStartMin, 2);
             EXPECT_EQ(d.HappinessStartMax, 1);
         }},
        {"EscapePodWeight 1.5\nBaseRadar 1.5",
         [](const GameData& d)
         {
             EXPECT_EQ(d.EscapePodWeight, 1);
             EXPECT_EQ(d.BaseRadar, 1);
         }},
        {"KillAllMonstersScoreMult 1.2\nFoundAllSecretsScoreMult 0",
         [](const GameData& d)
         {
             // The default of 1 applies only to a missing key, so a written 0 must not be mistaken
             // for one.
             EXPECT_FLOAT_EQ(d.KillAllMonstersScoreMult, 1.2f);
             EXPECT_FLOAT_EQ(d.FoundAllSecretsScoreMult, 0.0f) << "a factor written as 0 stays 0";
         }},
        {"RightClickSkillSlotIndex -3", [](const GameData& d) { EXPECT_EQ(d.RightClickSkillSlotIndex, -3); }},
        {"WinConditionFood 2.9\nUseTaxes yes",
         [](const GameData& d)
         {
             // A flag is read as a number: 2.9 isn't zero and means on, while "yes" holds no
             // number and means off.
             EXPECT_TRUE(d.WinConditionFood);
             EXPECT_FALSE(d.UseTaxes);
         }},
        {"CraftingRandomRarityCostInflation 0.25\nCraftingRepairWeaponPerModifierCost 3",
         [](const GameData& d)
         {
             // The crafting type is part of the key's name and selects the array slot. The
             // neighbouring type is checked too, to show that the value went into its own slot
             // only.
             EXPECT_FLOAT_EQ(d.CraftingCostInflation[CraftingType::RandomRarity], 0.25f);
             EXPECT_FLOAT_EQ(d.CraftingCostInflation[CraftingType::RandomizeNumbers], 0.0f);
             EXPECT_FLOAT_EQ(d.CraftingPerModifierCost[CraftingType::RepairWeapon], 3.0f);
         }},
        {"EntertainerHappinessMult 1\nEntertainerHappinessMult 1.5\nSalvagerMagicChance 4.5",
         [](const GameData& d)
         {
             // A repeated key appends to its list in the order written. The element type decides
             // about fractions: 1.5 stays in a float list, but 4.5 becomes 4 in an int list.
             EXPECT_EQ(d.EntertainerHappinessMult, (std::vector<float>{1.0f, 1.5f}));
             EXPECT_EQ(d.SalvagerMagicChance, (std::vector<int>{4}));
         }},
        {"ZombieParasite ZombieWorm\nStatusEffectAtFriendlyPlanet Resupplied\nTaxPeriod 900",
         [](const GameData& d)
         {
             EXPECT_EQ(d.ZombieParasite, "ZombieWorm");
             EXPECT_EQ(d.StatusEffectAtFriendlyPlanet, "Resupplied");
             EXPECT_FLOAT_EQ(d.TaxPeriod, 900.0f);
         }},
    };
    for (const Case& c : cases)
    {
        // The checks sit inside lambdas, so a failure is reported with the keys of the case that
        // was loaded.
        SCOPED_TRACE(c.keys);
        Load(SystemText(c.keys));
        c.check(*g_gameData);
    }
}
