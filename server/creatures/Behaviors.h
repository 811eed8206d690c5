// The thirty behaviour kinds. Every kind keeps the tuning keys it reads (one table gives, per kind,
// the keys of its behaviour data entry and of its archetype's own entry), and copies them when it is
// cloned. Sleep, Idle, Melee, Ranged, Approach, Retreat, ReturnHome, FollowLeader, AvoidLeader,
// AvoidDanger, Pray, LifestoneRegen, UseObject and UseSkill act, and so do the covenant errands.
#pragma once

#include "core/GameTime.h"
#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "gamedata/RandomTimer.h"
#include "server/creatures/BehaviorBase.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The tuning values a behaviour read, by key: every value a key gave, in order. A key that was not
// read reads as 0, false, "" or an empty list.
class BehaviorTuning
{
public:
    void Clear() { m_values.reset(); }
    // Reads every key of the space-separated list from the entry (with its "Base" chain).
    void Read(DatabaseEntry* entry, const char* keys);
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    float Number(std::string_view key, float fallback = 0.0f) const;
    bool Flag(std::string_view key) const { return Number(key) != 0.0f; }
    std::string Text(std::string_view key) const;
    const std::vector<std::string>& Texts(std::string_view key) const;

private:
    struct Value
    {
        std::string name;
        std::vector<std::string> texts;
        float number = 0.0f; // the first text read as a number, once: each actor's copy asks for it
    };
    const Value* Find(std::string_view key) const;

    using Values = std::vector<Value>;
    // Shared by the copies made for actors (copying the texts was most of an actor's set-up); a read
    // puts its own list in place of the shared one.
    std::shared_ptr<const Values> m_values;
};

// The keys of one kind: of its behaviour data entry, then of its archetype's own entry.
struct BehaviorKeys
{
    const char* data;
    const char* owner;
};
// By ActorBehavior code.
extern const BehaviorKeys kBehaviorKeys[BehaviorBase::kCount];

// A behaviour with its kind's tuning table; the base of every kind.
class TunedBehavior : public BehaviorBase
{
public:
    explicit TunedBehavior(int code) : m_code(code) {}
    void CopyFrom(const BehaviorBase& other) override;
    void ReadBehaviorData(DatabaseEntry* entry) override;
    void ReadOwnerData(DatabaseEntry* entry) override;
    int GetType() const override { return m_code; }

    BehaviorTuning tuning;
    bool dataRead = false; // a behaviour data entry was read (its missing keys read 0)

protected:
    // The kind takes its fields from the tuning after every read and copy.
    virtual void ApplyTuning() {}

private:
    int m_code;
};

// The chase both fighting approaches keep: the target followed, where it stood a tick ago, and
// whether a flight from the owner is being chased and for how long.
class ChaseBehavior : public TunedBehavior
{
public:
    static constexpr float kFleeStepMin = 1.0f;       // a target must move this far in a tick to flee
    static constexpr float kChaseLinger = 2.0f;       // seconds a chase outlasts the last flight
    static constexpr float kGiveUpSoundRange = 400.0f;

    using TunedBehavior::TunedBehavior;

    SafePointer target; // cleared by the target's destruction
    WorldPos2 lastTargetPosition;
    bool chasing = false;
    float chaseTimer = 0.0f;
    GameTime lastFleeTime;
    bool gaveUp = false;
    std::string chaseGiveUpSound;

protected:
    // Follows the owner's current target; true when it changed, so the chase starts over.
    bool TakeTarget(Entity* now);
};

// The fallback at the end of a stack: may always start, never ends, does nothing.
class BehaviorSleep : public TunedBehavior
{
public:
    BehaviorSleep() : TunedBehavior(ActorBehavior::Sleep) {}
    bool CanStart() override { return true; }
    bool ShouldContinue() override { return true; }
    void Update(float dt) override { (void)dt; }
};

// The ambient life of an actor while a player is near: it stands, strolls to points around its guard
// post or patrols between the post and a point, turns toward its enemy, and now and then makes its
// idle sound, which the others of its call group nearby may answer (server/creatures/BehaviorIdle.cpp).
class BehaviorIdle : public TunedBehavior
{
public:
    static constexpr float kDefaultIdleDistance = 1000.0f; // without any behaviour data
    static constexpr float kDefaultMinSoundDistance = 500.0f;
    static constexpr float kDefaultMaxSoundDistance = 1000.0f;
    static constexpr float kArrivalDistance = 0.5f; // a leg ends this near its goal
    static constexpr int kSoundAnimationPriority = 4;
    static constexpr int kIdleCallFilter = 0x51; // the entities an idle call reaches

