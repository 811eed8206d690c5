// Whom a skill reaches: its victims and their hits, its friendly recipients, its projectiles.
#include "server/entities/Skill.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/math/Angles.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Projectile.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kEnemyQuery = RangeFilter::Hostiles | RangeFilter::AliveOnly;          // 0x44
constexpr int kAllObjectsQuery = kEnemyQuery | RangeFilter::NonCreatures;           // 0x10044
constexpr int kAllyQuery = RangeFilter::Allies;                                     // 2
constexpr int kProjectileQuery = 0xC0;                                              // projectiles and their shooters
constexpr int kReverseQuery = 0x80;                                                 // projectiles only
constexpr uint32_t kInfectedAttackerFlag = 0x8000u; // an owner who cannot harm zombies
// CanAffect compares relations with just these two values: a friendly skill is refused at 0, one
// that selects enemies at 4. Values between them pass both tests, and so does -1, which stands
// there for a relation that could not be looked up.
constexpr int kLowestRelation = 0;
constexpr int kHighestRelation = 4;

bool Contains(const std::vector<Entity*>& list, const Entity* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// No entity twice in a target list.
void AddOnce(std::vector<Entity*>& list, Entity* entity)
{
    // Nulls are dropped here as well, which lets callers hand over an owner's current target
    // without testing it first.
    if (entity && !Contains(list, entity))
        list.push_back(entity);
}

// Scales a random draw to an index: with n = 4 a draw of 0.6 gives 2.4 and so 2, while a draw of
// 1.0 would give 4 and is held to 3. An empty range or a missing generator also yields 0, so
// callers must make sure the list is not empty before indexing with the result.
int RandomIndex(int n)
{
    if (n <= 0 || !g_random)
        return 0;
    return std::min(int(std::floor(g_random->Float(0) * float(n))), n - 1);
}

// Null when the definition carries no status effect, so callers test the result before using it.
DatabaseEntry* EffectEntry(const SkillDefinition& d)
{
    const StatusEffectBase* effect = d.GetStatusEffect();
    return effect ? effect->GetEntry() : nullptr;
}

// StatusEffectOnSelf is left out on purpose of this test: CollectFriendlyTargets adds the owner
// for it, but CanAffect does not treat the skill as friendly because of it alone.
bool IsFriendlySkill(const SkillDefinition& d)
{
    return d.Self || d.NeedsFriend || d.AllAllies || d.AllPets;
}

// Health moves only between two sentients of the world.
int Health(const Entity* e)
{
    return e ? e->health : 0;
}
} // namespace

// Appends to out without clearing it, main target first and area or random victims after it. That
// order matters, because the entity at the front is later taken out of the candidates.
// AttackTargets uses it for the real victims; PickRandomEnemy passes allInRange to get everybody
// the query returns, whatever ExtraEnemies and AllEnemies say.
void Skill::CollectEnemyTargets(Entity* owner, Entity* target, bool allInRange, std::vector<Entity*>& out) const
{
    if (!definition || !owner)
        return;
    const SkillDefinition& d = *definition;
    auto add = [&out](Entity* e) { AddOnce(out, e); };
    // Without an explicit target the skill falls back on whatever the owner is currently
    // targeting, which may be nothing.
    if (d.NeedsEnemy)
        add(target ? target : owner->GetTarget());
    // A skill with a projectile speed limit accepts its explicit target even when NeedsEnemy is
    // not set; there is no fallback to the owner's target here.
    if (d.TargetProjectileMaxSpeed != 0.0f && target)
        add(target);
    const auto* player = PlayerCast<const Player>(owner);
    // Only a player with a valid last use point can move the centre of the search away from the
    // owner.
    const WorldPos2 centre = d.UseMousePosition && player && player->GetLastUseTarget().valid ? player->GetLastUseTarget()
                                                                                         : owner->position;
    // Single-target skills end here and never pay for a range query.
    if ((d.ExtraEnemies == 0 && !d.AllEnemies && !allInRange) || !g_game)
        return;
    std::vector<Entity*> candidates;
    g_game->GetEntitiesInRange(owner, d.MaxRange, d.AllObjects ? kAllObjectsQuery : kEnemyQuery, centre, false, false,
                               candidates);
    // The main target must not use up one of the extra draws. With ExtraEnemies 2 and A, B and C
    // in range, A being the main target, the draws come from B and C and both are reached; if A
    // stayed in, it could be drawn and then dropped by AddOnce, leaving one extra victim.
    const Entity* first = out.empty() ? nullptr : out.front();
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const Entity* e)
                                    { return e == first || e == owner || (d.IgnoreTarget && e == target); }),
                     candidates.end());
    if (d.AllEnemies || allInRange)
    {
        for (Entity* e : candidates)
            add(e);
        return;
    }
    // Draws without replacement, so nobody is picked twice; with 5 extra enemies wanted and 3
    // candidates the loop ends after 3.
    for (int i = 0; i < d.ExtraEnemies && !candidates.empty(); ++i)
    {
        const int index = RandomIndex(int(candidates.size()));
        add(candidates[std::size_t(index)]);
        candidates.erase(candidates.begin() + index);
    }
}

