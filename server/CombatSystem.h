// The server's one place where an attack becomes damage: melee attacks with their hit, defence and
// special-hit rolls, damage that arrives by other roads (projectiles, skills, traps, effects) and
// area damage. Every amount passes the same steps (side scaling, the target's effects, resistance,
// armour, defence layers, the damage-over-time split, the cap on damage at once) before the target
// takes it; hits then show their text, sound and effect, infect, and hand kills to the rewards.
//
// The system keeps no state between calls; every tuning number is a "GameSystem" constant.
#pragma once

#include "core/UserVar.h"
#include "core/WorldPos.h"

#include <string>

class DamageList;
class DatabaseEntry;
class Entity;
class Recruit;
class Sentient;
class Skill;

// How a defended attack was stopped; 0 is a plain miss.
namespace DefenseResult
{
enum Value : int
{
    None = 0,
    Block,
    Parry,
    Deflection,
    Dodge,
    Evade,
    Count
};
} // namespace DefenseResult

class CombatSystem
{
public:
    static constexpr float kSoundRange = 400.0f;       // how far a hit is heard
    static constexpr float kEffectPlayerRange = 1000.0f; // no hit effect farther from every player
    static constexpr float kEffectSeconds = 5.0f;      // life of a hit or elemental effect
    static constexpr float kCriticalFactor = 2.0f;     // before the attacker's CriticalHitDamage modifiers
    static constexpr float kContestWeight = 1.5f;      // the attack's weight against defence

    // Reads "CombatEventTime" of the "CombatSystem" entry (an error in the log when it is missing).
    CombatSystem();
    // Makes the single object and binds "ShowCombatEffects" (default "1"); a second call does nothing.
    static void Create();
    static void Destroy();

    // The attacker's damage list for the attack; a sentient adds the skill in use.
    static void BuildAttackList(Entity* attacker, const Skill* context, Entity* target, DamageList& list);
    // Rating a (weighted by k) against rating b: the hit chance. Not a number for 0 against 0, so
    // every comparison with it fails.
    static float OpposedChance(int a, int b, float k);

    // Melee.
    int Attack(Entity* attacker, Entity* target, const Skill* context, bool skipRangeCheck, float damageMult);
    int ResolveHit(Entity* attacker, Entity* target, const Skill* context, bool skipRangeCheck, DamageList& list);
    bool RollToHit(Entity* attacker, Entity* target, const Skill* context) const;
    int GetDefenseAgainst(const Entity* attacker, const Entity* target) const;
    int RollDefense(const Entity* target) const;
    float GetSpecialHitChance(const Skill* context, Entity* target, Entity* attacker, int kind,
                              bool withAttackBonus) const;
    // Where the attacker stands as seen by the target, in sectors of 45 degrees: 2 ahead, 6 behind,
    // 3 to 5 on one side of the back.
    static int GetRelativeDirection(const Entity* target, const Entity* attacker);
    // The attacker's Attack with the radar bonus when the target is within the radar range.
    int GetAttackWithRadar(const Entity* attacker, const Entity* target, int attack) const;

    // Damage steps; each maps one amount to another.
    int ScaleDamageBySides(const Entity* attacker, const Entity* target, int amount) const;
    int ApplyResistance(const Entity* target, const Entity* attacker, int damageType, int amount) const;
    int ApplyArmor(const Entity* target, const Entity* attacker, int amount) const;
    int ApplyDefenceLayers(const Entity* target, int damageType, int amount) const;
    int SplitDamageOverTime(int damageType, Entity* target, Entity* attacker, int amount) const;
    int CapDamageAtOnce(const Entity* target, int dealtSoFar, int amount) const;

    // Other roads.
    int AttackIndirect(Entity* attacker, Entity* target, const Skill* context, float damageMult, bool rollToHit);
    int ApplyDamage(Entity* attacker, Entity* target, DamageList& list, bool isDamageOverTime, bool struckFlag,
                    const Skill* context, bool rollToHit);
    int DealDamage(int amount, Entity* attacker, Entity* target, int damageType, bool isDamageOverTime,
                   bool struckFlag);
    int DealScaledDamage(int amount, Entity* attacker, const WorldPos2& position, float radius, int damageType,
                         bool hitsEverything);
    int DamageArea(Entity* attacker, const WorldPos2& position, float radius, DamageList& list, bool hitsEverything,
                   const Skill* context);

    // Presentation and aftermath.
    void PrintHit(Entity* target, int amount, Entity* attacker, int direction, bool critical, bool crushing,
                  bool stunning, bool deep, int notice, bool melee, const Skill* context);
    void ShowHitEffect(Entity* target, int soundType, Entity* attacker) const;
    void ShowElementalEffect(Entity* target, int damageType) const;
    void ApplyElementalHarmony(Entity* attacker, const Skill* context, DamageList& list) const;
    void InfectOnHit(Entity* attacker, Entity* target, int damage, const Skill* context, bool isDamageOverTime);

    // Kills.
    void OnKilled(Entity* victim, Entity* attacker, bool melee, const Skill* context);
    // The world hears of the death and keeps its records: players and town characters make the news.
    void AnnounceDeath(Entity* victim, Entity* killer);
    void DistributeKillRewards(Sentient* killer, Sentient* victim);
    // A covenant member's fight away from any player, decided by the gap in levels: true when the
    // member wins. Either way the member's streak counts it.
    static bool RecruitFightRoll(Recruit* recruit, Sentient* opponent);
    // The member's chance against an opponent that many levels above it; 0 from 4 levels up.
    static float RecruitWinChance(int levelsAbove);

    // Forward to the target's two AddStatusEffect forms.
    static void AddStatusEffectFromCallback(Entity* source, Entity* target, DatabaseEntry* effect, int level);
    static void AddStatusEffectFromCallback2(Entity* source, Entity* target, const std::string& name, int level);

    float combatEventTime = 0.0f;
    UserVarRef showCombatEffects;

private:
    struct SpecialHits
    {
        bool critical = false;
        bool crushing = false;
        bool stunning = false;
        bool deep = false;
    };
    // Runs every entry of the list through the damage steps and deals it. melee adds the armour
    // step and the damage-over-time split; the elemental type with the most damage is reported.
    int DealEntries(Entity* attacker, Sentient* sentientAttacker, Entity* target, DamageList& list,
                    const SpecialHits& hits, bool melee, bool isDamageOverTime, bool struckFlag, const Skill* context,
                    int& strongestElement);
    void DealToTarget(Entity* target, int amount, Entity* attacker, bool melee, bool isDamageOverTime,
                      bool struckFlag, const SpecialHits& hits);
    // The miss branch of a hit: states, the "dmg" line, sound and effect, the two notices.
    void HandleMiss(Entity* attacker, Entity* target, const Skill* context, bool reportPlainMiss);
    void PlayHitSound(Entity* attacker, Entity* target, int soundType) const;
    // "ShowCombatEffects" is readable and not 0.
    bool EffectsOn() const;
};

extern CombatSystem* g_combatSystem;
