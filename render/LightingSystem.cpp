/*
 * Keeps the array of dynamic lights and works out how they light points, the ground and models.
 * SetMaxLights sizes the array, the adding methods end in AddLight, which takes a free slot or
 * replaces a distant light, and SetLight stores the ready-made radii. Queries walk the first
 * m_count records, sum what Contribution or ContributionWithNormal returns, then apply the line of
 * sight factor and limit the colour. SetLight works the multipliers in force into each record, so
 * changing them later does not alter lights already stored. Saving and restoring copies the
 * records together with their count.
 */
#include "render/LightingSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelResource.h"
#include "core/LogSystem.h"
#include "gamedata/GameData.h"
#include "render/GraphicsSystem.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

LightingSystem* g_lightingSystem = nullptr;

namespace
{
float DistanceSquared(const WorldPos3& a, const WorldPos3& b)
{
    return WorldPos3::Difference(a, b).LengthSquared();
}

float Largest(const Vec3& v)
{
    return std::max(v.x, std::max(v.y, v.z));
}

// Darkness lights are subtracted, so a sum can drop below zero, and each component is cut off
// there. There is no upper limit here.
Vec3 ClampBelow(const Vec3& v)
{
    return Vec3(std::max(0.0f, v.x), std::max(0.0f, v.y), std::max(0.0f, v.z));
}

// Divides by the largest component when it is 1 or more, so a bright light keeps its hue.
Vec3 Normalised(const Vec3& v)
{
    // For example (2, 1, 0.5) becomes (1, 0.5, 0.25), while (0.5, 0.2, 0) is returned unchanged.
    float top = Largest(v);
    return top >= 1.0f ? v * (1.0f / top) : v;
}
} // namespace

LightingSystem::LightingSystem() = default;

// A second call keeps the existing system and its lights.
void LightingSystem::Create()
{
    if (!g_lightingSystem)
        g_lightingSystem = new LightingSystem;
}

void LightingSystem::Init()
{
    // Without a database or an entry, the fields keep the values they had before the call.
    DatabaseEntry* entry = g_database ? g_database->FindEntry("LightingSystem") : nullptr;
    if (!entry)
    {
        PrintError("LightingSystem database entry not found!\n");
        return;
    }
    linearFalloff = DatabaseEntry::GetInt(entry, "linearFalloff", 0) != 0;
// Expands to one assignment per key in the list. The key text is made from the field name, so the
// two must be spelled alike; 0 is passed as the default.
#define LIFESTONE_LIGHTING_FLOAT_READ(name) name = DatabaseEntry::GetFloat(entry, #name, 0.0f);
    LIFESTONE_LIGHTING_FLOAT_KEYS(LIFESTONE_LIGHTING_FLOAT_READ)
#undef LIFESTONE_LIGHTING_FLOAT_READ
}

void LightingSystem::SetMaxLights(int count)
{
    count = std::max(0, count); // a negative setting would size the array below its two reserved records
    // The size is compared as well as the count, so an array that has not been sized yet is not
    // skipped just because the count already matches.
    if (count == m_baseCapacity && int(m_lights.size()) == count + kReservedLights)
        return;
    m_baseCapacity = count;
    m_fullCapacity = count + kReservedLights;
    m_lights.resize(size_t(m_fullCapacity));
    // Shrinking drops the records at the end. The count must follow, because the queries index the
    // array up to m_count.
    m_count = std::min(m_count, m_fullCapacity);
}

bool LightingSystem::Paused()
{
    // With no graphics system or no callback set, the game counts as running.
    return g_graphicsSystem && g_graphicsSystem->isClientPaused && g_graphicsSystem->isClientPaused();
}

// Gives the view target dropped to ground height, or cell -1 when no game is shown or the editor
// is active. FindLightToReplace measures distances from it, and the ground queries take only its
// cell.
WorldPos3 LightingSystem::ReferencePosition() const
{
    WorldPos3 reference;
    reference.cell = -1;
    if (g_graphicsSystem)
    {
        ViewTarget target = g_graphicsSystem->GetViewTarget();
        if (target.inGame && !target.editorActive)
        {
            reference = target.position;
            reference.z = 0.0f;
        }
    }
    return reference;
}

