/*
 * Checks how covenant definitions are built from database entries and what their queries answer.
 * Each test starts from a load of definitions.gdb, takes a definition by its entry name and
 * compares fields and results with numbers that belong to that database, so the two must be
 * changed together. The entries have separate roles: an empty one for defaults, a parent and child
 * for inheritance, one with unequal lists for error handling and one with rules for the
 * arithmetic. Tests also read the fixture's log and random state, to see what was reported and
 * whether a roll drew anything.
 */
#include "gamedata/CovenantDefinition.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

#include <cmath>

using covenanttest::CovenantFixture;

namespace
{
// Loads the same small database for each test, so a test may use up random draws or search the log
// without disturbing the next one.
class CovenantDefinitionTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("definitions.gdb"); }

    // Returns a reference, so the tests can read fields without a null check. An ASSERT can't be
    // used in a function that returns a value, so a missing entry is recorded as a failure and the
    // test goes on with a default definition.
    const CovenantDefinition& Definition(const std::string& name) const
    {
        const CovenantDefinition* definition = g_gameData->FindCovenantDefinitionByEntry(Entry(name));
        EXPECT_NE(definition, nullptr) << name;
        // Static, because the returned reference must outlive the call.
        static const CovenantDefinition none;
        return definition ? *definition : none;
    }
};

// Every roll, so that none is left out of the checks below.
using Roll = float (CovenantDefinition::*)() const;
// The list macro calls this once for each roll, and only the name is used, not the two bounds. A
// roll added to that list therefore gets into kRolls by itself. The trailing comma is allowed in
// an initialiser.
#define LIFESTONE_ROLL_POINTER(operation, minimum, maximum) &CovenantDefinition::operation,
const Roll kRolls[] = {LIFESTONE_COVENANT_ROLLS(LIFESTONE_ROLL_POINTER)};
#undef LIFESTONE_ROLL_POINTER

using Chance = float (CovenantDefinition::*)(float) const;
// Unlike the rolls, this table is written by hand, so a new chance getter has to be added here to
// be covered by the test of the defaults.
const Chance kChances[] = {
    &CovenantDefinition::GetDemandChance,         &CovenantDefinition::GetTradeChance,
    &CovenantDefinition::GetGiftChance,           &CovenantDefinition::GetComplementChance,
    &CovenantDefinition::GetInsultChance,         &CovenantDefinition::GetInfluenceRumorChance,
    &CovenantDefinition::GetPositiveRumorChance,  &CovenantDefinition::GetNegativeRumorChance,
    &CovenantDefinition::GetPropagandaChance,     &CovenantDefinition::GetEspionageChance,
    &CovenantDefinition::GetSabotageChance,
};
} // namespace

TEST_F(CovenantDefinitionTest, DefinitionsAreNumberedInDatabaseOrder)
{
    // Asserted first, because the loop below indexes the vector up to 4. Other tests rely on the
    // count too: they use 5 as the first index past the end.
    ASSERT_EQ(g_gameData->CovenantDefinitions.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_gameData->CovenantDefinitions[std::size_t(i)]->DefinitionIndex, i);
    EXPECT_EQ(g_gameData->FindCovenantDefinitionIndex("CovenantChild"), 2);
}

TEST_F(CovenantDefinitionTest, AnEmptyEntryGivesEveryDefault)
{
    const CovenantDefinition& d = Definition("CovenantEmpty");
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.Color, ColorType::None);
    EXPECT_EQ(d.StartingRelation, 0.0f);
    EXPECT_EQ(d.MinComparisionGold, 0);
    EXPECT_FALSE(d.CanRaid);
    EXPECT_FALSE(d.CanStart);
    EXPECT_EQ(d.MaxWarTime.days + d.MaxWarTime.hours + d.MaxWarTime.minutes, 0);
    EXPECT_TRUE(d.Trait.empty());
    EXPECT_TRUE(d.MonsterTypes.empty());
    EXPECT_TRUE(d.BaseStartItem.empty());
    EXPECT_EQ(d.Crew, nullptr);
    EXPECT_EQ(d.ShipDiplomat, nullptr);
    for (float value : d.RelationChangeCancelledTreaty)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(d.DemandChance.slope, 0.0f);
    EXPECT_EQ(d.DemandChance.intercept, 0.0f);

    // A roll with nothing set must give exactly 0, not merely a small number.
    for (Roll roll : kRolls)
        EXPECT_EQ((d.*roll)(), 0.0f);
    // Relations below 0 and above 100 are included, so the clamping of the relation is also run
    // with a line that is flat at 0.
    for (Chance chance : kChances)
        for (float relation : {-10.0f, 0.0f, 50.0f, 100.0f, 250.0f})
            EXPECT_EQ((d.*chance)(relation), 0.0f);
    EXPECT_EQ(d.GetMoodName(0.0f), "");
    EXPECT_EQ(d.PickLeadershipQuest(), "");
    EXPECT_EQ(d.PickMilitaryStarbase(), nullptr);
}

