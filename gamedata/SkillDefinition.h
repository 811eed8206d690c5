// A skill definition ("Skill" entry): the rules of one attack, spell, heal, summoning, teleport,
// passive bonus or craft, shared by every character, monster and item that has the skill.
//
// Every numeric rule is given for level 1 and grows through the definition named by "PerLevel": the
// value at level L is the own value plus (L - 1) times the PerLevel definition's value of the same
// key. Damage, hate and stat values may also be inflated by a compound factor from PerLevel.
//
// The plain keys are listed once below; the lists generate the members and the reader. Keys with a
// rule of their own (conditional reads, inverted or doubled values, families, references) are read
// by hand in ReadDatabase.
#pragma once

#include "core/EnumNames.h"
#include "core/SimpleData.h"
#include "gamedata/StatArray.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CharacterClass;
class DamageList;
class DatabaseEntry;
class EntityBase;
class ItemBase;
class StatusEffectBase;

// clang-format off
#define LIFESTONE_SKILL_TEXT_KEYS(K) \
    K(Name) K(Desc) K(BaseName) K(TextureName) K(SoundName) K(Animation) K(CastingAnimation) K(Projectile) \
    K(ProjectileExtra) K(DispelEffectName) K(CureEffectName) K(AlertFaction) K(MoraleFaction) K(TargetEffect) \
    K(AreaEffect) K(MonsterStatusEffect) K(SpawnObject) K(SpawnFromBaseItemType) K(Linked) \
    K(EffectCancelEffect) K(JobQuest) K(PersonalityName) K(TagName) K(UseText)

#define LIFESTONE_SKILL_FLAG_KEYS(K) \
    K(SoundOnlyOnSuccess) K(PowerAddedOnKill) K(NeedsEnemy) K(NeedsDeadBody) K(AllDeadBodies) K(NeedsFriend) \
    K(NeedsLockAbleObject) K(RandomEnemy) K(EnemyCanBeDead) K(AnimationHoldAtEnd) K(Attack) K(BasicAttack) \
    K(BlockedLikeBasicAttack) K(MagicAttack) K(CanMiss) K(ProjNormalAttack) K(ProjMagicAttack) \
    K(ProjPhysicalAttack) K(ProjStatusEffect) K(ProjectileOnKill) K(Self) K(ShareHealth) K(Explosion) \
    K(SaveForToughEnemies) K(CombatOnly) K(AllEnemies) K(IgnoreTarget) K(VictimMustMove) K(AllAllies) \
    K(AllPets) K(AllObjects) K(RandomHateVictim) K(UseAllRage) K(Interrupt) K(AlwaysWorks) \
    K(DontLookAtTarget) K(ReuseTimeBasedOnAttackTime) K(UseHitStrengthForBasicSuccess) K(MoraleEveryone) \
    K(MoraleSelf) K(Blink) K(Teleport) K(TeleportDown) K(TeleportRandom) K(TeleportRandomLevel) \
    K(TeleportToEnemy) K(TeleportBeforeAnim) K(HideSecondTeleportEffect) K(DontTeleportThroughObjects) \
    K(StopAttacking) K(MonsterAddAsFollower) K(MonsterSpawnAtMouse) K(MonsterResurrect) \
    K(MonsterSyncDirection) K(MonsterSyncVelocity) K(MarkAsPet) K(DontReplaceSpawns) K(MonsterCountPerItem) \
    K(MonsterStartHidden) K(SpawnObjectAdditional) K(RequiresShield) K(Passive) K(Support) \
    K(SkillRequirementNotBasicAttack) K(SkillRequirementPhysicalNotBasicAttack) \
    K(SkillRequirementMagicMovingProjectile) K(SkillRequirementMagicNormalProjectile) \
    K(SkillRequirementRadiusProjectile) K(ReverseProjectile) K(ReverseProjectileDecoy) K(LinkedEnd) \
    K(HaltsPowerDrop) K(ProjectileDamage) K(RadiusDamage) K(BasicSkill) K(HardCodedLocation) \
    K(CanAutoAttack) K(Unhide) K(UnhideBeforeAnim) K(Hide) K(IdentifyAll) K(RepairAll) K(Suicide) \
    K(ShowAttackTime) K(ShowSkillHint) K(NoAttackers) K(NoCovenant) K(TurnLeft) K(TurnRight) \
    K(StatusEffectOnSelf) K(StatusEffectOnSelfOnKill) K(ApplyStatsOnIncrease) K(ApplyStatsOnUse) \
    K(WaitForAnim) K(LowPriority) K(TryToDisappear) K(DestroysBody) K(TargetMustBeEdible) K(Spell) \
    K(StandStillToCast) K(UseMousePosition) K(CheckMousePosition) K(ClearEnemies) \
    K(TargetProjectileEnemiesOnly) K(PlanetOnly) K(DestroysPlanet) K(AutoUse) K(DetonatesLastProjectile) \
    K(BoardEnemy) K(CompactText) K(CanUseWhenDead) K(EscapePod) K(Repeat) K(OnlyFromBehind)

