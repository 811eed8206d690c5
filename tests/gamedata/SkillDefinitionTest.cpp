/*
 * Checks how skill definitions turn loaded data into reuse times, damage, levels, ranges and use
 * checks. Before each test the fixture loads the skills text into a fresh database and keeps what
 * the load wrote to stderr, so a test can check a value and the message that goes with it. Tests
 * that need exact inputs fill in a SkillDefinition on the stack instead of looking one up by name.
 * Global game data such as the grid size is touched after that load, and the definitions handed
 * out by the database are used within the test that asked for them.
 */
#include "gamedata/SkillDefinition.h"

#include "gamedata/DamageList.h"
#include "gamedata/SkillCheckScope.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillTree.h"
#include "support/SkillTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

using namespace skilltest;

namespace
{
class SkillDefinitionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The capture has to start before the database is built, because the messages the tests
        // look for are written while its constructor loads the text.
        testing::internal::CaptureStderr();
        db = std::make_unique<SkillDatabase>(std::initializer_list<gamedatatest::SubDatabaseText>{SkillFixture("skills.gdb")});
        log = testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<SkillDatabase> db;
    // Holds the messages of the whole load, not those of one skill, so a check that a phrase is
    // absent covers the entire fixture text.
    std::string log;
};
} // namespace

TEST_F(SkillDefinitionTest, PerLevelValuesAndTheirForms)
{
    const SkillDefinition* bolt = db->Skill("Bolt");
    const SkillDefinition* plain = db->Skill("Plain");
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(plain, nullptr);
    // PerLevel points at another skill whose values are the step for one level. The expected
    // values below rest on this link, so the test stops here if it is missing.
    ASSERT_EQ(bolt->PerLevel, db->Skill("BoltPerLevel"));

    struct Case
    {
        int level;
        float reuse;
        int minDamage; // inflated by (L - 1) x 0.5 as a signed multiplier, level 0 included
        int statChange;
        int heal;
    };
    // Level 1 is the base and steps count from there. At level 3 two steps make the stat change 3
    // + 2 x 2 = 7, the heal 5 + 2 x 1 = 7 and the reuse time 4 - 2 x 0.5 = 3. At level 0 the
    // damage is 10 / 1.5 = 6.67, cut to 6.
    const Case cases[] = {
        {0, 4.0f, 6, 3, 5}, // 10 / 1.5; the stat change adds no step at level 0
        {1, 4.0f, 10, 3, 5},
        {3, 3.0f, 28, 7, 7},  // (10 + 2 x 2) x 2
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(bolt->GetReuseTime(c.level, nullptr), c.reuse) << c.level;
        EXPECT_EQ(bolt->GetMinDamage(c.level, nullptr), c.minDamage) << c.level;
        EXPECT_EQ(bolt->GetStatChange(CharacterStat::Strength, c.level), c.statChange) << c.level;
        EXPECT_EQ(bolt->GetHeal(c.level, nullptr), c.heal) << c.level;
        EXPECT_FLOAT_EQ(plain->GetReuseTime(c.level, nullptr), 2.0f) << c.level; // no PerLevel
        EXPECT_EQ(plain->GetMinDamage(c.level, nullptr), 3) << c.level;
    }

    // The granting item: m(MinDamageMult) x m(DamageMult), and its weapon speed off the reuse time.
    TestItem item;
    // A signed multiplier of x gives a factor of 1 + x when positive and 1 / (1 - x) when
    // negative. So 1.0 doubles, -1.0 halves rather than wiping out the damage, and the two cancel.
    item.MinDamageMult = 1.0f;
    item.DamageMult = -1.0f;
    // A weapon speed of 0.25 takes a quarter off Bolt's 4 seconds, which leaves 3.
    item.WeaponSpeed = 0.25f;
    EXPECT_EQ(bolt->GetMinDamage(1, &item), 10); // 10 x 2 / 2
    EXPECT_FLOAT_EQ(bolt->GetReuseTime(1, &item), 3.0f);

    // "StatMult" is kept in thousandths, truncated.
    EXPECT_EQ(bolt->StatMult.Get(CharacterStat::Attack), 1);
    EXPECT_FLOAT_EQ(bolt->GetStatMult(CharacterStat::Attack, 1), 0.001f);
    // At level 0 the multiplier is nothing at all, unlike the stat change above, which still gives
    // its base of 3 there.
    EXPECT_EQ(bolt->GetStatMult(CharacterStat::Attack, 0), 0.0f);
}

