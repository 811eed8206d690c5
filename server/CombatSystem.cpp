/*
 * Turns a melee attack into damage, from the to-hit roll to the final sound and effect. Attack
 * builds the attacker's damage list and passes it to ResolveHit, which checks range, rolls the
 * special hits and then rolls to hit. A failed roll goes to HandleMiss; a successful one goes to
 * DealEntries, which takes each list entry through the damage steps and on to DealToTarget. The
 * single object is held in g_combatSystem between Create and Destroy. The random generator, game
 * data and game object are globals that may be null, and the code here then falls back to fixed
 * results or skips the step.
 */
#include "server/CombatSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "core/math/Scalars.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/ServerHost.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

CombatSystem* g_combatSystem = nullptr;

namespace
{
// Indexed by DefenseResult; Evade shows no word.
const char* const kDefenseNames[DefenseResult::Count] = {"Miss", "Block", "Parry", "Deflection", "Dodge", ""};

constexpr int kStateBlock = 0;
constexpr int kStateCriticalHit = 5;
constexpr int kStateCrushingBlow = 6;
constexpr int kStateDeepWounds = 7;
constexpr int kStateHit = 8;
// Added to a state to get the attacker's side of the same event: Hit is 8 on the target and 21 on
// the attacker. The two groups of states must stay in the same order for this to work.
constexpr int kStateEnemyOffset = 13; // EnemyBlock - Block

float Draw()
{
    // The fallback of 0 lies below any positive chance, so without a generator an attack with some
    // chance to hit does hit.
    return g_random ? g_random->Float(0) : 0.0f;
}

bool IsDeadTarget(const Entity* target)
{
    // A target whose maximum health is below 1 never counts as dead, so things without health can
    // still be attacked.
    return target->GetMaxHealth() >= 1 && target->GetHealth() < 1;
}

// Both ends in order, then one probabilistic roll between them.
int RollEntry(const DamageRange& range)
{
    // The ends are put in order because an entry may hold them reversed, as 20 to 10. Without a
    // generator the draw is 0, so the result is the lower end rounded to the nearest whole number.
    const float lo = std::min(range.min, range.max);
    const float hi = std::max(range.min, range.max);
    const float x = lo + Draw() * (hi - lo);
    return g_random ? g_random->RoundProbabilistic(x) : int(std::floor(x + 0.5f));
}

int CrushEntry(const DamageRange& range)
{
    // Takes the larger end whichever way round the entry holds them, so a crushing blow on 10 to
    // 20 is worth 20.
    return std::max(int(range.min), int(range.max));
}

void RecordPair(Entity* target, Entity* attacker, int state)
{
    target->RecordEntityState(state, attacker->entityId);
    attacker->RecordEntityState(state + kStateEnemyOffset, target->entityId);
}

const SkillDefinition* DefinitionOf(const Skill* context)
{
    return context ? context->Definition() : nullptr;
}
} // namespace

CombatSystem::CombatSystem()
{
    const DatabaseEntry* entry = g_database ? g_database->FindEntry("CombatSystem") : nullptr;
    if (!entry)
    {
        // The object stays usable after this error, with combatEventTime left at 0.
        PrintError("CombatSystem database entry no found!");
        return;
    }
    combatEventTime = DatabaseEntry::GetFloat(entry, "CombatEventTime");
}

void CombatSystem::Create()
{
    if (g_combatSystem)
        return;
    g_combatSystem = new CombatSystem;
    // The variable is bound only if its system already exists at this moment; otherwise the
    // reference stays unbound and EffectsOn reports false. A later Create call does not bind it,
    // since it returns early.
    if (g_userVarSystem)
        g_combatSystem->showCombatEffects = g_userVarSystem->FindOrCreate("ShowCombatEffects", "1");
}

void CombatSystem::Destroy()
{
    delete g_combatSystem;
    g_combatSystem = nullptr;
}

void CombatSystem::BuildAttackList(Entity* attacker, const Skill* context, Entity* target, DamageList& list)
{
    // An attacker that is not a sentient has its list built without the skill. It is dereferenced
    // unchecked, so callers must pass a real attacker.
    if (Sentient* s = SentientCast<Sentient>(attacker))
        s->BuildSkillDamageList(context, target, list);
    else
        attacker->BuildDamageList(nullptr, target, list);
}

