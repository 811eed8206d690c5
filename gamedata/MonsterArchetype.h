// A monster archetype ("MonsterArchetype" entry): one kind of creature or NPC, how it senses, moves,
// fights, hides, loots and feels, what quests and covenants may use it for, how it looks and sounds.
// The monster types that spawn each point at one archetype.
//
// Keys that are stored as read come from one key list that generates both the members and the
// reader; the members named apart below are the keys that are looked up, counted or derived.
#pragma once

#include "core/ColorTable.h"
#include "gamedata/DefinitionKeyReaders.h"

#include <array>
#include <string>
#include <vector>

class Attachment;
class DatabaseEntry;
class Formation;
class ItemBase;
class MonsterType;
class NpcChat;

// K(kind, key): a member named like its key.
// clang-format off
#define LIFESTONE_ARCHETYPE_KEYS(K) \
    K(Float, BaseAggressionRange) K(Float, BaseHidingAggressionRange) \
    K(Int, BaseSpeed) K(Int, MinSprintSpeed) K(Int, MaxSprintSpeed) K(Float, IdleDistance) \
    K(Text, ArchetypeName) K(Text, ModelName) K(Text, FactionName) K(Text, OnSightSound) K(Text, OnHateSound) \
    K(Text, IdleSound) K(Text, PainSound) K(Text, DeathSkill) K(Float, AutoRezTime) \
    K(Flag, Npc) K(Flag, GivesQuests) K(Flag, CanBeRescued) K(Flag, CanReceiveDelivery) K(Flag, CanGiveDelivery) \
    K(Flag, CanBeEscorted) \
    K(Texts, Skill) K(Texts, RequiredSkill) K(Texts, RandomSkill) K(Flag, UseSkillPoints) K(Texts, Enhancement) \
    K(Flag, RandomItems) K(Int, RandomItemsMagicChance) \
    K(Flag, CanBeRaised) K(Flag, CanBeTurnedToZombie) K(Flag, CanBeSpawned) K(Flag, CanGoRenegade) \
    K(Flag, CanBeEaten) K(Flag, CanKidnap) K(Flag, CanBeScout) K(Flag, CanBeAssassin) K(Flag, CanHaveStatusEffects) \
    K(Float, EnemyStealthedAggressionMultiplier) K(Float, EnemyStealthedAggressionChance) K(Float, Alpha) \
    K(Float, AlphaWhenHidden) \
    K(Int, LootExtraMoney) K(Int, LootExtraItemsChance) K(Int, LootExtraMagicChance) K(Flag, NoLoot) \
    K(Float, StartingMoneyMult) K(Int, MaxStartingFood) K(Float, MaxStartingFoodWeighting) \
    K(Float, ArmorMult) K(Float, DefenseMult) K(Float, AttackMult) K(Float, HealthMult) K(Float, ECMMult) \
    K(Float, ECCMMult) K(Float, InvisibleDistance) K(Text, RandomNameFile) \
    K(Float, LightIntensity) K(Flag, RandomColor) \
    K(Ints, HideSurface) K(Texts, precache) \
    K(Int, StartingSkillPoints) K(Float, MaxLookAtDistance) K(Int, HeadSurface) K(Texts, randomHeadTexture) \
    K(Flag, RandomScale) K(Float, MinRandomScale) K(Float, MaxRandomScale) \
    K(Flag, RandomYawRotation) K(Float, MinRandomYawRotation) K(Float, MaxRandomYawRotation) \
    K(Float, QuestItemDropChance) K(Text, IntroText) \
    K(Float, InitChance) K(Float, SpawnChance) K(Float, InitChanceDungeonMult) K(Float, SpawnChanceDungeonMult) \
    K(Float, InitChanceAboveGroundMult) K(Float, SpawnChanceAboveGroundMult) \
    K(Float, AttackTime) K(Float, AttackTimeSpread) K(Float, SensesTime) K(Float, HearingTime) \
    K(Float, KnowledgeTime) K(Flag, StartActive) K(Float, HealingHateMult) \
    K(Flag, CanBeGuard) K(Flag, CanBeBoss) K(Flag, CanGiveMonsterQuest) K(Flag, CanHaveUprising) \
    K(Flag, CanBeQuestGoal) K(Flag, CanBePurged) \
    K(Float, XpMult) K(Int, ScoreForKill) K(Text, QuestItemName) \
    K(Float, GuardValueMult) K(Float, Scale) K(Float, Radius) K(Float, SelectRadius) \
    K(Flag, CanTurn) K(Flag, CanMove) K(Flag, CanFly) \
    K(Int, MaxFollowers) K(Float, FollowerRange) K(Flag, ClearFollowerEnemies) K(Text, FollowerStatusEffect) \
    K(Flag, UseLeaderFaction) K(Flag, CanBeAttacked) K(Flag, CanPlayerAttack) K(Flag, CanBeSelected) \
    K(Flag, CanBeHurt) K(Flag, CanBeCriticallyHit) K(Flag, CanGetDeepWounds) K(Flag, CanBeStunned) \
    K(Flag, CanLifeBeStolen) K(Flag, NpcGhost) K(Flag, NpcRenegade) K(Flag, NpcPrisoner) K(Flag, NpcVeysCursed) \
    K(Flag, NpcThief) K(Flag, SimpleDefenseOnly) \
    K(Float, MinSkillWaitFullHealth) K(Float, MaxSkillWaitFullHealth) K(Float, MinSkillWaitLowHealth) \
    K(Float, MaxSkillWaitLowHealth) K(Float, LowHealthPercent) \
    K(Flag, AlwaysWander) K(Text, TextFile) \
    K(Float, HideChance) K(Float, GroupExtraHideChance) K(Flag, HiddenWhenDead) K(Float, DeathFadeTime) \
    K(Float, RemoveFadeTime) K(Flag, HideFromMiniMap) K(Flag, StoreInWorldMap) K(Float, MinDistanceFromSameType) \
    K(Flag, Trap) K(Flag, Inanimate) K(Flag, SecretMonster) K(Flag, Starbase) K(Flag, StarbaseMilitary) \
    K(Flag, BulletinBoard) \
    K(Float, MoraleBase) K(Float, MoraleMin) K(Float, MoraleMax) K(Float, MoraleChangePerSec) \
    K(Float, MoraleChangeOnHit) K(Float, MoraleChangeWhenHurt) K(Float, MoraleChangeWhenHurtNoEnemy) \
    K(Float, MoraleChangeOnDamageLowHealthMult) K(Float, MoraleChangeOnDamageReallyLowHealthMult) \
    K(Float, MoraleChangeOnSteal) K(Float, MoraleChangeOnNearbyLightningStrike) \
    K(Floats, MoraleSourceChange) K(Float, MoraleSourceRange) \
    K(Float, MoraleBonusLevel) K(Text, MoraleBonusName) K(Float, MoralePenaltyLevel) K(Text, MoralePenaltyName) \
    K(Float, VictimRaiseDeadTime) K(Text, VictimRaiseDeadStatusEffect) \
    K(Float, GargoyleChance) K(Float, GargoyleStatueChance) K(Int, ReputationChangeForKill) \
    K(Text, CollisionMask) K(Flag, AlwaysNormalRarity) \
    K(Texts, PersonalityName) K(Int, MinPersonalities) K(Int, MaxPersonalities) \
    K(Flag, CanRepairItems) K(Float, HitDurabilityMult) K(Float, HitSomeoneElseDurabilityMult) \
    K(Flag, Male) K(Flag, ItemsCanChangeSkin) K(Flag, AttackObjectsInWay) \
    K(Float, PainNoiseRange) K(Float, DonationRewardChance) K(Float, DonationRewardChanceSuccessMult) \
    K(Texts, DonationRewardStatusEffect) \
    K(Flag, DonationRewardOnSelf) K(Flag, NoRelationships) K(Flag, RequiredLevelObject) K(Flag, NameSeedFromLevel) \
    K(Float, UpgradeChanceMult) K(Text, SuccessfullKillStatusEffect) K(Text, SubraceName) \
    K(Float, SubracePlanetDestroyedChance) \
    K(Flag, ChangeEnemyEveryHateChange) K(Flag, NeverChangeEnemies) K(Flag, UseFancyExplosion) \
    K(Flag, ComesFromFighterBay) \
    K(Float, ChanceToAttackEnemyUseObjects) K(Float, AccelerationMult) K(Float, TurnSpeedMult) \
    K(Float, HealthToShieldsMult) K(Float, HealthToArmorPlatingMult) \
    K(Flag, CanBeBoarded) K(Float, ZombieInfectionChance) K(Text, ZombieVersion) K(Text, ZombieMutation) \
    K(Float, LootSkewChance) \
    K(Flag, Zombie) K(Flag, ZombieParasite) K(Flag, Avatar) \
    K(Int, MinRandomSkills) K(Int, MaxRandomSkills) K(Int, MaxSkills) \
    K(Float, AvatarEvilSpawnChance) K(Text, AvatarEvilName) \
    K(Floats, FavoriteQuestsToStartChanceMult) K(Float, MaxFavoriteQuestsToStartChance) \
    K(Flag, CanUseTactics) K(Text, DeletedEffect) \
    K(Flag, CanMoveWhileHidden) K(Flag, CanBeRecruited) K(Flag, ShowName)
