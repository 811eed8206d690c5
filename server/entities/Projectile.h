// A projectile: an attack carried from its owner to a target or across an area (arrows, spell
// balls, expanding rings, beams, lobbed bombs, chains that jump between victims). Everything about a
// kind is its "Projectile" database entry, read when the projectile is made; Launch does the set-up
// once owner, target and damage are given; Update flies it, finds victims and spends it.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameEnums.h"
#include "gamedata/RandomTimer.h"
#include "server/game/Entity.h"

#include <string>
#include <vector>

class Skill;

class Projectile : public Entity
{
public:
    static constexpr float kEffectTime = 2.0f;        // explosions, chain and stepped-on effects
    static constexpr float kNpcStraightLife = 2.0f;   // a monster's homing shot flies straight this long
    static constexpr float kStackRadius = 5.0f;       // MaxStack counts the same kind this close
    static constexpr float kFadeOutTime = 1.0f;       // FadeOut: the delete waits this long
    static constexpr float kFadeOutLife = 1.1f;       // and the life left meanwhile
    static constexpr float kRandomTurnSpeed = 600.0f; // degrees per second of a randomised shot
    static constexpr float kConeAheadDistance = 32.0f;
    static constexpr float kInViewExtraLife = 1.0f;
    static constexpr float kHackedTime = 5.0f;

    Projectile();
    ~Projectile() override;

    // Makes a projectile of the entry from a launch and adds it to the world; the FireProjectile hook.
    static Entity* Fire(DatabaseEntry* entry, const ProjectileLaunch& launch);

    void ReadDatabase(DatabaseEntry* entry) override;
    void Launch(bool randomise);
    void SetBeamSource(Entity* entity);
    void SetTarget(Entity* entity);
    // The projectile's owner (not the entity's root owner of Entity::SetOwner).
    void SetOwner(Entity* entity);
    Entity* GetTarget() const override { return Target(); }

    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    bool IsRelevantTo(const ServerClient* client, const Player* player) const override;
    void AddRelatedEntities(std::vector<Entity*>& out) override;
    int GetReplicatedKind() const override { return ReplicatedKind::Projectile; }
    int GetEffectiveLevel() const override { return level; }
    bool ShouldSave() const override { return false; }

    // Flight.
    void Update(float dt) override;
    // Shot down: the projectile's answer to an attack.
    void OnAttackedBy(Entity* attacker) override { FireSpread(attacker); }
    void FireSpread(Entity* attacker);
    void HitVictim(Entity* victim);
    Projectile* SpawnLink(Entity* source, Entity* target, bool isChainLink);
    void ChainToNext();
    bool PickChainTarget(const Entity* candidate) const;
    Entity* PickRandomEnemy() const;
    bool FindVictimOnPath(const WorldPos2& from, const WorldPos2& to, Entity*& victim);
    int CountStacked() const;
    bool IsInCone(const Entity* entity) const;
    void Explode();
    WorldPos2 GetTargetPosition();
    void OnSteppedOn(Player* player);
    void Hack();

    // The chain's shared list of struck entities (the first link's).
    std::vector<SafePointer>& Victims();
    bool WasStruck(const Entity* entity);
    // The damage multiplier of a ring at a distance from its centre (1 within the full-damage range).
    float RingFalloff(float distance) const;
    // Directions of n shots fired when shot down, relative to the aim, in degrees.
    static std::vector<float> FanAngles(int n);

    Entity* Owner() const { return firedBy.GetAs<Entity>(); }
    Entity* Target() const { return target.GetAs<Entity>(); }

