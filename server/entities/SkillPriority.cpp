// The AI's view of a skill: its priority by the skill's type, the targets it picks, and what a
// skill does for its owner by itself (points added, passive effects, combat procs).
#include "server/entities/Skill.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// The share of the skill's damage the target resists, 0..1.
float ResistedShare(const Entity* target, const Entity* owner, int damageType)
{
    // The type is added to ResistancePhysical to form the stat index, so one outside the range
    // would read an unrelated stat.
    if (!target || !g_gameData || damageType < 0 || damageType >= kDamageTypeCount)
        return 0.0f;
    const int r = target->GetStat(CharacterStat::ResistancePhysical + damageType);
    // Zero or negative resistance counts as none resisted; it does not raise a skill's priority
    // above its base.
    if (r <= 0)
        return 0.0f;
    return std::clamp(g_gameData->GetResistancePercent(r, owner ? owner->GetStat(CharacterStat::Level) : 0), 0.0f,
                      1.0f);
}

bool CanTake(const Entity* target, const SkillDefinition& d, Entity* owner)
{
    // A skill without a status effect, or whose effect has no entry, gets false, which leaves a
    // Dot or Debuff skill at priority 0 unless the hiding rules set it.
    const StatusEffectBase* effect = d.GetStatusEffect();
    return target && effect && effect->GetEntry() && target->CanReceiveEffect(effect->GetEntry(), owner);
}

bool IsTough(const Entity* target)
{
    // No target is not tough, so a skill saved for tough enemies stays at priority 0 until its
    // owner has one.
    if (!target)
        return false;
    // An actor is no player: only what is not one is cast.
    const auto* actor = target->IsActor() ? static_cast<const Actor*>(target) : nullptr;
    // Players and anything with a covenant are tough outright; the other actors need a rarity
    // above 0 or to be a pet.
    if ((!actor && PlayerCast<const Player>(target)) || target->GetCovenant())
        return true;
    return actor && (actor->rarity > 0 || actor->IsPet());
}

bool IsHidden(const Entity* owner)
{
    return owner && (owner->flags & EntityBase::kFlagHidden);
}

// The owner's allies within range, by the game's ally query, appended to the list.
void AlliesInRange(Entity* owner, float range, std::vector<Entity*>& allies)
{
    // The owner is excluded by the filter, so callers that want it among the candidates add it
    // themselves, and their order decides who is preferred.
    if (g_game && owner)
        g_game->GetEntitiesInRange(owner, range, RangeFilter::Allies | RangeFilter::ExcludeSelf, owner->position, false,
                                   false, allies);
}
} // namespace

