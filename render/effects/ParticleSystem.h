// One particle effect running on one attach point of one client entity: the emitter follows the
// attach point, particles spawn at the definition's rate (placed along the emitter's path within the
// step), move, bounce, fade and age, and each living particle becomes one particle surface.
#pragma once

#include "content/ResourceManager.h"
#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Matrix3.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

class EffectDefinition;
class EntityClient;

struct Particle
{
    bool spawnedThisStep = false; // not advanced in the step that spawned it
    float age = 0.0f;
    float size = 1.0f;
    float xFactor = 1.0f, yFactor = 1.0f;
    float width = 0.0f, height = 0.0f; // recomputed every update
    float alpha = 1.0f;
    WorldPos3 position;
    float rotation = 0.0f;                       // degrees, sprite particles
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f; // degrees, model particles
    Vec3 velocity;
    Vec3 angularVelocity;
    Vec3 colour;
    int bounceCount = 0;
    int modelEntity = -1; // the client-side entity that shows a model particle

    // Frees the model entity (while the game client exists).
    void Reset();
};

class ParticleSystem
{
public:
    ParticleSystem();
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // The definition through its handle; none when the handle names no particle effect.
    const EffectDefinition* Definition() const;
    EntityClient* Entity() const;

    void Update(float dt);
    // The one-shot burst: ceil("spawnCount" x r_effectsDetail) particles at the end of the step.
    void SpawnBurst();
    void AddRenderSurfaces();
    void InitEmitter();
    void Reset();

    void UpdateEmitterTransform();
    Vec3 ComputeEmitterOffset();
    Vec3 ComputeEmitterVelocity();
    // Spawns one particle at fraction f of the step (0 its start, 1 its end); null when none came.
    Particle* SpawnParticle(float f);
    void SpawnContinuous(float dt);
    void UpdateParticle(Particle& particle, float dt, const EntityClient* parent);

    std::vector<Particle*> particles; // oldest first
    SafePointer entity;
    std::string tagName;
    int tagIndex = -1;
    std::string effectName;
    ResourceHandle definition;
    float spawnTimeBefore = 0.0f;
    float spawnTime = 0.0f;
    WorldPos3 previousPosition;
    WorldPos3 currentPosition;
    Matrix3 previousOrientation = Zero();
    Matrix3 currentOrientation = Zero();
    bool moved = false;
    bool spawning = false;
    Vec3 colour;
    int lineTagIndex = -1;
    bool hidden = false;
    Vec3 emitterVelocity;
    Vec3 emitterOffset;
    float emitterRotation = 0.0f;
    float scale = 1.0f;

private:
    static Matrix3 Zero();
    Vec3 DrawVelocity(const EffectDefinition& def) const;
    // The distance from the emitter to the "bladeTop" tag of the weapon in the primary hand; false without it.
    bool WeaponLength(float& length) const;
};
