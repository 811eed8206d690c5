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

using ProjectileKeyFloat = float;
using ProjectileKeyFlag = bool;
using ProjectileKeyInt = int;
using ProjectileKeyText = std::string;

// K(kind, member, key): the definition keys a projectile takes as they stand.
// clang-format off
#define LIFESTONE_PROJECTILE_KEYS(K) \
    K(Flag, removeIfNoEnemy, "RemoveIfNoEnemy") K(Text, explosionName, "Explosion") \
    K(Text, constantDamageExplosionName, "ConstantDamageExplosion") K(Int, maxChains, "MaxChains") \
    K(Float, chainDistance, "ChainDistance") K(Text, chainTargetEffect, "ChainTargetEffect") \
    K(Float, coneDegrees, "ConeDegrees") K(Float, randomForwardMin, "RandomForwardMinDistance") \
    K(Float, randomForwardMax, "RandomForwardMaxDistance") K(Float, randomRightMin, "RandomRightMinDistance") \
    K(Float, randomRightMax, "RandomRightMaxDistance") K(Float, startDistance, "StartDistance") \
    K(Flag, constantDamage, "ConstantDamage") K(Float, damageTime, "DamageTime") \
    K(Float, damageTimeVariance, "DamageTimeVariance") K(Flag, damagePause, "DamagePause") \
    K(Flag, startsAtTarget, "StartsAtTarget") K(Flag, beamAttack, "BeamAttack") \
    K(Float, lightIntensity, "LightIntensity") K(Text, sourceTag, "SourceTag") K(Text, destinationTag, "DestTag") \
    K(Flag, hitsEverything, "HitsEverything") K(Flag, canHitTorches, "CanHitTorches") \
    K(Float, lobSpeed, "LobSpeed") K(Float, lobVerticalAccel, "LobVerticalAccel") \
    K(Text, explosionProjectile, "ExplosionProjectile") K(Int, explosionProjectileCount, "NumExplosionProjectiles") \
    K(Text, explosionSpawn, "ExplosionSpawn") K(Float, explosionSpawnTime, "ExplosionSpawnTime") \
    K(Flag, useOriginalPositions, "UseOriginalPositions") \
    K(Flag, usePreviousProjectilePosition, "UsePreviousProjectilePosition") \
    K(Float, directionChangeChance, "DirectionChangeChance") K(Flag, randomEnemyTarget, "RandomEnemyTarget") \
    K(Flag, randomStartDirection, "RandomStartDirection") K(Float, turnSpeed, "TurnSpeed") \
    K(Flag, noDamage, "NoDamage") K(Flag, alwaysHit, "AlwaysHit") K(Float, touchDistance, "TouchDistance") \
    K(Text, hazardObject, "HazardObject") K(Text, hazardExplosionObject, "HazardExplosionObject") \
    K(Float, hazardChance, "HazardChance") K(Float, hazardLifeTime, "HazardLifeTime") \
    K(Flag, useDirectionToTarget, "UseDirectionToTarget") K(Flag, useParentDirection, "UseParentDirection") \
    K(Float, compensateForVelocity, "CompensateForVelocity") K(Flag, dontExpireInView, "DontExpireInView") \
    K(Flag, fadeOut, "FadeOut") K(Flag, dontFindVictims, "DontFindVictims") K(Int, maxStack, "MaxStack") \
    K(Flag, explodeAtEndOfLife, "ExplodeAtEndOfLife") K(Text, steppedOnEffect, "SteppedOnEffect") \
    K(Flag, teleportDestroys, "TeleportDestroys") K(Flag, useSelfAsAttacker, "UseSelfAsAttacker") \
    K(Text, deathShot, "OnDeathSpawnProj") K(Int, deathShotMin, "OnDeathSpawnMinCount") \
    K(Int, deathShotMax, "OnDeathSpawnMaxCount") K(Flag, continueIfVictimDestroyed, "ContinueIfVictimDestroyed") \
    K(Flag, destroyIfVictimNotDestroyed, "DestroyIfVictimNotDestroyed") K(Float, earthquake, "Earthquake") \
    K(Float, itemChance, "ItemChance") K(Text, statusEffect, "StatusEffect") \
    K(Float, fullDamageRange, "FullDamageRange") K(Float, maxRangeDamageMult, "MaxRangeDamageMult") \
    K(Flag, requiredLevelObject, "RequiredLevelObject") K(Flag, removeIfCollideWithWorld, "RemoveIfCollideWithWorld") \
    K(Flag, environmentFire, "EnvironmentFire") K(Flag, ignoreTarget, "IgnoreTarget")
// clang-format on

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
    // A player came within a few units: a projectile set off by stepping near ("SteppedOnEffect")
    // shows its effect and goes.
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

    // The keys of the definition read as they stand (float 0, flag false, int 0, text empty).
#define LIFESTONE_PROJECTILE_MEMBER(kind, member, key) ProjectileKey##kind member{};
    LIFESTONE_PROJECTILE_KEYS(LIFESTONE_PROJECTILE_MEMBER)
#undef LIFESTONE_PROJECTILE_MEMBER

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
    float statusEffectStrength = 0.0f;
    float explosionRadius = 0.0f;
    DamageList explosionDamage;
    bool meleeAttack = false;    // a full melee attack of the owner
    bool indirectAttack = false; // the owner's own damage, indirectly
    bool resolveHit = false;     // a full hit resolution of the damage list
    bool rollToHit = false;
    int type = ProjectileType::Normal;
    RandomTimer life;
    RandomTimer damageTimer;
    bool damageTimerStarted = false;
    RandomTimer chainTimer;
    SafePointer chainParent;
    int chainIndex = 0;
    SafePointer nextLink;
    bool nextLinkSpawned = false;
    WorldPos2 startPosition;
    WorldPos2 targetPosition = WorldPos2(-1, 0.0f, 0.0f);
    DatabaseEntry* beamDefinition = nullptr; // not owned
    int accumulatedDamage = 0;
    float lobVerticalSpeed = 0.0f, halfDistance = 0.0f;
    float height = 0.0f; // above the ground (lobs)
    RandomTimer armTimer;
    std::vector<SafePointer> victims;
    bool pierce = false, pointBlank = false; // set by the firing code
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
