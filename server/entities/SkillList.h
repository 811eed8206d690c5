// A sentient's server skills: the shared skill list made of server Skill objects, the per-tick
// choice of the skill the AI prefers, and the tick of every skill.
#pragma once

#include "gamedata/SkillBase.h"
#include "gamedata/SkillListBase.h"
#include "server/entities/ValueModifierChain.h"

#include <memory>
#include <span>
#include <string>

class CharacterClass;
class DamageList;
class Entity;
class Skill;

class SkillList : public SkillListBase
{
public:
    SkillBase* CreateSkill() override;
    void OnRebuilt() override;
    // Every skill computes its priority for the owner; bestSkill becomes the highest above 0, the
    // first one on ties, none when no skill is above 0.
    void UpdateSkills(Entity* owner);
    // Rebuilds on a class change and ticks every skill; a list without a class (monsters add theirs
    // one by one) is ticked all the same.
    void Tick(const CharacterClass* characterClass, EntityBase* owner, float dt);
    Skill* GetSkill(int index) const;

    // What the skills add to their owner (learned ones whose equipment needs are met). Stats: the
    // "StatChange" of skills that do not apply it on increase or on use, and the "StatMult" percent.
    void ApplyStatModifiers(const EntityBase* owner, int stat, int pass, int& value) const;
    float GetStatPercent(const EntityBase* owner, int stat) const;
    // Dynamic values of the passive skills that work with the skill in use (none: any).
    void AddDynamicChange(const EntityBase* owner, const Skill* inUse, int kind, float& value) const;
    // A second skill context counts as well: a passive that works with either adds its share once.
    float GetDynamicMult(const EntityBase* owner, const Skill* inUse, int kind, const Skill* other = nullptr) const;
    // AddDynamicChange with no skill in use, each skill's change kept apart in the chain.
    void AddDynamicChanges(const EntityBase* owner, int kind, ValueModifierChain& chain) const;
    // The passive skills' damage multiplier of one type for the skill in use (none: any).
    float GetDamageMult(const EntityBase* owner, const Skill* inUse, int damageType) const;
    void AddDefendingChange(const EntityBase* owner, int kind, float& value) const;
    float GetDefendingMult(const EntityBase* owner, int kind) const;
    bool HasSkillForItem(const EntityBase* owner, int itemRequirement) const;
    // The learned passive skills' own damage: in pass 1, each one's "StatChange" of MinDamage and
    // MaxDamage at its level as a range of damage type 0; other passes add nothing.
    void AddPassiveDamage(const EntityBase* owner, int pass, DamageList& list) const;
    // The passive skills' "StatMult" of MaxDamage (percent); 0 when flag is set.
    float GetPassiveMaxDamagePercent(const EntityBase* owner, bool flag) const;
    // The passive skills' "ZombiesDamageMult" against a victim of a "Zombie" archetype, summed as the
    // other damage multipliers are (signed: 0.5 is half again as much); 0 for any other victim.
    float GetZombieDamageMult(const EntityBase* owner, const Entity* victim) const;
    // Every learned skill hears the owner's combat event.
    void OnOwnerEvent(const EntityBase* owner, const std::string& event, Entity* other, bool flag,
                      const Skill* eventSkill) const;
    // Each usable passive skill that enhances the summoning skill gives the summon its
    // "MonsterStatusEffect" from the owner at its level.
    void ApplySummonEnhancements(Entity* owner, Entity* summon, const Skill* summoningSkill) const;
    // Marks the list changed for the owner's client.
    void MarkChanged() { changed = true; }

    // Sets touched[stat] for each stat that one of the skills may change or multiply at some level,
    // learned or not (the stat sums skip the others).
    void MarkStatsItMayChange(std::span<bool> touched) const;
    // The same for one definition: with adds, its stat changes too, else its multipliers only.
    static void MarkStatsOf(const SkillDefinition& definition, bool adds, std::span<bool> touched);

    Skill* bestSkill = nullptr; // in the list, or none
    bool changed = false;

private:
    // Each learned skill with its equipment, with its level; passiveOnly keeps "Passive" ones. Runs for
    // every stat of every recalculation: no call through a function object.
    template <typename Visit> void ForUsable(const EntityBase* owner, bool passiveOnly, Visit visit) const;
    // The same, over the skills whose definition is wanted (asked first: it is cheap).
    template <typename Wanted, typename Visit>
    void ForUsableOf(const EntityBase* owner, bool passiveOnly, Wanted wanted, Visit visit) const;
};
