/*
 * Checks the rules of CovenantBase: relations, treaties and trade routes between covenants,
 * income, settings read from the definition, and the counting of recruits by skill. Covenants
 * refer to each other by index, and each keeps its own records about the others, so a relation can
 * differ between the two sides. A test subclass overrides the virtual functions through which the
 * base reports changes and asks for recruits and route income, which lets the tests see the calls
 * and predict the sums. The fixture supplies the game data and definitions, and owns the recruits.
 */
#include "gamedata/CovenantBase.h"

#include "content/Database.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "support/TestItem.h"
#include "gamedata/RecruitBase.h"

#include <gtest/gtest.h>

#include <deque>

using covenanttest::CovenantFixture;

namespace
{
// A covenant that records what the base tells it and has recruits and route incomes of its own.
class TestCovenant : public CovenantBase
{
public:
    // A definition name that isn't found leaves definitionIndex at -1, which the tests use for a
    // covenant without settings.
    explicit TestCovenant(int ownIndex, const char* definition = "CovenantTown")
    {
        index = ownIndex;
        SetDefinitionByName(definition);
    }
    // Keeps the index from every call in order, so a test can tell both that a change was reported
    // and how often.
    void OnRelationStateChanged(int covenantIndex) override { stateChanges.push_back(covenantIndex); }
    void OnTradeRouteChanged(int covenantIndex) override { routeChanges.push_back(covenantIndex); }
    // Gives null for an index outside the list; the list may also hold null itself, for an empty
    // place.
    RecruitBase* GetRecruit(int recruitIndex) const override
    {
        return recruitIndex >= 0 && recruitIndex < int(recruits.size()) ? recruits[std::size_t(recruitIndex)]
                                                                          : nullptr;
    }
    // A made-up formula that lets a sum be read back: the tens show the size of the route and the
    // units the influence level. A Huge route counts 5, so it brings 50 plus the level.
    int GetTradeRouteIncome(int influenceLevel, int, int routeKind, const GameTime&) const override
    {
        return 10 * routeKind + influenceLevel;
    }

    std::vector<int> stateChanges;
    std::vector<int> routeChanges;
    std::vector<RecruitBase*> recruits; // not owned
};

class CovenantBaseTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("relations.gdb"); }

    int SkillId(const char* name) const { return Entry(name)->Id(); }
    // Makes a recruit with the given skills, owned by the fixture. The reference stays valid for
    // the whole test, so its address can go into a covenant's list.
    RecruitBase& Recruit(std::initializer_list<const char*> skills, int activity)
    {
        RecruitBase& recruit = recruitStore.emplace_back();
        for (const char* skill : skills)
            recruit.skillEntryIds.push_back(SkillId(skill));
        recruit.activity = activity;
        return recruit;
    }

    // A deque, because adding at its end doesn't move the elements already there; with a vector, a
    // second call to Recruit() could leave earlier references dangling.
    std::deque<RecruitBase> recruitStore;
};
} // namespace

// A covenant that was given no definition must still answer every question here: empty names, no
// permissions, price 0. Index, definition and home cell use -1 for none.
TEST_F(CovenantBaseTest, ConstructedWithItsDefaults)
{
    const CovenantBase covenant;
    EXPECT_EQ(covenant.stats.count, 17);
    EXPECT_EQ(covenant.stats.Get(CovenantStat::MaxNPCs), 4);
    EXPECT_EQ(covenant.stats.Get(CovenantStat::MaxLifeStone), 100);
    EXPECT_EQ(covenant.stats.Get(CovenantStat::Money), 0);
    EXPECT_EQ(covenant.index, -1);
    EXPECT_EQ(covenant.definitionIndex, -1);
    EXPECT_EQ(covenant.home.cell, -1);
    EXPECT_EQ(covenant.level, 1);
    EXPECT_TRUE(covenant.relations.empty());
    EXPECT_EQ(covenant.GetDefinition(), nullptr);
    EXPECT_EQ(covenant.GetName(), "");
    EXPECT_FALSE(covenant.CanGamble());
    EXPECT_FALSE(covenant.CanEverMakeTreaty(CovenantTreaty::Alliance));
    EXPECT_EQ(covenant.GetColorIndex(), 0);
    EXPECT_EQ(covenant.GetSpecialCovenantItemPrice(3), 0);
}