#define LIFESTONE_SKILL_INT_KEYS(K) \
    K(Stamina) K(PowerAdded) K(Heal) K(Refresh) K(ExtraEnemies) K(DispelEffectStrength) \
    K(TeleportDownMinLevels) K(TeleportDownMaxLevels) K(BaseCost) K(CostIncreasePerLevel) K(MonstersToSpawn) \
    K(MinMonstersToSpawn) K(MaxMonstersToSpawn) K(PointsReq) K(MaxSkillLevel) K(StartingSkillLevel) K(Steal) \
    K(ChangePowerupTries) K(MinCharLevel)

#define LIFESTONE_SKILL_FLOAT_KEYS(K) \
    K(Power) K(ProjMinDamage) K(ProjMaxDamage) K(ProjDamageInflation) K(ProjRadiusMinDamage) \
    K(ProjRadiusMaxDamage) K(ProjRadiusDamageInflation) K(ProjRadius) K(ProjStatusEffectChance) K(ProjExtras) \
    K(ProjEarthquake) K(TotalTime) K(HealPercent) K(Earthquake) K(BasePriority) K(MinRange) K(MaxRange) \
    K(MaxRangeFinishingExtra) K(LineOfSightDegrees) K(MinMorale) K(MaxMorale) K(MinHealthPercent) \
    K(MaxHealthPercent) K(StatusEffectChance) K(DamagePerExtraRage) K(MinDamage) K(MaxDamage) \
    K(DamageInflation) K(FullDamageRange) K(MaxRangeDamageMult) K(HateChange) K(SilentHateChange) \
    K(ReduceAllHate) K(ReuseTime) K(UseCheckTime) K(UseCheckChance) K(CureEffectStrength) \
    K(ZombieInfectionHealChance) K(PlagueHealChance) K(AvatarGoodSpawnChance) K(HitStrength) K(AlertHateMult) \
    K(MoraleChange) K(BlinkMinDist) K(BlinkMaxDist) K(TeleportAway) K(EffectTime) K(MonsterTimeLimit) \
    K(MonsterLevel) K(MonsterLevelPerUserLevel) K(MonsterMaxCount) K(MonsterStartDistance) K(SpawnObjectTime) \
    K(SpawnObjectDistToEnemy) K(DamageMultAll) K(StatInflation) K(StatChangePerAttributeChange) \
    K(WindDistance) K(WindPower) K(ShutDoorDistance) K(LockDoorDistance) K(NoiseRange) K(ComparePointsMult) \
    K(PowerGainOnHit) K(PowerGainOnCriticalHit) K(PowerGainOnCrushingBlow) K(PowerGainOnDeepWounds) \
    K(PowerGainWhenHit) K(PowerGainWhenBlock) K(PowerGainWhenParry) K(PowerGainOnKill) K(LifeLeechOnHit) \
    K(ManaLeechOnHit) K(SuccessChance) K(TargetProjectileMaxSpeed) K(RelationChange) \
    K(ZombieInfectionChanceMult) K(JobChance) K(JobMinSuccess) K(JobMaxSuccess) K(JobQuestChance) \
    K(UseOnHitChance) K(UseOnKillChance) K(UseWhenHitChance) K(UseWhenMissChance) K(ZombiesDamageMult)

