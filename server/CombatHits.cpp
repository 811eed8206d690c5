// What a hit shows and leaves behind, and the roads by which damage arrives without the melee roll.
#include "server/CombatSystem.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Brings damage from indirect attacks, fixed amounts and areas to its targets, then shows the
// outcome and handles what follows from it. These entry points build or copy a damage list and
// meet in ApplyDamage, which rolls the special hits, has DealEntries deal the list, and then goes
// on to printing, infection, sound and effect. PrintHit does more than print: it also starts the
// handling of a kill, tells the covenant and may hamstring. A target counts as dead only if its
// maximum health is at least 1, so things without health are not taken for corpses.
bool IsDeadTarget(const Entity* target)
{
    return target->GetMaxHealth() >= 1 && target->GetHealth() < 1;
}

float OnScreen()
{
    return g_gameData ? g_gameData->OnScreenDistance : 0.0f;
}

constexpr int kInfectionChanceModifier = 35; // the world modifiers' index of the infection chance
constexpr int kFilterEverything = RangeFilter::All | RangeFilter::AliveOnly;
constexpr int kFilterHostiles = RangeFilter::Torches | RangeFilter::Hostiles | RangeFilter::AliveOnly;
} // namespace

// Builds the list from the attacker and the skill, then sends it through ApplyDamage as a direct
// hit. The result is the total dealt, or 0 without an attacker or on a miss.
int CombatSystem::AttackIndirect(Entity* attacker, Entity* target, const Skill* context, float damageMult,
                                 bool rollToHit)
{
    if (!attacker)
        return 0;
    DamageList list;
    BuildAttackList(attacker, context, target, list);
    if (damageMult != 1.0f)
        list.Scale(damageMult);
    return ApplyDamage(attacker, target, list, false, false, context, rollToHit);
}

// Returns the total dealt, and 0 for a missing side, a dead target or a miss. It may change the
// caller's list through elemental harmony, so a list meant for several targets must be copied for
// each.
int CombatSystem::ApplyDamage(Entity* attacker, Entity* target, DamageList& list, bool isDamageOverTime,
                              bool struckFlag, const Skill* context, bool rollToHit)
{
    // Turning dead targets away keeps a later hit from setting off the kill handling again.
    if (!attacker || !target || IsDeadTarget(target))
        return 0;
    Sentient* sentientAttacker = SentientCast<Sentient>(attacker);
    ApplyElementalHarmony(attacker, context, list);
    target->OnAttackedBy(attacker);
    SpecialHits hits;
    // Damage over time is neither critical nor crushing.
    if (sentientAttacker && target->CanBeCriticallyHit() && !isDamageOverTime)
    {
        // Chances are in percent: 15 succeeds on a roll below 15. Without a generator the roll
        // counts as 100, which a chance of up to 100 does not beat. The two rolls are separate, so
        // one hit can be both critical and crushing.
        const float r1 = g_random ? g_random->Scale(100.0f) : 100.0f;
        hits.critical = GetSpecialHitChance(context, target, attacker, DynamicCharacterStat::CriticalHit, rollToHit) > r1;
        const float r2 = g_random ? g_random->Scale(100.0f) : 100.0f;
        hits.crushing = GetSpecialHitChance(context, target, attacker, DynamicCharacterStat::CrushingBlow, true) > r2;
    }
    // The special rolls come before this one, so they use up random numbers even when the blow
    // misses; swapping them would change the results of later rolls.
    if (rollToHit && !RollToHit(attacker, target, context))
    {
        HandleMiss(attacker, target, context, true);
        return 0;
    }
    int element = -1;
    const int total =
        DealEntries(attacker, sentientAttacker, target, list, hits, false, isDamageOverTime, struckFlag, context, element);
    // The attacker hears of the hit even when the total is 0, unlike the printing below.
    if (sentientAttacker)
        sentientAttacker->OnDealHit(total, target, false, hits.critical, hits.crushing, false, isDamageOverTime,
                                    context != nullptr);
    if (total >= 1)
    {
        PrintHit(target, total, attacker, GetRelativeDirection(target, attacker), hits.critical, hits.crushing, false,
                 false, isDamageOverTime, false, context);
        if (!isDamageOverTime)
            target->OnAttackEvent(attacker, struckFlag);
    }
    InfectOnHit(attacker, target, total, context, isDamageOverTime);
    const int sound = g_gameData ? g_gameData->GetAttackSoundType(target->lastHitLayer, 0, true, hits.critical,
                                                                   hits.crushing, false)
                                 : AttackSoundType::NormalHit;
    // No skill key silences a hit sound: every hit that is not over time plays one.
    if (!isDamageOverTime)
        PlayHitSound(attacker, target, sound);
    // The effect is also tried for damage over time, which plays no sound.
    ShowHitEffect(target, sound, attacker);
    return total;
}

