// A status effect ("StatusEffect" entry): a buff, debuff, damage or healing over time, aura, curse,
// disguise or challenge marker. The object is both the definition, read at an effect level, and the
// state of one running effect (timers, strength, removal). The server's effects on sentients and the
// client's mirror derive from it; items, skills and the interface make stand-alone objects to
// describe an effect.
//
// Level scaling: the entry's "PerLevel" names a second entry of per-level steps. At a level above 1
// a scaled value is the entry's value plus (level - 1) times the step; otherwise the entry's value.
#pragma once

#include "core/EnumNames.h"
#include "core/SimpleData.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/StatArray.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CharacterClass;
class DatabaseEntry;
class EntityBase;
class ItemBase;

// Everything an effect reads from its entry at a level, apart from the aura objects. It is its own
// part so that one read of an entry can be kept and copied into every later effect of that entry.
struct StatusEffectFields
{
    static constexpr int kStats = 207; // the CharacterStat values "BaseStrength" to "TempPetDamage"
    static constexpr int kDynamicStats = kDynamicCharacterStatCount;
    static constexpr int kDamageTypes = kDamageTypeCount;
    static constexpr int kEntityStates = kEntityStateCount;

    DatabaseEntry* PerLevelEntry = nullptr; // not owned
    int CurrentStrength = 0; // instance state, though a read starts it at "Strength"

    bool operator==(const StatusEffectFields&) const = default;

    // Identity and timing.
    std::string Name;
    std::string Desc;
    float HealthChange = 0.0f;
    float HealthChangeInflation = 0.0f;
    float HealthChangePercent = 0.0f;
    int DamageType = 0;
    float DamageOthersRange = 0.0f;
    float PowerChange = 0.0f;
    float PowerChangePercent = 0.0f;
    float ShieldsChangePercent = 0.0f;
    float ArmorPlatingChangePercent = 0.0f;
    float StaminaChange = 0.0f;
    float TickTime = 0.0f;
    float RandomizeTickTime = 0.0f;
    float TotalTime = 0.0f;
    bool BasicRegen = false;
    bool Forever = false;
    bool NotForeverOnPlayer = false;
    bool Public = false;
    bool PublicIfOnPlayer = false;

    // Conditions.
    bool MustFocus = false;
    bool MustPartiallyFocus = false;
    bool MustRemainUnknown = false;
    bool MustHaveNoEnemy = false;
    bool MustHaveLeader = false;
    bool MustHavePower = false;
    bool MustHaveStamina = false;
    bool MustHaveInflicter = false;
    bool MustBeOutside = false;
    bool MustBeUnderground = false;
    bool MustBeDay = false;
    bool MustBeNight = false;
    float MustBeBelowHealth = 0.0f; // fractions of max health
    float MustBeAboveHealth = 0.0f;
    int MustHaveAtLeastXEnemies = 0;
    int MustHaveAtMostXEnemies = 0;
    bool MustBeInEscapePod = false;
    bool MustBeInEscapePodRecently = false;
    bool PrintFailure = false;

    // Stacking and events.
    int EffectType = StatusEffectType::Normal;
    std::string CombinedStatusEffect;
    std::string GroupName;
    int StatusType = StatusType::Normal;
    int RemoveOnEvent = SimpleEvent::None;
    int DamageOnHit = 0;
    float DamageOnHitPercent = 0.0f;
    float DamageOnHitRange = 0.0f;
    bool RemoveOnDeath = false;

    // Visual effects.
    std::vector<std::string> EffectModelName; // paired with EffectTagName
    std::vector<std::string> EffectTagName;
    std::string OnHitEffectModelName;
    std::string WhenHitEffectModelName;
    std::string DamageOthersEffectModelName;
    float EffectTime = 0.0f;
    bool ItemSetEffect = false;

    // Stats.
    float StatInflation = 0.0f;
    StatArray StatChanges = StatArray(kStats);     // by CharacterStat
    StatArray StatMultipliers = StatArray(kStats); // by CharacterStat, in thousandths
    std::array<float, kDynamicStats> DynamicStatChange{};
    std::array<float, kDynamicStats> DynamicStatMult{};
    std::array<float, kDynamicStats> DefendingDynamicStatChange{};
    std::array<float, kDynamicStats> DefendingDynamicStatMult{};

