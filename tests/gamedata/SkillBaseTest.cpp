#include "gamedata/SkillBase.h"

#include "support/SkillTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace skilltest;

namespace
{
// Holds the skill database for one test and builds skills from it.
class SkillBaseTest : public testing::Test
{
protected:
    // The database is a member initialiser, so it is set up before the body writes to g_gameData.
    // A grid size of 1 keeps the distances in the tests free of scaling.
    SkillBaseTest() : db({SkillFixture("skills.gdb")}) { g_gameData->GridSize = 1.0f; }

    // A skill of the named definition owned by owner at a tree slot.
    std::unique_ptr<SkillBase> Make(const char* name, EntityBase* owner = nullptr, int tree = 0, int slot = 0)
    {
        // The skill keeps plain pointers to its definition and owner. The owner therefore has to
        // outlive the returned skill, which is why tests declare their characters first.
        auto skill = std::make_unique<SkillBase>();
        skill->definition = db.Skill(name);
        EXPECT_NE(skill->definition, nullptr) << name;
        skill->owner = owner;
        skill->treeIndex = tree;
        skill->slotIndex = slot;
        return skill;
    }

    // As a fixture member it outlives the skills made inside a test body, whose definitions belong
    // to it.
    SkillDatabase db;
};

// A character at distance d (between the edges, no radii) from the origin, degrees off the x axis.
TestCharacter Around(float distance, float degrees)
{
    // Around(1.5, 44), for example, lands at about (1.08, 1.04).
    const float radians = degrees * 3.14159265f / 180.0f;
    return TestCharacter(distance * std::cos(radians), distance * std::sin(radians));
}
} // namespace

