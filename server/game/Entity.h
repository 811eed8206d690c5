// The server's world object: everything that stands in the world derives from Entity. It adds to the
// shared EntityBase what only the server needs: the use behaviour of objects (a status effect, a skill
// and a sound for whoever uses it, optional disappearance), attached children and hazards, an owner,
// the database keys every world object shares, the seven entity events, base damage and healing, and
// the full set of virtual operations through which the game treats every world object alike.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/EntityBase.h"

#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class ClassInfo;
struct Matrix3;
struct WorldPos3;
class Covenant;
class DamageList;
class DatabaseEntry;
class Event;
class Game;
class Hazard;
class ItemBase;
class MessageBuffer;
class Player;
class Sentient;
class ServerClient;
class Skill;
class Trap;
class StatusEffectBase;
struct EntityRecordFields;

// The replicated kinds of records the server sends; an entity names its kind with GetReplicatedKind.
namespace ReplicatedKind
{
enum Value : int
{
    OwnPlayer = 0,
    PlayerCovenant = 1,
    Item = 2,
    Quest = 3,
    Recruit = 4,
    GameState = 5,
    Actor = 6,
    Chest = 7,
    OtherEntity = 8,
    Gate = 9,
    GroundItem = 10,
    Projectile = 11,
    PlayerEntity = 12,
    Door = 13,
    Torch = 14,
    GroundTrap = 15,
    AiCovenant = 16,
    ClientInput = 17,
    PlayerList = 18,
};
constexpr int kCount = 19;
} // namespace ReplicatedKind

// Collision classes of the "CollisionMask" key.
namespace CollisionMask
{
constexpr int Ghost = 0;
constexpr int Sight = 1;
constexpr int Player = 21;
constexpr int Teleport = 23;
constexpr int Spider = 37;
constexpr int Normal = 53;
constexpr int Liquid = 57;
} // namespace CollisionMask

class Entity;

// What a projectile launch carries, in the order the projectile takes it on.
struct ProjectileLaunch
{
    std::string entryName; // a Projectile entry
    const DamageList* damage = nullptr;
    bool firstFlag = false;
    bool secondFlag = false;
    Entity* source = nullptr;
    Entity* target = nullptr;
    WorldPos2 targetPosition;
    Entity* linkedObject = nullptr;
    int objectLevel = 0;
    float radius = 0.0f;
    const DamageList* secondDamage = nullptr;
    std::string modifierKey;
    Entity* shooter = nullptr;
    float value = 0.0f;
    bool thirdFlag = false;
    bool fourthFlag = false;
    Entity* startEntity = nullptr;
    float speedScale = 1.0f;
    int finalSetUp = 0;
};
// Makes a projectile of the entry from the launch and adds it to the world (none when refused);
// the projectile system installs it. Uninstalled, nothing is fired.
using ProjectileFactory = Entity* (*)(DatabaseEntry* entry, const ProjectileLaunch& launch);
extern ProjectileFactory g_projectileFactory;
// None for a name that is no Projectile entry.
Entity* FireProjectile(const ProjectileLaunch& launch);

// The registered record of a server class; none without a class registry.
ClassInfo* FindServerClass(const char* name);

class Entity : public EntityBase
{
public:
    static constexpr const char* kClassName = "Entity";

    // Flag bits of Entity itself (the others belong to the subclasses).
    static constexpr uint32_t kFlagKeepFullHealth = 1u << 5; // lethal damage restores full health

    static constexpr float kDisappearDelay = 5.0f;  // after use or death, time for the fade
    static constexpr float kDeathEffectTime = 5.0f; // life of the death effect
    static constexpr float kFadeRemoveDelay = 1.0f;
    static constexpr int kNoEquipLocation = 21; // EquipedLocation::None
    // The fade, scale and move steps: one queued event carries the target and the step per interval.
    static constexpr float kFadeInterval = 0.049f;
    static constexpr float kScaleInterval = 0.05f;
    static constexpr float kMoveInterval = 0.05f;

    Entity();
    ~Entity() override;