void LightingSystem::AddLight(const WorldPos3& position, const Vec3& colour, float radius, uint32_t type, bool force,
                              float value)
{
    if (Paused() && !force)
        return;
    // A light without radius or colour would use up a slot for nothing. Stars are exempt, as their
    // contribution does not depend on a radius.
    if (type != DynamicLight::Star && (radius <= 0.0f || (colour.x == 0.0f && colour.y == 0.0f && colour.z == 0.0f)))
        return;
    // The tested sphere is widened by the falloff multiplier because a light shines past its
    // radius, so one centred off screen may still count as visible.
    if (g_graphicsSystem && SettingOn(g_graphicsSystem->r_CullLights) &&
        g_graphicsSystem->IsSphereCulled(g_graphicsSystem->ToRenderSpace(position), radius * falloffMaxMultiplier))
        return;
    // Point and darkness lights may not enter the reserved slots. With a base of 8 and 10 slots in
    // all, a ninth point light has to replace a stored one, while a star can still take slot 8.
    int capacity = (type == DynamicLight::Point || type == DynamicLight::Darkness) ? m_baseCapacity : m_fullCapacity;
    capacity = std::min(capacity, int(m_lights.size()));
    int index = -1;
    if (m_count < capacity)
        index = m_count++;
    else
        index = FindLightToReplace(position, type);
    if (index >= 0)
        SetLight(index, position, colour, radius, type, value);
}

void LightingSystem::AddLightOfType(uint32_t type, const WorldPos3& position, const Vec3& colour, float radius,
                                    bool force, float value)
{
    if (Paused() && !force)
        return;
    // For a player light 0 means that no value was given, so the configured percentage is used.
    if (type == DynamicLight::Player && value == 0.0f)
        value = PlayerLightAmbientPercent;
    AddLight(position, colour, radius, type, force, value);
}

// Never forced, so entity lights are dropped while the game is paused.
void LightingSystem::AddEntityLight(const WorldPos3& position, const Vec3& colour, float radius, uint32_t type)
{
    AddLightOfType(type, position, colour, radius, false, EntityLightAmbientPercent);
}

void LightingSystem::AddModelLight(const ResourceHandle& model, const WorldPos2& position)
{
    if (Paused() || !model.IsValid())
        return;
    // The handle may hold another kind of resource; the cast then gives null and no light is
    // added.
    auto* resource = dynamic_cast<ModelResource*>(model.Get());
    if (!resource)
        return;
    // The caller gives only a flat position, so the height comes from the model.
    WorldPos3 at(position.cell, Vec3(position.x, position.y, resource->m_zOffset));
    AddLight(at, resource->m_lightColor, resource->m_lightIntensity, DynamicLight::Point, false, 0.0f);
}

void LightingSystem::SetLight(int index, const WorldPos3& position, const Vec3& colour, float radius, uint32_t type,
                              float value)
{
    if (index < 0 || index >= int(m_lights.size()))
        return;
    DynamicLight& light = m_lights[size_t(index)];
    light.position = position;
    light.colour = colour;
    // The player type matters only while a slot is being chosen. Once stored it is an ordinary
    // point light, and a later light may replace it.
    light.type = type == DynamicLight::Player ? uint32_t(DynamicLight::Point) : type;
    // The world multiplier leaves out stars and lights with no cell, which keep the colour they
    // were given.
    if (type != DynamicLight::Star && position.cell != -1)
        light.colour *= m_worldLightMultiplier;
    // With a radius of 10, a minimum multiplier of 0.5 and a maximum of 3, the stored radius is 5
    // and the reach 15. The squares, 25 and 225, let most distance tests do without a square root.
    light.radius = falloffMinMultiplier * radius;
    light.radiusSquared = light.radius * light.radius;
    light.reach = light.radius * falloffMaxMultiplier;
    light.reachSquared = light.reach * light.reach;
    light.value = value;
}

