/*
 * Copies the fight, perception and lock-picking constants out of the game data into plain fields.
 * Each key is spelled exactly like its field, and no value is derived from another, so the order
 * of the lines doesn't matter. Formulas that use these numbers have to run after Read, as the
 * fields hold zero or false before it.
 */
#include "gamedata/constants/CombatConstants.h"

#include "gamedata/GameSystemReader.h"

void CombatConstants::Read(const GameSystemReader& reader)
{
    // Combat.
    PvpDamageMult = reader.Float("PvpDamageMult");
    MonsterToNonPlayerCovenantDamageMult = reader.Float("MonsterToNonPlayerCovenantDamageMult");
    ArmorReasonablePerLevel = reader.Float("ArmorReasonablePerLevel");
    ArmorReasonableBase = reader.Float("ArmorReasonableBase");
    // Kept in the unit of the data: unlike BalanceArmorPiecePercent there is no factor of 0.01
    // here, so 75 in the data stays 75.
    ArmorMaxPercent = reader.Float("ArmorMaxPercent");
    ResistanceReasonablePerLevel = reader.Float("ResistanceReasonablePerLevel");
    ResistanceReasonableBase = reader.Float("ResistanceReasonableBase");
    ResistanceMaxPercent = reader.Float("ResistanceMaxPercent");
    GuardHateMult = reader.Float("GuardHateMult");
    HealHateMult = reader.Float("HealHateMult");
    TeleportConfuseProjectilesDistance = reader.Float("TeleportConfuseProjectilesDistance");
    LowHealthStatusEffectMult = reader.Float("LowHealthStatusEffectMult");
    CriticalHitBonusFromAttackMult = reader.Float("CriticalHitBonusFromAttackMult");
    // The limit is only stored next to its factor; Read doesn't apply it, so the code that works
    // out the bonus has to.
    CriticalHitBonusFromAttackMax = reader.Float("CriticalHitBonusFromAttackMax");
    CriticalHitBonusFromDefenseMult = reader.Float("CriticalHitBonusFromDefenseMult");
    CriticalHitBonusFromDefenseMax = reader.Float("CriticalHitBonusFromDefenseMax");
    PointBlankDamageMult = reader.Float("PointBlankDamageMult");
    PointBlankDistance = reader.Float("PointBlankDistance");
    DefenseMultRearAttack = reader.Float("DefenseMultRearAttack");
    DefenseMultSideAttack = reader.Float("DefenseMultSideAttack");
    ShortestAttackDistance = reader.Float("ShortestAttackDistance");
    MaxTacticChance = reader.Float("MaxTacticChance");
    MaxTauntChance = reader.Float("MaxTauntChance");
    InitialTauntTime = reader.Float("InitialTauntTime");
    TauntTime = reader.Float("TauntTime");
    // Read with Int because the field is an int; a Float result would lose its fraction in the
    // assignment.
    StandingStillEarlyRelease = reader.Int("StandingStillEarlyRelease");
    EnforceSpellStandStill = reader.Flag("EnforceSpellStandStill");
    UseStrengthDamageBonusDynamicSkillDamage = reader.Flag("UseStrengthDamageBonusDynamicSkillDamage");
    UsingStatusEffectRecentlyHurt = reader.Flag("UsingStatusEffectRecentlyHurt");
    InanimatePoisonImmune = reader.Flag("InanimatePoisonImmune");

    // Perception and lock picking.
    PerceptionMult = reader.Float("PerceptionMult");
    PerceptionChanceChange = reader.Float("PerceptionChanceChange");
    LockPickMult = reader.Float("LockPickMult");
    LockPickChanceChange = reader.Float("LockPickChanceChange");
    LockPickFailTrapChance = reader.Float("LockPickFailTrapChance");
}