    // The "Entity" class record; its handlers answer for every subclass.
    ClassInfo* GetClassInfo() const override;
    // Stores the handlers of the seven entity events in the "Entity" record (its post-init).
    static void BindEventHandlers();

    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the keys every world object shares from entry (none: nothing is read).
    virtual void ReadDatabase(DatabaseEntry* entry);

    // EntityBase operations the server answers itself.
    void SetPosition(const WorldPos2& p) override; // moves the spatial entry first
    int GetStat(int stat) const override;          // the covenant answers; 0 without one
    GameBase* GetGame() const override;
    void Update(float elapsed) override; // EntityBase's update, damage of the tick cleared, hazards

    // The operations added by Entity, in their fixed order.
    virtual void SetupForLevel(int level);
    virtual void SetObjectLevel(int value);
    virtual bool CanStandAt(const WorldPos2& p) const;
    virtual bool SpareQuery() const;
    virtual void CollectReplicatedEffects(std::vector<StatusEffectBase*>& out) const;
    virtual void WriteNet(MessageBuffer& buffer, Player* receiver);
    virtual void SpareHook(int value);
    // The damage dealt. The six middle arguments belong to the subclasses' overrides.
    virtual int TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                           int extra4, bool damageEquipment, bool ignoreShields);
    // The amount healed.
    virtual int Heal(int amount, Entity* source, bool showText);
    virtual void OnDamaged(Entity* attacker, int amount, int kind);
    virtual bool IsDamageable() const;
    // Alive, not on its way out, and it takes damage: something a monster may break through.
    bool IsAttackable() const;
    virtual Covenant* GetCovenant() const;
    virtual void OnAttackedBy(Entity* attacker);
    virtual bool CanReceiveEffect(DatabaseEntry* effect, Entity* source) const;
    virtual bool HasStatusEffectType(int type) const;
    virtual void AddStatusEffectByName(const std::string& name, Entity* source, int level, int flags);
    virtual void AddStatusEffect(DatabaseEntry* effect, Entity* source, int level, int flags);
    virtual void SendBehaviorEvent(int kind, int argument);
    virtual void TryUse(Entity* user);
    virtual void Use(Entity* user);
    virtual void Toggle(Entity* user);
    virtual void RecordEntityState(int state, int value);
    virtual int AdjustByEffects(Entity* source, int amount, int unused);
    virtual bool PassesEffectChecks() const;
    virtual void DumpInfo() const;
    virtual void AddHatedBy(Sentient* sentient);
    virtual void RemoveHatedBy(Sentient* sentient);
    virtual void SetStat(int stat, int value);
    virtual Entity* GetTarget() const;
    virtual bool IsRelevantTo(const ServerClient* client, const Player* player) const;
    virtual void AddRelatedEntities(std::vector<Entity*>& out);
    virtual bool IsAllyOf(const Entity* other) const;
    virtual bool IsHostileTo(const Entity* other) const;
    virtual void GetHitSoundName(int impactKind, std::string& out) const;
    virtual void GetHitEffectName(int hitKind, std::string& out) const;
    virtual void BuildDamageList(StatusEffectBase* effect, Entity* source, DamageList& out);
    virtual float GetHamstringChance() const;
    virtual WorldPos2 GetHomePosition() const;
    virtual void OnAttackEvent(Entity* target, bool flag);
    virtual void OnHitTaken(Entity* attacker, int type);
    virtual void OnHitDodged(Entity* attacker, int a, int b);
    virtual void RecordHighestDamage(int amount);
    virtual void OnNoticed(Sentient* by, int extra);
    virtual void Relocate(const WorldPos2& p, bool flag);
    // A projectile of this entity's hit something (actors step off their spot).
    virtual void RaiseAlarm() {}
    virtual int GetMusicIndex() const;
    virtual void PickLock(Entity* user);
    virtual bool IsZombie() const;
    virtual float GetCovenantShare() const;
    virtual void NotifyCovenant(int notice);
    virtual void OnAdded(int argument);
    virtual void OnRewarded(int reward);
    virtual bool IsTrap() const;
    virtual bool CanPurge() const;
    virtual bool TakesKey() const;
    virtual void SetKey(const std::string& key);
    virtual void OnTrigger(Entity* activator, const std::string& triggerName);
    // A trigger may give this entity its name to answer to: ground traps, and chests and doors that take
    // a key (the name is their key).
    virtual bool AcceptsTriggerName() const { return TakesKey(); }
    virtual void SetTriggerName(const std::string& name)
    {
        if (TakesKey())
            SetKey(name);
    }
    // An unlock earned in this world; only players keep it.
    virtual void AddWorldUnlock(const std::string& name) { (void)name; }
    virtual bool IsKillable() const;
    virtual bool CanBeCriticallyHit() const;
    virtual bool CanGetDeepWounds() const;
    virtual bool ShouldSave() const;
    virtual void Save(MessageBuffer& buffer);
    virtual void Load(int version, MessageBuffer& buffer);
    virtual int GetReplicatedKind() const;
    virtual bool IsInWorld() const;
    virtual bool CanBeEaten() const;
    virtual void SetOwnerEntity(Entity* owner);
    virtual Entity* GetOwnerEntity() const;
    virtual bool IsRoaming() const;
    virtual float GetHitDurabilityMult() const;
    virtual float GetHitOtherDurabilityMult() const;
    virtual bool EquipItemFromEntry(DatabaseEntry* item, int a, int b, int c);
    virtual bool IsBroken() const;
    virtual void OnNearbyLightningStrike();
    virtual int AddXp(int amount, int sourceKind, float factor);
    virtual bool IsInteractingWith(const Entity* other) const;
    virtual int AbsorbDamage(int amount);
    virtual int DamageEquipment(int amount);
    virtual int ReduceDamage(int amount);
    virtual bool IsAlwaysRelevant() const;
    virtual void OnJoinCovenant(Covenant* covenant, bool flag);
    virtual bool HasCovenantDuty() const;
    virtual void OnItemEffect(int effect, int value);
    virtual bool HasFancyDeath() const;
    // How many of the effect's instances the entity carries; only a sentient carries effects.
    virtual int GetEffectCount(const DatabaseEntry* entry) const;
    virtual void ReportToCovenant(int a, int b);
    virtual Entity* GetInteractionTarget() const;
    virtual bool CanHoldGold() const;
    virtual bool CanHoldTech() const;
    virtual bool CanHoldCrew() const;
    virtual void UpdateGuardQuest();
    virtual float GetSpeedFactor() const;
    virtual void ApplyToEquipment(Sentient* sentient, int value);
    virtual void ArmTrap(float value);
    virtual float GetZombieInfectionChance() const;
    virtual bool HasStateFlag(int type) const;
    virtual bool HasEffectFlagA() const;
    virtual float GetLootSkewChance() const;
    virtual int GetLootSkewType() const;
    virtual void GetDamageMultipliers(float& keepMultiplier, float& overTimeConversion) const;
    virtual bool HasEffectFlagB() const;
    virtual bool HasEffectFlagC() const;
    virtual void OnAlerted(Entity* other);
    virtual bool CanUseItem(const ItemBase* item) const;
    virtual bool CanBeHurt() const;
    virtual void AddInsanity(float amount);
    virtual void BeforeDelete();
    virtual bool BelongsToCovenant() const;
    virtual void OnShotMissed();
    // The entity disarmed the trap; players keep score of it.
    virtual void OnTrapDisarmed(Trap* trap);

    // The common part of the entity's network record, as WriteNet sends it before the kind's own
    // fields. The receiving player's own position and facing are blanked (its client predicts them);
    // baseline mode writes an idle animation as the start-up baselines hold it.
    static void WriteNetRecord(const Entity* entity, MessageBuffer& buffer, bool baselineMode,
                               const Player* receiver);
    void FillNetRecord(EntityRecordFields& out, bool baselineMode, const Player* receiver) const;
    // Trees, grass and the like: left out for low-bandwidth clients.
    bool IsDetailObject() const;

    // Destination: the second position, set with the position on placement (EntityBase's grid position).
    void SetDestination(const WorldPos2& p) { SetGridPosition(p); }

    // Opacity towards target over seconds, in steps of queued "fadeTo" events; at once for 0 seconds.
    void FadeTo(float target, float seconds);
    bool IsFading() const;
    // Deletion through the queue: a "delete" event after seconds; the entity stops being solid at once.
    // Nothing when a delete is already on its way.
    void ScheduleDelete(float seconds);
    bool IsDeletePending() const;

    // Scale towards target over seconds in "scaleTo" steps; fade and grow in from nothing.
    void ScaleTo(float target, float seconds);
    void FadeIn(float seconds);
    void GrowIn(float seconds);
    // Walks to target over seconds in "moveTo" steps, crossing level borders; at once for 0 seconds.
    void MoveTo(const WorldPos2& target, float seconds);

    // Attachments.
    Entity* GetParent() const;
    void AddChild(Entity* child);
    void Detach();
    // Detaches first; with a parent, hangs at the named attach point of its model (-1 when unknown).
    void AttachTo(Entity* parent, const std::string& attachPointName);
    // Every child leaves the table and is deleted.
    void DeleteChildren();
    // Every attached entity takes this entity's id as its owner's.
    void SetAttachmentOwners();
    bool HasChildAt(const std::string& attachPointName) const;
    // The first child of that model at the point (else the first of that model without one) leaves and
    // is deleted through the queue; false when none matches.
    bool RemoveAttachmentsAt(const std::string& modelName, const std::string& attachPointName);
    void RemoveAttachmentsAtPoint(const std::string& attachPointName);
    // A plain entity of the model added to the table and hung at the parent's point; none when refused.
    // With topSlot the child takes the table's highest free slot (Game::FindTopFreeSlot).
    static Entity* SpawnAttachedEntity(Entity* parent, const std::string& modelName,
                                       const std::string& attachPointName, float scale, DatabaseEntry* entry,
                                       bool topSlot = false);
    // The same for a while, only where some player may see it.
    static Entity* SpawnTimedAttachment(Entity* sentient, const std::string& modelName,
                                        const std::string& attachPointName, float seconds);
    static void AddAttachment(const Attachment* definition, Entity* sentient, bool topSlot = false);
    // An actor's own attachments, made as it enters the world: in the top slots, so that the ids of
    // the entities made after it, and of those a world file still has to place, stay as they were.
    static void AddAttachments(const std::vector<Attachment*>& list, Entity* actor);
    static void AddAttachmentsFromEntry(const DatabaseEntry* entry, Entity* sentient);
    static void RemoveAttachmentsFromEntry(const DatabaseEntry* entry, Entity* sentient);
    void SetOwner(Entity* owner);
    Entity* GetOwner() const;

    // Hazards named by the entry's "Hazard" values; unknown names are skipped.
    void AddHazardsFromEntry(const DatabaseEntry* entry);
    // The strength of the first hazard (of the kind) whose rounded strength is positive; 0 when none.
    float GetHazardValue() const { return GetHazardValueOfKind(0); }
    float GetHazardValueOfKind(int kind) const;
    bool AnyHazardActive() const;
    // The rounded strength of the first hazard of that damage type whose rounded strength is positive.
    int GetHazardSourceStrength(int damageType) const;
    bool IsFlammable() const;

    // Placement near a position: the first free cell around it (the position itself when none is).
    void TeleportNear(const WorldPos2& target);
    // A copy of the entity's definition placed one grid step away in a random direction.
    void Spread(float fadeInSeconds, float growInSeconds, float moveInSeconds);

    // Senses and small queries.
    // A creature: its skill list applies the creature-only rules (the same answer as
    // ChecksSkillItemRequirements; actors are creatures).
    bool IsCreature() const { return ChecksSkillItemRequirements(); }
    // The server's names for shared queries of the entity base; each answers as that query does.
    bool IsSelectable() const { return CanAdvanceAnimation(); }
    bool IsWithOwnNpc() const { return IsInteractingWithOwnNpc(); }
    void ValidateEquip(EntityBase* sentient, ItemBase* item, bool quiet)
    {
        RejectTwoHandedAndShield(sentient, item, quiet);
    }
    float GetSkillBonus(int stat, int attribute) const { return GetSkillStatBonus(stat, attribute); }
    bool AreSkillsActive() const { return IsAwake(); }
    int GetVariationSeed() const { return GetAnimationSeed(); }
    int EquipLocationFor(const ItemBase* item) const { return GetEquipLocationFor(item); }
    // The challenge-mode bits of a player's flag set, by bit.
    bool PlayerFlag65() const { return IsHardcoreMode(); }
    bool PlayerFlag67() const { return IsCursedMode(); }
    bool PlayerFlag70() const { return IsUnluckyMode(); }
    bool PlayerFlag71() const { return IsPovertyMode(); }
    bool PlayerFlag73() const { return IsFragileMode(); }
    bool PlayerFlag74() const { return IsClumsyMode(); }
    bool PlayerFlag77() const { return IsPrimaDonnaMode(); }
    bool PlayerFlag81() const { return IsBareBonesMode(); }
    bool PlayerFlag82() const { return IsNoLifeMode(); }
    static bool CanSee(const Entity* viewer, const Entity* target);
    bool CanSee(const Entity* target) const { return CanSee(this, target); }
    // 0 to 7 in 45-degree sectors: 0 ahead, 2 to the right, 4 behind, 6 to the left.
    int GetRelativeDirection(const Entity* other) const;
    // Seconds to the marker of the animation; 0 when the model has no such animation.
    float GetAnimationMarkerTime(const std::string& animationName, const std::string& markerName) const;
    void PlaySound(const std::string& soundName, float range, float volume) const;
    bool CanRespawn() const;
    Entity* GetCovenantLeaderEntity() const;
    int GetCovenantDefinitionValue() const;
    // Deletes every entity of the list, each taken out of the table first, then clears the list.
    static void DeleteEntitiesInList(std::vector<SafePointer>& list);
    static void RemoveFromList(std::vector<SafePointer>& list, const Entity* entity);
    void PostEventAfter(Event* event, float delay);
    // Where the named attach point of the model stands in the world in the current animation: the
    // entity's place (height 0) without a model or such a point.
    void GetAttachPointTransform(const std::string& attachPointName, WorldPos3& out, Matrix3& rotation) const;

    // The facing of a compass direction 0 to 7, North first (45, 0, -45 ... 90); 0 for any other value.
    static float DirectionFacing(int direction);

    // The collision class of a name; unknown names log an error and leave mask as it was.
    static void ReadCollisionMask(const std::string& name, int& mask);
    // The same, into the entity's own collision mask.
    static void SetCollisionMask(const std::string& name, Entity* entity);

    // Server-only state.
    int objectLevel = 0;
    DatabaseEntry* useStatusEffect = nullptr; // not owned
    std::string useSoundName;
    Skill* useSkill = nullptr; // owned
    bool disappearAfterUse = false;
    bool disappearAfterPlayerUse = false;
    bool disappearOnDeath = false;
    std::vector<SafePointer> children; // owned by the entity table
    bool modelFixed = false;
    bool mayMove = true;
    std::vector<Hazard*> hazards; // owned
    bool spawned = false;         // made by the entity factory
    bool extraSpawn = false;      // another entity's additional spawn
    bool dontSave = false;
    int collisionMask = CollisionMask::Normal;
    bool questObject = false;
    bool detailObject = false;
    SafePointer owner; // the root owner
    bool notDetailObject = false;
    int lastHitLayer = 0;
    bool cantPurge = false;
    bool neverSendAcrossNetwork = false;
    int uniqueId = -1; // persistent id that saved files refer to; -1 for none
    bool loadFailed = false; // Load met a record it could not read (the error is logged)

private:
    // Hazards of a world object: created, then told of its death and of its deletion.
    void ReadHazards(DatabaseEntry* entry);
    void ShowDeathEffect();
};