// The friend branch and the self branch exclude each other, so NeedsFriend wins over Self. Allies
// and pets are then added on top of either, and AddOnce keeps an owner or target found by several
// routes from being treated twice.
void Skill::CollectFriendlyTargets(Entity* owner, Entity* target, std::vector<Entity*>& out) const
{
    if (!definition || !owner)
        return;
    const SkillDefinition& d = *definition;
    auto add = [&out](Entity* e) { AddOnce(out, e); };
    if (d.NeedsFriend)
    {
        const auto* sentient = SentientCast<const Sentient>(owner);
        // Either an ally or a member of a friendly faction will do, but the faction test is open
        // only to an owner that is a sentient. A target that fails is left out silently, and the
        // list may stay empty.
        if (target && !target->IsInanimate() &&
            (owner->IsAllyOf(target) || (sentient && sentient->IsFriendlyFaction(target))))
            add(target);
    }
    else if (d.Self || d.StatusEffectOnSelf)
        add(owner);
    if (d.AllAllies && g_game)
    {
        std::vector<Entity*> allies;
        g_game->GetEntitiesInRange(owner, d.MaxRange, kAllyQuery, owner->position, false, false, allies);
        for (Entity* e : allies)
            add(e);
    }
    // Followers are taken from the owner's own list with no range test, and those that are not
    // pets are passed over.
    if (d.AllPets)
        if (const auto* sentient = SentientCast<const Sentient>(owner))
        {
            std::vector<Sentient*> followers;
            sentient->GetFollowers(followers);
            for (Sentient* follower : followers)
                if (follower->IsPet())
                    add(follower);
        }
}

// The filter that AttackTargets and ApplyToFriends run on each collected entity. The order counts:
// the required status is asked of everyone, the owner included, but an owner under a
// StatusEffectOnSelf skill then passes without the dead body, relation and movement tests.
bool Skill::CanAffect(Entity* entity, Entity* owner) const
{
    if (!entity || !definition)
        return false;
    const SkillDefinition& d = *definition;
    if (d.RequiredEnemyStatus != StatusType::Normal && !entity->HasStatusEffectType(d.RequiredEnemyStatus))
        return false;
    if (d.StatusEffectOnSelf && entity == owner)
        return true;
    if (d.NeedsDeadBody && !entity->IsDeadBody())
        return false;
    // Without a faction system or an owner the relation is -1, which equals neither limit, so both
    // relation tests let the entity through.
    const int relation = g_factionSystem && owner ? g_factionSystem->GetRelation(owner, entity) : -1;
    if (IsFriendlySkill(d) && relation == kLowestRelation)
        return false;
    // Only skills that select enemies by one of these three settings refuse the highest relation;
    // a skill with none of them skips the test.
    if (!IsFriendlySkill(d) && (d.NeedsEnemy || d.ExtraEnemies != 0 || d.AllEnemies) && relation == kHighestRelation)
        return false;
    // Players pass regardless; anything else must be an actor that can move.
    if (d.VictimMustMove)
    {
        const auto* actor = dynamic_cast<const Actor*>(entity);
        if (!PlayerCast<const Player>(entity) && !(actor && actor->CanMove()))
            return false;
    }
    return true;
}