    float speed = 0.0f;
    float speedFactor = 1.0f;
    DamageList damage;
    SafePointer beamSource;
    int sourceAttachPoint = -1;
    SafePointer target;
    int targetAttachPoint = -1;
    SafePointer firedBy; // the owner: the attacker of every hit
    int ownerAttachPoint = -1;
    const Skill* context = nullptr; // the skill that fired it; not owned
    std::string statusEffect;
    float statusEffectStrength = 0.0f;
    float explosionRadius = 0.0f;
    DamageList explosionDamage;
    bool meleeAttack = false;   // a full melee attack of the owner
    bool indirectAttack = false; // the owner's own damage, indirectly
    bool resolveHit = false;    // a full hit resolution of the damage list
    bool rollToHit = false;
    std::string explosionName;
    std::string constantDamageExplosionName;
    int type = ProjectileType::Normal;
    RandomTimer life;
    bool removeIfNoEnemy = false;
    RandomTimer damageTimer;
    float startDistance = 0.0f;
    RandomTimer chainTimer;
    SafePointer chainParent;
    int chainIndex = 0;
    SafePointer nextLink;
    bool nextLinkSpawned = false;
    int maxChains = 0;
    float chainDistance = 0.0f;
    std::string chainTargetEffect;
    WorldPos2 startPosition;
    WorldPos2 targetPosition = WorldPos2(-1, 0.0f, 0.0f);
    float coneDegrees = 0.0f;
    float randomForwardMin = 0.0f, randomForwardMax = 0.0f;
    float randomRightMin = 0.0f, randomRightMax = 0.0f;
    bool constantDamage = false;
    float damageTime = 0.0f, damageTimeVariance = 0.0f;
    bool damagePause = false;
    bool damageTimerStarted = false;
    bool startsAtTarget = false;
    bool beamAttack = false;
    DatabaseEntry* beamDefinition = nullptr; // not owned
    int accumulatedDamage = 0;
    bool hitsEverything = false, canHitTorches = false;
    float lobSpeed = 0.0f, lobVerticalSpeed = 0.0f, lobVerticalAccel = 0.0f, halfDistance = 0.0f;
    float height = 0.0f; // above the ground (lobs)
    std::string explosionProjectile;
    int explosionProjectileCount = 0;
    std::string explosionSpawn;
    float explosionSpawnTime = 0.0f;
    bool useOriginalPositions = false, usePreviousProjectilePosition = false;
    float directionChangeChance = 0.0f;
    bool randomEnemyTarget = false, randomStartDirection = false;
    float turnSpeed = 0.0f;
    bool noDamage = false, alwaysHit = false;
    float touchDistance = 0.0f;
    std::string hazardObject, hazardExplosionObject;
    float hazardChance = 0.0f, hazardLifeTime = 0.0f;
    float earthquake = 0.0f;
    bool useDirectionToTarget = false, useParentDirection = false;
    float compensateForVelocity = 0.0f;
    bool dontExpireInView = false, fadeOut = false, dontFindVictims = false;
    int maxStack = 0;
    bool explodeAtEndOfLife = false;
    std::string steppedOnEffect;
    bool teleportDestroys = false, useSelfAsAttacker = false;
    std::string deathShot;
    int deathShotMin = 0, deathShotMax = 0;
    bool continueIfVictimDestroyed = false, destroyIfVictimNotDestroyed = false;
    RandomTimer armTimer;
    std::vector<SafePointer> victims;
    float itemChance = 0.0f;
    float fullDamageRange = 0.0f, maxRangeDamageMult = 0.0f;
    bool requiredLevelObject = false, pierce = false, pointBlank = false, removeIfCollideWithWorld = false,
         environmentFire = false, ignoreTarget = false;
    float lightIntensity = 0.0f;
    std::string sourceTag, destinationTag;
    int level = 1;

private:
    // Finds the attach point of a beam's end on entity (SourceTag for the owner's end).
    int BeamAttachPoint(const Entity* entity, bool ownerEnd) const;
    void EndOfLife();
    // Deletion as FadeOut asks: after a second with a little life left, else now.
    void Spend();
    void MakeObject(const std::string& name, const WorldPos2& at, float lifeTime) const;
    void GiveEffectAround(const WorldPos2& at);
    void FlyStraight(float dt);
    void FlyHoming(float dt);
    void StrikeCircle(float dt);
};
