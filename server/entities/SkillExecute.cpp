// Skill::Execute: stages a use (casting, the skill animation up to its marker) or carries it out,
// then pays its costs; and the per-level values with the owner's modifiers.
#include "server/entities/Skill.h"

#include "content/DatabaseEntry.h"
#include "content/ModelAnimation.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Projectile.h"
#include "server/entities/Sentient.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kNoPowerCostFlag = 0x4;          // an entity flag: skills cost no power
constexpr float kTeleportEffectSeconds = 2.0f; // life of the teleport effects
constexpr float kUseTextRange = 1000.0f;       // a player this near sees the "UseText"
constexpr float kPlanetDeleteDelay = 2.0f;
constexpr int kUseTextMessageKind = 2;

// The modifiers of one kind from a sentient owner; other owners keep the value.
float Modified(const Entity* owner, int kind, const Skill* skill, float value)
{
    // The modifiers change the local copy of value in place, so several kinds can be chained by
    // passing one result into the next call.
    if (const auto* sentient = SentientCast<const Sentient>(owner))
        sentient->ApplyValueModifiers(kind, skill, nullptr, value);
    return value;
}

// "DynamicStatBase" + the named dynamic stat, after the owner's modifiers of that kind.
float DynamicChance(const Entity* owner, int kind, const Skill* skill)
{
    return Modified(owner, kind, skill, Sentient::DynamicBase(kind));
}

// The chance in percent of a critical kind: "DynamicStatBase" + the kind, plus Intelligence x the class's
// "CriticalPerInt", after the owner's modifiers of the kind.
float CriticalChance(const Entity* owner, int kind, const Skill* skill)
{
    // An owner without a class gets only the base and the modifiers. A base of 5 with 40
    // Intelligence at 0.1 each makes 9 percent before modifiers.
    const CharacterClass* c = owner ? owner->GetCharacterClass() : nullptr;
    const float chance = Sentient::DynamicBase(kind) +
                         (c ? float(owner->GetStat(CharacterStat::Intelligence)) * c->CriticalPerInt : 0.0f);
    return Modified(owner, kind, skill, chance);
}

// The player's client turns it to the facing the skill left it with.
void SendFacingOf(Entity* owner)
{
    if (auto* sentient = SentientCast<Sentient>(owner))
        sentient->SendWarpDirection();
}

void StopForAction(Entity* owner)
{
    // A walking actor is told that its path failed, so that it gives up the walk before the
    // skill's animation starts.
    if (auto* actor = dynamic_cast<Actor*>(owner); actor && actor->moving)
        actor->SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
    if (auto* sentient = SentientCast<Sentient>(owner))
        sentient->OnActionStarted();
}