// Tests against the skill's stored owner, not one passed in. The first requirement set decides
// alone: a skill with both NeedsFriend and NeedsEnemy is judged as a friend skill. A skill with no
// requirement accepts no target here.
bool Skill::IsValidTarget(Entity* entity) const
{
    if (!entity || !definition)
        return false;
    const SkillDefinition& d = *definition;
    if (d.NeedsFriend)
    {
        const auto* actor = dynamic_cast<const Actor*>(entity);
        const Covenant* own = owner ? dynamic_cast<const Entity*>(owner)->GetCovenant() : nullptr;
        const Entity* ownerEntity = dynamic_cast<const Entity*>(owner);
        // Two ways to count as a friend: an NPC that has no covenant or shares the owner's, or any
        // entity the owner is allied with.
        return (actor && actor->IsNpc() && (!actor->GetCovenant() || actor->GetCovenant() == own)) ||
               (ownerEntity && ownerEntity->IsAllyOf(entity));
    }
    if (d.NeedsEnemy)
        return owner && owner->IsEnemyOf(entity);
    if (d.NeedsDeadBody)
        return entity->IsDeadBody();
    if (d.NeedsLockAbleObject)
        return !entity->IsDead() && entity->IsLockable();
    return false;
}

// Runs each victim through a fixed sequence: hit, damage, hate, status effect, projectiles, then
// the effects guarded by the HitStrength roll. The result says only that victims were collected;
// it is true even when every one of them was refused or missed.
bool Skill::AttackTargets(Entity* owner, Entity* target, Item* item, bool& hitFlag)
{
    if (!definition)
        return false;
    const SkillDefinition& d = *definition;
    (void)item;
    std::vector<Entity*> victims;
    CollectEnemyTargets(owner, target, false, victims);
    auto* ownerSentient = SentientCast<Sentient>(owner);
    const int level = GetLevel();
    int total = 0;
    for (Entity* v : victims)
    {
        if (!CanAffect(v, owner))
        {
            const auto* actor = dynamic_cast<const Actor*>(v);
            // Only the chosen target brings up the message, so an area skill that passes over
            // several such creatures does not report each of them.
            if (owner && v == target && (owner->flags & kInfectedAttackerFlag) && actor && actor->archetype &&
                actor->archetype->ZombieInfectionChance > 0.0f && ownerSentient)
                ownerSentient->ShowMessage("$$InfectedCantAttackZombies$$", 5);
            continue;
        }
        if (owner)
            v->OnAttackedBy(owner);
        int hit = 0;
        if (d.Attack && g_combatSystem && owner)
            hit = g_combatSystem->Attack(owner, v, this, true, 1.0f);
        else if (d.MagicAttack && g_combatSystem && owner)
            hit = g_combatSystem->AttackIndirect(owner, v, this, 1.0f, d.CanMiss);
        // Comes before the miss test, so the states the skill required are used up by an attack
        // that misses too.
        ClearEntityStates(owner, v);
        // A miss ends the work on this victim before damage, hate and effects. AlwaysWorks
        // overrides that, a magic attack with a projectile goes on because the projectile is
        // launched further down, and a skill with neither kind of attack keeps hit at 0 without
        // being stopped.
        if (hit <= 0 && !d.AlwaysWorks && (d.Attack || (d.MagicAttack && d.Projectile.empty())))
            continue;

        int dealt = 0;
        DamageList damage;
        BuildDamage(owner, v, damage);
        if (damage.HasDamage() && g_combatSystem)
            dealt = g_combatSystem->ApplyDamage(owner, v, damage, false, false, this, d.CanMiss);
        // A negative hit counts as nothing: hit -1 with 12 dealt gives 12, hit 5 with 12 dealt
        // gives 17.
        const int struck = dealt + std::max(hit, 0);

        if (auto* actor = dynamic_cast<Actor*>(v); actor && owner)
        {
            if (const float h = GetHateChange(owner); h != 0.0f)
            {
                // RandomHateVictim turns the hate on a random living entity near the victim,
                // leaving out the victim and the owner. If nobody else is near, the owner is hated
                // after all.
                Entity* hated = owner;
                if (d.RandomHateVictim && g_game)
                {
                    std::vector<Entity*> near;
                    g_game->GetEntitiesInRange(actor, d.MaxRange, RangeFilter::All | RangeFilter::AliveOnly,
                                               actor->position, false, false, near);
                    near.erase(std::remove_if(near.begin(), near.end(),
                                              [&](const Entity* e) { return e == owner || e == actor; }),
                               near.end());
                    if (!near.empty())
                        hated = near[std::size_t(RandomIndex(int(near.size())))];
                }
                actor->AddHate(hated, h, 3);
            }
            // Silent hate goes to the owner even when the ordinary hate was redirected above.
            if (const float s = GetSilentHateChange(owner); s != 0.0f)
                actor->AddHate(owner, s, 5);
            if (const float r = GetReduceAllHate(owner); r != 0.0f)
                actor->ScaleAllHate(r);
            // Last of the hate steps, so hate added just above is cleared with the rest.
            if (d.ClearEnemies)
                actor->ClearHateList();
        }
        if (d.EnemyEvent != SimpleEvent::None)
            v->SendBehaviorEvent(d.EnemyEvent, 0);
        if (d.Interrupt)
            if (auto* sentient = SentientCast<Sentient>(v))
                sentient->InterruptPendingActions();
        // Covers only effects meant for the victim directly. One carried by a projectile is
        // attached in LaunchProjectile, and one meant for the owner is handled by the kill case
        // below or by ApplyToFriends.
        if (DatabaseEntry* effect = EffectEntry(d);
            effect && !d.ProjStatusEffect && !d.StatusEffectOnSelf && !d.StatusEffectOnSelfOnKill)
        {
            // A chance of 0 or less means no roll and no refusal. If the skill carries damage,
            // some of it must have been dealt: an effect does not follow damage that came to 0,
            // while a skill without damage has no such condition.
            const float chance = d.StatusEffectChance;
            if ((chance <= 0.0f || Roll(chance)) && (!damage.HasDamage() || dealt > 0))
            {
                v->AddStatusEffect(effect, owner, level, 0);
                v->NotifyCovenant(0);
                if (d.MonsterAddAsFollower && ownerSentient)
                    if (auto* follower = SentientCast<Sentient>(v))
                        Sentient::AttachFollower(follower, ownerSentient, 1000, false);
            }
        }
        // ProjectileOnKill looks at dealt, not at hit: the victim must be dead and the damage list
        // of this skill must have done something to it.
        if (!d.Projectile.empty() && !d.AlwaysWorks && (!d.ProjectileOnKill || (dealt > 0 && v->IsDead())))
        {
            LaunchProjectile(owner, v, v->position, false, false);
            for (int i = GetExtraProjectileCount(owner); i > 0; --i)
                LaunchProjectile(owner, v, v->position, true, true);
            for (float a : d.ProjAdditionalDir)
            {
                // The owner is turned only for the length of one launch. Restoring the facing each
                // time makes every angle count from the original direction; otherwise the steps
                // would add up.
                const float facing = owner->facing;
                owner->facing = NormalizeAngle180(facing + a * kTurnStepDegrees);
                LaunchProjectile(owner, v, v->position, true, true);
                owner->facing = facing;
            }
        }
        // A failed roll skips only what follows. Damage, hate, status effect and projectiles have
        // already happened, so what was struck still goes into the total.
        if (d.HitStrength > 0.0f && !Roll(d.GetHitSuccessChance(level, float(v->GetStat(CharacterStat::Level)))))
        {
            total += struck;
            continue;
        }
        if (!d.TargetEffect.empty() && g_game)
            g_game->SpawnEffect(d.TargetEffect, v->position, d.EffectTime, nullptr);
        if (!d.DispelEffectName.empty())
            if (auto* sentient = SentientCast<Sentient>(v))
                sentient->WeakenStatusEffectGroup(d.DispelEffectName, d.DispelEffectStrength);
        if (d.StatusEffectOnSelfOnKill && v->IsDead() && owner)
            if (DatabaseEntry* effect = EffectEntry(d))
                owner->AddStatusEffect(effect, owner, level, 0);
        // The per-level part counts levels above the first: PowerAdded 10 with 3 per level gives
        // 10 at level 1 and 10 + 3 * 3 = 19 at level 4.
        const float powerAdded = float(d.PowerAdded) + (d.PerLevel && level > 1 ? float((level - 1) * d.PerLevel->PowerAdded) : 0.0f);
        if (powerAdded > 0.0f && ownerSentient && (!d.PowerAddedOnKill || (dealt > 0 && v->IsDead())))
        {
            ownerSentient->AddPowerClamped(int(powerAdded));
            ownerSentient->SetStat(CharacterStat::PowerRising, 1);
        }
        if (d.HaltsPowerDrop && ownerSentient)
            ownerSentient->SetStat(CharacterStat::PowerRising, 1);
        if (d.NoiseRange > 0.0f && g_game && owner)
            g_game->SendNoiseEvent(owner, v, d.NoiseRange);
        // The only step that touches hitFlag: it is set on a successful theft and otherwise keeps
        // the caller's value.
        if (d.Steal > 0 && ownerSentient)
            if (auto* victim = SentientCast<Sentient>(v))
                if (ownerSentient->StealMoneyFrom(victim, RandomVaryInt(d.Steal, 0.1f)))
                    hitFlag = true;
        // Skills that teleport before their animation are excluded here. The target effect was
        // already spawned once above; this second one uses the victim's position as it is after
        // the teleport.
        if (Teleports(d) && !d.TeleportBeforeAnim && Teleport(v, owner))
        {
            v->AddStatusEffectByName("StatusEffectTeleportSurprise", owner, 1, 0);
            if (!d.TargetEffect.empty() && !d.HideSecondTeleportEffect && g_game)
                g_game->SpawnEffect(d.TargetEffect, v->position, d.EffectTime, nullptr);
        }
        if (d.BoardEnemy)
            Board(v, owner, item);
        total += struck;
    }
    // The record gets the sum over all victims of this use: two victims struck for 30 and 20 are
    // recorded as 50.
    if (owner && total > 0)
        owner->RecordHighestDamage(total);
    return !victims.empty();
}