    // Restrictions.
    bool CantAttack = false;
    bool CantHeal = false;
    bool CantSee = false;
    bool CantUseSkills = false;
    bool CantUseSpells = false;
    bool CantMove = false;
    bool CantFightNpcs = false;
    bool FreezeAnim = false;
    std::vector<bool> EntityStates = std::vector<bool>(kEntityStates, false); // by EntityState
    bool DamageBreaks = false;
    bool SkillUseBreaks = false;
    bool AttackedBreaks = false;

    // Combat values.
    int PowerLeechPerHit = 0;
    int HungerPerHit = 0;
    float PowerBurnPerHitPercent = 0.0f;
    float StaminaBurnPerHitPercent = 0.0f;
    int Strength = 0;
    int AbsorbDamage = 0;
    bool AbsorbAllDamage = false;
    float AbsorbDamageAwayFromPlayer = 0.0f;
    float AbsorbDamagePercent = 0.0f;
    bool AbsorbTrapDamageOnly = false;
    std::array<int, kDamageTypes> ExtraMinDamagePercent{};
    std::array<int, kDamageTypes> ExtraMaxDamagePercent{};
    int ExtraMinDamagePercentElemental = 0;
    int ExtraMaxDamagePercentElemental = 0;
    float LifeSteal = 0.0f;
    float PowerSteal = 0.0f;
    float Alpha = 0.0f;

    // Auras.
    bool Aura = false;
    bool AuraOffensive = false;
    bool AuraFriends = false;
    bool AuraPets = false;
    bool AuraSentientsOnly = false;
    bool AuraAll = false;
    bool AuraOnlyNearPlayer = false;
    float AuraProjectileSpeedMult = 0.0f;
    float AuraChance = 0.0f;
    float AuraDistance = 0.0f; // world units
    std::string AuraStatusEffect;
    DatabaseEntry* AuraEntry = nullptr; // not owned
    int AuraUseStatAsLevel = CharacterStat::None;

    std::array<float, kDamageTypes> DamageMult{};
    bool OnlyWhenRaiding = false;
    bool OnlyWhenBeingRaided = false;
    bool IsPowerRegen = false; // "isPowerRegen"
    bool InformOthers = false;
    std::string OnHitSkill;
    std::string OnKillSkill;
    std::string WhenHitSkill;
    std::string WhenMissedSkill;
    std::string WhenKilledSkill;
    float SkillChance = 0.0f;
    float StrengthTime = 0.0f;
    float StrengthEffectEasy = 0.0f;
    float StrengthEffectHard = 0.0f;
    bool CheckSuccess = false;
    DatabaseEntry* SuccessEndEffect = nullptr; // not owned
    float ItemDamageChance = 0.0f;
    float ItemHealChance = 0.0f;
    bool CanAddToDead = false;
    std::string FactionChange;
    std::string ModelChange;
    std::string StartSound;
    std::string EndSound;
    bool Save = false;
    bool Hide = false;
    std::string EntityName;
    std::string EntityNamePrefix;
    std::string EntityNameSuffix;
    bool CanEat = false;
    int MaxCount = 0;
    std::vector<int> ShowSurface;

    bool AllowsPlayerToAttack = false;
    bool DisallowsPlayerToAttack = false;
    bool GroundMovementOnly = false;
    bool AnimateOnly = false;
    bool Pet = false;
    bool HideFromMiniMap = false;
    bool Drunk = false;
    bool InCivilWar = false;
    float MaxHealthPercent = 0.0f;
    float AutoCalcMovementMult = 0.0f;
    bool Boarder = false;
    bool Genocide = false;
    bool StopsConstruction = false;
    float ZombieInfectionEscalationChance = 0.0f;
    float ZombieInfectionSpawnParasiteChance = 0.0f;
    bool TurnToZombieIfKill = false;
    float ZombieInfectionChanceMult = 0.0f;
    float CurseItemChance = 0.0f;
    int EnhancementType = 0; // 1 Minor, 2 Normal, 3 Major, 0 anything else
    float MaxDamagePercentTakenAtOnce = 0.0f;
    float DirectDamageMult = 0.0f;
    float DamageOverTimeMult = 0.0f;
    bool CheckConditionsImmediately = false;
    bool ShareHealthWithAllies = false;
    bool UseLifeAsPowerSource = false;
    bool ProjectilesPierce = false;
    bool PointBlankProjectiles = false;
    float ManaShieldPercent = 0.0f;
    bool ResetOldTimes = false;
    bool EatEnhancements = false;
    bool Potion = false;
    float ConvertVictimsToFollowersChance = 0.0f;
    bool ExplosionsHitEverything = false;
    float HitSomeoneElseDurabilityMult = 0.0f;
    bool HealingModifiedByInflicterHealth = false;
    std::string NpcToMonsterEnhancementChange1;
    std::string NpcToMonsterEnhancementChange2;
    std::string UpgradeEnhancement1;
    std::string UpgradeEnhancement2;
    bool Spell = false;
    float AvatarGoodSpawnChance = 0.0f;
    float InsanityChange = 0.0f;
    float HappinessChange = 0.0f;
    float MoraleChange = 0.0f;
    bool TimeCanBeBuffed = false;
    float BreakHoldChance = 0.0f;
    bool Illusion = false;
    bool OnlyDamageWhenMoving = false;
};

