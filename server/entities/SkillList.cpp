/*
 * Picks the skill the AI prefers, ticks the skills, and sums what they add to their owner's stats,
 * damage and defence. The sums share one path: ForUsableOf filters the list by type, definition
 * and a cheap test, then by learned state and equipment, and hands each skill left, with its
 * level, to a lambda that adds to the caller's total. bestSkill is a bare pointer into the list,
 * so UpdateSkills chooses it anew and OnRebuilt clears it. MarkStatsItMayChange asks the wider
 * question of which stats could be touched at all, and has to agree with MayChangeStat and
 * MayMultiplyStat.
 */
#include "server/entities/SkillList.h"

#include "core/Prefetch.h"
#include "gamedata/DamageList.h"
#include "gamedata/EntityBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillCheckScope.h"
#include "gamedata/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/entities/Skill.h"
#include "server/game/Entity.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace
{
// The list's own skills are all made by CreateSkill, and nothing derives from Skill, so the exact
// type answers what a dynamic_cast would, at the cost of one comparison: the stat sums ask it of
// every skill for every stat.
template <class S> S* AsSkill(SkillBase* base)
{
    // The null test must come first: typeid on a dereferenced null polymorphic pointer throws
    // std::bad_typeid.
    return base && typeid(*base) == typeid(Skill) ? static_cast<S*>(base) : nullptr;
}

// An own value and step of 0 give 0 at every level, unless the inflation overflows (no number).
bool HasFiniteInflation(const SkillDefinition& d)
{
    constexpr float kFiniteInflation = 1e30f;
    // Written as "less than" so that a NaN inflation also counts as not finite, since every such
    // comparison with NaN is false.
    return !d.PerLevel || std::fabs(d.PerLevel->StatInflation) < kFiniteInflation;
}

// Whether the definition can add to the stat at some level: the stat sums skip the others before
// asking whether the skill is learned and usable, which costs far more than these look-ups.
bool MayChangeStat(const SkillDefinition& d, int stat)
{
    // Skills that apply on increase have their change written into the owner's stat by
    // Skill::OnPointsAdded, so summing it here as well would count it twice.
    if (d.ApplyStatsOnIncrease || d.ApplyStatsOnUse)
        return false;
    // An overflowing inflation makes the skill count for every stat, even one whose own value and
    // step are both 0.
    return d.StatChange.Get(stat) != 0 || !HasFiniteInflation(d) || (d.PerLevel && d.PerLevel->StatChange.Get(stat) != 0);
}

// Unlike MayChangeStat, this ignores the two apply flags: a multiplier counts whether or not the
// skill's flat changes are applied elsewhere.
bool MayMultiplyStat(const SkillDefinition& d, int stat)
{
    return d.StatMult.Get(stat) != 0 || (d.PerLevel && d.PerLevel->StatMult.Get(stat) != 0);
}
} // namespace

SkillBase* SkillList::CreateSkill()
{
    // The object must be exactly a Skill. AsSkill compares exact types, so a derived class
    // returned here would drop out of the priorities and the stat sums.
    return new Skill();
}

void SkillList::OnRebuilt()
{
    // A rebuild can replace the skill objects, which would leave this pointer dangling until the
    // next UpdateSkills.
    bestSkill = nullptr;
    changed = true;
}

Skill* SkillList::GetSkill(int index) const
{
    return dynamic_cast<Skill*>(At(index));
}

void SkillList::UpdateSkills(Entity* owner)
{
    // Cleared before the loop, so a choice from an earlier tick does not outlive the priority it
    // was based on.
    bestSkill = nullptr;
    const Skill::SightScope sight;
    // Both scopes must stay alive until the loop ends, as the priority checks of the skills run
    // inside them.
    const SkillCheckScope checks; // every skill asks of the owner and its target
    for (const std::unique_ptr<SkillBase>& base : skills)
    {
        auto* skill = AsSkill<Skill>(base.get());
        if (!skill)
            continue;
        skill->ComputePriority(owner);
        // With priorities 0, 0.4, 0.7 and 0.7 the choice moves from none to the second skill, then
        // to the third, and the fourth does not replace it.
        if (skill->priority > 0.0f && (!bestSkill || skill->priority > bestSkill->priority))
            bestSkill = skill;
    }
}

void SkillList::Tick(const CharacterClass* characterClass, EntityBase* owner, float dt)
{
    // Every skill whole, asked for at once: the tick and the priorities read all of each, and among
    // thousands of actors their lines would otherwise come one miss at a time.
    for (const std::unique_ptr<SkillBase>& skill : skills)
        prefetch::Bytes(skill.get(), sizeof(Skill));
    // The inherited Update ticks the skills itself, so this branch returns before the loop below
    // could tick them a second time.
    if (characterClass)
    {
        Update(characterClass, owner, dt);
        return;
    }
    // A list without a class stands still while its owner is not awake; with no owner at all it is
    // still ticked.
    if (owner && !owner->IsAwake())
        return;
    for (const std::unique_ptr<SkillBase>& skill : skills)
        skill->Update(dt);
}