// The friendly counterpart of AttackTargets. It returns true as soon as one recipient passes
// CanAffect, whatever the single effects then achieve, and each accepted recipient goes through
// the whole sequence before the next.
bool Skill::ApplyToFriends(Entity* target, Entity* owner)
{
    if (!definition || !owner)
        return false;
    const SkillDefinition& d = *definition;
    std::vector<Entity*> recipients;
    CollectFriendlyTargets(owner, target, recipients);
    const int level = GetLevel();
    auto* ownerSentient = SentientCast<Sentient>(owner);
    bool any = false;
    for (Entity* r : recipients)
    {
        if (!CanAffect(r, owner))
            continue;
        any = true;
        if (!d.Projectile.empty())
        {
            // Aimed at the owner's current target rather than at the recipient, and launched once
            // for each accepted recipient. With no target the owner's own position is the aim.
            Entity* aimAt = owner->GetTarget();
            LaunchProjectile(owner, aimAt, aimAt ? aimAt->position : owner->position, false, false);
        }
        if (DatabaseEntry* effect = EffectEntry(d))
        {
            r->AddStatusEffect(effect, owner, level, 0);
            auto* sentient = SentientCast<Sentient>(r);
            if (sentient && !sentient->HasStatusEffectOfDefinition(effect) && !d.EffectCancelEffect.empty())
                r->AddStatusEffectByName(d.EffectCancelEffect, owner, level, 0);
        }
        DamageList damage;
        BuildDamage(owner, r, damage);
        if (damage.HasDamage() && g_combatSystem)
            g_combatSystem->ApplyDamage(owner, owner, damage, false, false, this, false);
        const int heal = GetHealAmount(owner, r);
        if (heal != 0 || d.HealPercent > 0.0f)
        {
            const int healed = r->Heal(heal, owner, true);
            // Records what Heal returned, not the amount that was asked for.
            if (ownerSentient && healed > 0)
                ownerSentient->RecordStatistic(healed);
        }
        if (d.ShareHealth)
        {
            // Half the difference moves from owner to friend: with 100 against 40, 30 is healed
            // and 30 is taken; with 100 against 41, integer division gives 29. A friend with as
            // much health or more gives 0 or less, so health never flows towards the owner, and an
            // owner who is the recipient gives 0.
            const int share = (Health(owner) - Health(r)) / 2;
            if (share > 0)
            {
                r->Heal(share, owner, true);
                owner->TakeDamage(share, owner, 0, 0, 0, 0, 0, 0, false, true);
            }
        }
        auto* sentient = SentientCast<Sentient>(r);
        if (d.ZombieInfectionHealChance > 0.0f && sentient && (sentient->flags & (Sentient::kFlagInfected | Sentient::kFlagCarrier)))
            sentient->HealInfection(owner->GetEffectiveLevel(), d.GetZombieInfectionHealChance(level));
        // Capped at the maximum: 90 stamina plus a Refresh of 25 with a maximum of 100 ends at
        // 100.
        if (d.Refresh > 0 && sentient)
            sentient->SetStat(CharacterStat::Stamina, std::min(sentient->GetStat(CharacterStat::Stamina) + d.Refresh,
                                                               sentient->GetStat(CharacterStat::MaxStamina)));
        if (!d.DispelEffectName.empty() && sentient)
            sentient->WeakenStatusEffectGroup(d.DispelEffectName, d.DispelEffectStrength);
        const float powerAdded = float(d.PowerAdded) + (d.PerLevel && level > 1 ? float((level - 1) * d.PerLevel->PowerAdded) : 0.0f);
        // Added once per accepted recipient, so a skill that reaches three allies adds its power
        // three times. Unlike AttackTargets, this leaves PowerRising alone.
        if (powerAdded > 0.0f && ownerSentient)
            ownerSentient->AddPowerClamped(int(powerAdded));
        if (!d.TargetEffect.empty() && g_game)
            g_game->SpawnEffect(d.TargetEffect, r->position, d.EffectTime, nullptr);
        // Unhide comes before Hide, so a skill with both leaves the recipient hidden.
        if (d.Unhide)
            r->flags &= ~EntityBase::kFlagHidden;
        if (d.Hide)
            r->flags |= EntityBase::kFlagHidden;
        if (sentient && d.IdentifyAll)
            sentient->IdentifyAll(false);
        if (sentient && d.RepairAll)
            sentient->RepairAll(false);
        if (Teleports(d) && Teleport(r, owner) && !d.TargetEffect.empty() && g_game)
            g_game->SpawnEffect(d.TargetEffect, r->position, d.EffectTime, nullptr);
        if (d.ClearEnemies)
            if (auto* actor = dynamic_cast<Actor*>(r))
                actor->ClearHateList();
        if (d.ApplyStatsOnUse && sentient)
            for (int stat = 0; stat < Sentient::kStatCount; ++stat)
            {
                // Only gains are applied; zero and negative changes are skipped. Shields and armor
                // plating stop at their maximum, for example 45 + 10 with a maximum of 50 gives
                // 50, while other stats are not capped in this loop.
                const int change = d.GetStatChange(stat, level);
                if (change <= 0)
                    continue;
                int value = sentient->GetStat(stat) + change;
                if (stat == CharacterStat::Shields)
                    value = std::min(value, sentient->GetStat(CharacterStat::MaxShields));
                else if (stat == CharacterStat::ArmorPlating)
                    value = std::min(value, sentient->GetStat(CharacterStat::MaxArmorPlating));
                sentient->SetStat(stat, value);
            }
    }
    return any;
}