// Enumeration keys: E(member, name lookup, default). An absent key gives the default quietly.
#define LIFESTONE_SKILL_ENUM_KEYS(E) \
    E(RequiredEnemyStatus, StatusTypeFromName, StatusType::Normal) \
    E(EnemyEvent, SimpleEventFromName, SimpleEvent::None) \
    E(ProjDamageType, DamageTypeFromName, DamageType::Physical) \
    E(DamageType, DamageTypeFromName, DamageType::Physical) \
    E(SkillType, SkillTypeFromName, SkillType::DirectDamage) \
    E(MaxUserRarity, MonsterRarityFromName, MonsterRarity::Normal) \
    E(StatReq, CharacterStatFromName, CharacterStat::None) \
    E(UpgradeItemType, ItemTypeFromName, ItemType::Other)

// The per-level accessors of the plain rule: P(accessor, member).
#define LIFESTONE_SKILL_PLAIN_ACCESSORS(P) \
    P(GetDamageMultAll, DamageMultAll) P(GetExplosionRange, ExplosionRange) \
    P(GetUseCheckTime, UseCheckTime) P(GetUseCheckChance, UseCheckChance) \
    P(GetSilentHateChange, SilentHateChange) P(GetReduceAllHate, ReduceAllHate) P(GetTotalTime, TotalTime) \
    P(GetProjRadius, ProjRadius) P(GetDamagePerExtraRage, DamagePerExtraRage) \
    P(GetCureEffectStrength, CureEffectStrength) P(GetZombieInfectionHealChance, ZombieInfectionHealChance) \
    P(GetMonsterTimeLimit, MonsterTimeLimit) P(GetSuccessChance, SuccessChance) \
    P(GetZombiesDamageMult, ZombiesDamageMult) \
    P(GetPowerGainOnHit, PowerGainOnHit) P(GetPowerGainOnCriticalHit, PowerGainOnCriticalHit) \
    P(GetPowerGainOnCrushingBlow, PowerGainOnCrushingBlow) P(GetPowerGainOnDeepWounds, PowerGainOnDeepWounds) \
    P(GetPowerGainWhenHit, PowerGainWhenHit) P(GetPowerGainWhenBlock, PowerGainWhenBlock) \
    P(GetPowerGainWhenParry, PowerGainWhenParry) P(GetPowerGainOnKill, PowerGainOnKill) \
    P(GetLifeLeechOnHit, LifeLeechOnHit) P(GetManaLeechOnHit, ManaLeechOnHit) \
    P(GetStatChangePerAttributeChange, StatChangePerAttributeChange)

// The damage accessors: D(accessor, member, inflation member, minimum side).
#define LIFESTONE_SKILL_DAMAGE_ACCESSORS(D) \
    D(GetMinDamage, MinDamage, DamageInflation, true) D(GetMaxDamage, MaxDamage, DamageInflation, false) \
    D(GetProjMinDamage, ProjMinDamage, ProjDamageInflation, true) \
    D(GetProjMaxDamage, ProjMaxDamage, ProjDamageInflation, false) \
    D(GetProjRadiusMinDamage, ProjRadiusMinDamage, ProjRadiusDamageInflation, true) \
    D(GetProjRadiusMaxDamage, ProjRadiusMaxDamage, ProjRadiusDamageInflation, false)
// clang-format on