// Returns the slot of the stored light farthest from the reference position, or -1 when the new
// light should be dropped. Stars and cell stars are never given up, so an array holding nothing
// else also returns -1.
int LightingSystem::FindLightToReplace(const WorldPos3& position, uint32_t type) const
{
    WorldPos3 reference = ReferencePosition();
    int chosen = -1;
    // Starts below zero so that a light exactly at the reference position can still be chosen.
    float farthest = -1.0f;
    for (int i = 0; i < m_count && i < int(m_lights.size()); ++i)
    {
        const DynamicLight& light = m_lights[size_t(i)];
        if (light.type == DynamicLight::Star || light.type == DynamicLight::CellStar)
            continue;
        float d = DistanceSquared(light.position, reference);
        if (d > farthest)
        {
            farthest = d;
            chosen = i;
        }
    }
    if (chosen < 0)
        return -1;
    // These types take the slot wherever they are. Others must be nearer than the light they push
    // out: with the farthest at squared distance 400, a new point light at 100 replaces it and one
    // at 900 is dropped.
    if (type == DynamicLight::Star || type == DynamicLight::Player || type == DynamicLight::CellStar)
        return chosen;
    return DistanceSquared(position, reference) < farthest ? chosen : -1;
}

// Full colour inside the radius, then one of two curves. With radius 5 and a maximum multiplier of
// 3, both give half the colour at distance 10; the linear one ends at 15, while the other still
// gives a quarter at 20 and never reaches zero.
Vec3 LightingSystem::Falloff(const DynamicLight& light, float d2, bool& contributes) const
{
    contributes = true;
    if (d2 < light.radiusSquared)
        return light.colour;
    float d = std::sqrt(d2);
    if (linearFalloff)
    {
        if (d2 >= light.reachSquared)
        {
            contributes = false;
            return Vec3();
        }
        float span = (falloffMaxMultiplier - 1.0f) * light.radius;
        return span > 0.0f ? light.colour * (1.0f - (d - light.radius) / span) : Vec3();
    }
    // A distance of 0 gets this far only when the radius is 0 too, and the check avoids dividing
    // by it.
    return d > 0.0f ? light.colour * (light.radius / d) : light.colour;
}

// The output counts only when the result is true, since it may have been written before a later
// test failed.
bool LightingSystem::Contribution(const DynamicLight& light, const WorldPos3& p, Vec3& out) const
{
    if (light.type == DynamicLight::Star)
    {
        out = light.colour;
        return true;
    }
    bool contributes = true;
    out = Falloff(light, DistanceSquared(p, light.position), contributes);
    if (!contributes)
        return false;
    if (light.type == DynamicLight::Directed)
    {
        WorldPos3 target;
        Vec3 targetColour;
        // Without a cell star to shine at, the light has no direction and gives nothing.
        if (!FindTargetLight(light.position, target, targetColour))
            return false;
        // Both vectors start at the light, so the cosine measures how far the point lies off the
        // beam towards the cell star. At 60 degrees half the colour is left; at 90 or more,
        // nothing.
        Vec3 toTarget = WorldPos3::Difference(light.position, target);
        Vec3 toPoint = WorldPos3::Difference(light.position, p);
        toTarget.Normalize();
        toPoint.Normalize();
        float cosine = Vec3::Dot(toTarget, toPoint);
        if (cosine <= 0.0f)
            return false;
        out *= cosine;
    }
    // Negated so that adding it to the sum takes light away.
    if (light.type == DynamicLight::Darkness)
        out = -out;
    return true;
}

bool LightingSystem::ContributionWithNormal(const DynamicLight& light, const WorldPos3& p, const Vec3& normal,
                                            Vec3& out) const
{
    if (light.type == DynamicLight::Directed)
        return false;
    Vec3 toLight = WorldPos3::Difference(p, light.position);
    float d2 = toLight.LengthSquared();
    toLight.Normalize();
    float facing = Vec3::Dot(normal, toLight);
    // A star has no falloff, but its position still gives the direction that the surface is
    // compared with.
    if (light.type == DynamicLight::Star)
    {
        if (facing <= 0.0f)
            return false;
        out = light.colour * facing;
        return true;
    }
    bool contributes = true;
    out = Falloff(light, d2, contributes);
    if (!contributes)
        return false;
    // Without linear falloff, a point within the radius is lit whichever way its surface faces.
    // Elsewhere the colour is scaled by the facing, and surfaces turned away get nothing.
    bool inside = !linearFalloff && d2 < light.radiusSquared;
    if (!inside)
    {
        if (facing <= 0.0f)
            return false;
        out *= facing;
    }
    if (light.type == DynamicLight::Darkness)
        out = -out;
    return true;
}