TEST_F(CovenantDefinitionTest, InheritanceJoinsAccumulatingListsAndTakesNearestOnes)
{
    const CovenantDefinition& child = Definition("CovenantChild");
    // Single values: the child's own, else the nearest base that has the key.
    EXPECT_EQ(child.Name, "Child");
    // The child has no short name of its own, so the parent's shows through.
    EXPECT_EQ(child.ShortName, "Par");
    EXPECT_EQ(child.StartingRelation, 40.0f);
    // Accumulating: own values, then the base chain's.
    EXPECT_EQ(child.Trait, (std::vector<std::string>{"TraitGreedy", "TraitBrave"}));
    // The child's attribute comes first and the inherited one after it, so the size has to be 2
    // before both are read.
    ASSERT_EQ(child.CovenantAttributes.size(), 2u);
    EXPECT_EQ(child.CovenantAttributes[0].name, "Cursed");
    EXPECT_EQ(child.CovenantAttributes[1].name, "Seafaring");
    EXPECT_EQ(child.AllowableHeroNpcArchetype, (std::vector<std::string>{"Knight"}));
    // Nearest form: the child's list replaces the base's whole.
    ASSERT_EQ(child.MonsterTypes.size(), 1u); // the unknown name is dropped
    EXPECT_EQ(child.MonsterTypes[0]->Entry, Entry("BanditChief"));
    EXPECT_EQ(child.MoodName, (std::vector<std::string>{"Wary"}));
    EXPECT_EQ(child.MoodMaxValue, (std::vector<float>{50.0f}));
    // Unlike monster types, starbases keep a slot for a name that can't be found. Code that goes
    // through this list has to expect null.
    ASSERT_EQ(child.StarbaseMilitary.size(), 2u); // an unknown name stays as none
    EXPECT_EQ(child.StarbaseMilitary[0], Entry("StarbaseKeep"));
    EXPECT_EQ(child.StarbaseMilitary[1], nullptr);

    // Reading the parent after the child shows that joining the lists left the base's own values
    // as they were.
    const CovenantDefinition& parent = Definition("CovenantParent");
    EXPECT_EQ(parent.Trait, (std::vector<std::string>{"TraitBrave"}));
    EXPECT_EQ(parent.MoodName, (std::vector<std::string>{"Angry", "Calm"}));
    ASSERT_EQ(parent.MonsterTypes.size(), 1u);
    EXPECT_EQ(parent.MonsterTypes[0]->Entry, Entry("BanditThug"));
}