    BehaviorIdle();
    bool CanStart() override;
    bool ShouldContinue() override;
    bool IsUninterruptible() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void OnNotice(Event* event) override;
    float IdleDistance() const { return idleDistance; }

    void Think();
    bool PickWanderPoint();
    void EndLeg();
    void TryIdleSound();
    // The chance of one idle-sound roll after the world modifiers, the guard and the rarity factors.
    float IdleSoundChance();

    RandomTimer thinkTimer;
    RandomTimer soundTimer;
    RandomTimer stillTimer;
    bool walking = false;
    bool hasWanderPoint = false;
    WorldPos2 wanderPoint;
    bool toPost = false;
    float idleSoundChance = 0.0f;
    float idleSoundAnswerChance = 0.0f;
    std::string idleSoundAnimation;
    std::string idleSound;
    bool playingSoundAnimation = false;
    float idleDistance = kDefaultIdleDistance;
    bool dontRunWhenTargeted = false;
    bool dontRunWhenHaveEnemy = false;
    bool dontMove = false;
    bool dontInterruptPatrol = false;
    bool answerCall = false;
    float minSoundDistance = kDefaultMinSoundDistance;
    float maxSoundDistance = kDefaultMaxSoundDistance;
    float patrolRange = 0.0f;

protected:
    void ApplyTuning() override;

private:
    // Halts a stroll where the owner stands.
    void Halt();
    const WorldPos2& LegGoal() const;
};

// Chases the owner's target, strikes it at the owner's attack spacing when close enough, may sprint
// after a fleeing target and gives up a chase that lasts too long (server/creatures/BehaviorMelee.cpp).
class BehaviorMelee : public ChaseBehavior
{
public:
    static constexpr float kAttackSlack = 0.05f;      // added to the attack spacing
    static constexpr float kReachInGridCells = 2.0f;  // strikes when the edges are nearer than this
    static constexpr int kAttackPriority = 9;         // the animation level of a strike

    BehaviorMelee();
    bool CanStart() override;
    bool ShouldContinue() override;
    bool IsUninterruptible() override { return waitingOnAnimation; }
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void PrintDebug() const override;

    void UpdateTarget();
    bool IsTargetFleeing() const;
    void UpdateChase();
    void SetChasing(bool on);
    void TryAttack();

    float chaseTime = 0.0f;
    float sprintChance = 0.0f;
    RandomTimer attackTimer;
    bool waitingOnAnimation = false;
    int attackAnimation = 1;
    bool dontApproachIfRangedNpc = false;

protected:
    void ApplyTuning() override;

private:
    void EndChase();
};

// Stands where it is and shoots its archetype's projectile at the target while the target is inside
// the fire band (server/creatures/BehaviorMelee.cpp).
class BehaviorRanged : public TunedBehavior
{
public:
    static constexpr int kFireAnimationPriority = 9;

    BehaviorRanged();
    bool CanStart() override { return IsTargetInFireRange(); }
    bool ShouldContinue() override { return IsTargetInFireRange(); }
    void Update(float dt) override;
    bool IsTargetInFireRange() const;
    void TryFire();

    RandomTimer fireTimer;
    SafePointer target;
    float minFireRange = 0.0f;
    float maxFireRange = 0.0f;
    std::string projName;
    std::string projAnim;
    int projDamage = 0;
    float projAttackSpeed = 0.0f;

protected:
    void ApplyTuning() override;
};

// Uses the prayer skill when power runs low, at most once per cooldown.
class BehaviorPray : public TunedBehavior
{
public:
    static constexpr const char* kSkillName = "SkillPrayer";

    BehaviorPray();
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override { (void)dt; }

    RandomTimer prayTimer;
    bool firstWaitDrawn = false; // the first cooldown's length is drawn

protected:
    void ApplyTuning() override;
};

// Walks to its covenant's lifestone and uses it until healed.
class BehaviorLifestoneRegen : public TunedBehavior
{
public:
    static constexpr float kUseDistance = 96.0f; // the lifestone is used from nearer than this

    BehaviorLifestoneRegen() : TunedBehavior(ActorBehavior::LifestoneRegen) {}
    bool CanStart() override;
    bool ShouldContinue() override;
    void Stop() override;
    void Update(float dt) override;
    bool IsUsing(const Entity* object) const override;
    Entity* FindLifestone() const;

    float maxDistance = 0.0f;
    bool using_ = false;

protected:
    void ApplyTuning() override { maxDistance = tuning.Number("MaxDistance"); }
};

