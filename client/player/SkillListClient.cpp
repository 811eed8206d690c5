/*
 * Works out a skill's level limit, power cost and usability for the client, and places skills in
 * the skill tree window. LayoutSkills is run by OnRebuilt and derives each position from treeIndex
 * and the definition's BaseCost.
 */
#include "client/player/SkillListClient.h"

#include "gamedata/EntityBase.h"
#include "gamedata/SkillDefinition.h"

#include <map>

void SkillClient::Reset()
{
    definition = nullptr;
    fixedLevel = -1;
    reuseTimer = RandomTimer();
    // No tree has this index, so LayoutSkills passes over a reset skill.
    treeIndex = -1;
    slotIndex = -1;
    owner = nullptr;
    grantingItem = nullptr;
    linkedSkill = nullptr;
    requestPending = false;
    layoutX = 0.0f;
    layoutY = 0.0f;
}

int SkillClient::GetMaxLevel() const
{
    if (!definition)
        return 0;
    return definition->BasicSkill ? 1 : definition->MaxSkillLevel;
}

int SkillClient::GetPowerCost() const
{
    if (!definition)
        return 0;
    int level = fixedLevel;
    // A fixedLevel of -1 means no stored level: a basic skill then costs as level 1, and another
    // skill without an owner as level 0.
    if (level == -1)
    {
        if (definition->BasicSkill)
            level = 1;
        else
            level = owner ? definition->GetEffectiveLevel(owner, GetSkillStatIndex()) : 0;
    }
    return definition->GetPowerNeeded(level, grantingItem);
}

int SkillClient::CheckUseForSlot(const EntityBase* target, uint32_t flags) const
{
    const int result = CheckUse(owner, owner ? owner->GetStats() : nullptr, target, flags, 0, nullptr);
    // Asked only once CheckUse has passed, so an earlier reason for refusal is not replaced.
    if (result == 0 && definition && definition->NoAttackers && (flags & kFlagNoAttackersCheck) != 0)
        return UseCheckResult::InViewOfEnemies;
    return result;
}

void SkillListClient::LayoutSkills()
{
    for (int tree = 0; tree < kLayoutTrees; ++tree)
    {
        std::map<int, int> rowCounts; // "BaseCost" -> skills of the tree with it
        for (const auto& skill : skills)
            if (auto* s = dynamic_cast<SkillClient*>(skill.get()); s && s->treeIndex == tree)
                ++rowCounts[s->definition ? s->definition->BaseCost : 0];
        // The map iterates by ascending cost, so the cheapest row gets number 0.
        std::map<int, int> rowNumbers;
        for (const auto& [cost, count] : rowCounts)
            rowNumbers.emplace(cost, int(rowNumbers.size()));
        const int rows = int(rowCounts.size());
        std::map<int, int> seen;
        for (const auto& skill : skills)
        {
            auto* s = dynamic_cast<SkillClient*>(skill.get());
            if (!s || s->treeIndex != tree)
                continue;
            const int cost = s->definition ? s->definition->BaseCost : 0;
            const int k = seen[cost]++;
            // Dividing by count + 1 keeps skills off the edges. Costs 5, 5 and 10 give two rows:
            // the fives at x 1/3 and 2/3, y 1/3; the ten at x 1/2, y 2/3.
            s->layoutX = float(k + 1) / float(rowCounts[cost] + 1);
            s->layoutY = float(rowNumbers[cost] + 1) / float(rows + 1);
        }
    }
}