// clang-format on

class MonsterArchetype
{
public:
    static constexpr int kDamageTypes = 7;       // DamageType
    static constexpr int kAttackSoundTypes = 14; // AttackSoundType

    // Reads every key of the entry (inherited through "Base"); see the members for what each does
    // beyond storing its value.
    void Load(DatabaseEntry* entry);

    // "AttackTime" spread evenly within +-"AttackTimeSpread" of itself: one draw from stream 0.
    float RollAttackTime() const;
    // The wait between skills at a health fraction: 0 (no draw) without skill waits; below
    // "LowHealthPercent" uniform in the low-health range, otherwise between the ranges by how far the
    // health lies above it. One draw from stream 0.
    float RollSkillWait(float healthFraction) const;
    // One of "DonationRewardStatusEffect", uniformly; "" (no draw) without any.
    std::string PickDonationRewardStatusEffect() const;
    float GetSpawnChance(bool inDungeon) const;
    // The chance times the signed multiplier of every favourite slot holding the quest, held to
    // "MaxFavoriteQuestsToStartChance" unless it was already at or above it.
    float ApplyFavoriteQuestMult(const DatabaseEntry* quest, float chance) const;
    // True when the item's definition derives from (or its base is) one of "PickupItemType".
    bool CanPickUp(const ItemBase* item) const;