TEST_F(CovenantDefinitionTest, KindsOfValuesReadAsTheirKind)
{
    const CovenantDefinition& parent = Definition("CovenantParent");
    EXPECT_EQ(parent.Color, ColorType::Crimson);
    // Game minutes become a normalised game time.
    EXPECT_EQ(parent.MaxWarTime.days, 0);
    EXPECT_EQ(parent.MaxWarTime.hours, 1);
    EXPECT_EQ(parent.MaxWarTime.minutes, 30);
    EXPECT_EQ(parent.MinimumTimeBetweenRaids.days, 1);
    EXPECT_EQ(parent.MinimumTimeBetweenRaids.hours, 1);
    EXPECT_EQ(parent.MinimumTimeBetweenRaids.minutes, 0);
    EXPECT_EQ(parent.MinimumTimeBetweenRaids.seconds, 0.0f);

    const CovenantDefinition& child = Definition("CovenantChild");
    EXPECT_EQ(child.Color, ColorType::None); // an unknown colour name, without a log line
    // The unknown name falls back to None silently, so the log can't be used to find such a
    // mistake in the content.
    EXPECT_EQ(log.find("NoSuchColour"), std::string::npos) << log;
    EXPECT_TRUE(child.CanGamble); // any value but 0
    EXPECT_FALSE(child.CanRaid);
    // The unknown second item keeps its place as null, so the size counts the names in the list,
    // not the items that were found.
    ASSERT_EQ(child.BaseStartItem.size(), 2u);
    EXPECT_EQ(child.BaseStartItem[0], Entry("ItemCrate"));
    EXPECT_EQ(child.BaseStartItem[1], nullptr);
    // The bonus lists run in parallel: a planet type's position gives the position of its values.
    // A null planet type matches nothing and gives 0.
    ASSERT_EQ(child.PlanetBonusPlanetType.size(), 2u);
    EXPECT_EQ(child.GetPlanetBonusMaxPopulationMult(g_gameData->FindPlanetType("PlanetDesert")), 0.5f);
    EXPECT_EQ(child.GetPlanetBonusFoodProduced(g_gameData->FindPlanetType("PlanetOcean")), 3.0f);
    EXPECT_EQ(child.GetPlanetBonusFoodProduced(nullptr), 0.0f);
}

TEST_F(CovenantDefinitionTest, AMisspeltKeyKeepsItsDefaultAndIsReported)
{
    const CovenantDefinition& child = Definition("CovenantChild");
    EXPECT_EQ(child.RelationForNonAggresionPact, 0.0f); // the key is read with one "s"
    // The whole message is compared, including the suggested key, and it must appear once,
    // although the definition takes values from its base as well.
    EXPECT_EQ(LogCount("\"RelationForNonAggressionPact\" in CovenantChild is not a covenant setting (did you "
                       "mean \"RelationForNonAggresionPact\"?)"),
              1)
        << log;
    EXPECT_NE(log.find("Database/definitions.gdb"), std::string::npos) << log;
    // Texts the covenant says are not settings and are not reported.
    EXPECT_EQ(log.find("DiplomacyTextResponseGift"), std::string::npos) << log;
    // The total is also 1, so no other definition in the database sets off the check by mistake.
    EXPECT_EQ(LogCount("is not a covenant setting"), 1) << log;
}

TEST_F(CovenantDefinitionTest, PairedListsOfUnequalLengthAreEmptiedWithOneLine)
{
    const CovenantDefinition& d = Definition("CovenantMismatched");
    // In the order in which the checks write them. Each text ends with a line break, so a message
    // with anything added at its end doesn't match.
    const char* lines[] = {
        "ResearchTechName/ResearchTechPriorityMult don't match\n",
        "RandomQuestName/RandomQuestChance don't match\n",
        "WarQuestName/WarQuestChance/WarQuestGiveToEnemy don't match\n",
        "LeadershipQuestName/LeadershipQuestChance don't match\n",
        "Race planet bonus fields don't match\n",
    };
    // Where the last line that was found starts. Each later line must not start before it.
    std::size_t previous = 0;
    for (const char* line : lines)
    {
        EXPECT_EQ(LogCount(line), 1) << line << log;
        const std::size_t at = log.find(line);
        EXPECT_GE(at, previous) << line; // in this order
        // A missing line gives npos, the largest value, which would make all later comparisons
        // fail. Keeping the earlier position leaves that one fault to the count above.
        previous = at == std::string::npos ? previous : at;
    }
    EXPECT_EQ(LogCount("don't match"), 5) << log; // none for the agreeing definitions
    // Both lists are emptied rather than cut to the shorter length, so no name is ever paired with
    // a value that was meant for another.
    EXPECT_TRUE(d.ResearchTechName.empty() && d.ResearchTechPriorityMult.empty());
    EXPECT_TRUE(d.RandomQuestName.empty() && d.RandomQuestChance.empty());
    EXPECT_TRUE(d.WarQuestName.empty() && d.WarQuestChance.empty() && d.WarQuestGiveToEnemy.empty());
    EXPECT_TRUE(d.LeadershipQuestName.empty() && d.LeadershipQuestChance.empty());
    EXPECT_TRUE(d.PlanetBonusPlanetType.empty() && d.PlanetBonusMaxPopulationMult.empty() &&
                d.PlanetBonusFoodProduced.empty());
    // With the lists empty, a lookup finds no planet type and gives 0, the same as for a covenant
    // that has no bonuses.
    for (const PlanetType* planet : g_gameData->PlanetTypes)
    {
        EXPECT_EQ(d.GetPlanetBonusFoodProduced(planet), 0.0f);
        EXPECT_EQ(d.GetPlanetBonusMaxPopulationMult(planet), 0.0f);
    }
    // This list has no partner, so the mismatches in the same entry leave it alone.
    EXPECT_EQ(d.ImprovementQuestName, (std::vector<std::string>{"Walls"}));
}

