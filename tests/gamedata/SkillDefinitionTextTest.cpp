// Golden texts of the skill tooltips, level blocks and cost lines.
#include "gamedata/SkillDefinition.h"

#include "gamedata/Money.h"
#include "support/SkillTestSupport.h"

#include <gtest/gtest.h>

using namespace skilltest;

namespace
{
constexpr int kOwnStat = 12; // points of tree 0, slot 0

class SkillDefinitionTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<SkillDatabase>(
            std::initializer_list<gamedatatest::SubDatabaseText>{SkillFixture("tooltips.gdb")});
        g_gameData->ShowSkillDetails = true;
        g_gameData->ValueEachPoint[ItemAttribute::Training] = 50.0f;
        g_gameData->ValueEachPoint[ItemAttribute::Untraining] = 30.0f;
        stats.SetCount(kCharacterStatCount);
        stats.Set(CharacterStat::Level, 1);
    }

    std::string Tooltip(const char* skill, int points, bool hideMoney = true, bool compact = false)
    {
        stats.Set(kOwnStat, points);
        std::string text;
        db->Skill(skill)->GetTooltip(&stats, nullptr, kOwnStat, hideMoney, -1, compact, nullptr, text);
        return text;
    }

    std::unique_ptr<SkillDatabase> db;
    StatArray stats;
};
} // namespace

TEST_F(SkillDefinitionTextTest, WithoutDetailsTheTooltipIsTitleRequirementsKindAndCost)
{
    g_gameData->ShowSkillDetails = false;
    stats.Set(CharacterStat::SkillPointsLeft, 10);
    EXPECT_EQ(Tooltip("TipShort", 2),
              "^f007Strike\n\nQuick\n\n"
              "$$SkillRequirementNotBasicAttack$$\n$$SkillUseOnHitChance~<25@@>~$$\n\n"
              "^c121$$PassiveSkill$$\n^c145"
              "$$CostForNextPoint$$: ^c002\n  $$SkillPoints$$: 5^c145");
}

TEST_F(SkillDefinitionTextTest, ASkillNotHadShowsTheNextLevelAndItsRangeInFeet)
{
    // Level 0: the lack in red, then level 1; no maximum, so no maximum line. 160 world units are 10
    // feet; a stat multiplier of -0.5 is -33 %; a change below 1 is left out.
    EXPECT_EQ(Tooltip("TipRanged", 0),
              "^f007$$PowerNeededX~<@@0@@>~$$\n$$TargetCurrentEnemy$$\n$$RangeInFeet~<0@@10@@>~$$\n\n"
              "^c001$$DontHaveThisSkill$$\n^c145"
              "\n$$AtNextSkillLevel$$ (1)\n+3 $$Strength$$\n-33% $$Attack$$\n"
              "$$CostForNextPoint$$: ^c001\n  $$SkillPoints$$: 1^c145");
}

TEST_F(SkillDefinitionTextTest, AMaxedSkillShowsNoNextLevelNorCostAndCompactStopsAtTheCurrentLevel)
{
    EXPECT_EQ(Tooltip("TipMaxed", 3),
              "^f007Bash - $$SkillLevel~<3@@>~$$\n\n$$PowerNeededX~<@@0@@>~$$\n$$TargetSelf$$\n\n"
              "$$AtCurrentSkillLevel$$ (3)\n+4 $$Strength$$\n"
              "^c061\n$$SkillMaxed$$^c145");
    EXPECT_EQ(Tooltip("TipMaxed", 2, true, true),
              "^f007Bash - $$SkillLevel~<2@@>~$$\n\n$$PowerNeededX~<@@0@@>~$$\n$$TargetSelf$$\n\n+3 $$Strength$$\n");
    // Below the maximum: the next level and the maximum line.
    const std::string below = Tooltip("TipMaxed", 1);
    EXPECT_NE(below.find("\n$$AtNextSkillLevel$$ (2)\n+3 $$Strength$$\n$$MaxSkillLevel$$: 3\n"), std::string::npos)
        << below;
}

TEST_F(SkillDefinitionTextTest, RequiredStatesWeaponsAndMoney)
{
    // Of the three distraction states only "at least minor" is listed; the All mask goes in state
    // order; three weapon kinds take commas. The money part is red while the owner has too little.
    stats.Set(CharacterStat::SkillPointsLeft, 5);
    stats.Set(CharacterStat::Money, 100);
    EXPECT_EQ(Tooltip("TipStates", 1, false),
              "^f007^c121$$PassiveSkill$$\n^c145\n"
              "$$Requires$$: $$AtLeast$$ $$EnemyMinorDistraction$$\n"
              "$$RequiresAll$$: $$CriticalHit$$ $$Hit$$\n"
              "$$Requires$$: $$WeaponSword$$, $$WeaponAxe$$, $$or$$ $$WeaponMace$$\n"
              "$$AtCurrentSkillLevel$$ (1)\n\n$$AtNextSkillLevel$$ (2)\n"
              "$$CostForNextPoint$$: ^c002\n  $$SkillPoints$$: 3^c145^c001\n  $$Money$$: " +
                  FormatMoney(150, true) + "^c145");

    std::string decrease;
    db->Skill("TipStates")->GetDecreaseCostText(kOwnStat, &stats, decrease);
    EXPECT_EQ(decrease, "$$CostToDecrease$$:^c002\n  $$Money$$: " + FormatMoney(60, true) +
                            "^c145\n  $$SkillPointsRegained$$: 2");
}

TEST_F(SkillDefinitionTextTest, RequiresLevelLineAndTwoStatesBreakTheLine)
{
    SkillDefinition skill;
    skill.MinCharLevel = 5;
    std::string text;
    skill.GetRequiresLevelText(1, &stats, false, text);
    EXPECT_EQ(text, "^c001\n$$RequiresLevel$$ 5^c145\n");
    stats.Set(CharacterStat::Level, 5);
    text.clear();
    skill.GetRequiresLevelText(1, &stats, true, text);
    EXPECT_EQ(text, "\n$$RequiresLevel$$ 5\n");

    // Three states of a One mask: a line break after the second.
    skill.RequiredEntityStateOne = (1u << EntityState::Block) | (1u << EntityState::Parry) | (1u << EntityState::Dodge);
    skill.MaxRangeDamageMult = 1.0f;
    skill.Passive = true;
    text.clear();
    skill.GetTooltip(&stats, nullptr, 0, true, 1, true, nullptr, text);
    EXPECT_NE(text.find("$$RequiresOne$$: $$Block$$, $$Parry$$,\n  $$or$$ $$Dodge$$\n"), std::string::npos) << text;
}

TEST_F(SkillDefinitionTextTest, DamageFalloffIsShownOnlyWhereTheSkillHasRangeToFallOffOver)
{
    SkillDefinition skill;
    skill.Passive = true;
    std::string text;
    skill.GetTooltip(&stats, nullptr, 0, true, 1, true, nullptr, text);
    EXPECT_EQ(text.find("DamageLessOverDistance"), std::string::npos) << text; // no reach: nothing falls off

    skill.MaxRange = 320.0f;
    skill.FullDamageRange = 160.0f;
    skill.MaxRangeDamageMult = 0.5f;
    text.clear();
    skill.GetTooltip(&stats, nullptr, 0, true, 1, true, nullptr, text);
    EXPECT_NE(text.find("$$RangeInFeet~<0@@20@@>~$$\n$$DamageLessOverDistance~<50@@@@>~$$\n"), std::string::npos)
        << text;
}