// The same value as minimum and maximum makes a fixed amount. There is no skill and no roll to
// hit, so it cannot miss.
int CombatSystem::DealDamage(int amount, Entity* attacker, Entity* target, int damageType, bool isDamageOverTime,
                             bool struckFlag)
{
    DamageList list;
    list.ranges.push_back({float(amount), float(amount), damageType});
    return ApplyDamage(attacker, target, list, isDamageOverTime, struckFlag, nullptr, false);
}

// Wraps a fixed amount of one type in a list and leaves finding the targets to DamageArea; nothing
// is scaled here.
int CombatSystem::DealScaledDamage(int amount, Entity* attacker, const WorldPos2& position, float radius,
                                   int damageType, bool hitsEverything)
{
    DamageList list;
    list.ranges.push_back({float(amount), float(amount), damageType});
    return DamageArea(attacker, position, radius, list, hitsEverything, nullptr);
}

// Hits each entity found in the radius without a roll to hit and returns the sum. Without a game
// there is nothing to search, and the result is 0.
int CombatSystem::DamageArea(Entity* attacker, const WorldPos2& position, float radius, DamageList& list,
                             bool hitsEverything, const Skill* context)
{
    if (!g_game)
        return 0;
    // The attacker's modifiers must be applied before the search, since the adjusted radius serves
    // both the search and the fire. They can switch hitsEverything on but not off.
    if (const Sentient* s = SentientCast<const Sentient>(attacker))
    {
        hitsEverything = hitsEverything || s->ExplosionsHitEverything();
        s->ApplyValueModifiers(DynamicCharacterStat::ExplosionRange, context, nullptr, radius);
    }
    std::vector<Entity*> found;
    g_game->GetEntitiesInRange(attacker, radius, hitsEverything ? kFilterEverything : kFilterHostiles, position,
                               false, false, found);
    const bool byPlayer = PlayerCast<const Player>(attacker) != nullptr;
    int total = 0;
    for (Entity* e : found)
    {
        // The attacker is spared by its own blast, and so are other players when a player caused
        // it.
        if (e == attacker || (byPlayer && PlayerCast<const Player>(e)))
            continue;
        // Each hit works on its own copy: elemental harmony moves damage inside the list it is given.
        DamageList copy;
        copy.Assign(list);
        total += ApplyDamage(attacker, e, copy, false, false, context, false);
    }
    // The fire gets the caller's list, which the hits above have not touched because each worked
    // on a copy.
    g_game->SpreadFireInArea(&list, position, 0.0f, radius, false, false, false);
    return total;
}

// Sends the number to players near the target, then deals with a death, the covenant and a
// possible hamstring. Once the game is lost, none of this happens.
void CombatSystem::PrintHit(Entity* target, int amount, Entity* attacker, int direction, bool critical,
                            bool crushing, bool stunning, bool deep, int notice, bool melee, const Skill* context)
{
    if (!target || (g_game && g_game->lost))
        return;
    if (target->IsDamageable() && g_game)
    {
        // A hit gets one label at most, with critical ahead of crushing, stunning and deep. A
        // plain hit of 25 on entity 7 is sent as "dmg 7 25".
        const char* key = critical ? "CritHitPrint" : crushing ? "CrushHitPrint" : stunning ? "StunHitPrint"
                                                  : deep       ? "DeepHitPrint"
                                                               : nullptr;
        std::string text;
        if (key)
            MakeTextKey(text, key, "%d", amount);
        else
            text = FormatString("%d", amount);
        g_game->SendToPlayersInRange(FormatString("dmg %d %s", target->entityId, text.c_str()), target->position,
                                     OnScreen(), PlayerCast<const Player>(attacker));
    }
    if (amount != 0)
    {
        target->OnAttackedBy(attacker);
        // Read before the kill's handling, which may take a fallen member out of its covenant.
        Covenant* covenant = target->covenantIndex != -1 ? target->GetCovenant() : nullptr;
        // A destroyed projectile does not go through the kill handling.
        if (IsDeadTarget(target) && target->GetReplicatedKind() != ReplicatedKind::Projectile)
            OnKilled(target, attacker, melee, context);
        // One notice per hit; damage over time is no attack on the home.
        if (covenant)
            covenant->OnMemberDamaged(target, attacker, float(amount), notice != 0);
    }
    // Hamstring needs a hit from one of these three directions. The chance is a fraction, so 0.2
    // succeeds on a roll below 0.2.
    if (amount > 0 && attacker && (direction == 3 || direction == 4 || direction == 5))
    {
        const float h = attacker->GetHamstringChance();
        if (h > 0.0f && g_random && g_random->Scale(1.0f) < h)
            target->AddStatusEffectByName("StatusEffectHamstring", attacker, 1, 0);
    }
}