template <typename Visit> void SkillList::ForUsable(const EntityBase* owner, bool passiveOnly, Visit visit) const
{
    ForUsableOf(owner, passiveOnly, [](const SkillDefinition&) { return true; }, visit);
}

template <typename Wanted, typename Visit>
void SkillList::ForUsableOf(const EntityBase* owner, bool passiveOnly, Wanted wanted, Visit visit) const
{
    // The tests run from cheapest to dearest. Visitors may use skill.definition without a null
    // check, because a skill without one is dropped here.
    for (const std::unique_ptr<SkillBase>& base : skills)
    {
        const auto* skill = AsSkill<const Skill>(base.get());
        if (!skill || !skill->definition || (passiveOnly && !skill->definition->Passive) || !wanted(*skill->definition))
            continue;
        if (!skill->IsLearned(owner) || !skill->CanUseWithEquipment(owner))
            continue;
        // A skill can pass the checks above and still have level 0, so visitors can rely on a
        // level of at least 1.
        const int level = skill->GetLevel();
        if (level > 0)
            visit(*skill, level);
    }
}

void SkillList::MarkStatsItMayChange(std::span<bool> touched) const
{
    // Learned state, equipment and level are left out on purpose, so the marks stay valid when
    // points are spent or gear changes.
    for (const std::unique_ptr<SkillBase>& base : skills)
        if (const auto* skill = AsSkill<const Skill>(base.get()); skill && skill->definition)
        {
            const SkillDefinition& d = *skill->definition;
            // The adds argument repeats the flag test in MayChangeStat. If one changes without the
            // other, a stat could be summed but not marked.
            MarkStatsOf(d, !d.ApplyStatsOnIncrease && !d.ApplyStatsOnUse, touched);
        }
}

void SkillList::MarkStatsOf(const SkillDefinition& d, bool adds, std::span<bool> touched)
{
    // Mirrors the overflow case in MayChangeStat: each stat may change, so all are marked and
    // there is nothing left to look up.
    if (adds && !HasFiniteInflation(d))
    {
        std::fill(touched.begin(), touched.end(), true);
        return;
    }
    auto mark = [&touched](const StatArray& values)
    {
        // The two arrays may differ in length; stats beyond the shorter one are left as they were.
        const std::size_t n = std::min(values.values.size(), touched.size());
        for (std::size_t i = 0; i < n; ++i)
            touched[i] = bool(int(touched[i]) | int(values.values[i] != 0)); // no branch: the loop vectorises
    };
    if (adds)
    {
        mark(d.StatChange);
        if (d.PerLevel)
            mark(d.PerLevel->StatChange);
    }
    // Multipliers are marked whatever adds says, just as MayMultiplyStat ignores the apply flags.
    mark(d.StatMult);
    if (d.PerLevel)
        mark(d.PerLevel->StatMult);
}

void SkillList::ApplySummonEnhancements(Entity* owner, Entity* summon, const Skill* summoningSkill) const
{
    if (!summon || !summoningSkill || !summoningSkill->definition)
        return;
    const SkillDefinition* used = summoningSkill->definition;
    ForUsable(owner, true,
              [&](const Skill& skill, int level)
              {
                  const SkillDefinition& d = *skill.definition;
                  // The summoning skill is left out, so it cannot enhance its own summon through
                  // this path. The passive's level, not the summoning skill's, becomes the level
                  // of the effect.
                  if (&skill != summoningSkill && !d.MonsterStatusEffect.empty() && d.AppliesTo(used, nullptr, true))
                      summon->AddStatusEffectByName(d.MonsterStatusEffect, owner, level, 0);
              });
}

void SkillList::ApplyStatModifiers(const EntityBase* owner, int stat, int pass, int& value) const
{
    // Passes 0 and 1 each add the full sum to value; any other pass leaves it untouched. Active
    // skills count here as well as passive ones.
    if (pass != 0 && pass != 1)
        return;
    ForUsableOf(
        owner, false, [stat](const SkillDefinition& d) { return MayChangeStat(d, stat); },
        [&](const Skill& skill, int level) { value += skill.definition->GetStatChange(stat, level); });
}

void SkillList::AddPassiveDamage(const EntityBase* owner, int pass, DamageList& list) const
{
    if (pass != 1)
        return;
    // A skill is wanted if either end of the range may change, so one that raises MaxDamage alone
    // still adds its range, with whatever GetStatChange gives for MinDamage.
    ForUsableOf(
        owner, true,
        [](const SkillDefinition& d)
        { return MayChangeStat(d, CharacterStat::MinDamage) || MayChangeStat(d, CharacterStat::MaxDamage); },
        [&](const Skill& skill, int level)
        {
            list.AddRange(DamageType::Physical, skill.definition->GetStatChange(CharacterStat::MinDamage, level),
                          skill.definition->GetStatChange(CharacterStat::MaxDamage, level));
        });
}

float SkillList::GetPassiveMaxDamagePercent(const EntityBase* owner, bool flag) const
{
    float sum = 0.0f;
    if (flag)
        return sum;
    // Shares are added, not compounded: two passives with 10 and 15 give 25.
    ForUsableOf(
        owner, true, [](const SkillDefinition& d) { return MayMultiplyStat(d, CharacterStat::MaxDamage); },
        [&](const Skill& skill, int level) { sum += skill.definition->GetStatMult(CharacterStat::MaxDamage, level); });
    return sum;
}

