// A server skill: one learned or item-granted skill of one owner. Every use goes through Use: the
// requirement check (CheckUse, a failure code), the owner's failure message, the staged execution
// (casting, then the skill animation up to its "skillMarker", each stage a delayed "UseSkill" event),
// the cooldown and the client's "usedSkill"/"usedItem" line. Execute carries a use out: victims,
// hits, hate, effects, healing, projectiles and the costs. ComputePriority is the AI's preference.
//
// The cooldown is SkillBase's reuse timer: armed while cooling down, its duration the total and its
// remaining time what is left, so the shared queries (IsReady, GetCooldownFraction) read it too.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/RandomTimer.h"
#include "gamedata/SkillBase.h"

#include <string>
#include <vector>

class Actor;
class DamageList;
class DatabaseEntry;
class Entity;
class Item;
class ItemBase;
class Player;
class Sentient;
class SkillDefinition;
struct WorldPos2;

// The codes of the priority rule and of "SkillType".
namespace SkillTypeRule
{
enum Value : int
{
    Dot = 0,
    DirectDamage,
    Situational,
    Finish,
    Heal,
    Buff,
    Debuff,
    Stealth,
    Summon,
    Simple
};
} // namespace SkillTypeRule

// The answers of Skill::Execute.
namespace SkillExecuteResult
{
enum Value : int
{
    Failed = 0,
    TookEffect = 1,
    Staged = 2,
    AlreadyPending = 3
};
} // namespace SkillExecuteResult

// A safe class so that queued events refer to it without outliving it.
class Skill : public SafeClass, public SkillBase
{
public:
    static constexpr int kStageFresh = 0;
    static constexpr int kStageCast = 1;
    static constexpr int kStageEffect = 2;
    static constexpr int kAnimationCasting = 10; // animation kinds of the owner's play request
    static constexpr int kAnimationSkill = 11;
    static constexpr int kAnimationPriority = 10; // as an attack's: walking never cuts it short
    static constexpr float kUseCheckVariation = 0.1f; // the use-check wait varies by up to 10 %
    static constexpr float kNoAttackersRange = 300.0f; // "NoAttackers" and "TryToDisappear" look this far
    static constexpr float kTeleportNearDistance = 100.0f; // "TeleportBeforeAnim" only from farther away
    static constexpr float kSoundRange = 200.0f;
    static constexpr float kPriorityRandomShare = 0.05f; // equal skills alternate by up to 5 % more
    static constexpr float kFinishVeryLow = 0.1f;        // "Finish" health fractions and priorities
    static constexpr float kFinishLow = 0.2f;
    static constexpr float kFinishLowPriority = 0.75f;
    static constexpr float kTurnStepDegrees = 45.0f; // "TurnLeft"/"TurnRight" and "ProjAdditionalDir"

    Skill();
    explicit Skill(SkillDefinition* definition);
    ~Skill() override;

    // Item skills are made at level 1 until their item says otherwise.
    void Init() { fixedLevel = 1; }
    SkillDefinition* Definition() const { return const_cast<SkillDefinition*>(definition); }
    // The level, cached or worked out from the owner's stats.
    int GetSkillLevel() const { return GetLevel(); }

    // Use (server/entities/SkillUse.cpp).
    // True only when the skill took effect now.
    bool Use(Entity* target, Entity* owner, int stage, bool itemUse, Item* item);
    int CheckUse(Entity* owner, Entity* target, int stage, bool itemUse, const Item* item) const;
    // Whether CheckUse would answer Usable, found without the line of sight where another test fails.
    bool IsUsableNow(Entity* owner, Entity* target, int stage) const;
    // While one lives, the use checks of the owner on its target ask for sight once: the skill list
    // rates all its skills on the same world, so the answer holds for the whole pass.
    class SightScope
    {
    public:
        SightScope();
        ~SightScope();
        SightScope(const SightScope&) = delete;
        SightScope& operator=(const SightScope&) = delete;

    private:
        SightScope* outer;
    };
    void ReportUseFailure(int code, Entity* owner) const;
    void NotifyUsed(Entity* owner, const Item* item, bool used) const;
    void RestartUseCheck();
    void TickUseCheck(float dt);
    // The per-tick step; the list's form passes no item.
    void Update(float dt) override { Update(dt, nullptr); }
    void Update(float dt, Item* item);
    void SetOwner(EntityBase* newOwner) override;
    Entity* PickRandomEnemy(Entity* owner) const;
    // The text key a failure code shows, empty for the silent ones; the message kind in kind.
    static std::string GetFailureText(int code, const Entity* owner, int& kind);
    bool IsCoolingDown() const { return reuseTimer.armed && reuseTimer.remaining > 0.0f; }
    // Starts the cooldown from the cooldown time.
    void StartCooldown();

