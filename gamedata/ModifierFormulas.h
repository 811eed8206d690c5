// The signed multiplier convention of the game and the small combat and check formulas that the
// server's hits, traps, locks and secrets and the client's stat display share, so both sides compute
// identical values.
//
// GameData inherits ModifierFormulas; its operations read the "GameSystem" constants.
#pragma once

class GameData;
class StatArray;

// Definition files give many modifiers as a signed number m: 0 leaves a value unchanged, +1 doubles
// it and -1 halves it. The factor is m + 1 for m >= 0 and 1 / (1 - m) below; with minusOne the
// change as a fraction (factor - 1).
float SignedMultToFactor(float m, bool minusOne = false);
float ApplySignedMult(float value, float m);
// floor(ApplySignedMult + 0.5), saturated to the int range.
int ApplySignedMultRounded(int value, float m);
// Chances from a level gap: 1 when b is 0, else (a - b) x 0.05 + 0.5 limited to 0..1.
float LevelDifferenceFactor(int a, int b);
// c + (x - a) / (b - a) x (d - c), x first limited to a..b with clamp (a wins when b < a); 0 when b
// equals a.
float MapRange(float x, float a, float b, float c, float d, bool clamp);

class ModifierFormulas
{
public:
    // The share of damage stopped, 0 to the maximum; an armour equal to the level's reasonable armour
    // stops half.
    float GetArmorPercent(int armor, int level) const;
    float GetResistancePercent(int resistance, int level) const;
    // The combat rules' names for the same shares, against the attacker's level.
    float GetArmorFactor(int armor, int attackerLevel) const { return GetArmorPercent(armor, attackerLevel); }
    float GetResistanceFactor(int resistance, int attackerLevel) const
    {
        return GetResistancePercent(resistance, attackerLevel);
    }
    // Rating a weighted by x against rating b, 0 to 1: 0.5 when even (also 0 against 0).
    float GetContestChance(int a, int b, float x) const;
    float GetCriticalBonusFromAttack(int defense, int attack) const;
    float GetCriticalBonusFromDefense(int defense, int attack) const;
    // The combat rules' name for the defence's share: at most 0, it lowers the critical chance.
    float GetCriticalPenaltyFromDefense(int defense, int attack) const
    {
        return GetCriticalBonusFromDefense(defense, attack);
    }
    // 0 for perception 0; limited to 0..1 only with clamp.
    float GetPerceptionChance(int difficulty, int perception, bool clamp) const;
    // A whole number around the difficulty over which the perception chance moves by one half; one
    // draw of stream 0.
    int RollPerceptionDifficulty(int difficulty) const;
    // A level as a viewer perceives it: the same roll.
    int RandomizeLevel(int value) const { return RollPerceptionDifficulty(value); }
    float GetLevelGapChance(int difficulty, int skill) const;
    // The chances a lock or trap shows its viewer: picking a lock of the level with LockPicking,
    // spotting a trap of the level with Perception (limited to 0..1 only with clamp), disarming it
    // with DisarmTrap. Each is 0 without the skill.
    float GetLockPickChance(int level, int lockPicking) const { return GetLevelGapChance(level, lockPicking); }
    float GetTrapSpotChance(int trapLevel, int perception, bool clamp) const
    {
        return GetPerceptionChance(trapLevel, perception, clamp);
    }
    float GetDisarmChance(int disarmTrap, int trapLevel) const { return GetLevelGapChance(trapLevel, disarmTrap); }
    // An AttackSoundType. Layers 1, 2 and 4 are the shield, armour and component layers.
    int GetAttackSoundType(int layer, int missKind, bool hit, bool critical, bool crushing,
                           bool deepWound) const;
    // damage / maximum health, halved on layer 1 and doubled on layers 3 and 4; 0 without health.
    float GetHitStrength(int layer, int damage, int maxHealth) const;
    // From MinDamage, MaxDamage and AttackSpeed (milliseconds); 0 unless all three are above 0.
    float GetDamagePerSecond(const StatArray& stats) const;
    float GetRadarRange(int level, int radar) const;
    // The reach of an attack on a target of the level by an attacker with that radar.
    float GetAttackRadarRange(int level, int radar) const { return GetRadarRange(level, radar); }
    float GetComponentDamagePercent(int structure, int component) const;
    // One draw of stream 0 each.
    float RollBoardingBoarderDamage(int level) const;
    float RollBoardingFailDamagePercent() const;

protected:
    ModifierFormulas() = default;

private:
    const GameData& Data() const;
};