float CombatSystem::OpposedChance(int a, int b, float k)
{
    // The contest moves a negative rating to the other side; 0 against 0 after that has no chance.
    const int64_t lowest = std::min<int64_t>({a, b, 0});
    if (int64_t(std::trunc(double(a - lowest) * double(k))) == 0 && b - lowest == 0)
        return std::numeric_limits<float>::quiet_NaN();
    return g_gameData ? g_gameData->GetContestChance(a, b, k) : 0.5f;
}

bool CombatSystem::EffectsOn() const
{
    return showCombatEffects.IsValid(false) && showCombatEffects.GetFloat() != 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// Melee.

int CombatSystem::Attack(Entity* attacker, Entity* target, const Skill* context, bool skipRangeCheck,
                         float damageMult)
{
    if (!attacker || !target || IsDeadTarget(target))
        return 0;
    DamageList list;
    BuildAttackList(attacker, context, target, list);
    // The multiplier acts on the list before any roll, so it also reaches the values used by
    // crushing and critical hits.
    if (damageMult != 1.0f)
        list.Scale(damageMult);
    return ResolveHit(attacker, target, context, skipRangeCheck, list);
}

int CombatSystem::GetAttackWithRadar(const Entity* attacker, const Entity* target, int attack) const
{
    if (!g_gameData)
        return attack;
    // The range depends on the target's effective level and the attacker's Radar stat. A target
    // exactly at the range gets no bonus, and the raised attack is rounded down: 15 with a bonus
    // factor of 1.5 would give 22.
    const float range =
        g_gameData->GetAttackRadarRange(target->GetEffectiveLevel(), attacker->GetStat(CharacterStat::Radar));
    if (WorldPos2::Distance(attacker->position, target->position) < range)
        attack = int(std::floor(float(attack) * g_gameData->RadarAttackBonus));
    return attack;
}

bool CombatSystem::RollToHit(Entity* attacker, Entity* target, const Skill* context) const
{
    int a = attacker->GetStat(CharacterStat::Attack);
    const int eccm = attacker->GetStat(CharacterStat::ECCM);
    if (context)
        if (const Sentient* s = SentientCast<const Sentient>(attacker))
            s->ApplyValueModifiersToInt(DynamicCharacterStat::Attack, context, nullptr, a);
    a = GetAttackWithRadar(attacker, target, a);
    int d = GetDefenseAgainst(attacker, target);
    const int ecm = target->GetStat(CharacterStat::ECM);
    // The attacker's ECCM cancels the target's ECM point for point and only the excess helps the
    // defence: ECM 50 against ECCM 20 adds 30. Surplus ECCM gives the attacker nothing.
    if (ecm > eccm)
        d += ecm - eccm;
    const float p = OpposedChance(a, d, kContestWeight);
    // Both comparisons are false when the chance is not a number, so a contest of 0 against 0 is a
    // miss.
    return p > 0.0f && p > Draw();
}

int CombatSystem::GetDefenseAgainst(const Entity* attacker, const Entity* target) const
{
    if (!target)
        return 0;
    const int d = target->GetStat(CharacterStat::Defense);
    if (!attacker || !g_gameData)
        return d;
    const Vec2 toTarget(target->position.x - attacker->position.x, target->position.y - attacker->position.y);
    // Two entities on the same spot have no bearing between them, so the full defence applies.
    if (toTarget.x == 0.0f && toTarget.y == 0.0f)
        return d;
    // The bearing runs from attacker to target, so a small angle to the target's facing means the
    // attacker is behind. With the target facing 0 and the attacker at its negative x side, the
    // angle is 0 and the rear multiplier applies. remainder wraps the difference, so 340 degrees
    // becomes -20 and counts as 20. Exactly 60 is a side attack and exactly 120 is a frontal one.
    const float bearing = std::atan2(toTarget.y, toTarget.x) * 180.0f / float(M_PI);
    float angle = std::fabs(std::remainder(bearing - target->facing, 360.0f));
    if (angle < 60.0f)
        return int(std::floor(float(d) * g_gameData->DefenseMultRearAttack));
    if (angle < 120.0f)
        return int(std::floor(float(d) * g_gameData->DefenseMultSideAttack));
    return d;
}

int CombatSystem::GetRelativeDirection(const Entity* target, const Entity* attacker)
{
    const float dx = attacker->position.x - target->position.x;
    const float dy = attacker->position.y - target->position.y;
    // This bearing runs the other way from the one in GetDefenseAgainst, from target to attacker,
    // so here 0 means straight ahead. An attacker on the same spot is treated as ahead.
    const float bearing = (dx == 0.0f && dy == 0.0f) ? target->facing : std::atan2(dy, dx) * 180.0f / float(M_PI);
    const float a = std::remainder(bearing - target->facing, 360.0f); // -180..180
    if (a >= 157.5f || a < -157.5f)
        return 6;
    // Sectors of 45 degrees from -157.5: 5, 4, 3, 2, 1, 0, 7.
    const int sectors[] = {5, 4, 3, 2, 1, 0, 7};
    // An attacker straight ahead has a = 0, and 157.5 / 45 = 3.5 picks index 3, which is sector 2.
    // The clamp keeps rounding at the edges inside the table.
    const int i = std::clamp(int(std::floor((a + 157.5f) / 45.0f)), 0, 6);
    return sectors[i];
}

// Chooses how a missed attack was stopped by spending one draw over Defense against the single
// defence stats in turn. With Defense 10, Block 4 and Parry 3, a draw of 5 passes Block with 1
// left and ends in Parry. If the stats add up to less than the draw, it is a plain miss, as it is
// for a target that cannot move.
int CombatSystem::RollDefense(const Entity* target) const
{
    if (!target->CanMove())
        return DefenseResult::None;
    const int d = target->GetStat(CharacterStat::Defense);
    int r = int(std::trunc(Draw() * float(d)));
    // Float rounding can lift the product to the full Defense value, which would lie outside the
    // range 0 to d - 1.
    if (r == d)
        r = d - 1;
    if (r <= 0)
        return DefenseResult::None;
    // Dodge is taken before Evade although its stat lies after it.
    const int order[] = {CharacterStat::Block, CharacterStat::Parry, CharacterStat::Deflection, CharacterStat::Dodge,
                         CharacterStat::Evade};
    for (int i = 0; i < 5; ++i)
    {
        r -= target->GetStat(order[i]);
        // The position in the order plus one is the DefenseResult value, so the array must follow
        // that enum.
        if (r < 0)
            return i + 1;
    }
    return DefenseResult::None;
}

// Returns a percentage, compared by ResolveHit with a draw scaled to 100. The attacker's stat
// comes first, then the target's modifiers, and for critical hits the two attack-against-defence
// adjustments. An attacker that is not a sentient has no chance of a special hit.
float CombatSystem::GetSpecialHitChance(const Skill* context, Entity* target, Entity* attacker, int kind,
                                        bool withAttackBonus) const
{
    const Sentient* s = SentientCast<const Sentient>(attacker);
    if (!s)
        return 0.0f;
    float c = s->GetDynamicStatValue(kind, context, nullptr);
    if (const Sentient* t = SentientCast<const Sentient>(target))
        t->ApplySkillValueModifiers(kind, c);
    if (kind == DynamicCharacterStat::CriticalHit && withAttackBonus && g_gameData)
    {
        // Radar and facing count here as they do in the hit roll, so an attack from behind alters
        // the critical chance too.
        const int a = GetAttackWithRadar(attacker, target, attacker->GetStat(CharacterStat::Attack));
        const int d = GetDefenseAgainst(attacker, target);
        c = ApplySignedMult(c, g_gameData->GetCriticalBonusFromAttack(d, a));
        c = ApplySignedMult(c, g_gameData->GetCriticalPenaltyFromDefense(d, a));
    }
    return c;
}

int CombatSystem::ResolveHit(Entity* attacker, Entity* target, const Skill* context, bool skipRangeCheck,
                             DamageList& list)
{
    // Repeats the checks made in Attack because this method can also be called directly with a
    // ready list.
    if (!attacker || !target || IsDeadTarget(target))
        return 0;
    if (!skipRangeCheck)
    {
        const SkillDefinition* definition = DefinitionOf(context);
        if (!EntityBase::IsTargetInAttackRange(definition, attacker, target))
            return 0;
    }
    Sentient* sentientAttacker = SentientCast<Sentient>(attacker);
    ApplyElementalHarmony(attacker, context, list);

    SpecialHits hits;
    if (sentientAttacker && target->CanBeCriticallyHit())
    {
        // The loop index is passed on as the stat kind, so this array must keep the order of the
        // first three DynamicCharacterStat values.
        bool* flags[] = {&hits.critical, &hits.crushing, &hits.stunning};
        for (int kind = 0; kind < 3; ++kind)
        {
            // Without a generator the threshold is 100, so only a chance above 100 percent
            // succeeds.
            const float r = g_random ? g_random->Scale(100.0f) : 100.0f;
            *flags[kind] = GetSpecialHitChance(context, target, attacker, kind, true) > r;
        }
        if (target->CanGetDeepWounds())
        {
            const float r = g_random ? g_random->Scale(100.0f) : 100.0f;
            hits.deep = GetSpecialHitChance(context, target, attacker, DynamicCharacterStat::DeepWounds, true) > r;
        }
    }
    // Told before the hit roll, so the target learns of the attack even when it misses.
    target->OnAttackedBy(attacker);

    if (!RollToHit(attacker, target, context))
    {
        HandleMiss(attacker, target, context, false);
        return 0;
    }

    RecordPair(target, attacker, kStateHit);
    int element = -1;
    // The total is already capped and summed over the entries, and the damage has been dealt when
    // this returns. What follows reports it or hangs further effects on it.
    const int total = DealEntries(attacker, sentientAttacker, target, list, hits, true, false, false, context, element);
    if (element >= 0)
        ShowElementalEffect(target, element);
    if (sentientAttacker)
        sentientAttacker->OnDealHit(total, target, true, hits.critical, hits.crushing, hits.deep, false,
                                    context != nullptr);
    // The total turns negative when the target's effects or defences convert damage into healing;
    // no hit is printed then, and Heal takes the amount with its sign reversed.
    if (total >= 0)
    {
        PrintHit(target, total, attacker, GetRelativeDirection(target, attacker), hits.critical, hits.crushing,
                 hits.stunning, hits.deep, 0, true, context);
        if (total > 0)
            target->OnAttackEvent(attacker, false);
    }
    else
        target->Heal(-total, nullptr, false);

    if (total > 0 && sentientAttacker)
    {
        if (hits.deep)
        {
            // The wound's level is the damage just dealt, so a hit for 30 adds a deep wound of
            // level 30; a stunning blow always has level 1.
            target->AddStatusEffectByName("StatusEffectDeepWound", attacker, total, 0);
            RecordPair(target, attacker, kStateDeepWounds);
        }
        if (hits.stunning)
            target->AddStatusEffectByName("StatusEffectStunningBlow", attacker, 1, 0);
    }
    InfectOnHit(attacker, target, total, context, false);

    const int sound = g_gameData ? g_gameData->GetAttackSoundType(target->lastHitLayer, 0, true, hits.critical,
                                                                   hits.crushing, hits.deep)
                                 : AttackSoundType::NormalHit;
    PlayHitSound(attacker, target, sound);
    ShowHitEffect(target, sound, attacker);
    return total;
}

void CombatSystem::HandleMiss(Entity* attacker, Entity* target, const Skill* context, bool reportPlainMiss)
{
    const int d = RollDefense(target);
    // Block to Evade are 1 to 5 and their states start at kStateBlock, hence the minus one: Parry,
    // 2, records state 1 on the target and 14 on the attacker.
    if (d >= DefenseResult::Block && d <= DefenseResult::Evade)
        RecordPair(target, attacker, kStateBlock + d - 1);
    // A plain miss is announced only on request and only for a player attacker. ResolveHit does
    // not ask for it, so a plain melee miss shows no text.
    if ((d != DefenseResult::None || (reportPlainMiss && PlayerCast<Player>(attacker))) && g_game)
        g_game->SendToPlayersInRange(FormatString("dmg %d $$%s$$", target->entityId, kDefenseNames[d]),
                                     target->position, g_gameData ? g_gameData->OnScreenDistance : 0.0f,
                                     PlayerCast<Player>(attacker));
    const int sound = d == DefenseResult::Block                                  ? AttackSoundType::Block
                      : d == DefenseResult::Parry || d == DefenseResult::Deflection ? AttackSoundType::Parry
                                                                                    : AttackSoundType::NormalMiss;
    PlayHitSound(attacker, target, sound);
    ShowHitEffect(target, sound, attacker);
    // Both sides are notified after a plain miss as well, with a result of 0.
    target->OnHitTaken(attacker, d);
    attacker->OnHitDodged(target, d, context != nullptr);
}

int CombatSystem::DealEntries(Entity* attacker, Sentient* sentientAttacker, Entity* target, DamageList& list,
                              const SpecialHits& hits, bool melee, bool isDamageOverTime, bool struckFlag,
                              const Skill* context, int& strongestElement)
{
    int total = 0;
    int strongest = 0;
    strongestElement = -1;
    // Per-type modifier kinds of damage from other roads (Physical and Zombie have none).
    const int elementKinds[] = {-1,
                                DynamicCharacterStat::FireDamage,
                                DynamicCharacterStat::ColdDamage,
                                DynamicCharacterStat::PoisonDamage,
                                DynamicCharacterStat::LightningDamage,
                                DynamicCharacterStat::MagicDamage,
                                -1};
    for (const DamageRange& entry : list.ranges)
    {
        const int type = entry.damageType;
        int amount = RollEntry(entry);
        // Applied only outside melee. The range test protects the table from types beyond its
        // seven entries.
        if (!melee && sentientAttacker && type >= 0 && type < 7 && elementKinds[type] >= 0)
            sentientAttacker->ApplyValueModifiersToInt(elementKinds[type], context, nullptr, amount);
        if (hits.crushing)
        {
            // Must come before the critical step, which multiplies what it finds: an entry of 10
            // to 20 that is both crushing and critical gives 20 and then 40 before modifiers.
            amount = CrushEntry(entry);
            RecordPair(target, attacker, kStateCrushingBlow);
        }
        if (hits.critical)
        {
            float factor = kCriticalFactor;
            if (sentientAttacker)
                sentientAttacker->ApplyValueModifiers(DynamicCharacterStat::CriticalHitDamage, context, nullptr,
                                                      factor);
            const float x = float(amount) * factor;
            amount = g_random ? g_random->RoundProbabilistic(x) : int(std::floor(x + 0.5f));
            RecordPair(target, attacker, kStateCriticalHit);
        }
        // The sign is tested again between steps because a step may turn damage into healing, and
        // a negative amount must not pass through side scaling, resistance, armour or defence
        // layers.
        if (amount >= 0)
            amount = ScaleDamageBySides(attacker, target, amount);
        amount = target->AdjustByEffects(attacker, amount, type);
        if (amount >= 0)
        {
            amount = ApplyResistance(target, attacker, type, amount);
            if (melee && type == DamageType::Physical && amount >= 0)
                amount = ApplyArmor(target, attacker, amount);
            if (amount >= 0)
                amount = ApplyDefenceLayers(target, type, amount);
        }
        // Damage that already comes from an over-time effect is not split again, which would
        // otherwise let it start new effects from its own ticks.
        if (!isDamageOverTime)
            amount = SplitDamageOverTime(type, target, attacker, amount);
        // The cap is given what earlier entries have dealt, so it limits the whole hit and not
        // each entry. The running total must therefore be raised only after this call.
        const int dealt = CapDamageAtOnce(target, total, amount);
        total += dealt;
        // Only a larger amount replaces the current one, so on a tie the earlier entry wins, and
        // with no positive elemental damage the element stays -1.
        if (type != DamageType::Physical && dealt > strongest)
        {
            strongest = dealt;
            strongestElement = type;
        }
        target->OnDamaged(attacker, dealt, type);
        DealToTarget(target, dealt, attacker, melee, isDamageOverTime, struckFlag, hits);
    }
    return total;
}

void CombatSystem::DealToTarget(Entity* target, int amount, Entity* attacker, bool melee, bool isDamageOverTime,
                                bool struckFlag, const SpecialHits& hits)
{
    // Checked for each entry, since an earlier entry of the same hit may have killed the target;
    // the later ones still count in the total but are not delivered.
    if ((g_game && g_game->lost) || amount == 0 || IsDeadTarget(target))
        return;
    if (melee)
        target->TakeDamage(amount, attacker, 0, 0, hits.critical, hits.crushing, hits.stunning, hits.deep, true,
                           false);
    else
        target->TakeDamage(amount, attacker, isDamageOverTime, struckFlag, hits.critical, hits.crushing, false,
                           false, true, false);
}

void CombatSystem::PlayHitSound(Entity* attacker, Entity* target, int soundType) const
{
    std::string name;
    attacker->GetHitSoundName(soundType, name);
    // An empty name means the attacker has no sound for this result, so nothing is queued.
    if (!name.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(name, target->entityId, target->position, kSoundRange, 0.0f, false);
}

void CombatSystem::AddStatusEffectFromCallback(Entity* source, Entity* target, DatabaseEntry* effect, int level)
{
    if (target)
        target->AddStatusEffect(effect, source, level, 0);
}

void CombatSystem::AddStatusEffectFromCallback2(Entity* source, Entity* target, const std::string& name, int level)
{
    if (target)
        target->AddStatusEffectByName(name, source, level, 0);
}
