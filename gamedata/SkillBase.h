// One skill as a character has it: its definition, its place in the owner's trees, the owner, the
// item that grants it, its reuse timer and its level. The server's skill and the client's mirror
// derive from it; both ask CheckUse before a skill is used (the server adds its own checks).
#pragma once

#include "gamedata/RandomTimer.h"

#include <cstdint>

class EntityBase;
class ItemBase;
class SkillDefinition;
class SkillListBase;
class StatArray;

class SkillBase
{
public:
    // Skill points of tree t and slot s live in stat Skill1 + kSlotsPerTree x t + s; later trees
    // and slots have no points stat (index 0).
    static constexpr int kPointsTrees = 4;
    static constexpr int kSlotsPerTree = 20;

    SkillBase() = default;
    virtual ~SkillBase() = default;
    SkillBase(const SkillBase&) = delete;
    SkillBase& operator=(const SkillBase&) = delete;

    // Counts the reuse timer down, never below 0.
    virtual void Update(float elapsed);
    // Called when the list assigns the skill; nothing here.
    virtual void OnAdded();
    virtual void SetOwner(EntityBase* newOwner);
    // Called when a point is added; nothing here.
    virtual void OnIncreased(int newLevel);
    // Whether the user has boarded an enemy; never here.
    virtual bool IsBoarded() const;

    // The CharacterStat holding the skill's points, 0 for none. Without ownOnly the points of the
    // last skill of the "Linked" chain count; a chain that loops is reported once and the skill
    // keeps its own points.
    int GetSkillStatIndex(bool ownOnly = false) const;
    int GetLevel(bool ownOnly = false) const;
    bool IsLearned(const EntityBase* forOwner) const;

    float GetRemainingTime() const;
    bool IsReady() const;
    float GetReuseTime() const;
    float GetCooldownFraction() const;

    // Values at the skill's level.
    float GetDamageMult(int damageType) const;
    float GetAverageDamagePerSecond() const;
    float GetDamageRating() const;
    float GetProjSpeedMult() const;
    bool CanCriticalHit() const;
    bool CanCrushingBlow() const;
    bool CanDeepWound() const;
    // Any of the three: the odds the combat help topic explains.
    bool HasCombatPercents() const { return CanCriticalHit() || CanCrushingBlow() || CanDeepWound(); }
    bool IsTeleport() const;
    bool NeedsTarget(const EntityBase* forOwner) const;

    // The weapon and shield the definition asks for, in the owner's hands.
    bool CanUseWithEquipment(const EntityBase* forOwner) const;
    // WeaponAxe, WeaponSword and WeaponMace also accept their two-handed kinds.
    bool MatchesWeaponType(int requirement) const;
    // A UseCheckResult: 16 for wrong equipment, else the definition's check at the skill's level.
    int CheckUse(const EntityBase* forOwner, const StatArray* stats, const EntityBase* target, uint32_t stateMask,
                 int mode, const ItemBase* item) const;

    const SkillDefinition* definition = nullptr; // not owned
    int fixedLevel = -1;                         // the level whatever the owner's stats; -1 for none
    RandomTimer reuseTimer;
    int treeIndex = -1;
    int slotIndex = -1;
    EntityBase* owner = nullptr;              // not owned
    const ItemBase* grantingItem = nullptr;   // not owned; none for class skills
    SkillBase* linkedSkill = nullptr;         // in the same list; not owned
    const SkillListBase* list = nullptr;      // the list holding the skill; bounds the "Linked" walk

private:
    mutable bool m_linkLoopReported = false;
};