// Builds the direct and the radius damage, fires, and ties the new projectile to this skill. extra
// chooses the alternative projectile entry and spread is handed on to the launch. Null when there
// is no owner or definition, in which case lastProjectile stays as it was.
Entity* Skill::LaunchProjectile(Entity* owner, Entity* target, const WorldPos2& position, bool extra, bool spread)
{
    if (!definition || !owner)
        return nullptr;
    const SkillDefinition& d = *definition;
    const int level = GetLevel();
    DamageList direct;
    // The projectile's own damage range wins. Only without one does ProjectileDamage take the
    // sentient's skill damage, with its physical part set to the projectile's type; with neither,
    // the direct list stays empty.
    if (d.GetProjMaxDamage(level, grantingItem) > 0)
        BuildProjectileDamage(owner, direct);
    else if (d.ProjectileDamage)
    {
        if (auto* sentient = SentientCast<Sentient>(owner))
            sentient->BuildSkillDamageList(this, target, direct);
        direct.SetTypeOfPhysical(d.ProjDamageType);
    }
    DamageList radius;
    if (d.GetProjRadiusMaxDamage(level, grantingItem) > 0)
        BuildRadiusDamage(owner, radius);
    ProjectileLaunch launch;
    launch.entryName = extra && !d.ProjectileExtra.empty() ? d.ProjectileExtra : d.Projectile;
    // The launch points at lists that live on this stack frame, so these pointers are good only
    // until this function returns.
    launch.damage = &direct;
    launch.source = owner;
    launch.shooter = owner;
    launch.target = target;
    launch.targetPosition = position;
    launch.objectLevel = level;
    launch.radius = d.GetProjRadius(level);
    launch.secondDamage = radius.HasDamage() ? &radius : nullptr;
    launch.thirdFlag = d.CanMiss;
    launch.fourthFlag = spread;
    launch.speedScale = GetProjSpeedMult();
    Entity* fired = FireProjectile(launch);
    if (auto* projectile = dynamic_cast<Projectile*>(fired))
    {
        projectile->context = this;
        // The other half of the rule in AttackTargets: here the effect travels by name with the
        // projectile. A chance of 0 or less attaches it without a roll.
        if (d.ProjStatusEffect && EffectEntry(d) &&
            (d.ProjStatusEffectChance <= 0.0f || Roll(d.ProjStatusEffectChance)))
            projectile->statusEffect = EffectEntry(d)->Name();
    }
    // Overwritten by each launch, also with null when nothing was fired, so after a volley it
    // holds the result of the last launch only.
    lastProjectile = fired;
    return fired;
}