void CombatSystem::ShowHitEffect(Entity* target, int soundType, Entity* attacker) const
{
    if (!target || !attacker || !g_game || !g_gameData || !EffectsOn())
        return;
    // A dead target whose entry names a death effect gets no hit effect on top.
    if (IsDeadTarget(target) && !DatabaseEntry::GetString(target->GetEntry(), "DeathEffect").empty())
        return;
    // With no player near enough, the effect is not spawned at all.
    if (g_game->GetDistanceToClosestPlayer(target->position) > kEffectPlayerRange)
        return;
    std::string name;
    // The target's own effect name wins; the table by sound type fills in when it has none. If
    // both are empty, nothing is shown.
    target->GetHitEffectName(soundType, name);
    if (name.empty() && soundType >= 0 && soundType < int(g_gameData->CombatEffect.size()))
        name = g_gameData->CombatEffect[std::size_t(soundType)];
    if (name.empty())
        return;
    Entity::SpawnTimedAttachment(target, name, "origin", kEffectSeconds);
}

void CombatSystem::ShowElementalEffect(Entity* target, int damageType) const
{
    // The type indexes the effect table, so a value outside it ends here.
    if (!target || !g_game || !g_gameData || !EffectsOn() || damageType < 0 ||
        damageType >= int(g_gameData->CombatElementalEffect.size()))
        return;
    const std::string& name = g_gameData->CombatElementalEffect[std::size_t(damageType)];
    if (!name.empty())
        g_game->SpawnEffect(name, target->position, kEffectSeconds, nullptr);
}

// Takes the share h from each elemental type and deals it out in quarters from Fire to Lightning.
// Fire 40 alone with h = 0.5 gives up 20 and gets 5 back, ending at 25, while each other type gets
// 5. The total holds as long as that span has four types.
void CombatSystem::ApplyElementalHarmony(Entity* attacker, const Skill* context, DamageList& list) const
{
    const Sentient* s = SentientCast<const Sentient>(attacker);
    if (!s)
        return;
    float h = Sentient::DynamicBase(DynamicCharacterStat::ElementalHarmony);
    s->ApplyValueModifiers(DynamicCharacterStat::ElementalHarmony, context, nullptr, h);
    if (h <= 0.0f)
        return;
    // More than the whole of a type cannot be moved, so the share stops at 1.
    h = std::min(h, 1.0f);
    // Shares are read from a copy, or what Fire hands to the later types would be spread a second
    // time.
    DamageList before;
    before.Assign(list);
    for (int type = DamageType::Fire; type <= DamageType::Lightning; ++type)
    {
        const DamageRange* range = before.FindOrAdd(type, false);
        if (!range || range->min > range->max || range->max <= 0.0f)
            continue;
        const float lo = h * range->min;
        const float hi = h * range->max;
        list.AddRangeF(-lo, -hi, type);
        for (int to = DamageType::Fire; to <= DamageType::Lightning; ++to)
            list.AddRangeF(lo * 0.25f, hi * 0.25f, to);
    }
}

// Needs a Sentient victim, an Actor as attacker and a direct hit of at least 1. A living victim
// may be infected; a dead one may be marked to rise.
void CombatSystem::InfectOnHit(Entity* attacker, Entity* target, int damage, const Skill* context,
                               bool isDamageOverTime)
{
    Sentient* victim = SentientCast<Sentient>(target);
    if (!victim || !dynamic_cast<Actor*>(attacker) || damage < 1 || isDamageOverTime)
        return;
    float p = attacker->GetZombieInfectionChance();
    if (context && context->Definition())
        p *= context->Definition()->ZombieInfectionChanceMult;
    if (g_game)
        p = g_game->ApplyWorldModifiers(target->position.cell, p, kInfectionChanceModifier);
    // The chance grows with the part of maximum health that the hit takes after zombie resistance:
    // p = 0.5 with z = 20 of 100 health gives 0.1.
    const int z = ApplyResistance(target, attacker, DamageType::Zombie, damage);
    if (target->GetMaxHealth() >= 1)
        p = p * float(z) / float(target->GetMaxHealth());
    // An NPC in a player's covenant runs twice the risk.
    if (target->IsNpc() && g_game && target->GetCovenantIndex() != -1 &&
        g_game->IsPlayerCovenantIndex(target->GetCovenantIndex()))
        p *= 2.0f;
    // A slain victim gets no roll: a chance above 0 is enough to mark it.
    if (IsDeadTarget(target))
    {
        if (p > 0.0f)
            victim->risesAsZombie = true;
        return;
    }
    if (g_random && g_random->Chance(p))
        victim->Infect();
}
