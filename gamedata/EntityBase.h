// The part of every world object that the game server and the game client share: the server's
// entities and the client's mirrors derive from EntityBase. It keeps the replicated state
// (position, facing, health, covenant, light, model, opacity, scale, flags), plays the model's
// animations, and declares the one set of virtual queries through which server entities and client
// mirrors are asked alike; most of them are defaults here that the derived classes replace.
#pragma once

#include "content/ResourceManager.h"
#include "core/Listener.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CharacterClass;
class CovenantBase;
class GameBase;
class InventoryBase;
class ItemBase;
class ModelAnimation;
class ModelResource;
class RandomTimer;
class SkillDefinition;
class SkillUse;
class StatArray;
class EntityBase;

// Where a mover's CollectNearby reports the solid entities around it (the path finder's grid).
class PathObstacleSink
{
public:
    virtual void AddObstacle(EntityBase* entity) = 0;

protected:
    ~PathObstacleSink() = default;
};

class EntityBase : public Listener
{
public:
    // Animation priorities with a meaning of their own.
    static constexpr int kPriorityRestart = 1; // always restarts, never raises
    static constexpr int kPriorityIdle = 2;
    static constexpr int kPriorityWeakLow = 6; // the range a weak request respects
    static constexpr int kPriorityWeakHigh = 8;
    static constexpr int kPriorityReplayed = 14; // replayed from the server; anything may interrupt it

    // Loop modes.
    static constexpr int kLoopStop = 0;
    static constexpr int kLoopRepeat = 1;
    static constexpr int kLoopHold = 2;

    // Kinds of OnAnimationEvent.
    static constexpr int kEventFrame = 0;
    static constexpr int kEventStart = 1;
    static constexpr int kEventEnd = 2;

    // Bits of flags.
    static constexpr uint32_t kFlagHideModel = 1u << 0;
    static constexpr uint32_t kFlagTakeNoDamage = 1u << 1;
    static constexpr uint32_t kFlagHidden = 1u << 10;
    static constexpr uint32_t kFlagCantBeFullyKilled = 1u << 19;

    static constexpr float kNoDistance = 1e10f; // DistanceTo without an entity
    static constexpr float kFacingConeDegrees = 60.0f;
    static constexpr float kDefaultAttackTime = 1.5f;
    static constexpr float kModelPairDefault = 64.0f;
    static constexpr int kStateBitCount = 8;
    static constexpr int kEquipmentGroup = 1;
    static constexpr int kEquipmentSlots = 22;

    EntityBase();
    // Releases the model while the resource manager exists.
    ~EntityBase() override;
    EntityBase(const EntityBase&) = delete;
    EntityBase& operator=(const EntityBase&) = delete;