// Picks at random among the projectiles in range that are slow enough, have health and were fired
// by an enemy of the owner; null when none qualifies.
Entity* Skill::PickProjectileTarget(Entity* owner, bool checkRelation) const
{
    if (!definition || !owner || !g_game)
        return nullptr;
    std::vector<Entity*> candidates;
    g_game->GetEntitiesInRange(owner, definition->MaxRange, kProjectileQuery, owner->position, false, false,
                               candidates);
    std::vector<Entity*> picks;
    for (Entity* e : candidates)
    {
        auto* projectile = dynamic_cast<Projectile*>(e);
        // The speed that counts is the product: 10 with a factor of 1.5 is 15 and fails a limit of
        // 12.
        if (!projectile || projectile->speed * projectile->speedFactor > definition->TargetProjectileMaxSpeed ||
            projectile->maxHealth < 1)
            continue;
        // A projectile whose shooter can no longer be resolved is passed over, since its side
        // cannot be judged.
        Entity* shooter = projectile->firedBy.GetAs<Entity>();
        if (!shooter || !owner->IsEnemyOf(shooter))
            continue;
        if (checkRelation && g_factionSystem && g_factionSystem->GetRelation(shooter, owner) > 1)
            continue;
        picks.push_back(e);
    }
    return picks.empty() ? nullptr : picks[std::size_t(RandomIndex(int(picks.size())))];
}