void Skill::ComputePriority(Entity* owner)
{
    // Reset first, so each early return below leaves 0, which SkillList::UpdateSkills does not
    // pick.
    priority = 0.0f;
    if (!definition || !useCheckReady || !owner || IsCoolingDown() || definition->Passive)
        return;
    const SkillDefinition& d = *definition;
    Entity* target = owner->GetTarget();
    if (d.SaveForToughEnemies && !IsTough(target))
        return;
    // An absent "MaxUserRarity" limits nobody; only a named one below the top rarity does.
    if (const auto* actor = owner->IsActor() ? static_cast<const Actor*>(owner) : nullptr;
        actor && actor->rarity > d.MaxUserRarity && d.MaxUserRarity < MonsterRarity::Unique11 &&
        !DatabaseEntry::GetString(d.GetEntry(), "MaxUserRarity").empty())
        return;
    // Asked after the plain field and rarity tests, so skills already ruled out do not reach it.
    if (!IsUsableNow(owner, target, kStageFresh))
        return;

    float p = 0.0f;
    bool skipHiding = false;
    switch (d.SkillType)
    {
    case SkillTypeRule::Dot:
        // Favours healthy targets with little resistance. Base 1.0, health 0.6 and a resisted
        // share of 0.5 give (1.0 - 0.4) * 0.5 = 0.3. A low base on a wounded target can go below
        // 0, which counts as not wanted.
        if (CanTake(target, d, owner))
            p = (d.BasePriority - (1.0f - target->GetHealthFraction())) *
                (1.0f - ResistedShare(target, owner, d.GetMainDamageType()));
        break;
    case SkillTypeRule::Situational:
        if (target && target->HasStatusEffectType(d.RequiredEnemyStatus))
            p = d.BasePriority;
        break;
    case SkillTypeRule::Finish:
        if (target)
        {
            // BasePriority plays no part here: the target's remaining health alone sets the value,
            // and a target at kFinishLow or above gives 0.
            const float f = target->GetHealthFraction();
            p = f < kFinishVeryLow ? 1.0f : f < kFinishLow ? kFinishLowPriority : 0.0f;
        }
        break;
    case SkillTypeRule::Heal:
        if (Entity* healed = PickHealTarget(owner))
        {
            const int missing = healed->maxHealth - healed->health;
            const int amount = d.GetHeal(GetLevel(), healed);
            // The heal must fit in full: with 50 health missing, a heal of 60 waits. A ShareHealth
            // skill also needs a target at least 2 health below its owner, so an owner at 100
            // helps an ally at 98 but not at 99, and cannot pick itself.
            if (missing >= amount && !(d.ShareHealth && healed->health >= owner->health - 1))
                p = d.BasePriority - healed->GetHealthFraction();
        }
        break;
    case SkillTypeRule::Buff:
        // Finding a receiver is enough. The entity itself is not kept; PickAiTarget searches again
        // when the target is needed.
        if (PickBuffTarget(owner))
            p = d.BasePriority;
        break;
    case SkillTypeRule::Debuff:
        if (CanTake(target, d, owner))
            p = d.BasePriority;
        break;
    case SkillTypeRule::Stealth:
        if (!IsHidden(owner))
            p = d.BasePriority;
        break;
    case SkillTypeRule::Summon:
    {
        // The whole follower list is compared with this skill's limit, not just the followers this
        // skill made. An owner that is no sentient counts as having none.
        ScratchVector<Sentient*> followers;
        if (const auto* sentient = SentientCast<const Sentient>(owner))
            sentient->GetFollowers(followers.Items());
        if (int(followers.size()) < d.GetMonsterMaxCount(GetLevel()))
            p = d.BasePriority;
        break;
    }
    case SkillTypeRule::Simple:
        p = d.BasePriority;
        break;
    case SkillTypeRule::DirectDamage:
    default:
        // This case must be tested before the target branch, because without a target the skill
        // would otherwise stay at 0.
        if ((d.Unhide || d.UnhideBeforeAnim) && IsHidden(owner) && !target)
        {
            // A hidden owner springs out at once when it has no one to aim at yet.
            p = d.BasePriority;
            skipHiding = true;
        }
        else if (target)
            p = d.BasePriority * (1.0f - ResistedShare(target, owner, d.GetMainDamageType()));
        break;
    }
    // For skills that hide or unhide, this replaces the value from the switch: an unhiding skill
    // gets 1 while its owner is hidden and 0 otherwise, a hiding one the reverse. Unhide is tested
    // first, so it wins when both are set.
    if (!skipHiding)
    {
        if (d.Unhide || d.UnhideBeforeAnim)
            p = IsHidden(owner) ? 1.0f : 0.0f;
        else if (d.Hide)
            p = IsHidden(owner) ? 0.0f : 1.0f;
    }
    // The random part scales with p and is added to positive values alone, so it varies the choice
    // between wanted skills without reviving a rejected one.
    if (p > 0.0f && g_random)
        p += g_random->Scale(p * kPriorityRandomShare);
    priority = p;
}

Entity* Skill::PickAiTarget(Entity* owner) const
{
    if (!definition || !owner)
        return nullptr;
    // Heal and Buff come before the Self test because their searches handle the owner themselves;
    // testing Self first would stop such a skill from reaching allies.
    if (definition->SkillType == SkillTypeRule::Heal)
        return PickHealTarget(owner);
    if (definition->SkillType == SkillTypeRule::Buff)
        return PickBuffTarget(owner);
    if (definition->Self)
        return owner;
    return owner->GetTarget();
}

Entity* Skill::PickHealTarget(Entity* owner) const
{
    if (!definition || !owner)
        return nullptr;
    // Asked for every heal skill of every actor each tick: the list comes from the scratch pool.
    ScratchVector<Entity*> candidates;
    // A skill that heals its user counts the user among those it may heal, first.
    if (definition->Self)
        candidates.Items().push_back(owner);
    AlliesInRange(owner, definition->MaxRange, candidates.Items());
    Entity* best = nullptr;
    // Starting at 1.0 with a strict comparison means nobody at full health is picked, and the
    // result is null if no one is hurt. On equal health the earlier candidate stays: with the user
    // at 0.5 and an ally at 0.5, the user is healed.
    float lowest = 1.0f;
    for (Entity* e : candidates)
    {
        if (!e->IsAlive())
            continue;
        const float f = e->GetHealthFraction();
        if (f < lowest)
        {
            lowest = f;
            best = e;
        }
    }
    return best;
}

Entity* Skill::PickBuffTarget(Entity* owner) const
{
    if (!definition || !owner)
        return nullptr;
    // Without an effect to hand out there is no one to choose, so the skill's Buff priority stays
    // 0.
    const StatusEffectBase* effect = definition->GetStatusEffect();
    if (!effect || !effect->GetEntry())
        return nullptr;
    ScratchVector<Entity*> candidates;
    if (definition->NeedsFriend)
        AlliesInRange(owner, definition->MaxRange, candidates.Items());
    // The owner goes last and the first fit candidate wins, so a NeedsFriend skill prefers allies
    // but falls back to its owner. Without NeedsFriend the owner is the sole candidate.
    candidates.Items().push_back(owner);
    for (Entity* e : candidates)
        if (!e->IsDead() && e->CanReceiveEffect(effect->GetEntry(), owner))
            return e;
    return nullptr;
}