    DatabaseEntry* Entry = nullptr;
    std::string Name;   // the entry's name
    int ClassIndex = 0; // "Class": the character class of that entry name; 0 without one

#define LIFESTONE_ARCHETYPE_MEMBER(kind, key) definitionkind::kind key{};
    LIFESTONE_ARCHETYPE_KEYS(LIFESTONE_ARCHETYPE_MEMBER)
#undef LIFESTONE_ARCHETYPE_MEMBER

    std::array<int, kDamageTypes> BaseResistance{};            // "BaseResistance" + DamageType name
    std::array<float, kDamageTypes> DamagePercent{};           // "DamagePercent" + DamageType name
    std::array<float, kDamageTypes> MoraleChangeWhenDamaged{}; // "MoraleChangeWhenDamaged" + DamageType name
    std::array<std::string, kAttackSoundTypes> AttackSound{};  // "AttackSound" + AttackSoundType name
    std::array<std::string, kAttackSoundTypes> CombatEffect{}; // "CombatEffect" + AttackSoundType name
    std::vector<DatabaseEntry*> StartingItems;                 // "StartingItem": unknown names skipped
    DatabaseEntry* IdleCallGroup = nullptr;                    // "IdleCallGroupName"
    std::vector<Attachment*> Attachments;                      // "Attachment": unknown names skipped
    Color LightColor;                                          // "LightColor" by name
    int LightType = 0;                                         // LightType
    Color RandomColorMin;
    Color RandomColorMax;
    DatabaseEntry* QuestItem = nullptr;
    std::vector<NpcChat*> NpcChats;           // "NpcChat": unknown names skipped
    DatabaseEntry* GuardItem = nullptr;       // any entry type
    int NpcType = 0;                          // "NpcType", read only for an "Npc"
    std::vector<DatabaseEntry*> Followers;    // "Follower": one slot per name, unknown ones empty
    bool UsesSkillWait = false;               // a maximum skill wait above 0
    DatabaseEntry* Music = nullptr;           // a "Music" entry
    std::vector<int> MoraleSourceTypes;       // MoraleSourceType per "MoraleSourceType"
    std::vector<int> MoraleSourceHazardTypes; // DamageType per "MoraleSourceHazardType"
    bool AttachmentsAllowed = true;           // not "NoAttachments"
    Formation* FormationDefinition = nullptr; // "Formation"
    int LootRarity = 0;                       // MonsterRarity
    DatabaseEntry* LootSkewType = nullptr;
    // Quests the archetype likes to start, one slot per name (unknown ones empty), each with a signed
    // multiplier of its chance; lists of different lengths are both emptied.
    std::vector<DatabaseEntry*> FavoriteQuestsToStartName;
    std::vector<DatabaseEntry*> PickupItemTypes; // "PickupItemType": unknown names skipped

    // The archetype's monster types below unique rarity, in database order (filled by GameData).
    std::vector<MonsterType*> MonsterTypes;
};
