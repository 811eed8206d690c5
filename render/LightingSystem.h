// Dynamic lighting: the lights of this frame (the star, the player's light, entity and model lights,
// lights the editors place) and the colours they give at points, with normals and as light cubes.
// There is no fixed-function GL lighting; the draw batch asks here for its colours.
#pragma once

#include <functional>

#include "core/WorldPos.h"
#include "core/math/Matrix3.h"
#include "core/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ResourceHandle;

struct DynamicLight
{
    // Type 2 (the player's light) is stored as 0.
    enum Type : uint32_t
    {
        Point = 0,
        Star = 1,
        Player = 2,
        Darkness = 3,
        CellStar = 4,
        Directed = 5,
    };

    WorldPos3 position;
    Vec3 colour;
    uint32_t type = Point;
    float radius = 0.0f;
    float reach = 0.0f;
    float radiusSquared = 0.0f;
    float reachSquared = 0.0f;
    float value = 0.0f;
};

// What one light hands to the drawing: position in the camera's cell, colour, squares and value.
struct LightParameters
{
    Vec3 position;
    Vec3 colour;
    float radiusSquared = 1.0e9f;
    float reachSquared = 1.0e9f;
    float value = 0.0f;
};

// The tuning keys of the "LightingSystem" entry: member, kind (int or float).
// clang-format off
#define LIFESTONE_LIGHTING_FLOAT_KEYS(X) \
    X(falloffMinMultiplier) X(falloffMaxMultiplier) X(TopSphereColorMult) X(BottomSphereColorMult) \
    X(AmbientSphereColorMult) X(DirectSphereColorMult) X(PlayerLightAmbientPercent) \
    X(EntityLightAmbientPercent) X(PlayerHealthLightMult)
// clang-format on

class LightingSystem
{
public:
    static constexpr int kCubeSides = 6;
    // Two records beyond the base capacity keep room for the star and the player's light.
    static constexpr int kReservedLights = 2;
    // A light closer than this to a model's centre counts as coming from this far along its first axis.
    static constexpr float kMinCubeDistance = 8.0f;

    LightingSystem();
    virtual ~LightingSystem() = default;

    // Makes g_lightingSystem once; a second call keeps the first object.
    static void Create();
    // Reads the "LightingSystem" entry; without it logs an error and keeps every value 0.
    virtual void Init();
    void SetMaxLights(int count);

    void AddLight(const WorldPos3& position, const Vec3& colour, float radius, uint32_t type, bool force,
                  float value);
    void AddLightOfType(uint32_t type, const WorldPos3& position, const Vec3& colour, float radius, bool force,
                        float value);
    void AddModelLight(const ResourceHandle& model, const WorldPos2& position);
    // An entity's light for this frame (a torch, a drake's glow): type, colour and radius are the
    // entity's; the value is "EntityLightAmbientPercent". Not while paused.
    void AddEntityLight(const WorldPos3& position, const Vec3& colour, float radius, uint32_t type);
    void SetLight(int index, const WorldPos3& position, const Vec3& colour, float radius, uint32_t type,
                  float value);
    int FindLightToReplace(const WorldPos3& position, uint32_t type) const;

    Vec3 GetLightAt(const WorldPos3& position) const;
    Vec3 GetLightAtWithNormal(const WorldPos3& position, const Vec3& normal) const;
    Vec3 GetGroundLight(float x, float y) const;
    Vec3 GetGroundLightWithNormal(float x, float y, const Vec3& normal) const;
    void ComputeModelLighting(const Matrix3& rotation, const WorldPos3& position, Vec3 cube[kCubeSides]) const;
    void ComputeLightCube(const Matrix3& rotation, const WorldPos3& position, Vec3 cube[kCubeSides]) const;
    void ComputeLightCubeFlat(const Vec3& facing, const WorldPos3& position, Vec3 cube[kCubeSides]) const;
    void CollectModelLights(const WorldPos3& position, float radius, const WorldPos3* corner1,
                            const WorldPos3& corner2, std::vector<int32_t>& out) const;
    LightParameters GetLightParameters(int index) const;
    LightParameters GetStarLight() const;
    WorldPos3 GetStarLightPosition() const;
    // The first cell-star light of the position's cell: position and colour; cell -1 and zeros when none.
    bool FindTargetLight(const WorldPos3& position, WorldPos3& lightPosition, Vec3& colour) const;
    float GetSightFactor(const WorldPos3& position) const;
    // The game's line of sight for light (0 hidden to 1 seen); unset, the graphics system's sight is used.
    std::function<float(const WorldPos3&)> lightSightSource;

    void SaveLights();
    void RestoreLights();
    // Empties the frame's list (the client update's first step unless paused).
    void ClearLights() { m_count = 0; }

    int Count() const { return m_count; }
    int BaseCapacity() const { return m_baseCapacity; }
    int FullCapacity() const { return m_fullCapacity; }
    const DynamicLight& Light(int index) const { return m_lights[size_t(index)]; }
    bool LinearFalloff() const { return linearFalloff; }
    void SetWorldLightMultiplier(float value) { m_worldLightMultiplier = value; }

    bool linearFalloff = false;
#define LIFESTONE_LIGHTING_FLOAT_MEMBER(name) float name = 0.0f;
    LIFESTONE_LIGHTING_FLOAT_KEYS(LIFESTONE_LIGHTING_FLOAT_MEMBER)
#undef LIFESTONE_LIGHTING_FLOAT_MEMBER

private:
    // The contribution of one light at p (falloff, cone and sign applied); false when it gives nothing.
    bool Contribution(const DynamicLight& light, const WorldPos3& p, Vec3& out) const;
    bool ContributionWithNormal(const DynamicLight& light, const WorldPos3& p, const Vec3& normal, Vec3& out) const;
    Vec3 Falloff(const DynamicLight& light, float distanceSquared, bool& contributes) const;
    Vec3 FinishColour(Vec3 colour, const WorldPos3& p) const;
    WorldPos3 ReferencePosition() const;
    static bool Paused();

    int m_count = 0;
    int m_baseCapacity = 0;
    int m_fullCapacity = 0;
    std::vector<DynamicLight> m_lights;
    std::vector<DynamicLight> m_savedLights;
    int m_savedCount = 0;
    float m_worldLightMultiplier = 1.0f;
};

extern LightingSystem* g_lightingSystem;
