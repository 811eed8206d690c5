#include "gamedata/SkillListBase.h"

#include "gamedata/CharacterClass.h"
#include "gamedata/SkillBase.h"
#include "support/SkillTestSupport.h"

#include <gtest/gtest.h>

using namespace skilltest;

namespace
{
class TestSkillList : public SkillListBase
{
public:
    // The count of created objects shows whether an update reused its skills, which the size of
    // the list alone would not tell.
    SkillBase* CreateSkill() override
    {
        ++created;
        return new SkillBase();
    }
    void OnRebuilt() override { ++rebuilds; }

    int created = 0;
    int rebuilds = 0;
};

class SkillListBaseTest : public testing::Test
{
protected:
    SkillListBaseTest() : db({SkillFixture("skills.gdb")}) {}

    static CharacterClass* Class(const char* name) { return g_gameData->FindCharacterClass(name); }
    SkillBase* Find(const TestSkillList& list, const char* name) const
    {
        // Looks up by the definition's address, so a null result means that the list holds no
        // skill made from it.
        return list.FindSkillByDefinition(db.Skill(name));
    }

    SkillDatabase db;
};
} // namespace

TEST_F(SkillListBaseTest, RebuildsFromTheClassTrees)
{
    TestSkillList list;
    TestCharacter player;
    EXPECT_FALSE(list.Update(nullptr, &player, 1.0f));
    EXPECT_EQ(list.Count(), 0);

    // Update returns true when it rebuilt the list, not merely when it ran. The elapsed time of 0
    // keeps timers out of this test.
    ASSERT_TRUE(list.Update(Class("ClassTester"), &player, 0.0f));
    EXPECT_EQ(list.rebuilds, 1);
    EXPECT_EQ(list.Count(), 6); // TreeGap's slot 1 is empty
    EXPECT_EQ(list.FindSkillAt(0, 0), Find(list, "Bolt"));
    EXPECT_EQ(list.FindSkillAt(0, 1), nullptr);
    EXPECT_EQ(list.FindSkillAt(0, 2), Find(list, "Plain"));
    EXPECT_EQ(list.FindSkillAt(1, 3), Find(list, "LinkedToNothing"));
    // The link leads to the list's own object for the named skill, not to its definition, and
    // stays null when no such skill is found.
    EXPECT_EQ(Find(list, "LinkedToPlain")->linkedSkill, Find(list, "Plain"));
    EXPECT_EQ(Find(list, "LinkedToNothing")->linkedSkill, nullptr);
    EXPECT_EQ(list.FindSkillByName("plain"), nullptr); // exact case
    EXPECT_EQ(list.FindSkillByEntryId(db.Skill("Bolt")->GetEntry()->Id()), Find(list, "Bolt"));

    // The same class keeps the objects; a class change makes new ones.
    EXPECT_FALSE(list.Update(Class("ClassTester"), &player, 0.0f));
    EXPECT_EQ(list.created, 6);
    ASSERT_TRUE(list.Update(Class("ClassOther"), &player, 0.0f));
    // The 6 earlier objects and 4 new ones make 10: nothing is carried over from one class to the
    // next.
    EXPECT_EQ(list.created, 10);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Find(list, "Bolt"), nullptr);

    TestSkillList locked;
    // A locked list ignores the class altogether, so Update neither fills it nor reports a
    // rebuild.
    locked.locked = true;
    EXPECT_FALSE(locked.Update(Class("ClassTester"), &player, 0.0f));
    EXPECT_EQ(locked.Count(), 0);
}

TEST_F(SkillListBaseTest, DormantActorsDoNotTick)
{
    TestSkillList list;
    TestCharacter actor;
    actor.actor = true;
    actor.awake = false;
    actor.allowed = {ItemRequirement::Shield};
    EXPECT_TRUE(list.Update(Class("ClassTester"), &actor, 1.0f)); // the rebuild still happens
    SkillBase* skill = list.At(0);
    ASSERT_NE(skill, nullptr);
    skill->reuseTimer.armed = true;
    skill->reuseTimer.remaining = 2.0f;
    // The class is unchanged, so nothing is rebuilt and the skill pointer taken above still refers
    // to a skill in the list.
    list.Update(Class("ClassTester"), &actor, 1.0f);
    EXPECT_EQ(skill->GetRemainingTime(), 2.0f);
    actor.awake = true;
    list.Update(Class("ClassTester"), &actor, 1.0f);
    // One second off the 2 that remained: the time spent dormant is not made up for on waking.
    EXPECT_EQ(skill->GetRemainingTime(), 1.0f);
}