    // Execution (server/entities/SkillExecute.cpp, SkillTargets.cpp).
    int Execute(Entity* owner, Entity* target, int stage, bool itemUse, Item* item);
    int GetUseStage(int stage, Entity* owner) const;
    float GetCastTime(const Entity* owner) const;
    float GetAnimationTime(const Entity* owner) const;
    std::string GetAnimationName(const Entity* owner) const;
    bool AttackTargets(Entity* owner, Entity* target, Item* item, bool& hitFlag);
    bool ApplyToFriends(Entity* target, Entity* owner);
    void CollectEnemyTargets(Entity* owner, Entity* target, bool allInRange, std::vector<Entity*>& out) const;
    void CollectFriendlyTargets(Entity* owner, Entity* target, std::vector<Entity*>& out) const;
    bool CanAffect(Entity* entity, Entity* owner) const;
    bool IsValidTarget(Entity* entity) const;
    Entity* LaunchProjectile(Entity* owner, Entity* target, const WorldPos2& position, bool extra, bool spread);
    Entity* PickProjectileTarget(Entity* owner, bool checkRelation) const;
    bool ReverseProjectiles(Entity* owner);
    void ClearEntityStates(Entity* owner, Entity* entity) const;
    // Value operations: the key at the level, then the owner's modifiers of its kind.
    int GetPowerCost(const Entity* owner) const;
    float GetHateChange(const Entity* owner) const;
    float GetSilentHateChange(const Entity* owner) const;
    float GetReduceAllHate(const Entity* owner) const;
    float GetTotalTime(const Entity* owner) const;
    void BuildDamage(Entity* owner, Entity* target, DamageList& out) const;
    void BuildProjectileDamage(Entity* owner, DamageList& out) const;
    void BuildRadiusDamage(Entity* owner, DamageList& out) const;
    int GetHealAmount(Entity* owner, const Entity* recipient) const;
    int GetExtraProjectileCount(const Entity* owner) const;
    // The "StatusEffectStandStill" strength of a use at stage 0 (before the early release).
    int GetStandStillStrength(const Entity* owner) const;

    // Special effects (server/entities/SkillSpecial.cpp). mover is the victim or recipient, other the owner.
    bool Teleport(Entity* mover, Entity* other);
    // Any of the teleport keys is set.
    static bool Teleports(const SkillDefinition& d);
    bool SpawnMonsters(Entity* owner, Entity* body, Entity* target);
    void DespawnMonsterTypes(Entity* owner);
    // Deletes the summon of the type with the lowest health; false when there is none.
    bool RemoveWeakestSummon(Entity* owner, const DatabaseEntry* type);
    int CountSummons(Entity* owner, const DatabaseEntry* type) const;
    int GetMaxSummons(int level, Entity* owner) const;
    bool UseDeadBody(Entity* owner, Entity* body);
    void RaiseBody(Entity* body, Entity* raiser);
    void SetUpSummon(Actor* monster, Entity* summoner);
    void SpawnItemFromBody(Entity* body, int level);
    bool UseAllDeadBodies(Entity* owner);
    void SpawnObject(Entity* target, Entity* owner);
    void AlertFaction(Entity* owner);
    // Effects around a place (server/entities/SkillArea.cpp): "AreaEffect" at the owner's "TagName" or
    // at the owner; the gust blows out the torches it is strong enough for, the doors near are shut
    // and locked. Each answers how many it changed.
    void SpawnAreaEffect(Entity* owner);
    bool HasWind() const;
    int BlowWind(Entity* owner, const WorldPos2& position);
    bool HasShutDoors() const;
    int ShutDoors(Entity* owner, const WorldPos2& position);
    // Boarding (server/entities/SkillBoarding.cpp): through an item naming the boarders' covenant.
    void Board(Entity* victim, Entity* owner, Item* item);
    void UpdateBoarding(Item* item);
    void Unboard(Entity* owner, bool force);
    bool IsBoarded() const override { return boarded; }
    void ChangeMorale(Entity* owner);
    // Re-rolls the filled powerup slots (at least the first): the rarest usable of count candidates each.
    void ReplacePowerups(int count, Entity* owner);

    // AI (server/entities/SkillPriority.cpp).
    void ComputePriority(Entity* owner);
    Entity* PickAiTarget(Entity* owner) const;
    Entity* PickHealTarget(Entity* owner) const;
    Entity* PickBuffTarget(Entity* owner) const;
    void OnPointsAdded(int points);
    void OnIncreased(int newLevel) override { OnPointsAdded(newLevel); }
    void RefreshPassiveEffects();
    // A combat event of the owner: "SuccessfulHit", "SuccessfulKill", "AttackMiss" or "WhenHit".
    void OnOwnerEvent(const std::string& event, Entity* other, bool flag, const Skill* eventSkill);

    // Fields after SkillBase's, in declaration order.
    float priority = 0.0f;
    RandomTimer useCheckTimer;
    bool useCheckReady = true;
    Sentient* ownerSentient = nullptr; // the owner as a Sentient, or none
    Player* ownerPlayer = nullptr;     // the owner as a Player, or none
    SafePointer lastProjectile;
    bool boarded = false;
    SafePointer boardedEntity;
    int boardedValue = 0;
    int cachedLevel = 0; // the boarding item's level, the skill's level while boarded
    // The status effect an item's skill keeps on another sentient: active, on whom, under which tag.
    bool effectActive = false;
    SafePointer effectTarget;
    int effectTag = 0;

private:
    // The sight tests of CheckUse: Usable or CantSee.
    int CheckSight(Entity* owner, Entity* target) const;
    int CheckUseInOrder(Entity* owner, Entity* target, int stage, bool itemUse, const Item* item,
                        bool sightLast) const;
    // One roll of a fraction on random stream 0 (always false without a random system).
    static bool Roll(float chance);
    void RefreshPassiveEffect(Sentient* owner, const std::string& effectName);
    // A new monster for a summon, not yet in the world; none when no monster could be made.
    Actor* MakeSummon(Entity* owner, int monsterLevel, const WorldPos2& place) const;
};
