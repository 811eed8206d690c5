// The skills, trees and class trees of the build's own packed starter content.
#include "content/DatabaseEntry.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"
#include "gamedata/StarterGameData.h"
#include "gamedata/StatusEffectBase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>

namespace
{
class StarterSkillsTest : public StarterGameDataTest
{
protected:
    // A skill that is not in the list gets the index one past the end, the size of the list, so it
    // compares greater than every listed skill.
    static int IndexOf(const SkillDefinition* skill)
    {
        const auto& skills = g_gameData->Skills;
        return int(std::find(skills.begin(), skills.end(), skill) - skills.begin());
    }
};
} // namespace

TEST_F(StarterSkillsTest, EveryClassTreeHoldsSkillsThatResolve)
{
    const GameData& d = *g_gameData;
    for (const char* name : {"ClassWarrior", "ClassRanger", "ClassMage"})
    {
        const CharacterClass* characterClass = d.FindCharacterClass(name);
        // The fatal form is needed because the pointer is dereferenced next. It leaves the whole
        // test, so the classes after a missing one are not checked.
        ASSERT_NE(characterClass, nullptr) << name;
        EXPECT_GE(characterClass->SkillTrees.size(), 2u) << name;
        for (const SkillTree* tree : characterClass->SkillTrees)
        {
            EXPECT_FALSE(tree->Name.empty()) << name;
            ASSERT_GT(tree->GetSkillCount(), 0) << name << " " << tree->GetEntryName();
            // The names are read straight from the entry because an unresolved slot is a null
            // pointer and can't name itself. They are indexed only when an expectation fails, and
            // must run parallel to the tree's slots.
            std::vector<std::string> slotNames;
            DatabaseEntry::GetStrings(tree->GetEntry(), "Skill", slotNames);
            for (int slot = 0; slot < tree->GetSkillCount(); ++slot)
                EXPECT_NE(tree->GetSkill(slot), nullptr) << tree->GetEntryName() << " " << slotNames[size_t(slot)];
            EXPECT_GE(tree->StartingSkills, 1) << tree->GetEntryName();
        }
    }
}

TEST_F(StarterSkillsTest, EveryPerLevelNamesAnEarlierSkill)
{
    EXPECT_EQ(s_log->find("is no skill before it"), std::string::npos) << *s_log;
    EXPECT_EQ(s_log->find("names no skill"), std::string::npos) << *s_log;
    for (const SkillDefinition* skill : g_gameData->Skills)
    {
        // The raw text tells a skill that names no per-level skill, which is skipped, from one
        // whose name did not resolve, which has text but a null pointer.
        const std::string perLevel = DatabaseEntry::GetString(skill->GetEntry(), "PerLevel");
        if (perLevel.empty())
            continue;
        ASSERT_NE(skill->PerLevel, nullptr) << skill->GetEntryName() << " names " << perLevel;
        // The comparison is strict, so a skill that names itself fails, and so does a per-level
        // skill missing from the list, as its index is then the size of the list.
        EXPECT_LT(IndexOf(skill->PerLevel), IndexOf(skill)) << skill->GetEntryName();
    }
}

TEST_F(StarterSkillsTest, MonsterSkillsHaveRealNumbers)
{
    const GameData& d = *g_gameData;
    const SkillDefinition* bite = d.FindSkill("SkillMonsterBite");
    const SkillDefinition* spit = d.FindSkill("SkillMonsterSpit");
    const SkillDefinition* mend = d.FindSkill("SkillMonsterMend");
    const SkillDefinition* quake = d.FindSkill("SkillMonsterQuake");
    const SkillDefinition* aura = d.FindSkill("SkillMonsterHealingAura");
    // All five are dereferenced below, so one missing skill has to end the test here.
    ASSERT_TRUE(bite && spit && mend && quake && aura);
    EXPECT_TRUE(bite->BasicAttack);
    EXPECT_GT(bite->GetMaxDamage(3, nullptr), bite->GetMaxDamage(1, nullptr));
    EXPECT_GT(bite->GetAverageDamagePerSecond(nullptr, 1), 0.0f);
    // The projectile is held by name, so it takes a lookup to show that the entry exists.
    EXPECT_NE(g_database->FindEntry(spit->Projectile), nullptr);
    EXPECT_GT(spit->GetProjMaxDamage(1, nullptr), 0);
    EXPECT_GT(mend->GetHeal(2, nullptr), mend->GetHeal(1, nullptr));
    EXPECT_TRUE(quake->Explosion);
    EXPECT_GT(quake->ExplosionRange, 0.0f);
    ASSERT_NE(aura->GetStatusEffect(), nullptr);
    EXPECT_EQ(aura->GetStatusEffect()->GetEntryName(), "StatusEffectAuraOfHealing");
    EXPECT_NE(aura->GetStatusEffectPerLevel(), nullptr);

    // Every monster skill is some starter monster's: a type names it, or its base type does.
    for (const SkillDefinition* skill : {bite, spit, mend, quake, aura})
    {
        // A type that lists the skill twice counts twice, which does no harm as only a total of
        // zero fails.
        int users = 0;
        for (const MonsterType* type : d.MonsterTypes)
            users += int(std::count(type->Skill.begin(), type->Skill.end(), skill->GetEntryName()));
        EXPECT_GT(users, 0) << skill->GetEntryName() << " is no monster's";
    }
    const MonsterType* mother = d.FindMonsterType("MonsterDrakeMother");
    ASSERT_NE(mother, nullptr);
    // The vectors are compared element by element, so the order counts as well as the names: Quake
    // has to come before Bite and Spit.
    EXPECT_EQ(mother->Skill,
              (std::vector<std::string>{"SkillMonsterQuake", "SkillMonsterBite", "SkillMonsterSpit"}))
        << "the mother's own skill, then her base type's";
}