// Writes the skill's gains straight into the owner's stats. The base StatChange is used, not the
// value at a level, and only positive entries count: a change of 5 turns a stat of 20 into 25,
// while -5 is skipped. These gains stay out of the skill list's stat sums.
void Skill::OnPointsAdded(int points)
{
    if (!ownerSentient || !definition)
        return;
    if (points > 1 && definition->AddItemInList)
        ownerSentient->GiveItemFromEntry(definition->AddItemInList, true, ownerSentient->GetEffectiveLevel(), false, 0);
    // "UpgradeItemType" changes nothing here: items have no upgrade step to take.
    if (definition->ApplyStatsOnIncrease)
        for (int stat = 0; stat < Sentient::kStatCount; ++stat)
            if (const int change = definition->StatChange.Get(stat); change > 0)
                ownerSentient->SetStat(stat, ownerSentient->GetStat(stat) + change);
}

// Brings one named effect in line with the skill's level. Going from level 2 to 3, the effect at 2
// is removed and one at 3 is added; at level 0 it is removed and not replaced. An effect already
// at the right level is left running.
void Skill::RefreshPassiveEffect(Sentient* owner, const std::string& effectName)
{
    const int level = GetLevel();
    for (const StatusEffect* effect : owner->GetStatusEffects())
        if (!effect->Removed && effect->GetEntry() && effect->GetEntry()->Name() == effectName &&
            (level == 0 || effect->Level != level))
        {
            owner->RemoveStatusEffectsByName(effectName);
            // Removal goes by name and may alter the list being walked, so the loop must stop
            // here.
            break;
        }
    // Relies on HasStatusEffect no longer reporting an effect that was just removed; otherwise the
    // new level would not be applied.
    if (level > 0 && !owner->HasStatusEffect(effectName))
        owner->AddStatusEffectByName(effectName, owner, level, 0);
}

void Skill::RefreshPassiveEffects()
{
    // Level 0 is deliberately not an early exit, since RefreshPassiveEffect has to run then to
    // take the effect off.
    if (!definition || !definition->Passive || definition->Support || !ownerSentient)
        return;
    if (const StatusEffectBase* effect = definition->GetStatusEffect(); effect && effect->GetEntry())
        RefreshPassiveEffect(ownerSentient, effect->GetEntry()->Name());
    for (const auto& effect : definition->GetPassiveStatusEffects())
        if (effect->GetEntry())
            RefreshPassiveEffect(ownerSentient, effect->GetEntry()->Name());
}

void Skill::OnOwnerEvent(const std::string& event, Entity* other, bool flag, const Skill* eventSkill)
{
    if (!definition || !ownerSentient)
        return;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    const SkillDefinition* used = eventSkill ? eventSkill->definition : nullptr;
    // Whether this skill works with the one behind the event. It gates the leech and most procs,
    // but not those of WhenHit.
    const bool accepts = d.AppliesTo(used, nullptr, false);
    float chance = 0.0f;
    Entity* target = nullptr;
    if (event == "SuccessfulHit")
    {
        if (!other || flag)
            return;
        if (accepts)
        {
            // Leech does not depend on the proc roll below: it is paid on each accepted hit, even
            // when UseOnHitChance is 0.
            if (const float leech = d.GetLifeLeechOnHit(level); leech > 0.0f && g_random)
                ownerSentient->Heal(g_random->RoundProbabilistic(leech), ownerSentient, false);
            if (const float leech = d.GetManaLeechOnHit(level); leech > 0.0f && g_random)
                ownerSentient->AddPowerClamped(g_random->RoundProbabilistic(leech));
        }
        chance = d.UseOnHitChance;
        target = other;
    }
    else if (event == "SuccessfulKill")
    {
        if (!other)
            return;
        chance = d.UseOnKillChance;
        target = other;
    }
    else if (event == "AttackMiss")
        chance = d.UseWhenMissChance;
    else if (event == "WhenHit")
    {
        // A set flag ends the handling here as it does for SuccessfulHit, but a null other is let
        // through and becomes a null target.
        if (flag)
            return;
        chance = d.UseWhenHitChance;
        target = other;
    }
    else
        return;
    // Being hit triggers the skill whatever skill was used; the other events also need accepts.
    // After AttackMiss the target is still null, so Use is called without one.
    if (chance > 0.0f && Roll(chance) && (event == "WhenHit" || accepts))
        Use(target, ownerSentient, kStageEffect, false, nullptr);
}