    // Virtual queries, in table order. The derived readers fill the entity from its entry.
    void OnEntryChanged(DatabaseEntry* entry) override;
    virtual void SetPosition(const WorldPos2& p);
    // Copies p snapped to the movement grid (even while snapping is off, never clamped), normalised.
    virtual void SetGridPosition(const WorldPos2& p);
    virtual int GetHealth() const;
    virtual int GetMaxHealth() const;
    virtual void SetHealth(int value);
    virtual int GetPower(bool flag) const;
    virtual void ChangePower(int amount, bool flag);
    virtual void SetCovenantIndex(int index);
    virtual int GetCovenantIndex() const;
    virtual Vec2 GetFacingVector() const;
    virtual float GetScale() const;
    virtual void ReleaseModel();
    virtual void RequestModel(const std::string& path, ResourceHandle& handle);
    virtual bool ShouldUpdate() const;
    // Ticks the timers, starts the idle animation once the model has loaded, advances the animation.
    virtual void Update(float elapsed);
    // Reports the obstacles around this mover to the grid; the base knows no other entities.
    virtual void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask);
    virtual bool AllowsItemRequirement(int requirement) const;
    virtual bool CanUseEquipSlot(int group, int slot, const ItemBase* item) const;
    virtual bool CanUseItemType(int itemType) const;
    virtual StatArray* GetStats() const;
    virtual int GetStat(int stat) const;
    virtual InventoryBase* GetInventory() const;
    virtual ItemBase* GetItem(int group, int slot) const;
    virtual bool HasFreeSlot(int group) const;
    virtual void OnItemAdded(int group, int slot, ItemBase* item, bool flag);
    virtual void OnItemRemoved(int group, int slot, ItemBase* item);
    virtual bool CanAdvanceAnimation() const;
    // kind: kEventFrame, kEventStart or kEventEnd; frame is -1 for the last two.
    virtual void OnAnimationEvent(int animation, int kind, int frame);
    virtual float GetOpacity() const;
    virtual bool IsEnemyOf(const EntityBase* other) const;
    virtual bool IsBreakable() const;
    virtual bool IsInteractingWithOwnNpc() const;
    virtual bool CanTurn() const;
    virtual bool CanMove() const;
    virtual bool CanFly() const;
    virtual int GetNpcType() const;
    virtual float GetMoveSpeed() const;
    virtual void RejectTwoHandedAndShield(EntityBase* sentient, ItemBase* item, bool keep);
    // The default ignores its argument and plays the model's "idle" looping at the idle priority.
    virtual void PlayIdleAnimation(bool flag);
    virtual void RunSkillHits(SkillUse* use);
    virtual float GetSkillStatBonus(int stat, int kind) const;
    virtual bool IsChestOrDoor() const;
    virtual bool IsInanimate() const;
    virtual bool IsPet() const;
    virtual bool IsCursedMode() const;
    virtual bool IsUnluckyMode() const;
    virtual bool IsPovertyMode() const;
    virtual bool IsBareBonesMode() const;
    virtual bool IsNoLifeMode() const;
    virtual bool IsFragileMode() const;
    virtual bool IsClumsyMode() const;
    virtual bool IsPrimaDonnaMode() const;
    virtual bool CanBeStunned() const;
    virtual CharacterClass* GetCharacterClass() const;
    virtual bool IsActor() const;
    // True for the server's sentients (SentientCast asks it in place of walking the type tree).
    virtual bool IsSentient() const;
    // True for the server's players (PlayerCast asks it in place of walking the type tree).
    virtual bool IsServerPlayer() const;
    virtual float GetAttackTime() const;
    virtual bool IsPlanet() const;
    virtual bool IsStar() const;
    virtual int GetEquipLocationFor(const ItemBase* item) const;
    virtual bool IsAwake() const;
    virtual bool IsSharedStash() const;
    virtual bool IsHardcoreMode() const;
    virtual bool IsNpc() const;
    virtual GameBase* GetGame() const;
    virtual int GetEffectiveLevel() const;
    virtual int GetAnimationSeed() const;
    virtual bool ChecksSkillItemRequirements() const;
    virtual bool IsCovenantLeader() const;
    // Doors and chests that take a lock; none here.
    virtual bool IsLockable() const;
    // Drops the timed records of an EntityState that a used skill spent; nothing here.
    virtual void ClearEntityStates(int state);
    // Inventory notifications and queries. Placing item pushed displaced out of its slot; moved tells
    // whether it went into a bag (a server player drops it on the ground when not).
    virtual void OnCantEquipTwoHandedAndShield(ItemBase* item, ItemBase* displaced, bool moved);
    // An item of the owner's inventory that lost its slot and found no other: true when the owner
    // took it (a server player drops it on the ground). Here nothing takes it and the inventory
    // keeps it aside.
    virtual bool TakeItemWithoutRoom(ItemBase* item);
    // The owner edits the equipment shown in its Loot group (a recruit's, say).
    virtual bool EditsLootEquipment() const;
    // A numbered player flag; false for characters that are not players.
    virtual bool HasPlayerFlag(int flag) const;
    // A container shown in a Loot group lets bags be put into that group.
    virtual bool PermitsBagsInLoot() const;

    // Light, health and flags.
    void SetLight(const float color[3], float falloff);
    void GetLight(float color[3], float& falloff) const;
    // Max health above 0 and health at or below 0. Without max health an entity is neither dead nor alive.
    bool IsDead() const;
    bool IsAlive() const;
    bool IsDeadBody() const;
    // 1 without max health.
    float GetHealthFraction() const;
    void HealUpToMax(int amount);
    bool HasFlag(int bit) const;

    // Model.
    void SetModelHandle(const ResourceHandle& handle);
    // "Models/" + name (kept when already there); nothing for an empty name or the model already set.
    void SetModel(const std::string& name);
    void ReleaseModelHandle();
    // No model any more: the handle released and the model name cleared.
    void ClearModel() { ReleaseModelHandle(); }
    // The model definition; waits for its load. None without a model or for another kind of resource.
    ModelResource* GetModelResource() const;
    int FindAttachPoint(const std::string& name) const;

    // Animation (the state machine both sides play).
    int PickAnimationIndex(const std::string& name) const;
    ModelAnimation* GetAnimationByName(const std::string& name) const;
    ModelAnimation* GetAnimationByIndex(int index) const;
    bool PlayAnimation(const std::string& name, int priority, int loopMode, bool force);
    // True when the animation was (re)started. weak forces the request unless the current priority
    // lies within kPriorityWeakLow to kPriorityWeakHigh.
    bool PlayAnimationByIndex(int index, int priority, int loopMode, bool force, bool weak);
    void RaiseAnimationPriority(int priority, int loopMode);
    void StopAnimation();
    void StopAnimationByName(const std::string& name);
    void AdvanceAnimation(float elapsed);
    void UpdateAnimationSpeed();
    void FireAnimationEvents();
    bool IsAnimationPlaying(const std::string& name) const;
    float GetAnimationPosition() const;
    int GetBlendSourceAnimation() const;

    // Facing and distance.
    void FaceTowards(const WorldPos2& target, bool turnAround);
    // With the game's "CanEverChangeDirectionInstantly", entity faces other at once.
    static void TurnTowardsEntity(const EntityBase* other, EntityBase* entity, bool turnAround);
    // other lies within kFacingConeDegrees of the facing.
    bool IsFacing(const EntityBase* other) const;
    // kNoDistance when either is missing; subtractRadii may make it negative.
    static float DistanceTo(const EntityBase* a, const EntityBase* b, bool subtractRadii);

    // Sentients.
    float GetDamagePerSecond() const;
    // skill is the definition of the skill used, none for a plain attack.
    static bool IsTargetInAttackRange(const SkillDefinition* skill, const EntityBase* attacker,
                                      const EntityBase* target);
    bool HasRaceSpecificEquipSlot(int group, int slot) const;
    int GetEquipmentArmor() const;
    // 1 + s (or 1 / (1 - s) for s < 0), s summed over the game's covenants that are good friends of ours.
    float GetFriendsSabotageMult() const;
    float GetFriendsGoodRumorMult() const;
    float GetFriendsBadRumorMult() const;
    float GetFriendsPositiveRumorMult() const { return GetFriendsGoodRumorMult(); }
    float GetFriendsNegativeRumorMult() const { return GetFriendsBadRumorMult(); }
    float GetFriendsPurificationMult() const;
    float GetFriendsRepairWeaponMult() const;
    float GetFriendsRepairArmorMult() const;
    int GetAlliesMagicChance() const;

    // Reports other to the grid when it is an obstacle for this mover: another entity that is solid,
    // whose SolidType bit is in the mask and whose grid position lies within the half-extents.
    void ConsiderObstacle(PathObstacleSink& grid, EntityBase* other, float halfWidth, float halfHeight,
                          int solidTypeMask) const;

    // The SolidType of a name; an empty name gives Normal without a log line.
    static int SolidTypeFromName(const std::string& name);

    // Fields, in the order both sides replicate and reset them.
    std::vector<RandomTimer*> timers; // owned by the derived object
    WorldPos2 position;
    WorldPos2 gridPosition;
    float facing = 0.0f; // degrees, kept in -180..180 by the turning operations
    float auxAngle = 0.0f;
    bool solid = true;
    int solidType = 0;
    std::string label;
    int entityId = -1; // index in the server's entity table
    int auxIndex = -1;
    int maxHealth = 0;
    int health = 0;
    int covenantIndex = -1;
    float lightColor[3] = {0.0f, 0.0f, 0.0f};
    float lightFalloff = 0.0f;
    float lightOffset[3] = {0.0f, 0.0f, 0.0f}; // the last is the height
    int lightType = 0;
    float scale = 1.0f;
    ResourceHandle model;
    std::string modelName;
    int previousAnimation = -1;
    float previousAnimationTime = 0.0f;
    int currentAnimation = -1;
    std::string currentAnimationName;
    float animationTime = 0.0f; // frames
    int animationFrames = 0;
    int animationPriority = 0;
    float animationSpeed = 0.0f; // frames per second
    bool animationMatchesMove = false;
    float animationMoveSpeed = 0.0f;
    bool animationJustStarted = false;
    int animationLoopMode = kLoopStop;
    int eventAnimation = -1;
    float eventTime = -1.0f;
    bool animationPaused = false;
    bool animationFinished = false;
    bool animationHeld = false;
    int animationStartCount = 0;
    bool animationBackwards = false;
    float modelPairA = 0.0f;
    float modelPairB = 0.0f;
    float radius = 0.0f;
    int auxInt = 0;
    uint32_t flags = 0;
    float opacity = 1.0f;
    int parentEntity = -1;
    int parentAttachPoint = -1;
    std::vector<bool> stateBits = std::vector<bool>(kStateBitCount, false);
    bool stateFlag = false;
    bool blocksSight = false;

private:
    // Makes index the current animation (step shared by the play and idle requests).
    void StartAnimationEntry(int index, const ModelAnimation& entry);
    void FireEndingAnimationEvents();
    void FireFrameEvents(int animation, int first, int last);
    float SumFriendValue(float (*value)(const CovenantBase&)) const;
};