Vec3 LightingSystem::FinishColour(Vec3 colour, const WorldPos3& p) const
{
    // The sum is scaled down before the sight factor, so half sight darkens even an overbright
    // spot: (2, 1, 0) becomes (1, 0.5, 0) and then (0.5, 0.25, 0). The cube methods apply the
    // factor first.
    return ClampBelow(Normalised(colour) * GetSightFactor(p));
}

Vec3 LightingSystem::GetLightAt(const WorldPos3& position) const
{
    Vec3 sum;
    Vec3 c;
    for (int i = 0; i < m_count; ++i)
        if (Contribution(m_lights[size_t(i)], position, c))
            sum += c;
    return FinishColour(sum, position);
}

Vec3 LightingSystem::GetLightAtWithNormal(const WorldPos3& position, const Vec3& normal) const
{
    Vec3 sum;
    Vec3 c;
    for (int i = 0; i < m_count; ++i)
        if (ContributionWithNormal(m_lights[size_t(i)], position, normal, c))
            sum += c;
    return FinishColour(sum, position);
}

// The coordinates are taken as lying in the reference cell at ground height. With no game shown
// the cell is -1, and GetSightFactor then returns 1.
Vec3 LightingSystem::GetGroundLight(float x, float y) const
{
    WorldPos3 p = ReferencePosition();
    return GetLightAt(WorldPos3(p.cell, Vec3(x, y, 0.0f)));
}

Vec3 LightingSystem::GetGroundLightWithNormal(float x, float y, const Vec3& normal) const
{
    WorldPos3 p = ReferencePosition();
    return GetLightAtWithNormal(WorldPos3(p.cell, Vec3(x, y, 0.0f)), normal);
}

void LightingSystem::ComputeModelLighting(const Matrix3& rotation, const WorldPos3& position,
                                          Vec3 cube[kCubeSides]) const
{
    if (g_gameData && g_gameData->Use3dLighting)
    {
        ComputeLightCube(rotation, position, cube);
        return;
    }
    // The flat path drops height from both the facing and the position, so tilting the model does
    // not change its lighting.
    Vec3 facing = rotation.Row(0);
    facing.z = 0.0f;
    facing.Normalize();
    WorldPos3 ground = position;
    ground.z = 0.0f;
    ComputeLightCubeFlat(facing, ground, cube);
}

void LightingSystem::ComputeLightCube(const Matrix3& rotation, const WorldPos3& position,
                                      Vec3 cube[kCubeSides]) const
{
    const Vec3 first = rotation.Row(0), second = rotation.Row(1), third = rotation.Row(2);
    // The first four entries follow the same order as in ComputeLightCubeFlat: the side pair, then
    // front and back. Keep the two in step, because ComputeModelLighting returns either result
    // through one array.
    const Vec3 directions[kCubeSides] = {-second, second, first, -first, third, -third};
    for (int k = 0; k < kCubeSides; ++k)
        cube[k] = Vec3();
    Vec3 c;
    for (int i = 0; i < m_count; ++i)
    {
        const DynamicLight& light = m_lights[size_t(i)];
        if (!Contribution(light, position, c))
            continue;
        Vec3 d = WorldPos3::Difference(position, light.position);
        // A light at the model's own position has no direction to normalise, so it is treated as
        // lying slightly in front.
        if (d.Length() < kMinCubeDistance)
            d += first * kMinCubeDistance;
        d.Normalize();
        for (int k = 0; k < kCubeSides; ++k)
        {
            // A star adds its full colour to every side, without direction or the sphere
            // multipliers.
            if (light.type == DynamicLight::Star)
            {
                cube[k] += c;
                continue;
            }
            // Sides turned to the light get a direct share, and all sides get the ambient one.
            // With a dot of 0.5 and multipliers of 1 and 0.2, the near side gains 0.7 of the
            // colour and the far side 0.2.
            float dot = Vec3::Dot(directions[k], d);
            if (dot > 0.0f)
                cube[k] += c * (dot * DirectSphereColorMult);
            cube[k] += c * AmbientSphereColorMult;
        }
    }
    float sight = GetSightFactor(position);
    for (int k = 0; k < kCubeSides; ++k)
        cube[k] = ClampBelow(Normalised(cube[k] * sight));
}