TEST_F(CovenantDefinitionTest, LinearChancesFollowTheirLineWithinTheirRange)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    // The line is kept as slope and intercept. At relation 50 it gives 2 x 50 - 20 = 80, and at 5
    // it gives -10, which the getter raises to 0.
    EXPECT_FLOAT_EQ(d.DemandChance.slope, 2.0f);
    EXPECT_FLOAT_EQ(d.DemandChance.intercept, -20.0f);
    struct Case
    {
        Chance chance;
        float relation;
        float expected;
    };
    // The relation is clamped to 0..100 before the line is used, and the result only by some
    // getters. Sabotage falls by 2 for each point from 200: at 25 it is 150, above 100 and kept.
    // At -40 the line would give 280, but the relation counts as 0 and the answer is 200.
    const Case cases[] = {
        {&CovenantDefinition::GetDemandChance, 50.0f, 80.0f},
        {&CovenantDefinition::GetDemandChance, 5.0f, 0.0f},     // below 0 on the line: 0
        {&CovenantDefinition::GetDemandChance, 100.0f, 100.0f}, // 180 on the line: 100
        {&CovenantDefinition::GetDemandChance, 150.0f, 100.0f}, // as at 100
        {&CovenantDefinition::GetDemandChance, -5.0f, 0.0f},    // as at 0
        {&CovenantDefinition::GetComplementChance, 30.0f, 0.6f}, // percent of the line, scaled
        {&CovenantDefinition::GetComplementChance, 80.0f, 1.0f},
        {&CovenantDefinition::GetSabotageChance, 25.0f, 150.0f},  // unclamped result
        {&CovenantDefinition::GetSabotageChance, -40.0f, 200.0f}, // the relation is still clamped
        {&CovenantDefinition::GetTradeChance, 50.0f, 0.0f},       // equal x: 0 everywhere
        {&CovenantDefinition::GetTradeChance, 0.0f, 0.0f},
    };
    // Compared with a tolerance, since the slope and the scaling are worked out in float.
    for (const Case& c : cases)
        EXPECT_NEAR((d.*c.chance)(c.relation), c.expected, 1e-4f) << c.relation;
}

TEST_F(CovenantDefinitionTest, EnumArraysAndTheirQueries)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    EXPECT_EQ(d.RelationStartRaid[CovenantDifficultyLevel::Easy], 12.0f);
    EXPECT_EQ(d.RelationForPeaceTreaty[CovenantDifficultyLevel::VeryHard], 45.0f);
    EXPECT_EQ(d.TimeBetweenSimulatedBattles[CovenantDifficultyLevel::Hard], 600.0f);
    struct Case
    {
        float actual;
        float expected;
    };
    // An index outside a table must give 0 instead of reading past the array. For trade routes 5
    // is the last valid index, so 6 is the nearest wrong one. The flag of the break multiplier
    // chooses between two values for the same treaty, here 3 and 4.
    const Case cases[] = {
        {d.GetCancelledTreatyRelationChange(CovenantTreaty::Unknown), 1.0f}, // "Unknown" is read too
        {d.GetCancelledTreatyRelationChange(CovenantTreaty::BreakTradeRoute), 13.0f},
        {d.GetCancelledTreatyRelationChange(13), 0.0f}, // out of range
        {d.GetCancelledTreatyRelationChange(-1), 0.0f},
        {d.GetRelationForTradeRoute(TradeRoute::None), 2.0f},
        {d.GetRelationForTradeRoute(TradeRoute::Huge), 7.0f},
        {d.GetRelationForTradeRoute(6), 0.0f},
        {d.GetCancelledTradeRouteRelationChange(-3), 0.0f},
        {d.GetAgreementBreakTreatyMult(CovenantTreaty::Alliance, false), 3.0f},
        {d.GetAgreementBreakTreatyMult(CovenantTreaty::Alliance, true), 4.0f},
        {d.GetAgreementBreakTreatyMult(99, true), 0.0f},
        {d.GetRelationForTreaty(CovenantTreaty::MutualProtectionPact), 70.0f},
        {d.GetRelationForTreaty(CovenantTreaty::Alliance), 85.0f},
        {d.GetRelationForTreaty(CovenantTreaty::NonAggressionPact), 0.0f},
    };
    // The rows have no names, so the message gives the position in the table.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << i;
}

