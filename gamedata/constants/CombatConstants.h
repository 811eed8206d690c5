// How fights resolve: damage factors, armour and resistance caps, critical hits, back and side attacks,
// point-blank shots and taunts; perception and lock picking.
#pragma once

// A declaration is enough because Read takes the reader by reference; the full header is included
// in the .cpp.
class GameSystemReader;

// Serves as a base class in ConstantGroups, so a field name must not recur in another group, or
// its use through the derived class becomes ambiguous. There is no Check method, which makes
// CheckConstantGroups pass over this group.
struct CombatConstants
{
    // Combat.
    float PvpDamageMult = 0.0f;
    float MonsterToNonPlayerCovenantDamageMult = 0.0f;
    float ArmorReasonablePerLevel = 0.0f;
    float ArmorReasonableBase = 0.0f;
    // Percent as written in the data, not a fraction.
    float ArmorMaxPercent = 0.0f;
    float ResistanceReasonablePerLevel = 0.0f;
    float ResistanceReasonableBase = 0.0f;
    float ResistanceMaxPercent = 0.0f;
    float GuardHateMult = 0.0f;
    float HealHateMult = 0.0f;
    float TeleportConfuseProjectilesDistance = 0.0f;
    float LowHealthStatusEffectMult = 0.0f;
    float CriticalHitBonusFromAttackMult = 0.0f;
    float CriticalHitBonusFromAttackMax = 0.0f;
    float CriticalHitBonusFromDefenseMult = 0.0f;
    float CriticalHitBonusFromDefenseMax = 0.0f;
    float PointBlankDamageMult = 0.0f;
    float PointBlankDistance = 0.0f;
    float DefenseMultRearAttack = 0.0f;
    float DefenseMultSideAttack = 0.0f;
    float ShortestAttackDistance = 0.0f;
    float MaxTacticChance = 0.0f;
    float MaxTauntChance = 0.0f;
    float InitialTauntTime = 0.0f;
    float TauntTime = 0.0f;
    int StandingStillEarlyRelease = 0;
    bool EnforceSpellStandStill = false;
    bool UseStrengthDamageBonusDynamicSkillDamage = false;
    bool UsingStatusEffectRecentlyHurt = false;
    bool InanimatePoisonImmune = false;

    // Perception and lock picking.
    float PerceptionMult = 0.0f;
    float PerceptionChanceChange = 0.0f;
    float LockPickMult = 0.0f;
    float LockPickChanceChange = 0.0f;
    float LockPickFailTrapChance = 0.0f;

    // Sets every field above; a new field needs its own line there, or it keeps its initial value.
    void Read(const GameSystemReader& reader);
};