TEST_F(SkillDefinitionTest, KeysWithRulesOfTheirOwn)
{
    // A PerLevel name is looked up among the skills loaded so far. A forward reference leaves the
    // pointer null and is reported, so the order of skills in the data matters.
    EXPECT_EQ(db->Skill("Early")->PerLevel, nullptr); // "Late" comes after it
    EXPECT_NE(log.find("Skill Early: \"PerLevel\" Late is no skill before it"), std::string::npos) << log;
    EXPECT_EQ(db->Skill("NoBoom")->ExplosionDamage, 0);
    EXPECT_EQ(db->Skill("NoBoom")->ExplosionRange, 0.0f);
    EXPECT_EQ(db->Skill("Boom")->ExplosionDamage, 5);
    EXPECT_EQ(db->Skill("Boom")->GetExplosionRange(1), 2.0f);

    const SkillDefinition* delayed = db->Skill("Delayed");
    // When the two lists differ in length both end up empty, so no name is left without a time or
    // the other way round.
    EXPECT_TRUE(delayed->DelaySkillName.empty());
    EXPECT_TRUE(delayed->DelaySkillTime.empty());
    EXPECT_NE(log.find("DelaySkillName/DelaySkillTime don't match"), std::string::npos) << log;
    // Absent enumeration keys give their defaults without a log line.
    EXPECT_EQ(delayed->SkillType, SkillType::DirectDamage);
    EXPECT_EQ(delayed->StatReq, CharacterStat::None);
    // This searches the log of the full load, so an unknown name in any skill of the fixture fails
    // it, not just one in Delayed.
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
    EXPECT_TRUE(delayed->MonstersSaved);

    const SkillDefinition* spend = db->Skill("Spend");
    EXPECT_EQ(spend->RequiredEntityStateOne, (1u << EntityState::Hit) | (1u << EntityState::Stealthed));
    // Hit alone satisfies the "one of" mask, as Stealthed is missing from both calls. The calls
    // differ in CriticalHit alone, so the second fails on a further requirement of the skill that
    // the first one meets.
    EXPECT_TRUE(spend->IsEntityStateMet((1u << EntityState::Hit) | (1u << EntityState::HasEnemies) |
                                        (1u << EntityState::CriticalHit)));
    EXPECT_FALSE(spend->IsEntityStateMet((1u << EntityState::Hit) | (1u << EntityState::HasEnemies)));
}

TEST_F(SkillDefinitionTest, LevelsFromTheRequiredStat)
{
    const SkillDefinition* ranked = db->Skill("Ranked");
    const SkillDefinition* uncapped = db->Skill("RankedUncapped");
    struct Case
    {
        int value;
        int level;
        int uncappedLevel;
    };
    // The level is (value - 10) / 5 + 1 in whole numbers, and 0 below 10. So 14 still gives 1, 15
    // gives 2, and 100 gives 90 / 5 + 1 = 19, which Ranked cuts to its maximum of 3.
    const Case cases[] = {{9, 0, 0}, {10, 1, 1}, {14, 1, 1}, {15, 2, 2}, {100, 3, 19}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ranked->GetLevelFromStat(c.value), c.level) << c.value;
        EXPECT_EQ(uncapped->GetLevelFromStat(c.value), c.uncappedLevel) << c.value;
    }
    StatArray stats(kCharacterStatCount);
    stats.Set(CharacterStat::Strength, 12);
    // The level comes from the stat the skill requires, Strength at 12, although Skill1 is the
    // stat passed in.
    EXPECT_EQ(ranked->GetLevelFromStats(&stats, CharacterStat::Skill1), 1);
    EXPECT_EQ(ranked->GetPointsToNextLevel(1, &stats), 3); // 10 + 1 x 5 - 12
    stats.Set(CharacterStat::Strength, 100);
    EXPECT_EQ(ranked->GetPointsToNextLevel(1, &stats), 0); // never negative
}