TEST_F(CovenantDefinitionTest, RollsDrawOnceAndOnlyWhenThereIsSomethingToRoll)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    // A draw that isn't needed would shift the results of all later rolls on this stream, so the
    // state is compared before and after calls that have nothing to choose from.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(d.RollSignedTreatyRelationChange(CovenantTreaty::Ceasefire), 0.0f);
    EXPECT_EQ(d.RollTradeRouteStartRelationChange(6), 0.0f);
    EXPECT_EQ(d.RollTradeRouteStartRelationChange(-1), 0.0f);
    EXPECT_EQ(d.PickHeroNpcArchetype(), ""); // empty list
    EXPECT_EQ(d.PickImprovementQuest(), "");
    EXPECT_EQ(d.PickMilitaryStarbase(), nullptr);
    EXPECT_EQ(random.GetState(0), before); // nothing drawn

    EXPECT_EQ(d.RollSignedTreatyRelationChange(CovenantTreaty::Peace), 4.0f);
    // A single roll could fall inside the range by luck, so each is repeated. Both ends of a range
    // are allowed results.
    for (int i = 0; i < 50; ++i)
    {
        const float alliance = d.RollSignedTreatyRelationChange(CovenantTreaty::Alliance);
        EXPECT_TRUE(alliance >= 2.0f && alliance <= 6.0f) << alliance;
        const float huge = d.RollTradeRouteStartRelationChange(TradeRoute::Huge);
        EXPECT_TRUE(huge >= 15.0f && huge <= 25.0f) << huge;
        const std::string npc = d.PickNpcArchetype();
        EXPECT_TRUE(npc == "Farmer" || npc == "Smith") << npc;
    }
    // The same draw gives the same roll.
    random.Seed(0, 77u);
    const float first = d.RollSignedTreatyRelationChange(CovenantTreaty::Alliance);
    random.Seed(0, 77u);
    EXPECT_EQ(RollBetween(2.0f, 6.0f), first);

    // Weights that are all 0 pick nothing.
    EXPECT_EQ(d.PickLeadershipQuest(), "");
}

TEST_F(CovenantDefinitionTest, TradeRouteStartWithoutVarianceIsTheElement)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    // A copy, because the loaded definition is const and shared. With the variance at 0 the random
    // part is gone and the table's value of 8 must come out exactly.
    CovenantDefinition flat = d;
    flat.RelationChangeTradeRouteVariance = 0.0f;
    EXPECT_EQ(flat.RollTradeRouteStartRelationChange(TradeRoute::Small), 8.0f);
}

