// Swipes: the fading ribbon a moving edge leaves ("swp" files under "Effects"): a blade between two
// tags of a weapon, a limb, or a particle. The edge is sampled every "updateTime"; each sample fades
// on its own and goes once its alpha falls below 0.
#pragma once

#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Vec3.h"
#include "render/RenderSurface.h"

#include <deque>
#include <string>

class EntityClient;
class Tokenizer;
struct Particle;

class SwipeDefinition : public Resource
{
public:
    // A sampling interval of 0 or less would never let a step end: such files sample at this.
    static constexpr float kFallbackUpdateTime = 0.05f;

    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateDefault(const std::string& name);
    static const char* const kDefaultText;

    void Read(const std::string& name, Tokenizer& t);

    ResourceHandle textureShader;
    bool additive = false;
    float maxAge = 1.0f;
    float alpha = 1.0f;
    Vec3 color{1.0f, 1.0f, 1.0f};
    float updateTime = 0.05f;
};

// One sample of the edge; the swipe surface reads the first three fields.
struct SwipePoint
{
    WorldPos3 first;
    WorldPos3 second;
    float alpha = 1.0f;
    float animationPosition = 0.0f;
    float stamp = 0.0f; // seconds on the swipe's own clock

    void Reset() { *this = SwipePoint(); }
};

class SwipeEffect
{
public:
    SwipeEffect() { Reset(); }
    ~SwipeEffect();
    SwipeEffect(const SwipeEffect&) = delete;
    SwipeEffect& operator=(const SwipeEffect&) = delete;

    const SwipeDefinition* Definition() const;
    EntityClient* Entity() const;

    void Update(float dt);
    void AddRenderSurface();
    void Reset();

    ResourceHandle definition;
    SafePointer entity;
    Particle* particle = nullptr;
    std::string effectName;
    std::string firstTagName;
    int firstTag = -1;
    std::string secondTagName;
    int secondTag = -1;
    std::string attachPointName;
    int attachPoint = -1;
    bool on = false;
    float sinceSample = 0.0f;
    float totalTime = 0.0f;
    std::deque<SwipePoint*> samples; // newest first
    int slot = EquipedLocation::None;

private:
    // The two ends at the entity's current pose; false when the attached entity is missing.
    bool SampleEnds(EntityClient& e, WorldPos3& first, WorldPos3& second) const;
    SwipeInstance m_trail; // what the surface draws, refilled each frame
};