// Closes in on the owner's target from beyond "MaxRange" until inside "MaxOptimalRange", straight at
// it or, strafing, toward the side point that needs the smaller turn; a target that keeps fleeing
// longer than "MaxChaseTime" is given up and leaves the hate list (server/creatures/BehaviorApproach.cpp).
class BehaviorApproach : public ChaseBehavior
{
public:
    static constexpr float kOffsetSpread = 10.0f;    // the destination's random offset, each axis
    static constexpr float kTurnTieDegrees = 0.001f;  // turns closer than this are equal

    BehaviorApproach() : ChaseBehavior(ActorBehavior::Approach) {}
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;

    void SyncTarget();
    bool IsTargetFleeing() const;
    void UpdateChase();
    WorldPos2 ComputeDestination();

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;
    float maxChaseTime = 0.0f;
    bool sprint = false;
    bool strafe = false;
    Vec2 offset;
    bool onlyIfRangedNpc = false;

protected:
    void ApplyTuning() override;
};

// Runs from the target when too close, badly hurt, demoralised, hidden or after landing a hit, then
// waits out "RetreatTime" before it may run again (server/creatures/BehaviorRetreat.cpp).
class BehaviorRetreat : public TunedBehavior
{
public:
    static constexpr float kRetreatTimeSpread = 1.1f; // the cooldown is drawn up to this times RetreatTime
    static constexpr float kEffectSeconds = 5.0f;
    static constexpr float kHelpSoundRange = 500.0f;
    static constexpr float kReputationSpreadRange = 1000.0f;
    // Free-cell rings searched around a retreat point: two cells past an actor's own reach keeps the
    // leg near where it was aimed.
    static constexpr int kFreeCellRings = 5;
    static constexpr int kSolidMask = 0x17;

    BehaviorRetreat();
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    void OnNotice(Event* event) override;

    WorldPos2 PickRetreatPosition() const;
    // Health over maximum health; 1 for an owner whose maximum is 0 or less.
    float HealthRatio() const;

    float minRange = 0.0f;
    RandomTimer retreatTimer;
    bool landedHit = false;
    bool onHit = false;
    bool whenHidden = false;
    bool dontRunWhenTargeted = false;
    bool dontRunWhenHateEnemy = false;
    bool useMorale = false;
    bool keepRetreating = false;
    bool sprint = false;
    bool onlyIfRangedNpc = false;
    float retreatDistance = 0.0f;
    float lowHealth = 0.0f;
    std::string effect;

protected:
    void ApplyTuning() override;

private:
    // The morale consequences of running: the cry for help, insanity, the news and the reputation.
    void RanAway();
};

// Walks the owner back to its guard post in legs of at most 250 units once it strayed beyond
// "StartDistance"; puts it there at once on Stop when no player is near and the return failed.
class BehaviorReturnHome : public TunedBehavior
{
public:
    static constexpr float kLegLength = 250.0f;
    static constexpr int kLegFreeCellRings = 8;
    static constexpr int kTeleportSearchRings = 4;
    static constexpr float kStopTolerance = 0.5f;        // a failed return waits until moved this far
    static constexpr float kNoTeleportPlayerRange = 1000.0f;

    BehaviorReturnHome() : TunedBehavior(ActorBehavior::ReturnHome) {}
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;

    void MoveTowardHome();
    bool ShouldTeleportHome() const;

    float startDistance = 0.0f;
    float endDistance = 0.0f;
    WorldPos2 home;
    WorldPos2 lastStopPosition;
    bool teleportOnStop = false;
    bool replan = false;

protected:
    void ApplyTuning() override;
};

// Keeps a follower near its leader: after the leader itself, or to its place in the leader's
// formation, sprinting while it does.
class BehaviorFollowLeader : public TunedBehavior
{
public:
    BehaviorFollowLeader() : TunedBehavior(ActorBehavior::FollowLeader) {}
    bool CanStart() override { return Wants(true); }
    bool ShouldContinue() override { return Wants(false); }
    void Start() override;
    void Stop() override;
    void Update(float dt) override;

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;

protected:
    void ApplyTuning() override;

private:
    bool Wants(bool starting) const;
    void Follow();
};

// Steps out of the way of the nearest hostile projectile or ground trap, or off its own spot once a
// shot of its own hit (server/creatures/BehaviorAvoid.cpp).
class BehaviorAvoidDanger : public TunedBehavior
{
public:
    static constexpr float kFirstDelay = 1.0f;    // seconds before the first search, plus up to a tenth
    static constexpr float kSearchRadius = 125.0f;
    static constexpr float kEscapeDistance = 150.0f;
    static constexpr int kEscapeSearchRings = 2;

