// The owner of the visual effects that are not models: particles, beams, swipes and lens flares.
// Instances, pools and drawing are not built yet: starting an effect gives none and nothing draws;
// the visibility rules the callers share and the time step are in place.
#pragma once

#include <string>

class EntityClient;
class ParticleSystem;
class Tokenizer;

// A constant, or a uniform range [first, second), as effect definition files write them.
struct RandomValue
{
    int kind = 0; // 0 constant, 1 uniform range; any other reads as 0
    float first = 0.0f;
    float second = 0.0f;
    // One draw from random stream 0.
    float Evaluate() const;
};

// "rand X", "crand X", "randRange A B" (numbers on the same line, 0 when missing), or a number by its
// leading numeric part (0 when it has none).
RandomValue ReadRandomValue(Tokenizer& tokenizer);

class EffectsSystem
{
public:
    // The longest step an update advances the effects by.
    static constexpr float kMaxStep = 0.25f;

    virtual ~EffectsSystem() = default;
    // Registers the effect resource types.
    virtual void RegisterResourceTypes() {}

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

    bool ShouldShowEntityEffects(const EntityClient* entity, bool parentVisibility, bool distance) const;
    bool IsEntityVisibleForEffects(const EntityClient* entity) const;
    // The step the effects advance by: dt capped at kMaxStep, 0 while the game is paused.
    float StepFor(float dt) const;
    void Update(float dt);
    void AddRenderSurfaces() {}
    void DrawLensFlares() {}

    float lastStep = 0.0f;

private:
    bool PassesDistanceRule(const EntityClient* entity) const;
};

extern EffectsSystem* g_effectsSystem;