TEST_F(SkillListBaseTest, ActorsGetOnlySkillsTheirEquipmentAllows)
{
    struct Case
    {
        bool actor;
        std::set<int> allowed;
        bool shieldSkill;
        bool weaponSkill;
    };
    // For an actor one permitted weapon kind is enough for a skill that names two, so sword or axe
    // alone each let AxeOrSword in.
    const Case cases[] = {
        {false, {}, true, true}, // players always get them
        {true, {}, false, false},
        {true, {ItemRequirement::Shield}, true, false},
        {true, {ItemRequirement::WeaponSword}, false, true},
        {true, {ItemRequirement::WeaponAxe}, false, true},
    };
    for (const Case& c : cases)
    {
        TestSkillList list;
        TestCharacter owner;
        owner.actor = c.actor;
        owner.allowed = c.allowed;
        list.Rebuild(Class("ClassOther"), &owner);
        EXPECT_EQ(Find(list, "ShieldSkill") != nullptr, c.shieldSkill) << c.actor << " " << c.allowed.size();
        EXPECT_EQ(Find(list, "AxeOrSword") != nullptr, c.weaponSkill) << c.actor << " " << c.allowed.size();
    }
}

TEST_F(SkillListBaseTest, SumsCountOnlyUsableSkills)
{
    TestSkillList list;
    TestCharacter player;
    list.Rebuild(Class("ClassOther"), &player);
    player.stats.Set(CharacterStat::Skill1, 2); // ShieldSkill, tree 0 slot 0
    // The skill is learned with 2 points, yet it adds nothing until the equipment it needs is in
    // hand.
    EXPECT_EQ(list.SumPowerGainWhenDefending(&player, 1), 0.0f); // no shield in hand
    player.Hold(EquipedLocation::HandSecondary, ItemRequirement::Shield);
    EXPECT_EQ(list.SumPowerGainWhenDefending(&player, 1), 2.0f);
    // The gain is not proportional to the last argument: 1 gives 2, 2 gives 3 and 0 gives nothing.
    EXPECT_EQ(list.SumPowerGainWhenDefending(&player, 2), 3.0f);
    EXPECT_EQ(list.SumPowerGainWhenDefending(&player, 0), 0.0f);
    player.stats.Set(CharacterStat::Skill1, 0);
    EXPECT_EQ(list.SumPowerGainWhenDefending(&player, 1), 0.0f); // not learned
}

TEST_F(SkillListBaseTest, NearestNextLevelAmongSkillsOfTheStat)
{
    TestSkillList list;
    TestCharacter player;
    // The lock holds off filling from a class, but skills can still be added one by one.
    list.locked = true;
    SkillBase* ranked = list.AddSkill(db.Skill("Ranked"), &player, -1, -1, true, -1);
    SkillBase* uncapped = list.AddSkill(db.Skill("RankedUncapped"), &player, -1, -1, true, -1);
    list.AddSkill(db.Skill("Plain"), &player, -1, -1, true, -1);
    // With false as the fifth argument a skill already in the list is returned instead of a second
    // one, and the last argument becomes its fixed level.
    EXPECT_EQ(list.AddSkill(db.Skill("Ranked"), &player, -1, -1, false, 2), ranked); // reused
    EXPECT_EQ(ranked->fixedLevel, 2);
    // Back to -1, so that the level follows the stats again in the checks below.
    ranked->fixedLevel = -1;
    player.stats.Set(CharacterStat::Strength, 12); // both level 1, both 3 short of level 2
    EXPECT_EQ(list.FindSkillNearestNextLevel(&player.stats, CharacterStat::Strength), ranked); // first of equals
    player.stats.Set(CharacterStat::Strength, 40); // Ranked capped at 3: 10 + 3 x 5 <= 40, nothing missing
    // RankedUncapped is at level (40 - 10) / 5 + 1 = 7 and needs 10 + 7 x 5 = 45, so it is 5
    // short. Ranked lacks 0 points, but that must not count as nearest, as it has no level left to
    // gain.
    EXPECT_EQ(list.FindSkillNearestNextLevel(&player.stats, CharacterStat::Strength), uncapped);
    EXPECT_EQ(list.FindSkillNearestNextLevel(&player.stats, CharacterStat::Dexterity), nullptr);
}
