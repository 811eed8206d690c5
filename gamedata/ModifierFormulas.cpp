/*
 * Turns ratings, levels and damage figures into the chances, shares and rolls used in combat,
 * perception, radar and boarding. The free functions handle signed multipliers and range mapping
 * and need no game data. Most of the methods read their tuning values through Data(), and the
 * random ones go through Draw(). Chances are fractions of 1, with 0.5 meaning an even match.
 */
#include "gamedata/ModifierFormulas.h"

#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/StatArray.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
float Limit01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Without a random generator each roll uses 0, which selects the low end of its range.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// The share of a defence value against the level's reasonable value, up to the maximum.
float DefenseShare(int value, int level, float perLevel, float base, float maxPercent)
{
    if (value < 0)
        return 0.0f;
    // A value equal to the reasonable one gives one half: 100 against 300 gives 100 / 400 = 0.25,
    // then the maximum applies.
    const float reasonable = perLevel * float(level) + base;
    if (reasonable < 0.0f)
        return maxPercent;
    // Neither term is negative here, so the sum is 0 only when both are, and the division below is
    // guarded.
    const float sum = reasonable + float(value);
    if (sum == 0.0f)
        return maxPercent;
    const float share = float(value) / sum;
    return share < maxPercent ? share : maxPercent;
}

} // namespace

float SignedMultToFactor(float m, bool minusOne)
{
    // Opposite multipliers cancel out: 1 doubles and -1 halves. For negative m the divisor is
    // above 1, so the factor stays positive and there is no division by zero.
    const float factor = m >= 0.0f ? m + 1.0f : 1.0f / (1.0f - m);
    return minusOne ? factor - 1.0f : factor;
}

float ApplySignedMult(float value, float m)
{
    return value * SignedMultToFactor(m);
}

int ApplySignedMultRounded(int value, float m)
{
    // Halves round up: 10 with m = -3 is 10 / 4 = 2.5, which becomes 3.
    return SaturateToInt(std::floor(ApplySignedMult(float(value), m) + 0.5f));
}