TEST_F(CovenantDefinitionTest, StartConditionsAndPrices)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    struct Case
    {
        int actual;
        int expected;
    };
    // Levels start at 1, so a growth step is counted from there: 9 recruits levels would give 2 +
    // 1.5 x 8 = 14, cut to 6. The recruit level for 0 is floor(0.5) = 0, raised to 1. The item
    // price moves by 100 a level: 1000 at level 1, 1200 at level 3 and 900 at level 0, which isn't
    // clamped.
    const Case cases[] = {
        {d.GetStartNumRecruits(0), 2}, // n = 0 below level 1 too
        {d.GetStartNumRecruits(1), 2},
        {d.GetStartNumRecruits(3), 5}, // 2 + 1.5 x 2
        {d.GetStartNumRecruits(9), 6}, // capped at "MaxRecruits"
        {d.RollStartRecruitLevel(0), 1}, // never below 1
        {d.RollStartRecruitLevel(9), 5}, // floor(0.5 x 9 + 0.5)
        {d.GetStarbaseCost(1, true), 101}, // the ceiling of the base alone
        {d.GetStarbaseCost(0, true), 101},
        {d.GetStarbaseCost(3, true), 121},
        {d.GetStarbaseCost(2, false), 56},
        {d.GetSpecialCovenantItemPrice(1), 1000}, // no price growth in this fixture
        {d.GetSpecialCovenantItemPrice(0), 900},  // one per-level step less
        {d.GetSpecialCovenantItemPrice(3), 1200},
        {d.GetStartMoneyDrops(0), 10}, // (1 + 0.5 x level) x the expected money of 10
        {d.GetStartMoneyDrops(2), 20},
        {d.GetInfluenceComparisonThreshold(1), 300}, // the level factor from level 1, x 100 x 3 kills
        {d.GetInfluenceComparisonThreshold(3), 1200},
        {d.GetInfluenceComparisonThreshold(0), 150},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << i;
}