// The answer of a skill's use check. The server shows the message keys of the codes it reports.
namespace UseCheckResult
{
enum Value : int
{
    Usable = 0,
    NothingToCheck = 1,       // no owner or definition, or the skill is switched off (server)
    Busy = 2,                 // animation wait, owner busy, outside a condition (server)
    Dead = 3,                 // "$$CantUseWhenDead$$" (server)
    NotLearned = 4,           // "$$DontHaveSkill$$" (server)
    ReuseTimer = 5,           // (server)
    NotEnoughPower = 6,       // a power text
    NotEnoughStamina = 7,     // "$$NotEnoughStamina$$"
    NeedsEnemy = 8,
    NeedsDeadBody = 9,        // "$$NeedsDeadBody$$"
    NeedsLockableObject = 10, // "$$NeedsLockableObject$$"
    CombatOnly = 11,          // "$$CanOnlyUseInCombat$$"
    OutOfRange = 12,          // "$$OutOfRange$$"
    MissingState = 13,        // "$$MissingRequirement$$"
    Blocked = 14,             // "$$BlockedFromUsing$$" (server)
    BlockedSpells = 15,       // "$$BlockedFromUsingSpells$$" (server)
    WrongEquipment = 16,      // "$$DontMeetRequirements$$"
    CantSee = 17,             // "$$CantSee$$" (server)
    InViewOfEnemies = 18,     // "$$InViewOfEnemies$$" (server)
    MustBeEdible = 19,        // "$$MustBeEdible$$" (server)
    NeedsValidTarget = 20,    // "$$NeedAValidTarget$$"
};
}

class SkillDefinition : public SimpleData
{
public:
    static constexpr int kStats = 207; // CharacterStat "BaseStrength" to "TempPetDamage"
    static constexpr int kDamageTypes = kDamageTypeCount;
    static constexpr int kDynamicStats = kDynamicCharacterStatCount;
    static constexpr float kStatMultScale = 1000.0f; // "StatMult" values are kept in thousandths

    SkillDefinition();
    ~SkillDefinition() override;
    SkillDefinition(const SkillDefinition&) = delete;
    SkillDefinition& operator=(const SkillDefinition&) = delete;

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads every key of the entry just bound (none: the defaults). "PerLevel" resolves among the
    // skills GameData has loaded so far, so it must name an earlier entry.
    void ReadDatabase(DatabaseEntry* entry);
    // Appends the skills named by the entry's "Skill" values; unknown names are dropped. Run once
    // all skills exist, so a skill may name one that comes after it.
    void ResolveSkillList();

    // Plain per-level values: the own value, plus (L - 1) x PerLevel's at levels other than 0.
#define LIFESTONE_SKILL_DECLARE_PLAIN(accessor, member) float accessor(int level) const;
    LIFESTONE_SKILL_PLAIN_ACCESSORS(LIFESTONE_SKILL_DECLARE_PLAIN)
#undef LIFESTONE_SKILL_DECLARE_PLAIN
    // Damage forms: the plain value inflated by (L - 1) x PerLevel's inflation (also at level 0),
    // then by the item's damage multipliers, floored.
#define LIFESTONE_SKILL_DECLARE_DAMAGE(accessor, member, inflation, minimum) \
    int accessor(int level, const ItemBase* item) const;
    LIFESTONE_SKILL_DAMAGE_ACCESSORS(LIFESTONE_SKILL_DECLARE_DAMAGE)
#undef LIFESTONE_SKILL_DECLARE_DAMAGE

    // DamageMultAll when the definition sets it, else DamageMult of the type.
    float GetDamageMult(int level, int damageType) const;
    // Less the granting item's WeaponSpeed share.
    float GetReuseTime(int level, const ItemBase* item) const;
    int GetPowerNeeded(int level, const ItemBase* item) const;
    int GetStaminaNeeded(int level) const;
    float GetHateChange(int level) const;
    int GetProjExtras(int level) const;
    int GetMonsterMaxCount(int level) const;
    int GetMinCharLevel(int level) const;

    int GetStatChange(int stat, int level) const;
    float GetStatMult(int stat, int level) const;
    float GetDynamicStatChange(int level, int dynamicStat) const;
    float GetDefendingDynamicStatChange(int level, int dynamicStat) const;
    float GetDynamicStatMult(int level, int dynamicStat) const;
    float GetDefendingDynamicStatMult(int level, int dynamicStat) const;

    // Levels. A skill bought with points reads its level from its own stat; one with a "StatReq"
    // from that stat's value.
    int GetMaxLevel() const;
    int GetLevelFromStat(int value) const;
    // Stat index 0 is no points stat: a bought skill there has level 0.
    int GetLevelFromStats(const StatArray* stats, int ownStatIndex) const;
    int GetEffectiveLevel(const EntityBase* owner, int ownStatIndex) const;
    int GetPointsToNextLevel(int level, const StatArray* stats) const;
    bool IsBought() const { return StatReq == CharacterStat::None || BaseCost > 0; }
    bool HasItemRequirement(int requirement) const;