float LevelDifferenceFactor(int a, int b)
{
    if (b == 0)
        return 1.0f;
    // Each level of difference is worth 0.05 around an even 0.5, so 15 against 10 gives about 0.75
    // and ten levels reach an end. Subtracting in 64 bits keeps extreme inputs from overflowing.
    const double x = double(int64_t(a) - int64_t(b)) * double(0.05f) + 0.5;
    return float(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
}

float MapRange(float x, float a, float b, float c, float d, bool clamp)
{
    // A range of no width would divide by zero; the answer is then 0, not c.
    if (b - a == 0.0f)
        return 0.0f;
    if (clamp)
    {
        // a wins over b when the range is inverted.
        if (x > b)
            x = b;
        if (x < a)
            x = a;
    }
    // Without clamp this extrapolates: mapping 0..10 to 100..200 sends 5 to 150 and 15 to 250.
    return c + (x - a) / (b - a) * (d - c);
}

const GameData& ModifierFormulas::Data() const
{
    // Valid only because the object is the base part of a GameData; calling these methods on a
    // bare ModifierFormulas would be undefined behaviour.
    return static_cast<const GameData&>(*this);
}

float ModifierFormulas::GetArmorPercent(int armor, int level) const
{
    const GameData& d = Data();
    return DefenseShare(armor, level, d.ArmorReasonablePerLevel, d.ArmorReasonableBase, d.ArmorMaxPercent);
}

float ModifierFormulas::GetResistancePercent(int resistance, int level) const
{
    const GameData& d = Data();
    return DefenseShare(resistance, level, d.ResistanceReasonablePerLevel, d.ResistanceReasonableBase,
                        d.ResistanceMaxPercent);
}

// Compares a, weighted by x, with b. At weight 1, 100 against 50 gives 50/100 + (50/100) x 0.5 =
// 0.75, and swapping the ratings gives 0.25.
float ModifierFormulas::GetContestChance(int a, int b, float x) const
{
    // A negative rating counts for the other side.
    int64_t ra = a;
    // 64 bits, so moving a negative rating across cannot overflow. For example, -20 against 30
    // becomes 0 against 50.
    int64_t rb = b;
    if (ra < 0)
    {
        rb -= ra;
        ra = 0;
    }
    if (rb < 0)
    {
        ra -= rb;
        rb = 0;
    }
    const int64_t e = SaturateToInt(std::trunc(float(ra) * x));
    if (e == rb)
        return 0.5f; // also 0 against 0
    const int64_t hi = e > rb ? e : rb;
    const int64_t lo = e > rb ? rb : e;
    // rb is at least 0 here, so this needs a negative weight with rb at 0. It also keeps the
    // division below from dividing by zero.
    if (hi <= 0)
        return e > rb ? 1.0f : 0.0f;
    const float fhi = float(hi);
    const float r = float(hi - lo) / fhi + (float(lo) / fhi) * 0.5f;
    // A negative weight can push r past 1; the chance stays a chance.
    return Limit01(e >= rb ? r : 1.0f - r);
}

// Grows with the attacker's advantage beyond an even contest. Attack 100 against defense 75 is
// weighted to 150 against 75, a chance of 0.75, so the bonus is (0.5 / 0.25 - 1) = 1 times the
// multiplier, up to the maximum.
float ModifierFormulas::GetCriticalBonusFromAttack(int defense, int attack) const
{
    const GameData& d = Data();
    const float c = GetContestChance(attack, defense, 1.5f);
    if (c <= 0.5f)
        return 0.0f;
    // Handled apart because 1 - c would be 0 in the division.
    if (c >= 1.0f)
        return d.CriticalHitBonusFromAttackMax;
    const float bonus = (0.5f / (1.0f - c) - 1.0f) * d.CriticalHitBonusFromAttackMult;
    return bonus < d.CriticalHitBonusFromAttackMax ? bonus : d.CriticalHitBonusFromAttackMax;
}

// The mirror of the attack bonus, active below 0.5. Attack 50 against defense 150 is weighted to
// 75 against 150, a chance of 0.25, which gives 1 times the multiplier.
float ModifierFormulas::GetCriticalBonusFromDefense(int defense, int attack) const
{
    const GameData& d = Data();
    const float c = GetContestChance(attack, defense, 1.5f);
    if (c >= 0.5f)
        return 0.0f;
    if (c <= 0.0f)
        return d.CriticalHitBonusFromDefenseMax;
    // The larger of the two: the defence side's values are reductions, so its maximum is a floor.
    const float bonus = (0.5f / c - 1.0f) * d.CriticalHitBonusFromDefenseMult;
    return bonus > d.CriticalHitBonusFromDefenseMax ? bonus : d.CriticalHitBonusFromDefenseMax;
}

float ModifierFormulas::GetPerceptionChance(int difficulty, int perception, bool clamp) const
{
    // Tested first, since the 0.5 offset would otherwise give a character without perception a
    // chance against low difficulties.
    if (perception == 0)
        return 0.0f;
    const GameData& d = Data();
    const float x =
        (d.PerceptionMult * float(perception) - float(difficulty)) * d.PerceptionChanceChange + 0.5f;
    // Unclamped results can lie below 0 or above 1.
    return clamp ? Limit01(x) : x;
}

int ModifierFormulas::RollPerceptionDifficulty(int difficulty) const
{
    const float change = Data().PerceptionChanceChange;
    // Written as a negated test so that NaN is rejected along with zero and negative values,
    // before the division.
    if (!(change > 0.0f))
        return difficulty;
    // w is how far the difficulty may move either way. A change of 0.1 gives w = 5 and 11 steps,
    // so difficulty 50 rolls 45 to 55.
    const int64_t w = SaturateToInt(std::floor(0.5f / change + 0.5f));
    const int64_t span = 2 * w + 1;
    int64_t k = int64_t(std::trunc(double(Draw() * float(span))));
    // Keeps a draw at the very top of the range from stepping one past difficulty + w.
    if (k > 2 * w)
        k = 2 * w;
    return SaturateToInt(double(int64_t(difficulty) - w + k));
}

// Same shape as the perception chance, but always clamped: 0.5 when the weighted skill equals the
// difficulty, and 0 without any skill.
float ModifierFormulas::GetLevelGapChance(int difficulty, int skill) const
{
    if (skill == 0)
        return 0.0f;
    const GameData& d = Data();
    return Limit01((d.LockPickMult * float(skill) - float(difficulty)) * d.LockPickChanceChange + 0.5f);
}

// A miss is decided by missKind alone. On a hit, layers 1, 2 and 4 choose their own sound and
// ignore deepWound; the other layers go by the kind of hit.
int ModifierFormulas::GetAttackSoundType(int layer, int missKind, bool hit, bool critical, bool crushing,
                                         bool deepWound) const
{
    if (!hit)
    {
        if (missKind == 1)
            return AttackSoundType::Block;
        if (missKind == 2 || missKind == 3)
            return AttackSoundType::Parry;
        return AttackSoundType::NormalMiss;
    }
    const bool big = critical || crushing;
    switch (layer)
    {
    case 1:
        return big ? AttackSoundType::HitShieldsBig : AttackSoundType::HitShields;
    case 2:
        return big ? AttackSoundType::HitArmorBig : AttackSoundType::HitArmor;
    case 4:
        return big ? AttackSoundType::HitComponentBig : AttackSoundType::HitComponent;
    default:
        break;
    }
    // The combined case must come before the single ones, or either of them would hide it.
    if (critical && crushing)
        return AttackSoundType::DeadlyHit;
    if (critical)
        return AttackSoundType::CriticalHit;
    if (crushing)
        return AttackSoundType::CrushingBlow;
    return deepWound ? AttackSoundType::DeepWounds : AttackSoundType::NormalHit;
}

// Damage as a share of maximum health, weighted by layer: 50 of 200 is 0.25, halved to 0.125 on
// layer 1 and doubled to 0.5 on layers 3 and 4. It is not capped at 1.
float ModifierFormulas::GetHitStrength(int layer, int damage, int maxHealth) const
{
    if (maxHealth <= 0)
        return 0.0f;
    float strength = float(damage) / float(maxHealth);
    if (layer == 1)
        strength *= 0.5f;
    else if (layer == 3 || layer == 4)
        strength *= 2.0f;
    return strength;
}

float ModifierFormulas::GetDamagePerSecond(const StatArray& stats) const
{
    const int minDamage = stats.Get(CharacterStat::MinDamage);
    const int maxDamage = stats.Get(CharacterStat::MaxDamage);
    const int attackSpeed = stats.Get(CharacterStat::AttackSpeed);
    if (minDamage <= 0 || maxDamage <= 0 || attackSpeed <= 0)
        return 0.0f;
    // Average damage over the attack time, with AttackSpeed in milliseconds: 10 to 20 damage at
    // 2000 gives 30 / 4 = 7.5.
    return (float(minDamage) + float(maxDamage)) / (2.0f * float(attackSpeed) / 1000.0f);
}

float ModifierFormulas::GetRadarRange(int level, int radar) const
{
    const GameData& d = Data();
    float need = d.RadarForMaxRangeBase;
    if (level > 1)
        need += float(level - 1) * d.RadarForMaxRangePerLevel;
    if (need <= float(radar))
        return d.MaxRadarRange;
    // Each point of radar short of the need costs one unit of range, down to the minimum: needing
    // 100 and having 80 loses 20.
    const float range = d.MaxRadarRange - (need - float(radar));
    return range > d.MinRadarRange ? range : d.MinRadarRange;
}

float ModifierFormulas::GetComponentDamagePercent(int structure, int component) const
{
    const GameData& d = Data();
    // The component's weight against the scaled structure: multiplier 0.5, structure 100 and
    // component 50 give 50 / 100 = 0.5. The sum is 64-bit so that large values do not overflow.
    const int64_t total =
        int64_t(SaturateToInt(std::floor(d.StructureDamageCompareMult * float(structure)))) + component;
    // Returns 0 even when the configured minimum is higher.
    if (total == 0)
        return 0.0f;
    const float share = float(component) / float(total);
    if (share < d.ComponentMinDamagePercent)
        return d.ComponentMinDamagePercent;
    if (share > d.ComponentMaxDamagePercent)
        return d.ComponentMaxDamagePercent;
    return share;
}

float ModifierFormulas::RollBoardingBoarderDamage(int level) const
{
    const GameData& d = Data();
    const float lo = d.BoardingBoarderMinDamagePerLevel;
    const float hi = d.BoardingBoarderMaxDamagePerLevel;
    // A single draw picks the per-level damage, which is then scaled: from 2 to 4 with a draw of
    // 0.5 at level 10 gives 30.
    return (lo + Draw() * (hi - lo)) * float(level);
}

float ModifierFormulas::RollBoardingFailDamagePercent() const
{
    const GameData& d = Data();
    const float lo = d.BoardingFailMinDamagePercent;
    const float hi = d.BoardingFailMaxDamagePercent;
    // Interpolates like the boarder damage roll, but level plays no part.
    return lo + Draw() * (hi - lo);
}