int ExplosionDamageAt(const SkillDefinition& d, int level)
{
    // Level 1 has the plain value and each further level adds one step: 20 with 5 per level is 35
    // at level 4.
    const int perLevel = d.PerLevel && level > 1 ? (level - 1) * d.PerLevel->ExplosionDamage : 0;
    return d.ExplosionDamage + perLevel;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Values.

int Skill::GetPowerCost(const Entity* owner) const
{
    if (!definition || (owner && (owner->flags & kNoPowerCostFlag)))
        return 0;
    // The granting item takes part in the base cost, and the owner's modifiers come after it. The
    // result is cut to a whole number, so 7.9 costs 7.
    const float cost = float(definition->GetPowerNeeded(GetLevel(), grantingItem));
    return int(Modified(owner, DynamicCharacterStat::PowerNeeded, this, cost));
}

float Skill::GetHateChange(const Entity* owner) const
{
    return definition ? Modified(owner, DynamicCharacterStat::HateChange, this, definition->GetHateChange(GetLevel()))
                      : 0.0f;
}

float Skill::GetSilentHateChange(const Entity* owner) const
{
    return definition ? Modified(owner, DynamicCharacterStat::HateChange, this,
                                 definition->GetSilentHateChange(GetLevel()))
                      : 0.0f;
}

float Skill::GetReduceAllHate(const Entity* owner) const
{
    return definition ? Modified(owner, DynamicCharacterStat::HateChange, this,
                                 definition->GetReduceAllHate(GetLevel()))
                      : 0.0f;
}

float Skill::GetTotalTime(const Entity* owner) const
{
    if (!definition)
        return 0.0f;
    const float total = definition->GetTotalTime(GetLevel());
    // Cast time modifiers apply to spells alone; other skills keep the defined time.
    return definition->Spell ? Modified(owner, DynamicCharacterStat::CastTime, this, total) : total;
}

void Skill::BuildDamage(Entity* owner, Entity* target, DamageList& out) const
{
    if (!definition)
        return;
    // Clamped at 0 so that a negative distance never reaches the damage formula. Without both
    // entities the distance counts as 0.
    const float distance = owner && target ? std::max(EntityBase::DistanceTo(owner, target, true), 0.0f) : 0.0f;
    definition->AddDamage(grantingItem, GetLevel(), out, distance);
    if (out.HasDamage())
    {
        // A spell's factor passes through both kinds of modifier, the second working on the result
        // of the first.
        float mult = Modified(owner, DynamicCharacterStat::SkillDamage, this, 1.0f);
        if (definition->Spell)
            mult = Modified(owner, DynamicCharacterStat::SpellDamage, this, mult);
        if (mult != 1.0f)
            out.Scale(mult);
    }
    // Added after the scaling, so the skill and spell factors do not multiply it. It also applies
    // to a skill with no damage of its own. Fractions are dropped: 2.9 adds 2.
    const int extra = int(std::trunc(DynamicChance(owner, DynamicCharacterStat::ExtraDamage, this)));
    if (extra > 0)
        out.AddRange(DamageType::Physical, extra, extra);
}

namespace
{
void ScaleProjectileList(const Skill& skill, const Entity* owner, DamageList& out)
{
    // Projectiles take the projectile modifiers between the general skill ones and the spell ones.
    // The list is scaled once, by the final factor.
    float mult = Modified(owner, DynamicCharacterStat::SkillDamage, &skill, 1.0f);
    mult = Modified(owner, DynamicCharacterStat::ProjectileDamage, &skill, mult);
    if (skill.definition->Spell)
        mult = Modified(owner, DynamicCharacterStat::SpellDamage, &skill, mult);
    if (mult != 1.0f)
        out.Scale(mult);
}
} // namespace

void Skill::BuildProjectileDamage(Entity* owner, DamageList& out) const
{
    if (!definition)
        return;
    const int level = GetLevel();
    out.AddRange(definition->ProjDamageType, definition->GetProjMinDamage(level, grantingItem),
                 definition->GetProjMaxDamage(level, grantingItem));
    ScaleProjectileList(*this, owner, out);
}

void Skill::BuildRadiusDamage(Entity* owner, DamageList& out) const
{
    if (!definition)
        return;
    const int level = GetLevel();
    out.AddRange(definition->ProjDamageType, definition->GetProjRadiusMinDamage(level, grantingItem),
                 definition->GetProjRadiusMaxDamage(level, grantingItem));
    ScaleProjectileList(*this, owner, out);
    // The roll is brought to percent to match the chance: with a chance of 25 a roll of 0.2
    // becomes 20 and doubles the damage. Only the radius damage rolls its critical while it is
    // built; BuildProjectileDamage does not.
    if (g_random && g_random->Float(0) * 100.0f < CriticalChance(owner, DynamicCharacterStat::CriticalHit, this))
        out.Scale(2.0f);
}

int Skill::GetHealAmount(Entity* owner, const Entity* recipient) const
{
    if (!definition)
        return 0;
    float heal = float(definition->GetHeal(GetLevel(), recipient));
    heal = Modified(owner, DynamicCharacterStat::Heal, this, heal);
    if (g_random && g_random->Float(0) * 100.0f < CriticalChance(owner, DynamicCharacterStat::CriticalHeal, this))
        heal *= 2.0f;
    // Cut to a whole number only after the doubling, so a critical heal of 10.6 gives 21 and not
    // 20.
    return int(heal);
}

int Skill::GetExtraProjectileCount(const Entity* owner) const
{
    if (!definition)
        return 0;
    const float n = Modified(owner, DynamicCharacterStat::ExtraProjectiles, this,
                             float(definition->GetProjExtras(GetLevel())));
    // The fraction is left to the random rounding, so a bonus below one projectile can still
    // count. Without a random system it is dropped.
    return g_random ? g_random->RoundProbabilistic(n) : int(n);
}

int Skill::GetStandStillStrength(const Entity* owner) const
{
    if (!definition || !owner)
        return 0;
    // Both forms use the same scale: an attack speed of 1500 gives 1500 / 50 = 30, as does a total
    // time of 1.5 s x 20.
    const int n = definition->BasicAttack ? int(std::floor(float(owner->GetStat(CharacterStat::AttackSpeed)) / 50.0f))
                                          : int(std::floor(GetTotalTime(owner) * 20.0f));
    // May be zero or negative for short skills; Execute adds the effect only when it is above 0.
    return n - (g_gameData ? g_gameData->StandingStillEarlyRelease : 0);
}

// ---------------------------------------------------------------------------------------------------
// Timing.

std::string Skill::GetAnimationName(const Entity* owner) const
{
    if (!definition)
        return "";
    // A basic attack takes its animation from the owner. The skill's own name is used when the
    // owner is not a Sentient.
    if (definition->BasicAttack)
        if (const auto* sentient = SentientCast<const Sentient>(owner))
            return sentient->ChooseAttackAnimation();
    return definition->Animation;
}

float Skill::GetCastTime(const Entity* owner) const
{
    if (!definition || definition->CastingAnimation.empty())
        return 0.0f;
    // Casting fills whatever the skill animation leaves of the total time. With a total of 3 s and
    // an animation of 1 s the cast lasts 2 s; an animation of 3 s or more leaves no cast at all.
    const float total = GetTotalTime(owner);
    const ModelAnimation* animation = owner ? owner->GetAnimationByName(GetAnimationName(owner)) : nullptr;
    const float length = animation ? animation->GetPlayTime() : 0.0f;
    return length >= total ? 0.0f : total - length;
}

float Skill::GetAnimationTime(const Entity* owner) const
{
    // The rest of the total after casting: 3 s with a 2 s cast leaves 1 s. A skill without a
    // casting animation gets the whole total.
    return std::max(GetTotalTime(owner) - GetCastTime(owner), 0.0f);
}

// Answers what to do next: 1 starts the cast, 2 plays the skill animation up to its marker, 3
// carries the effect out now. Only a fresh use can answer 1, so a finished cast moves on and does
// not begin again.
int Skill::GetUseStage(int stage, Entity* owner) const
{
    if (stage == kStageEffect)
        return 3;
    if (stage == kStageFresh && GetCastTime(owner) > 0.0f)
        return 1;
    // Without an animation, or without a marker later than its start, there is no moment to wait
    // for and the effect follows at once.
    if (definition && !definition->Animation.empty() && owner &&
        owner->GetAnimationMarkerTime(GetAnimationName(owner), "skillMarker") > 0.0f)
        return 2;
    return 3;
}

// ---------------------------------------------------------------------------------------------------
// Execution.

int Skill::Execute(Entity* owner, Entity* target, int stage, bool itemUse, Item* item)
{
    if (!owner || !definition)
        return SkillExecuteResult::Failed;
    const SkillDefinition& d = *definition;
    auto* sentient = SentientCast<Sentient>(owner);

    // aim is what the checks and the facing refer to, target what the effects are given. They can
    // differ: a skill that needs no target keeps the caller's target but aims at the owner's.
    Entity* aim = nullptr;
    // A skill for a friend aims at that friend too: the owner's own target is an enemy.
    if (target && (d.NeedsEnemy || d.NeedsDeadBody || d.NeedsLockAbleObject || d.NeedsFriend))
        aim = target;
    else if (d.TargetProjectileMaxSpeed > 0.0f)
        aim = target = PickProjectileTarget(owner, d.TargetProjectileEnemiesOnly);
    else
        aim = owner->GetTarget();

    // Asked again at each stage, since the target may have died or moved away while the cast or
    // the animation ran.
    if (CheckUse(owner, aim, stage, itemUse, item) != UseCheckResult::Usable)
        return SkillExecuteResult::Failed;
    // Actors pass without enough power; their cost is limited to what they have at the end.
    if (!owner->IsActor() && owner->GetPower(false) < GetPowerCost(owner))
        return SkillExecuteResult::Failed;
    if (d.PlanetOnly && (!target || !target->IsPlanet()))
        return SkillExecuteResult::Failed;

    // Only the fresh stage adds the effect, so the later stages of the same use do not add it
    // again.
    if (d.StandStillToCast && stage == kStageFresh && g_gameData && g_gameData->EnforceSpellStandStill)
        if (const int n = GetStandStillStrength(owner); n > 0)
            owner->AddStatusEffectByName("StatusEffectStandStill", owner, n, 0);
    owner->SendBehaviorEvent(SimpleEvent::UseSkill, 0);
    int mode = GetUseStage(stage, owner);
    // Only a sentient keeps pending actions: anything else takes effect at once.
    if (!sentient && mode != 3)
        mode = 3;

    // There is no test of the stage here: a later stage jumps again only if the aim is then more
    // than 100 away.
    if (d.TeleportToEnemy && d.TeleportBeforeAnim && aim &&
        EntityBase::DistanceTo(owner, aim, false) > kTeleportNearDistance && g_game)
    {
        if (!d.TargetEffect.empty())
            g_game->SpawnEffect(d.TargetEffect, aim->position, d.EffectTime, nullptr);
        // Kept before the jump, because the teleport effect is shown at the old place as well as
        // the new one.
        const WorldPos2 from = owner->position;
        if (Teleport(aim, owner))
        {
            owner->FaceTowards(aim->position, false);
            SendFacingOf(owner);
            g_game->SpawnEffect("Models/Effects/teleport.mdl", from, kTeleportEffectSeconds, nullptr);
            g_game->SpawnEffect("Models/Effects/teleport.mdl", owner->position, kTeleportEffectSeconds, nullptr);
        }
    }
    // Done before the staged return below, so the owner is already visible while the cast or
    // animation runs.
    if (d.UnhideBeforeAnim)
        owner->flags &= ~EntityBase::kFlagHidden;

    std::string animation;
    const int loop = d.AnimationHoldAtEnd ? EntityBase::kLoopHold : EntityBase::kLoopStop;
    if (mode == 1)
        animation = d.CastingAnimation;
    else if (mode == 2 && (!d.Animation.empty() || d.BasicAttack))
    {
        animation = GetAnimationName(owner);
        const float seconds = GetAnimationTime(owner);
        // A skill without a total time keeps the owner's skill speed: its marker stays where it was.
        if (seconds > 0.0f)
            owner->SetStat(CharacterStat::SkillSpeed, int(std::ceil(seconds * 1000.0f)));
    }
    else if (mode == 3 && stage == kStageFresh)
        animation = GetAnimationName(owner);

    if (mode == 1 || mode == 2)
    {
        // sentient is set here, because owners that are not one were moved to mode 3 above.
        const float delay = mode == 1 ? GetCastTime(owner) : owner->GetAnimationMarkerTime(animation, "skillMarker");
        const bool showTimer = mode == 1 && g_gameData && delay >= g_gameData->MinTimerBarTime;
        // The mode is handed on as the stage of the queued call: 1 returns as kStageCast and 2 as
        // kStageEffect. This comes before the animation, so a refused use does not disturb the one
        // under way.
        if (!sentient->StartSkillUse(this, delay, target, showTimer, mode, true))
            return SkillExecuteResult::AlreadyPending;
        if (!animation.empty())
        {
            StopForAction(owner);
            owner->PlayAnimation(animation, kAnimationPriority, loop, true);
        }
        return SkillExecuteResult::Staged;
    }

    if (!animation.empty())
    {
        StopForAction(owner);
        owner->PlayAnimation(animation, kAnimationPriority, loop, true);
    }
    owner->SendBehaviorEvent(SimpleEvent::SkillFinished, 0);
    // Only a use on one enemy or on a lock turns the owner; skills that hit all enemies or always
    // work keep the facing.
    if (target && owner->CanTurn() &&
        ((d.NeedsEnemy && !d.AllEnemies && !d.AlwaysWorks) || d.NeedsLockAbleObject))
        EntityBase::TurnTowardsEntity(target, owner, false);

    bool succeeded = true;
    // A chance of 0 means that no roll is asked for, not that the skill always fails.
    const float successChance = d.GetSuccessChance(GetLevel());
    if (successChance > 0.0f && !Roll(successChance))
        succeeded = false;
    // This second roll weighs the skill against the aim's level. With no aim it fails.
    if (succeeded && d.UseHitStrengthForBasicSuccess && d.HitStrength > 0.0f)
        succeeded = aim && Roll(d.GetHitSuccessChance(GetLevel(), float(aim->GetStat(CharacterStat::Level))));

    bool detonated = false;
    bool hit = false;
    if (succeeded)
    {
        if (d.NeedsEnemy || d.AllEnemies || d.TargetProjectileMaxSpeed > 0.0f)
        {
            const bool any = AttackTargets(owner, target, item, hit);
            // Hitting nobody ends the use here, before any cost is paid, unless the skill always
            // works.
            if (!any && !d.AlwaysWorks)
                return SkillExecuteResult::Failed;
            hit = hit || any;
        }
        if ((d.Self || d.NeedsFriend || d.AllAllies || d.StatusEffectOnSelf || d.AllPets) && !d.AllDeadBodies)
        {
            if (!ApplyToFriends(target, owner))
                return SkillExecuteResult::Failed;
            hit = true;
        }
        if (d.NeedsDeadBody && !UseDeadBody(owner, target) && !d.AlwaysWorks)
            return SkillExecuteResult::Failed;
        if (d.AllDeadBodies)
            UseAllDeadBodies(owner);
        if (!d.AlertFaction.empty())
            AlertFaction(owner);
        if (d.MoraleChange != 0.0f)
            ChangeMorale(owner);
        // A body is passed only by skills that need one; for the others target may be a living
        // entity.
        if ((d.MonstersToSpawn > 0 || d.MaxMonstersToSpawn > 0) &&
            SpawnMonsters(owner, d.NeedsDeadBody ? target : nullptr, aim))
            hit = true;
        SpawnObject(aim, owner);
        if (d.NeedsLockAbleObject && target)
            target->PickLock(owner);

        // With a projectile of this skill still known, the use sets it off and does not launch
        // another. The pointer is cleared, so the next use can launch again, and the skill's sound
        // is left out.
        if (d.DetonatesLastProjectile && lastProjectile)
        {
            if (auto* projectile = lastProjectile.GetAs<Projectile>())
                projectile->HitVictim(nullptr);
            lastProjectile = nullptr;
            detonated = true;
        }
        else if (!d.Projectile.empty() && d.AlwaysWorks)
        {
            Entity* aimAt = owner->GetTarget();
            const auto* player = PlayerCast<const Player>(owner);
            // The place is chosen in this order: the point the player last used, the place of the
            // owner's target, the owner's own place.
            const WorldPos2 position = player && player->GetLastUseTarget().valid ? player->GetLastUseTarget()
                                       : aimAt                               ? aimAt->position
                                                                             : owner->position;
            // The first projectile flies plainly; the extra ones are marked as extra and spread.
            LaunchProjectile(owner, aimAt, position, false, false);
            for (int i = GetExtraProjectileCount(owner); i > 0; --i)
                LaunchProjectile(owner, aimAt, position, true, true);
            if (!d.DontLookAtTarget)
            {
                owner->FaceTowards(position, false);
                SendFacingOf(owner);
            }
        }
        if ((d.ReverseProjectile || d.ReverseProjectileDecoy) && ReverseProjectiles(owner))
            hit = true;
        if (d.Explosion && g_combatSystem)
            g_combatSystem->DealScaledDamage(ExplosionDamageAt(d, GetLevel()), owner, owner->position,
                                             d.GetExplosionRange(GetLevel()), d.ExplosionDamageType, false);
        if (d.Earthquake > 0.0f && g_game)
            g_game->Earthquake(owner->position, d.Earthquake);
        SpawnAreaEffect(owner);
        BlowWind(owner, owner->position);
        ShutDoors(owner, owner->position);
        // Takes all the health that is left, and at least 1.
        if (d.Suicide)
            owner->TakeDamage(std::max(owner->health, 1), owner, 0, 0, 0, 0, 0, 0, false, true);
        // The sum is brought back into the half-turn range: a facing of 170 turned right gives
        // 215, which is -145. TurnLeft wins if both are set.
        if (d.TurnLeft || d.TurnRight)
            owner->facing = NormalizeAngle180(owner->facing + (d.TurnLeft ? -kTurnStepDegrees : kTurnStepDegrees));
        // Hate is dropped only when the count of those hating the owner within 300 is zero.
        if (d.TryToDisappear && sentient && sentient->CountHatedBy(false, false, true, kNoAttackersRange, true) == 0)
            sentient->LeaveAllHateLists();
        // Unhide comes before Hide, so a skill with both keys ends hidden.
        if (d.Unhide)
            owner->flags &= ~EntityBase::kFlagHidden;
        if (d.Hide)
            owner->flags |= EntityBase::kFlagHidden;
        if (sentient)
        {
            // Names and times are matched by position, so the shorter list sets the limit: 3 names
            // with 2 times start 2 skills.
            const std::size_t pairs = std::min(d.DelaySkillName.size(), d.DelaySkillTime.size());
            if (d.DelaySkillName.size() != d.DelaySkillTime.size())
            {
                // One flag for all skills: only the first mismatch met is logged, which keeps
                // repeated uses from filling the log.
                static bool s_mismatchLogged = false;
                if (!s_mismatchLogged)
                {
                    s_mismatchLogged = true;
                    const DatabaseEntry* entry = d.GetEntry();
                    PrintWarning(FormatString("Skill %s: %zu \"DelaySkillName\" but %zu \"DelaySkillTime\"; "
                                              "the first %zu pairs are used\n",
                                              entry ? entry->Name().c_str() : "(none)", d.DelaySkillName.size(),
                                              d.DelaySkillTime.size(), pairs));
                }
            }
            // Only skills the owner has in its list are started. They begin at the fresh stage
            // once their time is up, so they go through their own checks, casting and costs.
            for (std::size_t i = 0; i < pairs; ++i)
                if (auto* delayed = dynamic_cast<Skill*>(sentient->skills->FindSkillByName(d.DelaySkillName[i])))
                    sentient->StartSkillUse(delayed, d.DelaySkillTime[i], target, false, kStageFresh, false);
        }
        // hit gathers what the steps above achieved, so a sound meant for success stays silent
        // when nothing was affected.
        if (!d.SoundName.empty() && !detonated && (!d.SoundOnlyOnSuccess || hit))
            owner->PlaySound(d.SoundName, kSoundRange, 1.0f);
        ClearEntityStates(owner, nullptr);
        if (!d.UseText.empty() && g_game && g_game->GetDistanceToClosestPlayer(owner->position) < kUseTextRange)
            g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", kUseTextMessageKind,
                                                  ("$$" + d.UseText + "$$").c_str(), 1, 0, -1, -1));
    }
    if (succeeded)
        if (const int tries = d.ChangePowerupTries + (d.PerLevel && GetLevel() > 1 ? (GetLevel() - 1) * d.PerLevel->ChangePowerupTries : 0);
            tries != 0)
            ReplacePowerups(tries, owner);
    if (d.DestroysBody && d.NeedsDeadBody && target && target->IsDead() && g_game)
        g_game->PostDelete(target, 0.0f);
    // The planet stays for 2 s after its death before it is deleted.
    if (succeeded && d.DestroysPlanet && target && target->IsPlanet() && target->IsDead() && g_game)
        g_game->PostDelete(target, kPlanetDeleteDelay);

    // Costs, paid whether the effects ran or the success roll failed.
    const int cost = GetPowerCost(owner);
    // A skill that uses all rage takes everything the owner has, even when that is more than the
    // cost.
    int power = d.UseAllRage ? owner->GetPower(false) : cost;
    // Actors use skills without the power check: they never pay below 0.
    if (owner->IsActor())
        power = std::min(power, std::max(owner->GetPower(false), 0));
    if (power != 0)
        owner->ChangePower(-power, false);
    // Stamina is not part of the checks in this method, so the payment stops at 0.
    if (const int stamina = d.GetStaminaNeeded(GetLevel()); stamina != 0)
        owner->SetStat(CharacterStat::Stamina, std::max(owner->GetStat(CharacterStat::Stamina) - stamina, 0));
    const float castDamage = DynamicChance(owner, DynamicCharacterStat::HealthCastDamageMult, this);
    // Based on the skill's cost, not on the power really paid. Rounding up makes a small share
    // still hurt: a cost of 10 at 0.01 is 0.1 and takes 1 health.
    if (const int n = int(std::ceil(float(cost) * castDamage)); n > 0)
        owner->TakeDamage(n, owner, 0, 0, 0, 0, 0, 0, false, true);
    // The states the skill requires are used up only here, at the very end, so a staged or failed
    // use keeps them for the later check.
    d.ClearRequiredEntityStates(owner);
    // Also the answer when the success roll failed: the use is over and paid for, though it had no
    // effect.
    return SkillExecuteResult::TookEffect;
}