    int GetMainDamageType() const;
    // Adds the skill's damage at a distance to the range of its DamageType.
    void AddDamage(const ItemBase* item, int level, DamageList& damage, float distance) const;
    int GetHeal(int level, const EntityBase* entity) const;
    int GetMonsterLevel(int level, int userLevel) const;
    bool CountsMonstersPerItem() const;
    float GetHitSuccessChance(int level, float opposingValue) const;
    bool IsMoraleInRange(float morale) const;
    bool IsHealthInRange(float health, float maxHealth) const;
    float GetAverageDamagePerSecond(const ItemBase* item, int level) const;
    float RollJobSuccess() const;
    // Whether this passive or support skill works with a skill being used or a status effect.
    bool AppliesTo(const SkillDefinition* used, const DatabaseEntry* statusEffect, bool strict) const;

    // The definition's half of the use check (UseCheckResult codes 6 to 13 and 20).
    int CheckUse(const EntityBase* owner, const StatArray* stats, const EntityBase* target, uint32_t stateMask,
                 int level, int mode, bool boarded, const ItemBase* item) const;
    bool IsEntityStateMet(uint32_t stateMask) const;
    // Spends the states the skill needed, all but Stealthed, EnemyStealthed and HasEnemies.
    void ClearRequiredEntityStates(EntityBase* owner) const;
    // Reach and sight cone (a body that touches the owner is in the cone); mode 2 adds
    // "MaxRangeFinishingExtra".
    bool IsTargetInReach(const EntityBase* owner, const ItemBase* item, const EntityBase* target, int mode) const;
    bool IsInPreferredRange(const EntityBase* owner, const EntityBase* target) const;

    // Display texts (gamedata/SkillDefinitionText.cpp), appended to text. stats are the owner's
    // CharacterStat values and may be none; a level of -1 is the level the stats give.
    void GetTooltip(const StatArray* stats, const CharacterClass* characterClass, int ownStatIndex, bool hideMoney,
                    int level, bool compact, const ItemBase* item, std::string& text) const;
    void GetLevelText(int level, const StatArray* stats, const CharacterClass* characterClass, const ItemBase* item,
                      std::string& text) const;
    // header: the form at the top of the details, left out when the level requirement grows per level.
    void GetRequiresLevelText(int level, const StatArray* stats, bool header, std::string& text) const;
    void GetIncreaseCostText(int ownStatIndex, const StatArray* stats, bool hideMoney, std::string& text) const;
    void GetDecreaseCostText(int ownStatIndex, const StatArray* stats, std::string& text) const;

    const StatusEffectBase* GetStatusEffect() const { return m_statusEffect.get(); }
    const StatusEffectBase* GetStatusEffectPerLevel() const { return m_statusEffectPerLevel.get(); }
    const StatusEffectBase* GetMonsterStatusEffect() const { return m_monsterStatusEffect.get(); }
    const StatusEffectBase* GetMonsterStatusEffectPerLevel() const { return m_monsterStatusEffectPerLevel.get(); }
    const std::vector<std::unique_ptr<StatusEffectBase>>& GetPassiveStatusEffects() const
    {
        return m_passiveStatusEffects;
    }

#define LIFESTONE_SKILL_TEXT_MEMBER(key) std::string key;
#define LIFESTONE_SKILL_FLAG_MEMBER(key) bool key = false;
#define LIFESTONE_SKILL_INT_MEMBER(key) int key = 0;
#define LIFESTONE_SKILL_FLOAT_MEMBER(key) float key = 0.0f;
#define LIFESTONE_SKILL_ENUM_MEMBER(key, lookup, defaultValue) int key = defaultValue;
    LIFESTONE_SKILL_TEXT_KEYS(LIFESTONE_SKILL_TEXT_MEMBER)
    LIFESTONE_SKILL_FLAG_KEYS(LIFESTONE_SKILL_FLAG_MEMBER)
    LIFESTONE_SKILL_INT_KEYS(LIFESTONE_SKILL_INT_MEMBER)
    LIFESTONE_SKILL_FLOAT_KEYS(LIFESTONE_SKILL_FLOAT_MEMBER)
    LIFESTONE_SKILL_ENUM_KEYS(LIFESTONE_SKILL_ENUM_MEMBER)
#undef LIFESTONE_SKILL_TEXT_MEMBER
#undef LIFESTONE_SKILL_FLAG_MEMBER
#undef LIFESTONE_SKILL_INT_MEMBER
#undef LIFESTONE_SKILL_FLOAT_MEMBER
#undef LIFESTONE_SKILL_ENUM_MEMBER