TEST_F(SkillDefinitionTest, TreesKeepTheirEmptySlots)
{
    const SkillTree* tree = g_gameData->FindSkillTree("TreeGap");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetSkillCount(), 3);
    EXPECT_EQ(tree->GetSkill(0), db->Skill("Bolt"));
    // An unknown name leaves a hole instead of closing the gap. Skills are found by tree and slot,
    // so dropping the empty slot would move Plain from 2 to 1.
    EXPECT_EQ(tree->GetSkill(1), nullptr);
    EXPECT_EQ(tree->GetSkill(2), db->Skill("Plain"));
    EXPECT_EQ(tree->StartingSkills, 1);
    EXPECT_NE(log.find("SkillTree TreeGap: slot 1 names no skill \"NoSuchSkill\""), std::string::npos) << log;
}

TEST_F(SkillDefinitionTest, DamageFallsOffTowardsTheFarEnd)
{
    SkillDefinition skill;
    skill.MinDamage = 10.0f;
    skill.MaxDamage = 20.0f;
    skill.FullDamageRange = 2.0f;
    skill.MaxRange = 6.0f;
    skill.MaxRangeDamageMult = 0.5f;
    skill.DamageType = DamageType::Fire;
    // Distance 1 is inside FullDamageRange and keeps the full 10. Distance 4 is halfway between 2
    // and 6, so 10 x 0.75 = 7.5, which is rounded to 8 here and not cut. Distance 6 takes the
    // whole multiplier: 10 x 0.5 = 5.
    const float distances[] = {1.0f, 4.0f, 6.0f};
    const int expectedMin[] = {10, 8, 5}; // halfway: 1 - 0.5 x 0.5
    for (int i = 0; i < 3; ++i)
    {
        DamageList damage;
        skill.AddDamage(nullptr, 1, damage, distances[i]);
        int least = 0, most = 0, type = 0;
        ASSERT_TRUE(damage.GetRangeAt(0, least, most, type));
        EXPECT_EQ(least, expectedMin[i]) << distances[i];
        EXPECT_EQ(type, DamageType::Fire);
    }
}

TEST_F(SkillDefinitionTest, WildValuesSaturate)
{
    const SkillDefinition* wild = db->Skill("Wild");
    // Converting a float beyond the range of int is undefined in C++, so such values have to stop
    // at the limits. StatMult gets there early because it is kept in thousandths: a multiplier
    // above about 2147483 no longer fits.
    EXPECT_EQ(wild->StatMult.Get(CharacterStat::Strength), std::numeric_limits<int>::max());
    EXPECT_EQ(wild->StatMult.Get(CharacterStat::Dexterity), std::numeric_limits<int>::min());
    EXPECT_EQ(wild->GetMinDamage(1, nullptr), std::numeric_limits<int>::max());
}

TEST_F(SkillDefinitionTest, DamageRatesAndSmallRules)
{
    const SkillDefinition* bolt = db->Skill("Bolt");
    EXPECT_FLOAT_EQ(bolt->GetAverageDamagePerSecond(nullptr, 1), 3.75f); // (10 + 20) / 2 / 4 s
    SkillBase burning;
    burning.definition = db->Skill("Burning");
    // The fixed level stands in for one worked out from an owner's stats, as this skill has no
    // owner.
    burning.fixedLevel = 1;
    EXPECT_FLOAT_EQ(burning.GetDamageRating(), 4.0f); // 2 per second of its own, 2 of its effect

    SkillDefinition rules;
    rules.HitStrength = 10.0f;
    rules.MinMorale = 20.0f;
    rules.MaxHealthPercent = 0.5f;
    EXPECT_FLOAT_EQ(rules.GetHitSuccessChance(1, 4.0f), 0.8f);
    // A strength far above HitStrength brings the chance down to 0 and not below it.
    EXPECT_FLOAT_EQ(rules.GetHitSuccessChance(1, 30.0f), 0.0f);
    EXPECT_FALSE(rules.IsMoraleInRange(10.0f));
    EXPECT_TRUE(rules.IsMoraleInRange(25.0f)); // no upper bound
    // 5 of 10 is exactly the limit of 0.5, so the upper bound is inclusive; 6 of 10 is already
    // outside.
    EXPECT_TRUE(rules.IsHealthInRange(5.0f, 10.0f));
    EXPECT_FALSE(rules.IsHealthInRange(6.0f, 10.0f));
    // With a maximum health of 0 there is no share to compare, and the answer is false. A bare 0 /
    // 0 would give NaN.
    EXPECT_FALSE(rules.IsHealthInRange(0.0f, 0.0f));
}