    BehaviorAvoidDanger();
    bool CanStart() override;
    bool ShouldContinue() override { return !done && danger.Get() != nullptr; }
    void Start() override;
    void Stop() override;
    void Update(float dt) override { (void)dt; }
    void OnEvent(int code, int argument) override;

    Entity* FindDanger() const;
    bool PickEscapePoint(WorldPos2& out) const;

    RandomTimer startTimer;
    SafePointer danger;
};

// Keeps a follower from crowding its leader: nearer than "MinRange" (twice that for a raider) it
// steps aside.
class BehaviorAvoidLeader : public TunedBehavior
{
public:
    static constexpr int kJumpCells = 3;         // the fallback step when no neighbouring cell is free
    static constexpr int kJumpSearchRings = 2;
    static constexpr float kAvoidRangeFactor = 1.25f;

    BehaviorAvoidLeader() : TunedBehavior(ActorBehavior::AvoidLeader) {}
    bool CanStart() override;
    bool ShouldContinue() override { return !done && CanStart(); }
    void Start() override;
    void Stop() override;
    void Update(float dt) override { (void)dt; }
    void OnEvent(int code, int argument) override;

    float EffectiveMinRange() const;
    bool PickAvoidPoint(WorldPos2& out) const;

    float minRange = 0.0f;

protected:
    void ApplyTuning() override { minRange = tuning.Number("MinRange"); }
};

// Every few seconds looks for a world object of the kinds its data names (money or items on the
// ground, lit torches, triggers, objects of one entry, things that burn, hazards of a damage type),
// walks to the nearest, plays its animation there and uses it (server/creatures/BehaviorUse.cpp).
class BehaviorUseObject : public TunedBehavior
{
public:
    static constexpr int kNoSourceType = 7; // "SourceType" empty: no hazard is sought
    static constexpr float kSenseSpread = 0.1f; // searches vary by 10 % either way
    static constexpr int kUseAnimationPriority = 9;
    static constexpr float kEffectSeconds = 5.0f;
    static constexpr float kUseSoundRange = 400.0f;
    enum Stage { Walking = 0, Arrived = 1, Using = 2, Finished = 3 };

    BehaviorUseObject();
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    bool IsUsing(const Entity* candidate) const override;

    // The nearest object in range that qualifies for the first kind the data sets; none when the
    // owner wants nothing now.
    Entity* FindObject() const;
    // The candidate is of the first kind set (the search's test).
    bool Qualifies(Entity* candidate) const;
    // The object is of useObjectEntry, and with "OnlyIfNewEffect" its use would give a new effect.
    bool IsOfUseEntry(Entity* candidate) const;

    std::string animName;
    RandomTimer senseTimer;
    float maxRange = 0.0f;
    SafePointer object; // cleared when the object goes: the behaviour ends
    int stage = Walking;
    std::string objectEffect;
    std::string useEffect;
    std::string useSoundName;
    int sourceType = kNoSourceType;
    std::string sourceUseEffect;
    bool pickupGold = false;
    bool pickupItems = false;
    bool turnTorchesOff = false;
    bool useTriggers = false;
    DatabaseEntry* useObjectEntry = nullptr; // not owned
    bool startFire = false;
    bool onlyWhenHurt = false;
    bool onlyIfNewEffect = false;
    bool onlyClanObject = false;
    bool onlyWhenShieldsHurt = false;
    bool holdUse = false;
    bool using_ = false; // a held use is under way

protected:
    void ApplyTuning() override;

private:
    bool OwnerTargetedByTarget() const;
    void UseObjectNow(Entity* target);
};

// Uses the skill the owner's skill list prefers as soon as it may, stays current while the skill's
// action and animations run, then pauses by the owner's health (server/creatures/BehaviorUse.cpp).
class BehaviorUseSkill : public TunedBehavior
{
public:
    static constexpr int kIdlePriority = 1;

    BehaviorUseSkill();
    bool CanStart() override;
    bool ShouldContinue() override;
    bool IsUninterruptible() override { return ShouldContinue(); }
    void Start() override;
    void Stop() override;
    void Update(float dt) override { (void)dt; }
    void OnEvent(int code, int argument) override;

    RandomTimer waitTimer; // armed directly with the pause after each use
    int castAnimIndex = -1;
    int skillAnimIndex = -1;
};

#include "server/creatures/BehaviorsSpecial.h"
#include "server/creatures/BehaviorsActivity.h"
#include "server/creatures/BehaviorsErrand.h"
