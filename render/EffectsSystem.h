// The owner of the visual effects that are not models: particle systems, beams and swipes attached
// to client entities, and the lens flare pass. Every record is pooled: a record no longer needed is
// reset and queued on its free list, and a request takes the one that has waited longest.
#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/effects/RandomValue.h"

#include <cstddef>
#include <string>
#include <vector>

class EntityClient;
class ParticleSystem;
class BeamEffect;
class SwipeEffect;
struct Particle;
struct SwipePoint;

// Records waiting for reuse, oldest first; the storage is kept, so a steady state allocates nothing.
template <class T> class RecordPool
{
public:
    // The oldest record, none when the pool is empty.
    T* Take()
    {
        if (m_head == m_items.size())
            return nullptr;
        T* item = m_items[m_head++];
        if (m_head == m_items.size())
            m_items.clear(), m_head = 0;
        return item;
    }
    void Put(T* item)
    {
        if (m_head > kCompactAfter && m_head * 2 > m_items.size())
        {
            m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(m_head));
            m_head = 0;
        }
        m_items.push_back(item);
    }
    size_t Size() const { return m_items.size() - m_head; }
    void DeleteAll()
    {
        for (size_t i = m_head; i < m_items.size(); ++i)
            delete m_items[i];
        m_items.clear();
        m_head = 0;
    }

private:
    static constexpr size_t kCompactAfter = 64; // taken slots kept at the front before they are dropped
    std::vector<T*> m_items;
    size_t m_head = 0;
};

class EffectsSystem
{
public:
    // The longest step an update advances the effects by.
    static constexpr float kMaxStep = 0.25f;
    // Entity numbers from here up are the client's own, never culled by distance.
    static constexpr int kFirstClientEntity = 4000;
    // Flares are looked for on the server's entities only.
    static constexpr int kFlareEntities = 4000;

    EffectsSystem() = default;
    virtual ~EffectsSystem();
    EffectsSystem(const EffectsSystem&) = delete;
    EffectsSystem& operator=(const EffectsSystem&) = delete;

    // Registers the eff, bem, swp and flr resource types with their built-in defaults.
    virtual void RegisterResourceTypes();

    ParticleSystem* AttachEffect(EntityClient* entity, const std::string& effect, const std::string& tag);
    void StopEffect(EntityClient* entity, const std::string& effect, const std::string& tag);
    void StartBeam(EntityClient* entity, const std::string& effect, const std::string& tag,
                   const std::string& endTag);
    void StopBeam(EntityClient* entity, const std::string& effect, const std::string& tag);
    void StartSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                    const std::string& secondTag, const std::string& location);
    void StopSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                   const std::string& secondTag, const std::string& location);
    void StartAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                            const std::string& secondTag, const std::string& attachPoint);
    void StopAttachedSwipe(EntityClient* entity, const std::string& effect, const std::string& firstTag,
                           const std::string& secondTag, const std::string& attachPoint);
    void StartParticleSwipe(EntityClient* entity, const std::string& effect, Particle* particle);
    SwipeEffect* FindParticleSwipe(EntityClient* entity, const std::string& effect, const Particle* particle) const;
    // A particle swipe whose particle died: off and without its entity; its samples fade out.
    void EndParticleSwipe(SwipeEffect& swipe);

    bool ShouldShowEntityEffects(const EntityClient* entity, bool parentVisibility, bool distance) const;
    bool IsEntityVisibleForEffects(const EntityClient* entity) const;
    // The step the effects advance by: dt capped at kMaxStep, 0 while the game is paused.
    float StepFor(float dt) const;
    void Update(float dt);
    void AddRenderSurfaces();
    void DrawLensFlares();

    // --- pools ---
    Particle* GetFreeParticle();
    void ReleaseParticle(Particle* particle);
    // A particle whose model entity could not be had leaves the pool for good.
    void DiscardParticle(Particle* particle);
    SwipePoint* GetFreeSwipePoint();
    void ReleaseSwipePoint(SwipePoint* point);

    // --- what the effects ask of the game; tests give their own ---
    virtual float EffectsDetail() const;          // r_effectsDetail, 0 when it cannot be read
    virtual float WeatherLevelIntensity() const;  // the weather of the local player's level
    virtual float WeatherIntensity() const;       // the same times the weather's current multiplier
    virtual bool IsWeatherFreezing() const;
    virtual Vec2 WindVector() const;
    virtual float FogFactor() const;              // 1 - fog distance / 5000, 0 without fog
    virtual Vec3 FogColour() const;

    const std::vector<ParticleSystem*>& ParticleSystems() const { return m_particleSystems; }
    const std::vector<BeamEffect*>& Beams() const { return m_beams; }
    const std::vector<SwipeEffect*>& Swipes() const { return m_swipes; }
    size_t FreeParticles() const { return m_freeParticles.Size(); }
    size_t FreeParticleSystems() const { return m_freeParticleSystems.Size(); }

    float lastStep = 0.0f;

private:
    bool PassesDistanceRule(const EntityClient* entity) const;
    int AttachPointIndex(const EntityClient* entity, const std::string& name) const;
    SwipeEffect* FindSwipe(const EntityClient* entity, const std::string& effect, int first, int second, int slot,
                           int attachPoint, const Particle* particle) const;
    SwipeEffect* NewSwipe(EntityClient* entity, const std::string& effect);
    void Recycle();

    // Active instances, in order of creation.
    std::vector<ParticleSystem*> m_particleSystems;
    std::vector<BeamEffect*> m_beams;
    std::vector<SwipeEffect*> m_swipes;
    // Free records.
    RecordPool<ParticleSystem> m_freeParticleSystems;
    RecordPool<Particle> m_freeParticles;
    RecordPool<BeamEffect> m_freeBeams;
    RecordPool<SwipeEffect> m_freeSwipes;
    RecordPool<SwipePoint> m_freeSwipePoints;
};

extern EffectsSystem* g_effectsSystem;