TEST_F(SkillDefinitionTest, PassiveSkillsApplyToWhatTheyName)
{
    const SkillDefinition* mastery = db->Skill("Mastery");
    const SkillDefinition* anything = db->Skill("Anything");
    const SkillDefinition* helper = db->Skill("Helper");
    const SkillDefinition* bolt = db->Skill("Bolt");
    // Pointers are compared, so the name in the data must have become the same object that the
    // lookup returns.
    EXPECT_EQ(mastery->Skills, (std::vector<SkillDefinition*>{db->Skill("Bolt")}));
    EXPECT_TRUE(mastery->AppliesTo(bolt, nullptr, false));
    EXPECT_TRUE(mastery->AppliesTo(db->Skill("BoltVariant"), nullptr, false)); // through its Base
    EXPECT_FALSE(mastery->AppliesTo(db->Skill("Plain"), nullptr, false));
    EXPECT_FALSE(mastery->AppliesTo(mastery, nullptr, false));
    // The skill and the missing second argument are the same in both calls, so the last argument
    // alone turns the answer from true to false.
    EXPECT_TRUE(anything->AppliesTo(bolt, nullptr, false));
    EXPECT_FALSE(anything->AppliesTo(bolt, nullptr, true));
    EXPECT_FALSE(helper->AppliesTo(helper, nullptr, false));
}

TEST_F(SkillDefinitionTest, StatMultipliersGrowFromNothing)
{
    SkillDefinition step;
    step.StatMult.Set(CharacterStat::Attack, 2); // 0.002 a level
    SkillDefinition skill;
    // PerLevel is a plain pointer, here to an object on the stack, so the definition must not
    // delete what it points to.
    skill.PerLevel = &step;
    EXPECT_EQ(skill.GetStatMult(CharacterStat::Attack, 1), 0.0f);
    // The skill has no multiplier of its own, yet the steps still count: two of them by level 3
    // make 2 x 0.002 = 0.004. At level 1 no step has been taken.
    EXPECT_FLOAT_EQ(skill.GetStatMult(CharacterStat::Attack, 3), 0.004f);
    skill.PerLevel = nullptr;
    EXPECT_EQ(skill.GetStatMult(CharacterStat::Attack, 3), 0.0f);
}

TEST_F(SkillDefinitionTest, PreferredRangeKeepsInsideTheReach)
{
    // With cells of one unit, distances in the cases read directly as cells. The ranges depend on
    // this global value, so it is set before any check.
    g_gameData->GridSize = 1.0f;
    const TestCharacter owner(0.0f, 0.0f);
    SkillDefinition ranged;
    ranged.MinRange = 2.0f;
    ranged.MaxRange = 8.0f;
    SkillDefinition melee;
    melee.MaxRange = 2.5f; // 0.75 x 2.5 is under two cells: two cells it is
    struct Case
    {
        const SkillDefinition* skill;
        float distance;
        bool preferred;
    };
    // For the ranged skill the far edge is 0.75 x 8 = 6, inclusive. The near edge lies between 2.4
    // and 2.6, somewhat beyond its MinRange of 2.
    const Case cases[] = {{&ranged, 2.4f, false}, {&ranged, 2.6f, true}, {&ranged, 6.0f, true},
                          {&ranged, 6.1f, false}, {&melee, 2.0f, true},  {&melee, 2.1f, false}};
    for (const Case& c : cases)
    {
        const TestCharacter target(c.distance, 0.0f);
        EXPECT_EQ(c.skill->IsInPreferredRange(&owner, &target), c.preferred) << c.skill->MaxRange << " " << c.distance;
    }
    EXPECT_FALSE(ranged.IsInPreferredRange(&owner, nullptr));
}