TEST_F(SkillBaseTest, StatIndexFollowsTreeSlotAndLinks)
{
    struct Case
    {
        int tree;
        int slot;
        int stat;
    };
    // Twenty slots to a tree, numbered from 1: tree 2, slot 5 is 2 x 20 + 5 + 1 = 46, and tree 3,
    // slot 19 is the last at 80. A tree outside 0 to 3 or a slot outside 0 to 19 has no stat and
    // gives 0.
    const Case cases[] = {{0, 0, CharacterStat::Skill1}, {2, 5, CharacterStat::Skill46}, {3, 19, CharacterStat::Skill80},
                          {4, 0, 0}, {0, 20, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Make("Plain", nullptr, c.tree, c.slot)->GetSkillStatIndex(), c.stat) << c.tree << "/" << c.slot;

    auto first = Make("Plain", nullptr, 0, 0);
    auto second = Make("Plain", nullptr, 0, 1);
    auto third = Make("Plain", nullptr, 0, 2);
    first->linkedSkill = second.get();
    second->linkedSkill = third.get();
    // Links are followed to the end of the chain, first to second to third, so the points of slot
    // 2 count. Passing true asks for the skill's own stat instead.
    EXPECT_EQ(first->GetSkillStatIndex(), CharacterStat::Skill3);
    EXPECT_EQ(first->GetSkillStatIndex(true), CharacterStat::Skill1);

    // A loop of links ends, is reported once, and the skill keeps its own points.
    third->linkedSkill = first.get();
    // Capturing has to begin before the first lookup on the loop, since that is the one that logs.
    testing::internal::CaptureStderr();
    EXPECT_EQ(second->GetSkillStatIndex(), CharacterStat::Skill2);
    EXPECT_EQ(second->GetSkillStatIndex(), CharacterStat::Skill2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("lead back"), std::string::npos) << log;
    // The first and last places of the text are the same, so it was logged once although the
    // lookup ran twice.
    EXPECT_EQ(log.find("lead back"), log.rfind("lead back")) << log;
}

TEST_F(SkillBaseTest, LevelsAndLearning)
{
    TestCharacter owner;
    owner.stats.Set(CharacterStat::BaseStrength, 10);
    owner.stats.Set(CharacterStat::Skill2, 3);

    auto bought = Make("Plain", &owner, 0, 1);
    // Slot 1 of tree 0 reads Skill2, which was set to 3 above.
    EXPECT_EQ(bought->GetLevel(), 3);
    EXPECT_TRUE(bought->IsLearned(&owner));

    // Outside the trees that have points stats: level 0, not stat 0's value.
    auto outside = Make("Plain", &owner, 4, 0);
    EXPECT_EQ(outside->GetLevel(), 0);
    EXPECT_FALSE(outside->IsLearned(&owner));

    auto fixed = Make("Plain", &owner, 0, 5);
    // A fixed level stands in for points: nothing was put into this slot's stat, yet the level is
    // 5.
    fixed->fixedLevel = 5;
    EXPECT_EQ(fixed->GetLevel(), 5);

    auto ranked = Make("Ranked", &owner);
    owner.stats.Set(CharacterStat::Strength, 15);
    // Ranked takes its level from the owner's Strength and not from bought points, as the stat of
    // its slot is never set here: 15 gives level 2, and 9 is too little for it to be learned.
    EXPECT_EQ(ranked->GetLevel(), 2);
    EXPECT_TRUE(ranked->IsLearned(&owner));
    owner.stats.Set(CharacterStat::Strength, 9);
    EXPECT_FALSE(ranked->IsLearned(&owner));
}

TEST_F(SkillBaseTest, ReuseTimerAndAttackTime)
{
    TestCharacter owner;
    auto skill = Make("Swift", &owner);
    skill->reuseTimer.armed = true;
    skill->reuseTimer.remaining = 2.0f;
    EXPECT_FALSE(skill->IsReady());
    // Four steps of 0.5 use up the 2 seconds exactly, as these values have no rounding error in
    // binary, so comparing with 0 below is sound.
    for (int i = 0; i < 4; ++i)
        skill->Update(0.5f);
    EXPECT_EQ(skill->GetRemainingTime(), 0.0f);
    EXPECT_TRUE(skill->IsReady());
    skill->Update(0.5f);
    // A further update leaves the timer at 0 and does not take it negative.
    EXPECT_EQ(skill->GetRemainingTime(), 0.0f);

    owner.stats.Set(CharacterStat::AttackSpeed, 3000);
    EXPECT_FLOAT_EQ(skill->GetReuseTime(), 8.0f); // 4 x 3 / 1.5
    skill->reuseTimer.remaining = 2.0f;
    // The fraction is the part still to wait, 2 / 8, measured against the reuse time at the
    // current attack speed.
    EXPECT_FLOAT_EQ(skill->GetCooldownFraction(), 0.25f);
}

TEST_F(SkillBaseTest, UseCheckResultCodes)
{
    TestCharacter player;
    TestCharacter actor;
    actor.actor = true;
    player.stats.Set(CharacterStat::Power, 9);
    player.stats.Set(CharacterStat::Stamina, 4);
    TestCharacter enemy = Around(1.0f, 0.0f);
    enemy.maxHealth = enemy.health = 10;
    TestCharacter dead = Around(1.0f, 0.0f);
    // Health is left unset while the maximum is 10, which the checks below treat as a dead body.
    dead.maxHealth = 10;
    TestCharacter ally = Around(1.0f, 0.0f);
    ally.maxHealth = ally.health = 10;
    player.friends.insert(&ally);
    TestCharacter far = Around(5.0f, 0.0f);
    far.maxHealth = far.health = 10;
    // Same distance as edgeOut and two degrees less, so the angle alone decides: the reach ends
    // between 44 and 46 degrees off the facing.
    TestCharacter edgeIn = Around(1.5f, 44.0f);
    edgeIn.maxHealth = edgeIn.health = 10;
    TestCharacter edgeOut = Around(1.5f, 46.0f);
    edgeOut.maxHealth = edgeOut.health = 10;
    // Bodies that touch are in reach whatever the facing: one on the owner's own spot (no way to it
    // at all), one behind whose body meets the owner's; one a little farther behind is not.
    TestCharacter onTop = Around(0.0f, 0.0f);
    onTop.maxHealth = onTop.health = 10;
    TestCharacter touchingBehind = Around(1.0f, 180.0f);
    touchingBehind.maxHealth = touchingBehind.health = 10;
    touchingBehind.radius = 0.55f;
    TestCharacter apartBehind = Around(1.0f, 180.0f);
    apartBehind.maxHealth = apartBehind.health = 10;
    apartBehind.radius = 0.4f;
    // With centres 1.0 apart, 0.5 + 0.55 = 1.05 makes the bodies overlap, while 0.5 + 0.4 = 0.9
    // leaves a gap of 0.1 and the facing rule applies again.
    TestCharacter wideOwner;
    wideOwner.radius = 0.5f;

    struct Case
    {
        const char* skill;
        const TestCharacter* owner;
        const TestCharacter* target;
        // A bit mask with one bit for each entity state, at the position given by its EntityState
        // value.
        uint32_t states;
        int mode;
        int result;
    };
    const uint32_t stealthed = 1u << EntityState::Stealthed;
    // Pairs of rows change one thing at a time: the same skill with a different owner, target,
    // state or mode. The result codes tell apart why a use is refused, so a row fails when the
    // right refusal comes for the wrong reason.
    const Case cases[] = {
        {"Costly", &player, nullptr, 0, 0, UseCheckResult::NotEnoughPower},
        {"Costly", &actor, nullptr, 0, 0, UseCheckResult::Usable}, // actors pay no power
        {"Tiring", &player, nullptr, 0, 0, UseCheckResult::NotEnoughStamina},
        {"Melee", &player, nullptr, 0, 0, UseCheckResult::NeedsEnemy},
        {"Melee", &player, &dead, 0, 0, UseCheckResult::NeedsEnemy},
        {"Melee", &player, &ally, 0, 0, UseCheckResult::NeedsEnemy},
        {"MeleeDeadOk", &player, &dead, 0, 0, UseCheckResult::Usable},
        {"Melee", &player, &enemy, 0, 0, UseCheckResult::Usable},
        {"Melee", &player, &far, 0, 0, UseCheckResult::OutOfRange},
        {"Melee", &player, &edgeIn, 0, 0, UseCheckResult::Usable},
        {"Melee", &player, &edgeOut, 0, 0, UseCheckResult::OutOfRange},
        {"Melee", &player, &onTop, 0, 0, UseCheckResult::Usable},
        {"Melee", &wideOwner, &touchingBehind, 0, 0, UseCheckResult::Usable},
        {"Melee", &wideOwner, &apartBehind, 0, 0, UseCheckResult::OutOfRange},
        {"AntiMissile", &player, nullptr, 0, 0, UseCheckResult::NeedsValidTarget},
        {"Raise", &player, &enemy, 0, 0, UseCheckResult::NeedsDeadBody},
        {"Raise", &player, &dead, 0, 0, UseCheckResult::Usable},
        {"Pick", &player, &enemy, 0, 0, UseCheckResult::NeedsLockableObject},
        {"Rally", &player, nullptr, 0, 0, UseCheckResult::CombatOnly},
        {"Sneak", &player, nullptr, 0, 0, UseCheckResult::MissingState},
        {"Sneak", &player, nullptr, stealthed, 0, UseCheckResult::Usable},
        {"Sneak", &player, nullptr, 0, 1, UseCheckResult::Usable}, // a mode skips the states
    };
    for (const Case& c : cases)
    {
        // Make takes a non-const owner while the table holds const pointers; the characters
        // themselves are not const, so the cast is allowed.
        auto skill = Make(c.skill, const_cast<TestCharacter*>(c.owner));
        EXPECT_EQ(skill->CheckUse(c.owner, &c.owner->stats, c.target, c.states, c.mode, nullptr), c.result)
            << c.skill << " " << c.result;
    }
}

TEST_F(SkillBaseTest, EquipmentTests)
{
    TestCharacter owner;
    auto axe = Make("Axe", &owner);
    auto greatSword = Make("GreatSword", &owner);
    auto shield = Make("ShieldSkill", &owner);
    // Nothing is held yet, so the axe skill is refused for its equipment although it needs no
    // target.
    EXPECT_EQ(axe->CheckUse(&owner, &owner.stats, nullptr, 0, 0, nullptr), UseCheckResult::WrongEquipment);
    owner.Hold(EquipedLocation::HandPrimary, ItemRequirement::WeaponAxeTwoHanded);
    EXPECT_EQ(axe->CheckUse(&owner, &owner.stats, nullptr, 0, 0, nullptr), UseCheckResult::Usable);
    // A one-handed sword does not satisfy a skill that asks for the two-handed kind.
    owner.Hold(EquipedLocation::HandPrimary, ItemRequirement::WeaponSword);
    EXPECT_EQ(greatSword->CheckUse(&owner, &owner.stats, nullptr, 0, 0, nullptr), UseCheckResult::WrongEquipment);
    owner.Hold(EquipedLocation::HandPrimary, ItemRequirement::WeaponSwordTwoHanded);
    EXPECT_TRUE(greatSword->CanUseWithEquipment(&owner));

    EXPECT_FALSE(shield->CanUseWithEquipment(&owner));
    // The two-handed sword stays in the primary hand, so the change of answer comes from the
    // secondary hand alone.
    owner.Hold(EquipedLocation::HandSecondary, ItemRequirement::Shield);
    EXPECT_TRUE(shield->CanUseWithEquipment(&owner));
}

TEST_F(SkillBaseTest, UsedSkillsSpendTheirStatesButNotTheSituation)
{
    TestCharacter owner;
    db.Skill("Spend")->ClearRequiredEntityStates(&owner);
    // The character records cleared states in the order of the calls, so this comparison fixes the
    // order too.
    EXPECT_EQ(owner.cleared, (std::vector<int>{EntityState::CriticalHit, EntityState::Hit}));
    db.Skill("Plain")->ClearRequiredEntityStates(&owner);
    // Still the two entries from before: Plain has no states to spend and adds none.
    EXPECT_EQ(owner.cleared.size(), 2u);
}
