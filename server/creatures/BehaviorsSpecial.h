// The behaviours that move an actor at once or end it (jump, teleport, teleport to the raid or to the
// leader, suicide: server/creatures/BehaviorJump.cpp) and those that bring other creatures into the
// fight or deal with the dead (spawner, raise dead, destroy and eat corpses: BehaviorCorpse.cpp).
// Included by Behaviors.h; never on its own.
#pragma once

#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Vec2.h"
#include "gamedata/RandomTimer.h"

#include <string>
#include <vector>

class Actor;
class DatabaseEntry;

// Leaps at the target: a free spot at it, the "jump" animation, a straight flight between the
// animation's "startMarker" and "endMarker" frames.
class BehaviorJump : public TunedBehavior
{
public:
    static constexpr int kAnimationPriority = 11;
    static constexpr int kLandingRings = 3; // rings searched around the target's cell

    BehaviorJump();
    bool CanStart() override;
    bool ShouldContinue() override { return !done; }
    bool IsUninterruptible() override { return !done; }
    void Start() override;
    void Stop() override;
    void Update(float dt) override;

    float minRange = 100.0f;
    float maxRange = 300.0f;
    float attemptTime = 5.0f;
    float attemptChance = 0.5f;
    RandomTimer attemptTimer;
    int startFrame = 0;
    int endFrame = 0;
    Vec2 velocity;
    int jumpAnimation = -1;
    bool jumping = false;
    WorldPos2 landing{-1, 0.0f, 0.0f};

protected:
    void ApplyTuning() override;
};

// Blinks 200 units away from a target that came too close, then waits "TeleportTime".
class BehaviorTeleport : public TunedBehavior
{
public:
    static constexpr float kDistance = 200.0f;
    static constexpr float kCooldownSpread = 1.1f; // the cooldown is drawn up to this times TeleportTime

    BehaviorTeleport();
    bool CanStart() override;
    bool ShouldContinue() override { return false; }
    void Start() override;
    void Stop() override { teleportTimer.Start(); }
    void Update(float dt) override { (void)dt; }
    WorldPos2 PickTeleportPosition() const;

    float minRange = 0.0f;
    RandomTimer teleportTimer;

protected:
    void ApplyTuning() override;
};

// Puts a raiding covenant member at once at its covenant's raid position.
class BehaviorTeleportRaid : public TunedBehavior
{
public:
    BehaviorTeleportRaid() : TunedBehavior(ActorBehavior::TeleportRaid) {}
    bool CanStart() override;
    bool ShouldContinue() override { return false; }
    void Start() override;
    void Update(float dt) override { (void)dt; }

    float maxRange = 0.0f; // read, never used
    float maxRangeWithEnemy = 0.0f;

protected:
    void ApplyTuning() override;
};

// Puts a follower that fell far behind at once at a free spot near its leader.
class BehaviorTeleportToLeader : public TunedBehavior
{
public:
    static constexpr int kTries = 10;

    BehaviorTeleportToLeader() : TunedBehavior(ActorBehavior::TeleportToLeader) {}
    bool CanStart() override;
    bool ShouldContinue() override { return false; }
    void Start() override;
    void Update(float dt) override { (void)dt; }
    bool PickSpotNearLeader(WorldPos2& out) const;

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;

protected:
    void ApplyTuning() override;
};

// Kills the actor when its target comes near.
class BehaviorSuicide : public TunedBehavior
{
public:
    BehaviorSuicide() : TunedBehavior(ActorBehavior::Suicide) {}
    bool CanStart() override;
    bool ShouldContinue() override { return !done; }
    void Start() override;
    void Update(float dt) override { (void)dt; }

    float maxSuicideRange = 0.0f;

protected:
    void ApplyTuning() override { maxSuicideRange = tuning.Number("MaxSuicideRange"); }
};

// While its target is in range, makes a monster of one "SpawnEntity" beside itself every "SpawnTime".
class BehaviorSpawner : public TunedBehavior
{
public:
    static constexpr float kCooldownSpread = 1.1f;
    static constexpr int kDirections = 8;

    BehaviorSpawner();
    bool CanStart() override;
    bool ShouldContinue() override { return false; }
    void Start() override;
    void Update(float dt) override { (void)dt; }
    // The first free spot one grid step from the owner for the monster, +y first and clockwise.
    bool FindSpawnSpot(const Actor* spawned, WorldPos2& out) const;

    float maxRange = 0.0f;
    RandomTimer spawnTimer;
    DatabaseEntry* spawnEntity = nullptr; // a monster type entry; none for any other name

protected:
    void ApplyTuning() override;
};

// Finds a corpse it may raise, plays its raising animation and an effect on it, then brings it back
// with a status effect once the animation is over.
class BehaviorRaiseDead : public TunedBehavior
{
public:
    static constexpr float kCooldownSpread = 1.1f;
    static constexpr int kAnimationPriority = 11;
    static constexpr int kFriendlyRelation = 2; // "RaiseAnyFriendly" raises at this relation or better

    BehaviorRaiseDead();
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Update(float dt) override;
    Actor* FindCorpse() const;

    float maxRange = 0.0f;
    DatabaseEntry* raiseEntity = nullptr;
    RandomTimer raiseTimer;
    bool raiseAnyFriendly = false;
    SafePointer corpse;
    std::string animName;
    std::string effectName;
    std::string statusEffect;
    float effectTime = 0.0f;

protected:
    void ApplyTuning() override;
};

// Once per "DestroyTime" strikes the nearest corpse within range and removes it.
class BehaviorDestroyCorpse : public TunedBehavior
{
public:
    static constexpr float kCooldownSpread = 1.1f;
    static constexpr int kBlowDamage = 25;
    static constexpr float kBlowRadius = 100.0f;

    BehaviorDestroyCorpse();
    bool CanStart() override;
    bool ShouldContinue() override { return false; }
    void Start() override;
    void Update(float dt) override { (void)dt; }
    Actor* FindCorpse() const;

    float maxRange = 0.0f;
    RandomTimer destroyTimer;

protected:
    void ApplyTuning() override;
};

// Walks to the nearest edible corpse, eats it and grows stronger with each one, up to
// "MaxCorpsesToEat" in its life.
class BehaviorEatCorpse : public TunedBehavior
{
public:
    static constexpr float kSenseLow = 0.9f; // the sense period is drawn between these times SenseTime
    static constexpr float kSenseHigh = 1.1f;
    static constexpr int kAnimationPriority = 9;
    static constexpr float kEffectSeconds = 5.0f;
    static constexpr float kSoundRange = 400.0f;
    static constexpr float kArrivedDistance = 0.1f;

    BehaviorEatCorpse();
    bool CanStart() override;
    bool ShouldContinue() override;
    void Start() override;
    void Stop() override;
    void Update(float dt) override;
    void OnEvent(int code, int argument) override;
    Actor* FindCorpse() const;

    int maxCorpsesToEat = 0;
    std::string animName;
    RandomTimer senseTimer;
    float maxRange = 0.0f;
    DatabaseEntry* statusEffect = nullptr;
    float healthRegen = 0.0f;
    SafePointer corpse;
    int phase = 0; // 0 walking, 1 arrived, 2 eating, 3 finished
    int eatenCount = 0;
    std::vector<int> showSurface;
    bool canMove = false;
    std::string victimEffect;
    std::string eatEffect;
    std::string doneSoundName;
    bool foodSpecificBonus = false;
    bool sprint = false;

protected:
    void ApplyTuning() override;

private:
    void Finish(Actor* meal);
};