TEST_F(SkillDefinitionTest, ACheckScopeAsksEachPairOnceAndAnswersAsAnUnscopedCheck)
{
    // Counts how often the enemy question reaches the character, while answering as the base class
    // does. The counter is mutable because the overridden method is const.
    struct CountingCharacter : TestCharacter
    {
        using TestCharacter::TestCharacter;
        bool IsEnemyOf(const EntityBase* other) const override
        {
            ++asked;
            return TestCharacter::IsEnemyOf(other);
        }
        mutable int asked = 0;
    };
    SkillDefinition melee;
    melee.MaxRange = 3.0f;
    melee.NeedsEnemy = true;
    SkillDefinition coned;
    coned.MaxRange = 3.0f;
    coned.NeedsEnemy = true;
    coned.LineOfSightDegrees = 90.0f;
    CountingCharacter owner(0.0f, 0.0f);
    // Each target covers one case against a reach of 3: plainly in reach, too far, near enough but
    // outside the cone, in reach but a friend, and on the same spot as the owner.
    TestCharacter near(2.0f, 0.0f), far(5.0f, 0.0f), behind(-2.5f, 0.0f), ally(1.0f, 0.0f), onTop(0.0f, 0.0f);
    owner.friends.insert(&ally);
    const TestCharacter* const targets[] = {&near, &far, &behind, &ally, &onTop};
    struct Answer
    {
        bool meleeReach, conedReach;
        int meleeUse, conedUse;
    };
    auto ask = [&](const TestCharacter* t)
    {
        return Answer{melee.IsTargetInReach(&owner, nullptr, t, 0), coned.IsTargetInReach(&owner, nullptr, t, 0),
                      melee.CheckUse(&owner, owner.GetStats(), t, 0, 1, 0, false, nullptr),
                      coned.CheckUse(&owner, owner.GetStats(), t, 0, 1, 0, false, nullptr)};
    };
    std::vector<Answer> alone;
    // The reference answers have to be collected before any scope exists, since they are what the
    // scoped ones are compared with.
    for (const TestCharacter* t : targets)
        alone.push_back(ask(t));
    // Five targets with two use checks each make 10. The reach checks add nothing, and the target
    // that is too far is asked about as well.
    EXPECT_EQ(owner.asked, 10); // each use check asks anew outside a scope
    {
        const SkillCheckScope scope;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < std::size(targets); ++i)
            {
                // The count starts again for each target and must be 1 in the second round too.
                // The scope therefore shares an answer between checks that follow each other on
                // one pair, but asks again once other targets came in between.
                owner.asked = 0;
                const Answer a = ask(targets[i]);
                EXPECT_EQ(a.meleeReach, alone[i].meleeReach) << i;
                EXPECT_EQ(a.conedReach, alone[i].conedReach) << i;
                EXPECT_EQ(a.meleeUse, alone[i].meleeUse) << i;
                EXPECT_EQ(a.conedUse, alone[i].conedUse) << i;
                EXPECT_EQ(owner.asked, 1) << i; // the second skill's check takes the first's answer
            }
    }
    EXPECT_EQ(alone[0].meleeUse, UseCheckResult::Usable);
    EXPECT_EQ(alone[1].meleeUse, UseCheckResult::OutOfRange);
    // This target stands 2.5 away, inside the reach of 3, so it is the cone that rules it out.
    EXPECT_EQ(alone[2].conedUse, UseCheckResult::OutOfRange);
    EXPECT_EQ(alone[3].meleeUse, UseCheckResult::NeedsEnemy);
    // A target on the owner's own spot has no direction to measure against the cone and counts as
    // inside it.
    EXPECT_TRUE(alone[4].conedReach);
    // The next scope asks again: a target moved since is seen where it stands.
    near.position = WorldPos2(0, 4.0f, 0.0f);
    // The earlier scope ended with its block, and the move to 4 units away happened before this
    // one began. With a reach of 3 the answer must now be false.
    const SkillCheckScope scope;
    EXPECT_FALSE(melee.IsTargetInReach(&owner, nullptr, &near, 0));
}