// Some questions make the missing records and others don't. IsKnownCovenant() and questions about
// the covenant itself leave the list empty, while GetRelation() for another valid index fills it
// up to that index.
TEST_F(CovenantBaseTest, RelationRecordsAppearOnDemandForValidIndicesOnly)
{
    TestCovenant covenant(2);
    EXPECT_FALSE(covenant.IsKnownCovenant(5)); // beyond the records: nothing made
    EXPECT_EQ(covenant.GetRelation(2), 100.0f); // toward itself: nothing made either
    EXPECT_FALSE(covenant.IsHostileTo(2, true));
    EXPECT_TRUE(covenant.relations.empty());

    EXPECT_EQ(covenant.GetRelation(5), 50.0f); // a new record
    // The records are stored by index, so asking about 5 makes those from 0 to 5.
    EXPECT_EQ(covenant.relations.size(), 6u);
    // A new record starts at relation 50 but in state Unknown, so having a record isn't the same
    // as having met.
    EXPECT_EQ(covenant.GetRelationState(5), CovenantTreaty::Unknown);
    EXPECT_FALSE(covenant.IsKnownCovenant(5));
    EXPECT_EQ(covenant.GetRelation(2), 100.0f); // toward itself
    EXPECT_TRUE(covenant.IsKnownCovenant(2));

    // Valid indices run from 0 to 31. For anything else the getters give neutral answers, and the
    // setters further down must neither store nor report.
    for (int invalid : {32, 40, -1, -7})
    {
        EXPECT_FALSE(covenant.EnsureRelation(invalid)) << invalid;
        EXPECT_EQ(covenant.GetRelation(invalid), 0.0f) << invalid;
        EXPECT_EQ(covenant.GetRelationState(invalid), CovenantTreaty::Peace) << invalid;
        EXPECT_EQ(covenant.GetTradeRoute(invalid), 0) << invalid;
        EXPECT_EQ(covenant.GetRelationStateTime(invalid).days, 0) << invalid;
        EXPECT_FALSE(covenant.IsKnownCovenant(invalid)) << invalid;
        EXPECT_FALSE(covenant.IsHostileTo(invalid, true)) << invalid;
        covenant.SetRelation(invalid, 80.0f);
        covenant.SetRelationState(invalid, CovenantTreaty::War);
        covenant.SetTradeRoute(invalid, TradeRoute::Huge);
    }
    EXPECT_EQ(covenant.relations.size(), 6u);
    EXPECT_TRUE(covenant.stateChanges.empty());
    EXPECT_TRUE(covenant.routeChanges.empty());

    // Values are limited to 0 to 100: 150 is stored as 100 and -5 as 0.
    covenant.SetRelation(1, 150.0f);
    EXPECT_EQ(covenant.GetRelation(1), 100.0f);
    covenant.SetRelation(1, -5.0f);
    EXPECT_EQ(covenant.GetRelation(1), 0.0f);
}