    // Read only with "Explosion".
    int ExplosionDamage = 0;
    float ExplosionRange = 0.0f;
    int ExplosionDamageType = DamageType::Physical;
    // Read only when "MonstersToSpawn" or "MaxMonstersToSpawn" is above 0.
    std::vector<DatabaseEntry*> MonsterArchetypes; // "MonsterArchetype"; unknown names skipped
    DatabaseEntry* MonsterTypeEntry = nullptr;     // "MonsterType"
    int MinMonsterRarity = MonsterRarity::Normal;
    int MaxMonsterRarity = MonsterRarity::Unique;
    // Read only when "StatChangePerAttributeChange" is not 0.
    int StatChangePerAttributeStat = CharacterStat::None;
    int StatChangePerAttributeAttribute = CharacterStat::None;
    bool MonstersSaved = true;           // "MonsterNoSave" inverted
    float RageDamagePerExtraRage = 0.0f; // "DamagePerExtraRage" again, for the server's rage rule

    uint32_t RequiredEntityStateOne = 0; // "RequiredEntityState-One": bit 1 << EntityState
    uint32_t RequiredEntityStateAll = 0; // "RequiredEntityState-All"
    std::vector<int> CureEffectDamageTypes; // "CureEffectDamageType"
    std::vector<int> ItemRequirements;      // "ItemRequirement": what the skill grants its owner
    std::vector<int> WeaponTypes;           // "WeaponType": what the user must hold
    std::vector<float> ProjAdditionalDir;
    std::vector<std::string> DelaySkillName; // paired with DelaySkillTime
    std::vector<float> DelaySkillTime;

    std::array<float, kDamageTypes> DamageMult{}; // "DamageMult" + DamageType name
    StatArray StatChange;                         // "StatChange" + CharacterStat name
    StatArray StatMult;                           // "StatMult" + CharacterStat name, in thousandths
    std::array<float, kDynamicStats> DynamicStatChange{};
    std::array<float, kDynamicStats> DynamicStatMult{};
    std::array<float, kDynamicStats> DefendingDynamicStatChange{};
    std::array<float, kDynamicStats> DefendingDynamicStatMult{};

    SkillDefinition* PerLevel = nullptr;              // not owned
    std::vector<DatabaseEntry*> EnhanceStatusEffects; // "EnhanceStatusEffect"; unknown names skipped
    std::vector<DatabaseEntry*> DespawnMonsterTypes;  // "DespawnMonsterType"; unknown names stay none
    DatabaseEntry* AddItemInList = nullptr;
    std::vector<SkillDefinition*> Skills; // "Skill", resolved once all skills exist

private:
    float Plain(float SkillDefinition::*member, int level) const;
    int Damage(float SkillDefinition::*member, float SkillDefinition::*inflation, bool minimum, int level,
               const ItemBase* item) const;
    void ReadStatusEffects(DatabaseEntry* entry);

    std::unique_ptr<StatusEffectBase> m_statusEffect;
    std::unique_ptr<StatusEffectBase> m_statusEffectPerLevel;
    std::unique_ptr<StatusEffectBase> m_monsterStatusEffect;
    std::unique_ptr<StatusEffectBase> m_monsterStatusEffectPerLevel;
    std::vector<std::unique_ptr<StatusEffectBase>> m_passiveStatusEffects;
};