class StatusEffectBase : public SimpleData, public StatusEffectFields
{
public:

    StatusEffectBase();
    ~StatusEffectBase() override;
    StatusEffectBase(const StatusEffectBase&) = delete;
    StatusEffectBase& operator=(const StatusEffectBase&) = delete;

    // Level-scaled values of the bound entry (GetBool is the plain one).
    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Stores the level; binds the entry (and reads it) when it differs from the bound one.
    virtual void SetEntryAndLevel(DatabaseEntry* entry, int level, int unused);
    // The duration timer's remaining time while it is armed, else 0.
    virtual float GetTimeLeft() const;
    virtual bool IsForever() const { return Forever; }

    // Reads every key of the entry at the current level (absent keys give 0, false or empty). The
    // bound entry's read is kept per entry and level until the database changes: items and spawns
    // make an effect object of the same few entries again and again.
    void ReadDatabase(DatabaseEntry* entry);

    // Same stacking identity: the same "EffectType" and, for OnlyOneExact, the same entry, else the
    // same "GroupName" (case-sensitive). Removed effects are never the same.
    bool IsSameEffect(const StatusEffectBase* other) const;
    bool CanAffect(const EntityBase* sentient) const;
    // x in proportion to the current strength against "Strength".
    float ScaleByStrength(float x) const;
    // Damage over time (a negative "HealthChange") reduced by amount: the level follows the remaining
    // damage, and an effect whose damage is used up is marked removed.
    void ReduceDamageOverTime(float amount);
    void ReduceDamageOverTimeOfType(int damageType, float amount);
    bool HasCriticalChance() const;
    bool HasCrushingBlowChance() const;
    bool HasDeepWoundsChance() const;
    float StrengthTimeFactor(float strengthTime, int enemyLevel) const;
    // The money worth of the effect.
    float GetValue() const;
    // Damage per second of damage over time (a negative "HealthChange" each "TickTime"); 0 otherwise.
    float GetDamageRate() const;
    const std::string& GetUpgradeEnhancement(int enhancementType) const;

    // The display text of the effect at a level, in localisation form (text keys), one line after
    // another. perLevelEffect (may be none) is an object bound to the "PerLevel" entry; classForPower
    // names the power resource; item marks stats; entity gives an aura its level.
    void GetDescription(std::string& out, const StatusEffectBase* perLevelEffect, int level, int enemyLevel,
                        const CharacterClass* classForPower, const ItemBase* item,
                        const EntityBase* entity) const;

    const StatusEffectBase* GetAuraEffect() const { return m_auraEffect.get(); }
    const StatusEffectBase* GetAuraPerLevelEffect() const { return m_auraPerLevelEffect.get(); }

    // Instance state.
    int Level = 0;
    RandomTimer DurationTimer;
    RandomTimer TickTimer;
    bool Removed = false;

private:
    // The uncached read.
    void ReadFields(DatabaseEntry* entry);
    void ReadAura(DatabaseEntry* entry);

    // The aura effect at level 1 and an object for its PerLevel entry, kept to describe the aura.
    // Shared with the kept read of the entry, which copies them to later effects.
    std::shared_ptr<const StatusEffectBase> m_auraEffect;
    std::shared_ptr<const StatusEffectBase> m_auraPerLevelEffect;
};

// "Minor" 1, "Normal" 2, "Major" 3 (without case); anything else 0.
int EnhancementTypeFromName(const std::string& name);