void LightingSystem::ComputeLightCubeFlat(const Vec3& facing, const WorldPos3& position,
                                          Vec3 cube[kCubeSides]) const
{
    // Entries 0 to 3: the facing turned by -90 degrees, its opposite, the facing, its opposite.
    const Vec3 right(facing.y, -facing.x, 0.0f);
    const Vec3 directions[4] = {right, -right, facing, -facing};
    for (int k = 0; k < kCubeSides; ++k)
        cube[k] = Vec3();
    WorldPos3 ground = position;
    ground.z = 0.0f;
    Vec3 c;
    for (int i = 0; i < m_count; ++i)
    {
        const DynamicLight& light = m_lights[size_t(i)];
        if (!Contribution(light, ground, c))
            continue;
        Vec3 d = WorldPos3::Difference(ground, light.position);
        d.z = 0.0f;
        if (d.Length() < kMinCubeDistance)
            d += facing * kMinCubeDistance;
        d.Normalize();
        for (int k = 0; k < 4; ++k)
        {
            if (light.type == DynamicLight::Star)
            {
                cube[k] += c;
                continue;
            }
            float dot = directions[k].x * d.x + directions[k].y * d.y;
            if (dot > 0.0f)
                cube[k] += c * (dot * DirectSphereColorMult);
            cube[k] += c * AmbientSphereColorMult;
        }
    }
    // Top and bottom are derived from the raw side sums, before sight and normalising, so this
    // must stay ahead of the last loop. A top multiplier of 0.25 would make the top the average of
    // the four sides.
    cube[4] = (cube[0] + cube[1] + cube[2] + cube[3]) * TopSphereColorMult;
    cube[5] = cube[4] * BottomSphereColorMult;
    float sight = GetSightFactor(ground);
    for (int k = 0; k < kCubeSides; ++k)
        cube[k] = ClampBelow(Normalised(cube[k] * sight));
}

// Fills the list with slot indices rather than copies, so they hold only until the lights change.
// The sphere test runs first, and the box test narrows the result when a first corner with a valid
// cell is given.
void LightingSystem::CollectModelLights(const WorldPos3& position, float radius, const WorldPos3* corner1,
                                        const WorldPos3& corner2, std::vector<int32_t>& out) const
{
    out.clear();
    bool useBox = corner1 && corner1->cell != -1 && g_graphicsSystem;
    Vec3 boxMin, boxMax;
    if (useBox)
    {
        Vec3 a = g_graphicsSystem->ToRenderSpace(*corner1);
        Vec3 b = g_graphicsSystem->ToRenderSpace(corner2);
        // The corners may come in any order, and clamp needs each minimum to be no larger than its
        // maximum.
        boxMin = Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        boxMax = Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    }
    for (int i = 0; i < m_count; ++i)
    {
        const DynamicLight& light = m_lights[size_t(i)];
        float lightReach = light.radius + light.reach;
        float distance = std::sqrt(DistanceSquared(position, light.position));
        if (distance > lightReach + radius)
            continue;
        if (useBox)
        {
            Vec3 centre = g_graphicsSystem->ToRenderSpace(light.position);
            // Clamping the centre to the box gives the nearest point of the box. With x from 0 to
            // 10 and a centre at 14 that is 10, so 4 away; a centre inside the box gives 0 and is
            // kept.
            Vec3 nearest(std::clamp(centre.x, boxMin.x, boxMax.x), std::clamp(centre.y, boxMin.y, boxMax.y),
                         std::clamp(centre.z, boxMin.z, boxMax.z));
            if ((nearest - centre).LengthSquared() > lightReach * lightReach)
                continue;
        }
        out.push_back(i);
    }
}