// Each state has a highest relation that ChangeRelation() can reach. In peace that is 60, so 40 +
// 30 ends at 60. A value already above the cap isn't lowered by a gain, so 80 + 30 stays 80, but a
// loss counts in full: 80 - 30 = 50.
TEST_F(CovenantBaseTest, ChangeRelationStopsAtTheCapOfTheState)
{
    TestCovenant covenant(0);
    TestCovenant other(1);
    TestCovenant elders(2, "CovenantElders");
    struct Case
    {
        TestCovenant* target;
        int state;
        float start;
        float delta;
        float expected;
    };
    Case cases[] = {
        {&other, CovenantTreaty::Peace, 80.0f, 30.0f, 80.0f}, // above the cap of 60 already: kept
        {&other, CovenantTreaty::Peace, 80.0f, -30.0f, 50.0f},
        {&other, CovenantTreaty::Peace, 40.0f, 30.0f, 60.0f},
        {&other, CovenantTreaty::Peace, 10.0f, -30.0f, 0.0f},
        {&other, CovenantTreaty::NonAggressionPact, 70.0f, 30.0f, 80.0f},
        {&other, CovenantTreaty::MutualProtectionPact, 70.0f, 30.0f, 90.0f},
        {&other, CovenantTreaty::Alliance, 70.0f, 50.0f, 100.0f},
        {&other, CovenantTreaty::War, 20.0f, 50.0f, 40.0f}, // the hardest peace threshold + 10
        {&other, CovenantTreaty::Raid, 20.0f, 50.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        covenant.SetRelationState(c.target->index, c.state);
        // SetRelation() doesn't apply the cap of the state, which is how a case can start at 80 in
        // peace.
        covenant.SetRelation(c.target->index, c.start);
        covenant.ChangeRelation(c.target, c.delta);
        EXPECT_EQ(covenant.GetRelation(c.target->index), c.expected) << c.state << " " << c.start << " " << c.delta;
    }
    covenant.ChangeRelation(nullptr, 10.0f); // nothing happens

    // An ancient covenant toward a covenant that is not: the game's limit.
    elders.SetRelation(1, 10.0f);
    // The sum would be 60, but the limit toward a covenant that isn't ancient holds it at 30.
    elders.ChangeRelation(&other, 50.0f);
    EXPECT_EQ(elders.GetRelation(1), 30.0f);
    EXPECT_EQ(other.GetMaxRelation(&elders), 60.0f); // the other way round: the usual cap
    // Without a definition on either side there is no cap.
    CovenantBase plain;
    // No definition is set, only an index, so that covenant can keep a record about it.
    plain.index = 3;
    EXPECT_EQ(covenant.GetMaxRelation(&plain), 100.0f);
    // Null gives 0, not the 100 of a covenant without a definition.
    EXPECT_EQ(covenant.GetMaxRelation(nullptr), 0.0f);
}

// A change to another state or route size stores the new value with its time and calls the
// matching virtual function once. Setting the value that is already there does nothing at all, so
// the old time stays.
TEST_F(CovenantBaseTest, StateAndRouteChangesAreStampedAndReported)
{
    TestCovenant covenant(0);
    // The last argument keeps the change silent when true. Ninety minutes are stored as one hour
    // and a remainder, hence the 1 in the next check.
    covenant.SetRelationStateAt(3, CovenantTreaty::War, GameTime::FromMinutes(90, 0.0f), false);
    EXPECT_EQ(covenant.GetRelationStateTime(3).hours, 1);
    EXPECT_EQ(covenant.stateChanges, (std::vector<int>{3}));
    covenant.SetRelationState(3, CovenantTreaty::War); // the same state: neither zeroed nor told
    EXPECT_EQ(covenant.GetRelationStateTime(3).hours, 1);
    EXPECT_EQ(covenant.stateChanges.size(), 1u);
    covenant.SetRelationState(3, CovenantTreaty::Peace);
    // SetRelationState() takes no time, so a real change resets the stored one to zero.
    EXPECT_EQ(covenant.GetRelationStateTime(3).hours, 0);
    covenant.SetRelationStateAt(3, CovenantTreaty::Alliance, GameTime::FromMinutes(5, 0.0f), true); // silent
    // The second 3 comes from the change to Peace. The silent change to Alliance added nothing,
    // although the state did change.
    EXPECT_EQ(covenant.stateChanges, (std::vector<int>{3, 3}));
    EXPECT_EQ(covenant.GetRelationState(3), CovenantTreaty::Alliance);

    covenant.SetTradeRouteAt(4, TradeRoute::Large, GameTime::FromMinutes(120, 0.0f));
    EXPECT_EQ(covenant.GetTradeRoute(4), TradeRoute::Large);
    EXPECT_EQ(covenant.GetTradeRouteTime(4).hours, 2);
    covenant.SetTradeRoute(4, TradeRoute::Large);
    EXPECT_EQ(covenant.routeChanges, (std::vector<int>{4}));
    covenant.SetTradeRoute(4, 6); // no such size: taken as none
    EXPECT_EQ(covenant.GetTradeRoute(4), TradeRoute::None);
    // Another invalid size is also taken as None, which the route already is, so no further call
    // is made. That leaves two reports: one for Large and one for the first None.
    covenant.SetTradeRoute(4, -2);
    EXPECT_EQ(covenant.GetTradeRoute(4), TradeRoute::None);
    EXPECT_EQ(covenant.routeChanges, (std::vector<int>{4, 4}));
}

// Each row gives the expected answers for one state. A ceasefire counts as hostile only when the
// caller asks for it, every pact is a treaty, a good friend needs at least mutual protection, and
// only an alliance makes an ally.
TEST_F(CovenantBaseTest, HostilityAndFriendshipByState)
{
    struct Case
    {
        int state;
        bool hostile, hostileWithCeasefire, treaty, goodFriend, allied;
    };
    const Case cases[] = {
        {CovenantTreaty::Unknown, false, false, false, false, false},
        {CovenantTreaty::Peace, false, false, false, false, false},
        {CovenantTreaty::War, true, true, false, false, false},
        {CovenantTreaty::Raid, true, true, false, false, false},
        {CovenantTreaty::Ceasefire, false, true, false, false, false},
        {CovenantTreaty::NonAggressionPact, false, false, true, false, false},
        {CovenantTreaty::MutualProtectionPact, false, false, true, true, false},
        {CovenantTreaty::Alliance, false, false, true, true, true},
    };
    for (const Case& c : cases)
        for (bool eliminated : {false, true})
        {
            // A new covenant for each combination, so no state or record is carried over.
            TestCovenant covenant(0);
            covenant.SetRelationState(1, c.state);
            covenant.eliminated = eliminated;
            // An eliminated covenant answers no to all of these questions, whatever its state
            // says.
            const bool live = !eliminated;
            EXPECT_EQ(covenant.IsHostileTo(1, false), c.hostile && live) << c.state;
            EXPECT_EQ(covenant.IsHostileTo(1, true), c.hostileWithCeasefire && live) << c.state;
            // Compared with the column without ceasefire: a covenant with only a ceasefire isn't
            // at war.
            EXPECT_EQ(covenant.IsAtWar(), c.hostile && live) << c.state;
            EXPECT_EQ(covenant.HasTreatyWith(1), c.treaty && live) << c.state;
            EXPECT_EQ(covenant.HasAgreementWith(1), c.treaty && live) << c.state;
            EXPECT_EQ(covenant.IsGoodFriendOf(1), c.goodFriend && live) << c.state;
            EXPECT_EQ(covenant.IsAlliedWith(1), c.allied && live) << c.state;
        }

    TestCovenant covenant(0);
    covenant.SetRelationState(0, CovenantTreaty::War);
    EXPECT_FALSE(covenant.IsHostileTo(0, true)); // never toward itself
    // This record was never given a treaty, so the agreement can come only from the route.
    covenant.SetTradeRoute(1, TradeRoute::Tiny);
    EXPECT_TRUE(covenant.HasAgreementWith(1)); // a route is an agreement
    EXPECT_FALSE(covenant.HasTreatyWith(1));
}

// The score is a weighted sum of stats. A house counts half, influence one, a person two and the
// life stone nothing: 2.5 + 4 + 6 = 12.5, which is rounded to 13.
TEST_F(CovenantBaseTest, PowerScoreTaxesAndMoney)
{
    TestCovenant covenant(0);
    covenant.stats.Set(CovenantStat::House, 5);             // 2.5
    covenant.stats.Set(CovenantStat::AbsoluteInfluence, 4); // 4
    covenant.stats.Set(CovenantStat::People, 3);            // 6
    covenant.stats.Set(CovenantStat::LifeStone, 90);        // weight 0
    EXPECT_EQ(covenant.ComputePowerScore(), 13);            // 12.5 rounds up

    covenant.stats.Set(CovenantStat::GuardCosts, 7);
    covenant.SetTradeRoute(1, TradeRoute::Small);
    covenant.SetTradeRoute(3, TradeRoute::Huge);
    // The level is read back instead of being written as a number, so the sums below hold whatever
    // level these stats lead to.
    const int level = covenant.GetInfluenceLevel();
    EXPECT_GE(level, 0);
    EXPECT_EQ(covenant.GetTradeRouteIncomeFor(3), 50 + level);
    EXPECT_EQ(covenant.GetTradeRouteIncomeFor(2), 0);  // no route
    EXPECT_EQ(covenant.GetTradeRouteIncomeFor(31), 0); // no record, and none made
    // The route to 3 needed records 0 to 3. The two questions about covenants without a route have
    // added none, not even the one for 31.
    EXPECT_EQ(covenant.relations.size(), 4u);
    // Two routes of size 2 and 5, then the influence level once more on its own, less the guard
    // costs of 7.
    EXPECT_EQ(covenant.GetTaxIncome(), (20 + level) + (50 + level) + level - 7);
    g_gameData->UseTaxes = false;
    // With taxes turned off the result is 0, not -7: the guard costs are left out as well.
    EXPECT_EQ(covenant.GetTaxIncome(), 0);

    // The two sums together would pass the largest 32-bit value, 2147483647, by 4353, so the
    // balance must stop there.
    covenant.AddMoney(2147483000);
    covenant.AddMoney(5000); // no cap: saturates rather than wrapping
    EXPECT_EQ(covenant.stats.Get(CovenantStat::Money), 2147483647);
    EXPECT_EQ(covenant.GetGuardCosts(), 7);
}

// Settings are looked up in the definition each covenant was given by name. Two definitions are
// compared, an ordinary one and an ancient one, along with a name that matches none.
TEST_F(CovenantBaseTest, NamesAndSettingsComeFromTheDefinition)
{
    TestCovenant town(0);
    EXPECT_EQ(town.GetName(), "Town Guard");
    EXPECT_EQ(town.GetShortName(), "Guard");
    // The name is put between two color codes: the first is the covenant's color, the second sets
    // the color for the text that follows.
    EXPECT_EQ(CovenantBase::GetColoredName(&town), "^c030Town Guard^c145");
    EXPECT_EQ(CovenantBase::GetColoredShortName(&town), "^c030Guard^c145");
    EXPECT_EQ(CovenantBase::GetColoredName(nullptr), "");
    // A name of its own replaces both the full and the short name from the definition, while
    // GetDefinitionName() keeps giving the original.
    town.name = "Riverwatch";
    EXPECT_EQ(town.GetName(), "Riverwatch");
    EXPECT_EQ(town.GetShortName(), "Riverwatch");
    EXPECT_EQ(town.GetDefinitionName(), "Town Guard");
    TestCovenant elders(1, "CovenantElders");
    EXPECT_EQ(elders.GetShortName(), "Elders"); // no short name: the name
    TestCovenant none(2, "NoSuchCovenant");
    EXPECT_EQ(none.definitionIndex, -1);

    EXPECT_EQ(town.GetMusic(), "townTheme");
    EXPECT_EQ(town.GetSpecialCovenantItem(), "ItemBanner");
    EXPECT_EQ(town.GetSpecialCovenantItemPrice(3), 120);
    EXPECT_EQ(town.GetDefinitionEntry(), Entry("CovenantTown"));
    EXPECT_TRUE(town.CanGamble());
    EXPECT_TRUE(town.CanHireSpy());
    EXPECT_FALSE(town.CanRetrain());
    EXPECT_FALSE(town.IsAncient());
    EXPECT_TRUE(elders.IsAncient());
    EXPECT_EQ(town.GetRepairCostMult(), 0.8f);
    EXPECT_EQ(town.GetMagicChanceForAllies(), 5);
    EXPECT_EQ(town.GetSabotageMultForGoodFriends(), 0.5f);

    // The mood text follows the number alone: the state toward covenant 1 is left as it was.
    town.SetRelation(1, 20.0f);
    EXPECT_EQ(town.GetRelationMoodText(1), "Hostile");
    town.SetRelation(1, 100.0f);
    EXPECT_EQ(town.GetRelationMoodText(1), "Friendly");

    EXPECT_TRUE(town.CanEverMakeTreaty(CovenantTreaty::Alliance));
    EXPECT_TRUE(elders.CanEverMakeTreaty(CovenantTreaty::NonAggressionPact));
    // The highest relation is 100, so a threshold of 101 can never be met and rules the treaty out
    // for good. Peace stays possible all the same.
    EXPECT_FALSE(elders.CanEverMakeTreaty(CovenantTreaty::MutualProtectionPact)); // needs 101
    EXPECT_FALSE(elders.CanEverMakeTreaty(CovenantTreaty::Alliance));
    EXPECT_TRUE(elders.CanEverMakeTreaty(CovenantTreaty::Peace));
}

// A recruit is listed by its index, as many times as its activity allows: once for activity 0,
// twice for 1 and not at all for 3.
TEST_F(CovenantBaseTest, ProfessionMembersCountByActivity)
{
    TestCovenant covenant(0);
    RecruitBase& cook = Recruit({"SkillCook"}, 0);
    RecruitBase& busyCook = Recruit({"SkillCook"}, 3);
    RecruitBase& keenCook = Recruit({"SkillCook", "SkillSpy"}, 1);
    RecruitBase& beyond = Recruit({"SkillCook"}, 0);
    // Index 3 is an empty place that must be skipped. Index 4 lies past the limit of 4 recruits,
    // so its cook isn't counted although the skill and activity fit.
    covenant.recruits = {&cook, &busyCook, &keenCook, nullptr, &beyond}; // "MaxRecruits" is 4
    std::vector<int> members;
    covenant.CollectFoodSkills(members);
    // Index 0 once, index 1 left out as busy, and index 2 twice, which makes the count of 3 in the
    // next check.
    EXPECT_EQ(members, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(covenant.CountFoodSkills(), 3);
    // One recruit has the spy skill, but its activity counts it twice.
    EXPECT_EQ(covenant.CountSpySkills(), 2);
    EXPECT_EQ(covenant.CountTrackingSkills(), 2); // the spy skill also scouts
    EXPECT_EQ(covenant.CountBeastmasterSkills(), 0);
    std::vector<int> none;
    covenant.AddRecruitsWithSkill("SkillNobodyHas", none);
    EXPECT_TRUE(none.empty());
}

// The count adds up skills, not recruits: a single recruit with several fitting skills counts once
// for each. Which skills fit depends on the item's type and requirement as well as on the craft.
TEST_F(CovenantBaseTest, CraftSkillsFollowTheItemAndTheCraft)
{
    TestCovenant covenant(0);
    RecruitBase& all = Recruit({"SkillTailor", "SkillCobbler", "SkillEnchanter", "SkillBlacksmith",
                                "SkillWeaponsmith", "SkillCurseOfPain"},
                               0);
    covenant.recruits = {&all};
    TestItem boots;
    // Both fields matter: the cloth requirement brings in the tailor, and the feet type together
    // with an armor requirement brings in the cobbler.
    boots.ItemType = ItemType::Feet;
    boots.ItemRequirement = ItemRequirement::ArmorCloth;
    TestItem sword;
    sword.ItemRequirement = ItemRequirement::WeaponSword;
    TestItem shoe;
    shoe.ItemType = ItemType::Feet; // feet without an armour requirement: no cobbler
    struct Case
    {
        const ItemBase* item;
        int craft;
        int expected;
    };
    // Without an item, only skills tied to the craft itself can count. That is one for the numbers
    // and one for the curse, but none for repairing armor, which needs to know the item.
    const Case cases[] = {
        {&boots, CraftingType::RepairArmor, 2},  // tailor, cobbler (the weaver is missing)
        {&boots, CraftingType::AddGemSlot, 3},   // and the enchanter
        {&sword, CraftingType::RepairWeapon, 2}, // weaponsmith, blacksmith
        {&shoe, CraftingType::RepairArmor, 0},
        {nullptr, CraftingType::RandomizeNumbers, 1},
        {nullptr, CraftingType::RemoveCurse, 1},
        {nullptr, CraftingType::RepairArmor, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(covenant.CountCraftSkills(cases[i].item, cases[i].craft), cases[i].expected) << i;
}

// Meeting is recorded on one side only, so EitherKnows() has to look at both and give the same
// answer in either order.
TEST_F(CovenantBaseTest, TwoCovenantsKnowEachOtherWhenEitherHasMetTheOther)
{
    TestCovenant a(1), b(2), c(3);
    // Any state other than Unknown counts as having met. Covenant c gets no record of b, so the
    // third case passes only if the other side is looked at too.
    b.SetRelationState(3, CovenantTreaty::Peace); // only b has met c
    struct Case
    {
        const CovenantBase* first;
        const CovenantBase* second;
        bool known;
    };
    const Case cases[] = {
        {&a, &b, false},      {&b, &c, true},       {&c, &b, true}, // either side's meeting counts
        {&a, &a, true},                                             // a covenant knows itself
        {&a, nullptr, false}, {nullptr, &a, false},
    };
    // A null on either side gives false; the failure text prints -1 for it rather than reading its
    // index.
    for (const Case& t : cases)
        EXPECT_EQ(CovenantBase::EitherKnows(t.first, t.second), t.known)
            << (t.first ? t.first->index : -1) << " " << (t.second ? t.second->index : -1);
}
