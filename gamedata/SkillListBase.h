// The skills a character has: one per slot of each tree of its class, or, for monsters and
// recruits, the skills added one by one (then the list is locked). The server's list and the
// client's mirror derive from it; it rebuilds on a class change, ticks the skills and sums the
// bonuses of the usable ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CharacterClass;
class EntityBase;
class SkillBase;
class SkillDefinition;
class StatArray;

class SkillListBase
{
public:
    SkillListBase();
    virtual ~SkillListBase();
    SkillListBase(const SkillListBase&) = delete;
    SkillListBase& operator=(const SkillListBase&) = delete;

    // A new skill object of the concrete kind.
    virtual SkillBase* CreateSkill() = 0;
    // Called after every rebuild.
    virtual void OnRebuilt() = 0;

    // Rebuilds on a class change (unless locked), then ticks every skill while the owner is
    // awake. True when the list was rebuilt; nothing happens without a class.
    bool Update(const CharacterClass* characterClass, EntityBase* owner, float elapsed);
    // Every slot of every tree of the class, in order; a new class drops the old skill objects.
    void Rebuild(const CharacterClass* characterClass, EntityBase* owner);
    // None without a definition, or when an owner that follows weapon requirements lacks the
    // shield or weapon the skill needs. Without alwaysNew the skill of the same definition is reused.
    SkillBase* AddSkill(const SkillDefinition* definition, EntityBase* owner, int treeIndex, int slotIndex,
                        bool alwaysNew, int fixedLevel);

    SkillBase* FindSkillAt(int treeIndex, int slotIndex) const;
    SkillBase* FindSkillByDefinition(const SkillDefinition* definition) const;
    // -1 stands for a definition without an entry.
    SkillBase* FindSkillByEntryId(int entryId) const;
    // The entry name, exactly (case-sensitive).
    SkillBase* FindSkillByName(const std::string& name) const;
    // Among the skills whose "StatReq" is stat, the one fewest points short of its next level.
    SkillBase* FindSkillNearestNextLevel(const StatArray* stats, int stat) const;

    // Sums over the usable skills (learned, with the right equipment), each at its level.
    float SumStatChangePerAttribute(const EntityBase* owner, int stat, int attribute) const;
    float SumPowerGainOnHit(const EntityBase* owner, bool onHit, bool onCriticalHit, bool onCrushingBlow,
                            bool onDeepWounds) const;
    float SumPowerGainWhenHit(const EntityBase* owner) const;
    float SumPowerGainOnKill(const EntityBase* owner) const;
    // kind 1 block, 2 parry; any other kind 0.
    float SumPowerGainWhenDefending(const EntityBase* owner, int kind) const;

    int Count() const { return int(skills.size()); }
    SkillBase* At(int index) const;
    void Clear();

    std::vector<std::unique_ptr<SkillBase>> skills;
    const CharacterClass* sourceClass = nullptr; // not owned
    bool locked = false;

private:
    template <typename Value> float SumUsable(const EntityBase* owner, Value value) const;
};