LightParameters LightingSystem::GetLightParameters(int index) const
{
    LightParameters parameters;
    // An index outside the array returns default parameters with the position set to zero.
    if (index < 0 || index >= int(m_lights.size()))
    {
        parameters.position = Vec3();
        return parameters;
    }
    const DynamicLight& light = m_lights[size_t(index)];
    parameters.position = g_graphicsSystem ? g_graphicsSystem->ToRenderSpace(light.position)
                                           : Vec3(light.position.x, light.position.y, light.position.z);
    parameters.colour = light.colour;
    parameters.radiusSquared = light.radiusSquared;
    parameters.reachSquared = light.reachSquared;
    parameters.value = light.value;
    return parameters;
}

LightParameters LightingSystem::GetStarLight() const
{
    // Searches from the end, so the star in the highest slot wins. With no star, both squared
    // radii come back as zero.
    for (int i = m_count - 1; i >= 0; --i)
        if (m_lights[size_t(i)].type == DynamicLight::Star)
            return GetLightParameters(i);
    LightParameters none;
    none.radiusSquared = none.reachSquared = 0.0f;
    return none;
}

WorldPos3 LightingSystem::GetStarLightPosition() const
{
    int cameraCell = g_graphicsSystem ? g_graphicsSystem->CameraCell() : -1;
    if (cameraCell == -1 && m_count > 0)
        return m_lights[0].position;
    if (cameraCell >= 0 && g_world)
    {
        Level* level = g_world->GetLevel(cameraCell);
        // On a sub-level the stored stars are not used: the position is above the camera target,
        // at the height set by the area.
        if (level && level->isSubLevel && level->area && g_graphicsSystem)
        {
            Vec3 target = g_graphicsSystem->CameraTargetLocal();
            return WorldPos3(cameraCell, Vec3(target.x, target.y, float(level->area->ShadowLightHeight)));
        }
    }
    WorldPos3 star;
    star.cell = 0;
    for (int i = m_count - 1; i >= 0; --i)
        if (m_lights[size_t(i)].type == DynamicLight::Star)
        {
            star = m_lights[size_t(i)].position;
            break;
        }
    // Gives the star's position relative to the camera's cell, whichever cell it was stored in.
    if (cameraCell != -1)
        star.ChangeCell(cameraCell);
    return star;
}

// Finds the first cell star in the same cell, which directed lights shine towards. On failure the
// outputs are reset, with cell -1 marking that there is none.
bool LightingSystem::FindTargetLight(const WorldPos3& position, WorldPos3& lightPosition, Vec3& colour) const
{
    for (int i = 0; i < m_count; ++i)
    {
        const DynamicLight& light = m_lights[size_t(i)];
        if (light.type == DynamicLight::CellStar && light.position.cell == position.cell)
        {
            lightPosition = light.position;
            colour = light.colour;
            return true;
        }
    }
    lightPosition = WorldPos3();
    lightPosition.cell = -1;
    colour = Vec3();
    return false;
}

float LightingSystem::GetSightFactor(const WorldPos3& position) const
{
    if (!g_gameData || !g_gameData->ShowLineOfSightLighting || position.cell == -1)
        return 1.0f;
    // A callback, when set, takes precedence over the sight data of the graphics system.
    if (lightSightSource)
        return lightSightSource(position);
    if (!g_graphicsSystem)
        return 1.0f;
    float explored = 0.0f;
    float sight = 1.0f;
    if (!g_graphicsSystem->GetSightAt(position, sight, explored))
        return 1.0f; // line of sight is not tracked for this client
    // Explored places that are not fully in sight are raised halfway to full brightness: 0 becomes
    // 0.5 and 0.4 becomes 0.7.
    if (sight < 1.0f && explored >= 0.5f)
        return (sight + 1.0f) * 0.5f;
    return sight;
}

// Holds a single snapshot, so a second save overwrites the first.
void LightingSystem::SaveLights()
{
    m_savedLights = m_lights;
    m_savedCount = m_count;
}

void LightingSystem::RestoreLights()
{
    if (m_savedLights.size() == m_lights.size())
        m_lights = m_savedLights;
    // Capped at the array size so that the queries stay within the records.
    m_count = std::min(m_savedCount, int(m_lights.size()));
}
