// Beams: a jagged band between two points ("bem" files under "Effects"), from an attach point to a
// second one, straight ahead of it, to a random point near it, or between the two entities a beam
// entity names. The band's geometry is the beam surface's; a beam gives its ends, widths and seed.
#pragma once

#include "content/ResourceManager.h"
#include "core/SafeClass.h"
#include "core/WorldPos.h"
#include "core/math/Vec3.h"

#include <cstdint>
#include <string>

class EntityClient;
class Tokenizer;

class BeamDefinition : public Resource
{
public:
    static Resource* Create(const std::string& name, char* data, int size, int userValue);
    static Resource* CreateDefault(const std::string& name);
    static const char* const kDefaultText;

    void Read(const std::string& name, Tokenizer& t);

    ResourceHandle textureShader;
    bool additive = false;
    float size = 1.0f;
    float maxAge = 1.0f;
    Vec3 color{1.0f, 1.0f, 1.0f};
    float length = 100.0f;
    int numSegments = 0;
    float segmentLength = 0.0f;
    float minOffset = 0.0f;
    float maxOffset = 0.0f;
    float startSize = -1.0f; // -1: size
    float endSize = -1.0f;   // -1: size
    float changeTime = 0.1f;
    bool endPointsFromEntity = false;
    float randomEndPoint = 0.0f;
};

class BeamEffect
{
public:
    BeamEffect() { Reset(); }

    const BeamDefinition* Definition() const;
    EntityClient* Entity() const;

    // On, with a new random end offset; the fade is the caller's (EffectsSystem::StartBeam).
    void Start();
    void Update(float dt);
    void AddRenderSurface();
    void Reset();
    // The band's segments: "numSegments", else the length over "segmentLength" rounded (at least 1), else 1.
    static int SegmentCount(const BeamDefinition& def, float distance);

    SafePointer entity;
    std::string tagName;
    int tagIndex = -1;
    int endTagIndex = -1;
    std::string effectName;
    ResourceHandle definition;
    bool on = false;
    float fade = 1.0f;
    WorldPos3 start;
    WorldPos3 end;
    Vec3 randomEndOffset;
    Vec3 colour{1.0f, 1.0f, 1.0f};
    uint32_t seed = 0;
    float changeTimer = 0.0f;
};
