/*
 * Checks how SkillListClient places skills on a tree and how SkillClient derives its level limit
 * and power cost from its definition. The layout test fills a list with two trees and reads the
 * positions back after one LayoutSkills call; the other test swaps definitions under a single
 * skill.
 */
#include "client/player/SkillListClient.h"

#include "gamedata/SkillDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::unique_ptr<SkillDefinition> Definition(int baseCost)
{
    auto d = std::make_unique<SkillDefinition>();
    d->BaseCost = baseCost;
    return d;
}

TEST(SkillListClientTest, ATreeIsLaidOutInRowsByBaseCost)
{
    std::vector<std::unique_ptr<SkillDefinition>> definitions;
    SkillListClient list;
    for (int cost : {1, 5, 1, 1})
    {
        definitions.push_back(Definition(cost));
        auto* skill = static_cast<SkillClient*>(list.CreateSkill());
        // The skill holds a plain pointer; definitions is declared before list and so outlives it.
        skill->definition = definitions.back().get();
        skill->treeIndex = 0;
        list.skills.emplace_back(skill);
    }
    auto* other = static_cast<SkillClient*>(list.CreateSkill());
    other->definition = definitions[0].get();
    other->treeIndex = 2;
    list.skills.emplace_back(other);
    list.LayoutSkills();

    const auto at = [&list](int i) { return static_cast<const SkillClient*>(list.skills[std::size_t(i)].get()); };
    // Positions are k / (n + 1): three skills of cost 1 share a row at 1/4, 2/4 and 3/4, and two
    // rows lie at 1/3 and 2/3.
    EXPECT_FLOAT_EQ(at(0)->layoutX, 0.25f);
    EXPECT_FLOAT_EQ(at(2)->layoutX, 0.5f);
    EXPECT_FLOAT_EQ(at(3)->layoutX, 0.75f);
    for (int i : {0, 2, 3})
        EXPECT_FLOAT_EQ(at(i)->layoutY, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(at(1)->layoutX, 0.5f);
    EXPECT_FLOAT_EQ(at(1)->layoutY, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(at(4)->layoutX, 0.5f) << "another tree has its own rows";
    EXPECT_FLOAT_EQ(at(4)->layoutY, 0.5f);
}

TEST(SkillListClientTest, LevelsAndCostsFollowTheDefinition)
{
    SkillDefinition basic;
    basic.BasicSkill = true;
    basic.MaxSkillLevel = 9;
    SkillDefinition bought;
    bought.MaxSkillLevel = 9;
    bought.Power = 10.0f;
    SkillClient skill;
    skill.definition = &basic;
    // A basic skill stops at level 1, even with a MaxSkillLevel of 9.
    EXPECT_EQ(skill.GetMaxLevel(), 1);
    skill.definition = &bought;
    EXPECT_EQ(skill.GetMaxLevel(), 9);
    EXPECT_EQ(skill.GetPowerCost(), bought.GetPowerNeeded(0, nullptr)) << "no owner: the cost of level 0";
    skill.fixedLevel = 3;
    EXPECT_EQ(skill.GetPowerCost(), bought.GetPowerNeeded(3, nullptr));

    skill.Reset();
    EXPECT_EQ(skill.definition, nullptr);
    EXPECT_EQ(skill.fixedLevel, -1);
    // Without a definition the limit is 0.
    EXPECT_EQ(skill.GetMaxLevel(), 0);
}
} // namespace