TEST_F(CovenantDefinitionTest, RelationsTowardOtherKindsAndLevels)
{
    const CovenantDefinition& parent = Definition("CovenantParent");
    // The relation getter takes definition indices, and they depend on the order in the database,
    // so they are looked up rather than written as numbers.
    const int empty = g_gameData->FindCovenantDefinitionIndex("CovenantEmpty");
    const int child = g_gameData->FindCovenantDefinitionIndex("CovenantChild");
    EXPECT_EQ(parent.GetStartingRelationTo(empty), 15.0f); // the per-kind key
    EXPECT_EQ(parent.GetStartingRelationTo(child), 40.0f); // no per-kind key
    // Indices that belong to no definition, one below the range and one past its end, fall back to
    // the general starting relation.
    EXPECT_EQ(parent.GetStartingRelationTo(-1), 40.0f);
    EXPECT_EQ(parent.GetStartingRelationTo(5), 40.0f);
    // The child inherits the per-kind key of its base.
    EXPECT_EQ(Definition("CovenantChild").GetStartingRelationTo(empty), 15.0f);
    // Not built from a database entry, so it has no per-kind key to read. It answers 50 instead of
    // failing.
    const CovenantDefinition unbound;
    EXPECT_EQ(unbound.GetStartingRelationTo(empty), 50.0f);

    struct Case
    {
        int otherLevel;
        int ownLevel;
        float expected;
    };
    // The base is 30 and both directions add to it: 8 against 5 is 30 + 3 x 2 = 36, and 3 against
    // 5 is 30 + 2 x 5 = 40. Only the difference matters, so 1 against 1 gives the same as 5
    // against 5.
    const Case cases[] = {
        {5, 5, 30.0f},
        {8, 5, 36.0f}, // 3 levels higher: + 2 each
        {3, 5, 40.0f}, // 2 levels lower: + 5 each
        {1, 1, 30.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parent.GetRelationForAdventure(c.otherLevel, c.ownLevel), c.expected) << c.otherLevel;
    // Four levels higher at -10 each would give 30 - 40 = -10. The minimum of 20 holds instead.
    // The change is made on a copy, since the loaded definition is const.
    CovenantDefinition generous = parent;
    generous.RelationForAdventureChangeHigherLevel = -10.0f;
    EXPECT_EQ(generous.GetRelationForAdventure(9, 5), 20.0f); // never below the minimum
}

TEST_F(CovenantDefinitionTest, MoodsAttributesAndArchetypes)
{
    const CovenantDefinition& parent = Definition("CovenantParent");
    EXPECT_EQ(parent.GetMoodName(10.0f), "Angry");
    EXPECT_EQ(parent.GetMoodName(30.0f), "Calm"); // the first maximum above the value
    EXPECT_EQ(parent.GetMoodName(70.0f), "");     // at or above every maximum
    CovenantDefinition fewNames = parent;
    // Names and maximum values are separate lists. Now 50 still falls in the second band, but only
    // one name is left, so the answer must be empty rather than a read past the end.
    fewNames.MoodName.resize(1);
    EXPECT_EQ(fewNames.GetMoodName(50.0f), ""); // a band without a name

    EXPECT_EQ(parent.GetTraitName(0), "TraitBrave");
    EXPECT_EQ(parent.GetTraitName(1), "");
    EXPECT_EQ(parent.GetTraitName(-1), "");

    // The flag says whether case is ignored when hashing. Attributes are stored with case kept, so
    // a lookup must pass false to match.
    EXPECT_TRUE(parent.HasCovenantAttribute(HashedName("Seafaring", false)));
    EXPECT_FALSE(parent.HasCovenantAttribute(HashedName("seafaring", true))); // stored without ignoring case
    EXPECT_FALSE(parent.HasCovenantAttribute(HashedName("Landlocked", false)));
    // Pins the hash itself: the character codes are added, here 97 + 98 = 195.
    EXPECT_EQ(HashedName("ab", false).hash, unsigned('a' + 'b'));

    // Archetype names are compared without regard to case, unlike the attributes above, while the
    // pick below returns the name as it is spelt in the data.
    EXPECT_TRUE(parent.IsAllowableHeroNpcArchetype("knight"));
    EXPECT_FALSE(parent.IsAllowableHeroNpcArchetype("Farmer"));
    EXPECT_EQ(parent.PickHeroNpcArchetype(), "Knight");
    EXPECT_EQ(parent.PickMilitaryStarbase(), Entry("StarbaseFort"));
    EXPECT_EQ(parent.RollQuestXpMult(), 1.0f);
}

TEST_F(CovenantDefinitionTest, OfferItemChanceByKindOfDeal)
{
    const CovenantDefinition& d = Definition("CovenantRules");
    struct Case
    {
        OfferItemKind item;
        int treaty;
        // The chance expected for the same item in each of the three kinds of deal.
        float demand, gift, trade;
    };
    // The treaty only matters for agreements, so the other rows pass 0. Only four agreements have
    // a chance of their own. Alliance stands for the rest and gives 0, and no agreement can be a
    // gift.
    const Case cases[] = {
        {OfferItemKind::Influence, 0, 11.0f, 12.0f, 0.0f},
        {OfferItemKind::Crystals, 0, 13.0f, 14.0f, 0.0f},
        {OfferItemKind::Item, 0, 15.0f, 15.0f, 15.0f},
        {OfferItemKind::Agreement, CovenantTreaty::Peace, 21.0f, 0.0f, 31.0f},
        {OfferItemKind::Agreement, CovenantTreaty::War, 22.0f, 0.0f, 32.0f},
        {OfferItemKind::Agreement, CovenantTreaty::BreakTreaty, 23.0f, 0.0f, 33.0f},
        {OfferItemKind::Agreement, CovenantTreaty::BreakTradeRoute, 24.0f, 0.0f, 34.0f},
        {OfferItemKind::Agreement, CovenantTreaty::Alliance, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The first flag means a demand and the second a gift. With neither set the deal is a
        // trade, so the four calls cover all combinations.
        EXPECT_EQ(d.GetOfferItemChance(true, false, c.item, c.treaty), c.demand) << c.treaty;
        EXPECT_EQ(d.GetOfferItemChance(true, true, c.item, c.treaty), c.demand) << c.treaty; // demand first
        EXPECT_EQ(d.GetOfferItemChance(false, true, c.item, c.treaty), c.gift) << c.treaty;
        EXPECT_EQ(d.GetOfferItemChance(false, false, c.item, c.treaty), c.trade) << c.treaty;
    }
}

TEST_F(CovenantDefinitionTest, TreatyAndRouteNamesInsideTheTablesOnly)
{
    // Callers get an empty string for an index outside the table, not an error, so a loop that
    // runs too far would quietly build keys without a name.
    EXPECT_EQ(CovenantTreatyName(3), "War");
    EXPECT_EQ(CovenantTreatyName(13), "");
    EXPECT_EQ(CovenantTreatyName(-1), "");
    EXPECT_EQ(TradeRouteName(5), "Huge");
    EXPECT_EQ(TradeRouteName(6), "");
}
