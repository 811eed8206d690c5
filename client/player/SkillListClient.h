// The local player's skills on the client: SkillClient adds to the shared skill the pending-request
// flag and its place in the skill tree window; SkillListClient makes them and lays each tree out.
#pragma once

#include "gamedata/SkillBase.h"
#include "gamedata/SkillListBase.h"

class EntityBase;

class SkillClient : public SkillBase
{
public:
    // Use checks fail with this when the skill must not be used in view of attackers.
    static constexpr uint32_t kFlagNoAttackersCheck = 0x4000000;

    // Back to the state of a new skill (an item's skill when its item changes).
    void Reset();
    // 1 for a basic skill, else the definition's "MaxSkillLevel"; 0 without a definition.
    int GetMaxLevel() const;
    // The power of one use at the skill's level (a stored level, else the one the owner's stats give).
    int GetPowerCost() const;
    // The use check the skill slot widgets grey their skill by (a UseCheckResult, 0 usable).
    int CheckUseForSlot(const EntityBase* target, uint32_t flags) const;

    bool requestPending = false;
    float layoutX = 0.0f; // fractions of the skill tree window
    float layoutY = 0.0f;
};

class SkillListClient : public SkillListBase
{
public:
    // Trees the skill window shows.
    static constexpr int kLayoutTrees = 4;

    SkillBase* CreateSkill() override { return new SkillClient(); }
    void OnRebuilt() override { LayoutSkills(); }
    // Rows by "BaseCost", skills spread evenly within their row and the rows over the window.
    void LayoutSkills();
};