float SkillList::GetZombieDamageMult(const EntityBase* owner, const Entity* victim) const
{
    // A null victim, or one that is not an Actor, gives a null pointer here and so a sum of 0.
    const auto* actor = dynamic_cast<const Actor*>(victim);
    float sum = 0.0f;
    if (!actor || !actor->archetype || !actor->archetype->Zombie)
        return sum;
    ForUsable(owner, true,
              [&](const Skill& skill, int level) { sum += skill.definition->GetZombiesDamageMult(level); });
    return sum;
}

float SkillList::GetStatPercent(const EntityBase* owner, int stat) const
{
    float sum = 0.0f;
    // Takes active skills too, in contrast to GetPassiveMaxDamagePercent. Percentages add up, so
    // 10 and 20 give 30.
    ForUsableOf(
        owner, false, [stat](const SkillDefinition& d) { return MayMultiplyStat(d, stat); },
        [&](const Skill& skill, int level) { sum += skill.definition->GetStatMult(stat, level); });
    return sum;
}

void SkillList::AddDynamicChange(const EntityBase* owner, const Skill* inUse, int kind, float& value) const
{
    // With no skill in use the null goes on to AppliesTo, which then decides whether the passive
    // counts.
    const SkillDefinition* used = inUse ? inUse->definition : nullptr;
    ForUsable(owner, true,
              [&](const Skill& skill, int level)
              {
                  if (skill.definition->AppliesTo(used, nullptr, false))
                      value += skill.definition->GetDynamicStatChange(level, kind);
              });
}

float SkillList::GetDynamicMult(const EntityBase* owner, const Skill* inUse, int kind, const Skill* other) const
{
    const SkillDefinition* used = inUse ? inUse->definition : nullptr;
    // The second context is dropped when it is the same skill object as the first, since asking
    // again about the same skill is not intended to widen the match.
    const SkillDefinition* second = other && other != inUse ? other->definition : nullptr;
    float sum = 0.0f;
    ForUsable(owner, true,
              [&](const Skill& skill, int level)
              {
                  // One condition with an "or" keeps the share single: a passive worth 0.2 that
                  // works with both skills adds 0.2, not 0.4.
                  if (skill.definition->AppliesTo(used, nullptr, false) ||
                      (second && skill.definition->AppliesTo(second, nullptr, true)))
                      sum += skill.definition->GetDynamicStatMult(level, kind);
              });
    return sum;
}

void SkillList::AddDynamicChanges(const EntityBase* owner, int kind, ValueModifierChain& chain) const
{
    ForUsable(owner, true,
              [&](const Skill& skill, int level)
              {
                  // Must select the same skills as AddDynamicChange does with no skill in use, or
                  // the chain and the plain sum would disagree.
                  if (skill.definition->AppliesTo(nullptr, nullptr, false))
                      chain.Add(skill.definition->GetDynamicStatChange(level, kind));
              });
}

float SkillList::GetDamageMult(const EntityBase* owner, const Skill* inUse, int damageType) const
{
    const SkillDefinition* used = inUse ? inUse->definition : nullptr;
    float sum = 0.0f;
    ForUsable(owner, true,
              [&](const Skill& skill, int level)
              {
                  if (skill.definition->AppliesTo(used, nullptr, false))
                      sum += skill.definition->GetDamageMult(level, damageType);
              });
    return sum;
}

void SkillList::AddDefendingChange(const EntityBase* owner, int kind, float& value) const
{
    // No AppliesTo test and no passive filter: what a skill gives in defence does not depend on
    // the skill in use.
    ForUsable(owner, false, [&](const Skill& skill, int level)
              { value += skill.definition->GetDefendingDynamicStatChange(level, kind); });
}

float SkillList::GetDefendingMult(const EntityBase* owner, int kind) const
{
    float sum = 0.0f;
    ForUsable(owner, false, [&](const Skill& skill, int level)
              { sum += skill.definition->GetDefendingDynamicStatMult(level, kind); });
    return sum;
}

bool SkillList::HasSkillForItem(const EntityBase* owner, int itemRequirement) const
{
    bool found = false;
    // The visitor cannot stop the loop, but once found is true the "or" skips further requirement
    // look-ups.
    ForUsable(owner, false, [&](const Skill& skill, int)
              { found = found || skill.definition->HasItemRequirement(itemRequirement); });
    return found;
}

void SkillList::OnOwnerEvent(const EntityBase* owner, const std::string& event, Entity* other, bool flag,
                             const Skill* eventSkill) const
{
    // Level and equipment are not tested here, unlike in ForUsable. The loop walks the list
    // itself, so a handler must not add or remove skills.
    for (const std::unique_ptr<SkillBase>& base : skills)
        if (auto* skill = dynamic_cast<Skill*>(base.get()); skill && skill->IsLearned(owner))
            skill->OnOwnerEvent(event, other, flag, eventSkill);
}