// Turns projectiles in range around the owner and reports whether at least one was turned.
bool Skill::ReverseProjectiles(Entity* owner)
{
    if (!definition || !owner || !g_game)
        return false;
    std::vector<Entity*> candidates;
    g_game->GetEntitiesInRange(owner, definition->MaxRange, kReverseQuery, owner->position, false, false, candidates);
    const auto* sentient = SentientCast<const Sentient>(owner);
    const Entity* leader = sentient ? sentient->GetLeader() : nullptr;
    bool turned = false;
    for (Entity* e : candidates)
    {
        auto* projectile = dynamic_cast<Projectile*>(e);
        if (!projectile)
            continue;
        // Each projectile gets its own roll against its own level, so one use can turn some and
        // leave others.
        if (definition->HitStrength > 0.0f &&
            !Roll(definition->GetHitSuccessChance(GetLevel(), float(projectile->level))))
            continue;
        Entity* aimedAt = projectile->target.GetAs<Entity>();
        Entity* shooter = projectile->firedBy.GetAs<Entity>();
        // Two cases, the decoy first. A projectile aimed at the owner's leader is drawn onto the
        // owner and keeps its shooter; one aimed at the owner is sent back at its shooter and
        // becomes the owner's. The second case needs a shooter that still resolves.
        if (definition->ReverseProjectileDecoy && leader && aimedAt == leader)
            projectile->SetTarget(owner);
        else if (definition->ReverseProjectile && aimedAt == owner && shooter)
        {
            projectile->SetTarget(shooter);
            projectile->SetOwner(owner);
        }
        else
            continue;
        // Applies to both cases: a multiplier of 0.25 scales the damage by 1.25, and 0 leaves it
        // unchanged.
        projectile->damage.Scale(1.0f + definition->GetDamageMultAll(GetLevel()));
        turned = true;
    }
    return turned;
}

void Skill::ClearEntityStates(Entity* owner, Entity* entity) const
{
    if (!definition || !owner)
        return;
    // States from both requirement masks are used up, including those that were only one of
    // several alternatives.
    const uint32_t named = definition->RequiredEntityStateOne | definition->RequiredEntityStateAll;
    for (int state = 0; state < 32; ++state)
        if (named & (1u << unsigned(state)))
        {
            owner->ClearEntityStates(state);
            // States in the enemy range describe the target, so the matching state is cleared
            // there too, shifted down by the offset: bit kEnemyStateOffset + 2 clears state 2 on
            // the entity.
            if (entity && state >= Sentient::kEnemyStateOffset && state <= EntityState::EnemyStealthed)
                entity->ClearEntityStates(state - Sentient::kEnemyStateOffset);
        }
}
